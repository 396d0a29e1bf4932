// The PC's picture as the monitor shows it: the 80 x 25 text screen drawn
// with the 8 x 8 font in the 16 CGA colours, or the 320 x 200 four-colour
// graphics screen; the cursor, border and blinking are left to the front end.
#include <algorithm>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fonts/fonts.h"
#include "platform/pc/machine.h"
#include "platform/pc/pc.h"
#include "platform/pc/pixels.h"

namespace pc {
namespace {

constexpr std::array<uint32_t, 16> kCgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Colours 1-3 of the graphics modes, by palette (bit 5) and intensity (bit 4).
constexpr uint8_t kGraphicsColours[2][2][3] = {
    {{2, 4, 6}, {10, 12, 14}},   // green, red, brown
    {{3, 5, 7}, {11, 13, 15}},   // cyan, magenta, light grey
};

// Each glyph's eight lines as pixel masks, a byte a pixel from the left:
// 0xFF where the foreground shows.
struct GlyphMasks {
  uint64_t line[256][8];
};

GlyphMasks MakeGlyphMasks() {
  GlyphMasks m;
  for (int ch = 0; ch < 256; ++ch) {
    for (int line = 0; line < 8; ++line) {
      uint8_t px[8];
      for (int x = 0; x < 8; ++x) px[x] = (fonts::kCp437_8x8[ch][line] & (0x80 >> x)) ? 0xFF : 0x00;
      std::memcpy(&m.line[ch][line], px, 8);
    }
  }
  return m;
}

const GlyphMasks& TheGlyphMasks() {
  static const GlyphMasks masks = MakeGlyphMasks();
  return masks;
}

constexpr int kTextWidth = 640;

// A row's 80 character and attribute pairs as its eight scan lines from
// `top`: each pixel the background, flipped to the foreground (by fg ^ bg)
// where the glyph's mask is set.
#if defined(__SSE2__)
void DrawRowSse2(const GlyphMasks& masks, const uint8_t* text, uint8_t* top) {
  const __m128i seven = _mm_set1_epi8(7), fifteen = _mm_set1_epi8(15);
  for (int col = 0; col < host::kCols; col += 16, text += 32, top += 128) {
    const __m128i pairs[2] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16))};
    const __m128i attr = _mm_packus_epi16(_mm_srli_epi16(pairs[0], 8), _mm_srli_epi16(pairs[1], 8));
    // The shift is of 16-bit lanes: the bits it brings in are masked off.
    const __m128i bg = _mm_and_si128(_mm_srli_epi16(attr, 4), seven);
    const __m128i flip = _mm_xor_si128(bg, _mm_and_si128(attr, fifteen));
    // Each cell's colours in all eight of its pixels, two cells a register.
    __m128i bgs[8], flips[8];
    for (int h = 0; h < 2; ++h) {
      const __m128i bg2 = h ? _mm_unpackhi_epi8(bg, bg) : _mm_unpacklo_epi8(bg, bg);
      const __m128i flip2 = h ? _mm_unpackhi_epi8(flip, flip) : _mm_unpacklo_epi8(flip, flip);
      const __m128i bg4[2] = {_mm_unpacklo_epi16(bg2, bg2), _mm_unpackhi_epi16(bg2, bg2)};
      const __m128i flip4[2] = {_mm_unpacklo_epi16(flip2, flip2), _mm_unpackhi_epi16(flip2, flip2)};
      for (int q = 0; q < 2; ++q) {
        bgs[4 * h + 2 * q] = _mm_unpacklo_epi32(bg4[q], bg4[q]);
        bgs[4 * h + 2 * q + 1] = _mm_unpackhi_epi32(bg4[q], bg4[q]);
        flips[4 * h + 2 * q] = _mm_unpacklo_epi32(flip4[q], flip4[q]);
        flips[4 * h + 2 * q + 1] = _mm_unpackhi_epi32(flip4[q], flip4[q]);
      }
    }
    for (int pair = 0; pair < 8; ++pair) {
      const uint64_t* left = masks.line[text[4 * pair]];
      const uint64_t* right = masks.line[text[4 * pair + 2]];
      uint8_t* px = top + pair * 16;
      for (int line = 0; line < 8; line += 2) {
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + line));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + line));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px + line * kTextWidth),
                         _mm_xor_si128(bgs[pair], _mm_and_si128(flips[pair], _mm_unpacklo_epi64(l, r))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px + (line + 1) * kTextWidth),
                         _mm_xor_si128(bgs[pair], _mm_and_si128(flips[pair], _mm_unpackhi_epi64(l, r))));
      }
    }
  }
}
#endif

