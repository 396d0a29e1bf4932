// The program's life: start, the exit-routine chain, halt and the run-time
// error report, I/O checking and the command-line parameters.
#include <string>

#include "host/host.h"
#include "platform/dos/dos.h"
#include "platform/runtime/private.h"
#include "platform/runtime/runtime.h"

namespace runtime {

State state;
TextFile Input;
TextFile Output;

namespace detail {
Private priv;
}

using detail::HaltUnwind;
using detail::priv;

namespace {

// A break with the runtime's own handler in place ends the program as a halt.
void BreakHandler(dos::Regs&) { Halt(255); }

// The report's code address. A run-time error has no machine address here, so
// each error number gets one of its own that never changes between runs:
// segment 0001, offset the error number (203 is 0001:00CB).
std::string ErrorReport(int code) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string at = "0001:";
  for (int shift = 12; shift >= 0; shift -= 4) at += kHex[(code >> shift) & 0xF];
  return "Runtime error " + std::to_string(code) + " at " + at + ".";
}

template <class F>
void Guarded(F step) {
  try {
    step();
  } catch (const HaltUnwind&) {
  }
}

void Terminate() {
  // Each routine reinstates the one it displaced; a halt inside one only
  // changes the code and the chain goes on.
  while (state.ExitProc) {
    ExitRoutine p = state.ExitProc;
    state.ExitProc = nullptr;
    Guarded(p);
  }
  // The program's break handler is gone with it; a Ctrl-C now meets the one
  // that was there before the program.
  dos::SetVector(0x23, priv.savedBreak);
  Guarded([] {
    if (Output.mode == kOutput && Output.bufPos > 0 && Output.transfer) Output.transfer(Output);
  });
  if (state.ErrorCode) {
    std::string text = ErrorReport(state.ErrorCode);
    host::ErrorLine(text);
    Guarded([&] {
      for (char c : text + "\r\n") dos::WriteChar(static_cast<uint8_t>(c));
    });
  }
}

}  // namespace

void Reset() {
  detail::FreeAllBlocks();
  state = State{};
  detail::ClearTextFile(Input);
  detail::ClearTextFile(Output);
  priv.savedBreak = {};
}

void Halt(int code) {
  state.ExitCode = code;
  state.ErrorCode = 0;
  throw HaltUnwind{};
}

void RunError(int code) {
  state.ExitCode = code;
  state.ErrorCode = code;
  throw HaltUnwind{};
}

int RunProgram(void (*main)()) {
  Reset();
  state.HeapLimit = host::HeapSize();
  priv.savedBreak = dos::GetVector(0x23);
  dos::SetVector(0x23, dos::AddressOf(BreakHandler));
  Guarded([main] {
    Assign(Input, "");
    Reset(Input);
    Assign(Output, "");
    Rewrite(Output);
    main();
  });
  Terminate();
  detail::FreeAllBlocks();
  return state.ExitCode;
}

// ---------------------------------------------------------------- I/O checking

void SetIoChecking(bool on) { state.IoChecking = on; }

int IOResult() {
  int r = state.InOutRes;
  state.InOutRes = 0;
  return r;
}

void IoError(int code) {
  if (code == 0) return;
  if (state.IoChecking) RunError(code);
  if (state.InOutRes == 0) state.InOutRes = code;
}

// ---------------------------------------------------------------- parameters

int ParamCount() { return static_cast<int>(host::Arguments().size()); }

String ParamStr(int i) {
  if (i == 0) return String(dos::ProgramPath());
  if (i < 0 || i > ParamCount()) return String();
  return String(host::Arguments()[i - 1]);
}

}  // namespace runtime
