// The game: start-up, the fleet hidden at random, the shot loop with its
// keys and clicks, the hit and miss reports with the taunts and remarks, the
// counts, the final rating and the question whether to play again.
#include <string_view>

#include "console/console.h"
#include "fonts/fonts.h"
#include "graphics/graphics.h"
#include "mouse/mouse.h"
#include "platform/runtime/runtime.h"
#include "torvenmark/torvenmark.h"

namespace torvenmark {

// The one shared record of a game: board.cpp draws from it, and the functions below pass targets,
// flags and counts to each other through it.
State state;

// Assigning a fresh State wipes the font pointer and size too, so both are put back afterwards;
// DrawBoard hands them to AttachFont on each round.
void Reset() {
  state = State();
  state.fontImage = fonts::kTriplexChr;
  state.fontSize = fonts::kTriplexChrSize;
}

// Without the resets, a quitProgram left true by an earlier run would make TorvenmarkMain skip its
// loop and play nothing.
void Program() {
  console::Reset();
  graphics::Reset();
  mouse::Reset();
  Reset();
  TorvenmarkMain();
}

namespace {

constexpr uint16_t kLeftButton = 1, kRightButton = 2;

// Entry 0 is a filler, so that taunt numbers 1 to kTauntCount index the table directly.
constexpr std::string_view kTaunts[kTauntCount + 1] = {
    "",
    "Splash",
    "Guess what!! - You missed.",
    "Another shot in the drink",
    "Great shot - We'll have fish for lunch.",
    "Now let's see if you can hit a ship.",
    "It's a good thing you don't have to buy your shells!",
    "The Navy wants you to take a refresher course.",
    "If you did this for a living you'd be in big trouble!",
    "You just sank two lovers in a canoe - no points for that.",
    "It sure is fun when you hit a ship - But... you missed.",
    "Go directly to jail. Do NOT pass GO... Oops! Wrong game.",
    "Boo-Hoo! You sank my rubber ducky - no points for you.",
    "Is this the best you can do?!",
    "You missed! Remember, these shells are not tax deductible.",
    "Better find a lot of tin cans.  You just hit Charlie Tuna.",
    "Maybe you should practice on the broad side of a barn!",
};

// The rating for a percentage: the first row whose bound it does not pass.
struct Rating {
  int upTo;
  std::string_view text;
};
// The bounds must rise, since EndOfGame stops at the first match: 10 gets the first text, 11 the
// second. The last bound of 100 catches the rest, as hits never exceed shots.
constexpr Rating kRatings[] = {
    {10, "You need more practice, right?"},
    {20, "You played a very good game."},
    {30, "You are an excellent player."},
    {100, "With a score like that you are ready to play Star Wars!"},
};

// A ship grows from its first point by one of these steps.
struct Step {
  int column, row;
};
// Indexed by the directions 1 to 4 that PlaceShips draws; entry 0 would never leave the spot. No
// step goes back a column, and only the last goes up a row.
constexpr Step kDirections[5] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {1, -1}};
constexpr int kMaxShipLength = 6;
constexpr int kStartLimit = 7;  // a ship starts in columns and rows 1..7

bool OnGrid(int column, int row) {
  return column >= 1 && column <= kGridSize && row >= 1 && row <= kGridSize;
}

// Takes the column first, unlike FireShot, and does not check the range itself; PlaceShips asks
// OnGrid before it comes here.
Cell& At(int column, int row) { return state.board[column][row]; }

enum class Input { Key, Click };

// Waits for a key or a click; a key wins when both are there, and the click
// then stays pending.
Input WaitForKeyOrClick() {
  for (;;) {
    if (console::KeyWaiting()) return Input::Key;
    if (mouse::MouseClicked()) return Input::Click;
  }
}

// One key, upper-cased. An extended key is read whole (its code follows the
// 0) and gives 0, so its code byte is never taken for a letter or a digit.
char ReadKey() {
  const uint8_t key = console::ReadKeyCode();
  if (key == 0) {
    if (console::state.PendingKey != 0) console::ReadKeyCode();
    return 0;
  }
  return key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : static_cast<char>(key);
}

// "1" to "9" or "Q"; every other key is ignored.
char ReadTargetKey() {
  for (;;) {
    const char key = ReadKey();
    if (key == 'Q' || (key >= '1' && key <= '9')) return key;
  }
}

void ClearMessageRows() {
  console::MoveCursor(1, 21);
  console::ClearToWindowEnd();
  console::MoveCursor(1, 25);
  console::ClearToLineEnd();
}

// The number is the count of ships sunk so far, not the ship's number on the board, so shipsSunk
// must be raised before the call.
void WriteSunkLine() {
  console::MoveCursor(25, 22);
  runtime::Write("Ship number ", state.shipsSunk, " has been sunk.");
}

}  // namespace

// Adding half the divisor before dividing does the rounding: 6 in 80 gives (1200 + 80) / 160 = 8.
// No shots gives 0 instead of a division by zero.
int HitPercentage(unsigned hits, unsigned shots) {
  if (shots == 0) return 0;
  // In whole numbers, so a decimal half (6 in 80 is 7.5) always rounds up.
  return static_cast<int>((200 * hits + shots) / (2 * shots));
}

