#pragma once
// What the display set-up of a measurement mode leaves for the profile loop
// and the trace drawing: the plot count of the layout, the X axes of the
// curves, the common axes of the all-channels display, the histogram and
// history mappings, and the point buffers of the scrolling time traces.
#include <cstdint>

#include "engine/Quor_Const.h"
#include "platform/os/Arr.h"

// Columns of the space-time history.
constexpr int32_t History_Nb_Profiles_Max = 1000;
// Lines of a gate spectrum.
constexpr int32_t Nb_FFT_Lines_Max = 512;

struct TQuor_Data_Display {
  int32_t Nb_Graphiques;  // profile plots of the current layout

  // X axes of the curves (1-based): TGC-cell depths, the depths of the custom
  // TGC window, and the velocity of every spectrum line (mm/s).
  os::Arr<double, 1, 2048> Depths_Tgc;
  os::Arr<double, 1, 2048> Depths_Tgc_Custom;
  os::Arr<double, 1, Nb_FFT_Lines_Max> FFT_Velocities;

  // Module scale of the 2D/3D velocity display (mm/s x 10), derived by the
  // 2D/3D set-up from the component scales.
  double MD_Mod_Scale;

  // Common axes of the multiplexer display with all channels in one graph.
  double X_Min_Extreme;
  double X_Max_Extreme;
  double X_Range_Extreme;
  double Yv_Min_Extreme;
  double Yv_Range_Extreme;
  double Ym_Range_Extreme;

  // Histograms (modes 37-39): cell size in pixels and the pixel mapping of
  // classes (K1, K2) and gates (K3, K4) on the second plot.
  double Histo_Dx;
  double Histo_Dy;
  double Histo_K1;
  double Histo_K2;
  double Histo_K3;
  double Histo_K4;
  double Histo_Vmin;

  // Space-time history (mode 50): the columns, their times in ms, the next
  // column, and the pixel height of one gate.
  int32_t History_Nb_Profiles;
  os::Arr<double, 1, History_Nb_Profiles_Max> History_Time;
  int32_t History_Indice;
  int32_t Lg_Color_Plot;

  // Scrolling time traces: working pointers into the point buffers
  // (Ptr_Erase_Base, Ptr_Draw_Base), the size each buffer was reserved with,
  // the point counters and the time origin of the sweep (ms).
  os::Arr<uint8_t*, 1, Nb_Time_Traces> Ptr_Erase;
  os::Arr<uint8_t*, 1, Nb_Time_Traces> Ptr_Draw;
  os::Arr<int64_t, 1, Nb_Time_Traces> Ft_Buffer_Bytes;
  int32_t Ft_Nb_Draw;
  int32_t Ft_Nb_Erase;
  double Xt_Ofs;

  bool operator==(const TQuor_Data_Display&) const = default;
};
