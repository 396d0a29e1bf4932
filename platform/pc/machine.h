// The PC's own state, shared by its memory, BIOS, keyboard and picture code:
// the megabyte of memory and the few latches that live outside it.
#pragma once

#include <array>
#include <cstdint>

#include "host/host.h"
#include "platform/pc/pc.h"

namespace pc {

constexpr uint32_t kMemorySize = 0x100000;
// Where the BIOS data area and the colour text (CGA) memory start in it.
constexpr uint32_t kBiosBase = uint32_t{kBiosData} << 4;
constexpr uint32_t kCgaBase = uint32_t{kColourText} << 4;

// BIOS data the machine keeps beside the public offsets of pc.h.
constexpr uint16_t kColumns = 0x4A;     // word: text columns of the mode
constexpr uint16_t kCrtPalette = 0x66;  // the BIOS copy of port 0x3D9
constexpr uint16_t kKeyHead = 0x1A;     // word: offset of the next key word
constexpr uint16_t kKeyTail = 0x1C;     // word: offset of the next free slot
constexpr uint16_t kKeyBufferStart = 0x1E;
constexpr uint16_t kKeyBufferEnd = 0x3E;  // 16 slots; one stays free, so 15 keys

// Memory is cleared at power-on a page at a time, only the pages written since.
constexpr uint32_t kPageBits = 12;
constexpr uint32_t kPageSize = uint32_t{1} << kPageBits;
constexpr uint32_t kPages = kMemorySize >> kPageBits;

struct State {
  std::array<uint8_t, kMemorySize> Memory;
  // A bit for each page written since the last power-on through pc.h or
  // MS-DOS; all of them before the first.
  std::array<uint64_t, kPages / 64> Written{~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}};
  uint8_t ColourSelect = 0;  // port 0x3D9 as last written
  int SpeakerHz = 0;         // 0: off
  uint8_t ConsoleScan = 0;   // MS-DOS console: second byte of an extended key
};
extern State state;

// Where a far address lies in the megabyte (wrapping at its end, as the 8086).
inline uint32_t Linear(uint16_t seg, uint16_t off) {
  return ((static_cast<uint32_t>(seg) << 4) + off) & (kMemorySize - 1);
}

static_assert(kPages == 4 * 64);

// The 320 x 200 graphics modes; every other mode is shown as text.
inline bool GraphicsMode(uint8_t mode) { return mode == 4 || mode == 5; }

// The registers the picture's pixels are worked out in: none (a byte at a
// time), SSE2's or AVX2's. The widest the processor has by default; tests
// ask for each in turn (false: the processor has no such registers).
enum class Vectors : uint8_t { None, Sse2, Avx2 };
bool UsePixelVectors(Vectors widest);

// The video BIOS's part of a power-on: mode 3, a blank screen.
void ResetVideo();
// The BIOS teletype: one character at the cursor, in `colour` where the cell
// is new (graphics modes); text cells keep their attribute.
void Teletype(uint8_t ch, uint8_t colour);

// The keyboard's part of a power-on: an empty buffer, no shift state.
void ResetKeyboard();
// The host's input events, as the keyboard interrupt sees them.
void KeySink(const host::InputEvent& ev);

}  // namespace pc
