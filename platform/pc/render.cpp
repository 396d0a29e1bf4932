// The PC's picture as the monitor shows it: the 80 x 25 text screen drawn
// with the 8 x 8 font in the 16 CGA colours, or the 320 x 200 four-colour
// graphics screen; the cursor, border and blinking are left to the front end.
#include <algorithm>

#include "fonts/fonts.h"
#include "platform/pc/machine.h"
#include "platform/pc/pc.h"

namespace pc {
namespace {

constexpr std::array<uint32_t, 16> kCgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Colours 1-3 of the graphics modes, by palette (bit 5) and intensity (bit 4).
constexpr uint8_t kGraphicsColours[2][2][3] = {
    {{2, 4, 6}, {10, 12, 14}},   // green, red, brown
    {{3, 5, 7}, {11, 13, 15}},   // cyan, magenta, light grey
};

void RenderText(host::Screen& out) {
  constexpr int kWidth = 640;
  out.width = kWidth;
  out.height = 200;
  out.cellWidth = 8;
  out.pixels.assign(kWidth * 200, 0);
  for (int row = 0; row < host::kRows; ++row) {
    for (int col = 0; col < host::kCols; ++col) {
      uint32_t at = kCgaBase + (row * host::kCols + col) * 2;
      uint8_t ch = state.Memory[at], attr = state.Memory[at + 1];
      host::Cell& cell = out.cells[row * host::kCols + col];
      cell.ch = ch;
      cell.fg = attr & 0x0F;
      cell.bg = attr >> 4;  // the dump shows the blink bit with the background
      cell.blink = (attr & 0x80) != 0;
      cell.graphics = false;
      uint8_t bg = (attr >> 4) & 7;
      for (int line = 0; line < 8; ++line) {
        uint8_t bits = fonts::kCp437_8x8[ch][line];
        uint8_t* px = &out.pixels[(row * 8 + line) * kWidth + col * 8];
        for (int x = 0; x < 8; ++x) px[x] = (bits & (0x80 >> x)) ? cell.fg : bg;
      }
    }
  }
  const uint8_t* bios = &state.Memory[kBiosBase];
  uint8_t start = bios[kCursorType + 1], end = bios[kCursorType];
  int col = bios[kCursorPos], row = bios[kCursorPos + 1];
  out.cursor.col = col;
  out.cursor.row = row;
  out.cursor.startLine = std::min(start & 0x1F, 7);
  out.cursor.endLine = std::min(end & 0x1F, 7);
  out.cursor.visible = !(start & 0x20) && (start & 0x1F) <= (end & 0x1F) &&
                       col < host::kCols && row < host::kRows;
}

// Two bits a pixel, four pixels a byte from the left, 80 bytes a line; even
// lines in the first 8 KiB, odd lines in the second.
void RenderGraphics(host::Screen& out) {
  constexpr int kWidth = 320;
  out.width = kWidth;
  out.height = 200;
  out.cellWidth = 4;  // the 80 x 25 grid over the frame
  out.pixels.resize(kWidth * 200);
  uint8_t select = state.ColourSelect;
  const uint8_t* set = kGraphicsColours[(select >> 5) & 1][(select >> 4) & 1];
  uint8_t background = select & 0x0F;
  for (int y = 0; y < 200; ++y) {
    const uint8_t* line = &state.Memory[kCgaBase + (y & 1) * 0x2000 + (y >> 1) * 80];
    for (int x = 0; x < kWidth; ++x) {
      int v = (line[x >> 2] >> (6 - 2 * (x & 3))) & 3;
      out.pixels[y * kWidth + x] = v == 0 ? background : set[v - 1];
    }
  }
  out.cells.fill(host::Cell{0x20, 0, 0, true, false});
  out.cursor.visible = false;
}

}  // namespace

void Render(host::Screen& out) {
  out.palette = kCgaPalette;
  out.aspect = 4.0 / 3.0;
  out.cellHeight = 8;
  out.pointer = host::Pointer{};
  out.border = state.ColourSelect & 0x0F;
  if (GraphicsMode(state.Memory[kBiosBase + kVideoMode])) RenderGraphics(out);
  else RenderText(out);
}

}  // namespace pc
