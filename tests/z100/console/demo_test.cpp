// The demonstration run headless from its script: the screens against their
// golden dumps, the lines and key codes it shows, its bell and exit; and the
// program itself started as a user starts it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/z100/z100.h"
#include "tests/support/harness.h"
#include "tests/z100/console/demo.h"

namespace {

using test_support::DumpRow;
using test_support::ReadFile;
using test_support::SourcePath;

constexpr const char* kScript = "tests/z100/console/demo.txt";

std::string Golden(const std::string& name) { return "tests/z100/console/golden/" + name + ".txt"; }

int Boot() { return z100::Boot(&console_demo::Program); }

host::Options Z100Options() {
  host::Options o;
  o.maxCode = z100::kMaxKeyCode;
  return o;
}

TEST(ConsoleDemo, TheScriptedRunShowsEveryScreenAsItsGolden) {
  const auto out = test_support::RunScriptText(&Boot, ReadFile(SourcePath(kScript)), "console-demo", Z100Options());
  EXPECT_EQ(out.exitCode, 0);
  test_support::ExpectGolden(Golden("named"), out.screens.at("named"));
  test_support::ExpectGolden(Golden("popup"), out.screens.at("popup"));
  test_support::ExpectGolden(Golden("final"), out.final);

  // The mended name in capitals under the prompt; the keys as ReadKeyCode
  // gives them, wrapping at the window's edge.
  const auto shows = [](const std::string& dump, int row, const std::string& text) {
    return DumpRow(dump, row).find(text) != std::string::npos;
  };
  EXPECT_TRUE(shows(out.screens.at("named"), 17, "║Name: Ada Lovelace               ║"));
  EXPECT_TRUE(shows(out.screens.at("named"), 18, "║Hello, ADA LOVELACE!             ║"));
  EXPECT_TRUE(shows(out.final, 17, "║00:3B 00:48 35 00:54 61 00:0D 00 ║"));
  EXPECT_TRUE(shows(out.final, 18, "║00:00                            ║"));
  // The pop-up leaves the screen as it found it.
  for (int row = 8; row <= 14; ++row) {
    EXPECT_NE(DumpRow(out.screens.at("popup"), row), DumpRow(out.final, row)) << row;
  }
  EXPECT_EQ(DumpRow(out.final, 13), DumpRow(out.screens.at("named"), 13));

  int bells = 0;
  for (const std::string& line : out.trace) bells += line.ends_with(" bell");
  EXPECT_EQ(bells, 1);
  EXPECT_TRUE(out.trace.back().ends_with(" exit 0")) << out.trace.back();
}

TEST(ConsoleDemo, CtrlCAtThePromptEndsTheProgramWithTheMessageInTheWindow) {
  const auto out = test_support::RunScriptText(&Boot, "type Ab\nkey Ctrl-C\n", "console-demo-break", Z100Options());
  EXPECT_EQ(out.exitCode, 35);
  // Written where the line stood, through the glyph device, wrapping at the
  // window's edge.
  EXPECT_NE(DumpRow(out.final, 17).find("║Name: AbUser-break, program abort║"), std::string::npos);
  EXPECT_NE(DumpRow(out.final, 18).find("║ed.                              ║"), std::string::npos);
  EXPECT_TRUE(out.trace.back().ends_with(" exit 35")) << out.trace.back();
}

TEST(ConsoleDemo, TheProgramRunHeadlessWritesTheSameLastScreen) {
  // Run from a scratch folder: the script's own dumps name paths relative to it.
  const std::string dir = testing::TempDir() + "console-demo-exe-";
  const std::string command = "cd " + testing::TempDir() + " && " + std::string(CONSOLE_DEMO_EXE) +
                              " --headless --script=" + SourcePath(kScript) +
                              " --screen=" + dir + "screen.txt --png=" + dir + "screen.png --trace=" + dir +
                              "trace.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(dir + "screen.txt"), ReadFile(SourcePath(Golden("final"))));
  EXPECT_TRUE(ReadFile(dir + "trace.txt").ends_with(" exit 0\n"));
  EXPECT_TRUE(ReadFile(dir + "screen.png").starts_with("\x89PNG"));
}

}  // namespace
