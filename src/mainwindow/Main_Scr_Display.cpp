// The Display, Help and Filters menus' handlers of the main window (the
// aliasing panel's are in Main_Scr_Aliasing.cpp).
#include <cstdint>

#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Tour_Services.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Dialogs.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

// Applies choices from the Display, Help and Filters menus by editing globals such as
// Q.Display_Mode and Q.Filter_Selected, then posting Cmd_Restart where the measurement must start
// again with them. The filter and aliasing settings panels share one pattern: the channel's
// parameters are written away, the panel runs until a button sets Q.Exit_Panel, and a restart
// follows. The panel's edits go straight into the globals, so Accept has nothing to copy and
// Cancel reads the written parameters back. The tutorial handler asks its questions first and
// changes the instrument mode only once they are passed.
void TMain_Scr::Register_Display_Handlers() {
#define QUOR_REGISTER(Name) Register_Handler(#Name, &TMain_Scr::Name)
  QUOR_REGISTER(Btn_Two_HgridsChange_State);
  QUOR_REGISTER(Btn_Vert_gridsChange_State);
  QUOR_REGISTER(Btn_PersistenceChange_State);
  QUOR_REGISTER(Btn_Show_Vectors_Vy_VzChange_State);
  QUOR_REGISTER(Btn_Show_Vectors_Vx_VzChange_State);
  QUOR_REGISTER(Btn_Show_Vectors_Vx_VyChange_State);
  QUOR_REGISTER(Btn_Quor_InfoChange_State);
  QUOR_REGISTER(Btn_Quor_Info_CloseChange_State);
  QUOR_REGISTER(Btn_Open_user_ManualChange_State);
  QUOR_REGISTER(Btn_DemoTutorialChange_State);
  QUOR_REGISTER(Btn_MoveAverChange_State);
  QUOR_REGISTER(Btn_MedianeChange_State);
  QUOR_REGISTER(Btn_Filters_SettingsChange_State);
  QUOR_REGISTER(Btn_Filter_Used_ProfilesNewValue);
  QUOR_REGISTER(Btn_MoveAver_Zero_RejectChange_State);
  QUOR_REGISTER(Btn_Filters_Define_AcceptChange_State);
  QUOR_REGISTER(Btn_Filters_Define_CancelChange_State);
  QUOR_REGISTER(Btn_Alia_DefineChange_State);
  QUOR_REGISTER(Btn_Aliasing_Auto_CorrectChange_State);
  QUOR_REGISTER(Btn_Alia_Method_PrfChange_State);
  QUOR_REGISTER(Btn_Alia_Method_JumpChange_State);
  QUOR_REGISTER(Btn_Alia_Show_UncorrectedChange_State);
  QUOR_REGISTER(Btn_Alia_Show_CorrectedChange_State);
  QUOR_REGISTER(Btn_Alia_Show_ReferenceChange_State);
  QUOR_REGISTER(Btn_Ala_Refer_FilterChange_State);
  QUOR_REGISTER(Btn_Alia_MA_FilteringChange_State);
  QUOR_REGISTER(Btn_Alia_Med_FilteringChange_State);
  QUOR_REGISTER(Btn_Alia_Refer_Filter_LengthNewValue);
  QUOR_REGISTER(Btn_Alia_Delta_PRFNewValue);
  QUOR_REGISTER(Btn_Alia_Multi_Jump_FilterChange_State);
  QUOR_REGISTER(Btn_alia_Jump_Filter_LengthNewValue);
  QUOR_REGISTER(Btn_alia_Refer_GateNewValue);
  QUOR_REGISTER(Btn_alia_Hyster_JumpNewValue);
  QUOR_REGISTER(Btn_alia_Jump_ScaleNewValue);
  QUOR_REGISTER(Btn_Aliasing_Define_AcceptChange_State);
  QUOR_REGISTER(Btn_Aliasing_Define_CancelChange_State);
#undef QUOR_REGISTER
}

