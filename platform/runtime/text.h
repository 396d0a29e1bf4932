// What the runtime's text-file sources share: the texts of reals and the
// devices of the runtime's own (disk files and MS-DOS's standard handles).
#pragma once

#include <string>

#include "platform/runtime/runtime.h"

namespace runtime::detail {

std::string RealExponentText(double v, int width);
std::string RealFixedText(double v, int decimals);

// Open handlers of the runtime's own devices; Assign chooses one by the name.
int DiskOpen(TextFile& f);
int StdOpen(TextFile& f);

}  // namespace runtime::detail
