// Straight lines on three paths: solid thin lines walk the plane offsets
// after clipping by stepping, horizontal ones write whole bytes, and styled or
// thick ones plot each pixel through the line pattern.
#include <cstdlib>
#include <utility>

#include "graphics/graphics.h"
#include "graphics/private.h"

namespace graphics {

using namespace detail;

namespace {

// The line through the unclipped end point (x2, y2): the other coordinate at
// a given one, truncated toward zero.
int LineYAt(int x, int x2, int y2, int dx, int dy) { return static_cast<int>(int64_t{x - x2} * dy / dx + y2); }
int LineXAt(int y, int x2, int y2, int dx, int dy) { return static_cast<int>(int64_t{y - y2} * dx / dy + x2); }

// Moves each end along the major axis, one pixel at a time, until it lies in
// the drawable rectangle; false when no point of the line does. The minor
// coordinate always comes from the unclipped line, so both ends agree on it.
bool ClipLine(int& x1, int& y1, int& x2, int& y2) {
  const Rect r = Drawable();
  const int dx = x2 - x1, dy = y2 - y1, ex = x2, ey = y2;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const int length = xMajor ? std::abs(dx) : std::abs(dy);
  const int step = (xMajor ? dx : dy) >= 0 ? 1 : -1;
  auto move = [&](int& x, int& y, int by) {
    if (xMajor) {
      x += by;
      y = LineYAt(x, ex, ey, dx, dy);
    } else {
      y += by;
      x = LineXAt(y, ex, ey, dx, dy);
    }
  };
  // The line's length + 1 positions, from the start point to the end point.
  int tried = 0;
  while (!r.Contains(x1, y1)) {
    if (tried++ == length) return false;
    move(x1, y1, step);
  }
  while (!r.Contains(x2, y2)) move(x2, y2, -step);
  return true;
}

void FastLine(int x1, int y1, int x2, int y2) {
  if (!ClipLine(x1, y1, x2, y2)) return;
  Address a = PixelAddress(x1, y1);
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  const int adx = std::abs(x2 - x1), ady = std::abs(y2 - y1);
  const Ink ink = InkOf(state.DrawColour);
  if (adx >= ady) {
    // Pixels of one byte go in one write where the planes are apart: the
    // walk never comes back to a pixel.
    Brush brush(ink);
    for (int i = 0, e = adx / 2; i <= adx; ++i) {
      brush.Plot(a);
      RotateMask(a, sx);
      e += ady;
      if (e >= adx) {
        e -= adx;
        StepRow(a, sy);
      }
    }
    brush.Flush();
  } else {
    // Every step a scan line: every pixel a byte of its own.
    for (int i = 0, e = ady / 2; i <= ady; ++i) {
      PlotMask(a, ink);
      StepRow(a, sy);
      e += adx;
      if (e >= ady) {
        e -= ady;
        RotateMask(a, sx);
      }
    }
  }
}

void HorizontalLine(int x1, int x2, int y) {
  if (x1 > x2) std::swap(x1, x2);
  const Rect r = Drawable();
  if (y < r.top || y > r.bottom || x2 < r.left || x1 > r.right) return;
  if (x2 > r.right) x2 = r.right;
  if (x1 < r.left) x1 = r.left;
  const Ink ink = InkOf(state.DrawColour);
  if (PlanesApart()) {
    PaintSpan(x1, x2, y, ink);
    return;
  }
  // Writes may land in other planes: the pixels of each end in turn, from
  // the outside in, as the library always drew them.
  if (x1 / 8 == x2 / 8) {
    for (int x = x1; x <= x2; ++x) PlotMask(PixelAddress(x, y), ink);
    return;
  }
  for (int x = x1; x < (x1 / 8 + 1) * 8; ++x) PlotMask(PixelAddress(x, y), ink);
  for (int x = x2; x >= x2 / 8 * 8; --x) PlotMask(PixelAddress(x, y), ink);
  // The bytes between, whole: a full mask in the colour's write mode.
  const int between = x2 / 8 - x1 / 8 - 1;
  if (between > 0) Paint(PixelAddress(x1 / 8 * 8 + 8, y).offset, 0xFF, ink, static_cast<uint16_t>(between));
}

// Viewport-relative, each pixel clipped on its own; the pattern turns one bit
// a pixel and carries on into the next styled line. A pixel comes once: the
// steps differ in the major coordinate (at most 65536 of them, which wraps
// at 16 bits), a thick line's neighbours in the minor one.
void StyledLine(int x1, int y1, int x2, int y2) {
  const int adx = std::abs(x2 - x1), ady = std::abs(y2 - y1);
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  const bool xMajor = adx >= ady;
  const int major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  const bool thick = state.LineThickness == kThick;
  const Rect r = Drawable();
  Brush brush(InkOf(state.DrawColour));
  auto plot = [&](int px, int py) {
    const int ax = AbsoluteX(static_cast<int16_t>(px)), ay = AbsoluteY(static_cast<int16_t>(py));
    if (r.Contains(ax, ay)) brush.Plot(PixelAddress(ax, ay));
  };
  uint16_t pattern = state.LinePattern;
  int x = x1, y = y1;
  for (int i = 0, e = major / 2; i <= major; ++i) {
    const bool on = pattern & 0x8000;
    pattern = static_cast<uint16_t>(pattern << 1 | pattern >> 15);
    if (on) {
      plot(x, y);
      if (thick && xMajor) {
        plot(x, y - 1);
        plot(x, y + 1);
      } else if (thick) {
        plot(x - 1, y);
        plot(x + 1, y);
      }
    }
    (xMajor ? x : y) += xMajor ? sx : sy;
    e += minor;
    if (e >= major) {
      e -= major;
      (xMajor ? y : x) += xMajor ? sy : sx;
    }
  }
  brush.Flush();
  state.LinePattern = pattern;
}

}  // namespace

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (state.LineStyle != 0 || state.LineThickness != kThin) StyledLine(x1, y1, x2, y2);
  else if (y1 == y2) HorizontalLine(AbsoluteX(x1), AbsoluteX(x2), AbsoluteY(y1));
  else FastLine(AbsoluteX(x1), AbsoluteY(y1), AbsoluteX(x2), AbsoluteY(y2));
}

void DrawLineTo(int16_t x, int16_t y) {
  DrawLine(state.CurrentX, state.CurrentY, x, y);
  MovePen(x, y);
}

void DrawLineBy(int16_t dx, int16_t dy) {
  const auto x = static_cast<int16_t>(state.CurrentX + dx), y = static_cast<int16_t>(state.CurrentY + dy);
  DrawLine(state.CurrentX, state.CurrentY, x, y);
  MovePen(x, y);
}

}  // namespace graphics
