// A program's life under host::Main: help and version, refused command
// lines and scripts (nothing started), and a whole headless run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/core.h"
#include "host/options.h"

namespace host {
namespace {

// Counts the boots within one test; SetUp zeroes it, so a test can prove that a refused run never
// reached the program.
int boots = 0;
// The smallest program that leaves something to check: one bell before any input, one marked cell,
// then input consumed until WaitInput stops answering Event. Its 255 is the exit code the
// whole-run tests expect back from Main.
int Boot() {
  ++boots;
  // Only the first cell is written, so a dump that begins with Z proves that this source was asked
  // for the picture.
  SetScreenSource([](Screen& s) { s.cells[0].ch = 'Z'; });
  Bell();
  while (WaitInput() == Input::Event) {}
  return 255;
}

// No version is set here, which is why the plain --version line below carries no part in brackets.
const ProgramInfo kInfo = {"prog", "a test machine", "PROG.EXE", "  Q  quits\n", Boot};

struct Outcome {
  int code;
  std::string out, err;
};

// Puts the program name first because ParseOptions starts reading at index 1. The arguments are
// bare pointers, so a string built by a test must outlive the call; hence the named s1, s2 and arg
// in the tests. The vector has no closing null: the count alone bounds it.
Outcome Main(std::vector<const char*> args) {
  args.insert(args.begin(), "prog");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int code = host::Main(static_cast<int>(args.size()), args.data(), kInfo);
  // Fetching the text also ends the capture, and each capture has to be ended before the next call
  // begins another.
  std::string out = testing::internal::GetCapturedStdout();
  return {code, out, testing::internal::GetCapturedStderr()};
}

// A file that cannot be opened gives an empty string, so a missing dump shows up as a failed
// comparison.
std::string Contents(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Gives each test an empty folder for scripts and dumps and removes it afterwards. The process id
// in its name keeps test processes running side by side out of each other's files.
class MainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    boots = 0;
    dir = std::filesystem::temp_directory_path() / ("main_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const char* name, const std::string& text) {
    std::string path = (dir / name).string();
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path) << text;
    return path;
  }
  std::filesystem::path dir;
};

// Help and version are answered before a script is loaded or a front end chosen, so nothing boots
// even with --headless given.
TEST_F(MainTest, HelpAndVersionGoToStandardOutput) {
  Outcome r = Main({"--version"});
  EXPECT_EQ(r.code, 0);
  // Three numbers are required, so the build must define VOLTRIX_VERSION; the fallback "0" in
  // options.cpp would not match.
  EXPECT_TRUE(testing::internal::RE::FullMatch(r.out, "prog [0-9]+\\.[0-9]+\\.[0-9]+\n")) << r.out;
  r = Main({"--help", "--headless", "--data-dir=/data/of/prog"});
  EXPECT_EQ(r.code, 0);
  for (const char* part : {"usage: prog", "a test machine", "--script=FILE", "--hold[=S]", "Alt+Enter",
                           "Program keys:\n  Q  quits\n", "own folder (its saved files): /data/of/prog\n",
                           "Pictures/prog: the machine's"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(boots, 0);
  ProgramInfo versioned = kInfo;
  versioned.version = "V1.20";
  // Calls host::Main directly, because the helper always passes kInfo.
  const char* argv[] = {"prog", "--version"};
  testing::internal::CaptureStdout();
  EXPECT_EQ(host::Main(2, argv, versioned), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(testing::internal::RE::FullMatch(out, "prog [0-9.]+ \\(the program's own version: V1\\.20\\)\n")) << out;
}

// Goes through the refusals in the order a run meets them: options, then the script, then a trace
// file that cannot be made. Each gives code 2, and the count at the end shows that none of them
// booted.
TEST_F(MainTest, RefusedCommandLinesAndScriptsStartNothing) {
  Outcome r = Main({"--headless", "--nope=1"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "prog: unknown option --nope (--help lists the options)\n");
  // Month 13 fails while the options are parsed, before a front end is chosen, so --headless is
  // not needed.
  r = Main({"--date=2024-13-01"});
  EXPECT_EQ(r.code, 2);
  std::string script = Write("bad.txt", "key a\njump 3\n");
  std::string arg = "--script=" + script;
  r = Main({"--headless", arg.c_str()});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, script + ":2: unknown command 'jump'\n");
  std::string missing = (dir / "none.txt").string();
  arg = "--script=" + missing;
  r = Main({"--headless", arg.c_str()});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err.rfind(missing + ":1: cannot read the script", 0), 0u) << r.err;
  arg = "--trace=" + (dir / "no/such/trace").string();
  r = Main({"--headless", arg.c_str()});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(boots, 0);
}

// The bell rings before any input, so it is traced at 0. The keys take no time and the wait moves
// virtual time to 1500, where the script runs out, Boot's loop ends and the exit is traced.
TEST_F(MainTest, HeadlessRunWritesTheDumpsAndTheTrace) {
  std::string script = Write("run.txt", "key a\nwait 1500\nkey b\n");
  std::string screen = (dir / "end.txt").string(), trace = (dir / "trace.txt").string();
  std::string s1 = "--script=" + script, s2 = "--screen=" + screen, s3 = "--trace=" + trace;
  Outcome r = Main({"--headless", s1.c_str(), s2.c_str(), s3.c_str(), "arg"});
  EXPECT_EQ(r.code, 255);
  EXPECT_EQ(r.err, script + ": the script ran out: the program is ended\n");
  // Without leading dashes the word goes to the program. It is still readable here, after Main has
  // returned.
  EXPECT_EQ(Arguments(), std::vector<std::string>{"arg"});
  EXPECT_EQ(DosName(), "PROG.EXE");
  EXPECT_EQ(Contents(screen).substr(0, 1), "Z");
  EXPECT_EQ(Contents(trace), "0 bell\n1500 exit 255\n");
  // Without a script headless input runs out at the first wait.
  r = Main({"--headless"});
  EXPECT_EQ(r.code, 255);
  EXPECT_EQ(r.err, "no input script: the script ran out: the program is ended\n");
}

// The script is copied with its comment but only up to "end", so "key b" is missing from the
// recording. The first line names the options a replay needs; no --date was given, and 1988-04-05
// is DateTime's default.
TEST_F(MainTest, ARecordingStartsWithTheOptionsAndTheScriptThatReplayIt) {
  std::string script = Write("given.txt", "# setup\nkey a\nwait 10\nend\nkey b\n");
  std::string record = (dir / "rec.txt").string();
  std::string s1 = "--script=" + script, s2 = "--record=" + record;
  Outcome r = Main({"--headless", s1.c_str(), s2.c_str(), "--seed=77", "--time=08:09:10"});
  EXPECT_EQ(r.code, 255);
  EXPECT_EQ(Contents(record), "# prog --script=" + record + " --seed=77 --date=1988-04-05 --time=08:09:10\n" +
                                  "# the script " + script + ", then the live input\n# setup\nkey a\nwait 10\n");
  std::string bad = "--record=" + (dir / "no/such/rec.txt").string();
  r = Main({"--headless", bad.c_str()});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err.rfind("prog: cannot write the recording", 0), 0u) << r.err;
  // One boot, from the first run: the recording that cannot be written stops the second before its
  // program starts.
  EXPECT_EQ(boots, 1);
}

TEST_F(MainTest, WithoutATerminalTheTerminalFrontEndRefusesInOneLine) {
  Outcome r = Main({"--terminal"});  // standard output is captured: no terminal
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "prog: the terminal front end needs a terminal on standard input and output; without one, "
                   "run it with --headless --script=FILE\n");
  EXPECT_EQ(boots, 0);
}

#ifdef VOLTRIX_WINDOW_SDL
// No display and no terminal: one line says both.
TEST_F(MainTest, WithoutADisplayOneLineSaysSo) {
  // The values are copied into strings, since a pointer from getenv may not survive unsetenv. They
  // are put back before the checks; names that were not set stay unset.
  std::vector<std::pair<const char*, std::string>> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
    unsetenv(name);
  }
  Outcome r = Main({});
  for (const auto& [name, value] : saved) setenv(name, value.c_str(), 1);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "prog: no window (DISPLAY is not set), and the terminal front end needs a terminal on standard "
                   "input and output; without one, run it with --headless --script=FILE\n");
  EXPECT_EQ(boots, 0);
}
#endif

