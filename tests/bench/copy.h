// The baseline every benchmark here is measured against: a plain memcpy of
// the bytes a kernel produces, to a destination that does not share the
// source's page offset.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

// The destination starts this far into its buffer: two buffers of the same
// large size land on the same page offset, and a copy between them can run
// several times slower than a copy normally does.
constexpr size_t kCopySkew = 1024;

// The seconds one memcpy of `bytes` takes: the best of several batches, so a
// stray interruption cannot make the kernels look cheap.
inline double CopySeconds(size_t bytes) {
  std::vector<uint8_t> from(bytes, 0x5A), to(bytes + kCopySkew);
  const int copies = static_cast<int>(std::max<size_t>(16, (64u << 20) / bytes / 5));
  double best = 1e9;
  for (int batch = 0; batch < 5; ++batch) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < copies; ++i) {
      std::memcpy(to.data() + kCopySkew, from.data(), bytes);
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
    }
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / copies);
  }
  return best;
}

// The copy as a benchmark of its own, beside the kernels in the same run.
inline void RunCopy(benchmark::State& st, size_t bytes) {
  std::vector<uint8_t> from(bytes, 0x5A), to(bytes + kCopySkew);
  for (auto _ : st) {
    std::memcpy(to.data() + kCopySkew, from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes));
}

}  // namespace bench
