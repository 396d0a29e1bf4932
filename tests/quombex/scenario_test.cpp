// Whole games of QUOMBEX played headless from scripts with rigged dice,
// checked through screen dumps (golden files for the main screens), the
// trace, the data files and the exit code.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/test_api.h"
#include "platform/z100/z100.h"
#include "quombex/quombex.h"
#include "tests/quombex/machine.h"

namespace {

using namespace quombex_test;

// The card cell of player p on a row, as the dump shows it: columns 5p+15 to 5p+17.
std::string CardCell(const std::string& dump, int p, int row) { return DumpCells(dump, row, 5 * p + 15, 3); }

int Bells(const std::vector<std::string>& trace) {
  int n = 0;
  for (const std::string& line : trace) n += line.size() > 5 && line.substr(line.size() - 5) == " bell";
  return n;
}

// The screen the exit routine leaves: every cell blank, white on black,
// apart from an optional message on the first row.
void ExpectClearedScreen(const std::string& dump, const std::string& firstRow = "") {
  for (int row = 1; row <= 25; ++row) {
    std::string text = row == 1 ? firstRow : "";
    text.resize(80, ' ');
    EXPECT_EQ(DumpRow(dump, row), text) << row;
    EXPECT_EQ(DumpRow(dump, 52 + row), std::string(80, '0')) << row;
  }
}

// One player filling the card in order: every upper box with five of a
// kind (105, three wide, and the bonus), then the lower section.
const char* const kOneGame[][2] = {
    {"1 1 1 1 1", "1"}, {"2 2 2 2 2", "2"}, {"3 3 3 3 3", "3"}, {"4 4 4 4 4", "4"},
    {"5 5 5 5 5", "5"}, {"6 6 6 6 6", "6"}, {"6 6 6 6 6", "A"}, {"6 6 6 6 6", "B"},
    {"2 2 3 3 3", "C"}, {"1 2 3 4 6", "D"}, {"2 3 4 5 6", "E"}, {"4 4 4 4 4", "F"},
    {"6 6 6 6 5", "G"},
};

std::string OneGameTurns() {
  std::string s;
  for (const auto& t : kOneGame) s += Turn(t[0], t[1][0]);
  return s;
}

std::string OneGame() {
  return "screen @box\n" + Players({"zoe"}) + "screen @roll\n" + OneGameTurns() + "screen @stats\n" +
         "key Space\nscreen @again\nkey N\n";
}

TEST(Game, OnePlayerFillsTheCard) {
  const Outcome out = Play(OneGame(), "one");
  EXPECT_EQ(out.exitCode, 0);
  ExpectGolden("player-box", out.screens.at("box"));
  ExpectGolden("first-roll", out.screens.at("roll"));
  ExpectGolden("stats-one-player", out.screens.at("stats"));
  ExpectGolden("play-again", out.screens.at("again"));
  const std::string& stats = out.screens.at("stats");
  const struct {
    int row;
    const char* cell;
  } cells[] = {{3, "  5"}, {8, " 30"}, {12, " 30"}, {13, " 30"}, {14, " 25"},
               {15, " 30"}, {16, " 40"}, {17, " 50"}, {18, " 29"}, {20, "234"}, {21, " 35"},
               {22, "374"}};
  for (const auto& c : cells) EXPECT_EQ(CardCell(stats, 1, c.row), c.cell) << c.row;
  EXPECT_EQ(DumpCells(stats, 10, 19, 6), "║ 105║");  // three digits in a two-wide cell
  EXPECT_TRUE(Contains(DumpRow(stats, 17), " Zoe          1      374.0"));
  EXPECT_TRUE(Contains(DumpRow(stats, 4), "  374  Zoe        04/05/88"));
  ExpectClearedScreen(out.final);
}

TEST(Game, FilesAfterAGame) {
  host::Options o;
  o.dataDir = FreshDataDir("files-after");
  Play(OneGame(), "files", o);
  std::string sco = ReadFile(o.dataDir + "/QUOMBEX.SCO");
  ASSERT_EQ(sco.size(), 240u);
  std::string first = std::string("\x76\x01\x03Zoe", 6) + std::string(7, '\0') + "\x08" "04/05/88" +
                      std::string(2, '\0');
  EXPECT_EQ(sco.substr(0, 24), first);
  std::string empty = std::string(2, '\0') + "\x0a" + std::string(10, ' ') + "\x08" + std::string(8, ' ') +
                      std::string(2, '\0');
  for (int k = 1; k < 10; ++k) EXPECT_EQ(sco.substr(24 * k, 24), empty) << k;
  EXPECT_EQ(ReadFile(o.dataDir + "/QUOMBEX.HST"), "04/05/1988  Zoe  374\r\n");
}

// Two players: the upper bonus missed at 62 and reached at 63, the winner's
// count in the statistics, both in a new top ten, and Space for a new game
// with the same players on a blank card.
TEST(Game, TwoPlayersBonusAndSamePlayersAgain) {
  const char* const upper[][2] = {{"1 1 2 3 4", "1 1 1 3 4"}, {"2 2 2 5 6", "2 2 2 5 6"},
                                  {"3 3 3 5 6", "3 3 3 5 6"}, {"4 4 4 5 6", "4 4 4 5 6"},
                                  {"5 5 5 1 2", "5 5 5 1 2"}, {"6 6 6 1 2", "6 6 6 1 2"}};
  std::string s = Players({"ann", "bob"});
  for (int t = 0; t < 6; ++t) {
    s += Turn(upper[t][0], static_cast<char>('1' + t));
    s += Turn(upper[t][1], static_cast<char>('1' + t));
  }
  for (char key : std::string("ABCDEFG")) {
    s += Turn("1 2 3 5 6", key);
    s += Turn("1 2 3 5 6", key);
  }
  s += "screen @stats\nkey Space\nscreen @again\nkey Space\nscreen @newgame\n";
  host::Options o;
  o.dataDir = FreshDataDir("two");
  const Outcome out = Play(s, "two", o);
  const std::string& stats = out.screens.at("stats");
  EXPECT_EQ(CardCell(stats, 1, 10), " 62");
  EXPECT_EQ(CardCell(stats, 1, 21), "  0");
  EXPECT_EQ(CardCell(stats, 1, 22), " 79");
  EXPECT_EQ(CardCell(stats, 2, 10), " 63");
  EXPECT_EQ(CardCell(stats, 2, 21), " 35");
  EXPECT_EQ(CardCell(stats, 2, 22), "115");
  EXPECT_EQ(CardCell(stats, 1, 17), "  0");  // the QUOMBEX box filled with 0
  EXPECT_TRUE(Contains(DumpRow(stats, 15), "    Wins   Avg/Game"));
  EXPECT_TRUE(Contains(DumpRow(stats, 17), " Ann          0      79.0"));
  EXPECT_TRUE(Contains(DumpRow(stats, 18), " Bob          1     115.0"));
  EXPECT_TRUE(Contains(DumpRow(stats, 4), "  115  Bob        04/05/88"));
  EXPECT_TRUE(Contains(DumpRow(stats, 5), "   79  Ann        04/05/88"));
  EXPECT_EQ(ReadFile(o.dataDir + "/QUOMBEX.HST"), "");
  // The new game starts from the saved blank card, frame and title included.
  const std::string& fresh = out.screens.at("newgame");
  const std::string first = Play(Players({"ann", "bob"}) + "screen @roll\n", "two-first").screens.at("roll");
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(DumpRow(fresh, row), DumpRow(first, row)) << row;
  EXPECT_TRUE(Contains(DumpRow(fresh, 24), " Ann "));
}

// Equal totals: nobody's wins go up, and both enter the top ten in player order.
TEST(Game, TieLeavesTheWinsAlone) {
  std::string s = Players({"ann", "bob"});
  for (char key : std::string("123456ABCDEFG")) {
    s += Turn("6 6 6 5 5", key);
    s += Turn("6 6 6 5 5", key);
  }
  s += "screen @stats\n";
  const Outcome out = Play(s, "tie");
  const std::string& stats = out.screens.at("stats");
  EXPECT_EQ(CardCell(stats, 1, 22), CardCell(stats, 2, 22));
  EXPECT_TRUE(Contains(DumpRow(stats, 17), " Ann          0"));
  EXPECT_TRUE(Contains(DumpRow(stats, 18), " Bob          0"));
  EXPECT_TRUE(Contains(DumpRow(stats, 4), "Ann"));
  EXPECT_TRUE(Contains(DumpRow(stats, 5), "Bob"));
}

// The joker: a second and third five of a kind in the QUOMBEX box, the
// automatic upper fill, the placement under the joker wording, and the fixed
// scores of C, D and E; a five of a kind with its upper box open gets none.
TEST(Game, JokerAndRepeatedFiveOfAKind) {
  std::string s = Players({"jo"}) + Turn("5 5 5 5 5", 'F') + "screen @first\n" + Turn("5 5 5 5 5", 'F') +
                  "screen @second\n" +
                  "key Enter\ndice 5 5 5 5 5\nkey Enter\nkey F\nscreen @placement\nkey Esc\nkey F\nkey C\n" +
                  Turn("2 2 2 2 2", '2') +
                  "key Enter\ndice 2 2 2 2 2\nkey Enter\nscreen @jokerprompt\nkey D\n" + Turn("1 1 1 1 1", 'E') +
                  "screen @after\n";
  const Outcome out = Play(s, "joker");
  EXPECT_EQ(CardCell(out.screens.at("first"), 1, 17), " 50");
  EXPECT_EQ(CardCell(out.screens.at("first"), 1, 20), " 50");
  EXPECT_EQ(CardCell(out.screens.at("first"), 1, 7), " ..");
  const std::string& second = out.screens.at("second");
  EXPECT_EQ(CardCell(second, 1, 17), "150");
  EXPECT_EQ(CardCell(second, 1, 20), "150");
  EXPECT_EQ(CardCell(second, 1, 7), " 25");  // Fives filled without a prompt
  EXPECT_EQ(CardCell(second, 1, 10), " 25");
  EXPECT_EQ(CardCell(second, 1, 22), "175");
  ExpectGolden("joker-placement", out.screens.at("placement"));
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("jokerprompt"), 24), " Score Quombex as Joker"));
  const std::string& after = out.screens.at("after");
  const struct {
    int row;
    const char* cell;
  } cells[] = {{17, "250"}, {14, " 25"}, {4, " 10"}, {15, " 30"}, {16, "  0"},
               {20, "305"}, {10, " 35"}, {21, "  0"}, {22, "340"}, {3, " .."}};
  for (const auto& c : cells) EXPECT_EQ(CardCell(after, 1, c.row), c.cell) << c.row;
}

