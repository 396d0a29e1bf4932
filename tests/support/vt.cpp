// The screen reader's escape sequences and UTF-8.
#include "tests/support/vt.h"

#include <algorithm>
#include <cstdio>

namespace test_support {

// Interprets terminal output as a grid of characters. Feed queues bytes in `pending`, consumes
// whole sequences and characters and keeps an unfinished tail for the next call, so input may be
// split anywhere. Csi handles cursor and screen sequences, while text goes into `lines` at the
// cursor; Text turns cells back into UTF-8.
std::string Vt::Text(const std::vector<std::u32string>& screen, int r, int width, int from) {
  std::string out;
  for (int c = from; c < from + width; ++c) out += Utf8(screen[r][c]);
  return out;
}

std::string Vt::Utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 becomes 0xC3 0xA9: the upper bits 3, then the low six bits 0x29.
    s += static_cast<char>(0xc0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xe0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    s += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    s += static_cast<char>(0xf0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    s += static_cast<char>(0x80 | (c & 0x3f));
  }
  return s;
}

void Vt::LineFeed() {
  if (++row < rows) return;
  row = rows - 1;
  lines.erase(lines.begin());
  lines.emplace_back(cols, U' ');
}

void Vt::Csi(const std::string& params, char final) {
  if (final == 'H') {
    // A bare "H" keeps these defaults and goes home; on an 80-column screen "5;200" gives row 4,
    // column 79, counted from zero.
    int r = 1, c = 1;
    std::sscanf(params.c_str(), "%d;%d", &r, &c);
    row = std::clamp(r, 1, rows) - 1;
    col = std::clamp(c, 1, cols) - 1;
  } else if (final == 'J' && params == "2") {
    for (auto& l : lines) l.assign(cols, U' ');
  } else if ((final == 'h' || final == 'l') && params == "?25") {
    cursorVisible = final == 'h';
  } else if (final == 'h' && params == "?1049" && !alternate) {
    // The check on `alternate` keeps a repeated enter sequence from overwriting the saved main
    // screen.
    alternate = true;
    shell = lines, shellCol = col, shellRow = row;
    for (auto& l : lines) l.assign(cols, U' ');
  } else if (final == 'l' && params == "?1049" && alternate) {
    alternate = false;
    lastAlternate = lines;
    lines = shell, col = shellCol, row = shellRow;
  }
}

void Vt::Feed(const std::string& bytes) {
  pending += bytes;
  size_t i = 0;
  while (i < pending.size()) {
    const auto b = static_cast<unsigned char>(pending[i]);
    if (b == 0x1b) {
      if (i + 1 >= pending.size()) break;
      const char kind = pending[i + 1];
      if (kind == 'P' || kind == ']' || kind == '_') {
        // A device control string, an operating system command or an
        // application command (pictures, titles): skipped to its end.
        size_t end = i + 2;
        while (end < pending.size() && pending[end] != '\a' &&
               !(pending[end] == 0x1b && end + 1 < pending.size() && pending[end + 1] == '\\')) {
          ++end;
        }
        // No terminator yet: the whole string stays pending and is scanned again with more bytes.
        if (end >= pending.size()) break;
        i = end + (pending[end] == '\a' ? 1 : 2);
        continue;
      }
      if (kind != '[') {
        i += 2;
        continue;
      }
      size_t j = i + 2;
      while (j < pending.size() && !(pending[j] >= 0x40 && pending[j] <= 0x7e)) ++j;
      if (j >= pending.size()) break;
      Csi(pending.substr(i + 2, j - i - 2), pending[j]);
      i = j + 1;
    } else if (b == '\r') {
      col = 0, ++i;
    } else if (b == '\n') {
      LineFeed(), ++i;
    } else if (b < 0x20) {
      ++i;
    } else {
      const size_t len = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1;
      if (i + len > pending.size()) break;
      // The mask strips the length bits from the lead byte: 0xE2 0x94 0x80 starts as 2, then grows
      // to 0x94 and 0x2500.
      char32_t c = len == 1 ? b : b & (0x3f >> (len - 1));
      for (size_t k = 1; k < len; ++k) c = c << 6 | (pending[i + k] & 0x3f);
      // Wrapping waits for the next character, so filling the bottom-right cell does not scroll
      // the screen by itself.
      if (col >= cols) col = 0, LineFeed();
      lines[row][col++] = c;
      i += len;
    }
  }
  pending.erase(0, i);
}

}  // namespace test_support
