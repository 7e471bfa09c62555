#include "tour/Demo_next_2.h"

#include "engine/Commands.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "tour/Demo_Script.h"

namespace Demo_next_2 {

using namespace Demo_Script;

namespace {

// The arrangement of two plots one above the other.
constexpr int32_t Display_Horizontal_Grids = 2;

// Out of a drop panel, sideways on the pointer's row, so that it closes.
void Leave_Drop_Panel(const std::string& Panel, int32_t Speed) {
  Glide(Screen_Rect(Panel).Left - 10, Pointer().Y, Speed);
}

constexpr Demo_base::TDemo_Step Steps[] = {
    {61, Demo_Compute_Velocity_Echo_Horizontal, 62, Cmd_Restart},
    {62, Demo_Compute_Velocity_History, 63, Cmd_Restart},
};

constexpr Demo_base::TDemo_Legende Legends[] = {
    {61, "You can change the way the two displays are arranged."},
    {62, "An other interesting display is the visualisation of the space-time display. In such a display, the "
         "velocity values are represented by colors"},
    {63, ""},
};

constexpr Demo_base::TDemo_Chapter Rows[] = {
    {60, Demo_Compute_Velocity_Echo, 61, Cmd_Restart, Steps, Legends},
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

}  // namespace Demo_next_2
