// Just enough of a terminal to read back what a terminal front end writes:
// cursor moves, erase, visibility of the cursor, the alternate screen, UTF-8
// text. Colours and pictures are ignored.
#pragma once

#include <string>
#include <vector>

namespace test_support {

struct Vt {
  int cols, rows;
  std::vector<std::u32string> lines;
  int col = 0, row = 0;
  bool cursorVisible = true;
  bool alternate = false;
  std::vector<std::u32string> shell;          // the main screen while the alternate one shows
  std::vector<std::u32string> lastAlternate;  // what the alternate screen showed when it was left
  int shellCol = 0, shellRow = 0;
  std::string pending;  // an incomplete sequence or character

  Vt(int c, int r) : cols(c), rows(r), lines(r, std::u32string(c, U' ')) {}

  static std::string Text(const std::vector<std::u32string>& screen, int r, int width, int from = 0);
  std::string Line(int r, int width, int from = 0) const { return Text(lines, r, width, from); }
  static std::string Utf8(char32_t c);

  void Feed(const std::string& bytes);

 private:
  void LineFeed();
  void Csi(const std::string& params, char final);
};

}  // namespace test_support
