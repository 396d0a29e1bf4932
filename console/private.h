// What the console's sources share: the ROM data area's bytes, single bytes
// and escape sequences to the ROM terminal, and direct plane writes with
// port 0xD8's bit 7 cleared.
#pragma once

#include <cstdint>

#include "platform/z100/z100.h"

namespace console::detail {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kScreenRows = 25, kScreenColumns = 80;
constexpr int kScanLines = 9;  // visible scan lines of a text row

inline uint8_t RomByte(uint16_t offset) { return z100::Peek(z100::RomDataSegment(), offset); }
inline uint8_t RomColumn() { return RomByte(z100::rom::kCursorColumn); }  // 0-based screen column of the ROM cursor
inline uint8_t RomRow() { return RomByte(z100::rom::kCursorRow); }
// One byte to the ROM console output entry.
void RomPut(uint8_t c);
// ESC and one letter.
void RomEscape(char letter);

// Port 0xD8 with bit 7 cleared, so each write reaches only the plane it
// addresses; returns the value to put back.
uint8_t BeginPlaneWrites();
void EndPlaneWrites(uint8_t saved);

// Offset of scan line s of text row y (0-based), byte column x.
constexpr uint16_t CellOffset(int x, int y, int s = 0) {
  return static_cast<uint16_t>(z100::kRowBytes * y + z100::kLineBytes * s + x);
}

}  // namespace console::detail
