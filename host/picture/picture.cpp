// The picture: the frame composed with its overlays straight into
// colours (again only in the cells a blink phase touches), its fit, the maps
// of the three scalings and the scaling into the window, the box of what
// changed between two frames, and the banner of a held screen.
#include "host/picture/picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fonts/fonts.h"
#include "host/dump.h"

namespace host::picture {
namespace {

bool Fits(bool border, int w, int h, int outW, int outH) {
  int t = Band(border, h);
  return w >= 1 && h >= 1 && w + 2 * t <= outW && h + 2 * t <= outH;
}

// A whole-number scale is taken when it fills this much of the widest fit;
// below it the picture would sit lost in a big window.
constexpr double kWholeEnough = 0.75;
// Whole numbers both ways keep the shape this well where they can (the PC's
// 2.4 : 1 pixels come out at 5 : 2 across a screen of 1080 lines).
constexpr double kShapeSlack = 0.15;

bool Usable(const Screen& s) {
  size_t n = static_cast<size_t>(std::max(s.width, 0)) * static_cast<size_t>(std::max(s.height, 0));
  return n > 0 && s.pixels.size() >= n && s.cellWidth >= 1 && s.cellHeight >= 1;
}

using presenter::Blinks;
using presenter::CursorShown;

struct Colours {
  uint32_t of[16];
  explicit Colours(const Screen& s) {
    for (int i = 0; i < 16; ++i) of[i] = 0xFF000000u | (s.palette[i] & 0xFFFFFFu);
  }
};

// One cell (clipped to the frame) from the frame's pixels, with the phase's
// blinking and cursor over it.
void ComposeCell(const Screen& s, Phase phase, const Colours& c, int col, int row, uint32_t* out) {
  const Cell& cell = s.cells[row * kCols + col];
  int x0 = col * s.cellWidth, y0 = row * s.cellHeight;
  int x1 = std::min(x0 + s.cellWidth, s.width), y1 = std::min(y0 + s.cellHeight, s.height);
  // The attribute's blink bit sits on top of the background colour.
  bool hide = !phase.blinkOn && Blinks(cell);
  uint32_t bg = c.of[cell.bg & 7];
  for (int y = y0; y < y1; ++y) {
    const uint8_t* p = s.pixels.data() + static_cast<size_t>(y) * s.width;
    uint32_t* o = out + static_cast<size_t>(y) * s.width;
    for (int x = x0; x < x1; ++x) o[x] = hide && p[x] == cell.fg ? bg : c.of[p[x] & 15];
  }
  const Cursor& k = s.cursor;
  if (!phase.cursorOn || !CursorShown(s) || k.col != col || k.row != row) return;
  uint32_t fg = c.of[cell.fg & 15];
  int first = std::max(k.startLine, 0), last = std::min(k.endLine, s.cellHeight - 1);
  for (int line = first; line <= last && y0 + line < s.height; ++line) {
    std::fill(out + static_cast<size_t>(y0 + line) * s.width + x0, out + static_cast<size_t>(y0 + line) * s.width + x1, fg);
  }
}

int CellsAcross(const Screen& s) { return std::min(kCols, (s.width + s.cellWidth - 1) / s.cellWidth); }
int CellsDown(const Screen& s) { return std::min(kRows, (s.height + s.cellHeight - 1) / s.cellHeight); }

uint32_t Mix(uint32_t a, uint32_t b, int w) {
  uint32_t rb = ((a & 0xFF00FFu) * static_cast<uint32_t>(256 - w) + (b & 0xFF00FFu) * static_cast<uint32_t>(w)) >> 8;
  uint32_t g = ((a & 0x00FF00u) * static_cast<uint32_t>(256 - w) + (b & 0x00FF00u) * static_cast<uint32_t>(w)) >> 8;
  return 0xFF000000u | (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

// Two rows mixed, `w` of the second in 1/256, the same as Mix pixel by
// pixel: four pixels at a time in 16-bit lanes where the processor has them
// (8 bits times 0..256 stays below 65536).
void MixRows(const uint32_t* a, const uint32_t* b, int w, uint32_t* out, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i wa = _mm_set1_epi16(static_cast<int16_t>(256 - w)), wb = _mm_set1_epi16(static_cast<int16_t>(w));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), wa),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), wb));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), wa),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), wb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
  }
#endif
  for (; i < n; ++i) out[i] = Mix(a[i], b[i], w);
}

