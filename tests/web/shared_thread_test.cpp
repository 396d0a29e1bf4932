// The core under a front end that shares the program's thread with its page
// (the browser's): every wait, for input or for time, gives the thread back
// through Yield, and nothing blocks it; a key or a quit that the page posts
// meanwhile ends a wait for input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core.h"

namespace host {
namespace {

std::string keys;  // what the machine got

void Sink(const InputEvent& ev) { keys += ev.key.ch; }
void Source(Screen& s) { s.cells[0].ch = 'x'; }

struct Yielded {
  int64_t micros;  // real time given back, -1 until an event
  bool forInput;
};

// Plays the page: while the program waits for input it posts the next key,
// and a quit once they are all given.
class SharedPage : public FrontEnd {
 public:
  int Run(const std::function<int()>& program) override { return program(); }
  bool RealTime() const override { return true; }
  bool SharesThread() const override { return true; }
  void Yield(int64_t micros, bool forInput) override {
    yields.push_back({micros, forInput});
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

int Program() {
  SetInputSink(Sink);
  SetScreenSource(Source);
  while (keys.empty()) {
    if (PollInput() == Input::Quit) return 1;
  }
  SleepUntil(NowMicros() + 300000);  // longer than the machine may run ahead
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
    pollYield |= y.forInput && y.micros >= 0;
    sleepYield |= !y.forInput && y.micros >= 0 && y.micros <= 300000;
    readYield |= y.forInput && y.micros < 0;
  }
  EXPECT_TRUE(pollYield);   // polls give the thread back until the machine's time or input
  EXPECT_TRUE(sleepYield);  // a pause, until its end; keys do not cut it short
  EXPECT_TRUE(readYield);   // a key read, until input comes
}

}  // namespace
}  // namespace host
