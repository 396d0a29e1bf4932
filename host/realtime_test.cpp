// The core under a real-time front end: the script first, then live input
// from the user's thread, presenting at waits, and a quit from outside.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/core.h"
#include "host/test_api.h"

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

// A burst typed at a wait, a key typed while the program is busy, and the
// recording of both: one key of the burst per wait, the busy one into the
// keyboard at its own time; the replay gives each key at the same moment.
struct Got {
  char ch;
  int64_t at;
  bool operator==(const Got&) const = default;
};
std::vector<Got> got;
std::atomic<int> stage{0};
std::atomic<bool> posted{false};

void Note(const InputEvent& ev) { got.push_back({ev.key.ch, NowMicros()}); }

int Typist() {
  SetInputSink(Note);
  stage = 1;
  WaitInput();   // b, o and b come at once: one per wait
  Pace(3000);    // the rest wait for the program's next waits
  WaitInput();
  WaitInput();
  stage = 2;
  while (!posted) std::this_thread::yield();
  Pace(1000);    // busy when x comes: it goes in a little later, unasked
  while (got.size() < 4) Pace(1000);
  stage = 3;
  return WaitInput() == Input::Quit ? 255 : 1;
}

class Typing : public FrontEnd {
 public:
  int Run(const std::function<int()>& program) override {
    int code = 0;
    std::thread t([&] { code = program(); });
    while (stage < 1) std::this_thread::yield();
    for (char c : {'b', 'o', 'b'}) Post(c);
    while (stage < 2) std::this_thread::yield();
    Post('x');
    posted = true;
    while (stage < 3) std::this_thread::yield();
    core::PostQuit();
    t.join();
    return code;
  }
  bool RealTime() const override { return true; }
  static void Post(char c) {
    InputEvent ev;
    ev.key = {Key::Char, c, 0};
    core::PostEvent(ev);
  }
};

TEST(RealTime, LiveKeysAreRecordedAsTheyCameAndReplayAtTheSameMoments) {
  const std::string record =
      (std::filesystem::temp_directory_path() / ("typed_" + std::to_string(::getpid()) + ".txt")).string();
  Typing fe;
  core::Session s;
  s.frontEnd = &fe;
  s.options.record = record;
  std::string error;
  ASSERT_TRUE(core::Start(std::move(s), error)) << error;
  EXPECT_EQ(fe.Run([] { return core::RunProgram(Typist); }), 255);
  core::Finish(255);
  const std::vector<Got> live = got;
  ASSERT_EQ(live.size(), 4u);
  EXPECT_EQ(std::string({live[0].ch, live[1].ch, live[2].ch, live[3].ch}), "bobx");
  EXPECT_GE(live[1].at, live[0].at + 3000);  // the o waited for the wait after the pace

  std::ifstream in(record);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::filesystem::remove(record);
  ASSERT_GE(lines.size(), 5u);
  std::vector<std::string> commands;
  for (const std::string& line : lines) {
    // The command and its key, without the numbers.
    if (line.rfind("wait ", 0) != 0 && line[0] != '#') {
      commands.push_back(line.substr(0, line.find(' ')) + line.substr(line.rfind(' ')));
    }
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"key b", "key o", "key b", "typed x"}));

  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  got.clear();
  testing::internal::CaptureStderr();
  EXPECT_EQ(test::RunHeadless({}, text, Typist), 255);  // the script runs out where the live run was closed
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(got, live);
}

}  // namespace
}  // namespace host
