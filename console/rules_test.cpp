// Rules of the screen a player sees through the console: a line feed on the
// status row moves nothing, ClearToLineEnd reaches the window's right edge
// from every column, and every line the editor reads starts inserting.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/fixture_test.h"
#include "platform/z100/z100.h"

namespace {

using console_test::RunConsole;
using console_test::ScreenText;
using console_test::Sent;

// Through the terminal device on the full screen: the ROM scrolls at row 24,
// never at the status row, where the rows stay and so does the cursor.
TEST(StatusRow, ALineFeedThereScrollsNothing) {
  RunConsole([] {
    for (int row = 1; row <= 25; ++row) {
      console::MoveCursor(1, static_cast<uint8_t>(row));
      console::RomWrite(std::string(1, static_cast<char>('A' + row - 1)));
    }
    console::MoveCursor(5, 25);
    runtime::Write("\n");
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(ScreenText(row, 1, 1), std::string(1, static_cast<char>('A' + row - 1))) << row;
    }
    EXPECT_EQ(console::CursorRow(), 25);
    EXPECT_EQ(console::CursorColumn(), 5);
  });
}

// In a window: ESC j, the spaces from the cursor's column to the right
// edge, ESC k; one space from the last column, none from beyond it.
TEST(Window, ClearToLineEndFromEveryColumnToTheRightEdge) {
  struct Case {
    int column;
    int spaces;
  } const cases[] = {{1, 45}, {2, 44}, {44, 2}, {45, 1}};
  RunConsole([&] {
    console::SetWindow(15, 5, 59, 16);
    for (const Case& c : cases) {
      console::MoveCursor(static_cast<uint8_t>(c.column), 3);
      std::string want = "1B 6A";
      for (int i = 0; i < c.spaces; ++i) want += " 20";
      EXPECT_EQ(Sent(console::ClearToLineEnd), want + " 1B 6B") << "column " << c.column;
    }
    console::RomWrite("\x1bY\x26\x60");  // the ROM cursor at screen column 65, right of the window
    EXPECT_EQ(Sent(console::ClearToLineEnd), "1B 6A 1B 6B");
  });
}

// Ins switches the first line to overwriting; the second line inserts again.
TEST(Editor, EveryLineStartsInInsertMode) {
  runtime::Str<80> first, second;
  RunConsole(
      [&] {
        runtime::ReadLn(runtime::Input, first);
        runtime::ReadLn(runtime::Input, second);
      },
      "key Ins\ntype abc\nkey Left Left\ntype X\nkey Enter\ntype abc\nkey Left Left\ntype X\nkey Enter\n");
  EXPECT_EQ(first, "aXc");
  EXPECT_EQ(second, "aXbc");
}

}  // namespace