// A colour in all eight pixels of a word.
constexpr uint64_t Eight(uint8_t colour) { return colour * 0x0101010101010101ull; }

void DrawRowPlain(const GlyphMasks& masks, const uint8_t* text, uint8_t* top) {
  for (int col = 0; col < host::kCols; ++col) {
    const uint8_t ch = text[2 * col], attr = text[2 * col + 1];
    const uint64_t bg = Eight((attr >> 4) & 7), flip = bg ^ Eight(attr & 0x0F);
    uint8_t* px = top + col * 8;
    for (int line = 0; line < 8; ++line) {
      const uint64_t eight = bg ^ (flip & masks.line[ch][line]);
      std::memcpy(px + line * kTextWidth, &eight, 8);
    }
  }
}

#if defined(VOLTRIX_AVX2)
Vectors Widest() { return __builtin_cpu_supports("avx2") ? Vectors::Avx2 : Vectors::Sse2; }
#elif defined(__SSE2__)
Vectors Widest() { return Vectors::Sse2; }
#else
Vectors Widest() { return Vectors::None; }
#endif

Vectors vectors = Widest();

void DrawRow(const GlyphMasks& masks, const uint8_t* text, uint8_t* top) {
  switch (vectors) {
#if defined(VOLTRIX_AVX2)
    case Vectors::Avx2: pixels::DrawTextRowAvx2(masks.line, text, top); return;
#endif
#if defined(__SSE2__)
    case Vectors::Sse2: DrawRowSse2(masks, text, top); return;
#endif
    default: DrawRowPlain(masks, text, top); return;
  }
}

void RenderText(host::Screen& out) {
  constexpr int kWidth = kTextWidth;
  out.width = kWidth;
  out.height = 200;
  out.cellWidth = 8;
  out.pixels.resize(kWidth * 200);  // every pixel is drawn below
  const GlyphMasks& masks = TheGlyphMasks();
  const uint8_t* text = &state.Memory[kCgaBase];
  // The dump shows the blink bit with the background.
#if defined(VOLTRIX_AVX2)
  static_assert(sizeof(host::Cell) == 5 && offsetof(host::Cell, fg) == 1 && offsetof(host::Cell, bg) == 2 &&
                offsetof(host::Cell, graphics) == 3 && offsetof(host::Cell, blink) == 4);
  if (vectors == Vectors::Avx2) {
    pixels::DrawCellsAvx2(text, reinterpret_cast<uint8_t*>(out.cells.data()));
  } else
#endif
  {
    for (int i = 0; i < host::kCols * host::kRows; ++i) {
      const uint8_t ch = text[2 * i], attr = text[2 * i + 1];
      out.cells[i] = host::Cell{ch, static_cast<uint8_t>(attr & 0x0F), static_cast<uint8_t>(attr >> 4), false,
                                (attr & 0x80) != 0};
    }
  }
  for (int row = 0; row < host::kRows; ++row)
    DrawRow(masks, text + row * host::kCols * 2, &out.pixels[static_cast<size_t>(row) * 8 * kWidth]);
  const uint8_t* bios = &state.Memory[kBiosBase];
  uint8_t start = bios[kCursorType + 1], end = bios[kCursorType];
  int col = bios[kCursorPos], row = bios[kCursorPos + 1];
  out.cursor.col = col;
  out.cursor.row = row;
  out.cursor.startLine = std::min(start & 0x1F, 7);
  out.cursor.endLine = std::min(end & 0x1F, 7);
  out.cursor.visible = !(start & 0x20) && (start & 0x1F) <= (end & 0x1F) &&
                       col < host::kCols && row < host::kRows;
}

// Two bits a pixel, four pixels a byte from the left, 80 bytes a line; even
// lines in the first 8 KiB, odd lines in the second.
constexpr int kGraphicsWidth = 320;
const uint8_t* GraphicsLine(int y) { return &state.Memory[kCgaBase + (y & 1) * 0x2000 + (y >> 1) * 80]; }

// The 200 lines in the colours of pixel values 0-3.
#if defined(__SSE2__)
// Colours 1-3 of every set step by two, so pixel value v > 0 is colour
// first + 2 (v - 1): no lookup needed.
constexpr bool StepsByTwo() {
  for (const auto& palette : kGraphicsColours)
    for (const uint8_t* set : palette)
      if (set[1] != set[0] + 2 || set[2] != set[1] + 2) return false;
  return true;
}
static_assert(StepsByTwo());

