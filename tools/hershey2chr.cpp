// Converts a Hershey font (.jhf: one glyph a line, codes 32 upward) into a
// stroked-font .CHR image of the 95 glyphs 32..126. The Sans image starts at
// code 1, as the graphics library's font table expects of it: codes 1..31
// are empty glyphs.
//
// usage: hershey2chr IN.jhf OUT.CHR {Triplex|Small|Sans|Gothic} [PERCENT]
//
// PERCENT narrows the glyphs: x and advances scaled to that share of the
// Hershey widths, rounded (heights stay), for a title that must fit its room.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "fonts/chr.h"

namespace {

constexpr int kFirstChar = 32;
constexpr int kCharCount = 95;
constexpr int kCapHeight = 21;  // font units from the baseline to the top of the capitals

struct Point {
  int x, y;
  bool draw;
};

struct Glyph {
  int left, right;  // Hershey advance bounds
  std::vector<Point> points;
};

[[noreturn]] void Fail(const std::string& where, const std::string& why) {
  std::cerr << "hershey2chr: " << where << ": " << why << "\n";
  std::exit(1);
}

// Each coordinate is a character, its value counted from 'R'; " R" lifts the pen.
// A glyph's line may run on over the next lines until its pair count is reached.
std::vector<Glyph> ReadHershey(const std::string& path) {
  std::ifstream in(path);
  if (!in) Fail(path, "cannot read");
  std::vector<Glyph> glyphs;
  std::string line;
  while (static_cast<int>(glyphs.size()) < kCharCount && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.size() < 10) Fail(path, "short glyph line");
    const int pairs = std::atoi(line.substr(5, 3).c_str());
    if (pairs < 1) Fail(path, "glyph without its advance pair");
    std::string data = line.substr(8);
    while (static_cast<int>(data.size()) < 2 * pairs && std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      data += line;
    }
    if (static_cast<int>(data.size()) != 2 * pairs) Fail(path, "pair count does not match the data");
    Glyph g{data[0] - 'R', data[1] - 'R', {}};
    bool penDown = false;
    for (int i = 2; i < 2 * pairs; i += 2) {
      if (data[i] == ' ' && data[i + 1] == 'R') {
        penDown = false;
        continue;
      }
      g.points.push_back({data[i] - 'R', data[i + 1] - 'R', penDown});
      penDown = true;
    }
    glyphs.push_back(g);
  }
  if (static_cast<int>(glyphs.size()) < kCharCount) Fail(path, "fewer than 95 glyphs");
  return glyphs;
}

int Extreme(const Glyph& g, bool wantX, bool wantMax) {
  int v = wantMax ? -1000 : 1000;
  for (const Point& p : g.points) {
    const int c = wantX ? p.x : p.y;
    v = wantMax ? std::max(v, c) : std::min(v, c);
  }
  return v;
}

// A width scaled to `percent`, rounded half up (widths are never negative).
int Narrow(int v, int percent) { return (v * percent + 50) / 100; }

std::vector<uint8_t> BuildChr(const std::vector<Glyph>& glyphs, const fonts::chr::Family& font,
                              const std::string& source, int percent) {
  // Hershey y runs downward; the baseline is the foot of "H", the descender the foot of "p".
  const Glyph& capital = glyphs['H' - kFirstChar];
  const int baseline = Extreme(capital, false, true);
  if (baseline - Extreme(capital, false, false) != kCapHeight) Fail(source, "capitals are not 21 units high");
  const int descender = baseline - Extreme(glyphs['p' - kFirstChar], false, true);
  if (descender >= 0 || descender < fonts::chr::kMinY) Fail(source, "no descender below the baseline");

  const int firstChar = font.Code == "SANS" ? 1 : kFirstChar;
  std::vector<fonts::chr::Glyph> out(static_cast<size_t>(kFirstChar - firstChar));
  for (const Glyph& g : glyphs) {
    int left = g.left, right = g.right;
    if (!g.points.empty()) {
      // Strokes left of the advance start move the glyph right; an advance that
      // ends short of the strokes (a fault in the data) gets the left bearing on the right too.
      const int minX = Extreme(g, true, false), maxX = Extreme(g, true, true);
      left = std::min(left, minX);
      if (right < maxX) right = maxX + (minX - left);
    }
    fonts::chr::Glyph& c = out.emplace_back();
    c.Width = Narrow(right - left, percent);
    for (const Point& p : g.points) c.Strokes.push_back({Narrow(p.x - left, percent), baseline - p.y, p.draw, false});
  }

  const std::string stem = std::filesystem::path(source).stem().string();
  const std::string text = std::string(font.Name) + " font  V100 - 19 October 1987\r\n" + "Hershey font data (" + stem +
                           "): A. V. Hershey, NBS; format: James Hurt";
  const fonts::chr::Description description{text, font.Code, firstChar, kCapHeight, descender};
  std::vector<uint8_t> image;
  const std::string why = fonts::chr::Write(description, out, image);
  if (!why.empty()) Fail(source, why);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) Fail("usage", "hershey2chr IN.jhf OUT.CHR {Triplex|Small|Sans|Gothic} [PERCENT]");
  const fonts::chr::Family* font = nullptr;
  for (const fonts::chr::Family& f : fonts::chr::kFamilies) {
    if (argv[3] == f.Name) font = &f;
  }
  if (!font) Fail(argv[3], "not one of Triplex, Small, Sans, Gothic");
  const int percent = argc == 5 ? std::atoi(argv[4]) : 100;
  if (percent < 50 || percent > 100) Fail(argv[4], "not a width of 50 to 100 percent");
  const std::vector<uint8_t> image = BuildChr(ReadHershey(argv[1]), *font, argv[1], percent);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  if (!out.flush()) Fail(argv[2], "cannot write");
  return 0;
}
