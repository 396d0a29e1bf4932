// The PC's frame in AVX2's registers, where the processor has them
// (pixels_avx2.cpp, built with its instructions and called only then).
#pragma once

#include <cstdint>

namespace pc::pixels {

// A text row's 80 character and attribute pairs as its eight scan lines
// from `top` (640 pixels a line); `glyphLines[ch][line]` is a glyph line as
// pixel masks, 0xFF where the foreground shows.
void DrawTextRowAvx2(const uint64_t (*glyphLines)[8], const uint8_t* text, uint8_t* top);
// The 2000 cells of the text screen as host::Cell records of five bytes
// (character, foreground, background with the blink bit, graphics, blink).
void DrawCellsAvx2(const uint8_t* text, uint8_t* cells);
// The 200 lines of the graphics screen at `cga` in the colours of pixel
// values 0-3.
void DrawGraphicsAvx2(const uint8_t (&colours)[4], const uint8_t* cga, uint8_t* px);

}  // namespace pc::pixels
