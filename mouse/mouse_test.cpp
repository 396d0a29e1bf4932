// The mouse interface on the Z-100 with its driver: the calls it makes, show
// and hide, clicks taken by the game's wait, the event routine's values, a
// machine without a driver, the driver's state kept across the program, the
// pointer's shape in the picture, and the order of the exit routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/test_api.h"
#include "mouse/mouse.h"
#include "platform/runtime/runtime.h"
#include "platform/z100/mouse_driver.h"
#include "platform/z100/z100.h"

namespace {

// Every INT 33h call on its way to the driver, and the exit routines as they ran.
std::vector<dos::Regs> driverCalls;
std::vector<std::string> order;

void Spy(dos::Regs& r) {
  driverCalls.push_back(r);
  order.push_back("int33 " + std::to_string(r.ax));
  dos::FarCall(z100::mouse::kEntry, r);
}
// Hooks vector 33h in front of the driver, as a resident program would.
void SpyOnTheDriver() {
  driverCalls.clear();
  dos::SetVector(0x33, dos::AddressOf(Spy));
}
std::vector<uint16_t> Functions() {
  std::vector<uint16_t> out;
  for (const dos::Regs& r : driverCalls) out.push_back(r.ax);
  return out;
}

dos::Regs Int33(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  dos::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  dos::Interrupt(0x33, r);
  return r;
}

host::Pointer Shown() {
  host::Screen screen;
  z100::Render(screen);
  return screen.pointer;
}

// The console's KeyWaiting, as the games' wait polls it.
bool KeyWaiting() {
  dos::Regs r;
  dos::FarCall(z100::kBiosConsoleStatus, r);
  return !r.zero;
}
// The games' wait: true for a click, false for a key.
bool WaitKeyOrClick() {
  for (;;) {
    if (KeyWaiting()) return false;
    if (mouse::MouseClicked()) return true;
  }
}

class Interface : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::test::Begin());
    z100::mouse::SetDriver(z100::mouse::Driver::Loaded);
    z100::Reset();
    dos::Reset();
    z100::Install();
    runtime::Reset();
    mouse::Reset();
    order.clear();
  }
  void TearDown() override {
    z100::mouse::SetDriver(z100::mouse::Driver::Loaded);
    runtime::Reset();  // the heap blocks a test's program left
    host::test::End();
  }
};

TEST_F(Interface, EachOperationMakesItsDriverCall) {
  mouse::MouseInit();
  static const uint16_t kShape[32] = {0xFFFF, 0x8001};
  struct Case {
    const char* name;
    void (*operation)();
    std::vector<uint16_t> functions;
  };
  const Case cases[] = {
      {"reset", [] { mouse::MouseReset(); }, {0}},
      {"handler", [] { mouse::MouseInstallHandler(); }, {12}},
      {"pointer", [] { mouse::MouseSetPointer(2, 3, kShape); }, {9}},
      {"option", [] { mouse::MouseSetOption(3); }, {24}},
      {"save", [] { mouse::MouseSaveState(); }, {21, 22}},
      {"restore", [] { mouse::MouseRestoreState(); }, {23}},
  };
  for (const Case& c : cases) {
    SpyOnTheDriver();
    c.operation();
    EXPECT_EQ(Functions(), c.functions) << c.name;
  }
  SpyOnTheDriver();
  mouse::MouseInstallHandler();
  EXPECT_EQ(driverCalls[0].cx, 0x000A);  // left and right presses
  EXPECT_EQ((dos::FarPtr{driverCalls[0].es, driverCalls[0].dx}), dos::AddressOf(mouse::MouseEvent));
  SpyOnTheDriver();
  mouse::MouseSetPointer(2, 3, kShape);
  EXPECT_EQ(driverCalls[0].bx, 2);
  EXPECT_EQ(driverCalls[0].cx, 3);
  EXPECT_EQ(driverCalls[0].data, kShape);
  EXPECT_EQ(driverCalls[0].dataSize, 64u);
  SpyOnTheDriver();
  mouse::MouseSetOption(3);
  EXPECT_EQ(driverCalls[0].bx, 3);
}

