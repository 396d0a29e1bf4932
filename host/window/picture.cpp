// The window's picture: the frame composed with its overlays in colour
// numbers, then colours; its fit by whole-number scales, the nearest-pixel
// scaling into the window, and the box of what changed between two frames.
#include "host/window/picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "host/dump.h"

namespace host::window {
namespace {

// 60 Hz frames per phase, as the CGA's character clock divides them.
constexpr int64_t kCursorFrames = 8;
constexpr int64_t kBlinkFrames = 16;

int64_t FrameAt(int64_t micros) { return micros * 3 / 50000; }
int64_t MicrosOfFrame(int64_t frame) { return (frame * 50000 + 2) / 3; }

// The border band on each side, about 8 lines of a 200-line picture.
int Band(bool border, int h) { return border ? (h + 12) / 24 : 0; }

bool Fits(bool border, int w, int h, int outW, int outH) {
  int t = Band(border, h);
  return w >= 1 && h >= 1 && w + 2 * t <= outW && h + 2 * t <= outH;
}

// A whole-number scale is taken when it fills this much of the widest fit;
// below it the picture would sit lost in a big window.
constexpr double kWholeEnough = 0.75;

void ApplyBlink(const Screen& s, std::vector<uint8_t>& px) {
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const Cell& c = s.cells[row * kCols + col];
      if (!c.blink || c.graphics) continue;
      // The attribute's blink bit sits on top of the background colour.
      uint8_t bg = c.bg & 7;
      int x0 = col * s.cellWidth, y0 = row * s.cellHeight;
      int x1 = std::min(x0 + s.cellWidth, s.width), y1 = std::min(y0 + s.cellHeight, s.height);
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          uint8_t& p = px[y * s.width + x];
          if (p == c.fg) p = bg;
        }
      }
    }
  }
}

void ApplyCursor(const Screen& s, std::vector<uint8_t>& px) {
  const Cursor& c = s.cursor;
  uint8_t fg = s.cells[c.row * kCols + c.col].fg;
  int first = std::max(c.startLine, 0), last = std::min(c.endLine, s.cellHeight - 1);
  int x0 = c.col * s.cellWidth, x1 = std::min(x0 + s.cellWidth, s.width);
  for (int line = first; line <= last; ++line) {
    int y = c.row * s.cellHeight + line;
    if (y >= s.height) break;
    std::fill(px.begin() + y * s.width + x0, px.begin() + y * s.width + x1, fg);
  }
}

}  // namespace

Phase PhaseAt(int64_t micros) {
  int64_t frame = FrameAt(micros);
  return Phase{(frame / kCursorFrames) % 2 == 0, (frame / kBlinkFrames) % 2 == 0};
}

int64_t NextPhaseChange(int64_t micros, bool cursor, bool blink) {
  // The blink period is a multiple of the cursor's, so the cursor decides.
  int64_t step = cursor ? kCursorFrames : blink ? kBlinkFrames : 0;
  if (step == 0) return -1;
  return MicrosOfFrame((FrameAt(micros) / step + 1) * step);
}

bool CursorShown(const Screen& s) {
  const Cursor& c = s.cursor;
  return c.visible && c.col >= 0 && c.col < kCols && c.row >= 0 && c.row < kRows &&
         c.col * s.cellWidth < s.width && c.row * s.cellHeight < s.height;
}

bool BlinkShown(const Screen& s) {
  return std::any_of(s.cells.begin(), s.cells.end(),
                     [](const Cell& c) { return c.blink && !c.graphics && c.fg != (c.bg & 7); });
}

void Compose(const Screen& s, Phase phase, std::vector<uint32_t>& out) {
  size_t n = static_cast<size_t>(std::max(s.width, 0)) * static_cast<size_t>(std::max(s.height, 0));
  out.resize(n);
  if (n == 0 || s.pixels.size() < n || s.cellWidth < 1 || s.cellHeight < 1) {
    std::fill(out.begin(), out.end(), 0xFF000000u);
    return;
  }
  std::vector<uint8_t> px(s.pixels.begin(), s.pixels.begin() + static_cast<std::ptrdiff_t>(n));
  if (!phase.blinkOn) ApplyBlink(s, px);
  if (phase.cursorOn && CursorShown(s)) ApplyCursor(s, px);
  for (size_t i = 0; i < n; ++i) out[i] = 0xFF000000u | (s.palette[px[i] & 0x0F] & 0xFFFFFFu);
  dump::DrawPointer(s, out);  // as the PNG shows it
}

