// The utility module's start and exit, and its direct work on the PC: cursor
// shapes through the video BIOS, the text screen memory, the Caps Lock flag
// and the speaker sweeps.
#include <cstdint>

#include "pcutil/pcutil.h"
#include "platform/pc/pc.h"
#include "platform/pc/pccon.h"

namespace pcutil {

State state;

void Reset() { state = State(); }

namespace {

struct CursorLines {
  uint8_t start, end;
};
// Scan lines of the four shapes; a start of 32 hides the cursor.
constexpr CursorLines kCursorLines[] = {{0, 7}, {6, 7}, {32, 0}, {4, 7}};

// Equipment flags bits 4-5: 11 monochrome; otherwise the colour screen (a
// 40-column colour setting is taken as colour, the only other text memory).
void FindVideoMemory() {
  uint8_t display = (pc::Peek(pc::kBiosData, pc::kEquipment) >> 4) & 3;
  state.colourDisplay = display != 3;
  state.videoMemory = state.colourDisplay ? pc::kColourText : pc::kMonoText;
}

bool EgaPresent() {
  dos::Regs r;
  r.ax = 0x1200;
  r.bx = 0x0010;
  r.cx = 0xFFFF;
  pc::Int10(r);
  return r.cx != 0xFFFF;
}

void EnsureColourTextMode() {
  dos::Regs r;
  r.ax = 0x0F00;
  pc::Int10(r);
  if (r.al() == 3) return;
  r = dos::Regs();
  r.ax = 0x0003;
  pc::Int10(r);
}

void Sweep(int from, int to) {
  int step = from < to ? 1 : -1;
  for (int hz = from; hz != to + step; hz += step) pccon::ToneOn(hz);
  pccon::ToneOff();
}

}  // namespace

void UtilStart() {
  state.savedExitHandler = runtime::state.ExitProc;
  runtime::state.ExitProc = &UtilExit;
  EnsureColourTextMode();
  SetCursorShape(1);
  FindVideoMemory();
  state.egaPresent = EgaPresent();
  TimeText(0, 0, ' ');
  DateText(0, 0, 'W');
  state.startStamp = NowStamp();
}

void UtilExit() {
  SetCursorShape(1);
  runtime::state.ExitProc = state.savedExitHandler;
}

void SetCursorShape(uint8_t shape) {
  if (shape >= std::size(kCursorLines)) return;
  dos::Regs r;
  r.ax = 0x0100;
  r.setCh(kCursorLines[shape].start);
  r.setCl(kCursorLines[shape].end);
  pc::Int10(r);
  state.cursorShape = shape;
}

void SaveScreen(ScreenBuffer& buffer) {
  pc::CopyFromFar(state.videoMemory, 0, buffer.data(), buffer.size());
}

void RestoreScreen(const ScreenBuffer& buffer) {
  pc::CopyToFar(state.videoMemory, 0, buffer.data(), buffer.size());
}

void RisingSweep() { Sweep(2000, 4000); }
void FallingSweep() { Sweep(4000, 2000); }

void CapsLockOn() {
  pc::Poke(pc::kBiosData, pc::kKeyboardFlags,
           pc::Peek(pc::kBiosData, pc::kKeyboardFlags) | pc::kCapsLock);
}

void CapsLockOff() {
  pc::Poke(pc::kBiosData, pc::kKeyboardFlags,
           pc::Peek(pc::kBiosData, pc::kKeyboardFlags) & ~pc::kCapsLock);
}

void PaintAttributes(const std::bitset<81>& columns, int row, uint8_t attribute) {
  if (row < 1 || row > 25) return;
  for (int col = 1; col <= 80; ++col) {
    if (!columns[col]) continue;
    pc::Poke(state.videoMemory, static_cast<uint16_t>((row - 1) * 160 + (col - 1) * 2 + 1),
             attribute);
  }
}

// The screen has 25 rows and no 43/50-line mode, so rows below it are left alone.
void GoToRow(int x, int y) {
  if (y <= 25) pccon::GoToXY(x, y);
}

}  // namespace pcutil
