#pragma once
// Replay stepping: one step forward or back through the replayed profiles,
// inside the chosen block and of the chosen channel when the replay panel's
// choices say so.
#include <cstdint>

namespace Cine {

void Point_To_Next_Profile_In_CineMode();
void Point_To_Previous_Profile_In_CineMode();

// Where the profile at the read position stands in what the replay runs
// through, in per mille (0 the first profile, 1000 the last): in its block
// when one block is replayed, else among all the blocks' profiles.
int32_t Place_Of_Shown_Profile();

// The step slider plays the replay backwards: each profile shown comes
// before the one shown last.
bool Stepping_Back();

}  // namespace Cine
