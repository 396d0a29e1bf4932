// voltrix-pc: VOLTRIX for the IBM PC, started by the host on the PC machine.
#include "host/options.h"
#include "platform/pc/pc.h"
#include "voltrix/pc/program.h"

namespace {

constexpr const char* kKeys =
    "  1-6 number of players; a name ends with Return (or after ten letters)\n"
    "  Space roll the dice in play; Return bank the round points\n"
    "  F1 rules, F2 credits, F3 game statistics, F5 sound on/off\n"
    "  Q quit: a capital Q; name entry leaves Caps Lock on, so press q without Shift\n"
    "  winner box: Space same players, Y new players, N leave\n";

int Boot() { return pc::Boot(&voltrix::pcbuild::Program); }

}  // namespace

int main(int argc, char** argv) {
  host::ProgramInfo info{"voltrix-pc", "IBM PC", "VOLTRIX.EXE", kKeys, &Boot};
  info.version = "V1.20";  // as the player-entry box shows it
  return host::Main(argc, argv, info);
}
