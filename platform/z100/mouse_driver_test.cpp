// The INT 33h driver as a program reaches it: reset, the show counter,
// limits in pixels and cells, shape and hot spot, the event routine's far
// call, text position, state save and restore, and a machine without it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/dump.h"
#include "host/test_api.h"
#include "platform/dos/dos.h"
#include "platform/z100/mouse_driver.h"
#include "platform/z100/z100.h"

namespace {

namespace mouse = z100::mouse;

dos::Regs Int33(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  dos::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  dos::Interrupt(0x33, r);
  return r;
}

dos::Regs Int33Buffer(uint16_t ax, void* data, uint32_t size) {
  dos::Regs r;
  r.ax = ax;
  r.data = data;
  r.dataSize = size;
  dos::Interrupt(0x33, r);
  return r;
}

host::InputEvent Pointing(host::InputEvent::Type type, int x, int y, host::Button b = host::Button::Left) {
  host::InputEvent ev;
  ev.type = type;
  ev.button = b;
  ev.x = x;
  ev.y = y;
  return ev;
}
void MoveTo(int x, int y) { mouse::HostEvent(Pointing(host::InputEvent::Type::Move, x, y)); }

host::Pointer Shown() {
  host::Pointer p;
  mouse::Pointer(p);
  return p;
}

// What the event routine was handed, call by call.
std::vector<dos::Regs> calls;
void NoteEvent(dos::Regs& r) { calls.push_back(r); }

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::test::Begin());
    calls.clear();
    mouse::SetDriver(mouse::Driver::Loaded);
    z100::Reset();
    dos::Reset();
    z100::Install();
  }
  void TearDown() override {
    mouse::SetDriver(mouse::Driver::Loaded);
    host::test::End();
  }
  // Function 12 with the test's routine.
  void Events(uint16_t mask) {
    const dos::FarPtr at = dos::AddressOf(NoteEvent);
    dos::Regs r;
    r.ax = 12;
    r.cx = mask;
    r.es = at.seg;
    r.dx = at.off;
    dos::Interrupt(0x33, r);
  }
};

TEST_F(Driver, ResetAnswersWithTheButtonsAndPutsEverythingBack) {
  Int33(1);
  Int33(7, 0, 100, 200);
  Events(mouse::kLeftPressed);
  dos::Regs r = Int33(0);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);
  EXPECT_FALSE(Shown().visible);
  MoveTo(639, 224);
  EXPECT_EQ(Shown().x, 639);  // whole-screen limits again
  EXPECT_EQ(Shown().y, 224);
  mouse::HostEvent(Pointing(host::InputEvent::Type::Press, 5, 5));
  EXPECT_TRUE(calls.empty());  // no event routine
}

TEST_F(Driver, ShowCountsUpToZeroAndHideCountsDown) {
  struct Case {
    std::vector<uint16_t> functions;
    bool visible;
  };
  const Case cases[] = {
      {{}, false},        {{1}, true},          {{1, 1}, true},  // show stops at 0
      {{1, 1, 2}, false}, {{2, 1}, false},      {{2, 1, 1}, true},
      {{1, 2, 2, 1}, false},
  };
  for (const Case& c : cases) {
    Int33(0);
    for (uint16_t f : c.functions) Int33(f);
    EXPECT_EQ(Shown().visible, c.visible) << ::testing::PrintToString(c.functions);
  }
}

TEST_F(Driver, LimitsInPixelsAndCellsHoldThePointer) {
  struct Case {
    uint16_t function, first, last;
    int lo, hi;  // pixels
  };
  const Case cases[] = {
      {7, 265, 620, 265, 620},     {7, 620, 265, 265, 620},   // either order
      {7, 0xFFFB, 9999, 0, 639},   {8, 16, 170, 16, 170},     // cut to the screen
      {8, 300, 400, 224, 224},
      {27, 67, 77, 528, 615},      {27, 0, 99, 0, 639},       // whole cells
      {28, 3, 22, 18, 197},        {28, 25, 25, 216, 224},
  };
  for (const Case& c : cases) {
    Int33(0);
    Int33(c.function, 0, c.first, c.last);
    const bool across = c.function == 7 || c.function == 27;
    MoveTo(-50, -50);
    EXPECT_EQ(across ? Shown().x : Shown().y, c.lo) << c.function << " " << c.first;
    MoveTo(5000, 5000);
    EXPECT_EQ(across ? Shown().x : Shown().y, c.hi) << c.function << " " << c.first;
  }
  // New limits take the pointer in at once.
  Int33(0);
  Int33(7, 0, 400, 500);
  EXPECT_EQ(Shown().x, 400);
}

