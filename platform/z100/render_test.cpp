// The Z-100's picture: plane bytes to pixels in the eight colours, the cells
// read back from the pixels (the recorded character, the lowest code, one
// colour, graphics) and the ROM's cursor.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fonts/fonts.h"
#include "host/test_api.h"
#include "platform/dos/dos.h"
#include "platform/z100/fixture_test.h"
#include "platform/z100/machine.h"
#include "platform/z100/z100.h"

namespace {

using z100_test::At;
using z100_test::Colours;
using z100_test::Send;
using z100_test::SetLine;

// A cell drawn straight into the planes: `bits` in colour fg on bg, and the
// character line saying `recorded`.
void PaintCell(int col, int row, const uint8_t* bits, int fg, int bg, uint8_t recorded) {
  for (int p = 0; p < 3; ++p) {
    for (int s = 0; s < 9; ++s) {
      uint8_t on = (fg >> p) & 1 ? bits[s] : 0, off = (bg >> p) & 1 ? static_cast<uint8_t>(~bits[s]) : 0;
      SetLine(p, col, row, s, on | off);
    }
  }
  z100::Poke(z100::kPlane2, static_cast<uint16_t>(2048 * row + 1152 + col), recorded);
}

class Picture : public z100_test::PoweredOn {
 protected:
  host::Screen Render() {
    host::Screen s;
    z100::Render(s);
    return s;
  }
};

TEST_F(Picture, PlaneBytesArePixelsInTheEightColours) {
  // Row 2, scan line 4, byte column 10: one pixel of each colour, 7 down to 0.
  SetLine(0, 10, 2, 4, 0xF0);
  SetLine(1, 10, 2, 4, 0xCC);
  SetLine(2, 10, 2, 4, 0xAA);
  host::Screen s = Render();
  ASSERT_EQ(s.width, 640);
  ASSERT_EQ(s.height, 225);
  ASSERT_EQ(s.pixels.size(), 640u * 225u);
  EXPECT_EQ(s.cellWidth, 8);
  EXPECT_EQ(s.cellHeight, 9);
  EXPECT_DOUBLE_EQ(s.aspect, 4.0 / 3.0);
  const uint32_t rgb[8] = {0x000000, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(s.palette[c], rgb[c]) << c;
  const int y = 2 * 9 + 4;
  std::string row;
  for (int x = 78; x < 90; ++x) row += static_cast<char>('0' + s.pixels[y * 640 + x]);
  EXPECT_EQ(row, "007351624000");
  // The status line is the frame's last nine lines.
  SetLine(2, 79, 24, 8, 0x01);
  EXPECT_EQ(Render().pixels[224 * 640 + 639], 4);
}

TEST_F(Picture, CellsAreReadBackFromTheirPixels) {
  const uint8_t* half = fonts::kCp437_8x9[0xDE];  // the right half block: the left one inverted
  const uint8_t* a = fonts::kCp437_8x9[0x41];
  const uint8_t dots[9] = {0x81, 0, 0, 0, 0, 0, 0, 0, 0x18};  // no glyph has these
  struct Case {
    const char* name;
    const uint8_t* bits;
    int fg, bg;
    uint8_t recorded;
    uint8_t ch;
    int shownFg, shownBg;
    bool graphics;
  };
  const Case cases[] = {
      {"the recorded character", half, 7, 1, 0xDE, 0xDE, 7, 1, false},
      {"the lowest code when the record does not show", half, 7, 1, 'x', 0xDD, 1, 7, false},
      {"a glyph with no record", a, 2, 6, 0, 'A', 2, 6, false},
      {"the record drawn reversed", a, 0, 7, 'A', 'A', 0, 7, false},
      {"one colour is a space", fonts::kCp437_8x9[0xDB], 5, 3, 0xDB, ' ', 5, 5, false},
      {"two colours and no glyph", dots, 3, 4, 'A', 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    z100::Reset();
    PaintCell(30, 12, c.bits, c.fg, c.bg, c.recorded);
    const host::Cell cell = Render().cells[12 * 80 + 30];
    EXPECT_EQ(cell.graphics, c.graphics) << c.name;
    if (c.graphics) continue;
    EXPECT_EQ(cell.ch, c.ch) << c.name;
    EXPECT_EQ(cell.fg, c.shownFg) << c.name;
    EXPECT_EQ(cell.bg, c.shownBg) << c.name;
  }
  // A third colour anywhere makes graphics of a glyph.
  z100::Reset();
  PaintCell(0, 0, a, 7, 0, 'A');
  SetLine(0, 0, 0, 8, 0x01);  // one blue pixel in the bottom right corner
  EXPECT_TRUE(Render().cells[0].graphics);
  EXPECT_EQ(host::test::DumpText(Render()).substr(0, 3), "▒");
}

TEST_F(Picture, EveryGlyphTheRomDrawsReadsBackAsItself) {
  Send("\x1bm25");
  for (int code = 0; code < 256; ++code) {
    if (code == 0x07 || code == 0x08 || code == 0x0A || code == 0x0D || code == 0x1B) continue;
    Send(At(code % 64, code / 64) + static_cast<char>(code));
  }
  host::Screen s = Render();
  for (int code = 0; code < 256; ++code) {
    if (code == 0x07 || code == 0x08 || code == 0x0A || code == 0x0D || code == 0x1B) continue;
    const host::Cell& cell = s.cells[(code / 64) * 80 + code % 64];
    // Blank glyphs are cells of one colour: the background, or the full block's foreground.
    bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(cell.ch, blank || code == 0xDB ? ' ' : code) << code;
    EXPECT_EQ(cell.fg, blank ? 5 : 2) << code;
    EXPECT_FALSE(cell.graphics) << code;
  }
}

// The planes of a whole screen, kept beside the machine's so that a plain
// reading of them can be compared with the picture.
struct Planes {
  std::vector<uint8_t> bytes[3];
  Planes() {
    for (auto& b : bytes) b.assign(25 * 2048, 0);
  }
  uint8_t& At(int p, int col, int row, int s) { return bytes[p][2048 * row + 128 * s + col]; }
  int Colour(int x, int y) const {
    const size_t at = 2048 * (y / 9) + 128 * (y % 9) + x / 8;
    int c = 0;
    for (int p = 0; p < 3; ++p) c |= ((bytes[p][at] >> (7 - x % 8)) & 1) << p;
    return c;
  }
  void Load() const {
    z100::OutPort(z100::kVideoPort, 0x00);
    for (int p = 0; p < 3; ++p)
      z100::CopyToFar(z100::kPlaneSegments[p], 0, bytes[p].data(), static_cast<uint32_t>(bytes[p].size()));
  }
};

// A cell as its pixels plainly say: one colour a space; two colours the
// recorded character when its glyph or its inverse shows, else the lowest
// code that does; otherwise graphics, in the colour of the first pixel that
// is not the top left one.
host::Cell ReadCell(const Planes& planes, int col, int row) {
  int colour[9][8];
  for (int s = 0; s < 9; ++s)
    for (int x = 0; x < 8; ++x) colour[s][x] = planes.Colour(8 * col + x, 9 * row + s);
  const int a = colour[0][0];
  int b = -1;
  bool third = false;
  for (int s = 0; s < 9; ++s) {
    for (int x = 0; x < 8; ++x) {
      const int c = colour[s][x];
      if (c == a) continue;
      if (b < 0) b = c;
      else if (c != b) third = true;
    }
  }
  host::Cell cell;
  if (b < 0) {
    cell.ch = ' ';
    cell.fg = cell.bg = static_cast<uint8_t>(a);
    return cell;
  }
  cell.fg = static_cast<uint8_t>(b);
  cell.bg = static_cast<uint8_t>(a);
  if (third) {
    cell.graphics = true;
    return cell;
  }
  auto shows = [&](int code, bool inverted) {
    for (int s = 0; s < 9; ++s)
      for (int x = 0; x < 8; ++x)
        if (((fonts::kCp437_8x9[code][s] >> (7 - x)) & 1) != ((colour[s][x] == b) != inverted)) return false;
    return true;
  };
  auto take = [&](int code, bool inverted) {
    cell.ch = static_cast<uint8_t>(code);
    if (inverted) std::swap(cell.fg, cell.bg);
    return cell;
  };
  const uint8_t recorded = planes.bytes[2][2048 * row + 128 * 9 + col];
  if (shows(recorded, false)) return take(recorded, false);
  if (shows(recorded, true)) return take(recorded, true);
  for (int code = 0; code < 256; ++code) {
    if (shows(code, false)) return take(code, false);
    if (shows(code, true)) return take(code, true);
  }
  cell.graphics = true;
  return cell;
}

TEST_F(Picture, TheFrameIsWhatThePlanesPlainlySay) {
  std::mt19937 random(1985);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  host::Screen s;
  s.pixels.assign(640 * 225, 0xEE);  // a frame left from before: every pixel must be drawn again
  for (int screen = 0; screen < 6; ++screen) {
    Planes planes;
    for (auto& b : planes.bytes)  // past column 80 too, which is never shown
      for (uint8_t& v : b) v = static_cast<uint8_t>(random());
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < 80; ++col) {
        const int kind = below(6), code = below(256), fg = below(8);
        const int bg = (fg + 1 + below(7)) % 8;
        uint8_t bits[9];
        for (int l = 0; l < 9; ++l) {
          if (kind == 0) bits[l] = 0;  // one colour
          else if (kind <= 3) bits[l] = fonts::kCp437_8x9[code][l];  // a glyph
          else bits[l] = static_cast<uint8_t>(random());  // two colours, most in no glyph
        }
        if (kind == 5) continue;  // the random bytes: mostly three colours or more
        for (int p = 0; p < 3; ++p)
          for (int l = 0; l < 9; ++l)
            planes.At(p, col, row, l) =
                static_cast<uint8_t>(((fg >> p) & 1 ? bits[l] : 0) | ((bg >> p) & 1 ? ~bits[l] : 0));
        // The record matches, names another glyph, or the glyph has one
        // pixel of a third colour.
        planes.At(2, col, row, 9) = static_cast<uint8_t>(kind == 2 ? below(256) : code);
        if (kind == 3) {
          const int p = below(3), l = below(9);
          planes.At(p, col, row, l) ^= static_cast<uint8_t>(1 << below(8));
        }
      }
    }
    planes.Load();
    z100::Render(s);
    ASSERT_EQ(s.pixels.size(), 640u * 225u);
    for (int y = 0; y < 225; ++y)
      for (int x = 0; x < 640; ++x) ASSERT_EQ(s.pixels[y * 640 + x], planes.Colour(x, y)) << x << "," << y;
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < 80; ++col) {
        const host::Cell want = ReadCell(planes, col, row), got = s.cells[row * 80 + col];
        ASSERT_EQ(got.graphics, want.graphics) << col << "," << row;
        ASSERT_EQ(got.ch, want.ch) << col << "," << row;
        ASSERT_EQ(got.fg, want.fg) << col << "," << row;
        ASSERT_EQ(got.bg, want.bg) << col << "," << row;
        ASSERT_FALSE(got.blink);
      }
    }
  }
}

