// The TORVENMARK build of the mouse interface: limits in pixels.
#include "mouse/mouse.h"
#include "mouse/private.h"

namespace mouse {

void MouseLimits(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  detail::Call(7, 0, x1, x2);
  detail::Call(8, 0, y1, y2);
}

}  // namespace mouse
