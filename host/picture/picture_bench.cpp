// The picture path of the window and the page, each step against a memcpy of the bytes it
// writes: composing the frame in colours, composing a blink phase, finding
// what changed, and scaling to a full-HD picture in the three scalings.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/picture/picture.h"

namespace {

using host::Scaling;
using host::picture::Rect;

host::Screen TextScreen() {
  host::Screen s;
  s.width = 640;
  s.height = 200;
  for (int i = 0; i < 16; ++i) s.palette[i] = 0x0F1F2Fu * static_cast<uint32_t>(i);
  s.pixels.resize(640 * 200);
  for (size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = static_cast<uint8_t>((i * 7 + i / 640) & 15);
  s.cursor = host::Cursor{true, 10, 5, 6, 7};
  return s;
}

void Memcpy(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0));
  // The copy lands 1 KiB off the source's page offset: two big blocks at the
  // same offset slow each other's loads and stores, which no kernel here has.
  std::vector<uint8_t> from(bytes, 1), to(bytes + 1024);
  for (auto _ : state) {
    std::memcpy(to.data() + 1024, from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

void Compose(benchmark::State& state) {
  host::Screen s = TextScreen();
  std::vector<uint32_t> out;
  for (auto _ : state) {
    host::picture::Compose(s, host::picture::Phase{true, true}, out);
    benchmark::DoNotOptimize(out.data());
  }
}

void ComposePhase(benchmark::State& state) {
  host::Screen s = TextScreen();
  std::vector<uint32_t> out;
  host::picture::Compose(s, host::picture::Phase{true, true}, out);
  bool on = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(host::picture::ComposePhase(s, host::picture::Phase{on, true}, out));
    on = !on;
  }
}

void Changed(benchmark::State& state) {
  host::Screen s = TextScreen();
  std::vector<uint32_t> a, b;
  host::picture::Compose(s, host::picture::Phase{true, true}, a);
  host::picture::Compose(s, host::picture::Phase{false, true}, b);
  for (auto _ : state) benchmark::DoNotOptimize(host::picture::Changed(a, b, 640, 200));
}

void Scale(benchmark::State& state) {
  const auto mode = static_cast<Scaling>(state.range(0));
  host::Screen s = TextScreen();
  std::vector<uint32_t> frame;
  host::picture::Compose(s, host::picture::Phase{true, true}, frame);
  const int ow = 1920, oh = 1080;
  Rect picture = host::picture::Fit(640, 200, 4.0 / 3.0, false, ow, oh, mode);
  std::vector<uint32_t> out(static_cast<size_t>(ow) * oh);
  host::picture::Scaler scaler;
  host::picture::Prepare(scaler, mode, 640, 200, picture);
  for (auto _ : state) {
    host::picture::Scale(scaler, frame.data(), Rect{0, 0, 640, 200}, out.data(), ow);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(picture.w) * picture.h * 4;
}

constexpr int64_t kFrameBytes = 640 * 200 * 4;

}  // namespace

BENCHMARK(Compose);
BENCHMARK(Memcpy)->Name("Compose/memcpy")->Arg(kFrameBytes);
BENCHMARK(ComposePhase);
BENCHMARK(Changed);
BENCHMARK(Memcpy)->Name("Changed/memcpy")->Arg(kFrameBytes);
BENCHMARK(Scale)->Name("Scale/sharp")->Arg(static_cast<int>(Scaling::Sharp));
BENCHMARK(Memcpy)->Name("Scale/sharp/memcpy")->Arg(1440 * 1080 * 4);
BENCHMARK(Scale)->Name("Scale/integer")->Arg(static_cast<int>(Scaling::Integer));
BENCHMARK(Memcpy)->Name("Scale/integer/memcpy")->Arg(1280 * 1000 * 4);
BENCHMARK(Scale)->Name("Scale/nearest")->Arg(static_cast<int>(Scaling::Nearest));
BENCHMARK(Memcpy)->Name("Scale/nearest/memcpy")->Arg(1280 * 960 * 4);
BENCHMARK_MAIN();
