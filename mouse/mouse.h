// The mouse interface of the Z-100 games: finds the INT 33h driver, saves its
// state at start and puts it back at exit, records button presses through an
// event routine, and shows, hides, shapes and confines the pointer. Without a
// driver every operation does nothing and no click ever comes.
#pragma once

#include <cstdint>

#include "platform/dos/dos.h"
#include "platform/runtime/runtime.h"

namespace mouse {

// The mouse state, one for the program; MouseInit sets it up.
struct State {
  bool mousePresent = false;
  bool pointerHidden = true;   // the driver hides its pointer at a reset
  // Written by MouseEvent at interrupt time, read by the game.
  uint16_t eventPending = 0;   // the buttons of the last press; MouseClicked clears it
  uint16_t eventButtons = 0;   // bit 0 left, bit 1 right
  uint16_t eventX = 0, eventY = 0;
  // The driver's state as found at start-up; nil when it could not be kept.
  void* stateBuffer = nullptr;
  uint16_t stateBufferSize = 0;
  runtime::ExitRoutine savedExitRoutine = nullptr;
};
extern State state;

void Reset();

// Reads vector 33h: no driver when it is 0000:0000 or points at a bare
// interrupt return.
void MouseDetect();
void MouseReset();
// Selects left and right presses for MouseEvent.
void MouseInstallHandler();
// True when a press came since the last call; several count as one.
bool MouseClicked();
void MouseShow();
void MouseHide();
// The hot spot and 32 words: 16 of the screen mask, then 16 of the cursor mask.
void MouseSetPointer(uint8_t hotX, uint8_t hotY, const uint16_t (&masks)[32]);
void MouseSetOption(uint16_t value);
// Confines the pointer: text columns and rows in the QUOMBEX build
// (mouse_text), pixels in the TORVENMARK build (mouse_pixel).
void MouseLimits(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
// The pointer's text cell and the buttons held; QUOMBEX build only.
void MouseTextPosition(uint16_t& column, uint16_t& row, uint16_t& buttons);
void MouseSaveState();
void MouseRestoreState();
// The exit routine: resets the driver and puts back the state found at start.
void MouseExit();
// Start-up, after the console: detect, save the driver's state, reset,
// install the event routine, and put MouseExit in front of the exit routines.
void MouseInit();
// The routine the driver far-calls on a selected event: BX the buttons,
// CX and DX the position. Stores them and nothing else.
void MouseEvent(dos::Regs& r);

}  // namespace mouse
