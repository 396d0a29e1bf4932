// torvenmark: the hidden-fleet game, started by the host on the Z-100.
#include "host/options.h"
#include "platform/z100/z100.h"
#include "torvenmark/torvenmark.h"

namespace {

// Describes the game to the host, with its key help and the function that boots it on the machine,
// and returns the result of host::Main as the exit code.
constexpr const char* kKeys =
    "  a shot: the row digit, then the column digit (1-9); Q gives up\n"
    "  mouse: a left click fires at the nearest grid point, a right click gives up\n"
    "  modified version (one hit sinks a ship)? Y, or a right click\n"
    "  play again? Y, or a right click\n";

int Boot() { return z100::Boot(&torvenmark::Program); }

}  // namespace

int main(int argc, char** argv) {
  host::ProgramInfo info{"torvenmark", "Z-100", "TORVENMA.EXE", kKeys, &Boot};
  // Both fields must be filled before host::Main receives info.
  info.machineKeys = z100::kHostKeysHelp;
  info.maxCode = z100::kMaxKeyCode;
  return host::Main(argc, argv, info);
}
