// libFuzzer target: arbitrary bytes as a stroked-font image for the Z-100
// graphics library, on the headless Z-100. The bytes are registered from
// memory (a block of exactly their size, so a read past it is caught) and
// stand as each of the four font files in the current directory; whatever
// is accepted draws every character code in both directions at several
// sizes. A refusal must leave the previous font and no heap block behind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include <unistd.h>

#include "fonts/chr.h"
#include "graphics/graphics.h"
#include "host/options.h"
#include "host/test_api.h"
#include "platform/runtime/runtime.h"
#include "platform/z100/z100.h"

namespace chr = fonts::chr;

namespace {

const char* const kFiles[] = {"TRIP.CHR", "LITT.CHR", "SANS.CHR", "GOTH.CHR"};

std::span<const uint8_t> input;

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "graphics font fuzz: %s\n", what);
  std::abort();
}

// Every character code, in both directions, small and large, from a pen
// that puts part of the text off the screen.
void DrawEverything(std::initializer_list<uint16_t> sizes) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  const uint16_t font = graphics::state.FontNumber;
  for (uint16_t size : sizes) {
    for (uint16_t direction : {graphics::kHorizontal, graphics::kVertical}) {
      graphics::SelectFont(font, direction, size);
      graphics::MovePen(-20, 150);
      graphics::DrawText(all);
      graphics::TextPixelWidth(all);
      graphics::TextPixelHeight(all);
    }
  }
}

void Program() {
  graphics::Reset();
  int16_t driver = 0, mode = 0;
  graphics::InitGraph(driver, mode, "");
  const std::optional<chr::Font> read = chr::Read(input);
  const int named = chr::Identify(input);
  const bool usable = read && named >= chr::kTriplex && named <= chr::kGothic;

  std::unique_ptr<uint8_t[]> image(new uint8_t[input.size()]);
  if (!input.empty()) std::memcpy(image.get(), input.data(), input.size());
  const int16_t attached = graphics::AttachFont(image.get(), input.size());
  if ((attached > 0) != usable || (usable && attached != named)) Fault("AttachFont disagrees with the reader");
  if (attached < 0 && attached != graphics::kInvalidFont) Fault("AttachFont refused with another code");
  graphics::TakeGraphError();
  if (attached > 0) {
    graphics::SelectFont(static_cast<uint16_t>(attached), 0, 4);
    DrawEverything({1, 9});
  }

  // The same bytes read from each font file that was not registered.
  for (uint16_t font = 1; font <= 4; ++font) {
    if (font == attached) continue;
    graphics::SelectFont(0, 0, 1);
    graphics::SelectFont(font, 0, 4);
    const int16_t code = graphics::TakeGraphError();
    if (code == graphics::kOk) {
      if (!read || graphics::state.FontNumber != font) Fault("a file font taken that the reader refuses");
      DrawEverything({4});
    } else {
      if (code != graphics::kInvalidFont || read) Fault("a file refused with the wrong code");
      if (graphics::state.FontNumber != 0 || runtime::state.HeapUsed != 0) Fault("a refused file left something");
    }
  }
  graphics::ResetGraphState();
  if (runtime::state.HeapUsed != 0) Fault("the file image was not given back");
}

int Boot() { return z100::Boot(&Program); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    const auto d = std::filesystem::temp_directory_path() / ("graphics-font-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string();
  }();
  for (const char* name : kFiles)
    std::ofstream(dir + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                            static_cast<std::streamsize>(size));
  input = {data, size};
  host::Options o;
  o.dataDir = dir;
  if (host::test::RunHeadless(o, "", &Boot) != 0) Fault("the program did not end normally");
  return 0;
}
