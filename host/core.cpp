// The seam's implementation: the session, the clock (virtual or real), input
// delivery from the script and the front end, presenting, sound fan-out to
// the front end and the trace, rigged draws, and the program's facts.
#include "host/core.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "host/dump.h"
#include "host/files.h"
#include "host/trace.h"

namespace host {
namespace core {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kEmptyPollMicros = 10000;  // what a poll that finds nothing costs
constexpr int64_t kPresentMicros = 16667;    // at most about 60 presents a second
constexpr int64_t kPaceStepMicros = 2000;    // shorter sleeps cost more than they give

// What the program thread and the user's thread share.
struct Shared {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<InputEvent> live;
  bool quit = false;
  bool finished = false;
  Screen latest;
};

struct State {
  Session session;
  bool realTime = false;
  DateTime start;
  Clock::time_point startReal;
  int64_t virtualNow = 0;
  int64_t paceDebt = 0;
  // the script
  size_t next = 0;             // the item being consumed
  size_t group = 0;            // its next group, when it is an input line
  int64_t lastEvent = 0;       // when the last group went to the machine
  int64_t waitMs = 0;          // `wait` since then
  struct Rigged { uint32_t value; int line; };
  std::deque<Rigged> rigged;
  std::vector<script::Item> dumps;    // due at the next wait
  std::vector<InputEvent> heldAhead;  // `ahead` keys before the machine has a sink
  bool lastPollEmpty = false;
  bool ranOutReported = false;
  // the machine
  InputSink sink = nullptr;
  std::exception_ptr sinkHalt;  // a halt the sink asked for, handed on at the seam
  ScreenSource source = nullptr;
  // the screen
  bool dirty = true;
  bool presented = false;
  int64_t lastPresent = 0;
  uint64_t serial = 0;
  Screen final;
  int64_t endMicros = 0;
  // sound
  int toneHz = 0;
};

State state;
Shared shared;

int64_t RealNow() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - state.startReal).count();
}

int64_t Now() { return state.realTime ? RealNow() : state.virtualNow; }

const std::vector<script::Item>& Items() { return state.session.script.items; }

std::string LineRef(int line) { return state.session.script.name + ":" + std::to_string(line); }

// The machine's sink, kept from unwinding through the host: a halt it throws
// waits until the host's step is done, and events after it are not delivered.
void ToSink(const InputEvent& ev) {
  if (!state.sink || state.sinkHalt) return;
  try {
    state.sink(ev);
  } catch (...) {
    state.sinkHalt = std::current_exception();
  }
}

// Back at the seam: the program gets the halt its sink asked for.
void HandOnHalt() {
  if (state.sinkHalt) std::rethrow_exception(std::exchange(state.sinkHalt, nullptr));
}

void SendAhead(const InputEvent& ev) {
  if (state.sink) {
    ToSink(ev);
  } else {
    state.heldAhead.push_back(ev);
  }
}

// Takes in the lines up to the next input line: rigs and `ahead` act now,
// waits add up, dumps wait for the program's next wait.
void Advance() {
  const auto& items = Items();
  while (state.next < items.size()) {
    const script::Item& item = items[state.next];
    switch (item.kind) {
      case script::Item::Kind::Input:
        if (state.group < item.groups.size()) return;
        state.group = 0;
        break;
      case script::Item::Kind::Wait: state.waitMs += item.ms; break;
      case script::Item::Kind::Rig:
        for (uint32_t v : item.values) state.rigged.push_back({v, item.line});
        break;
      case script::Item::Kind::Ahead:
        for (const auto& ev : item.keys) SendAhead(ev);
        break;
      case script::Item::Kind::Dump: state.dumps.push_back(item); break;
    }
    ++state.next;
  }
}

bool ScriptLeft() { return state.next < Items().size(); }

int64_t Due() { return state.lastEvent + state.waitMs * 1000; }

