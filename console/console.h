// The Z-100 console library: a text window on the 80 x 25 screen, cursor,
// colours and clearing through the ROM terminal's escape sequences, glyphs
// and fills drawn straight into the three video planes, keys with PC-style
// extended codes, break handling, window scrolling and screen regions, the
// terminal and glyph text devices with the line editor, start-up and exit,
// bell and delay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/runtime/runtime.h"

namespace console {

// The console state, one for the program; ConsoleInit sets it up.
struct State {
  // The text window, 0-based screen cells, inclusive.
  uint8_t WindowLeft = 0, WindowTop = 0;
  uint8_t WindowRight = 79, WindowBottom = 24;
  bool FullScreen = true;     // the window is columns 0-79, rows 0-24
  bool StatusLineOn = false;  // row 24 enabled with ESC x 1
  uint8_t SavedColours = 0;   // foreground + 16 x background found at start-up
  // Keyboard.
  uint8_t PendingKey = 0;     // a raw code >= 0x80 whose translation comes next
  bool DosKeyInput = true;    // keys through INT 21h 08h, else the BIOS entry
  bool PcKeyCodes = true;     // PC-style table, else the raw one
  dos::FarPtr SavedBreakVector;
  // Text devices.
  bool RomOutput = true;      // console device output to the ROM, else INT 21h 02h
  bool InsertMode = true;     // line editor inserts, else overwrites
  // Start-up and exit.
  uint8_t SavedBreakState = 0;
  runtime::ExitRoutine SavedExitRoutine = nullptr;
  bool PortDAState = true;       // TogglePortDA called an even number of times
  bool RomCountersState = true;  // ToggleRomCounters likewise
};
extern State state;

void Reset();

// ---------------------------------------------------------------- window, cursor, colours

// Hands each byte to the ROM console output entry, in order.
void RomWrite(std::string_view text);

void CursorOn();
void CursorOff();
void BlockCursor();
void UnderlineCursor();

// 1-based screen coordinates; at least two columns wide. Anything else is
// ignored. The cursor goes to the window's top-left cell.
void SetWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
// 1-based window coordinates; a place outside the window is ignored.
void MoveCursor(uint8_t x, uint8_t y);
// The ROM cursor relative to the window (meaningful while it lies inside).
uint8_t CursorColumn();
uint8_t CursorRow();

void ClearWindow();       // cursor to the window's top-left cell
void ClearToLineEnd();    // cursor stays
void ClearToWindowEnd();  // whole rows from the cursor's row down; cursor stays

uint8_t ForegroundColour();
uint8_t BackgroundColour();
void SetForeground(uint8_t fg);
void SetBackground(uint8_t bg);
void SetColours(uint8_t fg, uint8_t bg);
void NormalVideo();
void RestoreColours();  // the colours found at start-up
void EnableStatusLine();
bool ModeIsThree();

// The text centred on a window row, through the standard output.
void WriteCentred(std::string_view text, uint8_t row);
// A double-line frame in window coordinates, drawn with PutGlyph.
void DrawBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
// "a" to "z" become capitals; every other byte stays.
void UpperCase(char* text, size_t length);
template <size_t N>
void UpperCase(runtime::Str<N>& s) {
  UpperCase(&s[0], s.size());
}

// Draws the glyph at the ROM cursor in the ROM's colours and advances the ROM
// cursor column (callers keep it within 0-79).
void PutGlyph(uint8_t ch);
// Fills whole cells of a rectangle (1-based screen columns and rows) with a
// colour; only its bits 0-2 count.
void FillRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t colour);

// ---------------------------------------------------------------- keyboard and break

// True when a key is ready; never waits, never consumes.
bool KeyWaiting();
// Waits for a key: its character, or 0 and then a PC-style extended code on
// the next call.
uint8_t ReadKeyCode();
// The INT 23h handler: the message, then a halt with exit code 35.
void BreakHandler(dos::Regs& r);

// ---------------------------------------------------------------- scrolling and regions

// Moves the window's columns of rows first..last (0-based screen rows) one
// row up (direction >= 0) or down; the source row keeps its content.
void ScrollRows(int first, int last, int direction);
// Scrolls a window smaller than the screen up one row and blanks its bottom row.
void ScrollWindowUp();
// Region buffer: rows, columns, then per row, scan line 0-8 and plane the
// row's bytes; RegionBufferSize bytes long. `size` is the buffer's length: a
// null buffer, or one too short for the region, is left alone and nothing
// is saved or restored.
// The buffer of the whole screen, RegionBufferSize (1, 1, 80, 25).
constexpr uint16_t kScreenRegionBytes = 80 * 25 * 9 * 3 + 2;
void SaveRegion(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, void* buffer, size_t size);
void RestoreRegion(uint8_t x, uint8_t y, const void* buffer, size_t size);
uint16_t RegionBufferSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// ---------------------------------------------------------------- text devices

// Binds a text file to the terminal device (line editor for input).
void AssignConsole(runtime::TextFile& f);
// Binds a text file to the glyph device (output only).
void AssignConsoleOut(runtime::TextFile& f);
// The devices' handlers.
int ConOpen(runtime::TextFile& f);
int ConOpenOut(runtime::TextFile& f);
int ConOutput(runtime::TextFile& f);
int ConOutputFast(runtime::TextFile& f);
int ConReadLine(runtime::TextFile& f);
int ConFlush(runtime::TextFile& f);
int ConNoop(runtime::TextFile& f);

// ---------------------------------------------------------------- start-up, exit, timing

// Binds the standard files to the terminal device, saves what ConsoleExit
// puts back, installs the break handler, the allocation hook and ConsoleExit.
void ConsoleInit();
void ConsoleExit();
void Beep();
void ToneOn(uint16_t frequency);  // silent on the Z-100
void ToneOff();
// Waits for (ms div 10) - 1 changes of the MS-DOS clock's hundredths.
void Pause(uint16_t ms);
// The allocation-failure hook: failed allocations yield nil.
int NilOnHeapFailure(uint16_t size);
void TogglePortDA();
void ToggleRomCounters();

}  // namespace console
