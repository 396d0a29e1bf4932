// The window, the cursor, clearing, colours, centred text and the box: the
// escape sequences handed to the ROM and what lands in the planes.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/fixture_test.h"
#include "platform/z100/z100.h"

namespace {

using console_test::Hex;
using console_test::PlaneByte;
using console_test::RunConsole;
using console_test::ScreenText;
using console_test::Sent;

// The character line of a cell (0-based), as PutGlyph records it.
uint8_t CharAt(int x, int y) { return PlaneByte(2, x, y, z100::kCharLine); }

// Tries each edge at and just past its limit. The pair 10,5,11,5 and 10,5,10,8 shows the uneven
// rule: one row is enough, one column is not.
TEST(Window, SetWindowAcceptsOnlyWindowsOnTheScreenTwoColumnsWide) {
  struct Case {
    int x1, y1, x2, y2;
    bool accepted, fullScreen;
  } const cases[] = {
      {1, 1, 80, 25, true, true},   {1, 1, 80, 24, true, false},  {2, 1, 80, 25, true, false},
      {10, 5, 11, 5, true, false},  {10, 5, 10, 8, false, false}, {0, 1, 80, 25, false, false},
      {1, 1, 81, 25, false, false}, {1, 1, 80, 26, false, false}, {1, 0, 80, 25, false, false},
      {12, 5, 11, 9, false, false}, {5, 9, 11, 8, false, false},
  };
  RunConsole([&] {
    for (const Case& c : cases) {
      // Every case starts from the same known window, so a refused call can be told by the old
      // edges: left 3 is stored as 2 and bottom 20 as 19.
      console::SetWindow(3, 4, 60, 20);
      const std::string sent = Sent([&] {
        console::SetWindow(static_cast<uint8_t>(c.x1), static_cast<uint8_t>(c.y1), static_cast<uint8_t>(c.x2),
                           static_cast<uint8_t>(c.y2));
      });
      const auto& s = console::state;
      const std::string where = std::to_string(c.x1) + "," + std::to_string(c.y1) + "," +
                                std::to_string(c.x2) + "," + std::to_string(c.y2);
      if (c.accepted) {
        EXPECT_EQ(s.WindowLeft, c.x1 - 1) << where;
        EXPECT_EQ(s.WindowTop, c.y1 - 1) << where;
        EXPECT_EQ(s.WindowRight, c.x2 - 1) << where;
        EXPECT_EQ(s.WindowBottom, c.y2 - 1) << where;
        // An accepted window ends with the cursor in its top-left cell. For 10,5,11,5 that is row
        // 4 and column 9, sent as 24 and 29 in hex.
        EXPECT_EQ(sent, Hex({0x1B, 'Y', static_cast<char>(c.y1 - 1 + 32), static_cast<char>(c.x1 - 1 + 32)}))
            << where;
      } else {  // the previous window stays, and nothing is sent
        EXPECT_EQ(s.WindowLeft, 2) << where;
        EXPECT_EQ(s.WindowBottom, 19) << where;
        EXPECT_EQ(sent, "") << where;
      }
      // Holds for refused cases too, since the window set beforehand does not cover the screen.
      EXPECT_EQ(s.FullScreen, c.fullScreen) << where;
    }
  });
}

// The window is 45 columns by 12 rows, so 45,12 is its last cell: screen row 15 and column 58,
// sent as 2F and 5A. One step further in either direction must send nothing.
TEST(Window, MoveCursorSendsWindowPlacesAndIgnoresTheRest) {
  struct Case {
    int x, y;
    const char* sent;
  } const cases[] = {
      {1, 1, "1B 59 24 2E"}, {45, 12, "1B 59 2F 5A"}, {46, 1, ""}, {1, 13, ""}, {0, 5, ""}, {5, 0, ""},
      // Screen places past 255: not wrapped back into the window.
      {243, 1, ""}, {250, 1, ""}, {1, 253, ""}, {255, 255, ""},
  };
  RunConsole([&] {
    console::SetWindow(15, 5, 59, 16);
    for (const Case& c : cases) {
      EXPECT_EQ(Sent([&] { console::MoveCursor(static_cast<uint8_t>(c.x), static_cast<uint8_t>(c.y)); }), c.sent)
          << c.x << "," << c.y;
    }
    console::MoveCursor(45, 12);
    // The position comes back from the ROM's own cursor, so this checks the way there and back:
    // column 58 + 1 - 14 is 45 again.
    EXPECT_EQ(console::CursorColumn(), 45);
    EXPECT_EQ(console::CursorRow(), 12);
  });
}

// The cases share one console and run in table order, and some depend on earlier ones.
// SetForeground sends the background 4 left by SetColours(9, 12), SetBackground sends the
// foreground 3 set just before it, and ClearWindow sends its long form because EnableStatusLine
// has run. Reordering the table changes the expected bytes.
TEST(Window, EscapeSequencesOfTheTerminalOperations) {
  struct Case {
    const char* name;
    void (*call)();
    const char* sent;
  } const cases[] = {
      {"CursorOn", console::CursorOn, "1B 79 35"},
      {"CursorOff", console::CursorOff, "1B 78 35"},
      {"BlockCursor", console::BlockCursor, "1B 78 34"},
      {"UnderlineCursor", console::UnderlineCursor, "1B 79 34"},
      {"NormalVideo", console::NormalVideo, "1B 71"},
      {"EnableStatusLine", console::EnableStatusLine, "1B 78 31"},
      {"SetColours(7, 0)", [] { console::SetColours(7, 0); }, "1B 6D 37 30"},
      {"SetColours(9, 12)", [] { console::SetColours(9, 12); }, "1B 6D 39 3C"},  // no range check
      // The ROM keeps the plane bits only: 9 and 12 stand as 1 and 4.
      {"SetForeground(3)", [] { console::SetForeground(3); }, "1B 6D 33 34"},
      {"SetBackground(2)", [] { console::SetBackground(2); }, "1B 6D 33 32"},
      {"RestoreColours", [] {
         console::state.SavedColours = 0x35;
         console::RestoreColours();
       }, "1B 6D 35 33"},
      {"full ClearWindow", console::ClearWindow, "1B 59 38 20 1B 4B 1B 59 20 20 1B 45"},
      {"full ClearToLineEnd", console::ClearToLineEnd, "1B 4B"},
      {"full ClearToWindowEnd", console::ClearToWindowEnd, "1B 4A"},
  };
  RunConsole([&] {
    for (const Case& c : cases) EXPECT_EQ(Sent(c.call), c.sent) << c.name;
    // These are the colours RestoreColours took from 0x35; no later case in the table sets
    // colours.
    EXPECT_EQ(console::ForegroundColour(), 5);
    EXPECT_EQ(console::BackgroundColour(), 3);
    // With the flag cleared the last row is not erased separately, so only ESC E remains.
    console::state.StatusLineOn = false;
    EXPECT_EQ(Sent(console::ClearWindow), "1B 45");
  });
}

TEST(Window, ClearingAWindowFillsItsCellsInTheBackgroundColour) {
  RunConsole([] {
    // Plane p holds bit p of a colour. Yellow, 6, sets planes 1 and 2 while blue, 1, sets only
    // plane 0, so a filled cell differs from an untouched one in every plane.
    console::FillRect(1, 1, 80, 25, 6);
    console::SetColours(7, 1);
    // In 0-based cells this is columns 10 to 19 and rows 2 to 6.
    console::SetWindow(11, 3, 20, 7);
    console::MoveCursor(4, 2);
    EXPECT_EQ(Sent(console::ClearWindow), "1B 59 22 2A");  // back to the top-left cell
    // The rows and columns sampled lie just outside and just inside each edge, so a fill that is
    // one cell too large or too small shows up.
    for (int y : {1, 2, 6, 7}) {
      for (int x : {9, 10, 19, 20}) {
        const bool inside = y >= 2 && y <= 6 && x >= 10 && x <= 19;
        // The first and last lines of a cell nine lines high, to show that the fill covers its
        // full height.
        for (int s : {0, 8}) {
          EXPECT_EQ(PlaneByte(0, x, y, s), inside ? 0xFF : 0x00) << x << "," << y;
          EXPECT_EQ(PlaneByte(1, x, y, s), inside ? 0x00 : 0xFF) << x << "," << y;
          EXPECT_EQ(PlaneByte(2, x, y, s), inside ? 0x00 : 0xFF) << x << "," << y;
        }
      }
    }

    // To the window's end: whole window rows from the cursor's row; the cursor stays.
    console::SetColours(7, 2);
    // Window row 3 is screen row 4 counted from 0, so rows 4 to 6 are to change and row 3 is to
    // stay.
    console::MoveCursor(4, 3);
    // The fill goes to the planes without a byte to the ROM, which is also why the cursor does not
    // move.
    EXPECT_EQ(Sent(console::ClearToWindowEnd), "");
    EXPECT_EQ(PlaneByte(1, 10, 3, 0), 0x00);  // the row above keeps blue
    EXPECT_EQ(PlaneByte(0, 10, 3, 0), 0xFF);
    for (int y : {4, 6}) {
      EXPECT_EQ(PlaneByte(0, 10, y, 4), 0x00) << y;  // red now, left of the cursor too
      EXPECT_EQ(PlaneByte(1, 10, y, 4), 0xFF) << y;
    }
    EXPECT_EQ(PlaneByte(1, 20, 4, 4), 0xFF);  // beside the window: yellow as before
    EXPECT_EQ(PlaneByte(2, 20, 4, 4), 0xFF);
    EXPECT_EQ(console::CursorColumn(), 4);
    EXPECT_EQ(console::CursorRow(), 3);

    // To the line's end: blanks through the ROM up to the window's edge.
    EXPECT_EQ(Sent(console::ClearToLineEnd), "1B 6A 20 20 20 20 20 20 20 1B 6B");
    // Seven blanks, 10 - 4 + 1, carried the cursor to the window's edge; the closing ESC k brought
    // it back.
    EXPECT_EQ(console::CursorColumn(), 4);
  });
}

TEST(Window, WriteCentredPutsTheTextInTheMiddleOfTheWindowRow) {
  struct Case {
    // An odd remainder rounds up: 20 less 3 is 17, which gives column 9. An even one is simply
    // halved: 20 less 4 is 16, which gives column 8. Lengths 80 and 81 both start in column 1, the
    // longer text losing its last character.
    int windowWidth, length, column;  // column: window-relative
  } const cases[] = {
      {80, 10, 35}, {80, 9, 36}, {80, 80, 1}, {80, 79, 1}, {80, 81, 1}, {20, 3, 9}, {20, 4, 8}, {2, 1, 1},
  };
  RunConsole([&] {
    for (const Case& c : cases) {
      // The window starts at the screen's left edge, so window columns and screen columns agree in
      // the checks below. Setting it outside Sent keeps its own cursor placement out of the
      // compared bytes.
      console::SetWindow(1, 1, static_cast<uint8_t>(c.windowWidth), 25);
      const std::string text(c.length, 'x');
      const int shown = std::min(c.length, c.windowWidth);
      const std::string place = {0x1B, 'Y', static_cast<char>(2 + 32), static_cast<char>(c.column - 1 + 32)};
      const std::string sent = Sent([&] { console::WriteCentred(text, 3); });
      // Through the standard output: the terminal device writes the text
      // (wrapping at a window's edge), and no line end.
      EXPECT_EQ(sent.substr(0, 11 + 3 * shown), Hex(place + std::string(shown, 'x')))
          << c.windowWidth << " " << c.length;
      EXPECT_EQ(ScreenText(3, c.column, shown), std::string(shown, 'x')) << c.windowWidth << " " << c.length;
    }
  });
}

TEST(Window, DrawBoxFramesTheWindowWithGlyphsOnly) {
  RunConsole([] {
    const std::string sent = Sent([] { console::DrawBox(1, 1, 80, 25); });
    // Every byte to the ROM is a cursor placement: 1 + 2 x 23 + 1 of them.
    EXPECT_EQ(sent.size(), 48 * 12 - 1);
    // Steps from one placement to the next and looks for ESC Y at each, so a glyph sent through
    // the ROM would be noticed.
    for (size_t i = 0; i < sent.size(); i += 12) EXPECT_EQ(sent.substr(i, 5), "1B 59");
    EXPECT_EQ(ScreenText(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
    EXPECT_EQ(ScreenText(13), "\xBA" + std::string(78, ' ') + "\xBA");
    EXPECT_EQ(ScreenText(25), "\xC8" + std::string(78, '\xCD') + "\xBC");  // the status line too
    // The cell also records the code of the glyph drawn in it, here the top-left corner.
    EXPECT_EQ(CharAt(0, 0), 201);
    EXPECT_EQ(PlaneByte(1, 0, 0, 3), 0x7F);
  });
}

TEST(Window, DrawBoxOutsideTheWindowDrawsNothing) {
  struct Case {
    int x1, y1, x2, y2;
  } const cases[] = {{5, 5, 5, 9}, {5, 5, 9, 5}, {0, 1, 5, 5}, {1, 0, 5, 5}, {1, 1, 11, 5}, {1, 1, 5, 6}, {6, 1, 5, 5}};
  RunConsole([&] {
    // Ten columns by five rows: the case ending in column 11 is one too wide and the case ending
    // in row 6 one too low. The others are too narrow, too flat, start at 0 or have their sides
    // swapped.
    console::SetWindow(31, 11, 40, 15);
    for (const Case& c : cases) {
      EXPECT_EQ(Sent([&] {
                  console::DrawBox(static_cast<uint8_t>(c.x1), static_cast<uint8_t>(c.y1), static_cast<uint8_t>(c.x2),
                                   static_cast<uint8_t>(c.y2));
                }),
                "")
          << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    }
    // An empty Sent is not proof enough, because glyphs reach the planes without passing through
    // the ROM; the whole screen is therefore read as well.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenText(row), std::string(80, ' ')) << row;
    console::DrawBox(1, 1, 10, 5);  // the whole window
    // Reads one column more on each side, 30 to 41, to show that the frame stays within columns 31
    // to 40.
    EXPECT_EQ(ScreenText(11, 30, 12), " \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB ");
    EXPECT_EQ(ScreenText(15, 31, 10), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
  });
}

// The backquote and the brace are the neighbours of 'a' and 'z' and must survive, as must the two
// codes above 127, whether char is signed or not.
TEST(Window, UpperCaseChangesOnlyTheSmallLetters) {
  runtime::Str<20> s = "abc XYZ `z{@\xE1\x81";
  console::UpperCase(s);
  EXPECT_EQ(s, "ABC XYZ `Z{@\xE1\x81");
  EXPECT_EQ(s.size(), 14u);
}

TEST(Window, ModeIsThreeReadsTheRomDataByte) {
  RunConsole([] {
    EXPECT_TRUE(console::ModeIsThree());
    // Changing the byte in the ROM's data must change the answer at once, so a remembered mode
    // would fail here.
    z100::Poke(z100::RomDataSegment(), z100::rom::kDisplayMode, 2);
    EXPECT_FALSE(console::ModeIsThree());
  });
}

}  // namespace
