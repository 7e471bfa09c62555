#pragma once
// The display of the current measurement mode: the reset of the plots and the
// X axes of the curves, the tiling of the profile and vector plots in the main
// window, the standard axes of a plot with the main-window handlers their
// events call, the set-up of the time traces, and the set-up per mode that
// decides which curves are drawn on which plot.
//   Ryn_Init_Graph::Ryn_Plot_Init();              // every reprogramming
//   int32_t n = 1;
//   Ryn_Init_Graph::Ryn_Plot_Ini_Quor_Curves(n, Q.Current_Channel);
// The plots are Q.Profil_Plot and Q.Vectors_Plot; the window they belong to
// (Main_Scr) gives the layout (its client width, Pnl_Menu, Pnl_Status and the
// fast-access column) and the handlers the plot events are bound to
// (Move_First_Gate, Velocity_Offset_Changed, ...).
#include <cstdint>

#include "platform/gui/Types.h"

class TRyn_Plot;
namespace gui {
class Form;
}

namespace Ryn_Init_Graph {

// ---- Reset and layout ------------------------------------------------------------------
// Hides and resets every plot, clears every curve and filter slot, and fills
// Depths, Depths_Tgc, Depths_Tgc_Custom and FFT_Velocities.
void Ryn_Plot_Init();
// Multiplexer display with every used channel's curves in one graph.
void Ryn_Plot_Init_Mpx_All_Display();
// Tiles profile plots 1..Count (Flags = Display_Mode: bit 1 stacked, else
// side by side) between the menu bar, the status bar and the fast-access
// column when it is shown.
void Size_Ryn_Plot(int32_t Flags, int32_t Count);
void Size_Vectors_Plot(int32_t Flags, int32_t Count);
// Hides a profile plot and gives it the program's fonts, colours, value labels
// and grids, its curves removed (the all-channels display and the comparison
// screen use it too).
void Reset_Profile_Plot(TRyn_Plot* p);

// The plots' area: client width W less the fast-access column when shown,
// its left L0, top T0 and height H.
struct TPlot_Area {
  int32_t Width;
  int32_t Left;
  int32_t Top;
  int32_t Height;
};
TPlot_Area Plot_Area();
// The same for a client area of that size, the status bar at its bottom.
TPlot_Area Plot_Area(int32_t Client_Width, int32_t Client_Height);
// Bounds of plot i of Count in area a, as Size_Ryn_Plot lays them out.
gui::Rect Plot_Tile(const TPlot_Area& a, int32_t Flags, int32_t Count, int32_t i);

// The fast-access parameter column stands beside the plots: asked for
// (Display_Info_Byte bit 2), outside the assisted mode and while the
// multiplexer is off. The refresh shows the column and the plots leave it
// room by this one rule.
bool Fast_Access_Column_Shown();

// ---- Standard axes (they only set fields; the caller resizes the plot) -----------------
void Ryn_Plot_Depth_X_Scale_Init(TRyn_Plot* Plot);
void Ryn_Plot_Module_Y_Scale_Init(TRyn_Plot* Plot);
void Ryn_Plot_Spectrum_Y_Scale_Init(TRyn_Plot* Plot);
void Ryn_Plot_Velocity_Y_Scale_Init(TRyn_Plot* Plot);
void Ryn_Plot_MD_Depth_Scale_Init(TRyn_Plot* Plot);
void Ryn_Plot_MD_Echo_Scale_Init(TRyn_Plot* Plot);
void Ryn_Plot_MD_Frequency_Scale_Init(TRyn_Plot* Plot, int32_t Receiver);
void Ryn_Plot_MD_Velocity_Scale_Init();

// ---- Time traces on plot 2 --------------------------------------------------------------
// Cursor on the followed gate, fresh point buffers, counters at 0. A buffer
// that cannot be reserved is logged and left nil (the trace is not drawn).
void Ini_Plot_Line_Vt(int32_t Index);
void Ini_Plot_Line_Flow(int32_t Index);
// Releases the point buffers of every trace (shutdown).
void Release_Trace_Buffers();

// ---- Set-up per mode -------------------------------------------------------------------
// Builds the display of Channel for Measured_Data; First_Curve is the first
// free curve on entry and the next one on return. The cursors whose curves
// the new display does not show go.
void Ryn_Plot_Ini_Quor_Curves(int32_t& First_Curve, int32_t Channel);
// The ultrasonic-field display (mode 6) for Usf_Mode (Us_Field_Plot.cpp).
void Ini_Plot_Usf();

// ---- Drawing ---------------------------------------------------------------------------
// Installs this unit in Main_Window_Services as the reprogramming's display
// set-up (the reset, the set-up per mode, the all-channels display, the
// traces, a plot's repaint) and as the plots of the profile loop (curves,
// plot frames, cells and lines on a plot's canvas, grids, vectors, plot
// cursors).
void Install_Plot_Services();

// The window the plots belong to (nil before they exist).
gui::Form* Main_Form();

}  // namespace Ryn_Init_Graph
