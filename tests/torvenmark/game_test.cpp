// The fleet, the shots and the messages of TORVENMARK: ship placement from
// rigged draws, the shot rules, sinkings in both versions, the percentage,
// the nearest grid line of a click and the final rating.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host.h"
#include "platform/runtime/runtime.h"
#include "platform/z100/z100.h"
#include "tests/torvenmark/machine.h"
#include "torvenmark/torvenmark.h"

namespace {

using torvenmark::state;
using torvenmark_test::RunOnMachine;

// The board as nine rows of nine columns: '.' open water, else the ship's number.
std::vector<std::string> Picture() {
  std::vector<std::string> rows;
  for (int row = 1; row <= torvenmark::kGridSize; ++row) {
    std::string line;
    for (int column = 1; column <= torvenmark::kGridSize; ++column) {
      // The board is indexed by column first and from 1, while the picture is a list of rows; the
      // swap happens here.
      const int ship = state.board[column][row].ship;
      // One digit per point, so this works for ship numbers up to 9.
      line += ship == 0 ? '.' : static_cast<char>('0' + ship);
    }
    rows.push_back(line);
  }
  return rows;
}

// A row of the screen as it stands, without the blanks at its ends.
std::string ScreenRow(int row) {
  // Renders the screen as it is now, so a body can read a row in the middle of a run.
  host::Screen s;
  z100::Render(s);
  std::string text;
  for (int col = 0; col < host::kCols; ++col) text += static_cast<char>(s.cells[(row - 1) * host::kCols + col].ch);
  const size_t first = text.find_first_not_of(' ');
  // A blank row has no first character to find, and substr from npos would throw.
  return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Puts a ship on the board at the given (column, row) points.
void AddShip(int ship, std::initializer_list<std::pair<int, int>> points) {
  // Nothing checks for overlap: a point already taken goes to the new ship, while the old ship's
  // count stays. Give distinct free points, or shipCells no longer matches the board.
  for (const auto& [column, row] : points) state.board[column][row].ship = static_cast<int16_t>(ship);
  state.shipCells[ship] = static_cast<int16_t>(points.size());
}

// The bodies are lambdas without captures, passed as plain function pointers, so inputs and
// results travel through these variables.
int placeCount = 0;
std::vector<std::string> placed;
std::vector<int> placedCells;

struct Placement {
  const char* name;
  int ships;
  const char* draws;  // per ship: length - 1, then direction - 1, column - 1, row - 1 until free
  std::vector<std::string> picture;
  std::vector<int> cells;
};

TEST(Fleet, ShipsGrowFromTheirStartUntilTheGridEdgeOrAnotherShip) {
  // In the first case the draws 5 0 6 0 mean length 6, rightward, from column 7, row 1. Only
  // columns 7, 8 and 9 are left, so the ship has 3 cells. Directions 0 to 3 are right, down,
  // down-right and up-right. When the start is taken, the length stands and the other three are
  // drawn again: after 1 0 0 0 meets ship 1, 1 0 1 sends ship 2 down from column 1, row 2.
  const Placement cases[] = {
      {"rightward, cut at the edge", 1, "5 0 6 0",
       {"......111", ".........", ".........", ".........", ".........", ".........", ".........",
        ".........", "........."},
       {3}},
      {"downward to the last row", 1, "3 1 1 5",
       {".........", ".........", ".........", ".........", ".........", ".1.......", ".1.......",
        ".1.......", ".1......."},
       {4}},
      {"down and right", 1, "2 2 0 0",
       {"1........", ".1.......", "..1......", ".........", ".........", ".........", ".........",
        ".........", "........."},
       {3}},
      {"up and right", 1, "2 3 0 2",
       {"..1......", ".1.......", "1........", ".........", ".........", ".........", ".........",
        ".........", "........."},
       {3}},
      {"up from the first row: one point", 1, "4 3 2 0",
       {"..1......", ".........", ".........", ".........", ".........", ".........", ".........",
        ".........", "........."},
       {1}},
      {"stops at another ship", 2, "5 1 2 0  5 0 0 1",
       {"..1......", "221......", "..1......", "..1......", "..1......", "..1......", ".........",
        ".........", "........."},
       {6, 2}},
      {"an occupied start is drawn again", 2, "0 0 0 0  1 0 0 0  1 0 1",
       {"1........", "2........", "2........", ".........", ".........", ".........", ".........",
        ".........", "........."},
       {1, 2}},
      {"diagonals cross without sharing a point", 2, "1 2 0 0  1 3 0 1",
       {"12.......", "21.......", ".........", ".........", ".........", ".........", ".........",
        ".........", "........."},
       {2, 2}},
  };
  for (const Placement& c : cases) {
    placeCount = c.ships;
    ASSERT_EQ(RunOnMachine(
                  [] {
                    state.shipCount = static_cast<int16_t>(placeCount);
                    torvenmark::PlaceShips();
                    placed = Picture();
                    // Ships count from 1, so slot 0 is skipped and placedCells[0] belongs to ship
                    // 1.
                    placedCells.assign(state.shipCells.begin() + 1, state.shipCells.begin() + 1 + placeCount);
                  },
                  std::string("random ") + c.draws + "\n"),
              0)
        << c.name;
    EXPECT_EQ(placed, c.picture) << c.name;
    EXPECT_EQ(placedCells, c.cells) << c.name;
  }
}

TEST(Fleet, EveryFleetOfTheGeneratorFitsTheGrid) {
  ASSERT_EQ(RunOnMachine([] {
              for (int game = 0; game < 200; ++game) {
                // A fresh state drops the previous fleet, so the points counted below belong to
                // this game alone.
                state = torvenmark::State();
                runtime::Randomize();
                // Eight ships of at most 6 points cover at most 48 of the 81 points, so a free
                // start can always be found.
                state.shipCount = 8;
                torvenmark::PlaceShips();
                for (int ship = 1; ship <= 8; ++ship) {
                  int points = 0;
                  for (int c = 1; c <= 9; ++c)
                    for (int r = 1; r <= 9; ++r) points += state.board[c][r].ship == ship;
                  // A failed ASSERT returns from the lambda only, which skips the remaining games;
                  // the outer ASSERT_EQ sees just the exit code.
                  ASSERT_EQ(points, state.shipCells[ship]) << "game " << game << " ship " << ship;
                  // The start point always counts, so even a ship blocked at once has one cell.
                  ASSERT_GE(points, 1);
                  ASSERT_LE(points, 6);
                }
              }
            }),
            0);
}

TEST(Shots, APointFiredAtBeforeCountsNothing) {
  // This test runs without the machine and its start-up, so it has to reset the state itself.
  state = torvenmark::State();
  AddShip(1, {{4, 5}});
  // FireShot takes row, then column, but the board is indexed column first: this shot lands on
  // board[4][5].
  EXPECT_TRUE(torvenmark::FireShot(5, 4));
  EXPECT_FALSE(state.alreadyTried);
  EXPECT_FALSE(torvenmark::FireShot(5, 4));
  EXPECT_TRUE(state.alreadyTried);
  // A miss and a repeated shot both return false; alreadyTried tells them apart and is cleared
  // again by a new point.
  EXPECT_FALSE(torvenmark::FireShot(4, 5));  // row and column are not swapped
  EXPECT_FALSE(state.alreadyTried);
  // Three calls but two shots, because the repeated one is not counted.
  EXPECT_EQ(state.shots, 2);
  EXPECT_EQ(state.board[4][5].shot, 1);
  EXPECT_EQ(state.board[5][4].shot, 1);
}

std::vector<std::string> sinkLines;
std::vector<bool> sinkOver;

void Shoot(int row, int column) {
  state.targetRow = static_cast<int16_t>(row);
  state.targetColumn = static_cast<int16_t>(column);
  if (torvenmark::FireShot(row, column)) torvenmark::ReportHit();
  // Recorded after every shot, hit or not, so both vectors have one entry per call.
  sinkLines.push_back(ScreenRow(22));
  sinkOver.push_back(state.gameOver);
}

// The sinking line counts the sinkings so far, whatever the ship's number.
TEST(Shots, AThreePointShipNeedsThreeHitsInTheStandardVersion) {
  // Two tests append to these vectors, so each must empty them first.
  sinkLines.clear();
  sinkOver.clear();
  ASSERT_EQ(RunOnMachine([] {
              state.shipCount = 2;
              AddShip(1, {{1, 1}, {2, 1}, {3, 1}});
              AddShip(2, {{5, 5}});
              // Ship 2 goes down first and is reported as number 1. Ship 1 takes two hits that
              // leave row 22 blank, and the third sinks it as number 2; with both ships sunk,
              // gameOver turns true.
              Shoot(5, 5);
              Shoot(1, 2);
              Shoot(1, 1);
              Shoot(1, 3);
              EXPECT_EQ(state.hits, 4);
              EXPECT_EQ(state.shipsSunk, 2);
              EXPECT_EQ(state.board[2][1].shot, 1);
            }),
            0);
  EXPECT_EQ(sinkLines, (std::vector<std::string>{"Ship number 1 has been sunk.", "", "",
                                                 "Ship number 2 has been sunk."}));
  EXPECT_EQ(sinkOver, (std::vector<bool>{false, false, false, true}));
}

TEST(Shots, OneHitSinksTheWholeShipInTheModifiedVersion) {
  sinkLines.clear();
  sinkOver.clear();
  ASSERT_EQ(RunOnMachine([] {
              // The second ship stays afloat, so sinking the first must not end the game.
              state.shipCount = 2;
              state.modifiedVersion = true;
              AddShip(1, {{1, 1}, {2, 1}, {3, 1}});
              AddShip(2, {{5, 5}});
              Shoot(1, 2);
              // The single hit marks all the ship's points as shot, which is why the shot at
              // column 3 below counts as already tried.
              for (int column = 1; column <= 3; ++column) EXPECT_EQ(state.board[column][1].shot, 1);
              EXPECT_EQ(state.board[5][5].shot, 0);
              // Called directly and not through Shoot, so sinkLines keeps its single entry.
              EXPECT_FALSE(torvenmark::FireShot(1, 3));
              EXPECT_TRUE(state.alreadyTried);
              EXPECT_EQ(state.shots, 1);
              EXPECT_EQ(state.hits, 1);
              EXPECT_EQ(state.shipsSunk, 1);
            }),
            0);
  EXPECT_EQ(sinkLines, (std::vector<std::string>{"Ship number 1 has been sunk."}));
  EXPECT_EQ(sinkOver, (std::vector<bool>{false}));
}

TEST(Shots, PercentageRoundsHalvesUp) {
  struct Case {
    unsigned hits, shots;
    int percentage;
  } const cases[] = {
      {4, 32, 13}, {6, 80, 8}, {1, 8, 13}, {1, 3, 33}, {2, 3, 67}, {4, 40, 10}, {81, 81, 100}, {4, 81, 5},
  };
  // 4 in 32 is 12.5 and must give 13; rounding halves to even would give 12. 4 in 81 is about 4.9
  // and gives 5.
  for (const Case& c : cases) {
    EXPECT_EQ(torvenmark::HitPercentage(c.hits, c.shots), c.percentage) << c.hits << " in " << c.shots;
  }
}

// A click names the grid line nearest to it: rows 18 pixels apart from y 22,
// columns 40 apart from x 284; the pointer limits give lines 1 to 9 only.
TEST(Shots, AClickNamesTheNearestGridLine) {
  struct Case {
    int pixel, first, spacing, line;
  } const cases[] = {
      {16, 4, 18, 1},   {30, 4, 18, 1},   {31, 4, 18, 2},   {166, 4, 18, 9},  {170, 4, 18, 9},
      {265, 244, 40, 1}, {303, 244, 40, 1}, {304, 244, 40, 2}, {604, 244, 40, 9}, {620, 244, 40, 9},
      // Outside the limits the nearest line on the grid.
      {0, 4, 18, 1},    {224, 4, 18, 9},  {0, 244, 40, 1},  {639, 244, 40, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(torvenmark::NearestLine(c.pixel - c.first, c.spacing), c.line) << c.pixel;
  }
}

std::string ratingLine, ratingRow;
unsigned ratingHits, ratingShots;

TEST(EndOfGame, TheRatingFollowsThePercentage) {
  struct Case {
    unsigned hits, shots;
    const char* percentage;
    const char* rating;
  } const cases[] = {
      {4, 40, "10%", "You need more practice, right?"},
      {4, 36, "11%", "You played a very good game."},
      {4, 20, "20%", "You played a very good game."},
      {4, 19, "21%", "You are an excellent player."},
      {6, 20, "30%", "You are an excellent player."},
      {4, 13, "31%", "With a score like that you are ready to play Star Wars!"},
  };
  // The cases sit on both sides of each limit: 10 and 11, 20 and 21, 30 and 31 percent. 4 in 13 is
  // about 30.8, shown as 31% and given the top rating.
  for (const Case& c : cases) {
    ratingHits = c.hits;
    ratingShots = c.shots;
    ASSERT_EQ(RunOnMachine(
                  [] {
                    state.shipCount = 4;
                    state.shipsSunk = 4;
                    state.hits = static_cast<uint16_t>(ratingHits);
                    state.shots = static_cast<uint16_t>(ratingShots);
                    torvenmark::EndOfGame();
                    // Read after EndOfGame has returned, so both lines must still be on the screen
                    // once the key n is taken.
                    ratingLine = ScreenRow(22);
                    ratingRow = ScreenRow(23);
                    EXPECT_TRUE(state.quitProgram);
                  },
                  "key n\n"),
              0);
    EXPECT_EQ(ratingLine, "Out of " + std::to_string(c.shots) + " shots - you had " + std::to_string(c.hits) +
                              " hits, so you hit " + c.percentage + " of your shots.");
    EXPECT_EQ(ratingRow, c.rating);
  }
}

}  // namespace
