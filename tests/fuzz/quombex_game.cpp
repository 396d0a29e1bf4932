// QUOMBEX played whole from Z-100 key codes, clicks and rigged dice, with
// the card's invariants at every event: once a player has filled a box in
// the game, the grand total is the sum of the upper total, the bonus and the
// lower total, the bonus follows the upper total, and no total falls. (A new
// game clears the parts and leaves the grand total of the last one until the
// first box is filled: it is shown nowhere meanwhile.)
#include "platform/z100/machine.h"
#include "platform/z100/z100.h"
#include "quombex/quombex.h"
#include "tests/fuzz/game_fuzz.h"

namespace {

using quombex::state;

std::array<int16_t, quombex::kMaxPlayers + 1> seenGrand{};

void Begin() { seenGrand = {}; }

std::string Of(int p) { return "player " + std::to_string(p) + "'s "; }

void Check() {
  for (int p = 1; p <= quombex::kMaxPlayers; ++p) {
    const quombex::Player& player = state.players[p];
    bool filled = false;
    for (bool used : player.used) filled = filled || used;
    if (!filled) {
      seenGrand[p] = 0;
      continue;
    }
    if (player.grandTotal != player.upperTotal + player.upperBonus + player.lowerTotal) {
      game_fuzz::Fault(Of(p) + "grand total " + std::to_string(player.grandTotal) + " is not " +
                       std::to_string(player.upperTotal) + " + " + std::to_string(player.upperBonus) + " + " +
                       std::to_string(player.lowerTotal));
    }
    const int bonus = player.upperTotal >= quombex::kUpperBonusThreshold ? quombex::kUpperBonus : 0;
    if (player.upperBonus != bonus) game_fuzz::Fault(Of(p) + "bonus does not follow the upper total");
    if (player.upperTotal < 0 || player.lowerTotal < 0) game_fuzz::Fault(Of(p) + "totals went below zero");
    if (player.grandTotal < seenGrand[p]) {
      game_fuzz::Fault(Of(p) + "grand total fell from " + std::to_string(seenGrand[p]) + " to " +
                       std::to_string(player.grandTotal));
    }
    seenGrand[p] = player.grandTotal;
  }
}

// The game ends by N at the play-again prompt (0), Q at the reroll selection
// (1), a break (35) or when the input runs out (255).
void End(int code) {
  if (code != 0 && code != 1 && code != 35 && code != 255) {
    game_fuzz::Fault("the program ended with exit code " + std::to_string(code));
  }
  Check();
}

}  // namespace

const game_fuzz::Target game_fuzz::kTarget = {
    "quombex", &z100::Boot, &quombex::QuombexMain, &z100::InputSink, {false, true, 6}, &Begin, &Check, &End};
