// Tests of the PC's BGI: the CGA memory layout, lines and rectangles against
// a plain Bresenham walk, the patterned flood fill, stroked and bitmap text,
// font registration on damaged images, and the mode switches.
#include "platform/pc/bgi.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fonts/fonts.h"
#include "platform/bgi/tables.h"
#include "platform/pc/pc.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Every pixel that is not background.
Pixels Lit() {
  // Holds positions only, so a pixel of the wrong colour still matches; tests that care about
  // colour read it separately with GetPixel.
  Pixels lit;
  for (int y = 0; y <= bgi::GetMaxY(); ++y)
    for (int x = 0; x <= bgi::GetMaxX(); ++x)
      if (bgi::GetPixel(x, y) != 0) lit.insert({x, y});
  return lit;
}

// The plain Bresenham walk of every step, kept to the screen pixel by pixel.
Pixels Reference(int x1, int y1, int x2, int y2) {
  // The error term starts at half the longer side, which centres the minor steps. For (0,0) to
  // (5,2), e runs 2, 4, 6-5=1, 3, 5-5=0, giving (0,0), (1,0), (2,1), (3,1), (4,2), (5,2).
  Pixels p;
  int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  bool xMajor = dx >= dy;
  int major = xMajor ? dx : dy, minor = xMajor ? dy : dx, e = major / 2, x = x1, y = y1;
  // Runs major + 1 times so that both end points are included; a line whose ends coincide still
  // gives one pixel.
  for (int k = 0; k <= major; ++k) {
    // Points off the screen are skipped but the walk goes on, so the visible part keeps the error
    // term of the whole line. A line restarted at the screen edge could differ from it by a pixel.
    if (x >= 0 && x < 320 && y >= 0 && y < 200) p.insert({x, y});
    (xMajor ? x : y) += xMajor ? sx : sy;
    e += minor;
    if (e >= major && major != 0) {
      e -= major;
      (xMajor ? y : x) += xMajor ? sy : sx;
    }
  }
  return p;
}

// A small stroked font: strokes are {draw, x, y}, y above the baseline.
struct Glyph {
  // The pen advance at the design size, not the extent of the strokes.
  int width;
  std::vector<std::array<int, 3>> strokes;
};

// Builds a whole font image: a 0x90-byte header, a two-byte stroke offset for each glyph, a
// one-byte width for each glyph, then the strokes. The count takes one byte here, so at most 255
// glyphs fit, and the descriptive text with its end mark must stay below 0x80, where the font's
// own fields begin.
std::vector<uint8_t> MakeFont(const std::string& name, int first, const std::vector<Glyph>& glyphs) {
  // The name has to be part of this text, since RegisterFont derives the font number from it.
  const std::string text = name + " font for tests";
  const uint8_t signature[] = {0x50, 0x4B, 0x08, 0x08, 0x42, 0x47, 0x49};
  std::vector<uint8_t> img(0x90, 0);
  std::copy(std::begin(signature), std::end(signature), img.begin());
  img[7] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), img.begin() + 8);
  img[8 + text.size()] = 0x1A;
  img[0x80] = '+';
  img[0x81] = static_cast<uint8_t>(glyphs.size());
  img[0x84] = static_cast<uint8_t>(first);
  // Height of the capitals above the baseline, 21; the byte at 0x8A is the descender depth, stored
  // as a signed byte.
  img[0x88] = 21;
  img[0x8A] = static_cast<uint8_t>(-7);
  std::vector<uint8_t> strokes;
  for (const Glyph& g : glyphs) {
    // The offset counts from the start of the stroke data, low byte first. In TestFont each glyph
    // takes two strokes and an end pair, 6 bytes, so the offsets are 0, 6 and 12.
    img.push_back(strokes.size() & 0xFF);
    img.push_back(strokes.size() >> 8);
    for (auto [draw, x, y] : g.strokes) {
      // The top bits of the two bytes form the operation: both set draws, only the first set
      // moves. The x mask limits callers to 0..63, while y is a seven-bit two's complement number,
      // so -7 becomes 0x79, or 0xF9 with the draw bit.
      strokes.push_back(static_cast<uint8_t>(0x80 | (x & 0x3F)));
      strokes.push_back(static_cast<uint8_t>((draw ? 0x80 : 0) | (y & 0x7F)));
    }
    // A zero pair ends the glyph. It cannot be confused with a stroke, whose first byte has its
    // top bit set.
    strokes.push_back(0);
    strokes.push_back(0);
  }
  for (const Glyph& g : glyphs) img.push_back(static_cast<uint8_t>(g.width));
  for (uint8_t b : strokes) img.push_back(b);
  return img;
}

