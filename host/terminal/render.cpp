// Frame to terminal bytes. A graphics screen is a picture where the terminal
// draws pictures; else its cells are cut into 2 to 8 parts and each part
// takes whichever of the cell's two best colours it is nearer to (the pair
// that leaves the least colour error over the cell), or, in larger blocks of
// a pixel or two, the ink it touches.
#include "host/terminal/render.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string_view>
#include <vector>

#include "fonts/fonts.h"
#include "host/dump.h"
#include "host/terminal/letters.h"

namespace host::terminal {
namespace {

// The 16 colours of a terminal as most themes come close to them.
constexpr uint32_t kAnsiColours[16] = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};

// Quadrants by mask (bit 0 top left, 1 top right, 2 bottom left, 3 bottom right).
constexpr char32_t kQuadrants[16] = {
    U' ', U'▘', U'▝', U'▀', U'▖', U'▌', U'▞', U'▛', U'▗', U'▚', U'▐', U'▜', U'▄', U'▙', U'▟', U'█',
};

int64_t Distance(uint32_t a, uint32_t b) {
  const int64_t dr = static_cast<int>((a >> 16) & 0xff) - static_cast<int>((b >> 16) & 0xff);
  const int64_t dg = static_cast<int>((a >> 8) & 0xff) - static_cast<int>((b >> 8) & 0xff);
  const int64_t db = static_cast<int>(a & 0xff) - static_cast<int>(b & 0xff);
  return dr * dr + dg * dg + db * db;
}

// The xterm 256-colour index nearest `rgb`: the 6 x 6 x 6 cube or the greys.
uint32_t Nearest256(uint32_t rgb) {
  static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  uint32_t cube = 16, cubeRgb = 0;
  for (int shift = 16, weight = 36; shift >= 0; shift -= 8, weight /= 6) {
    const int v = static_cast<int>((rgb >> shift) & 0xff);
    int best = 0;
    for (int i = 1; i < 6; ++i) {
      if (std::abs(kLevels[i] - v) < std::abs(kLevels[best] - v)) best = i;
    }
    cube += static_cast<uint32_t>(best * weight);
    cubeRgb |= static_cast<uint32_t>(kLevels[best]) << shift;
  }
  const int grey = (static_cast<int>((rgb >> 16) & 0xff) + static_cast<int>((rgb >> 8) & 0xff) +
                    static_cast<int>(rgb & 0xff)) / 3;
  const int step = std::min(23, std::max(0, (grey - 3) / 10));
  const auto level = static_cast<uint32_t>(8 + 10 * step);
  const uint32_t greyRgb = level << 16 | level << 8 | level;
  return Distance(rgb, greyRgb) < Distance(rgb, cubeRgb) ? 232 + static_cast<uint32_t>(step) : cube;
}

// The nearest of the first `count` terminal colours.
uint32_t NearestAnsi(uint32_t rgb, uint32_t count) {
  uint32_t best = 0;
  for (uint32_t i = 1; i < count; ++i) {
    if (Distance(rgb, kAnsiColours[i]) < Distance(rgb, kAnsiColours[best])) best = i;
  }
  return best;
}

uint32_t TerminalColour(Colours mode, uint32_t rgb, bool background) {
  switch (mode) {
    case Colours::TrueColour: return rgb & 0xffffff;
    case Colours::Indexed256: return Nearest256(rgb);
    case Colours::Ansi16: break;
    case Colours::Ansi8: return NearestAnsi(rgb, background ? 8 : 16);
  }
  return NearestAnsi(rgb, 16);
}

// The codes of the machine's 16 colours, as foreground and as background.
struct Codes {
  uint32_t fg[16], bg[16];
  Codes(Colours mode, const std::array<uint32_t, 16>& palette) {
    for (int i = 0; i < 16; ++i) {
      fg[i] = TerminalColour(mode, palette[i], false);
      bg[i] = TerminalColour(mode, palette[i], true);
    }
  }
};

char32_t BlockChar(Blocks blocks, unsigned mask) {
  switch (blocks) {
    case Blocks::Halves: return mask == 1 ? U'▀' : U'▄';
    case Blocks::Quadrants: return kQuadrants[mask];
    case Blocks::Braille: {
      // Dots 1-3 and 7 down the left, 4-6 and 8 down the right.
      static constexpr unsigned kDots[8] = {0x01, 0x08, 0x02, 0x10, 0x04, 0x20, 0x40, 0x80};
      unsigned dots = 0;
      for (int part = 0; part < 8; ++part) {
        if (mask & (1u << part)) dots |= kDots[part];
      }
      return 0x2800 + dots;
    }
    case Blocks::Sextants: break;
  }
  // The sextant block leaves out the two halves, which are block elements.
  if (mask == 21) return U'▌';
  if (mask == 42) return U'▐';
  return 0x1FB00 + mask - 1 - (mask > 21 ? 1 : 0) - (mask > 42 ? 1 : 0);
}

// A cell whose parts are a pixel or two: the commonest colour is the
// ground, and a part with any other colour in it takes the ink, the
// commonest of them over the cell, so that strokes a pixel thin stay.
Glyph InkGlyph(const int (&count)[8][16], int parts, const int (&cellCount)[16], Blocks blocks, const Codes& codes) {
  int ground = 0;
  for (int c = 1; c < 16; ++c) {
    if (cellCount[c] > cellCount[ground]) ground = c;
  }
  int inkParts[16] = {};
  unsigned mask = 0;
  for (int part = 0; part < parts; ++part) {
    int ink = -1;
    for (int c = 0; c < 16; ++c) {
      if (c != ground && count[part][c] > 0 && (ink < 0 || count[part][c] > count[part][ink])) ink = c;
    }
    if (ink < 0) continue;
    mask |= 1u << part;
    ++inkParts[ink];
  }
  int ink = ground;
  for (int c = 0; c < 16; ++c) {
    if (c != ground && (ink == ground || inkParts[c] > inkParts[ink])) ink = inkParts[c] > 0 ? c : ink;
  }
  const unsigned full = (1u << parts) - 1;
  if (mask == 0 || mask == full) {
    const int plain = mask == 0 ? ground : ink;
    return {U' ', codes.fg[plain], codes.bg[plain]};
  }
  return {BlockChar(blocks, mask), codes.fg[ink], codes.bg[ground]};
}

// Terminal cell `col`, `row` of an area of `cols` x `rows` cells over the
// frame, from its block of pixels; each part of it takes the pixels whose
// top left corner lies inside it.
Glyph BlockGlyph(const Screen& s, int col, int row, int cols, int rows, Blocks blocks, const Codes& codes,
                 bool inkWins) {
  const int across = blocks == Blocks::Halves ? 1 : 2;
  const int down = blocks == Blocks::Braille ? 4 : blocks == Blocks::Sextants ? 3 : 2;
  const int parts = across * down;
  int count[8][16] = {};
  int cellCount[16] = {};
  bool present[16] = {};
  for (int part = 0; part < parts; ++part) {
    const int px = col * across + part % across, py = row * down + part / across;
    const int xa = px * s.width / (cols * across), xb = (px + 1) * s.width / (cols * across);
    const int ya = py * s.height / (rows * down), yb = (py + 1) * s.height / (rows * down);
    // A part finer than a pixel still takes the pixel it starts in.
    const int xe = std::max(xb, std::min(xa + 1, s.width)), ye = std::max(yb, std::min(ya + 1, s.height));
    for (int y = ya; y < ye; ++y) {
      for (int x = xa; x < xe; ++x) {
        const int c = s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)] & 15;
        ++count[part][c];
        ++cellCount[c];
        present[c] = true;
      }
    }
  }
  if (inkWins) return InkGlyph(count, parts, cellCount, blocks, codes);
  int colours[16], n = 0;
  for (int c = 0; c < 16; ++c) {
    if (present[c]) colours[n++] = c;
  }
  if (n == 0) colours[n++] = 0;
  // error[part][i]: the cost of painting the part in colours[i]
  int64_t error[8][16] = {};
  for (int part = 0; part < parts; ++part) {
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < n; ++k) {
        error[part][i] += count[part][colours[k]] * Distance(s.palette[colours[k]], s.palette[colours[i]]);
      }
    }
  }
  int bestFg = 0, bestBg = 0;
  unsigned bestMask = 0;
  int64_t bestError = INT64_MAX;
  for (int a = 0; a < n; ++a) {
    for (int b = a; b < n; ++b) {
      int64_t total = 0;
      unsigned mask = 0;
      for (int part = 0; part < parts; ++part) {
        if (error[part][a] < error[part][b]) mask |= 1u << part;
        total += std::min(error[part][a], error[part][b]);
      }
      if (total < bestError) {
        bestError = total, bestFg = a, bestBg = b, bestMask = mask;
      }
    }
  }
  const unsigned full = (1u << parts) - 1;
  if (bestMask == full) bestBg = bestFg, bestMask = 0;
  Glyph g;
  g.bg = codes.bg[colours[bestBg]];
  if (bestMask == 0) {
    // A fine pattern (a hatch, a dither) is lost to the blocks: show it as a
    // shade of its strongest other colour instead of a plain space.
    int total = 0, other = -1;
    for (int i = 0; i < n; ++i) {
      total += cellCount[colours[i]];
      if (i != bestBg && (other < 0 || cellCount[colours[i]] > cellCount[colours[other]])) other = i;
    }
    if (other >= 0 && cellCount[colours[other]] * 8 >= total) {
      const int share = cellCount[colours[other]];
      g.fg = codes.fg[colours[other]];
      g.ch = share * 8 < total * 3 ? U'░' : share * 8 <= total * 5 ? U'▒' : U'▓';
      return g;
    }
    g.fg = codes.fg[colours[bestBg]];  // a plain space: its foreground is never seen
    return g;
  }
  g.fg = codes.fg[colours[bestFg]];
  g.ch = BlockChar(blocks, bestMask);
  return g;
}

