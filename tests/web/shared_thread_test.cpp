// The core under a front end that shares the program's thread with its page
// (the browser's): every wait, for input or for time, gives the thread back
// through Yield, and nothing blocks it; a key or a quit that the page posts
// meanwhile ends a wait for input.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/core.h"

namespace host {
namespace {

std::string keys;  // what the machine got

void Sink(const InputEvent& ev) { keys += ev.key.ch; }
void Source(Screen& s) { s.cells[0].ch = 'x'; }

struct Yielded {
  int64_t deadline;
  bool forInput;
};

// Plays the page: while the program waits for input it posts the next key,
// and a quit once they are all given.
class SharedPage : public FrontEnd {
 public:
  int Run(const std::function<int()>& program) override { return program(); }
  bool RealTime() const override { return true; }
  bool SharesThread() const override { return true; }
  void Yield(int64_t deadline, bool forInput) override {
    yields.push_back({deadline, forInput});
    if (!forInput) return;
    if (given < toGive.size()) {
      InputEvent ev;
      ev.key = {Key::Char, toGive[given++], 0};
      core::PostEvent(ev);
    } else {
      core::PostQuit();
    }
  }
  std::string toGive = "ab";
  size_t given = 0;
  std::vector<Yielded> yields;
};

int64_t sleptTo = 0;

int Program() {
  SetInputSink(Sink);
  SetScreenSource(Source);
  while (keys.empty()) {
    if (PollInput() == Input::Quit) return 1;
  }
  sleptTo = NowMicros() + 3000;
  SleepUntil(sleptTo);
  for (;;) {
    if (WaitInput() == Input::Quit) return 255;
  }
}

TEST(SharedThread, EveryWaitYieldsAndPostedInputEndsIt) {
  SharedPage page;
  core::Session s;
  s.frontEnd = &page;
  std::string error;
  ASSERT_TRUE(core::Start(std::move(s), error)) << error;
  int code = page.Run([] { return core::RunProgram(Program); });
  core::Finish(code);
  EXPECT_EQ(code, 255);
  EXPECT_EQ(keys, "ab");
  bool pollYield = false, sleepYield = false, readYield = false;
  for (const Yielded& y : page.yields) {
    pollYield |= y.forInput && y.deadline >= 0;
    sleepYield |= !y.forInput && y.deadline >= 0 && y.deadline <= sleptTo;
    readYield |= y.forInput && y.deadline < 0;
  }
  EXPECT_TRUE(pollYield);   // a poll gives the thread back until the next hundredth
  EXPECT_TRUE(sleepYield);  // a pause, until its end; keys do not cut it short
  EXPECT_TRUE(readYield);   // a key read, until input comes
}

// A page that reads the clock at every yield, as the browser's does, and
// sleeps until the deadline: once the program has only polled a while, its
// polls still grow long (the page's reading is not the program's own look at
// the clock). A key comes at the first long one.
class ClockReadingPage : public FrontEnd {
 public:
  int Run(const std::function<int()>& program) override { return program(); }
  bool RealTime() const override { return true; }
  bool SharesThread() const override { return true; }
  void Yield(int64_t deadline, bool forInput) override {
    const int64_t now = core::ClockNow();
    if (forInput && deadline - now > 100000) {
      InputEvent ev;
      ev.key = {Key::Char, 'k', 0};
      core::PostEvent(ev);
      return;
    }
    if (++yields > 200) {
      core::PostQuit();  // two seconds of short polls: they never grew
      return;
    }
    if (deadline > now) std::this_thread::sleep_for(std::chrono::microseconds(deadline - now));
  }
  int yields = 0;
};

int PollsOnly() {
  SetInputSink(Sink);
  SetScreenSource(Source);
  while (keys.empty()) {
    if (PollInput() == Input::Quit) return 1;
  }
  return 0;
}

TEST(SharedThread, APageReadingTheClockLetsQuietPollsGrowLong) {
  keys.clear();
  ClockReadingPage page;
  core::Session s;
  s.frontEnd = &page;
  std::string error;
  ASSERT_TRUE(core::Start(std::move(s), error)) << error;
  int code = page.Run([] { return core::RunProgram(PollsOnly); });
  core::Finish(code);
  EXPECT_EQ(code, 0) << "the polls stayed short for " << page.yields << " yields";
  EXPECT_EQ(keys, "k");
}

}  // namespace
}  // namespace host
