// What the Z-100 build does its own way: the timed title, the version texts,
// the keys after a 0 and their plain twins, capitals and delete keys in
// names, the board's Triplex title and red highlight, silent sounds that
// keep their pauses, the dates, and the start-up failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "host/test_api.h"
#include "platform/dos/dos.h"
#include "tests/voltrix/machine.h"
#include "voltrix/build.h"
#include "voltrix/voltrix.h"
#include "voltrix/z100/program.h"

namespace {

using voltrix_test::DumpRow;
using voltrix_test::Outcome;
using voltrix_test::RoundPoints;
using voltrix_test::RunOnMachine;
using voltrix_test::RunText;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Milliseconds on the MS-DOS clock, within one day.
long NowMs() {
  const dos::Time t = dos::GetTime();
  return ((t.hour * 60L + t.minute) * 60 + t.second) * 1000 + t.hundredth * 10;
}

long elapsedMs = 0;

// Two players are in; their first key is the player count.
const char kTwoPlayers[] = "key 2\ntype ann\nkey Enter\ntype bob\nkey Enter\n";

TEST(Z100Title, RunsOnItsPausesWithoutAKeyAndSilently) {
  elapsedMs = -1;
  RunOnMachine(
      [] {
        const long start = NowMs();
        voltrix::build::ShowTitle();
        elapsedMs = NowMs() - start;
      },
      "");
  EXPECT_GE(elapsedMs, 5000);
  EXPECT_LT(elapsedMs, 5100);
  const host::Screen& s = host::test::LastScreen();
  EXPECT_EQ(voltrix_test::Cells(s, 1, 1, 1), "\xC9");   // the double frame round the screen
  EXPECT_EQ(voltrix_test::Cells(s, 25, 80, 1), "\xBC");
  // The byline is gone; the Z-100 line stands in cyan across rows 14 and 15.
  bool cyan = false;
  for (int y = 120; y < 140; ++y) {
    for (int x = 0; x < 640; ++x) cyan = cyan || s.pixels[y * s.width + x] == 5;
  }
  EXPECT_TRUE(cyan);
  for (const std::string& line : host::test::TraceLines()) EXPECT_FALSE(Contains(line, "tone")) << line;
}

TEST(Z100Setup, VersionTitleKeypadDigitsAndCapitalNames) {
  const Outcome out = RunText(
      "screen @setup\n"
      "key KP2\n"
      "type ann\nkey Backspace\nkey Left\ntype zoe\nkey F1\nkey Enter\n"
      "type bo\nkey Del\nkey Enter\n"
      "dice 2 3 4 6 6 2\nscreen @board\n",
      "setup");
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("setup"), 6), "VOLTRIX  V2.00"));
  const std::string& board = out.screens.at("board");
  // Backspace and the left arrow delete; F1's two codes are no letter.
  EXPECT_TRUE(Contains(DumpRow(board, 19), "> AZOE <"));
  EXPECT_TRUE(Contains(DumpRow(board, 19), "> BO <"));
  EXPECT_FALSE(Contains(board, "Voltrix"));
  EXPECT_TRUE(Contains(DumpRow(board, 1), "\xE2\x96\x92"));  // the Triplex name over the box top
}

TEST(Z100Board, TheCurrentTotalIsRewrittenInRedOnCyan) {
  const Outcome out = RunText(std::string(kTwoPlayers) + "dice 2 3 4 6 6 2\nscreen @board\n", "highlight");
  const std::string& board = out.screens.at("board");
  EXPECT_TRUE(Contains(DumpRow(board, 20), "\xE2\x95\x91  TOTAL = 0*      \xE2\x95\x91"));
  EXPECT_EQ(DumpRow(board, 26 + 20).substr(3, 5), "22222");  // red
  EXPECT_EQ(DumpRow(board, 52 + 20).substr(3, 5), "55555");  // on cyan
}

// The player-count question echoes the first code of every key; Alt-F10
// opens nothing; the round points label starts at column 22 without a blank.
TEST(Z100Board, EchoesLabelsAndNoReleaseBox) {
  const Outcome out = RunText("key 7\nscreen @seven\nkey 1\ntype ed\nkey Enter\ndice 2 3 4 6 6 2\n"
                              "screen @board\nkey Alt-F10\nscreen @after\n",
                              "echo");
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("seven"), 7), "NUMBER OF PLAYERS (1-6)? 7"));
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("board"), 20), "\xE2\x95\x91\xE2\x95\x91TOTAL = 0"));
  EXPECT_EQ(out.screens.at("after"), out.screens.at("board"));
}

