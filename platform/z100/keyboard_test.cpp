// Host keys to the Z-100's single-byte codes, every code of the console's
// translation tables within reach of some host key, the type-ahead buffer,
// and the keys in --help.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/test_api.h"
#include "host/usage.h"
#include "platform/z100/machine.h"
#include "platform/z100/z100.h"

namespace {

using host::Key;
// Checks the keyboard path at three depths: the pure mapping from a host key press to a code, the
// buffer that input events feed, and the help text shown to users. The mapping tests need no
// machine, since they call z100::KeyCode through Code. The buffer tests run in a fixture that
// resets the machine, push events in through InputSink and take bytes out with PopKey. The
// modifier shorthands declared here are flags, combined with |, and serve all the tests.
constexpr uint8_t S = host::kShift, C = host::kCtrl, A = host::kAlt;

int Code(Key key, char ch = 0, uint8_t mods = 0) { return z100::KeyCode(host::KeyPress{key, ch, mods}); }

TEST(KeyCode, HostKeysGiveTheZ100Codes) {
  struct Case {
    Key key;
    char ch;
    uint8_t mods;
    // -1 means the press gives no code. The field is an int so that -1 stays apart from the byte
    // 0xFF.
    int code;
  };
  const Case cases[] = {
      // characters: Shift gives capitals and the upper signs, Ctrl the control codes
      {Key::Char, 'a', 0, 'a'},    {Key::Char, 'a', S, 'A'},    {Key::Char, 'Q', 0, 'Q'},
      {Key::Char, 'c', C, 0x03},   {Key::Char, 'z', C | S, 0x1A}, {Key::Char, '1', 0, '1'},
      {Key::Char, '1', S, '!'},    {Key::Char, '?', 0, '?'},    {Key::Char, '/', S, '?'},
      {Key::Char, '\\', S, '|'},   {Key::Char, '1', C, -1},     {Key::Char, 'x', A, -1},
      {Key::Char, 'h', A, 0x95},   {Key::Char, 'h', A | S, 0xD5},  // HELP
      // named keys
      {Key::Enter, 0, 0, 0x0D},    {Key::Enter, 0, S, 0x0D},    {Key::Enter, 0, C, 0x0A},
      {Key::Backspace, 0, 0, 0x08}, {Key::Backspace, 0, C, 0x7F}, {Key::Tab, 0, 0, 0x09},
      {Key::Esc, 0, 0, 0x1B},      {Key::Space, 0, S, 0x20},    {Key::Space, 0, A, -1},
      {Key::F1, 0, 0, 0x97},       {Key::F10, 0, 0, 0xA0},      {Key::F11, 0, 0, 0xA1},
      {Key::F12, 0, 0, 0xA2},      {Key::F1, 0, S, 0xD7},       {Key::F10, 0, S, 0xE0},
      {Key::F11, 0, S, 0xE1},      {Key::F12, 0, S, 0xE2},      {Key::F1, 0, C, -1},
      {Key::Up, 0, 0, 0xA5},       {Key::Down, 0, 0, 0xA6},     {Key::Right, 0, 0, 0xA7},
      {Key::Left, 0, 0, 0xA8},     {Key::Home, 0, 0, 0xA9},     {Key::End, 0, 0, 0xAA},
      {Key::Up, 0, S, 0xE5},       {Key::PgUp, 0, 0, 0xE5},     {Key::PgDn, 0, 0, 0xE6},
      {Key::Right, 0, C, 0xE7},    {Key::Left, 0, C, 0xE8},     {Key::Home, 0, C, 0xE9},
      {Key::End, 0, C, 0xEA},      {Key::End, 0, A, 0x96},      {Key::End, 0, A | S, 0xD6},
      {Key::Ins, 0, 0, 0xA3},      {Key::Del, 0, 0, 0xE3},      {Key::Ins, 0, S, 0xE3},
      {Key::Ins, 0, C, 0xA4},      {Key::Del, 0, C, 0xE4},
      // the keypad and its shifted codes
      {Key::KP0, 0, 0, 0xB0},      {Key::KP9, 0, 0, 0xB9},      {Key::KPDot, 0, 0, 0xAE},
      {Key::KPMinus, 0, 0, 0xAD},  {Key::KPEnter, 0, 0, 0x8D},  {Key::KP0, 0, S, 0xF0},
      {Key::KP7, 0, S, 0xF7},      {Key::KPDot, 0, S, 0xEE},    {Key::KPMinus, 0, S, 0xED},
      {Key::KPEnter, 0, S, 0x8D},  {Key::KP5, 0, A, -1},
      // the break key
      {Key::Break, 0, C, 0x03},    {Key::Break, 0, 0, 0x03},    {Key::None, 0, 0, -1},
  };
  for (const Case& c : cases) {
    // EXPECT lets the remaining rows run after a mismatch. The casts to int print the key and
    // modifiers as numbers.
    EXPECT_EQ(Code(c.key, c.ch, c.mods), c.code)
        << "key " << int(c.key) << " '" << c.ch << "' mods " << int(c.mods);
  }
}

TEST(KeyCode, EveryCodeOfTheTranslationTablesHasAKey) {
  std::set<int> reached;
  // Unshifted characters only: capitals and upper signs have to come from the Shift passes, as 'A'
  // does from 'a', and the space from Key::Space.
  const std::string chars = "abcdefghijklmnopqrstuvwxyz0123456789-=[];',./\\`";
  // The sweep walks the enumerators by number, so a key placed before Char or after Break would
  // not be tried.
  for (int k = static_cast<int>(Key::Char); k <= static_cast<int>(Key::Break); ++k) {
    // Eight values cover each mix of three flags, provided the flags are the lowest three bits.
    for (uint8_t mods = 0; mods < 8; ++mods) {
      if (static_cast<Key>(k) != Key::Char) {
        // Presses without a code put -1 in the set, which is harmless because the table never asks
        // for it.
        reached.insert(Code(static_cast<Key>(k), 0, mods));
        continue;
      }
      for (char ch : chars) reached.insert(Code(Key::Char, ch, mods));
    }
  }
  std::vector<int> table = {0x8D, 0xAD, 0xED, 0xAE, 0x95, 0x96, 0xA1, 0xA2, 0xA3, 0xA4, 0xD5,
                            0xD6, 0xE1, 0xE2, 0xE3, 0xE4, 0xEE};
  for (int c = 0xB0; c <= 0xB9; ++c) table.push_back(c);
  for (int c = 0x97; c <= 0xA0; ++c) table.push_back(c);
  for (int c = 0xA5; c <= 0xAA; ++c) table.push_back(c);
  // The shifted ranges lie 0x40 above the plain ones: F1 gives 0x97 and, with Shift, 0xD7.
  for (int c = 0xD7; c <= 0xE0; ++c) table.push_back(c);
  for (int c = 0xE5; c <= 0xEA; ++c) table.push_back(c);
  for (int c = 0xF0; c <= 0xF9; ++c) table.push_back(c);
  for (int c = 1; c <= 26; ++c) table.push_back(c);
  // The end of this range, 0x7F, is no printing character; Ctrl with Backspace supplies it.
  for (int c = 0x20; c <= 0x7F; ++c) table.push_back(c);
  for (int code : table) EXPECT_TRUE(reached.count(code)) << "no host key gives " << std::hex << code;
}

class KeyBuffer : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(host::test::Begin());
    z100::Reset();
  }
  void TearDown() override { host::test::End(); }
};

