#pragma once
// The guided tour's chapters on the computed displays (60: velocity with
// echo, the arrangement of two plots, the space-time display) and the
// measurement cursors (70: enabling, adding, binding to the mouse buttons,
// placing by click, dragging, removing, statistics) and storing (80:
// clearing the memory, the recorder's pause with its history and the store
// panel, pre-recorded profiles, recording, trimming the recorded range and a
// second block): openers, called by the
// chapter choice, and steps, called when the user presses Next. Chapters()
// gives their rows for the engine's table.
#include <cstdint>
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

// Chapter 80.
void Demo_Store_Base();
void Demo_Store_Erase_All();  // 81
void Demo_Store_Pause();      // 82
void Demo_Store_PreTrig();    // 84
void Demo_Store_Record();     // 85

// The position a step of chapter 80 holds while it runs: no legend, no
// step routine, and the panels it opens do not wait.
inline constexpr int32_t Store_Step_In_Progress = 83;

// Chapter 80's split of the replayed recording into two blocks: block 1
// keeps its first Kept records, block 2 takes the rest, whose records carry
// block number 2; the memory then points at block 2's first record. False,
// with nothing changed, when block 1 has no more than Kept whole records or
// its records are too short to carry their trailer.
bool Split_Into_Second_Block(int32_t Kept);

// The rows of the chapters of this unit.
std::span<const Demo_base::TDemo_Chapter> Chapters();

}  // namespace Demo_next_2
