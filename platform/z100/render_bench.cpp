// Benchmark of the Z-100's frame conversion: the planes to pixels alone (as
// the window and the page ask for it), in each kind of register; with the
// cells, none changed since the last read or every one; each beside a memcpy
// of the frame it produces, so that their times compare in one run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/test_api.h"
#include "platform/dos/dos.h"
#include "platform/z100/machine.h"
#include "platform/z100/z100.h"
#include "tests/bench/copy.h"

namespace {

constexpr size_t kFrameBytes = z100::kWidth * z100::kHeight;
constexpr uint16_t kPlaneBytes = 25 * z100::kRowBytes;

void Rom(uint8_t c) {
  dos::Regs r;
  r.setAl(c);
  dos::FarCall(z100::kRomConsoleOutput, r);
}

void Start() {
  z100::Reset();
  dos::Reset();
  z100::Install();
}

// Every cell a glyph in two colours: the decode's usual work.
void Text() {
  Start();
  Rom(0x1B), Rom('x'), Rom('1');
  for (int i = 0; i < 80 * 25; ++i) {
    if (i % 80 == 0) Rom(0x1B), Rom('Y'), Rom(static_cast<uint8_t>(32 + i / 80)), Rom(32);
    Rom(0x1B), Rom('m'), Rom(static_cast<uint8_t>('0' + i % 8)), Rom(static_cast<uint8_t>('0' + (i / 8 + 1) % 8));
    uint8_t ch = static_cast<uint8_t>(0x21 + i % 0xDE);
    Rom(ch == 0x1B ? '!' : ch);
  }
}

// Every cell two colours in no glyph's pattern: each one misses the index.
void TwoColourNoise() {
  Start();
  std::vector<uint8_t> plane(kPlaneBytes);
  uint32_t seed = 1;
  for (uint8_t& b : plane) b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  z100::OutPort(z100::kVideoPort, 0x00);
  z100::CopyToFar(z100::kPlane0, 0, plane.data(), kPlaneBytes);
}

struct Way {
  void (*setUp)();
  z100::Vectors vectors;
  bool cells;
  bool allChanged;  // every cell read again each time
};

void RunRender(benchmark::State& st, Way way) {
  way.setUp();
  if (!z100::UsePixelVectors(way.vectors)) {
    st.SkipWithError("the processor has no such registers");
    return;
  }
  host::Screen frame;
  frame.cellsWanted = way.cells;
  for (auto _ : st) {
    if (way.allChanged) z100::AllCellsChanged();
    z100::Render(frame);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kFrameBytes));
}

}  // namespace

int main(int argc, char** argv) {
  host::test::Begin();
  using z100::Vectors;
  benchmark::RegisterBenchmark("Render/z100-pixels/avx2", &RunRender, Way{&Text, Vectors::Avx2, false, false});
  benchmark::RegisterBenchmark("Render/z100-pixels/sse2", &RunRender, Way{&Text, Vectors::Sse2, false, false});
  benchmark::RegisterBenchmark("Render/z100-pixels/bytes", &RunRender, Way{&Text, Vectors::None, false, false});
  benchmark::RegisterBenchmark("Render/z100-text/cells-unchanged", &RunRender, Way{&Text, Vectors::Avx2, true, false});
  benchmark::RegisterBenchmark("Render/z100-text/cells-all-changed", &RunRender, Way{&Text, Vectors::Avx2, true, true});
  benchmark::RegisterBenchmark("Render/z100-noise/cells-all-changed", &RunRender,
                               Way{&TwoColourNoise, Vectors::Avx2, true, true});
  benchmark::RegisterBenchmark("Render/z100/memcpy/144000", &bench::RunCopy, kFrameBytes);
  const int code = bench::RunRegistered(argc, argv);
  host::test::End();
  return code;
}
