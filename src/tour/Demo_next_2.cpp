#include "tour/Demo_next_2.h"

#include <type_traits>

#include "engine/Commands.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Control.h"
#include "tour/Console.h"
#include "tour/Demo_Script.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Ryn_Plot.h"

namespace Demo_next_2 {

using namespace Demo_Script;

namespace {

// The arrangement of two plots one above the other.
constexpr int32_t Display_Horizontal_Grids = 2;

// Out of a drop panel, sideways on the pointer's row, so that it closes.
void Leave_Drop_Panel(const std::string& Panel, int32_t Speed) {
  Glide(Screen_Rect(Panel).Left - 10, Pointer().Y, Speed);
}

// Out of the Cursors drop panel, sideways on the pointer's row.
void Leave_Cursors_Panel(int32_t Speed) { Glide(Screen_Rect("Pnl_Cursors").Left - 20, Pointer().Y, Speed); }

const TRyn_Plot* First_Plot() { return Q.Profil_Plot[1]; }

// The replay restarted under the next legend (a quit posted meanwhile stays).
void Restart() {
  if (!Is_Quit_Command(Q.Execution_Code)) Q.Execution_Code = Cmd_Restart;
}

// The plot that shows cursor K's curve (nullptr when it has none).
TRyn_Plot* Plot_Of_Cursor(int32_t K) {
  const int32_t Curve = Q.Quor_Cursors[K].Quor_Curve;
  using TCurves = std::remove_reference_t<decltype(Q.Quor_Curves)>;
  if (Curve < TCurves::Low || Curve > TCurves::High) return nullptr;
  return Q.Quor_Curves[Curve].Ryn_Plot;
}

void Glide_To_Button(const TNv_Button_V1* B, int32_t Speed) {
  if (B != nullptr) Glide(Pick(B->Name(), Centre(B->Name())), Speed);
}

void Set_Caption_Of(TNv_Button_V1* B, const std::string& Caption) {
  if (B != nullptr) B->SetCaption(Caption);
}

void Add_Cursor_On_Red_Curve() {
  Affi_Ryn::Add_Cursor(1, Q.Nb_Gates / (Q.Quor_Nb_Cursors + 2));
  Affi_Ryn::Update_Button_Value();
  Pump();
}

void Remove_Cursor(int32_t K) {
  if (TRyn_Plot* P = Plot_Of_Cursor(K)) P->Remove_Cursor(Q.Quor_Cursors[K].No_Cursor);
  if (Q.Quor_Cursors[K].Visible && Q.Quor_Nb_Cursors > 0) --Q.Quor_Nb_Cursors;
  Q.Quor_Cursors[K].Quor_Curve = -1;
  Q.Quor_Cursors[K].Visible = false;
  Affi_Ryn::Update_Button_Value();
  Pump();
}

// A point of the first profile plot, Dx right of its Left and Dy below the
// client area's top.
gui::Point First_Plot_Point(int32_t Dx, int32_t Dy) {
  const TRyn_Plot* P = First_Plot();
  if (P == nullptr) return Pointer();
  return Pick(P->Name(), {Demo_base::Screen_X(P->Left() + Dx), Demo_base::Screen_Y(Dy)});
}

constexpr Demo_base::TDemo_Step Steps[] = {
    {61, Demo_Compute_Velocity_Echo_Horizontal, 62, Cmd_Restart},
    {62, Demo_Compute_Velocity_History, 63, Cmd_Restart},
};

constexpr Demo_base::TDemo_Step Cursor_Steps[] = {
    {71, Demo_Cursor_Add_Two, 72, Cmd_Restart},         {72, Demo_Cursor_Assosiate_Mouse, 73, Cmd_Restart},
    {73, Demo_Cursor_Move_Blue, 74, Cmd_Restart},       {74, Demo_Cursor_Move_Yellow, 75, Cmd_Restart},
    {75, Demo_Cursor_Drag_Blue, 76, Cmd_Restart},       {76, Demo_Cursor_Remove_Red, 77, Cmd_Restart},
    {77, Demo_Cursor_Statistics, 78, Cmd_Restart},
};

constexpr Demo_base::TDemo_Legende Cursor_Legends[] = {
    {71, "Let's add two other cursors.... "},
    {72, "Did you noticed that the mouse buttons are associated to the cursors? Let's define these associations ..."},
    {73, "The green cursor can be placed anywhere on the curve simply by a left mouse click at the desired depth. It is "
         "not necessary to place the mouse over the cursor!"},
    {74, "The blue cursor is moved by a right click..."},
    {75, "Note that placing the mouse over a cursor allows to drag it"},
    {76, "The green and blue cursors will be now removed...."},
    {77, "To all cursors, statistical information can be added"},
    {78, ""},
};

constexpr Demo_base::TDemo_Legende Legends[] = {
    {61, "You can change the way the two displays are arranged."},
    {62, "An other interesting display is the visualisation of the space-time display. In such a display, the "
         "velocity values are represented by colors"},
    {63, ""},
};

constexpr Demo_base::TDemo_Chapter Rows[] = {
    {60, Demo_Compute_Velocity_Echo, 61, Cmd_Restart, Steps, Legends},
    {70, Demo_Cursor_Add, 71, Cmd_Restart, Cursor_Steps, Cursor_Legends},
};

}  // namespace

std::span<const Demo_base::TDemo_Chapter> Chapters() { return Rows; }

// ---- Chapter 60 ------------------------------------------------------------------------------------

void Demo_Compute_Velocity_Echo() {
  Q.Selected_Demo = 61;
  Demo_base::Open_Chapter("Computed profiles",
                          "QUOR can show you more than a velocity profile. For instance the echo profile is a very "
                          "usefull profile as it informs you on the intensity of the signals reflected by the "
                          "particles. It is highly recommended to display such a profile");
  Glide(Menu_Bar("Btn_Menu_Compute"), 1000);
  Wait(500);
  Down_To_Row_Of("Btn_Compute_Profile_And_Echo", 1000);
  Tip("A click validates the selection", Show_Demo_Small_Delay);
  Wait(500);
  // No click: the recording shows the display chosen.
  Leave_Drop_Panel("Pnl_Compute", 500);
  Load("Demo9.bdd");
}

void Demo_Compute_Velocity_Echo_Horizontal() {
  Glide(Menu_Bar("Btn_Menu_Display"), 1000);
  Wait(500);
  Down_To_Row_Of("Btn_Horiz_grids", 1000);
  Wait(500);
  Q.Display_Mode |= Display_Horizontal_Grids;
  Affi_Ryn::Update_Button_Value();
  Pump();
  Wait(500);
  Leave_Drop_Panel("Pnl_Display", 500);
  Q.Selected_Demo = 62;
  // The recording's parameters replace the display mode: the arrangement
  // chosen is set again over them.
  if (Load("Demo9.bdd")) Q.Display_Mode |= Display_Horizontal_Grids;
}

void Demo_Compute_Velocity_History() {
  Glide(Menu_Bar("Btn_Menu_Compute"), 1000);
  Wait(500);
  Down_To_Row_Of("Btn_Compute_Profile_And_Time_Space", 1000);
  Wait(500);
  Leave_Drop_Panel("Pnl_Compute", 500);
  Q.Selected_Demo = 63;
  Load("Demo12.bdd");
}

// ---- Chapter 70 ------------------------------------------------------------------------------------

void Demo_Cursor_Add() {
  Q.Selected_Demo = 71;
  Demo_base::Open_Chapter("Using cursors",
                          "Up to 4 cursors are available. The cursors allways follow the curve. If desired statistical "
                          "values can be displayed");
  // A failed load has posted the quit; the opener goes on to its end.
  if (Load("Demo7.bdd")) {
    Affi_Ryn::Update_Button_Value();
    Pump();
    // The recorder bar out of the way, bottom right above the plot's foot.
    gui::Control* Recorder = Control("Pnl_Recorder");
    const TRyn_Plot* P = First_Plot();
    if (Recorder != nullptr && P != nullptr && Main_Scr != nullptr)
      Recorder->Set_Bounds(Main_Scr->Width() - Recorder->Width() - 20,
                           P->Top() + P->Height() - Recorder->Height() - 100, Recorder->Width(), Recorder->Height());
  }
  Glide(Menu_Bar("Btn_Menu_Cursors"), 1000);
  Wait(500);
  Down_To_Row_Of("Btn_Show_Cursors", 1000);
  Tip("A click enables the cursors", Show_Demo_Small_Delay);
  Q.Show_Cursors = true;
  Affi_Ryn::Update_Button_Value();
  Pump();

  Tip("let's add a cursor on the red curve", Show_Demo_Small_Delay);
  Glide_To_Button(Q.Btn_Add_Cursor[1], 1000);
  Tip("A click adds the cursor", Show_Demo_Small_Delay);
  Add_Cursor_On_Red_Curve();
  Wait(500);
  Leave_Cursors_Panel(1000);
  if (Load("Demo7.bdd")) Q.Show_Cursors = true;
}

void Demo_Cursor_Add_Two() {
  Glide(Menu_Bar("Btn_Menu_Cursors"), 2000);
  Wait(500);
  Glide_To_Button(Q.Btn_Add_Cursor[1], 500);
  for (const char* Text : {"A click adds one more cursor", "A second click adds again a cursor"}) {
    Tip(Text, Show_Demo_Small_Delay);
    Add_Cursor_On_Red_Curve();
    Wait(1000);
  }
  Leave_Cursors_Panel(1000);
  Q.Selected_Demo = 72;
  Restart();
}

void Demo_Cursor_Assosiate_Mouse() {
  Glide(Menu_Bar("Btn_Menu_Cursors"), 2000);
  Wait(500);
  Glide_To_Button(Q.Btn_mbleft_Cursor[2], 1000);
  Tip("A click associates the left mouse button to the green cursor", Show_Demo_Small_Delay);
  if (TRyn_Plot* P = Plot_Of_Cursor(2)) P->SetmbLeft_Cursor(Q.Quor_Cursors[2].No_Cursor);
  Set_Caption_Of(Q.Btn_mbleft_Cursor[1], "");
  Set_Caption_Of(Q.Btn_mbleft_Cursor[2], "X");
  Affi_Ryn::Update_Button_Value();
  Pump();
  Wait(500);
  Glide_To_Button(Q.Btn_mbright_Cursor[3], 500);
  Tip("A click associates the right mouse button to the blue cursor", Show_Demo_Small_Delay);
  if (TRyn_Plot* P = Plot_Of_Cursor(3)) P->SetmbRight_Cursor(Q.Quor_Cursors[3].No_Cursor);
  Set_Caption_Of(Q.Btn_mbright_Cursor[1], "");
  Set_Caption_Of(Q.Btn_mbright_Cursor[2], "");
  Set_Caption_Of(Q.Btn_mbright_Cursor[3], "X");
  Affi_Ryn::Update_Button_Value();
  Pump();
  Wait(1000);
  Leave_Cursors_Panel(1000);
  Q.Selected_Demo = 73;
  Restart();
}

void Demo_Cursor_Move_Blue() {
  const TRyn_Plot* P = First_Plot();
  Glide(First_Plot_Point(620, (P != nullptr ? P->Height() : 0) - 100), 2000);
  Tip("A left click places the green cursor at the mouse depth", Show_Demo_Small_Delay);
  Console::Mouse_Left_Click();
  Affi_Ryn::Update_Button_Value();
  Pump();
  Q.Selected_Demo = 74;
  Restart();
}

void Demo_Cursor_Move_Yellow() {
  const TRyn_Plot* P = First_Plot();
  Glide(First_Plot_Point(500, (P != nullptr ? P->Height() : 0) - 200), 2000);
  Tip("A right click places the blue cursor at the mouse depth", Show_Demo_Small_Delay);
  Console::Mouse_Right_Click();
  Affi_Ryn::Update_Button_Value();
  Pump();
  Q.Selected_Demo = 75;
  Restart();
}

void Demo_Cursor_Drag_Blue() {
  const TRyn_Plot* P = First_Plot();
  const TRyn_Plot* Of_Cursor = Plot_Of_Cursor(2);
  const int32_t N = Q.Quor_Cursors[2].No_Cursor;
  if (P != nullptr && Of_Cursor != nullptr && N >= 1 && N <= Ryn_Plot::Nb_Cursors_Max) {
    const gui::Point From =
        Pick(P->Name(), {Demo_base::Screen_X(P->Left() + Of_Cursor->Cursors[N].Xpixel),
                         Demo_base::Screen_Y(P->Top() + Of_Cursor->Cursors[N].Ypixel)});
    Glide(From, 2000);
    Wait(500);
    Press();
    Glide(From.X + 50, From.Y, 1000);
    Release();
    Wait(500);
  }
  Q.Selected_Demo = 76;
  Restart();
}

void Demo_Cursor_Remove_Red() {
  Glide(Menu_Bar("Btn_Menu_Cursors"), 2000);
  Wait(500);
  Glide_To_Button(Q.Btn_Remove_Cursor[3], 500);
  Tip("A click removes the blue cursor", Show_Demo_Small_Delay);
  Remove_Cursor(3);
  Glide_To_Button(Q.Btn_Remove_Cursor[2], 500);
  Tip("A click removes the green cursor", Show_Demo_Small_Delay);
  Remove_Cursor(2);
  Wait(1000);
  Leave_Cursors_Panel(1000);
  Q.Selected_Demo = 77;
  Restart();
}

void Demo_Cursor_Statistics() {
  Glide(Menu_Bar("Btn_Menu_Cursors"), 2000);
  Wait(500);
  Glide(Pick("Btn_Show_Cursors_Stat", Centre("Btn_Show_Cursors_Stat")), 1000);
  Tip("A click adds statistical information", Show_Demo_Small_Delay);
  Q.Show_Cursors_Stat = true;
  Affi_Ryn::Update_Button_Value();
  Pump();
  Wait(1000);
  Leave_Cursors_Panel(1000);
  Q.Selected_Demo = 78;
  Restart();
}

}  // namespace Demo_next_2
