// The PC machine: power-on state, far memory, the video BIOS, the colour
// select port, the keyboard buffer with INT 16h, and the speaker.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/test_api.h"
#include "platform/pc/machine.h"
#include "platform/pc/pc.h"

namespace {

using pc::kBiosData;
using pc::kColourText;

// Places are 0-based and rows follow one another, two bytes a cell: column 79 of row 24 is at (24
// * 80 + 79) * 2 = 3998. The word holds the character in its low byte and the attribute in its
// high byte.
uint16_t CellAt(int col, int row) {
  return pc::PeekWord(kColourText, static_cast<uint16_t>((row * 80 + col) * 2));
}
void SetCell(int col, int row, uint16_t v) {
  pc::PokeWord(kColourText, static_cast<uint16_t>((row * 80 + col) * 2), v);
}

// AH picks the BIOS function and AL carries its argument. Registers left out go in as zero, and
// the result is the register set as the call left it.
dos::Regs Video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  dos::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  pc::Int10(r);
  return r;
}

void Teletype(const std::string& text) {
  // The inner cast keeps a character of 0x80 or more from being sign-extended, which would
  // overwrite the 0x0E in AH.
  for (char c : text) Video(static_cast<uint16_t>(0x0E00 | static_cast<uint8_t>(c)), 0x0007);
}

struct CursorAt {
  int col, row;
  bool operator==(const CursorAt&) const = default;
};
CursorAt Cursor() {
  dos::Regs r = Video(0x0300);
  return {r.dl(), r.dh()};
}

// The trace without its times.
std::vector<std::string> Events() {
  std::vector<std::string> out;
  // "12 bell" becomes "bell". A line without a space is kept whole, as npos + 1 wraps to 0.
  for (const std::string& line : host::test::TraceLines()) out.push_back(line.substr(line.find(' ') + 1));
  return out;
}

class Machine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::test::Begin());
    pc::Reset();
    // Keys queued on the host reach INT 16h through this sink.
    host::SetInputSink(pc::KeySink);
  }
  void TearDown() override { host::test::End(); }
};

TEST_F(Machine, PowerOnIsAColourTextScreenInMode3) {
  // Bits 4-5 of the equipment word give the initial video mode; 0x20 is 80 x 25 colour.
  EXPECT_EQ(pc::PeekWord(kBiosData, pc::kEquipment) & 0x30, 0x20);
  EXPECT_EQ(pc::Peek(kBiosData, pc::kKeyboardFlags), 0);
  dos::Regs r = Video(0x0F00);
  EXPECT_EQ(r.al(), 3);
  EXPECT_EQ(r.ah(), 80);
  EXPECT_EQ(r.bh(), 0);
  r = Video(0x0300);
  EXPECT_EQ(r.dx, 0);
  EXPECT_EQ(r.cx, 0x0607);
  EXPECT_EQ(CellAt(0, 0), 0x0720);
  EXPECT_EQ(CellAt(79, 24), 0x0720);
}

TEST_F(Machine, FarMemoryIsLittleEndianAndWrapsAtTheMegabyte) {
  pc::PokeWord(0x1234, 0x0010, 0xBEEF);
  EXPECT_EQ(pc::Peek(0x1234, 0x0010), 0xEF);
  // 0x12340 + 0x11 and 0x12350 + 0x01 are both 0x12351.
  EXPECT_EQ(pc::Peek(0x1235, 0x0001), 0xBE);  // the same byte by another segment
  const uint8_t in[4] = {1, 2, 3, 4};
  pc::CopyToFar(0xFFFF, 0x000E, in, 4);  // 0xFFFFE: two bytes at the top, two at 0
  uint8_t out[4] = {};
  pc::CopyFromFar(0xFFFF, 0x000E, out, 4);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(in, in + 4));
  // Checks the place itself: the round trip above would also pass if both copies went wrong in the
  // same way.
  EXPECT_EQ(pc::Peek(0x0000, 0x0001), 4);
  // A word's high byte wraps in its segment, and at the megabyte's end.
  pc::PokeWord(0x2000, 0xFFFF, 0x5AA5);
  EXPECT_EQ(pc::Peek(0x2000, 0xFFFF), 0xA5);
  EXPECT_EQ(pc::Peek(0x2000, 0x0000), 0x5A);
  EXPECT_EQ(pc::PeekWord(0x2000, 0xFFFF), 0x5AA5);
  pc::PokeWord(0xFFFF, 0x000F, 0x1234);
  EXPECT_EQ(pc::Peek(0xFFFF, 0x000F), 0x34);
  EXPECT_EQ(pc::Peek(0x0000, 0x0000), 0x12);
}

