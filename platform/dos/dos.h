// The MS-DOS services the programs call: INT 21h console input and output,
// interrupt vectors, date and time, version, break checking, and the file
// services behind the runtime's files. Version 3.30.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// A far address: segment and offset.
struct FarPtr {
  uint16_t seg = 0, off = 0;
  bool operator==(const FarPtr&) const = default;
  bool IsNull() const { return seg == 0 && off == 0; }
};

// The registers of an interrupt call or a far call.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
  bool carry = false, zero = false;
  // A far pointer into the program's own memory (ES:DX or DS:DX naming a
  // buffer or a table of the program): such memory has no 16-bit address
  // here, so the pointer and its size travel beside the segment registers.
  void* data = nullptr;
  uint32_t dataSize = 0;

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

// ---------------------------------------------------------------- far code

// A routine that a far call or an interrupt enters.
using Routine = void (*)(Regs&);

// The registry of routines with far addresses. The machines register their
// ROM and BIOS entries and drivers at the addresses the programs call; a
// program's own routine (a break handler, an event routine) gets an address
// in kRoutineSegment the first time one is asked for.
constexpr uint16_t kRoutineSegment = 0xF800;
void RegisterRoutine(FarPtr at, Routine routine);
FarPtr AddressOf(Routine routine);  // 0000:0000 for null, and when the segment is full
Routine RoutineAt(FarPtr at);       // null where nothing is registered
// Enters the routine at `at`; nothing happens where there is none.
void FarCall(FarPtr at, Regs& r);
// The first code byte at a far address as a program reads it: a registered
// routine starts with a far jump (0xEA) into its code; anywhere else it is the
// machine's memory (0 without one), so a test can plant a bare interrupt
// return (0xCF) and point a vector at it.
constexpr uint8_t kFarJump = 0xEA;
constexpr uint8_t kInterruptReturn = 0xCF;
uint8_t CodeByte(FarPtr at);

// Interrupt vectors hold far addresses (INT 21h 25h and 35h).
FarPtr GetVector(uint8_t n);
void SetVector(uint8_t n, FarPtr at);
// INT n through the vector table; nothing happens when no routine is there.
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
// handle file services 3Ch..42h, 56h.
void Int21(Regs& r);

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

// Drive C: is the data folder (host::DataDir()), and its root the current
// directory. A DOS path names a host path below it: an optional "C:", then
// names separated by backslashes (or slashes), kept as written; "." and ".."
// are taken as MS-DOS takes them. False for another drive and for a path that
// would climb above the root: nothing outside the data folder can be named.
bool HostPath(std::string_view dosPath, std::string& hostPath);
// The program's own path: "C:\PROGRAM.EXE".
std::string ProgramPath();

// The MS-DOS state: vectors, break flag, open handles, the clock's last reading.
void Reset();

}  // namespace dos
