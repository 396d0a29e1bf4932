// QUOMBEX's moments that pass without waiting for input, against golden
// pictures and the trace: the five-of-a-kind celebration in its second
// colours, the top-ten banner over its fanfare after the winner line's
// 2000 ms, and the all-time highs beside the statistics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/test_api.h"
#include "tests/quombex/machine.h"
#include "tests/support/pictures.h"

namespace {

using quombex_test::Play;
using quombex_test::Players;
using quombex_test::Turn;
using test_support::AfterBells;
using test_support::ClockShots;

// The times of the trace's bells, in milliseconds.
std::vector<long> BellTimes(const std::vector<std::string>& trace) {
  std::vector<long> times;
  for (const std::string& line : trace) {
    if (line.size() > 5 && line.compare(line.size() - 5, 5, " bell") == 0) times.push_back(std::stol(line));
  }
  return times;
}

// Two players, every turn five clicks and the two of its recording: Ann
// opens with five threes in QUOMBEX (the celebration's fifteen beeps), Bob
// scores nothing there; Ann wins 150 to 100 and both enter a new top ten.
std::string TwoPlayerGame() {
  const std::string plain = "1 2 3 4 5";
  std::string s = Players({"ann", "bob"});
  const char ann[] = "F123456ABCDEG";
  const char bob[] = "123456ABCDEFG";
  for (int i = 0; i < 13; ++i) {
    s += Turn(i == 0 ? "3 3 3 3 3" : plain, ann[i]);
    s += Turn(plain, bob[i]);
  }
  return s;
}

constexpr int kTurnBells = 5 + 2;
constexpr int kCelebrationBells = 15;
constexpr int kFanfareBells = 13;

TEST(Pictures, CelebrationBannerAndAllTimeHighs) {
  // The sixth bell starts the celebration, the seventh its second colours;
  // the fanfare begins after every turn's bells.
  const int beforeFanfare = 26 * kTurnBells + kCelebrationBells;
  const ClockShots shots({AfterBells(5 + 2), AfterBells(beforeFanfare + 1)});
  const std::string highs = test_support::ScratchPath("quombex-highs.png");
  const quombex_test::Outcome out =
      Play(TwoPlayerGame() + "png " + highs + "\n" + quombex_test::EndOfGame(), "pictures");
  EXPECT_EQ(out.exitCode, 0);
  test_support::ExpectGoldenPng("tests/quombex/golden/celebration.png", shots[0]);
  test_support::ExpectGoldenPngFile("tests/quombex/golden/all-time-highs.png", highs);

  const std::string banner = host::test::DumpText(shots[1]);
  EXPECT_EQ(quombex_test::DumpCells(banner, 24, 55, 20), "I N    T O P   T E N");
  EXPECT_TRUE(quombex_test::Contains(quombex_test::DumpRow(banner, 24), "Ann IS THE WINNER !"));

  // The winner line stands 2000 ms before the fanfare: the gap after the
  // last recording's beep and its 50 ms.
  const std::vector<long> bells = BellTimes(out.trace);
  ASSERT_EQ(bells.size(), static_cast<size_t>(beforeFanfare + 2 * kFanfareBells));
  EXPECT_NEAR(bells[beforeFanfare] - bells[beforeFanfare - 1], 2050, 30);
}

}  // namespace
