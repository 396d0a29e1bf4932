// Test support for the graphics library: runs on the headless Z-100 and the
// planes read back pixel by pixel.
#include "graphics/fixture_test.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/graphics.h"
#include "platform/z100/z100.h"
#include "tests/support/harness.h"

namespace graphics_test {

namespace {

// RunOnMachine is given a plain function without arguments, so the body reaches Program through
// this pointer. It refers to the caller's function, not a copy, and is good only while OnMachine
// runs.
const std::function<void()>* currentBody = nullptr;

// The graphics state is global and outlives a test. Without Reset first, InitGraph could try to
// free a font block recorded by an earlier run.
void Program() {
  graphics::Reset();
  int16_t driver = 0, mode = 0;
  graphics::InitGraph(driver, mode, "");
  (*currentBody)();
}

// Nine scan lines share a 2048-byte group, at 128 bytes a line and eight pixels a byte. For (100,
// 50): 5 * 2048 + 5 * 128 + 12 = 10892.
uint16_t Offset(int x, int y) { return static_cast<uint16_t>(y / 9 * 2048 + y % 9 * 128 + x / 8); }

}  // namespace

int OnMachine(const std::function<void()>& body, const host::Options& options) {
  currentBody = &body;
  return test_support::RunOnMachine(&z100::Boot, &Program, "", options);
}

int Pixel(int x, int y) {
  int colour = 0;
  // Plane p supplies bit p of the colour, and 0x80 is the leftmost pixel of a byte; x = 100 tests
  // 0x08.
  for (int p = 0; p < 3; ++p)
    if (z100::Peek(z100::kPlaneSegments[p], Offset(x, y)) & (0x80 >> (x % 8))) colour |= 1 << p;
  return colour;
}

void SetPixel(int x, int y, int colour) {
  for (int p = 0; p < 3; ++p) {
    const uint16_t seg = z100::kPlaneSegments[p], off = Offset(x, y);
    const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
    const uint8_t b = z100::Peek(seg, off);
    // Rewrites the byte with one bit changed, so the seven neighbouring pixels keep their colour.
    z100::Poke(seg, off, static_cast<uint8_t>((colour >> p & 1) ? b | bit : b & ~bit));
  }
}

std::vector<uint8_t> Planes() {
  std::vector<uint8_t> bytes(3 * 0x10000);
  // One copy covers all three planes, which relies on their 64K segments following each other from
  // plane 0.
  z100::CopyFromFar(z100::kPlane0, 0, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

void ScramblePlanes(uint8_t port) {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(3 * 0x10000);
    // The i >> 16 term sets the planes apart: offset 0 holds 0, 101 and 202 in planes 0, 1 and 2.
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>((i * 37 + (i >> 16) * 101) ^ (i >> 7));
    return b;
  }();
  // Each plane written on its own.
  z100::OutPort(z100::kVideoPort, 0x00);
  for (int p = 0; p < 3; ++p) z100::CopyToFar(z100::kPlaneSegments[p], 0, &bytes[p * 0x10000], 0x10000);
  // Set last, so that the copies above run with the port at 0x00 and not under the caller's value.
  z100::OutPort(z100::kVideoPort, port);
}

Pixels OfColour(int colour) {
  Pixels out;
  for (int y = 0; y < 225; ++y)
    for (int x = 0; x < 640; ++x)
      if (Pixel(x, y) == colour) out.insert({x, y});
  return out;
}

Pixels Lit() {
  Pixels out;
  for (int y = 0; y < 225; ++y)
    for (int x = 0; x < 640; ++x)
      if (Pixel(x, y) != 0) out.insert({x, y});
  return out;
}

// A second call with the same name deletes what the first one's folder held.
std::string DataDir(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("graphics-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace graphics_test
