// The game flow: start-up, entry of the players, the order of turns with the
// last-turn rule, the winner and the statistics, and play again or leave.
#include "platform/runtime/runtime.h"
#include "voltrix/build.h"
#include "voltrix/voltrix.h"

namespace voltrix {

// Runs the whole game on one global state: RunGame sets everything up once, then repeats
// StartTurn, the highlight of the total and PlayTurn without end. StartTurn moves to the next
// player and calls EndGame when the turn comes back to the player who first reached kWinningTotal.
// EndGame updates the statistics, asks how to go on, and either halts the program through
// LeaveGame or prepares a new game and returns into the same loop.
State state;

void Reset() { state = State(); }

namespace {

GameState& game = state.game;
RoundState& round = state.round;

void ResetRound() {
  ClearDiceRows();
  round.inPlay.fill(true);
  round.rollPoints = 0;
  round.roundPoints = 0;
  round.allSix = true;
  round.bust = true;
}

void ClearStatistics() {
  game.gamesPlayed = 0;
  for (int i = 1; i <= kMaxPlayers; ++i) {
    game.names[i].clear();
    game.points[i] = 0;
    game.wins[i] = 0;
    game.losses[i] = 0;
  }
}

// Drawing the box also makes its interior the window again, which the prompt at (2, 1) counts on
// after a popup.
void RedrawSetupBox() {
  build::SetTextColour(build::Colour::Black);
  build::SetTextBackground(build::Colour::Brown);
  DrawTitledBox(25, 7, 55, 16, build::kSetupTitle);
}

// The digit 1..6 that answers "NUMBER OF PLAYERS"; F1, F2 and F5 act meanwhile.
int AskPlayerCount() {
  for (;;) {
    build::GoToXY(2, 1);
    runtime::Write("NUMBER OF PLAYERS (1-6)? ");
    game.key = build::ReadKey(true);
    switch (build::CommandOf(game.key)) {
      case build::Command::Sound: game.soundOn = !game.soundOn; break;
      case build::Command::Rules: ShowRules(); RedrawSetupBox(); break;
      case build::Command::Credits: ShowCredits(); RedrawSetupBox(); break;
      default: break;
    }
    if (game.key >= '1' && game.key <= '6') return game.key - '0';
  }
}

// Space, Y or N at the winner box; F1, F3 and F5 act meanwhile.
uint8_t AskHowToGoOn(int winner) {
  for (;;) {
    ShowWinnerBox(winner);
    build::GoToXY(35, 7);
    game.key = build::ReadKey(false);
    switch (build::CommandOf(game.key)) {
      case build::Command::Rules: ShowRules(); break;
      case build::Command::Stats: ShowGameData(); break;
      case build::Command::Sound: game.soundOn = !game.soundOn; break;
      default: break;
    }
    switch (game.key) {
      case build::kSpace: case 'Y': case 'y': case 'N': case 'n': return game.key;
      default: break;
    }
  }
}

// Each word starts with a capital: Caps Lock goes on at the start of a word.
void CapitalsAfter(const runtime::Str<10>& name) {
  build::SetCapitals(name.empty() || name[name.size() - 1] == ' ');
}

}  // namespace

// Return, or the tenth letter, ends the entry. A key outside 32 to 126 that erases nothing leaves
// the name as it is.
void EnterName(int i) {
  runtime::Str<10>& name = game.names[i];
  build::SetCapitals(true);
  do {
    const build::NameKey key = build::ReadNameKey();
    game.key = key.code;
    if (key.code >= 32 && key.code <= 126) {
      name += static_cast<char>(key.code);
      runtime::Write(static_cast<char>(key.code));
    } else if (!name.empty() && key.erase) {
      name.pop_back();
      runtime::Write("\b \b");
    }
    CapitalsAfter(name);
  } while (game.key != build::kReturn && name.size() < name.capacity());
  // Caps Lock stays on, so on the PC a plain q later gives the capital Q that quits.
  build::SetCapitals(true);
}

void SetUpPlayers() {
  ShowSetupScreen();
  ClearStatistics();
  if (game.soundOn) build::RisingSweep();
  build::GoToXY(1, 10);
  runtime::Write("F1 for rules. F5=sound on/off");
  game.playerCount = static_cast<int16_t>(AskPlayerCount());
  runtime::WriteLn();
  for (int i = 1; i <= game.playerCount; ++i) {
    game.names[i].clear();
    if (game.soundOn) build::FallingSweep();
    build::GoToXY(5, i + 2);
    runtime::Write("PLAYER ", i, " : __________");
    // Steps back over the ten underscores, from column 26 to 16, so the name is typed over them.
    build::GoToXY(build::WhereX() - 10, build::WhereY());
    EnterName(i);
    game.totals[i] = 0;
    runtime::WriteLn();
  }
  build::SetWindow(1, 1, 80, 25);
  if (game.soundOn) {
    build::RisingSweep();
    build::RisingSweep();
  }
  build::HideCursor();
}

void StartTurn() {
  ResetRound();
  // currentPlayer still names the player who has just finished, or 0 before the first turn. With
  // three players, if player 2 reaches the goal, players 3 and 1 each get one more turn and the
  // game ends when 2 comes up.
  if (game.lastTurnPlayer == 0 && game.currentPlayer != 0 &&
      game.totals[game.currentPlayer] >= kWinningTotal) {
    game.lastTurnPlayer = game.currentPlayer;
  }
  if (game.lastTurnPlayer != 0) ShowLastTurnNotice();
  // Wraps round: 0 gives 1 at the start, and with three players 3 gives 1.
  game.currentPlayer = static_cast<int16_t>(game.currentPlayer % game.playerCount + 1);
  if (game.currentPlayer == game.lastTurnPlayer) EndGame();
}

int Winner() {
  int best = 1;
  for (int i = 2; i <= game.playerCount; ++i) {
    // The strict comparison lets the lower number win a tie: 300, 500, 500 gives player 2.
    if (game.totals[i] > game.totals[best]) best = i;
  }
  return best;
}

void EndGame() {
  ClearDiceRows();
  ++game.gamesPlayed;
  // Everyone gets a loss and the winner's is taken back. This comes before the winner box because
  // the statistics can be called up from there.
  for (int i = 1; i <= game.playerCount; ++i) ++game.losses[i];
  const int winner = Winner();
  ++game.wins[winner];
  --game.losses[winner];
  for (int i = 1; i <= game.playerCount; ++i) game.points[i] += game.totals[i];

  const uint8_t choice = AskHowToGoOn(winner);
  build::SetWindow(1, 1, 80, 25);
  if (choice == 'N' || choice == 'n') LeaveGame();
  for (int i = 1; i <= game.playerCount; ++i) game.totals[i] = 0;
  round.rollPoints = 0;
  round.roundPoints = 0;
  // Play goes on in RunGame after StartTurn returns, so player 1 is set directly instead of 0.
  game.currentPlayer = 1;
  game.lastTurnPlayer = 0;
  build::ClearScreen();
  if (choice != build::kSpace) SetUpPlayers();
  DrawBoard();
}

void LeaveGame() {
  build::SetTextColour(build::Colour::White);
  build::SetTextBackground(build::Colour::Black);
  build::NormalCursor();
  build::ClearScreen();
  runtime::Halt(0);
}

void RunGame() {
  build::ShowTitle();
  game.totals.fill(0);
  round.inPlay.fill(true);
  runtime::Randomize();
  round.rollPoints = 0;
  round.roundPoints = 0;
  game.currentPlayer = 0;
  game.lastTurnPlayer = 0;
  round.dieRow = kRollRow;
  round.bust = false;
  game.soundOn = build::kSoundAtStart;
  build::StartUp();
  SetUpPlayers();
  DrawBoard();
  for (;;) {
    StartTurn();
    HighlightCurrentTotal();
    PlayTurn();
  }
}

}  // namespace voltrix