TEST_F(KeyBuffer, TakesKeysAndRawCodesAndBeepsWhenFull) {
  host::InputEvent key;
  key.key = {Key::F1, 0, S};
  z100::InputSink(key);
  host::InputEvent code;
  code.type = host::InputEvent::Type::Code;
  code.code = 0xFF;
  z100::InputSink(code);
  // Cut to a byte this would be queued as 0, so it has to be refused before it is stored.
  code.code = 0x100;  // no such code on this keyboard
  z100::InputSink(code);
  key.key = {Key::F1, 0, C};  // no code: dropped
  z100::InputSink(key);
  ASSERT_FALSE(z100::KeyBufferEmpty());
  EXPECT_EQ(z100::PopKey(), 0xD7);
  EXPECT_EQ(z100::PopKey(), 0xFF);
  // Empty after two pops: neither refused event left a byte behind.
  EXPECT_TRUE(z100::KeyBufferEmpty());

  key.key = {Key::Char, 'a', 0};
  // One press more than fits: with 32 places, i = 31 stores 'f' and the 'g' of i = 32 is lost.
  for (int i = 0; i < z100::kKeyBufferSize + 1; ++i) {
    key.key.ch = static_cast<char>('a' + i % 26);
    z100::InputSink(key);
  }
  // The count covers the whole test, so the two events dropped earlier must have been silent.
  EXPECT_EQ(host::test::TraceLines().size(), 1u);  // one bell for the key lost
  // A full buffer keeps its oldest keys and loses the newest, so the letters come back from 'a' in
  // order.
  for (int i = 0; i < z100::kKeyBufferSize; ++i) ASSERT_EQ(z100::PopKey(), 'a' + i % 26) << i;
  EXPECT_TRUE(z100::KeyBufferEmpty());
}

TEST(KeysHelp, NamesTheZ100KeysInTheUsage) {
  host::ProgramInfo info{"prog", "Z-100", "PROG.EXE", "  Q quits\n", nullptr};
  info.machineKeys = z100::kHostKeysHelp;
  const std::string usage = host::Usage(info);
  EXPECT_NE(usage.find("Program keys:\n  Q quits\n"), std::string::npos) << usage;
  EXPECT_NE(usage.find(std::string("\nZ-100 keys:\n") + z100::kHostKeysHelp), std::string::npos) << usage;
  // Each line fits an 80-column terminal.
  std::string help = z100::kHostKeysHelp;
  // The newline is not counted, so a line may hold 79 characters at most. Text after the last
  // newline is not measured.
  for (size_t at = 0, end; (end = help.find('\n', at)) != std::string::npos; at = end + 1)
    EXPECT_LT(end - at, 80u) << help.substr(at, end - at);
}

}  // namespace
