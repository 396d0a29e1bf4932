// The font table: stroked-font images registered from memory or read whole
// from a .CHR file in the current directory, and the selection of the font,
// direction and size that text is drawn in.
#include <optional>
#include <span>

#include "fonts/chr.h"
#include "graphics/graphics.h"
#include "graphics/private.h"
#include "platform/dos/dos.h"
#include "platform/runtime/runtime.h"

namespace graphics {

namespace chr = fonts::chr;

namespace {

// The runtime's error for a read that ends short of the file's end.
constexpr int kReadPastEnd = 100;
constexpr uint32_t kLargestImage = 0xFFFF;  // a heap block's limit

// Which font an image is by the name in its descriptive text: 1..4, 0 for
// no stroked font, 5 for another name.
int IdentifyFont(std::span<const uint8_t> image) { return chr::Identify(image); }

// Reads the named file whole into a heap block that the library then owns.
// A file that is no complete stroked-font image is refused before any of its
// tables is used: kInvalidFont, the previous font stays.
bool LoadFontFile(std::string_view name) {
  const int handle = dos::Open(name, dos::kRead);
  if (handle < 0) {
    state.ResultCode = kFontNotFound;
    return false;
  }
  const long size = dos::Seek(handle, 0, 2);
  const long start = size < 0 ? size : dos::Seek(handle, 0, 0);
  if (start < 0) {
    dos::Close(handle);
    runtime::RunError(static_cast<int>(-start));
  }
  if (size > kLargestImage) {
    dos::Close(handle);
    state.ResultCode = kInvalidFont;
    return false;
  }
  auto* block = static_cast<uint8_t*>(runtime::GetMem(static_cast<uint16_t>(size)));
  if (block == nullptr) {
    dos::Close(handle);
    state.ResultCode = kNoFontMem;
    return false;
  }
  const int got = dos::Read(handle, block, static_cast<int>(size));
  dos::Close(handle);
  if (got != size) {
    runtime::FreeMem(block, static_cast<uint16_t>(size));
    runtime::RunError(got < 0 ? -got : kReadPastEnd);
  }
  if (!chr::Read(std::span<const uint8_t>(block, static_cast<size_t>(size)))) {
    runtime::FreeMem(block, static_cast<uint16_t>(size));
    state.ResultCode = kInvalidFont;
    return false;
  }
  detail::ReleaseFontFile();
  state.FontImage = block;
  state.FontImageSize = static_cast<uint16_t>(size);
  return true;
}

}  // namespace

void detail::ReleaseFontFile() {
  if (state.FontImageSize == 0) return;
  // The current image is the block the library read: its own to give back.
  runtime::FreeMem(const_cast<uint8_t*>(state.FontImage), state.FontImageSize);
  state.FontImage = nullptr;
  state.FontImageSize = 0;
}

int16_t AttachFont(const void* image, size_t size) {
  const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(image), image ? size : 0);
  const int font = IdentifyFont(bytes);
  if (font < chr::kTriplex || font > chr::kGothic || !chr::Read(bytes)) {
    state.ResultCode = kInvalidFont;
    return kInvalidFont;
  }
  FontEntry& entry = state.FontTable[font];
  entry.Image = bytes.data();
  entry.ImageSize = static_cast<uint32_t>(size);
  entry.InMemory = true;
  return static_cast<int16_t>(font);
}

void SelectFont(uint16_t font, uint16_t direction, uint16_t size) {
  if (font >= kFontCount) {
    state.ResultCode = kInvalidFont;
    return;
  }
  state.TextDirection = direction;
  state.CharSize = size;
  const FontEntry& entry = state.FontTable[font];
  if (entry.InMemory) {
    detail::ReleaseFontFile();
    state.FontImage = entry.Image;
  } else if (font != state.FontNumber && !LoadFontFile(entry.FileName)) {
    return;
  }
  state.MulX = static_cast<uint8_t>(entry.MulX);
  state.MulY = static_cast<uint8_t>(entry.MulY);
  state.DivX = static_cast<uint8_t>(entry.DivX);
  state.DivY = static_cast<uint8_t>(entry.DivY);
  if (font == kDefaultFont) state.TopHeight = static_cast<int16_t>(entry.FirstCharOrTop);
  else state.FirstChar = entry.FirstCharOrTop;
  state.FontNumber = font;
  if (size == 0) {
    state.MulX = state.UserRatios[0];
    state.DivX = state.UserRatios[1];
    state.MulY = state.UserRatios[2];
    state.DivY = state.UserRatios[3];
    state.CharSize = 1;
  }
  if (font == kDefaultFont) return;
  // The image passed the reader's check when it was attached or loaded; its
  // header and table places come from the same reader.
  const size_t bytes = entry.InMemory ? entry.ImageSize : state.FontImageSize;
  const std::optional<chr::Font> f = chr::Read(std::span<const uint8_t>(state.FontImage, bytes));
  state.CharCount = f ? static_cast<uint16_t>(f->CharCount) : 0;
  state.TopHeight = f ? static_cast<int16_t>(f->TopHeight) : 0;
  state.Descent = f ? static_cast<int16_t>(f->Descent) : 0;
  state.OffsetTable = state.FontImage + chr::kOffsetTable;
  state.WidthTable = f ? state.FontImage + f->Widths : state.OffsetTable;
  state.StrokeData = f ? state.FontImage + f->Strokes : state.OffsetTable;
}

}  // namespace graphics