// 'A' a cap-high stroke at x 0, 'B' one at x 2, 'C' a descender at x 0.
std::vector<uint8_t> TestFont(const std::string& name = "Triplex") {
  // The widths 10, 6 and 4 differ so that a wrong advance shows up in the pixel positions. The
  // whole image is 144 + 9 + 18 = 171 bytes.
  return MakeFont(name, 'A', {{10, {{0, 0, 0}, {1, 0, 21}}}, {6, {{0, 2, 0}, {1, 2, 21}}}, {4, {{0, 0, 0}, {1, 0, -7}}}});
}

// Both ends are included, so rows 20 to 41 make 22 pixels.
Pixels VerticalRun(int x, int yTop, int yBottom) {
  Pixels p;
  for (int y = yTop; y <= yBottom; ++y) p.insert({x, y});
  return p;
}

// Runs each test in the 320 x 200 mode with the default style, no registered font and no pending
// result code.
class Bgi : public ::testing::Test {
 protected:
  // Tests with several cases call this again by hand to get an empty screen. It also drops font
  // registrations and the text style, so those must be set again afterwards.
  void SetUp() override {
    pc::Reset();
    bgi::Reset();
    // Must come before InitGraph, which reports kFileNotFound while no driver is registered.
    ASSERT_EQ(bgi::RegisterDriver(bgi::kCgaDriver), bgi::kCga);
    int driver = bgi::kCga, mode = bgi::kCgaC2;
    bgi::InitGraph(driver, mode, "");
    ASSERT_EQ(bgi::GraphResult(), bgi::kOk);
  }
  void TearDown() override { bgi::CloseGraph(); }
};

TEST_F(Bgi, PixelsLieInTheCgaLayout) {
  // Even rows start at offset 0 and odd rows at 0x2000, 80 bytes to a row, with the leftmost pixel
  // in the top two bits. For (6,2) the offset is 80 + 6/4 = 0x51, and colour 1 is shifted left by
  // 2, giving 0x04. No two cases share a byte, so whole bytes can be compared.
  struct Case { int x, y, colour; uint16_t offset; uint8_t byte; };
  const Case cases[] = {
      {0, 0, 3, 0x0000, 0xC0}, {1, 1, 2, 0x2000, 0x20}, {6, 2, 1, 0x0051, 0x04},
      {319, 199, 1, 0x3F3F, 0x01}, {318, 198, 3, 0x1F3F, 0x0C},
  };
  for (const Case& c : cases) {
    bgi::PutPixel(c.x, c.y, c.colour);
    EXPECT_EQ(pc::Peek(pc::kColourText, c.offset), c.byte) << c.x << "," << c.y;
    EXPECT_EQ(bgi::GetPixel(c.x, c.y), c.colour);
  }
  // Without a bounds check x = 320 in row 0 would give offset 80, which is the start of row 2. The
  // count below would then be too high.
  bgi::PutPixel(320, 0, 3);
  bgi::PutPixel(-1, 5, 3);
  EXPECT_EQ(Lit().size(), std::size(cases));
  EXPECT_EQ(bgi::GetPixel(-1, 0), 0);
}

TEST_F(Bgi, LinesAreBresenhamClippedToTheScreen) {
  // Covers both directions, shallow and steep slopes, a single point and lines crossing several
  // edges. The line from (300,250) to (350,150) overlaps the screen's bounding box, yet passes x =
  // 325 at y = 200 and so must draw nothing.
  const int cases[][4] = {
      {0, 0, 5, 2}, {5, 2, 0, 0}, {3, 0, 5, 9}, {5, 5, 5, 5}, {-10, -10, 10, 10},
      {-50, 30, 400, 121}, {319, 199, -300, -5}, {100, -20, 100, 250}, {-5, 7, 330, 7},
      {300, 250, 350, 150}, {-30, 100, 40, -90}, {-10, -10, -1, -50}, {0, 199, 319, 0},
  };
  for (const auto& c : cases) {
    // Clears the previous line, because Lit looks at the whole screen.
    SetUp();
    bgi::Line(c[0], c[1], c[2], c[3]);
    EXPECT_EQ(Lit(), Reference(c[0], c[1], c[2], c[3])) << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
  }
}

