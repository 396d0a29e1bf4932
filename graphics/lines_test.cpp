// Tests of pixels and lines: plane addresses, every write mode, the three line
// paths against plain pixel-by-pixel walks, clipping by stepping, the steps
// across character rows, and the dash sequence and thickness of styled lines.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "graphics/fixture_test.h"
#include "graphics/graphics.h"
#include "graphics/private.h"
#include "platform/z100/z100.h"

namespace {

using graphics::state;
using graphics_test::Lit;
using graphics_test::Pixel;
using graphics_test::Pixels;
using graphics_test::OnMachine;
using graphics_test::Planes;
using graphics_test::ScramblePlanes;
using graphics_test::SetPixel;

// The Bresenham walk from (x1, y1) to (x2, y2), step by step.
std::vector<std::pair<int, int>> WalkInOrder(int x1, int y1, int x2, int y2) {
  std::vector<std::pair<int, int>> p;
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1), sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  int x = x1, y = y1;
  for (int k = 0, e = major / 2; k <= major; ++k) {
    p.push_back({x, y});
    (xMajor ? x : y) += xMajor ? sx : sy;
    e += minor;
    if (e >= major) {
      e -= major;
      (xMajor ? y : x) += xMajor ? sy : sx;
    }
  }
  return p;
}

Pixels Walk(int x1, int y1, int x2, int y2) {
  const std::vector<std::pair<int, int>> steps = WalkInOrder(x1, y1, x2, y2);
  return Pixels(steps.begin(), steps.end());
}

void ClearScreen() {
  for (int y = 0; y < 225; ++y)
    for (int x = 0; x < 640; ++x) SetPixel(x, y, 0);
}

TEST(PixelAddress, FollowsTheCharacterRows) {
  struct Case {
    int x, y;
    uint16_t offset;
    uint8_t mask;
  };
  const Case cases[] = {
      {0, 0, 0, 0x80}, {9, 10, 2048 + 128 + 1, 0x40}, {7, 8, 1024, 0x01}, {639, 224, 24 * 2048 + 8 * 128 + 79, 0x01},
  };
  for (const Case& c : cases) {
    const graphics::detail::Address a = graphics::detail::PixelAddress(c.x, c.y);
    EXPECT_EQ(a.offset, c.offset) << c.x << "," << c.y;
    EXPECT_EQ(a.mask, c.mask) << c.x << "," << c.y;
  }
}

TEST(StepRow, CrossesCharacterRowsBothWays) {
  using graphics::detail::StepRow;
  graphics::detail::Address a = graphics::detail::PixelAddress(0, 7);
  std::vector<int> down;
  for (int y = 7; y < 11; ++y) {
    const int before = a.offset;
    StepRow(a, 1);
    down.push_back(a.offset - before);
    EXPECT_EQ(a.offset, graphics::detail::PixelAddress(0, y + 1).offset);
  }
  EXPECT_EQ(down, (std::vector<int>{128, 1024, 128, 128}));
  for (int y = 11; y > 0; --y) {
    StepRow(a, -1);
    EXPECT_EQ(a.offset, graphics::detail::PixelAddress(0, y - 1).offset) << y;
  }
}

TEST(RotateMask, MovesIntoTheNextByte) {
  graphics::detail::Address a = graphics::detail::PixelAddress(7, 0);
  graphics::detail::RotateMask(a, 1);
  EXPECT_EQ(a.offset, 1);
  EXPECT_EQ(a.mask, 0x80);
  graphics::detail::RotateMask(a, -1);
  EXPECT_EQ(a.offset, 0);
  EXPECT_EQ(a.mask, 0x01);
}

