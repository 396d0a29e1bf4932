// The speaker through SDL's audio, loaded at run time: the window's player
// does the work; the terminal only starts it and feeds it.
#include <atomic>

#include "host/terminal/speaker.h"
#include "host/window/sound.h"

namespace host::terminal::speaker {
namespace {

std::atomic<bool> started{false};

}  // namespace

bool Start() {
  // The player's own thread loads SDL and opens the device at the first
  // sound, so a silent run never loads them.
  window::sound::Open(false);
  started = true;
  return true;
}

bool Play(int hz) {
  if (!started || window::sound::Failed()) return false;
  window::sound::Push(window::sound::Micros(), hz < 0 ? window::sound::kBeepEvent : hz);
  return true;
}

void Mute() {
  if (started) window::sound::Mute();
}

void Stop() {
  if (started.exchange(false)) window::sound::Close();
}

}  // namespace host::terminal::speaker
