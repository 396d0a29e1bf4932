// libFuzzer target: QUOMBEX played whole from Z-100 key codes, clicks of
// either button anywhere on the screen and rigged dice. Every run must end by
// the game's own quit (0), Q at the reroll selection (1), a break (35) or the
// script running out (255), with the card's bonus rule intact.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/options.h"
#include "host/test_api.h"
#include "platform/z100/z100.h"
#include "quombex/quombex.h"

namespace {

// Marks that no key of the Z-100 gives alone among the fuzzer's bytes.
constexpr uint8_t kDie = 0xFF;         // then the face, as the byte mod 6
constexpr uint8_t kLeftClick = 0xFE;   // then the text column and row
constexpr uint8_t kRightClick = 0xFD;
constexpr size_t kMaxLines = 600;      // room for a whole game of one player

int Boot() { return z100::Boot(&quombex::QuombexMain); }

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "quombex keys fuzz: %s\n", why.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    std::string d = std::filesystem::temp_directory_path() / ("quombex-keys-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  static const char kHex[] = "0123456789ABCDEF";
  std::string script;
  size_t lines = 0;
  for (size_t i = 0; i < size && lines < kMaxLines; ++i, ++lines) {
    const uint8_t b = data[i];
    if (b == kDie && i + 1 < size) {
      script += "random " + std::to_string(data[++i] % 6) + "\n";
    } else if ((b == kLeftClick || b == kRightClick) && i + 2 < size) {
      const int column = data[i + 1] % 80 + 1, row = data[i + 2] % 25 + 1;
      i += 2;
      script += std::string("cell ") + (b == kLeftClick ? "left " : "right ") + std::to_string(column) + " " +
                std::to_string(row) + "\n";
    } else {
      script += std::string("code ") + kHex[b >> 4] + kHex[b & 15] + "\n";
    }
  }
  std::filesystem::remove(dir + "/QUOMBEX.SCO");
  std::filesystem::remove(dir + "/QUOMBEX.HST");
  host::Options options;
  options.maxCode = z100::kMaxKeyCode;
  options.dataDir = dir;
  const int code = host::test::RunHeadless(options, script, &Boot);
  if (code != 0 && code != 1 && code != 35 && code != 255) Fail("exit code " + std::to_string(code));
  for (int p = 1; p <= quombex::state.playerCount; ++p) {
    const quombex::Player& player = quombex::state.players[p];
    if (player.upperBonus != (player.upperTotal >= quombex::kUpperBonusThreshold ? quombex::kUpperBonus : 0)) {
      Fail("the upper bonus of player " + std::to_string(p) + " does not follow its upper total");
    }
  }
  return 0;
}
