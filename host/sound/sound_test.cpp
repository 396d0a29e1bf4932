// The speaker's timing and sound: pitch and level, a tone shorter than a
// buffer, a sweep heard as a chirp, the beep, the device let go in silence.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/sound/sound.h"

namespace host {
namespace {

class Sound : public ::testing::Test {
 protected:
  void SetUp() override { sound::state.Reset(); }
  // Renders from `from` to `until` micros in callbacks of one buffer each.
  std::vector<float> RenderUntil(int64_t until, int64_t from = 0) {
    constexpr int n = sound::kBufferSamples;
    constexpr int64_t step = int64_t{n} * 1000000 / sound::kRate;
    std::vector<float> out;
    for (int64_t t = from + step; t <= until; t += step) {
      out.resize(out.size() + n);
      sound::Render(out.data() + out.size() - n, n, t);
    }
    return out;
  }
  static int Crossings(const std::vector<float>& v, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (v[i - 1] < 0) != (v[i] < 0);
    return n;
  }
};

TEST_F(Sound, ToneHasItsPitchAndLevel) {
  sound::Push(0, 1000);
  std::vector<float> v = RenderUntil(200000);
  size_t half = v.size() / 2;
  int crossings = Crossings(v, half, v.size());
  double seconds = static_cast<double>(v.size() - half) / sound::kRate;
  EXPECT_NEAR(crossings / seconds, 2000, 40);
  float peak = 0;
  for (size_t i = half; i < v.size(); ++i) peak = std::max(peak, std::fabs(v[i]));
  EXPECT_GT(peak, 0.24f);  // about -12 dBFS
  EXPECT_LT(peak, 0.30f);
}

TEST_F(Sound, ToneInsideOneBufferIsStillHeard) {
  sound::Push(6000, 440);
  sound::Push(9000, 0);  // 3 ms, between two callbacks
  std::vector<float> v = RenderUntil(40000);
  double energy = 0;
  for (float s : v) energy += s * s;
  EXPECT_GT(energy / sound::kRate, 0.25 * 0.25 * 0.002);
  EXPECT_EQ(v.back(), 0.0f);  // and it stops
}

TEST_F(Sound, SweepOfQuickStepsIsAChirp) {
  for (int i = 0; i <= 2000; ++i) sound::Push(i * 100, 2000 + i);
  sound::Push(200100, 0);
  std::vector<float> v = RenderUntil(200000);
  size_t tenth = v.size() / 10;
  int low = Crossings(v, 0, tenth), high = Crossings(v, v.size() - tenth, v.size());
  double seconds = static_cast<double>(tenth) / sound::kRate;
  EXPECT_NEAR(low / seconds, 2 * 2100, 150);
  EXPECT_NEAR(high / seconds, 2 * 3900, 150);
}

TEST_F(Sound, BeepIsShort) {
  sound::Push(0, sound::kBeepEvent);
  std::vector<float> v = RenderUntil(300000);
  size_t at90 = sound::kRate * 90 / 1000, at120 = sound::kRate * 120 / 1000;
  EXPECT_NEAR(Crossings(v, 0, at90) / 0.09, 2000, 50);
  EXPECT_EQ(Crossings(v, at120, v.size()), 0);
  EXPECT_EQ(v.back(), 0.0f);
}

TEST_F(Sound, LongSilenceLetsTheDeviceGo) {
  sound::Push(0, 500);
  sound::Push(50000, 0);
  RenderUntil(sound::kIdleCloseMicros / 2);
  EXPECT_FALSE(sound::state.idle);  // a short pause keeps it
  RenderUntil(sound::kIdleCloseMicros + 200000, sound::kIdleCloseMicros / 2);
  EXPECT_TRUE(sound::state.idle);
  sound::Push(sound::kIdleCloseMicros + 300000, 440);  // the next sound wants it back
  EXPECT_FALSE(sound::state.idle);
}

}  // namespace
}  // namespace host
