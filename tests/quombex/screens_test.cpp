// The end-of-game lines written between two waits for input: the winner or
// the tie, and the statistics with their averages across games.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/test_api.h"
#include "quombex/quombex.h"
#include "tests/quombex/machine.h"

namespace {

using quombex::state;
using quombex_test::Cells;

// Runs the end-of-game routines on a headless machine and checks what they leave on the screen and
// in the game state. Each body fills the shared state and then calls one quombex routine. Announce
// takes no arguments, so it reads its case through winnerCase, which must be set before the run
// starts. The tests read the last screen and the state once the run has returned.
struct WinnerCase {
  std::vector<int> totals;
  std::string line;  // row 24 from column 2
  std::vector<int> wins;
};
const WinnerCase kWinners[] = {
    {{100, 100, 150}, std::string(25, ' ') + " Cy IS THE WINNER !", {0, 0, 1}},
    {{120, 120}, std::string(48, ' ') + " TIE GAME", {0, 0}},
    {{90, 120, 120}, std::string(48, ' ') + " TIE GAME Bea Cy", {0, 0, 0}},
    {{250, 90}, std::string(15, ' ') + " Ann IS THE WINNER !", {1, 0}},
    {{1, 2, 3, 4, 5}, std::string(35, ' ') + " Eve IS THE WINNER !", {0, 0, 0, 0, 1}},
};
const WinnerCase* winnerCase = nullptr;

void Announce() {
  // Players count from 1, so slot 0 is a filler; totals counts from 0, hence the p - 1 below.
  const char* names[] = {"", "Ann", "Bea", "Cy", "Dan", "Eve"};
  state.playerCount = static_cast<int16_t>(winnerCase->totals.size());
  for (int p = 1; p <= state.playerCount; ++p) {
    state.players[p].name = names[p];
    state.players[p].grandTotal = static_cast<int16_t>(winnerCase->totals[p - 1]);
  }
  // Blanks columns 2 to 79 of row 24, the same 78 cells the test reads back.
  quombex::At(2, 24);
  quombex::WriteSpaces(78);
  quombex::AnnounceWinner();
}

TEST(Winner, WinnerOrTie) {
  for (const WinnerCase& c : kWinners) {
    winnerCase = &c;
    ASSERT_EQ(quombex_test::RunBody(&Announce), 0);
    std::string line = c.line;
    // The table leaves out trailing blanks: the plain tie line has 57 characters and gets 21 more
    // here.
    line.resize(78, ' ');
    EXPECT_EQ(Cells(host::test::LastScreen(), 24, 2, 78), line);
    for (int p = 1; p <= static_cast<int>(c.wins.size()); ++p) EXPECT_EQ(state.players[p].wins, c.wins[p - 1]);
  }
}

// Two games with the same players: the averages are over both.
void SecondGameStatistics() {
  state.playerCount = 2;
  state.gamesPlayed = 2;
  // accumulatedTotal holds the earlier game only: Ann has (180 + 220) / 2 = 200.0, Bob (250 + 190)
  // / 2 = 220.0.
  state.players[1] = {.name = "Ann", .grandTotal = 220, .wins = 1, .accumulatedTotal = 180};
  state.players[2] = {.name = "Bob", .grandTotal = 190, .wins = 1, .accumulatedTotal = 250};
  quombex::ShowStatistics();
}

TEST(Statistics, AveragesOverTheGamesPlayed) {
  ASSERT_EQ(quombex_test::RunBody(&SecondGameStatistics, "key Space\n"), 0);
  const host::Screen& s = host::test::LastScreen();
  EXPECT_EQ(Cells(s, 15, 56, 19), "    Wins   Avg/Game");
  EXPECT_EQ(Cells(s, 17, 48, 25), " Ann          1     200.0");
  EXPECT_EQ(Cells(s, 18, 48, 25), " Bob          1     220.0");
  EXPECT_EQ(Cells(s, 23, 58, 17), " Press any key...");
  // The new sum is kept in the state as well as used for the average.
  EXPECT_EQ(state.players[1].accumulatedTotal, 400);
}

// A click is as good as a key at the statistics.
TEST(Statistics, AClickGoesOn) {
  // The script holds no key, so only the click can end the wait.
  ASSERT_EQ(quombex_test::RunBody(&SecondGameStatistics, "cell left 10 10\n"), 0);
}

}  // namespace
