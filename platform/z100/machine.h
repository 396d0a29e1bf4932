// The Z-100's own state, shared by its memory, ROM terminal, keyboard and
// picture code: the megabyte with the planes in it, the port latches, what the
// ROM keeps outside its data area, and the key buffer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/host.h"
#include "platform/dos/dos.h"
#include "platform/z100/z100.h"

namespace z100 {

// Each plane segment spans 64 KiB of the megabyte; the rows shown use the
// first 25 x 2048 bytes of each.
constexpr uint32_t kPlaneBase = uint32_t{kPlane0} << 4;
constexpr uint32_t kPlaneSize = 0x10000;
constexpr uint32_t kPlanesEnd = kPlaneBase + 3 * kPlaneSize;
constexpr int kTextRows = 25, kTextColumns = 80;
constexpr int kStatusRow = 24;
constexpr int kCellLines = 9;  // scan lines of a character cell

// Where the ROM keeps its data area (0000:03FE points here): low RAM clear
// of the vector table.
constexpr uint16_t kRomData = 0x0080;
constexpr uint32_t kRomDataBase = uint32_t{kRomData} << 4;
constexpr uint8_t kVideoPowerOn = 0x78;

// Type-ahead the keyboard holds before it beeps and drops a key.
constexpr int kKeyBufferSize = 32;

struct State {
  std::array<uint8_t, kMemorySize> Memory;
  // Nothing has written the megabyte since the process began (stores, MS-DOS,
  // the machine's routines once installed or powered on): it is all zero.
  bool Untouched = true;
  uint8_t VideoControl = kVideoPowerOn;  // port 0xD8
  uint8_t PortDA = 0;
  // The ROM terminal beside its data area: the escape sequence begun, the
  // saved cursor, the modes of ESC x / ESC y, the cursor as last shown.
  std::array<uint8_t, 4> Escape{};  // the longest sequence: ESC Y row column
  uint8_t EscapeLength = 0;
  uint8_t SavedColumn = 0, SavedRow = 0;
  bool StatusLine = false, BlockCursor = false, CursorOff = false;
  int ShownColumn = 0, ShownRow = 0;
  std::string RomLog;
  bool RomLogging = false;  // from a clear of the log on, for tests: a play keeps nothing
  // The keyboard's type-ahead, oldest first.
  std::array<uint8_t, kKeyBufferSize> Keys{};
  int KeyHead = 0, KeyCount = 0;
  // The cells as last read back from the planes, and which of them the
  // planes still show so: a store that changes a cell's scan lines or its
  // character clears its mark, and the next read-back decodes it again.
  std::array<host::Cell, kTextRows * kTextColumns> Cells{};
  std::array<uint8_t, kTextRows * kTextColumns> CellRead{};  // 0: to be read again
  // What each cell's scan lines 0-8 hold in the planes of `planes` (a bit
  // each), as the last nine-line column stored there left them: a column
  // that would store the same bytes again changes nothing and is skipped
  // without reading the planes. Every other store that changes those lines
  // forgets the cell, wherever it marks the cell to be read again.
  struct KnownColumn {
    uint64_t lines[3];  // plane p's scan lines 0-7, line s in byte s
    uint8_t line8[3];
    uint8_t planes;
  };
  alignas(32) std::array<KnownColumn, kTextRows * kTextColumns> Known{};
};
extern State state;

// Plane p's bytes; offset 2048 y + 128 s + x.
inline uint8_t* Plane(int p) { return &state.Memory[kPlaneBase + static_cast<uint32_t>(p) * kPlaneSize]; }
// Plane bytes at off, off + step, ... (offsets inside a plane) changed: the
// cells they lie in are read back again; and every cell is.
void CellsChanged(uint32_t off, uint32_t count, uint32_t step);
void AllCellsChanged();
// A byte of the ROM data area.
inline uint8_t& RomByte(uint16_t off) { return state.Memory[kRomDataBase + off]; }

// The registers the picture's pixels are worked out in: none (a byte at a
// time), SSE2's or AVX2's. The widest the processor has by default; tests
// ask for each in turn (false: the processor has no such registers).
enum class Vectors : uint8_t { None, Sse2, Avx2 };
bool UsePixelVectors(Vectors widest);

// The ROM terminal's part of a power-on: home, white on black, its data area set.
void ResetRom();
// The ROM console output entry: one byte in AL.
void RomEntry(dos::Regs& r);
void RomOutput(uint8_t ch);
// Draws glyph ch at the data area's cursor in its current groups, as the
// console library's glyph writer does; the cursor does not move.
void DrawGlyph(uint8_t ch);

// The keyboard's part of a power-on: an empty buffer.
void ResetKeyboard();
// The host's input events, as the keyboard and the mouse see them.
void InputSink(const host::InputEvent& ev);
bool KeyBufferEmpty();
uint8_t PopKey();
// The MS-DOS BIOS entries at 0040:0003 and 0040:0051.
void BiosConsoleStatus(dos::Regs& r);
void BiosKeyboard(dos::Regs& r);

}  // namespace z100
