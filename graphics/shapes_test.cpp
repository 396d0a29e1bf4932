// Tests of shapes and fills: boxes, the pattern anchored to the viewport, the
// 3-D box's faces, circles corrected for the pixel aspect, the ellipse walk,
// and both seed fills inside outlines, at the viewport's edges and at the
// limit of the flood's seed area.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "graphics/fixture_test.h"
#include "graphics/graphics.h"
#include "graphics/private.h"

namespace {

using graphics::state;
using graphics_test::Lit;
using graphics_test::OfColour;
using graphics_test::Pixel;
using graphics_test::Pixels;
using graphics_test::OnMachine;
using graphics_test::SetPixel;

Pixels Box(int x1, int y1, int x2, int y2) {
  Pixels p;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) p.insert({x, y});
  return p;
}

Pixels Outline(int x1, int y1, int x2, int y2) {
  Pixels p;
  for (int x = x1; x <= x2; ++x) p.insert({x, y1}), p.insert({x, y2});
  for (int y = y1; y <= y2; ++y) p.insert({x1, y}), p.insert({x2, y});
  return p;
}

void ClearScreen() {
  for (int y = 0; y < 225; ++y)
    for (int x = 0; x < 640; ++x) SetPixel(x, y, 0);
}

TEST(FillBox, EmptyBoxesAndReversedCorners) {
  OnMachine([] {
    graphics::SelectFill(1, 3);
    graphics::FillBox(10, 10, 10, 40);
    graphics::FillBox(10, 10, 40, 10);
    EXPECT_TRUE(Lit().empty());
    graphics::FillBox(40, 40, 10, 10);
    EXPECT_EQ(OfColour(3), Box(10, 10, 40, 40));
    EXPECT_EQ(state.DrawColour, 7);  // put back
    // The empty pattern fills with the background colour.
    graphics::SelectFill(0, 5);
    graphics::SetBackColor(1);
    graphics::FillBox(100, 100, 110, 105);
    EXPECT_EQ(OfColour(1), Box(100, 100, 110, 105));
  });
}

TEST(FillBox, HatchPatternIsAnchoredToTheViewport) {
  OnMachine([] {
    graphics::SetBackColor(1);
    graphics::SelectFill(7, 6);
    graphics::FillBox(0, 0, 15, 7);
    for (int y = 0; y <= 7; ++y)
      for (int x = 0; x <= 15; ++x) {
        const bool set = y == 2 || y == 6 || x % 8 == 2 || x % 8 == 6;
        EXPECT_EQ(Pixel(x, y), set ? 6 : 1) << x << "," << y;
      }
    // In a viewport the pattern starts at its corner.
    ClearScreen();
    graphics::SetViewWindow(13, 21, 100, 100, true);
    graphics::FillBox(0, 0, 15, 7);
    for (int y = 0; y <= 7; ++y)
      for (int x = 0; x <= 15; ++x)
        EXPECT_EQ(Pixel(13 + x, 21 + y), (y == 2 || y == 6 || x % 8 == 2 || x % 8 == 6) ? 6 : 1) << x << "," << y;
  });
}

TEST(FillBox, SolidRowsFollowTheLineStyle) {
  OnMachine([] {
    graphics::SelectFill(1, 2);
    graphics::SelectLineStyle(1, 0, 1);
    graphics::FillBox(0, 0, 7, 1);
    // 0x8888 goes on from row to row: pixels 0 and 4 of each 8-pixel row.
    EXPECT_EQ(OfColour(2), (Pixels{{0, 0}, {4, 0}, {0, 1}, {4, 1}}));
  });
}

TEST(PatternSpan, PaintsBothBitsAndNothingForOnePoint) {
  OnMachine([] {
    graphics::SetBackColor(4);
    graphics::SelectFill(2, 5);
    graphics::PatternSpan(5, 5, 0);
    EXPECT_TRUE(Lit().empty());
    graphics::PatternSpan(12, 3, 0);  // row 0 of the bands: all set
    graphics::PatternSpan(3, 12, 2);  // row 2: none set
    EXPECT_EQ(OfColour(5), Box(3, 0, 12, 0));
    EXPECT_EQ(OfColour(4), Box(3, 2, 12, 2));
  });
}

