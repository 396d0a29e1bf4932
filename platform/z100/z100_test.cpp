// The Z-100 machine: power-on state, far memory, port 0xD8 steering writes
// into the planes, the other ports, and the MS-DOS BIOS entries and console
// device as a program sees them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/test_api.h"
#include "platform/dos/dos.h"
#include "platform/runtime/runtime.h"
#include "platform/z100/fixture_test.h"
#include "platform/z100/z100.h"

namespace {

using z100::kPlane0;
using z100::kPlane1;
using z100::kPlane2;

// The trace without its times.
std::vector<std::string> Events() {
  std::vector<std::string> out;
  for (const std::string& line : host::test::TraceLines()) out.push_back(line.substr(line.find(' ') + 1));
  return out;
}

class Machine : public z100_test::PoweredOn {};

TEST_F(Machine, PowerOnSetsThePortAndTheRomDataArea) {
  EXPECT_EQ(z100::InPort(z100::kVideoPort), 0x78);
  const uint16_t r = z100::RomDataSegment();
  EXPECT_NE(r, 0);
  EXPECT_EQ(z100::PeekWord(0, z100::kRomDataPointer), r);
  EXPECT_EQ(z100::Peek(r, z100::rom::kCursorColumn), 0);
  EXPECT_EQ(z100::Peek(r, z100::rom::kCursorRow), 0);
  EXPECT_EQ(z100::Peek(r, z100::rom::kForeground), 7);
  EXPECT_EQ(z100::Peek(r, z100::rom::kBackground), 0);
  EXPECT_EQ(z100::Peek(r, z100::rom::kSkipFills), 0);
  EXPECT_EQ(z100::PeekWord(r, z100::rom::kReverseMask), 0);
  EXPECT_EQ(z100::Peek(r, z100::rom::kDisplayMode), 3);
  for (uint16_t seg : z100::kPlaneSegments) EXPECT_EQ(z100::Peek(seg, 0x1234), 0);
}

TEST_F(Machine, FarMemoryIsLittleEndianAndWrapsAtTheMegabyte) {
  z100::PokeWord(0x1234, 0x0010, 0xBEEF);
  EXPECT_EQ(z100::Peek(0x1234, 0x0010), 0xEF);
  EXPECT_EQ(z100::Peek(0x1235, 0x0001), 0xBE);  // the same byte by another segment
  const uint8_t in[4] = {1, 2, 3, 4};
  z100::CopyToFar(0xFFFF, 0x000E, in, 4);  // 0xFFFFE: two bytes at the top, two at 0
  uint8_t out[4] = {};
  z100::CopyFromFar(0xFFFF, 0x000E, out, 4);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(in, in + 4));
  EXPECT_EQ(z100::Peek(0x0000, 0x0001), 4);
}

// A block read is the bytes Peek reads one by one, on over the megabyte's end.
TEST_F(Machine, BlockReadsReadAsPeeksDo) {
  for (uint32_t i = 0; i < 0x100; ++i) z100::Poke(0xFFF0, static_cast<uint16_t>(i), static_cast<uint8_t>(i * 7 + 1));
  for (uint32_t i = 0; i < 0x100; ++i) z100::Poke(0x0000, static_cast<uint16_t>(i), static_cast<uint8_t>(i * 5 + 2));
  struct Case {
    uint16_t seg, off;
    uint32_t count;
  };
  for (const Case& c : {Case{0xFFFF, 0x0000, 0x20}, Case{0xF000, 0xFFF0, 0x40}, Case{0xFFF0, 0x0100, 0},
                        Case{0x1234, 0x5678, 1}, Case{0xC000, 0x0000, 0x30000}}) {
    std::vector<uint8_t> block(c.count), bytes(c.count);
    z100::CopyFromFar(c.seg, c.off, block.data(), c.count);
    const uint32_t lin = (uint32_t{c.seg} << 4) + c.off;
    for (uint32_t i = 0; i < c.count; ++i) {
      const uint32_t at = (lin + i) & 0xFFFFF;
      bytes[i] = z100::Peek(static_cast<uint16_t>(at >> 4), at & 0xF);
    }
    EXPECT_TRUE(block == bytes) << c.seg << ":" << c.off << " count " << c.count;
  }
}

