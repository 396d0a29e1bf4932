// Test support for TORVENMARK: the program run headless in this process on
// the Z-100, whole from a script or as a test body after its start-up, with
// or without a mouse driver, and its golden screen dumps.
#pragma once

#include <string>
#include <vector>

#include "platform/z100/mouse_driver.h"
#include "tests/support/harness.h"

namespace torvenmark_test {

using z100::mouse::Driver;

// Runs the whole program on a script of tests/torvenmark/scripts; its
// "screen @name" lines are collected into Outcome::screens.
test_support::Outcome RunScript(const std::string& name, Driver driver = Driver::Loaded);

// Runs the whole program on a script text with this title font image.
test_support::Outcome RunWithFont(const std::string& script, const std::vector<uint8_t>& font);
// The program's Triplex image cut short after its header.
std::vector<uint8_t> BrokenFont();

// Runs `body` on the Z-100 after the game's start-up (console, mouse, the
// graphics library and a fresh game state); keys, clicks and draws come
// from `script`. The exit code.
int RunOnMachine(void (*body)(), const std::string& script = "");

// Compares a dump with tests/torvenmark/golden/NAME.txt; with
// VOLTRIX_UPDATE_GOLDEN set, writes it there instead.
void ExpectGolden(const std::string& name, const std::string& dump);

}  // namespace torvenmark_test
