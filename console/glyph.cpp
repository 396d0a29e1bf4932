// The two operations that write the video planes themselves: a glyph of the
// console font at the ROM cursor, in the four plane groups the ROM keeps for
// its current colours, and a fill of whole cells.
#include <cstring>

#include "console/console.h"
#include "console/private.h"
#include "fonts/fonts.h"
#include "platform/z100/z100.h"

namespace console {

using namespace detail;

namespace detail {

uint8_t BeginPlaneWrites() {
  const uint8_t saved = z100::InPort(z100::kVideoPort);
  z100::OutPort(z100::kVideoPort, saved & 0x7F);
  return saved;
}

void EndPlaneWrites(uint8_t saved) { z100::OutPort(z100::kVideoPort, saved); }

}  // namespace detail

namespace {

// The planes of one group take one port setting and nine bytes written
// through one of them.
struct Group {
  uint16_t port, segment;  // ROM data offsets of its port value and segment
};
constexpr Group kZeros{z100::rom::kZeroGroup, z100::rom::kZeroSegment};
constexpr Group kOnes{z100::rom::kOnesGroup, z100::rom::kOnesSegment};
constexpr Group kGlyph{z100::rom::kGlyphGroup, z100::rom::kGlyphSegment};
constexpr Group kInverted{z100::rom::kInvertGroup, z100::rom::kInvertSegment};

// Writes the lines into scan lines 0-8 of the cell through the group's
// planes, unless the ROM has no such planes for the current colours.
void WriteGroup(const Group& g, uint8_t low, uint16_t offset, const uint8_t (&lines)[kScanLines]) {
  const uint16_t rom = z100::RomDataSegment();
  const uint8_t port = z100::Peek(rom, g.port);
  if (port == z100::kNoPlanes) return;
  z100::OutPort(z100::kVideoPort, port | low);
  z100::PokeColumn(z100::PeekWord(rom, g.segment), offset, lines, kScanLines, z100::kLineBytes);
}

constexpr uint8_t kZeroLines[kScanLines] = {};
constexpr uint8_t kOneLines[kScanLines] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace

void PutGlyph(uint8_t ch) {
  const uint16_t rom = z100::RomDataSegment();
  const uint8_t x = RomColumn(), y = RomRow();
  z100::Poke(rom, z100::rom::kCursorColumn, static_cast<uint8_t>(x + 1));
  const uint16_t offset = CellOffset(x, y);
  const uint8_t saved = z100::InPort(z100::kVideoPort), low = saved & 0x0F;

  if (z100::Peek(rom, z100::rom::kSkipFills) == 0) {
    WriteGroup(kZeros, low, offset, kZeroLines);
    WriteGroup(kOnes, low, offset, kOneLines);
  }
  // Reverse video: the even scan lines take the mask's low byte, the odd its
  // high; eight lines at a time in a word, line s in byte s.
  const uint16_t mask = z100::PeekWord(rom, z100::rom::kReverseMask);
  static_assert(kScanLines == 9);
  const uint64_t masks = uint64_t{mask} * 0x0001000100010001ull;
  const uint8_t* glyph = fonts::kCp437_8x9[ch];
  uint64_t eight;
  std::memcpy(&eight, glyph, sizeof eight);
  uint8_t lines[kScanLines];
  auto write = [&](const Group& g, uint64_t flip) {
    const uint64_t shown = eight ^ flip;
    std::memcpy(lines, &shown, sizeof shown);
    lines[8] = static_cast<uint8_t>(glyph[8] ^ flip);
    WriteGroup(g, low, offset, lines);
  };
  write(kInverted, ~masks);
  write(kGlyph, masks);

  // The cell's character and attribute, for the ROM and the screen's readers.
  z100::OutPort(z100::kVideoPort, low);
  static_assert(z100::kAttrLine == z100::kCharLine + 1);
  lines[0] = ch;
  lines[1] = z100::Peek(rom, z100::rom::kAttribute) | ((mask >> 8) & 0x80);
  z100::PokeColumn(z100::kPlane2, static_cast<uint16_t>(offset + z100::kLineBytes * z100::kCharLine), lines, 2,
                   z100::kLineBytes);
  z100::OutPort(z100::kVideoPort, saved);
}

void FillRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t colour) {
  if (x1 < 1 || x1 > x2 || x2 > kScreenColumns || y1 < 1 || y1 > y2 || y2 > kScreenRows) return;
  uint8_t zeros[kScreenColumns], ones[kScreenColumns];
  std::memset(zeros, 0x00, sizeof zeros);
  std::memset(ones, 0xFF, sizeof ones);
  const uint32_t width = x2 - x1 + 1;
  const uint8_t saved = BeginPlaneWrites();
  for (int y = y1 - 1; y < y2; ++y) {
    for (int s = 0; s < kScanLines; ++s) {
      for (int p = 0; p < 3; ++p) {
        const uint8_t* fill = (colour >> p) & 1 ? ones : zeros;
        z100::CopyToFar(z100::kPlaneSegments[p], CellOffset(x1 - 1, y, s), fill, width);
      }
    }
  }
  EndPlaneWrites(saved);
}

}  // namespace console
