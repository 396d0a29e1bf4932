// TORVENMARK played whole from Z-100 key codes, clicks and rigged draws, with
// the fleet's invariants at every event: each ship covers as many points as
// it is long, no ship takes more hits than it has points, the ships sunk are
// those with every point hit, and the hits and misses add up to the shots
// fired (the shot being reported may not have counted its hit yet).
#include "platform/z100/machine.h"
#include "platform/z100/z100.h"
#include "tests/fuzz/game_fuzz.h"
#include "torvenmark/torvenmark.h"

namespace {

using torvenmark::state;

void Begin() {}

void Check() {
  std::array<int, 11> cells{};
  int fired = 0, hitPoints = 0;
  for (int column = 1; column <= torvenmark::kGridSize; ++column) {
    for (int row = 1; row <= torvenmark::kGridSize; ++row) {
      const torvenmark::Cell& c = state.board[column][row];
      if (c.ship < 0 || c.ship > state.shipCount) game_fuzz::Fault("a point holds ship " + std::to_string(c.ship));
      ++cells[c.ship];
      if (c.shot) {
        ++fired;
        if (c.ship) ++hitPoints;
      }
    }
  }
  int sunk = 0, hitsOnShips = 0;
  for (int s = 1; s <= state.shipCount; ++s) {
    if (cells[s] != state.shipCells[s]) {
      game_fuzz::Fault("ship " + std::to_string(s) + " covers " + std::to_string(cells[s]) + " points, not " +
                       std::to_string(state.shipCells[s]));
    }
    if (state.shipHits[s] > state.shipCells[s]) game_fuzz::Fault("ship " + std::to_string(s) + " hit too often");
    hitsOnShips += state.shipHits[s];
    sunk += state.shipCells[s] > 0 && state.shipHits[s] == state.shipCells[s];
  }
  if (state.hits > state.shots) game_fuzz::Fault("more hits than shots");
  if (state.shipsSunk > state.shipCount) game_fuzz::Fault("more ships sunk than there are");
  // The modified version marks a sunk ship's every point as fired at, and sinks with one hit.
  if (state.modifiedVersion) return;
  const int misses = fired - hitPoints;
  const bool pendingHit = state.shots == state.hits + misses + 1;
  if (fired != state.shots || (state.hits + misses != state.shots && !pendingHit)) {
    game_fuzz::Fault(std::to_string(state.hits) + " hits and " + std::to_string(misses) + " misses on " +
                     std::to_string(fired) + " points fired at do not add up to " + std::to_string(state.shots) +
                     " shots");
  }
  if (hitsOnShips != state.hits && !(pendingHit && hitsOnShips == state.hits)) {
    game_fuzz::Fault("the ships took " + std::to_string(hitsOnShips) + " hits, the count says " +
                     std::to_string(state.hits));
  }
  if (sunk != state.shipsSunk && !(pendingHit && sunk == state.shipsSunk + 1)) {
    game_fuzz::Fault(std::to_string(sunk) + " ships have every point hit, the count says " +
                     std::to_string(state.shipsSunk));
  }
}

// The game ends by its own quit (0), a break (35) or when the input runs out (255).
void End(int code) {
  if (code != 0 && code != 35 && code != 255) {
    game_fuzz::Fault("the program ended with exit code " + std::to_string(code));
  }
  Check();
}

}  // namespace

const game_fuzz::Target game_fuzz::kTarget = {
    "torvenmark", &z100::Boot, &torvenmark::Program, &z100::InputSink, {false, true, 4}, &Begin, &Check, &End};
