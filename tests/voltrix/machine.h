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
  const char* name;               // "pc"
  test_support::MachineBoot boot;
  void (*start)();                // fresh game state and the build's start-up
  void (*program)();
  const char* golden;             // folder of its golden dumps, from the source root
};
extern const Build kPcBuild;

// Runs `body` on the build's machine after its start-up; keys and dice come
// from `script`.
int RunOnMachine(void (*body)(), const std::string& script, const Build& build = kPcBuild);

// Runs the whole program on a script of tests/voltrix/scripts; its
// "screen @name" lines are collected into Outcome::screens.
Outcome RunScript(const std::string& name, const Build& build = kPcBuild);

// Compares a dump with the build's golden NAME.txt; with VOLTRIX_UPDATE_GOLDEN
// set, writes it there instead.
void ExpectGolden(const std::string& name, const std::string& dump, const Build& build = kPcBuild);

}  // namespace voltrix_test
