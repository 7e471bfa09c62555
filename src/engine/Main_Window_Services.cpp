/*
 * Keeps the main window's services and the state their defaults work on without a window. The
 * default setters write g_kept and the getters read it back, so a position survives until Reset.
 * The control refresh reaches the panels only through the installed services.
 */
#include "engine/Main_Window_Services.h"

#include <array>
#include <cstddef>

#include "engine/Quor_Data.h"

namespace Main_Window_Defaults {
namespace {

struct TKept {
  TScr_Geometry Geometry{0, 0, 1024, 768, 1016, 741, true};
  Parameter::TPanel_Position Pnl_Flt_PRF{0, 0};
  std::array<Parameter::TPanel_Position, 5> Floating_Panels{};
};
TKept g_kept;

}  // namespace

TScr_Geometry Get_Scr_Geometry() { return g_kept.Geometry; }

void Set_Scr_Geometry(const TScr_Geometry& Geometry) {
  // The client area follows the window's size, as a frame of fixed size does.
  TScr_Geometry& g = g_kept.Geometry;
  // Taken before g is overwritten. From the initial state the frame is 8 by 27 pixels, so an 800 x
  // 600 window gets a client area of 792 x 573, whatever client size was passed.
  const int32_t frame_width = g.Width - g.Client_Width;
  const int32_t frame_height = g.Height - g.Client_Height;
  g = Geometry;
  g.Client_Width = Geometry.Width - frame_width;
  g.Client_Height = Geometry.Height - frame_height;
}

Parameter::TPanel_Position Get_Pnl_Flt_PRF() { return g_kept.Pnl_Flt_PRF; }
void Set_Pnl_Flt_PRF(Parameter::TPanel_Position Position) { g_kept.Pnl_Flt_PRF = Position; }

Parameter::TPanel_Position Floating_Panel_Position(Parameter::TFloating_Panel Panel) {
  // The enumerator's value is the index, so it must lie in 0 to 4.
  return g_kept.Floating_Panels[static_cast<std::size_t>(Panel)];
}

void Move_Floating_Panel(Parameter::TFloating_Panel Panel, Parameter::TPanel_Position Position) {
  g_kept.Floating_Panels[static_cast<std::size_t>(Panel)] = Position;
}

int32_t Open_Panel(const std::string&) {
  Q.Exit_Panel = 0;
  return Q.Execution_Code == Cmd_Quit ? 0 : 2;
}

void Reset() { g_kept = TKept{}; }

}  // namespace Main_Window_Defaults

namespace {

// The floating panels the control refresh keeps inside the window.
constexpr const char* Floating_Panels[] = {"Pnl_Recorder",         "Pnl_Artefact_Search", "Pnl_Cinema_Setup",
                                           "Pnl_Cursors_Values",   "Pnl_Tgc",             "Pnl_Flow_Parameters",
                                           "Pnl_Histo_Parameters", "Pnl_Flt_PRF",         "Pnl_FFT_Parameters",
                                           "Pnl_Acqui_IQ"};

}  // namespace

void Update_Button_Value_Frame() {
  Q.Initialize_In_Progress = true;
  if (Q.Main_Initialize) return;
  // Saved before the loop because a panel check may change Execution_Code, and
  // Command_After_Refresh needs both values.
  const int32_t code = Q.Execution_Code;
  for (const char* panel : Floating_Panels) Main_Window_Services().Check_For_Panel_Visibility(panel);
  Q.Execution_Code = Command_After_Refresh(code, Q.Execution_Code);
  Q.Initialize_In_Progress = false;
}

TMain_Window_Services& Main_Window_Services() {
  // Built on the first call; callers share it by reference, so a member installed here is seen by
  // later calls.
  static TMain_Window_Services Services;
  return Services;
}
