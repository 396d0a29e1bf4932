// The line editor behind the standard input: what each key does to the line
// and what it echoes through the ROM, its limits and refusals, and the line
// end that only a read of the whole line writes.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/fixture_test.h"
#include "platform/z100/z100.h"

namespace {

using console_test::Bells;
using console_test::Hex;
using console_test::RunConsole;
using console_test::ScreenText;

// ESC x 4, the block cursor every line starts with; CR LF, the line end
// written when the read statement took the whole line.
constexpr const char* kStart = "1B 78 34 ";
constexpr const char* kLineEnd = " 0D 0A";

TEST(Editor, EachKeyOnTheLineAndItsEcho) {
  struct Case {
    const char* name;
    const char* keys;  // script lines
    const char* line;
    const char* echo;  // between the block cursor and the line end
    int bells;
  } const cases[] = {
      {"insert inside", "type abc\nkey Left Left\ntype X\nkey Enter", "aXbc",
       "61 62 63 1B 44 1B 44 58 1B 6A 62 63 1B 6B", 0},
      {"overwrite after Ins", "key Ins\ntype abc\nkey Left Left\ntype X\nkey Enter", "aXc",
       "1B 79 34 61 62 63 1B 44 1B 44 58", 0},
      {"Ins twice", "key Ins Ins\ntype a\nkey Enter", "a", "1B 79 34 1B 78 34 61", 0},
      {"Esc empties the line", "type abc\nkey Esc", "", "61 62 63", 0},
      {"backspace at the end", "type abc\nkey Backspace Enter", "ab", "61 62 63 08 20 08", 0},
      {"backspace inside", "type abcd\nkey Left Backspace Enter", "abd",
       "61 62 63 64 1B 44 08 1B 6A 64 20 20 1B 6B", 0},
      {"Del inside", "type abcd\nkey Left Left Del Enter", "abd", "61 62 63 64 1B 44 1B 44 1B 6A 64 20 20 1B 6B", 0},
      {"Del at the end", "type abc\nkey Del Enter", "abc", "61 62 63", 0},
      {"Right past the end", "type ab\nkey Right Left Right Right Enter", "ab", "61 62 1B 44 1B 43", 0},
      {"refused", "key Backspace Left\ntype a\nkey F1 Tab Enter", "a", "07 61 07 07", 3},
      {"Enter on the keypad", "type ab\nkey KPEnter", "ab", "61 62", 0},
  };
  for (const Case& c : cases) {
    std::string echo;
    runtime::Str<80> line;
    const auto out = RunConsole(
        [&] {
          z100::ClearRomLog();
          runtime::ReadLn(runtime::Input, line);
          echo = Hex(z100::RomLog());
        },
        c.keys);
    EXPECT_EQ(line, c.line) << c.name;
    EXPECT_EQ(echo, kStart + std::string(c.echo) + kLineEnd) << c.name;
    EXPECT_EQ(Bells(out.trace), c.bells) << c.name;
  }
}

TEST(Editor, TheEchoGoesToTheRomWhateverTheOutputDevice) {
  RunConsole(
      [] {
        console::state.RomOutput = false;
        console::AssignConsoleOut(runtime::Output);
        runtime::Rewrite(runtime::Output);
        runtime::Str<80> line;
        z100::ClearRomLog();
        runtime::ReadLn(runtime::Input, line);
        EXPECT_EQ(line, "ab");
        // The line end of the whole-line read goes through the glyph device.
        EXPECT_EQ(Hex(z100::RomLog()), "1B 78 34 61 62 1B 44 07 0D 0A 1B 59 21 20");
      },
      "type ab\nkey Left F2 Enter");
}

TEST(Editor, EscLeavesTheTypedCharactersOnTheScreen) {
  RunConsole(
      [] {
        runtime::Str<80> line = "x";
        runtime::ReadLn(runtime::Input, line);
        EXPECT_EQ(line, "");
        EXPECT_EQ(ScreenText(1, 1, 4), "abc ");
      },
      "type abc\nkey Esc");
}

TEST(Editor, TheLineEndsAtTheWindowsRightEdge) {
  struct Case {
    int windowRight, column;
    const char* keys;
    const char* line;
    int bells;
  } const cases[] = {
      {80, 70, "type abcdefghijkl\nkey Enter", "abcdefghijk", 1},
      // At the limit a character can still be overwritten.
      {60, 50, "type abcdefghijkl\nkey Ins Left\ntype Z\nkey Enter", "abcdefghijZ", 1},
      {60, 60, "type ab\nkey Enter", "a", 1},
  };
  for (const Case& c : cases) {
    runtime::Str<80> line;
    const auto out = RunConsole(
        [&] {
          console::SetWindow(1, 1, static_cast<uint8_t>(c.windowRight), 25);
          console::MoveCursor(static_cast<uint8_t>(c.column), 1);
          runtime::ReadLn(runtime::Input, line);
        },
        c.keys);
    EXPECT_EQ(line, c.line) << c.windowRight << " " << c.column;
    EXPECT_EQ(Bells(out.trace), c.bells) << c.windowRight << " " << c.column;
  }
}

TEST(Editor, ALineNeverRunsPastTheBufferItsLineEndIncluded) {
  const auto out = RunConsole(
      [] {
        runtime::TextFile f;
        console::AssignConsole(f);
        f.bufSize = 4;
        runtime::Reset(f);
        runtime::Str<80> line;
        runtime::ReadLn(f, line);
        EXPECT_EQ(line, "ab");
        EXPECT_EQ(f.buffer[4], 0);
      },
      "type abc\nkey Enter");
  EXPECT_EQ(Bells(out.trace), 1);
}

TEST(Editor, OnlyAReadOfTheWholeLineWritesItsEnd) {
  RunConsole(
      [] {
        long n = 0;
        z100::ClearRomLog();
        runtime::Read(runtime::Input, n);
        EXPECT_EQ(n, 42);
        EXPECT_EQ(Hex(z100::RomLog()), "1B 78 34 34 32");
        runtime::ReadLn(runtime::Input);  // the rest of the line: its end
        EXPECT_EQ(Hex(z100::RomLog()), "1B 78 34 34 32 0D 0A");
        EXPECT_EQ(console::CursorRow(), 2);
      },
      "type 42\nkey Enter");
}

}  // namespace
