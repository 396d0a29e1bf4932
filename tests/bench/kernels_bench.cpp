// Benchmarks of the PC's drawing kernels and frame conversion. Each kernel runs
// beside a plain memcpy of the bytes it produces, and reports ratio_to_memcpy:
// its time over the time of that copy, both measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fonts/fonts.h"
#include "host/test_api.h"
#include "platform/pc/bgi.h"
#include "platform/pc/pc.h"
#include "tests/bench/copy.h"

namespace {

constexpr size_t kTextFrameBytes = 640 * 200;
constexpr size_t kCgaFrameBytes = 320 * 200;
constexpr size_t kCgaMemoryBytes = 2 * 8000;  // the two banks of 100 lines of 80 bytes
constexpr uint16_t kCgaVideoSize = 0x4000;    // the 16 KiB a mode set clears

host::Screen frame;

// A text screen with every character and every attribute on it.
void FillTextScreen() {
  pc::Reset();
  std::vector<uint8_t> cells(80 * 25 * 2);
  for (size_t i = 0; i < 80 * 25; ++i) {
    cells[2 * i] = static_cast<uint8_t>(i);
    cells[2 * i + 1] = static_cast<uint8_t>(i * 7);
  }
  pc::CopyToFar(pc::kColourText, 0, cells.data(), static_cast<uint32_t>(cells.size()));
}

void StartGraphics() {
  pc::Reset();
  bgi::Reset();
  bgi::RegisterDriver(bgi::kCgaDriver);
  bgi::RegisterFont(fonts::kTriplexChr, fonts::kTriplexChrSize);
  int driver = bgi::kCga, mode = bgi::kCgaC2;
  bgi::InitGraph(driver, mode, "");
}

void ClearGraphics() {
  static const std::vector<uint8_t> zeros(kCgaVideoSize);
  pc::CopyToFar(pc::kColourText, 0, zeros.data(), kCgaVideoSize);
}

// The title's picture, so the CGA conversion sees every colour.
void DrawTitle() {
  StartGraphics();
  bgi::SetFillStyle(bgi::kCrossHatchFill, 2);
  bgi::FloodFill(1, 1, 2);
  bgi::Rectangle(0, 0, bgi::GetMaxX(), bgi::GetMaxY());
  bgi::SetTextStyle(bgi::kTriplexFont, bgi::kHorizontal, 7);
  bgi::OutTextXY(50, 60, "VOLTRIX");
}

void StartFill() {
  StartGraphics();
  bgi::SetFillStyle(bgi::kCrossHatchFill, 2);
}

void StartTitleText() {
  StartGraphics();
  bgi::SetTextStyle(bgi::kTriplexFont, bgi::kHorizontal, 7);
}

void RenderText() {
  FillTextScreen();
  pc::Render(frame);
}

void Render() { pc::Render(frame); }
// No pixel of the border colour 3: the seed's area is the whole screen.
void FillScreen() { bgi::FloodFill(160, 100, 3); }
// Centre to every fourth pixel of the edge: every slope in all eight octants.
void Fan() {
  for (int x = 0; x < 320; x += 4) {
    bgi::Line(160, 100, x, 0);
    bgi::Line(160, 100, 319 - x, 199);
  }
  for (int y = 0; y < 200; y += 4) {
    bgi::Line(160, 100, 0, y);
    bgi::Line(160, 100, 319, 199 - y);
  }
}
void Title() { bgi::OutTextXY(50, 60, "VOLTRIX"); }
void Dump() { benchmark::DoNotOptimize(host::test::DumpText(frame)); }

}  // namespace

int main(int argc, char** argv) {
  // A headless session: the kernels' pacing of the original machine is free.
  host::test::Begin();
  FillTextScreen();
  pc::Render(frame);
  const size_t dumpBytes = host::test::DumpText(frame).size();

  static const bench::Kernel kKernels[] = {
      {"Render/text", kTextFrameBytes, &FillTextScreen, nullptr, &Render},
      {"Render/cga", kCgaFrameBytes, &DrawTitle, nullptr, &Render},
      {"FloodFill/screen", kCgaMemoryBytes, &StartFill, &ClearGraphics, &FillScreen},
      {"Line/fan", kCgaMemoryBytes, &StartGraphics, nullptr, &Fan},
      {"OutTextXY/triplex7", kCgaMemoryBytes, &StartTitleText, nullptr, &Title},
      {"DumpText/text", dumpBytes, &RenderText, nullptr, &Dump},
  };
  bench::RegisterKernels(kKernels);
  const int code = bench::RunRegistered(argc, argv);
  host::test::End();
  return code;
}
