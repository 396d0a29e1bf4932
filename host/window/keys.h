// The window's keyboard: SDL key symbols with their modifiers as the host's
// key presses on a US layout, and the window's own two hotkeys.
#pragma once

#include <cstdint>

#include "host/host.h"

namespace host::window {

// The press of key symbol `sym` (an SDL_Keycode) with modifiers `mod` (SDL
// KMOD_ bits); Key::None for keys the machines have no use for. Caps Lock is
// the machine's own and is not applied here.
KeyPress MapKey(int32_t sym, uint16_t mod);

enum class Hotkey : uint8_t { None, FullScreen, Screenshot };
Hotkey HotkeyFor(int32_t sym, uint16_t mod);

}  // namespace host::window
