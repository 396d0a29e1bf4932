// The program's heap: blocks counted against a limit the size of what MS-DOS
// left the program, and the allocation-failure hook that decides between the
// heap-overflow error, nil and another try.
#include <cstdlib>

#include "platform/runtime/private.h"
#include "platform/runtime/runtime.h"

namespace runtime {

using detail::priv;

namespace {

// Every block counts its size rounded up to 8 bytes, the granule of the
// original heap's free list, and never less than one granule; the host's own
// allocator overhead is not counted. There is no fragmentation: the free
// space is one piece, so MaxAvail equals MemAvail.
uint32_t Charge(uint16_t size) { return size == 0 ? 8 : (uint32_t{size} + 7) & ~uint32_t{7}; }

enum HookAnswer { kOverflow = 0, kNil = 1, kRetry = 2 };

}  // namespace

void* GetMem(uint16_t size) {
  uint32_t charge = Charge(size);
  for (;;) {
    if (charge <= MemAvail()) {
      if (void* p = std::malloc(charge)) {
        priv.blocks[p] = charge;
        state.HeapUsed += charge;
        return p;
      }
    }
    int answer = state.HeapError ? state.HeapError(size) : kOverflow;
    if (answer == kNil) return nullptr;
    if (answer != kRetry) RunError(203);
  }
}

// The block gives back what it was charged, whatever size the caller names.
void FreeMem(void* p, uint16_t) {
  if (!p) return;
  auto it = priv.blocks.find(p);
  if (it == priv.blocks.end()) RunError(204);  // not a block of this heap
  state.HeapUsed -= it->second;
  priv.blocks.erase(it);
  std::free(p);
}

uint32_t MemAvail() { return state.HeapUsed >= state.HeapLimit ? 0 : state.HeapLimit - state.HeapUsed; }
uint32_t MaxAvail() { return MemAvail(); }

namespace detail {

void FreeAllBlocks() {
  for (auto& [p, charge] : priv.blocks) std::free(p);
  priv.blocks.clear();
  state.HeapUsed = 0;
}

}  // namespace detail
}  // namespace runtime
