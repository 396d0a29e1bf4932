// z100-graphics-demo: the graphics library's page of shapes, fills and fonts
// on the Z-100, with the mouse.
#include "host/options.h"
#include "platform/z100/z100.h"
#include "tests/z100/graphics/demo.h"

namespace {

constexpr const char* kKeys =
    "  mouse: a click leaves a mark (left yellow, right cyan) and shows where it landed\n"
    "  Esc, Q or q leaves\n";

int Boot() { return z100::Boot(&graphics_demo::Program); }

}  // namespace

int main(int argc, char** argv) {
  host::ProgramInfo info{"z100-graphics-demo", "Z-100", "GRDEMO.EXE", kKeys, &Boot};
  info.machineKeys = z100::kHostKeysHelp;
  info.maxCode = z100::kMaxKeyCode;
  return host::Main(argc, argv, info);
}
