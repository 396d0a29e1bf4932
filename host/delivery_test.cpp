// Input delivery, rigged draws, dumps and the virtual clock of a headless
// session, seen from the machine's side of the seam.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/frontend.h"
#include "host/test_api.h"

namespace host {
namespace {

// Drives a headless session through the calls a program makes (waits, polls, sleeps, draws) and
// checks what comes back and when. Input arrives through Sink, which stamps each event with the
// session clock and appends it to the shared list; the screen comes from Source, which shows a
// shared counter as a digit. The fixture clears both and makes a temporary directory before a
// test, then ends the session and deletes the directory. Most tests call Start first, since it
// begins the session and then registers both callbacks; the whole-run tests hand a program
// function to RunHeadless, and that function registers what it needs.
struct Got {
  InputEvent ev;
  int64_t at;
};
std::vector<Got> got;
void Sink(const InputEvent& ev) { got.push_back({ev, NowMicros()}); }

int shown = 0;  // what the machine's screen shows: a number in the first cell
void Source(Screen& s) { s.cells[0].ch = static_cast<uint8_t>('0' + shown); }

// One character per delivered event, so a comparison checks both order and count. Events other
// than keys become '*': the single click group in the first test adds "***", three events.
std::string Keys() {
  std::string out;
  for (const auto& g : got) out += g.ev.type == InputEvent::Type::Key ? g.ev.key.ch : '*';
  return out;
}

// A file that cannot be opened reads as an empty string, so a missing dump shows up as a failed
// comparison.
std::string Contents(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class Delivery : public ::testing::Test {
 protected:
  void SetUp() override {
    got.clear();
    shown = 0;
    // The process id keeps test processes running at the same time out of each other's files.
    dir = std::filesystem::temp_directory_path() / ("delivery_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    test::End();
    std::filesystem::remove_all(dir);
  }
  // Ahead keys at the head of a script arrive while the sink is being registered, so they are
  // already in the list when this returns.
  void Start(const std::string& script, const Options& o = {}) {
    std::string error;
    ASSERT_TRUE(test::Begin(o, script, &error)) << error;
    SetInputSink(Sink);
    SetScreenSource(Source);
  }
  std::string Path(const char* name) { return (dir / name).string(); }
  std::filesystem::path dir;
};

TEST_F(Delivery, OneGroupPerBlockingWaitThenQuit) {
  // Five groups: `key` and `type` make one group per key, while a click is one group however many
  // events it holds.
  Start("key a b\ntype cd\nclick left 3 4");
  testing::internal::CaptureStderr();
  for (const char* want : {"a", "ab", "abc", "abcd", "abcd***"}) {
    EXPECT_EQ(WaitInput(), Input::Event);
    EXPECT_EQ(Keys(), want);
  }
  EXPECT_EQ(WaitInput(), Input::Quit);
  // Quit is lasting: a further wait returns it again, and the message below still appears only
  // once.
  EXPECT_EQ(WaitInput(), Input::Quit);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "script: the script ran out: the program is ended\n");
}

TEST_F(Delivery, APollIsAWaitOnlyAfterAnEmptyPoll) {
  Start("key a b");
  EXPECT_EQ(PollInput(), Input::None);  // the program is not waiting yet
  EXPECT_EQ(NowMicros(), 10000);        // an empty poll costs 10 ms
  // The second poll in a row counts as a wait and takes the next group. That delivery starts the
  // count again, so the poll after it comes back empty.
  EXPECT_EQ(PollInput(), Input::Event);
  EXPECT_EQ(Keys(), "a");
  EXPECT_EQ(PollInput(), Input::None);  // a discard loop's first poll finds nothing
  EXPECT_EQ(WaitInput(), Input::Event);
  EXPECT_EQ(PollInput(), Input::None);
  testing::internal::CaptureStderr();
  // Again the second poll in a row, but now the script is used up, so it ends the program as a
  // blocking wait would. The message is captured only to keep it out of the test output.
  EXPECT_EQ(PollInput(), Input::Quit);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Keys(), "ab");
}

TEST_F(Delivery, AheadKeysGoInAtOnceAfterTheirLine) {
  Start("ahead x\nkey a b\nscreen " + Path("s.txt") + "\nahead y z\nkey c");
  EXPECT_EQ(Keys(), "x");  // before the first input line: at the start
  EXPECT_EQ(WaitInput(), Input::Event);
  EXPECT_EQ(Keys(), "xa");  // the line is not done yet
  EXPECT_EQ(WaitInput(), Input::Event);
  // One wait brings b and then y and z, because b completes the `key a b` line. The dump between
  // the lines is not due until the next wait and does not hold the ahead keys back.
  EXPECT_EQ(Keys(), "xabyz");
  EXPECT_EQ(WaitInput(), Input::Event);
  EXPECT_EQ(Keys(), "xabyzc");
}

TEST_F(Delivery, AheadBeforeTheMachineHasASinkWaitsForIt) {
  std::string error;
  // Begin is called directly, without Start, so that the session exists for a moment with no sink.
  ASSERT_TRUE(test::Begin({}, "ahead q", &error)) << error;
  SetInputSink(Sink);
  EXPECT_EQ(Keys(), "q");
}

TEST_F(Delivery, RigsTakeEffectAfterTheirLineIsDelivered) {
  Start("random 1\nkey a b\nscreen " + Path("s.txt") + "\nwait 100\ndice 3\nkey c");
  // 99 is a value neither rig produces, so the check for 1 proves that the draw wrote v.
  uint32_t v = 99;
  EXPECT_TRUE(ScriptedDraw(6, v));
  EXPECT_EQ(v, 1u);
  EXPECT_FALSE(ScriptedDraw(6, v));  // nothing rigged: the generator draws
  WaitInput();
  EXPECT_FALSE(ScriptedDraw(6, v));  // `key a b` is not all in yet
  WaitInput();
  EXPECT_TRUE(ScriptedDraw(6, v));   // in effect, though the dump is still due
  // `random` gives the drawn value itself, but `dice` counts from 1 while draws count from 0, so
  // `dice 3` yields 2. The `wait 100` before it delays only input, not the rig.
  EXPECT_EQ(v, 2u);
  EXPECT_FALSE(std::filesystem::exists(Path("s.txt")));
}

TEST_F(Delivery, WaitsAddUpFromThePreviousEvent) {
  Start("wait 30\nkey a\nwait 500\nwait 250\nkey b\nkey c");
  EXPECT_EQ(WaitInput(), Input::Event);
  EXPECT_EQ(got.back().at, 30000);
  SleepUntil(100000);  // the program's own time counts toward the wait
  EXPECT_EQ(WaitInput(), Input::Event);
  // The two waits add up to 750 ms, counted from key a at 30 ms: 30000 + 750000 = 780000. The
  // sleep to 100000 falls inside that span and adds nothing.
  EXPECT_EQ(got.back().at, 780000);
  EXPECT_EQ(WaitInput(), Input::Event);
  EXPECT_EQ(got.back().at, 780000);  // no wait: at once
}

TEST_F(Delivery, TypedKeysGoInWhenTheirTimeComesWaitingOrNot) {
  Start("key a\ntyped 50 x y\ntyped 0 z\nkey b");
  EXPECT_EQ(WaitInput(), Input::Event);
  Pace(49000);
  EXPECT_EQ(NowMicros(), 49000);
  EXPECT_EQ(Keys(), "a");  // not yet: the program is busy, and the keys are not due
  Pace(2000);              // the first seam call at or after their time takes them in
  EXPECT_EQ(Keys(), "axyz");
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(got[i].at, 51000) << i;
  EXPECT_EQ(WaitInput(), Input::Event);
  EXPECT_EQ(got.back().at, 51000);
  test::End();

  got.clear();
  Start("typed 30 q\nkey r");
  EXPECT_EQ(PollInput(), Input::None);  // a poll does not wait for them either
  EXPECT_EQ(PollInput(), Input::None);
  EXPECT_EQ(WaitInput(), Input::Event);  // a blocking read jumps to their time
  EXPECT_EQ(Keys(), "q");
  EXPECT_EQ(got.back().at, 30000);
}

// A sink that ends the program (as a break may): the halt comes out of the
// seam call that took the key in, a paced stretch as well as a wait.
void Halting(const InputEvent& ev) {
  Sink(ev);
  throw 7;
}

TEST_F(Delivery, AHaltFromTheSinkComesOutOfTheCallThatDelivered) {
  Start("typed 5 h\ntyped 5 i");
  SetInputSink(Halting);
  Pace(4000);
  EXPECT_THROW(Pace(2000), int);
  EXPECT_EQ(Keys(), "h");
  EXPECT_EQ(NowMicros(), 6000);       // the next one is not due yet
  EXPECT_THROW(SleepUntil(20000), int);
  EXPECT_EQ(Keys(), "hi");
}

TEST_F(Delivery, PollsHonourWaitsToo) {
  Start("key a\nwait 35\nkey b");
  PollInput();
  PollInput();
  // This must stop the test on failure, since the next line reads the last element of the list.
  ASSERT_EQ(Keys(), "a");
  int64_t delivered = got.back().at;
  while (Keys() == "a") ASSERT_NE(PollInput(), Input::Quit);
  EXPECT_GE(got.back().at - delivered, 35000);
  // Each empty poll moves the clock 10 ms, so the key can come up to one step after its 35 ms are
  // over, but less than 45 ms after a.
  EXPECT_LT(got.back().at - delivered, 45000);
}

TEST_F(Delivery, DumpsAreTakenWhenTheProgramNextWaits) {
  std::string txt = Path("s.txt"), pic = Path("s.png");
  Start("key a\nscreen " + txt + "\npng " + pic + "\nkey b\nscreen " + Path("end.txt"));
  WaitInput();
  // Changed after key a was delivered and before the next wait, so a dump starting with 1 proves
  // that it shows the program's answer and not the screen at delivery.
  shown = 1;  // the program answers the key
  EXPECT_FALSE(std::filesystem::exists(txt));
  testing::internal::CaptureStderr();
  WaitInput();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "script:3: cannot write " + pic + "\n");  // no frame
  EXPECT_EQ(Contents(txt).substr(0, 1), "1");
  // Key b is in by now, so a 2 in the last dump proves that it was taken by the wait that returns
  // Quit.
  shown = 2;
  testing::internal::CaptureStderr();
  EXPECT_EQ(WaitInput(), Input::Quit);  // the script ran out: the last dump is due
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Contents(Path("end.txt")).substr(0, 1), "2");
}

