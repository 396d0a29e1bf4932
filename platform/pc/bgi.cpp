// The PC's BGI graphics on the CGA's 320 x 200 four-colour mode: driver and
// font registration, mode switching, pixels, lines, the seed flood fill and
// stroked and bitmap text, paced like the 8088 that drew them.
#include "platform/pc/bgi.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <optional>
#include <span>

#include "fonts/chr.h"
#include "fonts/fonts.h"
#include "host/host.h"
#include "platform/bgi/tables.h"
#include "platform/pc/pc.h"

namespace bgi {

State state;

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr uint8_t kCgaGraphicsMode = 4;

// Colour-select values of the four modes: bit 5 the palette, bit 4 the
// intensity, background black.
constexpr uint8_t kModeSelect[] = {0x10, 0x30, 0x00, 0x20};

// The flood fill's seed stack: 4 KiB of seeds, as the driver's work area.
constexpr int kFloodSeeds = 1024;

// Time the original machine took, in microseconds: a full-screen flood fill
// about 1.5 s; a line's set-up through the driver and each of its pixels, so
// that "VOLTRIX" in Triplex at size 7 (168 strokes) takes about 0.25 s; a
// bitmap glyph's pixel.
constexpr int64_t kSpanMicros = 20;
constexpr int64_t kFillPixelMicros = 23;
constexpr int64_t kLineMicros = 1500;
constexpr int64_t kLinePixelMicros = 2;
constexpr int64_t kGlyphPixelMicros = 2;

// ---------------------------------------------------------------- pixels

// CGA layout: 2 bits a pixel from bit 7 down, 80 bytes a line, odd lines
// in the second 8 KiB.
constexpr uint16_t PixelOffset(int x, int y) {
  return static_cast<uint16_t>((y & 1) * 0x2000 + (y >> 1) * 80 + (x >> 2));
}
constexpr int PixelShift(int x) { return 6 - 2 * (x & 3); }

bool OnScreen(int64_t x, int64_t y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }

int ReadPixel(int x, int y) {
  return (pc::Peek(pc::kColourText, PixelOffset(x, y)) >> PixelShift(x)) & 3;
}

void WritePixel(int x, int y, int colour) {
  uint16_t off = PixelOffset(x, y);
  int shift = PixelShift(x);
  uint8_t b = pc::Peek(pc::kColourText, off);
  b = static_cast<uint8_t>((b & ~(3 << shift)) | ((colour & 3) << shift));
  pc::Poke(pc::kColourText, off, b);
}

// Drawing needs the graphics mode: in text mode B800 holds the text screen.
bool Drawing() {
  if (!state.GraphicsOn) state.ResultCode = kNoInitGraph;
  return state.GraphicsOn;
}

// ---------------------------------------------------------------- lines

// Smallest k >= 0 with floor((h + k * db) / da) >= t, for 0 < t <= db.
uint64_t FirstStepReaching(uint64_t t, uint64_t h, uint64_t da, uint64_t db) {
  return (t * da - h + db - 1) / db;
}

// The Bresenham line from (x1, y1) to (x2, y2), only its pixels on the
// screen: the steps before the screen are skipped in one go, so a line from
// far away costs no more than its visible part. Returns the pixels drawn.
int64_t DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int colour) {
  if (x1 == x2 && y1 == y2) {
    if (!OnScreen(x1, y1)) return 0;
    WritePixel(static_cast<int>(x1), static_cast<int>(y1), colour);
    return 1;
  }
  bool xMajor = (x2 > x1 ? x2 - x1 : x1 - x2) >= (y2 > y1 ? y2 - y1 : y1 - y2);
  int64_t a1 = xMajor ? x1 : y1, a2 = xMajor ? x2 : y2;
  int64_t b1 = xMajor ? y1 : x1, b2 = xMajor ? y2 : x2;
  int64_t aMax = (xMajor ? kWidth : kHeight) - 1, bMax = (xMajor ? kHeight : kWidth) - 1;
  int sa = a2 >= a1 ? 1 : -1, sb = b2 >= b1 ? 1 : -1;
  uint64_t da = static_cast<uint64_t>(sa * (a2 - a1)), db = static_cast<uint64_t>(sb * (b2 - b1));
  uint64_t h = da / 2;

  // Steps k = 0..da; the major coordinate at step k is a1 + sa * k.
  int64_t lo = std::max<int64_t>(0, sa > 0 ? -a1 : a1 - aMax);
  int64_t hi = std::min<int64_t>(static_cast<int64_t>(da), sa > 0 ? aMax - a1 : a1);
  // The minor one is b1 + sb * n(k), n(k) = floor((h + k * db) / da), 0..db.
  int64_t nLo = sb > 0 ? -b1 : b1 - bMax, nHi = sb > 0 ? bMax - b1 : b1;
  if (lo > hi || nHi < 0 || nLo > static_cast<int64_t>(db)) return 0;
  if (nLo > 0) lo = std::max(lo, static_cast<int64_t>(FirstStepReaching(nLo, h, da, db)));
  if (nHi < static_cast<int64_t>(db))
    hi = std::min(hi, static_cast<int64_t>(FirstStepReaching(nHi + 1, h, da, db)) - 1);
  if (lo > hi) return 0;

  // The walk itself, from the first visible step with its error term.
  uint64_t sum = h + static_cast<uint64_t>(lo) * db, e = sum % da;
  int64_t a = a1 + sa * lo, b = b1 + sb * static_cast<int64_t>(sum / da);
  for (int64_t k = lo; k <= hi; ++k) {
    if (xMajor) WritePixel(static_cast<int>(a), static_cast<int>(b), colour);
    else WritePixel(static_cast<int>(b), static_cast<int>(a), colour);
    a += sa;
    e += db;
    if (e >= da) {
      e -= da;
      b += sb;
    }
  }
  return hi - lo + 1;
}

void PacedLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  int64_t pixels = DrawLine(x1, y1, x2, y2, state.DrawColour);
  host::Pace(kLineMicros + kLinePixelMicros * pixels);
}

// ---------------------------------------------------------------- fonts

using fonts::chr::Font;

const Font* StrokedFont() { return state.FontNumber == kDefaultFont ? nullptr : &state.Fonts[state.FontNumber]; }

// Font units to pixels: size/4 of the design size, truncating.
int64_t Scaled(int64_t units) { return units * state.CharSize / 4; }

int64_t Advance(unsigned char ch) {
  const Font* f = StrokedFont();
  if (f == nullptr) return 8 * state.CharSize;
  int i = fonts::chr::GlyphIndex(*f, ch);
  return i < 0 ? 0 : Scaled(fonts::chr::Width(*f, i));
}

// Keeps far-off stroke ends in the line's range; such strokes are invisible
// whether clamped or not.
int64_t Clamp(int64_t v) { return std::clamp<int64_t>(v, INT32_MIN, INT32_MAX); }

// One glyph's strokes from its pen: the origin on the baseline.
void StrokeGlyph(const Font& f, int index, int64_t penX, int64_t penY) {
  int64_t x = penX, y = penY;
  fonts::chr::ForEachStroke(f, index, [&](const fonts::chr::Stroke& s) {
    int64_t nx, ny;
    if (state.TextDirection == kHorizontal) {
      nx = penX + Scaled(s.X);
      ny = penY - Scaled(s.Y);
    } else {
      nx = penX - Scaled(s.Y);
      ny = penY - Scaled(s.X);
    }
    nx = Clamp(nx);
    ny = Clamp(ny);
    if (s.Draw) PacedLine(x, y, nx, ny);
    x = nx;
    y = ny;
  });
}

// One 8 x 8 glyph, its set bits as blocks of CharSize pixels, clipped.
void BitmapGlyph(unsigned char ch, int64_t penX, int64_t penY) {
  int64_t s = state.CharSize, pixels = 0;
  for (int r = 0; r < 8; ++r) {
    for (int k = 0; k < 8; ++k) {
      if (!(fonts::kCp437_8x8[ch][r] & (0x80 >> k))) continue;
      int64_t left = penX + r * s, top = penY - (k + 1) * s + 1;  // vertical
      if (state.TextDirection == kHorizontal) {
        left = penX + k * s;
        top = penY + r * s;
      }
      int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min<int64_t>(left + s, kWidth);
      int64_t y0 = std::max<int64_t>(top, 0), y1 = std::min<int64_t>(top + s, kHeight);
      for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x) WritePixel(static_cast<int>(x), static_cast<int>(y), state.DrawColour);
      pixels += std::max<int64_t>(0, x1 - x0) * std::max<int64_t>(0, y1 - y0);
    }
  }
  host::Pace(kGlyphPixelMicros * pixels);
}

