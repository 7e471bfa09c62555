#include "platform/os/Memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>

namespace os {

namespace {

// Left to the rest of the machine (and to the program's own small allocations).
constexpr std::int64_t kSafety_Margin = 256LL << 20;

// The live reservations (base -> mapped size) and their total. The untouched
// part of each one is memory the machine still owes us; the bound subtracts it.
struct Reservations {
  std::mutex lock;
  std::map<char*, std::int64_t> live;
  std::int64_t total = 0;
  std::int64_t test_limit = -1;
};

// Never destroyed: a reservation may be released from another static's destructor.
Reservations& State() {
  static Reservations* const s = new Reservations;
  return *s;
}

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

// Bytes of [p, p + size) not in memory. A page the kernel cannot report on
// counts as untouched, and so does a swapped-out one: the bound errs on the
// safe side.
std::int64_t Untouched(char* p, std::int64_t size) {
  static unsigned char resident[1 << 16];  // one byte per page; used under the lock
  const std::int64_t page = Page_Size();
  const std::int64_t chunk = static_cast<std::int64_t>(sizeof resident) * page;
  std::int64_t untouched = 0;
  for (std::int64_t done = 0; done < size; done += chunk) {
    const std::int64_t n = std::min(chunk, size - done);
    const std::int64_t pages = n / page;
    if (::mincore(p + done, static_cast<std::size_t>(n), resident) != 0) {
      untouched += n;
      continue;
    }
    std::int64_t in = 0;
    for (std::int64_t i = 0; i < pages; ++i) in += resident[i] & 1;
    untouched += (pages - in) * page;
  }
  return untouched;
}

// What a new reservation may take (may be negative), were the live
// reservation `freed` released first; the lock is held. Exact under the test
// cap; on the machine, the pages of `freed` already in use, which its release
// would give back too, are left out (counting them walks its page table).
std::int64_t Headroom(Reservations& s, char* freed = nullptr) {
  if (s.test_limit >= 0) return s.test_limit - s.total + (freed != nullptr ? s.live.at(freed) : 0);
  std::int64_t owed = 0;
  for (const auto& [base, size] : s.live) {
    if (base != freed) owed += Untouched(base, size);
  }
  return System_Available() - kSafety_Margin - owed;
}

}  // namespace

std::int64_t Available_Memory() {
  Reservations& s = State();
  const std::lock_guard<std::mutex> hold(s.lock);
  return std::max<std::int64_t>(Headroom(s), 0);
}

void* Reserve_Memory(std::int64_t bytes) {
  const std::int64_t size = Mapped_Size(bytes);
  if (size == 0) return nullptr;
  Reservations& s = State();
  const std::lock_guard<std::mutex> hold(s.lock);
  if (size > Headroom(s)) return nullptr;
  // Lazy pages: touching 800 MB up front stalls every restart for a tenth of a
  // second. NORESERVE because the check above stands for the kernel's own.
  void* p = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  s.live[static_cast<char*>(p)] = size;
  s.total += size;
  return p;
}

bool Release_Memory(void* p, std::int64_t bytes) {
  if (p == nullptr) return true;
  Reservations& s = State();
  const std::lock_guard<std::mutex> hold(s.lock);
  const auto r = s.live.find(static_cast<char*>(p));
  const std::int64_t size = Mapped_Size(bytes);
  if (r == s.live.end() || r->second != size) return false;
  if (munmap(p, static_cast<std::size_t>(size)) != 0) return false;
  s.live.erase(r);
  s.total -= size;
  return true;
}

bool Reuse_Memory(void* p, std::int64_t bytes, std::int64_t new_bytes) {
  const std::int64_t new_size = Mapped_Size(new_bytes);
  if (p == nullptr || new_size == 0) return false;
  Reservations& s = State();
  const std::lock_guard<std::mutex> hold(s.lock);
  const auto r = s.live.find(static_cast<char*>(p));
  if (r == s.live.end() || r->second != Mapped_Size(bytes) || new_size > r->second) return false;
  const std::int64_t size = r->second;
  // Bounded as if p were released first. Its pages in use count only when
  // the machine is short: then the check walks p's page table.
  const std::int64_t room = Headroom(s, r->first);
  if (new_size > room && (s.test_limit >= 0 || new_size > room + size - Untouched(r->first, size))) return false;
  // A private anonymous mapping reads as zeros again after MADV_DONTNEED, and
  // its pages are taken anew only when written: as fresh as a new mapping,
  // without the unmap and map (and the cost is that of the pages written).
  if (madvise(p, static_cast<std::size_t>(new_size), MADV_DONTNEED) != 0) return false;
  if (new_size < size &&
      munmap(static_cast<char*>(p) + new_size, static_cast<std::size_t>(size - new_size)) != 0) {
    return false;
  }
  r->second = new_size;
  s.total -= size - new_size;
  return true;
}

void Set_Memory_Limit_For_Tests(std::int64_t bytes) {
  Reservations& s = State();
  const std::lock_guard<std::mutex> hold(s.lock);
  s.test_limit = bytes < 0 ? -1 : bytes;
}

std::int64_t Memory_Limit_For_Tests() {
  Reservations& s = State();
  const std::lock_guard<std::mutex> hold(s.lock);
  return s.test_limit;
}

}  // namespace os
