#pragma once
// The guided tour's chapter on the computed displays (60: velocity with
// echo, the arrangement of two plots, the space-time display): its opener,
// called by the chapter choice, and its steps, called when the user presses
// Next. Chapters() gives its rows for the engine's table.
#include <span>

#include "tour/Demo_base.h"

namespace Demo_next_2 {

// Chapter 60.
void Demo_Compute_Velocity_Echo();
void Demo_Compute_Velocity_Echo_Horizontal();  // 61
void Demo_Compute_Velocity_History();          // 62

// The rows of the chapters of this unit.
std::span<const Demo_base::TDemo_Chapter> Chapters();

}  // namespace Demo_next_2
