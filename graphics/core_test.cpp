// Tests of the graphics core: start-up through the ROM terminal, the defaults,
// the viewport and the fill and line styles with their refusals, the pending
// result code, and the rows of the bitmap font that the library relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "fonts/fonts.h"
#include "graphics/fixture_test.h"
#include "graphics/graphics.h"
#include "platform/z100/z100.h"

namespace {

using graphics::state;
using graphics_test::OnMachine;

// OnMachine has already run InitGraph once by the time the body starts, so the test wipes the port
// and the ROM log and then checks a second call. The path argument is ignored, so a folder that
// does not exist raises no error.
TEST(InitGraph, ReportsDriverSixModeZeroAndCannotFail) {
  OnMachine([] {
    // Mode starts at 3 so that the 0 expected below must have been written by the call.
    int16_t driver = 0, mode = 3;
    z100::OutPort(z100::kVideoPort, 0x00);
    z100::ClearRomLog();
    graphics::InitGraph(driver, mode, "C:\\NOWHERE");
    EXPECT_EQ(driver, 6);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(graphics::TakeGraphError(), 0);
    EXPECT_EQ(z100::InPort(z100::kVideoPort), 0x78);
    // The status line on, then the screen cleared.
    EXPECT_EQ(z100::RomLog(), std::string("\x1Bx1\x1BY8 \x1BK\x1BY  \x1B") + "E");
    EXPECT_EQ(state.FontTable[0].Image, &fonts::kCp437_8x8[0][0]);
    // InitGraph itself fills only the table entry. The current image is set when ResetGraphState
    // calls SelectFont, so the entry has to be filled before the reset.
    EXPECT_EQ(state.FontImage, &fonts::kCp437_8x8[0][0]);
  });
}

// Moves the settings off their defaults first, so that a reset which skipped one of them would
// show.
TEST(ResetGraphState, PutsEverySettingBack) {
  OnMachine([] {
    graphics::SetDrawColor(3);
    graphics::SetBackColor(4);
    graphics::SetViewWindow(10, 10, 100, 100, false);
    graphics::SelectFill(7, 2);
    graphics::SelectLineStyle(1, 0, 3);
    graphics::SetTextAlign(1, 1);
    graphics::SelectFont(0, 1, 3);
    graphics::MovePen(5, 6);
    // Pattern 99 is refused, which leaves -11 pending for the reset to clear and keeps pattern 7
    // in place.
    graphics::SelectFill(99, 1);
    graphics::ResetGraphState();
    EXPECT_EQ(state.ResultCode, 0);
    EXPECT_EQ(state.DrawColour, 7);
    EXPECT_EQ(state.BackColour, 0);
    EXPECT_EQ(state.CurrentX, 0);
    EXPECT_EQ(state.CurrentY, 0);
    EXPECT_EQ(state.ViewLeft, 0);
    EXPECT_EQ(state.ViewTop, 0);
    EXPECT_EQ(state.ViewRight, 639);
    EXPECT_EQ(state.ViewBottom, 224);
    EXPECT_TRUE(state.ClipOn);
    EXPECT_EQ(state.FillPatternNumber, 0);
    EXPECT_EQ(state.FillColour, 7);
    // Pattern 0 copies eight zero rows over the hatch of pattern 7.
    EXPECT_EQ(state.FillRows, (std::array<uint8_t, 8>{}));
    EXPECT_EQ(state.LineStyle, 0);
    // Style 0 takes its pattern from the style table; the pattern argument of 0 that the reset
    // passes is not used.
    EXPECT_EQ(state.LinePattern, 0xFFFF);
    EXPECT_EQ(state.LineThickness, 1);
    EXPECT_EQ(state.FontNumber, 0);
    EXPECT_EQ(state.TextDirection, 0);
    EXPECT_EQ(state.CharSize, 1);
    EXPECT_EQ(state.AlignH, 0);
    EXPECT_EQ(state.AlignV, 2);
    EXPECT_EQ(state.TopHeight, 7);
    // A size of 0 means the library owns no font block, which is what ReleaseFontFile tests before
    // it frees.
    EXPECT_EQ(state.FontImageSize, 0);
  });
}

TEST(ClearGraphScreen, ClearsThroughTheRomAndSendsThePenHome) {
  OnMachine([] {
    graphics::SetViewWindow(10, 10, 100, 100, true);
    graphics::MovePen(30, 40);
    // Start-up has already logged the same clearing bytes, so the log must be emptied for the
    // check to prove anything.
    z100::ClearRomLog();
    graphics::ClearGraphScreen();
    EXPECT_EQ(z100::RomLog(), std::string("\x1BY8 \x1BK\x1BY  \x1B") + "E");
    EXPECT_EQ(state.CurrentX, 0);
    EXPECT_EQ(state.CurrentY, 0);
    EXPECT_EQ(state.ViewLeft, 10);  // the viewport stays
  });
}

TEST(SetViewWindow, TakesOnlyProperRectanglesOnTheScreen) {
  struct Case {
    int16_t x1, y1, x2, y2;
    bool taken;
  };
  // The edges on both sides: 639 and 224 are the last column and row, 640 and 225 one too far.
  // Equal left and right edges (10, 10) are refused, so the smallest viewport is two pixels each
  // way, as in 100 to 101.
  const Case cases[] = {
      {0, 0, 639, 224, true}, {0, 0, 640, 224, false}, {10, 5, 10, 50, false}, {-1, 0, 100, 100, false},
      {0, 0, 100, 225, false}, {5, 50, 100, 49, false}, {100, 100, 101, 101, true},
  };
  OnMachine([&] {
    for (const Case& c : cases) {
      // A known viewport with clipping off, so that a refusal shows as all five values unchanged.
      // It must come before the bad fill, because a viewport that is taken would clear the pending
      // error.
      graphics::SetViewWindow(1, 2, 3, 4, false);
      graphics::SelectFill(13, 0);  // a pending error
      graphics::SetViewWindow(c.x1, c.y1, c.x2, c.y2, true);
      const std::array<int, 5> got{state.ViewLeft, state.ViewTop, state.ViewRight, state.ViewBottom, state.ClipOn};
      const std::array<int, 5> want =
          c.taken ? std::array<int, 5>{c.x1, c.y1, c.x2, c.y2, 1} : std::array<int, 5>{1, 2, 3, 4, 0};
      EXPECT_EQ(got, want) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
      // Taking a viewport discards a pending error; a refusal leaves it.
      EXPECT_EQ(graphics::TakeGraphError(), c.taken ? 0 : -11);
    }
  });
}

TEST(SetViewWindow, MovesTheOriginOfDrawingButNotThePen) {
  OnMachine([] {
    graphics::MovePen(3, 4);
    graphics::SetViewWindow(100, 50, 200, 100, true);
    EXPECT_EQ(state.CurrentX, 3);
    EXPECT_EQ(state.CurrentY, 4);
    // Viewport point (0, 0) lands on absolute pixel (100, 50), which Pixel reads straight from the
    // planes.
    graphics::PlotPoint(0, 0, 5);
    EXPECT_EQ(graphics_test::Pixel(100, 50), 5);
    // The screen's right edge, not the viewport's 200.
    EXPECT_EQ(graphics::MaxScreenX(), 639);
  });
}

TEST(SelectFill, RefusesBadPatternsAndColoursAndKeepsUserRows) {
  OnMachine([] {
    graphics::SelectFill(7, 2);
    const auto hatch = state.FillRows;
    EXPECT_EQ(hatch, (std::array<uint8_t, 8>{0x22, 0x22, 0xFF, 0x22, 0x22, 0x22, 0xFF, 0x22}));
    // Taking the code here also empties it, so each -11 in the loop comes from that pass's own
    // call.
    EXPECT_EQ(graphics::TakeGraphError(), 0);
    // 13 is one past the last pattern and 8 one past the last colour. Both are checked before
    // anything is stored, so a bad colour does not let its good pattern through.
    for (auto [pattern, colour] : {std::pair<uint16_t, uint16_t>{13, 1}, {0xFFFF, 1}, {1, 8}}) {
      graphics::SelectFill(pattern, colour);
      EXPECT_EQ(graphics::TakeGraphError(), -11) << pattern << " " << colour;
      EXPECT_EQ(state.FillPatternNumber, 7);
      EXPECT_EQ(state.FillColour, 2);
      EXPECT_EQ(state.FillRows, hatch);
    }
    // Pattern 12 keeps the rows there are, and clears a pending error.
    graphics::SelectFill(13, 1);
    graphics::SelectFill(12, 3);
    EXPECT_EQ(state.FillPatternNumber, 12);
    EXPECT_EQ(state.FillColour, 3);
    EXPECT_EQ(state.FillRows, hatch);
    EXPECT_EQ(graphics::TakeGraphError(), 0);
  });
}

// Style and thickness are checked separately, so one call can store one part, refuse the other and
// still report -11.
TEST(SelectLineStyle, ChecksEachPartOnItsOwn) {
  struct Case {
    uint16_t style, pattern, thickness;
    uint16_t wantStyle, wantPattern, wantThickness;
    int16_t code;
  };
  // Each case starts from style 3, thin.
  const Case cases[] = {
      {7, 0, 3, 3, 0xF0F0, 3, -11},      // the style refused, the thickness taken
      {1, 0x1234, 2, 1, 0x8888, 1, -11}, // the thickness refused, the style taken
      {0, 0, 1, 0, 0xFFFF, 1, 0},        {2, 0, 1, 2, 0xFF3C, 1, 0},
      {4, 0x1234, 3, 4, 0x1234, 3, 0},
  };
  OnMachine([&] {
    for (const Case& c : cases) {
      // Gives style 3, pattern 0xF0F0 and thickness 1. It does not reset the result code, so the
      // TakeGraphError at the end of each pass is what keeps one case's error out of the next.
      graphics::SelectLineStyle(3, 0, 1);
      graphics::SelectLineStyle(c.style, c.pattern, c.thickness);
      EXPECT_EQ(state.LineStyle, c.wantStyle) << c.style;
      EXPECT_EQ(state.LinePattern, c.wantPattern) << c.style;
      EXPECT_EQ(state.LineThickness, c.wantThickness) << c.style;
      EXPECT_EQ(graphics::TakeGraphError(), c.code) << c.style;
    }
    // A good call does not clear an earlier error.
    graphics::SelectLineStyle(9, 0, 1);
    // Unlike SelectFill and SetViewWindow, SelectLineStyle writes the result code only on failure,
    // so the -11 from style 9 survives this call.
    graphics::SelectLineStyle(0, 0, 1);
    EXPECT_EQ(graphics::TakeGraphError(), -11);
    EXPECT_EQ(graphics::TakeGraphError(), 0);
  });
}

// Needs no machine, since the text depends only on the code passed in. Codes outside the table,
// below or above it, share one text.
TEST(GraphErrorText, TextsOfTheCodesAndUnknownOnes) {
  EXPECT_EQ(graphics::GraphErrorText(0), "No error");
  EXPECT_EQ(graphics::GraphErrorText(-8), "Font file not found");
  EXPECT_EQ(graphics::GraphErrorText(-13), "Invalid font file");
  EXPECT_EQ(graphics::GraphErrorText(-16), "Unknown graphics error");
  EXPECT_EQ(graphics::GraphErrorText(1), "Unknown graphics error");
}

// Compares glyph rows directly, with no drawing. 0xDB must fill all eight rows and 0xB3 must keep
// its two middle bits (0x18) in each, so that stacked cells join without gaps; 0x00 and 0xFF must
// be blank.
TEST(BitmapFont, RowsTheLibraryRelyOn) {
  const std::array<uint8_t, 8> a{0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0x00};
  EXPECT_TRUE(std::equal(a.begin(), a.end(), fonts::kCp437_8x8[0x41]));
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(fonts::kCp437_8x8[0xDB][r], 0xFF);
    EXPECT_EQ(fonts::kCp437_8x8[0xB3][r], 0x18);
    EXPECT_EQ(fonts::kCp437_8x8[0x00][r], 0x00);
    EXPECT_EQ(fonts::kCp437_8x8[0xFF][r], 0x00);
  }
}

}  // namespace
