// Test support for QUOMBEX: headless runs of the program and of test bodies.
#include "tests/quombex/machine.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/console.h"
#include "mouse/mouse.h"
#include "platform/runtime/runtime.h"
#include "platform/z100/z100.h"
#include "quombex/quombex.h"

namespace quombex_test {

namespace {

// Runs the game, or a single test body, headless on the Z-100 and builds the scripts and record
// bytes the tests feed in or compare. Play boots the whole program through BootGame. RunBody goes
// through BodyProgram, which takes no arguments, so the body to run travels in currentBody and
// must be set before the boot. Both fall back to a fresh data folder named after the running test.
void (*currentBody)() = nullptr;

void BodyProgram() {
  quombex::Reset();
  console::Reset();
  mouse::Reset();
  console::ConsoleInit();
  mouse::MouseInit();
  console::AssignConsoleOut(runtime::Output);
  runtime::Rewrite(runtime::Output);
  currentBody();
}

int BootGame() { return z100::Boot(&quombex::QuombexMain); }

// Tests run side by side: each keeps its files under its own name.
std::string TestName() {
  // Outside a running test GoogleTest returns null here, hence the fallback name.
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  return info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
}

}  // namespace

std::string FreshDataDir(const std::string& tag) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("quombex-data-" + TestName() + "-" + tag);
  // A second call with the same tag in one test wipes what the first run left there.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

Outcome Play(const std::string& script, const std::string& tag, host::Options options) {
  // The options are a copy, so the caller never learns this folder; a test that reads the files
  // afterwards sets dataDir itself.
  if (options.dataDir.empty()) options.dataDir = FreshDataDir(tag);
  return test_support::RunScriptText(&BootGame, script, "quombex-" + TestName() + "-" + tag, options);
}

int RunBody(void (*body)(), const std::string& script, host::Options options) {
  currentBody = body;
  if (options.dataDir.empty()) options.dataDir = FreshDataDir("body");
  return test_support::RunOnMachine(&z100::Boot, &BodyProgram, script, options);
}

std::string Players(std::initializer_list<const char*> names) {
  std::string script = "key " + std::to_string(names.size()) + "\n";
  for (const char* name : names) script += std::string("type ") + name + "\nkey Enter\n";
  return script;
}

// The first Enter rolls, the second leaves the reroll selection with no die marked, and the last
// key picks the category.
std::string Turn(const std::string& dice, char category) {
  return "key Enter\ndice " + dice + "\nkey Enter\nkey " + std::string(1, category) + "\n";
}

std::string EndOfGame(const std::string& answer) { return "key Space\nkey " + answer + "\n"; }

void ExpectGolden(const std::string& name, const std::string& dump) {
  test_support::ExpectGolden("tests/quombex/golden/" + name + ".txt", dump);
}

// Columns are counted in characters, not bytes, with each length taken from the UTF-8 lead byte.
// The six columns "║ 105║" come back as ten bytes. A row that ends early gives a shorter result.
std::string DumpCells(const std::string& dump, int row, int from, int count) {
  const std::string line = DumpRow(dump, row);
  std::string out;
  int column = 1;
  for (size_t i = 0; i < line.size();) {
    size_t length = 1;
    const unsigned char lead = static_cast<unsigned char>(line[i]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    if (column >= from && column < from + count) out += line.substr(i, length);
    i += length;
    ++column;
  }
  return out;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string Entry(int score, const std::string& name, const std::string& date) {
  std::string e(quombex::kEntryBytes, '\0');
  // The score is stored low byte first: 374 becomes 76 01 in hex.
  e[0] = static_cast<char>(score & 0xFF);
  e[1] = static_cast<char>((score >> 8) & 0xFF);
  e[2] = static_cast<char>(name.size());
  // The name has bytes 3 to 12, so more than ten letters would run into the date's length at 13.
  e.replace(3, name.size(), name);
  e[13] = static_cast<char>(date.size());
  e.replace(14, date.size(), date);
  return e;
}

std::string EmptyRecord() {
  std::string r;
  // An empty entry holds blanks at full length, not zero-length strings.
  for (int k = 0; k < 10; ++k) r += Entry(0, "          ", "        ");
  return r;
}

std::string Ladder() {
  std::string r;
  for (int k = 1; k <= 10; ++k) r += Entry(110 - 10 * k, "P" + std::to_string(k), "01/02/87");
  return r;
}

}  // namespace quombex_test
