// libFuzzer target: arbitrary bytes as a stroked-font image. Identification
// and the bounds check must never read outside the bytes, the check must
// accept exactly the images whose every glyph's strokes end inside them (a
// plain walk of each run decides that here), and the strokes of an accepted
// image must decode without leaving it. The bytes are copied to a block of
// exactly their size so that any read past them is caught.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "fonts/chr.h"

namespace chr = fonts::chr;

namespace {

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "chr fuzz: %s\n", what);
  std::abort();
}

unsigned Word(const uint8_t* p) { return p[0] | (p[1] << 8); }

// Glyph by glyph, stroke by stroke, as a drawing loop without the check would go.
bool EveryRunEnds(std::span<const uint8_t> image) {
  if (image.size() < chr::kOffsetTable || std::memcmp(image.data(), chr::kSignature, sizeof chr::kSignature) != 0)
    return false;
  const size_t count = Word(&image[chr::kCharCount]), strokes = chr::kOffsetTable + 3 * count;
  if (strokes > image.size()) return false;
  for (size_t i = 0; i < count; ++i) {
    size_t at = strokes + Word(&image[chr::kOffsetTable + 2 * i]);
    while (at + 1 < image.size() && image[at] != 0) at += 2;
    if (at + 1 >= image.size()) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
  if (size > 0) std::memcpy(copy.get(), data, size);
  const std::span<const uint8_t> image(copy.get(), size);

  const int number = chr::Identify(image);
  if (number < chr::kNotStroked || number > chr::kOtherFont) Fault("font number out of range");
  const std::optional<chr::Font> font = chr::Read(image);
  if (font.has_value() != EveryRunEnds(image)) Fault("the bounds check disagrees with a walk of the runs");
  if (!font) return 0;

  for (int glyph = 0; glyph < font->CharCount; ++glyph) {
    if (font->Widths + static_cast<size_t>(glyph) >= size) Fault("width outside the image");
    (void)chr::Width(*font, glyph);
    const size_t first = static_cast<size_t>(chr::FirstStroke(*font, glyph) - copy.get());
    size_t strokes = 0;
    chr::ForEachStroke(*font, glyph, [&](const chr::Stroke& s) {
      if (s.X < 0 || s.X > chr::kMaxX || s.Y < chr::kMinY || s.Y > chr::kMaxY) Fault("stroke out of range");
      ++strokes;
    });
    if (first + 2 * strokes > size) Fault("strokes run past the image");
  }
  return 0;
}
