// VOLTRIX's invariants as the game runs: between two events a player's total
// changes only by the round that player banked, or drops to zero when a new
// game begins after one has ended; totals and round points are whole fifties
// and never negative.
#include "tests/fuzz/voltrix_game.h"

#include <array>

#include "voltrix/voltrix.h"

namespace game_fuzz {

namespace {

struct Seen {
  std::array<int16_t, 7> totals{};
  int16_t roundPoints = 0;
  int16_t currentPlayer = 0;
  uint16_t gamesPlayed = 0;
  bool bust = false;
  bool gameOver = false;  // a game has ended since the totals were last zero
};
Seen seen;

void Begin() { seen = Seen(); }

void Check() {
  const voltrix::GameState& game = voltrix::state.game;
  const voltrix::RoundState& round = voltrix::state.round;
  if (game.gamesPlayed != seen.gamesPlayed) seen.gameOver = true;
  bool allZero = true;
  for (int i = 1; i <= voltrix::kMaxPlayers; ++i) {
    const int now = game.totals[i], before = seen.totals[i];
    if (now < 0 || now % 50 != 0) Fault("player " + std::to_string(i) + "'s total is " + std::to_string(now));
    allZero = allZero && now == 0;
    if (now == before) continue;
    if (now == 0 && seen.gameOver) continue;
    const bool banked = i == seen.currentPlayer && !seen.bust && now - before == seen.roundPoints;
    if (!banked) {
      Fault("player " + std::to_string(i) + "'s total went from " + std::to_string(before) + " to " +
            std::to_string(now) + " with " + std::to_string(seen.roundPoints) + " round points of player " +
            std::to_string(seen.currentPlayer) + (seen.bust ? " after a bust" : ""));
    }
  }
  if (allZero) seen.gameOver = false;
  if (round.roundPoints < 0 || round.roundPoints % 50 != 0) {
    Fault("the round points are " + std::to_string(round.roundPoints));
  }
  seen.totals = game.totals;
  seen.roundPoints = round.roundPoints;
  seen.currentPlayer = game.currentPlayer;
  seen.gamesPlayed = game.gamesPlayed;
  seen.bust = round.bust;
}

// The game leaves by its quit (0), a break (35) or when the input runs out (255).
void End(int code) {
  if (code != 0 && code != 35 && code != 255) Fault("the program ended with exit code " + std::to_string(code));
  Check();
}

}  // namespace

Target VoltrixTarget(const char* name, int (*boot)(void (*)()), void (*program)(), host::InputSink sink,
                     bool keyWords) {
  return {name, boot, program, sink, {keyWords, false, 6}, &Begin, &Check, &End};
}

}  // namespace game_fuzz
