// The window's speaker: tone changes stamped with the time they were made,
// played one audio buffer later at their place inside it, as band-limited
// square waves, so that a sweep of quick steps is heard as a chirp and a tone
// of a few milliseconds is heard at all.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

namespace host::window::sound {

constexpr int kRate = 48000;
constexpr int kBufferSamples = 512;  // 10.7 ms a buffer
constexpr int kBeepEvent = -1;       // Event::hz of the short beep

struct Event {
  int64_t micros = 0;  // Micros() when it was made
  int hz = 0;          // > 0 a tone, 0 silence, kBeepEvent the beep
};

// A square wave whose level ramps on and off over a millisecond.
struct Voice {
  double phase = 0, step = 0, level = 0;
  bool on = false;
};

struct State {
  std::mutex lock;  // guards the queue between the program and the audio thread
  std::array<Event, 4096> queue{};
  size_t head = 0, count = 0;
  // The audio thread's own.
  std::array<Event, 4096> taken{};
  Voice tone, beep;
  int beepLeft = 0;          // samples
  int64_t windowStart = -1;  // the time the next buffer starts to cover
  uint32_t device = 0;       // 0: silent
  void Reset();
};
extern State state;

// Program thread: a tone change, silence or the beep, at `micros`.
void Push(int64_t micros, int hz);
// Audio thread: `n` samples covering the time from the last call up to `now`,
// with every event made before `now` at its place.
void Render(float* out, int n, int64_t now);
// The steady clock the events and the buffers are stamped with.
int64_t Micros();

// Opens the audio device (48 kHz mono); false leaves the window silent.
bool Open();
void Close();

}  // namespace host::window::sound