// The plain twins of F1, F2, F3 and F5 act at the roll wait; q and PgDn quit.
TEST(Z100Keys, PlainTwinsOfTheFunctionKeysAndBothQuits) {
  const std::string game = std::string(kTwoPlayers) + "dice 2 3 4 6 6 2\n";
  const Outcome out = RunText(game +
                                  "key ;\nscreen @rules\nkey Enter\n"
                                  "key <\nscreen @credits\nkey Enter\n"
                                  "key =\nscreen @stats\nkey Enter\n"
                                  "key q\n",
                              "twins", [] {
                                host::Options o;
                                o.date = host::DateTime{1988, 4, 5};
                                return o;
                              }());
  EXPECT_TRUE(Contains(out.screens.at("rules"), "How to Play the Game of VOLTRIX !"));
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("credits"), 16), "< Press Return to Exit >"));
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("stats"), 5), " April   5, 1988"));
  EXPECT_EQ(out.exitCode, 0);
  voltrix_test::ExpectClearedScreen(out.final);

  const Outcome pageDown = RunText(game + "key PgDn\n", "pgdn");
  EXPECT_EQ(pageDown.exitCode, 0);
  voltrix_test::ExpectClearedScreen(pageDown.final);
}

// Silent either way, but with the sound on a roll of six dice waits twice as
// long: 6 x 100 ms of pauses against 6 x 50.
TEST(Z100Sound, NothingSoundsButTheRollKeepsItsPauses) {
  static long rollMs[2];
  for (int on = 0; on < 2; ++on) {
    static bool soundOn;
    soundOn = on != 0;
    RunOnMachine(
        [] {
          voltrix::state.game.soundOn = soundOn;
          voltrix::state.round.inPlay.fill(true);
          voltrix::DrawBoard();
          const long start = NowMs();
          voltrix::RollDice();
          rollMs[soundOn] = NowMs() - start;
        },
        "dice 1 2 3 4 5 6\n");
    for (const std::string& line : host::test::TraceLines()) EXPECT_FALSE(Contains(line, "tone")) << line;
  }
  EXPECT_NEAR(rollMs[0], 300, 20);
  EXPECT_NEAR(rollMs[1], 600, 20);
  const Outcome out = RunText("key ?\n" + std::string(kTwoPlayers).substr(6) + "dice 2 3 4 6 6 2\nkey Space\n", "sound");
  for (const std::string& line : out.trace) EXPECT_FALSE(Contains(line, "tone")) << line;
}

// Each start-up failure writes its line and ends the program with code 1.
TEST(Z100Title, StartUpFailuresEndTheProgram) {
  host::Options small;
  small.heap = 20000;  // below the 54002 bytes of the whole screen's planes
  const Outcome noBuffer = RunText("key 1\n", "nobuffer", small);
  EXPECT_EQ(noBuffer.exitCode, 1);
  EXPECT_TRUE(Contains(noBuffer.final, "Insufficient memory for screen buffer."));

  static const uint8_t kForeign[64] = {};
  EXPECT_EQ(RunOnMachine([] { voltrix::z100build::ShowTitleWith(kForeign, sizeof kForeign); }, ""), 1);
  const std::string message = "Triplex: " + std::string(graphics::GraphErrorText(graphics::kInvalidFont));
  EXPECT_EQ(voltrix_test::Cells(host::test::LastScreen(), 2, 2, message.size()), message);
}

// Editing the line at the rules' prompt, which reaches the box's right edge,
// keeps the box's frame at column 76 whole.
TEST(Z100Rules, EditingThePromptLineKeepsTheFrame) {
  const std::string line(71, 'x');
  const Outcome out = RunText(std::string(kTwoPlayers) + "dice 2 3 4 6 6 2\nkey ;\ntype " + line +
                                  "\nkey Left Left Del Backspace\nscreen @edited\nkey Enter\nkey q\n",
                              "rules-edit");
  const std::string row = DumpRow(out.screens.at("edited"), 3);
  EXPECT_TRUE(row.ends_with("xx  \u2551   \u2551")) << row;  // the rules box's frame, then the board's
  EXPECT_EQ(out.exitCode, 0);
}

}  // namespace
