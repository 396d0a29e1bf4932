// The ROM terminal: its escape sequences and control bytes, the data area it
// keeps true after every byte, the glyph groups of every colour pair, its
// glyph writer against a plain per-plane drawing, and line feed scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts/fonts.h"
#include "host/test_api.h"
#include "platform/dos/dos.h"
#include "platform/z100/fixture_test.h"
#include "platform/z100/z100.h"

namespace {

using z100_test::At;
using z100_test::Colours;
using z100_test::Send;

namespace rom = z100::rom;

// Reads go through the machine's memory at the ROM's data segment, so the tests see the bytes the
// ROM itself left there.
uint8_t Rom(uint16_t off) { return z100::Peek(z100::RomDataSegment(), off); }
uint16_t RomWord(uint16_t off) { return z100::PeekWord(z100::RomDataSegment(), off); }
void SetRom(uint16_t off, uint8_t v) { z100::Poke(z100::RomDataSegment(), off, v); }
void SetRomWord(uint16_t off, uint16_t v) { z100::PokeWord(z100::RomDataSegment(), off, v); }

// The comparison and the stream operator let EXPECT_EQ compare places and print them as "col,row"
// when they differ.
struct Place {
  int col, row;
  bool operator==(const Place&) const = default;
};
// These are the raw data-area bytes, not limited to the screen as the ROM's own Column() and Row()
// are, so a column pushed to 80 would show as 80.
Place Cursor() { return {Rom(rom::kCursorColumn), Rom(rom::kCursorRow)}; }
std::ostream& operator<<(std::ostream& o, const Place& p) { return o << p.col << "," << p.row; }

host::Screen Shot() {
  host::Screen s;
  z100::Render(s);
  return s;
}
// A row of the screen as its characters and its background digits.
std::string Chars(const host::Screen& s, int row) {
  std::string out;
  for (int col = 0; col < 80; ++col) out += static_cast<char>(s.cells[row * 80 + col].ch);
  return out;
}
// A cell of one colour has that colour as its background too, so a row erased in colour 1 gives
// eighty '1's, while an X in 7 on 0 gives '0'.
std::string Backgrounds(const host::Screen& s, int row) {
  std::string out;
  for (int col = 0; col < 80; ++col) out += static_cast<char>('0' + s.cells[row * 80 + col].bg);
  return out;
}

class Terminal : public z100_test::PoweredOn {};

TEST_F(Terminal, CursorSequencesAndControlBytes) {
  // The sequence carries row, then column, each plus 32: column 10, row 5 is ESC Y followed by 37
  // ('%') and 42 ('*').
  const std::string home = At(10, 5);
  struct Case {
    const char* name;
    std::string bytes;
    Place cursor;
  };
  // Literals such as "\x1b" "C" are split because C, D and E are hex digits and would otherwise
  // join the escape. In the dropped sequence, Z ends a two-byte sequence, so the A after it is
  // drawn and moves the cursor to column 1.
  const Case cases[] = {
      {"ESC Y", home, {10, 5}},
      {"ESC Y off the screen is ignored", home + At(0, 26) + At(80, 0), {10, 5}},
      {"ESC Y to the status line while it is off", home + At(0, 24), {10, 5}},
      {"ESC Y to the status line after ESC x 1", "\x1bx1" + At(3, 24), {3, 24}},
      {"ESC C, ESC D", home + "\x1b" "C\x1b" "C\x1b" "D", {11, 5}},
      {"ESC D stops at column 0", "\x1b" "D", {0, 0}},
      {"ESC C stops at column 79", At(79, 1) + "\x1b" "C", {79, 1}},
      {"ESC j, ESC k", home + "\x1bj" + At(0, 0) + "AB\x1bk", {10, 5}},
      {"ESC k without ESC j: home", home + "\x1bk", {0, 0}},
      {"ESC E homes", home + "\x1b" "E", {0, 0}},
      {"ESC K, ESC J stay", home + "\x1bK\x1bJ", {10, 5}},
      {"08 back one", home + "\b", {9, 5}},
      {"08 stops at column 0", "\b", {0, 0}},
      {"0D to column 0", home + "\r", {0, 5}},
      {"0A down a row", home + "\n", {10, 6}},
      {"0A on the status line stays", "\x1bx1" + At(7, 24) + "\n", {7, 24}},
      {"characters advance", home + "ab", {12, 5}},
      {"column 79 does not wrap", At(78, 2) + "abc", {79, 2}},
      {"an unknown sequence is dropped", "\x1bZA", {1, 0}},
      {"colours and modes leave the cursor", home + Colours(1, 2) + "\x1bq\x1bx4\x1by5\x1by?\x1bx?", {10, 5}},
  };
  for (const Case& c : cases) {
    // The status line mode and the place saved by ESC j outlast a case, so each one starts from a
    // reset. The case of ESC k without ESC j counts on the saved place being 0,0.
    z100::Reset();
    Send(c.bytes);
    EXPECT_EQ(Cursor(), c.cursor) << c.name;
  }
}

TEST_F(Terminal, ACharacterAtColumn79OverwritesIt) {
  // The a goes to column 78 and the b to 79, where the cursor stays, so the c replaces the b. Row
  // 3 must still be blank, or the text has wrapped.
  Send(At(78, 2) + "abc");
  host::Screen s = Shot();
  EXPECT_EQ(Chars(s, 2).substr(78), "ac");
  EXPECT_EQ(Chars(s, 3)[0], ' ');
}

TEST_F(Terminal, ColoursReverseAndModesKeepTheDataArea) {
  Send(Colours(2, 5));
  EXPECT_EQ(Rom(rom::kForeground), 2);
  EXPECT_EQ(Rom(rom::kBackground), 5);
  // The background sits in the high nibble: 2 | 5 << 4 = 0x52.
  EXPECT_EQ(Rom(rom::kAttribute), 0x52);
  // The digits are taken less '0' and cut to three bits: 9 & 7 = 1 and 8 & 7 = 0.
  Send("\x1bm98");  // only the plane bits count
  EXPECT_EQ(Rom(rom::kForeground), 1);
  EXPECT_EQ(Rom(rom::kBackground), 0);
  // The mask is poked in directly because ESC q only clears it.
  SetRomWord(rom::kReverseMask, 0xFFFF);
  Send("\x1bq");
  EXPECT_EQ(RomWord(rom::kReverseMask), 0);

  // The cursor's look: underline and on at power-on.
  struct Case {
    const char* bytes;
    bool visible;
    int startLine;
  };
  const Case looks[] = {{"", true, 7}, {"\x1bx4", true, 0}, {"\x1bx5", false, 0}, {"\x1by5", true, 0}, {"\x1by4", true, 7}};
  for (const Case& c : looks) {
    Send(c.bytes);
    host::Screen s = Shot();
    EXPECT_EQ(s.cursor.visible, c.visible) << c.bytes;
    EXPECT_EQ(s.cursor.startLine, c.startLine) << c.bytes;
    EXPECT_EQ(s.cursor.endLine, 8) << c.bytes;
  }

  // The start-up and exit bytes are logged and change nothing.
  std::vector<uint8_t> before(0xC800 * 3), after(0xC800 * 3);
  // 0xC800 is 25 rows of 2048 bytes, one plane's whole screen with its character and attribute
  // lines; plane p lies at p * 0xC800 in the buffer.
  auto snapshot = [](std::vector<uint8_t>& v) {
    for (int p = 0; p < 3; ++p) z100::CopyFromFar(z100::kPlaneSegments[p], 0, &v[p * 0xC800], 0xC800);
  };
  // The X leaves pixels in the planes and moves the cursor off column 0, so a stray clear or
  // homing would show in the comparisons.
  Send("X");
  snapshot(before);
  std::vector<uint8_t> area(0x300), areaAfter(0x300);
  z100::CopyFromFar(z100::RomDataSegment(), 0, area.data(), 0x300);
  // This also turns logging on; without it the log would stay empty.
  z100::ClearRomLog();
  Send("\x1by?\x1bx?");
  snapshot(after);
  z100::CopyFromFar(z100::RomDataSegment(), 0, areaAfter.data(), 0x300);
  EXPECT_EQ(before, after);
  EXPECT_EQ(area, areaAfter);
  EXPECT_EQ(z100::RomLog(), "\x1by?\x1bx?");
}

// For each plane: foreground bit and background bit 0/0 zeros, 1/1 ones, 1/0
// glyph, 0/1 inverted glyph; the group's value inhibits the other planes.
TEST_F(Terminal, TheGlyphGroupsOfEveryColourPair) {
  struct Group {
    uint16_t value, segment;
    int fgBit, bgBit;
  };
  const Group groups[] = {{rom::kZeroGroup, rom::kZeroSegment, 0, 0},
                          {rom::kOnesGroup, rom::kOnesSegment, 1, 1},
                          {rom::kGlyphGroup, rom::kGlyphSegment, 1, 0},
                          {rom::kInvertGroup, rom::kInvertSegment, 0, 1}};
  for (int fg = 0; fg < 8; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      Send(Colours(fg, bg));
      EXPECT_EQ(Rom(rom::kAttribute), fg | bg << 4);
      for (const Group& g : groups) {
        // For colours 2 on 5, planes 0 and 2 have bits 0/1 and plane 1 has 1/0. The inverted group
        // is then 5, with value 0x80 | 2 << 4 = 0xA0 and plane 0's segment; the glyph group is 2,
        // with value 0xD0 and plane 1's segment. The other two groups are empty.
        int members = 0;
        for (int p = 0; p < 3; ++p)
          if (((fg >> p) & 1) == g.fgBit && ((bg >> p) & 1) == g.bgBit) members |= 1 << p;
        if (members == 0) {
          EXPECT_EQ(Rom(g.value), z100::kNoPlanes) << fg << "/" << bg << " group " << g.value;
          continue;
        }
        EXPECT_EQ(Rom(g.value), 0x80 | (~members & 7) << 4) << fg << "/" << bg << " group " << g.value;
        // The search ends because an empty group has already been passed over above.
        int lowest = 0;
        while (!(members & (1 << lowest))) ++lowest;
        EXPECT_EQ(RomWord(g.segment), z100::kPlaneSegments[lowest]) << fg << "/" << bg << " group " << g.value;
      }
    }
  }
}

