// The seam's implementation: the session, and the seam functions over the
// parts that do the work (the clock, the player, the recorder, the mailbox):
// presenting at most once a frame, sound fan-out to the front end and the
// trace, rigged draws, and the program's facts.
#include "host/core.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <utility>

#include "host/clock.h"
#include "host/dump.h"
#include "host/files.h"
#include "host/mailbox.h"
#include "host/player.h"
#include "host/recorder.h"
#include "host/trace.h"

namespace host {
namespace core {
namespace {

constexpr int64_t kPresentMicros = 16667;  // at most about 60 presents a second

struct State {
  Session session;
  std::unique_ptr<clock::Clock> clock = clock::MakeVirtual();
  DateTime start;
  // the machine
  ScreenSource source = nullptr;
  // the screen
  bool dirty = true;
  bool presented = false;
  bool presenting = false;  // the source renders: its clock reads change nothing
  mailbox::RealClock::time_point lastPresent;
  uint64_t serial = 0;
  Screen final;
  int64_t endMicros = 0;
  // sound
  int toneHz = 0;
  // the end
  int exitCode = 0;
};

State state;

bool Live() { return state.clock->Live(); }
int64_t Now() { return state.clock->Now(); }

void Present() {
  state.dirty = false;  // first: a source that reads the clock must not present again
  Screen s;
  s.cellsWanted = !state.session.frontEnd || state.session.frontEnd->WantsCells();
  Snapshot(s);
  s.serial = ++state.serial;
  if (state.session.frontEnd) state.session.frontEnd->Present(s);
  mailbox::Publish(s);
  state.presented = true;
  state.lastPresent = mailbox::RealClock::now();
}

int64_t MicrosSincePresent() {
  return std::chrono::duration_cast<std::chrono::microseconds>(mailbox::RealClock::now() - state.lastPresent).count();
}

// A changed screen goes out as often as the frame rate allows.
void MaybePresent() {
  if (!Live() || !state.dirty) return;
  if (state.presented && MicrosSincePresent() < kPresentMicros) return;
  Present();
}

// While the real clock sleeps: presents a changed screen when its frame has
// come, and says when the next one comes.
int64_t PresentChore() {
  MaybePresent();
  if (!state.dirty) return INT64_MAX;
  return state.clock->Real() + std::max<int64_t>(0, kPresentMicros - MicrosSincePresent());
}

// After the machine's time moved on: the real clock catches up.
// A program that polls for input between its clock reads wakes for it.
void CatchUp() { clock::CatchUp(*state.clock, player::Polling(), PresentChore); }

// Before the machine shows or sounds something: at its moment.
void Settle() { clock::Settle(*state.clock, PresentChore); }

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

DateTime StartOf(const Options& o, bool live) {
  DateTime dt;  // the reproducible default: 1988-04-05 12:00:00.00
  if (live) {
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

// The first line of a recording: the options that replay it.
std::string RecordHeader(const Session& s) {
  const Options& o = s.options;
  char when[64];
  std::snprintf(when, sizeof when, "--date=%04d-%02d-%02d --time=%02d:%02d:%02d", o.date->year, o.date->month,
                o.date->day, o.time->hour, o.time->minute, o.time->second);
  return s.name + " --script=" + o.record + " --seed=" + std::to_string(*o.seed) + " " + when;
}

}  // namespace

bool Start(Session session, std::string& error) {
  trace::Reset();
  recorder::Close();
  state = State{};
  state.session = std::move(session);
  Session& s = state.session;
  Options& o = s.options;
  const bool live = s.frontEnd && s.frontEnd->RealTime();
  mailbox::Reset(s.frontEnd);
  state.start = StartOf(o, live);
  if (!o.record.empty()) {
    // A recorded run starts from what its replay can name: a seed, and the
    // date and time to the second.
    if (!o.seed) o.seed = std::random_device{}();
    if (!o.date) o.date = state.start;
    if (!o.time) o.time = state.start;
    state.start = StartOf(o, live);
  }
  files::Reset(files::ResolveDataDir(o.dataDir, s.exePath, s.name));
  if (!trace::Open(o.trace, s.keepTrace)) {
    error = "cannot write the trace " + o.trace + " (" + std::strerror(errno) + ")";
    return false;
  }
  if (!o.record.empty() && !recorder::Open(o.record, RecordHeader(s), s.script, error)) {
    trace::Close();
    return false;
  }
  // The real clock starts with the program.
  state.clock = live ? clock::MakeReal() : clock::MakeVirtual();
  player::Start(std::move(s.script), *state.clock, PresentChore);
  return true;
}

int RunProgram(int (*boot)()) {
  int code = boot();
  state.exitCode = code;
  state.endMicros = Now();
  player::WriteDumps();
  Snapshot(state.final);
  state.final.serial = ++state.serial;
  if (state.session.frontEnd) state.session.frontEnd->Present(state.final);
  mailbox::Publish(state.final);
  mailbox::Finished();
  return code;
}

void Finish(int code) {
  recorder::Close();
  WriteFinal();
  trace::Event(state.endMicros / 1000, "exit " + std::to_string(code));
  trace::Close();
  files::Reset(files::state.dataDir);
  state.session.frontEnd = nullptr;  // Main's front end ends with it
}

const Screen& FinalScreen() { return state.final; }

ClockWatch clockWatch = nullptr;

void SetClockWatch(ClockWatch watch) { clockWatch = watch; }

void Queue(const std::vector<script::Group>& groups) { player::Queue(groups); }

void Fatal(const std::string& line, int code) {
  ErrorLine(line);
  recorder::Close();
  // The run stops here, yet it ends like any other: its dumps are still due.
  player::WriteDumps();
  Snapshot(state.final);
  WriteFinal();
  trace::Event(Now() / 1000, "exit " + std::to_string(code));
  trace::Close();
  if (state.session.frontEnd) state.session.frontEnd->Abort();
  std::exit(code);
}

bool IsBreak(const InputEvent& ev) { return script::IsBreak(ev); }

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
  e.cue = "ended, exit code " + std::to_string(code);
  return e;
}

Ending EndingOfRun() {
  const bool byItself = !mailbox::QuitAsked() && !player::LastWasBreak();
  return DecideEnding(state.session.options.hold, byItself, state.final, state.exitCode);
}

}  // namespace core

using core::state;

// ---------------------------------------------------------------- input

void SetInputSink(InputSink sink) {
  player::SetSink(sink);
  player::HandOnHalt();
}

Input WaitInput() {
  if (state.presenting) return Input::None;
  if (core::Live() && (state.dirty || !state.presented)) {
    core::Settle();
    core::Present();
  }
  Input got = player::Wait();
  player::HandOnHalt();
  return got;
}

Input PollInput() {
  if (state.presenting) return Input::None;
  core::MaybePresent();
  Input got = player::Poll();
  player::HandOnHalt();
  return got;
}

// ---------------------------------------------------------------- the screen

void SetScreenSource(ScreenSource source) {
  state.source = source;
  state.dirty = true;
}

void ScreenChanged() {
  core::Settle();
  state.dirty = true;
}

void Snapshot(Screen& out) {
  const bool cells = out.cellsWanted;
  out = Screen{};
  out.cellsWanted = cells;
  if (!state.source) return;
  state.presenting = true;
  state.source(out);
  state.presenting = false;
}

// ---------------------------------------------------------------- time

DateTime StartDateTime() { return state.start; }

int64_t NowMicros() {
  if (state.presenting) return core::Now();
  core::MaybePresent();
  player::Busy();
  player::HandOnHalt();
  if (core::clockWatch) core::clockWatch(core::Now());
  return core::Now();
}

void SleepUntil(int64_t t) {
  if (state.presenting) return;
  state.clock->MoveTo(t);
  core::CatchUp();
  player::Busy();
  player::HandOnHalt();
}

void Pace(int64_t micros) {
  if (state.presenting) return;
  state.clock->Add(micros);
  core::CatchUp();
  core::MaybePresent();
  player::Busy();
  player::HandOnHalt();
}

// ---------------------------------------------------------------- sound

void Tone(int hz) {
  if (hz == state.toneHz) return;
  core::Settle();
  state.toneHz = hz;
  if (state.session.frontEnd) state.session.frontEnd->ToneOn(hz);
  trace::Tone(core::Now() / 1000, hz);
  core::MaybePresent();
}

void Silence() {
  if (state.toneHz == 0) return;
  core::Settle();
  state.toneHz = 0;
  if (state.session.frontEnd) state.session.frontEnd->ToneOff();
  trace::Event(core::Now() / 1000, "silence");
  core::MaybePresent();
}

void Bell() {
  core::Settle();
  if (state.session.frontEnd) state.session.frontEnd->Beep();
  trace::Event(core::Now() / 1000, "bell");
  core::MaybePresent();
}

// ---------------------------------------------------------------- randomness

bool ScriptedDraw(uint32_t bound, uint32_t& value) {
  uint32_t v;
  int line;
  if (!player::Rigged(v, line)) return false;
  if (v >= bound) {
    core::Fatal(player::LineRef(line) + ": random value " + std::to_string(v) + " is not below " +
                    std::to_string(bound) + ", the bound of its draw",
                3);
  }
  value = v;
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
