// The PC's BGI graphics: the CGA driver held in memory, 320 x 200 in four
// colours at B800:0000, stroked fonts registered from memory, and the drawing
// operations the title screen uses. Errors are pending result codes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fonts/chr.h"
#include "platform/bgi/tables.h"

namespace bgi {

// ---------------------------------------------------------------- result codes

using namespace bgi_tables::results;

// ---------------------------------------------------------------- numbers

constexpr int kCga = 1;  // the one driver
// CGA 320 x 200 modes: the palette of colours 1..3.
constexpr int kCgaC0 = 0;  // light green, light red, yellow
constexpr int kCgaC1 = 1;  // light cyan, light magenta, white
constexpr int kCgaC2 = 2;  // green, red, brown
constexpr int kCgaC3 = 3;  // cyan, magenta, light grey

constexpr int kDefaultFont = 0;  // 8 x 8 bitmap
constexpr int kTriplexFont = 1;
constexpr int kSmallFont = 2;
constexpr int kSansFont = 3;
constexpr int kGothicFont = 4;

constexpr int kHorizontal = 0;
constexpr int kVertical = 1;  // runs upward, glyphs a quarter turn left

constexpr int kEmptyFill = 0;
constexpr int kSolidFill = 1;
constexpr int kBandFill = 2;
constexpr int kThinSlashFill = 3;
constexpr int kSlashFill = 4;
constexpr int kBackslashFill = 5;
constexpr int kThinBackslashFill = 6;
constexpr int kHatchFill = 7;
constexpr int kCrossHatchFill = 8;
constexpr int kInterleaveFill = 9;
constexpr int kWideDotFill = 10;
constexpr int kCloseDotFill = 11;

// The CGA driver image to register.
extern const uint8_t kCgaDriver[];
extern const size_t kCgaDriverSize;

// ---------------------------------------------------------------- state

struct State {
  int ResultCode = kOk;
  bool DriverRegistered = false;
  // The caller's registered .CHR images, 1..4; entry 0 is the bitmap font.
  std::array<fonts::chr::Font, 5> Fonts{};
  bool GraphicsOn = false;
  uint8_t TextMode = 3;  // the video mode to go back to
  int DrawColour = 3;
  int FillPattern = kSolidFill, FillColour = 3;
  int FontNumber = kDefaultFont, TextDirection = kHorizontal, CharSize = 1;
};
extern State state;

// Everything back to the start, registrations too (tests).
void Reset();

// ---------------------------------------------------------------- set-up

// Returns the driver number, or kInvalidDriver for an image that is not ours.
int RegisterDriver(const void* image);
// Returns the font number 1..4, or kInvalidFont for an image that is not a
// stroked font of a known name or whose tables or strokes leave its `size`.
// The image stays the caller's and must live while the font may be used.
int RegisterFont(const void* image, size_t size);
// Driver kCga, modes kCgaC0..kCgaC3; the path is not used (no file is read).
// On failure `driver` holds the error code.
void InitGraph(int& driver, int& mode, std::string_view path);
// Back to the text mode that was active before InitGraph.
void CloseGraph();
int GraphResult();  // the pending code, then kOk
std::string_view GraphErrorMsg(int code);

// ---------------------------------------------------------------- drawing

int GetMaxX();
int GetMaxY();
void SetColor(int colour);
int GetColor();
void SetFillStyle(int pattern, int colour);
void PutPixel(int x, int y, int colour);
int GetPixel(int x, int y);  // 0 off the screen
void Line(int x1, int y1, int x2, int y2);
void Rectangle(int x1, int y1, int x2, int y2);
// Fills the area around (x, y) bounded by the border colour with the fill
// pattern; kNoFloodMem (and a partial fill) when the seed stack runs out.
void FloodFill(int x, int y, int border);

// ---------------------------------------------------------------- text

void SetTextStyle(int font, int direction, int size);
// Pen at (x, y): the left end of the tops of the capitals (stroked fonts) or
// of the 8 x 8 cells (bitmap font).
void OutTextXY(int x, int y, std::string_view text);
int TextWidth(std::string_view text);
int TextHeight(std::string_view text);

}  // namespace bgi