// A QUOMBEX box filled with 0 refuses F for good, yet a five of a kind whose
// upper box is used still plays as a joker.
TEST(Game, ZeroBoxRefusesFButKeepsTheJoker) {
  std::string s = Players({"kim"}) + Turn("1 2 3 4 6", 'F') +
                  "key Enter\ndice 3 3 3 3 3\nkey Enter\nkey F\nscreen @refused\nkey 3\n" +
                  "key Enter\ndice 3 3 3 3 3\nkey Enter\nscreen @joker\nkey F\nkey C\n" + Turn("3 3 3 3 3", 'D') +
                  Turn("3 3 3 3 3", 'E') + "screen @after\n";
  const Outcome out = Play(s, "zero");
  EXPECT_EQ(CardCell(out.screens.at("refused"), 1, 17), "  0");
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("refused"), 24), "   Score it where ?   "));
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("joker"), 24), " Score Quombex as Joker"));
  const std::string& after = out.screens.at("after");
  EXPECT_EQ(CardCell(after, 1, 5), " 15");
  EXPECT_EQ(CardCell(after, 1, 14), " 25");
  EXPECT_EQ(CardCell(after, 1, 15), " 30");
  EXPECT_EQ(CardCell(after, 1, 16), " 40");
  EXPECT_EQ(CardCell(after, 1, 20), " 95");
}

