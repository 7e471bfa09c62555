#pragma once
// What the profile loop asks of the main window and its plots. The engine
// never includes a window: the main window installs these at start-up, and
// tests install fakes that record the calls. Each service starts as a stand-in
// that does nothing (a getter answers empty, 0 or false); replace it, never
// empty it. The window's controls by name are in Control_Services.
//
// Curves are the displayed curves 1-20; plots are the profile plots 1-10.
#include <cstdint>
#include <functional>
#include <string>

// Pixel axes of a profile plot and the Y scale of its reference curve.
struct TPlot_Frame {
  int32_t Xorg = 0;
  int32_t Yorg = 0;
  int32_t Lg_Axe_X = 0;
  int32_t Lg_Axe_Y = 0;
  double Vmin_Y = 0.0;
  double Range_Y = 0.0;
};

struct TDisplay_Services {
  // ---- Window messages
  // Processes the pending window messages once; handlers may post a command.
  std::function<void()> Process_Messages = [] {};

  // ---- Curves and plots (the values are in Q.Quor_Curves)
  // Draws a curve on its own plot as its own curve number.
  std::function<void(int32_t Curve)> Draw_Curve = [](int32_t) {};
  // Draws a curve on a given plot as the given curve number of that plot.
  std::function<void(int32_t Curve, int32_t Plot, int32_t No_Curve)> Draw_Curve_On = [](int32_t, int32_t, int32_t) {};
  // Every curve that is set up (status bits 0 and 1), each on its own plot.
  std::function<void()> Draw_All_Curves = [] {};
  // The axes of a plot in pixels, and the Y scale of its reference curve.
  std::function<TPlot_Frame(int32_t Plot)> Plot_Frame = [](int32_t) { return TPlot_Frame{}; };
  // On a plot's canvas: a filled rectangle (right and bottom excluded), a
  // vertical line of Length pixels upward from (X, Y), and the grid again.
  std::function<void(int32_t Plot, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t Color)> Fill_Rect =
      [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {};
  std::function<void(int32_t Plot, int32_t X, int32_t Y, int32_t Length, int32_t Color)> Vertical_Line =
      [](int32_t, int32_t, int32_t, int32_t, int32_t) {};
  std::function<void(int32_t Plot)> Plot_Grid = [](int32_t) {};
  // 2D/3D components with the vector display on: the vectors of the vector
  // plot from the component curves (Display_Mode's pair in 3D).
  std::function<void()> Update_Vectors = [] {};
  // Ultrasonic field (mode 6): the display of the current phase.
  std::function<void()> Show_Us_Field = [] {};

  // ---- Cursors
  // Gate of cursor k (1-4) of a plot, and its move.
  std::function<int32_t(int32_t Plot, int32_t Cursor)> Plot_Cursor_Gate = [](int32_t, int32_t) { return 0; };
  std::function<void(int32_t Plot, int32_t Cursor, int32_t Gate)> Set_Plot_Cursor_Gate = [](int32_t, int32_t, int32_t) {
  };
  // Gate of measurement cursor k on the plot of its curve; 0 when it is on no curve.
  std::function<int32_t(int32_t k)> Measure_Cursor_Gate = [](int32_t) { return 0; };
  // Depth label text of measurement cursor k.
  std::function<std::string(int32_t k)> Cursor_Depth_Caption = [](int32_t) { return std::string(); };
  // Affi_Ryn::Update_Affi_Cursors: cursor values and labels.
  std::function<void()> Update_Affi_Cursors = [] {};
  // Compute::Update_Cursors_Stat(Mode): the cursors' statistics and labels.
  std::function<void(int32_t Mode)> Update_Cursors_Stat = [](int32_t) {};
  // Affi_Ryn::Plot_Ft_Line(Mode, Slot, Gate): the newest point of a time trace.
  std::function<void(int32_t Mode, int32_t Slot, int32_t Gate)> Plot_Ft_Line = [](int32_t, int32_t, int32_t) {};

  // ---- Recorder bar
  // Affi_Ryn::Init_Pnl_Recorder: the five captions (Pause, Record, Store,
  // Clear all, Remove block); an empty caption hides its button.
  std::function<void(const std::string& Pause, const std::string& Record, const std::string& Store,
                     const std::string& Clear, const std::string& Remove)>
      Init_Pnl_Recorder = [](const std::string&, const std::string&, const std::string&, const std::string&,
                             const std::string&) {};
};

// The services in force (one instance for the program).
TDisplay_Services& Display_Services();
