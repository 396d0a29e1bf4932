// The presenter shared by the live front ends: the handoff of screens, the
// blink clock, the frame cap and the held ending.
#include "host/presenter.h"

#include <algorithm>
#include <utility>

namespace host::presenter {
namespace {

// 60 Hz frames per phase, as the CGA's character clock divides them.
constexpr int64_t kCursorFrames = 8;
constexpr int64_t kBlinkFrames = 16;

// Sixty frames a second is 3 frames in 50000 micros, kept in whole numbers so that nothing drifts.
// MicrosOfFrame rounds up, so the moment it gives already lies in that frame: frame 8 starts at
// 133334, which maps back to 8, while 133333 would still be frame 7 and a wake then would find the
// old phase.
int64_t FrameAt(int64_t micros) { return micros * 3 / 50000; }
int64_t MicrosOfFrame(int64_t frame) { return (frame * 50000 + 2) / 3; }

}  // namespace

bool Blinks(const Cell& c) { return c.blink && !c.graphics && c.fg != (c.bg & 7); }

// Even periods are on. At 300000 micros the frame is 18: 18 / 8 = 2 shows the cursor, 18 / 16 = 1
// hides the blinking characters.
Phase PhaseAt(int64_t micros) {
  int64_t frame = FrameAt(micros);
  return Phase{(frame / kCursorFrames) % 2 == 0, (frame / kBlinkFrames) % 2 == 0};
}

int64_t NextPhaseChange(int64_t micros, bool cursor, bool blink) {
  // The blink period is a multiple of the cursor's, so the cursor decides.
  int64_t step = cursor ? kCursorFrames : blink ? kBlinkFrames : 0;
  if (step == 0) return -1;
  // The start of the period after the current one, so it is later than `micros`: at 200000 with a
  // cursor, frame 12 leads to frame 16, at 266667.
  return MicrosOfFrame((FrameAt(micros) / step + 1) * step);
}

bool CursorShown(const Screen& s) {
  const Cursor& c = s.cursor;
  return c.visible && c.col >= 0 && c.col < kCols && c.row >= 0 && c.row < kRows &&
         c.col * s.cellWidth < s.width && c.row * s.cellHeight < s.height;
}

bool BlinkShown(const Screen& s) { return std::any_of(s.cells.begin(), s.cells.end(), Blinks); }

void State::Reset(Config c) {
  config = std::move(c);
  {
    std::lock_guard<std::mutex> guard(lock);
    pending = Screen{};
    fresh = false;
    exitCode = 0;
  }
  finished = false;
  shown = Screen{};
  haveScreen = cursorShown = blinkShown = false;
  phase = Phase{};
  screenStale = phaseStale = redraw = false;
  lastDraw = 0;
  drawnOnce = false;
  holding = false;
  ending = core::Ending{};
  holdEnd = -1;
  holdOver = false;
}

void Present(State& s, const Screen& screen) {
  bool wake;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.pending = screen;
    // A screen not yet taken is overwritten, so the user's thread gets only the newest, and the
    // wake already sent for it serves both.
    wake = !s.fresh;
    s.fresh = true;
  }
  if (wake && s.config.wake) s.config.wake();
}

void Finished(State& s, int code) {
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.exitCode = code;
  }
  // Set after the exit code, so a thread that sees the flag also finds the code in place.
  s.finished = true;
  if (s.config.wake) s.config.wake();
}

bool Take(State& s) {
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.fresh) return false;
    // `pending` is left with the screen shown before; clearing `fresh` keeps that one from being
    // taken again.
    std::swap(s.shown, s.pending);
    s.fresh = false;
  }
  s.haveScreen = true;
  s.cursorShown = s.config.cursorBlinks && CursorShown(s.shown);
  s.blinkShown = BlinkShown(s.shown);
  s.screenStale = true;
  return true;
}

bool Update(State& s, int64_t now) {
  // Read before the screen is taken: the program's last screen came first.
  const bool finished = s.finished;
  Take(s);
  bool began = false;
  if (finished && !s.holding) {
    began = true;
    s.holding = true;
    s.ending = core::EndingOfRun();
    s.ending.cue += ": " + s.config.waysOut;
    s.holdOver = s.holdOver || !s.ending.hold;  // a key may have come first
    // Without seconds `holdEnd` stays -1, and only EndHold lets the screen go.
    if (s.ending.hold && s.ending.seconds > 0) s.holdEnd = now + static_cast<int64_t>(s.ending.seconds * 1e6);
    // The held screen stands still.
    s.cursorShown = s.blinkShown = false;
    s.screenStale = true;
  }
  const Phase phase = s.holding ? kEndedPhase : PhaseAt(now);
  // A phase flip makes the picture stale only where something on the screen shows it, so a screen
  // without blinking parts is not redrawn.
  if ((phase.cursorOn != s.phase.cursorOn && s.cursorShown) || (phase.blinkOn != s.phase.blinkOn && s.blinkShown)) {
    s.phaseStale = true;
  }
  s.phase = phase;
  return began;
}

bool Stale(const State& s) { return s.screenStale || s.phaseStale || s.redraw; }

bool DrawDue(const State& s, int64_t now) {
  return Stale(s) && (s.holding || !s.drawnOnce || now >= s.lastDraw + s.config.frameMicros);
}

void Drawn(State& s, int64_t now) {
  s.screenStale = s.phaseStale = s.redraw = false;
  s.lastDraw = now;
  s.drawnOnce = true;
}

void EndHold(State& s) { s.holdOver = true; }

bool Over(const State& s, int64_t now) {
  // Even when a key came before the ending, the last screen must be drawn first.
  return s.holding && !Stale(s) && (s.holdOver || (s.holdEnd >= 0 && now >= s.holdEnd));
}

int64_t WakeAt(const State& s, int64_t now) {
  int64_t at = -1;
  auto sooner = [&](int64_t t) { at = at < 0 ? t : std::min(at, t); };
  // A draw held back by the cap wakes the loop when the cap allows it: last drawn at 100000 with
  // 16667 a frame, at 116667.
  if (Stale(s)) sooner(s.drawnOnce ? s.lastDraw + s.config.frameMicros : now);
  if (s.holdEnd >= 0) sooner(s.holdEnd);
  if (!s.holding) {
    const int64_t blink = NextPhaseChange(now, s.cursorShown, s.blinkShown);
    if (blink >= 0) sooner(blink);
  }
  return at;
}

}  // namespace host::presenter