// One group (a key, a code, a click) to the machine; the lines after its
// input line take effect once the line's last group is in.
void Deliver() {
  const script::Item& item = Items()[state.next];
  script::Group g = item.groups[state.group++];
  bool lineDone = state.group == item.groups.size();
  state.lastEvent = Now();
  state.waitMs = 0;
  state.lastPollEmpty = false;
  for (const auto& ev : g) ToSink(ev);
  if (lineDone) {
    ++state.next;
    state.group = 0;
    Advance();
  }
}

void WriteDumps() {
  if (state.dumps.empty()) return;
  Screen s;
  Snapshot(s);
  for (const auto& d : state.dumps) {
    bool ok = d.png ? dump::WritePng(s, d.file) : dump::WriteText(s, d.file);
    if (!ok) ErrorLine(LineRef(d.line) + ": cannot write " + d.file);
  }
  state.dumps.clear();
}

void ReportRanOut() {
  if (state.ranOutReported) return;
  state.ranOutReported = true;
  const std::string& name = state.session.script.name;
  ErrorLine((name.empty() ? "no input script" : name) + ": the script ran out: the program is ended");
}

bool QuitAsked() {
  std::lock_guard<std::mutex> lock(shared.mutex);
  return shared.quit;
}

// Live input goes to the machine once the script is played.
bool DeliverLive() {
  std::deque<InputEvent> events;
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    events.swap(shared.live);
  }
  if (events.empty()) return false;
  WriteDumps();
  state.lastPollEmpty = false;
  for (const auto& ev : events) ToSink(ev);
  return true;
}

// Real time: blocks until `deadline` (micros, -1 none), a quit, or live
// input when `live` is set.
void Block(int64_t deadline, bool live) {
  std::unique_lock<std::mutex> lock(shared.mutex);
  auto ready = [&] { return shared.quit || (live && !shared.live.empty()); };
  if (deadline < 0) {
    shared.wake.wait(lock, ready);
  } else {
    shared.wake.wait_until(lock, state.startReal + std::chrono::microseconds(deadline), ready);
  }
}

void Present() {
  state.dirty = false;  // first: a source that reads the clock must not present again
  Screen s;
  Snapshot(s);
  s.serial = ++state.serial;
  if (state.session.frontEnd) state.session.frontEnd->Present(s);
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.latest = std::move(s);
  }
  state.presented = true;
  state.lastPresent = RealNow();
}

void MaybePresent() {
  if (!state.realTime || !state.dirty) return;
  if (state.presented && RealNow() - state.lastPresent < kPresentMicros) return;
  Present();
}

// Real time: sleeps until t, presenting a changed screen as often as allowed.
void SleepReal(int64_t t) {
  for (int64_t now = RealNow(); now < t; now = RealNow()) {
    MaybePresent();
    int64_t wake = state.dirty ? std::min(t, state.lastPresent + kPresentMicros) : t;
    std::this_thread::sleep_for(std::chrono::microseconds(std::max<int64_t>(wake - now, 1)));
  }
}

// --screen and --png of the last screen.
void WriteFinal() {
  const Options& o = state.session.options;
  if (!o.screen.empty() && !dump::WriteText(state.final, o.screen)) {
    ErrorLine("cannot write the screen dump " + o.screen);
  }
  if (!o.png.empty() && !dump::WritePng(state.final, o.png)) {
    ErrorLine("cannot write the picture " + o.png);
  }
}

DateTime StartOf(const Options& o, bool realTime) {
  DateTime dt;  // the reproducible default: 1988-04-05 12:00:00.00
  if (realTime) {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    dt = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
          static_cast<int>(ms % 1000 / 10)};
  }
  if (o.date) {
    dt.year = o.date->year;
    dt.month = o.date->month;
    dt.day = o.date->day;
  }
  if (o.time) {
    dt.hour = o.time->hour;
    dt.minute = o.time->minute;
    dt.second = o.time->second;
    dt.hundredth = 0;
  }
  return dt;
}

}  // namespace