void DrawGraphicsSse2(const uint8_t (&colours)[4], uint8_t* px) {
  const __m128i base = _mm_set1_epi8(static_cast<char>(colours[1] - 2));
  const __m128i toBackground = _mm_set1_epi8(static_cast<char>((colours[1] - 2) ^ colours[0]));
  const __m128i three = _mm_set1_epi8(3), zero = _mm_setzero_si128();
  auto colour = [&](__m128i v) {
    const __m128i c = _mm_add_epi8(_mm_add_epi8(v, v), base);
    return _mm_xor_si128(c, _mm_and_si128(_mm_cmpeq_epi8(v, zero), toBackground));
  };
  for (int y = 0; y < 200; ++y) {
    const uint8_t* line = GraphicsLine(y);
    for (int b = 0; b < 80; b += 16, px += 64) {
      const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + b));
      // The first, second, third and fourth pixel of each byte (the shifts
      // are of 16-bit lanes; what crosses between bytes is masked off).
      const __m128i p0 = colour(_mm_and_si128(_mm_srli_epi16(bits, 6), three));
      const __m128i p1 = colour(_mm_and_si128(_mm_srli_epi16(bits, 4), three));
      const __m128i p2 = colour(_mm_and_si128(_mm_srli_epi16(bits, 2), three));
      const __m128i p3 = colour(_mm_and_si128(bits, three));
      const __m128i front01 = _mm_unpacklo_epi8(p0, p1), front23 = _mm_unpacklo_epi8(p2, p3);
      const __m128i back01 = _mm_unpackhi_epi8(p0, p1), back23 = _mm_unpackhi_epi8(p2, p3);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm_unpacklo_epi16(front01, front23));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(px + 16), _mm_unpackhi_epi16(front01, front23));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(px + 32), _mm_unpacklo_epi16(back01, back23));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(px + 48), _mm_unpackhi_epi16(back01, back23));
    }
  }
}
#endif

void DrawGraphicsPlain(const uint8_t (&colours)[4], uint8_t* px) {
  uint32_t four[256];  // a byte as its four pixels
  for (int v = 0; v < 256; ++v) {
    uint8_t p[4];
    for (int x = 0; x < 4; ++x) p[x] = colours[(v >> (6 - 2 * x)) & 3];
    std::memcpy(&four[v], p, 4);
  }
  for (int y = 0; y < 200; ++y, px += kGraphicsWidth) {
    const uint8_t* line = GraphicsLine(y);
    for (int b = 0; b < 80; ++b) std::memcpy(px + 4 * b, &four[line[b]], 4);
  }
}

void DrawGraphics(const uint8_t (&colours)[4], uint8_t* px) {
  switch (vectors) {
#if defined(VOLTRIX_AVX2)
    case Vectors::Avx2: pixels::DrawGraphicsAvx2(colours, &state.Memory[kCgaBase], px); return;
#endif
#if defined(__SSE2__)
    case Vectors::Sse2: DrawGraphicsSse2(colours, px); return;
#endif
    default: DrawGraphicsPlain(colours, px); return;
  }
}

void RenderGraphics(host::Screen& out) {
  out.width = kGraphicsWidth;
  out.height = 200;
  out.cellWidth = 4;  // the 80 x 25 grid over the frame
  out.pixels.resize(kGraphicsWidth * 200);
  uint8_t select = state.ColourSelect;
  const uint8_t* set = kGraphicsColours[(select >> 5) & 1][(select >> 4) & 1];
  const uint8_t colours[4] = {static_cast<uint8_t>(select & 0x0F), set[0], set[1], set[2]};
  DrawGraphics(colours, out.pixels.data());
  out.cells.fill(host::Cell{0x20, 0, 0, true, false});
  out.cursor.visible = false;
}

}  // namespace

bool UsePixelVectors(Vectors widest) {
  if (widest > Widest()) return false;
  vectors = widest;
  return true;
}

void Render(host::Screen& out) {
  out.palette = kCgaPalette;
  out.aspect = 4.0 / 3.0;
  out.cellHeight = 8;
  out.pointer = host::Pointer{};
  out.border = state.ColourSelect & 0x0F;
  if (GraphicsMode(state.Memory[kBiosBase + kVideoMode])) RenderGraphics(out);
  else RenderText(out);
}

}  // namespace pc
