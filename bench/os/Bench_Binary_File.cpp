#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/Binary_File.h"
#include "platform/os/Buffered_File.h"

// A data file read and written through the buffered reader and writer, in
// 4-byte fields and in 1 KB records, against plain read/write calls of the
// same bytes in blocks of the same size. The file is QUOR_BENCH_FILE_MB
// megabytes (1024 unless set), in TMPDIR or /tmp, removed at the end.
// Both files stay in the page cache, where the layer's own cost shows most:
// the reads read a file written once, the writes write over one (writing a
// new file adds the page cache's allocation of pages to both sides, which
// varied by more than 50 % from pass to pass on the development machine). A
// warm-up and repetitions (medians) smooth out the rest. One run takes about
// a minute with 1 GB.
//
// The "_Disk" variants measure what a user sees with a file that is not in
// memory: each read pass starts with the file dropped from the page cache,
// and each write pass ends when the bytes are on the disk (fdatasync).
namespace {

constexpr std::int64_t Block = os::Buffered_Block_Bytes;
constexpr std::int64_t Record = 1024;

std::int64_t File_Bytes() {
  const char* mb = std::getenv("QUOR_BENCH_FILE_MB");
  const long long n = mb != nullptr ? std::atoll(mb) : 0;
  return (n > 0 ? n : 1024) << 20;
}

// The two files of the run: one read (written once, before the first read),
// one written over and over.
class Bench_Files {
 public:
  Bench_Files() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp";
    const std::string stem = dir + "/quor_bench_" + std::to_string(getpid());
    source_ = stem + "_source.bin";
    target_ = stem + "_target.bin";
  }
  ~Bench_Files() {
    ::unlink(source_.c_str());
    ::unlink(target_.c_str());
  }

  const std::string& Source() { return Written(source_, source_written_); }
  const std::string& Target() { return Written(target_, target_written_); }

 private:
  // The file at its full size, written once.
  static const std::string& Written(const std::string& path, bool& done) {
    if (!done) {
      std::vector<std::uint8_t> block(Block);
      for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 13);
      os::Binary_File f;
      f.Rewrite(path);
      for (std::int64_t n = 0; n < File_Bytes(); n += Block) f.Write(block.data(), Block);
      f.Close();
      done = true;
    }
    return path;
  }

  std::string source_, target_;
  bool source_written_ = false, target_written_ = false;
};

Bench_Files& Files() {
  static Bench_Files files;
  return files;
}

void Passes(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->MinWarmUpTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
}

// Drops the file's pages from the page cache (they are clean: written and
// synced once), so that the next read comes from the disk.
void Drop_From_Cache(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

void Sync_To_Disk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fdatasync(fd);
  ::close(fd);
}

void Disk_Passes(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
}


// Where a pass finds the file: in the page cache, or on the disk (dropped
// from the cache before a read pass, synced after a write pass).
enum class Where { Cache, Disk };

// Times Pass once per iteration on the file at Path.
template <class F>
void Run_Passes(benchmark::State& state, const std::string& path, Where where, bool writes, F&& pass) {
  for (auto _ : state) {
    if (where == Where::Disk && !writes) {
      state.PauseTiming();
      Drop_From_Cache(path);
      state.ResumeTiming();
    }
    pass();
    if (where == Where::Disk && writes) Sync_To_Disk(path);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * File_Bytes());
}

// ---- Reading -----------------------------------------------------------------------------------

void Plain_Read(benchmark::State& state, Where where) {
  const std::string& path = Files().Source();
  std::vector<std::uint8_t> block(Block);
  Run_Passes(state, path, where, false, [&] {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::int64_t total = 0;
    for (ssize_t n; (n = ::read(fd, block.data(), Block)) > 0;) total += n;
    ::close(fd);
    benchmark::DoNotOptimize(total);
  });
}

void Buffered_Read_Fields(benchmark::State& state, Where where) {
  const std::string& path = Files().Source();
  const std::int64_t fields = File_Bytes() / 4;
  Run_Passes(state, path, where, false, [&] {
    os::Buffered_Reader r;
    r.Open(path);
    std::uint32_t sum = 0;
    for (std::int64_t i = 0; i < fields; ++i) sum += r.Read<std::uint32_t>();
    r.Close();
    benchmark::DoNotOptimize(sum);
  });
}

void Buffered_Read_Records(benchmark::State& state, Where where) {
  const std::string& path = Files().Source();
  std::vector<std::uint8_t> record(Record);
  Run_Passes(state, path, where, false, [&] {
    os::Buffered_Reader r;
    r.Open(path);
    while (!r.Eof()) {
      r.Read(record);
      benchmark::ClobberMemory();
    }
    r.Close();
  });
}

// Records decoded where they lie in the reader's block (no copy).
void Buffered_Take_Records(benchmark::State& state, Where where) {
  const std::string& path = Files().Source();
  Run_Passes(state, path, where, false, [&] {
    os::Buffered_Reader r;
    r.Open(path);
    std::uint8_t sum = 0;
    while (!r.Eof()) sum += r.Take(Record)[Record - 1];
    r.Close();
    benchmark::DoNotOptimize(sum);
  });
}