TEST_F(Bgi, LinesFromFarAwayDrawOnlyTheirVisiblePart) {
  // The expected pixels are written out by hand because Reference would overflow an int on these
  // differences.
  bgi::Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  Pixels diagonal;
  for (int i = 0; i < 200; ++i) diagonal.insert({i, i});
  EXPECT_EQ(Lit(), diagonal);
  // This line lies below the last row and the next one far to the right, so the diagonal must stay
  // the only thing on the screen.
  bgi::Line(-2000000000, 250, 2000000000, 250);
  bgi::Line(INT_MAX, 0, INT_MAX - 5, 100);
  EXPECT_EQ(Lit(), diagonal);
}

TEST_F(Bgi, RectangleDrawsItsOutlineInTheDrawingColour) {
  Pixels outline;
  for (int x = 2; x <= 6; ++x) outline.insert({x, 3}), outline.insert({x, 5});
  outline.insert({2, 4});
  outline.insert({6, 4});
  // The corners are given bottom right first; the outline must not depend on their order.
  bgi::Rectangle(6, 5, 2, 3);
  EXPECT_EQ(Lit(), outline);
  EXPECT_EQ(bgi::GetPixel(2, 3), 3);
  bgi::SetColor(1);
  bgi::Rectangle(2, 3, 6, 5);
  // Drawing over the same outline leaves the set of lit pixels unchanged, so only the colour check
  // that follows shows that SetColor took effect.
  EXPECT_EQ(Lit(), outline);
  EXPECT_EQ(bgi::GetPixel(6, 4), 1);
}

// The cross-hatch, anchored to the screen.
bool CrossHatch(int x, int y) {
  // A separate copy of the pattern, independent of the bgi_tables entry that ReferenceFill reads.
  // The top bit is the leftmost pixel: at (0,0) 0x90 & 0x80 is set, at (1,0) 0x90 & 0x40 is clear.
  static const uint8_t rows[8] = {0x90, 0x60, 0x60, 0x90, 0x09, 0x06, 0x06, 0x09};
  return rows[y & 7] & (0x80 >> (x & 7));
}

TEST_F(Bgi, FloodFillCoversExactlyTheBoundedAreaWithThePattern) {
  // A box in colour 2 with a wall from its top that the fill must go around,
  // a stray pixel inside and marks outside.
  bgi::SetColor(2);
  bgi::Rectangle(10, 10, 40, 30);
  // The wall ends at row 26, leaving rows 27 to 29 as the only way from the seed's half into the
  // right half.
  bgi::Line(25, 10, 25, 26);
  // Colour 1 is not the border colour, so the fill must paint over this pixel like the background
  // around it.
  bgi::PutPixel(15, 15, 1);
  bgi::PutPixel(5, 5, 3);
  bgi::PutPixel(45, 20, 1);
  bgi::SetFillStyle(bgi::kCrossHatchFill, 3);
  bgi::FloodFill(12, 12, 2);
  EXPECT_EQ(bgi::GraphResult(), bgi::kOk);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      bool border = ((x == 10 || x == 40) && y >= 10 && y <= 30) || ((y == 10 || y == 30) && x >= 10 && x <= 40) ||
                    (x == 25 && y <= 26 && y >= 10);
      bool inside = x > 10 && x < 40 && y > 10 && y < 30 && !border;
      // Clear pattern bits are painted as colour 0 and do not keep what was there before.
      int want = border ? 2 : inside ? (CrossHatch(x, y) ? 3 : 0) : 0;
      if (x == 5 && y == 5) want = 3;
      if (x == 45 && y == 20) want = 1;
      ASSERT_EQ(bgi::GetPixel(x, y), want) << x << "," << y;
    }
  }
}