// Marking, unmarking, rerolling twice, Esc back to the selection while
// rerolls are left and refused after the second.
TEST(Turn, RerollsMarksAndEsc) {
  const std::string s = Players({"max"}) + "key Enter\ndice 1 2 3 4 5\nkey 3\nkey 3\nscreen @unmarked\n" +
                        "key 1\nkey 5\nscreen @marked\nkey Enter\ndice 6 6\nscreen @reroll1\nkey Enter\n" +
                        "screen @prompt\nkey Esc\nscreen @back\nkey 2\nkey Enter\ndice 6\nscreen @reroll2\n" +
                        "key Esc\nscreen @refused\nkey G\nscreen @scored\n";
  const Outcome out = Play(s, "rerolls");
  const std::string& unmarked = out.screens.at("unmarked");
  EXPECT_FALSE(Contains(DumpRow(unmarked, 12), "◄═"));
  const std::string& marked = out.screens.at("marked");
  ExpectGolden("reroll-marks", marked);
  EXPECT_TRUE(Contains(DumpRow(marked, 4), "◄═"));
  EXPECT_TRUE(Contains(DumpRow(marked, 20), "◄═"));
  EXPECT_FALSE(Contains(DumpRow(marked, 12), "◄═"));
  // The rolling erases the marks and draws the new faces.
  const std::string& reroll1 = out.screens.at("reroll1");
  EXPECT_FALSE(Contains(reroll1, "◄═"));
  EXPECT_TRUE(Contains(DumpRow(reroll1, 3), "■ ■ ■"));
  EXPECT_TRUE(Contains(DumpRow(reroll1, 23), " Select dice to reroll,"));
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("prompt"), 24), "   Score it where ?   "));
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("back"), 23), " Select dice to reroll,"));
  // After the second reroll there is no selection; Esc is refused.
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("reroll2"), 24), "   Score it where ?   "));
  EXPECT_FALSE(Contains(DumpRow(out.screens.at("reroll2"), 23), "Select"));
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("refused"), 24), "   Score it where ?   "));
  EXPECT_EQ(CardCell(out.screens.at("scored"), 1, 18), " 25");  // 6 6 3 4 6
}

