// The bytes of a whole-game fuzz input as the events of an input script, and
// back: one event after another,
//   FF v      the next draw returns v mod the game's draw bound
//   FE x y    a left click at pixel (x * 5 / 2, y * 225 / 256)
//   FD x y    a right click there
//   FC t      wait t * 10 ms before the next event
//   FB c      the machine's key code c (any byte)
//   FA k m    a host key with modifiers m (Shift 1, Ctrl 2, Alt 4): k below
//             80 the character 20 + k mod 5F, else the named key k - 80
//   s c       on a machine of key words (the PC): the word s * 256 + c
//   c         on a machine of byte codes (the Z-100): the code c
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/script.h"

namespace game_fuzz {

struct Format {
  bool keyWords;       // two bytes a key (PC BIOS words), else one
  bool mouse;          // clicks are events, else their bytes are keys
  uint32_t drawBound;  // every draw of the game is below it
};

// The events of a fuzz input as an input script, at most `maxEvents` of them.
std::string ScriptOf(const Format& format, const uint8_t* data, size_t size, size_t maxEvents);

// A script as a fuzz input: its keys, codes, clicks, waits and draws (`ahead`
// keys as keys; dumps left out). Clicks land on the nearest pixel the input
// can name, long waits are cut to the longest it can.
std::string InputOf(const Format& format, const host::script::Script& script);

}  // namespace game_fuzz
