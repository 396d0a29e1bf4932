// The two clocks, and the real one's catching up with the machine's time.
#include "host/clock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "host/mailbox.h"

namespace host::clock {
namespace {

class Virtual : public Clock {
 public:
  bool Live() const override { return false; }
  // Real time equals the machine's, so Align finds no lead here and adds nothing to what is owed.
  int64_t Real() const override { return Now(); }
  void SleepUntil(int64_t, bool) override {}
  void LetGo(int64_t) override {}
};

class RealTime : public Clock {
 public:
  bool Live() const override { return true; }
  int64_t Real() const override {
    using namespace std::chrono;
    return duration_cast<microseconds>(mailbox::RealClock::now() - start_).count() - letGo_;
  }
  void SleepUntil(int64_t t, bool forInput) override {
    // Undoes Real's subtraction: t + letGo_ after the start is the moment Real returns t.
    // INT64_MAX is mapped apart, since adding to it could overflow.
    mailbox::Wait(t == INT64_MAX ? mailbox::RealClock::time_point::max() : start_ + std::chrono::microseconds(t + letGo_),
                  forInput);
  }
  void LetGo(int64_t micros) override { letGo_ += micros; }

 private:
  mailbox::RealClock::time_point start_ = mailbox::RealClock::now();
  // Microseconds taken off the elapsed time; negative once Align has moved Real forward.
  int64_t letGo_ = 0;
};

}  // namespace

std::unique_ptr<Clock> MakeVirtual() { return std::make_unique<Virtual>(); }
std::unique_ptr<Clock> MakeReal() { return std::make_unique<RealTime>(); }

namespace {

// Sleeps until the real time reaches the machine's, unless a lead under
// `lead` is left.
void Wait(Clock& clock, int64_t lead, bool forInput, Chore chore) {
  if (!clock.Live()) return;
  if (forInput) Repay(clock);
  const int64_t v = clock.Now();
  int64_t real = clock.Real();
  // Too far behind to catch up: the excess is dropped, so Real becomes exactly v + kSlack.
  if (real > v + kSlack) {
    clock.LetGo(real - v - kSlack);
    return;
  }
  clock.leading = v - real >= kShortestSleep;
  if (v - real < lead) return;
  while (real < v) {
    // The chore returns when it is next due, which may cut the sleep short; the loop then runs it
    // again.
    const int64_t again = chore ? chore() : INT64_MAX;
    clock.SleepUntil(std::min(v, again), forInput);
    if (mailbox::QuitAsked() || (forInput && mailbox::Pending())) return;
    real = clock.Real();
  }
  clock.leading = false;
}

}  // namespace

void CatchUp(Clock& clock, bool forInput, Chore chore, int64_t lead) { Wait(clock, lead, forInput, chore); }

void Settle(Clock& clock, Chore chore) {
  // A lead that Wait left unslept is made up here, unless it has shrunk below kShortestSleep.
  if (clock.leading) Wait(clock, kShortestSleep, false, chore);
}

void Align(Clock& clock) {
  const int64_t lead = clock.Now() - clock.Real();
  if (lead > 0) {
    // With the machine 500 ahead, Real jumps up 500 to meet it and 500 is owed; Repay sets Real
    // back by that, so a wait for input sleeps it.
    clock.LetGo(-lead);
    clock.owed += lead;
  }
  clock.leading = false;
}

void Repay(Clock& clock) {
  clock.LetGo(clock.owed);
  clock.owed = 0;
}

}  // namespace host::clock
