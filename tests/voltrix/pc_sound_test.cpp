// The PC build's sounds as heard: the title and a roll played in the window
// front end with SDL's disk audio driver, its samples read back and each
// tone measured by its zero crossings, against the trace of the same run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/support/pictures.h"

namespace {

constexpr double kRate = 48000;  // the window's audio: 32-bit float, mono

std::vector<float> ReadSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<float> samples;
  float s;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
  return samples;
}

// A stretch of one pitch, or of a pitch that moves (a sweep): its start and
// length in milliseconds, its frequency at each end and over its whole.
struct Tone {
  double startMs, lengthMs, firstHz, lastHz, hz;
};

// Upward zero crossings, split where the sound stops (2 ms of zeros) and
// where the period changes from one to the next by more than a tenth (a
// quarter with `sweeps`: a sweep's own steps are small, its ends far apart).
std::vector<Tone> Tones(const std::vector<float>& s, bool sweeps) {
  const double jump = sweeps ? 4 : 10;
  std::vector<Tone> tones;
  std::vector<size_t> run;  // crossings of the current tone
  auto close = [&] {
    if (run.size() >= 5) {
      const double length = static_cast<double>(run.back() - run.front());
      // Four periods at each end: a period is a whole number of samples.
      const size_t n = run.size() - 1;
      const auto over = [&](size_t from) { return 4 * kRate / static_cast<double>(run[from + 4] - run[from]); };
      tones.push_back({run.front() * 1000 / kRate, length * 1000 / kRate, over(0), over(n - 4), n * kRate / length});
    }
    run.clear();
  };
  size_t zeros = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    zeros = s[i] == 0 ? zeros + 1 : 0;
    if (zeros == static_cast<size_t>(kRate / 500)) close();
    if (!(s[i - 1] < 0 && s[i] >= 0)) continue;
    if (run.size() >= 2) {
      const double last = static_cast<double>(run.back() - run[run.size() - 2]);
      if (std::abs(static_cast<double>(i - run.back()) - last) > last / jump) close();
    }
    run.push_back(i);
  }
  close();
  return tones;
}

// "MS tone HZ" and "MS sweep FROM TO LENGTH" lines of the trace, with the
// time the next line starts.
struct Traced {
  std::string what;
  long ms, hz, toHz, untilMs;
};
std::vector<Traced> Sounds(const std::string& trace) {
  std::vector<Traced> sounds;
  std::istringstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    Traced t{};
    words >> t.ms >> t.what >> t.hz >> t.toHz;
    if (!sounds.empty() && sounds.back().untilMs < 0) sounds.back().untilMs = t.ms;
    t.untilMs = -1;
    if (t.what == "tone" || t.what == "sweep") sounds.push_back(t);
  }
  return sounds;
}

// Lengths agree within a tenth and two buffers of the device and a bit.
void ExpectLength(double heard, double traced, const std::string& what) {
  EXPECT_NEAR(heard, traced, traced / 10 + 25) << what;
}

// What was heard, for a failure's message.
std::string Listing(const std::vector<Tone>& tones) {
  std::ostringstream out;
  for (const Tone& t : tones) {
    out << "\n  at " << t.startMs << " ms for " << t.lengthMs << " ms: " << t.hz << " Hz (" << t.firstHz << " to "
        << t.lastHz << ")";
  }
  return out.str();
}

