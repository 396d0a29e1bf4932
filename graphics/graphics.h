// The Z-100 graphics library: BGI-style drawing straight into the three video
// planes (640 x 225, colours 0..7 with write-mode flags above them), the 8 x 8
// bitmap font and the stroked .CHR fonts, boxes, circles and seed fills.
// Failures are recorded as a pending result code (TakeGraphError).
//
// Numbers are the machine's 16-bit words: coordinates are signed and
// viewport-relative, sums wrap at 16 bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/bgi/tables.h"

namespace graphics {

// ---------------------------------------------------------------- numbers

// Result codes; the library itself sets kOk, kFontNotFound, kNoFontMem,
// kError, kNoFloodMem and kInvalidFont.
using namespace bgi_tables::results;

constexpr int16_t kDriver = 6;  // what InitGraph reports
constexpr int16_t kMode = 0;

constexpr int16_t kScreenRight = 639, kScreenBottom = 224;

// Write modes, in the low byte of a colour beside the colour bits 0..2;
// tested in this order, the first one present decides.
constexpr uint16_t kColourBits = 0x07;
constexpr uint16_t kModeXor = 0x80;         // invert the planes of the colour's bits
constexpr uint16_t kModeErase = 0x20;       // clear them
constexpr uint16_t kModeComplement = 0x10;  // copy 7 - colour
constexpr uint16_t kModeKeep = 0x40;        // set them (a logical or)

constexpr uint16_t kEmptyFill = 0, kSolidFill = 1, kHatchFill = 7;
constexpr uint16_t kUserFill = 12;  // keeps the rows in FillRows
constexpr uint16_t kUserLine = 4;   // the caller's own line pattern
constexpr uint16_t kThin = 1, kThick = 3;

constexpr uint16_t kDefaultFont = 0, kTriplexFont = 1, kSmallFont = 2, kSansFont = 3, kGothicFont = 4;
constexpr int kFontCount = 5;
constexpr uint16_t kHorizontal = 0, kVertical = 1;
// Alignment: horizontal left, centre, right; vertical bottom, centre, top.
constexpr uint16_t kLeftText = 0, kCentreText = 1, kRightText = 2;
constexpr uint16_t kBottomText = 0, kTopText = 2;

// A circle's y radius is its radius x 567 / 1300: the Z-100's pixels are tall.
constexpr int kAspectNumerator = 567, kAspectDenominator = 1300;

// ---------------------------------------------------------------- state

// One row of the font table: where font n comes from and how it is scaled.
struct FontEntry {
  const uint8_t* Image = nullptr;  // a .CHR image, or the bitmap glyphs for font 0
  uint32_t ImageSize = 0;          // bytes of a registered .CHR image
  bool InMemory = false;           // no file needs to be read
  uint16_t MulX = 1, MulY = 1, DivX = 4, DivY = 4;  // low bytes used
  uint16_t FirstCharOrTop = 32;    // font 0: height above the baseline
  std::string_view FileName;
};

struct State {
  int16_t ResultCode = kOk;
  uint16_t DrawColour = 7, BackColour = 0;
  int16_t CurrentX = 0, CurrentY = 0;
  int16_t ViewLeft = 0, ViewTop = 0, ViewRight = kScreenRight, ViewBottom = kScreenBottom;  // absolute
  bool ClipOn = true;
  uint16_t FillPatternNumber = kEmptyFill, FillColour = 7;
  std::array<uint8_t, 8> FillRows{};
  uint16_t LineStyle = 0, LinePattern = 0xFFFF, LineThickness = kThin;

