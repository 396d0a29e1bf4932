// Tests of text and fonts: measures and pen positions of bitmap and stroked
// text in both directions, the font table's registration and selection
// refusals, and the file images the library reads and owns.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fonts/chr.h"
#include "fonts/fonts.h"
#include "graphics/fixture_test.h"
#include "graphics/graphics.h"
#include "graphics/private.h"
#include "host/test_api.h"
#include "platform/runtime/runtime.h"
#include "tests/support/harness.h"

namespace {

namespace chr = fonts::chr;
using graphics::state;
using graphics_test::Lit;
using graphics_test::Pixel;
using graphics_test::Pixels;
using graphics_test::OnMachine;
using graphics_test::SetPixel;

std::span<const uint8_t> Triplex() { return {fonts::kTriplexChr, fonts::kTriplexChrSize}; }

int TriplexWidth(char c) {
  const std::optional<chr::Font> f = chr::Read(Triplex());
  return chr::Width(*f, c - f->FirstChar);
}

// A font of one glyph for code 65, "Triplex" by name: a baseline stroke 8
// wide and a stroke up 12, with an advance of 10.
std::vector<uint8_t> OneGlyphFont() {
  const chr::Glyph glyph{10, {{0, 0, false, false}, {8, 0, true, false}, {8, 12, true, false}}};
  std::vector<uint8_t> image;
  EXPECT_EQ(chr::Write({"Triplex test", "TRIP", 65, 12, -4}, std::span(&glyph, 1), image), "");
  return image;
}

void Attach(const std::vector<uint8_t>& image) {
  ASSERT_EQ(graphics::AttachFont(image.data(), image.size()), 1);
}

TEST(TextMeasures, BitmapFontInSixteenBits) {
  OnMachine([] {
    EXPECT_EQ(graphics::TextPixelWidth("abc"), 24);
    EXPECT_EQ(graphics::TextPixelHeight("abc"), 8);
    graphics::SelectFont(0, 0, 2);
    EXPECT_EQ(graphics::TextPixelWidth("abc"), 48);
    EXPECT_EQ(graphics::TextPixelHeight(""), 16);
    // 200 glyphs of 8 at size 50 are 80000 pixels: the low 16 bits.
    graphics::SelectFont(0, 0, 50);
    EXPECT_EQ(graphics::TextPixelWidth(std::string(200, 'M')), 80000 - 65536);
  });
}

TEST(TextMeasures, TriplexFromMemory) {
  OnMachine([] {
    ASSERT_EQ(graphics::AttachFont(fonts::kTriplexChr, fonts::kTriplexChrSize), 1);
    graphics::SelectFont(1, 0, 4);
    EXPECT_EQ(graphics::TextPixelWidth("A"), TriplexWidth('A'));
    EXPECT_EQ(graphics::TextPixelWidth("AW"), TriplexWidth('A') + TriplexWidth('W'));
    EXPECT_EQ(graphics::TextPixelHeight("A"), 29);  // 21 + 7 + 1
    graphics::SelectFont(1, 0, 5);
    EXPECT_EQ(graphics::TextPixelHeight("A"), 36);  // 29 x 5 div 4
    EXPECT_EQ(graphics::TextPixelWidth("AW"), (TriplexWidth('A') + TriplexWidth('W')) * 5 / 4);
  });
}

// A stroked width keeps the low 16 bits after each product: (s x size) and
// then x MulX, before the division by DivX.
TEST(TextMeasures, StrokedWidthWrapsAfterEachProduct) {
  const struct {
    int advance, count, size;
    uint16_t width;
  } cases[] = {
      {10, 1, 4, 10},
      {50, 200, 4, 10000},   // 40000 fits
      {50, 200, 8, 3616},    // 80000 keeps 14464, then div 4
      {255, 255, 2, 16128},  // 130050 keeps 64514
  };
  OnMachine([&] {
    for (const auto& c : cases) {
      const chr::Glyph glyph{c.advance, {{0, 0, false, false}, {8, 12, true, false}}};
      std::vector<uint8_t> image;
      ASSERT_EQ(chr::Write({"Triplex test", "TRIP", 32, 12, -4}, std::span(&glyph, 1), image), "");
      Attach(image);
      graphics::SelectFont(1, 0, static_cast<uint16_t>(c.size));
      EXPECT_EQ(graphics::TextPixelWidth(std::string(static_cast<size_t>(c.count), ' ')), c.width)
          << c.advance << " x " << c.count << " at size " << c.size;
    }
  });
}

// Each of the four fonts measured by its own width table: the font table's
// first character must meet the image's (Sans starts at code 1).
TEST(TextMeasures, EveryStrokedFontByItsOwnTables) {
  const std::span<const uint8_t> images[] = {
      Triplex(), {fonts::kSmallChr, fonts::kSmallChrSize},
      {fonts::kSansChr, fonts::kSansChrSize}, {fonts::kGothicChr, fonts::kGothicChrSize}};
  OnMachine([&] {
    for (int n = 1; n <= 4; ++n) {
      const std::span<const uint8_t> image = images[n - 1];
      const std::optional<chr::Font> f = chr::Read(image);
      ASSERT_TRUE(f);
      ASSERT_EQ(graphics::AttachFont(image.data(), image.size()), n);
      graphics::SelectFont(static_cast<uint16_t>(n), 0, 4);
      int units = 0;
      for (char c : std::string("Hello, Z-100")) units += chr::Width(*f, chr::GlyphIndex(*f, c));
      EXPECT_EQ(graphics::TextPixelWidth("Hello, Z-100"), units) << n;
      EXPECT_EQ(graphics::TextPixelHeight(""), f->TopHeight + f->Descent + 1) << n;
    }
  });
}

TEST(DrawText, EmptyTextLeavesThePen) {
  OnMachine([] {
    graphics::MovePen(33, 44);
    graphics::DrawText("");
    EXPECT_EQ(state.CurrentX, 33);
    EXPECT_EQ(state.CurrentY, 44);
    EXPECT_TRUE(Lit().empty());
  });
}

// Bitmap glyphs are opaque: each bit a block in the drawing or the
// background colour, the pen on the top of the glyph's bottom row.
TEST(DrawText, BitmapGlyphsArePaintedWholeAtThePen) {
  OnMachine([] {
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) SetPixel(x, y, 4);
    graphics::SetDrawColor(6);
    graphics::SetBackColor(1);
    graphics::MovePen(16, 9);
    graphics::DrawText("A");  // aligned to the top
    for (int y = 8; y <= 17; ++y) {
      for (int x = 15; x <= 24; ++x) {
        const bool inside = x >= 16 && x < 24 && y >= 9 && y < 17;
        const int want = !inside ? 4 : (fonts::kCp437_8x8[0x41][y - 9] & (0x80 >> (x - 16))) ? 6 : 1;
        EXPECT_EQ(Pixel(x, y), want) << x << "," << y;
      }
    }
    EXPECT_EQ(state.CurrentX, 24);
    EXPECT_EQ(state.CurrentY, 9);

    // At size 2 from the baseline: each bit a 2 x 2 block, the bottom row's
    // top at the pen.
    graphics::SelectFont(0, 0, 2);
    graphics::SetTextAlign(0, 0);
    graphics::MovePen(100, 100);
    graphics::DrawText("\xDB");
    for (int y = 84; y <= 102; ++y) EXPECT_EQ(Pixel(100, y), y >= 86 && y <= 101 ? 6 : 0) << y;
    EXPECT_EQ(Pixel(115, 101), 6);
    EXPECT_EQ(Pixel(116, 101), 0);
  });
}

