#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/Quor_Data.h"
#include "engine/Uti_Profile.h"
#include "platform/os/Memory.h"

// The profile memory at a restart: every parameter change reserves it again.
// The default simulated set-up asks 387-byte records x 2,097,152 profiles.
// Reference: a plain lazy mmap + munmap of the same size; for scale, the
// populated mapping that the reservation used to be.
namespace {

constexpr std::int64_t Record_Bytes = 387;
constexpr std::int64_t Default_Profiles = 2097152;
constexpr std::int64_t Default_Size = Record_Bytes * Default_Profiles;

void Release_Profile_Memory() {
  if (Q.Ptr_Mem_Pro_Base != nullptr) os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
  Q.Ptr_Mem_Pro_Base = nullptr;
  Q.Ptr_Mem_Pro_Max = nullptr;
}

// Records written from the start of the memory, as profiles arrive.
void Write_Records(std::int64_t n) {
  std::uint8_t* p = Q.Ptr_Mem_Pro_Base;
  for (std::int64_t i = 0; i < n; ++i, p += Record_Bytes) {
    std::memset(p, 0x5A, Record_Bytes);
    p[0] = static_cast<std::uint8_t>(Record_Bytes);
    p[1] = static_cast<std::uint8_t>(Record_Bytes >> 8);
  }
  benchmark::ClobberMemory();
}

// Resident set of the process in MB (/proc/self/statm, second field).
double Resident_MB() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  long long size = 0, resident = 0;
  const bool ok = f != nullptr && std::fscanf(f, "%lld %lld", &size, &resident) == 2;
  if (f != nullptr) std::fclose(f);
  return ok ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20) : -1;
}

// A restart: the memory of the first start is held, and Allocate_memory is
// asked for the same size again. Arg: records written before each restart.
void BM_Restart_Reservation(benchmark::State& state) {
  const std::int64_t written = state.range(0);
  if (Uti::Allocate_memory(Default_Size) != 0) {
    state.SkipWithError("no memory for the default set-up");
    return;
  }
  for (auto _ : state) {
    if (written > 0) {
      state.PauseTiming();
      Write_Records(written);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(Uti::Allocate_memory(Default_Size));
  }
  Release_Profile_Memory();
}
BENCHMARK(BM_Restart_Reservation)->Arg(0)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
// Writing the records between the timed restarts takes far longer than the
// restarts: a fixed count keeps the run short.
BENCHMARK(BM_Restart_Reservation)->Arg(1000)->Arg(100000)->Iterations(20)->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)->ReportAggregatesOnly(true);

// The reference: a plain lazy mapping of the same size, made and given back
// (after the same records were written into it). Arg: records written.
void BM_Plain_Mmap_Munmap(benchmark::State& state) {
  const std::int64_t written = state.range(0);
  for (auto _ : state) {
    void* p = mmap(nullptr, Default_Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    benchmark::DoNotOptimize(p);
    if (p == MAP_FAILED) {
      state.SkipWithError("mmap failed");
      break;
    }
    if (written > 0) {
      state.PauseTiming();
      std::memset(p, 0x5A, static_cast<std::size_t>(written * Record_Bytes));
      benchmark::ClobberMemory();
      state.ResumeTiming();
    }
    munmap(p, Default_Size);
  }
}
BENCHMARK(BM_Plain_Mmap_Munmap)->Arg(0)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Plain_Mmap_Munmap)->Arg(1000)->Arg(100000)->Iterations(20)->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)->ReportAggregatesOnly(true);

// What a restart cost when the reservation populated its pages.
void BM_Populated_Mmap_Munmap(benchmark::State& state) {
  for (auto _ : state) {
    void* p = mmap(nullptr, Default_Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    benchmark::DoNotOptimize(p);
    if (p != MAP_FAILED) munmap(p, Default_Size);
  }
}
BENCHMARK(BM_Populated_Mmap_Munmap)->Unit(benchmark::kMillisecond)->Iterations(5);

// Resident set over what it was before the reservation: after reserving the
// default set-up, after writing N records into it, and after the restart that
// follows. Arg: N.
void BM_Resident_After_Records(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  double reserved = 0, written = 0, restarted = 0;
  for (auto _ : state) {
    const double before = Resident_MB();
    if (Uti::Allocate_memory(Default_Size) != 0) {
      state.SkipWithError("no memory for the default set-up");
      return;
    }
    reserved = Resident_MB() - before;
    Write_Records(n);
    written = Resident_MB() - before;
    Uti::Allocate_memory(Default_Size);
    restarted = Resident_MB() - before;
    Release_Profile_Memory();
  }
  state.counters["records_MB"] = static_cast<double>(n * Record_Bytes) / (1 << 20);
  state.counters["reserved_MB"] = reserved;
  state.counters["written_MB"] = written;
  state.counters["restarted_MB"] = restarted;
}
BENCHMARK(BM_Resident_After_Records)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(Default_Profiles)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
