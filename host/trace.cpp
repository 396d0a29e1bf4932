// Trace writing. A sweep (a run of three or more tones a constant 1 Hz apart)
// is held back until the run breaks, so its folded line can still be written.
#include "host/trace.h"

#include <cstdlib>

namespace host::trace {

State state;

namespace {

// Nothing is kept anywhere: a run without a trace builds no lines.
bool Unkept() { return !state.file && !state.keepLines; }

void Write(const std::string& line) {
  if (state.keepLines) state.lines.push_back(line);
  if (state.file) {
    std::fputs(line.c_str(), state.file);
    std::fputc('\n', state.file);
    std::fflush(state.file);  // an abrupt end keeps every decided line
  }
}

std::vector<std::string> RunLines(const std::vector<State::Step>& run) {
  std::vector<std::string> out;
  if (run.size() >= 3) {
    out.push_back(std::to_string(run.front().ms) + " sweep " + std::to_string(run.front().hz) + " " +
                  std::to_string(run.back().hz) + " " + std::to_string(run.back().ms - run.front().ms));
  } else {
    for (const auto& s : run) out.push_back(std::to_string(s.ms) + " tone " + std::to_string(s.hz));
  }
  return out;
}

}  // namespace

bool Open(const std::string& path, bool keepLines) {
  Reset();
  state.keepLines = keepLines;
  if (path.empty()) return true;
  state.file = std::fopen(path.c_str(), "w");
  return state.file != nullptr;
}

void Tone(int64_t ms, int hz) {
  if (Unkept()) return;
  auto& run = state.run;
  bool extends = false;
  if (run.size() == 1) {
    extends = std::abs(hz - run[0].hz) == 1;
  } else if (run.size() >= 2) {
    extends = hz - run.back().hz == run[1].hz - run[0].hz;
  }
  if (!extends) Flush();
  run.push_back({ms, hz});
}

void Event(int64_t ms, const std::string& what) {
  if (Unkept()) return;
  Flush();
  Write(std::to_string(ms) + " " + what);
}

void Flush() {
  for (const auto& line : RunLines(state.run)) Write(line);
  state.run.clear();
}

std::vector<std::string> Lines() {
  std::vector<std::string> out = state.lines;
  for (const auto& line : RunLines(state.run)) out.push_back(line);
  return out;
}

void Close() {
  Flush();
  if (state.file) std::fclose(state.file);
  state.file = nullptr;
}

void Reset() {
  if (state.file) std::fclose(state.file);
  state = State{};
}

}  // namespace host::trace
