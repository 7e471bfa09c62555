#include "tour/Demo_Next_4.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "engine/Commands.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init_Restart.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "tour/Console.h"
#include "tour/Demo_Script.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Ryn_Plot.h"

namespace Demo_Next_4 {

namespace {

using namespace Demo_Script;
using Demo_base::TMissing_Message;

constexpr int32_t Tgc_Custom = 3;
constexpr int32_t Nb_Cells = Parameter::Nb_Tgc_Bytes_By_Channel;
// The TGC rows the chapter writes: the recordings it loads are on channel 2.
constexpr int32_t Marked_Channel = 2;
constexpr int32_t Filled_Channel = 1;
constexpr uint8_t Full_Gain = 255;

// The entries of the TGC mode list the chapter picks.
constexpr int32_t Slope_Entry = 1;
constexpr int32_t Custom_Entry = 3;

bool Load(const std::string& File) { return Demo_base::Load_Demo_File(File, TMissing_Message::Fatal); }

gui::Control* Named(const std::string& Name) { return Demo_base::Control_Named(Name); }

// 10 pixels left of the combo's right edge, 10 above its bottom: its arrow.
gui::Point Combo_Arrow() {
  const gui::Rect c = Screen_Rect("Combo_Tgc_Mode");
  return Corner_Plus("Combo_Tgc_Mode", c.Width() - 10, c.Height() - 10);
}

// Entry Index of the dropped mode list, picked d pixels below the combo
// where the rows allow it.
gui::Point List_Entry(int32_t d, int32_t Index) {
  const gui::Rect c = Screen_Rect("Combo_Tgc_Mode");
  return Corner_Plus("Combo_Tgc_Mode", 10, c.Height() + List_Pick_Offset("Combo_Tgc_Mode", d, Index));
}

// The mode list dropped and one of its entries picked; the panel then shows
// the mode's own fields (the slope's end, the custom cell's value), which
// the step goes on to explain and fill.
void Pick_Mode(int32_t d, int32_t Index, int32_t Arrow_Speed) {
  Glide(Combo_Arrow(), Arrow_Speed);
  Wait(500);
  Click();
  Wait(500);
  Glide(List_Entry(d, Index), 1000);
  Wait(500);
  Click();
  Pump();
  Affi_Ryn::Update_Button_Value();
}

// A tool panel where the display leaves room for it, clear of the curves it
// acts on, whatever place it had (the chapter's end gives that back).
void At_Display_Place(const std::string& Name) {
  Affi_Ryn::Take_Kept_Place(Named(Name), Parameter::Display_Place);
}

// The echo display at q % of the first plot's depth axis, 20 pixels above it.
gui::Point Echo_Display_Point(int32_t q) {
  const TRyn_Plot* P = Q.Profil_Plot[1];
  if (P == nullptr) return {};
  return {Demo_base::Screen_X(P->Left() + P->Xorg() + P->Lg_Axe_X() * q / 100),
          Demo_base::Screen_Y(P->Top() + P->Yorg() - 20)};
}

void Set_Row(int32_t Channel, int32_t First_Cell, int32_t Count, uint8_t Value) {
  const int32_t First = std::clamp(First_Cell, 1, Nb_Cells);
  const int32_t Last = std::clamp(First_Cell + Count - 1, 0, Nb_Cells);
  for (int32_t n = First; n <= Last; ++n) Q.Channels_Tgc[(Channel - 1) * Nb_Cells + n - 1] = Value;
}

// The custom TGC's cell from gate From to gate To, and the cells in use of
// the marked row at full gain.
void Custom_Cell(int32_t From, int32_t To) {
  Q.Measured_Data = Meas_Echo_Tgc;
  Q.Tgc_Mode = Tgc_Custom;
  Q.Tgc_Custom_Gate_From = From;
  Q.Tgc_Custom_Gate_To = To;
  Parameter::Compute_Para();
  Set_Row(Marked_Channel, Q.Idep_Tgc, Q.Nb_Tgc_Cells, Full_Gain);
}

void Set_Caption(const std::string& Name, const std::string& Caption) {
  if (auto* b = dynamic_cast<TNv_Button_V1*>(Named(Name))) b->SetCaption(Caption);
}

}  // namespace

// ---- Chapter 110 -------------------------------------------------------------------------------------

void Demo_Tgc_Base() {
  Q.Selected_Demo = 111;
  Demo_base::Open_Chapter(
      "The Time Gain Control (TGC)",
      "In assisted mode you do not have to worry about TGC. But in some cases it can be usefull to have the control "
      "on the way theTGC is defined. QUOR can use a uniform amplification, an amplification that follows a slope or a "
      "custom amplification");
  Glide(Menu_Bar("Btn_Menu_Tools"), 2000);
  Wait(500);
  Down_To_Row_Of("Btn_Tgc_Define", 1000);
  Tip("A click allows you to access the TGC Panel", Show_Demo_Small_Delay);
  Show_In_Front("Pnl_Tgc");
  At_Display_Place("Pnl_Tgc");
  Panels::Place_Mouse_In_Panel(Named("Pnl_Tgc"));
  Q.Measured_Data = Meas_Velocity_Tgc;
  // Without its recording the restart shows what the memory holds.
  Demo_base::Read_Demo_Data_File("Demo14.bdd");
  Q.Measured_Data = Meas_Echo_Tgc;
  Q.Execution_Code = Cmd_Restart;
}

void Demo_Tgc_Slope() {
  Pick_Mode(20, Slope_Entry, 2000);
  Pump();
  Wait(500);
  Big("We will now define the amplification or TGC level at the starting and at the maximum depths");
  Glide(Right_Of_Left("Btn_Tgc_Start", 30), 1000);
  Types("9");
  Glide(Right_Of_Left("Btn_Tgc_End", 30), 1000);
  Types("37");
  Q.Selected_Demo = 112;
  if (Load("Demo19.bdd")) Q.Measured_Data = Meas_Echo_Tgc;
}

void Demo_Tgc_Custom_Show() {
  // The TGC panel stays where the display leaves it room, off the echo
  // display that the next steps click on and off the TGC curve it defines
  // (dragged to the right end of the second plot it would lie over the
  // slope's high end).
  if (TRyn_Plot* P = Q.Profil_Plot[1]) {
    P->Update_Curve_And_Cursor({Q.Quor_Curves[1].Y.data(), Q.Quor_Curves[1].Y.size()}, 1);
    P->Update_Curve_And_Cursor({Q.Quor_Curves[3].Y.data(), Q.Quor_Curves[3].Y.size()}, 2);
  }
  Pump();
  Q.Selected_Demo = 113;
  if (Load("Demo20.bdd")) Q.Measured_Data = Meas_Echo_Tgc;
}

void Demo_Tgc_Custom_Define_A() {
  Pick_Mode(40, Custom_Entry, 1000);
  Q.Selected_Demo = 114;
  if (Load("Demo20.bdd")) {
    Q.Measured_Data = Meas_Echo_Tgc;
    Q.Tgc_Mode = Tgc_Custom;
  }
}

void Demo_Tgc_Custom_Define_B() {
  Glide(Echo_Display_Point(52), 1000);
  Wait(500);
  Right_Click();
  // The click moves the cursor now, so that the cell set below is the one shown.
  Pump();
  Wait(1000);
  Q.Selected_Demo = 115;
  if (Load("Demo21.bdd")) Custom_Cell(53, 132);
}

void Demo_Tgc_Custom_Define_C() {
  Glide(Echo_Display_Point(45), 1000);
  Wait(500);
  Click();
  Pump();
  Wait(1000);
  Q.Selected_Demo = 116;
  if (Load("Demo21.bdd")) Custom_Cell(107, 132);
}

void Demo_Tgc_Custom_Define_D() {
  Glide(Right_Of_Left("Btn_Tgc_Start", 30), 2000);
  Wait(500);
  Types("17");
  Q.Selected_Demo = 117;
  if (Load("Demo22.bdd")) {
    Q.Measured_Data = Meas_Echo_Tgc;
    Q.Tgc_Mode = Tgc_Custom;
    // The other channel's row: the typed level defines the cell of the recording's own.
    Set_Row(Filled_Channel, 1, Nb_Cells, Full_Gain);
  }
}

void Demo_Tgc_Custom_Help() {
  Glide(Centre("Btn_Tgc_Custom_Help"), 2000);
  Wait(500);
  Panels::Open_Panel(Named("Pnl_Tgc_Custom_Help"));
  const gui::Point Close = Centre("Btn_Tgc_Custom_Help_Close");
  Glide(Close, 1000);
  // Held on Close while the help is read; it then closes by itself.
  Console::Clip_Cursor({Close.X, Close.Y, Close.X + 1, Close.Y + 1});
  Wait(10000);
  Demo_base::Restore_Demo_Clip_Rect();
  Hide("Pnl_Tgc_Custom_Help");
  Q.Selected_Demo = 118;
  Q.Execution_Code = Cmd_None;
}

// ---- Chapter 120 ---------------------------------------------------------------------------------------

void Demo_Artefact_Base() {
  Q.Selected_Demo = 121;
  Demo_base::Open_Chapter("Checking for the presence of artifacts",
                          "In some situations virtual echoes may appear in the measuring zone. These echoes are easily "
                          "identify with a special tool included in QUOR.");
  Glide(Menu_Bar("Btn_Menu_Tools"), 2000);
  Wait(500);
  Down_To_Row_Of("Btn_Artefact_Search", 1000);
  Tip("A click and you will be able to identify potential artifacts", Show_Demo_Small_Delay);
  Q.Measured_Data = Meas_Echo;
  Hide("Btn_Artefact_Search_Keep");
  // Off the echoes it lets the user watch.
  At_Display_Place("Pnl_Artefact_Search");
  Show_In_Front("Pnl_Artefact_Search");
  Pump();
  Load("Demo15.bdd");
}

void Demo_Artefact_Start_Sweep() {
  Glide(Centre("Btn_Artefact_Search_Start"), 2000);
  Wait(500);
  Tip("A click starts the sweeping of the PRF", Show_Demo_Small_Delay);
  Set_Caption("Btn_Artefact_Search_Start", "Stop");
  Show_In_Front("Lbl_Prf_Sweep_Value");
  Show_In_Front("Btn_Artefact_Search_Keep");
  Q.Selected_Demo = 122;
  // The sweep replays three times slower than recorded.
  if (Load("Demo16.bdd")) Q.Demo_TBP_us = static_cast<int32_t>(std::min<int64_t>(int64_t{Q.Demo_TBP_us} * 3, INT32_MAX));
}

void Demo_Artefact_Stop_Sweep() {
  Glide(Centre("Btn_Artefact_Search_Keep"), 2000);
  Wait(500);
  Tip("A click stops the sweeping and keep the PRF value", 0);
  // The sweep replays on; the profile loop runs step 124 at profile 58.
  Q.Selected_Demo = 124;
  Q.Execution_Code = Cmd_None;
}

void Demo_Artefact_No_Artefacts() {
  Set_Caption("Btn_Artefact_Search_Start", "Start");
  Hide("Pnl_Artefact_Search");
  Q.Prf_Periode_us_Sweep_Mode = false;
  Hide("Pnl_Demo_Small");
  Q.Force_Prf = true;
  Parameter::Read_Default_Parameters_Fct();
  Ryn_Init::Update_And_Restart();
  Pump();
  Load("Demo17.bdd");
  Q.Selected_Demo = 125;
}

// ---- The chapters' tables -------------------------------------------------------------------------------

namespace {

using Demo_base::TDemo_Chapter;
using Demo_base::TDemo_Legende;
using Demo_base::TDemo_Step;

constexpr TDemo_Step Steps_110[] = {
    {111, Demo_Tgc_Slope, 112, Cmd_Restart},
    {112, Demo_Tgc_Custom_Show, 113, Cmd_Restart},
    {113, Demo_Tgc_Custom_Define_A, 114, Cmd_Restart},
    {114, Demo_Tgc_Custom_Define_B, 115, Cmd_Restart},
    {115, Demo_Tgc_Custom_Define_C, 116, Cmd_Restart},
    {116, Demo_Tgc_Custom_Define_D, 117, Cmd_Restart},
    // Resumes, so that the chapter ends through 118's Next like the others.
    {117, Demo_Tgc_Custom_Help, 118, Cmd_None},
};
constexpr TDemo_Legende Legends_110[] = {
    {111, "We will see now how to define the TGC in slope mode"},
    {112, "The custom mode is very well suited when only a small portion of the measured depth needs some special care"},
    {113, "You will see now how it is easy to remove the saturated pic in this profile"},
    {114, "Let's define the maximum depth of the TGC cell"},
    {115, "Now let's define the starting depth of the TGC cell"},
    {116, "And finaly the TGC value"},
    {117, "If you need any help, have a look on the help panel!"},
    {118, ""},
};

// Step 122 resumes the sweep; the profile loop runs 124 at profile 58.
constexpr TDemo_Step Steps_120[] = {
    {121, Demo_Artefact_Start_Sweep, 122, Cmd_Restart},
    {122, Demo_Artefact_Stop_Sweep, 124, Cmd_None},
    {124, Demo_Artefact_No_Artefacts, 125, Cmd_Restart},
};
constexpr TDemo_Legende Legends_120[] = {
    {121, "This echo profile contains artifacts"},
    {122,
     "The moving echoes are virtual echoes.In order to avoid these virtual echoes we will stop the sweeping when the "
     "displayed echo profile does not contain anymore any virtual echoes. The corresponding PRF value is kept for the "
     "next following measurements"},
    {125, "This echo profile does contain anymore more artifacts"},
};

constexpr TDemo_Chapter The_Chapters[] = {
    {110, Demo_Tgc_Base, 111, Cmd_Restart, Steps_110, Legends_110},
    {120, Demo_Artefact_Base, 121, Cmd_Restart, Steps_120, Legends_120},
};

}  // namespace

std::span<const Demo_base::TDemo_Chapter> Chapters() { return The_Chapters; }

}  // namespace Demo_Next_4
