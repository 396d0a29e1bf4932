// The Z-100 build's services to the shared game: the console library's
// window, colours, cursor and keys, the screen saved as a region, the Triplex
// name over the board, silent tones that keep their pauses, and the texts
// and places of this build.
#include <string>

#include "console/console.h"
#include "graphics/graphics.h"
#include "platform/dos/dos.h"
#include "platform/runtime/runtime.h"
#include "voltrix/build.h"
#include "voltrix/z100/program.h"

namespace voltrix::build {

const char* const kSetupTitle = "VOLTRIX  V2.00";
const char* const kBoardTitle = "      ";
const char* const kRoundPointsLabel = "TOTAL = ";
const int kCreditsTop = 16;
const bool kSoundAtStart = false;

namespace {

// Console colour codes by colour name; brown is shown as yellow.
constexpr uint8_t kColourCodes[] = {0, 1, 4, 5, 2, 3, 6, 6, 7};
uint8_t Code(Colour colour) { return kColourCodes[static_cast<int>(colour)]; }

constexpr uint8_t kRed = 2, kCyan = 5, kGreen = 4;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLeftArrow = 75, kOtherDelete = 52;  // second codes

// The command keys by the code after the optional 0: F1, F2, F3 and F5 give
// 59, 60, 61 and 63, so ";", "<", "=" and "?" act as they do; PgDn's 81 is Q.
constexpr struct {
  uint8_t code;
  Command command;
} kCommandKeys[] = {
    {59, Command::Rules}, {60, Command::Credits}, {61, Command::Stats},
    {63, Command::Sound}, {'Q', Command::Quit},  {'q', Command::Quit},
};

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

}  // namespace

void StartUp() {}

void SetWindow(int x1, int y1, int x2, int y2) {
  console::SetWindow(static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(x2),
                     static_cast<uint8_t>(y2));
}
void GoToXY(int x, int y) { console::MoveCursor(static_cast<uint8_t>(x), static_cast<uint8_t>(y)); }
int WhereX() { return console::CursorColumn(); }
int WhereY() { return console::CursorRow(); }
void ClearScreen() { console::ClearWindow(); }

// The Z-100 has no blinking.
void SetTextColour(Colour colour, bool) { console::SetForeground(Code(colour)); }
void SetTextBackground(Colour colour) { console::SetBackground(Code(colour)); }

void BlockCursor() { console::BlockCursor(); }
void HideCursor() { console::CursorOff(); }
void NormalCursor() { console::UnderlineCursor(); }

void SaveScreen() {
  console::SaveRegion(1, 1, 80, 25, z100build::state.screenBuffer, console::kScreenRegionBytes);
}
void RestoreScreen() { console::RestoreRegion(1, 1, z100build::state.screenBuffer, console::kScreenRegionBytes); }

// "VOLTRIX" in Triplex over the top edge of the title box.
void DecorateBoardTitle() {
  graphics::SelectFont(graphics::kTriplexFont, graphics::kHorizontal, 2);
  graphics::SetDrawColor(kGreen);
  const std::string_view name = "VOLTRIX";
  graphics::MovePen(static_cast<int16_t>((graphics::MaxScreenX() - graphics::TextPixelWidth(name)) / 2 - 5), 0);
  graphics::DrawText(name);
}

// The label and the total rewritten in red on cyan; ShowTotal puts them back
// in blue at the end of the turn.
void HighlightTotal(int x, int y, int total) {
  console::SetColours(kRed, kCyan);
  console::MoveCursor(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
  runtime::Write("TOTAL = ", total);
}

// Centred in the winner box's 39 columns.
void WriteWinnerLine(std::string_view line) {
  const int width = console::state.WindowRight - console::state.WindowLeft + 1;
  console::MoveCursor(static_cast<uint8_t>((width - static_cast<int>(line.size())) / 2 + 1), 2);
  runtime::Write(line);
}

// From the box's first cell: one blank more than the PC's words form at the
// front and before the day, whose 3 cells follow the month's blank.
void ShowDate() {
  const dos::Date d = dos::GetDate();
  console::MoveCursor(1, 1);
  runtime::Write(" ", kMonths[d.month - 1], " ", runtime::W(d.day, 3), ", ", d.year);
}

// Hour in 2 cells, ":", minutes in 2 digits, am or pm, at (49, 5).
void ShowTime() {
  const dos::Time t = dos::GetTime();
  const int hour = t.hour > 12 ? t.hour - 12 : t.hour;
  console::MoveCursor(49, 5);
  runtime::Write(runtime::W(hour, 2), ":", t.minute / 10, t.minute % 10, t.hour >= 12 ? " pm" : " am");
}

// A key as the game sees it: after a 0 the second code. With `echo` the first
// code of every key is written, whatever it is.
uint8_t ReadKey(bool echo) {
  uint8_t code = console::ReadKeyCode();
  if (echo) runtime::Write(static_cast<char>(code));
  if (code == 0) code = console::ReadKeyCode();
  return code;
}

Command CommandOf(uint8_t key) {
  for (const auto& k : kCommandKeys) {
    if (k.code == key) return k.command;
  }
  return Command::None;
}

// Every letter a capital. A two-code key gives code 0 and is a delete key
// for the left arrow and 52.
NameKey ReadNameKey() {
  uint8_t code = console::ReadKeyCode();
  if (code == 0) {
    const uint8_t second = console::ReadKeyCode();
    return {0, second == kLeftArrow || second == kOtherDelete};
  }
  char c = static_cast<char>(code);
  console::UpperCase(&c, 1);
  return {static_cast<uint8_t>(c), code == kBackspace};
}

void SetCapitals(bool) {}

void FlushKeys() {
  while (console::KeyWaiting()) console::ReadKeyCode();
}

void ToneOn(int hz) { console::ToneOn(static_cast<uint16_t>(hz)); }
void ToneOff() { console::ToneOff(); }
void Pause(int ms) { console::Pause(static_cast<uint16_t>(ms)); }
void RisingSweep() {}
void FallingSweep() {}

}  // namespace voltrix::build