bool PixelsUsable(const Screen& s) {
  return s.width >= kCols && s.height >= kRows &&
         s.pixels.size() >= static_cast<size_t>(s.width) * static_cast<size_t>(s.height);
}

// `previous`: the foreground the terminal has now, -1 unknown.
void AppendColour(std::string& out, Colours mode, uint32_t code, bool background, int64_t previous) {
  switch (mode) {
    case Colours::TrueColour:
      out += background ? "48;2;" : "38;2;";
      out += std::to_string((code >> 16) & 0xff) + ';' + std::to_string((code >> 8) & 0xff) + ';' +
             std::to_string(code & 0xff);
      return;
    case Colours::Indexed256:
      out += background ? "48;5;" : "38;5;";
      out += std::to_string(code);
      return;
    case Colours::Ansi16:
    case Colours::Ansi8: break;
  }
  if (background) {
    out += std::to_string((code < 8 ? 40 : 100) + code % 8);
    return;
  }
  // Where a bright colour is a bold one, it stays bold until told otherwise:
  // a dark colour after it would come out bright (brown as yellow).
  if (code < 8 && previous >= 8) out += "22;";
  if (code >= 8 && mode == Colours::Ansi8) {
    out += "1;" + std::to_string(30 + code % 8);
    return;
  }
  out += std::to_string((code < 8 ? 30 : 90) + code % 8);
}

