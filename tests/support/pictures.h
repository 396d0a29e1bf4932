// Pictures in tests: screens compared pixel by pixel with golden PNG files,
// and screens taken at moments of the virtual clock, inside a pause or an
// animation, where no script line can ask for one.
#pragma once

#include <cstdint>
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
// The screen as its PNG shows it.
Picture PictureOf(const host::Screen& screen);

// Screens of the next headless runs taken when the virtual clock is first
// read at or after each of the given times (milliseconds from the start, in
// order): what the program had drawn by then. Watches while it lives.
class ClockShots {
 public:
  explicit ClockShots(std::vector<int64_t> ms);
  ~ClockShots();
  ClockShots(const ClockShots&) = delete;
  ClockShots& operator=(const ClockShots&) = delete;
  // The screen at the i-th time; a test failure when the run never got there.
  const host::Screen& operator[](size_t i) const;
};

// Where a test writes what it got: the build's scratch folder.
std::string ScratchPath(const std::string& name);

}  // namespace test_support
