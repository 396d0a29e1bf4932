// What the two builds of the mouse interface share with its common code: the
// driver call, made only when a driver is present.
#pragma once

#include <cstdint>

#include "platform/dos/dos.h"

namespace mouse::detail {

// Interrupt 33h with the function in AX; nothing at all without a driver.
void Call(dos::Regs& r);
dos::Regs Call(uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0);

}  // namespace mouse::detail
