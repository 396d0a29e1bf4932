// What every live front end does between the program and the user's eyes,
// whatever it draws with: the screen handed over from the program's thread,
// the monitor's blink clock, at most one draw a frame, and the end of the
// run (the last screen held with the words that say so, until a key, a
// click or the hold's seconds). A front end's loop asks it, once a pass,
// what changed, whether to draw and when to wake next; nothing here blocks.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "host/core.h"
#include "host/host.h"

namespace host::presenter {

// ---------------------------------------------------------------- the blink clock

// The CGA's blink clock, for every front end: the cursor toggles every 8
// frames of 60 Hz (133 ms), blinking characters every 16 (267 ms).
struct Phase {
  bool cursorOn = true;
  bool blinkOn = true;
  bool operator==(const Phase&) const = default;
};
Phase PhaseAt(int64_t micros);
// When the next phase that matters changes (micros), -1 when none matters.
int64_t NextPhaseChange(int64_t micros, bool cursor, bool blink);
// A text cell whose foreground blinks (the attribute's blink bit over a
// background of 0..7, in another colour than that background).
bool Blinks(const Cell& c);
// Whether the picture of `screen` changes with the phases.
bool CursorShown(const Screen& screen);
bool BlinkShown(const Screen& screen);
// The still picture of an ended run: no cursor, blinking characters shown.
constexpr Phase kEndedPhase{false, true};

// ---------------------------------------------------------------- the presenter

struct Config {
  int64_t frameMicros = 16667;  // at most one draw this often
  bool cursorBlinks = true;     // the front end draws the cursor (a terminal's blinks by itself)
  std::string waysOut;          // how the user lets a held screen go: "press a key"
  std::function<void()> wake;   // any thread: wakes the user's thread
};

struct State {
  Config config;
  // Shared with the program's thread, under `lock`.
  std::mutex lock;
  Screen pending;
  bool fresh = false;
  std::atomic<bool> finished{false};
  int exitCode = 0;

  // The user's thread.
  Screen shown;
  bool haveScreen = false;
  bool cursorShown = false, blinkShown = false;  // whether the phases show in `shown`
  Phase phase;
  bool screenStale = false;  // a new screen waits to be drawn
  bool phaseStale = false;   // only the phase has changed since the last draw
  bool redraw = false;       // the front end must draw all of it again
  int64_t lastDraw = 0;
  bool drawnOnce = false;
  bool holding = false;      // the program has ended: the ending below holds
  core::Ending ending;
  int64_t holdEnd = -1;
  bool holdOver = false;

  void Reset(Config config);
};

// Program thread: a screen to show. Wakes the user's thread unless it has a
// screen still to take (it is awake then).
void Present(State& s, const Screen& screen);
// Program thread, once the program has returned its exit code.
void Finished(State& s, int code);

// User's thread: takes a fresh screen if one came; true when it did.
bool Take(State& s);
// User's thread, at the top of each pass of its loop at `now` (micros of
// its own steady clock): takes a fresh screen, starts the ending once the
// program has ended (true in the pass that starts it), moves the phase on.
bool Update(State& s, int64_t now);
// Something waits to be drawn and the frame cap allows it now: the last
// screen of the run goes out at once, however soon after the one before.
bool DrawDue(const State& s, int64_t now);
bool Stale(const State& s);
void Drawn(State& s, int64_t now);
// The user let the held screen go (a key, a click, the window closed, the
// terminal gone).
void EndHold(State& s);
// The loop may leave: the run is over and its ending too.
bool Over(const State& s, int64_t now);
// The latest moment the loop must wake on its own (micros), -1 never: the
// next blink phase that shows, the end of the hold, a draw held back.
int64_t WakeAt(const State& s, int64_t now);

}  // namespace host::presenter
