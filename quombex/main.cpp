// quombex: the five-dice scorecard game, started by the host on the Z-100.
#include "host/options.h"
#include "platform/z100/z100.h"
#include "quombex/quombex.h"

namespace {

// Help text only: the keys are handled in EnterPlayers, AskPlayAgain and the turn's functions, so
// a key changed there must be changed here too.
constexpr const char* kKeys =
    "  S sound on/off (at the player count, the reroll selection and the category prompt)\n"
    "  1-5 number of players; a name ends with Return (or after ten letters)\n"
    "  Return roll the dice; then 1-5 mark dice, Return reroll the marked ones (twice at most)\n"
    "  1-6, A-G score the roll in a category; Esc back to the rerolls while any are left\n"
    "  mouse: left click on a die's rows or a card row, right click for Return\n"
    "  Q at the reroll selection abandons the game\n"
    "  after a game: Space same players, Y new players, N quit\n"
    "  argument M: monochrome colours\n";

// Wraps the start of the game on the machine as a function without arguments, the form in which
// the host receives it.
int Boot() { return z100::Boot(&quombex::QuombexMain); }

}  // namespace

int main(int argc, char** argv) {
  host::ProgramInfo info{"quombex", "Z-100", "QUOMBEX.EXE", kKeys, &Boot};
  info.machineKeys = z100::kHostKeysHelp;
  info.maxCode = z100::kMaxKeyCode;
  // A separate copy of the text in Title(); both must change together.
  info.version = "v5.03";  // as the card's title shows it
  return host::Main(argc, argv, info);
}
