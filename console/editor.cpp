// The line editor behind the terminal device's input: typing, insert and
// overwrite, Left and Right, Del and Backspace, Esc for an empty line;
// echoed through the ROM terminal, with the bell for what it refuses.
#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "console/private.h"

namespace console {

using namespace detail;

namespace {

constexpr uint8_t kBell = 7, kBackspace = 8, kReturn = 13;
// PC-style extended codes.
constexpr uint8_t kLeft = 0x4B, kRight = 0x4D, kIns = 0x52, kDel = 0x53;

// The line being edited: len characters in buf, the cursor before buf[pos].
struct Line {
  char* buf;
  int len = 0, pos = 0;
  int max = 0;  // characters allowed
};

void Echo(const char* text, int count) {
  for (int i = 0; i < count; ++i) RomPut(static_cast<uint8_t>(text[i]));
}

// Closes the gap at pos and shows the rest of the line again, followed by
// two blanks over the old end, as far as the window's right edge; the cursor
// stays. After a backspace the screen cursor steps back first.
void DeleteAt(Line& l, bool afterBackspace) {
  l.buf[l.len] = ' ';
  std::memmove(l.buf + l.pos, l.buf + l.pos + 1, l.len - l.pos);
  if (afterBackspace) RomPut(kBackspace);
  RomEscape('j');
  const int room = state.WindowRight - RomColumn() + 1;
  Echo(l.buf + l.pos, std::min(l.len - l.pos + 1, room));
  RomEscape('k');
  --l.len;
}

void Extended(Line& l, uint8_t code) {
  switch (code) {
    case kLeft:
      if (l.pos > 0) {
        RomEscape('D');
        --l.pos;
      }
      break;
    case kRight:
      if (l.pos < l.len) {
        RomEscape('C');
        ++l.pos;
      }
      break;
    case kIns:
      state.InsertMode = !state.InsertMode;
      if (state.InsertMode) BlockCursor();
      else UnderlineCursor();
      break;
    case kDel:
      if (l.pos < l.len) DeleteAt(l, false);
      break;
    default:
      RomPut(kBell);
  }
}

void Type(Line& l, uint8_t c) {
  if (l.pos < l.len && !state.InsertMode) {  // overwriting, even at the limit
    l.buf[l.pos++] = static_cast<char>(c);
    RomPut(c);
  } else if (l.len >= l.max) {
    RomPut(kBell);
  } else if (l.pos == l.len) {
    l.buf[l.len++] = static_cast<char>(c);
    RomPut(c);
    ++l.pos;
  } else {  // inserting: the rest of the line moves right on the screen too
    std::memmove(l.buf + l.pos + 1, l.buf + l.pos, l.len - l.pos);
    l.buf[l.pos] = static_cast<char>(c);
    ++l.len;
    RomPut(c);
    ++l.pos;
    RomEscape('j');
    Echo(l.buf + l.pos, l.len - l.pos);
    RomEscape('k');
  }
}

void Backspace(Line& l) {
  if (l.pos == 0) {
    RomPut(kBell);
  } else if (l.pos == l.len) {
    Echo("\b \b", 3);
    --l.len;
    --l.pos;
  } else {
    --l.pos;
    DeleteAt(l, true);
  }
}

}  // namespace

int ConReadLine(runtime::TextFile& f) {
  // The line reaches at most to the window's right edge, and leaves room in
  // the buffer for the CR LF that ends it.
  const int capacity = runtime::BufferCapacity(f);
  const int room = state.WindowRight - RomColumn() + 1;
  Line l{f.bufPtr};
  l.max = std::max(0, std::min(room, capacity - 2));
  state.InsertMode = true;
  BlockCursor();
  uint8_t k;
  do {
    k = ReadKeyCode();
    if (k == 0) {
      Extended(l, ReadKeyCode());
      continue;
    }
    if (k == kEsc) {  // an empty line; the screen stays as it is
      l.len = 0;
      k = kReturn;
    }
    if (k == kReturn) {
      for (char end : {'\r', '\n'})
        if (l.len < capacity) l.buf[l.len++] = end;
    } else if (k >= 32 && k <= 126) {
      Type(l, k);
    } else if (k == kBackspace) {
      Backspace(l);
    } else {
      RomPut(kBell);
    }
  } while (k != kReturn);
  f.bufPos = 0;
  f.bufEnd = static_cast<uint16_t>(l.len);
  return 0;
}

}  // namespace console