TEST(PlotPoint, EveryWriteMode) {
  struct Case {
    int before;
    uint16_t colour;
    int after;
  };
  const Case cases[] = {
      {2, 5, 5},     {7, 0, 0},              // copy
      {6, 0x85, 3},  {6, 0x80, 6},           // exclusive-or of the colour's planes
      {3, 0x44, 7},  {0, 0x42, 2},           // keep: or
      {7, 0x21, 6},  {1, 0x26, 1},           // erase
      {0, 0x12, 5},  {5, 0x17, 0},           // complement copies 7 - colour
      {0, 0x52, 5},                          // complement beside keep: complement
      {2, 0xA1, 3},  {7, 0x31, 6},           // exclusive-or, then erase, come first
      {6, 0x0B, 3},                          // bit 3 alone copies bits 0..2
  };
  OnMachine([&] {
    for (const Case& c : cases) {
      SetPixel(20, 10, c.before);
      graphics::PlotPoint(20, 10, c.colour);
      EXPECT_EQ(Pixel(20, 10), c.after) << c.before << " 0x" << std::hex << c.colour;
      EXPECT_EQ(Pixel(19, 10), 0);
      EXPECT_EQ(Pixel(21, 10), 0);
    }
    // Exclusive-or twice gives the pixel back.
    SetPixel(30, 30, 4);
    graphics::PlotPoint(30, 30, 0x87);
    graphics::PlotPoint(30, 30, 0x87);
    EXPECT_EQ(Pixel(30, 30), 4);
  });
}

// Port 0xD8 values that steer writes every way: bit 7 off (the addressed
// plane alone, inhibits or not), bit 7 on with no, some or every plane
// inhibited.
constexpr uint8_t kPorts[] = {0x78, 0x00, 0x80, 0x88, 0xA0, 0xD8, 0xF0};
// Every write mode, and the mode bits together.
constexpr uint16_t kColours[] = {5, 0, 7, 0x83, 0x80, 0x26, 0x21, 0x12, 0x17, 0x44, 0x52, 0xA1, 0x31, 0x0B};

// A pixel mask drawn as the library first drew it: each plane's byte read
// and written back through that plane's own segment, plane 0 first.
void PlotByPokes(uint16_t offset, uint8_t mask, uint16_t colour) {
  int bits = colour & 7;
  enum { kCopy, kXor, kErase, kKeep } mode = kCopy;
  if (colour & 0x80) mode = kXor;
  else if (colour & 0x20) mode = kErase;
  else if (colour & 0x10) bits = 7 - bits;
  else if (colour & 0x40) mode = kKeep;
  for (int p = 0; p < 3; ++p) {
    const bool on = bits >> p & 1;
    if (!on && mode != kCopy) continue;
    const uint16_t seg = z100::kPlaneSegments[p];
    const uint8_t old = z100::Peek(seg, offset);
    const bool set = mode == kKeep || (mode == kCopy && on);
    const auto now = static_cast<uint8_t>(mode == kXor ? old ^ mask : set ? old | mask : old & ~mask);
    z100::Poke(seg, offset, now);
  }
}

// The kernel must leave the planes as the reads and writes through each
// plane's segment do, whatever port 0xD8 says: at the first and last bytes
// shown, past them, at the segment's end, and runs of bytes, long and short,
// shown, across the end of the shown rows, past it, and wrapping at the end.
TEST(PlotMask, EqualsEachPlaneReadAndWrittenThroughItsSegment) {
  struct Run {
    uint16_t offset;
    uint8_t mask;
    uint16_t count;
  };
  const Run runs[] = {{0, 0x80, 1},     {51199, 0x01, 1},  {51200, 0x3C, 1},  {0xFFFF, 0xFF, 1},
                      {300, 0xFF, 40},  {101, 0xC3, 13},   {51190, 0xFF, 20}, {52000, 0x5A, 17},
                      {0xFFFC, 0xFF, 9}, {2048 * 3 + 5, 0x81, 3}};
  OnMachine([&] {
    for (uint8_t port : kPorts) {
      for (uint16_t colour : kColours) {
        for (const Run& r : runs) {
          ScramblePlanes(port);
          for (uint16_t i = 0; i < r.count; ++i) PlotByPokes(static_cast<uint16_t>(r.offset + i), r.mask, colour);
          const std::vector<uint8_t> want = Planes();
          ScramblePlanes(port);
          graphics::detail::Paint(r.offset, r.mask, graphics::detail::InkOf(colour), r.count);
          ASSERT_TRUE(Planes() == want) << "port 0x" << std::hex << int{port} << " colour 0x" << colour << " at 0x"
                                        << r.offset << " mask 0x" << int{r.mask} << " count " << std::dec << r.count;
        }
      }
    }
  });
}