TEST_F(Delivery, QueuedInputAndQuitFromOutside) {
  Start("");
  ASSERT_TRUE(test::QueueKeys("A Enter"));
  EXPECT_FALSE(test::QueueKeys("a Nope"));  // nothing queued from a bad list
  InputEvent click;
  click.type = InputEvent::Type::Press;
  test::QueueEvent(click);
  EXPECT_EQ(WaitInput(), Input::Event);
  // A capital letter in a key list arrives with Shift set.
  EXPECT_EQ(got.back().ev.key.mods, kShift);
  EXPECT_EQ(WaitInput(), Input::Event);
  EXPECT_EQ(got.back().ev.key.key, Key::Enter);
  core::PostQuit();
  EXPECT_EQ(WaitInput(), Input::Quit);
  EXPECT_EQ(PollInput(), Input::Quit);
  // The click was still queued when the quit was posted. The quit goes first, and the click is
  // never delivered.
  EXPECT_EQ(got.size(), 2u);
}

TEST_F(Delivery, VirtualClockMovesOnlyWhenTheProgramWaitsOrIsPaced) {
  Start("key a");
  EXPECT_EQ(NowMicros(), 0);
  Pace(5000);  // the stretch of work takes its time, as in a live run
  EXPECT_EQ(NowMicros(), 5000);
  SleepUntil(25000);
  SleepUntil(10000);  // never backwards
  EXPECT_EQ(NowMicros(), 25000);
  WaitInput();  // the key is due now: no jump
  EXPECT_EQ(NowMicros(), 25000);
  DateTime dt = StartDateTime();
  EXPECT_EQ(std::vector<int>({dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second, dt.hundredth}),
            std::vector<int>({1988, 4, 5, 12, 0, 0, 0}));
  test::End();

  Options o;
  o.date = DateTime{2001, 2, 3};
  o.time = DateTime{1988, 4, 5, 23, 59, 58};
  o.seed = 77;
  Start("", o);
  dt = StartDateTime();
  EXPECT_EQ(std::vector<int>({dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second}),
            std::vector<int>({2001, 2, 3, 23, 59, 58}));
  uint32_t seed = 0;
  EXPECT_TRUE(FixedSeed(seed));
  EXPECT_EQ(seed, 77u);
}

