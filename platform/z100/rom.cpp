// The ROM terminal behind the console output entry: its escape sequences and
// control bytes, its data area (cursor, colours, the four glyph groups, the
// reverse mask), and the glyph writer it draws every character with.
#include <cstring>

#include "fonts/fonts.h"
#include "platform/z100/machine.h"
#include "platform/z100/z100.h"

namespace z100 {
namespace {

using namespace rom;

constexpr uint8_t kEsc = 0x1B;
constexpr int kLastColumn = kTextColumns - 1;
constexpr int kLastScrolledRow = kStatusRow - 1;  // line feed scrolls rows 0..23
constexpr uint8_t kDisplayModeColour = 3;

uint16_t RomWord(uint16_t off) { return static_cast<uint16_t>(RomByte(off) | RomByte(off + 1) << 8); }
void SetRomWord(uint16_t off, uint16_t v) {
  RomByte(off) = v & 0xFF;
  RomByte(off + 1) = v >> 8;
}

// The cursor as the ROM acts on it: a column that the console's glyph writer
// has pushed past the edge counts as the last one.
int Column() {
  const int col = RomByte(kCursorColumn);
  return col < kLastColumn ? col : kLastColumn;
}
int Row() {
  const int row = RomByte(kCursorRow);
  return row < kStatusRow ? row : kStatusRow;
}
// One column right or left, staying on the row.
int Right(int col) { return col < kLastColumn ? col + 1 : kLastColumn; }
int Left(int col) { return col > 0 ? col - 1 : 0; }
void Place(int col, int row) {
  RomByte(kCursorColumn) = static_cast<uint8_t>(col);
  RomByte(kCursorRow) = static_cast<uint8_t>(row);
}

// The groups in data-area order; index = the plane's (foreground bit,
// background bit): 0/0 zeros, 1/1 ones, 1/0 glyph, 0/1 inverted glyph.
struct Group {
  uint16_t value, segment;
};
constexpr Group kZeros{kZeroGroup, kZeroSegment}, kOnes{kOnesGroup, kOnesSegment},
    kGlyph{kGlyphGroup, kGlyphSegment}, kInverted{kInvertGroup, kInvertSegment};
constexpr Group kGroupOf[2][2] = {{kZeros, kInverted}, {kGlyph, kOnes}};  // [fg bit][bg bit]

// Only the plane bits of a colour count.
void SetColours(uint8_t fg, uint8_t bg) {
  fg &= 7;
  bg &= 7;
  RomByte(kForeground) = fg;
  RomByte(kBackground) = bg;
  RomByte(kAttribute) = static_cast<uint8_t>(fg | bg << 4);
  for (const Group& g : {kZeros, kOnes, kGlyph, kInverted}) {
    int members = 0;
    for (int p = 0; p < 3; ++p) {
      const Group& of = kGroupOf[(fg >> p) & 1][(bg >> p) & 1];
      if (of.value == g.value) members |= 1 << p;
    }
    if (members == 0) {
      RomByte(g.value) = kNoPlanes;
      SetRomWord(g.segment, 0);
      continue;
    }
    // Bit 7 on; bits 4-6 inhibit the planes outside the group.
    RomByte(g.value) = static_cast<uint8_t>(0x80 | (~members & 7) << 4);
    int lowest = members & 1 ? 0 : members & 2 ? 1 : 2;
    SetRomWord(g.segment, kPlaneSegments[lowest]);
  }
}

// Cells `from`..79 of a row blank in the background colour; the character
// and attribute lines say space in the current colours.
void Blank(int row, int from) {
  int n = kTextColumns - from;
  uint8_t bg = RomByte(kBackground);
  for (int p = 0; p < 3; ++p) {
    uint8_t fill = (bg >> p) & 1 ? 0xFF : 0x00;
    for (int s = 0; s < kCellLines; ++s) std::memset(Plane(p) + row * kRowBytes + s * kLineBytes + from, fill, n);
  }
  std::memset(Plane(2) + row * kRowBytes + kCharLine * kLineBytes + from, ' ', n);
  std::memset(Plane(2) + row * kRowBytes + kAttrLine * kLineBytes + from, RomByte(kAttribute), n);
  CellsChanged(row * kRowBytes + from, n, 1);
  host::ScreenChanged();
}

// Rows 1..23 one up, a blank row 23; the status line stays.
void Scroll() {
  for (int p = 0; p < 3; ++p) std::memmove(Plane(p), Plane(p) + kRowBytes, kLastScrolledRow * kRowBytes);
  AllCellsChanged();
  Blank(kLastScrolledRow, 0);
}

void LineFeed() {
  int row = Row();
  if (row < kLastScrolledRow) Place(Column(), row + 1);
  else if (row == kLastScrolledRow) Scroll();
  // on the status line a line feed goes nowhere
}

// ESC x / ESC y: set and reset a mode. '?' marks a program's start and end
// and changes nothing.
void SetMode(uint8_t mode, bool on) {
  switch (mode) {
    case '1': state.StatusLine = on; return;
    case '4': state.BlockCursor = on; break;
    case '5': state.CursorOff = on; break;
    default: return;
  }
  host::ScreenChanged();  // the cursor's look
}

// Bytes of a sequence that starts with ESC and the given command byte.
size_t SequenceLength(uint8_t command) {
  switch (command) {
    case 'Y': case 'm': return 4;
    case 'x': case 'y': return 3;
    default: return 2;  // the rest take no argument; unknown ones are dropped
  }
}

void Escape(const std::array<uint8_t, 4>& seq) {
  int col = Column(), row = Row();
  auto arg = [&](size_t i) { return seq[i]; };
  switch (seq[1]) {
    case 'Y': {
      // A place off the screen, or on the status line while it is off, is
      // ignored: the cursor stays.
      int toRow = arg(2) - 32, toCol = arg(3) - 32;
      int lastRow = state.StatusLine ? kStatusRow : kLastScrolledRow;
      if (toRow >= 0 && toRow <= lastRow && toCol >= 0 && toCol <= kLastColumn) Place(toCol, toRow);
      return;
    }
    case 'E':
      for (int r = 0; r <= kLastScrolledRow; ++r) Blank(r, 0);
      Place(0, 0);
      return;
    case 'K': Blank(row, col); return;
    case 'J':
      Blank(row, col);
      for (int r = row + 1; r <= kLastScrolledRow; ++r) Blank(r, 0);
      return;
    case 'j':
      state.SavedColumn = static_cast<uint8_t>(col);
      state.SavedRow = static_cast<uint8_t>(row);
      return;
    case 'k': Place(state.SavedColumn, state.SavedRow); return;
    case 'C': Place(Right(col), row); return;
    case 'D': Place(Left(col), row); return;
    case 'm': SetColours(static_cast<uint8_t>(arg(2) - '0'), static_cast<uint8_t>(arg(3) - '0')); return;
    case 'q': SetRomWord(kReverseMask, 0); return;
    case 'x': case 'y': SetMode(arg(2), seq[1] == 'x'); return;
    default: return;
  }
}

// The visible cursor follows the data area after every byte the ROM handles.
void ShowCursor() {
  int col = Column(), row = Row();
  if (col == state.ShownColumn && row == state.ShownRow) return;
  state.ShownColumn = col;
  state.ShownRow = row;
  host::ScreenChanged();
}

}  // namespace

void DrawGlyph(uint8_t ch) {
  const uint16_t at = static_cast<uint16_t>(kRowBytes * RomByte(kCursorRow) + RomByte(kCursorColumn));
  const uint8_t saved = InPort(kVideoPort), low = saved & 0x0F;
  const uint8_t* glyph = fonts::kCp437_8x9[ch];
  const uint16_t mask = RomWord(kReverseMask);
  auto maskByte = [mask](int s) { return static_cast<uint8_t>(s & 1 ? mask >> 8 : mask & 0xFF); };
  // One group: its planes at once through its port value, nine scan lines.
  auto write = [&](const Group& g, auto byteOf) {
    uint8_t value = RomByte(g.value);
    if (value == kNoPlanes) return;
    OutPort(kVideoPort, value | low);
    uint16_t seg = RomWord(g.segment);
    for (int s = 0; s < kCellLines; ++s)
      Poke(seg, static_cast<uint16_t>(at + kLineBytes * s), static_cast<uint8_t>(byteOf(s)));
  };
  if (RomByte(kSkipFills) == 0) {
    write(kZeros, [](int) { return 0x00; });
    write(kOnes, [](int) { return 0xFF; });
  }
  write(kInverted, [&](int s) { return glyph[s] ^ static_cast<uint8_t>(~maskByte(s)); });
  write(kGlyph, [&](int s) { return glyph[s] ^ maskByte(s); });
  OutPort(kVideoPort, low);
  Poke(kPlane2, static_cast<uint16_t>(at + kLineBytes * kCharLine), ch);
  Poke(kPlane2, static_cast<uint16_t>(at + kLineBytes * kAttrLine),
       static_cast<uint8_t>(RomByte(kAttribute) | ((mask >> 8) & 0x80)));
  OutPort(kVideoPort, saved);
}

void RomOutput(uint8_t ch) {
  if (state.EscapeLength > 0 || ch == kEsc) {
    state.Escape[state.EscapeLength++] = ch;
    if (state.EscapeLength >= 2 && state.EscapeLength == SequenceLength(state.Escape[1])) {
      state.EscapeLength = 0;
      Escape(state.Escape);
    }
  } else {
    switch (ch) {
      case 0x07: host::Bell(); break;
      case 0x08: Place(Left(Column()), Row()); break;
      case 0x0A: LineFeed(); break;
      case 0x0D: Place(0, Row()); break;
      default: {
        int col = Column();
        Place(col, Row());
        DrawGlyph(ch);
        Place(Right(col), Row());  // the last column does not wrap
      }
    }
  }
  ShowCursor();
}

void RomEntry(dos::Regs& r) {
  if (state.RomLogging) state.RomLog += static_cast<char>(r.al());
  RomOutput(r.al());
}

const std::string& RomLog() { return state.RomLog; }
void ClearRomLog() {
  state.RomLog.clear();
  state.RomLogging = true;
}

void ResetRom() {
  state.EscapeLength = 0;
  state.SavedColumn = state.SavedRow = 0;
  state.StatusLine = state.BlockCursor = state.CursorOff = false;
  state.ShownColumn = state.ShownRow = 0;
  state.RomLog.clear();
  state.RomLogging = false;
  Place(0, 0);
  SetColours(7, 0);
  SetRomWord(kCounterA, 0);
  RomByte(kCounterAFlag) = 0;
  SetRomWord(kCounterB, 0);
  RomByte(kCounterBFlag) = 0;
  RomByte(kSkipFills) = 0;
  SetRomWord(kReverseMask, 0);
  RomByte(kDisplayMode) = kDisplayModeColour;
}

}  // namespace z100