TEST(ReadPoint, ColourFromThePlanesOrMinusOneOutside) {
  OnMachine([] {
    SetPixel(12, 13, 5);
    EXPECT_EQ(graphics::ReadPoint(12, 13), 5);
    EXPECT_EQ(graphics::ReadPoint(-1, 0), -1);
    EXPECT_EQ(graphics::ReadPoint(640, 0), -1);
    graphics::SetViewWindow(10, 10, 20, 20, true);
    EXPECT_EQ(graphics::ReadPoint(2, 3), 5);
    EXPECT_EQ(graphics::ReadPoint(11, 0), -1);
    graphics::PlotPoint(11, 0, 7);  // outside: dropped
    EXPECT_EQ(Pixel(21, 10), 0);
    graphics::SetViewWindow(10, 10, 20, 20, false);
    EXPECT_EQ(graphics::ReadPoint(11, 0), 0);
    graphics::PlotPoint(11, 0, 7);  // clipping off
    EXPECT_EQ(Pixel(21, 10), 7);
  });
}

// The horizontal path writes whole bytes: the planes must come out as if
// every pixel were plotted, in every write mode, over any background.
TEST(HorizontalLine, EqualsPlottingEveryPixel) {
  const std::pair<int, int> spans[] = {{3, 20}, {20, 3}, {0, 7}, {8, 15}, {7, 8}, {5, 5}, {1, 638}, {0, 639}};
  const uint16_t colours[] = {5, 0, 0x83, 0x26, 0x11, 0x44};
  OnMachine([&] {
    for (auto [x1, x2] : spans) {
      for (uint16_t colour : colours) {
        auto background = [] {
          for (int x = 0; x < 640; ++x) SetPixel(x, 40, (x * 7 / 3) % 8);
        };
        background();
        graphics::SetDrawColor(colour);
        graphics::DrawLine(static_cast<int16_t>(x1), 40, static_cast<int16_t>(x2), 40);
        std::vector<int> line;
        for (int x = 0; x < 640; ++x) line.push_back(Pixel(x, 40));
        background();
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) graphics::PlotPoint(static_cast<int16_t>(x), 40, colour);
        std::vector<int> plotted;
        for (int x = 0; x < 640; ++x) plotted.push_back(Pixel(x, 40));
        EXPECT_EQ(line, plotted) << x1 << ".." << x2 << " colour 0x" << std::hex << colour;
        EXPECT_EQ(Pixel(x1, 39), 0);
        EXPECT_EQ(Pixel(x1, 41), 0);
      }
    }
  });
}

// Where a write lands in other planes the pixels of a byte must go in the
// order the library drew them: each end from the outside in, the bytes
// between whole, left to right.
TEST(HorizontalLine, EveryPortAsTheLibraryDrewIt) {
  const std::pair<int, int> spans[] = {{3, 20}, {20, 3}, {0, 7}, {9, 14}, {7, 8}, {5, 5}, {-40, 700}, {630, 900}};
  OnMachine([&] {
    graphics::SetViewWindow(2, 1, 637, 200, true);
    for (uint8_t port : kPorts) {
      for (uint16_t colour : kColours) {
        for (auto [from, to] : spans) {
          const int y = 43;
          int x1 = std::max(std::min(from, to) + 2, 2), x2 = std::min(std::max(from, to) + 2, 637);
          ScramblePlanes(port);
          const uint16_t row = graphics::detail::PixelAddress(0, y).offset;
          auto plot = [&](int x) { PlotByPokes(static_cast<uint16_t>(row + x / 8), static_cast<uint8_t>(0x80 >> x % 8), colour); };
          if (x1 / 8 == x2 / 8) {
            for (int x = x1; x <= x2; ++x) plot(x);
          } else {
            for (int x = x1; x < x1 / 8 * 8 + 8; ++x) plot(x);
            for (int x = x2; x >= x2 / 8 * 8; --x) plot(x);
            for (int b = x1 / 8 + 1; b < x2 / 8; ++b) PlotByPokes(static_cast<uint16_t>(row + b), 0xFF, colour);
          }
          const std::vector<uint8_t> want = Planes();
          ScramblePlanes(port);
          graphics::SetDrawColor(colour);
          graphics::DrawLine(static_cast<int16_t>(from), y - 1, static_cast<int16_t>(to), y - 1);
          ASSERT_TRUE(Planes() == want) << "port 0x" << std::hex << int{port} << " colour 0x" << colour << std::dec
                                        << " " << from << ".." << to;
        }
      }
    }
  });
}

