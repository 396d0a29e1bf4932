// The board of VOLTRIX and what changes on it: titled boxes, the player-entry
// and winner boxes, the rows of dice and their faces, the players' totals,
// the ROUND POINTS box with its status field, and the last-turn notice.
#include "platform/runtime/runtime.h"
#include "voltrix/build.h"
#include "voltrix/voltrix.h"

namespace voltrix {

namespace {

using build::Colour;

// Paints the game on an 80 by 25 text screen through the build's screen services and the runtime's
// output. DrawTitledBox leaves the window set to the box interior, so its callers write at
// positions relative to the box and go back to the full screen before using absolute ones. The
// dice routines take their row from round.dieRow, which must be set before a die is drawn or
// cleared. Names, totals and points are only read here.
GameState& game = state.game;
RoundState& round = state.round;

constexpr char kPip = '\x02';
constexpr int kFaceWidth = 9, kFaceHeight = 5;

// The pips of each face: one mask of the seven inner cells per inner row,
// bit 0 the leftmost.
constexpr uint8_t kPips[7][3] = {
    {},
    {0, 1 << 3, 0},
    {1 << 3, 0, 1 << 3},
    {1 << 1, 1 << 3, 1 << 5},
    {1 << 1 | 1 << 5, 0, 1 << 1 | 1 << 5},
    {1 << 1 | 1 << 5, 1 << 3, 1 << 1 | 1 << 5},
    {1 << 1 | 1 << 3 | 1 << 5, 0, 1 << 1 | 1 << 3 | 1 << 5},
};

struct Box {
  int x1, y1, x2, y2;
};
constexpr Box kPlayerBoxes[7] = {
    {}, {2, 20, 19, 20}, {62, 20, 79, 20}, {2, 23, 19, 23},
    {22, 23, 39, 23}, {42, 23, 59, 23}, {62, 23, 79, 23},
};
struct Place {
  int x, y;
};
// Each total starts two columns inside the left edge of its player's box, so the two tables must
// change together.
constexpr Place kTotalPlaces[7] = {{}, {4, 20}, {64, 20}, {4, 23}, {24, 23}, {44, 23}, {64, 23}};

constexpr int kStatusColumn = 39, kStatusRow = 20, kStatusWidth = 20;

void FullScreen() { build::SetWindow(1, 1, 80, 25); }

void SetColours(Colour foreground, Colour background) {
  build::SetTextColour(foreground);
  build::SetTextBackground(background);
}

void HorizontalEdge(int x1, int x2, int y, char left, char right) {
  build::GoToXY(x1 - 1, y);
  runtime::WriteItem(runtime::Output, left);
  WriteRepeated('\xCD', x2 - x1 + 1);
  runtime::Write(right);
}

void ClearStatusField() {
  build::GoToXY(kStatusColumn, kStatusRow);
  WriteRepeated(' ', kStatusWidth);
}

std::string_view NameOrDash(int player) {
  if (player > game.playerCount || game.names[player].empty()) return "-";
  return game.names[player].view();
}

}  // namespace

void WriteRepeated(char c, int count) {
  for (int i = 0; i < count; ++i) runtime::WriteItem(runtime::Output, c);
  runtime::EndWrite(runtime::Output);
}

// The background in force fills the whole box, border included, so callers set the colours first.
void DrawTitledBox(int x1, int y1, int x2, int y2, std::string_view title) {
  build::SetWindow(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
  build::ClearScreen();
  FullScreen();
  HorizontalEdge(x1, x2, y1 - 1, '\xC9', '\xBB');
  if (title.empty()) title = "-";
  // Centres the title and allows two cells for the leading mark: "Keepers" in columns 2 to 79
  // gives 2 + 38 - 3 - 2 = 35, so the name itself starts at column 37.
  build::GoToXY(x1 + (x2 - x1) / 2 - static_cast<int>(title.size()) / 2 - 2, y1 - 1);
  runtime::Write("> ", title, " <");
  for (int y = y1; y <= y2; ++y) {
    build::GoToXY(x1 - 1, y);
    runtime::Write('\xBA');
    build::GoToXY(x2 + 1, y);
    runtime::Write('\xBA');
  }
  HorizontalEdge(x1, x2, y2 + 1, '\xC8', '\xBC');
  build::SetWindow(x1, y1, x2, y2);
}

void ShowSetupScreen() {
  build::SetTextBackground(Colour::Blue);
  build::ClearScreen();
  SetColours(Colour::Black, Colour::Brown);
  build::BlockCursor();
  DrawTitledBox(25, 7, 55, 16, build::kSetupTitle);
}

void ShowWinnerBox(int winner) {
  build::SetTextBackground(Colour::Magenta);
  build::SetTextColour(Colour::Yellow, true);
  DrawTitledBox(20, 10, 60, 17, " T H E  W I N N E R  ! ");
  build::WriteWinnerLine(runtime::String("* *  ") + game.names[winner] + "  * *");
  build::SetTextColour(Colour::White);
  build::GoToXY(2, 5);
  runtime::Write("<SPACE> Play again with Same Players");
  build::GoToXY(4, 6);
  runtime::Write("Y   =   Play again with New Players ");
  build::GoToXY(4, 7);
  runtime::Write("N   =   To EXIT GAME                ");
  build::GoToXY(35, 7);
}

void DrawBoard() {
  build::ClearScreen();
  SetColours(Colour::Black, Colour::Brown);
  DrawTitledBox(2, 11, 79, 17, "Keepers");
  SetColours(Colour::Black, Colour::Cyan);
  for (int p = 1; p <= kMaxPlayers; ++p) {
    const Box& b = kPlayerBoxes[p];
    DrawTitledBox(b.x1, b.y1, b.x2, b.y2, NameOrDash(p));
    runtime::Write("    ********   ");
    FullScreen();
  }
  SetColours(Colour::Red, Colour::Cyan);
  DrawTitledBox(22, 20, 59, 20, "ROUND POINTS <\xCD\xCD\xCD\xCD\xCD\xCD> PLAYER");
  runtime::Write(build::kRoundPointsLabel, round.rollPoints);
  FullScreen();
  SetColours(Colour::Green, Colour::Black);
  DrawTitledBox(2, 2, 79, 8, build::kBoardTitle);
  build::DecorateBoardTitle();
  FullScreen();
  SetColours(Colour::Black, Colour::Brown);
  build::GoToXY(5, 10);
  runtime::Write("< Space to continue. >");
  build::GoToXY(56, 10);
  runtime::Write("< Return to Stop. >");
}

// The face must be 1 to 6, since it indexes kPips. A 4 has the mask 1 << 1 | 1 << 5 in its first
// and last inner rows, which puts pips at column + 2 and column + 6.
void DrawDieFace(int face, int column) {
  SetColours(Colour::Black, Colour::Red);
  for (int row = 0; row < kFaceHeight; ++row) {
    build::GoToXY(column, round.dieRow + row);
    if (row == 0 || row == kFaceHeight - 1) {
      runtime::WriteItem(runtime::Output, row == 0 ? '\xC9' : '\xC8');
      WriteRepeated('\xCD', kFaceWidth - 2);
      runtime::Write(row == 0 ? '\xBB' : '\xBC');
      continue;
    }
    runtime::WriteItem(runtime::Output, '\xBA');
    for (int cell = 0; cell < kFaceWidth - 2; ++cell) {
      const bool pip = (kPips[face][row - 1] >> cell) & 1;
      runtime::WriteItem(runtime::Output, pip ? kPip : ' ');
    }
    runtime::Write('\xBA');
  }
  // The round engine clears further slots after a face is drawn and relies on this black
  // background.
  SetColours(Colour::White, Colour::Black);
}

void ClearDieSlot(int column) {
  for (int row = 0; row < kFaceHeight; ++row) {
    build::GoToXY(column, round.dieRow + row);
    WriteRepeated(' ', kFaceWidth);
  }
}

// Slots start at columns 10, 20 and so on to 60. Each row is wiped in its own background, black
// for the roll and brown for the keepers, and dieRow ends on the roll row.
void ClearDiceRows() {
  round.dieRow = kRollRow;
  SetColours(Colour::White, Colour::Black);
  for (int i = 1; i <= 6; ++i) ClearDieSlot(10 * i);
  round.dieRow = kKeepersRow;
  build::SetTextBackground(Colour::Brown);
  for (int i = 1; i <= 6; ++i) ClearDieSlot(10 * i);
  round.dieRow = kRollRow;
}

// The width of 5 and the two blanks cover columns 31 to 37, so a shorter number erases a longer
// one and the status field from column 39 stays untouched.
void ShowRoundPoints(int value) {
  build::GoToXY(31, 20);
  runtime::Write(runtime::W(value, 5), "  ");
}

// After a bust, player is the one whose turn comes next; otherwise it is the one now rolling. A
// name of ten letters still fits the field: it ends at column 57 after NEXT and at 56 otherwise.
void ShowTurnStatus(int player, bool afterBust) {
  if (afterBust) {
    build::SetTextBackground(Colour::Cyan);
    ClearStatusField();
    build::GoToXY(kStatusColumn, kStatusRow);
    runtime::Write("  NEXT = ", game.names[player]);
    return;
  }
  SetColours(Colour::Blue, Colour::Cyan);
  ClearStatusField();
  build::GoToXY(47, kStatusRow);
  build::SetTextColour(Colour::Red, true);
  runtime::Write(game.names[player]);
  build::SetTextColour(Colour::Blue);
}

void HighlightCurrentTotal() {
  // currentPlayer must be at least 1 here; StartTurn sees to that before the call.
  const Place& at = kTotalPlaces[game.currentPlayer];
  build::HighlightTotal(at.x, at.y, game.totals[game.currentPlayer]);
}

void ShowTotal() {
  SetColours(Colour::Blue, Colour::Cyan);
  const Place& at = kTotalPlaces[game.currentPlayer];
  build::GoToXY(at.x, at.y);
  runtime::Write("TOTAL = ", game.totals[game.currentPlayer]);
  BankSound();
  build::SetTextColour(Colour::White);
}

void ShowLastTurnNotice() {
  build::GoToXY(30, 17);
  runtime::Write("This is your LAST turn !");
}

}  // namespace voltrix
