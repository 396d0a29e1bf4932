// The baseline every benchmark here is measured against: a plain memcpy of
// the bytes a kernel produces, to a destination that does not share the
// source's page offset; and the kernels, each registered beside its copy.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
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

// A drawing kernel and what it produces.
struct Kernel {
  const char* name;
  size_t bytes;          // what the kernel produces: a frame, video memory or a dump
  void (*setUp)();       // once, untimed
  void (*beforeEach)();  // untimed; null: nothing
  void (*run)();
};

inline void RunKernel(benchmark::State& st, const Kernel& k) {
  k.setUp();
  // Timed here as well, around the kernel alone, for a plain ratio (the
  // library's own times are not within reach of the benchmark).
  std::chrono::steady_clock::duration spent{};
  for (auto _ : st) {
    if (k.beforeEach) {
      st.PauseTiming();
      k.beforeEach();
      st.ResumeTiming();
    }
    auto start = std::chrono::steady_clock::now();
    k.run();
    benchmark::ClobberMemory();
    spent += std::chrono::steady_clock::now() - start;
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * k.bytes));
  const double seconds = std::chrono::duration<double>(spent).count() / static_cast<double>(st.iterations());
  st.counters["ratio_to_memcpy"] = seconds / CopySeconds(k.bytes);
}

// Each kernel, then NAME/memcpy/BYTES: the copy of what it produces.
template <size_t N>
void RegisterKernels(const Kernel (&kernels)[N]) {
  for (const Kernel& k : kernels) {
    benchmark::RegisterBenchmark(k.name, &RunKernel, k);
    benchmark::RegisterBenchmark((std::string(k.name) + "/memcpy/" + std::to_string(k.bytes)).c_str(), &RunCopy,
                                 k.bytes);
  }
}

// Google Benchmark's run of everything registered, inside a headless session
// begun by the caller; the exit code.
inline int RunRegistered(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
