// What the PC's BGI and the Z-100 graphics library share: the 8 x 8 patterns
// of the fill styles and the texts of the result codes 0 .. -15.
#pragma once

#include <cstdint>
#include <string_view>

namespace bgi_tables {

// Fill styles 0..11, row 0 first, bit 7 the leftmost pixel of each 8-pixel
// group: a 1 takes the fill colour, a 0 the background. Style 12, the
// caller's own pattern, has no row here.
constexpr int kFillPatternCount = 12;
extern const uint8_t kFillPatterns[kFillPatternCount][8];

// The text of a result code; "Unknown graphics error" for any code outside 0 .. -15.
std::string_view ResultText(int code);

}  // namespace bgi_tables
