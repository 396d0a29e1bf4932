// The program the PC machine boots: runtime and text console first, then the
// utility module (which installs its exit routine), then the game.
#include "platform/pc/pccon.h"
#include "voltrix/pc/program.h"
#include "voltrix/voltrix.h"

namespace voltrix::pcbuild {

State state;

void Reset() { state = State(); }

void Program() {
  Reset();
  pcutil::Reset();
  voltrix::Reset();
  pccon::Init();
  pcutil::UtilStart();
  RunGame();
}

}  // namespace voltrix::pcbuild
