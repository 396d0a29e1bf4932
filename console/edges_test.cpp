// The console at its edges: the line editor on a line that ends at the
// window's right edge, a shifted keypad Enter, clearing to the window's end
// with the cursor above the window, and region buffers that are missing or
// too short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/fixture_test.h"
#include "platform/z100/z100.h"

namespace {

using console_test::PlaneByte;
using console_test::RunConsole;
using console_test::ScreenText;

// Deleting inside a line that reaches the window's right edge redraws the
// rest of the line up to that edge and no further: the cell beside the
// window (a box's frame, say) stays.
TEST(EditorAtTheEdge, DeleteAndBackspaceSendNothingPastTheWindow) {
  struct Case {
    const char* what;
    const char* keys;
    const char* line;
    const char* shown;  // the window's columns 31-40 of row 1
  } const cases[] = {
      {"Del", "type abcdefghij\nkey Left Left Left Del Enter", "abcdefgij", "abcdefgij "},
      {"Backspace", "type abcdefghij\nkey Left Backspace Enter", "abcdefghj", "abcdefghj "},
      {"Del at the first cell", "type abcdefghij\nkey Left Left Left Left Left Left Left Left Left Left Del Enter",
       "bcdefghij", "bcdefghij "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runtime::Str<80> line;
    std::string frame, shown;
    RunConsole(
        [&] {
          console::MoveCursor(41, 1);
          console::PutGlyph('#');
          console::SetWindow(31, 1, 40, 5);
          runtime::ReadLn(runtime::Input, line);
          frame = ScreenText(1, 41, 1);
          shown = ScreenText(1, 31, 10);
        },
        c.keys);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(frame, "#") << "the cell right of the window was written";
    EXPECT_EQ(shown, c.shown);
  }
}

// Shift with the keypad's Enter is Enter: the key never reaches a program as
// a lone 0 that would make it take the next key for an extended code.
TEST(EditorAtTheEdge, ShiftedKeypadEnterEndsTheLine) {
  runtime::Str<80> first, second;
  RunConsole(
      [&] {
        runtime::ReadLn(runtime::Input, first);
        runtime::ReadLn(runtime::Input, second);
      },
      "type ab\nkey Shift-KPEnter\ntype KX\nkey Enter");
  EXPECT_EQ(first, "ab");
  EXPECT_EQ(second, "KX");
}

// Clearing to the window's end with the ROM cursor above the window clears
// the whole window and nothing above it.
TEST(ClearAtTheEdge, CursorAboveTheWindowClearsFromItsTopRow) {
  std::vector<std::string> rows;
  RunConsole([&] {
    for (int row = 1; row <= 8; ++row) {
      console::MoveCursor(1, static_cast<uint8_t>(row));
      runtime::Write(runtime::Output, std::string(20, 'x'));
    }
    console::SetWindow(5, 4, 14, 6);
    console::RomWrite("\x1BY\x21\x20");  // the ROM cursor to row 2, above the window
    console::ClearToWindowEnd();
    for (int row = 1; row <= 8; ++row) rows.push_back(ScreenText(row, 1, 20));
  });
  const std::string full(20, 'x'), cleared = "xxxx          xxxxxx";
  EXPECT_EQ(rows, (std::vector<std::string>{full, full, full, cleared, cleared, cleared, full, full}));
}

// A region buffer that is missing, or shorter than its rectangle (or than
// the rectangle its header names), is left alone: nothing is saved, nothing
// is put back, nothing outside the buffer is touched.
TEST(RegionsAtTheEdge, MissingOrShortBuffersDoNothing) {
  RunConsole([] {
    console::FillRect(1, 1, 80, 25, 2);
    const uint8_t before = PlaneByte(1, 0, 0, 0);
    console::SaveRegion(1, 1, 1, 1, nullptr, 29);
    console::RestoreRegion(1, 1, nullptr, 29);

    std::vector<uint8_t> tiny = {1, 1};  // a header of 1 x 1 and no bytes behind it
    console::RestoreRegion(1, 1, tiny.data(), tiny.size());
    EXPECT_EQ(PlaneByte(1, 0, 0, 0), before);

    std::vector<uint8_t> small(console::RegionBufferSize(1, 1, 2, 2) - 1, 0xAA);
    console::SaveRegion(1, 1, 2, 2, small.data(), small.size());
    EXPECT_EQ(small, std::vector<uint8_t>(small.size(), 0xAA));

    // The size that RegionBufferSize gives is enough, both ways.
    std::vector<uint8_t> whole(console::RegionBufferSize(1, 1, 2, 2));
    console::SaveRegion(1, 1, 2, 2, whole.data(), whole.size());
    EXPECT_EQ(whole[0], 2);
    EXPECT_EQ(whole[1], 2);
    console::FillRect(1, 1, 80, 25, 0);
    console::RestoreRegion(1, 1, whole.data(), whole.size());
    EXPECT_EQ(PlaneByte(1, 0, 0, 0), before);
    console::RestoreRegion(1, 1, whole.data(), whole.size() - 1);  // one byte short of its header
  });
}

}  // namespace
