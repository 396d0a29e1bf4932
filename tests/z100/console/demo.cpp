// The demonstration's screens, drawn with the console library alone: the
// terminal device writes the left panel and the title, the glyph device the
// right panel, the name prompt and the key codes.
#include "tests/z100/console/demo.h"

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "platform/runtime/runtime.h"

namespace console_demo {

namespace {

// The colours as the Z-100 programs use them.
enum : uint8_t { kBlack, kBlue, kRed, kMagenta, kGreen, kCyan, kYellow, kWhite };
constexpr uint8_t kEscKey = 27;

void HexByte(uint8_t b) {
  static const char kDigits[] = "0123456789ABCDEF";
  const char text[2] = {kDigits[b >> 4], kDigits[b & 15]};
  runtime::Write(std::string_view(text, 2));
}

// The frame, the title and the status line, on a blue screen.
void Frame() {
  console::SetColours(kWhite, kBlue);
  console::ClearWindow();
  console::WriteCentred("Z-100 console library", 1);
  console::SetColours(kYellow, kBlue);
  console::DrawBox(1, 2, 80, 24);
  console::SetColours(kBlack, kCyan);
  console::MoveCursor(1, 25);
  runtime::Write(" Type a name and press Return; then any keys, Esc to end. ");
  console::ClearToLineEnd();
}

// Through the terminal device: lines that wrap at the window's edge and
// scroll it, so the first ones leave at the top.
void TerminalPanel() {
  console::SetWindow(4, 4, 38, 11);
  console::SetColours(kWhite, kRed);
  console::ClearWindow();
  for (int i = 1; i <= 6; ++i)
    runtime::WriteLn("Line ", i, ": the terminal device wraps here.");
  runtime::Write("Escapes\x1b are dropped in a window.");
}

// Through the glyph device: code page 437 symbols, control bytes drawn as
// their glyphs, a small box inside the window.
void GlyphPanel() {
  console::SetWindow(43, 4, 77, 11);
  console::SetColours(kBlack, kCyan);
  console::ClearWindow();
  runtime::WriteLn("Glyphs: \x01\x02\x03\x04\x05\x06 \x0e\x0f \x18\x19\x1a\x1b");
  runtime::WriteLn("Blocks: \xb0\xb1\xb2\xdb \xdc\xdf \xc4\xcd\xb3\xba");
  runtime::WriteLn("Accents: \x82\x85\x87\x8a \xa4\xa5 \xe1\xe3\xe6");
  console::SetColours(kRed, kCyan);
  console::DrawBox(20, 5, 35, 8);
  console::MoveCursor(22, 6);
  runtime::Write("PutGlyph");
  console::MoveCursor(22, 7);
  runtime::Write("and DrawBox");
}

// Eight colour bars filled straight into the planes, each with its number.
void ColourBars() {
  console::SetWindow(1, 1, 80, 25);
  for (uint8_t c = 0; c < 8; ++c) {
    const uint8_t left = static_cast<uint8_t>(5 + 9 * c);
    console::FillRect(left, 13, static_cast<uint8_t>(left + 7), 14, c);
    console::SetColours(c == kWhite || c == kYellow || c == kCyan ? kBlack : kWhite, c);
    console::MoveCursor(static_cast<uint8_t>(left + 3), 13);
    console::PutGlyph(static_cast<uint8_t>('0' + c));
  }
}

// A boxed window for the prompt and one for the key codes.
void Panels() {
  console::SetColours(kYellow, kBlue);
  console::DrawBox(4, 16, 38, 22);
  console::DrawBox(43, 16, 77, 22);
  console::SetColours(kWhite, kBlue);
  console::MoveCursor(6, 16);
  runtime::Write(" Line editor ");
  console::MoveCursor(45, 16);
  runtime::Write(" ReadKeyCode ");
}

void AskName() {
  console::SetWindow(5, 17, 37, 21);
  console::SetColours(kWhite, kBlack);
  console::ClearWindow();
  runtime::Write("Name: ");
  runtime::Str<40> name;
  console::CursorOn();
  runtime::ReadLn(runtime::Input, name);
  console::UpperCase(name);
  console::SetColours(kYellow, kBlack);
  runtime::WriteLn("Hello, ", name, "!");
}

// Every key as its bytes: a plain character in one, an extended key as 00
// and its code; Esc ends.
void ShowKeys() {
  console::SetWindow(44, 17, 76, 21);
  console::SetColours(kGreen, kBlack);
  console::ClearWindow();
  for (;;) {
    const uint8_t k = console::ReadKeyCode();
    if (k == kEscKey) break;
    HexByte(k);
    if (k == 0 && console::KeyWaiting()) {  // its extended code is pending
      runtime::Write(":");
      HexByte(console::ReadKeyCode());
    }
    runtime::Write(" ");
  }
}

// A pop-up over the middle of the screen, and the screen under it back.
void PopUp() {
  const uint16_t size = console::RegionBufferSize(25, 8, 56, 14);
  void* under = runtime::GetMem(size);
  if (under == nullptr) return;  // no room: no pop-up
  console::SaveRegion(25, 8, 56, 14, under, size);
  console::SetWindow(25, 8, 56, 14);
  console::SetColours(kWhite, kMagenta);
  console::ClearWindow();
  console::DrawBox(1, 1, 32, 7);
  console::WriteCentred("SaveRegion took this place;", 3);
  console::WriteCentred("a key puts it back.", 5);
  console::ReadKeyCode();
  console::RestoreRegion(25, 8, under, size);
  runtime::FreeMem(under, size);
}

}  // namespace

void Program() {
  console::Reset();
  console::ConsoleInit();
  console::CursorOff();
  Frame();
  TerminalPanel();
  console::AssignConsoleOut(runtime::Output);
  runtime::Rewrite(runtime::Output);
  GlyphPanel();
  ColourBars();
  Panels();
  AskName();
  ShowKeys();
  console::CursorOff();
  PopUp();
  console::Beep();
  console::Pause(250);
}

}  // namespace console_demo
