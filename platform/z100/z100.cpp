// The Z-100's memory with port 0xD8 steering writes into the planes, its
// other ports, its power-on state, and the boot that hangs the machine under
// the host and MS-DOS before the program runs. The ROM terminal, the keyboard
// and the picture live in their own files.
#include "platform/z100/z100.h"

#include "platform/runtime/runtime.h"
#include "platform/z100/machine.h"
#include "platform/z100/mouse_driver.h"

namespace z100 {

State state;

namespace {

constexpr uint8_t kAllPlanes = 0x80;  // port 0xD8 bit 7: write every plane not inhibited

int PlaneOf(uint32_t lin) {
  return lin >= kPlaneBase && lin < kPlanesEnd ? static_cast<int>((lin - kPlaneBase) >> 16) : -1;
}

// One byte stored as the processor's write cycle does it: outside the planes
// plain memory; inside, where port 0xD8 sends it.
void Store(uint32_t lin, uint8_t value) {
  int addressed = PlaneOf(lin);
  if (addressed < 0) {
    state.Memory[lin] = value;
    return;
  }
  uint32_t off = lin & (kPlaneSize - 1);
  uint8_t port = state.VideoControl;
  bool changed = false;
  for (int p = 0; p < 3; ++p) {
    bool takes = (port & kAllPlanes) ? !(port & (0x10 << p)) : p == addressed;
    if (!takes) continue;
    uint8_t& b = Plane(p)[off];
    changed = changed || b != value;
    b = value;
  }
  if (changed && off < static_cast<uint32_t>(kTextRows * kRowBytes)) host::ScreenChanged();
}

// --- the MS-DOS console device: the key buffer and the ROM terminal. A peek
// looks at the buffer only: MS-DOS peeks for Ctrl-C at every character it
// writes, and must not wait on the host there.

int ConsolePeek() { return KeyBufferEmpty() ? -1 : state.Keys[state.KeyHead]; }

uint8_t ConsoleRead() {
  while (KeyBufferEmpty())
    if (host::WaitInput() == host::Input::Quit) runtime::Halt(255);
  return PopKey();
}

void ConsoleWrite(uint8_t c) { RomOutput(c); }

// MS-DOS's view of memory for the buffers of its register calls: none that
// runs past the end of the megabyte. Such a transfer is a plain bus write, so
// it lands in the addressed plane alone.
uint8_t* MemoryAt(uint32_t linear, uint32_t count) {
  if (linear >= kMemorySize || count > kMemorySize - linear) return nullptr;
  if (linear < kPlanesEnd && linear + count > kPlaneBase) host::ScreenChanged();
  return state.Memory.data() + linear;
}

}  // namespace

// ---------------------------------------------------------------- memory

uint8_t Peek(uint16_t seg, uint16_t off) { return state.Memory[Linear(seg, off)]; }

void Poke(uint16_t seg, uint16_t off, uint8_t value) { Store(Linear(seg, off), value); }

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
  for (uint32_t i = 0; i < count; ++i) Store((lin + i) & (kMemorySize - 1), in[i]);
}

uint16_t RomDataSegment() { return PeekWord(0, kRomDataPointer); }

// ---------------------------------------------------------------- ports

void OutPort(uint16_t port, uint8_t value) {
  switch (port) {
    case kVideoPort: state.VideoControl = value; return;
    case kPortDA: state.PortDA = value; return;
    case kKeyboardPort:
      if (value == kKeyboardBeep) host::Bell();
      return;
    default: return;
  }
}

uint8_t InPort(uint16_t port) {
  switch (port) {
    case kVideoPort: return state.VideoControl;
    case kPortDA: return state.PortDA;
    case kKeyboardPort: return 0x00;  // bit 1 clear: ready for a command
    default: return 0xFF;
  }
}

// ---------------------------------------------------------------- the machine

void Reset() {
  state.Memory.fill(0);
  state.VideoControl = kVideoPowerOn;
  state.PortDA = 0;
  PokeWord(0, kRomDataPointer, kRomData);
  ResetKeyboard();
  ResetRom();
  host::ScreenChanged();
}

void Install() {
  dos::RegisterRoutine(kRomConsoleOutput, RomEntry);
  dos::RegisterRoutine(kBiosConsoleStatus, BiosConsoleStatus);
  dos::RegisterRoutine(kBiosKeyboard, BiosKeyboard);
  host::SetScreenSource(Render);
  host::SetInputSink(InputSink);
  dos::ConsoleDevice con;
  con.peek = ConsolePeek;
  con.read = ConsoleRead;
  con.write = ConsoleWrite;
  dos::SetConsoleDevice(con);
  dos::SetMemory(MemoryAt);
  mouse::Install();
}

int Boot(void (*program)()) {
  Reset();
  dos::Reset();
  Install();
  return runtime::RunProgram(program);
}

}  // namespace z100
