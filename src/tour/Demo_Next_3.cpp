#include "tour/Demo_Next_3.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "datafiles/RW_Settings.h"
#include "engine/Bit_Words.h"
#include "engine/Cine.h"
#include "engine/Commands.h"
#include "engine/Execute.h"
#include "engine/Parameter.h"
#include "engine/Quor_Cfg.h"
#include "engine/Quor_Data.h"
#include "engine/Run_Applic.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "tour/Demo_Script.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Ryn_Plot.h"

namespace Demo_Next_3 {

namespace {

using namespace Demo_Script;
using Demo_base::TMissing_Message;

constexpr int32_t Stepped_Bit = 0;
// The replay runs at the recorded pace (bits 2 and 3).
constexpr int32_t Replay_Mode_Bits = 15;
constexpr int32_t Real_Time_Bits = 12;

template <class T = gui::Control>
T* Named(const std::string& Name) {
  return Main_Scr != nullptr ? Main_Scr->Find_As<T>(Name) : nullptr;
}

void Set_Caption(const std::string& Name, const std::string& Caption) {
  if (auto* b = Named<TNv_Button_V1>(Name)) {
    b->SetCaption(Caption);
    return;
  }
  if (auto* l = Named<gui::Label>(Name)) l->Set_Caption(Caption);
}

void Set_Visible(const std::string& Name, bool Visible) {
  if (gui::Control* c = Named(Name)) c->Set_Visible(Visible);
}

bool Load(const std::string& File) { return Demo_base::Load_Demo_File(File, TMissing_Message::Fatal); }

// The folder of the tour's recordings, where the get-file panel opens.
std::string Demo_Data_Directory() { return Q.Quor_Dir + "DEMO_DATA"; }

void Set_Comment(int32_t Setting, const std::string& Comment) {
  String_To_Short_String(Comment, Q.Para_Setting[Setting].Para_Comments);
}

// ---- The settings panel -----------------------------------------------------------------------

void Show_Settings(int32_t Setting) {
  Q.Selected_Setting.No = Setting;
  Affi_Ryn::Init_Affi_SaveRecall_Settings();
}

// The panel arranged for a recall (a save) and shown; in a tour step it
// stays up without waiting.
void Dress_Settings_Panel(const std::string& Title, bool Save, bool From_File_Shown) {
  Show_Settings(2);
  Set_Caption("Lbl_Pnl_Settings_Title", Title);
  Set_Visible("Lbl_Settings_Startup_Legende", true);
  Set_Visible("Combo_Settings_Startup", true);
  // The panel's own caption for a save: its accept handler tells the two by it.
  Set_Caption("Btn_Pnl_Settings_Accept", Save ? "Do save" : "Do Recall");
  Set_Visible("Btn_Pnl_Settings_From_File", From_File_Shown);
  Panels::Open_Panel(Named("Pnl_Settings_Save_Recall"));
  Wait(500);
}

gui::Point Settings_Corner() { return Corner_Plus("Pnl_Settings_Save_Recall", 2, 2); }

// 80 pixels right of the Left of a setting button, on the centre row of
// another (or the same).
gui::Point Setting_Button_Point(int32_t Column_Button, int32_t Row_Button) {
  return {Corner_Plus("Btn_Save_Para_" + std::to_string(Column_Button), 80, 0).X,
          Centre("Btn_Save_Para_" + std::to_string(Row_Button)).Y};
}

// The Parameters menu, down to one of its entries, and a tip.
void Parameters_Menu_Entry(const std::string& Entry, const std::string& Tip_Text, int32_t Tip_Units) {
  Glide(Menu_Bar("Btn_Menu_Parameters"), 2000);
  Wait(500);
  Down_To_Row_Of(Entry, 1000);
  Tip(Tip_Text, Tip_Units);
}

// ---- The get-file panel -------------------------------------------------------------------------

// In the chooser's file list.
gui::Point File_List_Point() {
  const gui::Control* Browse = Named("Pnl_GetFile_Browse");
  const int32_t w = Browse != nullptr ? Browse->Width() : 0;
  return Corner_Plus("Pnl_GetFile_Browse", w / 2 + 60, 37);
}

void Hide_Get_File_Panel() {
  gui::Control* p = Named("Pnl_GetFile");
  // The flow gave the panel to the script: it is no longer on the stack,
  // unless something put it back there.
  if (p != nullptr && Panels::Open_Panel_Count() > 0 && Panels::Open_Panel_At(1) == p) Panels::Hide_Panel(p);
  if (p != nullptr) p->Set_Visible(false);
}

// ---- The replay ---------------------------------------------------------------------------------------

// Points on the step controls are taken on the run sub-panel, which lies
// over the step sub-panel.
gui::Point Step_Control_Centre(const std::string& Name) {
  const gui::Control* Run = Named("Pnl_Cinema_Run_Setup");
  const gui::Control* Step = Named("Pnl_Cinema_Step_Setup");
  const gui::Control* c = Named(Name);
  if (Run == nullptr || Step == nullptr || c == nullptr) return Centre(Name);
  const gui::Point p = Centre(Name);
  return {p.X + Run->Left() - Step->Left(), p.Y + Run->Top() - Step->Top()};
}

// The knob of the step slider, where the shown profile stands (the bar's own
// point, shifted as the other step controls are).
gui::Point Step_Knob_Point() {
  const gui::Control* Run = Named("Pnl_Cinema_Run_Setup");
  const gui::Control* Step = Named("Pnl_Cinema_Step_Setup");
  const auto* B = Named<TNv_Sliding_Bar_V1>("Sliding_Bar_Cinema_Step");
  if (Run == nullptr || Step == nullptr || B == nullptr) return Step_Control_Centre("Sliding_Bar_Cinema_Step");
  const gui::Point c = Demo_base::Client_Position(*B);
  const gui::Point p = B->Cursor_Point(B->Cursor1_Position());
  return {Demo_base::Screen_X(c.X + p.X + Run->Left() - Step->Left()),
          Demo_base::Screen_Y(c.Y + p.Y + Run->Top() - Step->Top())};
}

// One display pass of the profile loop at the profile the replay points to.
void Show_One_Profile() {
  Q.Pause = Q.No_Profile;
  Run_Applic::Run_Acquisition();
}

void Leave_Replay() {
  Q.Cine_Mode = false;
  // The controls locked for the replay are given back.
  Affi_Ryn::Btn_Status_In_Cine_Mode(false);
}

}  // namespace

int32_t Step_Speed_ms(int32_t Pace_us, int32_t Factor, int32_t Cst_Demo_Time) {
  const int64_t ms = int64_t{Pace_us} * Factor * Cst_Demo_Time / 1000000 + 1;
  return static_cast<int32_t>(std::clamp<int64_t>(ms, 1, std::numeric_limits<int32_t>::max()));
}

// ---- Chapter 90 -----------------------------------------------------------------------------------------

void Demo_Save_Para_Default() {
  Q.Selected_Demo = 91;
  Demo_base::Open_Chapter(
      "Storing and saving the configurations parameters",
      "QUOR saves all the functioning parameters in a configuration file. This allows a fast and safe way to execute "
      "measurements on the same or any simular installations.\r\n"
      "Nevertheless, it is highly recommended to start any new measurements by using the default parameters! Let's do "
      "it\r\n");
  Parameters_Menu_Entry("Btn_Force_Default_Para", "A click selects the default parameters panel", Show_Demo_Small_Delay);
  // Command 17 shows the panel without waiting in a tour step and applies the defaults.
  if (Main_Scr != nullptr) Main_Scr->Btn_Force_Default_ParaChange_State(Named("Btn_Force_Default_Para"));
  Execute::Execute_Function();
  Wait(1000);
  Big("The default parameters can be applied to all the channels or only to the current channel\r\n"
      " Let's apply the default parameters only to the current channel");
  Glide(Centre("Btn_Default_Para_ch"), 1000);
  if (Main_Scr != nullptr) Main_Scr->Btn_Default_Para_chChange_State(Named("Btn_Default_Para_ch"));
  Wait(1000);
  Glide(Centre("Btn_Default_Para_Accept"), 1000);
  Wait(1000);
  Hide("Pnl_Default_Para");
  Load("Demo1.bdd");
}

void Demo_Save_Para_Base() {
  Parameters_Menu_Entry("Btn_Save_Para", "A click opens the panel ", Show_Demo_Very_Small_Delay);
  Set_Comment(2, "Flow in a the couette system ");
  Set_Comment(3, "Flow in channel ");
  Set_Comment(4, "A typical aliased pulsating flow ");
  // The setting buttons take their names from the comments.
  for (int32_t k = 2; k <= 4; ++k) Show_Settings(k);
  Show_Settings(2);
  Dress_Settings_Panel("Save parameters on", true, false);

  Glide(Settings_Corner(), 100);
  Big("All settings have a name which is taken from the first characters of the comments which describes the set of "
      "parameters");
  gui::Point P = Setting_Button_Point(1, 1);
  Glide(P, 100);
  Click();
  Pump();
  Wait(1000);
  const int32_t Row_Step = Screen_Rect("Btn_Save_Para_2").Top - Screen_Rect("Btn_Save_Para_1").Top;
  for (int32_t k = 0; k < 3; ++k) {  // settings 2, 3 and 4 in turn
    P.Y += Row_Step;
    Glide(P, 500);
    Click();
    Pump();
    Wait(1000);
  }

  Glide(Settings_Corner(), 100);
  Big("The comment attached to a setting can be edited at any time....");
  Glide(Setting_Button_Point(1, 3), 1000);
  Click();
  Pump();
  Wait(500);
  const gui::Rect Memo = Screen_Rect("Memo_Pnl_Save_Para");
  Glide(Corner_Plus("Memo_Pnl_Save_Para", Memo.Width() - 30, 5), 1000);
  Click();
  Pump();
  Demo_base::Slow_text_Introduction("in a tube", 500);

  Glide(Settings_Corner(), 100);
  Big("You can define which setting must be used at startup. Let's select the second one");
  const gui::Rect Combo = Screen_Rect("Combo_Settings_Startup");
  Glide(Right_Of_Left("Combo_Settings_Startup", Combo.Width() - 10), 1000);
  Tip("A click allows to select the startup setting", Show_Demo_Small_Delay);
  Click();
  Wait(2000);
  // The second entry of the dropped list.
  const int32_t Pick = List_Pick_Offset("Combo_Settings_Startup", 40 - Combo.Height(), 1);
  Glide(Corner_Plus("Combo_Settings_Startup", Combo.Width() / 2, Combo.Height() + Pick), 1000);
  Wait(500);
  Click();
  // The pick lands now, while the list is down: the tip that follows tells
  // what the list then shows.
  Pump();
  Tip("Now the next time you execute QUOR, setting 2 will be used", Show_Demo_Small_Delay);

  Hide("Pnl_Settings_Save_Recall");
  // The comment edited above is setting 4's (button n shows setting n + 1):
  // it is given back as the step set it, not written over setting 3's.
  Set_Comment(4, "A typical aliased pulsating flow ");
  Q.Selected_Demo = 92;
  Q.Execution_Code = Cmd_Restart;
}

void Demo_Save_Para_Recall() {
  Parameters_Menu_Entry("Btn_Recall_Para", "A click opens the panel ", Show_Demo_Very_Small_Delay);
  Dress_Settings_Panel("Recall parameters from", false, true);
  Glide(Setting_Button_Point(2, 2), 1000);
  Tip("A click selects this setting and display the comments ", Show_Demo_Small_Delay);
  Click();
  Wait(2000);
  Glide(Centre("Btn_Pnl_Settings_Accept"), 2000);
  Wait(500);
  Hide("Pnl_Settings_Save_Recall");
  Q.Selected_Demo = 93;
  Load("Demo1.bdd");
}

void Demo_Save_Para_Recall_From_File() {
  Parameters_Menu_Entry("Btn_Recall_Para", "A click opens the panel ", Show_Demo_Small_Delay);
  Dress_Settings_Panel("Recall parameters from", false, true);
  Glide(Centre("Btn_Pnl_Settings_From_File"), 1000);
  Wait(500);
  Q.Last_Used_FileName.clear();
  Q.Last_Used_Directory = Demo_Data_Directory();
  // The button's own handler opens the get-file panel, which does not wait.
  Click();
  Pump();
  Glide(File_List_Point(), 2000);
  Tip("A click selects the data file", Show_Demo_Small_Delay);
  Q.Last_Used_Directory = Demo_Data_Directory();
  Click();
  Wait(500);
  Glide(Centre("Btn_Pnl_GetFile_Accept"), 2000);
  Wait(500);
  Panels::Free_Mouse_From_Panel();
  Hide_Get_File_Panel();
  Parameter::Read_Default_Parameters_Fct();
  Q.Selected_Demo = 94;
  Load("Demo1.bdd");
}

void Demo_Save_Para_Save() {
  Parameters_Menu_Entry("Btn_Save_Para", "A click opens the panel ", Show_Demo_Very_Small_Delay);
  // "Recall from file" belongs to the recall: the save panel never offers it.
  Dress_Settings_Panel("Save parameters to", true, false);
  Glide(Setting_Button_Point(8, 8), 1000);
  Tip("A click selects this setting and display the comments ", Show_Demo_Very_Small_Delay);
  Click();
  Wait(500);
  const gui::Point From = Corner_Plus("Memo_Pnl_Save_Para", 140, 10);
  Glide(From, 1000);
  Press();
  Glide(Corner_Plus("Memo_Pnl_Save_Para", 0, 10), 500);
  Release();  // the first comment line is selected
  Wait(1000);
  Pump();
  // Whatever width the comment has, the typing replaces it, as the user's
  // select-all would.
  if (auto* Memo = Named<gui::Memo>("Memo_Pnl_Save_Para")) {
    Memo->Set_Focus();
    Memo->Select_All();
  }
  Demo_base::Slow_text_Introduction("My favorite setting", 500);
  Wait(500);
  Glide(Centre("Btn_Pnl_Settings_Accept"), 2000);
  Wait(500);
  Hide("Pnl_Settings_Save_Recall");
  Q.Selected_Demo = 95;
  Load("Demo1.bdd");
}

// ---- Chapter 100 --------------------------------------------------------------------------------------

void Demo_Read_Base() {
  Parameter::Read_Default_Parameters_Fct();
  Ryn_Init::Update_And_Restart();
  Pump();
  Demo_base::Restore_Demo_Clip_Rect();
  Q.Selected_Demo = 101;
  Demo_base::Show_Demo_Pnl("Reading a data file",
                           "QUOR can read and display again the profiles contained in a binary data file. \r\n"
                           "Please note that only data file saved in the binary format can be read by QUOR",
                           "", "Continue", 0);
  Glide(Menu_Bar("Btn_Menu_File"), 2000);
  Wait(500);
  Down_To_Row_Of("Btn_Get_File", 1000);
  Tip("A click allows you to select the data file", Show_Demo_Small_Delay);

  Q.Last_Used_FileName.clear();
  Q.Last_Used_Directory = Demo_Data_Directory();
  Q.Read_Only_Settings = false;
  Q.GetFile_Preview = true;
  // In a tour step the panel is shown with its chooser and preview, and the flow returns.
  RW_Settings::Select_File_To_Read();
  Wait(500);

  const gui::Point File = File_List_Point();
  Glide(File, 2000);
  Tip("A click selects the data file", Show_Demo_Small_Delay);
  Q.Last_Used_Directory = Demo_Data_Directory();
  Set_Cursor_Pos(File);
  Click();
  Wait(500);
  Glide(Corner_Plus("Pnl_GetFile_Comments", 30, 20), 2000);
  Tip("The most important information, such as the comments are displayed", Show_Demo_Small_Delay);
  Glide(Centre("Btn_Pnl_GetFile_Accept"), 2000);
  Wait(500);
  Panels::Free_Mouse_From_Panel();
  Hide_Get_File_Panel();

  // The replay panel at the right end of the first plot.
  if (gui::Control* Setup = Named("Pnl_Cinema_Setup"); Setup != nullptr && Q.Profil_Plot[1] != nullptr) {
    const gui::Control& Plot = *Q.Profil_Plot[1];
    Setup->Set_Bounds(Plot.Left() + Plot.Width() - Setup->Width() - 80, Plot.Top(), Setup->Width(), Setup->Height());
  }

  Demo_base::Read_Demo_Data_File("Demo1.bdd");
  Q.Cine_Mode = true;
  Q.Cine_Run_Mode = (Q.Cine_Run_Mode & ~Replay_Mode_Bits) | Real_Time_Bits;
  Affi_Ryn::Btn_Status_In_Cine_Mode(true);
  Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
  if (Q.Ptr_Mem_Pro != nullptr) Q.Current_Channel = Uti::Get_Mpx_No_Channel_In_Profile(Q.Ptr_Mem_Pro) & 255;
  Set_Caption("Lbl_Cine_FileName", "Playing : " + Q.Last_Used_FileName);
  Q.Execution_Code = Cmd_Restart;
}

void Demo_Read_Panel_Move() {
  const gui::Rect Setup = Screen_Rect("Pnl_Cinema_Setup");
  Glide(Corner_Plus("Pnl_Cinema_Setup", Setup.Width() - 5, Setup.Height() - 5), 2000);
  Wait(500);
  Press();
  const gui::Control* Plot = Q.Profil_Plot[1];
  const int32_t Plot_Bottom = Plot != nullptr ? Plot->Top() + Plot->Height() : Setup.Bottom;
  Glide({Demo_base::Screen_X(Setup.Width() + 150), Demo_base::Screen_Y(Plot_Bottom - Setup.Height() - 50)}, 1000);
  Release();  // the panel follows by its own mouse handling
  Wait(500);
  Q.Selected_Demo = 102;
  Q.Execution_Code = Cmd_None;
}

void Demo_Read_Speed() {
  const gui::Point User_Time = Centre("Btn_Cinema_UserTime");
  Glide(User_Time, 2000);
  Tip("The velocity profiles will be displayed at a user's defined speed", Show_Demo_Small_Delay);
  Set_Cursor_Pos(User_Time);
  Wait(500);
  Glide(Right_Of_Left("Btn_Cinema_UserTime_Value", 20), 1000);
  Types("500");
  Wait(500);
  Q.Selected_Demo = 103;
  Q.Execution_Code = Cmd_None;
}

void Demo_Read_Step() {
  Q.Cine_Run_Mode = Bit_Words::Clear_Bit(Q.Cine_Run_Mode, Stepped_Bit);
  Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
  Q.No_Profile = 1;
  Q.No_Profile_In_Block = 1;
  Uti::Point_To_Next_Profile_In_Block(Q.Ptr_Mem_Pro, 30);
  Affi_Ryn::Init_Pnl_Cinema(0);
  Pump();
  // A step in progress: no legend, and the panels opened meanwhile do not wait.
  Q.Selected_Demo = 83;
  Q.Execution_Code = Cmd_None;

  Glide(Centre("Btn_Cinema_Mode"), 2000);
  Tip("A click toggles the display mode between step-by-step and continuous display", Show_Demo_Small_Delay);
  Q.Cine_Run_Mode = Bit_Words::Set_Bit(Q.Cine_Run_Mode, Stepped_Bit);
  Q.Pause = Q.No_Profile;
  Affi_Ryn::Init_Pnl_Cinema(0);
  Pump();
  Run_Applic::Run_Acquisition();

  const gui::Point Plus = Step_Control_Centre("Btn_Cinema_Step_Plus");
  Glide(Plus, 1000);
  Set_Cursor_Pos(Plus);
  Tip("Each click steps forward the display", 0);
  for (int32_t k = 0; k < 10; ++k) {
    Q.Cine_Step_Speed_ms = 0;
    Cine::Point_To_Next_Profile_In_CineMode();
    Run_Applic::Fill_Quor_Curve(Q.Ptr_Mem_Pro);
    Show_One_Profile();
    Wait(1000);
  }
  Hide("Pnl_Demo_Small");

  const gui::Point Bar = Step_Knob_Point();
  Glide(Bar, 1000);
  Set_Cursor_Pos(Bar);
  Tip("The position of the cursor defines how fast the profiles will be displayed", Show_Demo_Small_Delay);
  Press();
  Glide({Bar.X + 20, Bar.Y}, 1000);
  Pump();
  Tip("If you would like to move faster drag the cursor more far away", 0);
  // Stepped at eight times the recorded pace, up to the hold at profile 80.
  Q.Cine_Step_Speed_ms = Step_Speed_ms(Q.Demo_TBP_us, 8, Q.Cst_Demo_Time);
  Q.Pause = 0;
  Run_Applic::Run_Acquisition();
  Uti::Point_To_Next_Profile_In_Block(Q.Ptr_Mem_Pro, 1);

  Glide({Bar.X + 50, Bar.Y}, 1000);
  Pump();
  // Faster, up to the hold at profile 200.
  Q.Cine_Step_Speed_ms = Step_Speed_ms(Q.Demo_TBP_us, 2, Q.Cst_Demo_Time);
  Q.Pause = 0;
  Run_Applic::Run_Acquisition();
  Release();
  Pump();
  Wait(1000);
  Hide("Pnl_Demo_Small");

  Glide(Centre("Btn_Cinema_Mode"), 1000);
  Tip("A click allows to return to the continuous display mode", Show_Demo_Small_Delay);
  Q.Selected_Demo = 104;
  Q.Cine_Run_Mode = Bit_Words::Clear_Bit(Q.Cine_Run_Mode, Stepped_Bit);
  Q.Pause = 0;
  Affi_Ryn::Init_Pnl_Cinema(0);
  Pump();
  Q.Execution_Code = Cmd_None;
}

void Demo_Read_Back_To_Measure() {
  Glide(Centre("Btn_Cimena_Exit"), 2000);
  Wait(500);
  Hide("Pnl_Cinema_Setup");
  Leave_Replay();
  Ryn_Init::Update_And_Restart();
  Q.Selected_Demo = 105;
  Q.Execution_Code = Cmd_None;
}

void Demo_Read_Terminate() {
  Hide("Pnl_Cinema_Setup");
  Hide_Get_File_Panel();
  Leave_Replay();
  Parameter::Read_Default_Parameters_Fct();
  Ryn_Init::Update_And_Restart();
  Q.Selected_Demo = 106;
  Q.Execution_Code = Cmd_Tour_Step;
}

// ---- The chapters' tables -------------------------------------------------------------------------------

namespace {

using Demo_base::TDemo_Chapter;
using Demo_base::TDemo_Legende;
using Demo_base::TDemo_Step;

constexpr TDemo_Step Steps_90[] = {
    {91, Demo_Save_Para_Base, 92, Cmd_Restart},
    {92, Demo_Save_Para_Recall, 93, Cmd_Restart},
    {93, Demo_Save_Para_Recall_From_File, 94, Cmd_Restart},
    {94, Demo_Save_Para_Save, 95, Cmd_Restart},
};
constexpr TDemo_Legende Legends_90[] = {
    {91, "QUOR manages many settings. Each setting is described by a user's defined comment"},
    {92, "You can recall a setting at any time "},
    {93, "Moreover, you can recall a setting from a data file"},
    {94, "You can save also the current setting."},
    {95, ""},
};

// Step 101 resumes the replay, so that the legend of 102 shows before step 102.
constexpr TDemo_Step Steps_100[] = {
    {101, Demo_Read_Panel_Move, 102, Cmd_None},
    {102, Demo_Read_Speed, 103, Cmd_None},
    {103, Demo_Read_Step, 104, Cmd_None},
    {104, Demo_Read_Back_To_Measure, 105, Cmd_None},
    {105, Demo_Read_Terminate, 106, Cmd_Tour_Step},
};
constexpr TDemo_Legende Legends_100[] = {
    {101, "The way data are displayed is controled by means of a panel which can be placed anywhere"},
    {102,
     "The velocity profiles are displayed at the same speed as during the measurement. But you can select another "
     "speed"},
    {103, "You can also visualize the profiles step by step"},
    {104, "At any time you can select an other data file or go back to the acquisition mode"},
    {105, "Return to demo/tutorial choice"},
};

constexpr TDemo_Chapter The_Chapters[] = {
    {90, Demo_Save_Para_Default, 91, Cmd_Restart, Steps_90, Legends_90},
    {100, Demo_Read_Base, 101, Cmd_Restart, Steps_100, Legends_100},
};

}  // namespace

std::span<const Demo_base::TDemo_Chapter> Chapters() { return The_Chapters; }

}  // namespace Demo_Next_3