TEST_F(Bgi, FloodFillInTheBorderColourCoversTheWholeScreen) {
  // The title's fill: its painted pixels take the border colour and must not
  // stop the fill.
  bgi::SetFillStyle(bgi::kCrossHatchFill, 2);
  // The screen holds no pixel of colour 2 when the fill starts, so only the screen edges bound it.
  bgi::FloodFill(1, 1, 2);
  EXPECT_EQ(bgi::GraphResult(), bgi::kOk);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(bgi::GetPixel(x, y), CrossHatch(x, y) ? 2 : 0) << x << "," << y;
}

// The fill pixel by pixel: the four-connected area of pixels not in the
// border colour around the seed, each painted in the pattern.
std::vector<int> ReferenceFill(std::vector<int> screen, int x, int y, int border, int pattern, int colour) {
  // Works in two passes: the area is found on the unpainted copy and only then painted. That keeps
  // the result right when the fill colour equals the border colour.
  std::vector<bool> seen(screen.size());
  std::vector<std::pair<int, int>> todo = {{x, y}};
  while (!todo.empty()) {
    auto [px, py] = todo.back();
    todo.pop_back();
    // Has to come before the index is computed, since neighbours are pushed without a range check.
    if (px < 0 || px >= 320 || py < 0 || py >= 200) continue;
    const size_t at = static_cast<size_t>(py * 320 + px);
    if (seen[at] || screen[at] == border) continue;
    seen[at] = true;
    todo.insert(todo.end(), {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}});
  }
  for (size_t at = 0; at < screen.size(); ++at) {
    const int px = static_cast<int>(at % 320), py = static_cast<int>(at / 320);
    // Only the low two bits of the colour count, so the case with colour 7 paints colour 3.
    if (seen[at]) screen[at] = bgi_tables::kFillPatterns[pattern][py & 7] & (0x80 >> (px & 7)) ? colour & 3 : 0;
  }
  return screen;
}

std::vector<int> Screen() {
  // Row by row, so that pixel (x, y) is at y * 320 + x, the index ReferenceFill uses.
  std::vector<int> screen;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) screen.push_back(bgi::GetPixel(x, y));
  return screen;
}

TEST_F(Bgi, FloodFillPaintsTheSameBytesAsAPixelByPixelFill) {
  // Boxes whose walls fall on every pixel of a byte and of the pattern, with
  // noise of every colour inside: spans start and end everywhere in a byte.
  struct Case {
    int pattern, colour, border;
  };
  const Case cases[] = {{bgi::kSolidFill, 1, 2},     {bgi::kCrossHatchFill, 3, 3}, {bgi::kEmptyFill, 2, 1},
                        {bgi::kInterleaveFill, 2, 0}, {bgi::kWideDotFill, 7, 1},     {bgi::kSlashFill, 0, 3},
                        {bgi::kCloseDotFill, 1, 1},   {bgi::kHatchFill, 3, 2}};
  for (const Case& c : cases) {
    SetUp();
    // Restarting the generator with a fixed seed gives each case the same sequence of numbers, so
    // a failure can be repeated.
    std::srand(7);
    for (int box = 0; box < 8; ++box) {
      // Box 0 spans columns 3 to 32 and box 1 columns 42 to 72; the last ends at 302. The boxes
      // never touch one another or the screen edge, so the area outside them is one connected
      // piece.
      const int left = 3 + box * 38 + box % 4, right = left + 29 + box % 3, top = 5 + box * 3, bottom = 190 - box;
      bgi::SetColor(c.border);
      bgi::Rectangle(left, top, right, bottom);
      // The noise stays strictly inside the walls and may itself have the border colour. A seed
      // can therefore land on a border pixel, in which case the reference paints nothing either.
      for (int y = top + 1; y < bottom; ++y)
        for (int x = left + 1; x < right; ++x)
          if (std::rand() % 4 == 0) bgi::PutPixel(x, y, std::rand() % 4);
    }
    for (int box = 0; box < 8; ++box) {
      const int x = 3 + box * 38 + box % 4 + 5, y = 100 + box;
      // Must be taken before FloodFill runs, since it starts from the live screen. Comparing the
      // whole screen afterwards also catches paint leaking out of the box.
      const std::vector<int> want = ReferenceFill(Screen(), x, y, c.border, c.pattern, c.colour);
      bgi::SetFillStyle(c.pattern, c.colour);
      bgi::FloodFill(x, y, c.border);
      ASSERT_EQ(bgi::GraphResult(), bgi::kOk);
      ASSERT_EQ(Screen(), want) << "pattern " << c.pattern << " colour " << c.colour << " box " << box;
    }
    // And outside the boxes, the rest of the screen to the edges.
    const std::vector<int> want = ReferenceFill(Screen(), 0, 0, c.border, c.pattern, c.colour);
    // The corner lies outside all the boxes, so this fill has to run through the gaps between them
    // and leave their contents alone.
    bgi::FloodFill(0, 0, c.border);
    ASSERT_EQ(bgi::GraphResult(), bgi::kOk);
    ASSERT_EQ(Screen(), want) << "pattern " << c.pattern << " outside";
  }
}

