// The scoring of every category, the five-of-a-kind box with its running
// value, which categories are open, and the joker rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "host/test_api.h"
#include "quombex/quombex.h"
#include "tests/quombex/machine.h"

namespace {

using quombex::state;

void SetDice(const char* faces) {
  for (int i = 1; i <= quombex::kDice; ++i) state.dice[i] = static_cast<uint8_t>(faces[i - 1] - '0');
}

struct ScoreCase {
  const char* dice;
  char key;
  bool joker;
  int score;
};
const ScoreCase kScores[] = {
    {"33333", '3', false, 15}, {"33333", 'A', false, 15}, {"33333", 'B', false, 15},
    {"33333", 'C', false, 0},  {"33333", 'C', true, 25},  {"33333", 'G', false, 15},
    {"33333", 'D', false, 0},  {"33333", 'D', true, 30},  {"33333", 'E', true, 40},
    {"33333", '1', false, 0},  {"22333", 'C', false, 25}, {"32323", 'C', false, 25},
    {"22333", 'A', false, 13}, {"22333", 'B', false, 0},  {"22223", 'C', false, 0},
    {"22223", 'B', false, 11}, {"22334", 'C', false, 0},  {"22334", 'A', false, 0},
    {"13456", 'D', false, 30}, {"13456", 'E', false, 0},  {"12344", 'D', false, 30},
    {"44321", 'D', false, 30}, {"12356", 'D', false, 0},  {"23456", 'E', false, 40},
    {"23456", 'D', false, 30}, {"12345", 'E', false, 40}, {"54321", 'D', false, 30},
    {"12346", 'E', false, 0},  {"66655", '6', false, 18}, {"66655", '5', false, 10},
    {"61616", '1', false, 2},  {"12345", 'G', false, 15}, {"66666", 'G', false, 30},
    {"12345", 'A', false, 0},  {"12356", 'C', true, 25},
};

struct Scored {
  int score, column, row;
};
std::vector<Scored> scored;

// Player 2 scores each case on a fresh card: the cursor stands at its cell.
void ScoreEveryCase() {
  for (const ScoreCase& c : kScores) {
    state.players[2] = quombex::Player();
    state.currentPlayer = 2;
    state.turnScore = 0;
    state.jokerActive = c.joker;
    SetDice(c.dice);
    quombex::ScoreCategory(c.key);
    scored.push_back({state.turnScore, console::CursorColumn(), console::CursorRow()});
  }
}

TEST(Scoring, EveryCategoryByTheTable) {
  scored.clear();
  ASSERT_EQ(quombex_test::RunBody(&ScoreEveryCase), 0);
  ASSERT_EQ(scored.size(), std::size(kScores));
  for (size_t i = 0; i < scored.size(); ++i) {
    const ScoreCase& c = kScores[i];
    SCOPED_TRACE(std::string(c.dice) + " " + c.key + (c.joker ? " joker" : ""));
    EXPECT_EQ(scored[i].score, c.score);
    EXPECT_EQ(scored[i].column, 26);  // two wide from 5p+16
    EXPECT_EQ(scored[i].row, quombex::CategoryRow(c.key));
  }
}

// Five of a kind in the QUOMBEX box three times, then dice that are none.
struct BoxStep {
  const char* dice;
  int score, box, count;
};
const BoxStep kBoxSteps[] = {
    {"44444", 50, 50, 1}, {"22222", 100, 150, 2}, {"66666", 100, 250, 3}, {"12345", 0, 0, 3},
};
std::vector<BoxStep> boxed;
int boxColumn = 0;

void ScoreTheBox() {
  state.currentPlayer = 1;
  for (const BoxStep& s : kBoxSteps) {
    SetDice(s.dice);
    state.turnScore = 0;
    quombex::ScoreFiveOfAKind();
    boxed.push_back({"", state.turnScore, state.fiveKindBoxValue, state.players[1].fiveKindCount});
  }
  boxColumn = console::CursorColumn();
}

TEST(Scoring, FiveOfAKindBoxRunsUpByHundreds) {
  boxed.clear();
  ASSERT_EQ(quombex_test::RunBody(&ScoreTheBox), 0);
  ASSERT_EQ(boxed.size(), std::size(kBoxSteps));
  for (size_t i = 0; i < boxed.size(); ++i) {
    SCOPED_TRACE(kBoxSteps[i].dice);
    EXPECT_EQ(boxed[i].score, kBoxSteps[i].score);
    EXPECT_EQ(boxed[i].box, kBoxSteps[i].box);
    EXPECT_EQ(boxed[i].count, kBoxSteps[i].count);
  }
  EXPECT_EQ(boxColumn, 20);  // three wide from 5p+15
}

// With no memory for the popup's buffer the flashes are only heard.
int celebrated = 0;
TEST(Scoring, CelebrationWithoutMemoryIsOnlyHeard) {
  celebrated = 0;
  ASSERT_EQ(quombex_test::RunBody([] {
              while (runtime::MemAvail() > 1000) {
                runtime::GetMem(static_cast<uint16_t>(std::min<uint32_t>(runtime::MemAvail() - 500, 60000)));
              }
              state.currentPlayer = 1;
              SetDice("44444");
              quombex::ScoreFiveOfAKind();
              celebrated = state.turnScore;
            }),
            0);
  EXPECT_EQ(celebrated, 50);
  int bells = 0;
  for (const std::string& line : host::test::TraceLines()) bells += line.find(" bell") != std::string::npos;
  EXPECT_EQ(bells, 15);
}

// The card of player 1 before the question: the used categories (keys) and
// the five-of-a-kind count.
struct OpenCase {
  const char* used;
  int fiveKindCount;
  const char* dice;
  char key;
  bool open, joker;
};
const OpenCase kOpen[] = {
    {"", 0, "12345", 'F', true, false},       // an empty box takes anything
    {"F", 0, "33333", 'F', false, false},     // filled with 0: never again
    {"F3", 0, "33333", 'C', true, true},      // ... yet the joker holds
    {"F", 1, "33333", 'F', true, false},      // a scored box takes a later five of a kind
    {"F", 1, "33334", 'F', false, false},     // but nothing else
    {"F3", 1, "33333", 'E', true, true},
    {"3", 0, "33333", 'C', true, false},      // the box still open: no joker
    {"F", 1, "33333", '3', true, false},      // the face's upper box open: no joker
    {"F3", 1, "33333", '3', false, true},
    {"A", 0, "12345", 'A', false, false},
    {"A", 0, "12345", 'B', true, false},
    {"F3", 1, "33334", 'C', true, false},     // no five of a kind: no joker
};

TEST(Scoring, OpenCategoriesAndTheJoker) {
  for (const OpenCase& c : kOpen) {
    SCOPED_TRACE(std::string("used ") + c.used + " count " + std::to_string(c.fiveKindCount) + " " +
                 c.dice + " " + c.key);
    quombex::Reset();
    for (const char* k = c.used; *k; ++k) state.players[1].used[quombex::CategoryIndex(*k)] = true;
    state.players[1].fiveKindCount = static_cast<uint8_t>(c.fiveKindCount);
    SetDice(c.dice);
    EXPECT_EQ(quombex::CategoryOpen(1, c.key), c.open);
    EXPECT_EQ(quombex::JokerApplies(1), c.joker);
  }
}

TEST(Scoring, CategoryIndexAndRows) {
  const struct {
    char key;
    int index, row;
  } cases[] = {{'1', 1, 3}, {'6', 6, 8}, {'A', 7, 12}, {'C', 9, 14}, {'F', 12, 17}, {'G', 13, 18}};
  for (const auto& c : cases) {
    EXPECT_EQ(quombex::CategoryIndex(c.key), c.index) << c.key;
    EXPECT_EQ(quombex::CategoryRow(c.key), c.row) << c.key;
  }
  EXPECT_EQ(quombex::CategoryIndex('H'), 0);
  EXPECT_EQ(quombex::CategoryIndex('0'), 0);
}

}  // namespace
