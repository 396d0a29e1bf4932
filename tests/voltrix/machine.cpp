// Test support for VOLTRIX: headless runs of the PC build, dumps by name and
// golden files.
#include "tests/voltrix/machine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "host/test_api.h"
#include "pcutil/pcutil.h"
#include "platform/pc/pc.h"
#include "platform/pc/pccon.h"
#include "voltrix/pc/program.h"
#include "voltrix/voltrix.h"

namespace voltrix_test {

namespace {

void (*currentBody)() = nullptr;

void BodyProgram() {
  voltrix::Reset();
  voltrix::pc::Reset();
  pcutil::Reset();
  pccon::Init();
  pcutil::UtilStart();
  currentBody();
}

int BootBody() { return pc::Boot(&BodyProgram); }
int BootGame() { return pc::Boot(&voltrix::pc::Program); }

}  // namespace

std::string SourcePath(const std::string& relative) {
  const char* root = std::getenv("VOLTRIX_SOURCE");
  return std::string(root ? root : ".") + "/" + relative;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

int RunOnMachine(void (*body)(), const std::string& script) {
  currentBody = body;
  return host::test::RunHeadless({}, script, &BootBody);
}

Outcome RunScript(const std::string& name) {
  const std::string dir = testing::TempDir() + "voltrix-" + name + "-";
  const std::string text = ReadFile(SourcePath("tests/voltrix/scripts/" + name + ".txt"));
  EXPECT_FALSE(text.empty()) << name;
  std::vector<std::string> names;
  const std::regex dump(R"(@([A-Za-z0-9_-]+))");
  for (std::sregex_iterator it(text.begin(), text.end(), dump), end; it != end; ++it) {
    names.push_back((*it)[1]);
  }
  const std::string script = std::regex_replace(text, dump, dir + "$1.txt");
  // A dump left by an earlier run must not stand in for one never written.
  for (const std::string& n : names) std::remove((dir + n + ".txt").c_str());
  Outcome out;
  out.exitCode = host::test::RunHeadless({}, script, &BootGame);
  for (const std::string& n : names) out.screens[n] = ReadFile(dir + n + ".txt");
  out.final = host::test::DumpText(host::test::LastScreen());
  out.trace = host::test::TraceLines();
  return out;
}

std::string Cells(const host::Screen& s, int row, int from, int count) {
  std::string text;
  for (int col = from; col < from + count; ++col) {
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

void ExpectGolden(const std::string& name, const std::string& dump) {
  const std::string path = SourcePath("tests/voltrix/golden/" + name + ".txt");
  if (std::getenv("VOLTRIX_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << dump;
    return;
  }
  EXPECT_EQ(dump, ReadFile(path)) << "screen differs from golden " << name;
}

}  // namespace voltrix_test
