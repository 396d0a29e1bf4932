// The game's key reader's extended keys and the map of mouse clicks to keys.
#include <gtest/gtest.h>

#include "quombex/quombex.h"

namespace {

TEST(Keys, ExtendedCodesBecomeControlCharacters) {
  const struct {
    uint8_t code;
    char result;
  } cases[] = {
      {59, 16}, {60, 15}, {61, 17}, {62, 21}, {63, 25}, {64, 20}, {65, 1},  {66, 2},
      {67, 23}, {68, 18}, {71, 10}, {72, 5},  {73, 7},  {75, 19}, {77, 4},  {79, 6},
      {80, 24}, {81, 8},  {82, 22}, {83, 127},
      // Not in the table: returned as they are, so 69 and 70 act as E and F.
      {69, 'E'}, {70, 'F'}, {74, 'J'}, {133, static_cast<char>(133)},
  };
  for (const auto& c : cases) EXPECT_EQ(quombex::TranslateExtended(c.code), c.result) << int(c.code);
}

TEST(Clicks, CellsMapToDiceAndCategories) {
  const struct {
    int column, row;
    char key;
  } cases[] = {
      {67, 3, '1'},  {77, 5, '1'},  {70, 6, 'X'},  {67, 7, '2'},  {72, 13, '3'}, {77, 15, '4'},
      {67, 21, '5'}, {67, 22, 'X'}, {67, 2, 'X'},  {66, 3, 'X'},  {78, 3, 'X'},
      {20, 3, '1'},  {43, 8, '6'},  {30, 9, 'X'},  {30, 10, 'X'}, {30, 11, 'X'}, {20, 12, 'A'},
      {25, 14, 'C'}, {43, 18, 'G'}, {30, 19, 'X'}, {19, 5, 'X'},  {44, 5, 'X'},  {50, 10, 'X'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quombex::KeyAtCell(c.column, c.row), c.key) << c.column << "," << c.row;
  }
}

}  // namespace
