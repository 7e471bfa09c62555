#pragma once
// Arrays numbered as the system numbers them: Arr<T, 1, 10> is indexed 1..10.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/os/Diagnostics.h"

namespace os {

template <typename T, std::int64_t First, std::int64_t Last>
struct Arr {
  static_assert(Last >= First, "an array holds at least one element");
  static constexpr std::int64_t Low = First;
  static constexpr std::int64_t High = Last;
  static constexpr std::size_t Count = static_cast<std::size_t>(Last - First + 1);

  std::array<T, Count> Items{};

  T& operator[](std::int64_t i) { return Items[Checked(i)]; }
  const T& operator[](std::int64_t i) const { return Items[Checked(i)]; }

  T* data() { return Items.data(); }
  const T* data() const { return Items.data(); }
  static constexpr std::size_t size() { return Count; }
  auto begin() { return Items.begin(); }
  auto end() { return Items.end(); }
  auto begin() const { return Items.begin(); }
  auto end() const { return Items.end(); }
  void Fill(const T& v) { Items.fill(v); }
  bool operator==(const Arr&) const = default;

 private:
  static std::size_t Checked(std::int64_t i) {
    if (i < First || i > Last) {
      // A wrong index is a programming error: tests stop on it, the program
      // clamps and logs so that a recording in progress is not lost.
      Index_Out_Of_Range(i, First, Last);
      i = i < First ? First : Last;
    }
    return static_cast<std::size_t>(i - First);
  }
};

}  // namespace os
