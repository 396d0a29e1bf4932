// QUOMBEX, the five-dice scorecard game for one to five players on the Z-100:
// the card and the scoring of its thirteen categories with the joker and
// bonus rules, the turn with its rolls, rerolls and category choice by key or
// click, the all-time top ten and the history file, the screens, and the game
// loop with start-up and exit. Tables by player and die are indexed from 1.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/runtime/runtime.h"

namespace quombex {

constexpr int kMaxPlayers = 5;
constexpr int kDice = 5;
constexpr int kCategories = 13;
constexpr int kTurnsPerPlayer = 13;
constexpr int kColourSlots = 14;
constexpr int kTopTenEntries = 10;
constexpr int kEntryBytes = 24;
constexpr uint16_t kTopTenBytes = kTopTenEntries * kEntryBytes;  // one record
constexpr int kUpperBonusThreshold = 63, kUpperBonus = 35;
constexpr int kHistoryMinimum = 300;  // totals above it go into the history
constexpr char kEsc = 27, kReturn = 13;

using Name = runtime::Str<10>;
using DateText = runtime::Str<10>;

// One column of the card and the statistics kept across games.
struct Player {
  Name name;
  int16_t upperTotal = 0, lowerTotal = 0, upperBonus = 0, grandTotal = 0;
  std::array<bool, kCategories + 1> used{};  // by category index 1..13
  uint8_t fiveKindCount = 0;
  int16_t wins = 0, accumulatedTotal = 0;
};

struct TopTenEntry {
  int16_t score = 0;
  Name name;
  DateText date;  // mm/dd/yy
};
using TopTen = std::array<TopTenEntry, kTopTenEntries + 1>;  // entries 1..10

struct State {
  std::array<Player, kMaxPlayers + 1> players{};
  int16_t playerCount = 0;
  int16_t gamesPlayed = 0;
  // The turn.
  std::array<uint8_t, kDice + 1> dice{};
  int16_t currentPlayer = 0;
  int16_t turnScore = 0;
  uint16_t fiveKindBoxValue = 0;
  bool jokerActive = false;
  char chosenCategory = 0;
  int16_t rerollsDone = 0;
  int16_t turnsPlayed = 0;
  std::array<bool, kDice + 1> rerollSet{};
  char lastKey = 0;
  // Settings.
  std::array<uint8_t, kColourSlots> colours{1, 5, 1, 6, 5, 6, 2, 0, 7, 2, 0, 7, 7, 1};
  bool soundOn = true;
  bool capitaliseNext = true;
  // Start-up.
  runtime::Str<67> programDirectory;
  runtime::Str<30> firstArgument;
  void* blankCard = nullptr;
  TopTen topTen{};
  runtime::ExitRoutine savedExitRoutine = nullptr;
  std::string_view abortReason;  // shown before "Game Aborted."
};
extern State state;

void Reset();

// ---------------------------------------------------------------- card and scoring

// The console colour of a colour slot.
uint8_t Slot(int slot);
void UseMonochromeColours();
// The sound primitive: the keyboard's short beep up to 500, the bell above.
void Tone(uint16_t pitch);

// Category index 1..13 of a key "1".."6", "A".."G"; 0 for any other.
int CategoryIndex(char key);
// The card row of a category key.
int CategoryRow(char key);
// Card cell columns of a player: two wide from 5p+16, three wide from 5p+15.
inline int TwoWideColumn(int p) { return 5 * p + 16; }
inline int ThreeWideColumn(int p) { return 5 * p + 15; }

bool IsFiveOfAKind();
bool JokerApplies(int player);
bool CategoryOpen(int player, char key);

void ScoreUpper(int face);
void ScoreOfAKind(int need);
void ScoreFullHouse();
void ScoreStraight(int need);
void ScoreChance();
void ScoreFiveOfAKind();
// The scoring operation of an accepted key.
void ScoreCategory(char key);
void RecordScore();
void RecordFiveOfAKind();
// Scores `chosenCategory` and records it on the card.
void ScoreAndRecord();

// ---------------------------------------------------------------- the turn

// Extended second codes as the game's control characters.
char TranslateExtended(uint8_t code);
char ReadGameKey();
void WaitKeyOrClick();
// The key a left click on a text cell stands for.
char KeyAtCell(int column, int row);
char ClickToKey();
char ReadCommand();
void RollDie(int i);
void DrawDieFace(int i, int value);
void ShowTurnPlayer();
void FirstRoll();
void SelectRerolls();
// The accepted category key, or Esc back to the reroll selection.
char ChooseCategory();
void RefusalSound();

// ---------------------------------------------------------------- top ten and history

// The file's record from and to the table. Length bytes above 10 count as 10.
void DecodeTopTen(const uint8_t (&record)[kTopTenBytes], TopTen& table);
void EncodeTopTen(const TopTen& table, uint8_t (&record)[kTopTenBytes]);
// Today's date as mm/dd/yyyy; the top ten keeps mm/dd/yy.
DateText MakeDateText();
DateText ShortDate(const DateText& full);
runtime::String TopTenPath();
runtime::String HistoryPath();

void LoadTopTen();
void CreateTopTen();
void CheckTopTen();
void InsertTopTen(int player);
void SaveTopTen();
void ShowAllTimeHighs();
void AppendHistory();

// ---------------------------------------------------------------- screens

void DrawCard();
void DrawPlayerBox();
void ShowStatistics();

// ---------------------------------------------------------------- game

void QuombexMain();
void ResetGame();
void EnterPlayers();
void EditName(int i);
void PlayGame();
void AnnounceWinner();
bool AskPlayAgain();  // true: quit
void QuombexExit();

// ---------------------------------------------------------------- output helpers

// The cursor to a cell of the current window.
void At(int column, int row);
// Blank-cell form: one blank at the cell, the text follows.
void BlankCellAt(int column, int row);
void WriteSpaces(int count);
// "a" to "z" as capitals; any other character as it is.
char Capital(char c);
// The text padded with spaces to `width` columns.
runtime::String PadRight(std::string_view text, int width);

}  // namespace quombex
