// The Z-100's picture as the monitor shows it: the three planes as 640 x 225
// pixels in eight colours, the text cells read back from the pixels against
// the console font, and the ROM's cursor. Runs on every frame: the pixels
// take sixteen or thirty-two plane bytes at once where the processor has the
// registers, and the cells are read back only where they are wanted and only
// those whose plane bytes changed since (sixteen at once, ending in table
// lookups).
#include <array>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fonts/fonts.h"
#include "platform/z100/machine.h"
#include "platform/z100/pixels.h"
#include "platform/z100/mouse_driver.h"
#include "platform/z100/z100.h"

namespace z100 {
namespace {

// Colour bit 0 blue, bit 1 red, bit 2 green.
constexpr std::array<uint32_t, 16> kPalette = {
    0x000000, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF,
};

constexpr int kUnderlineTop = 7;  // the underline cursor's first scan line

// A cell's nine scan lines as a key: bytes 0-7 and byte 8.
struct Pattern {
  uint64_t lo = 0;
  uint8_t hi = 0;
  bool operator==(const Pattern&) const = default;
};

Pattern PatternOf(const uint8_t (&lines)[kCellLines]) {
  Pattern p;
  for (int s = 0; s < 8; ++s) p.lo |= uint64_t{lines[s]} << (8 * s);
  p.hi = lines[8];
  return p;
}

Pattern Inverse(Pattern p) { return {~p.lo, static_cast<uint8_t>(~p.hi)}; }

// Every glyph of the font in both polarities, each pattern to the lowest code
// that draws it: at most 512 patterns in 1024 slots.
struct GlyphIndex {
  static constexpr int kSlots = 1024;
  struct Slot {
    Pattern pattern;
    int16_t code = -1;      // -1: empty
    bool inverted = false;  // the pattern is the glyph's background
  };
  std::array<Slot, kSlots> slots;
  // One bit for each of 16384 other hash values, set for every pattern held:
  // most patterns of no glyph (graphics) are turned away by it in one step.
  std::array<uint64_t, 256> held{};

  static uint64_t Mix(const Pattern& p) { return (p.lo ^ (uint64_t{p.hi} << 56 | p.hi)) * 0x9E3779B97F4A7C15ull; }
  static size_t Hash(const Pattern& p) { return static_cast<size_t>(Mix(p) >> 54); }
  static size_t HeldBit(const Pattern& p) { return static_cast<size_t>(Mix(p) >> 32) & 0x3FFF; }
  bool MayHold(const Pattern& p) const { return (held[HeldBit(p) / 64] >> (HeldBit(p) % 64)) & 1; }

