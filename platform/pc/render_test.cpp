// The PC's picture: text cells drawn with the 8 x 8 font in CGA colours, the
// cursor from the BIOS, the four-colour graphics modes, and the text dump.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fonts/fonts.h"
#include "host/test_api.h"
#include "platform/pc/machine.h"
#include "platform/pc/pc.h"

namespace {

void SetCell(int col, int row, uint16_t v) {
  pc::PokeWord(pc::kColourText, static_cast<uint16_t>((row * 80 + col) * 2), v);
}

void Video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  dos::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  pc::Int10(r);
}

class Picture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::test::Begin());
    pc::Reset();
  }
  void TearDown() override { host::test::End(); }
  host::Screen Render() {
    host::Screen s;
    pc::Render(s);
    return s;
  }
};

TEST_F(Picture, ATextCellIsItsGlyphInItsColours) {
  SetCell(3, 2, 0x1E41);  // 'A', yellow on blue
  SetCell(4, 2, 0xCE41);  // blinking yellow on red
  host::Screen s = Render();
  ASSERT_EQ(s.width, 640);
  ASSERT_EQ(s.height, 200);
  EXPECT_EQ(s.palette[6], 0xAA5500u);
  EXPECT_EQ(s.palette[14], 0xFFFF55u);
  int differing = 0;
  for (int line = 0; line < 8; ++line) {
    for (int x = 0; x < 8; ++x) {
      bool on = fonts::kCp437_8x8[0x41][line] & (0x80 >> x);
      int y = 2 * 8 + line;
      EXPECT_EQ(s.pixels[y * 640 + 3 * 8 + x], on ? 14 : 1);
      EXPECT_EQ(s.pixels[y * 640 + 4 * 8 + x], on ? 14 : 4);  // the blink bit is not a colour
      differing += on;
    }
  }
  EXPECT_GT(differing, 0);
  const host::Cell& plain = s.cells[2 * 80 + 3];
  EXPECT_EQ(plain.ch, 'A');
  EXPECT_EQ(plain.fg, 14);
  EXPECT_EQ(plain.bg, 1);
  EXPECT_FALSE(plain.blink);
  const host::Cell& blinking = s.cells[2 * 80 + 4];
  EXPECT_EQ(blinking.bg, 0xC);  // the dump shows blinking as background 8..F
  EXPECT_TRUE(blinking.blink);
  EXPECT_FALSE(blinking.graphics);
}

TEST_F(Picture, TheCursorFollowsTheBiosShapeAndPlace) {
  struct Case {
    uint16_t shape;
    bool visible;
    int start, end;
  };
  const Case cases[] = {
      {0x0607, true, 6, 7},  // underline
      {0x0007, true, 0, 7},  // block
      {0x2000, false, 0, 0},  // bit 5 of the start line hides it
      {0x0503, false, 5, 3},  // start below the end
  };
  Video(0x0200, 0, 0, 0x0A14);
  for (const Case& c : cases) {
    Video(0x0100, 0, c.shape);
    host::Screen s = Render();
    EXPECT_EQ(s.cursor.visible, c.visible) << std::hex << c.shape;
    EXPECT_EQ(s.cursor.col, 20);
    EXPECT_EQ(s.cursor.row, 10);
    if (c.visible) {
      EXPECT_EQ(s.cursor.startLine, c.start);
      EXPECT_EQ(s.cursor.endLine, c.end);
    }
  }
  Video(0x0100, 0, 0x0607);
  Video(0x0200, 0, 0, 0x1900);  // row 25: off the screen
  EXPECT_FALSE(Render().cursor.visible);
}

TEST_F(Picture, TheBorderIsTheColourSelectColour) {
  EXPECT_EQ(Render().border, 0);
  Video(0x0B00, 0x0008);
  host::Screen s = Render();
  EXPECT_EQ(s.border, 8);
  EXPECT_DOUBLE_EQ(s.aspect, 4.0 / 3.0);
}

TEST_F(Picture, GraphicsModesInterleaveLinesAndTakeTheirPalette) {
  Video(0x0004);
  pc::Poke(pc::kColourText, 0x0000, 0x1B);  // line 0: pixels 0, 1, 2, 3
  pc::Poke(pc::kColourText, 0x2000, 0xC0);  // line 1: pixel 0 is colour 3
  pc::Poke(pc::kColourText, 0x0050, 0x40);  // line 2: pixel 0 is colour 1
  struct Case {
    uint8_t select;
    int c0, c1, c2, c3;
  };
  const Case cases[] = {
      {0x01, 1, 2, 4, 6},     // blue background, green / red / brown
      {0x10, 0, 10, 12, 14},  // intensity
      {0x20, 0, 3, 5, 7},     // palette 1
      {0x38, 8, 11, 13, 15},
  };
  for (const Case& c : cases) {
    pc::OutPort(pc::kColourSelectPort, c.select);
    host::Screen s = Render();
    ASSERT_EQ(s.width, 320);
    ASSERT_EQ(s.height, 200);
    EXPECT_EQ(s.pixels[0], c.c0) << int(c.select);
    EXPECT_EQ(s.pixels[1], c.c1);
    EXPECT_EQ(s.pixels[2], c.c2);
    EXPECT_EQ(s.pixels[3], c.c3);
    EXPECT_EQ(s.pixels[320], c.c3);
    EXPECT_EQ(s.pixels[640], c.c1);
    EXPECT_EQ(s.pixels[641], c.c0);
    EXPECT_EQ(s.border, c.c0);
  }
  host::Screen s = Render();
  EXPECT_TRUE(s.cells[0].graphics);
  EXPECT_TRUE(s.cells[80 * 25 - 1].graphics);
  EXPECT_FALSE(s.cursor.visible);
}

