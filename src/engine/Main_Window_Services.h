#pragma once
// What the engine asks of the main window: its controls by name, its modal
// panels, the control refresh, the display set-up of each mode, the plots and
// cursors the profile loop draws on, the recorder bar, the floating panels,
// the window itself at start-up and shutdown, and the ultrasonic field.
//
// The main window installs the members it provides at start-up
// (Install_All_Services); tests install fakes the same way. Every member
// starts as the documented default written beside it, which keeps the
// program's flow going without a window (a panel answers Cancel, a getter
// answers "", 0 or false, anything else does nothing). Replace a member,
// never empty it; Reset_All_Services (Services.h) puts every default back.
//
// Curves are the displayed curves 1-20; plots are the profile plots 1-10;
// cursors are the measurement cursors 1-4.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Parameter.h"

// The captions of the recorder bar's five buttons, in their order (an empty
// caption hides its button).
struct TRecorder_Captions {
  std::string Pause, Record, Store, Clear, Remove;
  bool operator==(const TRecorder_Captions&) const = default;
};

// The main window's place and size.
struct TScr_Geometry {
  int32_t Top;
  int32_t Left;
  int32_t Width;  // window size, frame included
  int32_t Height;
  int32_t Client_Width;  // its client area
  int32_t Client_Height;
  bool Normal_State;  // neither maximised nor minimised
  bool operator==(const TScr_Geometry&) const = default;
};

// Pixel axes of a profile plot and the Y scale of its reference curve.
struct TPlot_Frame {
  int32_t Xorg = 0;
  int32_t Yorg = 0;
  int32_t Lg_Axe_X = 0;
  int32_t Lg_Axe_Y = 0;
  double Vmin_Y = 0.0;
  double Range_Y = 0.0;
};

namespace Main_Window_Defaults {
// Without a window the geometry and the panel positions are kept here, for
// a window of 1024 x 768 pixels with a client area of 1016 x 741 at (0, 0);
// the client area follows the window's size.
TScr_Geometry Get_Scr_Geometry();
void Set_Scr_Geometry(const TScr_Geometry& Geometry);
Parameter::TPanel_Position Get_Pnl_Flt_PRF();
void Set_Pnl_Flt_PRF(Parameter::TPanel_Position Position);
Parameter::TPanel_Position Floating_Panel_Position(Parameter::TFloating_Panel Panel);
void Move_Floating_Panel(Parameter::TFloating_Panel Panel, Parameter::TPanel_Position Position);
// A panel is neither shown nor stacked: Exit_Panel stays 0 as after a
// closed panel, and the answer is 2 (Cancel), or 0 when the quit is pending.
int32_t Open_Panel(const std::string& Panel);
// Forgets what the defaults keep.
void Reset();
}  // namespace Main_Window_Defaults

// The frame of the control refresh (Affi_Ryn.Update_Button_Value), the
// default until the main window installs its refresh: sets
// Initialize_In_Progress and returns while Main_Initialize (leaving it set);
// otherwise keeps the floating panels inside the window
// (Check_For_Panel_Visibility), gives Execution_Code back as found unless a
// quit (1 or -1) was posted meanwhile, and clears Initialize_In_Progress.
void Update_Button_Value_Frame();

struct TMain_Window_Services {
  // ---- Window messages
  // Processes the pending window messages once; handlers may post a command.
  std::function<void()> Process_Messages = [] {};
  // Blocks until the next window message, at most Timeout_ms, and processes
  // the messages (nothing by default): where the program only waits for the
  // user, it waits instead of processing the messages over and over.
  std::function<void(int32_t Timeout_ms)> Wait_Message = [](int32_t) {};

  // ---- The window at start-up and shutdown
  std::function<void(bool Visible)> Show_Main_Window = [](bool) {};
  // The application's help file.
  std::function<void(const std::string& Path)> Set_Help_File = [](const std::string&) {};
  std::function<TScr_Geometry()> Get_Scr_Geometry = Main_Window_Defaults::Get_Scr_Geometry;
  // Places the window (the client size is not used); the window keeps a
  // stored geometry on the screen.
  std::function<void(const TScr_Geometry&)> Set_Scr_Geometry = Main_Window_Defaults::Set_Scr_Geometry;
  // The floating PRF panel's position.
  std::function<Parameter::TPanel_Position()> Get_Pnl_Flt_PRF = Main_Window_Defaults::Get_Pnl_Flt_PRF;
  std::function<void(Parameter::TPanel_Position)> Set_Pnl_Flt_PRF = Main_Window_Defaults::Set_Pnl_Flt_PRF;
  // The window's part of Instal_Options: emission and recorder controls
  // shown, the maxima of the memory-size and trigger-count buttons
  // (Q.Nb_Profiles_Max) and of the gate-count buttons (Q.Nb_Gates_max), the
  // resolution, gate-count and Nprf buttons enabled, the aliasing button
  // shown, the menu bar laid out and the window laid out again.
  std::function<void()> Instal_Options_Controls = [] {};
  // Start-up, first of all: channel buttons and combo boxes for the model's
  // channel count, emission caption, Lbl_Overlapped.
  std::function<void(int32_t Nb_Channels)> Setup_Model_Controls = [](int32_t) {};
  // Start-up, after the configuration file: limits of the parameter buttons,
  // panels hidden, toggles set.
  std::function<void()> Setup_Control_Limits = [] {};
  // Start-up, once the instrument is identified (not in the tour): the
  // window's caption.
  std::function<void(const std::string& Caption)> Set_Window_Caption = [](const std::string&) {};
  // End of the start-up: combo boxes over their value buttons, cursors,
  // menus, panels, save/recall panel, TGC display, pointer clip rectangle,
  // focus.
  std::function<void()> Finish_Start_Up = [] {};
  // Shutdown in a TGC display (modes 34, 35): the TGC panel's Cancel, so the
  // stored state is the one before the panel.
  std::function<void()> Tgc_Panel_Cancel = [] {};
  // Shutdown: the point buffers of the time traces go back to the system.
  std::function<void()> Release_Trace_Buffers = [] {};

