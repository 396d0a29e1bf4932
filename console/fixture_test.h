// Test support for the console library: a body run on a freshly booted
// headless Z-100, with the bytes the ROM terminal was handed, the planes and
// the screen as it is read back from them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/options.h"

namespace console_test {

struct Outcome {
  int exitCode = 0;
  std::string rom;  // every byte handed to the ROM entry, start-up and exit included
  std::vector<std::string> trace;
};

struct RunOptions {
  bool init = true;   // ConsoleInit before the body
  host::Options host;
};

// Runs `body` as the program on a booted Z-100; keys come from `script`.
Outcome RunConsole(const std::function<void()>& body, const std::string& script = "",
            const RunOptions& options = {});

// Bytes as spaced hex ("1B 59 24 2E"), and the bytes a call hands the ROM.
std::string Hex(const std::string& bytes);
std::string Sent(const std::function<void()>& call);

// A byte of plane p (0-2) at 0-based column x, text row y, scan line s.
uint8_t PlaneByte(int p, int x, int y, int s);
void SetPlaneByte(int p, int x, int y, int s, uint8_t value);
// Every byte of the three planes' visible lines set to one value.
void FillPlanes(uint8_t value);
// The characters of a screen row (1-based) as the picture shows them.
std::string ScreenText(int row, int from = 1, int count = 80);
// The bells of a trace.
int Bells(const std::vector<std::string>& trace);

}  // namespace console_test
