// What the graphics sources share below the public operations: plane
// addresses and masks, the write-mode kernel, one-pixel steps through the
// planes, the drawable rectangle, font release and the ellipse walk.
#pragma once

#include <cstdint>

#include "graphics/graphics.h"

namespace graphics::detail {

// A pixel in the planes: the same offset and masks in all three.
struct Address {
  uint16_t offset = 0;
  uint8_t mask = 0x80, inverse = 0x7F;
};

// Absolute screen coordinates.
Address PixelAddress(int x, int y);
// Writes the pixels of the mask in the three planes by the write mode of the
// colour byte.
void PlotMask(const Address& a, uint8_t colour);
int ReadPlanes(const Address& a);
// One pixel left (dx < 0) or right.
void RotateMask(Address& a, int dx);
// One scan line down (dy > 0) or up, across character rows.
void StepRow(Address& a, int dy);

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