TEST_F(Bgi, FloodFillFromABorderPixelOrOffTheScreenPaintsNothing) {
  bgi::SetColor(2);
  bgi::Rectangle(10, 10, 20, 20);
  bgi::SetFillStyle(bgi::kSolidFill, 1);
  bgi::FloodFill(10, 15, 2);
  bgi::FloodFill(-1, 15, 2);
  bgi::FloodFill(15, 200, 2);
  // The 11 x 11 outline has 4 * 10 = 40 pixels; more would mean that one of the three seeds, on
  // the border, left of the screen or below it, had painted.
  EXPECT_EQ(Lit().size(), 40u);
  EXPECT_EQ(bgi::GraphResult(), bgi::kOk);
}

TEST_F(Bgi, FloodFillThatOutrunsItsSeedStackStopsWithTheCode) {
  // Every other row a comb of border pixels: each open row leaves a seed at
  // every tooth gap above and below it.
  for (int y = 1; y < 200; y += 2)
    for (int x = 0; x < 320; x += 2) bgi::PutPixel(x, y, 1);
  bgi::SetFillStyle(bgi::kSolidFill, 2);
  // The open rows are joined through the gaps at odd x, so a complete fill would reach each pixel
  // of the even rows.
  bgi::FloodFill(0, 0, 1);
  EXPECT_EQ(bgi::GraphResult(), bgi::kNoFloodMem);
  EXPECT_EQ(bgi::GetPixel(0, 0), 2);
  // Only the even rows are counted, as they hold no border pixels. Any background left there
  // proves that the fill stopped early, while the seed pixel shows that it had begun.
  int unpainted = 0;
  for (int y = 0; y < 200; y += 2)
    for (int x = 0; x < 320; ++x) unpainted += bgi::GetPixel(x, y) == 0;
  EXPECT_GT(unpainted, 0);
}

TEST_F(Bgi, StrokedTextHangsFromTheCapitalsAndAdvancesByTheWidthTable) {
  // The vector has to outlive the drawing calls, because registration does not take over the
  // image.
  std::vector<uint8_t> font = TestFont();
  ASSERT_EQ(bgi::RegisterFont(font.data(), font.size()), bgi::kTriplexFont);
  bgi::SetTextStyle(bgi::kTriplexFont, bgi::kHorizontal, 4);
  // Size 4 is the design size: capitals 21 high, the descender 7 deep.
  bgi::OutTextXY(10, 20, "A BzC");
  // The baseline is 20 + 21 = 41. The space and 'z' are not in the font and advance by nothing, so
  // B starts at pen 20 with its stroke at 22, and C starts at 26.
  Pixels want = VerticalRun(10, 20, 41);
  want.merge(VerticalRun(22, 20, 41));
  want.merge(VerticalRun(26, 41, 48));
  EXPECT_EQ(Lit(), want);
  EXPECT_EQ(bgi::TextWidth("A BzC"), 20);
  EXPECT_EQ(bgi::TextHeight("A"), 29);

  // Size 7: 32-bit products truncated toward zero, glyph by glyph.
  SetUp();
  ASSERT_EQ(bgi::RegisterFont(font.data(), font.size()), bgi::kTriplexFont);
  bgi::SetTextStyle(bgi::kTriplexFont, bgi::kHorizontal, 7);
  bgi::OutTextXY(10, 20, "ABC");
  want = VerticalRun(10, 20, 56);      // 21 * 7 / 4 = 36 above the baseline
  want.merge(VerticalRun(30, 20, 56));  // pen 10 + 17, stroke 2 * 7 / 4 = 3
  want.merge(VerticalRun(37, 56, 68));  // pen + 10; -7 * 7 / 4 = -12
  EXPECT_EQ(Lit(), want);
  // The width is scaled after summing: 20 * 7 / 4 = 35. Drawing truncates each glyph instead and
  // moves the pen 17 + 10 + 7 = 34, so the two must not be merged into one calculation.
  EXPECT_EQ(bgi::TextWidth("ABC"), 35);
  // The separately truncated parts, 36 and 12, would with one added give only 49, so the height
  // cannot be built from them.
  EXPECT_EQ(bgi::TextHeight("ABC"), 50);
}

