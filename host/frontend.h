// The other side of the seam: what a front end (window, terminal, headless)
// gives the core, and what the core gives a front end. The core owns the
// script, the clock, the event queue and the trace; a front end shows frames,
// plays sound and feeds live input.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/host.h"
#include "host/options.h"

namespace host {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Runs `program` (which returns the exit code) and shows it until it ends
  // and the hold is over; returns the exit code. Real-time front ends run the
  // program on a thread of its own and keep the calling thread for the user.
  virtual int Run(const std::function<int()>& program) = 0;

  // Program thread: a screen to show (a copy the front end may keep).
  virtual void Present(const Screen& screen) { (void)screen; }
  // Program thread: sound, at NowMicros().
  virtual void ToneOn(int hz) { (void)hz; }
  virtual void ToneOff() {}
  virtual void Beep() {}
  // Program thread: the run stops at once (the process is about to end);
  // give the user back the terminal or the screen.
  virtual void Abort() {}

  // Real time (window, terminal) or virtual time (headless).
  virtual bool RealTime() const = 0;
  // Whether the screens it is given need their cells (Screen::cellsWanted):
  // a front end that shows the pixels alone says no.
  virtual bool WantsCells() const { return true; }

  // A front end whose program runs on the page's own thread (the browser's)
  // must never have that thread blocked: the core's waits call Yield, which
  // gives the thread back until NowMicros() reaches `deadline` (-1: none) or,
  // when `forInput`, until live input or a quit is posted. It may return
  // sooner; the core then looks again.
  virtual bool SharesThread() const { return false; }
  virtual void Yield(int64_t deadline, bool forInput) { (void)deadline, (void)forInput; }
};

// Front ends, made by their own modules. `MakeWindow` returns null when the
// program was built without SDL2 or no window can be opened; SDL and the
// sound system say nothing on standard error either way.
std::unique_ptr<FrontEnd> MakeHeadless(const Options& options);
std::unique_ptr<FrontEnd> MakeWindow(const Options& options, const ProgramInfo& info);
std::unique_ptr<FrontEnd> MakeTerminal(const Options& options, const ProgramInfo& info);
std::unique_ptr<FrontEnd> MakeWeb(const Options& options, const ProgramInfo& info);  // the page's canvas
bool WindowAvailable();  // built with SDL2 and a display is named
// Why the last MakeWindow returned null, as a phrase for the user's line
// ("cannot reach the display :99").
std::string WindowProblem();

namespace core {

// UI thread: a live event (key, mouse) for the program. Thread-safe.
void PostEvent(const InputEvent& ev);
// UI thread: the user closed the window or hung up; the program ends at its
// next wait for input, through its exit routines (exit code 255).
void PostQuit();
// The latest screen the program presented, and whether it is newer than
// `serial`. Thread-safe.
bool LatestScreen(Screen& out, uint64_t& serial);
// True once the program's thread has returned.
bool ProgramFinished();

}  // namespace core
}  // namespace host
