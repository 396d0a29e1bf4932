// The two text devices behind the runtime's text files: the terminal device
// (output through the ROM terminal, input from the line editor) and the
// glyph device (output drawn with PutGlyph). Inside a window smaller than
// the screen both wrap at its right edge and scroll it at its bottom.
#include <algorithm>

#include "console/console.h"
#include "console/private.h"
#include "platform/z100/z100.h"

namespace console {

using namespace detail;

namespace {

constexpr uint8_t kBell = 7, kBackspace = 8, kLineFeed = 10, kReturn = 13;
constexpr int kAccessDenied = 5;
constexpr uint16_t kDeviceBuffer = 128;

using Put = void (*)(uint8_t c);

void TerminalPut(uint8_t c) {
  if (state.RomOutput) RomPut(c);
  else dos::WriteChar(c);
}

// Column 1 of the window's next row; at its bottom row the window scrolls.
void NextRow() {
  if (RomRow() < state.WindowBottom) {
    MoveCursor(1, static_cast<uint8_t>(CursorRow() + 1));
  } else {
    ScrollWindowUp();
    MoveCursor(1, CursorRow());
  }
}

// A byte that the ROM or PutGlyph draws at the cursor, inside the window. A
// cursor that something left beyond the right edge (the line editor's last
// column, the ROM) first goes to the next row: nothing is drawn outside the
// window, and PutGlyph's column never runs off the scan line.
void DrawInWindow(uint8_t c, Put put) {
  if (RomColumn() > state.WindowRight) NextRow();
  const bool atEdge = RomColumn() == state.WindowRight;
  put(c);
  if (atEdge) NextRow();
}

void LineFeedInWindow(Put put) {
  if (RomRow() == state.WindowBottom) ScrollWindowUp();
  else put(kLineFeed);
}

void BackspaceInWindow(Put put) {
  if (RomColumn() > state.WindowLeft) put(kBackspace);
}

// The characters waiting in the record's buffer.
uint16_t Waiting(const runtime::TextFile& f) { return std::min(f.bufPos, runtime::BufferCapacity(f)); }

void Bind(runtime::TextFile& f, runtime::TextHandler open) {
  f.mode = runtime::kClosed;
  f.bufSize = kDeviceBuffer;
  f.bufPtr = f.buffer;
  f.open = open;
  f.name.clear();
}

}  // namespace

void AssignConsole(runtime::TextFile& f) { Bind(f, ConOpen); }
void AssignConsoleOut(runtime::TextFile& f) { Bind(f, ConOpenOut); }

int ConOpen(runtime::TextFile& f) {
  if (f.mode == runtime::kInput) {
    f.transfer = ConReadLine;
    f.flush = ConFlush;
  } else {
    f.mode = runtime::kOutput;
    f.transfer = f.flush = ConOutput;
  }
  f.close = ConNoop;
  return 0;
}

int ConOpenOut(runtime::TextFile& f) {
  f.close = ConNoop;
  if (f.mode == runtime::kInput) return kAccessDenied;
  f.mode = runtime::kOutput;
  f.transfer = f.flush = ConOutputFast;
  return 0;
}

int ConOutput(runtime::TextFile& f) {
  for (uint16_t i = 0, n = Waiting(f); i < n; ++i) {
    const uint8_t c = static_cast<uint8_t>(f.bufPtr[i]);
    if (state.FullScreen) {
      TerminalPut(c);
      continue;
    }
    switch (c) {
      case kReturn: MoveCursor(1, CursorRow()); break;
      case detail::kEsc: break;  // escape sequences cannot be written through a window
      case kLineFeed: LineFeedInWindow(TerminalPut); break;
      case kBackspace: BackspaceInWindow(TerminalPut); break;
      case kBell: TerminalPut(c); break;
      default: DrawInWindow(c, TerminalPut);
    }
  }
  f.bufPos = 0;
  return 0;
}

int ConOutputFast(runtime::TextFile& f) {
  for (uint16_t i = 0, n = Waiting(f); i < n; ++i) {
    const uint8_t c = static_cast<uint8_t>(f.bufPtr[i]);
    if (state.FullScreen) {
      if (c == kBell || c == kBackspace || c == kLineFeed || c == kReturn) RomPut(c);
      else if (RomColumn() < kScreenColumns) PutGlyph(c);  // past the line's end nothing is drawn
      continue;
    }
    switch (c) {
      case kReturn: MoveCursor(1, CursorRow()); break;
      case kLineFeed: LineFeedInWindow(RomPut); break;
      case kBackspace: BackspaceInWindow(RomPut); break;
      case kBell: RomPut(c); break;
      default: DrawInWindow(c, PutGlyph);
    }
  }
  f.bufPos = 0;
  MoveCursor(CursorColumn(), CursorRow());  // the visible cursor catches up with PutGlyph
  return 0;
}

int ConFlush(runtime::TextFile& f) {
  // The read statement took the whole line, its end too: Enter's new line.
  if (f.bufPos == f.bufEnd) runtime::WriteLn(runtime::Output);
  return 0;
}

int ConNoop(runtime::TextFile&) { return 0; }

}  // namespace console