// The taps of `span` output pixels over `size` machine pixels.
void Taps(Scaling scaling, int size, int span, std::vector<Scaler::Tap>& taps) {
  taps.assign(static_cast<size_t>(std::max(span, 0)), Scaler::Tap{});
  // Sharp: as if scaled up by the whole part of the factor with nearest
  // pixels, then smoothly to the span; only a seam between two machine
  // pixels is blended.
  int k = std::max(1, span / std::max(size, 1));
  int whole = k * size;
  for (int o = 0; o < span; ++o) {
    Scaler::Tap& t = taps[static_cast<size_t>(o)];
    if (scaling != Scaling::Sharp) {
      t.a = t.b = static_cast<int>(static_cast<int64_t>(o) * size / span);
      continue;
    }
    double u = std::max(0.0, (o + 0.5) * whole / span - 0.5);
    int i = std::min(static_cast<int>(u), whole - 1);
    int w = static_cast<int>(std::lround((u - i) * 256));
    t.a = i / k;
    t.b = std::min(i + 1, whole - 1) / k;
    t.w = t.a == t.b ? 0 : w;
    if (t.w >= 256) t.a = t.b, t.w = 0;
    if (t.w == 0) t.b = t.a;
  }
}

// The output pixels that machine pixels [from, to) reach.
void Reach(const std::vector<Scaler::Tap>& taps, int from, int to, int& first, int& end) {
  first = static_cast<int>(taps.size());
  end = 0;
  for (size_t o = 0; o < taps.size(); ++o) {
    const Scaler::Tap& t = taps[o];
    bool hit = (t.a >= from && t.a < to) || (t.w > 0 && t.b >= from && t.b < to);
    if (!hit) continue;
    first = std::min(first, static_cast<int>(o));
    end = static_cast<int>(o) + 1;
  }
  if (end <= first) first = end = 0;
}

// Machine row `y` scaled across output columns [first, end) of the picture.
void Across(const Scaler& s, const uint32_t* frame, int y, int first, int end, std::vector<uint32_t>& row) {
  const uint32_t* src = frame + static_cast<size_t>(y) * s.frameW;
  for (int o = first; o < end; ++o) {
    const Scaler::Tap& t = s.xs[static_cast<size_t>(o)];
    row[static_cast<size_t>(o)] = t.w == 0 ? src[t.a] : Mix(src[t.a], src[t.b], t.w);
  }
}

const std::vector<uint32_t>& RowOf(Scaler& s, const uint32_t* frame, int y, int first, int end) {
  if (s.rowOfA == y) return s.rowA;
  if (s.rowOfB == y) return s.rowB;
  // Rows come in order: the older of the two goes.
  std::swap(s.rowA, s.rowB);
  std::swap(s.rowOfA, s.rowOfB);
  s.rowA.resize(s.xs.size());
  Across(s, frame, y, first, end, s.rowA);
  s.rowOfA = y;
  return s.rowA;
}

}  // namespace

void Compose(const Screen& s, Phase phase, std::vector<uint32_t>& out) {
  size_t n = static_cast<size_t>(std::max(s.width, 0)) * static_cast<size_t>(std::max(s.height, 0));
  out.resize(n);
  if (!Usable(s)) {
    std::fill(out.begin(), out.end(), 0xFF000000u);
    return;
  }
  const Colours c(s);
  const uint8_t* p = s.pixels.data();
  for (size_t i = 0; i < n; ++i) out[i] = c.of[p[i] & 15];
  if (!phase.blinkOn) {
    for (int row = 0; row < CellsDown(s); ++row) {
      for (int col = 0; col < CellsAcross(s); ++col) {
        if (Blinks(s.cells[row * kCols + col])) ComposeCell(s, phase, c, col, row, out.data());
      }
    }
  }
  if (phase.cursorOn && CursorShown(s)) ComposeCell(s, phase, c, s.cursor.col, s.cursor.row, out.data());
  dump::DrawPointer(s, out);  // as the PNG shows it
}

