// Letters that a graphics screen draws with the 8 x 8 bitmap font, found in
// its pixels, so that block characters can show them as the terminal's own
// characters: at a few terminal cells to a machine cell, blocks cannot
// resolve a letter's strokes.
#pragma once

#include <vector>

#include "host/host.h"

namespace host::terminal {

struct Letter {
  int x = 0, y = 0;  // the glyph's top left, machine pixels
  char ch = 0;       // printable ASCII
  uint8_t fg = 0, bg = 0;
};

// Every printable ASCII glyph of the 8 x 8 font drawn whole in two colours
// with its background above and below it. Glyphs with fewer than five
// pixels ('.', '\'', ',', '`') or that are one bar ('-', '_', '|') are too
// plain to tell from a picture's dots and lines.
std::vector<Letter> FindLetters(const Screen& screen);

// Paints each letter's 8 x 8 box in its background.
void EraseLetters(const std::vector<Letter>& letters, Screen& screen);

}  // namespace host::terminal
