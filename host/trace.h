// The trace of sounds and the end: one line per event, written as it is
// decided, with runs of 1 Hz tone steps folded into one sweep line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace host::trace {

struct State {
  std::FILE* file = nullptr;
  bool keepLines = false;          // tests read the lines back
  std::vector<std::string> lines;  // decided lines, when kept
  struct Step { int64_t ms; int hz; };
  std::vector<Step> run;           // tones that may still fold into a sweep
};
extern State state;

// Starts a trace; `path` may be empty (lines kept in memory only, if asked).
bool Open(const std::string& path, bool keepLines);
void Tone(int64_t ms, int hz);
void Event(int64_t ms, const std::string& what);  // "silence", "bell", "exit 3"
// Writes out a pending run of tones.
void Flush();
// The lines so far, a pending run as it would be written.
std::vector<std::string> Lines();
void Close();
void Reset();

}  // namespace host::trace