// ---------------------------------------------------------------- flood fill

// The fill's view of a line: a bit for each pixel it may not enter, being of
// the border colour or painted already. Painted pixels are kept apart from the
// screen: with a pattern, a painted pixel may well be of the border colour, or
// look unpainted.
constexpr int kRowWords = kWidth / 64;
static_assert(kWidth % 64 == 0);

struct FloodRow {
  std::array<uint64_t, kRowWords> closed{};

  bool Closed(int px) const { return closed[px >> 6] >> (px & 63) & 1; }
  // Closes pixels left..right.
  void Close(int left, int right) {
    for (int w = left >> 6; w <= right >> 6; ++w) {
      uint64_t bits = ~uint64_t{0};
      if (w == left >> 6) bits &= ~uint64_t{0} << (left & 63);
      if (w == right >> 6) bits &= ~uint64_t{0} >> (63 - (right & 63));
      closed[w] |= bits;
    }
  }
  // The nearest pixel from px on, in step's direction (+1 or -1), that is
  // closed (or open); kWidth or -1 when the line has none.
  int Find(int px, bool wantClosed, int step) const {
    for (int w = px >> 6; w >= 0 && w < kRowWords; w += step) {
      uint64_t bits = wantClosed ? closed[w] : ~closed[w];
      if (w == px >> 6) bits &= step > 0 ? ~uint64_t{0} << (px & 63) : ~uint64_t{0} >> (63 - (px & 63));
      if (bits != 0) return w * 64 + (step > 0 ? std::countr_zero(bits) : 63 - std::countl_zero(bits));
    }
    return step > 0 ? kWidth : -1;
  }
};

// For each colour and CGA byte, its pixels of that colour: bit j for the
// byte's pixel j from the left.
constexpr auto kPixelsOfColour = [] {
  std::array<std::array<uint8_t, 256>, 4> table{};
  for (int colour = 0; colour < 4; ++colour)
    for (int b = 0; b < 256; ++b)
      for (int j = 0; j < 4; ++j)
        if ((b >> PixelShift(j) & 3) == colour) table[colour][b] |= 1 << j;
  return table;
}();

// Four pattern bits, the leftmost pixel's in bit 3, as the mask of those
// pixels' bits in a CGA byte.
constexpr auto kPixelMask = [] {
  std::array<uint8_t, 16> table{};
  for (int bits = 0; bits < 16; ++bits)
    for (int j = 0; j < 4; ++j)
      if (bits & (8 >> j)) table[bits] |= 3 << PixelShift(j);
  return table;
}();

// The lines a fill has looked at, each read from the screen when first
// needed: only painted pixels change after that, and those are closed.
class FloodArea {
 public:
  explicit FloodArea(int border) : border_(border) {}
  FloodRow& Row(int y) {
    if (!read_[y]) {
      read_[y] = true;
      uint8_t bytes[kWidth / 4];
      pc::CopyFromFar(pc::kColourText, PixelOffset(0, y), bytes, sizeof bytes);
      // Byte i holds pixels 4i..4i+3: 16 bytes to a word.
      for (int i = 0; i < kWidth / 4; ++i)
        rows_[y].closed[i >> 4] |= uint64_t{kPixelsOfColour[border_][bytes[i]]} << (4 * (i & 15));
    }
    return rows_[y];
  }

 private:
  int border_;
  std::array<FloodRow, kHeight> rows_{};
  std::bitset<kHeight> read_;
};

