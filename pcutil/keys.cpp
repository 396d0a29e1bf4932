// Key reading of the PC build: extended keys become single codes, Backspace
// joins the left arrow, and Alt-F10 shows the module's release box.
#include <cstdint>
#include <string_view>

#include "pcutil/pcutil.h"
#include "platform/pc/pc.h"
#include "platform/pc/pccon.h"

namespace pcutil {

namespace {

struct Translation {
  uint8_t scan, code;
};
constexpr Translation kTranslations[] = {
    {59, 16},  {60, 15},  {61, 17},  {62, 21}, {63, 25}, {64, 20}, {65, 1},
    {66, 2},   {67, 23},  {68, 18},  {71, 10}, {72, 5},  {73, 7},  {75, 19},
    {77, 4},   {79, 6},   {80, 24},  {81, 11}, {82, 176}, {83, 177}, {94, 175},
};

constexpr uint8_t kAltF1 = 104, kAltF10 = 113, kAltF1Code = 138;
constexpr uint8_t kAltACode = 148;
// The letters of the keyboard's letter rows, by the scan codes of their keys.
constexpr struct {
  uint8_t firstScan;
  std::string_view letters;
} kLetterRows[] = {{16, "QWERTYUIOP"}, {30, "ASDFGHJKL"}, {44, "ZXCVBNM"}};

void WriteRule(char left, char fill, char right) {
  runtime::WriteItem(runtime::Output, left);
  for (int i = 0; i < 29; ++i) runtime::WriteItem(runtime::Output, fill);
  runtime::Write(runtime::Output, right);
}

constexpr int kBoxRow = 4, kBoxRows = 3, kBoxBytes = 31 * 2;

// The code an extended key's second byte turns into; codes not in the table
// come back as they are.
uint8_t TranslateExtended(uint8_t scan) {
  for (const Translation& t : kTranslations) {
    if (t.scan == scan) return t.code;
  }
  if (scan >= kAltF1 && scan <= kAltF10) return static_cast<uint8_t>(kAltF1Code + scan - kAltF1);
  for (const auto& row : kLetterRows) {
    if (scan >= row.firstScan && scan < row.firstScan + row.letters.size()) {
      return static_cast<uint8_t>(kAltACode + row.letters[scan - row.firstScan] - 'A');
    }
  }
  return scan;
}

}  // namespace

uint8_t GetKey(bool echo) {
  uint8_t code = pccon::ReadKey();
  if (code == 0) {
    code = TranslateExtended(pccon::ReadKey());
  } else if (echo && code >= 32 && code <= 126) {
    runtime::Write(runtime::Output, static_cast<char>(code));
  }
  if (code == 8) code = kKeyBackspace;
  if (code == kKeyRelease) ShowRelease();
  return code;
}

// Drawn on the whole screen whatever window is set, so that the box stands on
// the rows it saves; the window and the cursor are put back afterwards.
void ShowRelease() {
  const pccon::State console = pccon::state;
  const int cursorX = pccon::WhereX(), cursorY = pccon::WhereY();
  uint8_t saved[kBoxRows][kBoxBytes];
  for (int i = 0; i < kBoxRows; ++i) {
    pc::CopyFromFar(state.videoMemory, static_cast<uint16_t>((kBoxRow - 1 + i) * 160), saved[i],
                    kBoxBytes);
  }

  pccon::SetWindow(1, 1, 80, 25);
  pccon::GoToXY(1, kBoxRow);
  WriteRule('\xD5', '\xCD', '\xB8');
  pccon::GoToXY(1, kBoxRow + 1);
  runtime::Write(runtime::Output, '\xB3', "  U4.0  RELEASE", runtime::W("", 14), '\xB3');
  pccon::GoToXY(1, kBoxRow + 2);
  WriteRule('\xD4', '\xCD', '\xBE');
  pccon::GoToXY(19, kBoxRow + 1);
  runtime::Write(runtime::Output, state.releaseTag);
  pccon::GoToXY(28, kBoxRow + 1);

  const uint32_t noted = NowStamp();
  while (ElapsedSeconds(noted) <= 15 && !pccon::KeyWaiting()) {
  }
  // The whole key goes, the scan code of an extended one too.
  if (pccon::KeyWaiting() && pccon::ReadKey() == 0) pccon::ReadKey();

  for (int i = 0; i < kBoxRows; ++i) {
    pc::CopyToFar(state.videoMemory, static_cast<uint16_t>((kBoxRow - 1 + i) * 160), saved[i],
                  kBoxBytes);
  }
  pccon::SetWindow(console.WindowLeft + 1, console.WindowTop + 1, console.WindowRight + 1,
                   console.WindowBottom + 1);
  pccon::GoToXY(cursorX, cursorY);
}

}  // namespace pcutil