// The pixels drawn a byte at a time, with SSE2 and with AVX2 (each where the
// processor has it) against the planes read bit by bit: planes of single
// bits, of alternate bits, of bytes that differ in every plane, and random.
TEST_F(Picture, EveryWayOfDrawingThePixelsAgrees) {
  std::mt19937 random(1983);
  using Fill = uint8_t (*)(int p, size_t at, std::mt19937& r);
  const Fill fills[] = {
      [](int, size_t, std::mt19937&) -> uint8_t { return 0x00; },
      [](int, size_t, std::mt19937&) -> uint8_t { return 0xFF; },
      [](int p, size_t at, std::mt19937&) -> uint8_t { return static_cast<uint8_t>(0x80 >> ((at + 3 * p) % 8)); },
      [](int p, size_t at, std::mt19937&) -> uint8_t { return (at + p) % 2 ? 0x55 : 0xAA; },
      [](int p, size_t at, std::mt19937&) -> uint8_t { return static_cast<uint8_t>(at * 7 + p * 85); },
      [](int, size_t, std::mt19937& r) -> uint8_t { return static_cast<uint8_t>(r()); },
  };
  int ways = 0;
  for (const Fill fill : fills) {
    Planes planes;
    for (int p = 0; p < 3; ++p)
      for (size_t at = 0; at < planes.bytes[p].size(); ++at) planes.bytes[p][at] = fill(p, at, random);
    planes.Load();
    for (const z100::Vectors v : {z100::Vectors::None, z100::Vectors::Sse2, z100::Vectors::Avx2}) {
      if (!z100::UsePixelVectors(v)) continue;
      ++ways;
      host::Screen s;
      s.pixels.assign(640 * 225, 0xEE);
      s.cellsWanted = false;
      z100::Render(s);
      for (int y = 0; y < 225; ++y)
        for (int x = 0; x < 640; ++x)
          ASSERT_EQ(s.pixels[y * 640 + x], planes.Colour(x, y)) << x << "," << y << " way " << static_cast<int>(v);
    }
  }
  EXPECT_GE(ways, static_cast<int>(std::size(fills)));  // the plain way at least
  if (!z100::UsePixelVectors(z100::Vectors::Avx2)) z100::UsePixelVectors(z100::Vectors::Sse2);
}

