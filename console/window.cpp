// The window, the cursor, clearing and colours, all through the ROM
// terminal's escape sequences; centred text, the double-line box and the
// capitals of a string.
#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/private.h"
#include "platform/z100/z100.h"

namespace console {

namespace detail {

// Loads the byte into AL and far-calls the ROM's output entry. Both RomEscape and RomWrite end
// here, so the bytes of an escape sequence must follow one another with no other output between
// them.
void RomPut(uint8_t c) {
  dos::Regs r;
  r.setAl(c);
  dos::FarCall(z100::kRomConsoleOutput, r);
}

void RomEscape(char letter) {
  RomPut(kEsc);
  RomPut(static_cast<uint8_t>(letter));
}

}  // namespace detail

using namespace detail;

namespace {

// The ROM takes coordinates and colours as characters 32 or 48 above them.
constexpr uint8_t kPlaceBias = 32, kColourBias = 48;

// Both edges are stored 0-based and belong to the window, hence the 1 added: columns 0 to 79 give
// 80.
uint8_t Width() { return static_cast<uint8_t>(state.WindowRight - state.WindowLeft + 1); }
uint8_t Height() { return static_cast<uint8_t>(state.WindowBottom - state.WindowTop + 1); }

// ESC Y with a 0-based screen row and column.
void RomPlace(uint8_t row, uint8_t column) {
  // Row 24, column 0 goes out as ESC Y, then 56 ('8') and 32 (a space).
  RomEscape('Y');
  RomPut(static_cast<uint8_t>(row + kPlaceBias));
  RomPut(static_cast<uint8_t>(column + kPlaceBias));
}

// ESC x or ESC y with its argument.
void RomMode(char letter, char mode) {
  RomEscape(letter);
  RomPut(static_cast<uint8_t>(mode));
}

// The window-relative form of a 0-based screen position.
uint8_t Relative(uint8_t screen, uint8_t origin) { return static_cast<uint8_t>(screen + 1 - origin); }

void PutGlyphs(uint8_t ch, int count) {
  for (int i = 0; i < count; ++i) PutGlyph(ch);
}

}  // namespace

void RomWrite(std::string_view text) {
  for (char c : text) RomPut(static_cast<uint8_t>(c));
}

// Mode 5 hides the cursor while it is set, so showing the cursor resets the mode with ESC y and
// hiding it sets it with ESC x.
void CursorOn() { RomMode('y', '5'); }
void CursorOff() { RomMode('x', '5'); }
void BlockCursor() { RomMode('x', '4'); }
void UnderlineCursor() { RomMode('y', '4'); }

void SetWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  // Columns need x1 below x2 but rows may be equal: a one-row window passes, a one-column window
  // does not. A refused call changes neither the state nor the cursor.
  if (x1 < 1 || x1 >= x2 || x2 > kScreenColumns || y1 < 1 || y1 > y2 || y2 > kScreenRows) return;
  state.WindowLeft = static_cast<uint8_t>(x1 - 1);
  state.WindowTop = static_cast<uint8_t>(y1 - 1);
  state.WindowRight = static_cast<uint8_t>(x2 - 1);
  state.WindowBottom = static_cast<uint8_t>(y2 - 1);
  state.FullScreen = x1 == 1 && y1 == 1 && x2 == kScreenColumns && y2 == kScreenRows;
  // Must come after the fields above, because MoveCursor works out the screen place from them.
  MoveCursor(1, 1);
}

void MoveCursor(uint8_t x, uint8_t y) {
  if (x == 0 || y == 0) return;
  // Computed as int so that large arguments fail the edge check: with WindowLeft 14, x = 243 gives
  // 256, which a byte would wrap to 0.
  const int column = state.WindowLeft + x - 1, row = state.WindowTop + y - 1;
  if (column > state.WindowRight || row > state.WindowBottom) return;
  RomPlace(static_cast<uint8_t>(row), static_cast<uint8_t>(column));
}

// Asks the ROM where the cursor is instead of keeping a copy, so output that moved the ROM's
// cursor is accounted for.
uint8_t CursorColumn() { return Relative(RomColumn(), state.WindowLeft); }
uint8_t CursorRow() { return Relative(RomRow(), state.WindowTop); }

void ClearWindow() {
  if (state.FullScreen) {
    if (state.StatusLineOn) {  // ESC E leaves the status line alone
      // The last row is erased on its own, by placing the cursor at its start and erasing to the
      // line's end.
      RomPlace(kScreenRows - 1, 0);
      RomEscape('K');
      RomPlace(0, 0);
    }
    RomEscape('E');
    return;
  }
  // FillRect takes 1-based inclusive screen coordinates, so each stored edge gets its 1 back:
  // columns 10 to 19 are passed as 11 to 20.
  FillRect(static_cast<uint8_t>(state.WindowLeft + 1), static_cast<uint8_t>(state.WindowTop + 1),
           static_cast<uint8_t>(state.WindowRight + 1), static_cast<uint8_t>(state.WindowBottom + 1),
           BackgroundColour());
  MoveCursor(1, 1);
}

