#include "tour/Demo_Next_5.h"

#include <cstdint>
#include <string>

#include "engine/Commands.h"
#include "engine/Execute.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init_Restart.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Pointer.h"
#include "tour/Demo_Script.h"

namespace Demo_Next_5 {

namespace {

using namespace Demo_Script;
using Demo_base::TMissing_Message;

// The entries of the channel lists: channel n is entry n - 1.
constexpr int32_t Copy_Source_Entry = 3;    // channel 4
constexpr int32_t First_Channel_Entry = 2;  // channel 3

bool Load(const std::string& File) { return Demo_base::Load_Demo_File(File, TMissing_Message::Fatal); }

void Refresh() { Affi_Ryn::Update_Button_Value(); }

// The Channels menu opened from its button on the menu bar.
void Channels_Menu() { Glide(Menu_Bar("Btn_Menu_Mpx"), 2000); }

// Straight down to the row of the channel buttons.
void Down_To_Channel_Buttons(int32_t Speed) {
  const gui::Control* Button = Control("Btn_Select_CH1");
  const int32_t Half = Button != nullptr ? Button->Height() / 2 : 0;
  Glide({gui::Pointer::Position().X, Corner_Plus("Pnl_Mpx_Select_Channels", 0, Half).Y}, Speed);
}

// A pick in the dropped list of a channel combo, Dx right of its left edge
// and Dy below the list's top (the combo's bottom), or on the entry's row
// where our rows put another entry there.
gui::Point Channel_Pick(const std::string& Combo, int32_t Dx, int32_t Dy, int32_t Entry) {
  const int32_t h = Screen_Rect(Combo).Height();
  return Corner_Plus(Combo, Dx, h + List_Pick_Offset(Combo, Dy, Entry));
}

// The value field of Btn_Mpx_Nb_Profiles, where the counts are typed.
gui::Point Nb_Profiles_Point() { return Right_Of_Left("Btn_Mpx_Nb_Profiles", 40); }

gui::Point Beside_First_Channel_Label() {
  return {Corner_Plus("Pnl_Mpx", 30, 0).X, Corner_Plus("Lbl_Mpx_First_Channel", 0, 30).Y};
}

}  // namespace

void Demo_Mpx_Base() {
  Parameter::Read_Default_Parameters_Fct();
  Ryn_Init::Update_And_Restart();
  Pump();
  Demo_base::Restore_Demo_Clip_Rect();
  Q.Selected_Demo = 131;
  Demo_base::Show_Demo_Pnl(
      "Using the multiplexer",
      "The RynD can use one of its 10 available channels. Each channel has its own set of parameters. The RynD can "
      "use only a single channel or use many channels. When more than one channel is selected, each channel is "
      "measured one after the other. Let's see how to select a channel",
      "", "Continue", 0);
  Affi_Ryn::Update_Display_Active_Channel(1);
  Channels_Menu();
  Wait(500);
  Down_To_Channel_Buttons(500);
  Glide(Centre("Btn_Select_CH4"), 1000);
  Tip("A click will select channel 4", Show_Demo_Very_Small_Delay);
  Load("Demo23.bdd");
}

void Demo_Mpx_Select_Channel() {
  Glide(Menu_Bar("Btn_Menu_Parameters"), 2000);
  Wait(500);
  Down_To_Row_Of("Btn_General_Parameters", 1000);
  Wait(500);
  // Command 16 shows the assisted parameters panel without waiting.
  if (Main_Scr != nullptr) Main_Scr->Btn_General_ParametersChange_State(Control("Btn_General_Parameters"));
  Execute::Execute_Function();
  Wait(1000);
  const gui::Point Channel = Centre("Combo_Channel_Auto_Para");
  Glide({Channel.X - 30, Channel.Y}, 1000);
  Tip("The current channel can also be selected here", Show_Demo_Very_Small_Delay);
  const gui::Point Freq = Centre("Btn_Freq_Emi_2");
  Glide({Freq.X - 30, Freq.Y}, 1000);
  Tip("Let's select 4 MHz", Show_Demo_Very_Small_Delay);
  Types("4000");  // 4 MHz in kHz
  Glide(Centre("Btn_Pnl_Auto_Parameters_Accept"), 1000);
  Wait(500);
  Panels::Free_Mouse_From_Panel();
  Hide("Pnl_Auto_Parameters");
  Q.Selected_Demo = 132;
  Q.Execution_Code = Cmd_Restart;
}

void Demo_Mpx_Copy_Para() {
  Channels_Menu();
  Wait(500);
  Down_To_Channel_Buttons(500);
  Wait(500);
  Glide(Centre("Btn_Select_CH3"), 1000);
  Tip("A click will select channel 3", Show_Demo_Very_Small_Delay);
  if (Main_Scr != nullptr) Main_Scr->Btn_Select_CH3Change_State(Control("Btn_Select_CH3"));
  Refresh();
  Pump();
  Glide(Right_Of_Left("Combo_Mpx_Ch_Copy_Para", 35), 1000);
  Wait(500);
  Tip("Parameters from channel 4", Show_Demo_Very_Small_Delay);
  Click();  // the list drops down
  Glide(Channel_Pick("Combo_Mpx_Ch_Copy_Para", 20, 68, Copy_Source_Entry), 500);
  Wait(500);
  Click();  // channel 4
  Glide(Centre("Btn_Mpx_SamePara_Current"), 1000);
  Wait(500);
  Tip("Apply to channel 3 the parameters from channel 4", Show_Demo_Very_Small_Delay);
  // "To current channel" asks first; during a step its question is shown
  // without an answer, so that nothing is copied and the handler only
  // restarts. No quit is posted for it: a pending quit is never replaced.
  Click();
  Wait(1000);
  Glide(Centre("Btn_Pnl_Info_Accept"), 1000);
  Wait(500);
  Info::Take_Down_Info();
  Panels::Leave_Current_Menu();
  Q.Selected_Demo = 133;
  if (!Is_Quit_Command(Q.Execution_Code)) Q.Execution_Code = Cmd_Restart;
}

void Demo_Mpx_Data_Type() {
  Glide(Menu_Bar("Btn_Menu_Compute"), 2000);
  Wait(500);
  Down_To_Row_Of("Btn_Compute_Profile_And_Echo", 500);
  Big("Each channel can measure its own type of data profile. For instance the current channel, channel 3, can measure "
      "both the velocity and the echo profile.");
  Q.Selected_Demo = 134;
  Load("Demo24.bdd");
}

void Demo_Mpx_Operation() {
  Channels_Menu();
  Glide({gui::Pointer::Position().X, Corner_Plus("Pnl_Menu", 0, 50).Y}, 500);
  Big("The multiplexer will acquire a user's define number of profiles before switching to an other channel. \r\n"
      "Let's define 20 profiles for channel 1 and 3, and 35 profiles for channel 4.");
  Glide(Nb_Profiles_Point(), 1000);
  Types("20");
  Wait(1000);
  Glide(Centre("Btn_Select_CH1"), 1000);
  Wait(1000);
  if (Main_Scr != nullptr) Main_Scr->Btn_Select_CH1Change_State(Control("Btn_Select_CH1"));
  Refresh();
  Glide(Nb_Profiles_Point(), 1000);
  Types("20");
  Wait(1000);
  Glide(Centre("Btn_Select_CH4"), 1000);
  Wait(1000);
  if (Main_Scr != nullptr) Main_Scr->Btn_Select_CH4Change_State(Control("Btn_Select_CH4"));
  Refresh();
  Glide(Nb_Profiles_Point(), 1000);
  Types("35");
  Big("Now, 3 channels have been defined. They must be included in the multiplexing sequence.");
  Glide(Centre("Btn_Mpx_Channel_Use3"), 1000);
  Tip("A green cross include the channel", Show_Demo_Very_Small_Delay);
  if (Main_Scr != nullptr) Main_Scr->Btn_Mpx_Channel_Use3Change_State(Control("Btn_Mpx_Channel_Use3"));
  Refresh();
  Glide(Centre("Btn_Mpx_Channel_Use4"), 500);
  Tip("A green cross include the channel", Show_Demo_Very_Small_Delay);
  if (Main_Scr != nullptr) Main_Scr->Btn_Mpx_Channel_Use4Change_State(Control("Btn_Mpx_Channel_Use4"));
  Refresh();
  Glide(Beside_First_Channel_Label(), 1000);
  Big("After this selection, the channel used when the multiplexing starts must be defined.\r\n"
      "Let's select the channel 3.");
  Glide(Corner_Plus("Combo_Mpx_First_Channel", 30, 10), 1000);
  Wait(500);
  Click();  // the list drops down
  Glide(Channel_Pick("Combo_Mpx_First_Channel", 10, 50 - Screen_Rect("Combo_Mpx_First_Channel").Height(), First_Channel_Entry), 1000);
  Wait(500);
  Click();  // channel 3
  // The list no longer holds the keys.
  if (Main_Scr != nullptr) Main_Scr->Set_Focus();
  Glide(Beside_First_Channel_Label(), 1000);
  Q.Cst_Demo_Time *= 2;
  Big("When the multiplexing will start, the multiplexer will select the channel 3 and will acquire 20 profiles. Then "
      "it will switch to the next channel, in our case channel 4, and will acquire the number of profiles as defined "
      "for this channel, 30 profiles. Then it will switch again to the next selected channel, in our case channel 1. "
      "The process will be repeated unless the fisrt channel is selected.");
  Big("At the end of the acquisition of the last channel, the multiplexer can acquire many other sequences starting "
      "again with the first channel. \r\n"
      "Let's define 4 acquisition sequences. QUOR will create a new block for each acquisition sequence.");
  Q.Cst_Demo_Time /= 2;
  Glide(Corner_Plus("Btn_Mpx_Nb_Sequences", 40, 10), 1000);
  Wait(500);
  Types("4");
  Q.Selected_Demo = 135;
  if (!Is_Quit_Command(Q.Execution_Code)) Q.Execution_Code = Cmd_Restart;
}

void Demo_Mpx_Run() {
  Channels_Menu();
  Wait(500);
  // Down into the drop panel, then along the row: a slant from the menu bar
  // would cross the next buttons of the bar, whose menus close this one.
  Glide({gui::Pointer::Position().X, Row_Of("Btn_Mpx_Run")}, 250);
  Glide(Centre("Btn_Mpx_Run"), 250);
  Tip("A click starts the multiplexing process", Show_Demo_Very_Small_Delay);
  Q.Selected_Demo = 136;
  Load("Demo25.bdd");
}

// ---- The chapter's table ----------------------------------------------------------------------------------

namespace {

using Demo_base::TDemo_Chapter;
using Demo_base::TDemo_Legende;
using Demo_base::TDemo_Step;

constexpr TDemo_Step Steps_130[] = {
    {131, Demo_Mpx_Select_Channel, 132, Cmd_Restart}, {132, Demo_Mpx_Copy_Para, 133, Cmd_Restart},
    {133, Demo_Mpx_Data_Type, 134, Cmd_Restart},      {134, Demo_Mpx_Operation, 135, Cmd_Restart},
    {135, Demo_Mpx_Run, 136, Cmd_Restart},
};
constexpr TDemo_Legende Legends_130[] = {
    {131, "Each channel have its own set of parameters.\r\nLet's define the emitting frequency for the channel 4"},
    {132, "All the parameters from one channel can be applied to an other channel "},
    {133, "Moreover, each channel can measure its own type of data profile."},
    {134, "Let's select the channels that  must be included "},
    {135, "The multiplexer is now ready to be operated "},
    {136, "Return to demo/tutorial choice "},
};

constexpr TDemo_Chapter The_Chapters[] = {
    {130, Demo_Mpx_Base, 131, Cmd_Restart, Steps_130, Legends_130},
};

}  // namespace

std::span<const Demo_base::TDemo_Chapter> Chapters() { return The_Chapters; }

}  // namespace Demo_Next_5
