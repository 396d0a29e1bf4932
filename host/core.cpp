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
#include <random>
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
// A program that has only polled for a while (no clock, no drawing, no
// sound) waits for a key: its polls then sleep this long, as input wakes
// them at once anyway.
constexpr int kQuietPolls = 50;
constexpr int64_t kQuietPollMicros = 250000;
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
  int quietPolls = 0;  // empty polls since the program last did anything else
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
  // the end
  bool lastBreak = false;  // the last key the machine got was its break
  int exitCode = 0;
  // --record: the live input as a script
  std::FILE* record = nullptr;
  int64_t recordMark = -1;  // when the last live event went to the machine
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
  if (ev.type != InputEvent::Type::Move && ev.type != InputEvent::Type::Release) state.lastBreak = IsBreak(ev);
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

void RecordLine(const std::string& line) {
  if (!state.record) return;
  std::fputs((line + "\n").c_str(), state.record);
  std::fflush(state.record);  // a run that is killed keeps what it was given
}

// One live event as script lines. The first of a batch comes at its wait;
// the keys that came with it were in the keyboard at once, as `ahead` keys.
// The pointer's moves and the buttons' releases belong to the clicks.
void Record(const InputEvent& ev, bool first) {
  if (!state.record || ev.type == InputEvent::Type::Move || ev.type == InputEvent::Type::Release) return;
  std::string line;
  switch (ev.type) {
    case InputEvent::Type::Key: {
      std::string name = script::KeyName(ev.key);
      if (name.empty()) return;  // a key the machine has no name for never mattered
      line = (first ? "key " : "ahead ") + name;
      break;
    }
    case InputEvent::Type::Code: {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%X", ev.code);
      line = std::string("code ") + hex;
      break;
    }
    default:
      line = std::string("click ") + (ev.button == Button::Left ? "left " : "right ") + std::to_string(ev.x) +
             " " + std::to_string(ev.y);
      break;
  }
  if (first || ev.type != InputEvent::Type::Key) {
    // From the last live event, or from when the script's last line was due.
    const int64_t from = state.recordMark >= 0 ? state.recordMark : Due();
    const int64_t ms = (Now() - from) / 1000;
    if (ms > 0) RecordLine("wait " + std::to_string(ms));
    state.recordMark = Now();
  }
  RecordLine(line);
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
  bool first = true;
  for (const auto& ev : events) {
    Record(ev, first);
    if (ev.type != InputEvent::Type::Move && ev.type != InputEvent::Type::Release) first = false;
    ToSink(ev);
  }
  return true;
}

// The page's thread is never blocked: its front end yields it instead.
bool Yields() { return state.session.frontEnd && state.session.frontEnd->SharesThread(); }

// Real time: blocks until `deadline` (micros, -1 none), a quit, or live
// input when `live` is set.
void Block(int64_t deadline, bool live) {
  std::unique_lock<std::mutex> lock(shared.mutex);
  auto ready = [&] { return shared.quit || (live && !shared.live.empty()); };
  if (Yields()) {
    while (!ready() && (deadline < 0 || RealNow() < deadline)) {
      lock.unlock();  // the page's handlers post while the program is away
      state.session.frontEnd->Yield(deadline, live);
      lock.lock();
    }
    return;
  }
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
    if (Yields()) {
      state.session.frontEnd->Yield(wake, false);
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(std::max<int64_t>(wake - now, 1)));
    }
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
  Options& o = state.session.options;
  state.realTime = state.session.frontEnd && state.session.frontEnd->RealTime();
  state.start = StartOf(o, state.realTime);
  if (!o.record.empty()) {
    // A recorded run starts from what its replay can name: a seed, and the
    // date and time to the second.
    if (!o.seed) o.seed = std::random_device{}();
    if (!o.date) o.date = state.start;
    if (!o.time) o.time = state.start;
    state.start = StartOf(o, state.realTime);
  }
  state.startReal = Clock::now();
  const Session& s = state.session;
  files::Reset(files::ResolveDataDir(s.options.dataDir, s.exePath, s.name));
  if (!trace::Open(s.options.trace, s.keepTrace)) {
    error = "cannot write the trace " + s.options.trace + " (" + std::strerror(errno) + ")";
    return false;
  }
  if (!o.record.empty()) {
    state.record = std::fopen(o.record.c_str(), "w");
    if (!state.record) {
      error = "cannot write the recording " + o.record + " (" + std::strerror(errno) + ")";
      trace::Close();
      return false;
    }
    char when[64];
    std::snprintf(when, sizeof when, "--date=%04d-%02d-%02d --time=%02d:%02d:%02d", o.date->year, o.date->month,
                  o.date->day, o.time->hour, o.time->minute, o.time->second);
    RecordLine("# " + s.name + " --script=" + o.record + " --seed=" + std::to_string(*o.seed) + " " + when);
    if (!s.script.source.empty()) {
      RecordLine("# the script " + s.script.name + ", then the live input");
      std::fputs(s.script.source.c_str(), state.record);
      std::fflush(state.record);
    }
  }
  Advance();
  return true;
}