// Blocks of one colour side by side go as one only where the planes are
// apart and cannot meet across a wrap: the text must be what each bit's
// block in turn draws, in either direction, clipped or wrapping, in every
// port.
TEST(DrawText, BitmapGlyphsEqualTheirBlocksInTurn) {
  struct Case {
    int16_t x, y;
    uint16_t direction, size;
  };
  const Case cases[] = {
      {13, 20, 0, 1}, {-5, 3, 0, 2}, {610, 224, 0, 3}, {32760, 100, 0, 1}, {40, 200, 1, 2},
      {4, 9, 1, 1},   {100, 100, 0, 20000},  // a row of blocks wraps twice
  };
  const std::pair<uint16_t, uint16_t> inks[] = {{6, 1}, {0x85, 0x22}, {0x44, 0x13}};
  OnMachine([&] {
    graphics::SetViewWindow(2, 3, 630, 220, true);
    graphics::SetTextAlign(graphics::kLeftText, graphics::kBottomText);
    for (uint8_t port : {uint8_t{0x78}, uint8_t{0x80}, uint8_t{0xA8}}) {
      for (auto [draw, back] : inks) {
        for (const Case& c : cases) {
          graphics::SelectFont(graphics::kDefaultFont, c.direction, c.size);
          graphics::SetDrawColor(draw);
          graphics::SetBackColor(back);
          const std::string text = "A\xDBj";
          graphics_test::ScramblePlanes(port);
          const int w = c.size, h = c.size;
          for (size_t i = 0; i < text.size(); ++i) {
            const uint8_t* rows = fonts::kCp437_8x8[static_cast<uint8_t>(text[i])];
            const int along = static_cast<int16_t>(8 * w * static_cast<int>(i));
            for (int r = 7; r >= 0; --r)
              for (int k = 0; k < 8; ++k) {
                const uint16_t colour = (rows[r] & (0x80 >> k)) ? draw : back;
                if (c.direction == 0)
                  graphics::detail::FillBlock(static_cast<int16_t>(c.x + along) + k * w, c.y - (7 - r) * h, w, h, colour);
                else
                  graphics::detail::FillBlock(c.x - (7 - r) * w, static_cast<int16_t>(c.y - along) - k * h, w, h, colour);
              }
          }
          const std::vector<uint8_t> want = graphics_test::Planes();
          graphics_test::ScramblePlanes(port);
          graphics::MovePen(c.x, c.y);
          graphics::DrawText(text);
          ASSERT_TRUE(graphics_test::Planes() == want) << "port 0x" << std::hex << int{port} << " ink 0x" << draw
                                                       << "/0x" << back << std::dec << " at " << c.x << "," << c.y
                                                       << " direction " << c.direction << " size " << c.size;
        }
      }
    }
  });
}

