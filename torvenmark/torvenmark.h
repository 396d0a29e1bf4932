// TORVENMARK, the hidden-fleet game on the Z-100: a fleet of four to eight
// ships hidden on a 9 x 9 grid drawn in graphics, shots by row and column
// digits or by a click, the hit, miss and sunk animations, the messages and
// the final rating. Grid arrays are indexed 1..9 (entry 0 unused).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace torvenmark {

constexpr int kGridSize = 9;
constexpr int kMaxShips = 8;
constexpr int kTauntCount = 16;

// One grid point: the ship on it (0 open water) and whether it was fired at
// (in the modified version also set on every point of a sunk ship).
struct Cell {
  int16_t ship = 0;
  uint16_t shot = 0;
};

struct State {
  std::array<std::array<Cell, kGridSize + 1>, kGridSize + 1> board{};  // [column][row]
  std::array<int16_t, 11> shipCells{};  // ships 1..10
  std::array<int16_t, 11> shipHits{};
  int16_t shipCount = 0;
  uint16_t shots = 0, hits = 0, missesInARow = 0, shipsSunk = 0;
  bool modifiedVersion = false;
  bool gameOver = false;
  bool alreadyTried = false;
  int16_t targetRow = 1, targetColumn = 1;
  int16_t lastTaunt = 1;
  bool quitProgram = false;
  // The labels shown highlighted, remembered between calls.
  int16_t highlightedRow = 1, highlightedColumn = 1;
  // The Triplex image the program holds and registers for its title.
  const uint8_t* fontImage = nullptr;
  size_t fontSize = 0;
};
extern State state;

// Fresh game state, with the program's own Triplex image.
void Reset();

// The program as the machine boots it: every module fresh, then the game.
void Program();

// ---------------------------------------------------------------- fleet, shots and messages

void TorvenmarkMain();
void SetUpGame();
// Places ships 1..shipCount from the random generator (already seeded).
void PlaceShips();
void ReadTarget();
// Fires at a grid point: true for a hit; a point fired at before counts nothing.
bool FireShot(int row, int column);
void ReportHit();
void ReportMiss();
void ShowShotCounts();
void EndOfGame();
// The hit percentage, rounded to the nearest whole number, halves up.
int HitPercentage(unsigned hits, unsigned shots);
// The grid line (1..9) nearest to a pixel `offset` pixels past the place one
// `spacing` before line 1; a place off the grid gives the nearest edge line.
int NearestLine(int offset, int spacing);

// ---------------------------------------------------------------- board and animations

// Pixel position of a grid point.
constexpr int GridX(int column) { return 40 * column + 244; }
constexpr int GridY(int row) { return 18 * row + 4; }

void DrawBoard();
void HighlightRow(int row);
void HighlightColumn(int column);
void DrawHitBurst(int step);
void DrawMissSplash();
// Joins the points of the ship at the target with white lines; from the
// target itself when `fromTarget` (the standard version). In the modified
// version every point is marked as fired at and gets its rings.
void DrawSunkShip(bool fromTarget);

}  // namespace torvenmark
