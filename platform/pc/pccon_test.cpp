// The PC text console: writing that wraps and scrolls inside a window,
// clearing, colours, window and cursor checks, key reading with extended
// codes, and the line editor behind the standard input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/test_api.h"
#include "platform/pc/machine.h"
#include "platform/pc/pc.h"
#include "platform/pc/pccon.h"
#include "platform/runtime/runtime.h"

namespace {

uint16_t CellAt(int col, int row) {  // 1-based screen cell
  return pc::PeekWord(pc::kColourText, static_cast<uint16_t>(((row - 1) * 80 + col - 1) * 2));
}

// The characters of columns from..to of a screen row.
std::string Text(int row, int from = 1, int to = 80) {
  std::string s;
  for (int col = from; col <= to; ++col) s += static_cast<char>(CellAt(col, row) & 0xFF);
  return s;
}

void Fill(uint16_t cell) {
  for (uint16_t i = 0; i < 2000; ++i) pc::PokeWord(pc::kColourText, i * 2, cell);
}

int Bells() {
  int n = 0;
  for (const std::string& line : host::test::TraceLines()) n += line.ends_with(" bell");
  return n;
}

class Console : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::test::Begin());
    pc::Reset();
    host::SetInputSink(pc::KeySink);
    runtime::Reset();
    pccon::Init();
  }
  void TearDown() override { host::test::End(); }
};

TEST_F(Console, StartsOnTheWholeScreenInTheColoursUnderTheCursor) {
  EXPECT_EQ(pccon::state.TextAttr, 0x07);
  pc::PokeWord(pc::kColourText, 0, 0x1E20);
  pccon::Init();
  EXPECT_EQ(pccon::state.TextAttr, 0x1E);
  pccon::GoToXY(80, 25);
  EXPECT_EQ(pccon::WhereX(), 80);
  EXPECT_EQ(pccon::WhereY(), 25);
}