int NearestLine(int offset, int spacing) {
  if (offset < 0) return 1;
  int line = offset / spacing;
  if (offset % spacing >= spacing / 2) ++line;
  // A position the pointer limits did not hold still names a grid point.
  return line < 1 ? 1 : line > kGridSize ? kGridSize : line;
}

// Expects the board and shipCells to be cleared already, as a nonzero ship number means the point
// is taken.
void PlaceShips() {
  for (int ship = 1; ship <= state.shipCount; ++ship) {
    const int length = runtime::Random(kMaxShipLength) + 1;
    int direction, column, row;
    do {
      direction = runtime::Random(4) + 1;
      column = runtime::Random(kStartLimit) + 1;
      row = runtime::Random(kStartLimit) + 1;
    } while (At(column, row).ship != 0);
    At(column, row).ship = static_cast<int16_t>(ship);
    state.shipCells[ship] = 1;
    while (state.shipCells[ship] < length) {
      column += kDirections[direction].column;
      row += kDirections[direction].row;
      // The edge or another ship cuts the ship short. One starting at column 7, row 1 with step
      // {1, -1} would go to row 0, so it keeps length 1. shipCells therefore holds the true
      // length, which ReportHit compares with the hits.
      if (!OnGrid(column, row) || At(column, row).ship != 0) break;
      At(column, row).ship = static_cast<int16_t>(ship);
      ++state.shipCells[ship];
    }
  }
}

void SetUpGame() {
  DrawBoard();
  console::MoveCursor(10, 24);
  runtime::Write("Do you wish to play the modified version? <N> ");
  if (WaitForKeyOrClick() == Input::Key) {
    // Any key but Y, Enter included, takes the default, the standard version.
    state.modifiedVersion = ReadKey() == 'Y';
  } else {
    state.modifiedVersion = (mouse::state.eventButtons & kRightButton) != 0;
  }
  console::MoveCursor(1, 21);
  console::ClearToWindowEnd();

  state.shots = state.hits = state.missesInARow = state.shipsSunk = 0;
  for (auto& column : state.board) column.fill(Cell{});
  state.shipCells.fill(0);
  state.shipHits.fill(0);

  runtime::Randomize();
  state.shipCount = static_cast<int16_t>(runtime::Random(kMaxShips - 4 + 1) + 4);
  console::MoveCursor(1, 14);
  runtime::WriteLn("There will be ", state.shipCount);
  runtime::WriteLn("ships in this game.");
  runtime::Randomize();
  PlaceShips();

  // HighlightRow and HighlightColumn first repaint the old label, so both need a valid number
  // before the first shot.
  state.highlightedRow = state.highlightedColumn = 1;
  state.lastTaunt = static_cast<int16_t>(runtime::Random(kTauntCount) + 1);
  state.gameOver = false;
  console::CursorOn();
}

// Leaves its answer in state: either a target row and column, or gameOver for Q or a right click,
// which the main loop checks before firing.
void ReadTarget() {
  mouse::MouseShow();
  // "Col: " is written before "Row: " so that the cursor ends up behind "Row: ", where the first
  // digit belongs.
  console::MoveCursor(1, 23);
  runtime::Write("Col: ");
  console::MoveCursor(1, 22);
  runtime::Write("Row: ");
  if (WaitForKeyOrClick() == Input::Key) {
    char key = ReadTargetKey();
    if (key == 'Q') {
      state.gameOver = true;
    } else {
      state.targetRow = static_cast<int16_t>(key - '0');
      HighlightRow(state.targetRow);
      console::MoveCursor(6, 23);
      // Only the keyboard is read here, so a row given by key needs its column by key as well.
      key = ReadTargetKey();
      if (key == 'Q') {
        state.gameOver = true;
      } else {
        state.targetColumn = static_cast<int16_t>(key - '0');
        HighlightColumn(state.targetColumn);
      }
    }
  } else {
    // Undoes the grid's placing on the screen: y 58 gives 54 / 18, row 3; x 300 gives 56 / 40,
    // column 1 with 16 over, too little to round up.
    state.targetRow = static_cast<int16_t>(NearestLine(mouse::state.eventY - 4, 18));
    state.targetColumn = static_cast<int16_t>(NearestLine(mouse::state.eventX - 244, 40));
    HighlightRow(state.targetRow);
    HighlightColumn(state.targetColumn);
    if (mouse::state.eventButtons & kRightButton) state.gameOver = true;
  }
  mouse::MouseHide();
}

// Returns true for a ship. A repeated point returns false without counting as a shot, and
// alreadyTried lets ReportMiss tell it from a real miss.
bool FireShot(int row, int column) {
  Cell& cell = At(column, row);
  if (cell.shot == 1) {
    state.alreadyTried = true;
    return false;
  }
  state.alreadyTried = false;
  ++state.shots;
  cell.shot = 1;
  return cell.ship != 0;
}

