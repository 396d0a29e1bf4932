// Tests of the shared BGI tables: the patterns as the fills show them, and
// the texts at the edges of the result codes.
#include "platform/bgi/tables.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>

namespace {

bool Set(int pattern, int x, int y) { return bgi_tables::kFillPatterns[pattern][y & 7] & (0x80 >> (x & 7)); }

TEST(FillPatterns, EmptySolidAndHatchAsTheFillsShowThem) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_FALSE(Set(0, x, y));
      EXPECT_TRUE(Set(1, x, y));
      // Hatch: rows 2 and 6 whole, the other rows only columns 2 and 6.
      EXPECT_EQ(Set(7, x, y), y == 2 || y == 6 || x == 2 || x == 6) << x << "," << y;
    }
  }
}

TEST(FillPatterns, SlashesRunOneColumnPerRow) {
  // Slashes climb to the right, backslashes fall to it, thin or thick.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(Set(3, x, y), Set(3, x + 1, y - 1)) << x << "," << y;
      EXPECT_EQ(Set(4, x, y), Set(4, x + 1, y - 1)) << x << "," << y;
      EXPECT_EQ(Set(5, x, y), Set(5, x + 1, y + 1)) << x << "," << y;
      EXPECT_EQ(Set(6, x, y), Set(6, x + 1, y + 1)) << x << "," << y;
    }
  }
}

TEST(ResultText, CodesAndTheEdgesAroundThem) {
  const std::pair<int, const char*> cases[] = {
      {0, "No error"}, {-8, "Font file not found"}, {-9, "Not enough memory to load font"},
      {-11, "Graphics error"}, {-13, "Invalid font file"}, {-15, "Invalid device number"},
      {-16, "Unknown graphics error"}, {1, "Unknown graphics error"}, {INT_MIN, "Unknown graphics error"},
      {INT_MAX, "Unknown graphics error"},
  };
  for (auto [code, text] : cases) EXPECT_EQ(bgi_tables::ResultText(code), text) << code;
}

}  // namespace
