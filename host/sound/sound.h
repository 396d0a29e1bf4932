// The speaker as the window and the terminal play it: tone changes stamped
// with the time they were made, played one audio buffer later at their place
// inside it, as band-limited square waves, so that a sweep of quick steps is
// heard as a chirp and a tone of a few milliseconds is heard at all. The
// device is opened off the drawing path and closed while all is silent, so a
// waiting program costs no audio wake-ups.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace host::sound {

constexpr int kRate = 48000;
constexpr int kBufferSamples = 512;  // 10.7 ms a buffer
constexpr int kBeepEvent = -1;       // Event::hz of the short beep
// Silence this long closes the device; the next sound opens it again.
constexpr int64_t kIdleCloseMicros = 2000000;
// A device that took long to open plays what was made meanwhile this late
// at most; older events are squeezed into its first buffer.
constexpr int64_t kMaxCatchUpMicros = 300000;

struct Event {
  int64_t micros = 0;  // Micros() when it was made
  int hz = 0;          // > 0 a tone, 0 silence, kBeepEvent the beep
};

// A square wave whose level ramps on and off over a millisecond.
struct Voice {
  double phase = 0, step = 0, level = 0;
  bool on = false;
};

enum class Device : uint8_t { Closed, Opening, Open, Failed };

struct State {
  std::mutex lock;  // guards the queue and the device's state
  std::array<Event, 4096> queue{};
  size_t head = 0, count = 0;
  // The audio thread's own.
  std::array<Event, 4096> taken{};
  Voice tone, beep;
  int beepLeft = 0;          // samples
  int64_t windowStart = -1;  // the time the next buffer starts to cover
  int64_t delay = 0;         // events play this much after they were made
  int64_t silentSince = -1;  // when all went quiet, -1 while sounding
  // The device, under `lock`; its manager thread opens and closes it.
  Device device = Device::Closed;
  uint32_t id = 0;
  bool wanted = false;   // a sound is waiting for the device
  bool idle = false;     // the device has played silence long enough
  bool stopping = false;
  std::condition_variable changed;
  std::thread manager;
  void Reset();
};
// Never destroyed: a fatal end calls exit while the device's thread runs.
extern State& state;

// Program thread: a tone change, silence or the beep, at `micros`. Opens the
// device again when it was closed for silence.
void Push(int64_t micros, int hz);
// Audio thread: `n` samples covering the time from the last call up to `now`,
// with every event made before `now` at its place.
void Render(float* out, int n, int64_t now);
// The steady clock the events and the buffers are stamped with.
int64_t Micros();
// True once the device has failed to open: nothing will be heard.
bool Failed();

// Starts the device's manager, which loads SDL and opens the device (48 kHz
// mono) on its own thread: at once when `now`, else at the first sound.
// Without SDL or a device everything stays silent.
void Open(bool now);
// Whether Open has started the manager.
bool Started();
// Stops the speaker at once (the process is about to end).
void Mute();
void Close();

}  // namespace host::sound
