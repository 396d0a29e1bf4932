// The program: start-up with the program's directory and the monochrome
// argument, player entry with capitalised names, the games of thirteen turns
// per player, the winner or the tie, play again, and the exit routine that
// leaves a cleared screen (with "Game Aborted." after an abnormal end).
#include "console/console.h"
#include "mouse/mouse.h"
#include "platform/dos/dos.h"
#include "quombex/quombex.h"

namespace quombex {

namespace {

// A left-pointing arrow, hot spot at its tip: screen masks, then cursor masks.
constexpr uint16_t kPointer[32] = {
    0xFE1F, 0xF81F, 0xE03F, 0x8000, 0x0000, 0x0000, 0x0000, 0x803F,
    0xE03F, 0xF81F, 0xFE1F, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0x0000, 0x00C0, 0x0380, 0x0F80, 0x3FFE, 0x7FFE, 0x3FFE, 0x0F80,
    0x0380, 0x00C0, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
};
// Row 5 is the arrow's longest row, 0x7FFE in the cursor masks, and column 0 its left edge, so a
// click counts at the tip.
constexpr uint8_t kPointerHotX = 0, kPointerHotY = 5;
constexpr uint16_t kMouseOption = 3;
constexpr int kWinnerRow = 24;
constexpr uint16_t kMinDosForOwnPath = 3;

// The directory part of a program path: up to its last backslash or colon.
runtime::Str<67> DirectoryOf(std::string_view path) {
  // The separator is kept, so a file name can be appended directly: "C:\GAMES\Q.EXE" gives
  // "C:\GAMES\" and "C:Q.EXE" gives "C:". With neither character the result is empty and the data
  // files are looked for in the current directory.
  const size_t end = path.find_last_of("\\:");
  return end == std::string_view::npos ? runtime::Str<67>() : runtime::Str<67>(path.substr(0, end + 1));
}

// Columns 2 to 79 only, which spares the frame in columns 1 and 80.
void ClearWinnerRow() {
  At(2, kWinnerRow);
  WriteSpaces(78);
}

}  // namespace

// Names, wins and accumulated totals are left alone because they carry over when the same players
// go on; EnterPlayers clears those.
void ResetGame() {
  // All five columns are cleared whatever the player count, since PlayGame calls this before
  // EnterPlayers may raise it.
  for (int p = 1; p <= kMaxPlayers; ++p) {
    Player& player = state.players[p];
    player.upperTotal = player.lowerTotal = player.upperBonus = 0;
    player.fiveKindCount = 0;
    player.used.fill(false);
  }
  state.turnsPlayed = 0;
  state.currentPlayer = 0;
  state.jokerActive = false;
}

void EnterPlayers() {
  // Restarts together with each accumulated total below, as ShowStatistics divides one by the
  // other.
  state.gamesPlayed = 0;
  console::SetColours(Slot(2), Slot(3));
  DrawPlayerBox();
  char key;
  do {
    BlankCellAt(8, 4);
    runtime::Write("NUMBER OF PLAYERS (1-5)? ");
    key = ReadGameKey();
    if (key == 'S' || key == 's') state.soundOn = !state.soundOn;
  } while (key < '1' || key > '0' + kMaxPlayers);
  runtime::Write(key);
  state.playerCount = static_cast<int16_t>(key - '0');
  for (int i = 1; i <= state.playerCount; ++i) {
    state.players[i].name.clear();
    BlankCellAt(4, i + 5);
    runtime::Write("ENTER NAME OF PLAYER ", i, " : __________");
    // Ten backspaces return the cursor to the first underscore, so the typed name overwrites the
    // ten-place field.
    runtime::Write(std::string(10, '\b'));
    EditName(i);
    state.players[i].wins = 0;
    state.players[i].accumulatedTotal = 0;
  }
  console::SetWindow(1, 1, 80, 25);
}

// Edits the name directly in the player's record. Return ends the entry, even an empty one, and so
// does the tenth character, which therefore can't be rubbed out.
void EditName(int i) {
  Name& name = state.players[i].name;
  char key;
  do {
    key = ReadGameKey();
    if (key >= 32 && key <= 126) {
      if (state.capitaliseNext) key = Capital(key);
      name += key;
      runtime::Write(key);
    } else if ((key == '\b' || key == 19) && !name.empty()) {
      runtime::Write("\b \b");
      name.pop_back();
    }
    // Worked out again after each key, rubbing out included, so "ann lee" is stored as "Ann Lee".
    state.capitaliseNext = name.empty() || name[name.size() - 1] == ' ';
  } while (key != kReturn && name.size() < name.capacity());
  // The loop usually ends after a letter, with the flag false; the next player's name must start
  // with a capital again.
  state.capitaliseNext = true;
}

void AnnounceWinner() {
  ClearWinnerRow();
  int best = 1, holders = 0;
  for (int p = 2; p <= state.playerCount; ++p) {
    // The strict comparison keeps the first of equal totals: 250, 300, 300 gives best = 2, and the
    // count below then finds two holders, a tie.
    if (state.players[p].grandTotal > state.players[best].grandTotal) best = p;
  }
  const int16_t top = state.players[best].grandTotal;
  for (int p = 1; p <= state.playerCount; ++p) holders += state.players[p].grandTotal == top;
  console::SetColours(0, Slot(4));
  if (holders >= 2) {
    BlankCellAt(50, kWinnerRow);
    runtime::Write("TIE GAME");
    // With two players a tie names nobody, as both must hold the top total.
    if (state.playerCount >= 3) {
      for (int p = 1; p <= state.playerCount; ++p) {
        if (state.players[p].grandTotal == top) runtime::Write(' ', state.players[p].name);
      }
    }
  } else {
    Player& winner = state.players[best];
    // Counted before ShowStatistics prints the wins; a tie adds none.
    ++winner.wins;
    // Half the name's length is taken off to centre the name near the winner's card column: player
    // 1 with six letters gives 18 - 3 = 15, the blank cell, and the name starts in column 16.
    BlankCellAt(5 * best + 13 - static_cast<int>(winner.name.size() / 2), kWinnerRow);
    runtime::Write(winner.name, " IS THE WINNER !");
    console::Pause(2000);
  }
  console::SetColours(Slot(5), Slot(0));
}

bool AskPlayAgain() {
  console::SetWindow(46, 2, 79, 24);
  console::ClearWindow();
  runtime::WriteLn("  Play again ?         ");
  runtime::WriteLn("  <SPACE> same players ");
  runtime::WriteLn("  Y = Different players");
  runtime::WriteLn("  N = QUIT");
  char key;
  do {
    key = ReadGameKey();
  } while (key != ' ' && key != 'Y' && key != 'y' && key != 'N' && key != 'n');
  // PlayGame reads this key: a space keeps the players, Y has them entered anew.
  state.lastKey = key;
  console::SetWindow(1, 1, 80, 25);
  return key == 'N' || key == 'n';
}

void PlayGame() {
  ResetGame();
  if (state.lastKey != ' ') EnterPlayers();
  // Wipes the entry box and the last game's scores with the picture that DrawCard saved, so
  // DrawCard must have run before.
  console::RestoreRegion(1, 1, state.blankCard, console::kScreenRegionBytes);
  while (state.turnsPlayed < kTurnsPerPlayer * state.playerCount) {
    ShowTurnPlayer();
    FirstRoll();
    // Esc at the category choice leads back to the rerolls of the same turn, without a new first
    // roll.
    do {
      SelectRerolls();
    } while (ChooseCategory() == kEsc);
    ScoreAndRecord();
  }
  // Must precede ShowStatistics, which uses it as a divisor.
  ++state.gamesPlayed;
  if (state.playerCount > 1) AnnounceWinner();
  CheckTopTen();
  ShowStatistics();
  AppendHistory();
}

void QuombexExit() {
  // Put back first, so this routine is no longer installed if something below ends the program
  // again.
  runtime::state.ExitProc = state.savedExitRoutine;
  mouse::MouseReset();
  // The program can end while a smaller window is set, and ClearWindow would then clear only that
  // part.
  console::SetWindow(1, 1, 80, 25);
  console::RestoreColours();
  console::ClearWindow();
  if (runtime::state.ExitCode != 0) {
    if (!state.abortReason.empty()) runtime::WriteLn(state.abortReason);
    runtime::WriteLn("Game Aborted.");
  }
}

void QuombexMain() {
  Reset();
  console::Reset();
  mouse::Reset();
  console::ConsoleInit();
  mouse::MouseInit();
  state.savedExitRoutine = runtime::state.ExitProc;
  runtime::state.ExitProc = QuombexExit;
  // The low byte is the major version. Before DOS 3 a program is not given its own path, so the
  // directory stays empty.
  if ((dos::GetVersion() & 0xFF) >= kMinDosForOwnPath) {
    const runtime::Str<79> path = runtime::ParamStr(0);
    state.programDirectory = DirectoryOf(path);
  }
  state.lastKey = 0;
  if (runtime::ParamCount() >= 1) {
    state.firstArgument = runtime::ParamStr(1);
    if (!state.firstArgument.empty()) state.lastKey = Capital(state.firstArgument[0]);
  }
  // Comes before the first use of Slot, so everything drawn later has the chosen colours. The
  // argument's first letter counts in either case.
  if (!console::ModeIsThree() || state.lastKey == 'M') UseMonochromeColours();
  console::AssignConsoleOut(runtime::Output);
  runtime::Rewrite(runtime::Output);
  mouse::MouseSetPointer(kPointerHotX, kPointerHotY, kPointer);
  mouse::MouseSetOption(kMouseOption);
  // The blank card is what every new game starts from: without room for it
  // the program stops at once.
  state.blankCard = runtime::GetMem(console::RegionBufferSize(1, 1, 80, 25));
  if (!state.blankCard) {
    state.abortReason = "Not enough memory for the score card.";
    runtime::Halt(1);
  }
  runtime::Randomize();
  console::SetColours(Slot(5), Slot(0));
  // Any value but a space makes the first PlayGame ask for the players; this also discards the
  // argument's letter.
  state.lastKey = 'X';
  LoadTopTen();
  // Needs the buffer allocated above, into which it saves the empty card.
  DrawCard();
  do {
    PlayGame();
  } while (!AskPlayAgain());
}

}  // namespace quombex
