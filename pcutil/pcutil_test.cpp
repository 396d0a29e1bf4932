// Tests of the utility module: key codes, the release box, the date and time
// texts, elapsed seconds across midnight and month ends, attributes and the
// exit routine, on the PC machine run headless.
#include "pcutil/pcutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/test_api.h"
#include "platform/pc/pc.h"
#include "platform/pc/pccon.h"

namespace {

// What a test body running on the machine reads and leaves behind.
struct Session {
  // A plain function pointer, so a lambda given here can capture nothing; bodies reach their
  // inputs and leave their results through `run`.
  void (*body)() = nullptr;
  bool echo = false;
  // Mostly key codes, but bodies also push elapsed seconds, a cursor shape or a comparison as 0 or
  // 1, to be checked in the order pushed.
  std::vector<int> codes;
  pccon::State console;
  int cursorX = 0, cursorY = 0;
  bool previousExitRan = false;
};
// Global because the boot routine and the body take no arguments; it outlives the machine, so the
// checks can read it after the run has ended.
Session run;

// The console must be up and the module started before the body runs; UtilStart comes after Reset
// so that what it sets is not wiped again.
void Program() {
  pccon::Init();
  pcutil::Reset();
  pcutil::UtilStart();
  run.body();
}

int Boot() { return pc::Boot(&Program); }

// Starts from a fresh Session, so anything a test puts into `run` beforehand is lost. Returns the
// exit code of the run.
int RunOnMachine(void (*body)(), const std::string& script, host::Options o = {}) {
  run = Session();
  run.body = body;
  return host::test::RunHeadless(o, script, &Boot);
}

// Reads keys until the script runs out.
void ReadKeys() {
  // The loop has no way out of its own: the run ends inside GetKey once the script has no more
  // keys, so nothing placed after a call to ReadKeys is reached.
  for (;;) run.codes.push_back(pcutil::GetKey(run.echo));
}

// Row and column count from 1 while the cells are one flat array from 0: row 5, column 49 is cell
// 4 * kCols + 48.
std::string Row(const host::Screen& s, int row, int from, int count) {
  std::string text;
  for (int col = from; col < from + count; ++col) {
    text += static_cast<char>(s.cells[(row - 1) * host::kCols + col - 1].ch);
  }
  return text;
}

// A file that cannot be opened gives an empty string, which makes the searches in the caller fail.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Control keys arrive as the plain codes that the function keys are translated to, so F1 and
// Ctrl-P both give 16. Alt letters are computed: Alt-M has scan code 50, the seventh key of the
// row starting at 44, hence 'M' and 148 + 12 = 160. Shift-F1 is in no table and keeps its 84.
TEST(GetKey, TranslatesKeysToSingleCodes) {
  struct Case {
    const char* key;
    int code;
  } const cases[] = {
      {"F1", 16},      {"F2", 15},       {"F3", 17},      {"F5", 25},     {"F10", 18},
      {"Ctrl-P", 16},  {"Ctrl-O", 15},   {"Ctrl-Q", 17},  {"Ctrl-Y", 25}, {"Backspace", 19},
      {"Left", 19},    {"Ctrl-S", 19},   {"Shift-Tab", 15}, {"Alt-A", 148}, {"Alt-Q", 164},
      {"Alt-M", 160},  {"Alt-Z", 173},   {"Alt-F1", 138}, {"Ctrl-F1", 175}, {"Ins", 176},
      {"Del", 177},    {"PgDn", 11},     {"Shift-F1", 84}, {"Q", 'Q'},     {"Enter", 13},
  };
  std::string script;
  for (const Case& c : cases) script += std::string("key ") + c.key + "\n";
  // 255 is the exit code of a run whose script ran out while a key was still awaited.
  EXPECT_EQ(RunOnMachine(&ReadKeys, script), 255);
  ASSERT_EQ(run.codes.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(run.codes[i], cases[i].code) << cases[i].key;
  }
}

TEST(GetKey, EchoesOnlyPrintableKeysWhenAsked) {
  for (bool echo : {true, false}) {
    // Set up by hand because RunOnMachine would clear `echo` again before booting.
    run = Session();
    run.body = [] {
      pccon::GoToXY(1, 1);
      ReadKeys();
    };
    run.echo = echo;
    host::test::RunHeadless({}, "key a\nkey F1\nkey Enter\nkey ~\n", &Boot);
    // F1 and Enter leave no gap: the tilde, 126 and the last printable code, lands right after the
    // a.
    EXPECT_EQ(Row(host::test::LastScreen(), 1, 1, 3), echo ? "a~ " : "   ") << echo;
  }
}

// The box stands on screen rows 4 to 6 whatever the window; a key ends it
// and is dropped, and the window, cursor and cells come back.
TEST(ShowRelease, ShowsTheTagUntilAKeyAndRestoresEverything) {
  const std::string dump = testing::TempDir() + "release.txt";
  auto body = [] {
    pcutil::state.releaseTag = "APR-88 A";
    // Row 5 is the middle row of the box, so this text is overwritten and has to come back.
    pccon::GoToXY(1, 5);
    runtime::Write("under the box");
    // The window starts below the box's rows, so a box placed relative to it would miss rows 4 to
    // 6.
    pccon::SetWindow(25, 7, 55, 16);
    pccon::GoToXY(3, 2);
    run.codes.push_back(pcutil::GetKey(false));
    // Noted before ReadKeys, which does not return.
    run.console = pccon::state;
    run.cursorX = pccon::WhereX();
    run.cursorY = pccon::WhereY();
    ReadKeys();
  };
  // The dump is taken while the box is up, and 3 seconds is well short of its time limit, so it is
  // the x that closes it.
  RunOnMachine(body, "key Alt-F10\nscreen " + dump + "\nwait 3000\nkey x\nkey y\n");
  const std::string text = ReadFile(dump);
  EXPECT_NE(text.find("╒═════════════════════════════╕"), std::string::npos);
  EXPECT_NE(text.find("│  U4.0  RELEASE  APR-88 A    │"), std::string::npos);
  EXPECT_NE(text.find("╘═════════════════════════════╛"), std::string::npos);
  EXPECT_EQ(run.codes, (std::vector<int>{147, 'y'}));
  // The console keeps its window edges counted from 0: column 25 is held as 24 and row 16 as 15.
  EXPECT_EQ(run.console.WindowLeft, 24);
  EXPECT_EQ(run.console.WindowBottom, 15);
  EXPECT_EQ(run.cursorX, 3);
  EXPECT_EQ(run.cursorY, 2);
  EXPECT_EQ(Row(host::test::LastScreen(), 5, 1, 13), "under the box");
}

// Without a key the box closes once more than 15 seconds have passed (the
// DOS clock counts in two-second steps), and the next key is kept.
TEST(ShowRelease, EndsByItselfAfterFifteenSeconds) {
  auto body = [] {
    const uint32_t before = pcutil::NowStamp();
    run.codes.push_back(pcutil::GetKey(false));
    run.codes.push_back(pcutil::ElapsedSeconds(before));
    ReadKeys();
  };
  // The z comes long after the time limit, so it cannot be what closes the box.
  RunOnMachine(body, "key Alt-F10\nwait 60000\nkey z\n");
  ASSERT_EQ(run.codes.size(), 3u);
  EXPECT_EQ(run.codes[0], 147);
  // Stamps hold even seconds, so their difference is even and 16 is the one value that meets both
  // bounds.
  EXPECT_GT(run.codes[1], 15);
  EXPECT_LE(run.codes[1], 17);
  EXPECT_EQ(run.codes[2], 'z');
}

// Midnight stays hour 0 in the 12-hour forms instead of becoming 12, while noon is 12 pm.
TEST(TimeText, TwelveAndTwentyFourHourForms) {
  struct Case {
    int hour, minute;
    char style;
    const char* text;
  } const cases[] = {
      {12, 5, ' ', "12:05 pm"}, {0, 5, ' ', " 0:05 am"}, {13, 7, ' ', " 1:07 pm"},
      {11, 59, ' ', "11:59 am"}, {23, 0, 'x', "11:00 pm"}, {9, 30, 'n', "09:30 am"},
      {0, 5, 'n', "00:05 am"},  {13, 7, 'M', "13:07"},    {9, 5, 'm', " 9:05"},
      {0, 0, 'M', "00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pcutil::FormatTime(c.hour, c.minute, c.style).str(), c.text)
        << c.hour << ":" << c.minute << " '" << c.style << "'";
  }
}

TEST(DateText, WordsAndNumbersForms) {
  struct Case {
    int year, month, day;
    char style;
    const char* text;
  } const cases[] = {
      {1988, 4, 5, 'W', "April  5, 1988"},     {1988, 12, 25, 'w', "December 25, 1988"},
      {2024, 9, 30, 'W', "September 30, 2024"}, {1988, 4, 5, ' ', "04/05/88"},
      {1999, 12, 31, 'N', "12/31/99"},          {2000, 2, 29, ' ', "02/29/00"},
      {2001, 1, 9, ' ', "01/09/01"},            {2037, 11, 3, ' ', "11/03/37"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pcutil::FormatDate(c.year, c.month, c.day, c.style).str(), c.text)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

// Written at (x, y) with a blinking colon; x = 0 only builds the text.
TEST(TimeText, WritesAtItsPlaceWithABlinkingColon) {
  host::Options o;
  o.time = host::DateTime{1988, 4, 5, 0, 5, 0, 0};
  // Differs from the date inside `o.time`; the texts expected below show that this one counts.
  o.date = host::DateTime{2001, 3, 4, 0, 0, 0, 0};
  RunOnMachine(
      [] {
        pccon::SetTextColour(15);
        pcutil::DateText(0, 0, ' ');
        // Compared at once, since the later DateText call builds its own text in the same field.
        run.codes.push_back(pcutil::state.dateText.view() == "03/04/01");
        pcutil::TimeText(49, 5, ' ');
        pcutil::DateText(3, 1, 'W');
        run.codes.push_back(pcutil::state.cursorShape);
      },
      "", o);
  const host::Screen& s = host::test::LastScreen();
  EXPECT_EQ(Row(s, 5, 49, 8), " 0:05 am");
  EXPECT_EQ(Row(s, 1, 3, 14), "March  4, 2001");
  for (int col = 49; col <= 56; ++col) {
    // The text starts at column 49 with a two-character hour, which puts the colon at 51.
    EXPECT_EQ(s.cells[4 * host::kCols + col - 1].blink, col == 51) << col;
  }
  EXPECT_EQ(run.codes, (std::vector<int>{1, 1}));
}

// Packs as DOS does, halving the seconds, so an odd second is lost. 1988-04-05 12:00:16 gives date
// 8 << 9 | 4 << 5 | 5 = 0x1085 and time 12 << 11 | 8 = 0x6008.
uint32_t Stamp(int year, int month, int day, int hour, int minute, int second) {
  const uint32_t date = (year - 1980) << 9 | month << 5 | day;
  const uint32_t time = hour << 11 | minute << 5 | second / 2;
  return date << 16 | time;
}

// February 28 to March 1 is two days in 1988, a leap year, and one in 1989.
TEST(ElapsedSeconds, CountsAcrossMidnightMonthAndYearEnds) {
  struct Case {
    uint32_t from, to;
    int32_t seconds;
  } const cases[] = {
      {Stamp(1988, 4, 5, 12, 0, 0), Stamp(1988, 4, 5, 12, 0, 16), 16},
      {Stamp(1988, 4, 5, 23, 59, 50), Stamp(1988, 4, 6, 0, 0, 10), 20},
      {Stamp(1988, 1, 31, 23, 0, 0), Stamp(1988, 2, 1, 1, 0, 0), 7200},
      {Stamp(1988, 2, 28, 12, 0, 0), Stamp(1988, 3, 1, 12, 0, 0), 2 * 86400},
      {Stamp(1989, 2, 28, 12, 0, 0), Stamp(1989, 3, 1, 12, 0, 0), 86400},
      {Stamp(1999, 12, 31, 23, 59, 58), Stamp(2000, 1, 1, 0, 0, 0), 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pcutil::SecondsBetween(c.from, c.to), c.seconds);
  }
  EXPECT_EQ(pcutil::DayNumber(2000, 1, 1), 2451545);
  EXPECT_EQ(pcutil::DayNumber(1988, 4, 5), 2447257);
}

// The machine's clock runs on: the module's start stamp is behind it.
TEST(ElapsedSeconds, MeasuresFromTheModuleStartOnTheMachine) {
  host::Options o;
  o.time = host::DateTime{1988, 4, 5, 23, 59, 50, 0};
  RunOnMachine(
      [] {
        // Runs the clock from 23:59:50 to 00:00:10, so the date changes between the two stamps.
        pccon::Delay(20000);
        run.codes.push_back(pcutil::ElapsedSeconds(pcutil::state.startStamp));
      },
      "", o);
  ASSERT_EQ(run.codes.size(), 1u);
  EXPECT_EQ(run.codes[0], 20);
}

TEST(PaintAttributes, ChangesOnlyTheAttributesOfTheGivenColumns) {
  RunOnMachine(
      [] {
        pccon::SetTextColour(15);
        pccon::GoToXY(1, 20);
        runtime::Write("abcdefghij");
        std::bitset<81> columns;
        columns.set(2).set(3).set(80);
        pcutil::PaintAttributes(columns, 20, 0xB4);
        // Rows 26 and 0 lie just past either end of the 25-row screen.
        pcutil::PaintAttributes(columns, 26, 0xB4);
        pcutil::PaintAttributes(columns, 0, 0xB4);
      },
      "");
  const host::Screen& s = host::test::LastScreen();
  EXPECT_EQ(Row(s, 20, 1, 10), "abcdefghij");
  for (int col : {1, 2, 3, 4, 80}) {
    const host::Cell& cell = s.cells[19 * host::kCols + col - 1];
    const bool painted = col == 2 || col == 3 || col == 80;
    EXPECT_EQ(cell.fg, painted ? 4 : 15) << col;
    EXPECT_EQ(cell.blink, painted) << col;
    // 0xB4 splits into foreground 4 and high half 0xB; its top bit is also the blink bit, so a
    // painted cell shows both.
    EXPECT_EQ(cell.bg, painted ? 0xB : 0) << col;
  }
}

TEST(CapsLock, DecidesTheCaseOfLetters) {
  RunOnMachine(
      [] {
        // The script presses the same key twice, so the difference in case comes from Caps Lock
        // alone.
        pcutil::CapsLockOn();
        run.codes.push_back(pcutil::GetKey(false));
        pcutil::CapsLockOff();
        run.codes.push_back(pcutil::GetKey(false));
      },
      "key a\nkey a\n");
  EXPECT_EQ(run.codes, (std::vector<int>{'A', 'a'}));
}

// However the program ends, the exit routine leaves a normal cursor and hands
// on to the routine installed before it.
TEST(UtilExit, RestoresTheCursorAndChainsOn) {
  RunOnMachine(
      [] {
        pcutil::SetCursorShape(2);
        // Put in after UtilStart, in place of the handler kept there, so that UtilExit hands on to
        // this one.
        pcutil::state.savedExitHandler = [] { run.previousExitRan = true; };
        runtime::Halt(1);
      },
      "");
  const host::Cursor& cursor = host::test::LastScreen().cursor;
  EXPECT_TRUE(run.previousExitRan);
  EXPECT_EQ(pcutil::state.cursorShape, 1);
  EXPECT_EQ(cursor.startLine, 6);
  EXPECT_EQ(cursor.endLine, 7);
}

TEST(Sweeps, RunThroughEveryFrequencyThenFallSilent) {
  RunOnMachine(
      [] {
        // The falling sweep starts at 210, the moment the rising one goes silent, so a sweep has
        // to return only when its 200 ms are over.
        pcutil::RisingSweep();
        pcutil::FallingSweep();
      },
      "");
  // Each lasts its 200 ms of machine time, headless as in a window (after
  // the 10 ms of the machine's start).
  EXPECT_EQ(host::test::TraceLines(), (std::vector<std::string>{"10 sweep 2000 4000 200", "210 silence",
                                                                 "210 sweep 4000 2000 200", "410 silence",
                                                                 "410 exit 0"}));
}

}  // namespace
