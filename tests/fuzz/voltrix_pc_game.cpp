// voltrix-pc played whole from BIOS key words and rigged dice.
#include "platform/pc/machine.h"
#include "platform/pc/pc.h"
#include "tests/fuzz/voltrix_game.h"
#include "voltrix/pc/program.h"

const game_fuzz::Target game_fuzz::kTarget =
    game_fuzz::VoltrixTarget("voltrix-pc", &pc::Boot, &voltrix::pcbuild::Program, &pc::KeySink, true);
