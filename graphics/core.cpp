// The graphics state and its defaults, start-up through the ROM terminal, the
// viewport, the fill and line styles and the pending result code.
#include <algorithm>
#include <string_view>

#include "fonts/fonts.h"
#include "graphics/graphics.h"
#include "graphics/private.h"
#include "platform/bgi/tables.h"
#include "platform/dos/dos.h"
#include "platform/z100/z100.h"

namespace graphics {

State state;

namespace {

constexpr uint8_t kVideoStart = 0x78;
constexpr char kStatusLineOn[] = "\x1B" "x1";
// Cursor to row 24 and erase it, cursor home, clear rows 0-23.
constexpr char kClearScreen[] = "\x1BY8 \x1BK\x1BY  \x1B" "E";

// Every byte to the ROM console output entry, first to last, as the console
// library's own writer does.
void GraphRomWrite(std::string_view bytes) {
  for (char c : bytes.substr(0, 255)) {
    dos::Regs r;
    r.setAl(static_cast<uint8_t>(c));
    dos::FarCall(z100::kRomConsoleOutput, r);
  }
}

constexpr uint16_t kLinePatterns[] = {0xFFFF, 0x8888, 0xFF3C, 0xF0F0};

}  // namespace

void Reset() { state = State{}; }

void InitGraph(int16_t& driver, int16_t& mode, std::string_view) {
  z100::OutPort(z100::kVideoPort, kVideoStart);
  GraphRomWrite(kStatusLineOn);
  driver = kDriver;
  mode = kMode;
  ClearGraphScreen();
  state.FontTable[kDefaultFont].Image = &fonts::kCp437_8x8[0][0];
  ResetGraphState();
}

void ResetGraphState() {
  state.DrawColour = 7;
  state.BackColour = 0;
  state.ResultCode = kOk;
  SetViewWindow(0, 0, kScreenRight, kScreenBottom, true);
  // The library keeps no file image past a reset; giving it back here, not
  // just forgetting it, keeps the heap whole.
  detail::ReleaseFontFile();
  SelectFont(kDefaultFont, kHorizontal, 1);
  SetTextAlign(kLeftText, kTopText);
  SelectLineStyle(0, 0, kThin);
  SelectFill(kEmptyFill, 7);
  state.CurrentX = state.CurrentY = 0;
}

int16_t TakeGraphError() {
  const int16_t code = state.ResultCode;
  state.ResultCode = kOk;
  return code;
}

std::string_view GraphErrorText(int16_t code) { return bgi_tables::ResultText(code); }

void ClearGraphScreen() {
  GraphRomWrite(std::string_view(kClearScreen, sizeof kClearScreen - 1));
  state.CurrentX = state.CurrentY = 0;
}

void SetDrawColor(uint16_t colour) { state.DrawColour = colour; }
void SetBackColor(uint16_t colour) { state.BackColour = colour; }
int16_t MaxScreenX() { return kScreenRight; }

void SetViewWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip) {
  if (x1 >= x2 || y1 >= y2 || x1 < 0 || y1 < 0 || x2 > kScreenRight || y2 > kScreenBottom) return;
  state.ResultCode = kOk;
  state.ViewLeft = x1;
  state.ViewTop = y1;
  state.ViewRight = x2;
  state.ViewBottom = y2;
  state.ClipOn = clip;
}

void SelectFill(uint16_t pattern, uint16_t colour) {
  if (pattern > kUserFill || colour > 7) {
    state.ResultCode = kError;
    return;
  }
  state.ResultCode = kOk;
  state.FillPatternNumber = pattern;
  state.FillColour = colour;
  if (pattern < bgi_tables::kFillPatternCount)
    std::copy_n(bgi_tables::kFillPatterns[pattern], state.FillRows.size(), state.FillRows.begin());
}

void SelectLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness) {
  if (style <= kUserLine) state.LineStyle = style;
  else state.ResultCode = kError;
  if (thickness == kThin || thickness == kThick) state.LineThickness = thickness;
  else state.ResultCode = kError;
  if (style < kUserLine) state.LinePattern = kLinePatterns[style];
  else if (style == kUserLine) state.LinePattern = pattern;
}

void MovePen(int16_t x, int16_t y) {
  state.CurrentX = x;
  state.CurrentY = y;
}

}  // namespace graphics
