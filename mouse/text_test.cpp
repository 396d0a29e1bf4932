// The QUOMBEX build: limits in text cells and the position read back as a
// column and a row, clicks held inside the limits.
#include <gtest/gtest.h>

#include "host/test_api.h"
#include "mouse/mouse.h"
#include "platform/z100/z100.h"

namespace {

struct Cell {
  uint16_t column, row, buttons;
};
std::vector<Cell> cells;

void ReadClicks() {
  mouse::MouseInit();
  mouse::MouseLimits(67, 3, 77, 22);
  for (int i = 0; i < 3; ++i) {
    while (!mouse::MouseClicked()) {
      dos::Regs r;
      dos::FarCall(z100::kBiosConsoleStatus, r);  // the wait polls the keyboard
    }
    Cell c;
    mouse::MouseTextPosition(c.column, c.row, c.buttons);
    cells.push_back(c);
  }
}

TEST(TextBuild, ClicksComeBackAsCellsInsideTheLimits) {
  mouse::Reset();
  cells.clear();
  const char* script =
      "cell left 70 10\n"
      "cell right 1 1\n"       // before the first cell of the limits
      "click left 639 224\n";  // past the last
  host::test::RunHeadless({}, script, [] { return z100::Boot(ReadClicks); });
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].column, 70);
  EXPECT_EQ(cells[0].row, 10);
  EXPECT_EQ(cells[1].column, 67);
  EXPECT_EQ(cells[1].row, 3);
  EXPECT_EQ(cells[2].column, 77);
  EXPECT_EQ(cells[2].row, 22);
  // The release is in before the position is read: no button held.
  for (const Cell& c : cells) EXPECT_EQ(c.buttons, 0);
  EXPECT_EQ(mouse::state.eventButtons, 1);  // as the last press found them
  EXPECT_EQ(mouse::state.eventX, 615);      // pixels: the last column's right edge
  EXPECT_EQ(mouse::state.eventY, 197);
}

}  // namespace