namespace {

using Handler_Words::Button_Off;
using Handler_Words::Button_On;
using Handler_Words::Post;

// These values go into the single global Q.Filter_Selected, so at most one filter is chosen at a
// time.
constexpr int32_t Filter_None = 0;
constexpr int32_t Filter_Moving_Average = 1;
constexpr int32_t Filter_Median = 2;

// The vector view bits 2-4 of Display_Mode: bit 2 shows the vectors, bits
// 3-4 choose the pair of components.
constexpr uint32_t Vector_View_Mask = 0x1Cu;
// Must stay the mask of Bit_Words::Disp_Vectors_Bit: Press_Vector_View shows the vectors through
// this constant and hides them through that bit number.
constexpr uint32_t Vectors_Shown = 0x4u;

// Pair has to fit the two bits of its field, 0 to 3, or it would spill outside Vector_View_Mask.
// Pair 2 gives 0x4 | (2 << 3) = 0x14.
uint32_t Vector_View(int32_t Pair) {
  return Vectors_Shown | (static_cast<uint32_t>(Pair) << Bit_Words::Disp_Vector_Pair_Bit);
}

void Leave_Menu_And_Restart() {
  Panels::Leave_Current_Menu();
  Post(Cmd_Restart);
}

// Bit is a bit number here, not a mask. The menu is left before the restart is posted.
void Set_Display_Bit(int Bit, bool On) {
  Q.Display_Mode = Bit_Words::Put_Bit(Q.Display_Mode, Bit, On);
  Leave_Menu_And_Restart();
}

// Pressing the view shown hides the vectors but keeps the pair, so that the
// next press shows the same view again; another view replaces it.
void Press_Vector_View(int32_t Pair) {
  const uint32_t D = static_cast<uint32_t>(Q.Display_Mode);
  const uint32_t View = Vector_View(Pair);
  // With pair 2 shown the field is 0x14: pressing it again clears bit 2 and leaves 0x10, and a
  // third press finds 0x10, not 0x14, and sets 0x14 again. Pressing pair 1 instead replaces the
  // field with 0x0C.
  if ((D & Vector_View_Mask) == View)
    Q.Display_Mode = Bit_Words::Clear_Bit(Q.Display_Mode, Bit_Words::Disp_Vectors_Bit);
  else
    Q.Display_Mode = static_cast<int32_t>((D & ~Vector_View_Mask) | View);
  Leave_Menu_And_Restart();
}

// A sender that is not a value button, or is null, gives 0.
int32_t Int_Value(gui::Control* Sender) {
  const auto* b = dynamic_cast<const TNv_Value_Button_V1*>(Sender);
  return b != nullptr ? b->IntValue() : 0;
}

}  // namespace

// ---- Display menu

void TMain_Scr::Btn_Two_HgridsChange_State(gui::Control*) {
  // Both grid choices write the same bit, so choosing one drops the other, and pressing the
  // current one again changes no setting.
  Set_Display_Bit(Bit_Words::Disp_Horizontal_Grids_Bit, true);
}
void TMain_Scr::Btn_Vert_gridsChange_State(gui::Control*) {
  Set_Display_Bit(Bit_Words::Disp_Horizontal_Grids_Bit, false);
}
void TMain_Scr::Btn_PersistenceChange_State(gui::Control*) {
  // The new state is the opposite of the bit in Display_Mode, not the button's own status, so the
  // global alone decides.
  Set_Display_Bit(Bit_Words::Disp_Persistence_Bit,
                  !Bit_Words::Test_Bit(Q.Display_Mode, Bit_Words::Disp_Persistence_Bit));
}
void TMain_Scr::Btn_Show_Vectors_Vy_VzChange_State(gui::Control*) { Press_Vector_View(Bit_Words::Vector_Pair_Vy_Vz); }
void TMain_Scr::Btn_Show_Vectors_Vx_VzChange_State(gui::Control*) { Press_Vector_View(Bit_Words::Vector_Pair_Vx_Vz); }
void TMain_Scr::Btn_Show_Vectors_Vx_VyChange_State(gui::Control*) { Press_Vector_View(Bit_Words::Vector_Pair_Vx_Vy); }

// ---- Help menu

void TMain_Scr::Btn_Quor_InfoChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // Returns only when the panel closes, which the Close handler brings about through Q.Exit_Panel;
  // the restart therefore comes after reading.
  Panels::Open_Panel(Find("Pnl_Quor_Info"));
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Quor_Info_CloseChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Exit_Panel = 1;
}

void TMain_Scr::Btn_Open_user_ManualChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // No parameter changes, so no restart is posted.
  gui::Help().Show_Context(Help_File(), 0);
}

