// Window scrolling and screen regions: which bytes move, the buffer's
// format and size, and a region put back at another place.
#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "console/fixture_test.h"
#include "platform/z100/z100.h"

namespace {

using console_test::PlaneByte;
using console_test::RunConsole;
using console_test::ScreenText;
using console_test::Sent;
using console_test::SetPlaneByte;

// A byte that tells plane, row, scan line and column apart.
uint8_t Mark(int p, int x, int y, int s) { return static_cast<uint8_t>(p * 101 + y * 31 + s * 7 + x); }

void MarkScreen() {
  for (int p = 0; p < 3; ++p)
    for (int y = 0; y < 25; ++y)
      for (int s = 0; s < 9; ++s)
        for (int x = 0; x < 80; ++x) SetPlaneByte(p, x, y, s, Mark(p, x, y, s));
}

// The row (0-based) whose marks cell x, y now holds, or -1 for none.
int RowOf(int x, int y) {
  for (int from = 0; from < 25; ++from) {
    bool all = true;
    for (int p = 0; p < 3 && all; ++p)
      for (int s = 0; s < 9 && all; ++s) all = PlaneByte(p, x, y, s) == Mark(p, x, from, s);
    if (all) return from;
  }
  return -1;
}

TEST(Regions, ScrollRowsMovesTheWindowColumnsOfTheRowsOnly) {
  RunConsole([] {
    console::SetWindow(11, 3, 20, 9);
    MarkScreen();
    console::ScrollRows(3, 6, 1);
    const int up[] = {0, 1, 3, 4, 5, 6, 6, 7};  // rows 0-7 after moving 3-6 up
    for (int y = 0; y < 8; ++y) {
      EXPECT_EQ(RowOf(10, y), up[y]) << y;
      EXPECT_EQ(RowOf(19, y), up[y]) << y;
      EXPECT_EQ(RowOf(9, y), y) << y;  // beside the window nothing moves
      EXPECT_EQ(RowOf(20, y), y) << y;
    }
    MarkScreen();
    console::ScrollRows(3, 6, -2);
    const int down[] = {0, 1, 2, 3, 3, 4, 5, 6, 8};
    for (int y = 0; y < 9; ++y) EXPECT_EQ(RowOf(15, y), down[y]) << y;

    MarkScreen();
    console::ScrollRows(5, 4, 1);   // last before first
    console::ScrollRows(0, 4, 1);   // row 0 has no row above it
    console::ScrollRows(20, 24, -1);  // nor row 24 one below
    for (int y = 0; y < 25; ++y) EXPECT_EQ(RowOf(15, y), y) << y;
  });
}

TEST(Regions, ScrollWindowUpMovesTheWindowAndBlanksItsBottomRow) {
  RunConsole([] {
    MarkScreen();
    EXPECT_EQ(Sent(console::ScrollWindowUp), "");  // the full screen is the ROM's to scroll
    for (int y = 0; y < 25; ++y) EXPECT_EQ(RowOf(40, y), y);

    console::SetColours(7, 4);
    console::SetWindow(11, 3, 20, 6);
    console::MoveCursor(7, 4);
    console::ScrollWindowUp();
    EXPECT_EQ(RowOf(10, 2), 3);
    EXPECT_EQ(RowOf(19, 4), 5);
    for (int s = 0; s < 9; ++s) {  // green
      EXPECT_EQ(PlaneByte(0, 10, 5, s), 0x00);
      EXPECT_EQ(PlaneByte(2, 19, 5, s), 0xFF);
    }
    EXPECT_EQ(RowOf(20, 5), 5);
    EXPECT_EQ(console::CursorColumn(), 7);
    EXPECT_EQ(console::CursorRow(), 4);

    // One row high: only blanked.
    MarkScreen();
    console::SetWindow(31, 10, 40, 10);
    console::ScrollWindowUp();
    EXPECT_EQ(RowOf(35, 8), 8);
    EXPECT_EQ(PlaneByte(2, 35, 9, 0), 0xFF);
    EXPECT_EQ(PlaneByte(1, 35, 9, 0), 0x00);
  });
}

TEST(Regions, ABufferHoldsRowsColumnsThenRowsScanLinesAndPlanes) {
  RunConsole([] {
    EXPECT_EQ(console::RegionBufferSize(30, 10, 50, 16), 3971);
    EXPECT_EQ(console::RegionBufferSize(1, 1, 80, 25), 54002);
    MarkScreen();
    std::vector<uint8_t> buffer(3971 + 1, 0xEE);
    z100::OutPort(z100::kVideoPort, 0xF8);
    console::SaveRegion(30, 10, 50, 16, buffer.data(), buffer.size());
    EXPECT_EQ(z100::InPort(z100::kVideoPort), 0xF8);
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(buffer[1], 21);
    EXPECT_EQ(buffer[3971], 0xEE);  // nothing past its size
    size_t i = 2;
    for (int y = 9; y < 16; ++y)
      for (int s = 0; s < 9; ++s)
        for (int p = 0; p < 3; ++p)
          for (int x = 29; x < 50; ++x, ++i) ASSERT_EQ(buffer[i], Mark(p, x, y, s)) << p << " " << x << "," << y;

    // Back at another place, with bit 7 of port 0xD8 on meanwhile: each
    // byte reaches its own plane, the character lines stay.
    console_test::FillPlanes(0);
    SetPlaneByte(2, 0, 0, z100::kCharLine, 'c');
    console::RestoreRegion(1, 1, buffer.data(), buffer.size());
    EXPECT_EQ(z100::InPort(z100::kVideoPort), 0xF8);
    for (int p = 0; p < 3; ++p) {
      EXPECT_EQ(PlaneByte(p, 0, 0, 0), Mark(p, 29, 9, 0));
      EXPECT_EQ(PlaneByte(p, 20, 6, 8), Mark(p, 49, 15, 8));
      EXPECT_EQ(PlaneByte(p, 21, 0, 0), 0);
      EXPECT_EQ(PlaneByte(p, 0, 7, 0), 0);
    }
    EXPECT_EQ(PlaneByte(2, 0, 0, z100::kCharLine), 'c');
  });
}

TEST(Regions, AWholeScreenComesBackAsItWas) {
  RunConsole([] {
    console::SetColours(6, 1);
    console::ClearWindow();
    console::WriteCentred("over the top", 1);
    console::DrawBox(1, 2, 80, 25);
    std::vector<uint8_t> buffer(console::RegionBufferSize(1, 1, 80, 25));
    console::SaveRegion(1, 1, 80, 25, buffer.data(), buffer.size());
    const std::string top = ScreenText(1), frame = ScreenText(25);
    console::FillRect(1, 1, 80, 25, 0);
    console::RestoreRegion(1, 1, buffer.data(), buffer.size());
    EXPECT_EQ(ScreenText(1), top);
    EXPECT_EQ(ScreenText(25), frame);
    EXPECT_EQ(PlaneByte(0, 40, 12, 4), 0xFF);  // the blue inside
  });
}

TEST(Regions, ARegionThatWouldNotFitOnTheScreenIsNotPutBack) {
  RunConsole([] {
    std::vector<uint8_t> buffer(console::RegionBufferSize(1, 1, 21, 7));
    console::FillRect(1, 1, 21, 7, 7);
    console::SaveRegion(1, 1, 21, 7, buffer.data(), buffer.size());
    console::FillRect(1, 1, 80, 25, 0);
    console::RestoreRegion(61, 1, buffer.data(), buffer.size());  // columns 61-81
    console::RestoreRegion(1, 20, buffer.data(), buffer.size());  // rows 20-26
    console::RestoreRegion(0, 1, buffer.data(), buffer.size());
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 128; x += 9) EXPECT_EQ(PlaneByte(0, x, y, 0), 0) << x << "," << y;
    console::RestoreRegion(60, 19, buffer.data(), buffer.size());  // just fits
    EXPECT_EQ(PlaneByte(1, 79, 24, 8), 0xFF);
  });
}

}  // namespace