// The cells are kept from one read to the next and read again where plane
// bytes changed: after each kind of store the kept cells are what a read of
// every cell says.
TEST_F(Picture, KeptCellsAreReadAgainWhereverAStoreChangedThem) {
  auto everyCell = [] {
    z100::AllCellsChanged();
    host::Screen s;
    z100::Render(s);
    return s.cells;
  };
  static constexpr uint8_t column[9] = {0x18, 0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x00, 0x00};
  static constexpr uint8_t line[20] = {0xFF, 0x81, 0x81, 0xFF, 0x10, 0x20, 0x40, 0x80, 0xFF, 0xFF};
  const std::pair<const char*, void (*)()> stores[] = {
      {"text", [] { Send(At(10, 3) + Colours(3, 4) + "cells read again"); }},
      {"a byte", [] { SetLine(1, 12, 3, 4, 0x5A); }},
      {"a byte in every plane", [] {
         z100::OutPort(z100::kVideoPort, 0x80);
         z100::Poke(z100::kPlane0, 2048 * 3 + 128 * 8 + 13, 0x0F);
       }},
      {"the character line", [] { SetLine(2, 10, 3, 9, 'X'); }},
      {"a column", [] {
         z100::OutPort(z100::kVideoPort, 0x00);
         z100::PokeColumn(z100::kPlane1, 2048 * 5 + 20, column, 9, 128);
       }},
      {"a column across two rows", [] {
         z100::OutPort(z100::kVideoPort, 0x80);
         z100::PokeColumn(z100::kPlane0, 2048 * 6 + 128 * 5 + 30, column, 9, 128);
       }},
      {"a line across cells", [] {
         z100::OutPort(z100::kVideoPort, 0x00);
         z100::CopyToFar(z100::kPlane2, 2048 * 7 + 128 * 2 + 70, line, sizeof line);  // into the unshown columns
       }},
      {"modified planes", [] {
         z100::OutPort(z100::kVideoPort, 0x00);
         z100::ModifyPlanes(2048 * 8 + 128 * 3 + 5, 30, 0x3C, 1, 6);
       }},
      {"a glyph", [] { Send(At(40, 9) + Colours(7, 1) + "\x01"); }},
      {"a line erased", [] { Send(At(12, 3) + "\x1bK"); }},
      {"a scroll", [] { Send(At(0, 23) + "scrolled\n\n"); }},
      {"a clear", [] { Send("\x1b" "E"); }},
  };
  host::Screen kept;
  z100::Render(kept);
  for (const auto& [what, store] : stores) {
    store();
    z100::Render(kept);
    const auto want = everyCell();
    for (int i = 0; i < 80 * 25; ++i) {
      ASSERT_EQ(kept.cells[i].ch, want[i].ch) << what << ": cell " << i % 80 << "," << i / 80;
      ASSERT_EQ(kept.cells[i].fg, want[i].fg) << what << ": cell " << i % 80 << "," << i / 80;
      ASSERT_EQ(kept.cells[i].bg, want[i].bg) << what << ": cell " << i % 80 << "," << i / 80;
      ASSERT_EQ(kept.cells[i].graphics, want[i].graphics) << what << ": cell " << i % 80 << "," << i / 80;
    }
  }
}

