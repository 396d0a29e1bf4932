// A small program on the booted PC, driven by a script like a user at the
// keyboard: windows, colours, text, a line and a key read; and the ways a
// run ends while the program waits for input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "host/test_api.h"
#include "platform/pc/pc.h"
#include "platform/pc/pccon.h"
#include "platform/runtime/runtime.h"

namespace {

using runtime::Write;
using runtime::WriteLn;

// Without VOLTRIX_SOURCE the path is relative to the working directory. A file that can't be
// opened yields an empty string, so a missing dump shows up as a failed comparison.
std::string Golden(const char* name) {
  const char* root = std::getenv("VOLTRIX_SOURCE");
  std::ifstream f((root ? std::string(root) + "/platform/pc/" : std::string()) + "testdata/" + name);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Greeter() {
  pccon::Init();
  pccon::SetTextBackground(1);
  pccon::ClearScreen();
  pccon::SetWindow(21, 5, 60, 10);
  pccon::SetTextBackground(3);
  pccon::SetTextColour(0);
  pccon::ClearScreen();
  Write("Your name? ");
  runtime::String name;
  runtime::ReadLn(runtime::Input, name);
  pccon::SetTextColour(14 + 128);
  WriteLn("Hello, ", name, "!");
  pccon::SetTextColour(4);
  Write("Press a key: ");
  int first = pccon::ReadKey();
  // A first result of 0 announces a key without a character, whose code takes a second call. The
  // script's F1 goes this way; a plain character would print -1 as its second number.
  int second = first == 0 ? pccon::ReadKey() : -1;
  WriteLn(first, " ", second);
  pccon::GoToXY(30, 6);
  pccon::SetTextBackground(7);
  Write(runtime::W("done", 10));
  pccon::ClearToEol();
}

TEST(Scenario, AWindowedGreetingMatchesItsDump) {
  const char* script =
      "type Adx\n"
      "key Backspace Left\n"
      "type a\n"
      "key Enter\n"
      "key F1\n";
  ASSERT_EQ(host::test::RunHeadless({}, script, [] { return pc::Boot(Greeter); }), 0);
  EXPECT_EQ(host::test::DumpText(host::test::LastScreen()), Golden("greeting.dump"));
}

// Globals, because program mains and exit routines are plain function pointers and can't carry
// captures. The test clears both flags before each script.
bool afterRead, exitRan;
runtime::ExitRoutine savedExit;

void NoteExit() {
  exitRan = true;
  // Putting the saved routine back lets the rest of the exit chain run after this one.
  runtime::state.ExitProc = savedExit;
}

void ReadALine() {
  savedExit = runtime::state.ExitProc;
  runtime::state.ExitProc = NoteExit;
  pccon::Init();
  runtime::String line;
  runtime::ReadLn(runtime::Input, line);
  afterRead = true;
}

TEST(Scenario, TheRunEndsThroughTheExitRoutinesWhileAProgramWaits) {
  // The first script just runs out of input. In the other two, the Enter after the break key would
  // complete the line and set afterRead if the break were ignored.
  for (const char* script : {"type ab\n", "type ab\nkey Ctrl-C Enter\n", "type ab\nkey Ctrl-Break Enter\n"}) {
    afterRead = exitRan = false;
    testing::internal::CaptureStderr();
    EXPECT_EQ(host::test::RunHeadless({}, script, [] { return pc::Boot(ReadALine); }), 255) << script;
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(afterRead) << script;
    EXPECT_TRUE(exitRan) << script;
  }
}

}  // namespace
