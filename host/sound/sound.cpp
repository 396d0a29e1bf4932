// The speaker's event queue and its PolyBLEP square-wave voices; the device
// that pulls them lives in device.cpp.
#include "host/sound/sound.h"

#include <algorithm>
#include <chrono>

namespace host::sound {

State& state = *new State;

void State::Reset() {
  std::lock_guard<std::mutex> guard(lock);
  head = count = 0;
  tone = beep = Voice{};
  beepLeft = 0;
  windowStart = -1;
  delay = 0;
  silentSince = -1;
  device = Device::Closed;
  id = 0;
  wanted = idle = stopping = false;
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

bool Quiet(const Voice& v) { return !v.on && v.level == 0; }

}  // namespace

void Push(int64_t micros, int hz) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.device == Device::Failed) return;
    size_t cap = state.queue.size();
    if (state.count == cap) {
      // The device has stalled: keep where the speaker ends up.
      state.queue[(state.head + cap - 1) % cap] = Event{micros, hz};
    } else {
      state.queue[(state.head + state.count) % cap] = Event{micros, hz};
      ++state.count;
    }
    state.idle = false;
    if (state.device == Device::Closed && !state.wanted) wake = state.wanted = true;
  }
  if (wake) state.changed.notify_all();
}

void Render(float* out, int n, int64_t now) {
  size_t taken = 0;
  bool queued;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    size_t cap = state.queue.size();
    while (state.count > 0 && state.queue[state.head].micros < now) {
      state.taken[taken++] = state.queue[state.head];
      state.head = (state.head + 1) % cap;
      --state.count;
    }
    queued = state.count > 0;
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
  // Long enough silence lets the device go.
  if (queued || !Quiet(state.tone) || !Quiet(state.beep)) {
    state.silentSince = -1;
  } else if (state.silentSince < 0) {
    state.silentSince = now;
    state.delay = 0;  // nothing is late any more: the next sound plays on time
  } else if (now - state.silentSince >= kIdleCloseMicros) {
    bool wake = false;
    {
      std::lock_guard<std::mutex> guard(state.lock);
      wake = !state.idle && state.count == 0;
      if (wake) state.idle = true;
    }
    if (wake) state.changed.notify_all();
  }
}

int64_t Micros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool Failed() {
  std::lock_guard<std::mutex> guard(state.lock);
  return state.device == Device::Failed;
}

}  // namespace host::sound
