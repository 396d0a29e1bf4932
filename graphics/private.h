// What the graphics sources share below the public operations: plane
// addresses and masks, the write-mode kernel, one-pixel steps through the
// planes, the drawable rectangle, font release and the ellipse walk.
#pragma once

#include <cstdint>

#include "graphics/graphics.h"
#include "platform/z100/z100.h"

namespace graphics::detail {

// A pixel in the planes: the same offset and mask in all three.
struct Address {
  uint16_t offset = 0;
  uint8_t mask = 0x80;
};

// Absolute screen coordinates.
Address PixelAddress(int x, int y);

// What a colour byte's write mode does to the planes (a bit each) under a
// mask: the masked bits cleared in `clear`, then flipped in `flip` (so set
// where both); the planes in neither are not written at all.
struct Ink {
  uint8_t clear = 0, flip = 0;
};
Ink InkOf(uint16_t colour);
// The pixels of the mask in the ink, plane 0 first, in the byte at `offset`
// and the count - 1 bytes after it, one byte after the other.
inline void Paint(uint16_t offset, uint8_t mask, Ink ink, uint16_t count = 1) {
  z100::ModifyPlanes(offset, count, mask, ink.clear, ink.flip);
}
inline void PlotMask(const Address& a, Ink ink) { Paint(a.offset, a.mask, ink); }
// Port 0xD8 keeps every write in the plane it goes through. Then each pixel
// of a byte is written on its own whatever else is written in the byte, so
// the pixels of a byte may go in one mask; else a write through one plane
// lands in others too and pixels must go in the order they are drawn.
bool PlanesApart();
// Pixels x1..x2 (x1 <= x2) of scan line y, absolute, a byte at a time: only
// where the planes are apart.
void PaintSpan(int x1, int x2, int y, Ink ink);

// Pixels drawn one after another in one ink. Where the planes are apart,
// pixels that come one after another in one byte go in one write (none of
// them may come twice); else each goes as it comes. Flush after the last.
class Brush {
 public:
  explicit Brush(Ink ink) : ink_(ink), apart_(PlanesApart()) {}
  void Plot(const Address& a) {
    if (a.offset != at_ || !apart_) Flush();
    at_ = a.offset;
    mask_ |= a.mask;
  }
  void Flush() {
    if (mask_ != 0) Paint(at_, mask_, ink_);
    mask_ = 0;
  }

 private:
  Ink ink_;
  bool apart_;
  uint16_t at_ = 0;
  uint8_t mask_ = 0;
};

int ReadPlanes(const Address& a);
// One pixel left (dx < 0) or right.
inline void RotateMask(Address& a, int dx) {
  if (dx < 0) {
    a.mask = static_cast<uint8_t>(a.mask << 1 | a.mask >> 7);
    if (a.mask == 0x01) --a.offset;
  } else {
    a.mask = static_cast<uint8_t>(a.mask >> 1 | a.mask << 7);
    if (a.mask == 0x80) ++a.offset;
  }
}
// One scan line down (dy > 0) or up, across character rows: from scan line 8
// down to the next row's line 0, from line 0 up to the row above's line 8.
inline void StepRow(Address& a, int dy) {
  constexpr uint16_t kLastLineBit = 0x400, kLineBits = 0x780, kNextRow = z100::kRowBytes - 8 * z100::kLineBytes;
  if (dy > 0) a.offset += (a.offset & kLastLineBit) ? kNextRow : z100::kLineBytes;
  else a.offset -= (a.offset & kLineBits) ? z100::kLineBytes : kNextRow;
}

// The rectangle pixels may be drawn in, absolute and inclusive: the viewport
// with clipping on, the screen with it off (nothing is ever drawn off the
// screen, where the planes hold the cells' characters and attributes).
struct Rect {
  int left, top, right, bottom;
  bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
Rect Drawable();
Rect Viewport();
// Absolute coordinates outside the viewport, whether clipping is on or off.
bool OutsideView(int x, int y);

// Viewport-relative to absolute, with the machine's 16-bit wrap.
inline int AbsoluteX(int x) { return static_cast<int16_t>(x + state.ViewLeft); }
inline int AbsoluteY(int y) { return static_cast<int16_t>(y + state.ViewTop); }

// A w x h block of pixels in one colour, top-left at (x, y), viewport-relative;
// what PlotPoint of each pixel would draw, without visiting the clipped ones.
void FillBlock(int x, int y, int w, int h, uint16_t colour);

// The colour fills paint in: the background for the empty pattern.
uint16_t FillColourOf();
// One row of a fill from xa to xb, viewport-relative, in DrawColour: a line
// for the empty and solid patterns (with the line style), else the pattern.
void PaintRow(int xa, int xb, int y);

// Gives back the font file image the library holds, if any.
void ReleaseFontFile();

// The outline of an ellipse, point by point in DrawColour.
void DrawOval(int cx, int cy, int rx, int ry);

}  // namespace graphics::detail