// Which planes a write of 0xA5 through `seg` reaches with port 0xD8 at `port`.
TEST_F(Machine, PortD8SteersWritesIntoThePlanes) {
  struct Case {
    uint8_t port;
    uint16_t seg;
    bool reaches[3];
  };
  const Case cases[] = {
      {0x80, kPlane0, {true, true, true}},     // bit 7: every plane not inhibited
      {0x8F, kPlane2, {true, true, true}},     // bits 0-3 do not matter
      {0xE0, kPlane0, {true, false, false}},   // planes 1 and 2 inhibited
      {0xE0, kPlane2, {true, false, false}},   // ... whichever segment is addressed
      {0xA0, kPlane1, {true, false, true}},
      {0xF0, kPlane0, {false, false, false}},  // all inhibited: nothing
      {0x78, kPlane1, {false, true, false}},   // bit 7 off: the addressed plane only,
      {0x00, kPlane2, {false, false, true}},   // inhibits or not
  };
  for (const Case& c : cases) {
    z100::Reset();
    z100::OutPort(z100::kVideoPort, c.port);
    EXPECT_EQ(z100::InPort(z100::kVideoPort), c.port);
    z100::Poke(c.seg, 0x0801, 0xA5);
    const uint8_t pair[2] = {0x5A, 0x3C};
    z100::CopyToFar(c.seg, 0x2000, pair, 2);
    for (int p = 0; p < 3; ++p) {
      uint16_t seg = z100::kPlaneSegments[p];
      EXPECT_EQ(z100::Peek(seg, 0x0801), c.reaches[p] ? 0xA5 : 0) << "port " << int(c.port) << " plane " << p;
      EXPECT_EQ(z100::PeekWord(seg, 0x2000), c.reaches[p] ? 0x3C5A : 0) << "port " << int(c.port) << " plane " << p;
    }
  }
  // Reads read the addressed plane, whatever the port says.
  z100::OutPort(z100::kVideoPort, 0x00);
  z100::Poke(kPlane1, 7, 0x11);
  z100::OutPort(z100::kVideoPort, 0x80);
  EXPECT_EQ(z100::Peek(kPlane0, 7), 0x00);
  EXPECT_EQ(z100::Peek(kPlane1, 7), 0x11);
}

// Block writes land exactly where the same bytes poked one by one do: in
// one plane, across the planes' boundaries, from plain memory into a plane,
// and with offsets that wrap inside the segment.
TEST_F(Machine, BlockWritesLandAsBytePokesDo) {
  struct Case {
    uint8_t port;
    uint16_t seg, off;
    uint32_t count;
    uint16_t step;  // 1: CopyToFar, else PokeColumn
  };
  const Case cases[] = {
      {0x80, kPlane0, 0x0100, 80, 1},   {0xA0, kPlane1, 0x0800, 40, 1},  {0x78, kPlane2, 0x4000, 32, 1},
      {0x80, kPlane0, 0xFFF0, 32, 1},   // from plane 0 into plane 1
      {0x78, 0xBFFF, 0x0008, 32, 1},    // from plain memory into plane 0
      {0x80, 0xEFFF, 0x0008, 32, 1},    // from plane 2 out into plain memory
      {0x90, kPlane1, 0x0805, 9, 128},  {0x78, kPlane0, 0x0003, 11, 128},
      {0x80, kPlane2, 0xFE00, 9, 128},  // offsets wrap to the segment's start
      {0xC0, kPlane1, 0xC7F8, 24, 1},   // past the rows the picture shows
      {0xA0, kPlane0, 0xC680, 9, 128},  {0x00, kPlane2, 0xC900, 3, 1},
      {0x80, kPlane1, 0xFFFF, 1, 1},    {0x80, kPlane0, 0x0000, 0, 1},  // one byte, none
      {0x00, 0x8000, 0x0010, 9, 128},   // plain memory
      {0x80, kPlane1, 0x1D07, 9, 128},  // a column from line 10 of row 3 into row 4
      {0x78, kPlane2, 0x2C8C, 2, 128},  // a cell's character and attribute
      {0xF0, kPlane0, 0x0805, 9, 128},  // every plane inhibited
      {0xB0, 0xCFF8, 0x0088, 9, 128},   // a plane reached through the one below it
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(c.count);
    for (uint32_t i = 0; i < c.count; ++i) bytes[i] = static_cast<uint8_t>(0x11 * i + 3);
    std::vector<uint8_t> seen[2];
    for (int blocks = 0; blocks < 2; ++blocks) {
      z100::Reset();
      z100::OutPort(z100::kVideoPort, c.port);
      if (!blocks) {
        for (uint32_t i = 0; i < c.count; ++i) z100::Poke(c.seg, static_cast<uint16_t>(c.off + i * c.step), bytes[i]);
      } else if (c.step == 1) {
        z100::CopyToFar(c.seg, c.off, bytes.data(), c.count);
      } else {
        z100::PokeColumn(c.seg, c.off, bytes.data(), c.count, c.step);
      }
      seen[blocks].resize(0x40000);
      z100::CopyFromFar(0xB000, 0, seen[blocks].data(), 0x40000);  // B000:0 up to the end of plane 2
    }
    EXPECT_TRUE(seen[0] == seen[1]) << "port " << int(c.port) << " at " << c.seg << ":" << c.off;
  }
}

