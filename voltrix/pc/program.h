// The PC build of VOLTRIX as a program of the PC machine: its own state (the
// popup screen buffer) and the program that the machine boots.
#pragma once

#include "pcutil/pcutil.h"

namespace voltrix::pc {

struct State {
  pcutil::ScreenBuffer popupBuffer{};
};
extern State state;

void Reset();

// The whole program: the console, the utility module, then the game.
void Program();

}  // namespace voltrix::pc
