// The core under a real-time front end: the script first, then live input
// from the user's thread, presenting at waits, and a quit from outside.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/core.h"

namespace host {
namespace {

std::vector<char> keys;  // the program thread's; read once it has ended
std::atomic<size_t> delivered{0};
std::atomic<int> presents{0};
std::atomic<bool> waiting{false};

void Sink(const InputEvent& ev) {
  keys.push_back(ev.key.ch);
  ++delivered;
}
void Source(Screen& s) { s.cells[0].ch = static_cast<uint8_t>('0' + keys.size()); }

// Runs the program on its own thread, as the window and terminal do, and
// plays the user from the calling one.
class FakeLive : public FrontEnd {
 public:
  int Run(const std::function<int()>& program) override {
    int code = 0;
    std::thread t([&] { code = program(); });
    while (delivered < 2 || !waiting) std::this_thread::yield();  // the script is played
    InputEvent ev;
    ev.key = {Key::Char, 'x', 0};
    core::PostEvent(ev);
    while (delivered < 3) std::this_thread::yield();
    core::PostQuit();
    t.join();
    return code;
  }
  void Present(const Screen& s) override {
    ++presents;
    last = s.cells[0].ch;
  }
  bool RealTime() const override { return true; }
  std::atomic<uint8_t> last{0};
};

int Program() {
  SetInputSink(Sink);
  SetScreenSource(Source);
  int polls = 0;
  while (keys.empty()) {
    if (PollInput() == Input::Quit) return 1;
    ++polls;
  }
  EXPECT_GE(polls, 1);  // the first poll found nothing
  for (;;) {
    ScreenChanged();
    waiting = true;
    Input in = WaitInput();
    waiting = false;
    if (in == Input::Quit) return 255;
  }
}

TEST(RealTime, ScriptFirstThenLiveInputThenQuit) {
  FakeLive fe;
  core::Session s;
  s.frontEnd = &fe;
  std::string error;
  ASSERT_TRUE(script::Parse("key a\nwait 20\nkey b", "script", s.script, error));
  ASSERT_TRUE(core::Start(std::move(s), error)) << error;
  EXPECT_FALSE(core::ProgramFinished());
  int code = fe.Run([] { return core::RunProgram(Program); });
  EXPECT_EQ(code, 255);
  EXPECT_EQ(std::string(keys.begin(), keys.end()), "abx");
  EXPECT_TRUE(core::ProgramFinished());
  EXPECT_GE(presents, 3);        // at least at each wait that followed a change
  EXPECT_EQ(fe.last, '3');       // and the final screen
  Screen latest;
  uint64_t serial = 0;
  ASSERT_TRUE(core::LatestScreen(latest, serial));
  EXPECT_EQ(latest.cells[0].ch, '3');
  EXPECT_FALSE(core::LatestScreen(latest, serial));  // nothing newer
  EXPECT_GE(NowMicros(), 20000);  // the wait took real time
  core::Finish(code);
}

}  // namespace
}  // namespace host
