// Test support shared by every machine and program: headless runs, dumps by
// name, cell text and golden files.
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "host/test_api.h"

namespace test_support {

namespace {

// Runs a program or a single test body headless and turns its screens into text that tests can
// compare. RunHeadless gets a function without arguments, so RunOnMachine leaves the machine and
// the body in two shared pointers for BootBody, and one such run must end before the next begins.
// RunScriptText sends each named dump to a temporary file and reads the files back after the run.
MachineBoot currentMachine = nullptr;
void (*currentBody)() = nullptr;

int BootBody() { return currentMachine(currentBody); }

}  // namespace

std::string SourcePath(const std::string& relative) {
  // Without the variable, paths start at the working directory, which must then be the source
  // root.
  const char* root = std::getenv("VOLTRIX_SOURCE");
  return std::string(root ? root : ".") + "/" + relative;
}

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened gives an empty string, not an error, so callers have to test for
  // that.
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

int RunOnMachine(MachineBoot machine, void (*body)(), const std::string& script,
                 const host::Options& options) {
  currentMachine = machine;
  currentBody = body;
  return host::test::RunHeadless(options, script, &BootBody);
}

Outcome RunScriptText(int (*boot)(), const std::string& text, const std::string& tag,
                      const host::Options& options) {
  const std::string dir = testing::TempDir() + tag + "-";
  std::vector<std::string> names;
  const std::regex dump(R"(@([A-Za-z0-9_-]+))");
  for (std::sregex_iterator it(text.begin(), text.end(), dump), end; it != end; ++it) {
    names.push_back((*it)[1]);
  }
  // With tag "t", "@end" becomes the path of "t-end.txt" in the temporary directory.
  const std::string script = std::regex_replace(text, dump, dir + "$1.txt");
  // A dump left by an earlier run must not stand in for one never written.
  for (const std::string& n : names) std::remove((dir + n + ".txt").c_str());
  Outcome out;
  out.exitCode = host::test::RunHeadless(options, script, boot);
  for (const std::string& n : names) out.screens[n] = ReadFile(dir + n + ".txt");
  out.final = host::test::DumpText(host::test::LastScreen());
  out.trace = host::test::TraceLines();
  return out;
}

std::string Cells(const host::Screen& s, int row, int from, int count) {
  std::string text;
  for (int col = from; col < from + count; ++col) {
    // Row and column count from 1, the array from 0: row 24, column 2 is index 23 * kCols + 1.
    text += static_cast<char>(s.cells[(row - 1) * host::kCols + col - 1].ch);
  }
  return text;
}

std::string DumpRow(const std::string& dump, int row) {
  std::istringstream in(dump);
  std::string line;
  for (int i = 0; i < row && std::getline(in, line); ++i) {
  }
  return line;
}

void ExpectGolden(const std::string& relative, const std::string& dump) {
  const std::string path = SourcePath(relative);
  // Any value, even an empty one, selects writing, and then nothing is compared.
  if (std::getenv("VOLTRIX_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << dump;
    return;
  }
  EXPECT_EQ(dump, ReadFile(path)) << "screen differs from golden " << relative;
}

}  // namespace test_support