TEST(HorizontalLine, ClippedToTheViewport) {
  struct Case {
    int16_t x1, x2;
    int from, to;  // what is lit, absolute
  };
  const Case cases[] = {{-50, 700, 0, 639}, {639, 700, 639, 639}, {-20, 0, 0, 0}, {700, 639, 639, 639}};
  OnMachine([&] {
    for (const Case& c : cases) {
      ClearScreen();
      graphics::DrawLine(c.x1, 100, c.x2, 100);
      Pixels want;
      for (int x = c.from; x <= c.to; ++x) want.insert({x, 100});
      EXPECT_EQ(Lit(), want) << c.x1 << ".." << c.x2;
    }
    ClearScreen();
    graphics::SetViewWindow(100, 50, 200, 60, true);
    graphics::DrawLine(-500, 5, 500, 5);
    graphics::DrawLine(0, 11, 50, 11);  // below the viewport
    Pixels want;
    for (int x = 100; x <= 200; ++x) want.insert({x, 55});
    EXPECT_EQ(Lit(), want);
  });
}

// A block of pixels is what plotting each of them in turn draws, whatever
// port 0xD8 says: clipped by the viewport or the screen, and with
// coordinates that wrap at 16 bits.
TEST(FillBlock, EqualsPlottingEveryPixelInTurn) {
  struct Case {
    int x, y, w, h;
  };
  const Case cases[] = {
      {5, 3, 1, 1},       {3, 10, 13, 2},   {0, 0, 8, 9},         {-4, -3, 10, 5},     {95, 45, 30, 20},
      {630, 200, 20, 30}, {10, 10, 0, 4},   {32000, 7, 34000, 1}, {-9, 32700, 3, 33000},
  };
  struct View {
    int16_t left, top, right, bottom;
    bool clip;
  };
  const View views[] = {{0, 0, 639, 224, true}, {100, 50, 200, 60, true}, {100, 50, 200, 60, false}};
  OnMachine([&] {
    for (const View& v : views) {
      graphics::SetViewWindow(v.left, v.top, v.right, v.bottom, v.clip);
      for (uint8_t port : {uint8_t{0x78}, uint8_t{0x80}, uint8_t{0xA0}, uint8_t{0xE8}}) {
        for (uint16_t colour : {uint16_t{6}, uint16_t{0x85}, uint16_t{0x23}, uint16_t{0x44}}) {
          for (const Case& c : cases) {
            ScramblePlanes(port);
            for (int j = 0; j < c.h; ++j)
              for (int i = 0; i < c.w; ++i)
                graphics::PlotPoint(static_cast<int16_t>(c.x + i), static_cast<int16_t>(c.y + j), colour);
            const std::vector<uint8_t> want = Planes();
            ScramblePlanes(port);
            graphics::detail::FillBlock(c.x, c.y, c.w, c.h, colour);
            ASSERT_TRUE(Planes() == want) << "view " << v.left << " clip " << v.clip << " port 0x" << std::hex
                                          << int{port} << " colour 0x" << colour << std::dec << " block " << c.x
                                          << "," << c.y << " " << c.w << "x" << c.h;
          }
        }
      }
    }
  });
}

