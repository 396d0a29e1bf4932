// The round engine: rolling the dice still in play, scoring a roll (straight,
// triples, ones, fives), setting keepers aside, and the turn loop up to the bank.
#include "platform/runtime/runtime.h"
#include "voltrix/build.h"
#include "voltrix/voltrix.h"

namespace voltrix {

namespace {

// Plays one turn: PlayTurn rolls the dice still in play, has ScoreRoll move scoring dice to the
// keepers, and adds the roll to the round points until a bust or Return. Points pass from
// rollPoints to roundPoints and at the end into the player's total. ScoreRoll assumes a bust, and
// AddRollPoints cancels it. Drawing depends on round.dieRow, so RollDice, KeepDie and TakeStraight
// set the row before they touch a slot.
RoundState& round = state.round;
GameState& game = state.game;

constexpr int kStraightPoints = 1000;
constexpr int kOnePoints = 100;
constexpr int kFivePoints = 50;

bool AnyInPlay() {
  for (int i = 1; i <= 6; ++i) {
    if (round.inPlay[i]) return true;
  }
  return false;
}

bool IsStraight() {
  // Six faces from 1 to 6 without a repeat must be 1 to 6, each once.
  std::array<bool, 7> seen{};
  for (int i = 1; i <= 6; ++i) {
    if (seen[round.dice[i]]) return false;
    seen[round.dice[i]] = true;
  }
  return true;
}

void AddRollPoints(int points) {
  round.rollPoints = static_cast<int16_t>(round.rollPoints + points);
  round.bust = false;
}

void TakeStraight() {
  AddRollPoints(kStraightPoints);
  round.dieRow = kRollRow;
  for (int i = 1; i <= 6; ++i) ClearDieSlot(10 * i);
  round.dieRow = kKeepersRow;
  for (int i = 1; i <= 6; ++i) {
    round.inPlay[i] = false;
    DrawDieFace(round.dice[i], 10 * i);
  }
}

// The three lowest-numbered dice in play that show `face` become keepers.
void TakeTriple(int face) {
  AddRollPoints(100 * face);
  round.tripleTaken = 0;
  for (int i = 1; i <= 6 && round.tripleTaken < 3; ++i) {
    if (round.inPlay[i] && round.dice[i] == face) {
      ++round.tripleTaken;
      KeepDie(i);
    }
  }
}

void TakeSingles(int face, int points) {
  for (int i = 1; i <= 6; ++i) {
    if (round.inPlay[i] && round.dice[i] == face) {
      KeepDie(i);
      AddRollPoints(points);
    }
  }
}

// Return or Space ends the wait; the command keys act on the way.
uint8_t WaitForRollKey() {
  for (;;) {
    game.key = build::ReadKey(false);
    switch (build::CommandOf(game.key)) {
      case build::Command::Rules: ShowRules(); break;
      case build::Command::Credits: ShowCredits(); break;
      case build::Command::Stats: ShowGameData(); break;
      case build::Command::Sound: game.soundOn = !game.soundOn; break;
      // LeaveGame halts the program, so nothing falls through.
      case build::Command::Quit: LeaveGame();
      case build::Command::None: break;
    }
    if (game.key == build::kReturn || game.key == build::kSpace) return game.key;
  }
}

}  // namespace

void RollDie(int i) {
  round.dice[i] = static_cast<uint8_t>(runtime::Random(6) + 1);
  ClearDieSlot(10 * i);
  DrawDieFace(round.dice[i], 10 * i);
  DieClick(i);
}

void RollDice() {
  round.dieRow = kRollRow;
  build::SetTextColour(build::Colour::White);
  build::SetTextBackground(build::Colour::Black);
  for (int i = 1; i <= 6; ++i) ClearDieSlot(10 * i);
  for (int i = 1; i <= 6; ++i) {
    if (round.inPlay[i]) RollDie(i);
  }
}

void KeepDie(int i) {
  round.inPlay[i] = false;
  round.dieRow = kRollRow;
  ClearDieSlot(10 * i);
  round.dieRow = kKeepersRow;
  DrawDieFace(round.dice[i], 10 * i);
}

void ScoreRoll() {
  round.bust = true;
  // A straight takes every die out of play, so the counts and singles below find nothing more.
  if (round.allSix && IsStraight()) TakeStraight();
  round.faceCount.fill(0);
  for (int i = 1; i <= 6; ++i) {
    if (round.inPlay[i]) ++round.faceCount[round.dice[i]];
  }
  // Triples go before singles, so four 5s give 500 + 50. Ones are left out here: three of them
  // score 100 each below.
  for (int face = 2; face <= 6; ++face) {
    if (round.faceCount[face] >= 3) TakeTriple(face);
  }
  TakeSingles(1, kOnePoints);
  TakeSingles(5, kFivePoints);
}

void ReturnAllDice() {
  ClearDiceRows();
  round.inPlay.fill(true);
  round.allSix = true;
}

// Every value on the way is shown: a short animation at the speed of the screen.
void CountUpRoundPoints() {
  const int16_t target = static_cast<int16_t>(round.roundPoints + round.rollPoints);
  // Counting up by one reaches the target because rollPoints is not negative.
  while (round.roundPoints != target) {
    round.roundPoints = static_cast<int16_t>(round.roundPoints + 1);
    ShowRoundPoints(round.roundPoints);
  }
  // Already added; left standing, it would count again with the next roll.
  round.rollPoints = 0;
}

void PlayTurn() {
  ClearDiceRows();
  uint8_t key;
  do {
    ShowTurnStatus(game.currentPlayer, false);
    RollDice();
    ScoreRoll();
    if (!round.bust) {
      CountUpRoundPoints();
    } else {
      BustSound();
      round.roundPoints = 0;
      ShowRoundPoints(0);
    }
    round.allSix = false;
    if (round.bust) ShowTurnStatus(game.currentPlayer % game.playerCount + 1, true);
    // Keys typed during the roll and the count must not decide the next step.
    build::FlushKeys();
    key = WaitForRollKey();
    // Must follow the line that clears allSix, so that six returned dice can make a straight on
    // the next roll. On Return the points are still banked.
    if (!AnyInPlay()) ReturnAllDice();
  } while (!round.bust && key != build::kReturn);
  if (round.bust) round.roundPoints = 0;
  game.totals[game.currentPlayer] =
      static_cast<int16_t>(game.totals[game.currentPlayer] + round.roundPoints);
  ShowTotal();
}

}  // namespace voltrix
