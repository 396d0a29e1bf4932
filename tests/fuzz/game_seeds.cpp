// Writes the seeds of a whole-game fuzz target: each input script named, as
// the fuzz input that plays the same keys, codes, clicks, waits and draws.
// usage: game_seeds pc|z100|z100-mouse FOLDER SCRIPT...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/script.h"
#include "tests/fuzz/events.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: game_seeds pc|z100|z100-mouse FOLDER SCRIPT...\n");
    return 2;
  }
  const std::string machine = argv[1];
  if (machine != "pc" && machine != "z100" && machine != "z100-mouse") {
    std::fprintf(stderr, "game_seeds: no machine '%s' (pc, z100 or z100-mouse)\n", argv[1]);
    return 2;
  }
  const game_fuzz::Format format{machine == "pc", machine == "z100-mouse", 256};
  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);
  for (int i = 3; i < argc; ++i) {
    host::script::Script script;
    std::string error;
    if (!host::script::Load(argv[i], script, error)) {
      std::fprintf(stderr, "game_seeds: %s\n", error.c_str());
      return 1;
    }
    const std::filesystem::path out = folder / std::filesystem::path(argv[i]).stem();
    std::ofstream(out, std::ios::binary) << game_fuzz::InputOf(format, script);
  }
  return 0;
}
