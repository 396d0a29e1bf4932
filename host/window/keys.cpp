// The window's keyboard: tables from SDL key symbols to host keys, and the
// US layout's shifted characters.
#include "host/window/keys.h"

#include <SDL_keyboard.h>

namespace host::window {
namespace {

struct Named {
  SDL_Keycode sym;
  Key key;
};
constexpr Named kNamed[] = {
    {SDLK_RETURN, Key::Enter},     {SDLK_SPACE, Key::Space},       {SDLK_ESCAPE, Key::Esc},
    {SDLK_BACKSPACE, Key::Backspace}, {SDLK_TAB, Key::Tab},
    {SDLK_F1, Key::F1},   {SDLK_F2, Key::F2},   {SDLK_F3, Key::F3},   {SDLK_F4, Key::F4},
    {SDLK_F5, Key::F5},   {SDLK_F6, Key::F6},   {SDLK_F7, Key::F7},   {SDLK_F8, Key::F8},
    {SDLK_F9, Key::F9},   {SDLK_F10, Key::F10}, {SDLK_F11, Key::F11}, {SDLK_F12, Key::F12},
    {SDLK_UP, Key::Up},   {SDLK_DOWN, Key::Down}, {SDLK_LEFT, Key::Left}, {SDLK_RIGHT, Key::Right},
    {SDLK_HOME, Key::Home}, {SDLK_END, Key::End}, {SDLK_PAGEUP, Key::PgUp},
    {SDLK_PAGEDOWN, Key::PgDn}, {SDLK_INSERT, Key::Ins}, {SDLK_DELETE, Key::Del},
    {SDLK_KP_0, Key::KP0}, {SDLK_KP_1, Key::KP1}, {SDLK_KP_2, Key::KP2}, {SDLK_KP_3, Key::KP3},
    {SDLK_KP_4, Key::KP4}, {SDLK_KP_5, Key::KP5}, {SDLK_KP_6, Key::KP6}, {SDLK_KP_7, Key::KP7},
    {SDLK_KP_8, Key::KP8}, {SDLK_KP_9, Key::KP9}, {SDLK_KP_PERIOD, Key::KPDot},
    {SDLK_KP_MINUS, Key::KPMinus}, {SDLK_KP_ENTER, Key::KPEnter},
};

// Keypad keys that type a character of the main keyboard.
struct KeypadChar {
  SDL_Keycode sym;
  char ch;
};
constexpr KeypadChar kKeypadChars[] = {
    {SDLK_KP_PLUS, '+'}, {SDLK_KP_MULTIPLY, '*'}, {SDLK_KP_DIVIDE, '/'},
};

// The US layout: each key's character and what Shift makes of it.
constexpr char kPlain[] = "1234567890-=[];'`\\,./";
constexpr char kShifted[] = "!@#$%^&*()_+{}:\"~|<>?";

uint8_t Mods(uint16_t mod) {
  uint8_t m = 0;
  if (mod & KMOD_SHIFT) m |= kShift;
  if (mod & KMOD_CTRL) m |= kCtrl;
  if (mod & KMOD_ALT) m |= kAlt;
  return m;
}

// A key that types `ch`: Shift stays with a letter and goes into any other
// character, as the input script writes them.
KeyPress CharKey(char ch, uint8_t mods) {
  KeyPress k{Key::Char, ch, mods};
  if (ch >= 'a' && ch <= 'z') return k;
  k.mods = static_cast<uint8_t>(mods & ~kShift);
  if (!(mods & kShift)) return k;
  for (int i = 0; kPlain[i]; ++i) {
    if (kPlain[i] == ch) k.ch = kShifted[i];
  }
  return k;
}

}  // namespace

KeyPress MapKey(int32_t sym, uint16_t mod) {
  uint8_t mods = Mods(mod);
  if ((sym == SDLK_PAUSE || sym == SDLK_SCROLLLOCK) && (mods & kCtrl)) return KeyPress{Key::Break, 0, kCtrl};
  for (const Named& n : kNamed) {
    if (n.sym == sym) return KeyPress{n.key, 0, mods};
  }
  for (const KeypadChar& k : kKeypadChars) {
    if (k.sym == sym) return KeyPress{Key::Char, k.ch, static_cast<uint8_t>(mods & ~kShift)};
  }
  if (sym > ' ' && sym < 0x7F) return CharKey(static_cast<char>(sym), mods);
  return KeyPress{};
}

Hotkey HotkeyFor(int32_t sym, uint16_t mod) {
  // Ctrl+F5 for keyboards (and desktops) that keep PrintScreen to themselves.
  if (sym == SDLK_PRINTSCREEN || (sym == SDLK_F5 && (mod & KMOD_CTRL))) return Hotkey::Screenshot;
  if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT)) return Hotkey::FullScreen;
  return Hotkey::None;
}

}  // namespace host::window
