#pragma once
// The guided tour's first five chapters: the overview of menus, operating
// modes and panels (10), the assisted parameter panel (20), the manual
// operating parameters (30), moving the plot scales (40) and the moving
// average filter (50). Each chapter is an opener, called by the chapter
// choice, and steps, called when the user presses Next; Chapters() gives
// their rows for the engine's table.
#include <span>

#include "tour/Demo_base.h"

namespace Demo_next_1 {

// Chapter 10: no recording and no step; back to the choice at its end.
void Demo_Overview();

// Chapter 20.
void Demo_Assisted_Mode();
void Demo_Assisted_Quality_Bar_Slow();  // 21
void Demo_Assisted_Quality_Bar_Fast();  // 22

// Chapter 30.
void Demo_Operating_Parameter_Base();
void Demo_Operating_Parameter_Gates();  // 31
void Demo_Operating_Parameter_Resol();  // 32

// Chapter 40.
void Demo_Moving_Scale();
void Demo_Moving_Scale_Velocity_Offset();         // 41
void Demo_Moving_Scale_Velocity_Offset_Cancel();  // 42
void Demo_Moving_Scale_First_Depth();             // 43

// Chapter 50.
void Demo_Filter_MA_Base();
void Demo_Filter_MA_20();   // 51
void Demo_Filter_MA_200();  // 52

// The rows of chapters 10 to 50.
std::span<const Demo_base::TDemo_Chapter> Chapters();

// ---- The points the chapters glide to (screen), for their checks
// The parameter-panel point: 50 right of and 100 below the top-left corner
// of Pnl_Auto_Parameters (chapter 20's large panels open there).
gui::Point Parameter_Panel_Point();
// Chapter 40's point on the velocity scale, left of the first profile
// plot's area.
gui::Point Velocity_Scale_Point();
// Chapter 40's point on the depth scale, under the first profile plot's area.
gui::Point Depth_Scale_Point();
// The quality bar's cursor at Quality for chapter 20's steps: X past the
// bar's Left by Quality x Bar_Length div 1000 + Ofs, on its centre row.
gui::Point Quality_Cursor_Point(int32_t Ofs);

}  // namespace Demo_next_1
