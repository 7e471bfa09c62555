#include <gtest/gtest.h>

#include <cstdint>

#include "platform/os/Memory.h"

namespace {

constexpr std::int64_t MiB = 1 << 20;

class Memory : public ::testing::Test {
 protected:
  void TearDown() override { os::Set_Memory_Limit_For_Tests(-1); }
};

TEST_F(Memory, Reservations_Count_Against_The_Available_Memory) {
  os::Set_Memory_Limit_For_Tests(16 * MiB);
  auto* first = static_cast<std::uint8_t*>(os::Reserve_Memory(10 * MiB));
  ASSERT_NE(first, nullptr);
  // Committed and zero-filled, writable to its last byte.
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(first[10 * MiB - 1], 0);
  first[10 * MiB - 1] = 7;

  EXPECT_EQ(os::Reserve_Memory(10 * MiB), nullptr);
  EXPECT_EQ(os::Available_Memory(), 6 * MiB);

  EXPECT_TRUE(os::Release_Memory(first, 10 * MiB));
  void* again = os::Reserve_Memory(10 * MiB);
  EXPECT_NE(again, nullptr);
  EXPECT_TRUE(os::Release_Memory(again, 10 * MiB));
}

TEST_F(Memory, Refuses_What_The_Machine_Does_Not_Have) {
  // No cap: the machine's own available memory bounds the request, although
  // Linux would map it.
  EXPECT_EQ(os::Reserve_Memory(std::int64_t{1} << 50), nullptr);
  EXPECT_EQ(os::Reserve_Memory(os::Available_Memory() + MiB), nullptr);
  void* small = os::Reserve_Memory(MiB);
  EXPECT_NE(small, nullptr);
  EXPECT_TRUE(os::Release_Memory(small, MiB));
}

TEST_F(Memory, Empty_Requests_And_Null_Releases) {
  EXPECT_EQ(os::Reserve_Memory(0), nullptr);
  EXPECT_EQ(os::Reserve_Memory(-5), nullptr);
  EXPECT_TRUE(os::Release_Memory(nullptr, 100));
  os::Set_Memory_Limit_For_Tests(0);
  EXPECT_EQ(os::Reserve_Memory(1), nullptr);
}

}  // namespace