// A front end that shows the pixels alone gets no cells but the one under
// the cursor, whose colour the cursor takes; the pixels are the same.
TEST_F(Picture, WithoutCellsOnlyTheCursorsCellIsRead) {
  Send(Colours(7, 0) + "abc" + At(5, 2) + Colours(2, 5) + "Q" + At(5, 2));
  host::Screen all, pixels;
  z100::Render(all);
  pixels.cellsWanted = false;
  z100::Render(pixels);
  EXPECT_EQ(pixels.pixels, all.pixels);
  EXPECT_TRUE(pixels.cursor.visible);
  const host::Cell under = pixels.cells[2 * 80 + 5];
  EXPECT_EQ(under.ch, 'Q');
  EXPECT_EQ(under.fg, 2);
  EXPECT_EQ(under.bg, 5);
  EXPECT_EQ(pixels.cells[0].ch, host::Cell{}.ch);  // left as it was
  EXPECT_EQ(all.cells[0].ch, 'a');
}

TEST_F(Picture, TheCursorIsTheRomsAsItLastShowedIt) {
  Send(At(12, 7));
  host::Screen s = Render();
  EXPECT_TRUE(s.cursor.visible);
  EXPECT_EQ(s.cursor.col, 12);
  EXPECT_EQ(s.cursor.row, 7);
  // A glyph writer that moves the column byte alone leaves the cursor shown
  // where it was until the ROM next acts; past the edge it shows at column 79.
  z100::Poke(z100::RomDataSegment(), z100::rom::kCursorColumn, 80);
  EXPECT_EQ(Render().cursor.col, 12);
  Send("\x1by?");
  EXPECT_EQ(Render().cursor.col, 79);
  EXPECT_FALSE(Render().pointer.visible);
}

}  // namespace
