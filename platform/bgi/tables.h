// What the PC's BGI and the Z-100 graphics library share: the result codes
// 0 .. -15 with their texts and the 8 x 8 patterns of the fill styles.
#pragma once

#include <cstdint>
#include <string_view>

namespace bgi_tables {

// The result codes, which both libraries take in whole with
// `using namespace bgi_tables::results`.
inline namespace results {
constexpr int16_t kOk = 0;
constexpr int16_t kNoInitGraph = -1;
constexpr int16_t kNotDetected = -2;
constexpr int16_t kFileNotFound = -3;
constexpr int16_t kInvalidDriver = -4;
constexpr int16_t kNoLoadMem = -5;
constexpr int16_t kNoScanMem = -6;
constexpr int16_t kNoFloodMem = -7;
constexpr int16_t kFontNotFound = -8;
constexpr int16_t kNoFontMem = -9;
constexpr int16_t kInvalidMode = -10;
constexpr int16_t kError = -11;
constexpr int16_t kIoError = -12;
constexpr int16_t kInvalidFont = -13;
constexpr int16_t kInvalidFontNum = -14;
constexpr int16_t kInvalidDeviceNum = -15;
}  // namespace results

// Fill styles 0..11, row 0 first, bit 7 the leftmost pixel of each 8-pixel
// group: a 1 takes the fill colour, a 0 the background. Style 12, the
// caller's own pattern, has no row here.
constexpr int kFillPatternCount = 12;
extern const uint8_t kFillPatterns[kFillPatternCount][8];

// The text of a result code; "Unknown graphics error" for any code outside 0 .. -15.
std::string_view ResultText(int code);

}  // namespace bgi_tables