TEST(DrawText, HorizontalAlignmentMovesThePenButNotTheEnd) {
  struct Case {
    uint16_t h, v;
    int left, top;  // the cell's corner for "AB" at (100, 50)
  };
  const Case cases[] = {{0, 2, 100, 50}, {1, 2, 92, 50}, {2, 2, 84, 50}, {0, 0, 100, 43}, {0, 1, 100, 46}};
  OnMachine([&] {
    for (const Case& c : cases) {
      for (int y = 30; y < 70; ++y)
        for (int x = 70; x < 130; ++x) SetPixel(x, y, 0);
      graphics::SetBackColor(2);  // the whole cell shows
      graphics::SetTextAlign(c.h, c.v);
      graphics::MovePen(100, 50);
      graphics::DrawText("AB");
      EXPECT_EQ(state.CurrentX, 116) << c.h << c.v;
      EXPECT_EQ(state.CurrentY, 50);
      EXPECT_NE(Pixel(c.left, c.top), 0) << c.h << c.v;
      EXPECT_NE(Pixel(c.left + 15, c.top + 7), 0) << c.h << c.v;
      EXPECT_EQ(Pixel(c.left - 1, c.top), 0) << c.h << c.v;
      EXPECT_EQ(Pixel(c.left, c.top - 1), 0) << c.h << c.v;
      EXPECT_EQ(Pixel(c.left + 16, c.top + 7), 0) << c.h << c.v;
      EXPECT_EQ(Pixel(c.left + 15, c.top + 8), 0) << c.h << c.v;
    }
  });
}

TEST(DrawText, VerticalTextRunsUpwardAndEndsAtTheStart) {
  OnMachine([] {
    graphics::SelectFont(0, 1, 1);
    graphics::SetTextAlign(0, 0);
    graphics::MovePen(50, 100);
    graphics::DrawText("AA");
    EXPECT_EQ(state.CurrentX, 50);
    EXPECT_EQ(state.CurrentY, 100);
    // Row r of the glyph lies at x 50 - (7 - r), bit k at y 100 - k; the
    // second glyph 8 higher.
    Pixels want;
    for (int g = 0; g < 2; ++g)
      for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k)
          if (fonts::kCp437_8x8[0x41][r] & (0x80 >> k)) want.insert({50 - (7 - r), 100 - 8 * g - k});
    EXPECT_EQ(Lit(), want);
  });
}