// Writes cells in order, moving and changing colours only where needed.
struct Writer {
  std::string& out;
  Colours mode;
  int originCol = 0, originRow = 0;
  int col = -1, row = -1;  // where the terminal's cursor is; -1 unknown
  bool known = false;      // the attributes below are the terminal's
  Glyph pen;

  void Put(int atCol, int atRow, const Glyph& g, int width) {
    if (atRow != row || atCol != col) {
      out += "\x1b[" + std::to_string(originRow + atRow + 1) + ';' + std::to_string(originCol + atCol + 1) + 'H';
    }
    std::string sgr;
    auto add = [&](const std::string& part) { sgr += (sgr.empty() ? "" : ";") + part; };
    if (!known) add("0");
    if (!known || g.fg != pen.fg) {
      std::string part;
      AppendColour(part, mode, g.fg, false, known ? int64_t{pen.fg} : -1);
      add(part);
    }
    if (!known || g.bg != pen.bg) {
      std::string part;
      AppendColour(part, mode, g.bg, true, -1);
      add(part);
    }
    if (!sgr.empty()) out += "\x1b[" + sgr + 'm';
    known = true;
    pen = g;
    dump::AppendUtf8(out, g.ch);
    // Past the last column the terminal waits to wrap: place the next one anew.
    col = atCol + 1 < width ? atCol + 1 : -1;
    row = atRow;
  }
};

}  // namespace