  void Insert(const Pattern& p, int code, bool inverted) {
    held[HeldBit(p) / 64] |= uint64_t{1} << (HeldBit(p) % 64);
    for (size_t i = Hash(p);; i = (i + 1) % kSlots) {
      if (slots[i].code >= 0 && slots[i].pattern == p) return;  // a lower code has it
      if (slots[i].code < 0) {
        slots[i] = {p, static_cast<int16_t>(code), inverted};
        return;
      }
    }
  }
  const Slot* Find(const Pattern& p) const {
    if (!MayHold(p)) return nullptr;
    for (size_t i = Hash(p);; i = (i + 1) % kSlots) {
      if (slots[i].code < 0) return nullptr;
      if (slots[i].pattern == p) return &slots[i];
    }
  }
};

struct Tables {
  std::array<Pattern, 256> glyph;
  GlyphIndex index;
};

Tables MakeTables() {
  Tables t;
  for (int code = 0; code < 256; ++code) {
    t.glyph[code] = PatternOf(fonts::kCp437_8x9[code]);
    t.index.Insert(t.glyph[code], code, false);
    t.index.Insert(Inverse(t.glyph[code]), code, true);
  }
  return t;
}

const Tables& TheTables() {
  static const Tables tables = MakeTables();
  return tables;
}

// Plane p's byte as eight pixels (one byte each, leftmost first) holding bit p.
struct Spread {
  uint64_t eight[3][256];
  Spread() {
    for (int p = 0; p < 3; ++p) {
      for (int v = 0; v < 256; ++v) {
        uint8_t px[8];
        for (int x = 0; x < 8; ++x) px[x] = (v & (0x80 >> x)) ? static_cast<uint8_t>(1 << p) : 0;
        std::memcpy(&eight[p][v], px, 8);
      }
    }
  }
};

using pixels::kRuns;
using pixels::RunStart;

// The frame a byte at a time through tables.
void DrawFramePlain(uint8_t* frame) {
  static const Spread spread;
  const uint8_t* planes[3] = {Plane(0), Plane(1), Plane(2)};
  for (int run = 0; run < kRuns; ++run) {
    const int at = RunStart(run);
    uint8_t* out = frame + run * 128;
    for (int x = 0; x < 16; ++x) {
      uint64_t eight = spread.eight[0][planes[0][at + x]] | spread.eight[1][planes[1][at + x]] |
                       spread.eight[2][planes[2][at + x]];
      std::memcpy(out + 8 * x, &eight, 8);
    }
  }
}

#if defined(__SSE2__)
struct Lanes128 {
  using V = __m128i;
  static V Bytes(int v) { return _mm_set1_epi8(static_cast<char>(v)); }
  static V And(V a, V b) { return _mm_and_si128(a, b); }
  static V Or(V a, V b) { return _mm_or_si128(a, b); }
  template <int n>
  static V Right(V v) { return _mm_srli_epi16(v, n); }
  template <int n>
  static V Left(V v) { return _mm_slli_epi16(v, n); }
  static V Lo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
  static V Hi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
  static V Lo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
  static V Hi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
  static V Lo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
  static V Hi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
};

void DrawFrameSse2(uint8_t* frame) {
  const uint8_t* const from[3] = {Plane(0), Plane(1), Plane(2)};
  for (int y = 0; y < kHeight; ++y) {
    const int line = RunStart(y * pixels::kRunsPerLine);
    for (int x = 0; x < kTextColumns; x += 16, frame += 128) {
      const __m128i planes[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(from[0] + line + x)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(from[1] + line + x)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(from[2] + line + x))};
      __m128i out[8];
      pixels::DrawLanes<Lanes128>(planes, out);
      for (int k = 0; k < 8; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(frame + 16 * k), out[k]);
    }
  }
}
#endif

#if defined(VOLTRIX_AVX2)
Vectors Widest() { return __builtin_cpu_supports("avx2") ? Vectors::Avx2 : Vectors::Sse2; }
#elif defined(__SSE2__)
Vectors Widest() { return Vectors::Sse2; }
#else
Vectors Widest() { return Vectors::None; }
#endif

Vectors pixelVectors = Widest();

void RenderPixels(std::vector<uint8_t>& pixels) {
  pixels.resize(kWidth * kHeight);  // every pixel is drawn below
  switch (pixelVectors) {
#if defined(VOLTRIX_AVX2)
    case Vectors::Avx2: {
      const uint8_t* const planes[3] = {Plane(0), Plane(1), Plane(2)};
      pixels::DrawFrameAvx2(planes, pixels.data());
      return;
    }
#endif
#if defined(__SSE2__)
    case Vectors::Sse2: DrawFrameSse2(pixels.data()); return;
#endif
    default: DrawFramePlain(pixels.data()); return;
  }
}

// The colour of pixel `bit` (7 leftmost) of scan line s of the cell at base.
int ColourAt(int base, int s, int bit) {
  const int at = base + s * kLineBytes;
  return ((Plane(0)[at] >> bit) & 1) | ((Plane(1)[at] >> bit) & 1) << 1 | ((Plane(2)[at] >> bit) & 1) << 2;
}

// Sixteen cells side by side are read at once: the scan lines of a text row
// lie 128 bytes apart, the cells of a line next to each other.
constexpr int kGroup = 16;

// Cells of a text row as the planes show them: a cell's colour a (that of its
// top left pixel), where its pixels differ from a, and the colour b of those
// pixels when they are all one colour.
struct Group {
  uint64_t lo[kGroup];  // the differing pixels of scan lines 0-7, line s in byte s
  uint8_t hi[kGroup];   // and of line 8
  uint8_t a[kGroup], b[kGroup];
  uint8_t mixed[kGroup];  // not zero: a third colour
};

// A cell has two colours at most when each plane differs from a either
// nowhere or wherever any plane does; b is then a with the differing planes
// flipped.
#if defined(__SSE2__)
void ReadGroup(int base, Group& g) {
  const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi8(-1);
  auto load = [&](int p, int s) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(Plane(p) + base + s * kLineBytes));
  };
  // Written out plane by plane: each keeps its running masks in registers.
  const __m128i solidA0 = _mm_cmplt_epi8(load(0, 0), zero), solidA1 = _mm_cmplt_epi8(load(1, 0), zero),
                solidA2 = _mm_cmplt_epi8(load(2, 0), zero);
  __m128i somewhere0 = zero, somewhere1 = zero, somewhere2 = zero;
  __m128i notEverywhere0 = zero, notEverywhere1 = zero, notEverywhere2 = zero;
  __m128i differs[kCellLines];
  for (int s = 0; s < kCellLines; ++s) {
    const __m128i x0 = _mm_xor_si128(load(0, s), solidA0), x1 = _mm_xor_si128(load(1, s), solidA1),
                  x2 = _mm_xor_si128(load(2, s), solidA2);
    const __m128i any = _mm_or_si128(_mm_or_si128(x0, x1), x2);
    differs[s] = any;
    somewhere0 = _mm_or_si128(somewhere0, x0);
    somewhere1 = _mm_or_si128(somewhere1, x1);
    somewhere2 = _mm_or_si128(somewhere2, x2);
    notEverywhere0 = _mm_or_si128(notEverywhere0, _mm_xor_si128(x0, any));
    notEverywhere1 = _mm_or_si128(notEverywhere1, _mm_xor_si128(x1, any));
    notEverywhere2 = _mm_or_si128(notEverywhere2, _mm_xor_si128(x2, any));
  }
  const __m128i in0 = _mm_xor_si128(_mm_cmpeq_epi8(somewhere0, zero), ones),
                in1 = _mm_xor_si128(_mm_cmpeq_epi8(somewhere1, zero), ones),
                in2 = _mm_xor_si128(_mm_cmpeq_epi8(somewhere2, zero), ones);
  const __m128i bit0 = _mm_set1_epi8(1), bit1 = _mm_set1_epi8(2), bit2 = _mm_set1_epi8(4);
  const __m128i a = _mm_or_si128(_mm_or_si128(_mm_and_si128(solidA0, bit0), _mm_and_si128(solidA1, bit1)),
                                 _mm_and_si128(solidA2, bit2));
  const __m128i flipped = _mm_or_si128(_mm_or_si128(_mm_and_si128(in0, bit0), _mm_and_si128(in1, bit1)),
                                       _mm_and_si128(in2, bit2));
  const __m128i mixed = _mm_or_si128(_mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi8(notEverywhere0, zero), in0),
                                                  _mm_andnot_si128(_mm_cmpeq_epi8(notEverywhere1, zero), in1)),
                                     _mm_andnot_si128(_mm_cmpeq_epi8(notEverywhere2, zero), in2));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(g.a), a);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(g.b), _mm_xor_si128(a, flipped));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(g.mixed), mixed);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(g.hi), differs[8]);
  // Lines 0-7 turned into one word a cell: pairs of lines, then fours, then eights.
  for (int h = 0; h < 2; ++h) {
    auto pair = [&](int s) {
      return h ? _mm_unpackhi_epi8(differs[s], differs[s + 1]) : _mm_unpacklo_epi8(differs[s], differs[s + 1]);
    };
    const __m128i l01 = pair(0), l23 = pair(2), l45 = pair(4), l67 = pair(6);
    const __m128i four0123[2] = {_mm_unpacklo_epi16(l01, l23), _mm_unpackhi_epi16(l01, l23)};
    const __m128i four4567[2] = {_mm_unpacklo_epi16(l45, l67), _mm_unpackhi_epi16(l45, l67)};
    for (int q = 0; q < 2; ++q) {
      __m128i* to = reinterpret_cast<__m128i*>(g.lo + 8 * h + 4 * q);
      _mm_storeu_si128(to, _mm_unpacklo_epi32(four0123[q], four4567[q]));
      _mm_storeu_si128(to + 1, _mm_unpackhi_epi32(four0123[q], four4567[q]));
    }
  }
}
#else
// Eight cells a word, a byte each.
constexpr uint64_t kLowBits = 0x0101010101010101ull, kTopBits = 0x8080808080808080ull;