TEST_F(Bgi, VerticalStrokedTextRunsUpward) {
  std::vector<uint8_t> font = TestFont();
  ASSERT_EQ(bgi::RegisterFont(font.data(), font.size()), bgi::kTriplexFont);
  bgi::SetTextStyle(bgi::kTriplexFont, bgi::kVertical, 4);
  bgi::OutTextXY(50, 100, "AB");
  Pixels want;
  // A quarter turn puts the top of the capitals at x 50 and the baseline at 50 + 21 = 71. B's pen
  // is 10 higher, at 90, and its stroke at glyph x 2 lands on row 88.
  for (int x = 50; x <= 71; ++x) want.insert({x, 100}), want.insert({x, 88});
  EXPECT_EQ(Lit(), want);
}

TEST_F(Bgi, BitmapTextDrawsTheGlyphsSetBitsAtSize) {
  for (int size : {1, 2}) {
    SetUp();
    bgi::SetTextStyle(bgi::kDefaultFont, bgi::kHorizontal, size);
    bgi::OutTextXY(8, 16, "AA");
    // Each set bit becomes a block of size x size pixels. At size 2, column 3 of row 1 in the
    // second letter covers x 30 to 31 and y 18 to 19.
    Pixels want;
    for (int c = 0; c < 2; ++c)
      for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k)
          if (fonts::kCp437_8x8[0x41][r] & (0x80 >> k))
            for (int i = 0; i < size * size; ++i)
              want.insert({8 + (c * 8 + k) * size + i % size, 16 + r * size + i / size});
    EXPECT_EQ(Lit(), want) << "size " << size;
    EXPECT_EQ(bgi::TextWidth("abc"), 24 * size);
    EXPECT_EQ(bgi::TextHeight("abc"), 8 * size);
  }
}

TEST_F(Bgi, TheProgramsTriplexImageRegistersWithItsMetrics) {
  ASSERT_EQ(bgi::RegisterFont(fonts::kTriplexChr, fonts::kTriplexChrSize), bgi::kTriplexFont);
  const uint8_t* img = fonts::kTriplexChr;
  // The count is a 16-bit number, low byte first. The width table follows the two-byte offsets,
  // hence 0x90 + 2 * count in the next line.
  int count = img[0x81] | img[0x82] << 8;
  int widthOfA = img[0x90 + 2 * count + ('A' - img[0x84])];
  bgi::SetTextStyle(bgi::kTriplexFont, bgi::kHorizontal, 4);
  EXPECT_EQ(bgi::TextHeight("VOLTRIX"), 29);
  EXPECT_EQ(bgi::TextWidth("A"), widthOfA);
  bgi::SetTextStyle(bgi::kTriplexFont, bgi::kHorizontal, 7);
  EXPECT_EQ(bgi::TextHeight("VOLTRIX"), 50);
  bgi::OutTextXY(50, 60, "VOLTRIX");
  Pixels lit = Lit();
  ASSERT_FALSE(lit.empty());
  // At size 7 the baseline is 36 rows below the pen, at row 96, and capitals must not go below it.
  // On the right, two columns beyond the text width are allowed.
  for (auto [x, y] : lit) {
    EXPECT_GE(x, 50);
    EXPECT_LT(x, 50 + bgi::TextWidth("VOLTRIX") + 2);
    EXPECT_GE(y, 60);
    EXPECT_LE(y, 60 + 36);
  }
  // A descender reaches below the baseline.
  bgi::OutTextXY(10, 120, "g");
  EXPECT_NE(Lit().size(), lit.size());
  bool below = false;
  // With the pen at 120 the baseline is row 156, so the search starts one row under it.
  for (int x = 10; x < 40; ++x)
    for (int y = 157; y < 170; ++y) below = below || bgi::GetPixel(x, y) != 0;
  EXPECT_TRUE(below);
}