int TerminfoEntryColours(std::string_view entry) {
  auto word = [&](size_t at) -> int {
    if (at + 2 > entry.size()) return -1;
    return static_cast<int16_t>(static_cast<uint8_t>(entry[at]) | static_cast<uint8_t>(entry[at + 1]) << 8);
  };
  constexpr int kLegacy = 0432, kWide = 01036;  // 16-bit and 32-bit numbers
  constexpr int kMaxColours = 13;               // the index of max_colors among the numbers
  const int magic = word(0), names = word(2), bools = word(4), numbers = word(6);
  if ((magic != kLegacy && magic != kWide) || names < 0 || bools < 0 || numbers <= kMaxColours) return -1;
  size_t at = 12 + static_cast<size_t>(names) + static_cast<size_t>(bools);
  at += at % 2;  // the numbers start on an even byte
  const size_t size = magic == kWide ? 4 : 2;
  at += size * kMaxColours;
  if (at + size > entry.size()) return -1;
  if (magic == kLegacy) return word(at) < 0 ? -1 : word(at);
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(entry[at + i])) << (8 * i);
  return static_cast<int32_t>(v) < 0 ? -1 : static_cast<int>(v);
}

Colours ChooseColours(const char* colorterm, const char* term, int terminfoColours) {
  const std::string_view ct = colorterm ? colorterm : "", t = term ? term : "";
  if (ct == "truecolor" || ct == "24bit" || terminfoColours >= (1 << 24) || t.ends_with("-direct")) {
    return Colours::TrueColour;
  }
  if (t.find("256color") != std::string_view::npos || terminfoColours >= 256) return Colours::Indexed256;
  if (t == "linux" || t.starts_with("linux-")) return Colours::Ansi8;
  return Colours::Ansi16;
}

int TerminfoColours(const char* term) {
  if (!term || !*term || std::strchr(term, '/') || std::strcmp(term, "..") == 0) return -1;
  // The places the terminfo library looks, in its order.
  std::vector<std::string> dirs;
  auto add = [&](const char* dir) {
    if (dir && *dir) dirs.emplace_back(dir);
  };
  add(std::getenv("TERMINFO"));
  if (const char* home = std::getenv("HOME")) dirs.push_back(std::string(home) + "/.terminfo");
  if (const char* list = std::getenv("TERMINFO_DIRS")) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      if (colon > 0) dirs.emplace_back(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
    }
  }
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo", "/usr/lib/terminfo"}) add(dir);
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
  for (const std::string& dir : dirs) {
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
      std::ifstream in(dir + "/" + sub + "/" + term, std::ios::binary);
      if (!in) continue;
      std::string entry((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      return TerminfoEntryColours(entry);
    }
  }
  return -1;
}

Blocks ChooseBlocks(const char* name, const char* term) {
  if (name && std::strcmp(name, "halves") == 0) return Blocks::Halves;
  if (name && std::strcmp(name, "sextants") == 0) return Blocks::Sextants;
  if (name && std::strcmp(name, "braille") == 0) return Blocks::Braille;
  if (name && std::strcmp(name, "quadrants") == 0) return Blocks::Quadrants;
  const std::string_view t = term ? term : "";
  if (t == "linux" || t.starts_with("linux-")) return Blocks::Halves;
  return Blocks::Quadrants;
}

