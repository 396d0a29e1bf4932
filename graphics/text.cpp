// Text on the graphics screen: opaque 8 x 8 bitmap glyphs in blocks, stroked
// glyphs as lines, alignment around the current position, and the measures,
// all in the machine's 16-bit unsigned arithmetic.
#include "fonts/chr.h"
#include "graphics/graphics.h"
#include "graphics/private.h"

namespace graphics {

using namespace detail;

namespace {

constexpr size_t kMaxText = 255;

uint16_t U16(unsigned v) { return static_cast<uint16_t>(v); }
int16_t S16(int v) { return static_cast<int16_t>(v); }

// The current stroked font as the reader sees it, its first character taken
// from the font table, not from the image.
fonts::chr::Font Stroked() {
  fonts::chr::Font f;
  f.Image = state.FontImage;
  f.CharCount = state.CharCount;
  f.FirstChar = state.FirstChar;
  f.TopHeight = state.TopHeight;
  f.Descent = state.Descent;
  f.Widths = static_cast<size_t>(state.WidthTable - state.FontImage);
  f.Strokes = static_cast<size_t>(state.StrokeData - state.FontImage);
  return f;
}

// Font units of a character's advance. A character the stroked font has no
// glyph for draws nothing and takes no room.
unsigned Advance(unsigned char ch) {
  if (state.FontNumber == kDefaultFont) return 8;
  const fonts::chr::Font f = Stroked();
  const int glyph = fonts::chr::GlyphIndex(f, ch);
  return glyph < 0 ? 0 : fonts::chr::Width(f, glyph);
}

uint16_t ScaledWidth(unsigned units) { return U16(U16(U16(units * state.CharSize) * state.MulX) / state.DivX); }

void StrokeGlyph(unsigned char ch) {
  const fonts::chr::Font f = Stroked();
  const int glyph = fonts::chr::GlyphIndex(f, ch);
  if (glyph < 0) return;
  const int size = state.CharSize;
  fonts::chr::ForEachStroke(f, glyph, [&](const fonts::chr::Stroke& s) {
    const int across = s.X * size * state.MulX / state.DivX, up = s.Y * size * state.MulY / state.DivY;
    int x = state.TextPenX + across, y = state.TextPenY - up;
    if (state.TextDirection != kHorizontal) {
      x = state.TextPenX - up;
      y = state.TextPenY - across;
    }
    if (s.Draw) DrawLineTo(S16(x), S16(y));
    else MovePen(S16(x), S16(y));
  });
}

// The pen is at the top of the glyph's bottom row; zero bits are painted in
// the background colour. Neighbours of one colour go as one block where a
// row's eight blocks cannot meet across a wrap: the same pixels, and on each
// scan line in the same order.
void BitmapGlyph(unsigned char ch) {
  if (state.FontImage == nullptr) return;  // before InitGraph
  const uint8_t* rows = state.FontImage + 8 * ch;
  const int w = U16(state.MulX * state.CharSize) / state.DivX;
  const int h = U16(state.MulY * state.CharSize) / state.DivY;
  const bool horizontal = state.TextDirection == kHorizontal;
  const bool join = 8 * (horizontal ? w : h) <= 0x10000;
  for (int r = 7; r >= 0; --r) {
    auto lit = [&](int k) { return (rows[r] & (0x80 >> k)) != 0; };
    for (int k = 0; k < 8;) {
      int n = 1;
      while (join && k + n < 8 && lit(k + n) == lit(k)) ++n;
      const uint16_t colour = lit(k) ? state.DrawColour : state.BackColour;
      if (horizontal) FillBlock(state.TextPenX + k * w, state.TextPenY - (7 - r) * h, n * w, h, colour);
      else FillBlock(state.TextPenX - (7 - r) * w, state.TextPenY - (k + n - 1) * h, w, n * h, colour);
      k += n;
    }
  }
}

}  // namespace

void SetTextAlign(uint16_t h, uint16_t v) {
  if (h > kRightText || v > kTopText) {
    state.ResultCode = kError;
    return;
  }
  state.AlignH = h;
  state.AlignV = v;
}

uint16_t TextPixelWidth(std::string_view text) {
  uint16_t units = 0;
  for (char c : text.substr(0, kMaxText)) units = U16(units + Advance(static_cast<unsigned char>(c)));
  return ScaledWidth(units);
}

uint16_t TextPixelHeight(std::string_view) {
  const unsigned units = state.FontNumber == kDefaultFont ? 8 : U16(state.TopHeight + state.Descent + 1);
  return U16(U16(U16(units * state.CharSize) * state.MulY) / state.DivY);
}

void DrawText(std::string_view text) {
  text = text.substr(0, kMaxText);
  // Glyph strokes are solid and thin; a styled line's dashes go on afterwards.
  const uint16_t style = state.LineStyle, pattern = state.LinePattern, thickness = state.LineThickness;
  SelectLineStyle(0, 0, kThin);
  const int x0 = state.CurrentX, y0 = state.CurrentY;
  const uint16_t width = TextPixelWidth(text), height = TextPixelHeight(text);
  const int along = state.AlignH == kRightText ? width : state.AlignH == kCentreText ? width / 2 : 0;
  if (state.TextDirection == kHorizontal) {
    state.TextPenX = S16(x0 - along);
    const uint16_t top = U16(U16(U16(state.TopHeight * state.CharSize) * state.MulY) / state.DivY);
    state.TextPenY = S16(state.AlignV == kTopText    ? y0 + top
                         : state.AlignV == kBottomText ? y0
                                                       : y0 + height / 2 - state.CharSize);
  } else {
    state.TextPenY = S16(y0 + along);
    state.TextPenX = S16(state.AlignV == kTopText    ? x0 + height
                         : state.AlignV == kBottomText ? x0
                                                       : x0 + height / 2 - state.CharSize);
  }
  MovePen(state.TextPenX, state.TextPenY);
  for (char c : text) {
    const auto ch = static_cast<unsigned char>(c);
    if (state.FontNumber == kDefaultFont) BitmapGlyph(ch);
    else StrokeGlyph(ch);
    const uint16_t w = ScaledWidth(Advance(ch));
    if (state.TextDirection == kHorizontal) state.TextPenX = S16(state.TextPenX + w);
    else state.TextPenY = S16(state.TextPenY - w);
  }
  if (state.TextDirection == kHorizontal) MovePen(S16(x0 + width), S16(y0));
  else MovePen(S16(x0), S16(y0));
  state.LineStyle = style;
  state.LinePattern = pattern;
  state.LineThickness = thickness;
}

}  // namespace graphics
