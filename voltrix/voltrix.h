// VOLTRIX, the six-dice push-your-luck game, shared by both builds: the round
// engine and scoring, the game flow with players and statistics, the
// information screens and the board. Arrays are indexed 1..6 (entry 0 unused).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/runtime/runtime.h"

namespace voltrix {

constexpr int kMaxPlayers = 6;
constexpr int kWinningTotal = 5000;  // a total above 4999 at the end of a turn
constexpr int kRollRow = 3, kKeepersRow = 12;

// The turn in progress.
struct RoundState {
  std::array<uint8_t, 7> dice{};
  std::array<bool, 7> inPlay{};
  bool allSix = false;  // a roll of all six dice: only there a straight scores
  bool bust = false;
  int16_t rollPoints = 0;
  int16_t roundPoints = 0;
  std::array<int16_t, 7> faceCount{};
  int16_t tripleTaken = 0;
  int16_t dieRow = kRollRow;
};

// The game for the whole run; the statistics last until new players come.
struct GameState {
  int16_t playerCount = 0;
  std::array<runtime::Str<10>, 7> names{};
  std::array<int16_t, 7> totals{};
  std::array<uint16_t, 7> wins{};
  std::array<uint16_t, 7> losses{};
  std::array<int32_t, 7> points{};
  uint16_t gamesPlayed = 0;
  int16_t currentPlayer = 0;  // 0 before the first turn of a run
  int16_t lastTurnPlayer = 0;
  bool soundOn = false;
  uint8_t key = 0;
};

struct State {
  RoundState round;
  GameState game;
};
extern State state;

void Reset();

// ---------------------------------------------------------------- round engine

void PlayTurn();
void RollDice();
void RollDie(int i);
void ScoreRoll();
void KeepDie(int i);
void ReturnAllDice();
void CountUpRoundPoints();

// ---------------------------------------------------------------- game flow

void RunGame();
void SetUpPlayers();
void EnterName(int i);
void StartTurn();
void EndGame();
// Leaves the program: the screen cleared to white on black, the normal cursor.
[[noreturn]] void LeaveGame();
// The winner of the game just played: the highest total, ties to the lower player.
int Winner();

// ---------------------------------------------------------------- screens

void ShowCredits();
void ShowRules();
void ShowGameData();

void DrawTitledBox(int x1, int y1, int x2, int y2, std::string_view title);
void ShowSetupScreen();
void ShowWinnerBox(int winner);
void DrawBoard();
void DrawDieFace(int face, int column);
void ClearDieSlot(int column);
// Both rows of dice blank; the die row is left at the roll row.
void ClearDiceRows();
void ShowRoundPoints(int value);
// The player about to roll, or after a bust the player whose turn comes next.
void ShowTurnStatus(int player, bool afterBust);
void HighlightCurrentTotal();
void ShowTotal();
void ShowLastTurnNotice();

// ---------------------------------------------------------------- sounds

void DieClick(int die);
void BustSound();
void BankSound();

// `count` copies of a character, on the standard output.
void WriteRepeated(char c, int count);

}  // namespace voltrix