Rect Fit(int frameW, int frameH, double aspect, bool border, int outW, int outH) {
  Rect r;
  if (frameW < 1 || frameH < 1 || aspect <= 0 || outW < 1 || outH < 1) return r;
  // The widest picture of the right shape, by whole output pixels.
  double band = border ? 2.0 / 24 : 0;
  int h = static_cast<int>(std::min(outH / (1 + band), outW / (aspect + band))) + 1;
  auto widthOf = [&](int height) { return static_cast<int>(std::lround(height * aspect)); };
  while (h > 1 && !Fits(border, widthOf(h), h, outW, outH)) --h;
  int w = std::max(widthOf(h), 1);
  // Tall pixels (all the machines here) scale their width by a whole number,
  // wide ones their height: the axis with the smaller factor stays even.
  bool byWidth = aspect * frameH / frameW <= 1.0;
  int unit = byWidth ? frameW : frameH, span = byWidth ? w : h;
  for (int k = span / unit; k >= 1 && k * unit >= kWholeEnough * span; --k) {
    int ww = byWidth ? k * unit : widthOf(k * unit);
    int hh = byWidth ? static_cast<int>(std::lround(k * unit / aspect)) : k * unit;
    if (Fits(border, ww, hh, outW, outH)) {
      w = ww;
      h = hh;
      break;
    }
  }
  r.w = std::min(w, outW);
  r.h = std::min(h, outH);
  r.x = (outW - r.w) / 2;
  r.y = (outH - r.h) / 2;
  return r;
}

void SizeFor(int frameW, double aspect, bool border, int scale, int& w, int& h) {
  int pw = std::max(scale, 1) * frameW;
  int ph = static_cast<int>(std::lround(pw / aspect));
  int t = Band(border, ph);
  w = pw + 2 * t;
  h = ph + 2 * t;
}

Rect Scale(const uint32_t* frame, int frameW, int frameH, const Rect& r, const Rect& region,
           uint32_t* out, int outPitch) {
  if (frameW < 1 || frameH < 1 || r.w < 1 || r.h < 1) return Rect{};
  auto first = [](int m, int span, int size) {  // the first output pixel of machine pixel m
    return static_cast<int>((static_cast<int64_t>(m) * span + size - 1) / size);
  };
  int x0 = std::clamp(region.x, 0, frameW), x1 = std::clamp(region.x + region.w, x0, frameW);
  int y0 = std::clamp(region.y, 0, frameH), y1 = std::clamp(region.y + region.h, y0, frameH);
  Rect o{r.x + first(x0, r.w, frameW), r.y + first(y0, r.h, frameH), 0, 0};
  o.w = r.x + first(x1, r.w, frameW) - o.x;
  o.h = r.y + first(y1, r.h, frameH) - o.y;
  int lastRow = -1;
  for (int oy = o.y; oy < o.y + o.h; ++oy) {
    int sy = static_cast<int>(static_cast<int64_t>(oy - r.y) * frameH / r.h);
    uint32_t* dst = out + static_cast<std::ptrdiff_t>(oy) * outPitch + o.x;
    if (sy == lastRow) {  // a taller pixel: the row above again
      std::copy(dst - outPitch, dst - outPitch + o.w, dst);
      continue;
    }
    lastRow = sy;
    const uint32_t* src = frame + static_cast<std::ptrdiff_t>(sy) * frameW;
    for (int ox = o.x; ox < o.x + o.w; ++ox) {
      *dst++ = src[static_cast<int64_t>(ox - r.x) * frameW / r.w];
    }
  }
  return o;
}

Rect Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w, int h) {
  size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (w < 1 || h < 1 || a.size() < n || b.size() < n) return Rect{};
  int x0 = w, x1 = -1, y0 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const uint32_t* pa = a.data() + static_cast<size_t>(y) * w;
    const uint32_t* pb = b.data() + static_cast<size_t>(y) * w;
    if (std::equal(pa, pa + w, pb)) continue;
    if (y0 < 0) y0 = y;
    y1 = y;
    int l = 0, r = w - 1;
    while (pa[l] == pb[l]) ++l;
    while (pa[r] == pb[r]) --r;
    x0 = std::min(x0, l);
    x1 = std::max(x1, r);
  }
  if (y0 < 0) return Rect{};
  return Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void ToMachine(const Rect& r, int frameW, int frameH, int px, int py, int& x, int& y) {
  if (r.w < 1 || r.h < 1) {
    x = y = 0;
    return;
  }
  auto along = [](int p, int origin, int span, int size) {
    int64_t v = static_cast<int64_t>(p - origin) * size;
    int m = static_cast<int>(v >= 0 ? v / span : -1);
    return std::clamp(m, 0, size - 1);
  };
  x = along(px, r.x, r.w, frameW);
  y = along(py, r.y, r.h, frameH);
}

}  // namespace host::window
