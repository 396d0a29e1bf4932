// The Z-100 build of VOLTRIX as a program of the Z-100 machine: its own state
// (the screen buffer for popups) and the program that the machine boots.
#pragma once

#include <cstddef>
#include <cstdint>

namespace voltrix::z100build {

struct State {
  uint8_t* screenBuffer = nullptr;  // the whole screen's planes, from the heap
};
extern State state;

void Reset();

// The whole program: the console library, then the game.
void Program();

// The title with this Triplex image; a graphics start, a screen buffer or a
// font that fails ends the program with its message and code 1.
void ShowTitleWith(const void* fontImage, size_t fontSize);

}  // namespace voltrix::z100build
