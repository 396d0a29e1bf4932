// The PC text console: a window on the colour text screen, written straight
// into text memory at the BIOS cursor, with the text devices the standard
// input and output are bound to, key reading with extended codes, and tones.
#include "platform/pc/pccon.h"

#include "platform/dos/dos.h"
#include "platform/pc/pc.h"

namespace pccon {

State state;

namespace {

constexpr uint16_t kCtrlCWord = 0x2E03;

struct Place {
  int col, row;  // 0-based screen cell
};

Place Cursor() {
  return {pc::Peek(pc::kBiosData, pc::kCursorPos), pc::Peek(pc::kBiosData, pc::kCursorPos + 1)};
}

void MoveCursor(Place p) {
  dos::Regs r;
  r.setAh(0x02);
  r.setDl(static_cast<uint8_t>(p.col));
  r.setDh(static_cast<uint8_t>(p.row));
  pc::Int10(r);
}

uint16_t CellOffset(int col, int row) { return static_cast<uint16_t>((row * 80 + col) * 2); }

// Blanks in TextAttr from column left to right of one row.
void BlankRow(int row, int left, int right) {
  if (left > right) return;
  uint8_t cells[160];
  const uint32_t bytes = static_cast<uint32_t>(right - left + 1) * 2;
  for (uint32_t i = 0; i < bytes; i += 2) {
    cells[i] = 0x20;
    cells[i + 1] = state.TextAttr;
  }
  pc::CopyToFar(pc::kColourText, CellOffset(left, row), cells, bytes);
}

void ScrollWindowUp() {
  uint8_t line[160];
  uint32_t bytes = (state.WindowRight - state.WindowLeft + 1) * 2;
  for (int row = state.WindowTop; row < state.WindowBottom; ++row) {
    pc::CopyFromFar(pc::kColourText, CellOffset(state.WindowLeft, row + 1), line, bytes);
    pc::CopyToFar(pc::kColourText, CellOffset(state.WindowLeft, row), line, bytes);
  }
  BlankRow(state.WindowBottom, state.WindowLeft, state.WindowRight);
}

// Writes characters at the cursor inside the window, wrapping after its right
// edge and scrolling it at its bottom. A cursor that the BIOS left outside
// the window starts from the window's edge, so nothing lands outside it.
// The cells of a row go to the screen in one block, before anything else
// happens: a control character, the wrap, the end of the text.
void Put(const char* text, int count) {
  Place p = Cursor();
  if (p.col < state.WindowLeft || p.col > state.WindowRight) p.col = state.WindowLeft;
  if (p.row < state.WindowTop || p.row > state.WindowBottom) p.row = state.WindowTop;
  uint8_t cells[160];
  int from = p.col, cellCount = 0;
  auto store = [&] {
    if (cellCount > 0) pc::CopyToFar(pc::kColourText, CellOffset(from, p.row), cells, 2 * cellCount);
    cellCount = 0;
  };
  for (int i = 0; i < count; ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    bool down = false;
    switch (c) {
      case 7: store(); host::Bell(); break;
      case 8: store(); if (p.col > state.WindowLeft) --p.col; break;
      case 10: store(); down = true; break;
      case 13: store(); p.col = state.WindowLeft; break;
      default:
        if (cellCount == 0) from = p.col;
        cells[2 * cellCount] = c;
        cells[2 * cellCount + 1] = state.TextAttr;
        ++cellCount;
        if (++p.col > state.WindowRight) {
          store();
          p.col = state.WindowLeft;
          down = true;
        }
    }
    if (down && ++p.row > state.WindowBottom) {
      ScrollWindowUp();
      p.row = state.WindowBottom;
    }
  }
  store();
  MoveCursor(p);
}

// --- the text devices

int WriteOut(runtime::TextFile& f) {
  int count = f.bufPos;
  f.bufPos = 0;
  if (count == 0) return 0;
  Put(f.bufPtr, count);
  host::Pace(600 + 60 * count);  // the original's speed: 1000 numbers a second
  return 0;
}

// The line editor. Room is left for the CR LF that ends the line, so the
// line never runs past the file's buffer.
int ReadLine(runtime::TextFile& f) {
  const int size = runtime::BufferCapacity(f);
  int max = size > 2 ? size - 2 : 0;
  int n = 0;
  for (;;) {
    uint8_t c = ReadKey();
    if (c == 0) {  // an extended key: its scan code follows, and is dropped
      ReadKey();
    } else if (c == 13) {
      break;
    } else if (c == 8) {
      if (n > 0) {
        --n;
        Put("\b \b", 3);
      }
    } else if (c >= 0x20 && c != 0x7F) {
      if (n == max) {
        host::Bell();
      } else {
        f.bufPtr[n++] = static_cast<char>(c);
        Put(f.bufPtr + n - 1, 1);
      }
    }
  }
  for (char end : {'\r', '\n'})
    if (n < size) f.bufPtr[n++] = end;
  Put("\r\n", 2);
  f.bufPos = 0;
  f.bufEnd = static_cast<uint16_t>(n);
  return 0;
}

int Nothing(runtime::TextFile&) { return 0; }

int Open(runtime::TextFile& f) {
  if (f.mode == runtime::kInput) {
    f.transfer = ReadLine;
    f.flush = Nothing;
  } else {
    f.mode = runtime::kOutput;
    f.transfer = WriteOut;
    f.flush = WriteOut;
  }
  return 0;
}

}  // namespace

void Reset() { state = State{}; }

void AssignConsole(runtime::TextFile& f) {
  f.mode = runtime::kClosed;
  f.bufSize = sizeof f.buffer;
  f.bufPtr = f.buffer;
  f.bufPos = 0;
  f.bufEnd = 0;
  f.open = Open;
  f.transfer = nullptr;
  f.flush = nullptr;
  f.close = Nothing;
  f.name.clear();
}

void Init() {
  Reset();
  AssignConsole(runtime::Input);
  runtime::Reset(runtime::Input);
  AssignConsole(runtime::Output);
  runtime::Rewrite(runtime::Output);
  Place p = Cursor();
  state.TextAttr = pc::Peek(pc::kColourText, static_cast<uint16_t>(CellOffset(p.col, p.row) + 1));
}

void SetWindow(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || x1 > x2 || x2 > 80 || y1 < 1 || y1 > y2 || y2 > 25) return;
  state.WindowLeft = static_cast<uint8_t>(x1 - 1);
  state.WindowTop = static_cast<uint8_t>(y1 - 1);
  state.WindowRight = static_cast<uint8_t>(x2 - 1);
  state.WindowBottom = static_cast<uint8_t>(y2 - 1);
  MoveCursor({state.WindowLeft, state.WindowTop});
}