void ReportHit() {
  ClearMessageRows();
  // k serves as both colour and ring size in DrawHitBurst, so the rings grow to radius 14 while
  // the text swaps its colours.
  for (int k = 0; k <= 7; ++k) {
    console::Beep();
    console::Pause(125);
    console::MoveCursor(33, 21);
    if (k % 2 == 0) {
      console::SetColours(2, 7);
    } else {
      console::SetColours(7, 2);
    }
    runtime::Write(" Direct Hit! ");
    DrawHitBurst(k);
  }
  console::SetColours(7, 0);
  state.missesInARow = 0;
  ++state.hits;

  const int ship = At(state.targetColumn, state.targetRow).ship;
  if (state.modifiedVersion) {
    ++state.shipsSunk;
    // One hit sinks the ship here. DrawSunkShip also marks its other points as shot, so firing at
    // them later counts as already tried.
    DrawSunkShip(false);
    // A point cannot be counted twice, because FireShot turns repeats away before this is reached.
    WriteSunkLine();
  } else if (++state.shipHits[ship] == state.shipCells[ship]) {
    DrawSunkShip(true);
    ++state.shipsSunk;
    WriteSunkLine();
  }
  state.gameOver = state.shipsSunk == state.shipCount;

  const int left = state.shipCount - state.shipsSunk;
  if (left == 1) {
    console::WriteCentred("Only one more ship to find.  Having fun?", 23);
  } else if (left > 1) {
    console::MoveCursor(32, 23);
    runtime::WriteLn(left, " Ships to go! ");
  }
}

void ReportMiss() {
  ClearMessageRows();
  if (state.alreadyTried) {
    console::WriteCentred("\aYou already tried that spot!  Now try again.", 25);
    // A repeat neither lengthens the run of misses nor draws a splash.
    return;
  }
  ++state.missesInARow;
  if (state.missesInARow <= 4) {
    runtime::Randomize();
    int taunt;
    // Draws again until the taunt differs from the last one, so none appears twice running.
    do {
      taunt = runtime::Random(kTauntCount) + 1;
    } while (taunt == state.lastTaunt);
    state.lastTaunt = static_cast<int16_t>(taunt);
    console::WriteCentred(kTaunts[taunt], 25);
  } else {
    console::MoveCursor(10, 23);
    runtime::Write("You have now missed ", state.missesInARow, " times in a row.");
    console::MoveCursor(10, 24);
    // Misses 5 to 9 show only the count; the extra remark starts at 10.
    if (state.missesInARow == 10) {
      runtime::Write("Don't you feel silly?");
    } else if (state.missesInARow >= 11 && state.missesInARow <= 15) {
      runtime::Write("Surprise! You have been named 'Worst shot of the year'.");
    } else if (state.missesInARow >= 16) {
      runtime::Write("Remember, if you give up - type Q");
    }
  }
  DrawMissSplash();
}

// Overwrites the old numbers without clearing them, which works because the counts only grow
// within a round and DrawBoard clears the window between rounds.
void ShowShotCounts() {
  console::MoveCursor(1, 17);
  runtime::WriteLn("Shots: ", state.shots);
  runtime::WriteLn(" Hits: ", state.hits);
  runtime::WriteLn("Ships: ", state.shipsSunk);
}

void EndOfGame() {
  console::MoveCursor(1, 25);
  console::ClearToLineEnd();
  console::MoveCursor(1, 21);
  console::ClearToWindowEnd();
  // Tells a win from quitting, since gameOver is set in both cases.
  if (state.shipsSunk == state.shipCount) {
    console::WriteCentred("Terrific! You have sunk all the ships.", 21);
    const int percentage = HitPercentage(state.hits, state.shots);
    console::MoveCursor(7, 22);
    runtime::WriteLn("Out of ", state.shots, " shots - you had ", state.hits, " hits, ",
                     "so you hit ", percentage, "% of your shots.");
    for (const Rating& r : kRatings) {
      if (percentage <= r.upTo) {
        console::WriteCentred(r.text, 23);
        break;
      }
    }
  } else {
    console::WriteCentred("Quitting already?!", 21);
  }
  console::WriteCentred("Want to play again? <N>", 24);
  if (WaitForKeyOrClick() == Input::Key) {
    state.quitProgram = ReadKey() != 'Y';
  } else {
    // A left click means no, like the default; a click with the right button alone starts another
    // round.
    state.quitProgram = (mouse::state.eventButtons & kLeftButton) != 0;
  }
}

void TorvenmarkMain() {
  console::ConsoleInit();
  mouse::MouseInit();
  while (!state.quitProgram) {
    SetUpGame();
    do {
      ReadTarget();
      // Quitting must skip the shot, as the target may still be the previous one or only half
      // entered.
      if (!state.gameOver) {
        if (FireShot(state.targetRow, state.targetColumn)) {
          ReportHit();
        } else {
          ReportMiss();
        }
      }
      ShowShotCounts();
    } while (!state.gameOver);
    EndOfGame();
  }
  console::SetColours(4, 0);
  console::ClearWindow();
  runtime::WriteLn("Thanks for playing.  Come again!");
  runtime::Halt(0);
}

}  // namespace torvenmark
