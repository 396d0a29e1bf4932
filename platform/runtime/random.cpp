// The pseudo-random generator: seeded from the MS-DOS time of day (or from
// --seed), drawn below a bound without bias, rigged by the script first.
#include "host/host.h"
#include "platform/dos/dos.h"
#include "platform/runtime/runtime.h"

namespace runtime {

namespace {

// The whole generator state is the 32-bit RandSeed. It steps as a full-period
// linear congruential sequence, and each draw is that state through a 32-bit
// finalizing mix, which hides the weak low bits of the sequence.
uint32_t Next() {
  state.RandSeed = state.RandSeed * 134775813u + 1u;
  uint32_t x = state.RandSeed;
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x *= 0xC2B2AE35u;
  x ^= x >> 16;
  return x;
}

}  // namespace

void Randomize() {
  uint32_t fixed = 0;
  if (host::FixedSeed(fixed)) {
    // Each seeding of a reproducible run differs, yet only by its number.
    state.RandSeed = fixed ^ (state.Seedings * 0x9E3779B9u);
  } else {
    dos::Time t = dos::GetTime();
    state.RandSeed = (uint32_t{t.hour} << 24) | (uint32_t{t.minute} << 16) |
                     (uint32_t{t.second} << 8) | t.hundredth;
  }
  ++state.Seedings;
}

// A draw below the bound by multiplication, rejecting the few products that
// would favour the low results, so every result is exactly as likely.
uint16_t Random(uint16_t bound) {
  if (bound == 0) return 0;
  uint32_t rigged = 0;
  if (host::ScriptedDraw(bound, rigged)) return static_cast<uint16_t>(rigged);
  uint32_t threshold = (0x10000u - bound) % bound;  // 2^16 mod bound
  for (;;) {
    uint32_t m = (Next() >> 16) * uint32_t{bound};
    if ((m & 0xFFFF) >= threshold) return static_cast<uint16_t>(m >> 16);
  }
}

double RandomReal() { return Next() / 4294967296.0; }

}  // namespace runtime
