#pragma once
// The tour's synthetic pointer: glides in visible steps, button presses and
// drags at the pointer's position, delivered to the main window as the
// user's own input (gui::Pointer, gui::Input_Injector). Where the platform
// cannot move the real pointer, the program's own pointer glides and the
// events still arrive at it.
//   Console::Move_Cursor_To(x, y, 1000);   // about 1,000 tour units
//   Console::Mouse_Drag_Mode_On();          // press ... glide ... release:
//   Console::Move_Cursor_To(x + 100, y, 500);
//   Console::Mouse_Drag_Mode_Off();         // the window dragged what was under it
#include <cstdint>

#include "platform/gui/Types.h"

namespace Console {

// Glides the pointer from where it is to the screen point (Ix, Iy) in about
// Speed tour units (Q.Cst_Demo_Time microseconds each): about Speed div 10
// steps along the straight line, each followed by a wait on Q.Demo_Timer
// and one pass of message processing. A glide slowed down beyond Speed x
// 2,000 microseconds (whatever the tour unit) jumps to the target.
void Move_Cursor_To(int32_t Ix, int32_t Iy, int32_t Speed);

// Left button down (up) at the pointer: the start (end) of a drag.
void Mouse_Drag_Mode_On();
void Mouse_Drag_Mode_Off();
void Mouse_Left_Click();
void Mouse_Right_Click();

// The pointer's clip rectangle as the tour keeps it: empty when the pointer
// is free on the whole screen. Clip_Cursor of an empty rectangle frees it.
gui::Rect Get_Clip_Cursor();
void Clip_Cursor(const gui::Rect& R);
// Clips the pointer to the pixel it is on; returns the clip it had.
gui::Rect Freeze_Pointer();

// A wait of Units tour units on Q.Demo_Timer, processing no message.
void Wait_Units(int64_t Units);

}  // namespace Console
