// The PC's text console, as the PC build uses it: a window on the 80 x 25
// colour text screen, cursor positioning relative to it, colours with
// blinking, clearing, output through a runtime text file that wraps and
// scrolls inside the window, line input with echo and backspace, key waiting
// and reading, speaker tones and a delay in milliseconds.
#pragma once

#include <cstdint>

#include "platform/runtime/runtime.h"

namespace pccon {

struct State {
  uint8_t WindowLeft = 0, WindowTop = 0;      // 0-based, inclusive
  uint8_t WindowRight = 79, WindowBottom = 24;
  uint8_t TextAttr = 0x07;                     // attribute of written cells
  uint8_t PendingScan = 0;                     // second byte of an extended key
};
extern State state;

// Binds the standard input and output to the console and opens them.
void Init();
// Binds a text file record to the console device.
void AssignConsole(runtime::TextFile& f);

// Screen coordinates, 1-based; a window outside the screen is ignored.
void SetWindow(int x1, int y1, int x2, int y2);
// Window coordinates, 1-based; a place outside the window is ignored.
void GoToXY(int x, int y);
int WhereX();
int WhereY();
void ClearScreen();   // the window, in the current background; cursor home
void ClearToEol();    // from the cursor to the window's right edge
// Colours: foreground 0..15, + 128 for blinking; background 0..7 (taken mod 8).
void SetTextColour(int colour);
void SetTextBackground(int colour);

// True when a key waits. Never blocks.
bool KeyWaiting();
// Waits for a key: its character, or 0 and then its scan code on the next call.
uint8_t ReadKey();

void ToneOn(int hz);
void ToneOff();
void Delay(int ms);

void Reset();

}  // namespace pccon
