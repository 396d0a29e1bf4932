// Each program under the heap limit and run after run in one process. The
// heap: a program's whole start-up and play is run under each heap size at
// which its outcome changes (found by halving the range from no heap at all
// to the default), and each such run must end as the program chose: nil
// taken in its stride where the console's hook answers nil, the program's own
// message and exit code 1 where it checks, never a crash. Run after run: a
// game played again after another one ends as it did the first time, so a
// fuzz run that starts from the state records alone sees nothing of the last.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/script.h"
#include "host/test_api.h"
#include "platform/runtime/runtime.h"
#include "tests/fuzz/game_fuzz.h"
#include "tests/support/harness.h"

namespace {

// The script each program plays here: start-up, popups and a whole game.
struct Program {
  const char* name;
  const char* script;
};
const Program kPrograms[] = {
    {"voltrix-pc", "tests/voltrix/scripts/endgame.txt"},
    {"voltrix-z100", "tests/voltrix/scripts/endgame.txt"},
    {"quombex", "tests/quombex/scripts/one-game.txt"},
    {"torvenmark", "tests/torvenmark/scripts/standard.txt"},
};

const game_fuzz::Target& target = game_fuzz::kTarget;

int Boot() { return target.boot(target.program); }

struct Outcome {
  int exitCode = 0;
  std::string screen;
  bool operator==(const Outcome&) const = default;
};

class Proof : public testing::Test {
 protected:
  void SetUp() override {
    for (const Program& p : kPrograms) {
      if (std::string(p.name) == target.name) script_ = test_support::ReadFile(test_support::SourcePath(p.script));
    }
    ASSERT_FALSE(script_.empty()) << "no script for " << target.name;
    // The scripts' own dumps would land in the current folder: only the last screen counts here.
    std::string kept;
    for (size_t at = 0; at < script_.size();) {
      size_t end = script_.find('\n', at);
      end = end == std::string::npos ? script_.size() : end + 1;
      const std::string line = script_.substr(at, end - at);
      if (line.rfind("screen ", 0) != 0 && line.rfind("png ", 0) != 0) kept += line;
      at = end;
    }
    script_ = kept;
    data_ = testing::TempDir() + "heap-" + target.name;
  }

  const Outcome& Run(uint32_t heap) {
    auto it = seen_.find(heap);
    if (it != seen_.end()) return it->second;
    host::Options o;
    o.heap = heap;
    o.dataDir = data_ + "-" + std::to_string(heap);
    Outcome out;
    out.exitCode = host::test::RunHeadless(o, script_, &Boot);
    out.screen = host::test::DumpText(host::test::LastScreen());
    return seen_[heap] = out;
  }

  // Every size in [lo, hi) after which one more byte changes the outcome.
  void Edges(uint32_t lo, uint32_t hi, std::vector<uint32_t>& edges) {
    if (Run(lo) == Run(hi)) return;
    if (hi - lo == 1) {
      edges.push_back(lo);
      return;
    }
    const uint32_t mid = lo + (hi - lo) / 2;
    Edges(lo, mid, edges);
    Edges(mid, hi, edges);
  }

  std::string script_, data_;
  std::map<uint32_t, Outcome> seen_;
};

TEST_F(Proof, EveryFailingAllocationEndsAsTheProgramChose) {
  const Outcome& full = Run(host::kDefaultHeapSize);
  ASSERT_NE(full.exitCode, 1) << "the program does not run in the default heap";
  std::vector<uint32_t> edges = {0};  // every allocation fails
  Edges(0, host::kDefaultHeapSize, edges);
  for (uint32_t heap : edges) {
    SCOPED_TRACE("a heap of " + std::to_string(heap) + " bytes");
    const Outcome& out = Run(heap);
    // Nil, and the program goes on to its usual end; or its own message and code 1.
    EXPECT_TRUE(out.exitCode == full.exitCode || out.exitCode == 1) << "exit code " << out.exitCode;
    if (out.exitCode == 1) {
      EXPECT_NE(out.screen.find_first_not_of(" \n0123456789ABCDEF?"), std::string::npos)
          << "the program stopped without a word";
    }
  }
  std::string figures;
  for (uint32_t heap : edges) figures += " " + std::to_string(heap) + ":" + std::to_string(Run(heap).exitCode);
  std::printf("%s: at no heap and where the first failing allocation changes (size:exit)%s; %zu runs\n",
              target.name, figures.c_str(), seen_.size());
}

TEST_F(Proof, RunsLeaveNothingForTheNext) {
  host::script::Script parsed;
  std::string error;
  ASSERT_TRUE(host::script::Parse(script_, "script", parsed, error)) << error;
  const std::string game = game_fuzz::InputOf(target.format, parsed);
  const std::string other = "\xFF\x02\x01\x20\x0D";  // a few keys and a draw
  auto play = [](const std::string& input) {
    Outcome out;
    out.exitCode = game_fuzz::Play(target, reinterpret_cast<const uint8_t*>(input.data()), input.size());
    host::Screen screen;
    host::Snapshot(screen);
    out.screen = host::test::DumpText(screen);
    return out;
  };
  const Outcome first = play(game);
  play(other);
  const Outcome again = play(game);
  EXPECT_EQ(again.exitCode, first.exitCode);
  EXPECT_EQ(again.screen, first.screen);
}

}  // namespace