// Paints pixels left..right of line y in the pattern's row, closing them, and
// stores the line's bytes in one go. A byte holds four pixels, the pattern's
// left half on even bytes and its right half on odd ones; the end bytes keep
// their pixels outside the span.
void PaintSpan(FloodRow& row, int y, int left, int right, uint8_t pattern) {
  const int first = left >> 2, last = right >> 2, count = last - first + 1;
  const uint16_t off = PixelOffset(left, y);
  const uint8_t solid = static_cast<uint8_t>((state.FillColour & 3) * 0x55);
  const uint8_t fill[2] = {static_cast<uint8_t>(solid & kPixelMask[pattern >> 4]),
                           static_cast<uint8_t>(solid & kPixelMask[pattern & 15])};
  uint8_t bytes[kWidth / 4];
  for (int i = first; i <= last; ++i) bytes[i - first] = fill[i & 1];
  const uint8_t keepLeft = static_cast<uint8_t>(~(0xFF >> 2 * (left & 3)));
  const uint8_t keepRight = static_cast<uint8_t>(0xFF >> 2 * ((right & 3) + 1));
  uint8_t& head = bytes[0];
  head = static_cast<uint8_t>((head & ~keepLeft) | (pc::Peek(pc::kColourText, off) & keepLeft));
  uint8_t& tail = bytes[count - 1];
  const uint16_t tailOff = static_cast<uint16_t>(off + count - 1);
  tail = static_cast<uint8_t>((tail & ~keepRight) | (pc::Peek(pc::kColourText, tailOff) & keepRight));
  row.Close(left, right);
  pc::CopyToFar(pc::kColourText, off, bytes, count);
}

void ResetDrawing() {
  state.DrawColour = 3;
  state.FillPattern = kSolidFill;
  state.FillColour = 3;
  state.FontNumber = kDefaultFont;
  state.TextDirection = kHorizontal;
  state.CharSize = 1;
}

}  // namespace

// Our driver image: a signature, then the driver's name with its length.
const uint8_t kCgaDriver[] = {'B', 'G', 'D', 0x1A, 3, 'C', 'G', 'A'};
const size_t kCgaDriverSize = sizeof kCgaDriver;

void Reset() { state = State{}; }

// ---------------------------------------------------------------- set-up

int RegisterDriver(const void* image) {
  const uint8_t* p = static_cast<const uint8_t*>(image);
  // Byte by byte, so a foreign image is refused at its first wrong byte.
  bool ours = p != nullptr;
  for (size_t i = 0; ours && i < kCgaDriverSize; ++i) ours = p[i] == kCgaDriver[i];
  if (!ours) return state.ResultCode = kInvalidDriver;
  state.DriverRegistered = true;
  return kCga;
}

int RegisterFont(const void* image, size_t size) {
  if (image == nullptr) return state.ResultCode = kInvalidFont;
  const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(image), size);
  int font = fonts::chr::Identify(bytes);
  std::optional<Font> f = fonts::chr::Read(bytes);
  if (font < fonts::chr::kTriplex || font > fonts::chr::kGothic || !f) return state.ResultCode = kInvalidFont;
  state.Fonts[font] = *f;
  return font;
}

void InitGraph(int& driver, int& mode, std::string_view path) {
  (void)path;
  int code = kOk;
  if (driver != kCga || !state.DriverRegistered) code = kFileNotFound;
  else if (mode < kCgaC0 || mode > kCgaC3) code = kInvalidMode;
  if (code != kOk) {
    state.ResultCode = code;
    driver = code;
    return;
  }
  dos::Regs r;
  if (!state.GraphicsOn) {
    r.ax = 0x0F00;
    pc::Int10(r);
    state.TextMode = r.al();
  }
  r = {};
  r.ax = kCgaGraphicsMode;
  pc::Int10(r);
  pc::OutPort(pc::kColourSelectPort, kModeSelect[mode]);
  ResetDrawing();
  state.GraphicsOn = true;
  state.ResultCode = kOk;
}

void CloseGraph() {
  if (!state.GraphicsOn) return;
  dos::Regs r;
  r.ax = state.TextMode;
  pc::Int10(r);
  ResetDrawing();
  state.GraphicsOn = false;
}

int GraphResult() {
  int code = state.ResultCode;
  state.ResultCode = kOk;
  return code;
}

std::string_view GraphErrorMsg(int code) { return bgi_tables::ResultText(code); }

// ---------------------------------------------------------------- drawing

int GetMaxX() { return kWidth - 1; }
int GetMaxY() { return kHeight - 1; }

void SetColor(int colour) { state.DrawColour = colour; }
int GetColor() { return state.DrawColour; }

void SetFillStyle(int pattern, int colour) {
  if (pattern < kEmptyFill || pattern > kCloseDotFill) {
    state.ResultCode = kError;
    return;
  }
  state.FillPattern = pattern;
  state.FillColour = colour;
}

void PutPixel(int x, int y, int colour) {
  if (Drawing() && OnScreen(x, y)) WritePixel(x, y, colour);
}

int GetPixel(int x, int y) { return Drawing() && OnScreen(x, y) ? ReadPixel(x, y) : 0; }

