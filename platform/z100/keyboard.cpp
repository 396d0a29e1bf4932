// The Z-100 keyboard: host keys to its single-byte codes, the type-ahead
// buffer, the MS-DOS BIOS console-status and keyboard entries, and the host's
// input handed to the keyboard or the mouse driver.
#include "platform/runtime/runtime.h"
#include "platform/z100/machine.h"
#include "platform/z100/mouse_driver.h"
#include "platform/z100/z100.h"

namespace z100 {
namespace {

using host::Key;
constexpr uint8_t C = host::kCtrl, A = host::kAlt;
constexpr uint8_t kKeypadEnter = 0x8D;

// The keys with codes of their own, by host key and the Ctrl and Alt held
// (Shift is the keyboard's own rule, below). Ctrl turns the cursor keys into
// their shifted forms, as the PC's Ctrl-arrows are; Ctrl-Ins and Ctrl-Del are
// the insert-line and delete-line keys.
struct KeyRow {
  Key key;
  char ch;  // Key::Char only
  uint8_t mods;
  uint8_t code;
};
constexpr KeyRow kKeys[] = {
    {Key::Enter, 0, 0, 0x0D},     {Key::Enter, 0, C, 0x0A},     {Key::Space, 0, 0, 0x20},
    {Key::Esc, 0, 0, 0x1B},       {Key::Backspace, 0, 0, 0x08}, {Key::Backspace, 0, C, 0x7F},
    {Key::Tab, 0, 0, 0x09},
    {Key::F1, 0, 0, 0x97},        {Key::F2, 0, 0, 0x98},        {Key::F3, 0, 0, 0x99},
    {Key::F4, 0, 0, 0x9A},        {Key::F5, 0, 0, 0x9B},        {Key::F6, 0, 0, 0x9C},
    {Key::F7, 0, 0, 0x9D},        {Key::F8, 0, 0, 0x9E},        {Key::F9, 0, 0, 0x9F},
    {Key::F10, 0, 0, 0xA0},       {Key::F11, 0, 0, 0xA1},       {Key::F12, 0, 0, 0xA2},
    {Key::Ins, 0, 0, 0xA3},       {Key::Ins, 0, C, 0xA4},       {Key::Del, 0, 0, 0xE3},
    {Key::Del, 0, C, 0xE4},       {Key::Up, 0, 0, 0xA5},        {Key::Down, 0, 0, 0xA6},
    {Key::Right, 0, 0, 0xA7},     {Key::Left, 0, 0, 0xA8},      {Key::Home, 0, 0, 0xA9},
    {Key::End, 0, 0, 0xAA},       {Key::Right, 0, C, 0xE7},     {Key::Left, 0, C, 0xE8},
    {Key::Home, 0, C, 0xE9},      {Key::End, 0, C, 0xEA},       {Key::End, 0, A, 0x96},
    {Key::PgUp, 0, 0, 0xE5},      {Key::PgDn, 0, 0, 0xE6},
    {Key::KP0, 0, 0, 0xB0},       {Key::KP1, 0, 0, 0xB1},       {Key::KP2, 0, 0, 0xB2},
    {Key::KP3, 0, 0, 0xB3},       {Key::KP4, 0, 0, 0xB4},       {Key::KP5, 0, 0, 0xB5},
    {Key::KP6, 0, 0, 0xB6},       {Key::KP7, 0, 0, 0xB7},       {Key::KP8, 0, 0, 0xB8},
    {Key::KP9, 0, 0, 0xB9},       {Key::KPDot, 0, 0, 0xAE},     {Key::KPMinus, 0, 0, 0xAD},
    {Key::KPEnter, 0, 0, kKeypadEnter},
    {Key::Char, 'h', A, 0x95},  // the HELP key
    {Key::Break, 0, 0, 0x03},     {Key::Break, 0, C, 0x03},
};

// Digits and punctuation with their shifted characters (US layout).
constexpr char kShiftPairs[] = "1!2@3#4$5%6^7&8*9(0)-_=+[{]}\\|;:'\",<.>/?`~";

// Shift on a key of codes 0x80-0xBF gives the code 0x40 above, except on
// the keypad's Enter, which stays Enter: its shifted code (0xCD) would reach
// the programs as a lone 0, and they would take the next key for an
// extended code.
int Shifted(uint8_t code, bool shift) {
  return shift && code >= 0x80 && code < 0xC0 && code != kKeypadEnter ? code + 0x40 : code;
}

int CharCode(char ch, bool shift, uint8_t mods) {
  if (ch >= 'a' && ch <= 'z') {
    if (mods == C) return ch - 'a' + 1;
    if (mods != 0) return -1;
    return shift ? ch - 'a' + 'A' : ch;
  }
  if (mods != 0) return -1;
  for (int i = 0; kShiftPairs[i]; i += 2) {
    char plain = kShiftPairs[i], shifted = kShiftPairs[i + 1];
    if (ch == shifted || (ch == plain && shift)) return static_cast<uint8_t>(shifted);
    if (ch == plain) return static_cast<uint8_t>(plain);
  }
  return -1;
}

void PushKey(uint8_t code) {
  if (state.KeyCount == kKeyBufferSize) {  // full: the keyboard beeps and the key is lost
    host::Bell();
    return;
  }
  state.Keys[(state.KeyHead + state.KeyCount++) % kKeyBufferSize] = code;
}

// A BIOS call that finds no key looks at the host once.
void PollIfEmpty() {
  if (KeyBufferEmpty() && host::PollInput() == host::Input::Quit) runtime::Halt(255);
}

}  // namespace

const char kHostKeysHelp[] =
    "  F1-F12                the function keys (97h-A2h); with Shift: D7h-E2h\n"
    "  Up Down Right Left    the arrow keys (A5h-A8h); with Shift: E5h-E8h\n"
    "  PgUp, PgDn            Shift-Up, Shift-Down (E5h, E6h)\n"
    "  Ctrl-Right, Ctrl-Left Shift-Right, Shift-Left (E7h, E8h)\n"
    "  Home, End             A9h, AAh; with Shift or Ctrl: E9h, EAh\n"
    "  Ins, Ctrl-Ins         the two insert codes (A3h, A4h)\n"
    "  Del, Ctrl-Del         the two delete codes (E3h, E4h); Shift-Ins is E3h too\n"
    "  Alt-h                 HELP (95h); with Shift (Alt-H): D5h\n"
    "  Alt-End               96h; with Shift: D6h\n"
    "  keypad 0-9 . - Enter  the keypad (B0h-B9h, AEh, ADh, 8Dh); with Shift:\n"
    "                        F0h-F9h, EEh, EDh (Enter stays 8Dh)\n"
    "  Ctrl-A to Ctrl-Z      the control codes 01h-1Ah\n"
    "  Ctrl-Enter            line feed (0Ah); Ctrl-Backspace: DELETE (7Fh)\n"
    "  Ctrl-C, Ctrl-Break    break (03h)\n";

int KeyCode(const host::KeyPress& key) {
  bool shift = key.mods & host::kShift;
  uint8_t mods = key.mods & (C | A);
  char ch = key.ch;
  if (key.key == Key::Char && ch >= 'A' && ch <= 'Z') {  // a capital is the letter with Shift
    ch = static_cast<char>(ch - 'A' + 'a');
    shift = true;
  }
  for (const KeyRow& k : kKeys)
    if (k.key == key.key && k.mods == mods && (k.key != Key::Char || k.ch == ch)) return Shifted(k.code, shift);
  return key.key == Key::Char ? CharCode(ch, shift, mods) : -1;
}

bool KeyBufferEmpty() { return state.KeyCount == 0; }

uint8_t PopKey() {
  uint8_t code = state.Keys[state.KeyHead];
  state.KeyHead = (state.KeyHead + 1) % kKeyBufferSize;
  --state.KeyCount;
  return code;
}

void ResetKeyboard() {
  state.KeyHead = state.KeyCount = 0;
}

void InputSink(const host::InputEvent& ev) {
  using Type = host::InputEvent::Type;
  switch (ev.type) {
    case Type::Key:
      if (int code = KeyCode(ev.key); code >= 0) PushKey(static_cast<uint8_t>(code));
      return;
    case Type::Code:
      if (ev.code <= kMaxKeyCode) PushKey(static_cast<uint8_t>(ev.code));
      return;
    case Type::Move:
    case Type::Press:
    case Type::Release:
      mouse::HostEvent(ev);
      return;
  }
}

void BiosConsoleStatus(dos::Regs& r) {
  PollIfEmpty();
  r.zero = KeyBufferEmpty();
}

// Only function 1 (read without waiting) is served; others report no key.
void BiosKeyboard(dos::Regs& r) {
  r.carry = true;
  if (r.ah() != 1) return;
  PollIfEmpty();
  r.carry = KeyBufferEmpty();
  if (!r.carry) r.setAl(PopKey());
}

}  // namespace z100