TEST(OutlineBox, FourEdgesWithTheLineSettings) {
  OnMachine([] {
    graphics::OutlineBox(50, 40, 10, 20);
    EXPECT_EQ(Lit(), Outline(10, 20, 50, 40));
    ClearScreen();
    graphics::SelectLineStyle(0, 0, 3);
    graphics::OutlineBox(10, 20, 50, 40);
    // Each edge is widened across its own direction only.
    Pixels thick;
    for (auto p : {Box(10, 19, 50, 21), Box(10, 39, 50, 41), Box(9, 20, 11, 40), Box(49, 20, 51, 40)})
      thick.insert(p.begin(), p.end());
    EXPECT_EQ(Lit(), thick);
  });
}

TEST(FillBox3D, FacesAndWhereThePenEnds) {
  OnMachine([] {
    graphics::SelectFill(1, 2);
    graphics::FillBox3D(10, 20, 50, 60, 10, 1);
    Pixels faces;
    auto line = [&](int x1, int y1, int x2, int y2) {
      ClearScreen();
      graphics::DrawLine(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                         static_cast<int16_t>(y2));
      const Pixels p = Lit();
      faces.insert(p.begin(), p.end());
    };
    EXPECT_EQ(state.CurrentX, 10);
    EXPECT_EQ(state.CurrentY, 20);
    const Pixels drawn = OfColour(7), filled = OfColour(2);
    EXPECT_EQ(filled, Box(11, 21, 49, 59));  // the outline covers the fill's edges
    line(50, 60, 60, 55);
    line(60, 55, 60, 15);
    line(50, 20, 60, 15);
    line(60, 15, 20, 15);
    line(20, 15, 10, 20);
    const Pixels outline = Outline(10, 20, 50, 60);
    faces.insert(outline.begin(), outline.end());
    EXPECT_EQ(drawn, faces);

    ClearScreen();
    graphics::MovePen(1, 2);
    graphics::FillBox3D(10, 20, 50, 60, 10, 0);
    EXPECT_EQ(state.CurrentX, 60);
    EXPECT_EQ(state.CurrentY, 15);
    EXPECT_EQ(Pixel(30, 15), 0);  // no top face
    graphics::MovePen(1, 2);
    graphics::FillBox3D(10, 20, 50, 60, 0, 1);
    EXPECT_EQ(state.CurrentX, 1);
    EXPECT_EQ(state.CurrentY, 2);
  });
}

TEST(DrawCircle, CorrectedForTallPixels) {
  OnMachine([] {
    graphics::DrawCircle(100, 100, 10);
    const Pixels lit = Lit();
    int top = 225, bottom = 0;
    for (auto [x, y] : lit) top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_EQ(top, 96);  // y radius 4.36, rounded
    EXPECT_EQ(bottom, 104);
    EXPECT_TRUE(lit.count({90, 100}));
    EXPECT_TRUE(lit.count({110, 100}));
    for (auto [x, y] : lit) EXPECT_TRUE(x >= 90 && x <= 110) << x;
    // Symmetric about the centre both ways.
    for (auto [x, y] : lit) EXPECT_TRUE(lit.count({200 - x, y}) && lit.count({x, 200 - y})) << x << "," << y;
  });
}

// The y radius r x 567 / 1300 rounded, not cut: the circle's top row and the
// rows it takes one column in from its widest.
TEST(DrawCircle, YRadiusRoundedToTheNearest) {
  const struct {
    int r, ry;
    std::set<int> rowsNearWidest;  // offsets from the centre row at x = cx ± (r - 1)
  } cases[] = {
      {2, 1, {-1, 1}},             // 0.87
      {4, 2, {-1, 1}},             // 1.74
      {6, 3, {-2, 2}},             // 2.62
      {10, 4, {-2, 2}},            // 4.36
      {20, 9, {-3, -2, 2, 3}},     // 8.72
      {30, 13, {-4, -3, 3, 4}},    // 13.08
  };
  OnMachine([&] {
    for (const auto& c : cases) {
      ClearScreen();
      graphics::DrawCircle(320, 100, static_cast<uint16_t>(c.r));
      int top = 225;
      std::set<int> left, right;
      for (auto [x, y] : Lit()) {
        top = std::min(top, y);
        if (x == 320 - (c.r - 1)) left.insert(y - 100);
        if (x == 320 + (c.r - 1)) right.insert(y - 100);
      }
      EXPECT_EQ(top, 100 - c.ry) << "r " << c.r;
      EXPECT_EQ(left, c.rowsNearWidest) << "r " << c.r;
      EXPECT_EQ(right, c.rowsNearWidest) << "r " << c.r;
    }
  });
}

