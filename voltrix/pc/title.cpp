// The PC title: a cross-hatched CGA screen with two frames and the name in
// the Triplex stroked font, drawn to rising tones; it stays until a key waits.
#include <string_view>

#include "fonts/fonts.h"
#include "platform/pc/bgi.h"
#include "platform/pc/pccon.h"
#include "platform/runtime/runtime.h"
#include "voltrix/build.h"
#include "voltrix/pc/program.h"

namespace voltrix::pcbuild {

namespace {

[[noreturn]] void StartFailed(std::string_view what, int code) {
  runtime::WriteLn(what, bgi::GraphErrorMsg(code));
  runtime::Halt(1);
}

}  // namespace

// The key that ends the title is left waiting for the player-count question.
void ShowTitleWith(const void* driverImage, const void* fontImage, size_t fontSize) {
  if (bgi::RegisterDriver(driverImage) < 0) StartFailed("CGA: ", bgi::GraphResult());
  if (bgi::RegisterFont(fontImage, fontSize) < 0) {
    StartFailed("Triplex: ", bgi::GraphResult());
  }
  int driver = bgi::kCga, mode = bgi::kCgaC2;
  bgi::InitGraph(driver, mode, "");
  if (driver < 0) StartFailed("Graphics init error: ", driver);

  pccon::ToneOn(100);
  bgi::SetFillStyle(bgi::kCrossHatchFill, 2);
  bgi::FloodFill(1, 1, 2);
  const int maxX = bgi::GetMaxX(), maxY = bgi::GetMaxY();
  bgi::Rectangle(0, 0, maxX, maxY);
  bgi::Rectangle(4, 2, maxX - 4, maxY - 2);
  pccon::ToneOn(500);
  bgi::SetTextStyle(bgi::kTriplexFont, bgi::kHorizontal, 7);
  bgi::OutTextXY(50, 60, "VOLTRIX");
  pccon::ToneOn(1000);
  bgi::SetTextStyle(bgi::kTriplexFont, bgi::kHorizontal, 2);
  bgi::OutTextXY(155, 170, "by its makers");
  bgi::SetTextStyle(bgi::kTriplexFont, bgi::kHorizontal, 1);
  pccon::ToneOn(1500);
  bgi::OutTextXY(10, 8, "V 1.21");
  pccon::ToneOff();
  while (!pccon::KeyWaiting()) {
  }
  bgi::CloseGraph();
}

}  // namespace voltrix::pcbuild

namespace voltrix::build {

// Driver and font come from the program's own memory: no file is read.
void ShowTitle() { pcbuild::ShowTitleWith(bgi::kCgaDriver, fonts::kTriplexChr, fonts::kTriplexChrSize); }

}  // namespace voltrix::build