TEST_F(Driver, ShapeAndHotSpotReachThePicture) {
  uint16_t words[32];
  for (int i = 0; i < 32; ++i) words[i] = static_cast<uint16_t>(0x1111 * (i % 16) + i / 16);
  dos::Regs r;
  r.ax = 9;
  r.bx = 3;
  r.cx = 0xFFFF;  // -1: above the shape's top row
  r.data = words;
  r.dataSize = sizeof words;
  dos::Interrupt(0x33, r);
  Int33(1);
  host::Screen screen;
  z100::Render(screen);
  EXPECT_TRUE(screen.pointer.visible);
  EXPECT_EQ(screen.pointer.hotX, 3);
  EXPECT_EQ(screen.pointer.hotY, -1);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(screen.pointer.screenMask[i], words[i]);
    EXPECT_EQ(screen.pointer.cursorMask[i], words[16 + i]);
  }
  // A buffer short of 32 words is not read; the shape stays.
  auto shortBuffer = std::make_unique<uint8_t[]>(63);
  std::memset(shortBuffer.get(), 0xAA, 63);
  r.data = shortBuffer.get();
  r.dataSize = 63;
  dos::Interrupt(0x33, r);
  EXPECT_EQ(Shown().screenMask[0], words[0]);
}

TEST_F(Driver, SelectedEventsFarCallTheRoutineWithButtonsAndPosition) {
  using T = host::InputEvent::Type;
  Events(mouse::kLeftPressed | mouse::kRightPressed);
  mouse::HostEvent(Pointing(T::Move, 100, 50));
  mouse::HostEvent(Pointing(T::Press, 100, 50));
  mouse::HostEvent(Pointing(T::Press, 700, 300, host::Button::Right));  // moved to the corner
  mouse::HostEvent(Pointing(T::Release, 639, 224));
  mouse::HostEvent(Pointing(T::Release, 639, 224, host::Button::Right));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].ax, mouse::kLeftPressed);
  EXPECT_EQ(calls[0].bx, mouse::kLeftButton);
  EXPECT_EQ(calls[0].cx, 100);
  EXPECT_EQ(calls[0].dx, 50);
  EXPECT_EQ(calls[1].ax, mouse::kRightPressed | mouse::kMoved);
  EXPECT_EQ(calls[1].bx, mouse::kLeftButton | mouse::kRightButton);
  EXPECT_EQ(calls[1].cx, 639);
  EXPECT_EQ(calls[1].dx, 224);
  // Other masks select moves and releases.
  calls.clear();
  Events(mouse::kMoved | mouse::kLeftReleased);
  mouse::HostEvent(Pointing(T::Press, 10, 10));
  mouse::HostEvent(Pointing(T::Release, 10, 10));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].ax, mouse::kMoved | mouse::kLeftPressed);
  EXPECT_EQ(calls[1].ax, mouse::kLeftReleased);
  EXPECT_EQ(calls[1].bx, 0);
}

TEST_F(Driver, TextPositionIsTheCellUnderThePointer) {
  struct Case {
    int x, y;
    uint16_t column, row;
  };
  const Case cases[] = {{0, 0, 1, 1}, {7, 8, 1, 1}, {8, 9, 2, 2}, {532, 22, 67, 3}, {639, 224, 80, 25}};
  for (const Case& c : cases) {
    MoveTo(c.x, c.y);
    dos::Regs r = Int33(25);
    EXPECT_EQ(r.dx, c.column) << c.x;
    EXPECT_EQ(r.cx, c.row) << c.y;
    EXPECT_EQ(r.bx, 0);
  }
  mouse::HostEvent(Pointing(host::InputEvent::Type::Press, 0, 0, host::Button::Right));
  EXPECT_EQ(Int33(25).bx, mouse::kRightButton);
}

