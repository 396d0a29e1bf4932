// The Z-100's memory with port 0xD8 steering writes into the planes, its
// other ports, its power-on state, and the boot that hangs the machine under
// the host and MS-DOS before the program runs. The ROM terminal, the keyboard
// and the picture live in their own files.
#include "platform/z100/z100.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/runtime/runtime.h"
#include "platform/z100/machine.h"
#include "platform/z100/mouse_driver.h"

namespace z100 {

State state;
constinit uint8_t* const detail::memory = state.Memory.data();
constinit uint8_t* const detail::videoControl = &state.VideoControl;

namespace {

constexpr uint8_t kAllPlanes = 0x80;  // port 0xD8 bit 7: write every plane not inhibited

constexpr uint32_t kTextBytes = kTextRows * kRowBytes;  // the part of a plane the picture shows

int PlaneOf(uint32_t lin) {
  return lin >= kPlaneBase && lin < kPlanesEnd ? static_cast<int>((lin - kPlaneBase) >> 16) : -1;
}

// The planes a write through plane `addressed` lands in, a bit each: with
// port 0xD8 bit 7 every plane not inhibited, else the addressed one.
unsigned TakingPlanes(int addressed) {
  const uint8_t port = state.VideoControl;
  return (port & kAllPlanes) ? ~static_cast<unsigned>(port >> 4) & 7u : 1u << addressed;
}

// Eight bytes of a column, a scan line apart, as a word (the top line in its
// low byte), and back.
constexpr auto kEight = std::make_index_sequence<8>{};
template <size_t... s>
uint64_t ColumnOfEight(const uint8_t* at, std::index_sequence<s...>) {
  return ((uint64_t{at[s * kLineBytes]} << (8 * s)) | ...);
}
template <size_t... s>
void SetColumnOfEight(uint8_t* at, uint64_t lines, std::index_sequence<s...>) {
  ((at[s * kLineBytes] = static_cast<uint8_t>(lines >> (8 * s))), ...);
}

// A column of `count` scan lines inside one shown text row (off at line s,
// s + count <= 16) written through plane `addressed`, as the glyph writer
// does it: compared in every plane it lands in, then, if anything differs,
// written a plane at a time; whether it changed. A glyph's nine lines go as
// a word and a byte.
bool StoreRowColumn(int addressed, uint32_t off, const uint8_t* in, uint32_t count) {
  const unsigned planes = TakingPlanes(addressed);
  const uint32_t row = off / kRowBytes, line = off % kRowBytes / kLineBytes, col = off % kLineBytes;
  const uint32_t cell = row * kTextColumns + col;
  uint64_t changed = 0;
  if (count == kCellLines && line == 0 && col < kTextColumns) {
    uint64_t lines;  // scan lines 0-7, line s in byte s
    std::memcpy(&lines, in, sizeof lines);
    const uint8_t line8 = in[8];
    State::KnownColumn& known = state.Known[cell];
    if ((known.planes & planes) == planes) {  // no need to read the planes
      for (unsigned left = planes; left; left &= left - 1) {
        const int p = std::countr_zero(left);
        changed |= (known.lines[p] ^ lines) | (known.line8[p] ^ line8);
      }
      if (!changed) return false;
    } else {
      for (unsigned left = planes; left; left &= left - 1) {
        const uint8_t* at = Plane(std::countr_zero(left)) + off;
        changed |= (ColumnOfEight(at, kEight) ^ lines) | (at[8 * kLineBytes] ^ line8);
      }
    }
    for (unsigned left = planes; left; left &= left - 1) {
      const int p = std::countr_zero(left);
      known.lines[p] = lines;
      known.line8[p] = line8;
    }
    // A change elsewhere in the cell left the other planes as they were.
    known.planes = static_cast<uint8_t>(known.planes | planes);
    if (!changed) return false;
    for (unsigned left = planes; left; left &= left - 1) {
      uint8_t* at = Plane(std::countr_zero(left)) + off;
      SetColumnOfEight(at, lines, kEight);
      at[8 * kLineBytes] = line8;
    }
    state.CellRead[cell] = 0;
    return true;
  }
  for (unsigned left = planes; left; left &= left - 1) {
    const uint8_t* at = Plane(std::countr_zero(left)) + off;
    for (uint32_t i = 0; i < count; ++i) changed |= at[i * kLineBytes] ^ in[i];
  }
  if (!changed) return false;
  for (unsigned left = planes; left; left &= left - 1) {
    uint8_t* at = Plane(std::countr_zero(left)) + off;
    for (uint32_t i = 0; i < count; ++i) at[i * kLineBytes] = in[i];
  }
  if (line <= kCharLine && col < kTextColumns) {
    state.CellRead[cell] = 0;
    if (line < kCellLines) state.Known[cell].planes = 0;
  }
  return true;
}

// Bytes written through plane `addressed` at off, off + step, ..., all
// inside one plane, as that many write cycles leave them; whether a byte the
// picture shows changed.
bool StoreInPlanes(int addressed, uint32_t off, const uint8_t* in, uint32_t count, uint32_t step) {
  const unsigned planes = TakingPlanes(addressed);
  // The first `shown` writes land in the rows the picture shows.
  const uint32_t last = off + (count - 1) * step;
  const uint32_t shown = last < kTextBytes ? count : off >= kTextBytes ? 0 : (kTextBytes - 1 - off) / step + 1;
  unsigned differ = 0;
  for (int p = 0; p < 3; ++p) {
    if (!(planes >> p & 1)) continue;
    uint8_t* at = Plane(p) + off;
    if (step == 1) {
      if (!differ && shown > 0) differ = std::memcmp(at, in, shown) != 0;
      std::memcpy(at, in, count);
      continue;
    }
    for (uint32_t i = 0; i < shown; ++i) {
      differ |= at[i * step] ^ in[i];
      at[i * step] = in[i];
    }
    for (uint32_t i = shown; i < count; ++i) at[i * step] = in[i];
  }
  if (differ) CellsChanged(off, shown, step);
  return differ != 0;
}

// One byte stored as the processor's write cycle does it: outside the planes
// plain memory; inside, where port 0xD8 sends it.
void Store(uint32_t lin, uint8_t value) {
  state.Untouched = false;
  int addressed = PlaneOf(lin);
  if (addressed < 0) {
    state.Memory[lin] = value;
    return;
  }
  const uint32_t off = lin & (kPlaneSize - 1);
  const unsigned planes = TakingPlanes(addressed);
  uint8_t* at = &state.Memory[kPlaneBase + off];
  bool changed = false;
  for (unsigned p = 0; p < 3; ++p, at += kPlaneSize) {
    if (!(planes >> p & 1)) continue;
    changed = changed || *at != value;
    *at = value;
  }
  if (changed && off < kTextBytes) {
    CellsChanged(off, 1, 1);
    host::ScreenChanged();
  }
}

// A run of write cycles at lin, lin + step, ... in one go, when all of them
// fall in one plane or all in plain memory, and the bytes come from outside
// the machine's memory (so no write can change a byte still to be read).
bool StoreRun(uint32_t lin, const uint8_t* in, uint32_t count, uint32_t step) {
  state.Untouched = false;
  const auto from = reinterpret_cast<uintptr_t>(in), memory = reinterpret_cast<uintptr_t>(state.Memory.data());
  if (count == 0 || (from < memory + kMemorySize && from + count > memory)) return false;
  const uint64_t end = lin + uint64_t{count - 1} * step;
  if (end >= kMemorySize) return false;
  const auto last = static_cast<uint32_t>(end);
  const int addressed = PlaneOf(lin);
  if (addressed != PlaneOf(last)) return false;
  if (addressed >= 0) {
    if (StoreInPlanes(addressed, lin & (kPlaneSize - 1), in, count, step)) host::ScreenChanged();
    return true;
  }
  if (lin < kPlaneBase && last >= kPlaneBase) return false;  // runs across the planes
  for (uint32_t i = 0, at = lin; i < count; ++i, at += step) state.Memory[at] = in[i];
  return true;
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
  state.Untouched = false;
  if (linear < kPlanesEnd && linear + count > kPlaneBase) {
    AllCellsChanged();
    host::ScreenChanged();
  }
  return state.Memory.data() + linear;
}

}  // namespace

namespace {

// Cell `cell`'s plane bytes may have changed: read it back again, and take
// none of its planes as known.
void Forget(uint32_t cell) {
  state.CellRead[cell] = 0;
  state.Known[cell].planes = 0;
}

}  // namespace

void CellsChanged(uint32_t off, uint32_t count, uint32_t step) {
  if (step == kLineBytes) {  // a column: one cell a row it crosses
    const uint32_t col = off % kLineBytes;
    if (col >= kTextColumns) return;
    for (uint32_t row = off / kRowBytes, line = off % kRowBytes / kLineBytes, left = count; left > 0 && row < kTextRows;
         ++row, line = 0) {
      if (line <= kCharLine) Forget(row * kTextColumns + col);
      const uint32_t inRow = kRowBytes / kLineBytes - line;
      left = left > inRow ? left - inRow : 0;
    }
    return;
  }
  for (uint32_t i = 0; i < count;) {
    const uint32_t at = off + i * step;
    if (at >= kTextBytes) return;
    const uint32_t row = at / kRowBytes, line = at % kRowBytes / kLineBytes, col = at % kLineBytes;
    // A run along a scan line is taken to the line's end at once.
    const uint32_t n = step == 1 ? std::min(count - i, kLineBytes - col) : 1;
    if (line <= kCharLine && col < kTextColumns) {
      const uint32_t end = std::min<uint32_t>(col + n, kTextColumns);
      for (uint32_t c = col; c < end; ++c) Forget(row * kTextColumns + c);
    }
    i += n;
  }
}

void AllCellsChanged() {
  state.CellRead.fill(0);
  for (State::KnownColumn& known : state.Known) known.planes = 0;
}

// ---------------------------------------------------------------- memory

void Poke(uint16_t seg, uint16_t off, uint8_t value) { Store(Linear(seg, off), value); }

void PokeWord(uint16_t seg, uint16_t off, uint16_t value) {
  Poke(seg, off, value & 0xFF);
  Poke(seg, static_cast<uint16_t>(off + 1), value >> 8);
}

void CopyFromFar(uint16_t seg, uint16_t off, void* dst, uint32_t count) {
  auto* out = static_cast<uint8_t*>(dst);
  // Up to the end of the megabyte, then on from its start.
  for (uint32_t lin = Linear(seg, off); count > 0; lin = 0) {
    const uint32_t room = kMemorySize - lin, n = count < room ? count : room;
    std::memcpy(out, &state.Memory[lin], n);
    out += n;
    count -= n;
  }
}

void CopyToFar(uint16_t seg, uint16_t off, const void* src, uint32_t count) {
  const auto* in = static_cast<const uint8_t*>(src);
  uint32_t lin = Linear(seg, off);
  if (StoreRun(lin, in, count, 1)) return;
  for (uint32_t i = 0; i < count; ++i) Store((lin + i) & (kMemorySize - 1), in[i]);
}

void PokeColumn(uint16_t seg, uint16_t off, const uint8_t* values, uint32_t count, uint16_t step) {
  // A column inside one shown text row of a plane, from outside the machine.
  const uint32_t lin = Linear(seg, off), at = lin & (kPlaneSize - 1);
  const int addressed = PlaneOf(lin);
  const auto from = reinterpret_cast<uintptr_t>(values), memory = reinterpret_cast<uintptr_t>(state.Memory.data());
  if (step == kLineBytes && addressed >= 0 && at < kTextBytes && count > 0 &&
      count <= kRowBytes / kLineBytes - at % kRowBytes / kLineBytes && off + (count - 1) * step <= 0xFFFF &&
      (from >= memory + kMemorySize || from + count <= memory)) {
    state.Untouched = false;
    if (StoreRowColumn(addressed, at, values, count)) host::ScreenChanged();
    return;
  }
  // Within the segment the offsets wrap, as the processor's do.
  if (count > 0 && off + uint64_t{count - 1} * step <= 0xFFFF && StoreRun(Linear(seg, off), values, count, step)) return;
  for (uint32_t i = 0; i < count; ++i) Poke(seg, static_cast<uint16_t>(off + i * step), values[i]);
}

namespace {

// Eight bytes of one plane and'ed and xor'ed at once; the bits that changed.
uint64_t ModifyEight(uint8_t* at, uint64_t keep, uint64_t turn) {
  uint64_t old;
  std::memcpy(&old, at, sizeof old);
  const uint64_t now = (old & keep) ^ turn;
  std::memcpy(at, &now, sizeof now);
  return old ^ now;
}

}  // namespace

void ModifyPlanes(uint16_t off, uint16_t count, uint8_t mask, unsigned clear, unsigned flip) {
  state.Untouched = false;
  if (off + count > kPlaneSize) {  // on from the segment's start
    const auto first = static_cast<uint16_t>(kPlaneSize - off);
    ModifyPlanes(off, first, mask, clear, flip);
    ModifyPlanes(0, static_cast<uint16_t>(count - first), mask, clear, flip);
    return;
  }
  if (state.VideoControl & kAllPlanes) {  // a write may land in other planes too: cycle by cycle
    for (uint32_t at = off; at < off + count; ++at)
      for (int p = 0; p < 3; ++p) {
        if (!((clear | flip) >> p & 1)) continue;
        const uint16_t seg = kPlaneSegments[p];
        const auto keep = static_cast<uint8_t>((clear >> p & 1) ? ~mask : 0xFF);
        const auto turn = static_cast<uint8_t>((flip >> p & 1) ? mask : 0);
        Poke(seg, static_cast<uint16_t>(at), static_cast<uint8_t>((Peek(seg, static_cast<uint16_t>(at)) & keep) ^ turn));
      }
    return;
  }
  // Each write stays in the plane it was read from. A plane in neither set
  // is and'ed with 0xFF and xor'ed with 0: its bytes stay as they are.
  const auto all = [](unsigned bit) { return static_cast<uint8_t>(0u - (bit & 1u)); };  // 0x00 or 0xFF
  const auto keep0 = static_cast<uint8_t>(~(mask & all(clear))), turn0 = static_cast<uint8_t>(mask & all(flip));
  const auto keep1 = static_cast<uint8_t>(~(mask & all(clear >> 1))), turn1 = static_cast<uint8_t>(mask & all(flip >> 1));
  const auto keep2 = static_cast<uint8_t>(~(mask & all(clear >> 2))), turn2 = static_cast<uint8_t>(mask & all(flip >> 2));
  uint8_t *const at0 = Plane(0) + off, *const at1 = Plane(1) + off, *const at2 = Plane(2) + off;
  // The first `shown` bytes lie in the rows the picture shows.
  const uint32_t room = off < kTextBytes ? kTextBytes - off : 0, shown = count < room ? count : room;
  uint64_t differ = 0;
  uint32_t i = 0;
  if (shown == count || shown == 0) {  // all of the run shown or none: eight bytes at a time
    constexpr uint64_t kEvery = 0x0101010101010101;
    for (; count - i >= 8; i += 8)
      differ |= ModifyEight(at0 + i, kEvery * keep0, kEvery * turn0) | ModifyEight(at1 + i, kEvery * keep1, kEvery * turn1) |
                ModifyEight(at2 + i, kEvery * keep2, kEvery * turn2);
    if (shown == 0) differ = 0;
  }
  for (; i < count; ++i) {
    const uint8_t old0 = at0[i], old1 = at1[i], old2 = at2[i];
    at0[i] = static_cast<uint8_t>((old0 & keep0) ^ turn0);
    at1[i] = static_cast<uint8_t>((old1 & keep1) ^ turn1);
    at2[i] = static_cast<uint8_t>((old2 & keep2) ^ turn2);
    if (i < shown) differ |= (old0 ^ at0[i]) | (old1 ^ at1[i]) | (old2 ^ at2[i]);
  }
  if (differ) {
    CellsChanged(off, shown, 1);
    host::ScreenChanged();
  }
}

// ---------------------------------------------------------------- ports

void detail::OutOtherPort(uint16_t port, uint8_t value) {
  switch (port) {
    case kPortDA: state.PortDA = value; return;
    case kKeyboardPort:
      if (value == kKeyboardBeep) host::Bell();
      return;
    default: return;
  }
}

uint8_t detail::InOtherPort(uint16_t port) {
  switch (port) {
    case kPortDA: return state.PortDA;
    case kKeyboardPort: return 0x00;  // bit 1 clear: ready for a command
    default: return 0xFF;
  }
}

// ---------------------------------------------------------------- the machine

void Reset() {
  // A process's first power-on finds the megabyte as the host gave it, all
  // zero: clearing it would only make the host hand over every page of it.
  if (!state.Untouched) state.Memory.fill(0);
  state.VideoControl = kVideoPowerOn;
  state.PortDA = 0;
  PokeWord(0, kRomDataPointer, kRomData);
  ResetKeyboard();
  ResetRom();
  AllCellsChanged();
  host::ScreenChanged();
}

void Install() {
  state.Untouched = false;  // its routines write memory from now on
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