// A plane byte as a plain drawing makes it: where the glyph (XOR the mask)
// is set the plane takes the foreground's bit, elsewhere the background's.
uint8_t Expected(uint8_t glyph, uint8_t mask, int fg, int bg, int p) {
  uint8_t on = glyph ^ mask;
  uint8_t fgByte = (fg >> p) & 1 ? 0xFF : 0x00, bgByte = (bg >> p) & 1 ? 0xFF : 0x00;
  // A plane with bits 1/0 gets the masked glyph and one with 0/1 its inverse. Where the two bits
  // agree the glyph drops out and the byte is 0x00 or 0xFF.
  return static_cast<uint8_t>((on & fgByte) | (~on & bgByte));
}

TEST_F(Terminal, DrawsGlyphsAsAPlainPerPlaneDrawingDoes) {
  constexpr int col = 5, row = 3;
  // 2048 * 3 + 5 = 6149, the cell's top scan line; each further line is 128 bytes on.
  constexpr uint16_t cell = 2048 * row + col;
  constexpr uint8_t kOld = 0x5A;  // what the cell held before
  int failures = 0;
  for (uint8_t ch : {0x41, 0x67, 0x01, 0xDB, 0x00}) {
    for (uint16_t mask : {0x0000, 0xFFFF, 0x00FF}) {
      for (uint8_t skip : {0, 1}) {
        for (int fg = 0; fg < 8; ++fg) {
          for (int bg = 0; bg < 8; ++bg) {
            // With bit 7 on and no plane inhibited, a write to plane 0 lands in all three planes,
            // so every plane starts with the old byte. That byte is neither 0x00 nor 0xFF, so a
            // fill left out can be told from one made.
            z100::OutPort(z100::kVideoPort, 0x80);
            for (int s = 0; s < 9; ++s) z100::Poke(z100::kPlane0, static_cast<uint16_t>(cell + 128 * s), kOld);
            // The glyph writer changes the port for each group, and this value differs from those
            // it sets, so finding it afterwards shows that the port was restored.
            z100::OutPort(z100::kVideoPort, 0x3C);
            Send(Colours(fg, bg) + At(col, row));
            SetRomWord(rom::kReverseMask, mask);
            SetRom(rom::kSkipFills, skip);
            Send(std::string(1, static_cast<char>(ch)));
            const std::string what = "ch " + std::to_string(ch) + " mask " + std::to_string(mask) + " skip " +
                                     std::to_string(skip) + " colours " + std::to_string(fg) + "/" + std::to_string(bg);
            // The count runs over all combinations: after five bad planes no more are compared,
            // which keeps one broken rule from flooding the output.
            for (int p = 0; p < 3 && failures < 5; ++p) {
              // Planes whose two bits agree belong to the zeros or ones group. Those are the fills
              // that kSkipFills leaves out, so with it set they must keep the old byte.
              bool solid = ((fg >> p) & 1) == ((bg >> p) & 1);
              for (int s = 0; s < 9; ++s) {
                // Even scan lines take the mask's low byte and odd ones the high byte, so 0x00FF
                // reverses the even lines alone.
                uint8_t maskByte = static_cast<uint8_t>(s & 1 ? mask >> 8 : mask);
                uint8_t want = skip && solid ? kOld : Expected(fonts::kCp437_8x9[ch][s], maskByte, fg, bg, p);
                uint8_t got = z100::Peek(z100::kPlaneSegments[p], static_cast<uint16_t>(cell + 128 * s));
                if (got != want) {
                  ADD_FAILURE() << what << " plane " << p << " line " << s << ": " << int(got) << " != " << int(want);
                  ++failures;
                  break;
                }
              }
            }
            EXPECT_EQ(z100::Peek(z100::kPlane2, cell + 1152), ch) << what;
            // Bit 7 of the attribute comes from the mask's high byte: 2 on 5 gives 0xD2 under
            // 0xFFFF but 0x52 under 0x00FF.
            EXPECT_EQ(z100::Peek(z100::kPlane2, cell + 1280), (fg | bg << 4) | ((mask >> 8) & 0x80)) << what;
            EXPECT_EQ(z100::InPort(z100::kVideoPort), 0x3C) << what;  // the port is put back
            // The extra parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            ASSERT_EQ(Cursor(), (Place{col + 1, row})) << what;
          }
        }
      }
    }
  }
  // The loops end with mask 0x00FF and the fills skipped, and neither the colour nor the cursor
  // sequence resets these.
  SetRomWord(rom::kReverseMask, 0);
  SetRom(rom::kSkipFills, 0);
  // The example of the console's glyph writer: "A" at column 5, row 3.
  Send(Colours(7, 0) + At(5, 3) + "A");
  // In 7 on 0 all three planes are in the glyph group, so plane 1 alone holds the font's bytes
  // unchanged.
  for (int s = 0; s < 9; ++s) EXPECT_EQ(z100::Peek(z100::kPlane1, static_cast<uint16_t>(6149 + 128 * s)), fonts::kCp437_8x9[0x41][s]);
  // The character line is nine scan lines below the cell's top: 6149 + 9 * 128 = 7301.
  EXPECT_EQ(z100::Peek(z100::kPlane2, 7301), 0x41);
}