TEST_F(Machine, PowerOnClearsEveryByteWrittenSince) {
  // This must be a copy, taken before the first write, because the memory itself is about to
  // change.
  const std::vector<uint8_t> powerOn(pc::state.Memory.begin(), pc::state.Memory.end());
  // The step is one byte short of 4 KiB, so no page is skipped and the place within the page
  // drifts: 0x0FFF, 0x1FFE, 0x2FFD.
  for (uint32_t lin = 0; lin < pc::kMemorySize; lin += 0x0FFF)  // every page, at every place in one
    pc::Poke(static_cast<uint16_t>(lin >> 4), lin & 15, 0xA5);
  pc::PokeWord(0x5000, 0xFFFF, 0x1234);
  pc::PokeWord(0xFFFF, 0x000F, 0x1234);
  const std::vector<uint8_t> block(0x3001, 0x5A);
  pc::CopyToFar(0xFFFF, 0x0008, block.data(), static_cast<uint32_t>(block.size()));  // past the end, on at 0
  // Starts at 0x30FFF, the last byte of a page, and fills the three pages after it, up to 0x33FFF.
  pc::CopyToFar(0x3000, 0x0FFF, block.data(), static_cast<uint32_t>(block.size()));
  // The BIOS calls change memory by paths of their own, which the reset has to undo as well.
  Video(0x0004);
  Teletype("graphics");
  Video(0x0003);
  Teletype("text");
  pc::Reset();
  EXPECT_TRUE(std::equal(powerOn.begin(), powerOn.end(), pc::state.Memory.begin()));
}

TEST_F(Machine, ModesClearTheirMemoryAndOthersAreRefused) {
  SetCell(5, 5, 0x1E41);
  Video(0x0004);
  EXPECT_EQ(Video(0x0F00).al(), 4);
  EXPECT_EQ(Video(0x0F00).ah(), 40);
  EXPECT_EQ(pc::Peek(kColourText, 0x0000), 0);
  // 0x3FFF is the last byte of the 16 KiB of screen memory. Graphics modes clear to 0, text modes
  // to 0x0720.
  EXPECT_EQ(pc::Peek(kColourText, 0x3FFF), 0);
  Video(0x0013);  // no such mode on this card
  EXPECT_EQ(Video(0x0F00).al(), 4);
  Video(0x0003);
  EXPECT_EQ(CellAt(5, 5), 0x0720);
  EXPECT_EQ(Cursor(), (CursorAt{0, 0}));
}

TEST_F(Machine, CursorShapeAndPlaceLiveInTheBiosData) {
  Video(0x0100, 0, 0x2000);  // hidden
  EXPECT_EQ(pc::PeekWord(kBiosData, pc::kCursorType), 0x2000);
  // DH is the row and DL the column: 0x17 is 23 and 0x34 is 52. The shape set before must survive
  // the move.
  Video(0x0200, 0, 0, 0x1734);
  EXPECT_EQ(Cursor(), (CursorAt{0x34, 0x17}));
  EXPECT_EQ(Video(0x0300).cx, 0x2000);
}

TEST_F(Machine, BorderPaletteAndTheColourSelectPort) {
  Video(0x0B00, 0x0008);
  EXPECT_EQ(pc::InPort(pc::kColourSelectPort) & 0x1F, 0x08);
  Video(0x0B00, 0x0100);  // palette 0
  EXPECT_EQ(pc::InPort(pc::kColourSelectPort) & 0x20, 0);
  Video(0x0B00, 0x0101);
  // 0x28 is the palette bit 0x20 with the border 0x08 from the first call, so choosing a palette
  // keeps the border.
  EXPECT_EQ(pc::InPort(pc::kColourSelectPort) & 0x3F, 0x28);
  pc::OutPort(pc::kColourSelectPort, 0x11);
  EXPECT_EQ(pc::InPort(pc::kColourSelectPort), 0x11);
  EXPECT_EQ(pc::InPort(0x3DA + 0x100), 0xFF);
}

TEST_F(Machine, TheEgaTestFindsAColourEga) {
  // CX goes in as 0xFFFF so that a changed value shows the call was answered.
  dos::Regs r = Video(0x1200, 0x0010, 0xFFFF);
  EXPECT_EQ(r.bh(), 0);
  EXPECT_EQ(r.bl(), 3);
  EXPECT_NE(r.cx, 0xFFFF);
}

