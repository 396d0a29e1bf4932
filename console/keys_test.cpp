// Keys: the direct list, both translation tables, pending codes, the two
// input paths, and a break while waiting for a key.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/fixture_test.h"

namespace {

using console_test::RunConsole;

// The translation as its rows read: codes first..last give pc..pc + n in the
// PC-style table and raw..raw + n in the raw one (kSelf: the code itself);
// direct codes come in one call, the others as 0 and then the value.
constexpr int kSelf = -1;
struct Row {
  uint8_t first, last;
  bool direct;
  int pc, raw;
};
constexpr Row kRows[] = {
    {0x8D, 0x8D, true, 0x0D, 0x0D}, {0xAD, 0xAD, true, '-', '-'},   {0xED, 0xED, true, '-', '-'},
    {0xAE, 0xAE, true, '.', '.'},   {0xB0, 0xB9, true, '0', '0'},   {0xCD, 0xCD, true, 0, 0},
    {0x95, 0x95, false, 0x23, kSelf}, {0x96, 0x96, false, 0x4F, kSelf}, {0x97, 0xA0, false, 0x3B, kSelf},
    {0xA1, 0xA1, false, 0x85, kSelf}, {0xA2, 0xA2, false, 0x86, kSelf}, {0xA3, 0xA3, false, 0x52, kSelf},
    {0xA4, 0xA4, false, 0x52, kSelf}, {0xA5, 0xA5, false, 0x48, kSelf}, {0xA6, 0xA6, false, 0x50, kSelf},
    {0xA7, 0xA7, false, 0x4D, kSelf}, {0xA8, 0xA8, false, 0x4B, kSelf}, {0xA9, 0xA9, false, 0x47, kSelf},
    {0xAA, 0xAA, false, 0x4F, kSelf}, {0xCC, 0xCC, false, 0x0D, 0x0D}, {0xD5, 0xD5, false, 0x23, kSelf},
    {0xD6, 0xD6, false, 0x75, kSelf}, {0xD7, 0xE0, false, 0x54, kSelf}, {0xE1, 0xE1, false, 0x87, kSelf},
    {0xE2, 0xE2, false, 0x88, kSelf}, {0xE3, 0xE3, false, 0x53, kSelf}, {0xE4, 0xE4, false, 0x53, kSelf},
    {0xE5, 0xE5, false, 0x49, kSelf}, {0xE6, 0xE6, false, 0x51, kSelf}, {0xE7, 0xE7, false, 0x74, kSelf},
    {0xE8, 0xE8, false, 0x73, kSelf}, {0xE9, 0xE9, false, 0x77, kSelf}, {0xEA, 0xEA, false, 0x75, kSelf},
    {0xEE, 0xEE, false, 0x4F, 0x2E}, {0xF0, 0xF0, false, 0x52, 0x30}, {0xF1, 0xF2, false, 0x31, 0x31},
    {0xF3, 0xF3, false, 0x51, 0x33}, {0xF4, 0xF8, false, 0x34, 0x34}, {0xF9, 0xF9, false, 0x49, 0x39},
};

struct Case {
  uint8_t code;
  std::vector<uint8_t> pc, raw;  // what ReadKeyCode returns, call by call
};

// Plain characters, then every code with bit 7 set: those in no row (inside
// the tables or outside them, 0x80-0x8C and 0xFA-0xFF) give 0, 0.
std::vector<Case> Cases() {
  std::vector<Case> cases = {{'a', {'a'}, {'a'}}, {0x1B, {0x1B}, {0x1B}}, {0x7F, {0x7F}, {0x7F}}};
  for (int code = 0x80; code <= 0xFF; ++code) {
    Case c{static_cast<uint8_t>(code), {0, 0}, {0, 0}};
    for (const Row& r : kRows) {
      if (code < r.first || code > r.last) continue;
      const int pc = r.pc + (code - r.first), raw = r.raw == kSelf ? code : r.raw + (code - r.first);
      c.pc = {static_cast<uint8_t>(pc)};
      c.raw = {static_cast<uint8_t>(raw)};
      if (!r.direct) {
        c.pc.insert(c.pc.begin(), 0);
        c.raw.insert(c.raw.begin(), 0);
      }
    }
    cases.push_back(c);
  }
  return cases;
}

const std::vector<Case> kCases = Cases();

std::string CodeScript() {
  std::string script;
  char line[16];
  for (const Case& c : kCases) {
    std::snprintf(line, sizeof line, "code %02X\n", c.code);
    script += line;
  }
  return script;
}

// One key as the caller sees it: a byte, and the second one while the first
// was 0 with a code pending (KeyWaiting true between the two).
std::vector<uint8_t> ReadOneKey() {
  std::vector<uint8_t> got = {console::ReadKeyCode()};
  if (got[0] == 0 && console::state.PendingKey != 0) {
    EXPECT_TRUE(console::KeyWaiting());
    got.push_back(console::ReadKeyCode());
  }
  EXPECT_EQ(console::state.PendingKey, 0);
  return got;
}

TEST(Keys, EveryKindOfCodeInBothTables) {
  for (bool pc : {true, false}) {
    const auto out = RunConsole(
        [pc] {
          console::state.PcKeyCodes = pc;
          for (const Case& c : kCases) EXPECT_EQ(ReadOneKey(), pc ? c.pc : c.raw) << std::hex << int{c.code};
        },
        CodeScript());
    EXPECT_EQ(out.exitCode, 0);
  }
}

TEST(Keys, APendingCodeIsTranslatedWithTheTableOfTheSecondCall) {
  RunConsole(
      [] {
        EXPECT_EQ(console::ReadKeyCode(), 'a');
        EXPECT_FALSE(console::KeyWaiting());  // the next key is not typed yet
        EXPECT_EQ(console::ReadKeyCode(), 0);
        console::state.PcKeyCodes = false;
        EXPECT_EQ(console::ReadKeyCode(), 0xA5);
        console::state.PcKeyCodes = true;
        EXPECT_EQ(console::ReadKeyCode(), 0);
        console::state.PcKeyCodes = false;
        EXPECT_EQ(console::ReadKeyCode(), 0x2E);  // 0xEE: End only in the PC table
      },
      "type a\ncode A5\ncode EE\n");
}

TEST(Keys, TheBiosKeyboardEntryServesWhenMsDosDoesNot) {
  const auto out = RunConsole(
      [] {
        console::state.DosKeyInput = false;
        EXPECT_EQ(console::ReadKeyCode(), 0);
        EXPECT_EQ(console::ReadKeyCode(), 0x3B);
        EXPECT_EQ(console::ReadKeyCode(), 'x');
        EXPECT_EQ(console::ReadKeyCode(), 0);  // host keys through the keyboard: Left
        EXPECT_EQ(console::ReadKeyCode(), 0x4B);
        EXPECT_EQ(console::ReadKeyCode(), '5');  // keypad 5
      },
      "key F1\ntype x\nkey Left KP5\n");
  EXPECT_EQ(out.exitCode, 0);
}

TEST(Keys, CtrlCWhileWaitingEndsTheProgramWithTheMessageAndCode35) {
  bool resumed = false;
  const auto out = RunConsole(
      [&] {
        EXPECT_EQ(console::ReadKeyCode(), 'a');
        console::SetColours(2, 0);
        runtime::Write("xyz");
        console::ReadKeyCode();
        resumed = true;
      },
      "type a\nkey Ctrl-C\n");
  EXPECT_EQ(out.exitCode, 35);
  EXPECT_FALSE(resumed);
  // The message at the output position, then the exit routine's restoring.
  EXPECT_TRUE(out.rom.ends_with("xyzUser-break, program aborted.\r\n\x1bm70\x1by5\x1bx?")) << out.rom;
  EXPECT_EQ(out.trace.back().substr(out.trace.back().find(' ')), " exit 35");
}

}  // namespace