bool Start(Session session, std::string& error) {
  trace::Reset();
  state = State{};
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.live.clear();
    shared.quit = false;
    shared.finished = false;
    shared.latest = Screen{};
  }
  state.session = std::move(session);
  const Session& s = state.session;
  state.realTime = s.frontEnd && s.frontEnd->RealTime();
  state.start = StartOf(s.options, state.realTime);
  state.startReal = Clock::now();
  files::Reset(files::ResolveDataDir(s.options.dataDir, s.exePath, s.name));
  if (!trace::Open(s.options.trace, s.keepTrace)) {
    error = "cannot write the trace " + s.options.trace + " (" + std::strerror(errno) + ")";
    return false;
  }
  Advance();
  return true;
}

int RunProgram(int (*boot)()) {
  int code = boot();
  state.endMicros = Now();
  WriteDumps();
  Snapshot(state.final);
  state.final.serial = ++state.serial;
  if (state.session.frontEnd) state.session.frontEnd->Present(state.final);
  std::lock_guard<std::mutex> lock(shared.mutex);
  shared.latest = state.final;
  shared.finished = true;
  return code;
}

void Finish(int code) {
  WriteFinal();
  trace::Event(state.endMicros / 1000, "exit " + std::to_string(code));
  trace::Close();
  files::Reset(files::state.dataDir);
  state.session.frontEnd = nullptr;  // Main's front end ends with it
}

const Screen& FinalScreen() { return state.final; }

void Queue(const std::vector<script::Group>& groups) {
  script::Item item;
  item.groups = groups;
  state.session.script.items.push_back(std::move(item));
}

void Fatal(const std::string& line, int code) {
  ErrorLine(line);
  // The run stops here, yet it ends like any other: its dumps are still due.
  WriteDumps();
  Snapshot(state.final);
  WriteFinal();
  trace::Event(Now() / 1000, "exit " + std::to_string(code));
  trace::Close();
  if (state.session.frontEnd) state.session.frontEnd->Abort();
  std::exit(code);
}

void PostEvent(const InputEvent& ev) {
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.live.push_back(ev);
  }
  shared.wake.notify_all();
}

void PostQuit() {
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.quit = true;
  }
  shared.wake.notify_all();
}

bool LatestScreen(Screen& out, uint64_t& serial) {
  std::lock_guard<std::mutex> lock(shared.mutex);
  if (shared.latest.serial == 0 || shared.latest.serial == serial) return false;
  out = shared.latest;
  serial = shared.latest.serial;
  return true;
}

bool ProgramFinished() {
  std::lock_guard<std::mutex> lock(shared.mutex);
  return shared.finished;
}

}  // namespace core

using core::state;

// ---------------------------------------------------------------- input

void SetInputSink(InputSink sink) {
  state.sink = sink;
  if (!sink) return;
  std::vector<InputEvent> held;
  held.swap(state.heldAhead);
  for (const auto& ev : held) core::ToSink(ev);
  core::HandOnHalt();
}

namespace {

Input WaitForInput() {
  if (core::QuitAsked()) return Input::Quit;
  if (state.realTime && (state.dirty || !state.presented)) core::Present();
  // The next scripted event, or the script's end, comes after the waits before it.
  if (state.realTime) {
    core::Block(core::Due(), false);
    if (core::QuitAsked()) return Input::Quit;
  } else {
    state.virtualNow = std::max(state.virtualNow, core::Due());
  }
  core::WriteDumps();
  if (core::ScriptLeft()) {
    core::Deliver();
    return Input::Event;
  }
  if (!state.realTime) {
    core::ReportRanOut();
    return Input::Quit;
  }
  while (!core::DeliverLive()) {
    core::Block(-1, true);
    if (core::QuitAsked()) return Input::Quit;
  }
  return Input::Event;
}

Input PollForInput() {
  if (core::QuitAsked()) return Input::Quit;
  bool scriptLeft = core::ScriptLeft();
  if (state.realTime && !scriptLeft && core::DeliverLive()) return Input::Event;
  // A poll right after one that found nothing is the program waiting.
  if (state.lastPollEmpty && core::Now() >= core::Due()) {
    core::WriteDumps();
    if (scriptLeft) {
      core::Deliver();
      return Input::Event;
    }
    if (!state.realTime) {
      core::ReportRanOut();
      return Input::Quit;
    }
  }
  state.lastPollEmpty = true;
  if (!state.realTime) {
    state.virtualNow += core::kEmptyPollMicros;
    return Input::None;
  }
  core::MaybePresent();
  int64_t boundary = (core::RealNow() / core::kEmptyPollMicros + 1) * core::kEmptyPollMicros;
  core::Block(boundary, !scriptLeft);
  if (core::QuitAsked()) return Input::Quit;
  return !scriptLeft && core::DeliverLive() ? Input::Event : Input::None;
}

}  // namespace

