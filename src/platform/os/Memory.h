#pragma once
// Reservation of the large buffers (profile memory, block copies, plot line
// buffers). The memory reads as zeros and is taken from the machine page by
// page, when it is first written: the profile memory is written from its start
// as profiles arrive, so an 800 MB reservation costs nothing until it is used.
// Linux would accept almost any request and fail later, when the pages are
// touched, so a request is refused up front when it exceeds what the machine
// has available now, less a safety margin, less what the earlier reservations
// may still take (their pages not touched yet).
#include <cstdint>

namespace os {

// Zero-filled, read-write memory of the given size, or nullptr when it cannot
// be had (size 0 or less, more than is available, or the system refuses).
void* Reserve_Memory(std::int64_t bytes);

// Gives back a reservation; bytes is the size it was reserved with (or last
// reused with). Releasing nullptr does nothing and succeeds. False when p is
// not a reservation of that size or the system refuses (the caller decides
// whether that is fatal); nothing is raised.
bool Release_Memory(void* p, std::int64_t bytes);

// Turns the reservation p of `bytes` into one of new_bytes at the same place,
// as Reserve_Memory would have returned it after Release_Memory: all zeros,
// the pages past new_bytes given back to the system, the others given back too
// and taken again only when written. Bounded like Reserve_Memory, p's own
// memory counting as available. False, with p still a reservation of `bytes`
// (its contents undefined), when new_bytes is 0 or less, does not fit in the
// pages of p, is more than is available, or the system refuses.
bool Reuse_Memory(void* p, std::int64_t bytes, std::int64_t new_bytes);

// What a reservation may take now: the system's available memory less the
// safety margin and less the untouched pages of the live reservations, or,
// under a test cap, the cap less what is reserved.
std::int64_t Available_Memory();

// Tests: pretend that the machine has only this much memory for the
// reservations (they count against it, touched or not, until released); a
// negative value removes the cap.
void Set_Memory_Limit_For_Tests(std::int64_t bytes);
// The cap in force, -1 when there is none (to put it back after a test).
std::int64_t Memory_Limit_For_Tests();

}  // namespace os
