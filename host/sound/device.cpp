// The speaker's audio device: a manager thread opens it off the drawing path,
// closes it and SDL's audio after a stretch of silence (an open device wakes
// its thread about a hundred times a second even when paused) and opens them
// again for the next sound, which then plays a little late rather than cut.
#include <algorithm>

#include "host/sdl/sdl.h"
#include "host/sound/sound.h"

namespace host::sound {
namespace {

void Callback(void*, Uint8* stream, int len) {
  Render(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)), Micros() - state.delay);
}

// The manager's thread, without the lock: SDL takes its own device lock,
// which the callback holds while it takes ours.
uint32_t OpenDevice() {
  if (!sdl::Load()) return 0;
  if (!sdl::api.WasInit(SDL_INIT_AUDIO)) {
    sdl::QuietSound();
    if (sdl::api.InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = Callback;
  // No changes allowed: SDL converts to whatever the device wants.
  return sdl::api.OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

// SDL's audio keeps threads of its own (ALSA's hotplug watch wakes ten
// times a second) while it is started, device or not.
void QuitAudio() {
  if (sdl::api.WasInit(SDL_INIT_AUDIO)) sdl::api.QuitSubSystem(SDL_INIT_AUDIO);
}

void Manage() {
  std::unique_lock<std::mutex> lock(state.lock);
  for (;;) {
    state.changed.wait(lock, [] {
      return state.stopping || (state.device == Device::Closed && state.wanted) ||
             (state.device == Device::Open && state.idle);
    });
    if (state.stopping) break;
    if (state.device == Device::Closed) {
      state.device = Device::Opening;
      lock.unlock();
      uint32_t id = OpenDevice();
      lock.lock();
      state.wanted = false;
      if (id == 0) {
        state.device = Device::Failed;
        state.count = 0;
        lock.unlock();
        QuitAudio();
        lock.lock();
        break;
      }
      state.id = id;
      state.device = Device::Open;
      state.idle = false;
      state.windowStart = -1;
      state.silentSince = -1;
      // What was made while the device opened plays from its first buffer on.
      state.delay = state.count > 0
                        ? std::clamp<int64_t>(Micros() - state.queue[state.head].micros, 0, kMaxCatchUpMicros)
                        : 0;
      lock.unlock();
      sdl::api.PauseAudioDevice(id, 0);
      lock.lock();
    } else {
      uint32_t id = state.id;
      lock.unlock();
      sdl::api.CloseAudioDevice(id);
      QuitAudio();
      lock.lock();
      state.id = 0;
      state.device = Device::Closed;
      state.idle = false;
      state.wanted = state.count > 0;  // a sound that came while it closed
    }
  }
  uint32_t id = state.device == Device::Open ? state.id : 0;
  lock.unlock();
  if (id) sdl::api.CloseAudioDevice(id);
  if (sdl::Load()) QuitAudio();
}

}  // namespace

void Open(bool now) {
  if (state.manager.joinable()) return;
  state.Reset();
  state.wanted = now;
  state.manager = std::thread(Manage);
}

bool Started() { return state.manager.joinable(); }

void Mute() {
  uint32_t id;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    id = state.device == Device::Open ? state.id : 0;
  }
  if (id) sdl::api.PauseAudioDevice(id, 1);
}

void Close() {
  if (!state.manager.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    state.stopping = true;
  }
  state.changed.notify_all();
  state.manager.join();
  state.Reset();
}

}  // namespace host::sound
