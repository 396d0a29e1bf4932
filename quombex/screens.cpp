// The fixed screens: the scorecard with its frame and title, the frame of the
// player-entry box, and the statistics panel after each game; and the small
// output helpers every screen uses.
#include <string>

#include "console/console.h"
#include "quombex/quombex.h"

namespace quombex {

namespace {

// Code page 437's double-line box pieces.
constexpr char kVertical = static_cast<char>(186), kHorizontal = static_cast<char>(205);
constexpr char kTopLeft = static_cast<char>(201), kTopTee = static_cast<char>(203);
constexpr char kTopRight = static_cast<char>(187), kLeftTee = static_cast<char>(204);
constexpr char kCross = static_cast<char>(206), kRightTee = static_cast<char>(185);
constexpr char kBottomLeft = static_cast<char>(200), kBottomTee = static_cast<char>(202);
constexpr char kBottomRight = static_cast<char>(188);

// The joints of one horizontal line: left and right once each, between at the four places where
// player columns meet.
struct Border {
  char left, between, right;
};
constexpr Border kTop{kTopLeft, kTopTee, kTopRight};
constexpr Border kSeparator{kLeftTee, kCross, kRightTee};
constexpr Border kBottom{kBottomLeft, kBottomTee, kBottomRight};

// A card line: a border, or a value line with its label and key.
struct CardLine {
  // Null marks a value line, which must then have a label.
  const Border* border;
  const char* label;  // the first 18 characters of a value line
  // Printed in column 45, right of the last player; a space on the totals, which can't be chosen.
  char key;
};
// The order fixes the screen rows: entry n lands on row n + 2, so Ones is on row 3 and the bottom
// border on row 23.
constexpr CardLine kCard[] = {
    {&kTop, nullptr, 0},
    {nullptr, "   Ones .........1", '1'},
    {nullptr, "   Twos .........2", '2'},
    {nullptr, "   Threes .......3", '3'},
    {nullptr, "   Fours ........4", '4'},
    {nullptr, "   Fives ........5", '5'},
    {nullptr, "   Sixes ........6", '6'},
    {&kSeparator, nullptr, 0},
    {nullptr, "   Upper total ...", ' '},
    {&kSeparator, nullptr, 0},
    {nullptr, "   3 of a kind ..A", 'A'},
    {nullptr, "   4 of a kind ..B", 'B'},
    {nullptr, "   Full House ...C", 'C'},
    {nullptr, "   Sm Straight ..D", 'D'},
    {nullptr, "   Lg Straight ..E", 'E'},
    {nullptr, "   QUOMBEX ......F", 'F'},
    {nullptr, "   Chance .......G", 'G'},
    {&kSeparator, nullptr, 0},
    {nullptr, "   Lower Total ...", ' '},
    {nullptr, "   Upper Bonus ...", ' '},
    {nullptr, "   Grand Total ...", ' '},
    {&kBottom, nullptr, 0},
};

std::string Title() {
  // Codes 175 and 174 are the double angle quotes of code page 437.
  return std::string(1, static_cast<char>(175)) + " QUOMBEX v5.03 " + static_cast<char>(174);
}

// Both kinds of line come out 46 characters long with their vertical pieces in the same columns,
// 19, 24 and so on to 44, so borders and values join up.
std::string CardText(const CardLine& line) {
  std::string text;
  if (line.border) {
    text = std::string(18, ' ') + line.border->left;
    for (int group = 0; group < kMaxPlayers; ++group) {
      if (group) text += line.border->between;
      text += std::string(4, kHorizontal);
    }
    text += line.border->right;
    text += "  ";
  } else {
    text = line.label;
    // Each player takes five characters. The first player's dots fall in columns 21 and 22, the
    // cells that TwoWideColumn(1) = 21 addresses.
    for (int p = 0; p < kMaxPlayers; ++p) (text += kVertical) += " .. ";
    text += kVertical;
    text += line.key;
    text += ' ';
  }
  return text;
}

}  // namespace

void At(int column, int row) {
  console::MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

// Text written next starts one column further right: a call with column 48 puts it in column 49.
void BlankCellAt(int column, int row) {
  At(column, row);
  runtime::Write(' ');
}

// The count must not be negative, since it becomes an unsigned string length.
void WriteSpaces(int count) { runtime::Write(std::string(count, ' ')); }

char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

runtime::String PadRight(std::string_view text, int width) {
  runtime::String padded(text);
  // Longer text is returned uncut. Names have at most ten characters, so a width of 11 leaves a
  // gap before the next column.
  if (static_cast<int>(padded.size()) < width) padded.resize(width);
  return padded;
}

void DrawCard() {
  console::SetColours(Slot(1), Slot(0));
  console::ClearWindow();
  // Leaves row 1 free for the frame's top edge and the title.
  runtime::WriteLn();
  for (const CardLine& line : kCard) runtime::WriteLn(CardText(line));
  console::SetForeground(Slot(5));
  // Drawn after the lines, which start in column 1 with a blank that the frame's left side
  // replaces.
  console::DrawBox(1, 1, 80, 25);
  console::WriteCentred(Title(), 1);
  // Last, so that the saved picture is complete; PlayGame brings it back at the start of each
  // game.
  if (state.blankCard) console::SaveRegion(1, 1, 80, 25, state.blankCard, console::kScreenRegionBytes);
}

void DrawPlayerBox() {
  // 45 columns by 12 rows, the size of the box below. The window stays set for EnterPlayers, whose
  // positions count from its corner and which restores the full screen.
  console::SetWindow(15, 5, 59, 16);
  console::ClearWindow();
  console::DrawBox(1, 1, 45, 12);
  At(1, 2);
  // The two tees and 43 line pieces fill the 45 columns and join the box's sides.
  runtime::Write(kLeftTee, std::string(43, kHorizontal), kRightTee);
  console::WriteCentred(Title(), 1);
}

// Call once per game: each call adds the grand totals to the accumulated ones, so a second would
// count the game twice.
void ShowStatistics() {
  const bool several = state.playerCount >= 2;
  console::SetForeground(Slot(6));
  At(56, 15);
  runtime::Write(several ? "    Wins  " : "  Games    ", " Avg/Game");
  BlankCellAt(56, 16);
  runtime::Write(std::string(22, '-'));
  for (int p = 1; p <= state.playerCount; ++p) {
    Player& player = state.players[p];
    player.accumulatedTotal = static_cast<int16_t>(player.accumulatedTotal + player.grandTotal);
    // The cast keeps the fraction: totals of 200 and 251 over two games show 225.5.
    const double average = static_cast<double>(player.accumulatedTotal) / state.gamesPlayed;
    BlankCellAt(48, p + 16);
    runtime::Write(PadRight(player.name, 11));
    if (several) {
      runtime::Write(runtime::W(player.wins, 3));
    } else {
      runtime::Write(runtime::W(state.gamesPlayed, 3), ' ');
    }
    runtime::Write(runtime::W(average, 10, 1));
  }
  console::SetForeground(7);
  BlankCellAt(58, 23);
  runtime::Write("Press any key...");
  WaitKeyOrClick();
  // Takes the key out so that AskPlayAgain doesn't read it as its answer; after a click there may
  // be none to take.
  if (console::KeyWaiting()) state.lastKey = static_cast<char>(console::ReadKeyCode());
}

}  // namespace quombex
