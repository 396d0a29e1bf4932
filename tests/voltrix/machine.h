// Test support: the PC build of VOLTRIX run headless in this process, either
// whole from a script or as a test body on the machine, and its screen dumps
// compared with golden files.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/host.h"

namespace voltrix_test {

// Runs `body` on the PC machine after the console and utility module have
// started and the game state is fresh; keys and dice come from `script`.
int RunOnMachine(void (*body)(), const std::string& script);

struct Outcome {
  int exitCode = 0;
  std::map<std::string, std::string> screens;  // "screen @name" dumps
  std::string final;                           // the last screen
  std::vector<std::string> trace;
};
// Runs the whole program on a script of tests/voltrix/scripts; its
// "screen @name" lines are collected into Outcome::screens.
Outcome RunScript(const std::string& name);

// The text of the cell row (1-based), columns from..from+count-1.
std::string Cells(const host::Screen& s, int row, int from, int count);
// The same from a text dump: its character block.
std::string DumpRow(const std::string& dump, int row);

// Compares a dump with tests/voltrix/golden/NAME.txt; with VOLTRIX_UPDATE_GOLDEN
// set, writes it there instead.
void ExpectGolden(const std::string& name, const std::string& dump);

std::string SourcePath(const std::string& relative);
std::string ReadFile(const std::string& path);

}  // namespace voltrix_test
