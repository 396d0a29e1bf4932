// Each program played live in a pseudo-terminal with --record, keys typed
// while it is busy (sweeps, rolls, pauses, animations) as well as at its
// prompts, then the recording replayed headless: the same trace line for
// line, the same last screen, the same screen where the live run was ended,
// and the same files.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/pty.h"
#include "tests/support/vt.h"

namespace {

namespace fs = std::filesystem;

// What the user does: after `pauseMs`, these bytes reach the terminal.
struct Step {
  int pauseMs;
  std::string bytes;
};

struct Play {
  const char* name;
  const char* exe;
  std::vector<Step> steps;  // the last one ends the run
};

void PrintTo(const Play& play, std::ostream* os) { *os << play.name; }

// Keys 0.4 s apart, as a person types them.
std::vector<Step> Typed(int firstMs, const std::vector<std::string>& keys) {
  std::vector<Step> steps;
  for (const std::string& k : keys) steps.push_back({steps.empty() ? firstMs : 400, k});
  return steps;
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::string kEnter = "\r", kBreak = "\x03";
// A left click on terminal cell (col, row), 1-based, pressed and released.
std::string Click(int col, int row) {
  const std::string at = std::to_string(col) + ";" + std::to_string(row);
  return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

const Play kPlays[] = {
    // After the title's tones: two players; the first roll starts right after
    // the last Enter, and the Space lands in it.
    {"voltrix_pc", VOLTRIX_PC_EXE,
     Typed(3000, {"2", "b", "o", kEnter, "c", "y", kEnter, " "}) + Typed(3000, {kBreak})},
    // Typed into the five-second title, then the same game.
    {"voltrix_z100", VOLTRIX_Z100_EXE,
     Typed(2000, {"2", "b", "o", kEnter, "c", "y", kEnter, " ", " "}) + Typed(3000, {kBreak})},
    // A click at the player count is kept, and the first roll takes it; keys
    // come while the dice roll.
    {"quombex", QUOMBEX_EXE,
     Typed(2000, {Click(50, 15), "2", "a", "m", "y", kEnter, "b", "e", "n", kEnter, " ", kEnter, "1", kEnter}) +
         Typed(3000, {kBreak})},
    // Shots typed while the last one still flies and its result shows.
    {"torvenmark", TORVENMARK_EXE,
     Typed(3000, {"n"}) + Typed(1000, {"9", "1", "9", "2"}) + Typed(1000, {"5", "5", "3", "3"}) +
         Typed(2500, {kBreak})},
};

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Every file below `dir`, by its path there, with its bytes.
std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = Read(e.path());
  }
  return out;
}

// UTF-8 text split into its characters.
std::vector<std::string> Chars(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const size_t n = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

int RunHeadless(const std::vector<std::string>& argv) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The replay says nothing the test needs ("the script ran out").
    std::freopen("/dev/null", "w", stderr);
    _exit(test_support::Exec(argv));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LiveReplay : public ::testing::TestWithParam<Play> {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/live_replay.XXXXXX";
    dir = mkdtemp(tmpl);
    fs::create_directories(dir / "live");
    fs::create_directories(dir / "replay");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_P(LiveReplay, TheRecordingPlaysTheSameRun) {
  const Play& play = GetParam();
  const std::vector<std::string> live = {play.exe,
                                         "--terminal",
                                         "--hold=0",
                                         "--record=" + (dir / "rec.script").string(),
                                         "--trace=" + (dir / "live.trace").string(),
                                         "--screen=" + (dir / "live.txt").string(),
                                         "--data-dir=" + (dir / "live").string()};
  std::vector<std::string> shown;  // the terminal's rows before the last step
  int liveCode = -1;
  {
    // Under the sanitizers the sound library's own blocks are no leak of ours.
    const std::vector<std::string> env = {"LSAN_OPTIONS=suppressions=" VOLTRIX_SOURCE_DIR "/tests/live/lsan.supp"};
    test_support::Pty pty([&] { return test_support::Exec(live); }, {100, 30}, false, env);
    ASSERT_GT(pty.program, 0);
    for (size_t i = 0; i < play.steps.size(); ++i) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(play.steps[i].pauseMs);
      while (std::chrono::steady_clock::now() < until) pty.Pump(10);
      if (i + 1 == play.steps.size()) {
        for (int row = 0; row < 25; ++row) shown.push_back(pty.Row(row));
      }
      ASSERT_TRUE(pty.Type(play.steps[i].bytes));
    }
    liveCode = pty.Wait(30);
    ASSERT_GE(liveCode, 0) << "the live run did not end";
  }

  // The recording, with a dump of the screen where the last key came.
  const std::vector<std::string> recording = Lines(Read(dir / "rec.script"));
  ASSERT_GE(recording.size(), 2u);
  std::vector<std::string> args = {play.exe, "--headless", "--trace=" + (dir / "replay.trace").string(),
                                   "--screen=" + (dir / "replay.txt").string(),
                                   "--data-dir=" + (dir / "replay").string(),
                                   "--script=" + (dir / "replay.script").string()};
  std::istringstream header(recording[0].substr(2));
  for (std::string word; header >> word;) {
    if (word.rfind("--", 0) == 0 && word.rfind("--script=", 0) != 0) args.push_back(word);
  }
  {
    std::ofstream script(dir / "replay.script");
    for (size_t i = 0; i < recording.size(); ++i) {
      if (i + 1 == recording.size()) script << "screen " << (dir / "before.txt").string() << "\n";
      script << recording[i] << "\n";
    }
  }
  EXPECT_EQ(RunHeadless(args), liveCode);

  const std::vector<std::string> liveTrace = Lines(Read(dir / "live.trace"));
  ASSERT_FALSE(liveTrace.empty());
  EXPECT_NE(liveTrace.back().find(" exit " + std::to_string(liveCode)), std::string::npos) << liveTrace.back();
  EXPECT_EQ(Lines(Read(dir / "replay.trace")), liveTrace);
  EXPECT_EQ(Read(dir / "replay.txt"), Read(dir / "live.txt"));
  EXPECT_EQ(Files(dir / "replay"), Files(dir / "live"));

  // The screen the user saw when the last key was typed, cell by cell where
  // the cell is text (graphics are drawn differently in a terminal).
  const std::vector<std::string> before = Lines(Read(dir / "before.txt"));
  ASSERT_GE(before.size(), 25u);
  int compared = 0;
  for (int row = 0; row < 25; ++row) {
    const std::vector<std::string> want = Chars(before[row]), got = Chars(shown[row]);
    ASSERT_EQ(want.size(), got.size()) << "row " << row;
    for (size_t col = 0; col < want.size(); ++col) {
      if (want[col] == "▒") continue;
      EXPECT_EQ(got[col], want[col]) << "row " << row << ", column " << col << ": " << shown[row];
      ++compared;
    }
  }
  EXPECT_GT(compared, 400);
}

INSTANTIATE_TEST_SUITE_P(Programs, LiveReplay, ::testing::ValuesIn(kPlays),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