TEST(DrawLine, SolidLinesFollowTheBresenhamWalk) {
  const std::array<int, 4> lines[] = {
      {5, 5, 5, 5},     {0, 7, 0, 11},     {10, 10, 40, 20},  {40, 20, 10, 10}, {10, 10, 20, 40},
      {20, 40, 10, 10}, {100, 5, 30, 200}, {30, 200, 100, 5}, {0, 0, 639, 224}, {639, 0, 0, 224},
  };
  OnMachine([&] {
    for (auto [x1, y1, x2, y2] : lines) {
      ClearScreen();
      graphics::DrawLine(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                         static_cast<int16_t>(y2));
      EXPECT_EQ(Lit(), Walk(x1, y1, x2, y2)) << x1 << "," << y1 << " " << x2 << "," << y2;
    }
  });
}

// Pixels of a byte may go in one write only where the planes are apart:
// the solid path must draw what plotting the walk in turn does, whatever
// port 0xD8 says.
TEST(DrawLine, SolidLinesEqualPlottingTheWalkInEveryPort) {
  const std::array<int, 4> lines[] = {
      {10, 10, 40, 20}, {40, 21, 10, 10}, {3, 5, 60, 6}, {20, 40, 10, 10}, {100, 5, 30, 200}, {0, 224, 639, 0},
  };
  OnMachine([&] {
    for (uint8_t port : kPorts) {
      for (uint16_t colour : kColours) {
        for (auto [x1, y1, x2, y2] : lines) {
          ScramblePlanes(port);
          for (auto [x, y] : WalkInOrder(x1, y1, x2, y2))
            graphics::PlotPoint(static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
          const std::vector<uint8_t> want = Planes();
          ScramblePlanes(port);
          graphics::SetDrawColor(colour);
          graphics::DrawLine(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                             static_cast<int16_t>(y2));
          ASSERT_TRUE(Planes() == want) << "port 0x" << std::hex << int{port} << " colour 0x" << colour << std::dec
                                        << " " << x1 << "," << y1 << " " << x2 << "," << y2;
        }
      }
    }
  });
}

TEST(DrawLine, OnePixelOnAViewportEdge) {
  OnMachine([] {
    graphics::SetViewWindow(5, 5, 50, 50, true);
    graphics::DrawLine(0, 0, 0, 0);
    graphics::DrawLine(45, 45, 45, 45);
    EXPECT_EQ(Lit(), (Pixels{{5, 5}, {50, 50}}));
  });
}

TEST(DrawLine, ClippedByStepping) {
  OnMachine([] {
    // The clipped part starts the walk afresh at the edge.
    graphics::DrawLine(-10, -10, 10, 10);
    EXPECT_EQ(Lit(), Walk(0, 0, 10, 10));

    // Wholly outside, and wholly outside the viewport while on the screen.
    ClearScreen();
    graphics::DrawLine(-30, 5, -2, 100);
    graphics::SetViewWindow(200, 100, 300, 150, true);
    graphics::DrawLine(-150, -80, -20, 30);
    graphics::DrawLine(-50, 0, -1, 60);
    EXPECT_TRUE(Lit().empty());

    // Through the viewport: only pixels inside, and both ends on its edges.
    for (auto [x1, y1, x2, y2] : {std::array<int16_t, 4>{-50, -20, 150, 70}, {120, -30, -40, 70}, {50, -200, 60, 300}}) {
      ClearScreen();
      graphics::DrawLine(x1, y1, x2, y2);
      const Pixels lit = Lit();
      ASSERT_FALSE(lit.empty());
      for (auto [x, y] : lit) {
        EXPECT_TRUE(x >= 200 && x <= 300 && y >= 100 && y <= 150) << x << "," << y;
      }
      auto onEdge = [](std::pair<int, int> p) {
        return p.first == 200 || p.first == 300 || p.second == 100 || p.second == 150;
      };
      EXPECT_TRUE(onEdge(*lit.begin()));
      EXPECT_TRUE(onEdge(*lit.rbegin()));
    }
  });
}

// The minor coordinate of each clipped position comes from the unclipped
// end point, and the walk starts afresh at the first position inside.
TEST(DrawLine, ClippedPositionsFromTheUnclippedEnd) {
  const struct {
    std::array<int16_t, 4> line;
    Pixels want;
  } cases[] = {
      {{-7, 0, 8, 5}, {{0, 3}, {1, 3}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 5}, {7, 5}, {8, 5}}},
      // The end clipped: y at x = 0 from (-7, 0), 7 x 5 / 15 = 2.
      {{8, 5, -7, 0}, {{8, 5}, {7, 5}, {6, 4}, {5, 4}, {4, 3}, {3, 3}, {2, 3}, {1, 2}, {0, 2}}},
      {{2, -9, 5, 3}, {{5, 0}, {5, 1}, {5, 2}, {5, 3}}},  // y-major: x at y = 0 from (5, 3)
      {{636, 220, 645, 229}, {{636, 220}, {637, 221}, {638, 222}, {639, 223}}},
  };
  OnMachine([&] {
    for (const auto& c : cases) {
      ClearScreen();
      graphics::DrawLine(c.line[0], c.line[1], c.line[2], c.line[3]);
      EXPECT_EQ(Lit(), c.want) << c.line[0] << "," << c.line[1] << " " << c.line[2] << "," << c.line[3];
    }
  });
}

