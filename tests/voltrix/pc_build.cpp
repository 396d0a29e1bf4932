// The PC build as the test programs' build: the utility module and the
// platform console before the game.
#include "pcutil/pcutil.h"
#include "platform/pc/pc.h"
#include "platform/pc/pccon.h"
#include "tests/voltrix/machine.h"
#include "voltrix/pc/program.h"
#include "voltrix/voltrix.h"

namespace voltrix_test {

namespace {

void PcStart() {
  voltrix::Reset();
  voltrix::pcbuild::Reset();
  pcutil::Reset();
  pccon::Init();
  pcutil::UtilStart();
}

}  // namespace

const Build kBuild = {"pc", &pc::Boot, &PcStart, &voltrix::pcbuild::Program, "tests/voltrix/golden", false, 'F', '5'};

}  // namespace voltrix_test
