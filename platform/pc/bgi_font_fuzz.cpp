// libFuzzer target: arbitrary bytes as a stroked-font image, registered and,
// when accepted, drawn in both directions at several sizes. The image is
// copied to a block of exactly its size so that any read past it is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/pc/bgi.h"
#include "platform/pc/pc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pc::Reset();
  bgi::Reset();
  bgi::RegisterDriver(bgi::kCgaDriver);
  int driver = bgi::kCga, mode = bgi::kCgaC2;
  bgi::InitGraph(driver, mode, "");

  std::unique_ptr<uint8_t[]> image(new uint8_t[size]);
  if (size > 0) std::memcpy(image.get(), data, size);
  int font = bgi::RegisterFont(image.get(), size);
  if (font > 0) {
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    for (int charSize : {1, 4, 7, 10}) {
      for (int direction : {bgi::kHorizontal, bgi::kVertical}) {
        bgi::SetTextStyle(font, direction, charSize);
        bgi::OutTextXY(-20, 150, all);
        bgi::OutTextXY(300, 5, all);
        bgi::TextWidth(all);
        bgi::TextHeight(all);
      }
    }
  }
  bgi::CloseGraph();
  return 0;
}