// An outline drawn by exclusive-or shows the pixels plotted an odd number of
// times; with each pixel plotted at most twice, plots = 2 x pixels - odd.
TEST(DrawOval, TenByFiveTakesFortyEightPlots) {
  OnMachine([] {
    graphics::detail::DrawOval(320, 100, 10, 5);
    const Pixels once = Lit();
    ClearScreen();
    graphics::SetDrawColor(0x81);
    graphics::detail::DrawOval(320, 100, 10, 5);
    const Pixels odd = Lit();
    EXPECT_EQ(2 * once.size() - odd.size(), 48u);

    std::map<int, std::pair<int, int>> rows;  // y: leftmost, rightmost
    for (auto [x, y] : once) {
      auto [it, fresh] = rows.try_emplace(y, x, x);
      it->second = {std::min(it->second.first, x), std::max(it->second.second, x)};
    }
    EXPECT_EQ(rows.begin()->first, 95);
    EXPECT_EQ(rows.rbegin()->first, 105);
    EXPECT_EQ(rows[100], (std::pair<int, int>{310, 330}));
    // Closed: each pixel has a neighbour of the outline on both sides of the
    // walk, the eight around it counting.
    for (auto [x, y] : once) {
      int around = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) around += (dx || dy) && once.count({x + dx, y + dy});
      EXPECT_GE(around, 2) << x << "," << y;
    }
  });
}

TEST(DrawOval, FlatEllipses) {
  OnMachine([] {
    graphics::detail::DrawOval(50, 50, 8, 0);
    EXPECT_EQ(Lit(), (Pixels{{50, 50}}));
    ClearScreen();
    graphics::detail::DrawOval(50, 50, 0, 6);
    EXPECT_EQ(Lit(), Box(50, 44, 50, 56));
  });
}

TEST(FloodArea, FillsInsideAnOutlineAndStopsThere) {
  OnMachine([] {
    graphics::SetDrawColor(4);
    graphics::OutlineBox(20, 30, 120, 90);
    graphics::DrawCircle(70, 60, 20);  // an island of the border colour
    const Pixels border = OfColour(4);
    graphics::SelectFill(1, 2);
    graphics::FloodArea(40, 40, 4);
    EXPECT_EQ(graphics::TakeGraphError(), 0);
    const Pixels filled = OfColour(2);
    EXPECT_TRUE(filled.count({21, 31}));
    EXPECT_TRUE(filled.count({119, 89}));
    EXPECT_FALSE(filled.count({70, 60}));  // inside the island
    EXPECT_EQ(OfColour(4), border);
    // Everything inside the box is either border, fill, or the island's inside.
    for (int y = 31; y < 90; ++y)
      for (int x = 21; x < 120; ++x) {
        const int c = Pixel(x, y);
        const bool inIsland = (x - 70) * (x - 70) * 81 + (y - 60) * (y - 60) * 400 < 400 * 81;
        if (!inIsland) {
          EXPECT_NE(c, 0) << x << "," << y;
        }
      }
    for (auto [x, y] : filled) EXPECT_TRUE(x > 20 && x < 120 && y > 30 && y < 90);

    // A seed on the border, of the fill colour, or outside the viewport fills nothing.
    graphics::FloodArea(20, 50, 4);
    graphics::FloodArea(40, 40, 4);
    graphics::SetViewWindow(200, 100, 300, 150, false);
    graphics::FloodArea(-5, 10, 4);
    EXPECT_EQ(OfColour(2), filled);
  });
}

TEST(FloodArea, NeverLeavesTheViewport) {
  OnMachine([] {
    graphics::SetViewWindow(100, 100, 200, 150, false);
    graphics::SelectFill(1, 3);
    graphics::FloodArea(50, 20, 7);
    EXPECT_EQ(OfColour(3), Box(100, 100, 200, 150));
  });
}

