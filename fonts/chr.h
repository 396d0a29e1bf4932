// The stroked-font (.CHR) image: its layout, which font an image is, the check
// that everything drawing reads lies inside the image, stroke decoding, and a
// writer that makes images for the tools and tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fonts::chr {

// ---------------------------------------------------------------- layout

// Offsets from the start of the image; 16-bit values are little-endian.
constexpr uint8_t kSignature[] = {0x50, 0x4B, 0x08, 0x08, 0x42, 0x47, 0x49};  // "PK", 8, 8, "BGI"
constexpr size_t kTextLength = 7;  // length of the text searched for the font's name
constexpr uint8_t kStandardTextLength = ' ';  // what the standard files hold there
constexpr size_t kText = 8;        // the descriptive text, ended by kTextEnd
constexpr uint8_t kTextEnd = 0x1A;
// After kTextEnd, not read: the 16-bit size of the file header (kFontHeader),
// the four-letter name, the 16-bit size of everything from kFontHeader on, and
// the version, major then minor; zeros up to kFontHeader.
constexpr size_t kFontHeader = 0x80;  // holds kFontMark
constexpr uint8_t kFontMark = '+';
constexpr size_t kCharCount = 0x81;     // 16 bit
constexpr size_t kFirstChar = 0x84;     // code of the first glyph
constexpr size_t kStrokeOffset = 0x85;  // 16 bit, from kFontHeader; not read: the strokes follow the widths
constexpr size_t kTop = 0x88;           // signed: capitals above the baseline
constexpr size_t kDescender = 0x8A;     // signed, negative: depth below it
// Then a 16-bit offset of each glyph's strokes within the stroke data, a byte
// of advance width per glyph, and the stroke data.
constexpr size_t kOffsetTable = 0x90;

// Strokes are two bytes. First: bit 7 set, x in bits 0..5 (bit 6 not read);
// the glyph's last stroke has a first byte of 0. Second: bit 7 draw (else
// move), y in bits 0..6 as a signed 7-bit value, except that -64 reads as 0.
constexpr int kMaxX = 63;
constexpr int kMaxY = 63, kMinY = -63;

// ---------------------------------------------------------------- fonts

// Font numbers: an image that is no stroked font, the four fonts by the name
// in their descriptive text (searched in this order), and any other name.
constexpr int kNotStroked = 0;
constexpr int kTriplex = 1, kSmall = 2, kSans = 3, kGothic = 4;
constexpr int kOtherFont = 5;

struct Family {
  std::string_view Name;  // searched for in the descriptive text
  std::string_view Code;  // the header's four-letter name
};
constexpr Family kFamilies[] = {{"Triplex", "TRIP"}, {"Small", "LITT"}, {"Sans", "SANS"}, {"Gothic", "GOTH"}};

// An image that passed Read: every table and every glyph's strokes, up to and
// with the last stroke, lie inside Image[0 .. Size).
struct Font {
  const uint8_t* Image = nullptr;  // null: none
  size_t Size = 0;
  int CharCount = 0, FirstChar = 0;
  int TopHeight = 0, Descent = 0;  // capitals above, descender below the baseline (positive)
  size_t Widths = 0, Strokes = 0;  // offsets of the width table and the stroke data
};

struct Stroke {
  int X = 0, Y = 0;   // font units: right of the glyph origin, above the baseline
  bool Draw = false;  // a line to the point; else a move to it
  bool End = false;   // the glyph's last stroke, which is carried out like the others
  bool operator==(const Stroke&) const = default;
};

// kNotStroked when the signature or the searched text do not lie inside the
// image, else the font number by the name.
int Identify(std::span<const uint8_t> image);

// The font's header, when the signature, the header, both tables and every
// glyph's strokes with their last stroke lie inside the image.
std::optional<Font> Read(std::span<const uint8_t> image);

Stroke Decode(uint8_t first, uint8_t second);

// The glyph of a character code, -1 where the font has none.
int GlyphIndex(const Font& font, int code);
int Width(const Font& font, int glyph);
const uint8_t* FirstStroke(const Font& font, int glyph);

// Calls visit(Stroke) for each of a glyph's strokes, the last one included.
template <class Visit>
void ForEachStroke(const Font& font, int glyph, Visit&& visit) {
  for (const uint8_t* at = FirstStroke(font, glyph);; at += 2) {
    const Stroke s = Decode(at[0], at[1]);
    visit(s);
    if (s.End) return;
  }
}

// ---------------------------------------------------------------- writer

struct Glyph {
  int Width = 0;                // advance, 0..255
  std::vector<Stroke> Strokes;  // without the last stroke: the writer ends each glyph with 00 00
};

struct Description {
  std::string_view Text;  // descriptive text after the signature, without kTextEnd
  std::string_view Code;  // four letters
  int FirstChar = 32;
  int TopHeight = 0, Descender = 0;  // descender negative
};

// Makes the image of the glyphs, codes FirstChar upward, in `image`. Returns
// an empty text, or why the glyphs or the text do not fit the format.
std::string Write(const Description& description, std::span<const Glyph> glyphs, std::vector<uint8_t>& image);

}  // namespace fonts::chr
