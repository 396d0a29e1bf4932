// Test support for VOLTRIX: either build run headless in this process, whole
// from a script or as a test body on its machine, and its screen dumps
// compared with the build's golden files. The build is a parameter, so one
// game test runs on every build.
#pragma once

#include <string>

#include "tests/support/harness.h"

namespace voltrix_test {

using test_support::Cells;
using test_support::DumpRow;
using test_support::Outcome;
using test_support::ReadFile;
using test_support::SourcePath;

// A build of the game: its machine, what its program does before the game
// (console, utility module), and the whole program.
struct Build {
  const char* name;               // "pc", "z100"
  test_support::MachineBoot boot;
  void (*start)();                // fresh game state and the build's start-up
  void (*program)();
  const char* golden;             // folder of its golden dumps, from the source root
  bool capitalNames;              // every letter of a name a capital
  char cleared, magenta;          // digits of a cleared cell's foreground, of a magenta background
};
// The build this test program runs: each build's tests link one.
extern const Build kBuild;

// Runs `body` on the build's machine after its start-up; keys and dice come
// from `script`.
int RunOnMachine(void (*body)(), const std::string& script, const Build& build = kBuild);

// Runs the whole program on a script of tests/voltrix/scripts; its
// "screen @name" lines are collected into Outcome::screens.
Outcome RunScript(const std::string& name, const Build& build = kBuild);

// The same for a script given as text; `tag` keeps its dump files apart.
Outcome RunText(const std::string& text, const std::string& tag, const host::Options& options = {},
                const Build& build = kBuild);

// Compares a dump with the build's golden NAME.txt; with VOLTRIX_UPDATE_GOLDEN
// set, writes it there instead.
void ExpectGolden(const std::string& name, const std::string& dump, const Build& build = kBuild);

// A player's name as the build shows it.
std::string Shown(const std::string& name, const Build& build = kBuild);
// The round points as the ROUND POINTS box shows them, from a dump.
std::string RoundPoints(const std::string& dump);
// A blank screen, white on black: how the program leaves it on N and Q.
void ExpectClearedScreen(const std::string& dump, const Build& build = kBuild);

}  // namespace voltrix_test