TEST_F(Driver, StateSavedAndRestoredThroughTheProgramsBuffer) {
  const uint16_t size = Int33(21).bx;
  ASSERT_GT(size, 0);
  Int33(1);
  Int33(7, 0, 100, 200);
  Int33(24, 2);
  Events(mouse::kLeftPressed);
  std::vector<uint8_t> saved(size);
  Int33Buffer(22, saved.data(), size);
  Int33(0);
  Int33Buffer(23, saved.data(), size);
  EXPECT_TRUE(Shown().visible);
  EXPECT_EQ(mouse::state.Current.Option, 2);
  MoveTo(0, 0);
  EXPECT_EQ(Shown().x, 100);
  mouse::HostEvent(Pointing(host::InputEvent::Type::Press, 150, 0));
  EXPECT_EQ(calls.size(), 1u);

  // A buffer one byte short is neither written nor read.
  auto small = std::make_unique<uint8_t[]>(size - 1u);
  std::memset(small.get(), 0x5A, size - 1u);
  Int33Buffer(22, small.get(), size - 1u);
  EXPECT_EQ(small[0], 0x5A);
  Int33Buffer(23, small.get(), size - 1u);
  EXPECT_TRUE(Shown().visible);
}

TEST_F(Driver, ARestoreOfGarbageKeepsThePointerOnTheScreen) {
  const uint16_t size = Int33(21).bx;
  // Repeated byte patterns; 00 00 00 80 makes every wide field its lowest value.
  const std::vector<std::vector<uint8_t>> patterns = {{0x00}, {0x7F}, {0x80}, {0xFF}, {0x00, 0x00, 0x00, 0x80}};
  for (const auto& pattern : patterns) {
    const std::string name = ::testing::PrintToString(pattern);
    std::vector<uint8_t> junk(size);
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = pattern[i % pattern.size()];
    Int33Buffer(23, junk.data(), size);
    host::Screen screen;
    z100::Render(screen);
    const host::Pointer& p = screen.pointer;
    EXPECT_GE(p.x, 0) << name;
    EXPECT_LE(p.x, 639) << name;
    EXPECT_GE(p.y, 0) << name;
    EXPECT_LE(p.y, 224) << name;
    EXPECT_LE(mouse::state.Current.Counter, 0) << name;
    // The picture places the shape by its hot spot: any restored one draws.
    screen.pointer.visible = true;
    std::vector<uint32_t> pixels(static_cast<size_t>(screen.width) * screen.height);
    host::dump::DrawPointer(screen, pixels);
    Int33(2);  // and counts on from there
    MoveTo(-1, 9999);
    Int33(8, 0, 10, 20);
  }
}

// A program that has reset the driver takes clicks even with the pointer
// hidden, so the front ends pass them on from then on.
TEST_F(Driver, AResetMarksTheMouseInUseWhateverThePointerShows) {
  EXPECT_FALSE(Shown().inUse);
  Int33(0);
  EXPECT_FALSE(Shown().visible);
  EXPECT_TRUE(Shown().inUse);
  mouse::Reset();  // as at the next boot
  EXPECT_FALSE(Shown().inUse);
}

TEST_F(Driver, WithoutTheDriverTheVectorLeadsNowhere) {
  struct Case {
    mouse::Driver choice;
    bool nullVector;
  };
  for (const Case c : {Case{mouse::Driver::None, true}, Case{mouse::Driver::BareReturn, false}}) {
    mouse::SetDriver(c.choice);
    dos::Reset();
    z100::Install();
    const dos::FarPtr vector = dos::GetVector(0x33);
    EXPECT_EQ(vector.IsNull(), c.nullVector);
    if (!c.nullVector) {
      EXPECT_EQ(dos::CodeByte(vector), dos::kInterruptReturn);
    }
    EXPECT_EQ(Int33(0).ax, 0);  // nothing answered
    Int33(1);
    EXPECT_FALSE(Shown().visible);
    EXPECT_FALSE(Shown().inUse);
  }
  // Registered again at the next boot.
  mouse::SetDriver(mouse::Driver::Loaded);
  dos::Reset();
  z100::Install();
  EXPECT_EQ(dos::CodeByte(dos::GetVector(0x33)), dos::kFarJump);
  EXPECT_EQ(Int33(0).ax, 0xFFFF);
}

}  // namespace
