#pragma once
// What the two halves of Ryn_Init_Graph share: the plot reset and scales,
// and the set-up per mode.
#include <cstdint>

#include "mainwindow/Main_Scr.h"
#include "platform/gui/Types.h"
#include "widgets/Ryn_Plot.h"

namespace Ryn_Init_Graph {

// Nb_Gates kept within the depth tables (1-based indices stay valid).
int32_t Gate_Count();
int32_t MD_Gate_Count();
// Multiplexer on with every channel in one graph (Mpx_Mode and $100002).
bool All_In_One();
// The velocity axis of the user's scale and offset (mm/s).
double Velocity_Vmin();
double Velocity_Range();
// A cursor gate kept on the profile: 1..Nb_Gates.
int32_t Clamp_Gate(int32_t Gate);
// The reference curve of a plot: its axes.
TRyn_Plot::TXY_Curve& Ref(TRyn_Plot* p);
// Binds a plot event to a handler of the main window.
using TMain_Handler = void (TMain_Scr::*)(gui::Control*);
void Bind(gui::TNotify_Event& Event, TMain_Handler Handler);
// The two velocity components the vector plot shows, as 0 (Vx), 1 (Vy) or
// 2 (Vz): Vy and Vz in 2D, the pair of Display_Mode in 3D; false when the
// pair names none.
bool Vector_Components(int32_t& X, int32_t& Y);
// The measurement cursors of the main window.
void Add_Cursor(int32_t Curve, int32_t Gate);
void Remove_All_Cursors();
// The display of one channel (Ryn_Plot_Ini_Quor_Curves without the check
// of the cursors, for a display of several channels laid out one by one).
void Lay_Out_Channel_Curves(int32_t& First_Curve, int32_t Channel);

}  // namespace Ryn_Init_Graph
