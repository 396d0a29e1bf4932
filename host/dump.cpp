// Screen dumps: the text dump (code page 437 shown as Unicode) and the PNG
// writer (libpng), both from one Screen.
#include "host/dump.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "fonts/fonts.h"

namespace host::dump {
namespace {

// Turns a Screen into a text file or a PNG, keeping nothing between calls. The text path walks the
// cell grid three times and writes the finished string in one go. The picture path checks the
// frame first, looks up palette colours, lays the pointer over them, splits them into bytes and
// passes row pointers to libpng. Both writers return false when the file cannot be opened, written
// or closed.
constexpr char32_t kGraphicsCell = 0x2592;  // '▒'

char Digit(int v) { return "0123456789ABCDEF"[v & 15]; }

// The frame as RGB rows, the pointer drawn over it.
std::vector<uint8_t> Rgb(const Screen& s) {
  std::vector<uint8_t> rgb(static_cast<size_t>(s.width) * s.height * 3);
  std::vector<uint32_t> px(static_cast<size_t>(s.width) * s.height);
  // The low four bits of a pixel pick its palette colour. WritePng has already checked that the
  // frame holds width * height pixels, which this loop relies on.
  for (size_t i = 0; i < px.size(); ++i) px[i] = s.palette[s.pixels[i] & 15] & 0xFFFFFF;
  // The pointer works on whole colours, so it goes in after the palette lookup and before the
  // split into bytes.
  DrawPointer(s, px);
  for (size_t i = 0; i < px.size(); ++i) {
    rgb[i * 3] = static_cast<uint8_t>(px[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(px[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(px[i]);
  }
  return rgb;
}

// libpng reports errors by longjmp: nothing with a destructor lives here.
bool EncodePng(std::FILE* f, int width, int height, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // A libpng error in any later call comes back to this setjmp with a nonzero value, so all
  // failures share one cleanup. If info is null, setjmp is skipped and the destroy call copes with
  // the null. The file stays the caller's to close.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void DrawPointer(const Screen& s, std::vector<uint32_t>& pixels) {
  const Pointer& p = s.pointer;
  if (!p.visible) return;
  for (int r = 0; r < 16; ++r) {
    // The hot spot, not the mask's corner, sits at the pointer position: with x 5 and hotX 1,
    // column 0 lands on x 4. Rows and columns outside the frame are skipped one by one, so a
    // pointer at the edge is cut off.
    int y = p.y - p.hotY + r;
    if (y < 0 || y >= s.height) continue;
    for (int c = 0; c < 16; ++c) {
      int x = p.x - p.hotX + c;
      if (x < 0 || x >= s.width) continue;
      // The highest bit of a mask row is its leftmost pixel.
      uint16_t bit = static_cast<uint16_t>(0x8000 >> c);
      uint32_t& v = pixels[static_cast<size_t>(y) * s.width + x];
      if (!(p.screenMask[r] & bit)) v &= 0xFF000000u;
      // The XOR must follow the AND: a cleared pixel then turns white, while a kept 0x0000AA
      // becomes 0xFFFF55.
      if (p.cursorMask[r] & bit) v ^= 0xFFFFFFu;
    }
  }
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // The three-byte form, for example 0x2592 becomes E2 96 92.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Text(const Screen& s) {
  std::string out;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const Cell& cell = s.cells[static_cast<size_t>(r) * kCols + c];
      AppendUtf8(out, cell.graphics ? kGraphicsCell : fonts::kCp437Unicode[cell.ch]);
    }
    out += '\n';
  }
  // A blinking cell shows its blink as bit 3 of the background digit.
  for (int block = 0; block < 2; ++block) {
    out += '\n';
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        const Cell& cell = s.cells[static_cast<size_t>(r) * kCols + c];
        // Background 4 with blink gives 12, printed as C.
        int v = block == 0 ? cell.fg : (cell.bg | (cell.blink ? 8 : 0));
        // The '?' keeps the columns lined up with the character block.
        out += cell.graphics ? '?' : Digit(v);
      }
      out += '\n';
    }
  }
  return out;
}

bool WriteText(const Screen& screen, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::string text = Text(screen);
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first in the expression so that the file is closed even after a short write. Its
  // result counts too, since buffered data may fail only then.
  return std::fclose(f) == 0 && ok;
}

bool WritePng(const Screen& s, const std::string& path) {
  // Checked before the file is opened, so a screen without a frame leaves no file behind.
  if (s.width <= 0 || s.height <= 0 ||
      s.pixels.size() < static_cast<size_t>(s.width) * static_cast<size_t>(s.height)) {
    return false;
  }
  std::vector<uint8_t> rgb = Rgb(s);
  std::vector<png_bytep> rows(static_cast<size_t>(s.height));
  // The rows point into rgb, which must stay alive and unresized until the encoding is done.
  for (int y = 0; y < s.height; ++y) rows[y] = rgb.data() + static_cast<size_t>(y) * s.width * 3;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = EncodePng(f, s.width, s.height, rows.data());
  return std::fclose(f) == 0 && ok;
}

}  // namespace host::dump
