// Checks the font data against the rows and header fields that the consoles,
// the graphics library and the screen dumps depend on, and the stroked-font
// reader and writer on our images and on broken ones.
#include "fonts/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fonts/chr.h"

namespace fonts::chr {
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Stroke.
// A failed comparison then prints, say, "draw 5,21" or "end move 0,0" in place of raw bytes.
void PrintTo(const Stroke& s, std::ostream* os) {
  *os << (s.End ? "end " : "") << (s.Draw ? "draw " : "move ") << s.X << "," << s.Y;
}
}  // namespace fonts::chr

namespace {

namespace chr = fonts::chr;

// The glyph pointer refers to the font tables and owns nothing. The length of rows sets how many
// bytes are compared, so a case must list 8 or 9 of them to match its font.
struct TellingRows {
  const char* what;
  const uint8_t* glyph;
  std::vector<uint8_t> rows;
};

TEST(BitmapFonts, TellingRowsHoldExactly) {
  using fonts::kCp437_8x8;
  using fonts::kCp437_8x9;
  const std::vector<uint8_t> none8(8, 0x00), full8(8, 0xFF), full9(9, 0xFF);
  const TellingRows cases[] = {
      {"8x8 A", kCp437_8x8[0x41], {0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0x00}},
      {"8x8 full block", kCp437_8x8[0xDB], full8},
      {"8x8 single vertical", kCp437_8x8[0xB3], std::vector<uint8_t>(8, 0x18)},
      {"8x8 null", kCp437_8x8[0x00], none8},
      {"8x8 0xFF", kCp437_8x8[0xFF], none8},
      {"8x9 space", kCp437_8x9[0x20], std::vector<uint8_t>(9, 0x00)},
      {"8x9 A", kCp437_8x9[0x41], {0x00, 0x18, 0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x00}},
      {"8x9 g", kCp437_8x9[0x67], {0x00, 0x00, 0x00, 0x3E, 0x66, 0x66, 0x3E, 0x06, 0x7C}},
      {"8x9 double top-left", kCp437_8x9[0xC9], {0x00, 0x00, 0x00, 0x7F, 0x60, 0x67, 0x66, 0x66, 0x66}},
      {"8x9 double horizontal", kCp437_8x9[0xCD], {0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00}},
      {"8x9 double top-right", kCp437_8x9[0xBB], {0x00, 0x00, 0x00, 0xFE, 0x06, 0xE6, 0x66, 0x66, 0x66}},
      {"8x9 full block", kCp437_8x9[0xDB], full9},
      {"8x9 face", kCp437_8x9[0x01], {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E, 0x00}},
  };
  // Copies as many bytes as the case lists, so a row too few would go unnoticed and a row too many
  // would read into the next glyph.
  for (const TellingRows& c : cases) {
    EXPECT_EQ(std::vector<uint8_t>(c.glyph, c.glyph + c.rows.size()), c.rows) << c.what;
  }
}

// Box-drawing glyphs 0xB3..0xDA must meet their neighbours: at every cell edge a
// line leaves either as nothing, as the single line or as the double line.
struct BoxGeometry {
  const char* font;
  const uint8_t* glyphs;
  // Also the distance in bytes from one glyph to the next, as the tables are walked through a flat
  // pointer.
  int rows;
  uint8_t singleV, doubleV;             // column bits of the vertical lines
  // Bit r stands for pixel row r, counted from the top.
  uint16_t singleH, doubleH;            // row bits of the horizontal lines
};

// Collects one pixel column of a glyph into a mask, bit r for row r, so that a side edge can be
// compared in one step like a top or bottom row. The 8x9 double horizontal has 0xFF in rows 3 and
// 5, so either side gives 0x08 | 0x20 = 0x28. The result has 16 bits because nine rows do not fit
// in eight.
uint16_t EdgeColumn(const uint8_t* glyph, int rows, uint8_t bit) {
  uint16_t v = 0;
  for (int r = 0; r < rows; ++r) {
    if (glyph[r] & bit) v = static_cast<uint16_t>(v | (1u << r));
  }
  return v;
}

TEST(BitmapFonts, BoxDrawingGlyphsJoinAtCellEdges) {
  // The masks follow from the glyphs: in 8x9 the double lines are rows 3 and 5 and column bits
  // 0x66; in 8x8 they are rows 2 and 4 and bits 0x36. Both fonts draw the single line in row 4 and
  // bits 0x18. Redrawing one glyph with other positions breaks the join with its neighbours.
  const BoxGeometry fonts8x9 = {"8x9", &fonts::kCp437_8x9[0][0], 9, 0x18, 0x66, 1u << 4, (1u << 3) | (1u << 5)};
  const BoxGeometry fonts8x8 = {"8x8", &fonts::kCp437_8x8[0][0], 8, 0x18, 0x36, 1u << 4, (1u << 2) | (1u << 4)};
  for (const BoxGeometry& g : {fonts8x9, fonts8x8}) {
    // Counts the double vertical edges, so that a font whose box glyphs were all empty or single
    // could not pass.
    int doubleEdges = 0;
    for (int code = 0xB3; code <= 0xDA; ++code) {
      const uint8_t* glyph = g.glyphs + code * g.rows;
      // The top and bottom pixel rows are where vertical lines leave the cell.
      for (uint8_t edge : {glyph[0], glyph[g.rows - 1]}) {
        EXPECT_TRUE(edge == 0 || edge == g.singleV || edge == g.doubleV) << g.font << " code " << code;
        doubleEdges += edge == g.doubleV;
      }
      // Bit 7 is the leftmost pixel and bit 0 the rightmost, where horizontal lines leave the
      // cell.
      for (uint8_t bit : {uint8_t{0x80}, uint8_t{0x01}}) {
        const uint16_t edge = EdgeColumn(glyph, g.rows, bit);
        EXPECT_TRUE(edge == 0 || edge == g.singleH || edge == g.doubleH) << g.font << " code " << code;
      }
    }
    EXPECT_GT(doubleEdges, 0) << g.font;
  }
}

// Pins codes around the places where the table departs from ASCII: both ends of the control
// symbols, 0x7F, box drawing, the blocks, and the two codes shown as a space.
TEST(Cp437Unicode, FixedPoints) {
  const struct {
    int code;
    char32_t shown;
  } cases[] = {{0x00, U' '}, {0x01, U'\u263A'}, {0x1F, U'\u25BC'}, {0x20, U' '},   {0x41, U'A'},
               {0x7F, U'\u2302'}, {0xB3, U'\u2502'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'}, {0xFE, U'\u25A0'},
               {0xFF, U' '}};
  for (const auto& c : cases) EXPECT_EQ(fonts::kCp437Unicode[c.code], c.shown) << "code " << c.code;
}

// One built-in image with the font number Identify must give it. The bytes belong to the font
// tables; bytes() only makes a view of them.
struct ChrImage {
  int number;
  const uint8_t* data;
  size_t size;
  std::span<const uint8_t> bytes() const { return {data, size}; }
};

const ChrImage kImages[] = {{chr::kTriplex, fonts::kTriplexChr, fonts::kTriplexChrSize},
                            {chr::kSmall, fonts::kSmallChr, fonts::kSmallChrSize},
                            {chr::kSans, fonts::kSansChr, fonts::kSansChrSize},
                            {chr::kGothic, fonts::kGothicChr, fonts::kGothicChrSize}};

// Font numbers start at kTriplex = 1 and the table at 0, so kSans = 3 reads entry 2. Valid for the
// four named fonts only, not for kNotStroked or kOtherFont.
const chr::Family& FamilyOf(int number) { return chr::kFamilies[number - chr::kTriplex]; }

// Collects a glyph's strokes with the end stroke as the last element, so the result is never
// empty. The code must be one the font has: GlyphIndex gives -1 for others, and that is no index
// for the tables.
std::vector<chr::Stroke> Strokes(const chr::Font& f, int code) {
  std::vector<chr::Stroke> out;
  chr::ForEachStroke(f, chr::GlyphIndex(f, code), [&](const chr::Stroke& s) { out.push_back(s); });
  return out;
}

TEST(StrokedFonts, OurImagesAreReadWithTheirNamesAndMetrics) {
  for (const ChrImage& img : kImages) {
    SCOPED_TRACE(FamilyOf(img.number).Name);
    EXPECT_EQ(chr::Identify(img.bytes()), img.number);
    EXPECT_EQ(img.data[chr::kTextLength], chr::kStandardTextLength);
    const std::optional<chr::Font> f = chr::Read(img.bytes());
    // Stops the test here, because the lines below dereference the result.
    ASSERT_TRUE(f);
    // 32..126; the Sans image starts at 1 with empty glyphs, as the Z-100
    // library's font table has it.
    const int first = img.number == chr::kSans ? 1 : 32;
    EXPECT_EQ(f->FirstChar, first);
    // First code plus count less one: 32 + 95 - 1 = 126, and for Sans 1 + 126 - 1 = 126.
    EXPECT_EQ(f->FirstChar + f->CharCount - 1, 126);
    if (first == 1) {
      // An empty glyph still holds its end stroke, so the list has one element, not none.
      EXPECT_TRUE(Strokes(*f, 31).size() == 1 && Strokes(*f, 31)[0].End);
    }
    EXPECT_EQ(f->TopHeight, 21);
    // The header byte is negative; Read turns it round, so a depth of 7 comes out positive.
    EXPECT_EQ(f->Descent, 7);
  }
}

// Every glyph decoded and written again gives the image byte for byte: the
// writer and the reader agree, and so does the header that nothing reads.
TEST(StrokedFonts, TheWriterRemakesEachImageFromItsGlyphs) {
  for (const ChrImage& img : kImages) {
    const chr::Family& family = FamilyOf(img.number);
    SCOPED_TRACE(family.Name);
    const std::optional<chr::Font> f = chr::Read(img.bytes());
    ASSERT_TRUE(f);
    std::vector<chr::Glyph> glyphs;
    for (int code = f->FirstChar; code < f->FirstChar + f->CharCount; ++code) {
      std::vector<chr::Stroke> strokes = Strokes(*f, code);
      // The writer ends each glyph with 00 00. An image whose last stroke drew or moved elsewhere
      // could not be remade, and this check names the glyph in question.
      ASSERT_EQ(strokes.back(), (chr::Stroke{0, 0, false, true})) << "glyph " << code;
      // Write adds the end stroke itself, so keeping it here would store it twice.
      strokes.pop_back();
      glyphs.push_back({chr::Width(*f, chr::GlyphIndex(*f, code)), strokes});
    }
    const auto* text = reinterpret_cast<const char*>(img.data) + chr::kText;
    // The length byte cannot serve here: it holds the fixed kStandardTextLength, not the length of
    // the text. The search for kTextEnd stops at the font header.
    const auto* textEnd = static_cast<const char*>(std::memchr(text, chr::kTextEnd, chr::kFontHeader - chr::kText));
    ASSERT_NE(textEnd, nullptr);
    // Read gave the depth as a positive number and the format stores it negative, so the sign is
    // turned back.
    const chr::Description d{{text, static_cast<size_t>(textEnd - text)}, family.Code, f->FirstChar, f->TopHeight,
                             -f->Descent};
    std::vector<uint8_t> again;
    ASSERT_EQ(chr::Write(d, glyphs, again), "");
    // Equality also fixes the layout: glyph strokes lie in code order, without gaps or sharing,
    // since that is how the writer places them.
    EXPECT_EQ(again, std::vector<uint8_t>(img.data, img.data + img.size));
  }
}

TEST(StrokedFonts, GlyphsStayInTheirAdvance) {
  for (const ChrImage& img : kImages) {
    SCOPED_TRACE(FamilyOf(img.number).Name);
    const chr::Font f = *chr::Read(img.bytes());
    // Starts at 32 for each font; the lower codes of the Sans image are left out.
    for (int code = 32; code <= 126; ++code) {
      const int width = chr::Width(f, chr::GlyphIndex(f, code));
      for (const chr::Stroke& s : Strokes(f, code)) EXPECT_LE(s.X, width) << "glyph " << code;
      // Only the space may have an advance of 0 here.
      if (code != ' ') {
        EXPECT_GT(width, 0) << "glyph " << code;
      }
    }
  }
}

TEST(StrokedFonts, CapitalsSitOnTheBaselineAndDescendersHangBelow) {
  struct Extent {
    // The limits start the wrong way round, so the first stroke replaces both; y stays within -63
    // to 63 and cannot reach them. A glyph without strokes would keep 100 and -100 and fail the
    // comparisons.
    int lo = 100, hi = -100, right = 0;
  };
  auto extent = [](const chr::Font& f, int code) {
    Extent e;
    std::vector<chr::Stroke> strokes = Strokes(f, code);
    strokes.pop_back();  // the last stroke is a move to the origin
    for (const chr::Stroke& s : strokes) {
      e.lo = std::min(e.lo, s.Y);
      e.hi = std::max(e.hi, s.Y);
      e.right = std::max(e.right, s.X);
    }
    return e;
  };
  for (const ChrImage& img : kImages) {
    SCOPED_TRACE(FamilyOf(img.number).Name);
    const chr::Font f = *chr::Read(img.bytes());
    // H spans 0 to 21, the same height the header gives as TopHeight, and g reaches -7, which
    // matches Descent 7.
    EXPECT_EQ(extent(f, 'H').lo, 0);
    EXPECT_EQ(extent(f, 'H').hi, 21);
    EXPECT_LE(extent(f, 'A').right, chr::Width(f, chr::GlyphIndex(f, 'A')));
    // An A no wider than half its advance would mean a squeezed or cut glyph.
    EXPECT_GT(extent(f, 'A').right, chr::Width(f, chr::GlyphIndex(f, 'A')) / 2);
    EXPECT_EQ(extent(f, 'g').lo, -7);
    EXPECT_EQ(extent(f, 'x').lo, 0);
  }
}

// A small font of three glyphs, 'A' to 'C'; every stroke's second byte is
// non-zero, so a run entered in the middle of a stroke finds no end.
std::vector<uint8_t> SmallFont(std::string_view text = "Triplex font for tests") {
  // Each glyph has two strokes and an end stroke, 6 bytes, so the offsets are 0, 6 and 12 and the
  // stroke data is 18 bytes long. The broken-image cases count on these numbers.
  const chr::Glyph glyphs[] = {{10, {{0, 1, false, false}, {0, 21, true, false}}},
                               {6, {{2, 1, false, false}, {2, 21, true, false}}},
                               {4, {{0, 1, false, false}, {0, -7, true, false}}}};
  std::vector<uint8_t> image;
  // An ASSERT would not compile here, because it returns without a value and this function returns
  // the image.
  EXPECT_EQ(chr::Write({text, "TEST", 'A', 21, -7}, glyphs, image), "");
  return image;
}

// A copy of exactly the given bytes, so that the sanitizer sees any read past them.
struct Exact {
  // Heap memory of the exact size, as a vector may own spare capacity that would hide a read past
  // the end.
  std::unique_ptr<uint8_t[]> bytes;
  size_t size;
  explicit Exact(const std::vector<uint8_t>& v) : bytes(new uint8_t[v.size()]), size(v.size()) {
    std::copy(v.begin(), v.end(), bytes.get());
  }
  // The view lives only as long as this object. A temporary Exact in a call lasts to the end of
  // that full expression, so a result that points into it must not be kept.
  std::span<const uint8_t> span() const { return {bytes.get(), size}; }
};

TEST(ChrReader, RefusesBrokenImagesWithoutReadingOutside) {
  const std::vector<uint8_t> good = SmallFont();
  // With three glyphs the offset table is at 144, the widths at 150, the strokes at 153 and the
  // end at 171.
  const size_t offsets = chr::kOffsetTable, widths = offsets + 2 * 3, strokes = widths + 3, end = good.size();
  // The low byte of the third offset is 12, so the last glyph starts at 165. Entered at 166, its
  // run reads 166, 168 and 170 as first bytes; the 0 at 170 would need a second byte at 171,
  // outside the image. An offset pointing at 170 itself fails for the same reason.
  const size_t lastGlyph = strokes + good[offsets + 4];
  struct Case {
    const char* what;
    size_t size;
    // Position and new value, applied after the cut; a position must lie below size.
    std::vector<std::pair<size_t, uint8_t>> changes;
  };
  const Case cases[] = {
      {"empty", 0, {}},
      {"cut in the signature", 5, {}},
      {"signature only", 7, {}},
      {"cut in the header", offsets - 1, {}},
      {"cut in the offset table", offsets + 3, {}},
      {"cut in the width table", strokes - 1, {}},
      {"cut before the last end stroke", end - 1, {}},
      {"wrong signature", end, {{5, 'X'}}},
      {"glyph count beyond the image", end, {{chr::kCharCount, 0xFF}, {chr::kCharCount + 1, 0xFF}}},
      // 0x5556 glyphs: 0x90 + 3 * count wraps a 16-bit offset round to 0x92.
      {"glyph count that wraps 16 bits", end, {{chr::kCharCount, 0x56}, {chr::kCharCount + 1, 0x55}}},
      {"offset table pointing outside", end, {{offsets + 2, 0xFF}, {offsets + 3, 0x7F}}},
      {"offset of the very last byte", end, {{offsets + 4, static_cast<uint8_t>(end - 1 - strokes)}}},
      {"a stroke run without its end", end, {{end - 2, 0x80}}},
      {"a run entered in the middle of a stroke", end, {{offsets + 4, static_cast<uint8_t>(lastGlyph + 1 - strokes)}}},
  };
  // The unchanged image must be accepted, or the refusals below would prove nothing.
  ASSERT_TRUE(chr::Read(Exact(good).span()));
  for (const Case& c : cases) {
    std::vector<uint8_t> bad(good.begin(), good.begin() + static_cast<long>(c.size));
    for (auto [at, value] : c.changes) bad[at] = value;
    const Exact exact(bad);
    EXPECT_FALSE(chr::Read(exact.span())) << c.what;
    // The text may still be intact when later parts are broken, so Triplex is as good an answer as
    // kNotStroked.
    EXPECT_LE(chr::Identify(exact.span()), chr::kTriplex) << c.what;  // and reads nothing outside either
  }
}

TEST(ChrReader, IdentifiesByTheFirstNameFoundInTheSearchedText) {
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    int number;
  };
  std::vector<uint8_t> longText = SmallFont("Triplex font");
  // The image is 171 bytes and the text starts at 8, so a length of 171 would end at 179, beyond
  // the image.
  longText[chr::kTextLength] = static_cast<uint8_t>(longText.size());
  std::vector<uint8_t> badSignature = SmallFont();
  badSignature[0] = 'Q';
  std::vector<uint8_t> shortText = SmallFont("Triplex");
  // Six characters cover only "Triple", so the name is in the file but not in the searched part.
  shortText[chr::kTextLength] = 6;
  const Case cases[] = {
      {"Triplex", SmallFont("Triplex font"), chr::kTriplex},
      {"Small", SmallFont("Small font"), chr::kSmall},
      {"Sans", SmallFont("Sans font"), chr::kSans},
      {"Gothic", SmallFont("Gothic font"), chr::kGothic},
      {"Triplex searched before Sans", SmallFont("Sans, not Triplex"), chr::kTriplex},
      {"case counts", SmallFont("TRIPLEX font"), chr::kOtherFont},
      {"a name beyond the searched length", shortText, chr::kOtherFont},
      {"text beyond the image", longText, chr::kNotStroked},
      {"wrong signature", badSignature, chr::kNotStroked},
      {"signature only", {std::begin(chr::kSignature), std::end(chr::kSignature)}, chr::kNotStroked},
  };
  for (const Case& c : cases) EXPECT_EQ(chr::Identify(Exact(c.image).span()), c.number) << c.what;
}

// The second byte holds the draw flag in bit 7 and y in the seven bits below. 0x95 is draw with
// 0x15 = 21. 0x79 has bit 6 set and 57 in the low six bits, which gives -(64 - 57) = -7. 0xC0 has
// 0 there, and 64 % 64 leaves y at 0.
TEST(ChrReader, DecodesStrokesAsTheGraphicsLibrariesRead) {
  const struct {
    uint8_t first, second;
    chr::Stroke stroke;
  } cases[] = {
      {0x85, 0x95, {5, 21, true, false}},   // draw
      {0xBF, 0x3F, {63, 63, false, false}},  // move
      {0x85, 0x79, {5, -7, false, false}},  // bit 6: 7-bit two's complement
      {0x81, 0x41, {1, -63, false, false}},
      {0x85, 0xC0, {5, 0, true, false}},    // -64 is read as 0
      {0xC5, 0x01, {5, 1, false, false}},   // bit 6 of the first byte is not read
      {0x00, 0x00, {0, 0, false, true}},    // the usual last stroke
      {0x00, 0x8A, {0, 10, true, true}},    // a last stroke that draws
  };
  for (const auto& c : cases) {
    // The braces turn the bytes into int; a uint8_t would be printed as a character.
    EXPECT_EQ(chr::Decode(c.first, c.second), c.stroke) << int{c.first} << " " << int{c.second};
  }
}

TEST(ChrWriter, StrokesAtTheEndsOfTheirRangeComeBackAsWritten) {
  // The first stroke has x = 0, yet its first byte is stored as 0x80, so it must not be taken for
  // the end of the glyph.
  const std::vector<chr::Stroke> strokes = {{0, -63, false, false}, {63, 63, true, false}, {1, -1, true, false},
                                            {62, 0, false, false},  {0, 1, true, false}};
  // The widest and the narrowest advance; the second glyph has no strokes of its own and so
  // consists of the end stroke alone.
  const chr::Glyph glyphs[] = {{255, strokes}, {0, {}}};
  std::vector<uint8_t> image;
  ASSERT_EQ(chr::Write({"Gothic font", "GOTH", 200, 30, -12}, glyphs, image), "");
  const Exact exact(image);
  EXPECT_EQ(chr::Identify(exact.span()), chr::kGothic);
  const std::optional<chr::Font> f = chr::Read(exact.span());
  ASSERT_TRUE(f);
  EXPECT_EQ(f->CharCount, 2);
  EXPECT_EQ(f->TopHeight, 30);
  EXPECT_EQ(f->Descent, 12);
  // Two glyphs from code 200 cover 200 and 201, so the codes on either side have none.
  EXPECT_EQ(chr::GlyphIndex(*f, 199), -1);
  EXPECT_EQ(chr::GlyphIndex(*f, 202), -1);
  std::vector<chr::Stroke> want = strokes;
  // The end stroke is not among the strokes handed in; the writer adds it and the reader reports
  // it.
  want.push_back({0, 0, false, true});
  EXPECT_EQ(Strokes(*f, 200), want);
  EXPECT_EQ(Strokes(*f, 201), std::vector<chr::Stroke>{want.back()});
  // Width takes the glyph's index, not its character code.
  EXPECT_EQ(chr::Width(*f, 0), 255);
  EXPECT_EQ(chr::Width(*f, 1), 0);
}

TEST(ChrWriter, RefusesWhatTheFormatCannotHold) {
  // Eleven bytes follow the text: the end mark and ten of file header. So 128 - 8 - 11 = 109
  // characters fill the space up to the font header exactly, and one more is refused.
  const std::string fits(chr::kFontHeader - chr::kText - 11, 'x');
  struct Case {
    const char* what;
    std::string text;
    std::string code;
    // The image case uses 0x8000 strokes of two bytes, 65536 bytes before the header and tables
    // are added, which is already over the limit of 0xFFFF.
    chr::Glyph glyph;
    bool written;
  };
  const Case cases[] = {
      {"longest text", fits, "TEST", {1, {}}, true},
      {"text too long", fits + "x", "TEST", {1, {}}, false},
      {"name not four letters", "", "TES", {1, {}}, false},
      {"x beyond 63", "", "TEST", {1, {{64, 0, true, false}}}, false},
      {"x below 0", "", "TEST", {1, {{-1, 0, true, false}}}, false},
      {"y beyond 63", "", "TEST", {1, {{0, 64, true, false}}}, false},
      {"y below -63", "", "TEST", {1, {{0, -64, true, false}}}, false},
      {"advance beyond 255", "", "TEST", {256, {}}, false},
      {"image beyond 64 KiB", "", "TEST", {1, std::vector<chr::Stroke>(0x8000, chr::Stroke{1, 1, true, false})}, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image;
    // The description and the one-glyph span only refer to the case, which outlives the call.
    const std::string why = chr::Write({c.text, c.code, 32, 21, -7}, {&c.glyph, 1}, image);
    // An empty text means the image was made, so the reason is printed when a case turns out the
    // other way.
    EXPECT_EQ(why.empty(), c.written) << c.what << ": " << why;
  }
}

}  // namespace
