// Pictures in tests: screens compared pixel by pixel with golden PNG files,
// and screens taken at moments of the virtual clock, inside a pause or an
// animation, where no script line can ask for one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"

namespace test_support {

// Compares `screen` as its PNG shows it (pointer included) with the golden
// PNG at `relative` (from the source root); with VOLTRIX_UPDATE_GOLDEN set,
// writes it there instead. A mismatch writes the picture got as NAME.got.png
// in the build's scratch folder and names the first differing pixel.
void ExpectGoldenPng(const std::string& relative, const host::Screen& screen);
// The same for a PNG file that a script's `png` line wrote.
void ExpectGoldenPngFile(const std::string& relative, const std::string& gotPath);

// An RGB picture read back from a PNG file; empty when it cannot be read.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const;  // 0xRRGGBB
};
Picture ReadPng(const std::string& path);

// When a screen is taken: checked at each reading of the virtual clock.
using Moment = std::function<bool(int64_t micros)>;
// At or after `ms` milliseconds from the start.
Moment AtMs(int64_t ms);
// Once the trace holds `n` bells (the programs' beeps and clicks).
Moment AfterBells(int n);

// Screens of the next headless run taken at the first reading of the
// virtual clock at each of the moments, in order: what the program had drawn
// by then, in a pause or an animation. Watches while it lives.
class ClockShots {
 public:
  explicit ClockShots(std::vector<Moment> moments);
  ~ClockShots();
  ClockShots(const ClockShots&) = delete;
  ClockShots& operator=(const ClockShots&) = delete;
  // The screen at the i-th time; a test failure when the run never got there.
  const host::Screen& operator[](size_t i) const;
};

// Where a test writes what it got: the build's scratch folder.
std::string ScratchPath(const std::string& name);

}  // namespace test_support
