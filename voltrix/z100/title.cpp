// The Z-100 title: a double frame round the text screen, the name in the
// Triplex stroked font, the byline giving way to the version line; it runs
// on fixed pauses and waits for no key.
#include <string_view>

#include "console/console.h"
#include "fonts/fonts.h"
#include "graphics/graphics.h"
#include "platform/runtime/runtime.h"
#include "voltrix/build.h"
#include "voltrix/z100/program.h"

namespace voltrix::z100build {

namespace {

constexpr uint8_t kGreen = 4, kBlack = 0;
constexpr uint16_t kYellow = 6, kCyan = 5;

[[noreturn]] void StartFailed(std::string_view line) {
  runtime::WriteLn(line);
  runtime::Halt(1);
}

// The pen where the text comes out centred across the screen.
void Centred(std::string_view text, int16_t y) {
  graphics::MovePen(static_cast<int16_t>((graphics::MaxScreenX() - graphics::TextPixelWidth(text)) / 2), y);
  graphics::DrawText(text);
}

}  // namespace

void ShowTitleWith(const void* fontImage, size_t fontSize) {
  int16_t driver = 0, mode = 0;
  graphics::InitGraph(driver, mode, "");
  if (driver < 0) {
    StartFailed(std::string("Graphics init error: ") + std::string(graphics::GraphErrorText(driver)));
  }
  console::SetColours(kGreen, kBlack);
  console::ClearWindow();
  console::AssignConsoleOut(runtime::Output);
  runtime::Rewrite(runtime::Output);
  const uint16_t size = console::RegionBufferSize(1, 1, 80, 25);
  state.screenBuffer = static_cast<uint8_t*>(runtime::GetMem(size));
  if (state.screenBuffer == nullptr) StartFailed("Insufficient memory for screen buffer.");
  console::DrawBox(1, 1, 80, 25);
  if (graphics::AttachFont(fontImage, fontSize) < 0) {
    // The frame left the cursor past the last column, where the line would
    // not be seen: it goes inside the frame's top-left corner.
    console::MoveCursor(2, 2);
    StartFailed(std::string("Triplex: ") + std::string(graphics::GraphErrorText(graphics::TakeGraphError())));
  }
  graphics::SetDrawColor(kYellow);
  graphics::SelectFont(graphics::kTriplexFont, graphics::kHorizontal, 7);
  Centred("VOLTRIX", 60);
  graphics::SelectFont(graphics::kTriplexFont, graphics::kHorizontal, 3);
  Centred("by its makers", 120);
  graphics::MovePen(10, 8);
  graphics::DrawText("V 2.00");
  console::Pause(2000);
  console::SetWindow(23, 13, 53, 17);
  console::ClearWindow();
  console::SetWindow(1, 1, 80, 25);
  graphics::SetDrawColor(kCyan);
  Centred("Z-100 version by the VOLTRIX project", 120);
  console::Pause(3000);
}

}  // namespace voltrix::z100build

namespace voltrix::build {

// The font comes from the program's own memory: no file is read.
void ShowTitle() { z100build::ShowTitleWith(fonts::kTriplexChr, fonts::kTriplexChrSize); }

}  // namespace voltrix::build
