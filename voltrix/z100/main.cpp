// voltrix-z100: VOLTRIX for the Z-100, started by the host on the Z-100 machine.
#include "host/options.h"
#include "platform/z100/z100.h"
#include "voltrix/z100/program.h"

namespace {

// The paired characters work because ReadKey drops a leading 0: F1 then gives 59, the code of ";",
// and PgDn gives 81, the code of "Q".
constexpr const char* kKeys =
    "  1-6 number of players; a name ends with Return (or after ten letters)\n"
    "  Space roll the dice in play; Return bank the round points\n"
    "  F1 or ; rules, F2 or < credits, F3 or = game statistics, F5 or ? sound on/off\n"
    "  Q or q quit (PgDn too)\n"
    "  winner box: Space same players, Y new players, N leave\n";

// Binds the game's Program to the machine's boot call, giving the host a function without
// arguments to start.
int Boot() { return z100::Boot(&voltrix::z100build::Program); }

}  // namespace

int main(int argc, char** argv) {
  host::ProgramInfo info{"voltrix-z100", "Z-100", "VOLTRIX.EXE", kKeys, &Boot};
  info.machineKeys = z100::kHostKeysHelp;
  info.maxCode = z100::kMaxKeyCode;
  info.version = "V 2.00";
  return host::Main(argc, argv, info);
}
