// Test support for the console library: runs on the headless Z-100, the ROM
// log as hex, plane bytes and the screen text read back from the picture.
#include "console/fixture_test.h"

#include "console/console.h"
#include "host/test_api.h"
#include "platform/z100/z100.h"
#include "tests/support/harness.h"

namespace console_test {

namespace {

// RunOnMachine is given the plain function Program, which can carry no captures, so RunConsole
// passes the body and the init flag through these two variables. The pointer refers to the
// caller's function object and is good only during that run.
const std::function<void()>* currentBody = nullptr;
bool currentInit = true;

void Program() {
  z100::ClearRomLog();  // the whole run's ROM bytes
  console::Reset();
  if (currentInit) console::ConsoleInit();
  (*currentBody)();
}

// A text row takes 2048 bytes, 16 lines of 128, of which x covers the first 80: x 5, y 9, s 2
// gives 18432 + 256 + 5 = 18693.
uint16_t Offset(int x, int y, int s) { return static_cast<uint16_t>(2048 * y + 128 * s + x); }

}  // namespace

Outcome RunConsole(const std::function<void()>& body, const std::string& script, const RunOptions& options) {
  currentBody = &body;
  currentInit = options.init;
  Outcome out;
  out.exitCode = test_support::RunOnMachine(&z100::Boot, &Program, script, options.host);
  out.rom = z100::RomLog();
  out.trace = host::test::TraceLines();
  return out;
}

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that a byte from 0x80 up still gives digit indexes 0-15.
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::string Sent(const std::function<void()>& call) {
  // Inside a RunConsole body this also drops the earlier bytes from Outcome::rom.
  z100::ClearRomLog();
  call();
  return Hex(z100::RomLog());
}

uint8_t PlaneByte(int p, int x, int y, int s) { return z100::Peek(z100::kPlaneSegments[p], Offset(x, y, s)); }

void SetPlaneByte(int p, int x, int y, int s, uint8_t value) {
  const uint8_t saved = z100::InPort(z100::kVideoPort);
  // Bit 7 is cleared just for the write, as in BeginPlaneWrites; the code under test then finds
  // its own port value again.
  z100::OutPort(z100::kVideoPort, saved & 0x7F);
  z100::Poke(z100::kPlaneSegments[p], Offset(x, y, s), value);
  z100::OutPort(z100::kVideoPort, saved);
}

void FillPlanes(uint8_t value) {
  for (int p = 0; p < 3; ++p)
    for (int y = 0; y < 25; ++y)
      for (int s = 0; s < 9; ++s)
        for (int x = 0; x < 80; ++x) SetPlaneByte(p, x, y, s, value);
}

std::string ScreenText(int row, int from, int count) {
  host::Screen screen;
  host::Snapshot(screen);
  return test_support::Cells(screen, row, from, count);
}

int Bells(const std::vector<std::string>& trace) {
  int n = 0;
  // The leading space makes "bell" match only as a line's last whole word.
  for (const std::string& line : trace) n += line.ends_with(" bell");
  return n;
}

}  // namespace console_test
