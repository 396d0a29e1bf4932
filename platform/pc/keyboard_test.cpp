// Host keys to BIOS key words: the US layout with its shift states, Caps
// Lock deciding the case of letters, and what the input sink passes on.
#include <gtest/gtest.h>

#include <vector>

#include "host/test_api.h"
#include "platform/pc/pc.h"

namespace {

using host::Key;
constexpr uint8_t S = host::kShift, C = host::kCtrl, A = host::kAlt, Caps = pc::kCapsLock;

struct Case {
  Key key;
  char ch;
  uint8_t mods, flags;
  uint16_t word;
};

TEST(KeyWord, UsLayout) {
  const Case cases[] = {
      // letters: Caps Lock XOR Shift; Ctrl gives 1..26; Alt the scan code alone
      {Key::Char, 'a', 0, 0, 0x1E61},      {Key::Char, 'a', S, 0, 0x1E41},
      {Key::Char, 'a', 0, Caps, 0x1E41},   {Key::Char, 'a', S, Caps, 0x1E61},
      {Key::Char, 'Q', 0, 0, 0x1051},      {Key::Char, 'q', C, Caps, 0x1011},
      {Key::Char, 'c', C, 0, 0x2E03},      {Key::Char, 'z', A, 0, 0x2C00},
      // digits and punctuation: Caps Lock leaves them alone
      {Key::Char, '1', 0, Caps, 0x0231},   {Key::Char, '1', S, 0, 0x0221},
      {Key::Char, '!', 0, 0, 0x0221},      {Key::Char, '?', 0, 0, 0x353F},
      {Key::Char, '/', 0, 0, 0x352F},      {Key::Char, ';', 0, 0, 0x273B},
      {Key::Char, '"', 0, 0, 0x2822},      {Key::Char, '1', A, 0, 0x7800},
      {Key::Char, '6', C, 0, 0x071E},      {Key::Char, '1', C, 0, pc::kNoKeyWord},
      // named keys
      {Key::Enter, 0, 0, 0, 0x1C0D},       {Key::Esc, 0, 0, 0, 0x011B},
      {Key::Backspace, 0, 0, 0, 0x0E08},   {Key::Tab, 0, 0, 0, 0x0F09},
      {Key::Tab, 0, S, 0, 0x0F00},         {Key::Space, 0, 0, 0, 0x3920},
      {Key::F1, 0, 0, 0, 0x3B00},          {Key::F10, 0, 0, 0, 0x4400},
      {Key::F1, 0, S, 0, 0x5400},          {Key::F1, 0, C, 0, 0x5E00},
      {Key::F1, 0, A, 0, 0x6800},          {Key::F10, 0, A, 0, 0x7100},
      {Key::F11, 0, 0, 0, 0x8500},         {Key::F12, 0, S, 0, 0x8800},
      {Key::F11, 0, C, 0, 0x8900},         {Key::F12, 0, A, 0, 0x8C00},
      {Key::Home, 0, 0, 0, 0x4700},        {Key::Up, 0, 0, 0, 0x4800},
      {Key::PgUp, 0, 0, 0, 0x4900},        {Key::Left, 0, 0, 0, 0x4B00},
      {Key::Right, 0, 0, 0, 0x4D00},       {Key::End, 0, 0, 0, 0x4F00},
      {Key::Down, 0, 0, 0, 0x5000},        {Key::PgDn, 0, 0, 0, 0x5100},
      {Key::Ins, 0, 0, 0, 0x5200},         {Key::Del, 0, 0, 0, 0x5300},
      {Key::Left, 0, C, 0, 0x7300},        {Key::Right, 0, C, 0, 0x7400},
      {Key::End, 0, C, 0, 0x7500},         {Key::PgDn, 0, C, 0, 0x7600},
      {Key::Home, 0, C, 0, 0x7700},        {Key::PgUp, 0, C, 0, 0x8400},
      // keypad: digits with the keypad's scan codes
      {Key::KP0, 0, 0, 0, 0x5230},         {Key::KP1, 0, 0, 0, 0x4F31},
      {Key::KP5, 0, 0, 0, 0x4C35},         {Key::KP9, 0, 0, 0, 0x4939},
      {Key::KP7, 0, S, 0, 0x4700},         {Key::KPDot, 0, 0, 0, 0x532E},
      {Key::KPMinus, 0, 0, 0, 0x4A2D},     {Key::KPEnter, 0, 0, 0, 0x1C0D},
      {Key::Break, 0, C, 0, pc::kBreakWord}, {Key::None, 0, 0, 0, pc::kNoKeyWord},
  };
  for (const Case& c : cases) {
    host::KeyPress k;
    k.key = c.key;
    k.ch = c.ch;
    k.mods = c.mods;
    EXPECT_EQ(pc::KeyWord(k, c.flags), c.word)
        << "key " << int(c.key) << " '" << c.ch << "' mods " << int(c.mods) << " flags " << int(c.flags);
  }
}

std::vector<uint16_t> words;

// Caps Lock on, then three key words read through the BIOS.
void ReadThreeWords() {
  pc::Poke(pc::kBiosData, pc::kKeyboardFlags, pc::kCapsLock);
  for (int i = 0; i < 3; ++i) {
    dos::Regs r;
    r.ax = 0x0000;
    pc::Int16(r);
    words.push_back(r.ax);
  }
}

TEST(KeySink, TakesKeysAndRawCodesAndIgnoresTheRest) {
  words.clear();
  const char* script = "key a Ctrl-1\nclick left 3 4\ncode 3B00\nkey b\n";
  EXPECT_EQ(host::test::RunHeadless({}, script, [] { return pc::Boot(ReadThreeWords); }), 0);
  EXPECT_EQ(words, (std::vector<uint16_t>{0x1E41, 0x3B00, 0x3042}));
}

}  // namespace