TEST(DrawText, StrokesScaledFromTheBaselineInBothDirections) {
  const std::vector<uint8_t> image = OneGlyphFont();
  OnMachine([&] {
    Attach(image);
    graphics::SelectFont(1, 0, 8);  // twice the design size
    graphics::SetTextAlign(0, 0);
    graphics::MovePen(10, 100);
    // Glyph 0 is code 32 by the font table, whatever the image says; code 65
    // is glyph 33 of 1, none. Such characters draw nothing and take no room.
    EXPECT_EQ(state.FirstChar, 32);
    graphics::DrawText("A");
    EXPECT_TRUE(Lit().empty());
    EXPECT_EQ(graphics::TextPixelWidth("A"), 0);
    EXPECT_EQ(state.CurrentX, 10);
    graphics::DrawText(" ");
    Pixels want;
    for (int x = 10; x <= 26; ++x) want.insert({x, 100});
    for (int y = 76; y <= 100; ++y) want.insert({26, y});
    EXPECT_EQ(Lit(), want);
    EXPECT_EQ(state.CurrentX, 30);  // advance 10 at twice the size
    EXPECT_EQ(graphics::TextPixelHeight(" "), 34);  // (12 + 4 + 1) x 8 div 4

    // Aligned to the top: the capitals' tops at the pen.
    graphics::SetTextAlign(0, 2);
    graphics::MovePen(100, 50);
    graphics::DrawText(" ");
    EXPECT_EQ(Pixel(116, 50), 7);
    EXPECT_EQ(Pixel(116, 49), 0);
    EXPECT_EQ(Pixel(100, 74), 7);

    // Vertical: x across becomes up, up becomes left.
    graphics::SelectFont(1, 1, 4);
    graphics::SetTextAlign(0, 0);
    graphics::MovePen(300, 150);
    graphics::DrawText(" ");
    EXPECT_EQ(Pixel(300, 142), 7);
    EXPECT_EQ(Pixel(288, 142), 7);
    EXPECT_EQ(Pixel(300, 141), 0);
    EXPECT_EQ(state.CurrentX, 300);
    EXPECT_EQ(state.CurrentY, 150);
  });
}

TEST(DrawText, TriplexDescendersGoBelowTheBaseline) {
  OnMachine([] {
    graphics::AttachFont(fonts::kTriplexChr, fonts::kTriplexChrSize);
    graphics::SelectFont(1, 0, 4);
    graphics::SetTextAlign(0, 0);
    graphics::MovePen(20, 100);
    graphics::DrawText("gp");
    int below = 0;
    for (auto [x, y] : Lit()) below += y > 100;
    EXPECT_GT(below, 5);
    for (auto [x, y] : Lit()) EXPECT_LE(y, 107);
  });
}

TEST(DrawText, LeavesTheLineStyleAndItsDashesAlone) {
  OnMachine([] {
    graphics::AttachFont(fonts::kTriplexChr, fonts::kTriplexChrSize);
    graphics::SelectLineStyle(1, 0, 3);
    graphics::DrawLine(0, 200, 2, 200);  // three pixels of 0x8888
    graphics::SelectFont(1, 0, 4);
    graphics::MovePen(100, 20);
    graphics::DrawText("I");
    // Solid thin strokes: the stem of the I is unbroken.
    int stem = 0;
    for (auto [x, y] : Lit()) stem += y < 100;
    EXPECT_GT(stem, 20);
    EXPECT_EQ(state.LineStyle, 1);
    EXPECT_EQ(state.LineThickness, 3);
    graphics::DrawLine(10, 210, 14, 210);
    EXPECT_EQ(Pixel(10, 210), 0);
    EXPECT_EQ(Pixel(11, 210), 7);
  });
}

