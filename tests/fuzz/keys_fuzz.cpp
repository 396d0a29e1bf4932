// libFuzzer target: the PC game played whole from BIOS key words and rigged
// die draws. Every run must end by the game's quit (0), or when the script
// runs out or a break ends it (255).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/voltrix/machine.h"
#include "voltrix/voltrix.h"

namespace {

constexpr uint8_t kDrawMark = 0xFF;  // no key has this scan code
constexpr size_t kMaxLines = 400;    // keeps each run short

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char kHex[] = "0123456789ABCDEF";
  // Two bytes a line: FF rigs the next draw (the second byte mod 6), any
  // other pair is a key word, scan code first.
  std::string script;
  for (size_t i = 0; i + 1 < size && i / 2 < kMaxLines; i += 2) {
    if (data[i] == kDrawMark) {
      script += "random " + std::to_string(data[i + 1] % 6) + "\n";
    } else {
      script += "code ";
      for (uint8_t b : {data[i], data[i + 1]}) {
        script += kHex[b >> 4];
        script += kHex[b & 15];
      }
      script += "\n";
    }
  }
  const int code = voltrix_test::RunOnMachine(&voltrix::RunGame, script);
  if (code != 0 && code != 255) {
    std::fprintf(stderr, "keys fuzz: the game ended with exit code %d\n", code);
    std::abort();
  }
  return 0;
}