TEST(BgiFont, RegisterFontRefusesDamagedImagesWithoutReadingOutside) {
  bgi::Reset();
  const std::vector<uint8_t> good = TestFont();
  // The header plus three bytes for each of the three glyphs: a two-byte offset and a one-byte
  // width. The strokes begin here.
  const size_t tables = 0x90 + 3 * 3, end = good.size();
  struct Case { const char* what; size_t size; size_t at; int value; };
  // A value of -1 means the image is only cut to `size`; otherwise the byte at `at` is replaced.
  // The glyph offset 0x7F points past the 18 stroke bytes, and 0x80 at end - 2 turns the last end
  // pair into a move, so the strokes would run off the image.
  const Case cases[] = {
      {"empty", 0, 0, -1},
      {"signature only", 7, 0, -1},
      {"no tables", 0x8F, 0, -1},
      {"cut in the width table", tables - 1, 0, -1},
      {"cut before the last end stroke", end - 1, 0, -1},
      {"wrong signature", end, 5, 'X'},
      {"text beyond the image", end, 7, 200},
      {"no known name", end, 8, 'x'},
      {"glyph count too big", end, 0x81, 0xFF},
      {"glyph offset outside", end, 0x90 + 2, 0x7F},
      {"strokes that never end", end, end - 2, 0x80},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad(good.begin(), good.begin() + static_cast<long>(std::min(c.size, good.size())));
    if (c.value >= 0) bad[c.at] = static_cast<uint8_t>(c.value);
    // A copy of exactly the given size, so that the sanitizer sees any read past it.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bad.size()]);
    std::copy(bad.begin(), bad.end(), exact.get());
    EXPECT_EQ(bgi::RegisterFont(exact.get(), bad.size()), bgi::kInvalidFont) << c.what;
    // Reading the code also clears it, so each case has to set it afresh.
    EXPECT_EQ(bgi::GraphResult(), bgi::kInvalidFont) << c.what;
  }
  // A refused image must not be left behind in the table, where text drawing could later use it.
  EXPECT_EQ(bgi::state.Fonts[bgi::kTriplexFont].Image, nullptr);
}

TEST(BgiFont, FontNumbersFollowTheNameInTheDescriptiveText) {
  bgi::Reset();
  const std::pair<const char*, int> cases[] = {{"Triplex", 1}, {"Small", 2}, {"Sans", 3}, {"Gothic", 4}};
  for (auto [name, number] : cases) {
    // The image lives for one pass only, so nothing in this test may draw with the registered
    // font.
    std::vector<uint8_t> font = TestFont(name);
    EXPECT_EQ(bgi::RegisterFont(font.data(), font.size()), number) << name;
  }
}

TEST_F(Bgi, SetTextStyleRefusesFontsDirectionsAndSizesItCannotDraw) {
  std::vector<uint8_t> font = TestFont();
  ASSERT_EQ(bgi::RegisterFont(font.data(), font.size()), bgi::kTriplexFont);
  // A valid style with an unusual size, so that the checks below can tell a kept style from one
  // reset to the defaults.
  bgi::SetTextStyle(bgi::kTriplexFont, bgi::kHorizontal, 3);
  // Each row holds font, direction, size and the expected code. Numbers outside 0..4 give
  // kInvalidFontNum, while a valid number without a registered image gives kFontNotFound.
  const int cases[][4] = {
      {5, 0, 1, bgi::kInvalidFontNum}, {-1, 0, 1, bgi::kInvalidFontNum}, {bgi::kSansFont, 0, 1, bgi::kFontNotFound},
      {0, 2, 1, bgi::kError}, {0, 0, 0, bgi::kError},
  };
  for (const auto& c : cases) {
    bgi::SetTextStyle(c[0], c[1], c[2]);
    EXPECT_EQ(bgi::GraphResult(), c[3]) << c[0] << " " << c[1] << " " << c[2];
    EXPECT_EQ(bgi::state.FontNumber, bgi::kTriplexFont);
    EXPECT_EQ(bgi::state.CharSize, 3);
  }
}