namespace {

// A sixel image that reaches the last row scrolls the screen: pictures leave
// that row to the ending's line.
constexpr int kSpareRows = 1;
// Kitty keeps every image it is sent until it is deleted; past this many
// boxes on the screen, the whole picture is sent anew in one.
constexpr size_t kMaxImages = 64;

bool GraphicsScreen(const Screen& s) {
  if (!PixelsUsable(s)) return false;
  return std::any_of(s.cells.begin(), s.cells.end(), [](const Cell& c) { return c.graphics; });
}

// Chooses the layout of `screen` and the area it takes; anything new there
// draws it all again.
void Arrange(Renderer& r, const Screen& screen) {
  Layout layout = Layout::Text;
  int cols = kCols, rows = kRows;
  if (GraphicsScreen(screen)) {
    if (r.pictures != Pictures::None && r.cellW > 0 && r.cellH > 0) {
      // As wide as the text, as high as the machine's shape makes it.
      layout = Layout::Picture;
      const double aspect = screen.aspect > 0 ? screen.aspect : 4.0 / 3.0;
      const auto high = static_cast<int>(kCols * r.cellW / aspect / r.cellH + 0.5);
      rows = std::clamp(high, 1, std::max(1, r.termRows - kSpareRows));
    } else if (r.termCols >= 2 * kCols && r.termRows >= 2 * kRows) {
      // Two or more terminal cells for each of the machine's: the text that
      // graphics screens draw becomes readable.
      layout = Layout::Blocks;
      if (r.termCols * kRows <= r.termRows * kCols) {
        cols = r.termCols, rows = r.termCols * kRows / kCols;
      } else {
        rows = r.termRows, cols = r.termRows * kCols / kRows;
      }
    }
  }
  const int originCol = std::max(0, (r.termCols - cols) / 2), originRow = std::max(0, (r.termRows - rows) / 2);
  if (layout != r.layout || cols != r.areaCols || rows != r.areaRows || originCol != r.originCol ||
      originRow != r.originRow) {
    r.valid = false;
  }
  r.layout = layout;
  r.areaCols = cols, r.areaRows = rows;
  r.originCol = originCol, r.originRow = originRow;
  r.shown.resize(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  if (layout != Layout::Picture) r.picture = Picture{};
}

// The machine cell under area cell `i`.
int MachineCell(const Renderer& r, int i) {
  return (i / r.areaCols * kRows / r.areaRows) * kCols + i % r.areaCols * kCols / r.areaCols;
}

// A text cell's character in its colours.
Glyph TextGlyph(Renderer& r, const Cell& cell, const Codes& codes) {
  // The attribute's blink bit sits on top of the background colour; the
  // blinking itself is drawn here, phase by phase, as the PC does it.
  const int bg = cell.blink ? cell.bg & 7 : cell.bg & 15;
  const bool blinks = cell.blink && (cell.fg & 15) != bg;
  r.blinking = r.blinking || blinks;
  const int fg = blinks && r.blinkOff ? bg : cell.fg & 15;
  return {fonts::kCp437Unicode[cell.ch], codes.fg[fg], codes.bg[bg]};
}

// A letter of a text cell stands in one terminal cell of the larger blocks:
// the pixels of it are the cell's background for the cells round it.
bool LetterCell(const Cell& cell) { return !cell.graphics && cell.ch > 0x20 && cell.ch < 0x7f; }

void EraseTextCells(Screen& s) {
  for (int i = 0; i < kCols * kRows; ++i) {
    const Cell& cell = s.cells[static_cast<size_t>(i)];
    if (!LetterCell(cell)) continue;
    const int x0 = i % kCols * s.cellWidth, y0 = i / kCols * s.cellHeight;
    const auto bg = static_cast<uint8_t>(cell.blink ? cell.bg & 7 : cell.bg & 15);
    for (int y = y0; y < std::min(y0 + s.cellHeight, s.height); ++y) {
      for (int x = x0; x < std::min(x0 + s.cellWidth, s.width); ++x) {
        s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)] = bg;
      }
    }
  }
}

