// The Z-100 build's graphics as the player sees them, against golden
// pictures: the title with its byline, the byline replaced by the Z-100 line
// after 2000 ms, the title given up to player entry 3000 ms later, and the
// board with its Triplex heading. Player entry echoes the first code of
// every key, and the extended 52 deletes like the left arrow.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pictures.h"
#include "tests/voltrix/machine.h"

namespace {

using test_support::AtMs;
using test_support::ClockShots;
using test_support::ExpectGoldenPng;
using test_support::ExpectGoldenPngFile;

std::string Golden(const std::string& name) { return "tests/voltrix/golden-z100/" + name + ".png"; }

TEST(Z100Pictures, TitleStagesEntryAndBoardHeading) {
  // Just before and after each of the title's two pauses.
  const ClockShots shots({AtMs(1950), AtMs(2050), AtMs(4950)});
  const std::string entry = test_support::ScratchPath("voltrix-z100-entry.png");
  const std::string board = test_support::ScratchPath("voltrix-z100-board.png");
  // At the player count the up arrow's 0 is echoed as a blank glyph over the
  // 7 echoed before it. Raw code F4 gives 0 and 52, a delete key of names.
  const voltrix_test::Outcome out = voltrix_test::RunText(
      "png " + entry + "\nkey 7\nkey Up\nscreen @entry\nkey 2\ntype anne\ncode F4\nkey Enter\ntype bob\nkey Enter\n"
      "dice 2 3 4 6 6 2\npng " + board + "\n",
      "pictures");
  ExpectGoldenPng(Golden("title-byline"), shots[0]);
  ExpectGoldenPng(Golden("title-version"), shots[1]);
  ExpectGoldenPng(Golden("title-version"), shots[2]);
  ExpectGoldenPngFile(Golden("entry"), entry);
  ExpectGoldenPngFile(Golden("board"), board);
  const std::string row = voltrix_test::DumpRow(out.screens.at("entry"), 7);
  EXPECT_NE(row.find("NUMBER OF PLAYERS (1-6)?     "), std::string::npos) << row;
}

}  // namespace
