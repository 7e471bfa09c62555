#pragma once
// State of the guided tour shared with the engine and the main window: its
// time unit, the pointer's clip rectangle before the tour, the result of its
// explanation panels and the points its script moves the pointer to.
#include <cstdint>
#include <string>

#include "platform/gui/Types.h"

// Tour durations are counted in tour units of Cst_Demo_Time microseconds.
inline constexpr int32_t Cst_Demo_Time_Slow = 1000;  // one unit is a millisecond
inline constexpr int32_t Cst_Demo_Time_Fast = 1;
inline constexpr int32_t Demo_AutoExit_Big = 15000;     // the large panel closes by itself
inline constexpr int32_t Demo_AutoExit_Info = 20000;    // the overview's first explanation panel
inline constexpr int32_t Show_Demo_Small_Delay = 4000;  // display times of the tips
inline constexpr int32_t Show_Demo_Very_Small_Delay = 2000;

struct TQuor_Data_Tour {
  int32_t Cst_Demo_Time;  // microseconds per tour unit
  // The pointer's clip rectangle at start-up (an empty one: no clip, the
  // whole screen); the chapters and the Next button give it back.
  gui::Rect Demo_Org_Clip_Rect;
  // The one pixel of the Next button that holds the pointer between steps.
  gui::Rect Demo_Local_Clip_Rect;
  std::string Demo_Next_Txt;  // legend of the current step
  int32_t Exit_Demo_Panel;    // explanation panel: 0 open, 1 accept or time-out, 2 cancel
  int32_t Mouse_Btn_Continue_X, Mouse_Btn_Continue_Y;  // screen point of its accept button
  int32_t Mouse_X, Mouse_Y;  // screen target of the chapters' next glide
  // The instrument in use when the tour was accepted, given back when it is left.
  bool Demo_Saved_Simul;
  int32_t Demo_Saved_Ryn_Model;  // 0: nothing recorded
  // What the chapters change that the configuration stores besides the
  // saved parameter state: the file preview (chapter 100) and the replay
  // panel's place.
  bool Demo_Saved_GetFile_Preview;
  int32_t Demo_Saved_Cinema_Setup_Top, Demo_Saved_Cinema_Setup_Left;

  bool operator==(const TQuor_Data_Tour&) const = default;
};