TEST(FloodArea, FlowsThroughTheViewportsTopAndBottomRows) {
  OnMachine([] {
    // Two walls: the first open only on the viewport's bottom row, the
    // second only on its top row.
    graphics::SetViewWindow(100, 100, 200, 150, true);
    graphics::SetDrawColor(4);
    graphics::DrawLine(30, 0, 30, 49);
    graphics::DrawLine(60, 1, 60, 50);
    graphics::SelectFill(1, 2);
    graphics::FloodArea(10, 25, 4);
    EXPECT_EQ(graphics::TakeGraphError(), 0);
    EXPECT_EQ(OfColour(2).size(), 101u * 51u - 50u - 50u);
  });
}

TEST(FloodArea, AFullSeedAreaStopsTheFillWithMinusSeven) {
  OnMachine([] {
    // Stripes of the border colour open at alternate ends make one corridor
    // winding across the screen; each of its rows leaves a seed behind.
    graphics::SetDrawColor(4);
    for (int x = 2; x < 640; x += 2) {
      const bool openAtTop = (x / 2) % 2;
      graphics::DrawLine(static_cast<int16_t>(x), openAtTop ? 1 : 0, static_cast<int16_t>(x), openAtTop ? 224 : 223);
    }
    const Pixels border = OfColour(4);
    graphics::SelectFill(1, 2);
    graphics::FloodArea(0, 0, 4);
    EXPECT_EQ(graphics::TakeGraphError(), -7);
    const Pixels filled = OfColour(2);
    EXPECT_GT(filled.size(), 225u);
    EXPECT_LT(filled.size(), 640u * 225u - border.size());
    EXPECT_EQ(OfColour(4), border);
    EXPECT_EQ(filled.size() + border.size() + OfColour(0).size(), 640u * 225u);
  });
}

TEST(FloodArea, FillsTheWholeScreenFromAnywhere) {
  OnMachine([] {
    graphics::SelectFill(1, 5);
    for (auto [x, y] : {std::pair<int16_t, int16_t>{320, 112}, {0, 0}, {639, 224}}) {
      graphics::SelectFill(1, static_cast<uint16_t>(Pixel(0, 0) == 5 ? 3 : 5));
      graphics::FloodArea(x, y, 7);
      EXPECT_EQ(graphics::TakeGraphError(), 0);
      EXPECT_EQ(OfColour(state.FillColour).size(), 640u * 225u) << x << "," << y;
    }
  });
}

TEST(SpanFillArea, FillsTheRunsAroundTheSeedWithThePattern) {
  OnMachine([] {
    graphics::SetDrawColor(4);
    graphics::OutlineBox(20, 30, 60, 50);
    graphics::SetBackColor(1);
    graphics::SelectFill(7, 6);
    graphics::SpanFillArea(40, 40, 4);
    EXPECT_EQ(state.DrawColour, 4);
    for (int y = 31; y < 50; ++y)
      for (int x = 21; x < 60; ++x) {
        const bool set = y % 8 == 2 || y % 8 == 6 || x % 8 == 2 || x % 8 == 6;
        EXPECT_EQ(Pixel(x, y), set ? 6 : 1) << x << "," << y;
      }
    EXPECT_EQ(OfColour(4), Outline(20, 30, 60, 50));
  });
}

TEST(SpanFillArea, SeedsAtTheRunsLeftEndAndOnTheTopRow) {
  OnMachine([] {
    graphics::SetDrawColor(4);
    graphics::OutlineBox(20, 30, 60, 50);
    graphics::SelectFill(1, 2);
    graphics::SpanFillArea(21, 40, 4);
    EXPECT_EQ(OfColour(2), Box(21, 31, 59, 49));

    ClearScreen();
    graphics::SetViewWindow(100, 100, 200, 150, true);
    graphics::SetDrawColor(4);
    graphics::DrawLine(10, 0, 10, 50);
    graphics::DrawLine(30, 0, 30, 50);
    graphics::SpanFillArea(20, 0, 4);
    EXPECT_EQ(OfColour(2), Box(111, 100, 129, 150));

    // Outside the viewport, clipping on or off: nothing.
    ClearScreen();
    graphics::SpanFillArea(-1, 10, 4);
    graphics::SetViewWindow(100, 100, 200, 150, false);
    graphics::SpanFillArea(20, -3, 4);
    EXPECT_TRUE(Lit().empty());
  });
}

}  // namespace
