// The video BIOS (INT 10h) of a CGA with an EGA's identity: modes 3, 4 and 5,
// cursor shape and place, border and palette, teletype output, the mode
// query and the EGA test.
#include <array>
#include <cstring>

#include "fonts/fonts.h"
#include "platform/pc/machine.h"
#include "platform/pc/pc.h"

namespace pc {
namespace {

constexpr uint32_t kCgaSize = 0x4000;
constexpr int kRows = 25;

uint8_t& Bios(uint16_t off) { return state.Memory[kBiosBase + off]; }
uint8_t Mode() { return Bios(kVideoMode); }
int Columns() { return Bios(kColumns); }

// The text memory a mode set leaves: blanks in light grey on black.
constexpr auto kBlankText = [] {
  std::array<uint8_t, kCgaSize> cells{};
  for (uint32_t i = 0; i < kCgaSize; i += 2) {
    cells[i] = 0x20;
    cells[i + 1] = 0x07;
  }
  return cells;
}();

// A new mode: memory cleared, cursor home and an underline, the colour
// select register as the BIOS leaves it (border black, palette 1).
void ApplyMode(uint8_t mode) {
  uint8_t* cga = &state.Memory[kCgaBase];
  if (GraphicsMode(mode)) std::memset(cga, 0, kCgaSize);
  else std::memcpy(cga, kBlankText.data(), kCgaSize);
  Bios(kVideoMode) = mode;
  Bios(kColumns) = GraphicsMode(mode) ? 40 : 80;
  Bios(kColumns + 1) = 0;
  Bios(kCursorPos) = 0;
  Bios(kCursorPos + 1) = 0;
  Bios(kCursorType) = 7;
  Bios(kCursorType + 1) = 6;
  Bios(kCrtPalette) = 0x30;
  state.ColourSelect = 0x30;
}

void SetColourSelect(uint8_t value) {
  Bios(kCrtPalette) = value;
  OutPort(kColourSelectPort, value);
}

// A character cell of the 320 x 200 modes: the glyph's bits in two-bit pixels,
// even lines in the first 8 KiB, odd lines in the second.
void DrawGraphicsChar(int col, int row, uint8_t ch, uint8_t colour) {
  for (int line = 0; line < 8; ++line) {
    int y = row * 8 + line;
    uint32_t at = kCgaBase + (y & 1) * 0x2000 + (y >> 1) * 80 + col * 2;
    uint8_t bits = fonts::kCp437_8x8[ch][line];
    uint16_t pixels = 0;
    for (int x = 0; x < 8; ++x)
      if (bits & (0x80 >> x)) pixels |= (colour & 3) << (14 - 2 * x);
    state.Memory[at] = pixels >> 8;
    state.Memory[at + 1] = pixels & 0xFF;
  }
}

// The whole screen one line up; the new bottom line is blank in `attr`
// (text) or in the background (graphics).
void ScrollScreen(uint8_t attr) {
  uint8_t* cga = &state.Memory[kCgaBase];
  if (GraphicsMode(Mode())) {
    for (uint32_t bank = 0; bank < 0x4000; bank += 0x2000) {
      std::memmove(cga + bank, cga + bank + 4 * 80, 96 * 80);
      std::memset(cga + bank + 96 * 80, 0, 4 * 80);
    }
  } else {
    std::memmove(cga, cga + 160, 24 * 160);
    for (int i = 24 * 160; i < 25 * 160; i += 2) {
      cga[i] = 0x20;
      cga[i + 1] = attr;
    }
  }
}

}  // namespace

void ResetVideo() { ApplyMode(3); }

void Teletype(uint8_t ch, uint8_t colour) {
  int cols = Columns();
  int col = Bios(kCursorPos), row = Bios(kCursorPos + 1);
  if (col >= cols) col = cols - 1;
  if (row >= kRows) row = kRows - 1;
  bool graphics = GraphicsMode(Mode());
  switch (ch) {
    case 7: host::Bell(); return;
    case 8: if (col > 0) --col; break;
    case 10: ++row; break;
    case 13: col = 0; break;
    default:
      if (graphics) DrawGraphicsChar(col, row, ch, colour);
      else state.Memory[kCgaBase + (row * 80 + col) * 2] = ch;
      if (++col == cols) {
        col = 0;
        ++row;
      }
  }
  if (row == kRows) {
    ScrollScreen(graphics ? 0 : state.Memory[kCgaBase + (24 * 80 + col) * 2 + 1]);
    row = kRows - 1;
  }
  Bios(kCursorPos) = static_cast<uint8_t>(col);
  Bios(kCursorPos + 1) = static_cast<uint8_t>(row);
  host::ScreenChanged();
}

void Int10(dos::Regs& r) {
  switch (r.ah()) {
    case 0x00:
      if (r.al() != 3 && !GraphicsMode(r.al())) return;
      ApplyMode(r.al());
      host::ScreenChanged();
      return;
    case 0x01:
      PokeWord(kBiosData, kCursorType, r.cx);
      return;
    case 0x02:
      Poke(kBiosData, kCursorPos, r.dl());
      Poke(kBiosData, kCursorPos + 1, r.dh());
      return;
    case 0x03:
      r.setDl(Bios(kCursorPos));
      r.setDh(Bios(kCursorPos + 1));
      r.cx = PeekWord(kBiosData, kCursorType);
      return;
    case 0x0B: {
      uint8_t crt = Bios(kCrtPalette);
      if (r.bh() == 0) SetColourSelect((crt & 0xE0) | (r.bl() & 0x1F));
      else if (r.bh() == 1) SetColourSelect((crt & 0xDF) | ((r.bl() & 1) << 5));
      return;
    }
    case 0x0E:
      Teletype(r.al(), r.bl());
      return;
    case 0x0F:
      r.setAl(Mode());
      r.setAh(static_cast<uint8_t>(Columns()));
      r.setBh(0);
      return;
    case 0x12:
      if (r.bl() != 0x10) return;
      r.setBh(0);     // colour
      r.setBl(3);     // 256 KiB
      r.cx = 0x0009;  // no feature bits; switches: enhanced colour display
      return;
    default:
      return;
  }
}

}  // namespace pc