// A nine-line column stored again over a cell lands as the same bytes poked
// one by one do, whatever wrote the cell's planes in between: the machine
// skips such a column only while it knows the planes already hold it.
TEST_F(Machine, ColumnsStoredAgainLandAsBytePokesDo) {
  static constexpr uint16_t kCell = 2048 * 3 + 5;  // column 5, row 3
  static constexpr uint8_t glyph[9] = {0x00, 0x18, 0x3C, 0x66, 0x7E, 0x66, 0x66, 0x00, 0x81};
  static constexpr uint8_t other[9] = {0xFF, 0x81, 0x81, 0xFF, 0x00, 0x00, 0x42, 0x24, 0x18};
  static constexpr uint8_t two[2] = {0x5A, 0xA5};
  static constexpr uint8_t row[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  static constexpr auto line = [](int s) { return static_cast<uint16_t>(kCell + 128 * s); };
  struct Case {
    const char* between;
    uint8_t first, second;  // port 0xD8 for the two stores of the column
    void (*write)();
  };
  const Case cases[] = {
      {"nothing", 0xE0, 0xE0, [] {}},
      {"nothing, other planes", 0xE0, 0xB0, [] {}},
      {"nothing, one plane", 0x00, 0x00, [] {}},
      {"a byte poked into one plane", 0xE0, 0xE0,
       [] {
         z100::OutPort(z100::kVideoPort, 0x00);
         z100::Poke(kPlane0, line(4), 0x00);
       }},
      {"a byte poked into every plane", 0x80, 0x80,
       [] {
         z100::OutPort(z100::kVideoPort, 0x80);
         z100::Poke(kPlane1, line(8), 0x99);
       }},
      {"a block along scan line 0", 0x80, 0x80,
       [] {
         z100::OutPort(z100::kVideoPort, 0x00);
         z100::CopyToFar(kPlane2, kCell - 5, row, 10);
       }},
      {"bits modified in the planes", 0x80, 0x80, [] { z100::ModifyPlanes(line(2), 3, 0x0F, 1, 4); }},
      {"bits modified through every plane", 0x80, 0x80,
       [] {
         z100::OutPort(z100::kVideoPort, 0x80);
         z100::ModifyPlanes(line(6), 1, 0xF0, 2, 2);
       }},
      {"two lines of a column", 0xE0, 0xE0,
       [] {
         z100::OutPort(z100::kVideoPort, 0x80);
         z100::PokeColumn(kPlane0, line(4), two, 2, 128);
       }},
      {"nine lines from line 3", 0xE0, 0xE0,
       [] {
         z100::OutPort(z100::kVideoPort, 0x00);
         z100::PokeColumn(kPlane1, line(3), other, 9, 128);
       }},
      {"a column from the row above", 0x80, 0x80,
       [] {
         z100::OutPort(z100::kVideoPort, 0x80);
         z100::PokeColumn(kPlane0, static_cast<uint16_t>(kCell - 2048 + 128 * 10), other, 9, 128);
       }},
      {"the character and attribute", 0x80, 0x80,
       [] {
         z100::OutPort(z100::kVideoPort, 0x00);
         z100::PokeColumn(kPlane2, line(9), two, 2, 128);
       }},
      {"another glyph in some planes", 0xE0, 0xE0,
       [] {
         z100::OutPort(z100::kVideoPort, 0xD0);
         z100::PokeColumn(kPlane1, kCell, other, 9, 128);
       }},
      {"another glyph in every plane", 0x80, 0x80,
       [] {
         z100::OutPort(z100::kVideoPort, 0x00);
         z100::PokeColumn(kPlane0, kCell, other, 9, 128);
         z100::PokeColumn(kPlane1, kCell, other, 9, 128);
         z100::PokeColumn(kPlane2, kCell, other, 9, 128);
       }},
      {"the screen cleared", 0x80, 0x80, [] { z100_test::Send("\x1b" "E"); }},
      {"the row's end cleared", 0x80, 0x80, [] { z100_test::Send(z100_test::At(2, 3) + "\x1b" "K"); }},
      {"a scroll", 0x80, 0x80, [] { z100_test::Send(z100_test::At(0, 23) + "\n"); }},
      {"a power-on", 0x80, 0x80, [] { z100::Reset(); }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> seen[2];
    for (int columns = 0; columns < 2; ++columns) {
      z100::Reset();
      auto store = [&](uint8_t port) {
        z100::OutPort(z100::kVideoPort, port);
        if (columns) {
          z100::PokeColumn(kPlane1, kCell, glyph, 9, 128);
          return;
        }
        for (int s = 0; s < 9; ++s) z100::Poke(kPlane1, line(s), glyph[s]);
      };
      store(c.first);
      c.write();
      store(c.second);
      seen[columns].resize(0x30000);
      z100::CopyFromFar(kPlane0, 0, seen[columns].data(), 0x30000);
    }
    EXPECT_TRUE(seen[0] == seen[1]) << "between the stores: " << c.between;
  }
}

TEST_F(Machine, PortDAIsALatchAndPortF5BeepsAndIsReady) {
  z100::OutPort(z100::kPortDA, 0x7D);
  EXPECT_EQ(z100::InPort(z100::kPortDA), 0x7D);
  EXPECT_EQ(z100::InPort(z100::kKeyboardPort) & 0x02, 0);
  z100::OutPort(z100::kKeyboardPort, 5);  // some other command: no sound
  z100::OutPort(z100::kKeyboardPort, z100::kKeyboardBeep);
  EXPECT_EQ(Events(), std::vector<std::string>{"bell"});
  EXPECT_EQ(z100::InPort(0x1234), 0xFF);
}

// --- the BIOS entries and the console device, under a running program

std::vector<std::string> seen;

std::string Status() {
  dos::Regs r;
  dos::FarCall(z100::kBiosConsoleStatus, r);
  return r.zero ? "none" : "waiting";
}

std::string Keyboard(uint16_t ax = 0x0100) {
  dos::Regs r;
  r.ax = ax;
  dos::FarCall(z100::kBiosKeyboard, r);
  return r.carry ? "carry" : std::to_string(r.al());
}

// Polls as the console library's key reader does. Each poll that finds
// nothing lets the next one take the script's next key.
void PollingReader() {
  seen.push_back(Status());
  seen.push_back(Keyboard());
  while (Status() == "none") {
  }
  seen.push_back(Keyboard(0x0000));  // another function: no key taken
  seen.push_back(Keyboard());
}

TEST(BiosEntries, ReportAndHandOutKeysWithoutWaiting) {
  seen.clear();
  EXPECT_EQ(host::test::RunHeadless({}, "code 97 41\n", [] { return z100::Boot(PollingReader); }), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"none", "151", "carry", "65"}));
}