int RunProgram(int (*boot)()) {
  int code = boot();
  state.exitCode = code;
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

void CloseRecord() {
  if (state.record) std::fclose(state.record);
  state.record = nullptr;
}

void Finish(int code) {
  CloseRecord();
  WriteFinal();
  trace::Event(state.endMicros / 1000, "exit " + std::to_string(code));
  trace::Close();
  files::Reset(files::state.dataDir);
  state.session.frontEnd = nullptr;  // Main's front end ends with it
}

const Screen& FinalScreen() { return state.final; }

ClockWatch clockWatch = nullptr;

void SetClockWatch(ClockWatch watch) { clockWatch = watch; }

void Queue(const std::vector<script::Group>& groups) {
  script::Item item;
  item.groups = groups;
  state.session.script.items.push_back(std::move(item));
}

void Fatal(const std::string& line, int code) {
  ErrorLine(line);
  CloseRecord();
  // The run stops here, yet it ends like any other: its dumps are still due.
  WriteDumps();
  Snapshot(state.final);
  WriteFinal();
  trace::Event(Now() / 1000, "exit " + std::to_string(code));
  trace::Close();
  if (state.session.frontEnd) state.session.frontEnd->Abort();
  std::exit(code);
}

bool IsBreak(const InputEvent& ev) {
  // Ctrl-C's character on either machine (the PC's word 2E03, the Z-100's 03).
  if (ev.type == InputEvent::Type::Code) return (ev.code & 0xFF) == 3;
  if (ev.type != InputEvent::Type::Key) return false;
  return ev.key.key == Key::Break || (ev.key.key == Key::Char && ev.key.ch == 'c' && (ev.key.mods & kCtrl));
}

bool ShowsSomething(const Screen& screen) {
  const size_t n = static_cast<size_t>(std::max(screen.width, 0)) * static_cast<size_t>(std::max(screen.height, 0));
  if (n > 0 && screen.pixels.size() >= n) {
    // The pixels are what the user sees, text and graphics alike.
    return std::any_of(screen.pixels.begin(), screen.pixels.begin() + static_cast<std::ptrdiff_t>(n),
                       [&](uint8_t p) { return p != screen.pixels[0]; });
  }
  const Cell& first = screen.cells[0];
  return std::any_of(screen.cells.begin(), screen.cells.end(), [&](const Cell& c) {
    const bool empty = c.ch == 0x00 || c.ch == 0x20 || c.ch == 0xFF || c.fg == c.bg;
    return c.graphics || !empty || c.bg != first.bg;
  });
}

Ending DecideEnding(double hold, bool byItself, const Screen& last, int code) {
  Ending e;
  e.seconds = hold;
  e.hold = hold != 0 && byItself && ShowsSomething(last);
  e.cue = "ended, exit code " + std::to_string(code) + ": press a key or close";
  return e;
}

Ending EndingOfRun() {
  bool quit;
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    quit = shared.quit;
  }
  return DecideEnding(state.session.options.hold, !quit && !state.lastBreak, state.final, state.exitCode);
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
  int64_t step = !scriptLeft && ++state.quietPolls > core::kQuietPolls ? core::kQuietPollMicros : core::kEmptyPollMicros;
  int64_t boundary = (core::RealNow() / step + 1) * step;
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

void ScreenChanged() {
  state.dirty = true;
  state.quietPolls = 0;
}

void Snapshot(Screen& out) {
  out = Screen{};
  if (state.source) state.source(out);
}

// ---------------------------------------------------------------- time

DateTime StartDateTime() { return state.start; }

int64_t NowMicros() {
  if (!state.realTime) {
    if (core::clockWatch) core::clockWatch(state.virtualNow);
    return state.virtualNow;
  }
  state.quietPolls = 0;
  core::MaybePresent();
  return core::RealNow();
}

void SleepUntil(int64_t t) {
  state.quietPolls = 0;
  if (state.realTime) {
    core::SleepReal(t);
  } else {
    state.virtualNow = std::max(state.virtualNow, t);
  }
}

void Pace(int64_t micros) {
  if (!state.realTime) return;
  state.quietPolls = 0;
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
  state.quietPolls = 0;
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
