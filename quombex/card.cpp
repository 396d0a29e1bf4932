// The card's data and the scoring of its thirteen categories: face counts,
// the joker rule for a repeated five of a kind, the upper bonus, the cells
// written on the card, the celebration popup and the game's sound primitive.
#include <algorithm>

#include "console/console.h"
#include "platform/z100/z100.h"
#include "quombex/quombex.h"

namespace quombex {

// Scores the dice in the shared state and writes the result on the card. ScoreAndRecord dispatches
// to a scoring routine, which adds to turnScore and leaves the cursor on the category's cell; the
// recording routine then prints there and adds the points to the player's totals. That order
// matters, since the cell position is passed on only through the cursor, and turnScore has to be 0
// before a category is scored.
State state;

// Every member goes back to its default, so a palette set by UseMonochromeColours has to be chosen
// again afterwards.
void Reset() { state = State(); }

namespace {

// Indexed by colour slot. The popup's pairs 8/9, 10/11 and 12/13 come out as 0 on 7, 7 on 0 and 0
// on 7, so it still flashes without colours.
constexpr std::array<uint8_t, kColourSlots> kMonochrome{0, 7, 0, 7, 7, 7, 7, 7, 0, 7, 7, 0, 0, 7};
constexpr uint8_t kKeyboardBusy = 0x02;  // port 0xF5: a command is still being taken
constexpr int kQuombexRow = 17, kUpperTotalRow = 10, kLowerTotalRow = 20;
constexpr int kBonusRow = 21, kGrandTotalRow = 22;
constexpr int kFiveKindFirst = 50, kFiveKindLater = 100;

// The celebration popup: a 21 x 7 character rectangle in mid-screen.
constexpr uint8_t kPopupLeft = 30, kPopupTop = 10, kPopupRight = 50, kPopupBottom = 16;
constexpr int kFlashes = 5;
struct Flash {
  uint16_t pitch;
  int foreground, background;  // colour slots
};
constexpr Flash kFlash[] = {{50, 8, 9}, {1000, 10, 11}, {2000, 12, 13}};

Player& Current() { return state.players[state.currentPlayer]; }

// Indexed by face, 1 to 6; entry 0 is no face, which is why callers search from begin() + 1.
std::array<int, 7> FaceCounts() {
  std::array<int, 7> counts{};
  for (int i = 1; i <= kDice; ++i) ++counts[state.dice[i]];
  return counts;
}

int DiceSum() {
  int sum = 0;
  for (int i = 1; i <= kDice; ++i) sum += state.dice[i];
  return sum;
}

void AddToTurn(int points) { state.turnScore = static_cast<int16_t>(state.turnScore + points); }

void RecordSound() {
  Tone(75);
  console::Pause(100);
  Tone(600);
  console::Pause(50);
  console::ToneOff();
}

void WriteGrandTotal(Player& p) {
  p.grandTotal = static_cast<int16_t>(p.upperTotal + p.lowerTotal + p.upperBonus);
  At(ThreeWideColumn(state.currentPlayer), kGrandTotalRow);
  runtime::Write(runtime::W(p.grandTotal, 3));
}

void WriteLowerTotal(Player& p) {
  At(ThreeWideColumn(state.currentPlayer), kLowerTotalRow);
  runtime::Write(runtime::W(p.lowerTotal, 3));
}

void DrawCelebrationBox(const Flash& f) {
  console::SetColours(Slot(f.foreground), Slot(f.background));
  console::ClearWindow();
  // Coordinates count from the popup window's corner: 50 - 30 + 1 = 21 columns and 16 - 10 + 1 = 7
  // rows. The 17-character text from column 3 ends at column 19, one blank inside each border.
  console::DrawBox(1, 1, kPopupRight - kPopupLeft + 1, kPopupBottom - kPopupTop + 1);
  At(3, 4);
  runtime::Write("Q U O M B E X ! !");
}

// Without memory for the popup's buffer the flashes are only heard: the
// screen under it could not be put back.
void Celebrate() {
  console::CursorOff();
  const uint16_t size = console::RegionBufferSize(kPopupLeft, kPopupTop, kPopupRight, kPopupBottom);
  void* saved = runtime::GetMem(size);
  if (saved) {
    // The cells have to be saved before the first flash draws over them.
    console::SaveRegion(kPopupLeft, kPopupTop, kPopupRight, kPopupBottom, saved, size);
    console::SetWindow(kPopupLeft, kPopupTop, kPopupRight, kPopupBottom);
  }
  for (int n = 0; n < kFlashes; ++n) {
    for (const Flash& f : kFlash) {
      Tone(f.pitch);
      if (saved) DrawCelebrationBox(f);
      console::Pause(200);
    }
  }
  console::ToneOff();
  if (saved) {
    // The window goes back to the full screen because later card cells are addressed in screen
    // coordinates.
    console::SetWindow(1, 1, 80, 25);
    console::RestoreRegion(kPopupLeft, kPopupTop, saved, size);
    runtime::FreeMem(saved, size);
    console::SetColours(Slot(5), Slot(0));
  }
  console::CursorOn();
}

}  // namespace

uint8_t Slot(int slot) { return state.colours[slot]; }

void UseMonochromeColours() { state.colours = kMonochrome; }

// The pitch only selects one of two sounds: up to 500 the keyboard's short beep, above that the
// console's. A flash round of 50, 1000, 2000 is thus one short beep and two console beeps.
void Tone(uint16_t pitch) {
  if (!state.soundOn) return;
  if (pitch <= 500) {
    // Waits until the controller can take a command; there is no timeout.
    while (z100::InPort(z100::kKeyboardPort) & kKeyboardBusy) {
    }
    z100::OutPort(z100::kKeyboardPort, z100::kKeyboardBeep);
  } else {
    console::Beep();
  }
}

// Gives the index into Player::used: '1'-'6' are 1-6, 'A'-'G' are 7-13, and 0 means the key is no
// category.
int CategoryIndex(char key) {
  if (key >= '1' && key <= '6') return key - '0';
  if (key >= 'A' && key <= 'G') return key - 'A' + 7;
  return 0;
}

int CategoryRow(char key) {
  const int index = CategoryIndex(key);
  // Upper boxes fill rows 3-8 and lower ones 12-18; 'F' is index 12, so row 17, the same as
  // kQuombexRow.
  return index <= 6 ? index + 2 : index + 5;
}

bool IsFiveOfAKind() {
  for (int i = 2; i <= kDice; ++i) {
    if (state.dice[i] != state.dice[1]) return false;
  }
  return true;
}

bool JokerApplies(int player) {
  const Player& p = state.players[player];
  // Upper boxes are indexed by face, so used[dice[1]] is the box matching the repeated face.
  return IsFiveOfAKind() && p.used[CategoryIndex('F')] && p.used[state.dice[1]];
}

bool CategoryOpen(int player, char key) {
  const Player& p = state.players[player];
  if (key != 'F') return !p.used[CategoryIndex(key)];
  // A box holding a five-of-a-kind score takes every later one; a box
  // filled with 0 never opens again.
  return p.fiveKindCount == 0 ? !p.used[CategoryIndex('F')] : IsFiveOfAKind();
}

void ScoreUpper(int face) {
  for (int i = 1; i <= kDice; ++i) {
    if (state.dice[i] == face) AddToTurn(face);
  }
  At(TwoWideColumn(state.currentPlayer), face + 2);
}

void ScoreOfAKind(int need) {
  const std::array<int, 7> counts = FaceCounts();
  // Five equal dice pass either test by count alone, so the joker needs no case here.
  if (*std::max_element(counts.begin() + 1, counts.end()) >= need) AddToTurn(DiceSum());
  At(TwoWideColumn(state.currentPlayer), need + 9);
}

void ScoreFullHouse() {
  const std::array<int, 7> counts = FaceCounts();
  const bool three = std::find(counts.begin() + 1, counts.end(), 3) != counts.end();
  const bool two = std::find(counts.begin() + 1, counts.end(), 2) != counts.end();
  // Five equal dice count as neither a three nor a two, so only the joker earns them the 25.
  if (state.jokerActive || (three && two)) AddToTurn(25);
  At(TwoWideColumn(state.currentPlayer), CategoryRow('C'));
}

void ScoreStraight(int need) {
  const int value = need == 5 ? 40 : 30;
  if (state.jokerActive) {
    AddToTurn(value);
  } else {
    const std::array<int, 7> counts = FaceCounts();
    int run = 0, longest = 0;
    for (int face = 1; face <= 6; ++face) {
      // A missing face restarts the run, while duplicates do not. Dice 1 2 3 4 6 give a longest
      // run of 4: 30 points for need 4, nothing for need 5.
      run = counts[face] ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest >= need) AddToTurn(value);
  }
  At(TwoWideColumn(state.currentPlayer), need + 11);
}

void ScoreChance() {
  AddToTurn(DiceSum());
  At(TwoWideColumn(state.currentPlayer), CategoryRow('G'));
}

void ScoreFiveOfAKind() {
  Player& p = Current();
  state.fiveKindBoxValue = 0;
  if (IsFiveOfAKind()) {
    // The box shows the running sum while turnScore holds only this turn's share: 50, 150, 250 in
    // the box against 50, 100, 100 added to the lower total. The box value uses the count before
    // it is incremented, turnScore the count after.
    state.fiveKindBoxValue = static_cast<uint16_t>(kFiveKindFirst + 100 * p.fiveKindCount);
    ++p.fiveKindCount;
    state.turnScore = static_cast<int16_t>(p.fiveKindCount == 1 ? kFiveKindFirst : kFiveKindLater);
    Celebrate();
  }
  // Placed after Celebrate, whose popup moves the cursor.
  At(ThreeWideColumn(state.currentPlayer), kQuombexRow);
}

void ScoreCategory(char key) {
  switch (key) {
    case 'A': ScoreOfAKind(3); break;
    case 'B': ScoreOfAKind(4); break;
    case 'C': ScoreFullHouse(); break;
    case 'D': ScoreStraight(4); break;
    case 'E': ScoreStraight(5); break;
    case 'F': ScoreFiveOfAKind(); break;
    case 'G': ScoreChance(); break;
    default: ScoreUpper(key - '0'); break;
  }
}

void RecordScore() {
  Player& p = Current();
  const int p2 = TwoWideColumn(state.currentPlayer);
  console::SetForeground(Slot(5));
  runtime::Write(runtime::W(state.turnScore, 2));
  if (state.chosenCategory >= '1' && state.chosenCategory <= '6') {
    p.upperTotal = static_cast<int16_t>(p.upperTotal + state.turnScore);
    // Assigned rather than added, so later upper scores past the threshold do not grant the bonus
    // again.
    if (p.upperTotal >= kUpperBonusThreshold) p.upperBonus = kUpperBonus;
    At(p2, kUpperTotalRow);
    runtime::Write(runtime::W(p.upperTotal, 2));
    At(p2, kBonusRow);
    runtime::Write(runtime::W(p.upperBonus, 2));
  } else {
    p.lowerTotal = static_cast<int16_t>(p.lowerTotal + state.turnScore);
    WriteLowerTotal(p);
  }
  WriteGrandTotal(p);
  RecordSound();
}

void RecordFiveOfAKind() {
  Player& p = Current();
  console::SetForeground(Slot(5));
  runtime::Write(runtime::W(state.fiveKindBoxValue, 3));
  p.lowerTotal = static_cast<int16_t>(p.lowerTotal + state.turnScore);
  WriteLowerTotal(p);
  WriteGrandTotal(p);
  RecordSound();
  // The scoring routines add to turnScore, so the points just recorded must be cleared before a
  // second category is scored in the same turn.
  state.turnScore = 0;
  if (p.fiveKindCount < 2) return;
  // A bonus five of a kind fills one more category: its own upper box when
  // that is open, else the player's choice under the joker rule.
  const int face = state.dice[1];
  if (!p.used[face]) {
    // RecordScore picks the upper or lower total from chosenCategory, which still holds 'F' here;
    // the digit sends the points to the upper total.
    state.chosenCategory = static_cast<char>('0' + face);
    ScoreUpper(face);
    RecordScore();
    p.used[face] = true;
    return;
  }
  char key;
  do {
    key = ChooseCategory();
  } while (key == kEsc || key == 'F');
  ScoreCategory(key);
  RecordScore();
}

void ScoreAndRecord() {
  ScoreCategory(state.chosenCategory);
  if (state.chosenCategory == 'F') {
    RecordFiveOfAKind();
  } else {
    RecordScore();
  }
}

}  // namespace quombex