// Whether a window or terminal keeps the last screen up once the program
// has ended, and what it says then.
TEST(Ending, HeldOnlyAfterAnEndOfItsOwnOnAScreenThatShowsSomething) {
  Screen text;  // a frame with a little text in it
  text.width = 640, text.height = 200;
  text.pixels.assign(640 * 200, 1);
  // Pixel 5000 is row 7, column 520 (7 * 640 + 520). One pixel of another colour is enough for the
  // frame to count as showing something.
  text.pixels[5000] = 14;
  Screen blue = text;  // cleared to one colour
  blue.pixels.assign(640 * 200, 1);
  // Default cells are spaces on background 0, so this screen counts as empty.
  Screen cellsOnly;  // no frame: the cells decide
  Screen cellsText = cellsOnly;
  cellsText.cells[100].ch = 'A';
  Screen cellsBar = cellsOnly;
  cellsBar.cells[100].bg = 4;
  Screen cellsHidden = cellsOnly;
  // Foreground and background are both 0: the character is there but cannot be seen, so the screen
  // is not held.
  cellsHidden.cells[100] = {'A', 0, 0, false, false};  // a letter in its own background
  struct Case {
    const char* what;
    double hold;
    // False when a break or a closed window ended the program; then even a screen with text is not
    // held.
    bool byItself;
    const Screen* screen;
    bool held;
  } cases[] = {
      {"until a key", -1, true, &text, true},
      {"for seconds", 2.5, true, &text, true},
      {"--hold=0", 0, true, &text, false},
      {"a break or a closed window", -1, false, &text, false},
      {"a cleared screen", -1, true, &blue, false},
      {"no frame, empty cells", -1, true, &cellsOnly, false},
      {"no frame, a letter", -1, true, &cellsText, true},
      {"no frame, a coloured bar", -1, true, &cellsBar, true},
      {"no frame, a hidden letter", -1, true, &cellsHidden, false},
  };
  for (const Case& c : cases) {
    const core::Ending e = core::DecideEnding(c.hold, c.byItself, *c.screen, 3);
    // The seconds and the cue are filled in even when nothing is held, so they are checked in each
    // case.
    EXPECT_EQ(e.hold, c.held) << c.what;
    EXPECT_EQ(e.seconds, c.hold) << c.what;
    EXPECT_EQ(e.cue, "ended, exit code 3") << c.what;
  }
}

