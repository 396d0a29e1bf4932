// The runtime's own bookkeeping that programs never see: the heap's live
// blocks, the break vector it found at start, and the halt unwinding.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/dos/dos.h"
#include "platform/runtime/runtime.h"

namespace runtime::detail {

struct Private {
  std::unordered_map<void*, uint32_t> blocks;  // live heap blocks and what each counts
  dos::FarPtr savedBreak;                      // INT 23h before RunProgram took it
};
extern Private priv;

// Thrown by Halt and RunError, caught only by RunProgram's frames: it gives
// up the program's stack so that termination can run.
struct HaltUnwind {};

void FreeAllBlocks();
// Text file records back to their state before any Assign.
void ClearTextFile(TextFile& f);

// The handle that marks a record assigned a name longer than its name field:
// opening it fails with "path not found" instead of reaching a cut name.
constexpr uint16_t kLongName = 0xFFFF;
bool FitsName(std::string_view name);

}  // namespace runtime::detail
