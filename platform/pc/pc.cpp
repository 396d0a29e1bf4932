// The PC's memory, I/O ports and speaker, its power-on state, and the boot
// that hangs the machine under the host and MS-DOS before the program runs.
// The video BIOS, the keyboard and the picture live in their own files.
#include "platform/pc/pc.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/pc/bgi.h"
#include "platform/pc/machine.h"
#include "platform/runtime/runtime.h"

namespace pc {

State state;

namespace {

constexpr uint32_t kTextEnd = kCgaBase + 0x8000;  // the CGA's 32 KiB window

// Whether any of the count bytes from lin (not past the megabyte) is one the
// picture is made of: the CGA memory and the BIOS video data.
bool OnScreen(uint32_t lin, uint32_t count = 1) {
  const auto overlaps = [&](uint32_t from, uint32_t to) { return lin < to && from < lin + count; };
  return overlaps(kCgaBase, kTextEnd) || overlaps(kBiosBase + kVideoMode, kBiosBase + kVideoMode + 1) ||
         overlaps(kBiosBase + kCursorPos, kBiosBase + kCursorPos + 2) ||
         overlaps(kBiosBase + kCursorType, kBiosBase + kCursorType + 2);
}

// Marks the page of lin, and of the count bytes from it (not past the
// megabyte), as written.
void MarkWritten(uint32_t lin) { state.Written[lin >> (kPageBits + 6)] |= uint64_t{1} << (lin >> kPageBits & 63); }
void MarkWritten(uint32_t lin, uint32_t count) {
  for (uint32_t at = lin & ~(kPageSize - 1); at < lin + count; at += kPageSize) MarkWritten(at);
}

// A far block as pieces that each lie whole in the megabyte: where it runs
// past the end it goes on at 0, as on the 8086. piece(linear, done, count).
template <typename Piece>
void ForEachPiece(uint16_t seg, uint16_t off, uint32_t count, Piece piece) {
  uint32_t lin = Linear(seg, off);
  for (uint32_t done = 0; done < count; lin = 0) {
    const uint32_t n = std::min(count - done, kMemorySize - lin);
    piece(lin, done, n);
    done += n;
  }
}

// --- the MS-DOS console device: the keyboard through INT 16h, the screen
// through the teletype. A peek looks at the buffer only: MS-DOS peeks for
// Ctrl-C at every character it writes, and must not wait on the host there.

uint8_t ConsoleChar(uint16_t word, bool take) {
  if (word == kBreakWord) return 3;
  uint8_t ch = word & 0xFF;
  if (ch == 0 && take) state.ConsoleScan = word >> 8;
  return ch;
}

uint8_t ConsoleRead() {
  if (state.ConsoleScan != 0) {
    uint8_t scan = state.ConsoleScan;
    state.ConsoleScan = 0;
    return scan;
  }
  dos::Regs r;
  r.ax = 0x0000;
  Int16(r);
  return ConsoleChar(r.ax, true);
}

int ConsolePeek() {
  if (state.ConsoleScan != 0) return state.ConsoleScan;
  if (KeyBufferEmpty()) return -1;
  return ConsoleChar(PeekWord(kBiosData, PeekWord(kBiosData, kKeyHead)), false);
}

void ConsoleWrite(uint8_t c) { Teletype(c, 0x07); }

// MS-DOS's view of memory for the buffers of its register calls: none that
// runs past the end of the megabyte.
uint8_t* MemoryAt(uint32_t linear, uint32_t count) {
  if (linear >= kMemorySize || count > kMemorySize - linear) return nullptr;
  if (linear < kTextEnd && linear + count > kCgaBase) host::ScreenChanged();
  MarkWritten(linear, count);
  return state.Memory.data() + linear;
}

}  // namespace

// ---------------------------------------------------------------- memory

uint8_t Peek(uint16_t seg, uint16_t off) { return state.Memory[Linear(seg, off)]; }

void Poke(uint16_t seg, uint16_t off, uint8_t value) {
  uint32_t lin = Linear(seg, off);
  state.Memory[lin] = value;
  if (OnScreen(lin)) host::ScreenChanged();
  else MarkWritten(lin);  // the shown bytes lie in pages a Reset always clears
}

uint16_t PeekWord(uint16_t seg, uint16_t off) {
  return static_cast<uint16_t>(Peek(seg, off) | Peek(seg, static_cast<uint16_t>(off + 1)) << 8);
}

void PokeWord(uint16_t seg, uint16_t off, uint16_t value) {
  const uint32_t lin = Linear(seg, off);
  if (off == 0xFFFF || lin == kMemorySize - 1) {  // the high byte wraps
    Poke(seg, off, value & 0xFF);
    Poke(seg, static_cast<uint16_t>(off + 1), value >> 8);
    return;
  }
  state.Memory[lin] = value & 0xFF;
  state.Memory[lin + 1] = value >> 8;
  MarkWritten(lin, 2);
  if (OnScreen(lin, 2)) host::ScreenChanged();
}

void CopyFromFar(uint16_t seg, uint16_t off, void* dst, uint32_t count) {
  auto* out = static_cast<uint8_t*>(dst);
  ForEachPiece(seg, off, count, [&](uint32_t lin, uint32_t done, uint32_t n) {
    std::memmove(out + done, state.Memory.data() + lin, n);
  });
}

void CopyToFar(uint16_t seg, uint16_t off, const void* src, uint32_t count) {
  const auto* in = static_cast<const uint8_t*>(src);
  bool changed = false;
  ForEachPiece(seg, off, count, [&](uint32_t lin, uint32_t done, uint32_t n) {
    std::memmove(state.Memory.data() + lin, in + done, n);
    MarkWritten(lin, n);
    changed = changed || OnScreen(lin, n);
  });
  if (changed) host::ScreenChanged();
}

// ---------------------------------------------------------------- ports

void OutPort(uint16_t port, uint8_t value) {
  if (port != kColourSelectPort) return;
  state.ColourSelect = value & 0x3F;
  host::ScreenChanged();
}

uint8_t InPort(uint16_t port) {
  return port == kColourSelectPort ? state.ColourSelect : 0xFF;
}

// ---------------------------------------------------------------- speaker

void SpeakerOn(int hz) {
  if (hz <= 0) {  // no such divisor: the timer would stop, so the speaker is still
    SpeakerOff();
    return;
  }
  if (hz == state.SpeakerHz) return;
  state.SpeakerHz = hz;
  host::Tone(hz);
  host::Pace(100);  // reprogramming the timer took about 0.1 ms
}

void SpeakerOff() {
  if (state.SpeakerHz == 0) return;
  state.SpeakerHz = 0;
  host::Silence();
}

// ---------------------------------------------------------------- the machine

void Reset() {
  // video.cpp writes the BIOS data and the CGA memory without marking them.
  MarkWritten(kBiosBase, 0x100);
  MarkWritten(kCgaBase, kTextEnd - kCgaBase);
  for (size_t w = 0; w < state.Written.size(); ++w)
    for (uint64_t pages = std::exchange(state.Written[w], 0); pages != 0; pages &= pages - 1)
      std::memset(&state.Memory[(w * 64 + std::countr_zero(pages)) << kPageBits], 0, kPageSize);
  state.SpeakerHz = 0;
  state.ConsoleScan = 0;
  state.Memory[kBiosBase + kEquipment] = 0x20;  // 80-column colour display
  ResetKeyboard();
  ResetVideo();
}

int Boot(void (*program)()) {
  Reset();
  bgi::Reset();  // the registrations and the graphics mode of a run before
  dos::Reset();
  host::SetScreenSource(Render);
  host::SetInputSink(KeySink);
  dos::ConsoleDevice con;
  con.peek = ConsolePeek;
  con.read = ConsoleRead;
  con.write = ConsoleWrite;
  dos::SetConsoleDevice(con);
  dos::SetMemory(MemoryAt);
  return runtime::RunProgram(program);
}

}  // namespace pc
