// Converts a Hershey font (.jhf: one glyph a line, codes 32 upward) into a
// stroked-font .CHR image of the 95 glyphs 32..126.
//
// usage: hershey2chr IN.jhf OUT.CHR {Triplex|Small|Sans|Gothic}
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kFirstChar = 32;
constexpr int kCharCount = 95;
constexpr int kHeaderSize = 0x80;
constexpr int kCapHeight = 21;  // font units from the baseline to the top of the capitals

struct FontName {
  const char* name;    // searched for in the descriptive text
  const char* code;    // four-letter name of the header
};

constexpr FontName kNames[] = {{"Triplex", "TRIP"}, {"Small", "LITT"}, {"Sans", "SANS"}, {"Gothic", "GOTH"}};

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

void Put16(std::vector<uint8_t>& out, size_t at, int value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int Extreme(const Glyph& g, bool wantX, bool wantMax) {
  int v = wantMax ? -1000 : 1000;
  for (const Point& p : g.points) {
    const int c = wantX ? p.x : p.y;
    v = wantMax ? std::max(v, c) : std::min(v, c);
  }
  return v;
}

std::vector<uint8_t> BuildChr(const std::vector<Glyph>& glyphs, const FontName& font, const std::string& source) {
  // Hershey y runs downward; the baseline is the foot of "H", the descender the foot of "p".
  const Glyph& capital = glyphs['H' - kFirstChar];
  const int baseline = Extreme(capital, false, true);
  if (baseline - Extreme(capital, false, false) != kCapHeight) Fail(source, "capitals are not 21 units high");
  const int descender = baseline - Extreme(glyphs['p' - kFirstChar], false, true);
  if (descender >= 0 || descender < -63) Fail(source, "no descender below the baseline");

  std::vector<uint8_t> widths, strokes;
  std::vector<int> offsets;
  for (int i = 0; i < kCharCount; ++i) {
    const Glyph& g = glyphs[i];
    const std::string where = source + " glyph " + std::to_string(kFirstChar + i);
    int left = g.left, right = g.right;
    if (!g.points.empty()) {
      // Strokes left of the advance start move the glyph right; an advance that
      // ends short of the strokes (a fault in the data) gets the left bearing on the right too.
      const int minX = Extreme(g, true, false), maxX = Extreme(g, true, true);
      left = std::min(left, minX);
      if (right < maxX) right = maxX + (minX - left);
    }
    if (right - left < 0 || right - left > 255) Fail(where, "advance out of range");
    offsets.push_back(static_cast<int>(strokes.size()));
    widths.push_back(static_cast<uint8_t>(right - left));
    for (const Point& p : g.points) {
      const int x = p.x - left, y = baseline - p.y;
      if (x < 0 || x > 63 || y < -63 || y > 63) Fail(where, "point outside the stroke range");
      strokes.push_back(static_cast<uint8_t>(0x80 | x));
      strokes.push_back(static_cast<uint8_t>((p.draw ? 0x80 : 0) | (y & 0x7F)));
    }
    strokes.push_back(0);  // end: a move to the glyph origin
    strokes.push_back(0);
  }

  const int tables = 0x10 + 3 * kCharCount;
  const int dataSize = tables + static_cast<int>(strokes.size());
  if (kHeaderSize + dataSize > 0xFFFF) Fail(source, "image larger than 64 KiB");
  std::vector<uint8_t> out(kHeaderSize + dataSize, 0);

  const std::string stem = std::filesystem::path(source).stem().string();
  std::string text = std::string("PK\x08\x08" "BGI ") + font.name + " font  V100 - 19 October 1987\r\n" +
                     "Hershey font data (" + stem + "): A. V. Hershey, NBS; format: James Hurt\x1A";
  size_t at = text.size();
  if (at + 10 > static_cast<size_t>(kHeaderSize)) Fail(source, "descriptive text too long");
  std::copy(text.begin(), text.end(), out.begin());
  Put16(out, at, kHeaderSize);
  std::copy(font.code, font.code + 4, out.begin() + static_cast<long>(at) + 2);
  Put16(out, at + 6, dataSize);
  out[at + 8] = 1;  // version 1.0
  out[at + 9] = 0;

  out[0x80] = '+';
  Put16(out, 0x81, kCharCount);
  out[0x84] = kFirstChar;
  Put16(out, 0x85, tables);
  out[0x87] = 0;  // scan flag
  out[0x88] = static_cast<uint8_t>(kCapHeight);
  out[0x89] = 0;
  out[0x8A] = static_cast<uint8_t>(static_cast<int8_t>(descender));
  for (int i = 0; i < kCharCount; ++i) {
    Put16(out, 0x90 + 2 * static_cast<size_t>(i), offsets[i]);
    out[0x90 + 2 * kCharCount + static_cast<size_t>(i)] = widths[i];
  }
  std::copy(strokes.begin(), strokes.end(), out.begin() + kHeaderSize + tables);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) Fail("usage", "hershey2chr IN.jhf OUT.CHR {Triplex|Small|Sans|Gothic}");
  const FontName* font = nullptr;
  for (const FontName& f : kNames) {
    if (std::string(argv[3]) == f.name) font = &f;
  }
  if (!font) Fail(argv[3], "not one of Triplex, Small, Sans, Gothic");
  const std::vector<uint8_t> image = BuildChr(ReadHershey(argv[1]), *font, argv[1]);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  if (!out.flush()) Fail(argv[2], "cannot write");
  return 0;
}