TEST_F(Console, TextWrapsAndScrollsInsideTheWindow) {
  Fill(0x072E);  // dots all over
  pccon::SetWindow(11, 3, 20, 7);
  pccon::SetTextBackground(1);
  pccon::GoToXY(1, 4);  // the next-to-last row
  runtime::Write(runtime::Output, "ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ(Text(5, 10, 21), ".ABCDEFGHIJ.");  // scrolled up from row 6
  EXPECT_EQ(Text(6, 10, 21), ".KLMNOPQRST.");
  EXPECT_EQ(Text(7, 10, 21), ".UVWXY     .");
  EXPECT_EQ(Text(2, 10, 21), "............");
  EXPECT_EQ(Text(8, 10, 21), "............");
  EXPECT_EQ(CellAt(11, 5), 0x1741);  // moved with its attribute
  EXPECT_EQ(CellAt(20, 7), 0x1720);  // the new line is blank in the text colours
  EXPECT_EQ(pccon::WhereX(), 6);
  EXPECT_EQ(pccon::WhereY(), 5);
  runtime::WriteLn(runtime::Output, "\r\b\a", "Z");  // CR, BS at the left edge, bell
  EXPECT_EQ(Bells(), 1);
  EXPECT_EQ(Text(6, 11, 20), "ZVWXY     ");  // CR LF at the bottom scrolled once more
  EXPECT_EQ(Text(7, 11, 20), "          ");
  EXPECT_EQ(pccon::WhereX(), 1);
  EXPECT_EQ(pccon::WhereY(), 5);
}

TEST_F(Console, ClearingStaysInsideTheWindow) {
  Fill(0x0778);
  pccon::SetWindow(5, 5, 14, 8);
  pccon::GoToXY(4, 2);
  pccon::SetTextBackground(4);
  pccon::ClearToEol();
  EXPECT_EQ(Text(6, 4, 15), "xxxx       x");
  EXPECT_EQ(CellAt(8, 6), 0x4720);
  EXPECT_EQ(pccon::WhereX(), 4);
  EXPECT_EQ(pccon::WhereY(), 2);
  pccon::SetTextBackground(2);
  pccon::ClearScreen();
  for (int row = 5; row <= 8; ++row) EXPECT_EQ(Text(row, 4, 15), "x          x") << row;
  EXPECT_EQ(Text(4, 4, 15), "xxxxxxxxxxxx");
  EXPECT_EQ(Text(9, 4, 15), "xxxxxxxxxxxx");
  EXPECT_EQ(CellAt(14, 8), 0x2720);
  EXPECT_EQ(pccon::WhereX(), 1);
  EXPECT_EQ(pccon::WhereY(), 1);
}

TEST_F(Console, ColoursMakeTheAttributeByte) {
  struct Case {
    int fg, bg;
    uint8_t attr;
  };
  const Case cases[] = {
      {14 + 128, 5, 0xDE},  // blinking yellow on magenta
      {4 + 128, 3, 0xB4},   // blinking red on cyan
      {0, 14, 0x60},        // a background of 14 is brown
      {15, 0, 0x0F},
      {17, 9, 0x11},        // only the low bits count
  };
  for (const Case& c : cases) {
    pccon::state.TextAttr = 0x07;
    pccon::SetTextColour(c.fg);
    pccon::SetTextBackground(c.bg);
    EXPECT_EQ(pccon::state.TextAttr, c.attr) << c.fg << " on " << c.bg;
  }
  pccon::SetTextBackground(3);  // the background leaves the blink bit alone
  EXPECT_EQ(pccon::state.TextAttr, 0x31);
  pccon::SetTextColour(4 + 128);
  pccon::SetTextBackground(6);
  pccon::GoToXY(1, 1);
  runtime::Write(runtime::Output, "Q");
  EXPECT_EQ(CellAt(1, 1), 0xE451);
}

TEST_F(Console, WindowsAndPlacesOutsideTheScreenAreIgnored) {
  pccon::SetWindow(21, 6, 30, 9);
  pccon::GoToXY(3, 2);
  const int bad[][4] = {
      {0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25}, {1, 1, 80, 26}, {10, 1, 9, 25}, {1, 5, 80, 4},
  };
  for (const auto& w : bad) pccon::SetWindow(w[0], w[1], w[2], w[3]);
  EXPECT_EQ(pccon::state.WindowLeft, 20);
  EXPECT_EQ(pccon::state.WindowTop, 5);
  EXPECT_EQ(pccon::state.WindowRight, 29);
  EXPECT_EQ(pccon::state.WindowBottom, 8);
  for (const auto& p : {std::pair{0, 1}, {11, 1}, {1, 0}, {1, 5}}) pccon::GoToXY(p.first, p.second);
  EXPECT_EQ(pccon::WhereX(), 3);
  EXPECT_EQ(pccon::WhereY(), 2);
  pccon::GoToXY(10, 4);  // the window's far corner
  EXPECT_EQ(pccon::WhereX(), 10);
  EXPECT_EQ(pccon::WhereY(), 4);
}

TEST_F(Console, ExtendedKeysComeAsZeroThenTheScanCode) {
  ASSERT_TRUE(host::test::QueueKeys("F1 Alt-F10 a KP7 Shift-Tab"));
  std::vector<int> got;
  for (int i = 0; i < 8; ++i) {
    got.push_back(pccon::ReadKey());
    if (got.back() == 0) {
      EXPECT_TRUE(pccon::KeyWaiting());  // the scan code waits
    }
  }
  EXPECT_EQ(got, (std::vector<int>{0, 0x3B, 0, 0x71, 'a', '7', 0, 0x0F}));
}

TEST_F(Console, TheLineEditorEchoesAndEditsALine) {
  pccon::SetWindow(1, 10, 80, 12);
  ASSERT_TRUE(host::test::QueueKeys("a b c Backspace Backspace Backspace Backspace B F1 Left Tab C Enter"));
  runtime::String line;
  runtime::ReadLn(runtime::Input, line);
  EXPECT_EQ(line, "BC");
  EXPECT_EQ(Text(10, 1, 4), "BC  ");
  EXPECT_EQ(pccon::WhereX(), 1);  // the line end was echoed
  EXPECT_EQ(pccon::WhereY(), 2);
  EXPECT_EQ(Bells(), 0);
}

// The buffer holds 128 characters with the CR LF: a longer line rings the
// bell instead of running past it.
TEST_F(Console, TheLineEditorStopsShortOfTheBuffersEnd) {
  std::string keys;
  for (int i = 0; i < 130; ++i) keys += i % 10 == 9 ? "z " : "y ";
  ASSERT_TRUE(host::test::QueueKeys(keys + "Enter"));
  runtime::String line;
  runtime::ReadLn(runtime::Input, line);
  EXPECT_EQ(line.size(), 126u);
  EXPECT_EQ(line.view().substr(0, 10), "yyyyyyyyyz");
  EXPECT_EQ(Bells(), 4);
  EXPECT_EQ(pccon::WhereY(), 3);  // two full rows of echo, then the line end
}

}  // namespace
