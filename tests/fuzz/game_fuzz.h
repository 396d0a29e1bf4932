// Whole games in this process: a fuzz input read as keys, clicks, waits and
// rigged draws (events.h), replayed into a program on its headless machine,
// with the game's own invariants checked whenever the program takes an event.
// A run resets the state records the program and its machine start from;
// nothing is started afresh but the program itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/host.h"
#include "tests/fuzz/events.h"

namespace game_fuzz {

struct Target {
  const char* name;                // the program's name
  int (*boot)(void (*program)());  // its machine's boot
  void (*program)();               // the whole program, from its own start-up
  host::InputSink sink;            // the machine's own input sink
  Format format;                   // how the input's bytes read on this machine
  void (*begin)();                 // fresh invariant bookkeeping before a run
  void (*check)();                 // the invariants, while the game waits
  void (*end)(int exitCode);       // the invariants and the exit code after the run
};

// The program this fuzz binary plays.
extern const Target kTarget;

// One whole run of the target over a fuzz input; the exit code.
int Play(const Target& target, const uint8_t* data, size_t size);

// A broken invariant: one line naming the program and what broke, then abort.
[[noreturn]] void Fault(const std::string& what);

}  // namespace game_fuzz
