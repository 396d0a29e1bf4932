// The PC keyboard: host keys to BIOS key words on a US layout, the BIOS
// type-ahead buffer in the BIOS data area, and the keyboard BIOS (INT 16h).
#include "platform/pc/machine.h"
#include "platform/pc/pc.h"
#include "platform/runtime/runtime.h"

namespace pc {
namespace {

using host::Key;
// Turns host key presses into 16-bit words, scan code in the high byte and character in the low,
// and queues them in a ring buffer inside the emulated memory. KeySink takes the host's events,
// translates keys with KeyWord and stores them with PushKey; Int16 looks at the queue or takes
// words out. Head and tail are offsets kept in the BIOS data area too, so code that reads that
// memory directly sees the same queue. ResetKeyboard has to run before the first push: with a tail
// of 0 the word would land at offset 0 of that area.
constexpr uint16_t N = kNoKeyWord;

// Keys with a fixed word for each shift state; Alt wins over Ctrl over Shift.
struct NamedKey {
  Key key;
  uint16_t plain, shift, ctrl, alt;
};
// KeyWord scans this for the key. N marks a combination that yields nothing, such as Shift with
// KP5, while Break's word is 0 and does get queued.
constexpr NamedKey kNamed[] = {
    {Key::Enter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {Key::Space, 0x3920, 0x3920, 0x3920, 0x3920},
    {Key::Esc, 0x011B, 0x011B, 0x011B, 0x0100},
    {Key::Backspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {Key::Tab, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {Key::F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {Key::F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {Key::F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {Key::F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {Key::F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {Key::F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {Key::F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {Key::F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {Key::F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {Key::F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    {Key::F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {Key::F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    {Key::Home, 0x4700, 0x4700, 0x7700, 0x9700},
    {Key::Up, 0x4800, 0x4800, 0x8D00, 0x9800},
    {Key::PgUp, 0x4900, 0x4900, 0x8400, 0x9900},
    {Key::Left, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {Key::Right, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {Key::End, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {Key::Down, 0x5000, 0x5000, 0x9100, 0xA000},
    {Key::PgDn, 0x5100, 0x5100, 0x7600, 0xA100},
    {Key::Ins, 0x5200, 0x5200, 0x9200, 0xA200},
    {Key::Del, 0x5300, 0x5300, 0x9300, 0xA300},
    // The keypad gives digits (Num Lock on); Shift turns them into cursor keys.
    {Key::KP0, 0x5230, 0x5200, 0x9200, N},
    {Key::KP1, 0x4F31, 0x4F00, 0x7500, N},
    {Key::KP2, 0x5032, 0x5000, 0x9100, N},
    {Key::KP3, 0x5133, 0x5100, 0x7600, N},
    {Key::KP4, 0x4B34, 0x4B00, 0x7300, N},
    {Key::KP5, 0x4C35, N, 0x8F00, N},
    {Key::KP6, 0x4D36, 0x4D00, 0x7400, N},
    {Key::KP7, 0x4737, 0x4700, 0x7700, N},
    {Key::KP8, 0x4838, 0x4800, 0x8D00, N},
    {Key::KP9, 0x4939, 0x4900, 0x8400, N},
    {Key::KPDot, 0x532E, 0x5300, 0x9300, N},
    {Key::KPMinus, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {Key::KPEnter, 0x1C0D, 0x1C0D, 0x1C0A, N},
    {Key::Break, kBreakWord, kBreakWord, kBreakWord, kBreakWord},
};

// The digit and punctuation keys: the character and its shifted form.
struct CharKey {
  char plain, shifted;
  uint8_t scan;
  // Complete words, unlike plain and shifted, which CharWord joins with scan.
  uint16_t ctrl, alt;
};
constexpr CharKey kChars[] = {
    {'1', '!', 0x02, N, 0x7800},    {'2', '@', 0x03, 0x0300, 0x7900},
    {'3', '#', 0x04, N, 0x7A00},    {'4', '$', 0x05, N, 0x7B00},
    {'5', '%', 0x06, N, 0x7C00},    {'6', '^', 0x07, 0x071E, 0x7D00},
    {'7', '&', 0x08, N, 0x7E00},    {'8', '*', 0x09, N, 0x7F00},
    {'9', '(', 0x0A, N, 0x8000},    {'0', ')', 0x0B, N, 0x8100},
    {'-', '_', 0x0C, 0x0C1F, 0x8200}, {'=', '+', 0x0D, N, 0x8300},
    {'[', '{', 0x1A, 0x1A1B, N},    {']', '}', 0x1B, 0x1B1D, N},
    {';', ':', 0x27, N, N},         {'\'', '"', 0x28, N, N},
    {'`', '~', 0x29, N, N},         {'\\', '|', 0x2B, 0x2B1C, N},
    {',', '<', 0x33, N, N},         {'.', '>', 0x34, N, N},
    {'/', '?', 0x35, N, N},         {' ', ' ', 0x39, 0x3920, 0x3920},
};

// Scan codes of the letters a..z.
constexpr uint8_t kLetterScan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

uint16_t Word(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

// The letter must be 'a' to 'z', as it indexes the scan table; CharWord folds capitals before
// calling.
uint16_t LetterWord(char letter, uint8_t mods, bool capsLock) {
  uint8_t scan = kLetterScan[letter - 'a'];
  if (mods & host::kAlt) return Word(scan, 0);
  // Ctrl ignores case: 'c' is the third letter, so the word is 0x2E03.
  if (mods & host::kCtrl) return Word(scan, static_cast<uint8_t>(letter - 'a' + 1));
  // Shift and Caps Lock cancel each other: with both on, 'a' stays small and gives 0x1E61.
  bool capital = capsLock != ((mods & host::kShift) != 0);
  return Word(scan, static_cast<uint8_t>(capital ? letter - 'a' + 'A' : letter));
}

uint16_t CharWord(char ch, uint8_t mods, bool capsLock) {
  if (ch >= 'A' && ch <= 'Z') {  // a capital is the letter with Shift
    ch = static_cast<char>(ch - 'A' + 'a');
    mods |= host::kShift;
  }
  if (ch >= 'a' && ch <= 'z') return LetterWord(ch, mods, capsLock);
  for (const CharKey& k : kChars) {
    if (ch != k.plain && ch != k.shifted) continue;
    if (mods & host::kAlt) return k.alt;
    if (mods & host::kCtrl) return k.ctrl;
    // The character alone can imply Shift: '!' with no modifier still gives 0x0221. Caps Lock
    // plays no part here.
    bool shifted = ch == k.shifted || (mods & host::kShift);
    return Word(k.scan, static_cast<uint8_t>(shifted ? k.shifted : k.plain));
  }
  return kNoKeyWord;
}

uint16_t Head() { return PeekWord(kBiosData, kKeyHead); }
uint16_t Tail() { return PeekWord(kBiosData, kKeyTail); }
// Steps one word and wraps: from 0x3C it reaches 0x3E, the end, and returns 0x1E. The lower bound
// also brings an offset from before the buffer back to its start.
uint16_t Next(uint16_t slot) {
  slot = static_cast<uint16_t>(slot + 2);
  return slot >= kKeyBufferEnd || slot < kKeyBufferStart ? kKeyBufferStart : slot;
}

// Call only when a word waits. On an empty buffer the head would step past the tail, and 15 stale
// words would seem to be waiting.
uint16_t PopKey() {
  uint16_t word = PeekWord(kBiosData, Head());
  PokeWord(kBiosData, kKeyHead, Next(Head()));
  return word;
}

}  // namespace

uint16_t KeyWord(const host::KeyPress& key, uint8_t keyboardFlags) {
  // Of the keyboard flags only Caps Lock counts; Shift, Ctrl and Alt come with the key press
  // itself.
  if (key.key == Key::Char) return CharWord(key.ch, key.mods, keyboardFlags & kCapsLock);
  for (const NamedKey& k : kNamed) {
    if (k.key != key.key) continue;
    if (key.mods & host::kAlt) return k.alt;
    if (key.mods & host::kCtrl) return k.ctrl;
    return key.mods & host::kShift ? k.shift : k.plain;
  }
  return kNoKeyWord;
}

bool KeyBufferEmpty() { return Head() == Tail(); }

void PushKey(uint16_t word) {
  // Equal offsets mean empty, so a push that would make them equal is refused. With head at 0x1E
  // and tail at 0x3C, 15 words wait and the next one is lost.
  uint16_t next = Next(Tail());
  if (next == Head()) {  // full: the keyboard beeps and the key is lost
    host::Bell();
    return;
  }
  // The word goes in before the tail moves, because Tail() is read again here for its address.
  PokeWord(kBiosData, Tail(), word);
  PokeWord(kBiosData, kKeyTail, next);
}

void ResetKeyboard() {
  PokeWord(kBiosData, kKeyHead, kKeyBufferStart);
  PokeWord(kBiosData, kKeyTail, kKeyBufferStart);
  Poke(kBiosData, kKeyboardFlags, 0);
}

void KeySink(const host::InputEvent& ev) {
  if (ev.type == host::InputEvent::Type::Code) {
    // Raw codes are queued as they are, with no translation and no check for kNoKeyWord.
    PushKey(ev.code);
  } else if (ev.type == host::InputEvent::Type::Key) {
    // Caps Lock is read when the event arrives, so changing it later leaves queued words as they
    // were.
    uint16_t word = KeyWord(ev.key, Peek(kBiosData, kKeyboardFlags));
    if (word != kNoKeyWord) PushKey(word);
  }
}

void Int16(dos::Regs& r) {
  switch (r.ah()) {
    case 0x00:
      // Checks again after each wait, since input such as a mouse click or an untranslatable key
      // adds no word.
      while (KeyBufferEmpty())
        if (host::WaitInput() == host::Input::Quit) runtime::Halt(255);
      r.ax = PopKey();
      return;
    case 0x01:
      // The host is polled only when nothing is queued; the buffer is then tested afresh, as the
      // poll may have brought a key.
      if (KeyBufferEmpty() && host::PollInput() == host::Input::Quit) runtime::Halt(255);
      r.zero = KeyBufferEmpty();
      // Copies the word without moving the head, so function 00h still returns it. With no key, AX
      // is left alone.
      if (!r.zero) r.ax = PeekWord(kBiosData, Head());
      return;
    case 0x02:
      r.setAl(Peek(kBiosData, kKeyboardFlags));
      return;
    default:
      return;
  }
}

}  // namespace pc