// What a key or click at the reroll selection or the category prompt does,
// told by the bells it adds to a turn and the score it leads to.
TEST(Turn, KeysAndClicksAtThePrompts) {
  const std::string players = Players({"max"});
  const std::string baseline = players + "key Enter\ndice 1 2 3 4 5\nkey Enter\nkey G\nscreen @end\n";
  const Outcome base = Play(baseline, "prompts-base");
  const struct {
    const char* what;
    std::string atSelection, atPrompt;
    int extraBells;
    int row;
    const char* cell;
    const char* roll = "Enter";  // the key at "RETURN TO ROLL DICE"
  } cases[] = {
      {"Return", "", "", 0, 18, " 15"},
      {"a refused key", "key x\n", "", 3, 18, " 15"},
      {"Delete is no S", "key Del\n", "", 3, 18, " 15"},
      {"a left click between dice", "cell left 70 6\n", "", 3, 18, " 15"},
      {"a left click below die 5, on the pointer's last row", "cell left 70 22\n", "", 3, 18, " 15"},
      {"a click past that row stops at it", "cell left 70 25\n", "", 3, 18, " 15"},
      {"F1 rolls with its 0; its 59 is refused", "", "", 3, 18, " 15", "F1"},
      {"Q at the category prompt", "", "key Q\n", 0, 18, " 15"},
      {"a click on Upper total", "", "cell left 25 10\n", 0, 18, " 15"},
      {"a right click at the prompt", "", "cell right 25 10\n", 0, 18, " 15"},
      {"a click on Full House", "", "cell left 25 14\n", 0, 14, "  0"},
      {"a click on Sixes", "", "cell left 30 8\n", 0, 8, "  0"},
      {"a small letter", "", "key a\n", 0, 12, "  0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string s = players + "key " + c.roll + "\ndice 1 2 3 4 5\n" + c.atSelection + "key Enter\n" + c.atPrompt;
    if (c.row == 18) s += "key G\n";
    s += "screen @end\n";
    const Outcome out = Play(s, "prompts");
    EXPECT_EQ(Bells(out.trace) - Bells(base.trace), c.extraBells);
    EXPECT_EQ(CardCell(out.screens.at("end"), 1, c.row), c.cell);
  }
}

TEST(Turn, ClicksMarkDiceAndRightClickRolls) {
  const std::string s = Players({"max"}) + "key Enter\ndice 1 2 3 4 5\ncell left 70 4\ncell left 77 21\n" +
                        "screen @marked\ncell right 70 10\ndice 6 6\nscreen @rolled\nkey Enter\n" +
                        "cell left 43 18\nscreen @scored\n";
  const Outcome out = Play(s, "clicks");
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("marked"), 4), "◄═"));
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("marked"), 20), "◄═"));
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("rolled"), 3), "■ ■ ■"));
  EXPECT_EQ(CardCell(out.screens.at("scored"), 1, 18), " 21");  // 6 2 3 4 6
}

