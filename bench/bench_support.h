#pragma once
// What every benchmark program shares: a count of the process's heap allocations (so a
// benchmark can say how many one frame makes) and a main() that runs the benchmarks through a
// reporter closing with our median, the baseline's and the goals. Include once, in the
// program's only source file.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace qv::bench {
// Stays 0 under the address sanitizer, which keeps the allocator to itself.
inline std::atomic<std::uint64_t> allocations{0};
inline std::uint64_t Allocations() { return allocations.load(std::memory_order_relaxed); }

// One row of ./bench.sh's closing table: the goal, our figure, the baseline's, their ratio,
// what the goal asks and whether it holds ("-" where a column has nothing to say).
inline void Summary(const std::string& goal, const std::string& ours, const std::string& baseline,
                    const std::string& ratio, const std::string& wanted, const char* verdict) {
  std::printf("summary: %s\t%s\t%s\t%s\t%s\t%s\n", goal.c_str(), ours.c_str(), baseline.c_str(), ratio.c_str(),
              wanted.c_str(), verdict);
}
inline const char* Met(bool ok) { return ok ? "met" : "NOT MET"; }
inline std::string Fmt(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

template <class Reporter>
int RunWith(int argc, char** argv, Reporter& reporter) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
}  // namespace qv::bench

#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t n) {
  qv::bench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The compiler cannot see that the new above takes its memory from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif
