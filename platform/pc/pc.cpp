// The PC's memory, I/O ports and speaker, its power-on state, and the boot
// that hangs the machine under the host and MS-DOS before the program runs.
// The video BIOS, the keyboard and the picture live in their own files.
#include "platform/pc/pc.h"

#include "platform/pc/machine.h"
#include "platform/runtime/runtime.h"

namespace pc {

State state;

namespace {

constexpr uint32_t kTextEnd = kCgaBase + 0x8000;  // the CGA's 32 KiB window

// Bytes the picture is made of: the CGA memory and the BIOS video data.
bool OnScreen(uint32_t lin) {
  if (lin >= kCgaBase && lin < kTextEnd) return true;
  return lin == kBiosBase + kVideoMode || lin == kBiosBase + kCursorPos ||
         lin == kBiosBase + kCursorPos + 1 || lin == kBiosBase + kCursorType ||
         lin == kBiosBase + kCursorType + 1;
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
  return state.Memory.data() + linear;
}

}  // namespace

// ---------------------------------------------------------------- memory

uint8_t Peek(uint16_t seg, uint16_t off) { return state.Memory[Linear(seg, off)]; }

void Poke(uint16_t seg, uint16_t off, uint8_t value) {
  uint32_t lin = Linear(seg, off);
  state.Memory[lin] = value;
  if (OnScreen(lin)) host::ScreenChanged();
}

uint16_t PeekWord(uint16_t seg, uint16_t off) {
  return static_cast<uint16_t>(Peek(seg, off) | Peek(seg, static_cast<uint16_t>(off + 1)) << 8);
}

void PokeWord(uint16_t seg, uint16_t off, uint16_t value) {
  Poke(seg, off, value & 0xFF);
  Poke(seg, static_cast<uint16_t>(off + 1), value >> 8);
}

void CopyFromFar(uint16_t seg, uint16_t off, void* dst, uint32_t count) {
  auto* out = static_cast<uint8_t*>(dst);
  uint32_t lin = Linear(seg, off);
  for (uint32_t i = 0; i < count; ++i) out[i] = state.Memory[(lin + i) & (kMemorySize - 1)];
}

void CopyToFar(uint16_t seg, uint16_t off, const void* src, uint32_t count) {
  const auto* in = static_cast<const uint8_t*>(src);
  uint32_t lin = Linear(seg, off);
  bool changed = false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = (lin + i) & (kMemorySize - 1);
    state.Memory[at] = in[i];
    changed = changed || OnScreen(at);
  }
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
  state.Memory.fill(0);
  state.SpeakerHz = 0;
  state.ConsoleScan = 0;
  state.Memory[kBiosBase + kEquipment] = 0x20;  // 80-column colour display
  ResetKeyboard();
  ResetVideo();
}

int Boot(void (*program)()) {
  Reset();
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
