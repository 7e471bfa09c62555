#include "tour/Demo_Next_6.h"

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
#include "platform/gui/Std_Controls.h"
#include "tour/Demo_Script.h"
#include "widgets/Ryn_Plot.h"
#include "widgets/vector_plot.h"

namespace Demo_Next_6 {

namespace {

using namespace Demo_Script;
using Demo_base::TMissing_Message;

constexpr int32_t Tip_Time = Show_Demo_Small_Delay;

void Refresh() { Affi_Ryn::Update_Button_Value(); }

void Next_Or_Keep_Quit(int32_t Next) {
  Q.Selected_Demo = Next;
  if (!Is_Quit_Command(Q.Execution_Code)) Q.Execution_Code = Cmd_Restart;
}

// Steps 141 to 144 move on only once their recording is loaded.
void Load_Then(const std::string& File, TMissing_Message Message, int32_t Next) {
  if (Demo_base::Load_Demo_File(File, Message)) Q.Selected_Demo = Next;
}

// The item of a probe list named Probe, -1 when none.
int32_t Probe_Item(const std::string& Combo, const std::string& Probe) {
  const auto* c = Main_Scr != nullptr ? Main_Scr->Find_As<gui::Combo_Box>(Combo) : nullptr;
  if (c == nullptr) return -1;
  for (int i = 0; i < c->Count(); ++i)
    if (c->Item(i) == Probe) return i;
  return -1;
}

// A point of the dropped probe list Dx right of the combo's Left, on the
// row of the probe named Probe: the script's point Dy below the combo's
// centre where it lands there, else the middle of that row (the script's
// point alone when the list has no such probe).
gui::Point Probe_Pick(const std::string& Combo, int32_t Dx, int32_t Dy, const std::string& Probe) {
  const gui::Rect r = Screen_Rect(Combo);
  const int32_t Script = r.Height() / 2 + Dy - r.Height();  // below the list's top
  const int32_t Item = Probe_Item(Combo, Probe);
  const int32_t Offset = Item >= 0 ? List_Pick_Offset(Combo, Script, Item) : Script;
  return Corner_Plus(Combo, Dx, r.Height() + Offset);
}

// The right edge of a combo less 10 pixels, where its arrow is.
gui::Point Combo_Arrow(const std::string& Combo) {
  const gui::Rect r = Screen_Rect(Combo);
  return Corner_Plus(Combo, r.Width() - 10, r.Height() / 2);
}

gui::Point Plot_Point(const TRyn_Plot* P, int32_t Dx, int32_t Dy) {
  if (P == nullptr) return Pointer();
  return {Demo_base::Screen_X(P->Left() + P->Xorg() + Dx), Demo_base::Screen_Y(P->Top() + Dy)};
}

}  // namespace

void Demo_ZUZ_MD_Base() {
  Parameter::Read_Default_Parameters_Fct();
  Ryn_Init::Update_And_Restart();
  Pump();
  Demo_base::Restore_Demo_Clip_Rect();
  Q.Selected_Demo = 141;
  Demo_base::Show_Demo_Pnl(
      "Measuring ZUZ 2D or 3D profiles",
      "The RynD can measure more than one velocity component instantaneously. ZUZ 2D/3D measures the 2 or 3 velocity "
      "components at many points placed along the ultrasonic beam axis of the emitter. Two or three receivers are "
      "used to analyze the echoes. Let's see how to setup an ZUZ 2D measurement",
      "", "Continue", 0);
  Glide(Menu_Bar("Btn_Menu_ZUZ_MD"), 2000);
  Wait(500);
  Down_To_Row_Of("Btn_ZUZ_2D", 1000);
  Tip("A click selects the ZUZ 2D mode", Tip_Time);
  // What the 2D button asks first: during a step the panel stays up unanswered.
  Info::Show_Info("Warning", "ZUZ 2D uses the parameters from channel 10", "Channel 10 will be selected", "Cancel",
                  "Continue", Info::TOn_Escape::Cancel);
  Wait(5000);
  Glide(Centre("Btn_Pnl_Info_Accept"), 2000);
  Wait(500);
  Info::Take_Down_Info();
  Panels::Leave_Current_Menu();
  Panels::Open_Panel(Control("Pnl_ZUZ_2D_Probes"));
  Big("We will now define how the probes are arranged Notice that the probes must be aligned in such way that all the "
      "US beam axis cross at the same point");

  Glide(Combo_Arrow("Combo_ZUZ_2D_Tr_Emi"), 2000);
  Tip("Let's select a " + std::string(Emitter_Probe) + " probe for the emitter", Tip_Time);
  Click();  // the list drops down
  const gui::Point Emitter =
      Probe_Pick("Combo_ZUZ_2D_Tr_Emi", Screen_Rect("Combo_ZUZ_2D_Tr_Emi").Width() - 10, 20, Emitter_Probe);
  Glide(Emitter, 500);
  Wait(500);
  Click();  // the emitter's probe
  Glide(Corner_Plus("Combo_ZUZ_2D_Tr_Emi", Screen_Rect("Combo_ZUZ_2D_Tr_Emi").Width() / 2, 0).X, Emitter.Y, 500);
  Wait(500);
  // The list is up again only where the pick left it open; the click then picks the same row.
  if (const auto* c = Main_Scr != nullptr ? Main_Scr->Find_As<gui::Combo_Box>("Combo_ZUZ_2D_Tr_Emi") : nullptr;
      c != nullptr && c->Dropped_Down())
    Click();
  Pump();
  Refresh();
  Wait(500);

  Glide(Combo_Arrow("Combo_ZUZ_2D_Tr_Rec"), 2000);
  Tip("Let's select a " + std::string(Receiver_Probe) + " probe for the receivers", Tip_Time);
  Click();  // the list drops down
  Glide(Probe_Pick("Combo_ZUZ_2D_Tr_Rec", Screen_Rect("Combo_ZUZ_2D_Tr_Rec").Width() / 2, 40, Receiver_Probe),
        500);
  Wait(500);
  Click();  // the receivers' probe
  Pump();
  Refresh();
  Wait(1000);

  Glide(Right_Of_Left("Btn_ZUZ_2D_Dist", 30), 2000);
  Tip("The distance between the emitter and the receivers is 25 mm", Tip_Time);
  Types("25");
  Glide(Right_Of_Left("Btn_ZUZ_2D_Angle", 30), 2000);
  Tip("The angle between the emitter and the receivers beam axis is 15 degrees", Tip_Time);
  Types("15");
  Big("Now QUOR is ready to meaure ZUZ 2D profiles. The first measured data will be the Doppler frequencies issue from "
      "the two receivers. These profiles will be used to define the other parameters, such as the depth velocity "
      "scale.");
  Glide(Centre("Btn_ZUZ_2D_Apply"), 2000);
  Wait(500);
  // The panel's handlers stored the typed values already; Apply is not clicked.
  Panels::Free_Mouse_From_Panel();
  Hide("Pnl_ZUZ_2D_Probes");
  Load_Then("Demo30.bdd", TMissing_Message::Fatal, 141);
}

void Demo_ZUZ_2D_Depth() {
  Glide(Menu_Bar("Btn_Menu_Parameters"), 3000);
  Wait(1000);
  Down_To_Row_Of("Btn_General_Parameters", 1000);
  if (Q.Flg_Menu.NoMenu != 3) Panels::Enter_Menu(3);
  Wait(1000);
  Panels::Leave_Current_Menu();
  // Command 16 shows the manual 2D/3D parameters panel without waiting.
  if (Main_Scr != nullptr) Main_Scr->Btn_General_ParametersChange_State(Control("Btn_General_Parameters"));
  Execute::Execute_Function();
  Glide(Corner_Plus("Pnl_MD_Manual_Parameters", 50, 100), 10);
  Tip("The depth of interest starts at 40 mm", Tip_Time);
  Glide(In_Value_Field("Btn_MD_Premier_Canal_mm", 50), 1000);
  Types("40");
  Tip("Other parameters will be adapted ...", Tip_Time);
  Glide(In_Value_Field("Btn_MD_Nb_Gates", 30), 1000);
  Types("58");
  Glide(In_Value_Field("Btn_MD_Prf", 30), 1000);
  Types("418");
  Glide(In_Value_Field("Btn_MD_Scale_Angle_Tr1", 70), 1000);
  Types("0.68");
  Glide(In_Value_Field("Btn_MD_Scale_Angle_Tr2", 70), 1000);
  Types("0.30");
  Panels::Free_Mouse_From_Panel();
  Hide("Pnl_MD_Manual_Parameters");
  Load_Then("Demo31.bdd", TMissing_Message::Fatal, 142);
}

void Demo_ZUZ_2D_Origin() {
  // Receiver 2's Doppler profile is the second plot; its Y scale is dragged down.
  const TRyn_Plot* P = Q.Profil_Plot[2];
  const int32_t Centre_Y = P != nullptr ? P->Height() / 2 : 0;
  Glide(Plot_Point(P, -15, Centre_Y - 20), 3000);
  Wait(1000);
  Press();
  Wait(100);
  Glide(Plot_Point(P, -15, Centre_Y + 210), 2000);
  Release();
  Wait(500);
  if (Demo_base::Load_Demo_File("Demo32.bdd", TMissing_Message::Error)) {
    Q.Tr2_Frequency_Offset = -95;
    Q.Selected_Demo = 143;
  }
}

void Demo_ZUZ_2D_Velocity() {
  Glide(Menu_Bar("Btn_Menu_Compute"), 3000);
  Wait(500);
  Glide(Centre("Btn_Compute_Md_Velocity_Comp"), 1000);
  Wait(500);
  Click();
  Refresh();
  Pump();
  Wait(1000);
  Glide(Corner_Plus("Pnl_MD_Compute", -10, 0).X, Pointer().Y, 500);
  Load_Then("Demo33.bdd", TMissing_Message::Error, 144);
}

void Demo_ZUZ_2D_Vectors() {
  Glide(Menu_Bar("Btn_Menu_Display"), 3000);
  Wait(500);
  Down_To_Row_Of("Btn_Show_Vectors_Vy_Vz", 1000);
  Wait(500);
  Click();
  Refresh();
  Pump();
  Wait(1000);
  Glide(Corner_Plus("Btn_Menu_Display", -10, 0).X, Pointer().Y, 500);
  Load_Then("Demo34.bdd", TMissing_Message::Error, 145);
}

void Demo_ZUZ_2D_Vectors_Improved() {
  // The lower end of the first vector plot's axis, dragged up: the vector scale.
  const TVector_Plot* V = Q.Vectors_Plot[1];
  gui::Point Low = Pointer();
  if (V != nullptr)
    Low = {Demo_base::Screen_X(V->Left() + V->Xorg()), Demo_base::Screen_Y(V->Top() + V->Yorg() + V->Lg_Axe_Y())};
  Glide(Low, 3000);
  Wait(500);
  Press();
  Glide(Low.X, Low.Y - 100, 2000);
  Release();
  Wait(500);
  Pump();
  Next_Or_Keep_Quit(146);
}

void Demo_ZUZ_2D_Vectors_Filtered() {
  Glide(Menu_Bar("Btn_Menu_Filters"), 3000);
  Wait(500);
  Down_To_Row_Of("Btn_MoveAver", 1000);
  Q.Filter_Selected = 1;  // the moving average
  Refresh();
  Pump();
  Wait(1000);
  Down_To_Row_Of("Btn_Filters_Settings", 1000);
  Wait(1000);
  Show_In_Front("Pnl_Filters_Define");
  Glide(Right_Of_Left("Btn_Filter_Used_Profiles", 30), 1000);
  Types("30");
  Q.Moveaver_Used_Profiles = 30;
  Wait(1000);
  Glide(Centre("Btn_Filters_Define_Accept"), 1000);
  Wait(1000);
  Hide("Pnl_Filters_Define");
  Pump();
  Next_Or_Keep_Quit(147);
}

// ---- The chapter's table ----------------------------------------------------------------------------------

namespace {

using Demo_base::TDemo_Chapter;
using Demo_base::TDemo_Legende;
using Demo_base::TDemo_Step;

constexpr TDemo_Step Steps_140[] = {
    {141, Demo_ZUZ_2D_Depth, 142, Cmd_Restart},
    {142, Demo_ZUZ_2D_Origin, 143, Cmd_Restart},
    {143, Demo_ZUZ_2D_Velocity, 144, Cmd_Restart},
    {144, Demo_ZUZ_2D_Vectors, 145, Cmd_Restart},
    {145, Demo_ZUZ_2D_Vectors_Improved, 146, Cmd_Restart},
    {146, Demo_ZUZ_2D_Vectors_Filtered, 147, Cmd_Restart},
};
constexpr TDemo_Legende Legends_140[] = {
    {141, "We will now adjust some parameters in order to measure the depths of interest and define the velocity "
          "scale"},
    {142, "The profil issue from receiver 2 must be corrected. Let's move the origin"},
    {143, "The Doppler frequencies are correctly measured. Let's have a look on the measured velocties"},
    {144, "An other way to display velocities in 2D or 3D mode is to display vectors"},
    {145, "Let's improve the display of the vectors"},
    {146, "And finally we can apply a filter..."},
    {147, "Return to demo/tutorial choice "},
};

constexpr TDemo_Chapter The_Chapters[] = {
    {140, Demo_ZUZ_MD_Base, 141, Cmd_Restart, Steps_140, Legends_140},
};

}  // namespace

std::span<const Demo_base::TDemo_Chapter> Chapters() { return The_Chapters; }

}  // namespace Demo_Next_6