uint64_t Load8(const uint8_t* at) {
  uint64_t v;
  std::memcpy(&v, at, 8);
  return v;
}

// 0xFF in each byte whose top bit is set, else 0.
uint64_t FromTop(uint64_t v) { return ((v >> 7) & kLowBits) * 0xFF; }
// 0xFF in each byte that is not zero, else 0.
uint64_t NonZero(uint64_t v) { return FromTop(v | ((v & ~kTopBits) + ~kTopBits)); }

void ReadGroup(int base, Group& g) {
  for (int half = 0; half < kGroup; half += 8) {
    const int at = base + half;
    uint64_t solidA[3], planeDiffers[3][kCellLines], differs[kCellLines];
    uint8_t lines[kCellLines][8];
    for (int p = 0; p < 3; ++p) solidA[p] = FromTop(Load8(Plane(p) + at));
    for (int s = 0; s < kCellLines; ++s) {
      differs[s] = 0;
      for (int p = 0; p < 3; ++p) {
        planeDiffers[p][s] = Load8(Plane(p) + at + s * kLineBytes) ^ solidA[p];
        differs[s] |= planeDiffers[p][s];
      }
      std::memcpy(lines[s], &differs[s], 8);
    }
    uint64_t a = 0, flipped = 0, mixed = 0;
    for (int p = 0; p < 3; ++p) {
      uint64_t somewhere = 0, notEverywhere = 0;
      for (int s = 0; s < kCellLines; ++s) {
        somewhere |= planeDiffers[p][s];
        notEverywhere |= planeDiffers[p][s] ^ differs[s];
      }
      const uint64_t bit = kLowBits << p;
      a |= solidA[p] & bit;
      flipped |= NonZero(somewhere) & bit;
      mixed |= NonZero(somewhere) & NonZero(notEverywhere);
    }
    const uint64_t b = a ^ flipped;
    std::memcpy(g.a + half, &a, 8);
    std::memcpy(g.b + half, &b, 8);
    std::memcpy(g.mixed + half, &mixed, 8);
    for (int i = 0; i < 8; ++i) {
      uint64_t lo = 0;
      for (int s = 0; s < 8; ++s) lo |= uint64_t{lines[s][i]} << (8 * s);
      g.lo[half + i] = lo;
      g.hi[half + i] = lines[8][i];
    }
  }
}
#endif