std::vector<Rect> ComposePhase(const Screen& s, Phase phase, std::vector<uint32_t>& out) {
  std::vector<Rect> boxes;
  if (!Usable(s) || out.size() < static_cast<size_t>(s.width) * static_cast<size_t>(s.height)) return boxes;
  const int across = CellsAcross(s), down = CellsDown(s);
  std::vector<bool> redo(static_cast<size_t>(kCols * kRows), false);
  bool any = false;
  for (int row = 0; row < down; ++row) {
    for (int col = 0; col < across; ++col) {
      if (Blinks(s.cells[row * kCols + col])) redo[row * kCols + col] = any = true;
    }
  }
  if (CursorShown(s)) redo[s.cursor.row * kCols + s.cursor.col] = any = true;
  if (!any) return boxes;
  // The pointer is drawn over composed pixels once: where it crosses a cell
  // done again, all the cells under it are done again with it.
  const Pointer& p = s.pointer;
  bool pointer = false;
  int pc0 = 0, pc1 = -1, pr0 = 0, pr1 = -1;
  if (p.visible) {
    int x0 = std::max(p.x - p.hotX, 0), y0 = std::max(p.y - p.hotY, 0);
    int x1 = std::min(p.x - p.hotX + 15, s.width - 1), y1 = std::min(p.y - p.hotY + 15, s.height - 1);
    if (x0 <= x1 && y0 <= y1) {
      pc0 = x0 / s.cellWidth, pc1 = std::min(x1 / s.cellWidth, across - 1);
      pr0 = y0 / s.cellHeight, pr1 = std::min(y1 / s.cellHeight, down - 1);
      for (int row = pr0; row <= pr1; ++row) {
        for (int col = pc0; col <= pc1; ++col) pointer = pointer || redo[row * kCols + col];
      }
    }
  }
  if (pointer) {
    for (int row = pr0; row <= pr1; ++row) {
      for (int col = pc0; col <= pc1; ++col) redo[row * kCols + col] = true;
    }
  }
  const Colours c(s);
  for (int row = 0; row < down; ++row) {
    for (int col = 0; col < across; ++col) {
      if (!redo[row * kCols + col]) continue;
      ComposeCell(s, phase, c, col, row, out.data());
      int x = col * s.cellWidth, y = row * s.cellHeight;
      Rect cell{x, y, std::min(s.cellWidth, s.width - x), std::min(s.cellHeight, s.height - y)};
      if (!boxes.empty() && boxes.back().y == cell.y && boxes.back().x + boxes.back().w == cell.x) {
        boxes.back().w += cell.w;
      } else {
        boxes.push_back(cell);
      }
    }
  }
  if (pointer) dump::DrawPointer(s, out);
  return boxes;
}

int Band(bool border, int h) { return border ? (h + 12) / 24 : 0; }

Rect Fit(int frameW, int frameH, double aspect, bool border, int outW, int outH, Scaling scaling) {
  Rect r;
  if (frameW < 1 || frameH < 1 || aspect <= 0 || outW < 1 || outH < 1) return r;
  auto widthOf = [&](int height) { return static_cast<int>(std::lround(height * aspect)); };
  // The widest picture of the right shape, by whole output pixels.
  double band = border ? 2.0 / 24 : 0;
  int h = static_cast<int>(std::min(outH / (1 + band), outW / (aspect + band))) + 1;
  while (h > 1 && !Fits(border, widthOf(h), h, outW, outH)) --h;
  int w = std::max(widthOf(h), 1);
  if (scaling == Scaling::Integer) {
    // Whole numbers both ways: the largest that keeps the shape within the
    // slack, else the one that comes nearest it; where not even one machine
    // pixel to one output pixel fits, the frame is scaled down to its shape.
    double target = std::log(frameW / (aspect * frameH));  // of the factors, down : across
    struct Pick {
      int kx = 0, ky = 0;
      double error = 1e9;
    } within, nearest;
    for (int kx = std::max(outW / frameW, 1); kx >= 1; --kx) {
      double ideal = kx * std::exp(target);
      for (int ky : {static_cast<int>(std::floor(ideal)), static_cast<int>(std::ceil(ideal))}) {
        ky = std::max(ky, 1);
        if (!Fits(border, kx * frameW, ky * frameH, outW, outH)) continue;
        double error = std::fabs(std::log(static_cast<double>(ky) / kx) - target);
        if (error <= kShapeSlack && (within.kx == 0 || (within.kx == kx && error < within.error))) {
          within = {kx, ky, error};
        }
        if (error < nearest.error) nearest = {kx, ky, error};
      }
    }
    Pick p = within.kx ? within : nearest;
    if (p.kx > 0) {
      w = p.kx * frameW;
      h = p.ky * frameH;
    }
  } else if (scaling == Scaling::Nearest) {
    // Tall pixels (all the machines here) scale their width by a whole
    // number, wide ones their height: the axis with the smaller factor stays even.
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
  }
  r.w = std::min(w, outW);
  r.h = std::min(h, outH);
  r.x = (outW - r.w) / 2;
  r.y = (outH - r.h) / 2;
  return r;
}

void SizeFor(int frameW, double aspect, bool border, double scale, int& w, int& h) {
  int pw = static_cast<int>(std::lround(std::max(scale, 0.25) * frameW));
  int ph = static_cast<int>(std::lround(pw / aspect));
  int t = Band(border, ph);
  w = pw + 2 * t;
  h = ph + 2 * t;
}

void Prepare(Scaler& s, Scaling scaling, int frameW, int frameH, const Rect& picture) {
  if (s.scaling == scaling && s.frameW == frameW && s.frameH == frameH && s.picture == picture &&
      static_cast<int>(s.xs.size()) == picture.w) {
    return;
  }
  s.scaling = scaling;
  s.frameW = frameW;
  s.frameH = frameH;
  s.picture = picture;
  Taps(scaling, frameW, picture.w, s.xs);
  Taps(scaling, frameH, picture.h, s.ys);
  s.rowOfA = s.rowOfB = -1;
}

