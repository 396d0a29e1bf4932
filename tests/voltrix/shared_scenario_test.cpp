// Whole games that play the same on both builds: the same rigged dice give
// the same points, keepers, totals, winner and statistics. Each build's own
// rows are in its own scenario tests.
#include <gtest/gtest.h>

#include <string>

#include "tests/voltrix/machine.h"

namespace {

using voltrix_test::DumpRow;
using voltrix_test::ExpectClearedScreen;
using voltrix_test::ExpectGolden;
using voltrix_test::Outcome;
using voltrix_test::RoundPoints;
using voltrix_test::RunScript;
using voltrix_test::Shown;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Scenario, KeepersAreNeverCountedTwiceAndAllSixReturn) {
  const Outcome out = RunScript("keepers");
  struct Step {
    const char* screen;
    const char* roundPoints;
  } const steps[] = {{"fives", "550"}, {"allkept", "750"}, {"ones", "1050"}, {"sixes", "600"}};
  for (const Step& s : steps) EXPECT_EQ(RoundPoints(out.screens.at(s.screen)), s.roundPoints) << s.screen;
  // All six kept: the roll row is empty, the keepers row full.
  const std::string& allKept = out.screens.at("allkept");
  EXPECT_EQ(DumpRow(allKept, 3), "║" + std::string(78, ' ') + "║");
  EXPECT_TRUE(Contains(DumpRow(allKept, 12), "╔═══════╗ ╔═══════╗ ╔═══════╗ ╔═══════╗ ╔═══════╗ ╔═══════╗"));
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("sixes"), 20), "TOTAL = 1050"));
  EXPECT_TRUE(Contains(DumpRow(out.final, 20), "TOTAL = 1650"));
}

TEST(Scenario, LastTurnWinnerAndStatisticsAcrossGames) {
  const Outcome out = RunScript("endgame");
  ExpectGolden("last-turn", out.screens.at("lastturn"));
  ExpectGolden("winner", out.screens.at("winner"));
  ExpectGolden("stats-after-game", out.screens.at("stats"));
  // Space: a new game with the same players, totals back to the stars.
  const std::string& next = out.screens.at("newgame");
  EXPECT_TRUE(Contains(DumpRow(next, 19), "> " + Shown("Ann") + " <"));
  EXPECT_EQ(RoundPoints(next), "100");
  EXPECT_TRUE(Contains(DumpRow(next, 20), "           " + Shown("Ann") + "          ║║    ********      ║"));
  EXPECT_FALSE(Contains(next, "LAST turn"));
  EXPECT_EQ(DumpRow(next, 77), std::string(80, voltrix_test::kBuild.magenta));  // cleared in magenta
}

TEST(Scenario, OnePlayerEndsAtFiveThousandAndNLeaves) {
  const Outcome out = RunScript("leave");
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("winner"), 11), "* *  " + Shown("Zoe") + "  * *"));
  EXPECT_EQ(out.screens.at("again"), out.screens.at("winner"));
  EXPECT_EQ(out.exitCode, 0);
  ExpectClearedScreen(out.final);
  ASSERT_FALSE(out.trace.empty());
  EXPECT_EQ(out.trace.back().substr(out.trace.back().find(' ')), " exit 0");
}

TEST(Scenario, KeysTypedDuringTheRollAreDropped) {
  const Outcome out = RunScript("ahead");
  EXPECT_EQ(RoundPoints(out.screens.at("second")), "100");
}

}  // namespace