// "S" silences every sound until it is pressed again.
TEST(Turn, SoundKeyTogglesEverySound) {
  const std::string turn = "key Enter\ndice 1 2 3 4 5\nkey Enter\nkey G\n";
  const struct {
    const char* what;
    std::string script;
    bool silent;
  } cases[] = {
      {"off from the player count", "key S\n" + Players({"max"}) + turn + "key x\n", true},
      {"small s there too", "key s\n" + Players({"max"}) + turn, true},
      {"off at the selection", Players({"max"}) + "key Enter\ndice 1 2 3 4 5\nkey S\nkey x\nkey Enter\nkey G\n",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome out = Play(c.script + "screen @end\n", "sound");
    if (c.silent) {
      EXPECT_EQ(Bells(out.trace), 0);
    } else {
      // Only the first roll's five clicks: no refusal, no recording sound.
      EXPECT_EQ(Bells(out.trace), 5);
    }
  }
  const Outcome back = Play("key S\n" + Players({"max"}) +
                                "key Enter\ndice 1 2 3 4 5\nkey S\nkey Enter\nkey G\nscreen @end\n",
                            "sound-back");
  EXPECT_EQ(Bells(back.trace), 2);  // the recording sound only
}

// Every way out but N ends on a cleared screen with "Game Aborted.".
TEST(Exit, AbnormalEndsSayGameAborted) {
  const struct {
    const char* what;
    std::string script;
    int exitCode;
  } cases[] = {
      {"Q at the selection", Players({"max"}) + "key Enter\ndice 1 2 3 4 5\nkey Q\n", 1},
      {"q too", Players({"max"}) + "key Enter\ndice 1 2 3 4 5\nkey q\n", 1},
      {"a break", "key 1\ntype ma\nkey Ctrl-C\n", 35},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome out = Play(c.script, "quit");
    EXPECT_EQ(out.exitCode, c.exitCode);
    ExpectClearedScreen(out.final, "Game Aborted.");
  }
}

TEST(Exit, ShortMemoryStopsAtStartUp) {
  host::Options o;
  o.heap = 20000;
  const Outcome out = Play("key 1\n", "heap", o);
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(DumpRow(out.final, 1).substr(0, 37), "Not enough memory for the score card.");
  EXPECT_EQ(DumpRow(out.final, 2).substr(0, 13), "Game Aborted.");
}

TEST(Exit, BadTopTenFileIsReportedAndKept) {
  host::Options o;
  o.dataDir = FreshDataDir("bad-file");
  std::ofstream(o.dataDir + "/QUOMBEX.SCO", std::ios::binary) << "short";
  const Outcome out = Play("key 1\n", "bad-file", o);
  EXPECT_EQ(out.exitCode, 100);
  EXPECT_EQ(DumpRow(out.final, 1).substr(0, 13), "Game Aborted.");
  EXPECT_EQ(DumpRow(out.final, 2).substr(0, 30), "Runtime error 100 at 0001:0064");
  EXPECT_EQ(ReadFile(o.dataDir + "/QUOMBEX.SCO"), "short");
}

// Player entry: capitals at the start of each word, ten letters end a name
// at once, Backspace edits and does nothing on an empty name.
TEST(Players, NamesAreCapitalisedAndEdited) {
  const std::string s = "key 7\nscreen @seven\nkey 3\n"
                        "type mary ann\nkey Enter\n"
                        "key Backspace\ntype bx\nkey Backspace\ntype ob\nkey Enter\n"
                        "type abcdefghi\nscreen @names\ntype j\nscreen @card\n";
  const Outcome out = Play(s, "names");
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("seven"), 8), " NUMBER OF PLAYERS (1-5)?  "));
  ExpectGolden("player-names", out.screens.at("names"));
  EXPECT_TRUE(Contains(DumpRow(out.screens.at("card"), 24), " Mary Ann "));
  EXPECT_EQ(quombex::state.players[1].name, "Mary Ann");
  EXPECT_EQ(quombex::state.players[2].name, "Bob");
  EXPECT_EQ(quombex::state.players[3].name, "Abcdefghij");
}

