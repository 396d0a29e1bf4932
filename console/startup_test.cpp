// Start-up and exit: what a program that only starts and ends leaves behind,
// the exit chain, the allocation hook, the delay's count of clock readings
// and the two toggles that only the exit routine undoes.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/fixture_test.h"
#include "host/test_api.h"
#include "platform/dos/dos.h"
#include "platform/z100/z100.h"

namespace {

using console_test::Hex;
using console_test::RunConsole;
using console_test::RunOptions;

// What the routine installed before ConsoleInit finds when it runs after ConsoleExit.
struct Seen {
  bool ran = false;
  dos::FarPtr breakVector;
  uint8_t breakState = 0;
};
// BeforeConsole is a plain function without arguments, so what it finds reaches the test through
// this global.
Seen seen;

// Stands for an exit routine older than the console's. ConsoleInit saves it in SavedExitRoutine,
// and ConsoleExit puts it back into ExitProc before undoing the rest, so it runs afterwards and
// reads the vector and break state already restored.
void BeforeConsole() {
  seen.ran = true;
  seen.breakVector = dos::GetVector(0x23);
  seen.breakState = dos::GetBreakState();
}

TEST(Startup, AProgramThatOnlyStartsAndEndsLeavesTheMachineAsItFoundIt) {
  seen = {};
  dos::FarPtr vectorBefore;
  const auto out = RunConsole(
      [&] {
        console::RomWrite("\x1bm31");
        z100::OutPort(z100::kVideoPort, 0x08);
        // Differs from the 0 set at the end of the body and from the default in Seen, so finding 1
        // later proves a real restore.
        dos::SetBreakState(1);
        vectorBefore = dos::GetVector(0x23);
        // Must come before ConsoleInit, which saves whatever ExitProc holds at that moment.
        runtime::state.ExitProc = BeforeConsole;
        z100::ClearRomLog();

        console::ConsoleInit();
        // NormalVideo gives ESC q, EnableStatusLine ESC x 1, and RomQuery ESC y ?, in the order
        // ConsoleInit calls them.
        EXPECT_EQ(Hex(z100::RomLog()), "1B 71 1B 78 31 1B 79 3F");
        EXPECT_EQ(z100::InPort(z100::kVideoPort), 0x78);
        // Foreground 3 plus 16 times background 1, from the colours set above.
        EXPECT_EQ(console::state.SavedColours, 0x13);
        EXPECT_TRUE(console::state.FullScreen);
        EXPECT_TRUE(console::state.StatusLineOn);
        EXPECT_EQ(dos::GetVector(0x23), dos::AddressOf(console::BreakHandler));
        EXPECT_EQ(runtime::state.ExitProc, console::ConsoleExit);
        EXPECT_EQ(runtime::state.HeapError, console::NilOnHeapFailure);
        EXPECT_EQ(runtime::Input.open, console::ConOpen);
        EXPECT_EQ(runtime::Input.transfer, console::ConReadLine);
        EXPECT_EQ(runtime::Output.transfer, console::ConOutput);
        EXPECT_EQ(runtime::Output.mode, runtime::kOutput);

        // The program changes what the exit routine puts back.
        console::SetColours(6, 4);
        console::CursorOff();
        dos::SetBreakState(0);
        // From here on the log takes only what the exit routine sends.
        z100::ClearRomLog();
      },
      "", RunOptions{.init = false});
  EXPECT_EQ(out.exitCode, 0);
  // ESC m 3 1 brings back the saved colours, ESC y 5 the cursor, and ESC x ? ends the sequence.
  EXPECT_EQ(Hex(out.rom), "1B 6D 33 31 1B 79 35 1B 78 3F");
  EXPECT_EQ(z100::Peek(z100::RomDataSegment(), z100::rom::kForeground), 3);
  EXPECT_EQ(z100::Peek(z100::RomDataSegment(), z100::rom::kBackground), 1);
  EXPECT_TRUE(host::test::LastScreen().cursor.visible);
  EXPECT_TRUE(seen.ran);  // the chain went on
  EXPECT_EQ(seen.breakVector, vectorBefore);
  EXPECT_EQ(seen.breakState, 1);
}

TEST(Startup, AFailedAllocationYieldsNilOnlyFromConsoleInitOn) {
  RunOptions small{.init = false};
  // Too small for the 8192 bytes asked for below, but enough for 1000.
  small.host.heap = 4096;
  const auto out = RunConsole(
      [] {
        console::ConsoleInit();
        EXPECT_EQ(runtime::GetMem(8192), nullptr);
        void* fits = runtime::GetMem(1000);
        EXPECT_NE(fits, nullptr);
        runtime::FreeMem(fits, 1000);
      },
      "", small);
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_EQ(RunConsole([] { runtime::GetMem(8192); }, "", small).exitCode, 203);  // no ConsoleInit: heap overflow
}

// Pause takes ms / 10 rounded down, so 19 gives 1 and 99 gives 9. Its loop tests at the end, so 0
// ms still costs one reading.
TEST(Startup, PauseCountsChangesOfTheHundredths) {
  struct Case {
    int ms, readings;
  } const cases[] = {{0, 1}, {15, 1}, {19, 1}, {20, 2}, {99, 9}, {1000, 100}};
  RunConsole([&] {
    for (const Case& c : cases) {
      // The clock never gives one hundredth twice in a row: each reading
      // after our first moves the virtual time on by one.
      dos::GetTime();
      const int64_t first = host::NowMicros();
      console::Pause(static_cast<uint16_t>(c.ms));
      dos::GetTime();
      // A hundredth is 10000 microseconds. The extra 1 is the closing GetTime: 20 ms makes two
      // readings in Pause and one after it, 30000 microseconds in all.
      EXPECT_EQ((host::NowMicros() - first) / 10000, c.readings + 1) << c.ms;
    }
  });
}

TEST(Startup, TogglesAreUndoneByTheExitRoutineOnly) {
  struct Case {
    // The port is one byte: 200 + 125 = 325 wraps to 69, and 69 - 125 wraps back to 200. After an
    // even number of toggles PortDAState is true again and the exit routine leaves the port alone.
    int portDA, toggles, portAfterToggles, portAtEnd;
  } const cases[] = {{200, 1, 69, 200}, {200, 2, 200, 200}, {10, 1, 135, 10}, {10, 3, 135, 10}};
  for (const Case& c : cases) {
    RunConsole([&] {
      z100::OutPort(z100::kPortDA, static_cast<uint8_t>(c.portDA));
      for (int i = 0; i < c.toggles; ++i) console::TogglePortDA();
      EXPECT_EQ(z100::InPort(z100::kPortDA), c.portAfterToggles) << c.portDA << " x" << c.toggles;
    });
    // Read after RunConsole returns, when ConsoleExit has already run.
    EXPECT_EQ(z100::InPort(z100::kPortDA), c.portAtEnd) << c.portDA << " x" << c.toggles;
  }

  RunConsole([] {
    const uint16_t seg = z100::RomDataSegment();
    z100::PokeWord(seg, z100::rom::kCounterA, 100);
    z100::PokeWord(seg, z100::rom::kCounterB, 65000);
    console::ToggleRomCounters();
    EXPECT_EQ(z100::PeekWord(seg, z100::rom::kCounterA), 2100);
    EXPECT_EQ(z100::PeekWord(seg, z100::rom::kCounterB), 1464);  // 65000 + 2000, 16 bits
    EXPECT_EQ(z100::Peek(seg, z100::rom::kCounterAFlag), 0xFF);
    EXPECT_EQ(z100::Peek(seg, z100::rom::kCounterBFlag), 0xFF);
  });
  const uint16_t seg = z100::RomDataSegment();
  EXPECT_EQ(z100::PeekWord(seg, z100::rom::kCounterA), 100);
  // The step down wraps as well: 1464 - 2000 gives 65000 in 16 bits.
  EXPECT_EQ(z100::PeekWord(seg, z100::rom::kCounterB), 65000);
}

TEST(Startup, BeepRingsTheBellAndTonesAreSilent) {
  const auto out = RunConsole([] {
    console::ToneOn(440);
    console::Beep();
    console::ToneOff();
  });
  // The start-up sequences, the single 07 from Beep, then the exit sequences with colours 7 and 0;
  // the tone calls add no byte.
  EXPECT_EQ(Hex(out.rom), "1B 71 1B 78 31 1B 79 3F 07 1B 6D 37 30 1B 79 35 1B 78 3F");
  EXPECT_EQ(console_test::Bells(out.trace), 1);
  for (const std::string& line : out.trace) EXPECT_EQ(line.find("tone"), std::string::npos) << line;
}

}  // namespace