  // ---- Controls by name (Lbl_Profile_No, Btn_Recorder_Record, Pnl_Recorder, ...)
  // Captions of labels, buttons and panels.
  std::function<void(const std::string& Control, const std::string& Text)> Set_Caption =
      [](const std::string&, const std::string&) {};
  std::function<std::string(const std::string& Control)> Get_Caption = [](const std::string&) {
    return std::string();
  };
  std::function<void(const std::string& Control, int32_t Color)> Set_Font_Color =  // $BBGGRR
      [](const std::string&, int32_t) {};
  // Place and size (pixels); the bottom edge is Top + Height.
  std::function<int32_t(const std::string& Control)> Get_Left = [](const std::string&) { return 0; };
  std::function<void(const std::string& Control, int32_t Left)> Set_Left = [](const std::string&, int32_t) {};
  std::function<int32_t(const std::string& Control)> Get_Width = [](const std::string&) { return 0; };
  std::function<void(const std::string& Control, int32_t Width)> Set_Width = [](const std::string&, int32_t) {};
  std::function<void(const std::string& Control, int32_t Height)> Set_Height = [](const std::string&, int32_t) {};
  std::function<int32_t(const std::string& Control)> Get_Bottom = [](const std::string&) { return 0; };
  // Shown or hidden, and stacking.
  std::function<bool(const std::string& Control)> Is_Visible = [](const std::string&) { return false; };
  std::function<void(const std::string& Control, bool Visible)> Set_Visible = [](const std::string&, bool) {};
  std::function<void(const std::string& Control)> Bring_To_Front = [](const std::string&) {};
  // Affi_Ryn::Check_For_Panel_Visibility: keeps at least 50 pixels of a
  // floating panel inside the window.
  std::function<void(const std::string& Panel)> Check_For_Panel_Visibility = [](const std::string&) {};
  // Toggle buttons: true when On.
  std::function<bool(const std::string& Control)> Is_On = [](const std::string&) { return false; };
  std::function<void(const std::string& Control, bool On)> Set_On = [](const std::string&, bool) {};
  // Value buttons: the value and its limits.
  std::function<void(const std::string& Control, double Value)> Set_Value = [](const std::string&, double) {};
  std::function<void(const std::string& Control, double Min)> Set_Min = [](const std::string&, double) {};
  std::function<void(const std::string& Control, double Max)> Set_Max = [](const std::string&, double) {};
  // The step of a value button's arrows (nothing by default).
  std::function<void(const std::string& Control, double Increment)> Set_Increment = [](const std::string&, double) {};
  // Combo_Show_Block: items "1" to Count, item Selected chosen.
  std::function<void(int32_t Count, int32_t Selected)> Fill_Combo_Show_Block = [](int32_t, int32_t) {};
  // Combo_Cine_Channel: the replayed file's channels, the first chosen.
  std::function<void(const std::vector<int32_t>& Channels)> Fill_Combo_Cine_Channel =
      [](const std::vector<int32_t>&) {};

  // ---- Modal panels (Panels)
  // Open_Panel: pushes the panel on the open-panel stack, waits for its
  // result (Exit_Panel), pops it; 0 when the quit command came first.
  std::function<int32_t(const std::string& Panel)> Open_Panel = Main_Window_Defaults::Open_Panel;
  std::function<void()> Free_Mouse_From_Panel = [] {};
  std::function<void()> Leave_Current_Menu = [] {};
  // Around a message on the message panel: when the pointer is confined to a
  // modal panel, remember that panel and release the pointer; when the
  // message ended and the open-panel stack is not empty, show its top panel
  // in front, confine the pointer to it and set Exit_Panel := 0.
  std::function<void()> Release_Mouse_From_Panel = [] {};
  std::function<void()> Reshow_Open_Panel_Stack = [] {};
  // The panels that a quit left open on the stack, their loops ended,
  // hidden and taken off it, the pointer free: nothing waits on them.
  std::function<void()> Close_Open_Panels = [] {};

