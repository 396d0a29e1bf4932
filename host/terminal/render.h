// The machine's screen as terminal output: text cells as characters in the
// machine's colours; a screen with graphics cells as a picture where the
// terminal draws pictures, else as block characters in their two best
// colours, larger where the terminal has the room; and only what changed
// since the last frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/terminal/graphics.h"

namespace host::terminal {

// Ansi8: the Linux console, whose bright foregrounds are bold and whose
// backgrounds are the eight dark colours only.
enum class Colours : uint8_t { Ansi8, Ansi16, Indexed256, TrueColour };
// How finely a graphics cell is cut: 1 x 2 half blocks, 2 x 2 quadrants,
// 2 x 3 sextants (many fonts lack the sextants) or 2 x 4 braille dots.
enum class Blocks : uint8_t { Halves, Quadrants, Sextants, Braille };

// A cell as the terminal shows it; colours are what the terminal was sent
// (0xRRGGBB, or an index of its 256 or 16 colours).
struct Glyph {
  char32_t ch = U' ';
  uint32_t fg = 0, bg = 0;
  bool operator==(const Glyph&) const = default;
};

// How the screen is laid out in the terminal: text screens cell for cell;
// graphics screens as a picture or as blocks, in an area of their own.
enum class Layout : uint8_t { Text, Blocks, Picture };

// A kitty image the terminal holds, over `box` of the picture.
struct Image {
  uint32_t id = 0;
  Box box;
};

struct Renderer {
  Colours colours = Colours::Ansi16;
  Blocks blocks = Blocks::Quadrants;
  Pictures pictures = Pictures::None;
  int termCols = kCols, termRows = kRows;  // the terminal's size
  int cellW = 10, cellH = 20;              // a terminal cell in pixels
  int sixelMaxW = 0, sixelMaxH = 0;        // the largest sixel image, 0 unknown
  // Where the machine's screen sits in the terminal and the cells it takes
  // there, as the last frame laid it out.
  Layout layout = Layout::Text;
  int originCol = 0, originRow = 0;
  int areaCols = kCols, areaRows = kRows;
  bool blinkOff = false;  // the blink phase in which blinking text is hidden
  bool valid = false;     // false: the terminal shows something else
  std::vector<Glyph> shown;   // the area's cells as shown, row by row
  Picture picture;            // the picture as shown
  std::vector<Image> images;  // kitty's, the newest last
  uint32_t nextImage = 1;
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
// `screen`: nothing when nothing changed, else the changed cells (or boxes of
// the picture) and the cursor inside synchronised output. Not valid, or laid
// out anew: clears and draws it all.
void RenderFrame(Renderer& r, const Screen& screen, std::string& out);

// The machine pixel under the middle of terminal cell `col`, `row` (0-based)
// as the last frame laid the screen out; a cell beside it lands on its edge.
void CellToPixel(const Renderer& r, const Screen& screen, int col, int row, int& x, int& y);

}  // namespace host::terminal
