#include <benchmark/benchmark.h>

#include <vector>

#include "platform/os/Numeric.h"

// Rounding runs for every decoded value of every profile: it must stay cheap.
static void BM_Round_Int32(benchmark::State& state) {
  std::vector<double> values(4096);
  for (size_t i = 0; i < values.size(); ++i) values[i] = (static_cast<double>(i) - 2048.0) * 0.37;
  for (auto _ : state) {
    int64_t sum = 0;
    for (double v : values) sum += os::Round<int32_t>(v);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_Round_Int32);
