// The board screen of TORVENMARK: the highlighted labels and the pixels the
// shot animations leave on the grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "host/host.h"
#include "platform/z100/z100.h"
#include "tests/torvenmark/machine.h"
#include "torvenmark/torvenmark.h"

namespace {

using torvenmark::GridX;
using torvenmark::GridY;
using torvenmark::state;
using torvenmark_test::RunOnMachine;

// Colours of the label cell: foreground * 16 + background, from the screen.
int LabelColours(int column, int row) {
  host::Screen s;
  z100::Render(s);
  const host::Cell& c = s.cells[(row - 1) * host::kCols + column - 1];
  return c.fg * 16 + c.bg;
}

int rowLabels[10];

TEST(Board, HighlightingTheHighlightedRowAgainKeepsItHighlighted) {
  ASSERT_EQ(RunOnMachine([] {
              torvenmark::DrawBoard();
              torvenmark::HighlightRow(3);
              torvenmark::HighlightRow(3);
              for (int row = 1; row <= 9; ++row) rowLabels[row] = LabelColours(32, 2 * row + 1);
            }),
            0);
  for (int row = 1; row <= 9; ++row) EXPECT_EQ(rowLabels[row], row == 3 ? 0x17 : 0x71) << row;
}

std::vector<int> seen;  // colours of chosen pixels, and a shot flag
int shotFlag = 0;

void Sink(bool modified, std::initializer_list<std::pair<int, int>> points, int targetColumn, int targetRow) {
  torvenmark::DrawBoard();
  state.modifiedVersion = modified;
  for (const auto& [column, row] : points) state.board[column][row].ship = 1;
  state.targetColumn = static_cast<int16_t>(targetColumn);
  state.targetRow = static_cast<int16_t>(targetRow);
  torvenmark::DrawSunkShip(!modified);
}

TEST(Board, AOnePointShipSunkInTheModifiedVersionShowsRingsAndNoLine) {
  ASSERT_EQ(RunOnMachine([] {
              Sink(true, {{5, 5}}, 5, 5);
              const int x = GridX(5), y = GridY(5);
              // The centre keeps the innermost ring's black: no white line over it.
              seen = {graphics::ReadPoint(x, y), graphics::ReadPoint(x + 2, y), graphics::ReadPoint(x + 14, y)};
              shotFlag = state.board[5][5].shot;
            }),
            0);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 7}));
  EXPECT_EQ(shotFlag, 1);
}

// Standard version: a white line from the point just hit to the ship's first
// point, then on from point to point; no rings and no marks.
TEST(Board, AShipSunkInTheStandardVersionIsJoinedFromThePointHit) {
  ASSERT_EQ(RunOnMachine([] {
              Sink(false, {{1, 1}, {2, 1}, {3, 1}}, 3, 1);
              const int y = GridY(1);
              seen = {graphics::ReadPoint(GridX(1), y), graphics::ReadPoint(GridX(1) + 2, y),
                      graphics::ReadPoint(GridX(2) + 20, y), graphics::ReadPoint(GridX(3), y),
                      graphics::ReadPoint(GridX(3) + 20, y)};
              shotFlag = state.board[1][1].shot;
            }),
            0);
  EXPECT_EQ(seen, (std::vector<int>{7, 7, 7, 7, 0}));
  EXPECT_EQ(shotFlag, 0);
}

// The splash is wiped in the board's blue: the grid lines near the point are
// gone, those farther away stay.
TEST(Board, AMissLeavesABlueGapInTheGrid) {
  ASSERT_EQ(RunOnMachine([] {
              torvenmark::DrawBoard();
              state.targetColumn = 5;
              state.targetRow = 5;
              torvenmark::DrawMissSplash();
              const int x = GridX(5), y = GridY(5);
              // The point, the column line above it, the row line beside it and beyond the splash.
              seen = {graphics::ReadPoint(x, y), graphics::ReadPoint(x + 1, y - 8), graphics::ReadPoint(x + 18, y),
                      graphics::ReadPoint(x + 30, y)};
            }),
            0);
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 0}));
}

}  // namespace