TEST(SelectFont, RefusesFontsAboveFourAndIgnoresAPendingCode) {
  OnMachine([] {
    graphics::SelectFont(0, 0, 3);
    graphics::SelectFont(5, 1, 9);
    EXPECT_EQ(graphics::TakeGraphError(), -13);
    EXPECT_EQ(state.FontNumber, 0);
    EXPECT_EQ(state.TextDirection, 0);
    EXPECT_EQ(state.CharSize, 3);
    graphics::SelectFont(0xFFFF, 0, 1);
    EXPECT_EQ(graphics::TakeGraphError(), -13);

    graphics::SelectFill(20, 0);
    graphics::AttachFont(fonts::kTriplexChr, fonts::kTriplexChrSize);
    graphics::SelectFont(1, 1, 6);
    EXPECT_EQ(state.FontNumber, 1);
    EXPECT_EQ(state.CharSize, 6);
    EXPECT_EQ(state.CharCount, 95);
    EXPECT_EQ(state.TopHeight, 21);
    EXPECT_EQ(state.Descent, 7);
    EXPECT_EQ(graphics::TakeGraphError(), -11);  // still the earlier one
  });
}

TEST(SelectFont, SizeZeroTakesTheUserRatios) {
  OnMachine([] {
    state.UserRatios = {3, 1, 2, 1};
    graphics::SelectFont(0, 0, 0);
    EXPECT_EQ(state.CharSize, 1);
    EXPECT_EQ(graphics::TextPixelWidth("ab"), 48);
    EXPECT_EQ(graphics::TextPixelHeight("ab"), 16);
  });
}

TEST(AttachFont, RefusesImagesThatAreNoKnownFontOrLeaveTheirBytes) {
  const std::vector<uint8_t> good(fonts::kTriplexChr, fonts::kTriplexChr + fonts::kTriplexChrSize);
  std::vector<std::vector<uint8_t>> bad;
  bad.push_back({});
  bad.push_back(std::vector<uint8_t>(0x200, 0x41));  // no signature
  std::vector<uint8_t> other = good;  // a stroked font of another name
  std::copy_n("Courier", 7, other.begin() + chr::kText);
  bad.push_back(other);
  for (size_t cut : {size_t{0x10}, size_t{0x85}, size_t{0x90}, size_t{0x150}, good.size() - 1})
    bad.emplace_back(good.begin(), good.begin() + static_cast<long>(cut));
  std::vector<uint8_t> count = good;  // more glyphs than the image holds
  count[chr::kCharCount + 1] = 0x40;
  bad.push_back(count);
  std::vector<uint8_t> offset = good;  // a glyph's strokes past the end
  offset[chr::kOffsetTable + 1] = 0xFF;
  bad.push_back(offset);
  OnMachine([&] {
    for (const std::vector<uint8_t>& image : bad) {
      // An exact copy on the heap, so that a read past it is caught.
      std::vector<uint8_t> copy(image);
      EXPECT_EQ(graphics::AttachFont(copy.empty() ? nullptr : copy.data(), copy.size()), -13) << image.size();
      EXPECT_EQ(graphics::TakeGraphError(), -13);
      EXPECT_FALSE(state.FontTable[1].InMemory);
    }
    EXPECT_EQ(graphics::AttachFont(good.data(), good.size()), 1);
    EXPECT_EQ(graphics::TakeGraphError(), 0);
    EXPECT_EQ(graphics::AttachFont(fonts::kGothicChr, fonts::kGothicChrSize), 4);
    EXPECT_EQ(graphics::AttachFont(fonts::kSansChr, fonts::kSansChrSize), 3);
    EXPECT_EQ(graphics::AttachFont(fonts::kSmallChr, fonts::kSmallChrSize), 2);
  });
}

// ---------------------------------------------------------------- font files

host::Options WithFonts(const std::string& name, std::initializer_list<const char*> files) {
  host::Options o;
  o.dataDir = graphics_test::DataDir(name);
  for (const char* f : files)
    std::filesystem::copy_file(test_support::SourcePath(std::string("fonts/") + f),
                               std::filesystem::path(o.dataDir) / f);
  return o;
}

uint32_t Charge(const char* file) {
  const auto size = static_cast<uint32_t>(std::filesystem::file_size(test_support::SourcePath(std::string("fonts/") + file)));
  return (size + 7) & ~7u;
}

