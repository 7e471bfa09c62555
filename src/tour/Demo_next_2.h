#pragma once
// The guided tour's chapters on the computed displays (60: velocity with
// echo, the arrangement of two plots, the space-time display) and the
// measurement cursors (70: enabling, adding, binding to the mouse buttons,
// placing by click, dragging, removing, statistics): openers, called by the
// chapter choice, and steps, called when the user presses Next. Chapters()
// gives their rows for the engine's table.
#include <span>

#include "tour/Demo_base.h"

namespace Demo_next_2 {

// Chapter 60.
void Demo_Compute_Velocity_Echo();
void Demo_Compute_Velocity_Echo_Horizontal();  // 61
void Demo_Compute_Velocity_History();          // 62

// Chapter 70.
void Demo_Cursor_Add();
void Demo_Cursor_Add_Two();          // 71
void Demo_Cursor_Assosiate_Mouse();  // 72
void Demo_Cursor_Move_Blue();        // 73
void Demo_Cursor_Move_Yellow();      // 74
void Demo_Cursor_Drag_Blue();        // 75
void Demo_Cursor_Remove_Red();       // 76
void Demo_Cursor_Statistics();       // 77

// The rows of the chapters of this unit.
std::span<const Demo_base::TDemo_Chapter> Chapters();

}  // namespace Demo_next_2
