// The information popups over the board: credits (F2), rules (F1) and the
// statistics "Game Data" (F3). Each saves the screen, waits for Return and
// puts the screen back as it was.
#include <string_view>

#include "platform/runtime/runtime.h"
#include "voltrix/build.h"
#include "voltrix/voltrix.h"

namespace voltrix {

namespace {

using build::Colour;

// Only read here: the statistics popup prints its counters and Sweep tests soundOn, so no popup
// changes the game itself.
GameState& game = state.game;

// A line of the credits box between its side edges: 63 cells.
struct CreditsLine {
  std::string_view left, right;
};
// A right-hand text has 23 cells at most; "project, a free program" fills them exactly.
constexpr CreditsLine kCreditsNotice[] = {
    {"VOLTRIX is free software:", "Made by the VOLTRIX"},
    {"copy it and share it.", "project, a free program"},
    {"Pass it on as you found it.", "for everyone to play."},
};
constexpr std::string_view kCreditsFootnote = "Not for commercial use.";
constexpr int kCreditsInner = 63;

struct RulesLine {
  int leading;
  std::string_view text;
  // Width of the whole row, leading blanks included: the first rule has 13 blanks, 46 characters
  // of text and 9 blanks of padding, together 68.
  int length;
};
constexpr RulesLine kRules[] = {
    {13, "This is a game of chance and luck of the Roll.", 68},
    {0, "", 68},
    {8, "Start with six dice and roll, you must get on each roll,", 68},
    {7, "a Straight, Three of a kind, a One, or/and a Five.  If you", 69},
    {11, "do not get any of these, you lose your round Score.", 70},
    {0, "", 68},
    {29, "Point Value", 69},
    {4, "Good                                                    Good", 68},
    {4, "Luck !             Straight  =  1000 points             Luck !", 68},
    {18, "Three of Kind  =  100 Times the number", 68},
    {28, "One  =  100 points", 68},
    {27, "Five  =   50 points", 68},
    {0, "", 65},
    {16, "Highest Score over 5000 Wins the games!!!", 70},
    {0, "", 65},
    {4, "Space Bar to roll dice     Q=TO QUIT     Return to Keep points", 67},
    {0, "", 67},
    {5, "F1=Help   F3=Games Stats   F5=Sound on/off  (Return to EXIT)", 68},
};

// Text padded with blanks on the right to `width` cells.
void WritePadded(std::string_view text, int width) {
  // The text is written whole, never cut, so a caller must keep it within `width` or the right
  // edge moves.
  runtime::WriteItem(runtime::Output, text);
  WriteRepeated(' ', width - static_cast<int>(text.size()));
}

void WriteCreditsLine(std::string_view left, std::string_view right) {
  runtime::WriteItem(runtime::Output, '\xBA');
  // The two-blank indent is joined on before padding, so it counts in the 40 cells and the
  // right-hand text starts in the same column on each line.
  WritePadded(runtime::String("  ") + left, 40);
  WritePadded(right, kCreditsInner - 40);
  runtime::WriteLn('\xBA');
}

void WriteCreditsEdge(char left, std::string_view label, char right) {
  runtime::WriteItem(runtime::Output, left);
  // An empty label gives one unbroken run of 63. The 24-character exit label gets 20 cells before
  // it and 63 - 20 - 24 = 19 after it.
  const int before = label.empty() ? kCreditsInner : 20;
  WriteRepeated('\xCD', before);
  runtime::WriteItem(runtime::Output, label);
  WriteRepeated('\xCD', kCreditsInner - before - static_cast<int>(label.size()));
  runtime::WriteLn(right);
}

// Reads a whole line and keeps nothing of it, so other characters typed before Return do not close
// the popup.
void AwaitReturn() { runtime::ReadLn(runtime::Input); }

void CloseToFullScreen() {
  // The popup's smaller window is given up first, so the game goes on with full-screen coordinates
  // after the restore.
  build::SetWindow(1, 1, 80, 25);
  build::RestoreScreen();
}

void Sweep() {
  if (game.soundOn) build::FallingSweep();
}

}  // namespace

void ShowCredits() {
  build::SaveScreen();
  build::SetTextBackground(Colour::Magenta);
  // Nine rows for eight lines: the WriteLn after the bottom edge moves to the spare row instead of
  // scrolling the box.
  build::SetWindow(8, build::kCreditsTop, 80, build::kCreditsTop + 8);
  build::GoToXY(1, 1);
  Sweep();
  WriteCreditsEdge('\xC9', "< Press Return to Exit >", '\xBB');
  WriteCreditsLine("", "");
  for (const CreditsLine& line : kCreditsNotice) WriteCreditsLine(line.left, line.right);
  WriteCreditsLine("", "");
  // The 23-character footnote gets (63 - 23) / 2 = 20 blanks in front, and WritePadded fills the
  // other 43 cells.
  const int margin = (kCreditsInner - static_cast<int>(kCreditsFootnote.size())) / 2;
  runtime::WriteItem(runtime::Output, '\xBA');
  WriteRepeated(' ', margin);
  WritePadded(kCreditsFootnote, kCreditsInner - margin);
  runtime::WriteLn('\xBA');
  WriteCreditsEdge('\xC8', "", '\xBC');
  build::GoToXY(1, 1);
  AwaitReturn();
  CloseToFullScreen();
}

void ShowRules() {
  build::SaveScreen();
  build::SetTextBackground(Colour::Green);
  Sweep();
  DrawTitledBox(5, 3, 75, 22, "How to Play the Game of VOLTRIX !");
  build::GoToXY(1, 2);
  for (const RulesLine& line : kRules) {
    WriteRepeated(' ', line.leading);
    // The leading blanks are already out, so only the rest of the row's length is padded.
    WritePadded(line.text, line.length - line.leading);
    runtime::WriteLn();
  }
  build::GoToXY(1, 1);
  AwaitReturn();
  CloseToFullScreen();
}

void ShowGameData() {
  build::SaveScreen();
  build::SetTextBackground(Colour::Blue);
  Sweep();
  DrawTitledBox(20, 3, 60, 22, "Game Data");
  build::GoToXY(13, 20);
  runtime::Write("Return to Exit");

  build::SetTextBackground(Colour::Magenta);
  Sweep();
  DrawTitledBox(22, 5, 58, 5, "Date & Time");
  build::ShowDate();

  build::SetTextBackground(Colour::Green);
  Sweep();
  DrawTitledBox(22, 9, 58, 20, "Wins and Losses");
  build::GoToXY(5, 2);
  runtime::Write("Number of Games Played = ", game.gamesPlayed);
  build::GoToXY(4, 4);
  runtime::Write("NAME          ", "WON   ", "LOST  ", "POINTS");
  for (int i = 1; i <= game.playerCount; ++i) {
    // Player 1 stands on row 6 and player 6 on row 11. With no players yet the loop leaves just
    // the headings.
    build::GoToXY(2, i + 5);
    runtime::Write(i, ' ', game.names[i]);
    build::GoToXY(28, i + 5);
    runtime::Write(runtime::W(static_cast<long>(game.points[i]), 7));
    build::GoToXY(22, i + 5);
    runtime::Write(runtime::W(static_cast<long>(game.losses[i]), 4));
    // Four cells from column 17 end at column 20, under the last letter of WON.
    build::GoToXY(17, i + 5);
    runtime::Write(runtime::W(static_cast<long>(game.wins[i]), 4));
  }

  // ShowTime places the time by full-screen coordinates, inside the magenta date box on row 5, so
  // the window and that box's background must be set first. This also leaves only the restore for
  // the end.
  build::SetWindow(1, 1, 80, 25);
  build::SetTextBackground(Colour::Magenta);
  build::ShowTime();
  AwaitReturn();
  build::RestoreScreen();
}

}  // namespace voltrix
