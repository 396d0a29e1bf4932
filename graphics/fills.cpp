// The two seed fills: a row-by-row fill of the run around the seed with the
// fill pattern, and a flood fill in the solid fill colour driven by a small
// stack of seeds. Both read the planes incrementally.
#include "graphics/graphics.h"
#include "graphics/private.h"

namespace graphics {

using namespace detail;

namespace {

// ---------------------------------------------------------------- row by row

struct Run {
  int left, right;  // viewport-relative, inclusive
};

// The run of pixels not of the border colour at or to the right of `start`
// on a row, kept inside the viewport; false when only border lies there.
bool FindSpan(int row, int start, int border, Run& run) {
  const Rect v = Viewport();
  const int y = row + v.top;
  int x = start + v.left;
  Address a = PixelAddress(x, y);
  while (x <= v.right && ReadPlanes(a) == border) {
    ++x;
    RotateMask(a, 1);
  }
  if (x > v.right) return false;
  int right = x, left = x;
  for (Address r = a; right < v.right; ++right) {
    RotateMask(r, 1);
    if (ReadPlanes(r) == border) break;
  }
  for (Address l = a; left > v.left; --left) {
    RotateMask(l, -1);
    if (ReadPlanes(l) == border) break;
  }
  run = {left - v.left, right - v.left};
  return true;
}

// Rows from `row` on in the direction `dy`, each run starting no further right
// than the one before it ended.
void FillRows(int x, int row, int lastRow, int dy, int border) {
  int start = x, limit = x;
  for (; dy < 0 ? row >= lastRow : row <= lastRow; row += dy) {
    Run run;
    if (!FindSpan(row, start, border, run) || run.left > limit) return;
    PaintRow(run.left, run.right, row);
    limit = run.right;
    start = run.left;
  }
}

// ---------------------------------------------------------------- flood

// The seed area: 1024 bytes on the machine's stack held the end marker and
// 255 seeds of two words.
constexpr int kSeedCapacity = 255;

struct Seed {
  int x, y;  // absolute
};

struct Flood {
  Rect view;
  int border, fill;
  Ink ink;
  Seed seeds[kSeedCapacity];
  int count = 0;
  bool full = false;
};

Address RowAbove(Address a) {
  StepRow(a, -1);
  return a;
}
Address RowBelow(Address a) {
  StepRow(a, 1);
  return a;
}
Address Right(Address a) {
  RotateMask(a, 1);
  return a;
}

bool IsBoundary(const Flood& f, const Address& a) {
  const int colour = ReadPlanes(a);
  return colour == f.border || colour == f.fill;
}

// Seeds are the right ends of the runs next to a painted one.
void PushSeed(Flood& f, int px, int py, const Address& a) {
  if (OutsideView(px, py) || IsBoundary(f, a)) return;
  if (px != f.view.right && !IsBoundary(f, Right(a))) return;
  if (f.count == kSeedCapacity) {
    f.full = true;
    return;
  }
  f.seeds[f.count++] = {px, py};
}

// Paints the run through the seed and seeds the rows above and below it.
void FloodScan(Flood& f, int sx, int sy) {
  const Address at = PixelAddress(sx, sy);
  if (IsBoundary(f, at)) return;
  int xr = sx;
  Address a = at, last = at;
  for (int px = sx; px <= f.view.right && !IsBoundary(f, a); ++px, RotateMask(a, 1)) {
    PushSeed(f, px, sy + 1, RowBelow(a));
    PushSeed(f, px, sy - 1, RowAbove(a));
    PlotMask(a, f.ink);
    xr = px;
    last = a;
  }
  // Runs of the next rows that reach past this one's right end; on the
  // viewport's top and bottom rows too, or an area joined only there would
  // be left half filled.
  if (sy + 1 <= f.view.bottom) {
    Address b = RowBelow(last);
    for (int px = xr; px <= f.view.right && !IsBoundary(f, b); ++px, RotateMask(b, 1)) PushSeed(f, px, sy + 1, b);
  }
  if (sy - 1 >= f.view.top) {
    Address b = RowAbove(last);
    for (int px = xr; px <= f.view.right && !IsBoundary(f, b); ++px, RotateMask(b, 1)) PushSeed(f, px, sy - 1, b);
  }
  a = at;
  RotateMask(a, -1);
  for (int px = sx - 1; px >= f.view.left && !IsBoundary(f, a); --px, RotateMask(a, -1)) {
    PushSeed(f, px, sy + 1, RowBelow(a));
    PushSeed(f, px, sy - 1, RowAbove(a));
    PlotMask(a, f.ink);
  }
}

}  // namespace

void SpanFillArea(int16_t x, int16_t y, uint16_t border) {
  // The seed must lie in the viewport, clipping on or off: the runs are
  // looked for there.
  if (OutsideView(AbsoluteX(x), AbsoluteY(y))) return;
  const uint16_t saved = state.DrawColour;
  state.DrawColour = FillColourOf();
  const int b = border & kColourBits;
  FillRows(x, y, 0, -1, b);
  FillRows(x, y + 1, state.ViewBottom - state.ViewTop, 1, b);
  state.DrawColour = saved;
}

void FloodArea(int16_t x, int16_t y, uint16_t border) {
  // Pixels only ever read as 0..7: a colour's mode flags would leave painted
  // pixels looking unpainted, so the flood compares and paints in bits 0..2.
  const int fill = FillColourOf() & kColourBits;
  Flood f{Viewport(), border & kColourBits, fill, InkOf(static_cast<uint16_t>(fill)), {}};
  const int sx = AbsoluteX(x), sy = AbsoluteY(y);
  if (OutsideView(sx, sy)) return;
  f.seeds[f.count++] = {sx, sy};
  while (f.count > 0 && !f.full) {
    const Seed s = f.seeds[--f.count];
    FloodScan(f, s.x, s.y);
  }
  if (f.full) state.ResultCode = kNoFloodMem;
}

}  // namespace graphics
