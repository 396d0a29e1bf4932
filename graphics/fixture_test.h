// Test support for the graphics library: a body run on a booted headless
// Z-100 with the library started, and the planes read back pixel by pixel.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/options.h"

namespace graphics_test {

// Runs `body` as the program after InitGraph; the exit code.
int OnMachine(const std::function<void()>& body, const host::Options& options = {});

// The colour of an absolute pixel, straight from the planes.
int Pixel(int x, int y);
// Sets an absolute pixel straight in the planes.
void SetPixel(int x, int y, int colour);

// The three planes whole, plane 0 first.
std::vector<uint8_t> Planes();
// Different bytes in every byte of every plane; then port 0xD8 set to `port`.
void ScramblePlanes(uint8_t port);

// Absolute pixels, as (x, y).
using Pixels = std::set<std::pair<int, int>>;
// Every pixel of the screen that is not black.
Pixels Lit();
// Every pixel of one colour.
Pixels OfColour(int colour);

// A folder of its own for a test's files, emptied.
std::string DataDir(const std::string& name);

}  // namespace graphics_test
