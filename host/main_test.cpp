// A program's life under host::Main: help and version, refused command
// lines and scripts (nothing started), and a whole headless run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/options.h"

namespace host {
namespace {

int boots = 0;
int Boot() {
  ++boots;
  SetScreenSource([](Screen& s) { s.cells[0].ch = 'Z'; });
  Bell();
  while (WaitInput() == Input::Event) {}
  return 255;
}

const ProgramInfo kInfo = {"prog", "a test machine", "PROG.EXE", "  Q  quits\n", Boot};

struct Outcome {
  int code;
  std::string out, err;
};

Outcome Main(std::vector<const char*> args) {
  args.insert(args.begin(), "prog");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int code = host::Main(static_cast<int>(args.size()), args.data(), kInfo);
  std::string out = testing::internal::GetCapturedStdout();
  return {code, out, testing::internal::GetCapturedStderr()};
}

std::string Contents(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class MainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    boots = 0;
    dir = std::filesystem::temp_directory_path() / ("main_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const char* name, const std::string& text) {
    std::string path = (dir / name).string();
    std::ofstream(path) << text;
    return path;
  }
  std::filesystem::path dir;
};

TEST_F(MainTest, HelpAndVersionGoToStandardOutput) {
  Outcome r = Main({"--version"});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(testing::internal::RE::FullMatch(r.out, "prog [0-9]+\\.[0-9]+\\.[0-9]+\n")) << r.out;
  r = Main({"--help", "--headless"});
  EXPECT_EQ(r.code, 0);
  for (const char* part : {"usage: prog", "a test machine", "--script=FILE", "--hold[=S]", "Alt+Enter",
                           "Program keys:\n  Q  quits\n"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(boots, 0);
}

TEST_F(MainTest, RefusedCommandLinesAndScriptsStartNothing) {
  Outcome r = Main({"--headless", "--nope=1"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "prog: unknown option --nope (--help lists the options)\n");
  r = Main({"--date=2024-13-01"});
  EXPECT_EQ(r.code, 2);
  std::string script = Write("bad.txt", "key a\njump 3\n");
  std::string arg = "--script=" + script;
  r = Main({"--headless", arg.c_str()});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, script + ":2: unknown command 'jump'\n");
  std::string missing = (dir / "none.txt").string();
  arg = "--script=" + missing;
  r = Main({"--headless", arg.c_str()});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err.rfind(missing + ":1: cannot read the script", 0), 0u) << r.err;
  arg = "--trace=" + (dir / "no/such/trace").string();
  r = Main({"--headless", arg.c_str()});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(boots, 0);
}

TEST_F(MainTest, HeadlessRunWritesTheDumpsAndTheTrace) {
  std::string script = Write("run.txt", "key a\nwait 1500\nkey b\n");
  std::string screen = (dir / "end.txt").string(), trace = (dir / "trace.txt").string();
  std::string s1 = "--script=" + script, s2 = "--screen=" + screen, s3 = "--trace=" + trace;
  Outcome r = Main({"--headless", s1.c_str(), s2.c_str(), s3.c_str(), "arg"});
  EXPECT_EQ(r.code, 255);
  EXPECT_EQ(r.err, script + ": the script ran out: the program is ended\n");
  EXPECT_EQ(Arguments(), std::vector<std::string>{"arg"});
  EXPECT_EQ(DosName(), "PROG.EXE");
  EXPECT_EQ(Contents(screen).substr(0, 1), "Z");
  EXPECT_EQ(Contents(trace), "0 bell\n1500 exit 255\n");
  // Without a script headless input runs out at the first wait.
  r = Main({"--headless"});
  EXPECT_EQ(r.code, 255);
  EXPECT_EQ(r.err, "no input script: the script ran out: the program is ended\n");
}

}  // namespace
}  // namespace host
