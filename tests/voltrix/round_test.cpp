// The round engine and the turn rules of VOLTRIX: the scoring of one roll,
// the bank after a bust, dice returning to play, the last-turn rule and the
// winner, run headless on the build this test program links.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "host/test_api.h"
#include "tests/voltrix/machine.h"
#include "voltrix/voltrix.h"

namespace {

using voltrix::state;
using voltrix_test::RunOnMachine;

struct ScoreCase {
  std::array<int, 6> dice;  // faces of dice 1..6; 0 for a keeper of an earlier roll
  bool allSix;
  int points;
  std::vector<int> kept;  // dice that become keepers
};

// The worked results, plus where the rules bite: a straight needs a roll of
// all six, the three lowest-numbered dice of a face make the triple, and a
// keeper of an earlier roll is never counted again.
const ScoreCase kScoreCases[] = {
    {{1, 2, 3, 4, 5, 6}, true, 1000, {1, 2, 3, 4, 5, 6}},
    {{6, 5, 4, 3, 2, 1}, true, 1000, {1, 2, 3, 4, 5, 6}},
    {{2, 2, 2, 3, 4, 6}, true, 200, {1, 2, 3}},
    {{1, 1, 1, 2, 3, 4}, true, 300, {1, 2, 3}},
    {{5, 5, 5, 5, 2, 3}, true, 550, {1, 2, 3, 4}},
    {{4, 4, 1, 4, 5, 4}, true, 550, {1, 2, 3, 4, 5}},
    {{2, 2, 2, 4, 4, 4}, true, 600, {1, 2, 3, 4, 5, 6}},
    {{6, 6, 6, 6, 6, 6}, true, 600, {1, 2, 3}},
    {{5, 5, 5, 5, 5, 5}, true, 650, {1, 2, 3, 4, 5, 6}},
    {{1, 1, 1, 1, 1, 1}, true, 600, {1, 2, 3, 4, 5, 6}},
    {{2, 3, 4, 6, 6, 2}, true, 0, {}},
    {{1, 2, 3, 4, 5, 6}, false, 150, {1, 5}},
    {{3, 3, 6, 3, 6, 6}, true, 900, {1, 2, 3, 4, 5, 6}},
    {{0, 5, 5, 5, 3, 4}, false, 500, {2, 3, 4}},
    {{0, 0, 0, 0, 2, 2}, false, 0, {}},
};

struct ScoreResult {
  int points;
  bool bust;
  std::vector<int> kept;
};
std::vector<ScoreResult> scoreResults;

void ScoreEveryCase() {
  for (const ScoreCase& c : kScoreCases) {
    voltrix::ClearDiceRows();
    voltrix::RoundState& r = state.round;
    for (int i = 1; i <= 6; ++i) {
      r.dice[i] = static_cast<uint8_t>(c.dice[i - 1] ? c.dice[i - 1] : 5);
      r.inPlay[i] = c.dice[i - 1] != 0;
    }
    r.allSix = c.allSix;
    r.rollPoints = 0;
    const auto before = r.inPlay;
    voltrix::ScoreRoll();
    ScoreResult out{r.rollPoints, r.bust, {}};
    for (int i = 1; i <= 6; ++i) {
      if (before[i] && !r.inPlay[i]) out.kept.push_back(i);
    }
    scoreResults.push_back(out);
  }
}

TEST(ScoreRoll, ScoresAndKeepsAsTheTableSays) {
  scoreResults.clear();
  RunOnMachine(&ScoreEveryCase, "");
  ASSERT_EQ(scoreResults.size(), std::size(kScoreCases));
  for (size_t n = 0; n < std::size(kScoreCases); ++n) {
    const ScoreCase& c = kScoreCases[n];
    const ScoreResult& got = scoreResults[n];
    SCOPED_TRACE(::testing::Message() << "case " << n);
    EXPECT_EQ(got.points, c.points);
    EXPECT_EQ(got.bust, c.points == 0);
    EXPECT_EQ(got.kept, c.kept);
  }
}

// Kept dice move to the keepers row at their own column; the roll row slot
// is blanked.
TEST(ScoreRoll, MovesKeepersToTheirOwnColumnOfTheKeepersRow) {
  RunOnMachine(
      [] {
        voltrix::DrawBoard();
        state.round.dice = {0, 3, 1, 4, 4, 2, 5};
        state.round.inPlay.fill(true);
        state.round.dieRow = voltrix::kRollRow;
        for (int i = 1; i <= 6; ++i) voltrix::DrawDieFace(state.round.dice[i], 10 * i);
        voltrix::ScoreRoll();
      },
      "");
  const host::Screen& s = host::test::LastScreen();
  for (int i = 1; i <= 6; ++i) {
    const bool kept = i == 2 || i == 6;
    EXPECT_EQ(voltrix_test::Cells(s, 3, 10 * i, 9), kept ? std::string(9, ' ') : "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB") << i;
    EXPECT_EQ(s.cells[11 * host::kCols + 10 * i - 1].ch, kept ? 0xC9 : ' ') << i;
  }
}

int bankedTotal = -1;

void PlayOneTurn() {
  voltrix::GameState& g = state.game;
  g.playerCount = 2;
  g.names[1] = "Ann";
  g.names[2] = "Bob";
  g.totals[1] = 700;
  voltrix::DrawBoard();
  voltrix::StartTurn();
  voltrix::PlayTurn();
  bankedTotal = g.totals[1];
}

// Dice are rigged at the start of the script; a key answers each wait.
TEST(PlayTurn, BanksTheRoundOrNothingAfterABust) {
  struct Case {
    const char* script;
    int total;
  } const cases[] = {
      {"dice 2 3 4 6 6 2\nkey Space\n", 700},  // bust on the first roll, Space ends it
      {"dice 2 3 4 6 6 2\nkey Enter\n", 700},
      {"dice 5 2 3 4 6 6\nkey Enter\n", 750},  // no minimum to bank
      {"dice 5 2 3 4 6 6\nkey Space\ndice 2 2 3 4 6\nkey Space\n", 700},  // lost on a later bust
      // All six keepers come back on Space; their next roll may be a straight.
      {"dice 1 2 3 4 5 6\nkey Space\ndice 6 5 4 3 2 1\nkey Enter\n", 2700},
      {"dice 2 2 2 4 4 4\nkey Space\ndice 1 2 3 4 5 6\nkey Enter\n", 2300},
      {"dice 1 3 3 4 6 6\nkey x\nkey F4\nkey Enter\n", 800},  // other keys are ignored
  };
  for (const Case& c : cases) {
    bankedTotal = -1;
    EXPECT_EQ(RunOnMachine(&PlayOneTurn, c.script), 0) << c.script;
    EXPECT_EQ(bankedTotal, c.total) << c.script;
  }
}

struct StartCase {
  int playerCount, currentPlayer, lastTurnPlayer;
  std::array<int, 3> totals;
  int expectLast, expectCurrent;
  bool ends;
};

StartCase startCase;

void StartOneTurn() {
  voltrix::GameState& g = state.game;
  g.playerCount = static_cast<int16_t>(startCase.playerCount);
  g.currentPlayer = static_cast<int16_t>(startCase.currentPlayer);
  g.lastTurnPlayer = static_cast<int16_t>(startCase.lastTurnPlayer);
  for (int i = 1; i <= 3; ++i) g.totals[i] = static_cast<int16_t>(startCase.totals[i - 1]);
  voltrix::DrawBoard();
  voltrix::StartTurn();
}

// The first player to end a turn with 5000 or more fixes the end; the game
// ends when the turn would come back to that player (at once with one player).
TEST(StartTurn, AppliesTheLastTurnRule) {
  const StartCase cases[] = {
      {2, 1, 0, {4999, 0, 0}, 0, 2, false},
      {2, 1, 0, {5000, 0, 0}, 1, 2, false},
      {1, 1, 0, {5000, 0, 0}, 1, 1, true},
      {1, 1, 0, {4999, 0, 0}, 0, 1, false},
      {3, 0, 0, {0, 0, 0}, 0, 1, false},
      {3, 2, 1, {5000, 6000, 0}, 1, 3, false},  // a later pass changes nothing
      {2, 2, 1, {5000, 6000, 0}, 1, 1, true},
  };
  for (const StartCase& c : cases) {
    startCase = c;
    SCOPED_TRACE(::testing::Message() << c.playerCount << " players, after player "
                                      << c.currentPlayer << " with " << c.totals[0] << "/"
                                      << c.totals[1]);
    // A game that ends waits at the winner box: N leaves.
    EXPECT_EQ(RunOnMachine(&StartOneTurn, "key N\n"), 0);
    EXPECT_EQ(state.game.gamesPlayed, c.ends ? 1 : 0);
    if (c.ends) continue;
    EXPECT_EQ(state.game.lastTurnPlayer, c.expectLast);
    EXPECT_EQ(state.game.currentPlayer, c.expectCurrent);
    const std::string notice =
        voltrix_test::Cells(host::test::LastScreen(), 17, 30, 24);
    EXPECT_EQ(notice == "This is your LAST turn !", c.expectLast != 0);
  }
}

// The highest total wins; a tie goes to the lower player number. The winner
// loses no game; everyone's points grow by the final total.
TEST(EndGame, PicksTheWinnerAndCountsTheGame) {
  struct Case {
    std::array<int, 3> totals;
    int winner;
  } const cases[] = {
      {{5000, 5000, 0}, 1}, {{4000, 5200, 5200}, 2}, {{5100, 200, 5101}, 3}, {{0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    state.game = voltrix::GameState();
    state.game.playerCount = 3;
    for (int i = 1; i <= 3; ++i) state.game.totals[i] = static_cast<int16_t>(c.totals[i - 1]);
    EXPECT_EQ(voltrix::Winner(), c.winner);
  }
  startCase = {3, 2, 3, {1200, 5300, 5300}, 0, 0, true};
  RunOnMachine(&StartOneTurn, "key N\n");
  const voltrix::GameState& g = state.game;
  EXPECT_EQ((std::array<int, 3>{g.wins[1], g.wins[2], g.wins[3]}), (std::array<int, 3>{0, 1, 0}));
  EXPECT_EQ((std::array<int, 3>{g.losses[1], g.losses[2], g.losses[3]}),
            (std::array<int, 3>{1, 0, 1}));
  EXPECT_EQ((std::array<int, 3>{g.points[1], g.points[2], g.points[3]}),
            (std::array<int, 3>{1200, 5300, 5300}));
}

}  // namespace
