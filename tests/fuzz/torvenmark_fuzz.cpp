// libFuzzer target: the hidden-fleet game played whole from Z-100 key codes,
// clicks of either button anywhere on the screen and rigged draws. Every run
// must end by the game's own quit (0), a break (35) or the script running
// out (255).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/options.h"
#include "host/test_api.h"
#include "platform/z100/z100.h"
#include "torvenmark/torvenmark.h"

namespace {

// Marks that no key of the Z-100 gives alone among the fuzzer's bytes.
constexpr uint8_t kDraw = 0xFF;        // then the draw (below 4, under every bound the game uses)
constexpr uint8_t kLeftClick = 0xFE;   // then x / 2.5 and y
constexpr uint8_t kRightClick = 0xFD;
constexpr size_t kMaxLines = 300;      // keeps each run short

int Boot() { return z100::Boot(&torvenmark::Program); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string script;
  size_t lines = 0;
  for (size_t i = 0; i < size && lines < kMaxLines; ++i, ++lines) {
    const uint8_t b = data[i];
    if (b == kDraw && i + 1 < size) {
      script += "random " + std::to_string(data[++i] % 4) + "\n";
    } else if ((b == kLeftClick || b == kRightClick) && i + 2 < size) {
      const int x = data[i + 1] * 5 / 2, y = data[i + 2] % 225;
      i += 2;
      script += std::string("click ") + (b == kLeftClick ? "left " : "right ") + std::to_string(x) + " " +
                std::to_string(y) + "\n";
    } else {
      script += std::string("code ") + kHex[b >> 4] + kHex[b & 15] + "\n";
    }
  }
  host::Options options;
  options.maxCode = z100::kMaxKeyCode;
  const int code = host::test::RunHeadless(options, script, &Boot);
  if (code != 0 && code != 35 && code != 255) {
    std::fprintf(stderr, "torvenmark fuzz: the game ended with exit code %d\n", code);
    std::abort();
  }
  return 0;
}
