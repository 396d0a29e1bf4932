// Benchmarks of the Z-100's drawing kernels: the console's glyphs, fills and
// saved regions, and the graphics library's lines, flood fill and stroked
// text. Each runs beside a plain memcpy of the bytes it produces and reports
// ratio_to_memcpy, both measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "console/console.h"
#include "fonts/fonts.h"
#include "graphics/graphics.h"
#include "host/test_api.h"
#include "platform/dos/dos.h"
#include "platform/z100/z100.h"
#include "tests/bench/copy.h"

namespace {

constexpr int kColumns = 80, kRows = 25, kScanLines = 9;
// The pixels of the whole screen in the three planes: 640 x 225 at 3 bits.
constexpr size_t kScreenBytes = 3 * kColumns * kRows * kScanLines;

std::vector<uint8_t> region;

void PowerOn() {
  z100::Reset();
  dos::Reset();
  z100::Install();
  console::Reset();
}

void StartGraphics() {
  PowerOn();
  graphics::Reset();
  int16_t driver = 0, mode = 0;
  graphics::InitGraph(driver, mode, "");
}

void StartText() {
  StartGraphics();
  graphics::AttachFont(fonts::kTriplexChr, fonts::kTriplexChrSize);
  graphics::SelectFont(graphics::kTriplexFont, graphics::kHorizontal, 7);
}

void StartRegion() {
  PowerOn();
  console::FillRect(1, 1, kColumns, kRows, 5);
  region.resize(console::RegionBufferSize(1, 1, kColumns, kRows));
  console::SaveRegion(1, 1, kColumns, kRows, region.data(), region.size());
}

void ClearScreen() { console::FillRect(1, 1, kColumns, kRows, 0); }

// Every cell of the screen, in its glyph of the row's colours.
void Glyphs() {
  for (int y = 0; y < kRows; ++y) {
    console::SetColours(static_cast<uint8_t>(y % 8), static_cast<uint8_t>((y + 3) % 8));
    console::MoveCursor(1, static_cast<uint8_t>(y + 1));
    for (int x = 0; x < kColumns; ++x) console::PutGlyph(static_cast<uint8_t>(32 + (x + y) % 96));
  }
}
void Fill() { console::FillRect(1, 1, kColumns, kRows, 6); }
void Save() { console::SaveRegion(1, 1, kColumns, kRows, region.data(), region.size()); }
void Restore() { console::RestoreRegion(1, 1, region.data(), region.size()); }
// Centre to every fourth pixel of the edge: every slope in all eight octants.
void Fan() {
  graphics::SetDrawColor(7);
  for (int x = 0; x < 640; x += 4) {
    graphics::DrawLine(320, 112, static_cast<int16_t>(x), 0);
    graphics::DrawLine(320, 112, static_cast<int16_t>(639 - x), 224);
  }
  for (int y = 0; y < 225; y += 4) {
    graphics::DrawLine(320, 112, 0, static_cast<int16_t>(y));
    graphics::DrawLine(320, 112, 639, static_cast<int16_t>(224 - y));
  }
}
// No pixel of the border colour: the seed's area is the whole screen.
void Flood() {
  graphics::SelectFill(graphics::kSolidFill, 3);
  graphics::FloodArea(320, 112, 7);
}
void Title() {
  graphics::SetDrawColor(2);
  graphics::MovePen(100, 60);
  graphics::DrawText("VOLTRIX");
}

}  // namespace

int main(int argc, char** argv) {
  // A headless session: the kernels' pacing of the original machine is free.
  host::test::Begin();
  static const bench::Kernel kKernels[] = {
      {"Z100/PutGlyph/screen", kScreenBytes, &PowerOn, nullptr, &Glyphs},
      {"Z100/FillRect/screen", kScreenBytes, &PowerOn, nullptr, &Fill},
      {"Z100/SaveRegion/screen", kScreenBytes, &StartRegion, nullptr, &Save},
      {"Z100/RestoreRegion/screen", kScreenBytes, &StartRegion, nullptr, &Restore},
      {"Z100/DrawLine/fan", kScreenBytes, &StartGraphics, nullptr, &Fan},
      {"Z100/FloodArea/screen", kScreenBytes, &StartGraphics, &ClearScreen, &Flood},
      {"Z100/DrawText/triplex7", kScreenBytes, &StartText, nullptr, &Title},
  };
  bench::RegisterKernels(kKernels);
  const int code = bench::RunRegistered(argc, argv);
  host::test::End();
  return code;
}
