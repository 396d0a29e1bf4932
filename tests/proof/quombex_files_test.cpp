// QUOMBEX's files under faults: a whole game is played with the Nth open,
// read, write, seek, close, rename or remove failing, or the Nth shadow or
// replacement refused by the folder (once, or from then on),
// and with the Nth write cut short, for every N the game's file work reaches.
// Whatever fails, the top ten is the old record or the new one, the history
// holds whole lines (the old ones, perhaps the new one), a failure is either
// silent (the top ten's save) or ends the program with its run-time error
// report and "Game Aborted.", and the next start plays as if nothing had
// happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "host/files.h"
#include "host/test_api.h"
#include "tests/quombex/machine.h"

namespace {

using host::test::Op;
using quombex_test::EmptyRecord;
using quombex_test::Ladder;
using quombex_test::ReadFile;

constexpr int kUncounted = 1 << 30;  // a countdown that never runs out in a game
constexpr Op kOps[] = {Op::Open,  Op::Read,   Op::Write,  Op::Seek,   Op::Close,
                       Op::Rename, Op::Remove, Op::Shadow, Op::Replace};
const char* const kOpNames[] = {"open",   "read",   "write",  "seek",   "close",
                                "rename", "remove", "shadow", "replace"};
// The run-time library's I/O errors and the MS-DOS errors it passes on.
const std::set<int> kIoErrors = {2, 3, 4, 5, 6, 12, 25, 29, 30, 100, 101, 102, 103, 104, 105, 106};

std::string OldHistory() {
  std::string h;
  for (int i = 0; i < 40; ++i) h += "01/02/1987  Old" + std::to_string(i) + "  " + std::to_string(301 + i) + "\r\n";
  return h;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::string Contents(const std::string& path) { return Exists(path) ? ReadFile(path) : "<none>"; }

// Where a game starts from: the files already there, if any.
struct Setup {
  const char* name;
  bool files;
};
const Setup kSetups[] = {{"files-there", true}, {"first-start", false}};

struct Files {
  std::string score, history;
};

class QuombexFiles : public testing::TestWithParam<Setup> {
 protected:
  void SetUp() override {
    game_ = ReadFile(test_support::SourcePath("tests/quombex/scripts/one-game.txt"));
    ASSERT_FALSE(game_.empty());
    // A clean game: what the files become, and how many calls of each kind it makes.
    for (Op op : kOps) host::test::FailNth(op, kUncounted);
    const test_support::Outcome clean = Run("clean");
    for (Op op : kOps) {
      const size_t i = static_cast<size_t>(op);
      calls_[i] = kUncounted - host::files::state.faults[i].countdown;
    }
    host::test::Disarm();
    ASSERT_EQ(clean.exitCode, 0);
    after_ = Read();
    ASSERT_NE(after_.score, before_.score);
    ASSERT_NE(after_.history, before_.history);
  }

  // A fresh data folder as the setup has it, and the game played in it.
  test_support::Outcome Run(const std::string& tag) {
    host::Options o;
    o.dataDir = quombex_test::FreshDataDir(tag);
    dir_ = o.dataDir;
    if (GetParam().files) {
      std::ofstream(dir_ + "/QUOMBEX.SCO", std::ios::binary) << Ladder();
      std::ofstream(dir_ + "/QUOMBEX.HST", std::ios::binary) << OldHistory();
    }
    before_ = Read();
    return quombex_test::Play(game_, tag, o);
  }

  Files Read() const { return {Contents(dir_ + "/QUOMBEX.SCO"), Contents(dir_ + "/QUOMBEX.HST")}; }

  // What a run under a fault must leave and show.
  void Check(const test_support::Outcome& out) {
    const Files now = Read();
    // A first start makes an empty table before the game: that is the old record then.
    std::set<std::string> scores = {before_.score, after_.score};
    if (!GetParam().files) scores.insert(EmptyRecord());
    EXPECT_TRUE(scores.count(now.score)) << "the top ten is neither the old record nor the new one ("
                                         << now.score.size() << " bytes)";
    const std::string oldLines = before_.history == "<none>" ? "" : before_.history;
    const bool historyWhole = now.history == before_.history || now.history == oldLines ||
                              now.history == after_.history;
    EXPECT_TRUE(historyWhole) << "the history is not whole: " << now.history.size() << " bytes";
    const bool aborted = out.final.find("Game Aborted.") != std::string::npos;
    if (out.exitCode == 0) {
      EXPECT_EQ(now.history, after_.history) << "a failed history update was not reported";
      EXPECT_FALSE(aborted);
    } else {
      EXPECT_TRUE(kIoErrors.count(out.exitCode)) << "exit code " << out.exitCode;
      EXPECT_TRUE(aborted) << "no \"Game Aborted.\" after exit code " << out.exitCode;
    }
    // The next start, with nothing failing, plays the game through.
    host::Options o;
    o.dataDir = dir_;
    const test_support::Outcome next = quombex_test::Play(game_, "next", o);
    EXPECT_EQ(next.exitCode, 0) << "the next start failed";
    EXPECT_TRUE(Exists(dir_ + "/QUOMBEX.SCO"));
    EXPECT_EQ(Contents(dir_ + "/QUOMBEX.SCO").size(), 240u);
  }

  std::string game_;
  std::string dir_;
  Files before_, after_;
  int calls_[host::files::kOps] = {};
};

TEST_P(QuombexFiles, EveryFailingCallKeepsOldOrNew) {
  int runs = 0;
  for (Op op : kOps) {
    const int count = calls_[static_cast<size_t>(op)];
    for (int n = 1; n <= count; ++n) {
      for (bool sticky : {false, true}) {
        SCOPED_TRACE(std::string(kOpNames[static_cast<size_t>(op)]) + " " + std::to_string(n) + " of " +
                     std::to_string(count) + (sticky ? ", and every one after" : ", once"));
        host::test::FailNth(op, n, 0, sticky);
        const test_support::Outcome out = Run("fault");
        host::test::Disarm();
        Check(out);
        ++runs;
      }
    }
  }
  EXPECT_GT(runs, 0);
}

TEST_P(QuombexFiles, ShortWritesKeepOldOrNew) {
  const int writes = calls_[static_cast<size_t>(Op::Write)];
  ASSERT_GT(writes, 0);
  for (int n = 1; n <= writes; ++n) {
    for (int bytes : {0, 1, 200}) {
      SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(writes) + " cut to " +
                   std::to_string(bytes) + " bytes");
      host::test::ShortWrite(n, bytes);
      const test_support::Outcome out = Run("short");
      host::test::Disarm();
      Check(out);
    }
  }
}

std::string SetupName(const testing::TestParamInfo<Setup>& p) {
  std::string n = p.param.name;
  for (char& c : n) {
    if (c == '-') c = '_';
  }
  return n;
}

INSTANTIATE_TEST_SUITE_P(Starts, QuombexFiles, testing::ValuesIn(kSetups), SetupName);

}  // namespace