void TMain_Scr::Btn_DemoTutorialChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // The refusals come before the first change of state, so returning from one of them leaves
  // nothing to undo.
  if (Q.Cine_Mode) {
    Info::Show_Info("WARNING", "Please, return to the measuring mode before runing", "the demo/tutorial", "",
                    "Continue");
    return;
  }
  // The tour replaces the profile memory with its recordings.
  if (Uti::Unsaved_Recording() &&
      Info::Show_Info("WARNING", "The current data has not been saved", "Would you like to exit anyway?", "No", "Yes",
                      Info::TOn_Escape::Cancel) != 1)
    return;
  Tour_Services().Demo_Show_General_Info();
  // The information panel leaves its answer in Q.Exit_Panel, and 2 gives the tour up. The
  // parameters have not been saved yet at this point, so a plain restart is enough.
  if (Q.Exit_Panel == 2) {
    Post(Cmd_Restart);
    return;
  }
  // The parameters come back at the end of the tour.
  Parameter::Save_Current_Ryn_State();

  TMain_Window_Services& W = Main_Window_Services();
  W.Set_Caption("Pnl_Demo_Title", "Select a tutorial");
  // Centres the title in its panel: widths of 800 and 300 give a left edge of 250.
  W.Set_Left("Pnl_Demo_Title", (W.Get_Width("Pnl_Demo_Selection") - W.Get_Width("Pnl_Demo_Title")) / 2);
  W.Set_Caption("Btn_Demo_Cancel", "Cancel");

  // The tour runs on the simulated instrument; leaving it gives the
  // instrument back.
  Q.Selected_Demo = 0;
  Q.Current_Demo_Mode = 2;
  Q.Simul = true;
  // Comes last, because the tour relies on the saved parameters and on the simulation flags set
  // above.
  Tour_Services().Demo_Start();
}

// ---- Filters menu and filter settings panel

void TMain_Scr::Btn_MoveAverChange_State(gui::Control* Sender) {
  // Switching this filter on replaces the median one; switching it off leaves no filter at all.
  Q.Filter_Selected = Button_On(Sender) ? Filter_Moving_Average : Filter_None;
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_MedianeChange_State(gui::Control* Sender) {
  Q.Filter_Selected = Button_On(Sender) ? Filter_Median : Filter_None;
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Filters_SettingsChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // The panel's Cancel goes back to this state.
  Parameter::Write_Para_Fct_And_Tgc(Q.Current_Channel);
  // Accept and Cancel both return here, and the restart then uses either the edited parameters or
  // those read back.
  Panels::Open_Panel(Find("Pnl_Filters_Define"));
  Post(Cmd_Restart);
}

// Each filter keeps its own number of profiles, so changing filters does not lose the other's
// setting. With no filter chosen the entered value is dropped.
void TMain_Scr::Btn_Filter_Used_ProfilesNewValue(gui::Control* Sender) {
  // The refresh keeps the button within the chosen filter's range.
  if (Q.Filter_Selected == Filter_Moving_Average)
    Q.Moveaver_Used_Profiles = Int_Value(Sender);
  else if (Q.Filter_Selected == Filter_Median)
    Q.Mediane_Used_Profiles = Int_Value(Sender);
  // Writes the buttons again from the globals.
  Affi_Ryn::Update_Button_Value();
}

// The filter reads Zero_Rejected at each profile: neither a refresh nor a
// restart is needed.
void TMain_Scr::Btn_MoveAver_Zero_RejectChange_State(gui::Control* Sender) { Q.Zero_Rejected = Button_On(Sender); }

// The edits are already in the globals, so accepting only closes the panel.
void TMain_Scr::Btn_Filters_Define_AcceptChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Exit_Panel = 1;
}

void TMain_Scr::Btn_Filters_Define_CancelChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // Reads what Btn_Filters_SettingsChange_State wrote on opening, so the current channel must be
  // the same at both moments. It comes before the exit code, so the old values are back when the
  // panel closes and the restart is posted.
  Parameter::Read_Para_Fct_And_Tgc(Q.Current_Channel);
  Q.Exit_Panel = 2;
}

void TMain_Scr::Btn_Alia_DefineChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // Tested before the parameters are written, so a refusal neither touches the stored copy nor
  // opens the panel.
  if (Q.Assisted_Mode) {
    Info::Show_Info("WARNING", "The auto correction is not available in", "assisted mode", "", "Continue");
    return;
  }
  // The panel's Cancel goes back to this state.
  Parameter::Write_Para_Fct_And_Tgc(Q.Current_Channel);
  // Blocks until the aliasing panel's Accept or Cancel; the restart is posted in both cases.
  Panels::Open_Panel(Find("Pnl_Aliasing_Define"));
  Post(Cmd_Restart);
}