void GoToXY(int x, int y) {
  int col = state.WindowLeft + x - 1, row = state.WindowTop + y - 1;
  if (x < 1 || col > state.WindowRight || y < 1 || row > state.WindowBottom) return;
  MoveCursor({col, row});
}

int WhereX() { return Cursor().col - state.WindowLeft + 1; }
int WhereY() { return Cursor().row - state.WindowTop + 1; }

void ClearScreen() {
  for (int row = state.WindowTop; row <= state.WindowBottom; ++row)
    BlankRow(row, state.WindowLeft, state.WindowRight);
  MoveCursor({state.WindowLeft, state.WindowTop});
}

void ClearToEol() {
  Place p = Cursor();
  if (p.row < state.WindowTop || p.row > state.WindowBottom || p.col > state.WindowRight) return;
  BlankRow(p.row, p.col < state.WindowLeft ? state.WindowLeft : p.col, state.WindowRight);
}

void SetTextColour(int colour) {
  state.TextAttr = static_cast<uint8_t>((state.TextAttr & 0x70) | (colour & 0x0F) | (colour & 0x80));
}

void SetTextBackground(int colour) {
  state.TextAttr = static_cast<uint8_t>((state.TextAttr & 0x8F) | ((colour & 7) << 4));
}

bool KeyWaiting() {
  if (state.PendingScan != 0) return true;
  dos::Regs r;
  r.setAh(0x01);
  pc::Int16(r);
  return !r.zero;
}

uint8_t ReadKey() {
  if (state.PendingScan != 0) {
    uint8_t scan = state.PendingScan;
    state.PendingScan = 0;
    return scan;
  }
  dos::Regs r;
  r.setAh(0x00);
  pc::Int16(r);
  if (r.ax == pc::kBreakWord || r.ax == kCtrlCWord) {
    dos::Break();  // ends the program unless the break handler returns
    return 3;
  }
  uint8_t ch = r.al(), scan = r.ah();
  if (ch == 0 || (ch == 0xE0 && scan != 0)) {
    state.PendingScan = scan;
    return 0;
  }
  return ch;
}

void ToneOn(int hz) { pc::SpeakerOn(hz); }
void ToneOff() { pc::SpeakerOff(); }

void Delay(int ms) {
  if (ms <= 0) return;
  host::SleepUntil(host::NowMicros() + static_cast<int64_t>(ms) * 1000);
}

}  // namespace pccon