TEST_F(Terminal, ErasesClearInTheBackgroundAndLeaveTheStatusLine) {
  // The status line must be on, or the move to row 24 would be ignored and its X's would land on
  // row 23. Eighty characters fill a row exactly, as column 79 does not wrap. The closing colour
  // change makes erased cells blue against the black around the X's.
  auto fill = [] {
    Send(Colours(7, 0) + "\x1bx1");
    for (int row = 0; row < 25; ++row) Send(At(0, row) + std::string(80, 'X'));
    Send(Colours(7, 1));
  };
  const std::string xs(80, 'X'), blank(80, ' '), black(80, '0'), blue(80, '1');
  fill();
  Send(At(5, 2) + "\x1bK");
  host::Screen s = Shot();
  // The erase includes the cursor's own cell, so columns 0 to 4 keep their X's and column 5 is the
  // first blank.
  EXPECT_EQ(Chars(s, 2), xs.substr(0, 5) + blank.substr(5));
  EXPECT_EQ(Backgrounds(s, 2), black.substr(0, 5) + blue.substr(5));
  EXPECT_EQ(Chars(s, 3), xs);

  fill();
  Send(At(5, 2) + "\x1bJ");
  s = Shot();
  EXPECT_EQ(Chars(s, 1), xs);
  EXPECT_EQ(Chars(s, 2), xs.substr(0, 5) + blank.substr(5));
  EXPECT_EQ(Backgrounds(s, 23), blue);
  EXPECT_EQ(Chars(s, 24), xs);

  fill();
  Send(At(5, 2) + "\x1b" "E");
  s = Shot();
  for (int row = 0; row < 24; ++row) EXPECT_EQ(Backgrounds(s, row), blue) << row;
  EXPECT_EQ(Chars(s, 24), xs);
  // The picture reads any one-colour cell as a space whatever is recorded, so only this look into
  // plane 2 shows that the X was overwritten there.
  EXPECT_EQ(z100::Peek(z100::kPlane2, 2048 * 3 + 1152), ' ');  // the character line says space
}