TEST_F(Interface, ShowAndHideCallTheDriverOnceForTwoCalls) {
  mouse::MouseInit();
  SpyOnTheDriver();
  mouse::MouseShow();
  mouse::MouseShow();
  EXPECT_EQ(Functions(), std::vector<uint16_t>{1});
  EXPECT_TRUE(Shown().visible);
  mouse::MouseHide();
  mouse::MouseHide();
  EXPECT_EQ(Functions(), (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(driverCalls[1].bx, 0);
  mouse::MouseShow();  // one show undoes one hide
  EXPECT_TRUE(Shown().visible);
}

TEST_F(Interface, TheEventRoutineStoresItsFourValues) {
  dos::Regs r;
  r.ax = 0x0008;
  r.bx = 2;
  r.cx = 321;
  r.dx = 123;
  r.si = 0x5151;
  const dos::Regs before = r;
  mouse::MouseEvent(r);
  EXPECT_EQ(mouse::state.eventButtons, 2);
  EXPECT_EQ(mouse::state.eventPending, 2);
  EXPECT_EQ(mouse::state.eventX, 321);
  EXPECT_EQ(mouse::state.eventY, 123);
  EXPECT_EQ(r.ax, before.ax);
  EXPECT_EQ(r.si, before.si);
}

TEST_F(Interface, TheDriversStateIsPutBackAtExit) {
  Int33(7, 0, 100, 200);  // what the program finds at start
  Int33(1);
  mouse::MouseInit();
  ASSERT_NE(mouse::state.stateBuffer, nullptr);
  EXPECT_FALSE(Shown().visible);  // reset after the save
  mouse::MouseShow();
  mouse::MouseExit();
  EXPECT_TRUE(Shown().visible);
  z100::mouse::HostEvent({.type = host::InputEvent::Type::Move, .x = 0, .y = 0});
  EXPECT_EQ(Shown().x, 100);
}

TEST_F(Interface, WithoutAStateBlockNothingIsSavedOrRestored) {
  Int33(1);
  runtime::state.HeapLimit = 0;
  runtime::state.HeapError = [](uint16_t) { return 1; };  // nil, as after ConsoleInit
  SpyOnTheDriver();
  mouse::MouseInit();
  EXPECT_EQ(mouse::state.stateBuffer, nullptr);
  mouse::MouseExit();
  EXPECT_EQ(Functions(), (std::vector<uint16_t>{21, 0, 12, 0}));
  EXPECT_FALSE(Shown().visible);  // left reset
}

// --- whole runs on the booted machine

class Run : public ::testing::Test {
 protected:
  void SetUp() override {
    mouse::Reset();
    order.clear();
  }
  void TearDown() override { z100::mouse::SetDriver(z100::mouse::Driver::Loaded); }
};

struct Seen {
  bool clicked;
  uint16_t buttons, x, y;
};
std::vector<Seen> seen;

void TakeClick() {
  const bool clicked = WaitKeyOrClick();
  seen.push_back({clicked, mouse::state.eventButtons, mouse::state.eventX, mouse::state.eventY});
}

TEST_F(Run, AClickBeforeTheWaitIsTakenByItAndSeveralCountAsOne) {
  seen.clear();
  const char* script =
      "click left 100 50\n"
      "click right 300 120\n"
      "key a\n"
      "click left 7 8\n";
  int code = host::test::RunHeadless({}, script, [] {
    return z100::Boot([] {
      mouse::MouseInit();
      dos::ReadCharNoEcho();  // busy: both clicks come in meanwhile
      TakeClick();
      TakeClick();
      if (mouse::MouseClicked()) seen.push_back({true, 0, 0, 0});  // taken once only
    });
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].clicked);
  EXPECT_EQ(seen[0].buttons, 2);  // the last of the two
  EXPECT_EQ(seen[0].x, 300);
  EXPECT_EQ(seen[0].y, 120);
  EXPECT_TRUE(seen[1].clicked);
  EXPECT_EQ(seen[1].buttons, 1);
  EXPECT_EQ(seen[1].x, 7);
  EXPECT_EQ(seen[1].y, 8);
}

TEST_F(Run, WithoutADriverEveryCallDoesNothingAndNoClickComes) {
  for (auto choice : {z100::mouse::Driver::None, z100::mouse::Driver::BareReturn}) {
    z100::mouse::SetDriver(choice);
    seen.clear();
    static bool present, shown;
    static uint32_t heapUsed;
    static uint16_t column, row, buttons;
    int code = host::test::RunHeadless({}, "click left 100 50\nkey a\n", [] {
      return z100::Boot([] {
        const uint32_t before = runtime::state.HeapUsed;
        mouse::MouseInit();
        present = mouse::state.mousePresent;
        heapUsed = runtime::state.HeapUsed - before;
        static const uint16_t kShape[32] = {};
        mouse::MouseSetPointer(0, 0, kShape);
        mouse::MouseLimits(1, 1, 10, 10);
        mouse::MouseShow();
        shown = Shown().visible;
        column = row = buttons = 99;
        mouse::MouseTextPosition(column, row, buttons);
        mouse::state.eventPending = 1;  // even a stray value counts for nothing
        TakeClick();
      });
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(present);
    EXPECT_EQ(heapUsed, 0u);  // no state block
    EXPECT_FALSE(shown);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].clicked);  // the key ended the wait
  }
}

TEST_F(Run, TheShapeAndHotSpotReachTheScreen) {
  static host::Screen screen;
  static const uint16_t kShape[32] = {0x0FFF, 0x0FFF, 0x0FFF, 0x0FFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                      0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                      0xF000, 0xF000, 0xF000, 0xF000};
  int code = host::test::RunHeadless({}, "click left 30 40\n", [] {
    return z100::Boot([] {
      mouse::MouseInit();
      mouse::MouseSetPointer(1, 2, kShape);
      mouse::MouseShow();
      TakeClick();
      host::Snapshot(screen);
    });
  });
  EXPECT_EQ(code, 0);
  const host::Pointer& p = screen.pointer;
  EXPECT_TRUE(p.visible);
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.y, 40);
  EXPECT_EQ(p.hotX, 1);
  EXPECT_EQ(p.hotY, 2);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(p.screenMask[i], kShape[i]) << i;
    EXPECT_EQ(p.cursorMask[i], kShape[16 + i]) << i;
  }
  EXPECT_FALSE(host::test::LastScreen().pointer.visible);  // reset on the way out
}

runtime::ExitRoutine beforeEarlier, beforeLater;
void EarlierExit() {
  order.push_back("earlier");
  runtime::state.ExitProc = beforeEarlier;
}
void LaterExit() {
  order.push_back("later");
  runtime::state.ExitProc = beforeLater;
}

TEST_F(Run, MouseExitRunsBetweenTheRoutinesAroundIt) {
  for (int halt : {-1, 1}) {
    static int haltCode;
    haltCode = halt;
    int code = host::test::RunHeadless({}, "", [] {
      return z100::Boot([] {
        beforeEarlier = runtime::state.ExitProc;
        runtime::state.ExitProc = EarlierExit;
        SpyOnTheDriver();
        mouse::MouseInit();
        beforeLater = runtime::state.ExitProc;
        runtime::state.ExitProc = LaterExit;
        order.clear();
        if (haltCode >= 0) runtime::Halt(haltCode);
      });
    });
    EXPECT_EQ(code, halt < 0 ? 0 : halt);
    EXPECT_EQ(order, (std::vector<std::string>{"later", "int33 0", "int33 23", "earlier"})) << halt;
  }
}

}  // namespace
