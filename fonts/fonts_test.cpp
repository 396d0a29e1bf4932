// Checks the font data against the rows and header fields that the consoles,
// the graphics library and the screen dumps depend on.
#include "fonts/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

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
  for (const TellingRows& c : cases) {
    EXPECT_EQ(std::vector<uint8_t>(c.glyph, c.glyph + c.rows.size()), c.rows) << c.what;
  }
}

// Box-drawing glyphs 0xB3..0xDA must meet their neighbours: at every cell edge a
// line leaves either as nothing, as the single line or as the double line.
struct BoxGeometry {
  const char* font;
  const uint8_t* glyphs;
  int rows;
  uint8_t singleV, doubleV;             // column bits of the vertical lines
  uint16_t singleH, doubleH;            // row bits of the horizontal lines
};

uint16_t EdgeColumn(const uint8_t* glyph, int rows, uint8_t bit) {
  uint16_t v = 0;
  for (int r = 0; r < rows; ++r) {
    if (glyph[r] & bit) v = static_cast<uint16_t>(v | (1u << r));
  }
  return v;
}

TEST(BitmapFonts, BoxDrawingGlyphsJoinAtCellEdges) {
  const BoxGeometry fonts8x9 = {"8x9", &fonts::kCp437_8x9[0][0], 9, 0x18, 0x66, 1u << 4, (1u << 3) | (1u << 5)};
  const BoxGeometry fonts8x8 = {"8x8", &fonts::kCp437_8x8[0][0], 8, 0x18, 0x36, 1u << 4, (1u << 2) | (1u << 4)};
  for (const BoxGeometry& g : {fonts8x9, fonts8x8}) {
    int doubleEdges = 0;
    for (int code = 0xB3; code <= 0xDA; ++code) {
      const uint8_t* glyph = g.glyphs + code * g.rows;
      for (uint8_t edge : {glyph[0], glyph[g.rows - 1]}) {
        EXPECT_TRUE(edge == 0 || edge == g.singleV || edge == g.doubleV) << g.font << " code " << code;
        doubleEdges += edge == g.doubleV;
      }
      for (uint8_t bit : {uint8_t{0x80}, uint8_t{0x01}}) {
        const uint16_t edge = EdgeColumn(glyph, g.rows, bit);
        EXPECT_TRUE(edge == 0 || edge == g.singleH || edge == g.doubleH) << g.font << " code " << code;
      }
    }
    EXPECT_GT(doubleEdges, 0) << g.font;
  }
}

