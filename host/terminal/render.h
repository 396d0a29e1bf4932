// The machine's screen as terminal output: text cells as characters in the
// machine's colours, graphics cells as block characters in their two best
// colours, and only the cells that changed since the last frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/host.h"

namespace host::terminal {

// Ansi8: the Linux console, whose bright foregrounds are bold and whose
// backgrounds are the eight dark colours only.
enum class Colours : uint8_t { Ansi8, Ansi16, Indexed256, TrueColour };
// How finely a graphics cell is cut: 1 x 2 half blocks, 2 x 2 quadrants or
// 2 x 3 sextants (many fonts lack the sextants).
enum class Blocks : uint8_t { Halves, Quadrants, Sextants };

// A cell as the terminal shows it; colours are what the terminal was sent
// (0xRRGGBB, or an index of its 256 or 16 colours).
struct Glyph {
  char32_t ch = U' ';
  uint32_t fg = 0, bg = 0;
  bool operator==(const Glyph&) const = default;
};

struct Renderer {
  Colours colours = Colours::Ansi16;
  Blocks blocks = Blocks::Quadrants;
  int originCol = 0, originRow = 0;  // where the machine's screen sits in the terminal
  bool blinkOff = false;  // the blink phase in which blinking text is hidden
  bool valid = false;     // false: the terminal shows something else
  std::array<Glyph, kCols * kRows> shown{};
  bool cursorShown = false;
  int cursorCol = 0, cursorRow = 0;
  bool blinking = false;  // the last frame has blinking text: it needs the phases
};

// What the terminal can show. COLORTERM "truecolor" or "24bit", or a
// terminfo entry of 2^24 colours, give true colour; a TERM with "256color" or
// an entry of 256 colours or more 256; the Linux console its eight; anything
// else 16. Null: unset; `terminfoColours` < 0: no entry found.
Colours ChooseColours(const char* colorterm, const char* term, int terminfoColours = -1);
// The colours of TERM's compiled terminfo entry, -1 when there is none.
int TerminfoColours(const char* term);
// The max_colors number of a compiled terminfo entry; -1 when it has none or
// the bytes are not an entry.
int TerminfoEntryColours(std::string_view entry);
// `name` "halves", "quadrants" or "sextants" if set; else halves on the Linux
// console (its font has no quadrants) and quadrants elsewhere.
Blocks ChooseBlocks(const char* name, const char* term = nullptr);

// Appends what brings the terminal from the renderer's last frame to
// `screen`: nothing when nothing changed, else the changed cells and the
// cursor inside synchronised output. Not valid: clears and draws it all.
void RenderFrame(Renderer& r, const Screen& screen, std::string& out);

}  // namespace host::terminal