TEST(FontFiles, AtMostOneImageIsHeldAndAnInMemoryFontReleasesIt) {
  const host::Options o = WithFonts("one-image", {"LITT.CHR", "SANS.CHR"});
  OnMachine([] {
    graphics::AttachFont(fonts::kTriplexChr, fonts::kTriplexChrSize);
    graphics::SelectFont(2, 0, 4);
    EXPECT_EQ(graphics::TakeGraphError(), 0);
    EXPECT_EQ(state.FontNumber, 2);
    EXPECT_EQ(runtime::state.HeapUsed, Charge("LITT.CHR"));
    const uint8_t* small = state.FontImage;
    graphics::SelectFont(2, 0, 8);  // the same font: no new read
    EXPECT_EQ(state.FontImage, small);
    EXPECT_EQ(state.CharSize, 8);

    graphics::SelectFont(3, 0, 4);
    EXPECT_EQ(state.FontNumber, 3);
    EXPECT_EQ(runtime::state.HeapUsed, Charge("SANS.CHR"));
    EXPECT_EQ(state.FontImageSize, std::filesystem::file_size(test_support::SourcePath("fonts/SANS.CHR")));
    graphics::MovePen(10, 10);
    graphics::DrawText("Sans");
    EXPECT_FALSE(Lit().empty());

    graphics::SelectFont(1, 0, 4);
    EXPECT_EQ(runtime::state.HeapUsed, 0u);
    EXPECT_EQ(state.FontImageSize, 0);
    EXPECT_EQ(state.FontImage, fonts::kTriplexChr);

    graphics::SelectFont(2, 0, 4);
    graphics::ResetGraphState();  // a reset gives the image back too
    EXPECT_EQ(runtime::state.HeapUsed, 0u);
    EXPECT_EQ(state.FontNumber, 0);
  }, o);
}

TEST(FontFiles, FailuresKeepThePreviousFont) {
  std::vector<uint8_t> cut(fonts::kGothicChr, fonts::kGothicChr + fonts::kGothicChrSize / 2);
  host::Options o = WithFonts("failures", {"LITT.CHR"});
  std::ofstream(std::filesystem::path(o.dataDir) / "GOTH.CHR", std::ios::binary)
      .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
  // A whole font with 64 KiB of padding: its size does not fit a heap block,
  // and the low 16 bits of it would cut the image short.
  std::vector<uint8_t> padded(fonts::kSansChr, fonts::kSansChr + fonts::kSansChrSize);
  padded.resize(0x10000 + 16);
  std::ofstream(std::filesystem::path(o.dataDir) / "SANS.CHR", std::ios::binary)
      .write(reinterpret_cast<const char*>(padded.data()), static_cast<std::streamsize>(padded.size()));
  OnMachine([] {
    graphics::SelectFont(0, 0, 2);
    auto expectBitmap = [](int16_t code) {
      EXPECT_EQ(graphics::TakeGraphError(), code);
      EXPECT_EQ(state.FontNumber, 0);
      EXPECT_EQ(state.FontImage, &fonts::kCp437_8x8[0][0]);
      EXPECT_EQ(runtime::state.HeapUsed, 0u);
    };
    graphics::SelectFont(1, 1, 3);  // TRIP.CHR is not there
    expectBitmap(-8);
    EXPECT_EQ(state.TextDirection, 1);  // direction and size are taken first
    EXPECT_EQ(state.CharSize, 3);
    graphics::SelectFont(4, 0, 4);  // half a font
    expectBitmap(-13);
    graphics::SelectFont(3, 0, 4);
    expectBitmap(-13);

    // No heap block: the allocation-failure hook answers nil.
    runtime::state.HeapError = [](uint16_t) { return 1; };
    runtime::state.HeapLimit = 1000;
    graphics::SelectFont(2, 0, 4);
    expectBitmap(-9);
    runtime::state.HeapLimit = 100000;
    graphics::SelectFont(2, 0, 4);  // the file was closed: it opens again
    EXPECT_EQ(graphics::TakeGraphError(), 0);
    EXPECT_EQ(state.FontNumber, 2);
  }, o);
}

TEST(FontFiles, AReadErrorStopsTheProgram) {
  const host::Options o = WithFonts("read-error", {"LITT.CHR"});
  bool after = false;
  const int code = OnMachine([&] {
    host::test::FailNth(host::test::Op::Read, 1);
    graphics::SelectFont(2, 0, 4);
    after = true;
  }, o);
  EXPECT_EQ(code, 30);
  EXPECT_FALSE(after);
}

}  // namespace
