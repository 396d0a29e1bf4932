// MS-DOS 3.30's console, vector, version and break services, and the INT 21h
// dispatcher that turns register calls into the typed ones.
#include "platform/dos/dos.h"

#include <algorithm>

#include "platform/dos/state.h"

namespace dos {

State state;

void Reset() {
  ConsoleDevice console = state.console;
  MemoryAccess memory = state.memory;
  state = State{};
  state.console = console;
  state.memory = memory;
  // Host handles belong to the host session, which closes them at its end.
}

void SetConsoleDevice(const ConsoleDevice& device) { state.console = device; }
void SetMemory(MemoryAccess access) { state.memory = access; }

// ---------------------------------------------------------------- far code

void RegisterRoutine(FarPtr at, Routine routine) {
  for (auto& [where, what] : state.routines) {
    if (where == at) {
      what = routine;
      return;
    }
  }
  state.routines.push_back({at, routine});
}

Routine RoutineAt(FarPtr at) {
  for (const auto& [where, what] : state.routines)
    if (where == at) return what;
  return nullptr;
}

FarPtr AddressOf(Routine routine) {
  if (!routine) return {};
  for (const auto& [where, what] : state.routines)
    if (what == routine) return where;
  if (state.nextRoutine == 0) return {};  // the segment is full
  FarPtr at{kRoutineSegment, state.nextRoutine++};
  state.routines.push_back({at, routine});
  return at;
}

void FarCall(FarPtr at, Regs& r) {
  if (Routine routine = RoutineAt(at)) routine(r);
}

uint8_t CodeByte(FarPtr at) {
  if (RoutineAt(at)) return kFarJump;
  const uint8_t* p = state.memory ? state.memory((uint32_t{at.seg} << 4) + at.off, 1) : nullptr;
  return p ? *p : 0;
}

FarPtr GetVector(uint8_t n) { return state.vectors[n]; }
void SetVector(uint8_t n, FarPtr at) { state.vectors[n] = at; }

void Interrupt(uint8_t n, Regs& r) { FarCall(state.vectors[n], r); }

void Break() {
  Regs r;
  Interrupt(0x23, r);
}

uint8_t ConsoleRead() { return state.console.read ? state.console.read() : 0; }

void ConsoleWrite(uint8_t c) {
  if (state.console.write) state.console.write(c);
}

void WriteChar(uint8_t c) {
  if (state.console.peek && state.console.peek() == 3) {
    ConsoleRead();  // the Ctrl-C is consumed, not written
    Break();
  }
  ConsoleWrite(c);
}

uint8_t ReadCharNoEcho() {
  for (;;) {
    uint8_t c = ConsoleRead();
    if (c != 3) return c;
    Break();  // a handler that returns lets the call go on: read again
  }
}

uint16_t GetVersion() { return 3 | (30 << 8); }
uint8_t GetBreakState() { return state.breakState; }
void SetBreakState(uint8_t on) { state.breakState = on ? 1 : 0; }

namespace {

uint32_t Linear(uint16_t seg, uint16_t off) { return (uint32_t{seg} << 4) + off; }

// An ASCIIZ path of at most 128 bytes; false when it is not all in memory.
bool PathAt(uint16_t seg, uint16_t off, std::string& out) {
  out.clear();
  if (!state.memory) return false;
  for (uint32_t i = 0; i < 128; ++i) {
    const uint8_t* p = state.memory(Linear(seg, off) + i, 1);
    if (!p) return false;
    if (*p == 0) return true;
    out += static_cast<char>(*p);
  }
  return false;
}

// A DOS result: a count or handle in AX, or the error number with carry set.
void Result(Regs& r, long v) {
  r.carry = v < 0;
  r.ax = static_cast<uint16_t>(v < 0 ? -v : v);
}

void FileCall(Regs& r) {
  std::string path, path2;
  uint8_t* buf = nullptr;
  switch (r.ah()) {
    case 0x3C:
      return Result(r, PathAt(r.ds, r.dx, path) ? Create(path) : -3);
    case 0x3D:
      return Result(r, PathAt(r.ds, r.dx, path) ? Open(path, static_cast<Access>(r.al() & 7)) : -3);
    case 0x3E:
      return Result(r, Close(r.bx));
    case 0x3F:
    case 0x40:
      if (r.cx && (!state.memory || !(buf = state.memory(Linear(r.ds, r.dx), r.cx))))
        return Result(r, -5);  // the buffer is not memory of ours
      return Result(r, r.ah() == 0x3F ? Read(r.bx, buf, r.cx) : Write(r.bx, buf, r.cx));
    case 0x41:
      return Result(r, PathAt(r.ds, r.dx, path) ? Delete(path) : -3);
    case 0x42: {
      long to = static_cast<int32_t>((uint32_t{r.cx} << 16) | r.dx);
      long at = Seek(r.bx, to, r.al());
      Result(r, at);
      if (at >= 0) r.dx = static_cast<uint16_t>(at >> 16);
      return;
    }
    case 0x56:
      if (!PathAt(r.ds, r.dx, path) || !PathAt(r.es, r.di, path2)) return Result(r, -3);
      return Result(r, Rename(path, path2));
  }
  Result(r, -1);
}

}  // namespace

void Int21(Regs& r) {
  r.carry = false;
  switch (r.ah()) {
    case 0x02:
      WriteChar(r.dl());
      r.setAl(r.dl());
      return;
    case 0x08:
      r.setAl(ReadCharNoEcho());
      return;
    case 0x25:
      SetVector(r.al(), {r.ds, r.dx});
      return;
    case 0x2A: {
      Date d = GetDate();
      r.cx = d.year;
      r.setDh(d.month);
      r.setDl(d.day);
      r.setAl(d.dayOfWeek);
      return;
    }
    case 0x2C: {
      Time t = GetTime();
      r.setCh(t.hour);
      r.setCl(t.minute);
      r.setDh(t.second);
      r.setDl(t.hundredth);
      return;
    }
    case 0x30:
      r.ax = GetVersion();
      r.bx = r.cx = 0;
      return;
    case 0x33:
      if (r.al() == 0) r.setDl(GetBreakState());
      else if (r.al() == 1) SetBreakState(r.dl());
      else r.setAl(0xFF);
      return;
    case 0x35: {
      FarPtr at = GetVector(r.al());
      r.es = at.seg;
      r.bx = at.off;
      return;
    }
    default:
      FileCall(r);
  }
}

}  // namespace dos