TEST_F(Machine, TeletypeKeepsAttributesAndHandlesControls) {
  // Two different attributes show that each character takes the one already in its own cell.
  SetCell(0, 0, 0x1F20);
  SetCell(1, 0, 0x4E20);
  Teletype("AB");
  EXPECT_EQ(CellAt(0, 0), 0x1F41);
  EXPECT_EQ(CellAt(1, 0), 0x4E42);
  Teletype("\b\b\b");  // stops at the left edge
  EXPECT_EQ(Cursor(), (CursorAt{0, 0}));
  Teletype("xy\r\n");
  EXPECT_EQ(Cursor(), (CursorAt{0, 1}));
  Video(0x0200, 0, 0, 0x034F);  // last column: the next character wraps
  Teletype("Z");
  EXPECT_EQ(CellAt(79, 3), 0x075A);
  EXPECT_EQ(Cursor(), (CursorAt{0, 4}));
  Teletype("\a");
  EXPECT_EQ(Events(), std::vector<std::string>{"bell"});
}

TEST_F(Machine, TeletypeLineFeedOnTheLastRowScrollsTheWholeScreen) {
  SetCell(3, 1, 0x0751);
  SetCell(3, 24, 0x2F20);
  Video(0x0200, 0, 0, 0x1803);  // column 3, row 24
  Teletype("\n");
  EXPECT_EQ(CellAt(3, 0), 0x0751);
  EXPECT_EQ(CellAt(3, 23), 0x2F20);
  EXPECT_EQ(CellAt(3, 24), 0x2F20);  // blank in the attribute under the cursor
  EXPECT_EQ(CellAt(0, 24), 0x2F20);
  EXPECT_EQ(Cursor(), (CursorAt{3, 24}));
}

TEST_F(Machine, TheKeyBufferHoldsFifteenWordsInOrder) {
  // The BIOS ring has sixteen slots but keeps one free, since equal head and tail mean empty.
  for (uint16_t i = 1; i <= 16; ++i) pc::PushKey(static_cast<uint16_t>(0x1E00 + i));
  EXPECT_EQ(Events(), std::vector<std::string>{"bell"});  // the sixteenth is lost
  dos::Regs r;
  r.ax = 0x0100;
  pc::Int16(r);
  EXPECT_FALSE(r.zero);
  EXPECT_EQ(r.ax, 0x1E01);  // looked at, not taken
  for (uint16_t i = 1; i <= 15; ++i) {
    // AX is both the function and the result, so it has to be loaded again before each call.
    r.ax = 0x0000;
    pc::Int16(r);
    EXPECT_EQ(r.ax, 0x1E00 + i);
  }
  EXPECT_TRUE(pc::KeyBufferEmpty());
  pc::PushKey(0x2E63);  // the buffer goes round
  r.ax = 0x0000;
  pc::Int16(r);
  EXPECT_EQ(r.ax, 0x2E63);
}

TEST_F(Machine, KeyStatusPollsTheHostWhenEmptyAndGivesTheShiftFlags) {
  ASSERT_TRUE(host::test::QueueKeys("a"));
  dos::Regs r;
  r.ax = 0x0100;
  pc::Int16(r);  // the first empty poll does not count as a wait
  EXPECT_TRUE(r.zero);
  r.ax = 0x0100;
  pc::Int16(r);
  EXPECT_FALSE(r.zero);
  EXPECT_EQ(r.ax, 0x1E61);
  // Sets the flag straight in the BIOS data, without a key press, to show that function 2 reads it
  // from there.
  pc::Poke(kBiosData, pc::kKeyboardFlags, pc::kCapsLock);
  r.ax = 0x0200;
  pc::Int16(r);
  EXPECT_EQ(r.al(), pc::kCapsLock);
}

TEST_F(Machine, TheSpeakerSendsOnlyChanges) {
  pc::SpeakerOn(440);
  pc::SpeakerOn(440);
  pc::SpeakerOn(880);
  pc::SpeakerOff();
  pc::SpeakerOff();
  pc::SpeakerOn(0);  // no tone: the speaker stays off
  // Five of the six calls leave just three events, because a repeated tone and a repeated silence
  // send nothing.
  EXPECT_EQ(Events(), (std::vector<std::string>{"tone 440", "tone 880", "silence"}));
}

}  // namespace
