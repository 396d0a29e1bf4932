// The real program as a user starts it: host options, the script, the data
// folder, the dumps, the trace and the exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/quombex/machine.h"

namespace {

using quombex_test::Contains;
using quombex_test::DumpRow;
using quombex_test::ReadFile;

// Starts the built executable through the shell and judges it by its exit code and the files it
// leaves, first for a scripted game, then for the help text and an unknown option. Standard output
// and errors both land in the file named by out. A shell that does not exit normally gives -1,
// which no expected code matches.
int RunProgram(const std::string& arguments, const std::string& out = "/dev/null") {
  const std::string command = QUOMBEX_EXE " " + arguments + " >" + out + " 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, PlaysAScriptedGameToTheEnd) {
  const std::string data = quombex_test::FreshDataDir("program");
  // The dumps go beside the data folder, not into it; the ".." resolves because FreshDataDir has
  // already created the folder.
  const std::string screen = data + "/../quombex-program-screen.txt";
  const std::string trace = data + "/../quombex-program-trace.txt";
  EXPECT_EQ(RunProgram("--headless --script=" + test_support::SourcePath("tests/quombex/scripts/one-game.txt") +
                " --data-dir=" + data + " --screen=" + screen + " --trace=" + trace),
            0);
  EXPECT_EQ(DumpRow(ReadFile(screen), 1), std::string(80, ' '));
  EXPECT_TRUE(Contains(ReadFile(trace), " exit 0\n"));
  // Ten entries of 24 bytes each.
  EXPECT_EQ(ReadFile(data + "/QUOMBEX.SCO").size(), 240u);
  EXPECT_EQ(ReadFile(data + "/QUOMBEX.HST"), "04/05/1988  Zoe  374\r\n");
}

TEST(Program, HelpNamesTheKeys) {
  const std::string out = testing::TempDir() + "quombex-help.txt";
  EXPECT_EQ(RunProgram("--help", out), 0);
  const std::string help = ReadFile(out);
  EXPECT_TRUE(Contains(help, "quombex"));
  EXPECT_TRUE(Contains(help, "Q at the reroll selection"));
  EXPECT_TRUE(Contains(help, "Alt-H"));  // the Z-100's own keys
  EXPECT_EQ(RunProgram("--no-such-option"), 2);
}

}  // namespace
