#include <benchmark/benchmark.h>

#include "widgets/Nv_MathCompo.h"
#include "widgets/Nv_Timer.h"

// Every Add sums the whole window again: the longest window is the worst case.
static void BM_Stat_Add_Full_Window(benchmark::State& state) {
  TNv_StatValue_V1 stat;
  stat.SetLength(Nv_MathCompo::Nb_Max_Value);
  for (int i = 0; i < Nv_MathCompo::Nb_Max_Value; ++i) stat.Add(1480.0 + (i % 37) * 0.25);
  double v = 1480.0;
  for (auto _ : state) {
    stat.Add(v);
    v += 0.125;
    benchmark::DoNotOptimize(stat.Sigma());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Stat_Add_Full_Window);

// One reading of a running stopwatch on the machine's clock.
static void BM_Timer_Get_Delta_Time_us(benchmark::State& state) {
  TNv_Timer_V2 timer;
  timer.Start();
  for (auto _ : state) benchmark::DoNotOptimize(timer.Get_Delta_Time_us());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Timer_Get_Delta_Time_us);
