// What the Z-100's tests share: a machine just powered on under a headless
// host, and bytes handed to its ROM console output entry.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/test_api.h"
#include "platform/dos/dos.h"
#include "platform/z100/z100.h"

namespace z100_test {

// Each byte through the ROM's console output entry, in order.
inline void Send(const std::string& bytes) {
  for (char c : bytes) {
    dos::Regs r;
    r.setAl(static_cast<uint8_t>(c));
    dos::FarCall(z100::kRomConsoleOutput, r);
  }
}

// The escape sequences that place the cursor and set the colours.
inline std::string At(int col, int row) {
  return {'\x1b', 'Y', static_cast<char>(32 + row), static_cast<char>(32 + col)};
}
inline std::string Colours(int fg, int bg) {
  return {'\x1b', 'm', static_cast<char>('0' + fg), static_cast<char>('0' + bg)};
}

// Scan line s of cell col, row in plane p, written to that plane alone.
inline void SetLine(int p, int col, int row, int s, uint8_t v) {
  z100::OutPort(z100::kVideoPort, 0x00);
  z100::Poke(z100::kPlaneSegments[p], static_cast<uint16_t>(2048 * row + 128 * s + col), v);
}

// The machine after a power-on, hung under a fresh headless session.
class PoweredOn : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::test::Begin());
    z100::Reset();
    dos::Reset();
    z100::Install();
  }
  void TearDown() override { host::test::End(); }
};

}  // namespace z100_test
