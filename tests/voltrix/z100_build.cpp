// The Z-100 build as the test programs' build: the console library and the
// screen buffer the title would take, before the game.
#include "console/console.h"
#include "graphics/graphics.h"
#include "platform/runtime/runtime.h"
#include "platform/z100/z100.h"
#include "tests/voltrix/machine.h"
#include "voltrix/voltrix.h"
#include "voltrix/z100/program.h"

namespace voltrix_test {

namespace {

void Z100Start() {
  voltrix::Reset();
  voltrix::z100build::Reset();
  graphics::Reset();
  console::ConsoleInit();
  voltrix::z100build::state.screenBuffer =
      static_cast<uint8_t*>(runtime::GetMem(console::RegionBufferSize(1, 1, 80, 25)));
}

}  // namespace

const Build kBuild = {"z100", &z100::Boot, &Z100Start, &voltrix::z100build::Program,
                      "tests/voltrix/golden-z100", true, '0', '3'};

}  // namespace voltrix_test
