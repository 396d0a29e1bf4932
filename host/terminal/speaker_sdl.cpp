// The speaker through SDL's audio, loaded at run time: the shared player
// does the work; the terminal only starts it and feeds it.
#include <atomic>

#include "host/sound/sound.h"
#include "host/terminal/speaker.h"

namespace host::terminal::speaker {
namespace {

std::atomic<bool> started{false};

}  // namespace

bool Start() {
  // The player's own thread loads SDL and opens the device at the first
  // sound, so a silent run never loads them.
  sound::Open(false);
  started = true;
  return true;
}

bool Play(int hz) {
  if (!started || sound::Failed()) return false;
  sound::Push(sound::Micros(), hz < 0 ? sound::kBeepEvent : hz);
  return true;
}

void Mute() {
  if (started) sound::Mute();
}

void Stop() {
  if (started.exchange(false)) sound::Close();
}

}  // namespace host::terminal::speaker
