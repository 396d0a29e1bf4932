// The glyph writer and the cell fill: the plane bytes of every group the ROM
// keeps for the current colours, reverse video, skipped groups, the cell's
// character and attribute, and port 0xD8 put back.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/fixture_test.h"
#include "fonts/fonts.h"
#include "platform/z100/z100.h"

namespace {

using console_test::FillPlanes;
using console_test::PlaneByte;
using console_test::RunConsole;

constexpr uint8_t kSmallG[9] = {0x00, 0x00, 0x00, 0x3E, 0x66, 0x66, 0x3E, 0x06, 0x7C};

uint16_t Rom() { return z100::RomDataSegment(); }

void Place(int column, int row) {
  z100::Poke(Rom(), z100::rom::kCursorColumn, static_cast<uint8_t>(column));
  z100::Poke(Rom(), z100::rom::kCursorRow, static_cast<uint8_t>(row));
}

// What plane p holds at scan line s of cell x, y: 'Z' zeros, 'O' ones, 'G' the
// glyph, 'I' the inverted glyph, '?' none of these.
char Kind(const uint8_t* glyph, int p, int x, int y, int s) {
  const uint8_t b = PlaneByte(p, x, y, s);
  if (b == glyph[s]) return 'G';  // before Z: a blank glyph line is also zeros
  if (b == static_cast<uint8_t>(~glyph[s])) return 'I';
  return b == 0x00 ? 'Z' : b == 0xFF ? 'O' : '?';
}

// The kinds of the three planes over the nine scan lines, "GGG" when every
// line agrees; line by line otherwise.
std::string Kinds(const uint8_t* glyph, int x, int y) {
  std::string lines[9];
  for (int s = 0; s < 9; ++s)
    for (int p = 0; p < 3; ++p) lines[s] += Kind(glyph, p, x, y, s);
  std::string all;
  for (int s = 3; s < 9; ++s)  // lines 0-2 of "g" are blank: G and Z look alike
    if (lines[s] != lines[3]) {
      for (int t = 0; t < 9; ++t) all += lines[t] + (t < 8 ? " " : "");
      return all;
    }
  return lines[3];
}

TEST(Glyph, PutGlyphDrawsAtTheRomCursorAndAdvancesItsColumn) {
  RunConsole([] {
    Place(5, 3);
    z100::OutPort(z100::kVideoPort, 0x78);
    console::PutGlyph(0x41);
    for (int s = 0; s < 9; ++s) {
      for (uint16_t seg : z100::kPlaneSegments) {
        EXPECT_EQ(z100::Peek(seg, static_cast<uint16_t>(6149 + 128 * s)), fonts::kCp437_8x9[0x41][s]) << s;
      }
    }
    EXPECT_EQ(z100::Peek(z100::kPlane2, 7301), 0x41);
    EXPECT_EQ(z100::Peek(z100::kPlane2, 6149 + 1280), 0x07);  // white on black
    EXPECT_EQ(z100::Peek(Rom(), z100::rom::kCursorColumn), 6);
    EXPECT_EQ(z100::Peek(Rom(), z100::rom::kCursorRow), 3);
    EXPECT_EQ(z100::InPort(z100::kVideoPort), 0x78);
  });
}

TEST(Glyph, EachPlaneTakesItsGroupForTheColours) {
  struct Case {
    int fg, bg;
    const char* kinds;  // planes 0xC000, 0xD000, 0xE000
  } const cases[] = {
      {7, 0, "GGG"}, {0, 7, "III"}, {6, 1, "IGG"}, {5, 5, "OZO"}, {2, 4, "ZGI"}, {3, 0, "GGZ"}, {0, 0, "ZZZ"},
  };
  RunConsole([&] {
    for (const Case& c : cases) {
      FillPlanes(0x55);
      console::SetColours(static_cast<uint8_t>(c.fg), static_cast<uint8_t>(c.bg));
      Place(40, 12);
      console::PutGlyph('g');
      EXPECT_EQ(Kinds(kSmallG, 40, 12), c.kinds) << c.fg << " on " << c.bg;
      EXPECT_EQ(PlaneByte(2, 40, 12, z100::kAttrLine), c.fg | c.bg << 4) << c.fg << " on " << c.bg;
      EXPECT_EQ(PlaneByte(0, 41, 12, 4), 0x55);  // the next cell untouched
    }
  });
}

TEST(Glyph, TheReverseMaskInvertsEvenLinesWithItsLowByteAndOddWithItsHigh) {
  struct Case {
    int fg, bg;
    uint16_t mask;
    const char* kinds;
    uint8_t attribute;
  } const cases[] = {
      {7, 0, 0xFFFF, "III", 0x87},
      {0, 7, 0xFFFF, "GGG", 0xF0},
      {7, 0, 0xFF00, "GGG III GGG III GGG III GGG III GGG", 0x87},
      {7, 0, 0x00FF, "III GGG III GGG III GGG III GGG III", 0x07},
  };
  RunConsole([&] {
    for (const Case& c : cases) {
      console::SetColours(static_cast<uint8_t>(c.fg), static_cast<uint8_t>(c.bg));
      z100::PokeWord(Rom(), z100::rom::kReverseMask, c.mask);
      Place(0, 0);
      console::PutGlyph(0xDB);  // the full block: every line tells G from I
      EXPECT_EQ(Kinds(fonts::kCp437_8x9[0xDB], 0, 0), c.kinds) << std::hex << c.mask;
      EXPECT_EQ(PlaneByte(2, 0, 0, z100::kAttrLine), c.attribute) << std::hex << c.mask;
    }
  });
}

TEST(Glyph, GroupsWithoutPlanesOrSkippedAreNotWritten) {
  RunConsole([] {
    // No planes in the glyph group: only the character and attribute lines.
    FillPlanes(0x55);
    z100::Poke(Rom(), z100::rom::kGlyphGroup, z100::kNoPlanes);
    Place(2, 1);
    console::PutGlyph('g');
    for (int p = 0; p < 3; ++p) EXPECT_EQ(PlaneByte(p, 2, 1, 4), 0x55) << p;
    EXPECT_EQ(PlaneByte(2, 2, 1, z100::kCharLine), 'g');

    // Fills skipped: blue on black leaves the zero planes as they were.
    FillPlanes(0x55);
    console::SetColours(1, 0);
    z100::Poke(Rom(), z100::rom::kSkipFills, 1);
    Place(2, 1);
    console::PutGlyph('g');
    EXPECT_EQ(Kinds(kSmallG, 2, 1).substr(0, 1), "G");
    for (int p = 1; p < 3; ++p)
      for (int s = 0; s < 9; ++s) EXPECT_EQ(PlaneByte(p, 2, 1, s), 0x55) << p << " " << s;
  });
}

TEST(Glyph, FillRectFillsWholeCellsInTheColourPlanes) {
  RunConsole([] {
    FillPlanes(0x55);
    console_test::SetPlaneByte(2, 9, 7, z100::kCharLine, 'q');
    console_test::SetPlaneByte(0, 80, 0, 0, 0x55);
    z100::OutPort(z100::kVideoPort, 0xF8);  // bit 7 on: would write every plane at once
    console::FillRect(1, 1, 80, 25, 5);
    EXPECT_EQ(z100::InPort(z100::kVideoPort), 0xF8);
    for (int y : {0, 7, 24})
      for (int x : {0, 9, 79})
        for (int s : {0, 8}) {
          EXPECT_EQ(PlaneByte(0, x, y, s), 0xFF);
          EXPECT_EQ(PlaneByte(1, x, y, s), 0x00);
          EXPECT_EQ(PlaneByte(2, x, y, s), 0xFF);
        }
    EXPECT_EQ(PlaneByte(2, 9, 7, z100::kCharLine), 'q');  // character lines stay
    EXPECT_EQ(PlaneByte(0, 80, 0, 0), 0x55);             // the undisplayed bytes too

    z100::OutPort(z100::kVideoPort, 0x78);
    console::FillRect(3, 2, 4, 2, 2 | 8);  // only bits 0-2 count
    for (int s : {0, 8}) {
      EXPECT_EQ(PlaneByte(0, 2, 1, s), 0x00);
      EXPECT_EQ(PlaneByte(1, 3, 1, s), 0xFF);
      EXPECT_EQ(PlaneByte(2, 3, 1, s), 0x00);
    }
    EXPECT_EQ(PlaneByte(0, 1, 1, 0), 0xFF);  // its neighbours keep magenta
    EXPECT_EQ(PlaneByte(0, 4, 1, 0), 0xFF);
    EXPECT_EQ(PlaneByte(0, 2, 0, 8), 0xFF);
    EXPECT_EQ(PlaneByte(0, 2, 2, 0), 0xFF);

    console::FillRect(70, 1, 81, 25, 0);  // off the screen: ignored
    EXPECT_EQ(PlaneByte(0, 75, 3, 0), 0xFF);
  });
}

}  // namespace
