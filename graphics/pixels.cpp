// The drawing kernel: plane addresses, the write modes as inks, pixel reads,
// and the points, spans and blocks built on them.
#include <algorithm>
#include <array>

#include "graphics/graphics.h"
#include "graphics/private.h"
#include "platform/z100/z100.h"

namespace graphics {

namespace detail {

namespace {

// Port 0xD8 bit 7: a write goes to every plane not inhibited.
constexpr uint8_t kEveryPlane = 0x80;

// The write mode of a colour's low byte: the first of xor, erase,
// complement and keep present decides.
constexpr Ink ModeInk(unsigned colour) {
  const unsigned bits = colour & kColourBits;
  unsigned clear = 7, flip = bits;  // copy: every plane cleared, the colour's set
  if (colour & kModeXor) {
    clear = 0;
  } else if (colour & kModeErase) {
    clear = bits;
    flip = 0;
  } else if (colour & kModeComplement) {
    flip = 7 - bits;
  } else if (colour & kModeKeep) {
    clear = bits;  // the colour's planes set, the others left
  }
  return {static_cast<uint8_t>(clear), static_cast<uint8_t>(flip)};
}

constexpr std::array<Ink, 256> kInks = [] {
  std::array<Ink, 256> inks{};
  for (unsigned c = 0; c < inks.size(); ++c) inks[c] = ModeInk(c);
  return inks;
}();

}  // namespace

Address PixelAddress(int x, int y) {
  Address a;
  a.offset = static_cast<uint16_t>((y / z100::kCharLine) * z100::kRowBytes +
                                   (y % z100::kCharLine) * z100::kLineBytes + x / 8);
  a.mask = static_cast<uint8_t>(0x80 >> (x % 8));
  return a;
}

Ink InkOf(uint16_t colour) { return kInks[colour & 0xFF]; }

bool PlanesApart() { return !(z100::InPort(z100::kVideoPort) & kEveryPlane); }

void PaintSpan(int x1, int x2, int y, Ink ink) {
  const uint16_t at = PixelAddress(x1, y).offset;
  const int after = x2 / 8 - x1 / 8;  // bytes after the first
  const auto first = static_cast<uint8_t>(0xFF >> x1 % 8), last = static_cast<uint8_t>(0xFF << (7 - x2 % 8));
  if (after == 0) {
    Paint(at, first & last, ink);
    return;
  }
  Paint(at, first, ink);
  if (after > 1) Paint(static_cast<uint16_t>(at + 1), 0xFF, ink, static_cast<uint16_t>(after - 1));
  Paint(static_cast<uint16_t>(at + after), last, ink);
}

int ReadPlanes(const Address& a) {
  int colour = 0;
  for (int p = 2; p >= 0; --p) colour = colour * 2 + ((z100::Peek(z100::kPlaneSegments[p], a.offset) & a.mask) != 0);
  return colour;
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
  if (n <= 0) return 0;
  const int end = start + n - 1;  // start is 16 bits: never past hi + 0x10000
  int count = 0;
  if (start <= hi && end >= lo) out[count++] = {std::max(start, lo), std::min(end, hi)};
  if (end >= lo + 0x10000) out[count++] = {std::max(start - 0x10000, lo), std::min(end - 0x10000, hi)};
  return count;
}

}  // namespace

void FillBlock(int x, int y, int w, int h, uint16_t colour) {
  const Rect r = Drawable();
  Piece columns[2], rows[2];
  const int nc = Reached(AbsoluteX(x), w, r.left, r.right, columns);
  if (nc == 0) return;
  const int nr = Reached(AbsoluteY(y), h, r.top, r.bottom, rows);
  const Ink ink = InkOf(colour);
  const bool apart = PlanesApart();
  for (int i = 0; i < nr; ++i)
    for (int py = rows[i].from; py <= rows[i].to; ++py)
      for (int j = 0; j < nc; ++j) {
        if (apart) {
          PaintSpan(columns[j].from, columns[j].to, py, ink);
          continue;
        }
        for (int px = columns[j].from; px <= columns[j].to; ++px) PlotMask(PixelAddress(px, py), ink);
      }
}

}  // namespace detail

using namespace detail;

void PlotPoint(int16_t x, int16_t y, uint16_t colour) {
  const int ax = AbsoluteX(x), ay = AbsoluteY(y);
  if (Drawable().Contains(ax, ay)) PlotMask(PixelAddress(ax, ay), InkOf(colour));
}

int16_t ReadPoint(int16_t x, int16_t y) {
  const int ax = AbsoluteX(x), ay = AbsoluteY(y);
  if (!Drawable().Contains(ax, ay)) return -1;
  return static_cast<int16_t>(ReadPlanes(PixelAddress(ax, ay)));
}

}  // namespace graphics
