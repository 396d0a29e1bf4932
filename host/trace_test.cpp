// Trace lines: folding of 1 Hz tone runs into sweeps, and lines reaching the
// file as soon as they are decided.
#include "host/trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace host::trace {
namespace {

// Both tests drive the one global trace state, so each starts with Open, which resets it, and ends
// with Reset to leave nothing behind. The first runs a table of tone steps through memory-kept
// lines; the second reads a real file back while the trace still has it open.
TEST(Trace, FoldsRunsOfOneHertzSteps) {
  struct Step { int64_t ms; int hz; };  // hz 0: a silence
  struct Case { std::vector<Step> steps; std::vector<std::string> lines; };
  // A run needs three tones with the same step of 1 or -1. 100, 101, 102 folds, its last number
  // being the 2 ms from first to last; 100, 101, 100 turns back and stays three lines. In the last
  // case 7 to 9 is a step of 2, so 7 is written alone and 9 starts the run.
  const Case cases[] = {
      {{{0, 100}, {1, 101}, {2, 102}, {3, 0}}, {"0 sweep 100 102 2", "3 silence"}},
      {{{5, 300}, {6, 299}, {8, 298}, {9, 297}}, {"5 sweep 300 297 4"}},
      {{{0, 100}, {1, 101}, {2, 0}}, {"0 tone 100", "1 tone 101", "2 silence"}},
      {{{0, 100}, {1, 102}, {2, 104}}, {"0 tone 100", "1 tone 102", "2 tone 104"}},
      {{{0, 100}, {1, 101}, {2, 102}, {3, 50}}, {"0 sweep 100 102 2", "3 tone 50"}},
      {{{0, 100}, {1, 101}, {2, 100}}, {"0 tone 100", "1 tone 101", "2 tone 100"}},
      {{{0, 100}, {1, 101}, {2, 0}, {3, 102}, {4, 103}, {5, 104}},
       {"0 tone 100", "1 tone 101", "2 silence", "3 sweep 102 104 2"}},
      {{{0, 7}, {1, 9}, {2, 10}, {3, 11}}, {"0 tone 7", "1 sweep 9 11 2"}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Open("", true));
    for (const auto& s : c.steps) {
      if (s.hz) Tone(s.ms, s.hz); else Event(s.ms, "silence");
    }
    EXPECT_EQ(Lines(), c.lines);  // a pending run shows as it will be written
    Close();
    // Close flushes the run into state.lines without clearing them.
    EXPECT_EQ(state.lines, c.lines);
  }
  Reset();
}

// Reads through its own stream, so it sees only what the trace has flushed.
std::string Contents(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(Trace, FileHoldsEveryDecidedLineAtOnce) {
  // The process id keeps test processes running side by side off each other's file.
  std::string name = "trace_test_" + std::to_string(::getpid()) + ".txt";
  std::string path = (std::filesystem::temp_directory_path() / name).string();
  ASSERT_TRUE(Open(path, false));
  Tone(0, 440);
  Event(10, "bell");
  Tone(20, 500);
  Tone(21, 501);
  EXPECT_EQ(Contents(path), "0 tone 440\n10 bell\n");  // the run may still fold
  Event(30, "exit 0");
  EXPECT_EQ(Contents(path), "0 tone 440\n10 bell\n20 tone 500\n21 tone 501\n30 exit 0\n");
  Close();
  std::filesystem::remove(path);
  EXPECT_FALSE(Open("/nonexistent/dir/trace.txt", false));
  Reset();
}

}  // namespace
}  // namespace host::trace
