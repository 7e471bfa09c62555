#pragma once
// Reservation of the large buffers (profile memory, block copies, plot line
// buffers). The memory is committed at once and zero-filled. Linux would
// accept almost any request and fail later, when the pages are touched, so a
// request is refused up front when it exceeds what the machine has available
// now, less a safety margin.
#include <cstdint>

namespace os {

// Committed, zero-filled, read-write memory of the given size, or nullptr
// when it cannot be had (size 0 or less, more than is available, or the
// system refuses).
void* Reserve_Memory(std::int64_t bytes);

// Gives back a reservation; bytes is the size it was reserved with. Releasing
// nullptr does nothing and succeeds. False when the system refuses (the
// caller decides whether that is fatal); nothing is raised.
bool Release_Memory(void* p, std::int64_t bytes);

// What a reservation may take now: the system's available memory less the
// safety margin, or, under a test cap, the cap less what is reserved.
std::int64_t Available_Memory();

// Tests: pretend that the machine has only this much memory for the
// reservations (they count against it until released); a negative value
// removes the cap.
void Set_Memory_Limit_For_Tests(std::int64_t bytes);

}  // namespace os
