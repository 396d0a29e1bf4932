// The terminal and glyph devices behind the standard output: full screen
// and window, wrapping and scrolling, the bytes each hands to the ROM, and
// the glyph device refusing input.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/fixture_test.h"
#include "fonts/fonts.h"
#include "platform/z100/z100.h"

namespace {

using console_test::Bells;
using console_test::Hex;
using console_test::PlaneByte;
using console_test::RunConsole;
using console_test::ScreenText;
using console_test::Sent;

enum class Device { Terminal, Glyph };
const Device kDevices[] = {Device::Terminal, Device::Glyph};
const char* Name(Device d) { return d == Device::Terminal ? "terminal" : "glyph"; }

void UseDevice(Device d) {
  if (d == Device::Glyph) {
    console::AssignConsoleOut(runtime::Output);
    runtime::Rewrite(runtime::Output);
  }
}

// Dots all over the screen, so that what stays outside the window shows.
void Dots() {
  for (int row = 1; row <= 25; ++row) {
    console::MoveCursor(1, static_cast<uint8_t>(row));
    for (int i = 0; i < 80; ++i) console::PutGlyph('.');
  }
}

void PlaceRom(int column, int row) {  // 0-based, wherever the window is
  console::RomWrite(std::string{0x1B, 'Y', static_cast<char>(row + 32), static_cast<char>(column + 32)});
}

TEST(Devices, TextWrapsAndScrollsInsideAWindow) {
  for (Device d : kDevices) {
    const auto out = RunConsole([d] {
      UseDevice(d);
      Dots();
      console::SetWindow(11, 3, 20, 7);
      console::MoveCursor(1, 4);  // the next-to-last row
      runtime::Write("ABCDEFGHIJKLMNOPQRSTUVWXY");
      EXPECT_EQ(ScreenText(3, 10, 12), "............") << Name(d);
      EXPECT_EQ(ScreenText(5, 10, 12), ".ABCDEFGHIJ.") << Name(d);  // scrolled up from row 6
      EXPECT_EQ(ScreenText(6, 10, 12), ".KLMNOPQRST.") << Name(d);
      EXPECT_EQ(ScreenText(7, 10, 12), ".UVWXY     .") << Name(d);
      EXPECT_EQ(ScreenText(8, 10, 12), "............") << Name(d);
      EXPECT_EQ(console::CursorColumn(), 6) << Name(d);
      EXPECT_EQ(console::CursorRow(), 5) << Name(d);

      // CR, a backspace at the left edge (dropped), the bell, then CR LF at
      // the bottom row: one more scroll.
      runtime::WriteLn("\r\b\a", "Z");
      EXPECT_EQ(ScreenText(6, 11, 10), "ZVWXY     ") << Name(d);
      EXPECT_EQ(ScreenText(7, 11, 10), "          ") << Name(d);
      EXPECT_EQ(console::CursorColumn(), 1) << Name(d);
      EXPECT_EQ(console::CursorRow(), 5) << Name(d);
      runtime::Write("\b\b");  // inside the row a backspace goes through
      EXPECT_EQ(console::CursorColumn(), 1) << Name(d);
      runtime::Write("ab\b");
      EXPECT_EQ(console::CursorColumn(), 2) << Name(d);
    });
    EXPECT_EQ(Bells(out.trace), 1) << Name(d);
  }
}

TEST(Devices, InAWindowTheTerminalDropsEscapeWhileTheGlyphDeviceDrawsIt) {
  for (Device d : kDevices) {
    RunConsole([d] {
      UseDevice(d);
      console::SetWindow(11, 3, 20, 7);
      runtime::Write("a\x1b", "Y  b");
      EXPECT_EQ(ScreenText(3, 11, 6), d == Device::Terminal ? "aY  b " : "a\x1bY  b") << Name(d);
    });
  }
}

TEST(Devices, OnTheFullScreenTheTerminalPassesEverythingToTheRom) {
  RunConsole([] {
    EXPECT_EQ(Sent([] { runtime::Write("a\x1b", "Y%%b\x01\r\n"); }), "61 1B 59 25 25 62 01 0D 0A");
    EXPECT_EQ(ScreenText(6, 6, 3), "b\x01 ");
  });
}

TEST(Devices, OnTheFullScreenTheGlyphDeviceDrawsAllButFourControlBytes) {
  const auto out = RunConsole([] {
    UseDevice(Device::Glyph);
    console::MoveCursor(1, 5);
    // Only bell, backspace, line feed and carriage return reach the ROM;
    // then the cursor is placed where the glyphs left it.
    EXPECT_EQ(Sent([] { runtime::Write("AB\rC\x01\x1b\a\b\nD"); }), "0D 07 08 0A 1B 59 25 23");
    EXPECT_EQ(ScreenText(5, 1, 4), "C\x01\x1b ");
    EXPECT_EQ(ScreenText(6, 1, 4), "  D ");
  });
  EXPECT_EQ(Bells(out.trace), 1);
}

TEST(Devices, TheGlyphDeviceDrawsNothingPastTheLastColumn) {
  RunConsole([] {
    UseDevice(Device::Glyph);
    console::MoveCursor(1, 10);
    runtime::Write(std::string(80, 'a') + std::string(70, 'b'));
    EXPECT_EQ(ScreenText(10), std::string(80, 'a'));
    EXPECT_EQ(ScreenText(11), std::string(80, ' '));
    // Past byte 127 a glyph would land on the next scan line of the row's
    // first cells; the undisplayed bytes 80-127 stay as they were too.
    for (int s = 0; s < 9; ++s) {
      EXPECT_EQ(PlaneByte(0, 5, 9, s), fonts::kCp437_8x9[0x61][s]) << s;
      EXPECT_EQ(PlaneByte(0, 100, 9, s), 0x00) << s;
    }
  });
}

TEST(Devices, ACursorBeyondTheWindowsRightEdgeGoesToTheNextRowFirst) {
  for (Device d : kDevices) {
    RunConsole([d] {
      UseDevice(d);
      console::SetWindow(11, 3, 20, 7);
      PlaceRom(20, 3);  // just right of the window, as the line editor leaves it at its limit
      runtime::Write("xy");
      EXPECT_EQ(ScreenText(4, 20, 3), "   ") << Name(d);
      EXPECT_EQ(ScreenText(5, 11, 3), "xy ") << Name(d);
    });
  }
}

TEST(Devices, EveryByteTheTerminalDrawsWrapsAtTheWindowsEdge) {
  RunConsole([] {
    console::SetWindow(11, 3, 20, 7);
    runtime::Write("123456789\xC4Z");
    EXPECT_EQ(ScreenText(3, 11, 11), "123456789\xC4 ");
    EXPECT_EQ(ScreenText(4, 11, 2), "Z ");
  });
}

TEST(Devices, WithoutRomOutputTheTerminalWritesThroughMsDos) {
  RunConsole([] {
    console::state.RomOutput = false;
    EXPECT_EQ(Sent([] { runtime::Write("hi"); }), "");
    EXPECT_EQ(ScreenText(1, 1, 3), "hi ");
  });
}

TEST(Devices, TheGlyphDeviceCannotBeOpenedForInput) {
  RunConsole([] {
    runtime::TextFile f;
    console::AssignConsoleOut(f);
    runtime::SetIoChecking(false);
    runtime::Reset(f);
    EXPECT_EQ(runtime::IOResult(), 5);
    EXPECT_EQ(f.mode, runtime::kClosed);
    runtime::Rewrite(f);
    EXPECT_EQ(runtime::IOResult(), 0);
    runtime::Write(f, "ok");
    runtime::Close(f);
    EXPECT_EQ(runtime::IOResult(), 0);
    EXPECT_EQ(ScreenText(1, 1, 3), "ok ");
  });
}

}  // namespace
