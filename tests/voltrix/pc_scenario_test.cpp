// Whole games of the PC build with rigged dice, checked through the screen
// dumps (golden files for the main screens), the trace and the exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fonts/fonts.h"
#include "host/test_api.h"
#include "platform/pc/bgi.h"
#include "tests/voltrix/machine.h"
#include "voltrix/pc/program.h"

namespace {

using voltrix_test::DumpRow;
using voltrix_test::ExpectClearedScreen;
using voltrix_test::ExpectGolden;
using voltrix_test::Outcome;
using voltrix_test::RunScript;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The sound events of a trace, without their times and the exit.
std::vector<std::string> Sounds(const std::vector<std::string>& trace) {
  std::vector<std::string> out;
  for (const std::string& line : trace) {
    const std::string event = line.substr(line.find(' ') + 1);
    if (event.rfind("exit", 0) != 0) out.push_back(event);
  }
  return out;
}

TEST(Scenario, StraightAndPopupsOverTheBoard) {
  const Outcome out = RunScript("straight");
  EXPECT_EQ(out.exitCode, 255);
  ExpectGolden("straight", out.screens.at("straight"));
  ExpectGolden("rules", out.screens.at("rules"));
  ExpectGolden("credits", out.screens.at("credits"));
  ExpectGolden("stats-first-game", out.screens.at("stats"));
  // F1, F2, F3 and their control keys leave every cell and colour as it was.
  EXPECT_EQ(out.screens.at("after"), out.screens.at("straight"));
  ExpectGolden("bust", out.screens.at("bust"));
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("banked"), 20), "TOTAL = 0*"));
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("banked"), 20), "TOTAL = 50 "));
}

TEST(Scenario, TieGoesToTheLowerPlayerAndNewPlayersResetTheStatistics) {
  const Outcome out = RunScript("tie");
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("winner"), 11), "* *  Ann  * *"));
  const std::string& stats = out.screens.at("stats");
  EXPECT_TRUE(Contains(stats, "Number of Games Played = 0"));
  EXPECT_TRUE(Contains(stats, " 1 Dee             0    0        0 "));
  EXPECT_FALSE(Contains(stats, "Ann"));
  // Only the capital Q quits: the game still waits after the small one.
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("shifted"), 19), "> Dee <"));
  EXPECT_EQ(out.exitCode, 0);  // q quits: Caps Lock is on after the names
  ExpectClearedScreen(out.final);
}

TEST(Scenario, PlayerEntry) {
  const Outcome out = RunScript("setup");
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("seven"), 7), "NUMBER OF PLAYERS (1-6)? 7 "));
  EXPECT_FALSE(Contains(out.screens.at("redrawn"), "F1 for rules"));
  ExpectGolden("names", out.screens.at("names"));
  const std::string& board = out.screens.at("board");
  EXPECT_TRUE(Contains(DumpRow(board, 19), "> Abcdefghij <"));
  EXPECT_TRUE(Contains(DumpRow(board, 19), "> Mary An <"));
  EXPECT_TRUE(Contains(DumpRow(board, 22), "╔══════> - <═══════╗"));
  EXPECT_TRUE(Contains(DumpRow(board, 20), "  NEXT = Mary An     ║"));
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("third"), 20), "  NEXT =             ║"));
}

// F5 at the title counts at the player-count question: the sweeps of player
// entry and the first turn are silent; F5 after the roll brings the sound back.
TEST(Scenario, SoundOffLeavesOnlyPauses) {
  const std::vector<std::string> sounds = Sounds(RunScript("sound").trace);
  ASSERT_GE(sounds.size(), 8u);
  const std::vector<std::string> start(sounds.begin(), sounds.begin() + 8);
  EXPECT_EQ(start, (std::vector<std::string>{"tone 100", "tone 500", "tone 1000", "tone 1500",
                                              "silence", "sweep 2000 4000 200", "silence",
                                              "tone 75"}));
}

TEST(Scenario, ReleaseBoxOnAltF10) {
  const Outcome out = RunScript("release");
  ExpectGolden("release", out.screens.at("release"));
  EXPECT_EQ(out.screens.at("after"), out.screens.at("board"));
}

// A driver or font image that does not register ends the program at once
// with its one-line message and exit code 1.
TEST(Title, RefusedImagesEndTheProgram) {
  static const uint8_t kForeign[64] = {};
  struct Case {
    void (*body)();
    std::string message;
  } const cases[] = {
      {[] { voltrix::pcbuild::ShowTitleWith(kForeign, fonts::kTriplexChr, fonts::kTriplexChrSize); },
       "CGA: " + std::string(bgi::GraphErrorMsg(bgi::kInvalidDriver))},
      {[] { voltrix::pcbuild::ShowTitleWith(bgi::kCgaDriver, kForeign, sizeof kForeign); },
       "Triplex: " + std::string(bgi::GraphErrorMsg(bgi::kInvalidFont))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(voltrix_test::RunOnMachine(c.body, "key 1\n"), 1) << c.message;
    EXPECT_EQ(voltrix_test::Cells(host::test::LastScreen(), 1, 1, c.message.size()), c.message);
  }
}

// The real program: options, dumps, trace and exit code as a user gets them.
TEST(Program, PlaysAScriptedGameToTheEnd) {
  const std::string dir = testing::TempDir() + "voltrix-program-";
  // From the temporary folder: the script's own dumps land there.
  const std::string command =
      "cd " + testing::TempDir() + " && " VOLTRIX_PC_EXE " --headless --script=" +
      voltrix_test::SourcePath("tests/voltrix/scripts/leave.txt") + " --screen=" + dir +
      "screen.txt --trace=" + dir + "trace.txt 2>/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ExpectClearedScreen(voltrix_test::ReadFile(dir + "screen.txt"));
  const std::string trace = voltrix_test::ReadFile(dir + "trace.txt");
  EXPECT_TRUE(Contains(trace, " tone 1500\n"));
  EXPECT_TRUE(Contains(trace, " exit 0\n"));
}

}  // namespace
