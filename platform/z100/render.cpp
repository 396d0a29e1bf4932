// The Z-100's picture as the monitor shows it: the three planes as 640 x 225
// pixels in eight colours, the text cells read back from the pixels against
// the console font, and the ROM's cursor. Runs on every frame, so both steps
// go through tables.
#include <array>
#include <cstring>

#include "fonts/fonts.h"
#include "platform/z100/machine.h"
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

  static size_t Hash(const Pattern& p) {
    return static_cast<size_t>(((p.lo ^ (uint64_t{p.hi} << 56 | p.hi)) * 0x9E3779B97F4A7C15ull) >> 54);
  }
  void Insert(const Pattern& p, int code, bool inverted) {
    for (size_t i = Hash(p);; i = (i + 1) % kSlots) {
      if (slots[i].code >= 0 && slots[i].pattern == p) return;  // a lower code has it
      if (slots[i].code < 0) {
        slots[i] = {p, static_cast<int16_t>(code), inverted};
        return;
      }
    }
  }
  const Slot* Find(const Pattern& p) const {
    for (size_t i = Hash(p);; i = (i + 1) % kSlots) {
      if (slots[i].code < 0) return nullptr;
      if (slots[i].pattern == p) return &slots[i];
    }
  }
};

struct Tables {
  // Plane p's byte as eight pixels (one byte each, leftmost first) holding bit p.
  uint64_t spread[3][256];
  std::array<Pattern, 256> glyph;
  GlyphIndex index;
};

Tables MakeTables() {
  Tables t;
  for (int p = 0; p < 3; ++p) {
    for (int v = 0; v < 256; ++v) {
      uint8_t px[8];
      for (int x = 0; x < 8; ++x) px[x] = (v & (0x80 >> x)) ? static_cast<uint8_t>(1 << p) : 0;
      std::memcpy(&t.spread[p][v], px, 8);
    }
  }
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

void RenderPixels(const Tables& t, std::vector<uint8_t>& pixels) {
  pixels.resize(kWidth * kHeight);
  const uint8_t* planes[3] = {Plane(0), Plane(1), Plane(2)};
  for (int y = 0; y < kHeight; ++y) {
    const int line = (y / kCellLines) * kRowBytes + (y % kCellLines) * kLineBytes;
    uint8_t* out = &pixels[static_cast<size_t>(y) * kWidth];
    for (int x = 0; x < kTextColumns; ++x) {
      uint64_t eight = t.spread[0][planes[0][line + x]] | t.spread[1][planes[1][line + x]] |
                       t.spread[2][planes[2][line + x]];
      std::memcpy(out + 8 * x, &eight, 8);
    }
  }
}

// The colour of pixel `bit` (7 leftmost) of scan line s.
int ColourAt(const uint8_t (&lines)[3][kCellLines], int s, int bit) {
  return ((lines[0][s] >> bit) & 1) | ((lines[1][s] >> bit) & 1) << 1 | ((lines[2][s] >> bit) & 1) << 2;
}

// A plane's byte where every pixel is colour c: all ones or all zeros.
uint8_t Solid(int c, int p) { return (c >> p) & 1 ? 0xFF : 0x00; }

// A cell read back from its pixels: of one colour a space; of two colours the
// character recorded for it if its glyph shows, else the lowest that does; any
// other, graphics.
host::Cell DecodeCell(const Tables& t, int col, int row) {
  const int base = row * kRowBytes + col;
  uint8_t lines[3][kCellLines];
  for (int p = 0; p < 3; ++p)
    for (int s = 0; s < kCellLines; ++s) lines[p][s] = Plane(p)[base + s * kLineBytes];
  const int a = ColourAt(lines, 0, 7);
  // Where each line differs from colour a, and the first such pixel's colour b.
  uint8_t differs[kCellLines];
  int b = -1;
  for (int s = 0; s < kCellLines; ++s) {
    differs[s] = static_cast<uint8_t>((lines[0][s] ^ Solid(a, 0)) | (lines[1][s] ^ Solid(a, 1)) |
                                      (lines[2][s] ^ Solid(a, 2)));
    if (b < 0 && differs[s]) {
      int bit = 7;
      while (!(differs[s] & (1 << bit))) --bit;
      b = ColourAt(lines, s, bit);
    }
  }
  host::Cell cell;
  if (b < 0) {
    cell.ch = ' ';
    cell.fg = cell.bg = static_cast<uint8_t>(a);
    return cell;
  }
  for (int s = 0; s < kCellLines; ++s) {
    uint8_t notB = static_cast<uint8_t>((lines[0][s] ^ Solid(b, 0)) | (lines[1][s] ^ Solid(b, 1)) |
                                        (lines[2][s] ^ Solid(b, 2)));
    if (differs[s] & notB) {  // a third colour
      cell.graphics = true;
      cell.fg = static_cast<uint8_t>(b);
      cell.bg = static_cast<uint8_t>(a);
      return cell;
    }
  }
  // The pattern has b's pixels set: a glyph equal to it is drawn in b on a.
  const Pattern pattern = PatternOf(differs);
  auto take = [&](int code, bool inverted) {
    cell.ch = static_cast<uint8_t>(code);
    cell.fg = static_cast<uint8_t>(inverted ? a : b);
    cell.bg = static_cast<uint8_t>(inverted ? b : a);
    return cell;
  };
  const uint8_t recorded = Plane(2)[base + kCharLine * kLineBytes];
  if (t.glyph[recorded] == pattern) return take(recorded, false);
  if (t.glyph[recorded] == Inverse(pattern)) return take(recorded, true);
  if (const GlyphIndex::Slot* slot = t.index.Find(pattern)) return take(slot->code, slot->inverted);
  cell.graphics = true;
  cell.fg = static_cast<uint8_t>(b);
  cell.bg = static_cast<uint8_t>(a);
  return cell;
}

}  // namespace

void Render(host::Screen& out) {
  const Tables& t = TheTables();
  out.width = kWidth;
  out.height = kHeight;
  out.palette = kPalette;
  out.aspect = 4.0 / 3.0;
  out.cellWidth = 8;
  out.cellHeight = kCellLines;
  out.border = -1;
  RenderPixels(t, out.pixels);
  for (int row = 0; row < kTextRows; ++row)
    for (int col = 0; col < kTextColumns; ++col) out.cells[row * kTextColumns + col] = DecodeCell(t, col, row);
  out.cursor.visible = !state.CursorOff;
  out.cursor.col = state.ShownColumn;
  out.cursor.row = state.ShownRow;
  out.cursor.startLine = state.BlockCursor ? 0 : kUnderlineTop;
  out.cursor.endLine = kCellLines - 1;
  mouse::Pointer(out.pointer);
}

}  // namespace z100
