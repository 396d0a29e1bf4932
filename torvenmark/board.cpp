// The board screen: the blue grid drawn in graphics with its console labels,
// the stroked title and the intro texts, the highlighted target labels, and
// the hit rings, the miss splash and the lines of a sunk ship.
#include <string_view>

#include "console/console.h"
#include "graphics/graphics.h"
#include "mouse/mouse.h"
#include "platform/runtime/runtime.h"
#include "torvenmark/torvenmark.h"

namespace torvenmark {

namespace {

// The pointer: a square with a cross in it, its hot spot at the centre.
constexpr uint8_t kPointerHotX = 7, kPointerHotY = 7;
constexpr uint16_t kPointerMasks[32] = {
    // screen mask
    0xFC3F, 0xFC3F, 0x0000, 0x0000, 0x0C30, 0x0C30, 0x0000, 0x0000,
    0x0000, 0x0C30, 0x0C30, 0x0000, 0x0000, 0xFC3F, 0xFC3F, 0xFFFF,
    // cursor mask
    0x0180, 0x0180, 0x7FFE, 0x6186, 0x6186, 0x6186, 0x6186, 0xFFFF,
    0x6186, 0x6186, 0x6186, 0x6186, 0x7FFE, 0x0180, 0x0180, 0x0000,
};

// The pointer stays over the grid, so a click always names a grid point.
constexpr uint16_t kPointerLeft = 265, kPointerTop = 16, kPointerRight = 620, kPointerBottom = 170;
constexpr uint16_t kPointerOption = 2;

constexpr uint16_t kBlack = 0, kBlue = 1, kCyan = 5, kYellow = 6, kGreen = 4, kWhite = 7;
constexpr uint16_t kRings = 8;  // rings of radius 0, 2, .. 14 in colours 0..7
constexpr uint16_t kSplashRadius = 20;

// Drawing that the original machine needed time for gets a short pause per
// ring or line, so that the splash and the sinking are seen as they grow.
constexpr uint16_t kDrawStep = 30;

uint8_t ColumnLabelX(int column) { return static_cast<uint8_t>(5 * column + 31); }
uint8_t RowLabelY(int row) { return static_cast<uint8_t>(2 * row + 1); }

void WriteLabel(uint8_t x, uint8_t y, int number, uint8_t fg, uint8_t bg) {
  console::SetColours(fg, bg);
  console::MoveCursor(x, y);
  runtime::Write(number);
}

void Rings(int column, int row) {
  for (uint16_t k = 0; k < kRings; ++k) {
    graphics::SetDrawColor(k);
    graphics::DrawCircle(static_cast<int16_t>(GridX(column)), static_cast<int16_t>(GridY(row)),
                         static_cast<uint16_t>(2 * k));
    console::Pause(kDrawStep);
  }
}

[[noreturn]] void FontFailure() {
  const int16_t code = graphics::TakeGraphError();
  console::SetColours(kWhite, kBlack);
  console::MoveCursor(1, 21);
  runtime::WriteLn("Triplex: ", graphics::GraphErrorText(code));
  runtime::Halt(1);
}

}  // namespace

void DrawBoard() {
  console::SetColours(kWhite, kBlack);
  int16_t driver = 0, mode = 0;
  graphics::InitGraph(driver, mode, "");
  console::CursorOff();

  mouse::MouseLimits(kPointerLeft, kPointerTop, kPointerRight, kPointerBottom);
  mouse::MouseSetPointer(kPointerHotX, kPointerHotY, kPointerMasks);
  mouse::MouseSetOption(kPointerOption);

  console::SetBackground(kBlack);
  console::ClearWindow();

  // The empty pattern fills in the background colour: the board is blue.
  graphics::SelectFill(graphics::kEmptyFill, kBlack);
  graphics::SetBackColor(kBlue);
  graphics::FillBox(248, 0, 629, 175);

  console::SetColours(kWhite, kBlue);
  graphics::SetDrawColor(kBlack);
  for (int i = 1; i <= kGridSize; ++i) {
    graphics::DrawLine(264, static_cast<int16_t>(GridY(i)), 614, static_cast<int16_t>(GridY(i)));
    console::MoveCursor(ColumnLabelX(i), 1);
    runtime::Write(i);
    console::MoveCursor(32, RowLabelY(i));
    runtime::Write(i);
    graphics::SetBackColor(kBlack);
    graphics::SelectLineStyle(0, 0, graphics::kThick);
    graphics::DrawLine(static_cast<int16_t>(GridX(i) + 1), 9, static_cast<int16_t>(GridX(i) + 1), 170);
    graphics::SelectLineStyle(0, 0, graphics::kThin);
  }

  if (graphics::AttachFont(state.fontImage, state.fontSize) < 0) FontFailure();

  graphics::SetDrawColor(kCyan);
  graphics::SelectFont(graphics::kTriplexFont, graphics::kHorizontal, 5);
  graphics::MovePen(0, 0);
  graphics::DrawText("TORVENMARK");

  console::MoveCursor(1, 6);
  console::SetColours(kWhite, kBlack);

  graphics::SetDrawColor(kYellow);
  graphics::SelectFont(graphics::kDefaultFont, graphics::kHorizontal, 1);
  const int16_t h = static_cast<int16_t>(graphics::TextPixelHeight("M"));
  graphics::MovePen(0, 54);
  graphics::DrawText("Object: Locate and sink the");
  graphics::MovePen(0, static_cast<int16_t>(h + 58));
  graphics::DrawText("hidden ships on the grid.");

  graphics::SetDrawColor(kGreen);
  graphics::MovePen(0, 90);
  graphics::DrawText("A ship may be 1 to");
  graphics::MovePen(0, static_cast<int16_t>(h + 94));
  graphics::DrawText("6 units long.");

  console::MoveCursor(1, 21);
  runtime::WriteLn("The standard version of the game requires that you hit all parts of the ship");
  runtime::WriteLn("to sink it.  The modified version allows a single hit anywhere to sink it.");
}

void HighlightRow(int row) {
  WriteLabel(32, RowLabelY(state.highlightedRow), state.highlightedRow, kWhite, kBlue);
  state.highlightedRow = static_cast<int16_t>(row);
  WriteLabel(32, RowLabelY(row), row, kBlue, kWhite);
  console::SetColours(kWhite, kBlack);
}

void HighlightColumn(int column) {
  WriteLabel(ColumnLabelX(state.highlightedColumn), 1, state.highlightedColumn, kWhite, kBlue);
  state.highlightedColumn = static_cast<int16_t>(column);
  WriteLabel(ColumnLabelX(column), 1, column, kBlue, kWhite);
  console::SetColours(kWhite, kBlack);
}

void DrawHitBurst(int step) {
  graphics::SetDrawColor(static_cast<uint16_t>(step));
  graphics::DrawCircle(static_cast<int16_t>(GridX(state.targetColumn)),
                       static_cast<int16_t>(GridY(state.targetRow)), static_cast<uint16_t>(2 * step));
}

void DrawMissSplash() {
  const int16_t x = static_cast<int16_t>(GridX(state.targetColumn));
  const int16_t y = static_cast<int16_t>(GridY(state.targetRow));
  Rings(state.targetColumn, state.targetRow);
  // Wiped in the board's blue, grid lines near the point too.
  graphics::SetDrawColor(kBlue);
  for (int r = kSplashRadius; r >= 0; --r) {
    graphics::DrawCircle(x, y, static_cast<uint16_t>(r));
    console::Pause(kDrawStep);
  }
  graphics::DrawLine(static_cast<int16_t>(x - 4), y, static_cast<int16_t>(x + 4), y);
}

void DrawSunkShip(bool fromTarget) {
  const int16_t ship = state.board[state.targetColumn][state.targetRow].ship;
  bool havePrevious = fromTarget;
  int previousColumn = state.targetColumn, previousRow = state.targetRow;
  for (int column = 1; column <= kGridSize; ++column) {
    for (int row = 1; row <= kGridSize; ++row) {
      if (state.board[column][row].ship != ship) continue;
      if (havePrevious) {
        graphics::SetDrawColor(kWhite);
        graphics::DrawLine(static_cast<int16_t>(GridX(previousColumn)), static_cast<int16_t>(GridY(previousRow)),
                           static_cast<int16_t>(GridX(column)), static_cast<int16_t>(GridY(row)));
        console::Pause(kDrawStep);
        previousColumn = column;
        previousRow = row;
      }
      if (state.modifiedVersion) {
        havePrevious = true;
        previousColumn = column;
        previousRow = row;
        state.board[column][row].shot = 1;
        Rings(column, row);
      }
    }
  }
}

}  // namespace torvenmark
