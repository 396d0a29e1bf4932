// What the runtime's text-file sources share: the texts of reals and the
// devices of the runtime's own (disk files and MS-DOS's standard handles).
#pragma once

#include <string>

#include "platform/runtime/runtime.h"

namespace runtime::detail {

std::string RealExponentText(double v, int width);
std::string RealFixedText(double v, int decimals);

// The buffer's usable size: a device may point bufPtr at a buffer of its own,
// but the record's own holds no more than its 128 bytes.
inline uint16_t Capacity(const TextFile& f) {
  return f.bufPtr == f.buffer && f.bufSize > sizeof f.buffer ? uint16_t{sizeof f.buffer} : f.bufSize;
}

// Open handlers of the runtime's own devices; Assign chooses one by the name.
int DiskOpen(TextFile& f);
int StdOpen(TextFile& f);

}  // namespace runtime::detail