bool exitRan;
runtime::ExitRoutine savedExit;
void NoteExit() {
  exitRan = true;
  runtime::state.ExitProc = savedExit;
}

// MS-DOS reads the keyboard through the console device; its output goes to
// the ROM terminal; Ctrl-C breaks its key read.
void DosReader() {
  savedExit = runtime::state.ExitProc;
  runtime::state.ExitProc = NoteExit;
  dos::SetVector(0x23, dos::AddressOf([](dos::Regs&) { runtime::Halt(35); }));
  seen.push_back(std::to_string(dos::ReadCharNoEcho()));
  dos::WriteChar('Z');
  seen.push_back(std::to_string(z100::Peek(z100::RomDataSegment(), z100::rom::kCursorColumn)));
  seen.push_back(std::to_string(dos::ReadCharNoEcho()));
  seen.push_back("not reached");
}

TEST(ConsoleDevice, ReadsKeysWritesToTheRomAndBreaksOnCtrlC) {
  seen.clear();
  exitRan = false;
  EXPECT_EQ(host::test::RunHeadless({}, "key F1 Ctrl-C\n", [] { return z100::Boot(DosReader); }), 35);
  EXPECT_EQ(seen, (std::vector<std::string>{"151", "1"}));
  EXPECT_TRUE(exitRan);
  EXPECT_EQ(host::test::LastScreen().cells[0].ch, 'Z');
  for (const char* script : {"key Ctrl-Break\n", "code 3\n"}) {
    seen.clear();
    EXPECT_EQ(host::test::RunHeadless({}, script, [] { return z100::Boot(DosReader); }), 35) << script;
    EXPECT_TRUE(seen.empty()) << script;
  }
}

}  // namespace
