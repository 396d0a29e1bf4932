// The stroked-font (.CHR) image: identification, the bounds check, stroke
// decoding and the writer.
#include "fonts/chr.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace fonts::chr {

namespace {

unsigned Word(const uint8_t* p) { return p[0] | (p[1] << 8); }

void PutWord(std::vector<uint8_t>& image, size_t at, size_t value) {
  image[at] = static_cast<uint8_t>(value & 0xFF);
  image[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

bool Signed(std::span<const uint8_t> image) {
  return image.size() >= sizeof kSignature && std::memcmp(image.data(), kSignature, sizeof kSignature) == 0;
}

// The file header after kTextEnd: its size, the name, the size from
// kFontHeader on, the version.
constexpr size_t kFileHeaderBytes = 10;
constexpr uint8_t kVersion[] = {1, 0};

}  // namespace

int Identify(std::span<const uint8_t> image) {
  if (!Signed(image) || image.size() <= kTextLength || kText + image[kTextLength] > image.size())
    return kNotStroked;
  const std::string_view text(reinterpret_cast<const char*>(image.data()) + kText, image[kTextLength]);
  for (size_t i = 0; i < std::size(kFamilies); ++i)
    if (text.find(kFamilies[i].Name) != std::string_view::npos) return static_cast<int>(i) + kTriplex;
  return kOtherFont;
}

std::optional<Font> Read(std::span<const uint8_t> image) {
  if (!Signed(image) || image.size() < kOffsetTable) return std::nullopt;
  Font f;
  f.Image = image.data();
  f.Size = image.size();
  f.CharCount = static_cast<int>(Word(f.Image + kCharCount));
  f.FirstChar = f.Image[kFirstChar];
  f.TopHeight = static_cast<int8_t>(f.Image[kTop]);
  f.Descent = -static_cast<int8_t>(f.Image[kDescender]);
  // In size_t a count of up to 0xFFFF cannot wrap the tables round.
  f.Widths = kOffsetTable + 2 * static_cast<size_t>(f.CharCount);
  f.Strokes = f.Widths + static_cast<size_t>(f.CharCount);
  if (f.Strokes > f.Size) return std::nullopt;

  // A run starting at p ends inside the image when some stroke at p + 2k has
  // a first byte of 0 and its second byte inside: exactly when the last such
  // stroke of p's parity lies at p or beyond. Searched from the end, both
  // lie within the last glyph's strokes of a real font.
  size_t lastEnd[2] = {0, 0};
  bool found[2] = {false, false};
  for (size_t at = f.Size - 1; at > f.Strokes && !(found[0] && found[1]);) {
    --at;
    if (f.Image[at] == 0 && !found[at & 1]) lastEnd[at & 1] = at, found[at & 1] = true;
  }
  for (int i = 0; i < f.CharCount; ++i) {
    const size_t start = f.Strokes + Word(f.Image + kOffsetTable + 2 * static_cast<size_t>(i));
    if (!found[start & 1] || lastEnd[start & 1] < start) return std::nullopt;
  }
  return f;
}

Stroke Decode(uint8_t first, uint8_t second) {
  Stroke s;
  s.X = first & 0x3F;
  s.Y = second & 0x3F;
  if (second & 0x40) s.Y = -((64 - s.Y) % 64);
  s.Draw = (second & 0x80) != 0;
  s.End = first == 0;
  return s;
}

int GlyphIndex(const Font& font, int code) {
  const int i = code - font.FirstChar;
  return i >= 0 && i < font.CharCount ? i : -1;
}

int Width(const Font& font, int glyph) { return font.Image[font.Widths + static_cast<size_t>(glyph)]; }

const uint8_t* FirstStroke(const Font& font, int glyph) {
  return font.Image + font.Strokes + Word(font.Image + kOffsetTable + 2 * static_cast<size_t>(glyph));
}

std::string Write(const Description& d, std::span<const Glyph> glyphs, std::vector<uint8_t>& image) {
  const size_t textEnd = kText + d.Text.size();
  if (d.Code.size() != 4) return "the header's name is not four letters";
  if (textEnd + 1 + kFileHeaderBytes > kFontHeader) return "descriptive text too long";

  std::vector<uint8_t> strokes;
  std::vector<size_t> offsets;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    const std::string where = "glyph " + std::to_string(d.FirstChar + static_cast<int>(i)) + ": ";
    if (g.Width < 0 || g.Width > 255) return where + "advance out of range";
    offsets.push_back(strokes.size());
    for (const Stroke& s : g.Strokes) {
      if (s.X < 0 || s.X > kMaxX || s.Y < kMinY || s.Y > kMaxY) return where + "point outside the stroke range";
      strokes.push_back(static_cast<uint8_t>(0x80 | s.X));
      strokes.push_back(static_cast<uint8_t>((s.Draw ? 0x80 : 0) | (s.Y & 0x7F)));
    }
    strokes.push_back(0);  // the last stroke: a move to the glyph origin
    strokes.push_back(0);
  }
  const size_t count = glyphs.size();
  const size_t tables = kOffsetTable - kFontHeader + 3 * count;
  if (kFontHeader + tables + strokes.size() > 0xFFFF) return "image larger than 64 KiB";

  image.assign(kFontHeader + tables + strokes.size(), 0);
  std::copy(std::begin(kSignature), std::end(kSignature), image.begin());
  image[kTextLength] = kStandardTextLength;
  std::copy(d.Text.begin(), d.Text.end(), image.begin() + kText);
  image[textEnd] = kTextEnd;
  PutWord(image, textEnd + 1, kFontHeader);
  std::copy(d.Code.begin(), d.Code.end(), image.begin() + static_cast<long>(textEnd) + 3);
  PutWord(image, textEnd + 7, image.size() - kFontHeader);
  image[textEnd + 9] = kVersion[0];
  image[textEnd + 10] = kVersion[1];

  image[kFontHeader] = kFontMark;
  PutWord(image, kCharCount, count);
  image[kFirstChar] = static_cast<uint8_t>(d.FirstChar);
  PutWord(image, kStrokeOffset, tables);
  image[kTop] = static_cast<uint8_t>(static_cast<int8_t>(d.TopHeight));
  image[kDescender] = static_cast<uint8_t>(static_cast<int8_t>(d.Descender));
  for (size_t i = 0; i < count; ++i) {
    PutWord(image, kOffsetTable + 2 * i, offsets[i]);
    image[kOffsetTable + 2 * count + i] = static_cast<uint8_t>(glyphs[i].Width);
  }
  std::copy(strokes.begin(), strokes.end(), image.begin() + static_cast<long>(kFontHeader + tables));
  return "";
}

}  // namespace fonts::chr