TEST_F(Terminal, LineFeedOnRow23ScrollsRowsAboveTheStatusLine) {
  Send("\x1bx1");
  for (int row = 0; row < 25; ++row) Send(At(0, row) + static_cast<char>('A' + row));
  // A line feed scrolls only from row 23, and it keeps the column: the cursor stays at 3,23.
  Send(Colours(7, 4) + At(3, 23) + "\n");
  EXPECT_EQ(Cursor(), (Place{3, 23}));
  host::Screen s = Shot();
  // Row 0's A is lost and each row shows the letter from below: row 0 has B and row 22 has X.
  for (int row = 0; row < 23; ++row) EXPECT_EQ(Chars(s, row)[0], 'B' + row) << row;
  EXPECT_EQ(Chars(s, 23), std::string(80, ' '));
  EXPECT_EQ(Backgrounds(s, 23), std::string(80, '4'));
  EXPECT_EQ(Chars(s, 24)[0], 'Y');  // the status line stays
  // Scrolled rows are moved as they are; only the new row 23 takes the current background.
  EXPECT_EQ(Backgrounds(s, 22)[0], '0');
}

TEST_F(Terminal, BellRingsAndTheLogKeepsEveryByteFromItsClear) {
  Send("before");  // a play that never asks keeps nothing
  EXPECT_EQ(z100::RomLog(), "");
  z100::ClearRomLog();
  Send("a\a" + At(1, 1));
  std::vector<std::string> events;
  // The text up to the first space is dropped. A line with no space stays whole, since npos + 1
  // wraps to 0.
  for (const std::string& line : host::test::TraceLines()) events.push_back(line.substr(line.find(' ') + 1));
  EXPECT_EQ(events, std::vector<std::string>{"bell"});
  // Bytes are logged as they arrive, before they are acted on, so the bell and the whole cursor
  // sequence are there; each '!' is 32 + 1.
  EXPECT_EQ(z100::RomLog(), "a\a\x1bY!!");
  z100::ClearRomLog();
  EXPECT_EQ(z100::RomLog(), "");
  // A reset turns logging off as well as emptying the log, so the bytes sent next are not kept.
  z100::Reset();
  Send("after");
  EXPECT_EQ(z100::RomLog(), "");
}

}  // namespace