void Line(int x1, int y1, int x2, int y2) {
  if (Drawing()) PacedLine(x1, y1, x2, y2);
}

void Rectangle(int x1, int y1, int x2, int y2) {
  if (!Drawing()) return;
  PacedLine(x1, y1, x2, y1);
  PacedLine(x2, y1, x2, y2);
  PacedLine(x2, y2, x1, y2);
  PacedLine(x1, y2, x1, y1);
}

void FloodFill(int x, int y, int border) {
  if (!Drawing() || !OnScreen(x, y)) return;
  FloodArea area(border & 3);
  struct Seed { int16_t x, y; };
  Seed seeds[kFloodSeeds];
  int count = 0;
  if (!area.Row(y).Closed(x)) seeds[count++] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
  const uint8_t* rows = bgi_tables::kFillPatterns[state.FillPattern];
  while (count > 0) {
    Seed s = seeds[--count];
    FloodRow& row = area.Row(s.y);
    if (row.Closed(s.x)) continue;
    const int left = row.Find(s.x, true, -1) + 1, right = row.Find(s.x, true, +1) - 1;
    PaintSpan(row, s.y, left, right, rows[s.y & 7]);
    host::Pace(kSpanMicros + kFillPixelMicros * (right - left + 1));
    // One seed for each open run touching the span, above and below.
    for (int ny : {s.y - 1, s.y + 1}) {
      if (ny < 0 || ny >= kHeight) continue;
      const FloodRow& next = area.Row(ny);
      for (int px = next.Find(left, false, +1); px <= right;) {
        if (count == kFloodSeeds) {
          state.ResultCode = kNoFloodMem;
          return;
        }
        seeds[count++] = {static_cast<int16_t>(px), static_cast<int16_t>(ny)};
        const int runEnd = next.Find(px, true, +1);
        if (runEnd > right) break;
        px = next.Find(runEnd, false, +1);
      }
    }
  }
}

// ---------------------------------------------------------------- text

void SetTextStyle(int font, int direction, int size) {
  if (font < kDefaultFont || font > kGothicFont) {
    state.ResultCode = kInvalidFontNum;
    return;
  }
  // No font file is ever read: a font not registered is a missing file.
  if (font != kDefaultFont && state.Fonts[font].Image == nullptr) {
    state.ResultCode = kFontNotFound;
    return;
  }
  if ((direction != kHorizontal && direction != kVertical) || size < 1 || size > 32767) {
    state.ResultCode = kError;
    return;
  }
  state.FontNumber = font;
  state.TextDirection = direction;
  state.CharSize = size;
}

void OutTextXY(int x, int y, std::string_view text) {
  if (!Drawing()) return;
  const Font* f = StrokedFont();
  bool horizontal = state.TextDirection == kHorizontal;
  int64_t penX = x, penY = y;
  // The pen of a stroked glyph is on the baseline, below the capitals' tops.
  if (f != nullptr) (horizontal ? penY : penX) += Scaled(f->TopHeight);
  for (char c : text) {
    // Glyphs only ever reach right of (or above) their pen: past the screen
    // nothing more can show.
    if (horizontal ? penX >= kWidth : penY < 0) break;
    auto ch = static_cast<unsigned char>(c);
    if (f == nullptr) {
      BitmapGlyph(ch, penX, penY);
    } else {
      int i = fonts::chr::GlyphIndex(*f, ch);
      if (i < 0) continue;
      StrokeGlyph(*f, i, penX, penY);
    }
    (horizontal ? penX : penY) += horizontal ? Advance(ch) : -Advance(ch);
  }
}

int TextWidth(std::string_view text) {
  const Font* f = StrokedFont();
  if (f == nullptr) return static_cast<int>(8 * static_cast<int64_t>(text.size()) * state.CharSize);
  int64_t units = 0;
  for (char c : text) {
    int i = fonts::chr::GlyphIndex(*f, static_cast<unsigned char>(c));
    if (i >= 0) units += fonts::chr::Width(*f, i);
  }
  return static_cast<int>(Scaled(units));
}

int TextHeight(std::string_view text) {
  (void)text;
  const Font* f = StrokedFont();
  if (f == nullptr) return 8 * state.CharSize;
  return static_cast<int>(Scaled(f->TopHeight + f->Descent + 1));
}

}  // namespace bgi
