// Font data: the code page 437 bitmap glyphs of the text consoles and the
// graphics library, the code page 437 to Unicode table, and the stroked .CHR images.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fonts {

// Glyph g is kCp437_8x8[g]: row 0 on top, bit 7 the leftmost pixel.
extern const uint8_t kCp437_8x8[256][8];
extern const uint8_t kCp437_8x9[256][9];

// What each code shows as, for screen dumps: the control codes as their
// symbols, 0x00 and 0xFF as a plain space.
extern const char32_t kCp437Unicode[256];

// Complete .CHR file images (95 glyphs, codes 32..126).
extern const uint8_t kTriplexChr[];
extern const size_t kTriplexChrSize;
extern const uint8_t kSmallChr[];
extern const size_t kSmallChrSize;
extern const uint8_t kSansChr[];
extern const size_t kSansChrSize;
extern const uint8_t kGothicChr[];
extern const size_t kGothicChrSize;

}  // namespace fonts
