// TORVENMARK's board as the player sees it, against golden pictures: the
// title beside the board, the grid and labels, the hit rings and the
// alternating " Direct Hit! ", both kinds of sinking, the miss splash halfway
// through and the pointer over the board at the edge of its limits (clicks
// at the screen's corners land on the grid's corners).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/z100/z100.h"
#include "tests/support/harness.h"
#include "tests/support/pictures.h"
#include "torvenmark/torvenmark.h"

namespace {

using test_support::ClockShots;
using test_support::ExpectGoldenPng;
using test_support::ExpectGoldenPngFile;
using test_support::ScratchPath;

int Boot() { return z100::Boot(&torvenmark::Program); }

std::string Shot(const std::string& name) { return ScratchPath("torvenmark-" + name + ".png"); }
std::string Golden(const std::string& name) { return "tests/torvenmark/golden/" + name + ".png"; }

// Ship 1 on (2,2) (3,3) (4,4), ship 2 on (6,1) (7,1), one-point ships on
// (1,7) and (7,7); (column, row), keys row first. The first key comes at
// 3000 ms, the first shot at 5000 ms.
const char* const kFleet = "random 0  2 2 1 1  1 0 5 0  0 0 0 6  0 0 6 6  0\n";

constexpr int kZ100Cyan = 0x00FFFF;  // the title's colour 5 as the PNG shows it

TEST(Pictures, StandardGameBoardSplashHitsSinkingAndPointer) {
  // The miss splash's rings take 8 x 30 ms, its wipe from radius 20 down
  // 21 x 30 ms: halfway through the wipe the rings of radius 8 and less are left.
  const ClockShots shots({test_support::AtMs(5000 + 240 + 330)});
  // A miss at (1, 9), hits on ship 1 with a click at the screen's top-left
  // corner between them (a miss at (1, 1)), a click at its bottom-right (9, 9).
  const std::string script = std::string("wait 3000\nkey n\n") + kFleet +
                             "png " + Shot("board") + "\n" +
                             "wait 2000\nkey 9 1\nrandom 3\nkey 3 3\n" +
                             "png " + Shot("hit") + "\n" +
                             "key 2 2\nclick left 0 0\nrandom 4\nkey 4 4\n" +
                             "png " + Shot("sunk") + "\n" +
                             "click left 639 224\nrandom 5\n" +
                             "png " + Shot("pointer") + "\n";
  const test_support::Outcome out = test_support::RunScriptText(&Boot, script, "torvenmark-pictures");
  EXPECT_EQ(out.exitCode, 255);
  ExpectGoldenPngFile(Golden("board"), Shot("board"));
  ExpectGoldenPng(Golden("splash-halfway"), shots[0]);
  ExpectGoldenPngFile(Golden("hit"), Shot("hit"));
  ExpectGoldenPngFile(Golden("sunk-standard"), Shot("sunk"));
  ExpectGoldenPngFile(Golden("pointer"), Shot("pointer"));

  // The title ends left of the board, whose row labels it would cover.
  const test_support::Picture board = test_support::ReadPng(Shot("board"));
  ASSERT_EQ(board.width, 640);
  int titleRight = -1;
  for (int y = 0; y < 54; ++y) {
    for (int x = 0; x < board.width; ++x) {
      if (static_cast<int>(board.At(x, y)) == kZ100Cyan) titleRight = std::max(titleRight, x);
    }
  }
  EXPECT_GT(titleRight, 200) << "no title drawn";
  EXPECT_LT(titleRight, 248) << "the title runs over the board";
}

TEST(Pictures, ModifiedSinkingRingsEveryPoint) {
  const std::string script = std::string("wait 3000\nkey y\n") + kFleet + "key 3 3\npng " + Shot("modified") + "\n";
  const test_support::Outcome out = test_support::RunScriptText(&Boot, script, "torvenmark-modified");
  EXPECT_EQ(out.exitCode, 255);
  ExpectGoldenPngFile(Golden("sunk-modified"), Shot("modified"));
}

}  // namespace