// The glyph of area cell `i` in the text and block layouts.
Glyph CellGlyph(Renderer& r, const Screen& screen, const Codes& codes, int i, int pointerCell) {
  const int col = i % r.areaCols, row = i / r.areaCols;
  Glyph g;
  if (r.layout == Layout::Blocks) {
    const int mc = col * kCols / r.areaCols, mr = row * kRows / r.areaRows, machine = mr * kCols + mc;
    const Cell& cell = screen.cells[static_cast<size_t>(machine)];
    if (LetterCell(cell)) {
      // A letter stands in the terminal cell under the machine cell's
      // middle, the rest of the machine cell is its background; lines and
      // blocks join their neighbours as blocks.
      const bool middle =
          col == (2 * mc + 1) * r.areaCols / (2 * kCols) && row == (2 * mr + 1) * r.areaRows / (2 * kRows);
      g = TextGlyph(r, cell, codes);
      if (!middle) g = {U' ', g.bg, g.bg};
    } else {
      g = BlockGlyph(screen, col, row, r.areaCols, r.areaRows, r.blocks, codes, true);
    }
    if (machine == pointerCell) std::swap(g.fg, g.bg);
    return g;
  }
  const Cell& cell = screen.cells[static_cast<size_t>(i)];
  if (!cell.graphics) {
    g = TextGlyph(r, cell, codes);
  } else if (PixelsUsable(screen)) {
    g = BlockGlyph(screen, col, row, kCols, kRows, r.blocks, codes, false);
  } else {
    g = {U'▒', codes.fg[cell.fg & 15], codes.bg[cell.bg & 15]};
  }
  if (i == pointerCell) std::swap(g.fg, g.bg);
  return g;
}

// The boxes of the picture that changed, each as an image at its place.
void DrawPicture(Renderer& r, const Screen& screen, std::string& out, const std::function<void()>& begin) {
  Picture now;
  ComposePicture(screen, r.areaCols * r.cellW, r.areaRows * r.cellH, now);
  const bool sixel = r.pictures == Pictures::Sixel;
  const int maxCols = sixel && r.sixelMaxW >= r.cellW ? r.sixelMaxW / r.cellW : 0;
  const int maxRows = sixel && r.sixelMaxH >= r.cellH ? r.sixelMaxH / r.cellH : 0;
  std::vector<Box> boxes = ChangedBoxes(now, r.valid ? &r.picture : nullptr, r.cellW, r.cellH, maxCols, maxRows);
  if (boxes.empty()) {
    r.picture = std::move(now);
    return;
  }
  begin();
  if (!sixel && r.images.size() + boxes.size() > kMaxImages) {
    AppendKittyDelete(out, 0);
    r.images.clear();
    boxes = {Box{0, 0, r.areaCols, r.areaRows}};
  }
  for (const Box& box : boxes) {
    out += "\x1b[" + std::to_string(r.originRow + box.row + 1) + ';' + std::to_string(r.originCol + box.col + 1) + 'H';
    if (sixel) {
      AppendSixel(out, now, box, r.cellW, r.cellH);
      continue;
    }
    // The newest image lies on top; those it covers whole are let go.
    const uint32_t id = r.nextImage++;
    AppendKitty(out, now, box, r.cellW, r.cellH, id);
    std::erase_if(r.images, [&](const Image& old) {
      const bool covered = old.box.col >= box.col && old.box.row >= box.row &&
                           old.box.col + old.box.cols <= box.col + box.cols &&
                           old.box.row + old.box.rows <= box.row + box.rows;
      if (covered) AppendKittyDelete(out, old.id);
      return covered;
    });
    r.images.push_back({id, box});
  }
  r.picture = std::move(now);
}

// The terminal cell of the machine's cell `col`, `row`: its bottom left.
void MachineToCell(const Renderer& r, int col, int row, int& tc, int& tr) {
  tc = r.originCol + col * r.areaCols / kCols;
  tr = r.originRow + ((row + 1) * r.areaRows - 1) / kRows;
}

}  // namespace