Input WaitInput() {
  Input got = WaitForInput();
  core::HandOnHalt();
  return got;
}

Input PollInput() {
  Input got = PollForInput();
  core::HandOnHalt();
  return got;
}

// ---------------------------------------------------------------- the screen

void SetScreenSource(ScreenSource source) {
  state.source = source;
  state.dirty = true;
}

void ScreenChanged() { state.dirty = true; }

void Snapshot(Screen& out) {
  out = Screen{};
  if (state.source) state.source(out);
}

// ---------------------------------------------------------------- time

DateTime StartDateTime() { return state.start; }

int64_t NowMicros() {
  if (!state.realTime) return state.virtualNow;
  core::MaybePresent();
  return core::RealNow();
}

void SleepUntil(int64_t t) {
  if (state.realTime) {
    core::SleepReal(t);
  } else {
    state.virtualNow = std::max(state.virtualNow, t);
  }
}

void Pace(int64_t micros) {
  if (!state.realTime) return;
  state.paceDebt += micros;
  if (state.paceDebt < core::kPaceStepMicros) {
    core::MaybePresent();
    return;
  }
  int64_t from = core::RealNow();
  core::SleepReal(from + state.paceDebt);
  // An oversleep is credited, but only up to one step.
  state.paceDebt = std::max(state.paceDebt - (core::RealNow() - from), -core::kPaceStepMicros);
}

// ---------------------------------------------------------------- sound

void Tone(int hz) {
  if (hz == state.toneHz) return;
  state.toneHz = hz;
  if (state.session.frontEnd) state.session.frontEnd->ToneOn(hz);
  trace::Tone(core::Now() / 1000, hz);
  core::MaybePresent();
}

void Silence() {
  if (state.toneHz == 0) return;
  state.toneHz = 0;
  if (state.session.frontEnd) state.session.frontEnd->ToneOff();
  trace::Event(core::Now() / 1000, "silence");
  core::MaybePresent();
}

void Bell() {
  if (state.session.frontEnd) state.session.frontEnd->Beep();
  trace::Event(core::Now() / 1000, "bell");
  core::MaybePresent();
}

// ---------------------------------------------------------------- randomness

bool ScriptedDraw(uint32_t bound, uint32_t& value) {
  if (state.rigged.empty()) return false;
  auto r = state.rigged.front();
  state.rigged.pop_front();
  if (r.value >= bound) {
    core::Fatal(core::LineRef(r.line) + ": random value " + std::to_string(r.value) +
                    " is not below " + std::to_string(bound) + ", the bound of its draw",
                3);
  }
  value = r.value;
  return true;
}

bool FixedSeed(uint32_t& seed) {
  if (!state.session.options.seed) return false;
  seed = *state.session.options.seed;
  return true;
}

// ---------------------------------------------------------------- the program

const std::vector<std::string>& Arguments() { return state.session.options.args; }
std::string DataDir() { return files::state.dataDir; }
std::string DosName() { return state.session.dosName; }
uint32_t HeapSize() { return state.session.options.heap; }

void ErrorLine(const std::string& text) {
  std::fputs((text + "\n").c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace host
