// The QUOMBEX build of the mouse interface: limits and position in text
// columns and rows.
#include "mouse/mouse.h"
#include "mouse/private.h"

namespace mouse {

void MouseLimits(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  detail::Call(27, 0, x1, x2);
  detail::Call(28, 0, y1, y2);
}

void MouseTextPosition(uint16_t& column, uint16_t& row, uint16_t& buttons) {
  const dos::Regs r = detail::Call(25);
  column = r.dx;
  row = r.cx;
  buttons = r.bx;
}

}  // namespace mouse
