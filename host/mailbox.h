// The handoff between the user's thread and the program's: live events as
// the front end posts them, the quit, the latest screen and the end. The
// program's thread looks for live events at its seam calls through a flag
// that costs no lock, and waits here for a time, an event or the quit.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "host/frontend.h"
#include "host/host.h"

namespace host::mailbox {

using RealClock = std::chrono::steady_clock;

// Empties the box for a new session; `frontEnd` (may be null) yields the
// page's thread where the program shares it.
void Reset(FrontEnd* frontEnd);

// Program thread: true when live events are waiting (no lock taken).
bool Pending();
// Program thread: the live events posted so far, in order; the box is empty after.
std::vector<InputEvent> Take();
bool QuitAsked();

// Program thread: waits until `deadline` passes, the quit comes, or, with
// `forInput`, a live event is posted; RealClock::time_point::max() is no
// deadline. It may return sooner: the caller looks again.
void Wait(RealClock::time_point deadline, bool forInput);

// Program thread: the screen it presented, for the user's thread.
void Publish(const Screen& screen);
// Program thread: the program has returned.
void Finished();

}  // namespace host::mailbox
