// The services each build of VOLTRIX supplies to the shared game: screen,
// colours by name, keys with the build's codes, sound, popup save and restore,
// the title, and the texts and places that differ (text goes through runtime::Write).
#pragma once

#include <cstdint>
#include <string_view>

namespace voltrix::build {

// The game's colours; each build maps them to its own codes (brown is shown
// as yellow where a build has no brown).
enum class Colour : uint8_t { Black, Blue, Green, Cyan, Red, Magenta, Brown, Yellow, White };

// ---------------------------------------------------------------- texts and places

extern const char* const kSetupTitle;        // title of the player-entry box
extern const char* const kBoardTitle;        // title of the board's title box
extern const char* const kRoundPointsLabel;  // before the 0 in the ROUND POINTS box
extern const int kCreditsTop;                // credits window (8, top)-(80, top + 8)
extern const bool kSoundAtStart;

// ---------------------------------------------------------------- start

// The title screen; returns when the player-entry screen may follow.
void ShowTitle();
// The build's own part of the game's initialisation.
void StartUp();

// ---------------------------------------------------------------- screen

void SetWindow(int x1, int y1, int x2, int y2);  // screen cells, 1-based
void GoToXY(int x, int y);                       // window cells, 1-based
int WhereX();
int WhereY();
void ClearScreen();  // the window, in the background in force
void SetTextColour(Colour colour, bool blink = false);
void SetTextBackground(Colour colour);

void BlockCursor();
void HideCursor();
void NormalCursor();

// The whole screen, under a popup.
void SaveScreen();
void RestoreScreen();

// After the board's title box is drawn (the window is its interior).
void DecorateBoardTitle();
// Marks the current player's total at its place (x, y) on the board.
void HighlightTotal(int x, int y, int total);
// The winner's line, row 2 of the winner box.
void WriteWinnerLine(std::string_view line);
// Today's date inside the statistics screen's date box, and the time of day
// at (49, 5) of the screen.
void ShowDate();
void ShowTime();

// ---------------------------------------------------------------- keys

constexpr uint8_t kReturn = 13;
constexpr uint8_t kSpace = 32;

enum class Command : uint8_t { None, Rules, Credits, Stats, Sound, Quit };

// One key as the game sees it; with `echo` the build echoes it its own way.
uint8_t ReadKey(bool echo);
// What a key means at a wait that takes command keys.
Command CommandOf(uint8_t key);

// A key of name entry, read without echo: its code (in capitals where the
// build makes them) and whether it is one of the build's delete keys. A key
// that comes as a 0 and a second code gives code 0, so that its second code
// is never taken for a letter of the name.
struct NameKey {
  uint8_t code;
  bool erase;
};
NameKey ReadNameKey();
// Capitals for the letters typed next, where the build switches them.
void SetCapitals(bool on);

// Throws away the keys typed ahead.
void FlushKeys();

// ---------------------------------------------------------------- sound and time

void ToneOn(int hz);
void ToneOff();
void Pause(int ms);
// Speaker sweeps, where the build has them.
void RisingSweep();
void FallingSweep();

}  // namespace voltrix::build
