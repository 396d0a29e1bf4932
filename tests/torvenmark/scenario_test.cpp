// Whole games of TORVENMARK from scripts, the fleet rigged through the
// random draws: the screens checked as text dumps (golden files for the main
// ones), the sounds in the trace and the exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/z100/z100.h"
#include "tests/torvenmark/machine.h"
#include "torvenmark/torvenmark.h"

namespace {

using test_support::DumpRow;
using test_support::Outcome;
using torvenmark_test::ExpectGolden;
using torvenmark_test::RunScript;

// Row `row` of a dump, without the blanks at its ends.
std::string Text(const std::string& dump, int row) {
  const std::string line = DumpRow(dump, row);
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// The message rows 21..25 of a dump.
struct Messages {
  std::string row21, row22, row23, row24, row25;
};
Messages MessagesOf(const std::string& dump) {
  return {Text(dump, 21), Text(dump, 22), Text(dump, 23), Text(dump, 24), Text(dump, 25)};
}

// The counts at rows 17..19, left of the board.
std::string Counts(const std::string& dump) {
  std::string counts;
  for (int row = 17; row <= 19; ++row) {
    const std::string cells = DumpRow(dump, row).substr(0, 12);
    const size_t first = cells.find_first_not_of(' ');
    counts += (row > 17 ? "|" : "") + cells.substr(first, cells.find_last_not_of(' ') - first + 1);
  }
  return counts;
}

int Bells(const std::vector<std::string>& trace) {
  return static_cast<int>(std::count_if(trace.begin(), trace.end(), [](const std::string& line) {
    return line.substr(line.find(' ') + 1) == "bell";
  }));
}

TEST(Scenario, StandardGameWonWithMissStreaksAndTheRating) {
  const Outcome out = RunScript("standard");
  ExpectGolden("board", out.screens.at("board"));
  ExpectGolden("miss", out.screens.at("miss1"));
  ExpectGolden("hit-sunk", out.screens.at("hit1"));
  ExpectGolden("won", out.screens.at("end"));

  // The miss rows: the taunts never repeat the one before, the streak
  // remarks from the fifth miss on, an already-tried shot counting nothing.
  struct Step {
    const char* screen;
    const char* row23;
    const char* row24;
    const char* row25;
    const char* counts;
  } const steps[] = {
      {"miss1", "Row:", "", "Now let's see if you can hit a ship.", "Shots: 1|Hits: 0|Ships: 0"},
      {"miss2", "Row:", "", "Guess what!! - You missed.", "Shots: 2|Hits: 0|Ships: 0"},
      {"miss5", "Row:", "", "", "Shots: 5|Hits: 0|Ships: 0"},
      {"miss10", "Row:", "Don't you feel silly?", "", "Shots: 10|Hits: 0|Ships: 0"},
      {"miss11", "Row:", "Surprise! You have been named 'Worst shot of the year'.", "",
       "Shots: 11|Hits: 0|Ships: 0"},
      {"miss15", "Row:", "Surprise! You have been named 'Worst shot of the year'.", "",
       "Shots: 15|Hits: 0|Ships: 0"},
      {"miss16", "Row:", "Remember, if you give up - type Q", "", "Shots: 16|Hits: 0|Ships: 0"},
      {"tried", "Row:", "", "You already tried that spot!  Now try again.", "Shots: 16|Hits: 0|Ships: 0"},
      {"miss17", "Row:", "Remember, if you give up - type Q", "", "Shots: 17|Hits: 0|Ships: 0"},
      {"afterhit", "Row:", "", "It's a good thing you don't have to buy your shells!",
       "Shots: 19|Hits: 1|Ships: 1"},
  };
  for (const Step& s : steps) {
    const std::string& dump = out.screens.at(s.screen);
    EXPECT_EQ(Text(dump, 22), s.row23) << s.screen;  // "Row: " waits for the next shot
    EXPECT_EQ(Text(dump, 24), s.row24) << s.screen;
    EXPECT_EQ(Text(dump, 25), s.row25) << s.screen;
    EXPECT_EQ(Counts(dump), s.counts) << s.screen;
  }
  struct Streak {
    const char* screen;
    const char* line;
  } const streaks[] = {
      {"miss5", "Col:     You have now missed 5 times in a row."},
      {"miss10", "Col:     You have now missed 10 times in a row."},
      {"miss16", "Col:     You have now missed 16 times in a row."},
      {"miss17", "Col:     You have now missed 17 times in a row."},
      {"tried", "Col:"},
      {"afterhit", "Col:"},
  };
  for (const Streak& s : streaks) EXPECT_EQ(Text(out.screens.at(s.screen), 23), s.line) << s.screen;

  // One-point ships sink with their single hit; the count of sinkings shows.
  const Messages hit = MessagesOf(out.screens.at("hit1"));
  EXPECT_EQ(hit.row21, "Direct Hit!");
  EXPECT_EQ(hit.row22, "Row:                    Ship number 1 has been sunk.");
  EXPECT_EQ(hit.row23, "Col:                           3 Ships to go!");
  EXPECT_EQ(Text(out.screens.at("last"), 23), "Col:               Only one more ship to find.  Having fun?");

  const Messages end = MessagesOf(out.screens.at("end"));
  EXPECT_EQ(end.row21, "Terrific! You have sunk all the ships.");
  EXPECT_EQ(end.row22, "Out of 32 shots - you had 4 hits, so you hit 13% of your shots.");
  EXPECT_EQ(end.row23, "You played a very good game.");
  EXPECT_EQ(end.row24, "Want to play again? <N>");
  EXPECT_EQ(Counts(out.screens.at("end")), "Shots: 32|Hits: 4|Ships: 4");

  // Eight beeps a hit and the already-tried bell; a left click quits.
  EXPECT_EQ(Bells(out.trace), 4 * 8 + 1);
  EXPECT_EQ(Text(out.final, 1), "Thanks for playing.  Come again!");
  EXPECT_EQ(DumpRow(out.final, 27).substr(0, 6), "444444");  // green
  EXPECT_EQ(out.exitCode, 0);
}

TEST(Scenario, ModifiedGameByClicksGivingUpAndPlayingAgain) {
  const Outcome out = RunScript("modified");
  ExpectGolden("modified-sunk", out.screens.at("sunk"));

  const Messages sunk = MessagesOf(out.screens.at("sunk"));
  EXPECT_EQ(sunk.row22, "Row:                    Ship number 1 has been sunk.");
  EXPECT_EQ(sunk.row23, "Col:                           3 Ships to go!");
  EXPECT_EQ(Counts(out.screens.at("sunk")), "Shots: 1|Hits: 1|Ships: 1");
  // The click went to (3, 2): its labels are the highlighted ones.
  const std::string& miss = out.screens.at("miss");
  EXPECT_EQ(DumpRow(miss, 26 + 5).substr(31, 1), "1");
  EXPECT_EQ(DumpRow(miss, 52 + 5).substr(31, 1), "7");
  EXPECT_EQ(DumpRow(miss, 26 + 1).substr(45, 1), "1");
  EXPECT_EQ(DumpRow(miss, 52 + 1).substr(45, 1), "7");
  EXPECT_EQ(Text(miss, 25), "Great shot - We'll have fish for lunch.");
  EXPECT_EQ(Counts(miss), "Shots: 2|Hits: 1|Ships: 1");
  // Another point of the sunk ship counts as tried.
  EXPECT_EQ(Text(out.screens.at("tried"), 25), "You already tried that spot!  Now try again.");
  EXPECT_EQ(Counts(out.screens.at("tried")), "Shots: 2|Hits: 1|Ships: 1");

  for (const char* screen : {"quit", "quitrow", "quitcol"}) {
    const Messages m = MessagesOf(out.screens.at(screen));
    EXPECT_EQ(m.row21, "Quitting already?!") << screen;
    EXPECT_EQ(m.row22, "") << screen;
    EXPECT_EQ(m.row24, "Want to play again? <N>") << screen;
  }
  EXPECT_EQ(Counts(out.screens.at("quit")), "Shots: 2|Hits: 1|Ships: 1");
  // A right click at the question plays again: a fresh board and counts.
  EXPECT_EQ(out.screens.at("again"), out.screens.at("board"));
  EXPECT_EQ(Counts(out.screens.at("quitrow")), "Shots: 0|Hits: 0|Ships: 0");
  const Messages standard = MessagesOf(out.screens.at("standard"));
  EXPECT_EQ(standard.row21, "Direct Hit!");
  EXPECT_EQ(standard.row22, "Row:");
  EXPECT_EQ(standard.row23, "Col:                           4 Ships to go!");
  EXPECT_EQ(Counts(out.screens.at("quitcol")), "Shots: 1|Hits: 1|Ships: 0");
  EXPECT_EQ(Text(out.final, 1), "Thanks for playing.  Come again!");
  EXPECT_EQ(out.exitCode, 0);
}

// Without a mouse driver (none at all, or a vector at a bare interrupt
// return) the game is played by keys; clicks do nothing.
TEST(Scenario, KeyboardOnlyWithoutAMouseDriver) {
  for (const auto driver : {z100::mouse::Driver::None, z100::mouse::Driver::BareReturn}) {
    const Outcome out = RunScript("keyboard", driver);
    const Messages first = MessagesOf(out.screens.at("first"));
    EXPECT_EQ(first.row21, "Direct Hit!");
    EXPECT_EQ(first.row22, "Row:");
    EXPECT_EQ(first.row23, "Col:                           4 Ships to go!");
    EXPECT_EQ(Counts(out.screens.at("first")), "Shots: 1|Hits: 1|Ships: 0");
    EXPECT_EQ(Text(out.screens.at("sunk"), 22), "Row:                    Ship number 1 has been sunk.");
    EXPECT_EQ(Counts(out.screens.at("sunk")), "Shots: 2|Hits: 2|Ships: 1");
    EXPECT_EQ(Text(out.screens.at("quit"), 21), "Quitting already?!");
    EXPECT_EQ(out.exitCode, 0);
  }
}

TEST(Scenario, ABrokenTitleFontEndsTheProgramWithItsMessage) {
  const Outcome out = torvenmark_test::RunWithFont("key n\n", torvenmark_test::BrokenFont());
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(Text(out.final, 21), "Triplex: Invalid font file");
}

// A break at the row digit ends the program with its message; the mouse's
// and the console's exit routines still run.
TEST(Scenario, ABreakWhileAimingEndsTheProgram) {
  const Outcome out = test_support::RunScriptText(
      [] { return z100::Boot(&torvenmark::Program); }, "key n\nrandom 0 0 0 0 0\nkey 5\nkey Ctrl-C\n",
      "torvenmark-break");
  EXPECT_EQ(out.exitCode, 35);
  EXPECT_EQ(Text(out.final, 23), "Col: User-break, program aborted.");  // where the column digit was awaited
}

}  // namespace
