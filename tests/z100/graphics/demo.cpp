// The graphics demo: three panels (lines, fills, circles and seed fills) over
// a band of fonts, drawn once; then the mouse is followed and each click
// leaves a mark and its position on the status line.
#include "tests/z100/graphics/demo.h"

#include <string>

#include "console/console.h"
#include "fonts/fonts.h"
#include "graphics/graphics.h"
#include "mouse/mouse.h"
#include "platform/runtime/runtime.h"

namespace graphics_demo {

namespace {

namespace g = graphics;

constexpr uint8_t kEsc = 0x1B;
constexpr int16_t kBandTop = 150;  // the fonts' band

// A heading in the bitmap font, its top at y.
void Heading(int16_t x, int16_t y, std::string_view text) {
  g::SelectFont(g::kDefaultFont, g::kHorizontal, 1);
  g::SetTextAlign(g::kLeftText, g::kTopText);
  g::SetDrawColor(7);
  g::SetBackColor(1);
  g::MovePen(x, y);
  g::DrawText(text);
  g::SetBackColor(0);
}

void Lines() {
  Heading(4, 12, " Lines ");
  // Points in every colour but black.
  for (int16_t x = 4; x <= 205; x += 3) g::PlotPoint(x, 22, static_cast<uint16_t>(1 + x % 7));
  // The five line styles thin, then the four built-in ones thick.
  for (uint16_t style = 0; style <= 4; ++style) {
    g::SelectLineStyle(style, 0xE4E4, g::kThin);
    g::SetDrawColor(static_cast<uint16_t>(style + 2));
    const auto y = static_cast<int16_t>(26 + 6 * style);
    g::DrawLine(4, y, 205, y);
  }
  for (uint16_t style = 0; style <= 3; ++style) {
    g::SelectLineStyle(style, 0, g::kThick);
    g::SetDrawColor(static_cast<uint16_t>(7 - style));
    const auto y = static_cast<int16_t>(60 + 7 * style);
    g::DrawLine(4, y, 205, y);
  }
  // A fan of solid lines at every slope, then one across it by exclusive-or.
  g::SelectLineStyle(0, 0, g::kThin);
  for (int i = 0; i <= 10; ++i) {
    g::SetDrawColor(static_cast<uint16_t>(1 + i % 7));
    g::DrawLine(105, 144, static_cast<int16_t>(4 + 20 * i), 90);
  }
  g::SetDrawColor(g::kModeXor | 7);
  g::DrawLine(4, 117, 205, 117);
}

void Fills() {
  Heading(216, 12, " Fill patterns ");
  for (uint16_t pattern = 0; pattern < 12; ++pattern) {
    const auto x = static_cast<int16_t>(216 + 52 * (pattern % 4));
    const auto y = static_cast<int16_t>(24 + 22 * (pattern / 4));
    g::SetBackColor(pattern == 0 ? 1 : 0);
    g::SelectFill(pattern, static_cast<uint16_t>(2 + pattern % 6));
    g::FillBox(x, y, static_cast<int16_t>(x + 46), static_cast<int16_t>(y + 18));
    g::SetDrawColor(7);
    g::OutlineBox(x, y, static_cast<int16_t>(x + 46), static_cast<int16_t>(y + 18));
  }
  g::SetBackColor(0);
  g::SelectFill(9, 4);
  g::SetDrawColor(6);
  g::FillBox3D(222, 108, 300, 140, 16, 1);
  g::SelectFill(1, 3);
  g::SetDrawColor(7);
  g::FillBox3D(330, 110, 390, 140, 12, 0);
}

void CirclesAndSeedFills() {
  Heading(432, 12, " Circles and seed fills ");
  for (uint16_t r = 8; r <= 40; r += 8) {
    g::SetDrawColor(static_cast<uint16_t>(r / 8 + 1));
    g::DrawCircle(478, 62, r);
  }
  // A ring flooded solid, and a box filled row by row with the cross-hatch.
  g::SetDrawColor(2);
  g::DrawCircle(588, 62, 42);
  g::SelectFill(1, 6);
  g::FloodArea(588, 62, 2);
  g::SetDrawColor(5);
  g::OutlineBox(436, 100, 530, 140);
  g::SelectFill(8, 5);
  g::SpanFillArea(483, 120, 5);
  // A triangle drawn from the pen and flooded.
  g::SetDrawColor(7);
  g::MovePen(550, 140);
  g::DrawLineTo(630, 140);
  g::DrawLineTo(590, 100);
  g::DrawLineTo(550, 140);
  g::SelectFill(1, 4);
  g::FloodArea(590, 128, 7);
}

// One stroked font's name in its own face, or why it could not be had; the
// x where the next sample may begin.
int16_t StrokedSample(uint16_t font, uint16_t size, int16_t x, std::string_view text) {
  g::SelectFont(font, g::kHorizontal, size);
  const int16_t error = g::TakeGraphError();
  if (error != g::kOk) {
    const std::string_view why = g::GraphErrorText(error);
    Heading(x, kBandTop + 8, why);
    return static_cast<int16_t>(x + 8 * why.size() + 12);
  }
  g::SetTextAlign(g::kLeftText, g::kTopText);
  g::SetDrawColor(static_cast<uint16_t>(2 + font));
  g::MovePen(x, kBandTop);
  g::DrawText(text);
  return static_cast<int16_t>(x + g::TextPixelWidth(text) + 12);
}

void Fonts() {
  g::SetDrawColor(7);
  g::DrawLine(0, kBandTop - 4, 639, kBandTop - 4);
  int16_t x = StrokedSample(g::kTriplexFont, 5, 4, "Triplex");
  x = StrokedSample(g::kSmallFont, 3, x, "Small");
  x = StrokedSample(g::kSansFont, 4, x, "Sans");
  StrokedSample(g::kGothicFont, 4, x, "Gothic");

  // The bitmap font at two sizes, opaque over a band of colour.
  g::SelectFill(1, 1);
  g::FillBox(0, 188, 520, 215);
  g::SelectFont(g::kDefaultFont, g::kHorizontal, 1);
  g::SetTextAlign(g::kLeftText, g::kTopText);
  g::SetDrawColor(6);
  g::SetBackColor(1);
  g::MovePen(4, 189);
  g::DrawText("8 x 8 bitmap font: ABC abc 0123 \x80\x81\x82\x83 \xB0\xB1\xB2\xDB \x03\x04\x05\x06");
  g::SelectFont(g::kDefaultFont, g::kHorizontal, 2);
  g::SetDrawColor(7);
  g::MovePen(4, 199);
  g::SetBackColor(0);
  g::SetTextAlign(g::kLeftText, g::kTopText);
  g::DrawText("size 2");
  // Centred on a point, and vertical text running upward.
  g::SelectFont(g::kDefaultFont, g::kHorizontal, 1);
  g::SetTextAlign(g::kCentreText, g::kTopText);
  g::SetDrawColor(5);
  g::MovePen(330, 205);
  g::DrawText("centred here");
  g::SetDrawColor(7);
  g::DrawLine(330, 214, 330, 215);
  g::SetTextAlign(g::kLeftText, g::kBottomText);
  g::SelectFont(g::kDefaultFont, g::kVertical, 1);
  g::SetDrawColor(3);
  g::MovePen(540, 213);
  g::DrawText("upward");
  g::SelectFont(g::kTriplexFont, g::kVertical, 3);
  g::SetDrawColor(6);
  g::MovePen(575, 213);
  g::DrawText("Up");
  g::SetTextAlign(g::kLeftText, g::kTopText);
}

// The status line, through the console in its own colours.
void Status(std::string_view text) {
  console::SetColours(0, 6);
  console::MoveCursor(1, 25);
  runtime::Write(runtime::Output, text);
  console::ClearToLineEnd();
  console::SetColours(7, 0);
}

// A cross and a ring where the click landed: yellow for the left button,
// cyan for the right.
void Mark(int16_t x, int16_t y, bool left) {
  g::SelectLineStyle(0, 0, g::kThin);
  g::SetDrawColor(left ? 6 : 5);
  g::DrawLine(static_cast<int16_t>(x - 6), y, static_cast<int16_t>(x + 6), y);
  g::DrawLine(x, static_cast<int16_t>(y - 3), x, static_cast<int16_t>(y + 3));
  g::DrawCircle(x, y, 5);
}

}  // namespace

void Program() {
  console::Reset();
  graphics::Reset();
  mouse::Reset();
  console::ConsoleInit();
  mouse::MouseInit();
  int16_t driver = 0, mode = 0;
  g::InitGraph(driver, mode, "");
  if (g::AttachFont(fonts::kTriplexChr, fonts::kTriplexChrSize) < 0) {
    runtime::WriteLn(runtime::Output, "Triplex font not registered.");
    runtime::Halt(1);
  }
  console::CursorOff();
  Lines();
  Fills();
  CirclesAndSeedFills();
  Fonts();
  Status(" Z-100 graphics: click to leave a mark; Esc or Q leaves");
  mouse::MouseLimits(0, 0, 639, 224);
  mouse::MouseShow();

  // A key wins when both are pending.
  for (;;) {
    if (console::KeyWaiting()) {
      const uint8_t key = console::ReadKeyCode();
      if (key == 0) {
        console::ReadKeyCode();  // an extended key: not ours
        continue;
      }
      if (key == kEsc || key == 'q' || key == 'Q') break;
      continue;
    }
    if (mouse::MouseClicked()) {
      const auto x = static_cast<int16_t>(mouse::state.eventX), y = static_cast<int16_t>(mouse::state.eventY);
      const bool left = (mouse::state.eventButtons & 1) != 0;
      mouse::MouseHide();
      Mark(x, y, left);
      mouse::MouseShow();
      Status(std::string(left ? " left" : " right") + " click at x " + std::to_string(x) + ", y " +
             std::to_string(y) + "; Esc or Q leaves");
    }
  }
  mouse::MouseHide();
}

}  // namespace graphics_demo
