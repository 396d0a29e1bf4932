// The whole-game fuzz driver: the input's events as a script, one headless
// run of the linked program over it, its invariants checked at each event it
// takes and at its end.
#include "tests/fuzz/game_fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "host/test_api.h"

namespace game_fuzz {

namespace {

constexpr size_t kMaxEvents = 1000;  // a long game, yet a run stays short

const Target* playing = nullptr;

// The machine's sink behind the checks: the game is waiting whenever an
// event comes, so its state must hold together then.
void CheckedSink(const host::InputEvent& ev) {
  if (ev.type != host::InputEvent::Type::Move && ev.type != host::InputEvent::Type::Release) playing->check();
  playing->sink(ev);
}

void CheckedProgram() {
  host::SetInputSink(&CheckedSink);
  playing->program();
}

int Boot() { return playing->boot(&CheckedProgram); }

std::string dataDir;

void RemoveDataDir() {
  std::error_code ignored;
  std::filesystem::remove_all(dataDir, ignored);
}

// The data folder of this process, gone when it ends.
const std::string& DataDir() {
  if (dataDir.empty()) {
    dataDir = (std::filesystem::temp_directory_path() / ("game_fuzz." + std::to_string(::getpid()))).string();
    RemoveDataDir();
    std::filesystem::create_directories(dataDir);
    std::atexit(&RemoveDataDir);
  }
  return dataDir;
}

// Starts the session a run leaves behind afresh with no input: what the run
// allocated is then freed within the run, so that the fuzzer's count of
// allocations against frees tells a leak from the last run's script.
void Idle(const host::Options& o) {
  if (!host::test::Begin(o, "", nullptr, false)) Fault("the idle session did not start");
  host::test::End();
}

}  // namespace

int Play(const Target& target, const uint8_t* data, size_t size) {
  playing = &target;
  host::Options o;
  o.display = host::Display::Headless;
  o.seed = 1;
  o.dataDir = DataDir();
  target.begin();
  // No dumps, no trace file and no final picture: only the run itself.
  std::string error;
  if (!host::test::Begin(o, ScriptOf(target.format, data, size, kMaxEvents), &error, false)) Fault(error);
  const int code = Boot();
  host::test::End();
  Idle(o);
  target.end(code);
  return code;
}

void Fault(const std::string& what) {
  std::fprintf(stderr, "%s fuzz: %s\n", playing ? playing->name : "game", what.c_str());
  std::abort();
}

}  // namespace game_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  game_fuzz::Play(game_fuzz::kTarget, data, size);
  return 0;
}
