// The PC build's utility module: single-byte key codes with the hidden
// release box, cursor shapes, Caps Lock, whole-screen save and restore,
// attribute painting, date and time texts and the speaker sweeps.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "platform/runtime/runtime.h"

namespace pcutil {

struct State {
  uint16_t videoMemory = 0xB800;  // segment of the text screen
  bool colourDisplay = true;
  bool egaPresent = false;
  uint8_t cursorShape = 1;
  runtime::Str<8> releaseTag = "UTIL 4.0";
  runtime::Str<8> timeText;
  runtime::Str<20> dateText;
  uint32_t startStamp = 0;  // DOS date in the high word, DOS time in the low
  runtime::ExitRoutine savedExitHandler = nullptr;
};
extern State state;

void Reset();

// Start and end of the module; UtilExit runs from the runtime's exit chain.
void UtilStart();
void UtilExit();

// 0 block, 1 normal underline, 2 hidden, 3 half block.
void SetCursorShape(uint8_t shape);

// The 80 x 25 cells of character and attribute.
using ScreenBuffer = std::array<uint8_t, 4000>;
void SaveScreen(ScreenBuffer& buffer);
void RestoreScreen(const ScreenBuffer& buffer);

void RisingSweep();
void FallingSweep();

void CapsLockOn();
void CapsLockOff();

// Some of the codes GetKey returns.
constexpr uint8_t kKeyBackspace = 19;  // also the left arrow and Ctrl-S
constexpr uint8_t kKeyRelease = 147;   // Alt-F10

// One key as a single code: extended keys translated, Backspace made 19;
// with `echo`, a printable key is written at the cursor.
uint8_t GetKey(bool echo);

// Writes `attribute` into the cells of `row` whose columns (1..80) are set.
void PaintAttributes(const std::bitset<81>& columns, int row, uint8_t attribute);

// Build timeText / dateText from the clock; when x is not 0 also write it at
// (x, y). Time styles: 'M' 24-hour zero-padded, 'm' 24-hour, 'n' 12-hour
// zero-padded, anything else 12-hour. Date styles: 'W'/'w' words, else numbers.
void TimeText(int x, int y, char style);
void DateText(int x, int y, char style);

// The texts alone, for a given time or date.
runtime::Str<8> FormatTime(int hour, int minute, char style);
runtime::Str<20> FormatDate(int year, int month, int day, char style);

void ShowRelease();

// Packed DOS date and time (date << 16 | time) of now, and the seconds from
// such a stamp to now.
uint32_t NowStamp();
int32_t ElapsedSeconds(uint32_t stamp);
// The same between two stamps.
int32_t SecondsBetween(uint32_t from, uint32_t to);
// Julian day number of a date.
int32_t DayNumber(int year, int month, int day);

void GoToRow(int x, int y);

}  // namespace pcutil