TEST_F(Delivery, SoundGoesToTheTraceAsItChanges) {
  Start("");
  Silence();  // already silent: nothing to say
  Tone(440);
  Tone(440);
  SleepUntil(5000);
  Bell();
  SleepUntil(7500);
  for (int hz = 1000; hz <= 1003; ++hz) Tone(hz);
  Silence();
  // The trace counts whole milliseconds, rounded down, so 7500 µs prints as 7. The repeated 440
  // adds no line, and the four tones set at one moment fold into a single sweep line.
  EXPECT_EQ(test::TraceLines(),
            (std::vector<std::string>{"0 tone 440", "5 bell", "7 sweep 1000 1003 0", "7 silence"}));
}

// The machine's side of a whole run.
int Game() {
  SetInputSink(Sink);
  SetScreenSource(Source);
  uint32_t die = 0;
  // The pitch makes the draw visible in the trace: `dice 4` draws 3 and gives 103, while a draw
  // that is not rigged would give 109.
  Tone(100 + (ScriptedDraw(6, die) ? static_cast<int>(die) : 9));
  while (WaitInput() == Input::Event) ++shown;
  Silence();
  return 255;
}

TEST_F(Delivery, WholeRunsAreRepeatableAndEndWithTheExitLine) {
  Options o;
  o.screen = Path("final.txt");
  o.trace = Path("trace.txt");
  // The second pass must match the first exactly, which shows that nothing carries over within the
  // process and that the trace file is started afresh. The list and the counter belong to the
  // tests, so they are reset by hand.
  for (int run = 0; run < 2; ++run) {
    got.clear();
    shown = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(test::RunHeadless(o, "dice 4\nwait 20\nkey a b", Game), 255);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "script: the script ran out: the program is ended\n");
    EXPECT_EQ(Keys(), "ab");
    EXPECT_EQ(test::LastScreen().cells[0].ch, '2');
    EXPECT_EQ(Contents(o.screen).substr(0, 1), "2");
    // Both keys are due at 20 ms, as b has no wait of its own, so the silence and the exit carry
    // the same time.
    EXPECT_EQ(Contents(o.trace), "0 tone 103\n20 silence\n20 exit 255\n");
  }
  testing::internal::CaptureStderr();
  // A script with an error gives exit code 2. Only its message is captured, with no line about
  // running out, so Game never got to wait for input.
  EXPECT_EQ(test::RunHeadless({}, "key Nope", Game), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "script:1: unknown key name 'Nope'\n");
}

int DrawsSeven() {
  uint32_t v;
  SetScreenSource(Source);
  Bell();
  // With `dice 7` rigged, the value is 6 and the bound is 6, so this call ends the process and the
  // return is not reached.
  ScriptedDraw(6, v);
  return 0;
}

TEST_F(Delivery, RiggedValueNotBelowItsBoundStopsTheRun) {
  Options o;
  o.trace = Path("trace.txt");
  o.screen = Path("final.txt");  // the last screen is still dumped, with the script's due dump
  EXPECT_EXIT(test::RunHeadless(o, "# dice\ndice 7\nscreen " + Path("due.txt"), DrawsSeven),
              testing::ExitedWithCode(3), "^script:2: random value 6 is not below 6, the bound of its draw\n$");
  EXPECT_EQ(Contents(o.trace), "0 bell\n0 exit 3\n");
  EXPECT_EQ(Contents(o.screen).substr(0, 1), "0");
  EXPECT_EQ(Contents(Path("due.txt")), Contents(o.screen));
}

}  // namespace
}  // namespace host
