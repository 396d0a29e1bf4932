// The host's command line: the options of every program, and what a program
// tells the host about itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"

namespace host {

enum class Display : uint8_t { Auto, Window, Terminal, Headless };
// How the window scales the frame: whole numbers then a smooth step to the
// shape, whole numbers only, or the nearest machine pixel.
enum class Scaling : uint8_t { Sharp, Integer, Nearest };

struct Options {
  Display display = Display::Auto;
  std::string script;             // --script=FILE ("" none)
  std::optional<uint32_t> seed;   // --seed=N
  std::optional<DateTime> date;   // --date (year, month, day only)
  std::optional<DateTime> time;   // --time (hour, minute, second only)
  uint32_t heap = kDefaultHeapSize;  // --heap=BYTES
  std::string dataDir;            // --data-dir=DIR ("" default)
  std::string screen;             // --screen=FILE
  std::string png;                // --png=FILE
  std::string trace;              // --trace=FILE
  double hold = -1;               // --hold=S; -1 until a key or click
  int scale = 0;                  // --scale=N; 0 choose
  std::optional<Scaling> scaling; // --scaling=MODE; unset: as last time
  bool fullscreen = false;
  std::string record;             // --record=FILE
  bool help = false, version = false;
  std::vector<std::string> args;  // the program's own arguments
  uint16_t maxCode = 0xFFFF;      // not an option: the machine's widest `code` (ProgramInfo)
};

// A program as the host starts it.
struct ProgramInfo {
  const char* name;     // "voltrix-pc"
  const char* machine;  // "IBM PC"
  const char* dosName;  // "VOLTRIX.EXE"
  const char* keys;     // the program's keys, for --help
  int (*boot)();        // starts the machine and runs the program; the exit code
  const char* machineKeys = nullptr;  // which host keys give the machine's own, for --help
  uint16_t maxCode = 0xFFFF;          // the widest raw key code a script may give (Z-100: FF)
  const char* version = nullptr;      // the program's own, as it shows it ("V1.20")
};

// Parses argv. On error returns false with a one-line message in `error`.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error);

// The whole life of a program: options, front end, run, dumps, exit code.
int Main(int argc, const char* const* argv, const ProgramInfo& info);

}  // namespace host
