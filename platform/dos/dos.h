// The MS-DOS services the programs call: INT 21h console input and output,
// interrupt vectors, date and time, version, break checking, and the file
// services behind the runtime's files. Version 3.30.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// The registers of an interrupt call.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
  bool carry = false, zero = false;

  uint8_t al() const { return ax & 0xFF; }
  uint8_t ah() const { return ax >> 8; }
  uint8_t bl() const { return bx & 0xFF; }
  uint8_t bh() const { return bx >> 8; }
  uint8_t cl() const { return cx & 0xFF; }
  uint8_t ch() const { return cx >> 8; }
  uint8_t dl() const { return dx & 0xFF; }
  uint8_t dh() const { return dx >> 8; }
  void setAl(uint8_t v) { ax = (ax & 0xFF00) | v; }
  void setAh(uint8_t v) { ax = (ax & 0x00FF) | (v << 8); }
  void setBl(uint8_t v) { bx = (bx & 0xFF00) | v; }
  void setBh(uint8_t v) { bx = (bx & 0x00FF) | (v << 8); }
  void setCl(uint8_t v) { cx = (cx & 0xFF00) | v; }
  void setCh(uint8_t v) { cx = (cx & 0x00FF) | (v << 8); }
  void setDl(uint8_t v) { dx = (dx & 0xFF00) | v; }
  void setDh(uint8_t v) { dx = (dx & 0x00FF) | (v << 8); }
};

// An interrupt vector: the routine an INT n enters, or null (nothing there).
using Vector = void (*)(Regs&);
Vector GetVector(uint8_t n);  // INT 21h 35h
void SetVector(uint8_t n, Vector v);  // INT 21h 25h
// INT n through the vector table; nothing happens when the vector is null.
void Interrupt(uint8_t n, Regs& r);

// The console device MS-DOS reads and writes (CON): the machine supplies it.
struct ConsoleDevice {
  int (*peek)() = nullptr;          // the waiting character, or -1; never waits
  uint8_t (*read)() = nullptr;      // waits for a character
  void (*write)(uint8_t c) = nullptr;
};
void SetConsoleDevice(const ConsoleDevice& device);

// The machine's memory as the far pointers of INT 21h's file services reach
// it (DS:DX, ES:DI): `count` bytes at a linear address, or null when they do
// not all lie in memory. The machine supplies it; without it those register
// calls fail. The typed calls below need none.
using MemoryAccess = uint8_t* (*)(uint32_t linear, uint32_t count);
void SetMemory(MemoryAccess access);

// INT 21h, dispatched on AH: 02h, 08h, 25h, 2Ah, 2Ch, 30h, 33h, 35h and the
// handle file services 3Ch..42h, 56h. A routine has no 16-bit address, so 35h
// hands out a far address of kRoutineSegment that 25h takes back for it.
void Int21(Regs& r);
constexpr uint16_t kRoutineSegment = 0xF800;

// The same services, typed.
void WriteChar(uint8_t c);   // 02h; a pending Ctrl-C breaks
uint8_t ReadCharNoEcho();    // 08h; Ctrl-C or Ctrl-Break breaks
struct Date { uint16_t year; uint8_t month, day, dayOfWeek; };
struct Time { uint8_t hour, minute, second, hundredth; };
Date GetDate();              // 2Ah
Time GetTime();              // 2Ch: never the same hundredth twice in a row
uint16_t GetVersion();       // 30h: AL major, AH minor (3, 30)
uint8_t GetBreakState();     // 33h AL=0
void SetBreakState(uint8_t state);  // 33h AL=1

// The break call: what MS-DOS does on Ctrl-C or Ctrl-Break inside one of its
// calls. INT 23h runs; if its handler returns, the call goes on.
void Break();

// Handle file services. Results >= 0 are handles or counts; errors are the
// MS-DOS error numbers, negated. Handles 0..4 are the standard devices.
enum Access : uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };
int Create(std::string_view path);               // 3Ch
int Open(std::string_view path, Access access);  // 3Dh
int Close(int handle);                           // 3Eh
int Read(int handle, void* buffer, int count);   // 3Fh
int Write(int handle, const void* buffer, int count);  // 40h
int Delete(std::string_view path);               // 41h
long Seek(int handle, long offset, int whence);  // 42h
int Rename(std::string_view from, std::string_view to);  // 56h

// DOS path to host path: backslashes become slashes, names are kept as
// written, a drive letter is dropped.
std::string HostPath(std::string_view dosPath);
// Host path to DOS form: slashes become backslashes.
std::string DosPath(std::string_view hostPath);
// The program's own path: `<data dir>\PROGRAM.EXE` in DOS form.
std::string ProgramPath();

// The MS-DOS state: vectors, break flag, open handles, the clock's last reading.
void Reset();

}  // namespace dos
