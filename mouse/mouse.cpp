// The mouse interface's common part: detection, reset, the event routine and
// its pending press, show and hide, shape and option, the driver's state kept
// across the program, start-up and exit.
#include "mouse/mouse.h"

#include "mouse/private.h"

namespace mouse {

State state;

namespace detail {

void Call(dos::Regs& r) {
  if (state.mousePresent) dos::Interrupt(0x33, r);
}

dos::Regs Call(uint16_t function, uint16_t bx, uint16_t cx, uint16_t dx) {
  dos::Regs r;
  r.ax = function;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  Call(r);
  return r;
}

}  // namespace detail

using detail::Call;

namespace {

constexpr uint8_t kMouseVector = 0x33;
constexpr uint16_t kPressEvents = 0x000A;  // left button pressed, right button pressed

// ES:DX naming a block of the program's memory.
dos::Regs BlockCall(uint16_t function, void* block, uint16_t size) {
  dos::Regs r;
  r.ax = function;
  r.data = block;
  r.dataSize = size;
  Call(r);
  return r;
}

}  // namespace

void Reset() { state = State{}; }

void MouseDetect() {
  const dos::FarPtr driver = dos::GetVector(kMouseVector);
  state.mousePresent = !driver.IsNull() && dos::CodeByte(driver) != dos::kInterruptReturn;
}

void MouseReset() {
  if (!state.mousePresent) return;
  Call(0);
  state.pointerHidden = true;
}

void MouseInstallHandler() {
  if (!state.mousePresent) return;
  state.eventPending = 0;
  state.eventButtons = 0;
  const dos::FarPtr routine = dos::AddressOf(MouseEvent);
  dos::Regs r;
  r.ax = 12;
  r.cx = kPressEvents;
  r.es = routine.seg;
  r.dx = routine.off;
  Call(r);
}

bool MouseClicked() {
  const bool clicked = state.mousePresent && state.eventPending != 0;
  state.eventPending = 0;
  return clicked;
}

void MouseShow() {
  if (!state.mousePresent || !state.pointerHidden) return;
  Call(1);
  state.pointerHidden = false;
}

void MouseHide() {
  if (!state.mousePresent || state.pointerHidden) return;
  Call(2, 0);
  state.pointerHidden = true;
}

void MouseSetPointer(uint8_t hotX, uint8_t hotY, const uint16_t (&masks)[32]) {
  dos::Regs r;
  r.ax = 9;
  r.bx = hotX;
  r.cx = hotY;
  r.data = const_cast<uint16_t*>(masks);  // the driver only reads the shape
  r.dataSize = sizeof masks;
  Call(r);
}

void MouseSetOption(uint16_t value) { Call(24, value); }

void MouseSaveState() {
  if (!state.mousePresent) return;
  const uint16_t size = Call(21).bx;
  state.stateBuffer = runtime::GetMem(size);
  state.stateBufferSize = state.stateBuffer ? size : 0;
  if (state.stateBuffer) BlockCall(22, state.stateBuffer, size);
}

void MouseRestoreState() {
  if (state.stateBuffer) BlockCall(23, state.stateBuffer, state.stateBufferSize);
}

void MouseExit() {
  runtime::state.ExitProc = state.savedExitRoutine;
  MouseReset();
  MouseRestoreState();
}

void MouseInit() {
  MouseDetect();
  MouseSaveState();
  MouseReset();
  MouseInstallHandler();
  state.savedExitRoutine = runtime::state.ExitProc;
  runtime::state.ExitProc = MouseExit;
}

void MouseEvent(dos::Regs& r) {
  state.eventX = r.cx;
  state.eventY = r.dx;
  state.eventButtons = r.bx;
  state.eventPending = r.bx;
}

}  // namespace mouse
