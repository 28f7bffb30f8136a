// Appending 10,000,000 values to a CVectorLng and walking them, against a
// std::vector<int32_t> doing the same in the same run. Goal: within 1.5 times.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "common/util/vectors.h"

namespace {

constexpr int32_t kCount = 10'000'000;

void Append(CVectorLng& v) {
  // The index rises by one from 1, so each setItem writes just past the item before it, which
  // makes this the counterpart of push_back.
  for (int32_t i = 1; i <= kCount; ++i) v.setItem(i, i);
}

void Append(std::vector<int32_t>& v) {
  for (int32_t i = 1; i <= kCount; ++i) v.push_back(i);
}

int64_t Walk(const CVectorLng& v) {
  CVectorLngWalker walker(v);
  // The sum needs 64 bits: 1 to 10,000,000 adds up to 50,000,005,000,000, far beyond an int32_t.
  int64_t sum = 0;
  int32_t value = 0;
  while (walker.More(value)) sum += value;
  return sum;
}

int64_t Walk(const std::vector<int32_t>& v) {
  int64_t sum = 0;
  for (int32_t value : v) sum += value;
  return sum;
}

template <class V>
void BM_AppendAndWalk(benchmark::State& state) {
  for (auto _ : state) {
    // A new vector for each iteration, so that growing from empty and freeing at the end of the
    // body are both timed.
    V v;
    Append(v);
    benchmark::DoNotOptimize(Walk(v));
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

// The two halves apart, for a closer look.
template <class V>
void BM_Append(benchmark::State& state) {
  for (auto _ : state) {
    V v;
    Append(v);
    // Handing out the address keeps the compiler from dropping appends whose result nothing reads.
    benchmark::DoNotOptimize(&v);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

template <class V>
void BM_Walk(benchmark::State& state) {
  // Filled once before the loop, so the time taken is the walk's alone.
  V v;
  Append(v);
  for (auto _ : state) benchmark::DoNotOptimize(Walk(v));
  state.SetItemsProcessed(state.iterations() * kCount);
}

}  // namespace

BENCHMARK(BM_AppendAndWalk<CVectorLng>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendAndWalk<std::vector<int32_t>>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Append<CVectorLng>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Append<std::vector<int32_t>>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk<CVectorLng>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk<std::vector<int32_t>>)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
