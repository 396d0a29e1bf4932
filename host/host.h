// The host seam: everything the emulated machines need from the world outside.
// A frame goes out, input events come in, time is told and waited for, tones
// start and stop, files are reached. Nothing above this header knows which
// front end (window, terminal, headless) is showing the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// ---------------------------------------------------------------- keys and input

// Host keys, named as the input script names them. Printable keys are
// Key::Char with the character; a capital letter is the letter key with Shift.
enum class Key : uint8_t {
  None, Char,
  Enter, Space, Esc, Backspace, Tab,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
  KP0, KP1, KP2, KP3, KP4, KP5, KP6, KP7, KP8, KP9, KPDot, KPMinus, KPEnter,
  Break,
};

enum Mod : uint8_t { kShift = 1, kCtrl = 2, kAlt = 4 };

struct KeyPress {
  Key key = Key::None;
  char ch = 0;       // Key::Char: the character; letters are always small here
  uint8_t mods = 0;  // Mod bits; a capital letter in a script sets kShift
};

enum class Button : uint8_t { Left, Right };

struct InputEvent {
  enum class Type : uint8_t { Key, Code, Move, Press, Release } type = Type::Key;
  KeyPress key;        // Type::Key
  uint16_t code = 0;   // Type::Code: a raw key code of the machine
  Button button = Button::Left;  // Press, Release
  int x = 0, y = 0;    // Move, Press, Release: machine pixels
};

// Result of asking for input.
enum class Input : uint8_t {
  None,   // nothing came (a poll only)
  Event,  // one or more events went to the input sink
  Quit,   // the run must end: the script ran out, or the user closed the window
};

// The machine's receiver of input events: it turns them into its own key
// codes and pointer state. Script `ahead` keys go here at once, too. A sink
// may end the program (a halt, thrown): the host finishes its own step first
// and hands the halt on when control goes back to the program.
using InputSink = void (*)(const InputEvent&);
void SetInputSink(InputSink sink);

// Blocks until input comes and hands it to the sink. The screen is presented
// first.
Input WaitInput();
// Never blocks for long: a poll that finds nothing may sleep until the next
// hundredth of a second or an event (real time), or costs 10 ms (virtual).
Input PollInput();

// ---------------------------------------------------------------- the screen

struct Cell {
  uint8_t ch = 0x20;  // code page 437
  uint8_t fg = 7;     // colour number 0..15
  uint8_t bg = 0;
  bool graphics = false;  // no character: shown as graphics ('▒', '?' in dumps)
  bool blink = false;     // the foreground blinks (PC attribute bit 7)
};

struct Cursor {
  bool visible = false;
  int col = 0, row = 0;             // 0-based cell
  int startLine = 6, endLine = 7;   // scan lines inside the cell, inclusive
};

struct Pointer {
  bool visible = false;
  bool inUse = false;               // the program drives a mouse: clicks count even with it hidden
  int x = 0, y = 0;                 // hot spot, machine pixels
  int hotX = 0, hotY = 0;
  std::array<uint16_t, 16> screenMask{};  // AND mask, bit 15 leftmost
  std::array<uint16_t, 16> cursorMask{};  // XOR mask
};

constexpr int kCols = 80;
constexpr int kRows = 25;

// One picture of the machine's screen as the user sees it.
struct Screen {
  int width = 0, height = 0;        // frame, machine pixels
  std::vector<uint8_t> pixels;      // palette indices, row by row
  std::array<uint32_t, 16> palette{};  // 0xRRGGBB
  double aspect = 4.0 / 3.0;        // shown width : height of the whole frame
  int cellWidth = 8, cellHeight = 8;  // the text grid over the frame
  std::array<Cell, kCols * kRows> cells{};
  Cursor cursor;
  Pointer pointer;
  int border = -1;                  // palette index of the border, -1: none
  uint64_t serial = 0;              // changes whenever the content may have
  // Set by the one who asks for the picture: false when only the pixels
  // will be shown, and a source whose cells cost work to read back may leave
  // them blank, all but the blinking cells and the cell under the cursor
  // (whose colour the cursor takes).
  bool cellsWanted = true;
};

// The machine renders itself on request (always on the program's thread).
using ScreenSource = void (*)(Screen&);
void SetScreenSource(ScreenSource source);
// Tells the host that the screen has changed since it was last rendered.
void ScreenChanged();
// Renders the machine's screen now, with its cells unless out.cellsWanted
// is false.
void Snapshot(Screen& out);

// ---------------------------------------------------------------- time

struct DateTime {
  int year = 1988, month = 4, day = 5;
  int hour = 12, minute = 0, second = 0, hundredth = 0;
};
// The date and time of day at the program's start (--date, --time or now).
DateTime StartDateTime();
// Microseconds since the program's start: virtual (headless) or real.
int64_t NowMicros();
// Waits until NowMicros() >= t. Virtual time jumps; real time sleeps.
void SleepUntil(int64_t t);
// Gives a stretch of work the time it took on the original machine. Real
// time only: headless runs stay unpaced.
void Pace(int64_t micros);

// ---------------------------------------------------------------- sound

void Tone(int hz);  // a tone starts or changes pitch
void Silence();
void Bell();        // the bell character or the machine's short beep

// ---------------------------------------------------------------- randomness

// A draw below `bound` that the script rigs: true with `value` set. A rigged
// value not below the bound ends the run (exit code 3).
bool ScriptedDraw(uint32_t bound, uint32_t& value);
// --seed=N: true with `seed` set to N.
bool FixedSeed(uint32_t& seed);

// ---------------------------------------------------------------- files

// Host files. Errors are MS-DOS error numbers (2 not found, 3 path not found,
// 5 access denied, 29 write fault, 30 read fault ...), returned negated.
enum class OpenMode : uint8_t { Read, Write, ReadWrite, Create };
int FileOpen(const std::string& hostPath, OpenMode mode);  // handle >= 0
int FileRead(int handle, void* buffer, int count);        // bytes read
int FileWrite(int handle, const void* buffer, int count);  // bytes written
int64_t FileSeek(int handle, int64_t offset, int whence);  // 0 set, 1 cur, 2 end
int FileClose(int handle);
int FileRename(const std::string& from, const std::string& to);
int FileRemove(const std::string& hostPath);

// ---------------------------------------------------------------- the program

// The program's arguments, host options removed.
const std::vector<std::string>& Arguments();
// The folder that stands for the program's own directory (host path).
std::string DataDir();
// The program's executable name as MS-DOS knows it ("VOLTRIX.EXE").
std::string DosName();
// Size of the program's heap in bytes (--heap); this by default, roughly what
// MS-DOS leaves a program of this size.
constexpr uint32_t kDefaultHeapSize = 400000;
uint32_t HeapSize();
// A line for the user on the host's standard error.
void ErrorLine(const std::string& text);

}  // namespace host
