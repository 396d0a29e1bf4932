// Test support shared by every machine and program: headless runs of a
// program from a script in this process, with the script's "screen @name"
// dumps collected, screen text by cell, and golden files.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/options.h"

namespace test_support {

// A machine's boot: it starts the machine under the host and runs `program`.
using MachineBoot = int (*)(void (*program)());

// Runs `body` as the program of `machine`; keys and draws come from `script`.
int RunOnMachine(MachineBoot machine, void (*body)(), const std::string& script,
                 const host::Options& options = {});

struct Outcome {
  int exitCode = 0;
  std::map<std::string, std::string> screens;  // "screen @name" dumps
  std::string final;                           // the last screen
  std::vector<std::string> trace;
};
// Runs a whole program (`boot` starts machine and program) on a script text;
// its "screen @name" lines are collected into Outcome::screens. `tag` keeps
// the dump files of different tests apart.
Outcome RunScriptText(int (*boot)(), const std::string& text, const std::string& tag,
                      const host::Options& options = {});

// The text of the cell row (1-based), columns from..from+count-1.
std::string Cells(const host::Screen& s, int row, int from, int count);
// The same from a text dump: its character block.
std::string DumpRow(const std::string& dump, int row);

// Compares a dump with the golden file at `relative` (from the source root);
// with VOLTRIX_UPDATE_GOLDEN set, writes it there instead.
void ExpectGolden(const std::string& relative, const std::string& dump);

std::string SourcePath(const std::string& relative);
std::string ReadFile(const std::string& path);

}  // namespace test_support
