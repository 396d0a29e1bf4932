// Letters in a frame: each 8 x 8 window of two colours whose shape is one
// of the font's printable glyphs exactly, with nothing but its background
// in the rows above and below it (off the frame counts as background);
// found from the left, a letter's pixels are not searched again.
#include "host/terminal/letters.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

#include "fonts/fonts.h"

namespace host::terminal {
namespace {

constexpr int kSize = 8;
constexpr int kFewestPixels = 5;

// Whether the pixels set fill one rectangle: '-', '_', '|' are what any
// picture's lines and bars are made of.
bool Bar(uint64_t bits) {
  int top = 8, bottom = -1, left = 8, right = -1;
  for (int r = 0; r < kSize; ++r) {
    for (int c = 0; c < kSize; ++c) {
      if (!((bits >> (63 - (r * kSize + c))) & 1)) continue;
      top = std::min(top, r), bottom = std::max(bottom, r), left = std::min(left, c), right = std::max(right, c);
    }
  }
  return std::popcount(bits) == (bottom - top + 1) * (right - left + 1);
}

// The printable glyphs by their 64 bits (row 0 in the top byte); shapes that
// two codes share are left out.
const std::unordered_map<uint64_t, char>& Shapes() {
  static const auto* shapes = [] {
    auto* m = new std::unordered_map<uint64_t, char>;
    std::unordered_map<uint64_t, int> seen;
    for (int c = 0x21; c < 0x7f; ++c) {
      uint64_t bits = 0;
      for (int r = 0; r < kSize; ++r) bits = bits << 8 | fonts::kCp437_8x8[c][r];
      if (std::popcount(bits) < kFewestPixels || Bar(bits)) continue;
      if (++seen[bits] > 1) {
        m->erase(bits);
        continue;
      }
      (*m)[bits] = static_cast<char>(c);
    }
    return m;
  }();
  return *shapes;
}

}  // namespace

std::vector<Letter> FindLetters(const Screen& s) {
  std::vector<Letter> found;
  const int w = s.width, h = s.height;
  if (w < kSize || h < kSize || s.pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return found;
  const auto& shapes = Shapes();
  auto at = [&](int x, int y) {
    return s.pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] & 15;
  };
  // How far each pixel's colour runs on to the right (at most a glyph's
  // width): a row of a window is one colour when its run is that long.
  std::vector<uint8_t> run(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = w - 1; x >= 0; --x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
      run[i] = x + 1 < w && at(x + 1, y) == at(x, y) ? static_cast<uint8_t>(std::min(run[i + 1] + 1, kSize)) : 1;
    }
  }
  auto plain = [&](int x, int y, int colour) {
    return run[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] >= kSize && at(x, y) == colour;
  };
  for (int y = 0; y + kSize <= h; ++y) {
    for (int x = 0; x + kSize <= w; ++x) {
      const int bg = y > 0 ? at(x, y - 1) : y + kSize < h ? at(x, y + kSize) : at(x, y);
      // The rows above and below all background, and not every row inside
      // so. Beside a letter its neighbours may touch it.
      if ((y > 0 && !plain(x, y - 1, bg)) || (y + kSize < h && !plain(x, y + kSize, bg))) continue;
      bool empty = true;
      for (int r = y; empty && r < y + kSize; ++r) empty = plain(x, r, bg);
      if (empty) continue;
      uint64_t bits = 0;
      int fg = -1;
      bool two = true;
      for (int r = 0; two && r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) {
          const int v = at(x + c, y + r);
          bits <<= 1;
          if (v == bg) continue;
          if (fg < 0) fg = v;
          two = two && v == fg;
          bits |= 1;
        }
      }
      if (!two || fg < 0) continue;
      const auto shape = shapes.find(bits);
      if (shape == shapes.end()) continue;
      found.push_back({x, y, shape->second, static_cast<uint8_t>(fg), static_cast<uint8_t>(bg)});
      x += kSize - 1;
    }
  }
  return found;
}

void EraseLetters(const std::vector<Letter>& letters, Screen& s) {
  for (const Letter& l : letters) {
    for (int y = l.y; y < l.y + kSize; ++y) {
      for (int x = l.x; x < l.x + kSize; ++x)
        s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)] = l.bg;
    }
  }
}

}  // namespace host::terminal