Rect Scale(Scaler& s, const uint32_t* frame, const Rect& region, uint32_t* out, int outPitch) {
  const Rect& r = s.picture;
  if (s.frameW < 1 || s.frameH < 1 || r.w < 1 || r.h < 1) return Rect{};
  int x0 = std::clamp(region.x, 0, s.frameW), x1 = std::clamp(region.x + region.w, x0, s.frameW);
  int y0 = std::clamp(region.y, 0, s.frameH), y1 = std::clamp(region.y + region.h, y0, s.frameH);
  int cx0, cx1, cy0, cy1;
  Reach(s.xs, x0, x1, cx0, cx1);
  Reach(s.ys, y0, y1, cy0, cy1);
  if (cx1 <= cx0 || cy1 <= cy0) return Rect{};
  s.rowOfA = s.rowOfB = -1;  // the columns differ from call to call
  const Scaler::Tap* last = nullptr;
  for (int oy = cy0; oy < cy1; ++oy) {
    const Scaler::Tap& t = s.ys[static_cast<size_t>(oy)];
    uint32_t* dst = out + static_cast<std::ptrdiff_t>(r.y + oy) * outPitch + r.x;
    if (last && t.w == 0 && last->w == 0 && t.a == last->a) {  // a taller pixel: the row above again
      std::copy(dst - outPitch + cx0, dst - outPitch + cx1, dst + cx0);
      last = &t;
      continue;
    }
    last = &t;
    const std::vector<uint32_t>& a = RowOf(s, frame, t.a, cx0, cx1);
    if (t.w == 0) {
      std::copy(a.begin() + cx0, a.begin() + cx1, dst + cx0);
      continue;
    }
    // Taking the second row may move the first to the other buffer.
    const std::vector<uint32_t>& b = RowOf(s, frame, t.b, cx0, cx1);
    const std::vector<uint32_t>& top = s.rowOfA == t.a ? s.rowA : s.rowB;
    MixRows(top.data() + cx0, b.data() + cx0, t.w, dst + cx0, cx1 - cx0);
  }
  return Rect{r.x + cx0, r.y + cy0, cx1 - cx0, cy1 - cy0};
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

void SeenPicture(const std::vector<uint32_t>& frame, int frameW, int frameH, Scaling scaling, const Rect& picture,
                 std::vector<uint32_t>& out, int& w, int& h) {
  w = h = 0;
  out.clear();
  if (frameW < 1 || frameH < 1 || frame.size() < static_cast<size_t>(frameW) * static_cast<size_t>(frameH)) return;
  Rect at{0, 0, picture.w, picture.h};
  if (at.w < 1 || at.h < 1) SizeFor(frameW, 4.0 / 3.0, false, 1, at.w, at.h);
  Scaler s;
  Prepare(s, scaling, frameW, frameH, at);
  out.assign(static_cast<size_t>(at.w) * static_cast<size_t>(at.h), 0xFF000000u);
  Scale(s, frame.data(), Rect{0, 0, frameW, frameH}, out.data(), at.w);
  w = at.w;
  h = at.h;
}

Rect DrawBanner(const std::string& text, const Rect& picture, uint32_t* out, int outPitch) {
  int n = static_cast<int>(text.size());
  if (n == 0 || picture.w < 8 || picture.h < 12) return Rect{};
  // The size of the machine's own text where it fits, smaller where not.
  int k = std::clamp(static_cast<int>(std::lround(picture.w / 640.0)), 1, 8);
  while (k > 1 && (n + 2) * 8 * k > picture.w) --k;
  int pad = 2 * k, bandH = 8 * k + 2 * pad;
  Rect band{picture.x, picture.y + picture.h - bandH, picture.w, bandH};
  for (int y = band.y; y < band.y + band.h; ++y) {
    std::fill(out + static_cast<std::ptrdiff_t>(y) * outPitch + band.x,
              out + static_cast<std::ptrdiff_t>(y) * outPitch + band.x + band.w, 0xFF101010u);
  }
  int cols = std::min(n, picture.w / (8 * k));
  int x0 = band.x + (band.w - cols * 8 * k) / 2, y0 = band.y + pad;
  for (int i = 0; i < cols; ++i) {
    const uint8_t* glyph = fonts::kCp437_8x8[static_cast<uint8_t>(text[static_cast<size_t>(i)])];
    for (int gy = 0; gy < 8 * k; ++gy) {
      uint32_t* row = out + static_cast<std::ptrdiff_t>(y0 + gy) * outPitch + x0 + i * 8 * k;
      uint8_t bits = glyph[gy / k];
      for (int gx = 0; gx < 8 * k; ++gx) {
        if (bits & (0x80 >> (gx / k))) row[gx] = 0xFFF0F0F0u;
      }
    }
  }
  return band;
}

}  // namespace host::picture
