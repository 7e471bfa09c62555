/*
 * Exercises memory reservations against a cap the tests set, or against the machine's own
 * available memory when the cap is -1. Blocks are reserved, written, reused at another size and
 * released, with the available amount checked along the way. A separate count of resident pages
 * tells what the kernel has really handed out from what is merely reserved. The cap is shared
 * state, so the fixture puts the earlier one back after each test.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/os/Memory.h"

namespace {

constexpr std::int64_t MiB = 1 << 20;

std::int64_t Page() { return sysconf(_SC_PAGESIZE); }

// Pages of [p, p + bytes) that the machine has given the process.
std::int64_t Resident_Pages(void* p, std::int64_t bytes) {
  // mincore writes one byte per page, so the count is rounded up: with 4096-byte pages, 4097 bytes
  // need two entries.
  std::vector<unsigned char> in(static_cast<std::size_t>((bytes + Page() - 1) / Page()));
  // A failed query gives -1, which fails the checks for exactly 0 and for at least 3 pages.
  if (mincore(p, static_cast<std::size_t>(bytes), in.data()) != 0) return -1;
  // Only the lowest bit of each entry means resident; the other bits are not to be relied on.
  return std::count_if(in.begin(), in.end(), [](unsigned char c) { return (c & 1) != 0; });
}

bool All_Zero(const std::uint8_t* p, std::int64_t bytes) {
  return std::all_of(p, p + bytes, [](std::uint8_t b) { return b == 0; });
}

class Memory : public ::testing::Test {
 protected:
  void TearDown() override { os::Set_Memory_Limit_For_Tests(cap_); }

 private:
  // Read while the fixture is built, before a test body can change the cap, so TearDown has the
  // earlier value to restore.
  std::int64_t cap_ = os::Memory_Limit_For_Tests();
};

TEST_F(Memory, Reservations_Count_Against_The_Available_Memory) {
  os::Set_Memory_Limit_For_Tests(16 * MiB);
  auto* first = static_cast<std::uint8_t*>(os::Reserve_Memory(10 * MiB));
  ASSERT_NE(first, nullptr);
  // Zero-filled, writable to its last byte.
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(first[10 * MiB - 1], 0);
  first[10 * MiB - 1] = 7;

  // 16 - 10 leaves 6 MiB, so a second 10 MiB is refused, and the refusal itself must take nothing
  // from the 6.
  EXPECT_EQ(os::Reserve_Memory(10 * MiB), nullptr);
  EXPECT_EQ(os::Available_Memory(), 6 * MiB);

  EXPECT_TRUE(os::Release_Memory(first, 10 * MiB));
  // This succeeds only if the release gave its 10 MiB back to the count; otherwise 6 MiB would be
  // left.
  void* again = os::Reserve_Memory(10 * MiB);
  EXPECT_NE(again, nullptr);
  EXPECT_TRUE(os::Release_Memory(again, 10 * MiB));
}

TEST_F(Memory, Refuses_What_The_Machine_Does_Not_Have) {
  // No cap: the machine's own available memory bounds the request, although
  // Linux would map it.
  os::Set_Memory_Limit_For_Tests(-1);
  EXPECT_EQ(os::Reserve_Memory(std::int64_t{1} << 50), nullptr);
  EXPECT_EQ(os::Reserve_Memory(os::Available_Memory() + MiB), nullptr);
  void* small = os::Reserve_Memory(MiB);
  EXPECT_NE(small, nullptr);
  EXPECT_TRUE(os::Release_Memory(small, MiB));
}

TEST_F(Memory, Untouched_Reservations_Still_Count_Against_The_Machine) {
  // The pages come only when written, so the machine's free memory does not
  // show a reservation yet: two of 60 % each must not both be granted.
  os::Set_Memory_Limit_For_Tests(-1);
  const std::int64_t share = os::Available_Memory() / 10 * 6;
  ASSERT_GT(share, 0);
  void* first = os::Reserve_Memory(share);
  if (first == nullptr) GTEST_SKIP() << "the system refuses to map " << share << " bytes at all";
  // About 40 % is left after the first grant, less than the 60 % share, although no page has been
  // written.
  EXPECT_LT(os::Available_Memory(), share);
  void* second = os::Reserve_Memory(share);
  EXPECT_EQ(second, nullptr);
  if (second != nullptr) os::Release_Memory(second, share);
  EXPECT_TRUE(os::Release_Memory(first, share));
}

TEST_F(Memory, Pages_Are_Taken_When_Written_And_Given_Back_When_Reused) {
  os::Set_Memory_Limit_For_Tests(16 * MiB);
  const std::int64_t size = 8 * MiB;
  auto* p = static_cast<std::uint8_t*>(os::Reserve_Memory(size));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Resident_Pages(p, size), 0);
  for (std::int64_t i = 0; i < 3; ++i) p[i * Page()] = 1;
  // Huge pages may bring a few more than the three written, never the whole.
  EXPECT_GE(Resident_Pages(p, size), 3);
  EXPECT_LT(Resident_Pages(p, size), size / Page());

  // Reuse at the same size must still drop the old pages. The resident count is taken before
  // All_Zero, because reading the block touches its pages.
  ASSERT_TRUE(os::Reuse_Memory(p, size, size));
  EXPECT_EQ(Resident_Pages(p, size), 0);
  EXPECT_TRUE(All_Zero(p, size));
  EXPECT_TRUE(os::Release_Memory(p, size));
}

TEST_F(Memory, Reuse_Keeps_The_Place_Within_Its_Pages_And_The_Bound) {
  const std::int64_t size = 8 * MiB;
  const struct Case {
    const char* what;
    std::int64_t cap_after_reserve;  // the machine "shrinks" before the reuse
    std::int64_t new_size;
    bool reused;
    // The cap less what is held, never below 0: 16 - 2 = 14 MiB after shrinking, 16 - 8 = 8 after
    // a refusal, and 0 when 8 MiB are still held under a cap of 4.
    std::int64_t available_after;
  } cases[] = {
      {"the same size", 16 * MiB, size, true, 8 * MiB},
      {"smaller: the tail goes back", 16 * MiB, 2 * MiB, true, 14 * MiB},
      {"a byte over its pages", 16 * MiB, size + 1, false, 8 * MiB},
      {"empty", 16 * MiB, 0, false, 8 * MiB},
      {"within a smaller machine", 4 * MiB, 4 * MiB, true, 0},
      {"more than a smaller machine has", 4 * MiB, size, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    os::Set_Memory_Limit_For_Tests(16 * MiB);
    auto* p = static_cast<std::uint8_t*>(os::Reserve_Memory(size));
    ASSERT_NE(p, nullptr);
    // Every byte is made non-zero, so the zero check after the reuse can't pass on pages that were
    // never written.
    std::memset(p, 0xA5, static_cast<std::size_t>(size));
    os::Set_Memory_Limit_For_Tests(c.cap_after_reserve);
    EXPECT_EQ(os::Reuse_Memory(p, size, c.new_size), c.reused);
    EXPECT_EQ(os::Available_Memory(), c.available_after);
    // A refused reuse leaves the block at its old size, and that size must then release it.
    const std::int64_t now = c.reused ? c.new_size : size;
    if (c.reused) {
      EXPECT_TRUE(All_Zero(p, now));
      // Only the size it now has releases it.
      if (now != size) {
        EXPECT_FALSE(os::Release_Memory(p, size));
      }
    }
    EXPECT_TRUE(os::Release_Memory(p, now));
  }
}

TEST_F(Memory, Empty_Requests_And_Foreign_Or_Null_Pointers) {
  EXPECT_EQ(os::Reserve_Memory(0), nullptr);
  EXPECT_EQ(os::Reserve_Memory(-5), nullptr);
  EXPECT_TRUE(os::Release_Memory(nullptr, 100));
  // Ordinary heap memory that Reserve_Memory did not hand out: release and reuse must refuse it,
  // whereas releasing null counts as success.
  std::vector<std::uint8_t> heap(static_cast<std::size_t>(2 * Page()));
  EXPECT_FALSE(os::Release_Memory(heap.data(), Page()));
  EXPECT_FALSE(os::Reuse_Memory(heap.data(), Page(), Page()));
  EXPECT_FALSE(os::Reuse_Memory(nullptr, Page(), Page()));
  // Zero is a real cap that refuses even one byte, unlike -1, which means no cap.
  os::Set_Memory_Limit_For_Tests(0);
  EXPECT_EQ(os::Reserve_Memory(1), nullptr);
}

}  // namespace
