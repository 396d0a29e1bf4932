// The resident mouse driver behind INT 33h: the pointer in pixels of the
// 640 x 225 screen and in 8 x 9 text cells, its show counter, shape and
// limits, the event routine it far-calls, and its state saved into and
// restored from a program's buffer. The host's pointer events come in
// through HostEvent; the picture takes the pointer from Pointer.
#pragma once

#include <cstdint>

#include "host/host.h"
#include "platform/dos/dos.h"

namespace z100::mouse {

// The driver's INT 33h entry: resident in low memory, above MS-DOS.
constexpr dos::FarPtr kEntry{0x0A00, 0x0000};

// Function 12's event mask and the event routine's AX.
enum Event : uint16_t {
  kMoved = 0x01,
  kLeftPressed = 0x02,
  kLeftReleased = 0x04,
  kRightPressed = 0x08,
  kRightReleased = 0x10,
};
// Button state (BX of function 25 and of the event routine).
constexpr uint16_t kLeftButton = 1, kRightButton = 2;
constexpr uint16_t kButtons = 2;  // function 0's BX

// What function 0 puts back and functions 22 and 23 save and restore.
// Plain values only: it goes into the program's buffer byte for byte.
struct Settings {
  int X, Y;                        // the pointer's hot spot, machine pixels
  int MinX, MaxX, MinY, MaxY;      // limits, inclusive, always on the screen
  int Counter;                     // the pointer shows at 0, hides below
  int16_t HotX, HotY;              // the hot spot inside the shape, as function 9 takes it
  uint16_t ScreenMask[16];         // AND mask, bit 15 leftmost
  uint16_t CursorMask[16];         // XOR mask
  uint16_t EventMask;              // function 12's CX
  dos::FarPtr EventRoutine;        // function 12's ES:DX; 0000:0000 none
  uint16_t Option;                 // function 24's BX, kept and not used
};

// What a boot puts behind vector 33h.
enum class Driver : uint8_t {
  Loaded,      // this driver
  None,        // the vector is 0000:0000
  BareReturn,  // the vector points at an interrupt return (0xCF)
};

struct State {
  Settings Current;
  uint16_t Buttons = 0;            // held now: kLeftButton, kRightButton
  Driver Choice = Driver::Loaded;  // kept by Reset: the machine's make-up
  bool InUse = false;              // the program has reset the driver (function 0)
};
extern State state;

// The driver as loaded: settings as after function 0, no button held.
void Reset();
// What the next Install puts behind vector 33h: a machine without a mouse
// for tests.
void SetDriver(Driver choice);
// Loads the driver (or not, as chosen) and points vector 33h at it. Runs at
// boot, after MS-DOS is reset.
void Install();

// The host's Move, Press and Release events. The pointer stops at the limits;
// a press or release of a button, or a move, that the event mask selects
// far-calls the event routine.
void HostEvent(const host::InputEvent& ev);
// The pointer as the front end draws it over the frame.
void Pointer(host::Pointer& out);

}  // namespace z100::mouse
