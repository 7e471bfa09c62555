#pragma once
// Replay stepping: one step forward or back through the replayed profiles,
// inside the chosen block and of the chosen channel when the replay panel's
// choices say so.
namespace Cine {

void Point_To_Next_Profile_In_CineMode();
void Point_To_Previous_Profile_In_CineMode();

}  // namespace Cine
