// The PC build's services to the shared game: the platform text console,
// the utility module's keys, cursor shapes, screen copy and texts, the
// speaker, and the texts and places of this build.
#include <bitset>

#include "pcutil/pcutil.h"
#include "platform/pc/pc.h"
#include "platform/pc/pccon.h"
#include "voltrix/build.h"
#include "voltrix/pc/program.h"

namespace voltrix::build {

const char* const kSetupTitle = "VOLTRIX  V1.20";
const char* const kBoardTitle = "Voltrix";
const char* const kRoundPointsLabel = " TOTAL = ";
const int kCreditsTop = 17;
const bool kSoundAtStart = true;

namespace {

// Text console codes by colour name: foreground, background.
struct Codes {
  uint8_t foreground, background;
};
constexpr Codes kColourCodes[] = {
    {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 14}, {14, 14}, {15, 7},
};
constexpr int kBlink = 128;

constexpr uint8_t kHighlight = 180;  // blinking red on cyan
constexpr int kHighlightCells = 14;

// The codes GetKey gives for the command keys (also Ctrl-P, Ctrl-O, Ctrl-Q,
// Ctrl-Y); quit is a capital Q only.
constexpr struct {
  uint8_t code;
  Command command;
} kCommandKeys[] = {
    {16, Command::Rules}, {15, Command::Credits}, {17, Command::Stats},
    {25, Command::Sound}, {'Q', Command::Quit},
};

}  // namespace

void StartUp() {
  pcutil::state.releaseTag = "APR-88 A";
  dos::Regs r;
  r.ax = 0x0B00;
  r.bx = 0x0008;  // border dark grey
  ::pc::Int10(r);
}

void SetWindow(int x1, int y1, int x2, int y2) { pccon::SetWindow(x1, y1, x2, y2); }
void GoToXY(int x, int y) { pccon::GoToXY(x, y); }
int WhereX() { return pccon::WhereX(); }
int WhereY() { return pccon::WhereY(); }
void ClearScreen() { pccon::ClearScreen(); }

void SetTextColour(Colour colour, bool blink) {
  pccon::SetTextColour(kColourCodes[static_cast<int>(colour)].foreground + (blink ? kBlink : 0));
}

void SetTextBackground(Colour colour) {
  pccon::SetTextBackground(kColourCodes[static_cast<int>(colour)].background);
}

void BlockCursor() { pcutil::SetCursorShape(0); }
void HideCursor() { pcutil::SetCursorShape(2); }
void NormalCursor() { pcutil::SetCursorShape(1); }

void SaveScreen() { pcutil::SaveScreen(pcbuild::state.popupBuffer); }
void RestoreScreen() { pcutil::RestoreScreen(pcbuild::state.popupBuffer); }

void DecorateBoardTitle() {}

// Only the attributes change: the characters stay and keep blinking until
// the total is written over them.
void HighlightTotal(int x, int y, int total) {
  (void)total;
  std::bitset<81> span;
  for (int col = x; col < x + kHighlightCells; ++col) span.set(col);
  pcutil::PaintAttributes(span, y, kHighlight);
}

void WriteWinnerLine(std::string_view line) {
  pccon::GoToXY(10, 2);
  runtime::Write(line);
}

void ShowDate() { pcutil::DateText(3, 1, 'W'); }
void ShowTime() { pcutil::TimeText(49, 5, ' '); }

uint8_t ReadKey(bool echo) { return pcutil::GetKey(echo); }

Command CommandOf(uint8_t key) {
  for (const auto& k : kCommandKeys) {
    if (k.code == key) return k.command;
  }
  return Command::None;
}

NameKey ReadNameKey() {
  const uint8_t code = pcutil::GetKey(false);
  return {code, code == pcutil::kKeyBackspace};
}

void SetCapitals(bool on) {
  if (on) {
    pcutil::CapsLockOn();
  } else {
    pcutil::CapsLockOff();
  }
}

void FlushKeys() {
  while (pccon::KeyWaiting()) pccon::ReadKey();
}

void ToneOn(int hz) { pccon::ToneOn(hz); }
void ToneOff() { pccon::ToneOff(); }
void Pause(int ms) { pccon::Delay(ms); }
void RisingSweep() { pcutil::RisingSweep(); }
void FallingSweep() { pcutil::FallingSweep(); }

}  // namespace voltrix::build
