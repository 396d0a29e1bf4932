// The window's speaker: the event queue, the PolyBLEP square-wave voices and
// the SDL audio device that pulls them.
#include "host/window/sound.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

namespace host::window::sound {

State state;

void State::Reset() {
  std::lock_guard<std::mutex> guard(lock);
  head = count = 0;
  tone = beep = Voice{};
  beepLeft = 0;
  windowStart = -1;
  device = 0;
}

namespace {

constexpr float kVolume = 0.25f;         // -12 dBFS peak
constexpr double kRamp = 1.0 / 48;       // full level in 1 ms
constexpr int kBeepHz = 1000;
constexpr int kBeepSamples = kRate / 10;  // 100 ms

// The PolyBLEP correction that takes the alias out of a step at phase 0.
double Blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

double Next(Voice& v) {
  double target = v.on ? 1 : 0;
  v.level = v.level < target ? std::min(v.level + kRamp, target) : std::max(v.level - kRamp, target);
  if (v.level == 0) return 0;
  double half = v.phase + 0.5;
  if (half >= 1) half -= 1;
  double s = (v.phase < 0.5 ? 1 : -1) + Blep(v.phase, v.step) - Blep(half, v.step);
  v.phase += v.step;
  if (v.phase >= 1) v.phase -= 1;
  return v.level * s;
}

void Synthesize(float* out, int n) {
  for (int i = 0; i < n; ++i) {
    if (state.beepLeft > 0 && --state.beepLeft == 0) state.beep.on = false;
    out[i] = kVolume * static_cast<float>(Next(state.tone) + Next(state.beep));
  }
}

void Apply(const Event& e) {
  if (e.hz == kBeepEvent) {
    state.beep.step = static_cast<double>(kBeepHz) / kRate;
    state.beep.on = true;
    state.beepLeft = kBeepSamples;
    return;
  }
  // Above half the sample rate a square wave has nothing to play.
  state.tone.on = e.hz > 0 && e.hz < kRate / 2;
  if (state.tone.on) state.tone.step = static_cast<double>(e.hz) / kRate;
}

void Callback(void*, Uint8* stream, int len) {
  Render(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)), Micros());
}

}  // namespace

void Push(int64_t micros, int hz) {
  std::lock_guard<std::mutex> guard(state.lock);
  size_t cap = state.queue.size();
  if (state.count == cap) {
    // The device has stalled: keep where the speaker ends up.
    state.queue[(state.head + cap - 1) % cap] = Event{micros, hz};
    return;
  }
  state.queue[(state.head + state.count) % cap] = Event{micros, hz};
  ++state.count;
}

void Render(float* out, int n, int64_t now) {
  size_t taken = 0;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    size_t cap = state.queue.size();
    while (state.count > 0 && state.queue[state.head].micros < now) {
      state.taken[taken++] = state.queue[state.head];
      state.head = (state.head + 1) % cap;
      --state.count;
    }
  }
  // The buffer stands for the time since the last one; after a stall (or at
  // the start) for one buffer's time.
  int64_t nominal = static_cast<int64_t>(n) * 1000000 / kRate;
  int64_t span = now - state.windowStart;
  if (state.windowStart < 0 || span <= 0 || span > 4 * nominal) {
    state.windowStart = now - nominal;
    span = nominal;
  }
  int at = 0;
  for (size_t i = 0; i < taken; ++i) {
    const Event& e = state.taken[i];
    int64_t place = (e.micros - state.windowStart) * n / std::max<int64_t>(span, 1);
    int to = static_cast<int>(std::clamp<int64_t>(place, at, n));
    Synthesize(out + at, to - at);
    Apply(e);
    at = to;
  }
  Synthesize(out + at, n - at);
  state.windowStart = now;
}

int64_t Micros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = Callback;
  // No changes allowed: SDL converts to whatever the device wants.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  state.device = id;
  SDL_PauseAudioDevice(id, 0);
  return true;
}

void Close() {
  if (state.device == 0) return;
  SDL_CloseAudioDevice(state.device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  state.Reset();
}

}  // namespace host::window::sound
