// z100-console-demo: the console library's demonstration, started by the
// host on the Z-100 machine.
#include "host/options.h"
#include "platform/z100/z100.h"
#include "tests/z100/console/demo.h"

namespace {

// Hands host::Main the demo's names, its key help and Boot, which runs the demonstration on the
// Z-100 machine and returns its result.
constexpr const char* kKeys =
    "  any letters, then Return: the name, read with the line editor\n"
    "    (Left, Right, Ins, Del, Backspace edit it; Esc empties it)\n"
    "  then any keys: their codes as ReadKeyCode gives them; Esc ends\n"
    "  any key takes the pop-up away, and the program ends\n";

int Boot() { return z100::Boot(&console_demo::Program); }

}  // namespace

int main(int argc, char** argv) {
  host::ProgramInfo info{"z100-console-demo", "Z-100", "CONDEMO.EXE", kKeys, &Boot};
  info.machineKeys = z100::kHostKeysHelp;
  // The same key-code limit that the demo's tests put in their host options.
  info.maxCode = z100::kMaxKeyCode;
  return host::Main(argc, argv, info);
}
