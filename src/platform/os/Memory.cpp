#include "platform/os/Memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <limits>

namespace os {

namespace {

// Left to the rest of the machine (and to the program's own small allocations).
constexpr std::int64_t kSafety_Margin = 256LL << 20;

std::atomic<std::int64_t> test_limit{-1};
std::atomic<std::int64_t> reserved{0};

std::int64_t Page_Size() {
  static const std::int64_t page = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
  return page;
}

// The size mapped for a request: whole pages; 0 when it cannot be expressed.
std::int64_t Mapped_Size(std::int64_t bytes) {
  const std::int64_t page = Page_Size();
  if (bytes <= 0 || bytes > std::numeric_limits<std::int64_t>::max() - page) return 0;
  return (bytes + page - 1) / page * page;
}

// MemAvailable of /proc/meminfo in bytes, 0 when it cannot be read.
std::int64_t System_Available() {
  std::FILE* f = std::fopen("/proc/meminfo", "r");
  if (f == nullptr) return 0;
  char line[256];
  long long kib = 0;
  bool found = false;
  while (!found && std::fgets(line, sizeof line, f) != nullptr) {
    found = std::sscanf(line, "MemAvailable: %lld kB", &kib) == 1;
  }
  std::fclose(f);
  return found && kib > 0 ? static_cast<std::int64_t>(kib) * 1024 : 0;
}

}  // namespace

std::int64_t Available_Memory() {
  const std::int64_t limit = test_limit.load();
  const std::int64_t available = limit >= 0 ? limit - reserved.load() : System_Available() - kSafety_Margin;
  return available > 0 ? available : 0;
}

void* Reserve_Memory(std::int64_t bytes) {
  const std::int64_t size = Mapped_Size(bytes);
  if (size == 0 || size > Available_Memory()) return nullptr;
  // MAP_POPULATE commits the pages now, so a later touch cannot fail.
  void* p = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  reserved += size;
  return p;
}

bool Release_Memory(void* p, std::int64_t bytes) {
  if (p == nullptr) return true;
  const std::int64_t size = Mapped_Size(bytes);
  if (size == 0 || munmap(p, static_cast<std::size_t>(size)) != 0) return false;
  reserved -= size;
  return true;
}

void Set_Memory_Limit_For_Tests(std::int64_t bytes) { test_limit = bytes < 0 ? -1 : bytes; }

}  // namespace os
