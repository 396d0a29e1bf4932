// Draws lines of text from a stroked-font .CHR file into a PNG, scaled as the
// graphics library scales them (character size / 4), to look at a converted font.
//
// usage: chrpreview FONT.CHR SIZE OUT.png "line" ["line"...]
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fonts/chr.h"

namespace {

// Works in two passes over the text arguments: the first measures each line to size the canvas,
// the second draws the glyphs' strokes into it, and the grey rows then go to libpng. Both passes
// skip the same characters, so the measured width fits what is drawn. The failures checked for end
// in Fail, with exit code 1.
[[noreturn]] void Fail(const std::string& why) {
  std::cerr << "chrpreview: " << why << "\n";
  std::exit(1);
}

struct Canvas {
  int width, height;
  std::vector<uint8_t> pixels;  // 0 ink, 255 paper
  // Drops points outside the canvas, so a stroke may overhang its glyph's cell.
  void Plot(int x, int y) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = 0;
  }
  // Bresenham's line for every direction, both ends plotted. From (0,0) to (3,1) it visits (0,0),
  // (1,0), (2,1), (3,1).
  void Line(int x0, int y0, int x1, int y1) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    for (int err = dx + dy;;) {
      Plot(x0, y0);
      if (x0 == x1 && y0 == y1) break;
      // Taken once, so both tests see the error from before this step.
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) Fail("usage: chrpreview FONT.CHR SIZE OUT.png \"line\"...");
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::optional<fonts::chr::Font> font = fonts::chr::Read(d);
  if (!font) Fail("not a stroked-font image, or its tables or strokes run past its end");
  // Text that is no number gives 0 from atoi, raised here to 1.
  const int size = std::max(1, std::atoi(argv[2]));
  const int lineHeight = (font->TopHeight + font->Descent + 1) * size / 4 + 4;

  Canvas c{0, lineHeight * (argc - 4) + 8, {}};
  for (int i = 4; i < argc; ++i) {
    int w = 0;
    for (const char* p = argv[i]; *p; ++p) {
      const int g = fonts::chr::GlyphIndex(*font, static_cast<uint8_t>(*p));
      if (g >= 0) w += fonts::chr::Width(*font, g);
    }
    // Scaling the sum never gives less than the pen's per-glyph rounding: two widths of 13 at size
    // 3 measure 19 but advance 9 + 9 = 18. The 16 leaves 8 pixels on each side.
    c.width = std::max(c.width, w * size / 4 + 16);
  }
  c.pixels.assign(static_cast<size_t>(c.width) * c.height, 255);

  for (int i = 4; i < argc; ++i) {
    int penX = 8;
    const int penY = 4 + (i - 4) * lineHeight + font->TopHeight * size / 4;
    for (const char* p = argv[i]; *p; ++p) {
      const int g = fonts::chr::GlyphIndex(*font, static_cast<uint8_t>(*p));
      if (g < 0) continue;
      int x = penX, y = penY;
      fonts::chr::ForEachStroke(*font, g, [&](const fonts::chr::Stroke& s) {
        // Measured from the glyph's origin, not the last point, so rounding does not build up;
        // font y runs upward from the baseline penY.
        const int nx = penX + s.X * size / 4, ny = penY - s.Y * size / 4;
        if (s.Draw) c.Line(x, y, nx, ny);
        x = nx, y = ny;
      });
      penX += fonts::chr::Width(*font, g) * size / 4;
    }
  }

  FILE* f = std::fopen(argv[3], "wb");
  if (!f) Fail(std::string("cannot write ") + argv[3]);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // A later libpng error jumps back here with a nonzero value, so this must precede the write
  // calls.
  if (!png || !info || setjmp(png_jmpbuf(png))) Fail("libpng failed");
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(c.width), static_cast<png_uint_32>(c.height), 8,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < c.height; ++y) png_write_row(png, &c.pixels[static_cast<size_t>(y) * c.width]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return 0;
}