TEST(BgiInit, FailuresLeaveTheCodeInTheDriverArgument) {
  pc::Reset();
  bgi::Reset();
  const uint8_t foreign[] = {'B', 'G', 'D', 0x1A, 3, 'E', 'G', 'A'};
  EXPECT_EQ(bgi::RegisterDriver(foreign), bgi::kInvalidDriver);
  EXPECT_EQ(bgi::GraphErrorMsg(bgi::GraphResult()), "Invalid device driver file");

  int driver = bgi::kCga, mode = bgi::kCgaC2;
  bgi::InitGraph(driver, mode, "");
  EXPECT_EQ(driver, bgi::kFileNotFound);
  EXPECT_EQ(bgi::GraphErrorMsg(driver), "Device driver file not found");
  EXPECT_EQ(bgi::GraphResult(), bgi::kFileNotFound);

  ASSERT_EQ(bgi::RegisterDriver(bgi::kCgaDriver), bgi::kCga);
  // InitGraph overwrote this with the error code, so it must be set again before another attempt.
  driver = bgi::kCga;
  // One past kCgaC3, the last valid mode.
  mode = 4;
  bgi::InitGraph(driver, mode, "");
  EXPECT_EQ(driver, bgi::kInvalidMode);
  EXPECT_EQ(bgi::GraphErrorMsg(driver), "Invalid graphics mode for selected driver");

  dos::Regs r;
  // Function 0x0F of the video interrupt returns the current mode in AL. It must still be text
  // mode 3, since neither failed InitGraph may switch the screen.
  r.ax = 0x0F00;
  pc::Int10(r);
  EXPECT_EQ(r.al(), 3);
}

TEST(BgiInit, ErrorMessages) {
  // Includes values just outside the known codes on both sides. INT_MIN cannot be negated in an
  // int, so a lookup that negates the code must check the range first.
  const std::pair<int, const char*> cases[] = {
      {0, "No error"}, {-1, "Graphics not initialized"}, {-7, "Out of memory in flood fill"},
      {-13, "Invalid font file"}, {-15, "Invalid device number"}, {-16, "Unknown graphics error"},
      {1, "Unknown graphics error"}, {INT_MIN, "Unknown graphics error"},
  };
  for (auto [code, text] : cases) EXPECT_EQ(bgi::GraphErrorMsg(code), text) << code;
}

TEST(BgiInit, GraphicsModeComesAndGoesWithTheTextModeRestored) {
  pc::Reset();
  bgi::Reset();
  bgi::RegisterDriver(bgi::kCgaDriver);
  int driver = bgi::kCga, mode = bgi::kCgaC2;
  bgi::InitGraph(driver, mode, "");
  dos::Regs r;
  r.ax = 0x0F00;
  pc::Int10(r);
  // Mode 4 is the 320 x 200 four-colour mode.
  EXPECT_EQ(r.al(), 4);
  EXPECT_EQ(pc::InPort(0x3D9), 0x00);  // palette 0, low intensity, black
  EXPECT_EQ(bgi::GetColor(), 3);
  EXPECT_EQ(bgi::GetMaxX(), 319);
  EXPECT_EQ(bgi::GetMaxY(), 199);

  bgi::CloseGraph();
  // The previous call stored its answer in AX, so the function number has to be loaded again.
  r.ax = 0x0F00;
  pc::Int10(r);
  EXPECT_EQ(r.al(), 3);
  // Drawing without the graphics mode would scribble over the text screen.
  bgi::Line(0, 0, 100, 0);
  bgi::SetFillStyle(bgi::kSolidFill, 3);
  bgi::FloodFill(5, 5, 1);
  EXPECT_EQ(bgi::GraphResult(), bgi::kNoInitGraph);
  // 0x0720 is a space with attribute 7, an untouched text cell. Offset 10 would lie under pixels
  // 40 to 47 of the line, so both words would change if it had been drawn.
  EXPECT_EQ(pc::PeekWord(pc::kColourText, 0), 0x0720);
  EXPECT_EQ(pc::PeekWord(pc::kColourText, 10), 0x0720);
}

}  // namespace
