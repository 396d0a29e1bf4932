// Composite shapes on the pixels and lines: box outlines, filled boxes with
// and without a depth face, rows of the fill pattern, and circles drawn as
// ellipses corrected for the tall pixels.
#include <cmath>
#include <utility>

#include "graphics/graphics.h"
#include "graphics/private.h"

namespace graphics {

namespace detail {

namespace {

int16_t S16(int64_t v) { return static_cast<int16_t>(v); }

}  // namespace

uint16_t FillColourOf() { return state.FillPatternNumber == kEmptyFill ? state.BackColour : state.FillColour; }

// Only the line branch draws in DrawColour, so a caller must first set it to FillColourOf(), as
// FillBox does; PatternSpan takes its two colours straight from the state.
void PaintRow(int xa, int xb, int y) {
  if (state.FillPatternNumber == kEmptyFill || state.FillPatternNumber == kSolidFill)
    DrawLine(S16(xa), S16(y), S16(xb), S16(y));
  else
    PatternSpan(S16(xa), S16(xb), S16(y));
}

// A midpoint walk of one quarter from the top, mirrored into the four; the
// terms are 64 bits wide so that no radius of 16 bits overflows them.
void DrawOval(int cx, int cy, int rx, int ry) {
  const int64_t a2 = int64_t{rx} * rx, b2 = int64_t{ry} * ry;
  int64_t x = 0, yo = ry;
  bool regionX = true;
  // d is the ellipse equation at the midpoint between the two candidate pixels and t1 to t4 hold
  // its differences, so a step needs only additions. For rx 10, ry 5, d starts at 25 - 500 + 25 =
  // -450; the first step moves x alone and adds t3 = 75, leaving -375.
  int64_t t1 = -2 * b2, t2 = t1 - 2 * a2, t3 = b2, t4 = 2 * a2 * ry - b2, d = b2 - a2 * ry + a2 / 4;
  // A very narrow ellipse, such as one with rx 0, starts by stepping along y; d is negated there,
  // so a negative d still means a step along one axis.
  if (t4 < 0) {
    t1 = 2 * a2;
    t2 = 2 * a2 + 2 * b2;
    t3 = 2 * a2 * ry - a2;
    t4 = -t3;
    d = t3 - b2 / 4;
    regionX = false;
  }
  for (;;) {
    // On an axis mirrored points coincide and are plotted an even number of times, so an
    // exclusive-or colour cancels there.
    PlotPoint(S16(cx - x), S16(cy + yo), state.DrawColour);
    PlotPoint(S16(cx + x), S16(cy + yo), state.DrawColour);
    PlotPoint(S16(cx - x), S16(cy - yo), state.DrawColour);
    PlotPoint(S16(cx + x), S16(cy - yo), state.DrawColour);
    if (d < 0) {
      if (regionX) ++x;
      else --yo;
      t3 -= t1;
      t4 += t1;
      d += t3;
    } else {
      ++x;
      --yo;
      t3 -= t1;
      t4 += t2;
      d -= t4;
    }
    const bool done = x > rx || yo < 0;
    // Restates the terms for stepping along the other axis. The order matters: d needs the new t2
    // and t3 but the old t4, which therefore changes last.
    if (t4 < 0) {
      regionX = !regionX;
      t1 -= t2;
      t2 = -t2;
      t3 = t3 + t4 - t1 / 2;
      d = t3 - t4 / 2 - d + t2 / 8;
      t4 = t1 - t2 / 2 - t4;
    }
    if (done) return;
  }
}

}  // namespace detail

using namespace detail;

void OutlineBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  DrawLine(x1, y1, x2, y1);
  DrawLine(x2, y1, x2, y2);
  DrawLine(x2, y2, x1, y2);
  DrawLine(x1, y2, x1, y1);
}

void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (x1 == x2 || y1 == y2) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const uint16_t saved = state.DrawColour;
  state.DrawColour = FillColourOf();
  // An int counter lets a box whose last row is 32767 end the loop.
  for (int y = y1; y <= y2; ++y) PaintRow(x1, x2, y);
  state.DrawColour = saved;
}

// The faces use the corners as given, so (x1, y1) must be the top left. Depth 10 on (10, 20)-(50,
// 60) runs from (50, 60) to (60, 55) and up to (60, 15); the top face then brings the pen back to
// (10, 20).
void FillBox3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t depth, uint16_t top) {
  FillBox(x1, y1, x2, y2);
  OutlineBox(x1, y1, x2, y2);
  if (depth == 0) return;
  const auto d = static_cast<int16_t>(depth), h = static_cast<int16_t>(depth / 2);
  MovePen(x2, y2);
  DrawLineBy(d, static_cast<int16_t>(-h));
  DrawLineBy(0, static_cast<int16_t>(y1 - y2));
  if (top == 0) return;
  MovePen(x2, y1);
  DrawLineBy(d, static_cast<int16_t>(-h));
  DrawLineBy(static_cast<int16_t>(x1 - x2), 0);
  DrawLineBy(static_cast<int16_t>(-d), h);
}

void PatternSpan(int16_t xa, int16_t xb, int16_t y) {
  if (xa == xb) return;
  if (xa > xb) std::swap(xa, xb);
  const uint8_t row = state.FillRows[y & 7];
  const int turn = xa & 7;
  // Rotated so that bit 7 belongs to column xa, which keeps the pattern fixed to the viewport
  // wherever a span starts.
  auto bits = static_cast<uint8_t>(row << turn | row >> (8 - turn));
  for (int x = xa; x <= xb; ++x) {
    const bool set = bits & 0x80;
    bits = static_cast<uint8_t>(bits << 1 | bits >> 7);
    PlotPoint(static_cast<int16_t>(x), y, set ? state.FillColour : state.BackColour);
  }
}

// A radius of 1 rounds to a y radius of 0, and DrawOval then plots just the centre.
void DrawCircle(int16_t x, int16_t y, uint16_t r) {
  const auto ry = static_cast<int>(std::lround(static_cast<double>(r) * kAspectNumerator / kAspectDenominator));
  DrawOval(x, y, r, ry);
}

}  // namespace graphics
