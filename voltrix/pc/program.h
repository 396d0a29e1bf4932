// The PC build of VOLTRIX as a program of the PC machine: its own state (the
// popup screen buffer) and the program that the machine boots.
#pragma once

#include <cstddef>

#include "pcutil/pcutil.h"

namespace voltrix::pcbuild {

struct State {
  pcutil::ScreenBuffer popupBuffer{};
};
extern State state;

void Reset();

// The whole program: the console, the utility module, then the game.
void Program();

// The title drawn with these driver and font images; a registration or
// graphics start that fails ends the program with its message and code 1.
void ShowTitleWith(const void* driverImage, const void* fontImage, size_t fontSize);

}  // namespace voltrix::pcbuild
