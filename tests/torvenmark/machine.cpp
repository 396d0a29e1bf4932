// Test support for TORVENMARK: headless runs of the program or of a test
// body on the Z-100, the mouse driver chosen per run, golden files.
#include "tests/torvenmark/machine.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "fonts/fonts.h"
#include "graphics/graphics.h"
#include "mouse/mouse.h"
#include "platform/z100/z100.h"
#include "torvenmark/torvenmark.h"

namespace torvenmark_test {

namespace {

// The driver goes back to the machine's usual make-up after every run.
struct DriverChoice {
  explicit DriverChoice(Driver d) { z100::mouse::SetDriver(d); }
  ~DriverChoice() { z100::mouse::SetDriver(Driver::Loaded); }
};

int BootProgram() { return z100::Boot(&torvenmark::Program); }

std::vector<uint8_t> fontImage;

void ProgramWithFont() {
  console::Reset();
  graphics::Reset();
  mouse::Reset();
  torvenmark::Reset();
  torvenmark::state.fontImage = fontImage.data();
  torvenmark::state.fontSize = fontImage.size();
  torvenmark::TorvenmarkMain();
}

int BootWithFont() { return z100::Boot(&ProgramWithFont); }

void (*currentBody)() = nullptr;

void Body() {
  console::Reset();
  graphics::Reset();
  mouse::Reset();
  torvenmark::Reset();
  console::ConsoleInit();
  mouse::MouseInit();
  int16_t driver = 0, mode = 0;
  graphics::InitGraph(driver, mode, "");
  currentBody();
}

}  // namespace

test_support::Outcome RunScript(const std::string& name, Driver driver) {
  const DriverChoice choice(driver);
  const std::string text =
      test_support::ReadFile(test_support::SourcePath("tests/torvenmark/scripts/" + name + ".txt"));
  if (text.empty()) ADD_FAILURE() << "no script " << name;
  return test_support::RunScriptText(&BootProgram, text, "torvenmark-" + name);
}

test_support::Outcome RunWithFont(const std::string& script, const std::vector<uint8_t>& font) {
  fontImage = font;
  return test_support::RunScriptText(&BootWithFont, script, "torvenmark-font");
}

std::vector<uint8_t> BrokenFont() {
  // Its header, then the tables and strokes cut off.
  return std::vector<uint8_t>(fonts::kTriplexChr, fonts::kTriplexChr + 160);
}

int RunOnMachine(void (*body)(), const std::string& script) {
  currentBody = body;
  return test_support::RunOnMachine(&z100::Boot, &Body, script);
}

void ExpectGolden(const std::string& name, const std::string& dump) {
  test_support::ExpectGolden("tests/torvenmark/golden/" + name + ".txt", dump);
}

}  // namespace torvenmark_test
