// The machine's one timeline. Its time (microseconds since the start) is
// virtual in every front end and moves on only by what the program does: a
// paced stretch of work, a wait until a time, an empty poll, a clock read in
// a new hundredth, a blocking read that jumps to its event. A live front end
// runs a real clock beside it that only waits for the machine's time: after
// the time moved on, it sleeps until the real time has caught up.
#pragma once

#include <cstdint>
#include <memory>

namespace host::clock {

class Clock {
 public:
  virtual ~Clock() = default;

  // The machine's time.
  int64_t Now() const { return now_; }
  // The machine's time moves on to `t` (never back) or by `micros`.
  void MoveTo(int64_t t) {
    if (t > now_) now_ = t;
  }
  void Add(int64_t micros) { now_ += micros; }

  // True for a real clock: the front end shows the run as it happens.
  virtual bool Live() const = 0;
  // The real time on the machine's scale: the virtual clock has no other
  // time than the machine's; a real one counts from the start, less the real
  // time it let go.
  virtual int64_t Real() const = 0;
  // Sleeps until Real() reaches `t` (INT64_MAX: no time), a quit, or (with
  // `forInput`) a live event; it may return sooner. The virtual clock never
  // sleeps.
  virtual void SleepUntil(int64_t t, bool forInput) = 0;
  // Real time the machine fell behind by (a long stretch of the program's own
  // work, a stop of the process) is let go, so that what follows keeps its
  // pace: Real() is set back by `micros`.
  virtual void LetGo(int64_t micros) = 0;

  // The machine's time may be ahead of the real one: set by CatchUp.
  bool leading = false;
  // Real time the real clock was set ahead by (Align), to be given back
  // while the program waits for input and nothing shows it.
  int64_t owed = 0;

 private:
  int64_t now_ = 0;
};

std::unique_ptr<Clock> MakeVirtual();
std::unique_ptr<Clock> MakeReal();

// The real clock's part of a seam call, after the machine's time moved on:
// a lead of the machine's time up to kLead is left to add up while nothing
// shows it (a pause, a loop of polls and clock reads costs one sleep a
// kLead); a longer one is slept until the real time has caught up. A lag
// longer than kSlack is let go. `chore` runs before each sleep and says by
// when it wants to run again (real time on the machine's scale; INT64_MAX:
// not at all). With `forInput` a live event ends the wait early. Nothing of
// this changes the machine's time. Where the moment itself matters (a
// blocking read hands over input at its time), `lead` is kShortestSleep.
constexpr int64_t kLead = 200000;
constexpr int64_t kSlack = 20000;
constexpr int64_t kShortestSleep = 2000;  // a sleep that short costs more than it gives
using Chore = int64_t (*)();
void CatchUp(Clock& clock, bool forInput, Chore chore, int64_t lead = kLead);
// Before the machine shows or sounds something: the lead is slept away, so
// that it comes when the machine's time says. Cheap when there is none.
void Settle(Clock& clock, Chore chore);
// Live input the program answers at once: the lead is let go instead, the
// real clock set to the machine's time. It is given back at the program's
// next waits for input (a blocking read, the sleeps of a loop of polls), so
// that the machine's clock keeps to the real one.
void Align(Clock& clock);
void Repay(Clock& clock);

}  // namespace host::clock
