// The drawing kernel: plane addresses, the write modes, pixel reads, one-pixel
// steps through the planes, and the points and blocks built on them.
#include <algorithm>

#include "graphics/graphics.h"
#include "graphics/private.h"
#include "platform/z100/z100.h"

namespace graphics {

namespace detail {

namespace {

// Scan line 8 of a character row; scan lines 1..8.
constexpr uint16_t kLastLineBit = 0x400;
constexpr uint16_t kLineBits = 0x780;

}  // namespace

Address PixelAddress(int x, int y) {
  Address a;
  a.offset = static_cast<uint16_t>((y / z100::kCharLine) * z100::kRowBytes +
                                   (y % z100::kCharLine) * z100::kLineBytes + x / 8);
  a.mask = static_cast<uint8_t>(0x80 >> (x % 8));
  a.inverse = static_cast<uint8_t>(~a.mask);
  return a;
}

void PlotMask(const Address& a, uint8_t colour) {
  uint8_t bits = colour & kColourBits;
  enum { kCopy, kXor, kErase, kKeep } mode = kCopy;
  if (colour & kModeXor) mode = kXor;
  else if (colour & kModeErase) mode = kErase;
  else if (colour & kModeComplement) bits = static_cast<uint8_t>(7 - bits);
  else if (colour & kModeKeep) mode = kKeep;
  for (int p = 0; p < 3; ++p) {
    const bool on = bits & (1 << p);
    if (!on && mode != kCopy) continue;
    const uint16_t seg = z100::kPlaneSegments[p];
    const uint8_t old = z100::Peek(seg, a.offset);
    uint8_t now = old;
    switch (mode) {
      case kCopy: now = on ? (old | a.mask) : (old & a.inverse); break;
      case kXor: now = old ^ a.mask; break;
      case kErase: now = old & a.inverse; break;
      case kKeep: now = old | a.mask; break;
    }
    z100::Poke(seg, a.offset, now);
  }
}

int ReadPlanes(const Address& a) {
  int colour = 0;
  for (int p = 2; p >= 0; --p) colour = colour * 2 + ((z100::Peek(z100::kPlaneSegments[p], a.offset) & a.mask) != 0);
  return colour;
}

void RotateMask(Address& a, int dx) {
  if (dx < 0) {
    a.mask = static_cast<uint8_t>(a.mask << 1 | a.mask >> 7);
    if (a.mask == 0x01) --a.offset;
  } else {
    a.mask = static_cast<uint8_t>(a.mask >> 1 | a.mask << 7);
    if (a.mask == 0x80) ++a.offset;
  }
  a.inverse = static_cast<uint8_t>(~a.mask);
}

void StepRow(Address& a, int dy) {
  if (dy > 0) a.offset += (a.offset & kLastLineBit) ? z100::kRowBytes - 8 * z100::kLineBytes : z100::kLineBytes;
  else a.offset -= (a.offset & kLineBits) ? z100::kLineBytes : z100::kRowBytes - 8 * z100::kLineBytes;
}

Rect Viewport() { return {state.ViewLeft, state.ViewTop, state.ViewRight, state.ViewBottom}; }

bool OutsideView(int x, int y) { return !Viewport().Contains(x, y); }

Rect Drawable() { return state.ClipOn ? Viewport() : Rect{0, 0, kScreenRight, kScreenBottom}; }

namespace {

// The screen columns (or rows) lo..hi that a run of n pixels from `start`
// reaches when each pixel's coordinate wraps at 16 bits: at most two pieces.
struct Piece {
  int from, to;
};
int Reached(int start, int n, int lo, int hi, Piece out[2]) {
  int count = 0;
  for (int wrap : {0, 0x10000}) {
    const int a = std::max(start, lo + wrap), b = std::min(start + n - 1, hi + wrap);
    if (a <= b) out[count++] = {a - wrap, b - wrap};
  }
  return count;
}

}  // namespace

void FillBlock(int x, int y, int w, int h, uint16_t colour) {
  const Rect r = Drawable();
  Piece columns[2], rows[2];
  const int nc = Reached(AbsoluteX(x), w, r.left, r.right, columns);
  const int nr = Reached(AbsoluteY(y), h, r.top, r.bottom, rows);
  for (int i = 0; i < nr; ++i)
    for (int py = rows[i].from; py <= rows[i].to; ++py)
      for (int j = 0; j < nc; ++j)
        for (int px = columns[j].from; px <= columns[j].to; ++px)
          PlotMask(PixelAddress(px, py), static_cast<uint8_t>(colour));
}

}  // namespace detail

using namespace detail;

void PlotPoint(int16_t x, int16_t y, uint16_t colour) {
  const int ax = AbsoluteX(x), ay = AbsoluteY(y);
  if (Drawable().Contains(ax, ay)) PlotMask(PixelAddress(ax, ay), static_cast<uint8_t>(colour));
}

int16_t ReadPoint(int16_t x, int16_t y) {
  const int ax = AbsoluteX(x), ay = AbsoluteY(y);
  if (!Drawable().Contains(ax, ay)) return -1;
  return static_cast<int16_t>(ReadPlanes(PixelAddress(ax, ay)));
}

}  // namespace graphics
