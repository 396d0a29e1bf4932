// The player: the queue of script items, the live events that wait for their
// turn behind it, delivery to the machine's sink, rigged draws and dumps.
#include "host/player.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <utility>

#include "host/dump.h"
#include "host/mailbox.h"
#include "host/recorder.h"

namespace host::player {
namespace {

using script::Item;
using Kind = script::Item::Kind;

constexpr int64_t kEmptyPollMicros = 10000;  // what a poll that finds nothing costs

// A live event noticed at a seam call, waiting for its turn.
struct Live {
  script::Group group;  // a key, a code, or a click (move, press, release)
  bool atWait;          // noticed at a wait for input: an input line, else a typed one
  int64_t noticed;      // the machine's time then
};

struct Rig {
  uint32_t value;
  int line;
};

struct State {
  script::Script script;
  clock::Clock* clock = nullptr;
  clock::Chore chore = nullptr;
  size_t scriptEnd = 0;   // the items before it are the script's; live ones follow
  size_t next = 0;        // the item being consumed
  size_t group = 0;       // its next group, when it is an input line
  int64_t lastEvent = 0;  // when the last input went to the machine
  int64_t waitMs = 0;     // `wait` since then
  std::deque<Rig> rigged;
  std::vector<Item> dumps;            // due at the next wait
  std::vector<InputEvent> heldAhead;  // `ahead` keys before the machine has a sink
  std::deque<Live> live;
  uint8_t clicksOpen = 0;  // buttons pressed live and not yet released: bit 1 << button
  bool lastPollEmpty = false;
  bool ranOutReported = false;
  InputSink sink = nullptr;
  std::exception_ptr sinkHalt;  // a halt the sink asked for, handed on at the seam
  bool delivering = false;      // inside the sink: its own seam calls change nothing here
  bool lastBreak = false;
};

State state;

int64_t Now() { return state.clock->Now(); }

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// The machine's sink, kept from unwinding through the host: a halt it throws
// waits until the host's step is done, and events after it are not delivered.
void ToSink(const InputEvent& ev) {
  if (!state.sink || state.sinkHalt) return;
  if (ev.type != InputEvent::Type::Move && ev.type != InputEvent::Type::Release) state.lastBreak = script::IsBreak(ev);
  state.delivering = true;
  try {
    state.sink(ev);
  } catch (...) {
    state.sinkHalt = std::current_exception();
  }
  state.delivering = false;
}

void SendAhead(const InputEvent& ev) {
  if (state.sink) {
    ToSink(ev);
  } else {
    state.heldAhead.push_back(ev);
  }
}

std::vector<Item>& Items() { return state.script.items; }

// Takes in the lines up to the next input line: rigs and `ahead` act now,
// waits add up, dumps wait for the program's next wait.
void Advance() {
  auto& items = Items();
  while (state.next < items.size()) {
    const Item& item = items[state.next];
    switch (item.kind) {
      case Kind::Input:
        if (state.group < item.groups.size()) return;
        state.group = 0;
        break;
      case Kind::Typed: return;
      case Kind::Wait: state.waitMs += item.ms; break;
      case Kind::Rig:
        for (uint32_t v : item.values) state.rigged.push_back({v, item.line});
        break;
      case Kind::Ahead:
        for (const auto& ev : item.keys) SendAhead(ev);
        break;
      case Kind::Dump: state.dumps.push_back(item); break;
    }
    ++state.next;
  }
}

// When the next input may come: the waits since the last one are over.
int64_t Due() { return state.lastEvent + state.waitMs * 1000; }

// A live line whose numbers are fixed joins the queue, and the recording.
void Append(Item item) {
  recorder::Write(item);
  Items().push_back(std::move(item));
}

// The input line at the head of the queue; null when there is none yet. A
// typed live key becomes a line once it is at the head: its time counts
// from the input before it, and is strictly later than its notice.
const Item* Head() {
  Advance();
  if (state.next == Items().size() && !state.live.empty() && !state.live.front().atWait) {
    Live l = std::move(state.live.front());
    state.live.pop_front();
    Item typed;
    typed.kind = Kind::Typed;
    typed.keys = l.group;
    typed.ms = std::max<int64_t>(1, FloorDiv(l.noticed - Due(), 1000) + 1);
    Append(std::move(typed));
  }
  return state.next < Items().size() ? &Items()[state.next] : nullptr;
}

bool LiveWaitAtHead() {
  Advance();
  return state.next == Items().size() && !state.live.empty() && state.live.front().atWait;
}

// A live event noticed at a wait becomes its line once it is handed over:
// `wait MS` (whole milliseconds from the last input) puts it at a time the
// caller has made due.
void FixLiveWait(int64_t ms) {
  Live l = std::move(state.live.front());
  state.live.pop_front();
  if (ms > 0) {
    Item wait;
    wait.kind = Kind::Wait;
    wait.ms = ms;
    Append(std::move(wait));
  }
  Item input;
  input.groups.push_back(std::move(l.group));
  Append(std::move(input));
}

// The input line at the head to the machine: one group, or a typed line's
// keys all at once. The lines after it take effect once it is all in.
void DeliverHead() {
  Item& item = Items()[state.next];
  script::Group g;
  if (item.kind == Kind::Typed) {
    g = item.keys;
    ++state.next;
    state.group = 0;
  } else {
    g = item.groups[state.group++];
    if (state.group == item.groups.size()) {
      ++state.next;
      state.group = 0;
    }
  }
  state.lastEvent = Now();
  state.waitMs = 0;
  state.lastPollEmpty = false;
  for (const auto& ev : g) ToSink(ev);
  Advance();
}

// Typed lines whose time has come go in; true when one did.
bool DeliverTyped() {
  bool any = false;
  for (const Item* h = Head(); h && h->kind == Kind::Typed && Now() >= Due() + h->ms * 1000; h = Head()) {
    DeliverHead();
    any = true;
  }
  return any;
}

// A click is always handed over at a wait, as the script's clicks are.
void Press(const InputEvent& ev) {
  script::Group click(3, ev);
  click[0].type = InputEvent::Type::Move;
  click[2].type = InputEvent::Type::Release;
  state.live.push_back({std::move(click), true, Now()});
  state.clicksOpen |= static_cast<uint8_t>(1 << static_cast<int>(ev.button));
}

// Live events once the script is played: into the queue, as `wait` lines
// when the program waits for input, else as `typed` keys. The pointer's
// moves go to the machine at once and belong to no line; a click's release
// and its moves come with its press. Keys without a name could not be
// replayed, and never reach the machine.
void Notice(bool atWait) {
  if (!mailbox::Pending() || state.next < state.scriptEnd) return;
  const size_t before = state.live.size();
  for (const InputEvent& ev : mailbox::Take()) {
    const auto bit = static_cast<uint8_t>(1 << static_cast<int>(ev.button));
    switch (ev.type) {
      case InputEvent::Type::Move:
        if (!state.clicksOpen) ToSink(ev);
        break;
      case InputEvent::Type::Press: Press(ev); break;
      case InputEvent::Type::Release: state.clicksOpen &= static_cast<uint8_t>(~bit); break;
      case InputEvent::Type::Key:
        if (!script::KeyName(ev.key).empty()) state.live.push_back({{ev}, atWait, Now()});
        break;
      case InputEvent::Type::Code: state.live.push_back({{ev}, true, Now()}); break;
    }
  }
  // A program that waits or polls for input answers it at once: a lead of
  // the machine's time over the real one is let go.
  if (state.live.size() > before && (atWait || state.lastPollEmpty)) clock::Align(*state.clock);
}

void ReportRanOut() {
  if (state.ranOutReported) return;
  state.ranOutReported = true;
  const std::string& name = state.script.name;
  ErrorLine((name.empty() ? "no input script" : name) + ": the script ran out: the program is ended");
}

void CatchUp(bool forInput, int64_t lead = clock::kLead) { clock::CatchUp(*state.clock, forInput, state.chore, lead); }

}  // namespace

void Start(script::Script script, clock::Clock& clock, clock::Chore chore) {
  state = State{};
  state.script = std::move(script);
  state.scriptEnd = state.script.items.size();
  state.clock = &clock;
  state.chore = chore;
  Advance();
}

void Queue(const std::vector<script::Group>& groups) {
  Item item;
  item.groups = groups;
  Items().push_back(std::move(item));
  state.scriptEnd = Items().size();
}

void SetSink(InputSink sink) {
  state.sink = sink;
  if (!sink) return;
  std::vector<InputEvent> held;
  held.swap(state.heldAhead);
  for (const auto& ev : held) ToSink(ev);
}

void HandOnHalt() {
  if (state.sinkHalt) std::rethrow_exception(std::exchange(state.sinkHalt, nullptr));
}

bool LastWasBreak() { return state.lastBreak; }

void Busy() {
  if (state.delivering) return;
  Notice(false);
  DeliverTyped();
}

Input Poll() {
  if (mailbox::QuitAsked()) return Input::Quit;
  if (state.delivering) return Input::None;
  // A poll right after one that found nothing is the program waiting.
  const bool waiting = state.lastPollEmpty;
  Notice(waiting);
  const bool typed = DeliverTyped();
  if (waiting && Now() >= Due()) {
    WriteDumps();  // the program waits: a live run's too, once its script is played
    if (LiveWaitAtHead()) FixLiveWait(FloorDiv(Now() - Due(), 1000));
    const Item* head = Head();
    if (head && head->kind == Kind::Input) {
      DeliverHead();
      return Input::Event;
    }
    if (!head && !state.clock->Live()) {
      ReportRanOut();
      return Input::Quit;
    }
  }
  if (typed) return Input::Event;
  state.lastPollEmpty = true;
  state.clock->Add(kEmptyPollMicros);
  CatchUp(Polling());
  return Input::None;
}

Input Wait() {
  if (mailbox::QuitAsked()) return Input::Quit;
  if (state.delivering) return Input::None;
  Notice(true);
  for (;;) {
    if (LiveWaitAtHead()) {
      // At once, or when the real clock says it came: whole milliseconds on.
      const int64_t at = std::max(Now(), state.clock->Real());
      FixLiveWait(std::max<int64_t>(0, CeilDiv(at - Due(), 1000)));
    }
    if (const Item* head = Head()) {
      state.clock->MoveTo(Due() + (head->kind == Kind::Typed ? head->ms * 1000 : 0));
      CatchUp(false, clock::kShortestSleep);
      if (mailbox::QuitAsked()) return Input::Quit;
      WriteDumps();
      DeliverHead();
      return Input::Event;
    }
    if (!state.clock->Live()) {
      WriteDumps();
      ReportRanOut();
      return Input::Quit;
    }
    // Nothing to play: the live user's turn, the screen kept up meanwhile.
    WriteDumps();
    clock::Repay(*state.clock);
    state.clock->SleepUntil(state.chore ? state.chore() : INT64_MAX, true);
    if (mailbox::QuitAsked()) return Input::Quit;
    Notice(true);
  }
}

bool Polling() { return state.lastPollEmpty && state.next >= state.scriptEnd; }

bool Rigged(uint32_t& value, int& line) {
  if (state.rigged.empty()) return false;
  value = state.rigged.front().value;
  line = state.rigged.front().line;
  state.rigged.pop_front();
  return true;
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

std::string LineRef(int line) { return state.script.name + ":" + std::to_string(line); }

}  // namespace host::player