  // Text.
  uint16_t FontNumber = kDefaultFont, TextDirection = kHorizontal, CharSize = 1;
  uint16_t AlignH = kLeftText, AlignV = kTopText;
  uint8_t MulX = 1, DivX = 1, MulY = 1, DivY = 1;
  std::array<uint8_t, 4> UserRatios{1, 1, 1, 1};  // MulX, DivX, MulY, DivY for size 0
  const uint8_t* FontImage = nullptr;
  uint16_t FontImageSize = 0;  // of the file image the library owns; 0: none
  uint16_t FirstChar = 32, CharCount = 0;
  int16_t TopHeight = 7, Descent = 0;
  const uint8_t* OffsetTable = nullptr;
  const uint8_t* WidthTable = nullptr;
  const uint8_t* StrokeData = nullptr;
  int16_t TextPenX = 0, TextPenY = 0;
  std::array<FontEntry, kFontCount> FontTable = {{
      {nullptr, 0, true, 1, 1, 1, 1, 7, ""},
      {nullptr, 0, false, 1, 1, 4, 4, 32, "TRIP.CHR"},
      {nullptr, 0, false, 1, 1, 4, 4, 32, "LITT.CHR"},
      {nullptr, 0, false, 1, 1, 4, 4, 1, "SANS.CHR"},  // its glyphs start at code 1
      {nullptr, 0, false, 1, 1, 4, 4, 32, "GOTH.CHR"},
  }};
};
extern State state;

// Everything back to before InitGraph, the font table too (tests). A file
// image the library holds is forgotten, not released: the runtime's own
// reset frees its heap.
void Reset();

// ---------------------------------------------------------------- core

// Starts the library: video control 0x78, the status line on, the screen
// cleared, font 0 entered, the state reset. Cannot fail: driver := kDriver,
// mode := kMode; the path is not used.
void InitGraph(int16_t& driver, int16_t& mode, std::string_view path);
void ResetGraphState();
int16_t TakeGraphError();  // the pending code, then kOk
std::string_view GraphErrorText(int16_t code);
// Clears the screen through the ROM terminal; the pen goes home.
void ClearGraphScreen();
void SetDrawColor(uint16_t colour);
void SetBackColor(uint16_t colour);
int16_t MaxScreenX();
// Absolute coordinates; an improper rectangle is ignored.
void SetViewWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip);
void SelectFill(uint16_t pattern, uint16_t colour);
void SelectLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness);
void MovePen(int16_t x, int16_t y);

// ---------------------------------------------------------------- pixels and lines

void PlotPoint(int16_t x, int16_t y, uint16_t colour);
int16_t ReadPoint(int16_t x, int16_t y);  // 0..7; -1 outside the viewport (clipping on) or the screen
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DrawLineTo(int16_t x, int16_t y);
void DrawLineBy(int16_t dx, int16_t dy);

// ---------------------------------------------------------------- text and fonts

// Registers a stroked-font image of `size` bytes that stays the caller's:
// the font number 1..4, or kInvalidFont (also the pending code) for an image
// that is no font of a known name or whose tables or strokes leave it.
int16_t AttachFont(const void* image, size_t size);
// A font above 4 is kInvalidFont; a font file that is missing, finds no heap
// block or is no complete image (or 64 KiB or more) leaves the previous font
// with kFontNotFound, kNoFontMem or kInvalidFont.
void SelectFont(uint16_t font, uint16_t direction, uint16_t size);
void SetTextAlign(uint16_t h, uint16_t v);
// A character the stroked font has no glyph for draws nothing and takes no
// room, in the text and in its measures.
void DrawText(std::string_view text);
uint16_t TextPixelWidth(std::string_view text);
uint16_t TextPixelHeight(std::string_view text);

// ---------------------------------------------------------------- shapes and fills

void OutlineBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void FillBox3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t depth, uint16_t top);
void PatternSpan(int16_t xa, int16_t xb, int16_t y);
void DrawCircle(int16_t x, int16_t y, uint16_t r);
void SpanFillArea(int16_t x, int16_t y, uint16_t border);
// kNoFloodMem, and the fill stops, when its 255 seeds run out.
void FloodArea(int16_t x, int16_t y, uint16_t border);

}  // namespace graphics
