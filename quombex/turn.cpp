// One turn: the player's name under the card, the first roll, up to two
// rerolls of marked dice, and the category prompt; the game's key reader with
// its extended keys, the mouse clicks as keys, the dice and the refusal sound.
#include "console/console.h"
#include "mouse/mouse.h"
#include "quombex/quombex.h"

namespace quombex {

namespace {

constexpr uint8_t kPip = 254;
constexpr uint8_t kMarkerArrow = 17, kMarkerLine = 205;
constexpr int kDieLabelColumn = 55, kDieFaceColumn = 58, kMarkerColumn = 65;
constexpr int kPromptRow = 24, kSelectRow = 23;
constexpr int kMaxRerolls = 2;

// Die faces, three rows of seven cells; 'o' is a pip.
constexpr const char* kFaces[7][3] = {
    {},
    {"       ", "   o   ", "       "},
    {" o     ", "       ", "     o "},
    {" o     ", "   o   ", "     o "},
    {" o   o ", "       ", " o   o "},
    {" o   o ", "   o   ", " o   o "},
    {" o o o ", "       ", " o o o "},
};

struct Translation {
  uint8_t code;
  char result;
};
// Second codes of extended keys and the characters they become. The results are all below 32 or
// 127, so a key listed here cannot pass for a digit or a letter command.
constexpr Translation kExtended[] = {
    {59, 16}, {60, 15}, {61, 17}, {62, 21}, {63, 25}, {64, 20}, {65, 1},  {66, 2},
    {67, 23}, {68, 18}, {71, 10}, {72, 5},  {73, 7},  {75, 19}, {77, 4},  {79, 6},
    {80, 24}, {81, 8},  {82, 22}, {83, 127},
};

// Click areas: the dice to the right of their faces, the card's columns.
constexpr int kDiceClickLeft = 67, kDiceClickRight = 77;
constexpr int kCardClickLeft = 20, kCardClickRight = 43;

void ToggleSound() { state.soundOn = !state.soundOn; }

// The marker sits on row 4 * die, the middle row of that die's face (die 2: face rows 7 to 9,
// marker on 8). It is two cells wide, so switching it off writes two spaces. It sets no colours
// and uses those in force.
void WriteMarker(int die, bool on) {
  At(kMarkerColumn, 4 * die);
  if (on) {
    runtime::Write(static_cast<char>(kMarkerArrow), static_cast<char>(kMarkerLine));
  } else {
    WriteSpaces(2);
  }
}

bool IsDieDigit(char c) { return c >= '1' && c <= '0' + kDice; }

// Six digits and seven capital letters; callers pass the key through Capital first, as small
// letters do not match.
bool IsCategoryKey(char c) { return (c >= '1' && c <= '6') || (c >= 'A' && c <= 'G'); }

}  // namespace

// A code without an entry comes back unchanged as a character: 84 reads as 'T'.
char TranslateExtended(uint8_t code) {
  for (const Translation& t : kExtended) {
    if (t.code == code) return t.result;
  }
  return static_cast<char>(code);
}

// A first code of 0 announces an extended key, so the second read must follow at once or that code
// would be taken for a key of its own.
char ReadGameKey() {
  const uint8_t k = console::ReadKeyCode();
  if (k != 0) return static_cast<char>(k);
  return TranslateExtended(console::ReadKeyCode());
}

// Polls without reading the key; the caller fetches it.
void WaitKeyOrClick() {
  while (!console::KeyWaiting() && !mouse::MouseClicked()) {
  }
}

// Die d answers on rows 4d-1 to 4d+1, so row 6, between dice 1 and 2, gives 'X'. On the card, rows
// 3 to 8 give '1' to '6' and rows 12 to 18 give 'A' to 'G'. 'X' is neither a die nor a category:
// the reroll prompt refuses it aloud and the category prompt just asks again.
char KeyAtCell(int column, int row) {
  if (column >= kDiceClickLeft && column <= kDiceClickRight) {
    for (int die = 1; die <= kDice; ++die) {
      if (row >= 4 * die - 1 && row <= 4 * die + 1) return static_cast<char>('0' + die);
    }
    return 'X';
  }
  if (column >= kCardClickLeft && column <= kCardClickRight) {
    if (row >= 3 && row <= 8) return static_cast<char>('0' + row - 2);
    if (row >= 12 && row <= 18) return static_cast<char>('A' + row - 12);
  }
  return 'X';
}

char ClickToKey() {
  if (!(mouse::state.eventButtons & 1)) return kReturn;  // the right button
  uint16_t column = 0, row = 0, buttons = 0;
  mouse::MouseTextPosition(column, row, buttons);
  return KeyAtCell(column, row);
}

// A waiting key wins over a click.
char ReadCommand() {
  WaitKeyOrClick();
  return console::KeyWaiting() ? ReadGameKey() : ClickToKey();
}

// The value must be 1 to 6, since row 0 of kFaces holds null pointers. The colours are left at
// Slot(5) on Slot(0), which later writes rely on.
void DrawDieFace(int i, int value) {
  console::SetColours(0, Slot(4));
  for (int r = 0; r < 3; ++r) {
    At(kDieFaceColumn, 4 * i - 1 + r);
    char cells[8] = {};
    for (int c = 0; c < 7; ++c) cells[c] = kFaces[value][r][c] == 'o' ? static_cast<char>(kPip) : ' ';
    runtime::Write(std::string_view(cells, 7));
  }
  console::SetColours(Slot(5), Slot(0));
}

// Serves the first roll and the rerolls: clearing the marker here is what removes a die's mark
// once it has been rolled again. Odd and even dice sound different tones, and the pause makes the
// dice fall one after another.
void RollDie(int i) {
  state.dice[i] = static_cast<uint8_t>(runtime::Random(6) + 1);
  At(kDieLabelColumn, 4 * i - 1);
  console::SetForeground(Slot(5));
  runtime::Write(static_cast<char>('0' + i));
  WriteMarker(i, false);
  DrawDieFace(i, state.dice[i]);
  Tone(i % 2 ? 50 : 100);
  console::Pause(100);
  console::ToneOff();
}

void ShowTurnPlayer() {
  state.turnScore = 0;
  state.rerollsDone = 0;
  ++state.turnsPlayed;
  // Players count from 1: of three, player 3 gives 3 % 3 + 1 = 1, and a starting value of 0 gives
  // player 1. The player count must not be 0.
  state.currentPlayer = static_cast<int16_t>(state.currentPlayer % state.playerCount + 1);
  console::SetColours(Slot(5), Slot(0));
  At(2, kPromptRow);
  WriteSpaces(78);
  const Name& name = state.players[state.currentPlayer].name;
  // Half the name's length is taken off the column to centre the name there.
  BlankCellAt(TwoWideColumn(state.currentPlayer) - static_cast<int>(name.size() / 2), kPromptRow);
  runtime::Write(name);
}

void FirstRoll() {
  At(52, kPromptRow);
  console::SetColours(Slot(6), Slot(0));
  runtime::Write("RETURN TO ROLL DICE");
  WaitKeyOrClick();
  // Any key rolls; an extended key's second code stays for the next prompt.
  if (console::KeyWaiting()) state.lastKey = static_cast<char>(console::ReadKeyCode());
  for (int i = 1; i <= kDice; ++i) RollDie(i);
}

// The innermost loop waits for Return or a die digit, the middle one toggles marks until Return,
// and the outer one rolls the marked dice. Return with nothing marked ends the selection early.
// The limit is tested with !=, so rerollsDone must be below kMaxRerolls on entry; ChooseCategory
// returns kEsc only in that case.
void SelectRerolls() {
  mouse::MouseLimits(kDiceClickLeft, 3, kDiceClickRight, 22);
  bool rerolled;
  do {
    state.rerollSet.fill(false);
    char command;
    do {
      mouse::MouseShow();
      do {
        console::SetColours(Slot(5), Slot(0));
        At(52, kPromptRow);
        // Nineteen cells, the length of "RETURN TO ROLL DICE", which FirstRoll wrote at this
        // column.
        WriteSpaces(19);
        BlankCellAt(50, kSelectRow);
        runtime::Write("Select dice to reroll,");
        command = Capital(ReadCommand());
        if (command == 'S') ToggleSound();
        if (command == 'Q') runtime::Halt(1);
        if (command != kReturn && command != 'S' && !IsDieDigit(command)) RefusalSound();
      } while (command != kReturn && !IsDieDigit(command));
      // The pointer is hidden before markers and dice are drawn, and each show is paired with one
      // hide.
      mouse::MouseHide();
      if (IsDieDigit(command)) {
        const int die = command - '0';
        // The same digit again takes the mark off.
        state.rerollSet[die] = !state.rerollSet[die];
        WriteMarker(die, state.rerollSet[die]);
      }
    } while (command != kReturn);
    rerolled = false;
    for (int i = 1; i <= kDice; ++i) {
      if (state.rerollSet[i]) {
        RollDie(i);
        rerolled = true;
      }
    }
    if (rerolled) ++state.rerollsDone;
  } while (rerolled && state.rerollsDone != kMaxRerolls);
  At(50, kSelectRow);
  WriteSpaces(25);
}

// Returns the key of an open category, already marked as used, or kEsc to go back to rerolling
// while rerolls are left. Esc after the last reroll and a category already taken both end in the
// refusal sound and a new prompt.
char ChooseCategory() {
  mouse::MouseLimits(kCardClickLeft, 3, 44, 19);
  for (;;) {
    state.jokerActive = JokerApplies(state.currentPlayer);
    char key;
    do {
      console::SetForeground(Slot(5));
      BlankCellAt(50, kPromptRow);
      // Both texts are 22 characters long, so either overwrites the other fully and the 22 spaces
      // below clear both.
      runtime::Write(state.jokerActive ? "Score Quombex as Joker" : "   Score it where ?   ");
      mouse::MouseShow();
      key = Capital(ReadCommand());
      mouse::MouseHide();
      if (key == 'S') ToggleSound();
    } while (key != kEsc && !IsCategoryKey(key));
    BlankCellAt(50, kPromptRow);
    WriteSpaces(22);
    if (state.rerollsDone < kMaxRerolls && key == kEsc) return kEsc;
    if (key != kEsc && CategoryOpen(state.currentPlayer, key)) {
      state.players[state.currentPlayer].used[CategoryIndex(key)] = true;
      state.chosenCategory = key;
      return key;
    }
    RefusalSound();
  }
}

// Each tone holds until the next replaces it, so ToneOff must come last. The pauses block the game
// throughout.
void RefusalSound() {
  Tone(500);
  console::Pause(100);
  Tone(100);
  console::Pause(300);
  Tone(50);
  console::Pause(300);
  console::ToneOff();
}

}  // namespace quombex