TEST(Ending, TheMachinesBreakKeys) {
  // The type is left alone because a new InputEvent is already of type Key.
  auto key = [](Key k, char ch, uint8_t mods) {
    InputEvent ev;
    ev.key = {k, ch, mods};
    return ev;
  };
  auto code = [](uint16_t c) {
    InputEvent ev;
    ev.type = InputEvent::Type::Code;
    ev.code = c;
    return ev;
  };
  EXPECT_TRUE(core::IsBreak(key(Key::Char, 'c', kCtrl)));
  // Shift held as well does not stop Ctrl-C from being a break.
  EXPECT_TRUE(core::IsBreak(key(Key::Char, 'c', kCtrl | kShift)));
  EXPECT_TRUE(core::IsBreak(key(Key::Break, 0, kCtrl)));
  EXPECT_TRUE(core::IsBreak(code(0x2E03)));  // the PC's Ctrl-C
  EXPECT_TRUE(core::IsBreak(code(0x03)));    // the Z-100's Ctrl-C
  EXPECT_FALSE(core::IsBreak(key(Key::Char, 'c', 0)));
  EXPECT_FALSE(core::IsBreak(key(Key::Char, 'q', kCtrl)));
  EXPECT_FALSE(core::IsBreak(code(0x1C0D)));
}

}  // namespace
}  // namespace host
