// Stroked-font files that vanish or shrink between selections: the graphics
// library reads a file font whole when it is selected, so a file that has
// gone or been cut short by then leaves the previous font in effect with the
// result code, the image in use stays readable and drawable whatever happens
// to its file, and at most one file image is held at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "graphics/graphics.h"
#include "host/options.h"
#include "platform/runtime/runtime.h"
#include "platform/z100/z100.h"
#include "tests/support/harness.h"

namespace {

namespace g = graphics;
namespace fs = std::filesystem;

fs::path folder;
std::string failure;  // the first broken expectation, seen from the machine

void Expect(bool ok, const std::string& what) {
  if (!ok && failure.empty()) failure = what;
}

std::string Bytes(const char* name) {
  return test_support::ReadFile(test_support::SourcePath(std::string("fonts/") + name));
}

void Put(const char* name, const std::string& bytes) { std::ofstream(folder / name, std::ios::binary) << bytes; }

// Selects `font`; then draws every character with what is in effect.
void Select(uint16_t font) {
  g::SelectFont(font, g::kHorizontal, 4);
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  g::MovePen(5, 100);
  g::DrawText(all);
}

void Selects(uint16_t font, int16_t code, uint16_t inEffect, const std::string& what) {
  Select(font);
  const int16_t got = g::TakeGraphError();
  Expect(got == code, what + ": result " + std::to_string(got) + ", not " + std::to_string(code));
  Expect(g::state.FontNumber == inEffect, what + ": font " + std::to_string(g::state.FontNumber) + " in effect");
}

// The heap holds the image of the file font in effect and nothing more.
void OneImageHeld(const std::string& what, uint32_t baseline) {
  Expect(runtime::state.HeapUsed - baseline <= g::state.FontImageSize + 16u,
         what + ": " + std::to_string(runtime::state.HeapUsed - baseline) + " bytes held for an image of " +
             std::to_string(g::state.FontImageSize));
}

void Body() {
  console::ConsoleInit();
  int16_t driver = 0, mode = 0;
  g::InitGraph(driver, mode, "");
  const uint32_t baseline = runtime::state.HeapUsed;
  const std::string sans = Bytes("SANS.CHR");

  Selects(g::kSmallFont, g::kOk, g::kSmallFont, "the small font from its file");
  fs::remove(folder / "LITT.CHR");
  Select(g::kSmallFont);  // in effect already: its image stays, no file is read
  Expect(g::TakeGraphError() == g::kOk, "the font in effect, its file gone");
  Selects(g::kSansFont, g::kOk, g::kSansFont, "the sans font after the small one");
  OneImageHeld("after two file fonts", baseline);
  Selects(g::kSmallFont, g::kFontNotFound, g::kSansFont, "the small font, its file gone");

  // Cut short to every length that ends inside a part of the image.
  const size_t half = sans.size() / 2, last = sans.size() - 1;
  for (size_t length : {size_t{0}, size_t{1}, size_t{7}, size_t{0x80}, size_t{0x90}, half, last}) {
    const std::string what = "the sans font cut to " + std::to_string(length) + " bytes";
    Selects(g::kGothicFont, g::kOk, g::kGothicFont, what + ", before it the gothic one");
    Put("SANS.CHR", sans.substr(0, length));
    Selects(g::kSansFont, g::kInvalidFont, g::kGothicFont, what);
    OneImageHeld(what, baseline);
  }
  // Back whole, it is read again; gone again while in effect, it still draws.
  Put("SANS.CHR", sans);
  Selects(g::kSansFont, g::kOk, g::kSansFont, "the sans font whole again");
  fs::remove(folder / "SANS.CHR");
  fs::remove(folder / "GOTH.CHR");
  Select(g::kSansFont);
  Selects(g::kGothicFont, g::kFontNotFound, g::kSansFont, "the gothic font, its file gone");
  Selects(g::kDefaultFont, g::kOk, g::kDefaultFont, "the bitmap font");
  Expect(runtime::state.HeapUsed == baseline, "the file image was not released for the bitmap font");
}

TEST(FontFiles, VanishOrShrinkBetweenSelections) {
  folder = fs::path(testing::TempDir()) / "proof-font-files";
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const char* name : {"LITT.CHR", "SANS.CHR", "GOTH.CHR"}) Put(name, Bytes(name));
  host::Options o;
  o.dataDir = folder.string();
  failure.clear();
  EXPECT_EQ(test_support::RunOnMachine(&z100::Boot, &Body, "", o), 0);
  EXPECT_EQ(failure, "");
}

}  // namespace