TEST(Cp437Unicode, FixedPoints) {
  const struct {
    int code;
    char32_t shown;
  } cases[] = {{0x00, U' '}, {0x01, U'\u263A'}, {0x1F, U'\u25BC'}, {0x20, U' '},   {0x41, U'A'},
               {0x7F, U'\u2302'}, {0xB3, U'\u2502'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'}, {0xFE, U'\u25A0'},
               {0xFF, U' '}};
  for (const auto& c : cases) EXPECT_EQ(fonts::kCp437Unicode[c.code], c.shown) << "code " << c.code;
}

struct ChrImage {
  const char* name;
  const char* code;
  const uint8_t* data;
  size_t size;
};

const ChrImage kImages[] = {{"Triplex", "TRIP", fonts::kTriplexChr, fonts::kTriplexChrSize},
                            {"Small", "LITT", fonts::kSmallChr, fonts::kSmallChrSize},
                            {"Sans", "SANS", fonts::kSansChr, fonts::kSansChrSize},
                            {"Gothic", "GOTH", fonts::kGothicChr, fonts::kGothicChrSize}};

int Get16(const uint8_t* p) { return p[0] | p[1] << 8; }

struct Stroke {
  int x, y;
  bool draw;
};

// Decodes one glyph as the graphics library reads it; false when its strokes
// run past the end of the image before the end stroke.
bool DecodeGlyph(const ChrImage& img, int ch, std::vector<Stroke>& out) {
  const int count = Get16(img.data + 0x81);
  const size_t strokes = 0x90 + 3 * static_cast<size_t>(count);
  size_t at = strokes + static_cast<size_t>(Get16(img.data + 0x90 + 2 * (ch - 32)));
  out.clear();
  for (; at + 1 < img.size; at += 2) {
    const uint8_t a = img.data[at], b = img.data[at + 1];
    int y = b & 0x3F;
    if (b & 0x40) y = -((64 - y) % 64);
    out.push_back({a & 0x3F, y, (b & 0x80) != 0});
    if (a == 0) return true;
  }
  return false;
}

int Width(const ChrImage& img, int ch) { return img.data[0x90 + 2 * 95 + (ch - 32)]; }

TEST(StrokedFonts, HeaderAsTheGraphicsLibraryReadsIt) {
  for (const ChrImage& img : kImages) {
    SCOPED_TRACE(img.name);
    ASSERT_GT(img.size, 0x90u + 3 * 95);
    EXPECT_EQ(std::memcmp(img.data, "PK\x08\x08" "BGI", 7), 0);
    EXPECT_EQ(img.data[7], 32);
    const std::string text(reinterpret_cast<const char*>(img.data) + 8, img.data[7]);
    EXPECT_EQ(text.find(img.name), 0u) << text;
    const uint8_t* eof = static_cast<const uint8_t*>(std::memchr(img.data, 0x1A, 0x80));
    ASSERT_NE(eof, nullptr);
    EXPECT_EQ(Get16(eof + 1), 0x80);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(eof) + 3, 4), img.code);
    EXPECT_EQ(static_cast<size_t>(Get16(eof + 7)), img.size - 0x80);
    EXPECT_EQ(img.data[0x80], '+');
    EXPECT_EQ(Get16(img.data + 0x81), 95);
    EXPECT_EQ(img.data[0x84], 32);
    EXPECT_EQ(Get16(img.data + 0x85), 0x10 + 3 * 95);
    EXPECT_EQ(static_cast<int8_t>(img.data[0x88]), 21);
    EXPECT_EQ(static_cast<int8_t>(img.data[0x8A]), -7);
  }
}

TEST(StrokedFonts, GlyphsEndInsideTheImageAndStayInTheirAdvance) {
  std::vector<Stroke> strokes;
  for (const ChrImage& img : kImages) {
    SCOPED_TRACE(img.name);
    for (int ch = 32; ch <= 126; ++ch) {
      ASSERT_TRUE(DecodeGlyph(img, ch, strokes)) << "glyph " << ch;
      for (const Stroke& s : strokes) EXPECT_LE(s.x, Width(img, ch)) << "glyph " << ch;
      if (ch != ' ') {
        EXPECT_GT(Width(img, ch), 0) << "glyph " << ch;
      }
    }
  }
}

TEST(StrokedFonts, CapitalsSitOnTheBaselineAndDescendersHangBelow) {
  std::vector<Stroke> strokes;
  auto extent = [&](const ChrImage& img, int ch, int& lo, int& hi, int& right) {
    DecodeGlyph(img, ch, strokes);
    strokes.pop_back();  // the end stroke is a move to the origin
    lo = 100, hi = -100, right = 0;
    for (const Stroke& s : strokes) lo = std::min(lo, s.y), hi = std::max(hi, s.y), right = std::max(right, s.x);
  };
  for (const ChrImage& img : kImages) {
    SCOPED_TRACE(img.name);
    int lo, hi, right;
    extent(img, 'H', lo, hi, right);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 21);
    extent(img, 'A', lo, hi, right);
    EXPECT_LE(right, Width(img, 'A'));
    EXPECT_GT(right, Width(img, 'A') / 2);
    extent(img, 'g', lo, hi, right);
    EXPECT_EQ(lo, -7);
    extent(img, 'x', lo, hi, right);
    EXPECT_EQ(lo, 0);
  }
}

}  // namespace