// The start point moves at most to the end point: a line that stops one step
// short of the viewport draws nothing, however its extension would enter.
TEST(DrawLine, StartNeverMovesPastTheEnd) {
  // A start that ran past the end would leave the end's search nothing to find.
  std::atomic<bool> done = false;
  std::thread watchdog([&] {
    for (int i = 0; i < 1000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!done) {
      std::fprintf(stderr, "DrawLine of a line outside the viewport did not return\n");
      std::abort();
    }
  });
  OnMachine([] {
    graphics::SetViewWindow(100, 100, 200, 150, true);
    for (auto [x1, y1, x2, y2] : {std::array<int16_t, 4>{-10, 0, -1, 6}, {-1, 6, -10, 0}, {5, -9, 8, -1},
                                  {60, 60, 62, 51}, {102, 60, 98, 51}}) {
      graphics::DrawLine(x1, y1, x2, y2);
      EXPECT_TRUE(Lit().empty()) << x1 << "," << y1 << " " << x2 << "," << y2;
    }
  });
  done = true;
  watchdog.join();
}

// With clipping off the library draws past the viewport, yet never off the
// screen, where the planes keep the cells' characters and attributes.
TEST(DrawLine, ClippingOffStaysOnTheScreen) {
  OnMachine([] {
    graphics::SetViewWindow(100, 100, 200, 150, false);
    const uint16_t charLine = 9 * 128;
    const uint8_t code = z100::Peek(z100::kPlane2, charLine);
    graphics::DrawLine(-300, -300, 800, 300);
    graphics::DrawLine(-500, 10, 900, 10);
    graphics::SelectLineStyle(1, 0, 3);
    graphics::DrawLine(-200, -120, -200, 200);
    for (auto [x, y] : Lit()) EXPECT_TRUE(x >= 0 && x < 640 && y >= 0 && y < 225);
    EXPECT_EQ(Pixel(0, 10 + 100), 7);  // the horizontal line, relative to the viewport
    int above = 0;                     // the diagonal, above the viewport
    for (auto [x, y] : Lit()) above += y < 100;
    EXPECT_GT(above, 50);
    EXPECT_EQ(z100::Peek(z100::kPlane2, charLine), code);
  });
}

TEST(StyledLine, DottedLinesGoOnWithTheirDashes) {
  OnMachine([] {
    graphics::SelectLineStyle(1, 0, 1);
    graphics::DrawLine(0, 10, 20, 10);
    Pixels want;
    for (int x = 0; x <= 20; x += 4) want.insert({x, 10});
    EXPECT_EQ(Lit(), want);

    // Three pixels, then five: the first line's pixel 0, the second's pixel 1.
    ClearScreen();
    graphics::SelectLineStyle(1, 0, 1);
    graphics::DrawLine(0, 20, 2, 20);
    graphics::DrawLine(10, 30, 14, 30);
    EXPECT_EQ(Lit(), (Pixels{{0, 20}, {11, 30}}));

    // Selecting the style again starts the pattern afresh; a user pattern.
    ClearScreen();
    graphics::SelectLineStyle(4, 0xC000, 1);
    graphics::DrawLine(0, 5, 0, 40);
    EXPECT_EQ(Lit(), (Pixels{{0, 5}, {0, 6}, {0, 21}, {0, 22}, {0, 37}, {0, 38}}));
  });
}

