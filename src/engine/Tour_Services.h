#pragma once
// What the engine asks of the guided tour: the chapter choice, the step
// routines, the tour's recorded files, its explanation of the current step
// and its pointer clip rectangle.
//
// The tour installs the members it provides at start-up
// (Install_All_Services); tests install fakes the same way. Every member
// starts as the documented default written beside it, which ends the tour at
// once. Replace a member, never empty it; Reset_All_Services (Services.h)
// puts every default back.
#include <cstdint>
#include <functional>
#include <string>

namespace Tour_Defaults {
// The tour is left at once: command 8.
void Demo_Start();
// No welcome panel: left as cancelled (Exit_Panel := 2).
void Demo_Show_General_Info();
// No step routine: command 0.
void Demo_Step(int32_t Selected_Demo);
// The pointer put at once at (X, Y), screen coordinates: no glide.
void Move_Cursor_To(int32_t X, int32_t Y, int32_t Time_ms);
}  // namespace Tour_Defaults

struct TTour_Services {
  // The chapter choice; posts 8 when the tour is left (at once by default).
  std::function<void()> Demo_Start = Tour_Defaults::Demo_Start;
  // The welcome panel before the chapter choice: Exit_Panel := 1 when the
  // user goes on, 2 when he leaves (2 by default).
  std::function<void()> Demo_Show_General_Info = Tour_Defaults::Demo_Show_General_Info;
  // Runs the step routine of a tour position that has one; the routine
  // moves Selected_Demo on and leaves the next command in Execution_Code
  // (0 by default).
  std::function<void(int32_t Selected_Demo)> Demo_Step = Tour_Defaults::Demo_Step;
  // Reads a recorded file of the tour for replay; true on success (false by
  // default).
  std::function<bool(const std::string& Name)> Read_Demo_Data_File = [](const std::string&) { return false; };
  // Restores the pointer's clip rectangle of the tour (Demo_Org_Clip_Rect).
  std::function<void()> Restore_Demo_Clip_Rect = [] {};
  // The tour's explanation of its current step (Demo_base::Define_Demo_Legende).
  std::function<void()> Define_Demo_Legende = [] {};
  // Glides the pointer to (X, Y), screen coordinates, in Time_ms
  // milliseconds: the tour's synthetic pointer. By default the pointer is
  // put there at once.
  std::function<void(int32_t X, int32_t Y, int32_t Time_ms)> Move_Cursor_To = Tour_Defaults::Move_Cursor_To;
};

// The services in force (one instance for the program).
TTour_Services& Tour_Services();
