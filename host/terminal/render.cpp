// Frame to terminal bytes. Graphics cells are cut into 2 or 6 parts and each
// part takes whichever of the cell's two best colours it is nearer to; the
// pair chosen is the one that leaves the least colour error over the cell.
#include "host/terminal/render.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fonts/fonts.h"
#include "host/dump.h"

namespace host::terminal {
namespace {

constexpr int kCells = kCols * kRows;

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

uint32_t NearestAnsi(uint32_t rgb) {
  uint32_t best = 0;
  for (uint32_t i = 1; i < 16; ++i) {
    if (Distance(rgb, kAnsiColours[i]) < Distance(rgb, kAnsiColours[best])) best = i;
  }
  return best;
}

uint32_t TerminalColour(Colours mode, uint32_t rgb) {
  switch (mode) {
    case Colours::TrueColour: return rgb & 0xffffff;
    case Colours::Indexed256: return Nearest256(rgb);
    case Colours::Ansi16: break;
  }
  return NearestAnsi(rgb);
}

char32_t BlockChar(Blocks blocks, unsigned mask) {
  switch (blocks) {
    case Blocks::Halves: return mask == 1 ? U'▀' : U'▄';
    case Blocks::Quadrants: return kQuadrants[mask];
    case Blocks::Sextants: break;
  }
  // The sextant block leaves out the two halves, which are block elements.
  if (mask == 21) return U'▌';
  if (mask == 42) return U'▐';
  return 0x1FB00 + mask - 1 - (mask > 21 ? 1 : 0) - (mask > 42 ? 1 : 0);
}

// A graphics cell from its block of pixels.
Glyph BlockGlyph(const Screen& s, int col, int row, Blocks blocks, const uint32_t (&codes)[16]) {
  const int across = blocks == Blocks::Halves ? 1 : 2;
  const int down = blocks == Blocks::Sextants ? 3 : 2;
  const int parts = across * down;
  const int x0 = col * s.width / kCols, x1 = (col + 1) * s.width / kCols;
  const int y0 = row * s.height / kRows, y1 = (row + 1) * s.height / kRows;
  int count[6][16] = {};
  int cellCount[16] = {};
  bool present[16] = {};
  for (int part = 0; part < parts; ++part) {
    const int px = part % across, py = part / across;
    const int xa = x0 + (x1 - x0) * px / across, xb = x0 + (x1 - x0) * (px + 1) / across;
    const int ya = y0 + (y1 - y0) * py / down, yb = y0 + (y1 - y0) * (py + 1) / down;
    for (int y = ya; y < yb; ++y) {
      for (int x = xa; x < xb; ++x) {
        const int c = s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)] & 15;
        ++count[part][c];
        ++cellCount[c];
        present[c] = true;
      }
    }
  }
  int colours[16], n = 0;
  for (int c = 0; c < 16; ++c) {
    if (present[c]) colours[n++] = c;
  }
  if (n == 0) colours[n++] = 0;
  // error[part][i]: the cost of painting the part in colours[i]
  int64_t error[6][16] = {};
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
  g.bg = codes[colours[bestBg]];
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
      g.fg = codes[colours[other]];
      g.ch = share * 8 < total * 3 ? U'░' : share * 8 <= total * 5 ? U'▒' : U'▓';
      return g;
    }
    g.fg = g.bg;  // a plain space: its foreground is never seen
    return g;
  }
  g.fg = codes[colours[bestFg]];
  g.ch = BlockChar(blocks, bestMask);
  return g;
}

bool PixelsUsable(const Screen& s) {
  return s.width >= kCols && s.height >= kRows &&
         s.pixels.size() >= static_cast<size_t>(s.width) * static_cast<size_t>(s.height);
}

void AppendColour(std::string& out, Colours mode, uint32_t code, bool background) {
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
    case Colours::Ansi16: break;
  }
  out += std::to_string((code < 8 ? (background ? 40 : 30) : (background ? 100 : 90)) + code % 8);
}

// Writes cells in order, moving and changing colours only where needed.
struct Writer {
  std::string& out;
  Colours mode;
  int col = -1, row = -1;  // where the terminal's cursor is; -1 unknown
  bool known = false;      // the attributes below are the terminal's
  Glyph pen;

  void Put(int atCol, int atRow, const Glyph& g) {
    if (atRow != row || atCol != col) {
      out += "\x1b[" + std::to_string(atRow + 1) + ';' + std::to_string(atCol + 1) + 'H';
    }
    std::string sgr;
    auto add = [&](const std::string& part) { sgr += (sgr.empty() ? "" : ";") + part; };
    if (!known) {
      add(g.blink ? "0;5" : "0");
    } else if (g.blink != pen.blink) {
      add(g.blink ? "5" : "25");
    }
    if (!known || g.fg != pen.fg) {
      std::string part;
      AppendColour(part, mode, g.fg, false);
      add(part);
    }
    if (!known || g.bg != pen.bg) {
      std::string part;
      AppendColour(part, mode, g.bg, true);
      add(part);
    }
    if (!sgr.empty()) out += "\x1b[" + sgr + 'm';
    known = true;
    pen = g;
    dump::AppendUtf8(out, g.ch);
    // Past the last column the terminal waits to wrap: place the next one anew.
    col = atCol + 1 < kCols ? atCol + 1 : -1;
    row = atRow;
  }
};

}  // namespace

Colours ChooseColours(const char* colorterm, const char* term) {
  if (colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
    return Colours::TrueColour;
  }
  if (term && std::strstr(term, "256color")) return Colours::Indexed256;
  return Colours::Ansi16;
}

Blocks ChooseBlocks(const char* name) {
  if (name && std::strcmp(name, "halves") == 0) return Blocks::Halves;
  if (name && std::strcmp(name, "sextants") == 0) return Blocks::Sextants;
  return Blocks::Quadrants;
}

void RenderFrame(Renderer& r, const Screen& screen, std::string& out) {
  uint32_t codes[16];
  for (int i = 0; i < 16; ++i) codes[i] = TerminalColour(r.colours, screen.palette[i]);
  const bool pixels = PixelsUsable(screen);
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
  Writer w{out, r.colours};
  bool begun = false;
  auto begin = [&] {
    if (begun) return;
    begun = true;
    out += "\x1b[?2026h\x1b[?25l";
    if (!r.valid) out += "\x1b[0m\x1b[2J";
  };
  for (int i = 0; i < kCells; ++i) {
    const Cell& cell = screen.cells[i];
    Glyph g;
    if (!cell.graphics) {
      g = {fonts::kCp437Unicode[cell.ch], codes[cell.fg & 15], codes[cell.bg & 15], cell.blink};
    } else if (pixels) {
      g = BlockGlyph(screen, i % kCols, i / kCols, r.blocks, codes);
    } else {
      g = {U'▒', codes[cell.fg & 15], codes[cell.bg & 15], false};
    }
    if (i == pointerCell) std::swap(g.fg, g.bg);
    if (r.valid && g == r.shown[i]) continue;
    begin();
    w.Put(i % kCols, i / kCols, g);
    r.shown[i] = g;
  }
  if (!begun && !cursorMoved && r.valid) return;
  begin();
  if (cursorShown) {
    out += "\x1b[" + std::to_string(cursor.row + 1) + ';' + std::to_string(cursor.col + 1) + "H\x1b[?25h";
  }
  out += "\x1b[?2026l";
  r.valid = true;
  r.cursorShown = cursorShown;
  r.cursorCol = cursor.col;
  r.cursorRow = cursor.row;
}

}  // namespace host::terminal