TEST(StyledLine, ThickLinesCoverTheirNeighbours) {
  OnMachine([] {
    graphics::SelectLineStyle(0, 0, 3);
    graphics::DrawLine(10, 50, 19, 50);
    Pixels want;
    for (int x = 10; x <= 19; ++x)
      for (int y = 49; y <= 51; ++y) want.insert({x, y});
    EXPECT_EQ(Lit(), want);

    ClearScreen();
    graphics::DrawLine(30, 10, 30, 19);
    want.clear();
    for (int y = 10; y <= 19; ++y)
      for (int x = 29; x <= 31; ++x) want.insert({x, y});
    EXPECT_EQ(Lit(), want);

    // Thick lines are clipped pixel by pixel.
    ClearScreen();
    graphics::SetViewWindow(0, 50, 639, 60, true);
    graphics::DrawLine(5, 0, 15, 0);
    EXPECT_EQ(Lit().size(), 22u);
  });
}

// Styled and thick lines as the library first drew them: each pixel of the
// walk plotted on its own where the pattern's top bit is on, a thick line's
// neighbours after it.
void StyledByPoints(int x1, int y1, int x2, int y2, uint16_t pattern, bool thick, uint16_t colour) {
  const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
  auto plot = [&](int x, int y) { graphics::PlotPoint(static_cast<int16_t>(x), static_cast<int16_t>(y), colour); };
  for (auto [x, y] : WalkInOrder(x1, y1, x2, y2)) {
    const bool on = pattern & 0x8000;
    pattern = static_cast<uint16_t>(pattern << 1 | pattern >> 15);
    if (!on) continue;
    plot(x, y);
    if (thick && xMajor) {
      plot(x, y - 1);
      plot(x, y + 1);
    } else if (thick) {
      plot(x - 1, y);
      plot(x + 1, y);
    }
  }
}

TEST(StyledLine, EqualsPlottingEachPixelInEveryPort) {
  struct Case {
    int x1, y1, x2, y2;
    uint16_t style, pattern, thickness;
  };
  const Case cases[] = {
      {17, 9, 17, 170, 0, 0, 3},   {3, 40, 60, 44, 0, 0, 3},  {0, 5, 30, 5, 1, 0, 1},     {10, 0, 90, 70, 2, 0, 3},
      {-6, -4, 50, 100, 4, 0xA5C3, 3}, {631, 2, 700, 30, 3, 0, 3}, {8, 200, 15, 224, 4, 0x7FFE, 1},
  };
  OnMachine([&] {
    graphics::SetViewWindow(0, 1, 635, 223, true);
    for (uint8_t port : kPorts) {
      for (uint16_t colour : kColours) {
        for (const Case& c : cases) {
          graphics::SelectLineStyle(c.style, c.pattern, c.thickness);
          ScramblePlanes(port);
          StyledByPoints(c.x1, c.y1, c.x2, c.y2, state.LinePattern, c.thickness == 3, colour);
          const std::vector<uint8_t> want = Planes();
          ScramblePlanes(port);
          graphics::SetDrawColor(colour);
          graphics::DrawLine(static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1), static_cast<int16_t>(c.x2),
                             static_cast<int16_t>(c.y2));
          ASSERT_TRUE(Planes() == want) << "port 0x" << std::hex << int{port} << " colour 0x" << colour << std::dec
                                        << " " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        }
      }
    }
  });
}

TEST(DrawLineTo, DrawLineByMoveThePen) {
  OnMachine([] {
    graphics::MovePen(10, 10);
    graphics::DrawLineTo(20, 10);
    EXPECT_EQ(state.CurrentX, 20);
    graphics::DrawLineBy(0, 5);
    EXPECT_EQ(state.CurrentY, 15);
    EXPECT_EQ(Lit().size(), 11u + 5u);
    // The target wraps at 16 bits.
    graphics::MovePen(32767, 0);
    graphics::DrawLineBy(1, 0);
    EXPECT_EQ(state.CurrentX, -32768);
  });
}

}  // namespace