  // ---- Control refresh (Affi_Ryn)
  // Affi_Ryn::Update_Button_Value: refreshes every control from the state.
  std::function<void()> Update_Button_Value = Update_Button_Value_Frame;
  // Disables (On) or enables again the acquisition controls for a replay.
  std::function<void(bool On)> Btn_Status_In_Cine_Mode = [](bool) {};
  std::function<void()> Init_Affi_SaveRecall_Settings = [] {};
  // Affi_Ryn::Init_Pnl_Cinema(Mode): the replay panel.
  std::function<void(int32_t Mode)> Init_Pnl_Cinema = [](int32_t) {};
  // TMain_Scr::Btn_Sound_Speed_ExitChange_State: leaves the sound-speed mode.
  std::function<void()> Sound_Speed_Exit = [] {};

  // ---- Display set-up of the mode (Ryn_Init_Graph)
  std::function<void()> Ryn_Plot_Init = [] {};
  // First_Curve: the first free curve on entry, the next one on return.
  std::function<void(int32_t& First_Curve, int32_t Channel)> Ryn_Plot_Ini_Quor_Curves = [](int32_t&, int32_t) {};
  std::function<void()> Ryn_Plot_Init_Mpx_All_Display = [] {};
  std::function<void(int32_t Index)> Ini_Plot_Line_Vt = [](int32_t) {};
  std::function<void(int32_t Index)> Ini_Plot_Line_Flow = [](int32_t) {};
  // Repaints profile plot n.
  std::function<void(int32_t Plot)> Repaint_Plot = [](int32_t) {};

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
  // Affi_Ryn::Plot_Ft_Line(Mode, Slot, Gate): the newest point of a time trace.
  std::function<void(int32_t Mode, int32_t Slot, int32_t Gate)> Plot_Ft_Line = [](int32_t, int32_t, int32_t) {};
  // Affi_Ryn::Keep_Panels_Off_The_Drawing: after a profile was drawn, the
  // floating panels move off what the plots now draw under them.
  std::function<void()> Keep_Panels_Off_The_Drawing = [] {};

  // ---- Cursors
  // Gate of cursor k (1-4) of a plot, and its move.
  std::function<int32_t(int32_t Plot, int32_t Cursor)> Plot_Cursor_Gate = [](int32_t, int32_t) { return 0; };
  std::function<void(int32_t Plot, int32_t Cursor, int32_t Gate)> Set_Plot_Cursor_Gate = [](int32_t, int32_t,
                                                                                             int32_t) {};
  // Gate of measurement cursor k on the plot of its curve; 0 when it is on no
  // curve. Its move to another gate.
  std::function<int32_t(int32_t k)> Measure_Cursor_Gate = [](int32_t) { return 0; };
  std::function<void(int32_t k, int32_t Gate)> Move_Measure_Cursor = [](int32_t, int32_t) {};
  // Depth label text of measurement cursor k.
  std::function<std::string(int32_t k)> Cursor_Depth_Caption = [](int32_t) { return std::string(); };
  // Affi_Ryn::Update_Affi_Cursors: cursor values and labels.
  std::function<void()> Update_Affi_Cursors = [] {};
  // Affi_Ryn::Add_Cursor(Curve, Gate): a measurement cursor on a curve.
  std::function<void(int32_t Curve, int32_t Gate)> Add_Cursor = [](int32_t, int32_t) {};
  std::function<void(int32_t Cursor)> Remove_Cursor = [](int32_t) {};
  std::function<void()> Remove_All_Cursors = [] {};
  // The Show-cursors button's handler (TMain_Scr.Btn_Show_CursorsChange_State).
  std::function<void()> Btn_Show_Cursors_Change_State = [] {};

  // ---- Floating panels whose positions a setting and a saved state keep
  // (Parameter::Display_Place for one the user never placed: the window puts
  // it where the display leaves room; the floating PRF panel's alike).
  std::function<Parameter::TPanel_Position(Parameter::TFloating_Panel)> Floating_Panel_Position =
      Main_Window_Defaults::Floating_Panel_Position;
  std::function<void(Parameter::TFloating_Panel, Parameter::TPanel_Position)> Move_Floating_Panel =
      Main_Window_Defaults::Move_Floating_Panel;

  // ---- Recorder bar
  // Affi_Ryn::Init_Pnl_Recorder: the five captions.
  std::function<void(const TRecorder_Captions&)> Init_Pnl_Recorder = [](const TRecorder_Captions&) {};

  // ---- Ultrasonic field
  // Enters the ultrasonic-field mode (Us_Field.Usf_Init); negative refuses it.
  std::function<int32_t()> Usf_Init = [] { return -1; };
  // The display of the current phase (mode 6).
  std::function<void()> Show_Us_Field = [] {};
};

// The services in force (one instance for the program).
TMain_Window_Services& Main_Window_Services();
