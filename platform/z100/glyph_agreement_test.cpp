// The ROM terminal and the console library's glyph writer draw a character
// alike: the same plane bytes, character and attribute lines and port 0xD8
// afterwards, for every colour pair, reverse mask and skip flag, so a cell
// reads back the same whichever of the two drew it.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/console.h"
#include "host/test_api.h"
#include "platform/dos/dos.h"
#include "platform/z100/fixture_test.h"
#include "platform/z100/z100.h"

namespace {

using z100_test::Send;

namespace rom = z100::rom;

constexpr int kCol = 17, kRow = 6;
constexpr uint16_t kCell = 2048 * kRow + kCol;

struct Setting {
  uint8_t ch;
  int fg, bg;
  uint16_t mask;
  uint8_t skip;
  uint8_t port;  // port 0xD8 before the character
};

// The cell's nine scan lines in each plane, then its character and attribute.
struct CellBytes {
  std::array<uint8_t, 3 * 9 + 2> bytes{};
  uint8_t port = 0, column = 0;
  bool operator==(const CellBytes&) const = default;
};

// A fresh machine with the cell holding a leftover pattern, the ROM in the
// setting's colours at the cell; `draw` then puts the character there.
CellBytes Draw(const Setting& s, void (*draw)(uint8_t)) {
  z100::Reset();
  z100::OutPort(z100::kVideoPort, 0x80);
  for (int line = 0; line < 11; ++line) z100::Poke(z100::kPlane0, static_cast<uint16_t>(kCell + 128 * line), 0x5A);
  Send(std::string{'\x1b', 'm', static_cast<char>('0' + s.fg), static_cast<char>('0' + s.bg)} +
       std::string{'\x1b', 'Y', static_cast<char>(32 + kRow), static_cast<char>(32 + kCol)});
  const uint16_t r = z100::RomDataSegment();
  z100::PokeWord(r, rom::kReverseMask, s.mask);
  z100::Poke(r, rom::kSkipFills, s.skip);
  z100::OutPort(z100::kVideoPort, s.port);
  draw(s.ch);
  CellBytes out;
  for (int p = 0; p < 3; ++p)
    for (int line = 0; line < 9; ++line)
      out.bytes[p * 9 + line] = z100::Peek(z100::kPlaneSegments[p], static_cast<uint16_t>(kCell + 128 * line));
  out.bytes[27] = z100::Peek(z100::kPlane2, kCell + 128 * 9);
  out.bytes[28] = z100::Peek(z100::kPlane2, kCell + 128 * 10);
  out.port = z100::InPort(z100::kVideoPort);
  out.column = z100::Peek(r, rom::kCursorColumn);
  return out;
}

void ByRom(uint8_t ch) { Send(std::string(1, static_cast<char>(ch))); }

class GlyphAgreement : public z100_test::PoweredOn {};

TEST_F(GlyphAgreement, TheRomAndPutGlyphDrawTheSameCell) {
  int failures = 0;
  for (uint8_t ch : {0x41, 0x67, 0x01, 0xC9, 0xDB, 0x20, 0x7F, 0xFE}) {
    for (uint16_t mask : {0x0000, 0xFFFF, 0xFF00}) {
      for (uint8_t skip : {0, 1}) {
        for (uint8_t port : {0x78, 0x03}) {
          for (int fg = 0; fg < 8 && failures < 5; ++fg) {
            for (int bg = 0; bg < 8; ++bg) {
              const Setting s{ch, fg, bg, mask, skip, port};
              const CellBytes rom = Draw(s, ByRom), glyph = Draw(s, console::PutGlyph);
              if (rom == glyph) continue;
              ADD_FAILURE() << "ch " << int(ch) << " colours " << fg << "/" << bg << " mask " << mask << " skip "
                            << int(skip) << " port " << int(port) << ": the ROM and PutGlyph differ";
              ++failures;
            }
          }
        }
      }
    }
  }
  // The cell reads back as the character in the ROM's colours, as it does
  // when the ROM draws it.
  EXPECT_EQ(Draw({0x41, 2, 6, 0, 0, 0x78}, console::PutGlyph).column, kCol + 1);
  host::Screen screen;
  z100::Render(screen);
  const host::Cell& cell = screen.cells[kRow * 80 + kCol];
  EXPECT_EQ(cell.ch, 0x41);
  EXPECT_EQ(cell.fg, 2);
  EXPECT_EQ(cell.bg, 6);
  EXPECT_FALSE(cell.graphics);
}

}  // namespace