TEST(PcSound, TitleTonesAndSweepsAsHeard) {
  const std::string dir = test_support::ScratchPath("pc-sound");
  const std::string audio = dir + ".raw", trace = dir + ".trace", script = dir + ".script";
  std::remove(audio.c_str());
  std::remove(trace.c_str());
  // The title's four tones; the sweeps of player entry; a roll's six clicks.
  // The window keeps its settings beside the test's files, not the user's;
  // SDL's disk driver keeps a few blocks of its own to the end, which a
  // leak-checking build would count as the program's.
  std::ofstream(script) << "key 1\ntype ann\nkey Enter\ndice 1 2 3 4 6 6\nkey Space\nwait 2500\nkey q\n";
  const std::string command = "cd " + testing::TempDir() + " && XDG_CONFIG_HOME=" + dir +
                              "-config ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk"
                              " SDL_DISKAUDIOFILE=" + audio + " timeout 60 " VOLTRIX_PC_EXE
                              " --window --hold=0 --data-dir=. --script=" + script + " --trace=" + trace +
                              " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  const std::vector<float> samples = ReadSamples(audio);
  if (samples.empty()) {
    GTEST_SKIP() << "no samples from SDL's disk audio driver (SDL2 or its disk driver is missing; the run gave "
                 << status << ")";
  }
  ASSERT_EQ(status, 0);
  const std::string traceText = test_support::ReadFile(trace);
  const std::vector<Traced> traced = Sounds(traceText);
  ASSERT_GE(traced.size(), 4u + 4u);
  SCOPED_TRACE("the trace:\n" + traceText + "heard, tone by tone:" + Listing(Tones(samples, false)) +
               "\nheard, sweeps whole:" + Listing(Tones(samples, true)));

  // The title: 100, 500, 1000 and 1500 Hz one after another, each as long as
  // the trace has it but the first, which starts while the device opens.
  const std::vector<Tone> tones = Tones(samples, false);
  ASSERT_GE(tones.size(), 4u);
  const long title[] = {100, 500, 1000, 1500};
  for (int i = 0; i < 4; ++i) {
    const std::string what = "title tone " + std::to_string(title[i]);
    ASSERT_EQ(traced[i].what, "tone") << what;
    ASSERT_EQ(traced[i].hz, title[i]) << what;
    EXPECT_NEAR(tones[i].hz, title[i], title[i] / 50.0) << what;
    if (i == 0) continue;
    ExpectLength(tones[i].lengthMs, static_cast<double>(traced[i].untilMs - traced[i].ms), what);
    ExpectLength(tones[i].startMs - tones[i - 1].startMs, static_cast<double>(traced[i].ms - traced[i - 1].ms),
                 what + ", from the tone before");
  }

  // The sweeps of player entry, rising and falling between 2000 and 4000 Hz.
  const std::vector<Tone> runs = Tones(samples, true);
  std::vector<Tone> heardSweeps;
  for (const Tone& t : runs) {
    if (t.firstHz > 1800 && t.lastHz > 1800) heardSweeps.push_back(t);
  }
  std::vector<Traced> sweeps;
  for (const Traced& t : traced) {
    if (t.what == "sweep") sweeps.push_back(t);
  }
  ASSERT_EQ(sweeps.size(), 4u);
  ASSERT_EQ(heardSweeps.size(), sweeps.size());
  for (size_t i = 0; i < sweeps.size(); ++i) {
    const std::string what = "sweep " + std::to_string(i + 1) + " from " + std::to_string(sweeps[i].hz);
    EXPECT_NEAR(heardSweeps[i].firstHz, sweeps[i].hz, sweeps[i].hz / 10.0) << what;
    EXPECT_NEAR(heardSweeps[i].lastHz, sweeps[i].toHz, sweeps[i].toHz / 10.0) << what;
    ExpectLength(heardSweeps[i].lengthMs, static_cast<double>(sweeps[i].untilMs - sweeps[i].ms), what);
  }

  // The roll: six clicks of 100 ms, 50 and 100 Hz in turn, after the sweeps.
  std::vector<Tone> clicks;
  for (const Tone& t : runs) {
    if (t.startMs > heardSweeps.back().startMs && t.hz < 120) clicks.push_back(t);
  }
  ASSERT_GE(clicks.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const double hz = i % 2 ? 100 : 50;
    EXPECT_NEAR(clicks[i].hz, hz, hz / 20) << "click " << i + 1;
    ExpectLength(clicks[i].lengthMs, 100 - 1000 / hz, "click " + std::to_string(i + 1));  // crossing to crossing
  }
}

}  // namespace
