// The machine's screen as a picture in the terminal: scaled to the pixels of
// the terminal cells it covers, cut into boxes of cells where it changed,
// and each box written as a sixel image or a kitty graphics image.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"

namespace host::terminal {

// The picture protocols a terminal may speak.
enum class Pictures : uint8_t { None, Sixel, Kitty };

// The screen scaled to width x height: palette indices, row by row.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::array<uint32_t, 16> palette{};
};

// Draws `screen`'s frame, with the mouse pointer over it, into `out` at
// `width` x `height`, each pixel the machine pixel under its middle.
void ComposePicture(const Screen& screen, int width, int height, Picture& out);

// A rectangle of terminal cells, counted from the picture's top left.
struct Box {
  int col = 0, row = 0, cols = 0, rows = 0;
  bool operator==(const Box&) const = default;
};

// The boxes of cells of `cellW` x `cellH` pixels in which `now` differs from
// `before` (all of it when `before` is null or of another size): each row's
// changed span, joined with the rows below it whose spans meet it. A box is
// at most `maxCols` x `maxRows` (0: no limit).
std::vector<Box> ChangedBoxes(const Picture& now, const Picture* before, int cellW, int cellH, int maxCols = 0,
                              int maxRows = 0);

// A sixel image of the pixels of `box`: the colours it uses as registers,
// runs written once with a count, the background left alone (every pixel is
// painted), so a last band shorter than six rows touches nothing below it.
void AppendSixel(std::string& out, const Picture& p, const Box& box, int cellW, int cellH);

// A kitty graphics image `id` of the pixels of `box`: RGB, zlib-compressed,
// base64 in chunks of 4096, shown over the box's cells at the cursor, which
// stays where it is; quiet, so no answer comes back.
void AppendKitty(std::string& out, const Picture& p, const Box& box, int cellW, int cellH, uint32_t id);
// Deletes kitty image `id` and its data; id 0: every image.
void AppendKittyDelete(std::string& out, uint32_t id);

void AppendBase64(std::string& out, const uint8_t* data, size_t size);

}  // namespace host::terminal