// Cell i of the group read back from its pixels: of one colour a space; of
// two colours the character recorded for it if its glyph shows, else the
// lowest that does; any other, graphics.
host::Cell DecodeCell(const Tables& t, const Group& g, int i, int base) {
  host::Cell cell;
  const Pattern pattern{g.lo[i], g.hi[i]};
  const uint8_t a = g.a[i];
  if (pattern == Pattern{}) {
    cell.ch = ' ';
    cell.fg = cell.bg = a;
    return cell;
  }
  if (g.mixed[i]) {  // in graphics b is the colour of the first pixel not a
    const int s = pattern.lo ? std::countr_zero(pattern.lo) / 8 : 8;
    const unsigned line = s < 8 ? static_cast<unsigned>(pattern.lo >> (8 * s)) & 0xFF : pattern.hi;
    cell.graphics = true;
    cell.fg = static_cast<uint8_t>(ColourAt(base, s, std::bit_width(line) - 1));
    cell.bg = a;
    return cell;
  }
  // The pattern has b's pixels set: a glyph equal to it is drawn in b on a.
  const uint8_t b = g.b[i];
  auto take = [&](int code, bool inverted) {
    cell.ch = static_cast<uint8_t>(code);
    cell.fg = inverted ? a : b;
    cell.bg = inverted ? b : a;
    return cell;
  };
  const uint8_t recorded = Plane(2)[base + kCharLine * kLineBytes];
  if (t.glyph[recorded] == pattern) return take(recorded, false);
  if (t.glyph[recorded] == Inverse(pattern)) return take(recorded, true);
  if (const GlyphIndex::Slot* slot = t.index.Find(pattern)) return take(slot->code, slot->inverted);
  cell.graphics = true;
  cell.fg = b;
  cell.bg = a;
  return cell;
}

