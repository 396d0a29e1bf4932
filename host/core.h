// The core's own interface for Main, the headless front end and the test API:
// starting a session, running the program in it and finishing it.
#pragma once

#include <cstdint>
#include <string>

#include "host/frontend.h"
#include "host/options.h"
#include "host/script.h"

namespace host::core {

struct Session {
  Options options;
  script::Script script;
  std::string name = "program";        // for the data folder
  std::string dosName = "PROGRAM.EXE";
  std::string exePath;                 // for the data folder
  FrontEnd* frontEnd = nullptr;        // null: headless without one (tests)
  bool keepTrace = false;              // trace lines kept for tests
};

// Resets every part of the core and starts a session. False with a one-line
// message when the trace cannot be written.
bool Start(Session session, std::string& error);
// Program thread: runs the program, then renders and keeps the final screen
// and writes the dumps the script still has due. Returns the exit code.
int RunProgram(int (*boot)());
// After the program: --screen and --png, the trace's exit line. Closes the
// session's files; the final screen and trace lines stay for inspection.
void Finish(int code);
const Screen& FinalScreen();
// Tests: called with the virtual time at every reading of the headless
// clock, on the program's thread; null for none. Outlives sessions.
using ClockWatch = void (*)(int64_t micros);
extern ClockWatch clockWatch;
void SetClockWatch(ClockWatch watch);
// Tests: input groups after everything the script holds.
void Queue(const std::vector<script::Group>& groups);

// How a window or terminal run ends: whether the last screen stays up, and
// the words that say the program has ended.
struct Ending {
  bool hold = false;    // keep the last screen until a key, a click or `seconds`
  double seconds = -1;  // --hold=S; < 0 until a key or click
  std::string cue;      // "ended, exit code 0"; the front end adds how to go on
};
// The rule itself: a screen is held only when it shows something and the
// program ended by itself (not by a break, a closed window or lost input).
Ending DecideEnding(double hold, bool byItself, const Screen& last, int code);
// False for a screen that shows nothing: one colour everywhere, no text.
bool ShowsSomething(const Screen& screen);
// User's thread, once ProgramFinished(): the ending of this run.
Ending EndingOfRun();
// A key or code that is the machine's break (Ctrl-C, Ctrl-Break).
bool IsBreak(const InputEvent& ev);

// Ends the run at once (a rigged draw out of range): the trace's last lines,
// the front end's cleanup, then the process ends.
[[noreturn]] void Fatal(const std::string& line, int code);

}  // namespace host::core