void RenderFrame(Renderer& r, const Screen& screen, std::string& out) {
  Arrange(r, screen);
  const Codes codes(r.colours, screen.palette);
  int pointerCell = -1;
  if (screen.pointer.visible && screen.cellWidth > 0 && screen.cellHeight > 0) {
    const int col = screen.pointer.x / screen.cellWidth, row = screen.pointer.y / screen.cellHeight;
    if (col >= 0 && col < kCols && row >= 0 && row < kRows) pointerCell = row * kCols + col;
  }
  const Cursor& cursor = screen.cursor;
  const bool cursorShown = cursor.visible && cursor.col >= 0 && cursor.col < kCols && cursor.row >= 0 &&
                           cursor.row < kRows;
  const bool cursorMoved = cursorShown != r.cursorShown ||
                           (cursorShown && (cursor.col != r.cursorCol || cursor.row != r.cursorRow));
  Writer w{out, r.colours, r.originCol, r.originRow};
  r.blinking = false;
  bool begun = false;
  const bool wasValid = r.valid;
  auto begin = [&] {
    if (begun) return;
    begun = true;
    out += "\x1b[?2026h\x1b[?25l";
    if (wasValid) return;
    out += "\x1b[0m\x1b[2J";
    if (r.pictures == Pictures::Kitty) AppendKittyDelete(out, 0);
    r.images.clear();
  };
  if (r.layout == Layout::Picture) {
    DrawPicture(r, screen, out, begin);
  } else {
    // Letters drawn as graphics are shown as characters, in the terminal
    // cell under their middle, and the blocks are cut from what is left.
    const int cells = r.areaCols * r.areaRows;
    const Screen* pixels = &screen;
    Screen erased;
    std::vector<Letter> letters;
    std::vector<int> letterAt;
    if (GraphicsScreen(screen)) letters = FindLetters(screen);
    const bool letterCells = r.layout == Layout::Blocks && screen.cellWidth > 0 && screen.cellHeight > 0;
    if (!letters.empty() || letterCells) {
      erased = screen;
      EraseLetters(letters, erased);
      if (letterCells) EraseTextCells(erased);
      pixels = &erased;
      letterAt.assign(static_cast<size_t>(cells), -1);
      for (size_t k = 0; k < letters.size(); ++k) {
        const int col = (letters[k].x + 4) * r.areaCols / screen.width;
        const int row = (letters[k].y + 4) * r.areaRows / screen.height;
        // A text cell's own letter is its character already.
        if (!screen.cells[static_cast<size_t>(MachineCell(r, row * r.areaCols + col))].graphics) continue;
        letterAt[static_cast<size_t>(row * r.areaCols + col)] = static_cast<int>(k);
      }
    }
    for (int i = 0; i < cells; ++i) {
      Glyph g = CellGlyph(r, *pixels, codes, i, pointerCell);
      if (!letterAt.empty() && letterAt[static_cast<size_t>(i)] >= 0) {
        const Letter& l = letters[static_cast<size_t>(letterAt[static_cast<size_t>(i)])];
        g = {static_cast<char32_t>(l.ch), codes.fg[l.fg], codes.bg[l.bg]};
        if (MachineCell(r, i) == pointerCell) std::swap(g.fg, g.bg);
      }
      auto& shown = r.shown[static_cast<size_t>(i)];
      if (wasValid && g == shown) continue;
      begin();
      w.Put(i % r.areaCols, i / r.areaCols, g, r.areaCols);
      shown = g;
    }
  }
  if (!begun && !cursorMoved && wasValid) return;
  begin();
  if (cursorShown) {
    int tc = 0, tr = 0;
    MachineToCell(r, cursor.col, cursor.row, tc, tr);
    out += "\x1b[" + std::to_string(tr + 1) + ';' + std::to_string(tc + 1) + "H\x1b[?25h";
  }
  out += "\x1b[?2026l";
  r.valid = true;
  r.cursorShown = cursorShown;
  r.cursorCol = cursor.col;
  r.cursorRow = cursor.row;
}

void CellToPixel(const Renderer& r, const Screen& screen, int col, int row, int& x, int& y) {
  const int cols = std::max(r.areaCols, 1), rows = std::max(r.areaRows, 1);
  col = std::clamp(col - r.originCol, 0, cols - 1);
  row = std::clamp(row - r.originRow, 0, rows - 1);
  const int cw = std::max(screen.cellWidth, 1), ch = std::max(screen.cellHeight, 1);
  const int width = screen.width > 0 ? screen.width : kCols * cw;
  const int height = screen.height > 0 ? screen.height : kRows * ch;
  x = std::clamp(static_cast<int>((2 * int64_t{col} + 1) * width / (2 * int64_t{cols})), 0, width - 1);
  y = std::clamp(static_cast<int>((2 * int64_t{row} + 1) * height / (2 * int64_t{rows})), 0, height - 1);
}

}  // namespace host::terminal
