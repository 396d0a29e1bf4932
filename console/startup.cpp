// The console's start-up and the exit routine that puts back what the
// program found, the bell, the silent tones, the delay on the MS-DOS clock,
// the allocation-failure policy and the two machine toggles.
#include "console/console.h"
#include "console/private.h"
#include "platform/z100/z100.h"

namespace console {

State state;

using namespace detail;

namespace {

constexpr uint8_t kBreakVector = 0x23;
constexpr uint8_t kStartVideo = 0x78;  // port 0xD8 from start-up on
constexpr uint8_t kPortDAStep = 125;
constexpr uint16_t kCounterStep = 2000;

// ESC x or ESC y, then '?': what the ROM is told at start-up and at exit.
void RomQuery(char letter) {
  RomEscape(letter);
  RomPut('?');
}

void StepCounter(uint16_t counter, uint16_t flag, bool up) {
  const uint16_t rom = z100::RomDataSegment();
  const uint16_t value = z100::PeekWord(rom, counter);
  z100::PokeWord(rom, counter, static_cast<uint16_t>(up ? value + kCounterStep : value - kCounterStep));
  z100::Poke(rom, flag, 0xFF);
}

}  // namespace

void Reset() { state = State{}; }

void ConsoleInit() {
  AssignConsole(runtime::Input);
  runtime::Reset(runtime::Input);
  AssignConsole(runtime::Output);
  runtime::Rewrite(runtime::Output);
  state.RomOutput = true;
  state.DosKeyInput = true;
  state.SavedBreakState = dos::GetBreakState();
  state.WindowLeft = state.WindowTop = 0;
  state.WindowRight = kScreenColumns - 1;
  state.WindowBottom = kScreenRows - 1;
  state.FullScreen = true;
  z100::OutPort(z100::kVideoPort, kStartVideo);
  state.SavedColours = static_cast<uint8_t>(ForegroundColour() + 16 * BackgroundColour());
  NormalVideo();
  EnableStatusLine();
  RomQuery('y');
  state.PendingKey = 0;
  state.PcKeyCodes = true;
  state.PortDAState = true;
  state.RomCountersState = true;
  state.SavedBreakVector = dos::GetVector(kBreakVector);
  dos::SetVector(kBreakVector, dos::AddressOf(BreakHandler));
  runtime::state.HeapError = NilOnHeapFailure;
  state.SavedExitRoutine = runtime::state.ExitProc;
  runtime::state.ExitProc = ConsoleExit;
}

void ConsoleExit() {
  runtime::state.ExitProc = state.SavedExitRoutine;
  RestoreColours();
  CursorOn();
  RomQuery('x');
  if (!state.PortDAState) TogglePortDA();
  if (!state.RomCountersState) ToggleRomCounters();
  dos::SetVector(kBreakVector, state.SavedBreakVector);
  dos::SetBreakState(state.SavedBreakState);
}

void Beep() { RomPut(7); }

// The Z-100 has no tone generator the programs use; only their pauses remain.
void ToneOn(uint16_t) {}
void ToneOff() {}

void Pause(uint16_t ms) {
  const int readings = ms / 10;
  int counted = 0, previous = -1;
  do {
    const int hundredth = dos::GetTime().hundredth;
    if (hundredth != previous) ++counted;
    previous = hundredth;
  } while (counted < readings);
}

int NilOnHeapFailure(uint16_t) { return 1; }

void TogglePortDA() {
  state.PortDAState = !state.PortDAState;
  const uint8_t value = z100::InPort(z100::kPortDA);
  const int step = state.PortDAState ? -kPortDAStep : kPortDAStep;
  z100::OutPort(z100::kPortDA, static_cast<uint8_t>(value + step));
}

void ToggleRomCounters() {
  state.RomCountersState = !state.RomCountersState;
  const bool up = !state.RomCountersState;
  StepCounter(z100::rom::kCounterB, z100::rom::kCounterBFlag, up);
  StepCounter(z100::rom::kCounterA, z100::rom::kCounterAFlag, up);
}

}  // namespace console
