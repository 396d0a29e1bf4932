// libFuzzer target: QUOMBEX's data files as outside input. The bytes stand
// for both the top-ten file and the history; the program loads the top ten,
// enters a player, saves it, shows the all-time highs and appends the
// history. A file shorter than the record must end the program with the
// read error and stay as it was; any other must give a whole new record
// (the bytes after it as they were) and the old history with the new line
// after it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "host/options.h"
#include "host/test_api.h"
#include "mouse/mouse.h"
#include "platform/runtime/runtime.h"
#include "platform/z100/z100.h"
#include "quombex/quombex.h"

namespace {

constexpr int kReadPastEnd = 100;

void Body() {
  quombex::Reset();
  console::Reset();
  mouse::Reset();
  console::ConsoleInit();
  mouse::MouseInit();
  console::AssignConsoleOut(runtime::Output);
  runtime::Rewrite(runtime::Output);
  quombex::LoadTopTen();
  quombex::state.playerCount = 1;
  quombex::state.players[1].name = "Fuzz";
  quombex::state.players[1].grandTotal = 301;
  quombex::CheckTopTen();
  quombex::AppendHistory();
}

int Boot() { return z100::Boot(&Body); }

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "quombex fuzz: %s\n", why);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    std::string d = std::filesystem::temp_directory_path() / ("quombex-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string sco = dir + "/QUOMBEX.SCO", hst = dir + "/QUOMBEX.HST";
  std::ofstream(sco, std::ios::binary | std::ios::trunc) << bytes;
  std::ofstream(hst, std::ios::binary | std::ios::trunc) << bytes;
  host::Options o;
  o.dataDir = dir;
  const int code = host::test::RunHeadless(o, "", &Boot);
  if (size < quombex::kTopTenBytes) {
    if (code != kReadPastEnd) Fail("a short top-ten file did not end with the read error");
    if (Read(sco) != bytes) Fail("a short top-ten file was changed");
    return 0;
  }
  if (code != 0) Fail("a whole top-ten record did not load");
  const std::string now = Read(sco);
  if (now != bytes && (now.size() != size || now.compare(quombex::kTopTenBytes, std::string::npos, bytes,
                                                          quombex::kTopTenBytes) != 0)) {
    Fail("the top ten is neither old nor one new record with the old bytes after it");
  }
  if (Read(hst) != bytes + "04/05/1988  Fuzz  301\r\n") Fail("the history lost or mixed its lines");
  return 0;
}
