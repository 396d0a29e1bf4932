// The Z-100 as its programs see it: memory with the three video planes at
// C000h, D000h and E000h, the video control port 0xD8 and the ports 0xDA and
// 0xF5, the ROM console output entry and its terminal, the ROM data area, the
// MS-DOS BIOS console-status and keyboard entries, the keyboard's single-byte
// codes, and the picture the front ends show (640 x 225, eight colours).
#pragma once

#include <cstdint>
#include <string>

#include "host/host.h"
#include "platform/dos/dos.h"

namespace z100 {

// ---------------------------------------------------------------- memory

constexpr uint32_t kMemorySize = 0x100000;
// Where a far address lies in the megabyte (wrapping at its end, as the 8086).
constexpr uint32_t Linear(uint16_t seg, uint16_t off) {
  return ((static_cast<uint32_t>(seg) << 4) + off) & (kMemorySize - 1);
}
namespace detail {
// The machine's megabyte, for the reads below: a read changes nothing, so
// the drawing loops take it without a call.
extern uint8_t* const memory;
}  // namespace detail

// A byte of memory. Reads of a plane segment read that plane; writes go
// through port 0xD8 (below).
inline uint8_t Peek(uint16_t seg, uint16_t off) { return detail::memory[Linear(seg, off)]; }
void Poke(uint16_t seg, uint16_t off, uint8_t value);
inline uint16_t PeekWord(uint16_t seg, uint16_t off) {
  return static_cast<uint16_t>(Peek(seg, off) | Peek(seg, static_cast<uint16_t>(off + 1)) << 8);
}
void PokeWord(uint16_t seg, uint16_t off, uint16_t value);
// Block moves between far memory and the program's own, byte by byte as the
// processor's string moves do (so plane writes obey port 0xD8 too).
void CopyFromFar(uint16_t seg, uint16_t off, void* dst, uint32_t count);
void CopyToFar(uint16_t seg, uint16_t off, const void* src, uint32_t count);
// Bytes poked at off, off + step, ... of one segment: a column of scan lines.
void PokeColumn(uint16_t seg, uint16_t off, const uint8_t* values, uint32_t count, uint16_t step);

// The video planes: colour bit 0, 1 and 2. Text row y (0-24), scan line s
// (0-8), byte column x (0-79) is at offset 2048 y + 128 s + x; bit 7 is the
// leftmost pixel. Scan lines 9 and 10 of each row in plane kPlane2 hold the
// cell's character code and attribute.
constexpr uint16_t kPlane0 = 0xC000;
constexpr uint16_t kPlane1 = 0xD000;
constexpr uint16_t kPlane2 = 0xE000;
constexpr uint16_t kPlaneSegments[3] = {kPlane0, kPlane1, kPlane2};
constexpr int kRowBytes = 2048, kLineBytes = 128;
constexpr int kCharLine = 9, kAttrLine = 10;
constexpr int kWidth = 640, kHeight = 225;
// Read-modify-write cycles through the plane segments, as a drawing loop
// does them: at off, off + 1, ... (count offsets, wrapping in the segment),
// and at each for plane 0, 1, 2 in turn, the byte read through that plane's
// segment has the bits of `mask` cleared if `clear` has the plane's bit,
// then flipped if `flip` has it, and is written back through the same
// segment, port 0xD8 steering the write as any Poke. Planes in neither are
// neither read nor written.
void ModifyPlanes(uint16_t off, uint16_t count, uint8_t mask, unsigned clear, unsigned flip);

// ---------------------------------------------------------------- ports

// Video control: bits 4, 5, 6 inhibit writes to planes 0, 1, 2; with bit 7
// on, a write through any plane segment goes to every plane not inhibited;
// with bit 7 off, it goes to the addressed plane only. 0x78 after start-up.
constexpr uint16_t kVideoPort = 0xD8;
constexpr uint8_t kNoPlanes = 0x70;  // the ROM's "no such plane" group value
constexpr uint16_t kPortDA = 0xDA;
// The keyboard controller: a write of kKeyboardBeep sounds the short beep;
// bit 1 of a read is 0 when the controller is ready for a command.
constexpr uint16_t kKeyboardPort = 0xF5;
constexpr uint8_t kKeyboardBeep = 6;
namespace detail {
// Port 0xD8's latch: the glyph writer sets and reads it several times a
// glyph, so those go without a call.
extern uint8_t* const videoControl;
void OutOtherPort(uint16_t port, uint8_t value);
uint8_t InOtherPort(uint16_t port);
}  // namespace detail
inline void OutPort(uint16_t port, uint8_t value) {
  if (port == kVideoPort) *detail::videoControl = value;
  else detail::OutOtherPort(port, value);
}
inline uint8_t InPort(uint16_t port) {  // 0xFF where nothing answers
  return port == kVideoPort ? *detail::videoControl : detail::InOtherPort(port);
}

// ---------------------------------------------------------------- ROM and BIOS

// Far entries, called with dos::FarCall.
// The ROM console output entry: the character in AL (terminal escapes, 1.1).
constexpr dos::FarPtr kRomConsoleOutput{0xFE01, 0x0019};
// MS-DOS BIOS console status: zero flag clear when a character waits.
constexpr dos::FarPtr kBiosConsoleStatus{0x0040, 0x0003};
// MS-DOS BIOS keyboard: AH = 1; carry set when none, else the character in AL.
constexpr dos::FarPtr kBiosKeyboard{0x0040, 0x0051};

// The ROM data area: its segment is the word at 0000:03FE.
constexpr uint16_t kRomDataPointer = 0x03FE;
namespace rom {
constexpr uint16_t kCursorColumn = 0x291, kCursorRow = 0x292;  // 0-based
constexpr uint16_t kForeground = 0x2A1, kBackground = 0x2A2;
constexpr uint16_t kAttribute = 0x2A3;  // attribute byte of the current colours
// The four glyph groups: a port 0xD8 value (kNoPlanes: none) and the segment
// to write through, for the planes that take 0x00, 0xFF, the glyph and the
// inverted glyph in the current colours.
constexpr uint16_t kZeroGroup = 0x2AE, kZeroSegment = 0x2AF;
constexpr uint16_t kOnesGroup = 0x2B1, kOnesSegment = 0x2B2;
constexpr uint16_t kGlyphGroup = 0x2B4, kGlyphSegment = 0x2B5;
constexpr uint16_t kInvertGroup = 0x2B7, kInvertSegment = 0x2B8;
constexpr uint16_t kCounterA = 0x2BA, kCounterAFlag = 0x2BC;
constexpr uint16_t kCounterB = 0x2BD, kCounterBFlag = 0x2BF;
constexpr uint16_t kSkipFills = 0x2D1;    // non-zero: skip the 0 and 0xFF groups
constexpr uint16_t kReverseMask = 0x2D8;  // word: XOR mask of glyph bytes
constexpr uint16_t kDisplayMode = 0x2E1;  // 3 for the colour display
}  // namespace rom
inline uint16_t RomDataSegment() { return PeekWord(0, kRomDataPointer); }  // the word at 0000:03FE

// Every byte handed to the ROM console output entry since the last clear,
// for tests; nothing is kept before a clear (a long game would grow it
// without end) nor after the machine's reset. (MS-DOS's console output goes
// to the same terminal but is not logged here.)
const std::string& RomLog();
void ClearRomLog();

// ---------------------------------------------------------------- keyboard

// The Z-100 keyboard's code for a host key (plain characters, control codes,
// and the function, cursor and keypad keys with bit 7 set, their Shift forms
// 0x40 above), or -1 for a key it has none for.
int KeyCode(const host::KeyPress& key);
// The widest raw code a script's `code` line may give (host::ProgramInfo).
constexpr uint16_t kMaxKeyCode = 0xFF;
// Which host keys give the Z-100's own keys, for --help (host::ProgramInfo).
extern const char kHostKeysHelp[];

// ---------------------------------------------------------------- the machine

// Power-on: memory and planes cleared, the ROM terminal at home in white on
// black with its data area set, port 0xD8 at 0x78, an empty key buffer. The
// status line is off until ESC x 1 (until then ESC Y to row 24 is ignored),
// the cursor an underline and on.
void Reset();
// Hangs the machine under the host and MS-DOS without running a program: the
// ROM and BIOS routines, the screen source, the input sink, the MS-DOS console
// device and memory. Boot does it after Reset and dos::Reset; unit tests may
// do the same.
void Install();
// The screen as the user sees it: 640 x 225 shown at 4:3, the cells read
// back from the planes where they are wanted (only those whose plane bytes
// changed since the last read are decoded again), the ROM cursor, the mouse
// pointer.
void Render(host::Screen& out);
// Starts the machine under the host (routines, screen source, input sink,
// MS-DOS console device and memory) and runs the program; the exit code.
int Boot(void (*program)());

}  // namespace z100
