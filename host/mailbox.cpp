// The mailbox: one mutex and one condition for the two threads, an atomic
// flag beside them for the program's hot seam calls.
#include "host/mailbox.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace host {
namespace mailbox {
namespace {

// The mutex guards live, finished and latest. The two atomics are also written under it, so a
// waiter that has just found them false under the lock cannot miss the notify that follows; being
// atomic, they can still be read without the lock.
struct Shared {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<InputEvent> live;
  std::atomic<bool> pending{false};  // live is not empty
  std::atomic<bool> quit{false};
  bool finished = false;
  Screen latest;
};

Shared shared;
FrontEnd* yielder = nullptr;  // the page's front end, whose thread the program shares

}  // namespace

void Reset(FrontEnd* frontEnd) {
  std::lock_guard<std::mutex> lock(shared.mutex);
  shared.live.clear();
  shared.pending = false;
  shared.quit = false;
  shared.finished = false;
  shared.latest = Screen{};
  // Wait reads this pointer without the lock, so it has to be settled before the program first
  // waits.
  yielder = frontEnd && frontEnd->SharesThread() ? frontEnd : nullptr;
}

bool Pending() { return shared.pending.load(std::memory_order_acquire); }

std::vector<InputEvent> Take() {
  std::lock_guard<std::mutex> lock(shared.mutex);
  std::vector<InputEvent> out(shared.live.begin(), shared.live.end());
  shared.live.clear();
  // Cleared in the same locked step as the queue: an event posted right afterwards sets the flag
  // again and is not lost.
  shared.pending = false;
  return out;
}

bool QuitAsked() { return shared.quit.load(std::memory_order_acquire); }

void Wait(RealClock::time_point deadline, bool forInput) {
  // The quit ends every wait, but a live event ends only a wait for input; a plain sleep leaves it
  // in the queue.
  auto ready = [&] { return shared.quit || (forInput && shared.pending); };
  if (yielder) {
    // The page's handlers post while the program is away.
    if (ready()) return;
    const bool none = deadline == RealClock::time_point::max();
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - RealClock::now()).count();
    if (!none && left <= 0) return;
    yielder->Yield(none ? -1 : left, forInput);
    return;
  }
  std::unique_lock<std::mutex> lock(shared.mutex);
  if (deadline == RealClock::time_point::max()) {
    shared.wake.wait(lock, ready);
  } else {
    shared.wake.wait_until(lock, deadline, ready);
  }
}

void Publish(const Screen& screen) {
  std::lock_guard<std::mutex> lock(shared.mutex);
  // Nobody is notified, since wake serves only the program's waits; the user's thread asks through
  // LatestScreen.
  shared.latest = screen;
}

void Finished() {
  std::lock_guard<std::mutex> lock(shared.mutex);
  shared.finished = true;
}

}  // namespace mailbox

namespace core {

void PostEvent(const InputEvent& ev) {
  {
    std::lock_guard<std::mutex> lock(mailbox::shared.mutex);
    mailbox::shared.live.push_back(ev);
    mailbox::shared.pending = true;
  }
  // Notified after the lock is released, so the woken thread does not at once block on it.
  mailbox::shared.wake.notify_all();
}

void PostQuit() {
  {
    std::lock_guard<std::mutex> lock(mailbox::shared.mutex);
    mailbox::shared.quit = true;
  }
  mailbox::shared.wake.notify_all();
}

bool LatestScreen(Screen& out, uint64_t& serial) {
  std::lock_guard<std::mutex> lock(mailbox::shared.mutex);
  // Serial 0 is the empty screen Reset leaves. Serials are compared for difference, not order: a
  // caller holding 7 gets false until another number is published.
  if (mailbox::shared.latest.serial == 0 || mailbox::shared.latest.serial == serial) return false;
  out = mailbox::shared.latest;
  serial = mailbox::shared.latest.serial;
  return true;
}

bool ProgramFinished() {
  std::lock_guard<std::mutex> lock(mailbox::shared.mutex);
  return mailbox::shared.finished;
}

}  // namespace core
}  // namespace host
