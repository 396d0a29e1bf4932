// voltrix-z100 played whole from Z-100 key codes and rigged dice.
#include "platform/z100/machine.h"
#include "platform/z100/z100.h"
#include "tests/fuzz/voltrix_game.h"
#include "voltrix/z100/program.h"

const game_fuzz::Target game_fuzz::kTarget =
    game_fuzz::VoltrixTarget("voltrix-z100", &z100::Boot, &voltrix::z100build::Program, &z100::InputSink, false);