// ---- Writing -----------------------------------------------------------------------------------

void Plain_Write(benchmark::State& state, Where where) {
  std::vector<std::uint8_t> block(Block, 0x5A);
  const std::string& path = Files().Target();
  Run_Passes(state, path, where, true, [&] {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    for (std::int64_t done = 0; done < File_Bytes(); done += Block) {
      benchmark::ClobberMemory();
      if (::write(fd, block.data(), Block) != Block) state.SkipWithError("write failed");
    }
    ::close(fd);
  });
}

void Buffered_Write_Fields(benchmark::State& state, Where where) {
  const std::int64_t fields = File_Bytes() / 4;
  const std::string& path = Files().Target();
  Run_Passes(state, path, where, true, [&] {
    os::Buffered_Writer w;
    w.Open_Read_Write(path);
    for (std::int64_t i = 0; i < fields; ++i) w.Write(static_cast<std::uint32_t>(i));
    w.Close();
  });
}

void Buffered_Write_Records(benchmark::State& state, Where where) {
  std::vector<std::uint8_t> record(Record, 0x5A);
  const std::int64_t records = File_Bytes() / Record;
  const std::string& path = Files().Target();
  Run_Passes(state, path, where, true, [&] {
    os::Buffered_Writer w;
    w.Open_Read_Write(path);
    for (std::int64_t i = 0; i < records; ++i) {
      benchmark::ClobberMemory();
      w.Write(record);
    }
    w.Close();
  });
}

BENCHMARK_CAPTURE(Plain_Read, Cache, Where::Cache)->Name("BM_Plain_Read")->Apply(Passes);
BENCHMARK_CAPTURE(Buffered_Read_Fields, Cache, Where::Cache)->Name("BM_Buffered_Read_Fields")->Apply(Passes);
BENCHMARK_CAPTURE(Buffered_Read_Records, Cache, Where::Cache)->Name("BM_Buffered_Read_Records")->Apply(Passes);
BENCHMARK_CAPTURE(Buffered_Take_Records, Cache, Where::Cache)->Name("BM_Buffered_Take_Records")->Apply(Passes);
BENCHMARK_CAPTURE(Plain_Write, Cache, Where::Cache)->Name("BM_Plain_Write")->Apply(Passes);
BENCHMARK_CAPTURE(Buffered_Write_Fields, Cache, Where::Cache)->Name("BM_Buffered_Write_Fields")->Apply(Passes);
BENCHMARK_CAPTURE(Buffered_Write_Records, Cache, Where::Cache)->Name("BM_Buffered_Write_Records")->Apply(Passes);

BENCHMARK_CAPTURE(Plain_Read, Disk, Where::Disk)->Name("BM_Plain_Read_Disk")->Apply(Disk_Passes);
BENCHMARK_CAPTURE(Buffered_Read_Fields, Disk, Where::Disk)->Name("BM_Buffered_Read_Fields_Disk")->Apply(Disk_Passes);
BENCHMARK_CAPTURE(Buffered_Read_Records, Disk, Where::Disk)->Name("BM_Buffered_Read_Records_Disk")->Apply(Disk_Passes);
BENCHMARK_CAPTURE(Plain_Write, Disk, Where::Disk)->Name("BM_Plain_Write_Disk")->Apply(Disk_Passes);
BENCHMARK_CAPTURE(Buffered_Write_Fields, Disk, Where::Disk)->Name("BM_Buffered_Write_Fields_Disk")->Apply(Disk_Passes);
BENCHMARK_CAPTURE(Buffered_Write_Records, Disk, Where::Disk)->Name("BM_Buffered_Write_Records_Disk")->Apply(Disk_Passes);

// ---- Binary_File's own field reads -------------------------------------------------------------

// Binary_File's own 4-byte reads, one system call each, over the first 4 MB:
// what the buffered reader replaces for fields.
void BM_Binary_File_Read_Fields(benchmark::State& state) {
  const std::string& path = Files().Source();
  constexpr std::int64_t Fields = (4 << 20) / 4;
  for (auto _ : state) {
    os::Binary_File f;
    f.Open_Read(path);
    std::uint32_t sum = 0;
    for (std::int64_t i = 0; i < Fields; ++i) {
      std::uint32_t v;
      f.Read(&v, 4);
      sum += v;
    }
    f.Close();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * Fields);
}
BENCHMARK(BM_Binary_File_Read_Fields)->Unit(benchmark::kMillisecond);

// Its reference: the bare read calls.
void BM_Plain_Read_Fields(benchmark::State& state) {
  const std::string& path = Files().Source();
  constexpr std::int64_t Fields = (4 << 20) / 4;
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::uint32_t sum = 0;
    for (std::int64_t i = 0; i < Fields; ++i) {
      std::uint32_t v = 0;
      if (::read(fd, &v, 4) != 4) state.SkipWithError("read failed");
      sum += v;
    }
    ::close(fd);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * Fields);
}
BENCHMARK(BM_Plain_Read_Fields)->Unit(benchmark::kMillisecond);

}  // namespace
