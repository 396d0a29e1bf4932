// Test support for QUOMBEX: the program run headless in this process from a
// script with a fresh data folder, test bodies run on the Z-100 after the
// game's start-up, scripts built from turns, and the game's golden dumps.
#pragma once

#include <string>

#include "host/options.h"
#include "tests/support/harness.h"

namespace quombex_test {

using test_support::Cells;
using test_support::DumpRow;
using test_support::Outcome;
using test_support::ReadFile;

// An empty data folder of its own for the test `tag`.
std::string FreshDataDir(const std::string& tag);

// Runs the whole program on a script text; "screen @name" dumps are
// collected. Without a data folder in `options` a fresh one is used.
Outcome Play(const std::string& script, const std::string& tag, host::Options options = {});

// Runs `body` on the Z-100 after the console, the mouse and the glyph output
// have started, as the program has them; the exit code.
int RunBody(void (*body)(), const std::string& script = "", host::Options options = {});

// Script pieces: players entered by name; one turn rolled with `dice`
// ("3 3 3 3 3"), taken as it is and scored in `category`.
std::string Players(std::initializer_list<const char*> names);
std::string Turn(const std::string& dice, char category);
// After the last turn: any key at the statistics, then the play-again answer.
std::string EndOfGame(const std::string& answer = "N");

// Compares a dump with tests/quombex/golden/NAME.txt (VOLTRIX_UPDATE_GOLDEN
// writes it instead).
void ExpectGolden(const std::string& name, const std::string& dump);

// Columns from..from+count-1 (1-based) of a dump's character row, in UTF-8.
std::string DumpCells(const std::string& dump, int row, int from, int count);

bool Contains(const std::string& text, const std::string& part);

// One top-ten entry as the file holds it: score, then name and date with
// their length bytes, unused bytes zero.
std::string Entry(int score, const std::string& name, const std::string& date);
// The table a first start writes: ten empty entries.
std::string EmptyRecord();
// A full table: scores 100, 90, ... 10 by players P1..P10.
std::string Ladder();

}  // namespace quombex_test
