// VOLTRIX as a whole-game fuzz target, for either build.
#pragma once

#include "tests/fuzz/game_fuzz.h"

namespace game_fuzz {

// The target of a build of VOLTRIX: its boot and program, its machine's sink,
// and the game's invariants (a total grows only by the round its player
// banks; round points never go below zero).
Target VoltrixTarget(const char* name, int (*boot)(void (*)()), void (*program)(), host::InputSink sink,
                     bool keyWords);

}  // namespace game_fuzz
