// The graphics demo played from scripts: the page against its golden dump,
// the marks of clicks and their positions on the status line, the way out,
// and the page without the font files beside the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fonts/fonts.h"
#include "host/options.h"
#include "platform/z100/z100.h"
#include "tests/support/harness.h"
#include "tests/z100/graphics/demo.h"

namespace {

using test_support::DumpRow;

int Boot() { return z100::Boot(&graphics_demo::Program); }

int Pixel(int x, int y) {
  const auto offset = static_cast<uint16_t>(y / 9 * 2048 + y % 9 * 128 + x / 8);
  int colour = 0;
  for (int p = 0; p < 3; ++p)
    if (z100::Peek(z100::kPlaneSegments[p], offset) & (0x80 >> (x % 8))) colour |= 1 << p;
  return colour;
}

host::Options InFolder(const std::string& name, bool fonts) {
  host::Options o;
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("graphics-demo-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  if (fonts)
    for (const char* f : {"LITT.CHR", "SANS.CHR", "GOTH.CHR"})
      std::filesystem::copy_file(test_support::SourcePath(std::string("fonts/") + f), dir / f);
  o.dataDir = dir.string();
  o.png = (dir / "last.png").string();
  return o;
}

TEST(GraphicsDemo, PageMarksWhereClicksLandAndLeavesOnEsc) {
  const test_support::Outcome out = test_support::RunScriptText(&Boot,
      "screen @page\n"
      "click left 100 50\n"
      "click right 600 200\n"
      "screen @marks\n"
      "key Esc\n",
      "graphics-demo", InFolder("page", true));
  EXPECT_EQ(out.exitCode, 0);
  test_support::ExpectGolden("tests/z100/graphics/golden/page.txt", out.screens.at("page"));
  EXPECT_EQ(DumpRow(out.screens.at("page"), 25).substr(0, 56), " Z-100 graphics: click to leave a mark; Esc or Q leaves ");
  EXPECT_EQ(DumpRow(out.screens.at("marks"), 25).substr(0, 50), " right click at x 600, y 200; Esc or Q leaves     ");
  // The crosses, each with its ring: five pixels left of the centre.
  EXPECT_EQ(Pixel(100, 50), 6);
  EXPECT_EQ(Pixel(95, 50), 6);
  EXPECT_EQ(Pixel(600, 200), 5);
  EXPECT_EQ(Pixel(605, 200), 5);
}

TEST(GraphicsDemo, NamesTheMissingFontFiles) {
  const test_support::Outcome out =
      test_support::RunScriptText(&Boot, "screen @page\nkey q\n", "graphics-demo-bare", InFolder("bare", false));
  EXPECT_EQ(out.exitCode, 0);
  // "Font file not found" in white on blue where each file font would stand:
  // its capital F three times on the band's row.
  auto capitalF = [](int x0) {
    for (int r = 0; r < 8; ++r)
      for (int k = 0; k < 8; ++k)
        if (Pixel(x0 + k, 158 + r) != ((fonts::kCp437_8x8[0x46][r] & (0x80 >> k)) ? 7 : 1)) return false;
    return true;
  };
  int found = 0;
  for (int x0 = 0; x0 + 8 <= 640; ++x0) found += capitalF(x0);
  EXPECT_EQ(found, 3);
}

}  // namespace