// The cells of the group at `col` of a row whose plane bytes changed since
// they were last read, read again.
void ReadChangedCells(const Tables& t, int row, int col, Group& g) {
  static_assert(kGroup == 16 && kTextColumns % kGroup == 0);
  constexpr uint64_t kAllRead = 0x0101010101010101ull;
  uint8_t* read = &state.CellRead[row * kTextColumns + col];
  uint64_t marks[2];
  std::memcpy(marks, read, sizeof marks);
  if (marks[0] == kAllRead && marks[1] == kAllRead) return;
  ReadGroup(row * kRowBytes + col, g);
  for (int i = 0; i < kGroup; ++i) {
    if (read[i]) continue;
    state.Cells[row * kTextColumns + col + i] = DecodeCell(t, g, i, row * kRowBytes + col + i);
    read[i] = 1;
  }
}

void ReadChangedCells(const Tables& t) {
  Group g;
  for (int row = 0; row < kTextRows; ++row)
    for (int col = 0; col < kTextColumns; col += kGroup) ReadChangedCells(t, row, col, g);
}

}  // namespace

bool UsePixelVectors(Vectors widest) {
  if (widest > Widest()) return false;
  pixelVectors = widest;
  return true;
}

void Render(host::Screen& out) {
  out.width = kWidth;
  out.height = kHeight;
  out.palette = kPalette;
  out.aspect = 4.0 / 3.0;
  out.cellWidth = 8;
  out.cellHeight = kCellLines;
  out.border = -1;
  RenderPixels(out.pixels);
  out.cursor.visible = !state.CursorOff;
  out.cursor.col = state.ShownColumn;
  out.cursor.row = state.ShownRow;
  if (out.cellsWanted) {
    ReadChangedCells(TheTables());
    out.cells = state.Cells;
  } else if (out.cursor.visible && out.cursor.col < kTextColumns && out.cursor.row < kTextRows) {
    // The cursor takes the colour of the cell under it.
    Group g;
    ReadChangedCells(TheTables(), out.cursor.row, out.cursor.col / kGroup * kGroup, g);
    const int at = out.cursor.row * kTextColumns + out.cursor.col;
    out.cells[at] = state.Cells[at];
  }
  out.cursor.startLine = state.BlockCursor ? 0 : kUnderlineTop;
  out.cursor.endLine = kCellLines - 1;
  mouse::Pointer(out.pointer);
}

}  // namespace z100
