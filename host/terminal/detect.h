// What the terminal can draw, from its own answers at start-up: the device
// attributes (4: sixel graphics), the sixel colour registers and largest
// image, the kitty graphics query, the size of a cell in pixels. The primary
// device attributes go last: every terminal answers them, so their answer
// ends the wait.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "host/terminal/graphics.h"

namespace host::terminal {

struct Capabilities {
  bool answered = false;  // the device attributes came back: nothing more will
  bool sixel = false;
  bool kitty = false;
  int sixelColours = 0;              // colour registers, 0 unknown
  int sixelMaxW = 0, sixelMaxH = 0;  // the largest sixel image, 0 unknown
  int cellW = 0, cellH = 0;          // a cell in pixels, 0 unknown
  int textW = 0, textH = 0;          // the text area in pixels, 0 unknown
};

// The questions, in the order the answers are awaited. The kitty query only
// where a terminal that ignores it may be trusted to swallow it whole.
std::string Queries(bool kitty);

// Takes the answers out of `in`, and hands what is not an answer to `keys`
// (the user typing meanwhile). Returns the bytes used: an answer cut short
// at the end of `in` stays there for more.
size_t TakeAnswers(std::string_view in, Capabilities& caps, std::string& keys);

// Asks `out` and reads `in` until the device attributes come or `limit`
// passes; never blocks beyond it. Bytes that are not answers go to `keys`.
Capabilities Probe(int in, int out, bool kitty, std::chrono::milliseconds limit, std::string& keys);

// VOLTRIX_GRAPHICS "sixel", "kitty" or "blocks" if set; else kitty where
// the terminal said yes to it, sixel where it has it with 16 registers or
// more, and blocks elsewhere.
Pictures ChoosePictures(const char* name, const Capabilities& caps);

// The cell size in pixels: the terminal's answer, else the window's pixels
// over its cells, else 10 x 20, which most terminal fonts come near.
void CellSize(const Capabilities& caps, int winW, int winH, int cols, int rows, int& cellW, int& cellH);

}  // namespace host::terminal
