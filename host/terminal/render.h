// The machine's screen as terminal output: text cells as characters in the
// machine's colours, graphics cells as block characters in their two best
// colours, and only the cells that changed since the last frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/host.h"

namespace host::terminal {

enum class Colours : uint8_t { Ansi16, Indexed256, TrueColour };
// How finely a graphics cell is cut: 1 x 2 half blocks, 2 x 2 quadrants or
// 2 x 3 sextants (many fonts lack the sextants).
enum class Blocks : uint8_t { Halves, Quadrants, Sextants };

// A cell as the terminal shows it; colours are what the terminal was sent
// (0xRRGGBB, or an index of its 256 or 16 colours).
struct Glyph {
  char32_t ch = U' ';
  uint32_t fg = 0, bg = 0;
  bool blink = false;
  bool operator==(const Glyph&) const = default;
};

struct Renderer {
  Colours colours = Colours::Ansi16;
  Blocks blocks = Blocks::Quadrants;
  bool valid = false;  // false: the terminal shows something else
  std::array<Glyph, kCols * kRows> shown{};
  bool cursorShown = false;
  int cursorCol = 0, cursorRow = 0;
};

// What the terminal can show: COLORTERM "truecolor" or "24bit" gives true
// colour, a TERM with "256color" 256 colours, anything else 16. Null: unset.
Colours ChooseColours(const char* colorterm, const char* term);
// "halves", "quadrants" or "sextants"; anything else gives quadrants.
Blocks ChooseBlocks(const char* name);

// Appends what brings the terminal from the renderer's last frame to
// `screen`: nothing when nothing changed, else the changed cells and the
// cursor inside synchronised output. Not valid: clears and draws it all.
void RenderFrame(Renderer& r, const Screen& screen, std::string& out);

}  // namespace host::terminal