// The frame is drawn a byte at a time, with SSE2 and with AVX2, each where
// the processor has it: every way must agree with the reference below.
constexpr pc::Vectors kWays[] = {pc::Vectors::None, pc::Vectors::Sse2, pc::Vectors::Avx2};
void UseWidest() {
  if (!pc::UsePixelVectors(pc::Vectors::Avx2)) pc::UsePixelVectors(pc::Vectors::Sse2);
}

// Every character in every attribute, on 33 screens, drawn pixel by pixel
// from the font, each into the picture left by the one before (the first
// into a graphics frame's): no pixel may be left over; and the cells say
// each character and attribute.
TEST_F(Picture, TheTextFrameIsEachCellsGlyphPixelByPixel) {
  host::Screen s;
  s.pixels.assign(320 * 200, 0xEE);
  for (int screen = 0; screen * 2000 < 0x10000; ++screen) {
    std::vector<uint8_t> text(4000);
    for (int i = 0; i < 2000; ++i) {
      const int pair = (screen * 2000 + i) & 0xFFFF;
      text[2 * i] = static_cast<uint8_t>(pair);
      text[2 * i + 1] = static_cast<uint8_t>(pair >> 8);
    }
    pc::CopyToFar(pc::kColourText, 0, text.data(), 4000);
    for (const pc::Vectors way : kWays) {
      if (!pc::UsePixelVectors(way)) continue;
      pc::Render(s);
      ASSERT_EQ(s.pixels.size(), 640u * 200u);
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 640; ++x) {
          const int at = 2 * ((y / 8) * 80 + x / 8);
          const uint8_t ch = text[at], attr = text[at + 1];
          const bool on = (fonts::kCp437_8x8[ch][y % 8] >> (7 - x % 8)) & 1;
          ASSERT_EQ(s.pixels[y * 640 + x], on ? attr & 0x0F : (attr >> 4) & 7)
              << x << "," << y << " way " << static_cast<int>(way);
        }
      }
      for (int i = 0; i < 2000; ++i) {
        const uint8_t attr = text[2 * i + 1];
        const host::Cell& c = s.cells[i];
        ASSERT_TRUE(c.ch == text[2 * i] && c.fg == (attr & 0x0F) && c.bg == attr >> 4 && !c.graphics &&
                    c.blink == ((attr & 0x80) != 0))
            << "cell " << i;
      }
    }
  }
  UseWidest();
}

// Random graphics memory and every byte value in both banks, in every colour
// select (background, palette and intensity).
TEST_F(Picture, TheGraphicsFrameIsEachPixelsTwoBits) {
  Video(0x0004);
  std::mt19937 random(1981);
  std::vector<uint8_t> video(0x4000);
  for (uint8_t& v : video) v = static_cast<uint8_t>(random());
  for (int i = 0; i < 256; ++i) video[i] = video[0x2000 + i] = static_cast<uint8_t>(i);
  pc::CopyToFar(pc::kColourText, 0, video.data(), 0x4000);
  host::Screen s;
  s.pixels.assign(640 * 200, 0xEE);
  for (int select = 0; select < 0x40; ++select) {
    pc::OutPort(pc::kColourSelectPort, static_cast<uint8_t>(select));
    for (const pc::Vectors way : kWays) {
      if (!pc::UsePixelVectors(way)) continue;
      pc::Render(s);
      ASSERT_EQ(s.pixels.size(), 320u * 200u);
      const int palette = (select >> 5) & 1, bright = (select & 0x10) ? 8 : 0;
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
          const int v = (video[(y & 1) * 0x2000 + (y >> 1) * 80 + x / 4] >> (6 - 2 * (x % 4))) & 3;
          const int want = v == 0 ? select & 0x0F : 2 * v + palette + bright;
          ASSERT_EQ(s.pixels[y * 320 + x], want) << x << "," << y << " select " << select << " way "
                                                 << static_cast<int>(way);
        }
      }
    }
  }
  UseWidest();
}

TEST_F(Picture, TheDumpShowsCharactersAndAttributes) {
  SetCell(0, 0, 0x1FC9);  // ╔ white on blue
  SetCell(1, 0, 0xDE41);  // A blinking yellow on magenta
  SetCell(79, 24, 0x7002);  // ☻ black on grey
  std::string dump = host::test::DumpText(Render());
  std::string blank(80, ' '), fg(80, '7'), bg(80, '0');
  std::string want;
  want += "╔A" + blank.substr(2) + "\n";
  for (int i = 1; i < 24; ++i) want += blank + "\n";
  want += blank.substr(1) + "☻\n\n";
  want += "FE" + fg.substr(2) + "\n";
  for (int i = 1; i < 24; ++i) want += fg + "\n";
  want += fg.substr(1) + "0\n\n";
  want += "1D" + bg.substr(2) + "\n";
  for (int i = 1; i < 24; ++i) want += bg + "\n";
  want += bg.substr(1) + "7\n";
  EXPECT_EQ(dump, want);
}

}  // namespace
