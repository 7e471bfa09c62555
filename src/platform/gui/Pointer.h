#pragma once
// The mouse pointer in screen coordinates, and its clip rectangle, kept by
// the program: positions are clamped to it, real moves confined to it,
// presses outside it swallowed. The real pointer moves where the platform
// allows it (X11); elsewhere the program keeps its own position, and the
// window under it receives the moves as it would receive the real pointer's.
//   gui::Point p = gui::Pointer::Position();
//   gui::Rect old = gui::Pointer::Clip();
//   gui::Pointer::Set_Clip({p.X, p.Y, p.X + 1, p.Y + 1});   // freezes it
//   gui::Pointer::Set_Clip(old);  // or Clear_Clip(): the whole screen
#include "platform/gui/Types.h"

namespace gui::Pointer {

Point Position();
void Set_Position(Point p);  // clamped to the clip rectangle
inline void Set_Position(int x, int y) { Set_Position(Point{x, y}); }

// Right/Bottom exclusive; with no clip the rectangle is the screen.
Rect Clip();
void Set_Clip(const Rect& r);  // clamped to the screen; an empty one clears
void Clear_Clip();
bool Clipped();
bool Inside_Clip(Point p);

// Tests: behave as a platform that cannot move the real pointer (Wayland).
void Refuse_Real_Moves(bool Refuse);

}  // namespace gui::Pointer
