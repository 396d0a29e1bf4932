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
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& why) {
  std::cerr << "chrpreview: " << why << "\n";
  std::exit(1);
}

struct Canvas {
  int width, height;
  std::vector<uint8_t> pixels;  // 0 ink, 255 paper
  void Plot(int x, int y) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = 0;
  }
  void Line(int x0, int y0, int x1, int y1) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    for (int err = dx + dy;;) {
      Plot(x0, y0);
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
};

int Get16(const std::string& d, size_t at) {
  if (at + 1 >= d.size()) Fail("image too short");
  return static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) Fail("usage: chrpreview FONT.CHR SIZE OUT.png \"line\"...");
  std::ifstream in(argv[1], std::ios::binary);
  const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (d.size() < 0x90) Fail("not a stroked-font image");
  const int size = std::max(1, std::atoi(argv[2]));
  const int count = Get16(d, 0x81), first = static_cast<uint8_t>(d[0x84]);
  const int top = static_cast<int8_t>(d[0x88]), descent = -static_cast<int8_t>(d[0x8A]);
  const size_t widths = 0x90 + 2 * static_cast<size_t>(count), strokes = widths + count;
  if (strokes > d.size()) Fail("tables run past the image");
  const int lineHeight = (top + descent + 1) * size / 4 + 4;

  Canvas c{0, lineHeight * (argc - 4) + 8, {}};
  for (int i = 4; i < argc; ++i) {
    int w = 0;
    for (const char* p = argv[i]; *p; ++p) {
      const int g = static_cast<uint8_t>(*p) - first;
      if (g >= 0 && g < count) w += static_cast<uint8_t>(d[widths + g]);
    }
    c.width = std::max(c.width, w * size / 4 + 16);
  }
  c.pixels.assign(static_cast<size_t>(c.width) * c.height, 255);

  for (int i = 4; i < argc; ++i) {
    int penX = 8;
    const int penY = 4 + (i - 4) * lineHeight + top * size / 4;
    for (const char* p = argv[i]; *p; ++p) {
      const int g = static_cast<uint8_t>(*p) - first;
      if (g < 0 || g >= count) continue;
      int x = penX, y = penY;
      for (size_t at = strokes + Get16(d, 0x90 + 2 * static_cast<size_t>(g));; at += 2) {
        if (at + 1 >= d.size()) Fail("strokes run past the image");
        const uint8_t a = static_cast<uint8_t>(d[at]), b = static_cast<uint8_t>(d[at + 1]);
        int sy = b & 0x3F;
        if (b & 0x40) sy = -((64 - sy) % 64);
        const int nx = penX + (a & 0x3F) * size / 4, ny = penY - sy * size / 4;
        if (b & 0x80) c.Line(x, y, nx, ny);
        x = nx, y = ny;
        if (a == 0) break;
      }
      penX += static_cast<uint8_t>(d[widths + g]) * size / 4;
    }
  }

  FILE* f = std::fopen(argv[3], "wb");
  if (!f) Fail(std::string("cannot write ") + argv[3]);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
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
