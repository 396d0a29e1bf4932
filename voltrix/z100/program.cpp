// The program the Z-100 machine boots: the runtime and the console library
// (which installs its exit routine and break handler), then the game.
#include "voltrix/z100/program.h"

#include "console/console.h"
#include "graphics/graphics.h"
#include "voltrix/voltrix.h"

namespace voltrix::z100build {

State state;

void Reset() { state = State(); }

void Program() {
  Reset();
  console::Reset();
  graphics::Reset();
  voltrix::Reset();
  console::ConsoleInit();
  RunGame();
}

}  // namespace voltrix::z100build
