/*
 * Times writing, reading, text export and gate extraction of a synthetic recording, each paired
 * with a simpler reference doing comparable work. Set_Up rebuilds the recording in the profile
 * memory of the shared state Q and sets the directory and file name, so a benchmark does not
 * depend on an earlier one having run. The read benchmarks write their own input file before the
 * timed loop. The extraction pair goes through Set_Up_Cut, because cutting in place consumes the
 * recording. A static object removes the files when the program exits.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "datafiles/Disk.h"
#include "datafiles/Disk_Read.h"
#include "engine/Compute.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Uti_Profile.h"
#include "platform/os/Binary_File.h"

// The measurement-file writer and reader on a recording of 1000-gate velocity
// profiles (1,019-byte records; QUOR_BENCH_RECORDS of them, 1,000,000 unless
// set, in blocks of 10,000), each beside a plain copy of the same bytes: one
// write of the memory to a file of the same directory (TMPDIR or /tmp), one
// read of that file into memory reserved the same way. The text export of
// 10,000 such records is set beside the same cells formatted by
// Compute::Calibre_Value into memory. The extraction of gates 101 to 600 of
// every record, in place, is set beside a plain move of the bytes it keeps
// (frame and gates 101 to 600) to the same packed places; both figures count
// the kept bytes. The files are removed at the end.
namespace {

constexpr int32_t Gates = 1000;
constexpr int32_t Record_Length = 2 + 3 + Gates + 2 + 12;  // 1,019
constexpr int64_t Block_Records = 10000;
constexpr int64_t Text_Records = 10000;

int64_t Records() {
  const char* n = std::getenv("QUOR_BENCH_RECORDS");
  // Text that is not a number gives 0 and, like a negative count, falls back to the default.
  const long long v = n != nullptr ? std::atoll(n) : 0;
  return v > 0 ? v : 1000000;
}

std::string Dir() {
  // An empty TMPDIR counts as unset. The slash is added here because callers append the file name
  // directly.
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/";
}
// The process number keeps two runs in the same directory from sharing files.
std::string Stem() { return "quor_bench_datafiles_" + std::to_string(getpid()); }

// The profile memory holding Count records in blocks of Block_Records.
void Fill_Memory(int64_t Count) {
  if (Uti::Allocate_memory(Count * Record_Length) != 0) std::abort();
  uint8_t* p = Q.Ptr_Mem_Pro_Base;
  for (int64_t i = 0; i < Count; ++i) {
    const int32_t b = static_cast<int32_t>(i / Block_Records) + 1;
    if (i % Block_Records == 0) {
      Q.Block_Info[b].Start_Address = p;
      // Profiles count from 1 over the whole recording: block 2 starts at profile 10,001.
      Q.Block_Info[b].No_Start_Profile = static_cast<int32_t>(i + 1);
      Q.Block_Info[b].Nb_Profiles = 0;
    }
    const uint16_t L = Record_Length, n = Gates, Block = static_cast<uint16_t>(b);
    const uint32_t Stamp = static_cast<uint32_t>(i * 10);
    std::memcpy(p, &L, 2);
    std::memcpy(p + 2, &n, 2);
    p[4] = 0;
    for (int32_t k = 0; k < Gates; ++k) p[5 + k] = static_cast<uint8_t>(k + i);
    // The closing 14 bytes, for L = 1019: zeros at 1005, the stamp at 1007, the block number at
    // 1011, zeros at 1013 to 1015, the 1 at 1016 and the length again at 1017.
    std::memset(p + L - 14, 0, 2);
    std::memcpy(p + L - 12, &Stamp, 4);
    std::memcpy(p + L - 8, &Block, 2);
    std::memset(p + L - 6, 0, 3);
    p[L - 3] = 1;
    std::memcpy(p + L - 2, &L, 2);
    p += L;
    Q.Block_Info[b].Nb_Profiles += 1;
    Q.Block_Info[b].End_Address = p - 1;
  }
}

void Set_Up(int64_t Count) {
  static bool Parameters = false;
  if (!Parameters) {
    Parameter::Read_Default_Parameters_Fct();
    Q.Nb_Gates = Gates;
    for (int c = 1; c <= 10; ++c) Parameter::Write_Para_Fct(Q.Channels_Para_Fct, c);
    Parameters = true;
  }
  // Clears entries left by a longer recording: after 1,000,000 records in 100 blocks, the 10,000
  // text records fill block 1 only.
  for (int32_t b = 1; b <= Nb_Blocks_Max; ++b) Q.Block_Info[b] = TBlock_Info{};
  Fill_Memory(Count);
  Q.Batch_Process_In_Progress = true;
  // Cleanup builds the names it deletes from the same Dir() and Stem(), so they must change
  // together.
  Q.Last_Used_Directory = Dir();
  Q.Last_Used_FileName = Stem();
}

void Bytes_Rate(benchmark::State& state, int64_t Bytes) {
  state.SetBytesProcessed(state.iterations() * Bytes);
  // The library divides a rate counter by the measured time, so the total over the iterations goes
  // in: 3 passes of 1,019 MB in 2 s give 1528.5 MB/s. One MB is 1,000,000 bytes here.
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(Bytes) / 1e6 * static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate);
}

void BM_Record_Measure(benchmark::State& state) {
  Set_Up(Records());
  Q.Record_Format = 1;
  for (auto _ : state) Disk::Record_Measure();
  Bytes_Rate(state, Records() * Record_Length);
}

void BM_Plain_Write(benchmark::State& state) {
  Set_Up(Records());
  const int64_t Bytes = Records() * Record_Length;
  for (auto _ : state) {
    os::Binary_File f;
    f.Rewrite(Dir() + Stem() + "_plain.bin");
    f.Write(Q.Ptr_Mem_Pro_Base, Bytes);
    f.Close();
  }
  Bytes_Rate(state, Bytes);
}

void BM_Read_Measure(benchmark::State& state) {
  Set_Up(Records());
  Q.Record_Format = 1;
  // Recorded once before the loop, so that only reading is timed.
  Disk::Record_Measure();
  for (auto _ : state)
    if (Disk::Read_Measure(0) != 0) state.SkipWithError("Read_Measure failed");
  Bytes_Rate(state, Records() * Record_Length);
}

void BM_Plain_Read(benchmark::State& state) {
  Set_Up(Records());
  const int64_t Bytes = Records() * Record_Length;
  const std::string Name = Dir() + Stem() + "_plain.bin";
  os::Write_File_Atomic(Name, Q.Ptr_Mem_Pro_Base, Bytes);
  for (auto _ : state) {
    // Reserved inside the loop so its cost is part of the reference. The base pointer is taken
    // from Q again afterwards, as it may have moved.
    if (Uti::Allocate_memory(Bytes) != 0) std::abort();
    os::Binary_File f;
    f.Open_Read(Name);
    f.Read(Q.Ptr_Mem_Pro_Base, Bytes);
  }
  Bytes_Rate(state, Bytes);
}

void BM_Text_Export(benchmark::State& state) {
  Set_Up(Text_Records);
  Q.Record_Format = 2;
  for (auto _ : state) Disk::Record_Measure();
  state.counters["cells/s"] =
      benchmark::Counter(static_cast<double>(Text_Records * Gates) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void BM_Calibre_Value_Cells(benchmark::State& state) {
  Set_Up(Text_Records);
  std::string Out;
  for (auto _ : state) {
    Out.clear();
    const uint8_t* p = Q.Ptr_Mem_Pro_Base;
    for (int64_t r = 0; r < Text_Records; ++r, p += Record_Length)
      for (int32_t k = 0; k < Gates; ++k) {
        double v;
        // Gate indexes count from 0 here, starting at p + 5, just after the length, gate count and
        // type byte.
        Out += Compute::Calibre_Value(v, p + 5, k, 0);
        Out += '\t';
      }
    benchmark::DoNotOptimize(Out.data());
  }
  state.counters["cells/s"] =
      benchmark::Counter(static_cast<double>(Text_Records * Gates) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

constexpr int32_t Cut_First_Gate = 101, Cut_Last_Gate = 600;
// Both limits are kept: 600 - 101 + 1 = 500 gates. With the 19 other bytes of a record that makes
// 519.
constexpr int32_t Cut_Gates = Cut_Last_Gate - Cut_First_Gate + 1;
constexpr int32_t Cut_Record_Length = Record_Length - Gates + Cut_Gates;  // 519

// A fresh recording (the cut works in place) and channel 1's 1000 gates.
void Set_Up_Cut() {
  Set_Up(Records());
  // Runs on the first call only, before any extraction, and keeps a copy of the channel parameters
  // with 1000 gates. The copy is put back on later calls, since an extraction leaves 500 gates in
  // Q.
  static const auto Para = [] {
    Q.Nb_Gates = Gates;
    Parameter::Write_Para_Fct(Q.Channels_Para_Fct, 1);
    return Q.Channels_Para_Fct;
  }();
  Q.Channels_Para_Fct = Para;
  Q.Extract_Flt_Flag = 1;
  Q.Flt_First_Gate = Cut_First_Gate;
  Q.Flt_Last_Gate = Cut_Last_Gate;
  // The profile, block and channel ranges span the whole recording, so only the gate limits cut
  // anything.
  Q.Flt_First_Profile = 1;
  Q.Flt_Last_Profile = static_cast<int32_t>(Records());
  Q.Flt_First_Block = 1;
  Q.Flt_Last_Block = Nb_Blocks_Max;
  Q.Flt_First_Channel = 1;
  Q.Flt_Last_Channel = 10;
}

void BM_Extract_Gates(benchmark::State& state) {
  for (auto _ : state) {
    // Refilling the memory touches the whole recording and would swamp the extraction, so it is
    // kept out of the time.
    state.PauseTiming();
    Set_Up_Cut();
    state.ResumeTiming();
    if (Disk::Filter_Data_Profiles() != 0) state.SkipWithError("Filter_Data_Profiles failed");
  }
  // Checked once, after the last pass: a run that lost records or kept another number of gates is
  // reported as an error, not as a speed.
  if (Q.Nb_Profiles_Max != Records() || Q.Nb_Gates != Cut_Gates) state.SkipWithError("wrong extraction");
  Bytes_Rate(state, Records() * Cut_Record_Length);
}

void BM_Plain_Move_Kept(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Set_Up_Cut();
    state.ResumeTiming();
    const uint8_t* r = Q.Ptr_Mem_Pro_Base;
    uint8_t* w = Q.Ptr_Mem_Pro_Base;
    const int64_t n = Records();
    // Going forward is required: w advances 519 bytes per record and r 1019, so writing never
    // reaches a record still to be read.
    for (int64_t i = 0; i < n; ++i, r += Record_Length, w += Cut_Record_Length) {
      std::memmove(w, r, 5);
      // Source and target can overlap, which memcpy does not allow: in the first record bytes 105
      // to 604 go to 5 to 504.
      std::memmove(w + 5, r + 5 + Cut_First_Gate - 1, Cut_Gates);
      std::memmove(w + 5 + Cut_Gates, r + 5 + Gates, Record_Length - 5 - Gates);
    }
    benchmark::DoNotOptimize(Q.Ptr_Mem_Pro_Base);
    benchmark::ClobberMemory();
  }
  Bytes_Rate(state, Records() * Cut_Record_Length);
}

struct Cleanup {
  ~Cleanup() {
    // Runs at normal program exit; std::abort skips it and leaves the files behind. Names that
    // were never created make unlink fail, which is ignored.
    for (const char* e : {".BDD", ".ADD", "_plain.bin"}) ::unlink((Dir() + Stem() + e).c_str());
  }
} cleanup;

}  // namespace

// Iterations are fixed because one pass handles about 1 GB by default; only the statistics over
// the three repetitions are printed.
BENCHMARK(BM_Record_Measure)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Plain_Write)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Read_Measure)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Plain_Read)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Text_Export)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Calibre_Value_Cells)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Extract_Gates)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Plain_Move_Kept)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
