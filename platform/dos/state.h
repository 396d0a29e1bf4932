// The MS-DOS state record, shared by the files of the dos module only: the
// vector table, the routine registry, the break flag, the handle table, the
// console line that handle 0 is reading and the clock's last 2Ch reading.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"

namespace dos {

constexpr int kHandles = 20;    // a process's handle table, as FILES=20 gives it
constexpr int kFirstDisk = 5;   // 0..4: CON in, CON out, CON err, AUX, PRN

// A handle table with every slot free, also before the first Reset.
struct HandleTable {
  int host[kHandles];  // disk handles: the host's handle, -1 free
  HandleTable() { for (int& h : host) h = -1; }
  int& operator[](int i) { return host[i]; }
};

struct State {
  FarPtr vectors[256] = {};
  uint8_t breakState = 0;          // 33h: BREAK=OFF at boot
  HandleTable hostHandle;
  std::string line;                // handle 0's cooked input line, CR LF ended
  size_t linePos = 0;              // next character of it to hand out
  int64_t lastHundredth = -1;      // previous 2Ch reading, hundredths from the start day
  std::vector<std::pair<FarPtr, Routine>> routines;  // the registry, in order of registration
  uint16_t nextRoutine = 1;        // next free offset in kRoutineSegment
  // The machine's side, kept by Reset: it is wired once at boot.
  ConsoleDevice console;
  MemoryAccess memory = nullptr;
};
extern State state;

// The console device's read, or 0 when there is none.
uint8_t ConsoleRead();
void ConsoleWrite(uint8_t c);

}  // namespace dos