void ClearToLineEnd() {
  if (state.FullScreen) {
    RomEscape('K');
    return;
  }
  // ESC K would erase on to the screen's edge, so a smaller window gets blanks instead. ESC j
  // saves the cursor and ESC k puts it back after the blanks have moved it.
  RomEscape('j');
  const uint8_t column = CursorColumn(), width = Width();
  // In a window 10 wide with the cursor in column 4 this writes 7 blanks. The test keeps a cursor
  // beyond the right edge from giving a negative count, which would turn into a huge string size.
  if (column <= width) RomWrite(std::string(width - column + 1, ' '));
  RomEscape('k');
}

void ClearToWindowEnd() {
  if (state.FullScreen) {
    RomEscape('J');
    return;
  }
  // From the cursor's row, but never above the window.
  const uint8_t top = std::max(RomRow(), state.WindowTop);
  // Fills whole window rows, including the cells left of the cursor in its own row.
  FillRect(static_cast<uint8_t>(state.WindowLeft + 1), static_cast<uint8_t>(top + 1),
           static_cast<uint8_t>(state.WindowRight + 1), static_cast<uint8_t>(state.WindowBottom + 1),
           BackgroundColour());
}

uint8_t ForegroundColour() { return RomByte(z100::rom::kForeground); }
uint8_t BackgroundColour() { return RomByte(z100::rom::kBackground); }

// Colours 7 and 0 are sent as '7' and '0'. Larger values are sent unchecked, 12 as 60 ('<').
void SetColours(uint8_t fg, uint8_t bg) {
  RomEscape('m');
  RomPut(static_cast<uint8_t>(fg + kColourBias));
  RomPut(static_cast<uint8_t>(bg + kColourBias));
}

// The sequence carries both colours, so the one to be kept is read back from the ROM first.
void SetForeground(uint8_t fg) { SetColours(fg, BackgroundColour()); }
void SetBackground(uint8_t bg) { SetColours(ForegroundColour(), bg); }
void NormalVideo() { RomEscape('q'); }
// The foreground is in bits 0 to 2, the background in the high four bits: 0x35 gives foreground 5
// on background 3.
void RestoreColours() { SetColours(state.SavedColours & 7, state.SavedColours >> 4); }

void EnableStatusLine() {
  RomMode('x', '1');
  // ClearWindow relies on this flag to know that the last row needs its own erase.
  state.StatusLineOn = true;
}

bool ModeIsThree() { return RomByte(z100::rom::kDisplayMode) == 3; }

void WriteCentred(std::string_view text, uint8_t row) {
  const uint8_t width = Width();
  // Cutting the text to the window's width keeps pad from going negative.
  if (text.size() > width) text = text.substr(0, width);
  const int pad = width - static_cast<int>(text.size());
  int column = pad / 2;
  // Width 80 and length 9 leave 71 blanks, and half of that, 35, is raised to 36. Length 10 leaves
  // 70 and stays at 35. A text as wide as the window gives 0, raised to 1 because columns start
  // there.
  if (column == 0 || pad % 2 != 0) ++column;
  MoveCursor(static_cast<uint8_t>(column), row);
  runtime::Write(runtime::Output, text);
}

void DrawBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  // Code page 437's double-line frame.
  constexpr uint8_t kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188;
  constexpr uint8_t kHorizontal = 205, kVertical = 186;
  // Checked before anything is drawn: MoveCursor ignores a place outside the window, and the
  // glyphs would then land wherever the cursor was. The smallest box is two by two.
  if (x1 < 1 || y1 < 1 || x1 >= x2 || y1 >= y2 || x2 > Width() || y2 > Height()) return;
  MoveCursor(x1, y1);
  PutGlyph(kTopLeft);
  PutGlyphs(kHorizontal, x2 - x1 - 1);
  PutGlyph(kTopRight);
  for (int r = y1 + 1; r < y2; ++r) {
    MoveCursor(x1, static_cast<uint8_t>(r));
    PutGlyph(kVertical);
    // The right side is placed separately so that the cells inside the box stay as they are.
    MoveCursor(x2, static_cast<uint8_t>(r));
    PutGlyph(kVertical);
  }
  MoveCursor(x1, y2);
  PutGlyph(kBottomLeft);
  PutGlyphs(kHorizontal, x2 - x1 - 1);
  PutGlyph(kBottomRight);
}

void UpperCase(char* text, size_t length) {
  // Clearing bit 0x20 turns 'a' (0x61) into 'A' (0x41). The range test is needed because the same
  // step would turn '{' into '['.
  for (size_t i = 0; i < length; ++i)
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] & ~0x20);
}

}  // namespace console