TEST(Players, MonochromeArgument) {
  const Outcome colour = Play("screen @box\n", "colour");
  const struct {
    const char* argument;
    bool mono;
  } cases[] = {{"m", true}, {"Mono", true}, {"x", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    host::Options o;
    if (*c.argument) o.args = {c.argument};
    const Outcome out = Play("screen @box\n", "mono", o);
    if (c.mono) {
      ExpectGolden("player-box-mono", out.screens.at("box"));
    } else {
      EXPECT_EQ(out.screens.at("box"), colour.screens.at("box"));
    }
  }
  // A display that is not the colour one gets the same colours as the argument.
  host::Options o;
  o.dataDir = FreshDataDir("mono-display");
  const Outcome display = test_support::RunScriptText(
      [] {
        return z100::Boot([] {
          z100::Poke(z100::RomDataSegment(), z100::rom::kDisplayMode, 0);
          quombex::QuombexMain();
        });
      },
      "screen @box\n", "quombex-mono-display", o);
  ExpectGolden("player-box-mono", display.screens.at("box"));
}

// Every file operation of a game failing in turn: the top ten afterwards is
// the old record or the new one.
TEST(Game, FaultsDuringAGameKeepTheTopTenWhole) {
  host::Options clean;
  clean.dataDir = FreshDataDir("faults-clean");
  std::string old(240, '\0');
  for (int k = 0; k < 10; ++k) old[24 * k] = static_cast<char>(10);  // ten entries of 10
  std::ofstream(clean.dataDir + "/QUOMBEX.SCO", std::ios::binary) << old;
  Play(OneGame(), "faults-clean", clean);
  const std::string updated = ReadFile(clean.dataDir + "/QUOMBEX.SCO");
  ASSERT_NE(updated, old);
  for (host::test::Op op : {host::test::Op::Open, host::test::Op::Read, host::test::Op::Write,
                            host::test::Op::Seek, host::test::Op::Close, host::test::Op::Rename}) {
    for (int n = 1; n <= 4; ++n) {
      SCOPED_TRACE("op " + std::to_string(static_cast<int>(op)) + " call " + std::to_string(n));
      host::Options o;
      o.dataDir = FreshDataDir("faults");
      std::ofstream(o.dataDir + "/QUOMBEX.SCO", std::ios::binary) << old;
      host::test::FailNth(op, n);
      const Outcome out = Play(OneGame(), "faults", o);
      host::test::Disarm();
      const std::string now = ReadFile(o.dataDir + "/QUOMBEX.SCO");
      EXPECT_TRUE(now == old || now == updated);
      EXPECT_TRUE(out.exitCode == 0 || Contains(out.final, "Game Aborted.")) << out.exitCode;
    }
  }
}

}  // namespace
