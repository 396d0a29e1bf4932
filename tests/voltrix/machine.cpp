// Test support for VOLTRIX: the builds as test parameters, headless runs of
// either and its golden files.
#include "tests/voltrix/machine.h"

#include <gtest/gtest.h>

#include <cctype>

namespace voltrix_test {

namespace {

const Build* currentBuild = nullptr;
void (*currentBody)() = nullptr;

void BodyProgram() {
  currentBuild->start();
  currentBody();
}

int BootGame() { return currentBuild->boot(currentBuild->program); }

}  // namespace

int RunOnMachine(void (*body)(), const std::string& script, const Build& build) {
  currentBuild = &build;
  currentBody = body;
  return test_support::RunOnMachine(build.boot, &BodyProgram, script);
}

Outcome RunScript(const std::string& name, const Build& build) {
  currentBuild = &build;
  const std::string text = ReadFile(SourcePath("tests/voltrix/scripts/" + name + ".txt"));
  if (text.empty()) ADD_FAILURE() << "no script " << name;
  return test_support::RunScriptText(&BootGame, text, std::string("voltrix-") + build.name + "-" + name);
}

Outcome RunText(const std::string& text, const std::string& tag, const host::Options& options,
                const Build& build) {
  currentBuild = &build;
  return test_support::RunScriptText(&BootGame, text, std::string("voltrix-") + build.name + "-" + tag, options);
}

void ExpectGolden(const std::string& name, const std::string& dump, const Build& build) {
  test_support::ExpectGolden(std::string(build.golden) + "/" + name + ".txt", dump);
}

void ExpectClearedScreen(const std::string& dump, const Build& build) {
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(DumpRow(dump, row), std::string(80, ' ')) << row;
    EXPECT_EQ(DumpRow(dump, 26 + row), std::string(80, build.cleared)) << row;
    EXPECT_EQ(DumpRow(dump, 52 + row), std::string(80, '0')) << row;
  }
}

std::string Shown(const std::string& name, const Build& build) {
  std::string shown = name;
  if (build.capitalNames) {
    for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return shown;
}

// Row 20 holds the boxes of player 1, the round points and player 2; the
// round points box's cells from column 31 hold its count in five cells.
std::string RoundPoints(const std::string& dump) {
  const std::string row = DumpRow(dump, 20);
  const std::string edge = "\xE2\x95\x91";  // the box's side, U+2551
  size_t at = 0;
  for (int edges = 0; edges < 3; ++edges) {
    at = row.find(edge, at);
    if (at == std::string::npos) return "";
    at += edge.size();
  }
  std::string field = row.substr(at + 9, 5);
  field.erase(0, field.find_first_not_of(' '));
  return field;
}

}  // namespace voltrix_test
