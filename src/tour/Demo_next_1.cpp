/*
 * Plays chapters 10 to 50 of the guided tour by moving the pointer, opening panels and typing
 * values by script. Chapters() hands out the table; an opener or step acts out a gesture on the
 * program's own controls, writes chosen results straight into Q where the display must match, and
 * leaves the next position in Q.Selected_Demo. Chapters 20 to 50 load a recording at the end of
 * the opener and of each step, so the outcome is seen in replay rather than computed from the
 * gesture. Chapter 10 has no steps and goes back to the choice.
 */
#include "tour/Demo_next_1.h"

#include <array>

#include "engine/Commands.h"
#include "engine/Compute.h"
#include "engine/Execute.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init_Restart.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "tour/Demo_Script.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"

namespace Demo_next_1 {

using namespace Demo_Script;

namespace {

// Typed values and the pointer's pauses of these chapters, in tour units.
constexpr int32_t Tip_Time = Show_Demo_Small_Delay;

// The first profile plot, whose scales chapter 40 drags.
const TRyn_Plot* First_Plot() { return Q.Profil_Plot[1]; }

// The quality bar of the assisted panel and the panel's client position.
const TNv_Sliding_Bar_V1* Quality_Bar() {
  // Gives nullptr without a main window; callers then count a bar length of 0, so the glides still
  // get a target.
  return Main_Scr != nullptr ? Main_Scr->Find_As<TNv_Sliding_Bar_V1>("Bar_Range_Time_Quality") : nullptr;
}

// The knob that the icon of pot Mode (1 coarse, 2 fine) of the named value
// button draws, on screen: where a press opens that pot.
gui::Point Pot_Icon_Point(const std::string& Name, int32_t Mode) {
  // The icon point is relative to the button, so two shifts follow: the button's client position
  // is added, then the sum is turned into screen coordinates. When the button is not found, the
  // point falls back to the centre of the name.
  const auto* B = Main_Scr != nullptr ? Main_Scr->Find_As<TNv_Value_Button_V1>(Name) : nullptr;
  if (B == nullptr) return Pick(Name, Centre(Name));
  const gui::Point c = Demo_base::Client_Position(*B);
  const gui::Point p = B->Pot_Icon_Point(Mode);
  return Pick(Name, {Demo_base::Screen_X(c.X + p.X), Demo_base::Screen_Y(c.Y + p.Y)});
}

// X (screen) of the quality bar's Left plus Dx.
int32_t Quality_Bar_X(int32_t Dx) { return Corner_Plus("Bar_Range_Time_Quality", Dx, 0).X; }

// The assisted panel opened from the Parameters menu, as its entry's click
// does: command 16, which in a tour step leaves the panel shown.
void Open_Parameters_From_Menu() {
  // Menu 3 is entered only if it is not the current one already, as it may be after the pointer
  // has glided to its button. The menu is left before the entry's handler runs, and
  // Execute_Function comes last to carry out the command.
  if (Q.Flg_Menu.NoMenu != 3) Panels::Enter_Menu(3);
  Panels::Leave_Current_Menu();
  if (Main_Scr != nullptr) Main_Scr->Btn_General_ParametersChange_State(Control("Btn_General_Parameters"));
  Execute::Execute_Function();
}

// The pointer to the panel's accept button, then the panel closed by the
// script: nothing of the dispatcher's accept runs, the recording that
// follows shows the result.
void Close_Parameter_Panel(const std::string& Panel, const std::string& Accept) {
  // The pointer only rests on the accept button; no press is made. Whatever the engine must keep
  // therefore has to be written to Q by the caller. The mouse is freed from the panel before the
  // panel is hidden.
  Glide(Centre(Accept), 1000);
  Wait(500);
  Panels::Free_Mouse_From_Panel();
  Hide(Panel);
}

// Chapter 20's step of the quality bar: the cursor dragged from where
// Quality puts it (Ofs past the bar's Left) to Target pixels past the bar's
// Left.
void Drag_Quality_Cursor(int32_t Ofs, int32_t Wait_Before, int32_t Target) {
  // The start point is worked out from Q.Quality before the press, so Q.Quality must still hold
  // the old value here. Its Y serves for the whole drag, which keeps the movement horizontal.
  const gui::Point From = Quality_Cursor_Point(Ofs);
  Glide(From, 1000);
  if (Wait_Before > 0) Wait(Wait_Before);
  Press();
  Glide(Quality_Bar_X(Target), From.Y, 1000);
  Release();
}

// Common body of steps 21 and 22: explanation, menu, panel, drag, result, recording. Ofs shifts
// the grab point from the computed cursor place, a Wait_Before of 0 skips the pause before the
// press, and To_Slow_End chooses the right or the left end of the bar.
void Quality_Bar_Step(const std::string& Text, int32_t Ofs, int32_t Wait_Before, bool To_Slow_End,
                      int32_t New_Quality, const std::string& File, int32_t Next) {
  Panel("Using the quality bar", Text);
  Glide(Menu_Bar("Btn_Menu_Parameters"), 1000);
  Down_To_Row_Of("Btn_General_Parameters", 500);
  Wait(500);
  Open_Parameters_From_Menu();
  const TNv_Sliding_Bar_V1* Bar = Quality_Bar();
  const int32_t Length = Bar != nullptr ? Bar->Bar_Length() : 0;
  // With a bar of 240 pixels the drag ends 248 pixels past the bar's Left for the slow end and 8
  // pixels past it for the fast end.
  Drag_Quality_Cursor(Ofs, Wait_Before, To_Slow_End ? Length + 8 : 8);
  // Written after the release, so the exact value wins over whatever the pixel drag gave.
  Q.Quality = New_Quality;
  Wait(1000);
  Close_Parameter_Panel("Pnl_Auto_Parameters", "Btn_Pnl_Auto_Parameters_Accept");
  // The position is set before the load, so nothing is left to do after a load that fails and
  // posts the quit.
  Q.Selected_Demo = Next;
  Load(File);
}

// The moving-average filter's settings panel from the Filters menu, Count
// typed as the number of averaged profiles.
void Define_Moving_Average(const std::string& Count, int32_t Glide_In) {
  // Opens the panel that Leave_Filters_Define hides, so the two calls go in pairs. The callers
  // also write the count to Q.Moveaver_Used_Profiles themselves, between the two.
  Show_In_Front("Pnl_Filters_Define");
  Glide(Right_Of_Left("Btn_Filter_Used_Profiles", 30), Glide_In);
  Types(Count);
}

// Hides the panel without pressing its accept button. The message pass at the end lets the display
// settle before the caller loads a recording.
void Leave_Filters_Define() {
  Wait(500);
  Glide(Centre("Btn_Filters_Define_Accept"), 1000);
  Wait(500);
  Hide("Pnl_Filters_Define");
  Pump();
}

// Rows picks its chapters out of this table by index, so the order counts and the steps of a
// chapter must stay together. The routines also write their Next to Q.Selected_Demo, and both
// values must agree. The last Next of a chapter (23, 33, 44, 53) has no step here: pressing Next
// there ends the chapter.
constexpr Demo_base::TDemo_Step Steps[] = {
    {21, Demo_Assisted_Quality_Bar_Slow, 22, Cmd_Restart},
    {22, Demo_Assisted_Quality_Bar_Fast, 23, Cmd_Restart},
    {31, Demo_Operating_Parameter_Gates, 32, Cmd_Restart},
    {32, Demo_Operating_Parameter_Resol, 33, Cmd_Restart},
    {41, Demo_Moving_Scale_Velocity_Offset, 42, Cmd_Restart},
    {42, Demo_Moving_Scale_Velocity_Offset_Cancel, 43, Cmd_Restart},
    {43, Demo_Moving_Scale_First_Depth, 44, Cmd_Restart},
    {51, Demo_Filter_MA_20, 52, Cmd_Restart},
    {52, Demo_Filter_MA_200, 53, Cmd_Restart},
};

// A chapter has one legend more than it has steps, because its end position is shown too: chapter
// 20 has steps 21 and 22 but legends 21, 22 and 23. Rows slices this table by index as well.
constexpr Demo_base::TDemo_Legende Legends[] = {
    {21, "Have a look on the bottom of the screen, in the status panel. \r\n"
         "A counter gives the profile number and beside you can see the measured time between the acquired profiles"},
    {22, "The profiles are smoother but it takes more time to get it!"},
    {23, "The profiles are now more noisy but it takes only a few milliseconds to get it!"},
    {31, "The current profile measures 300 gates.\r\nI will reduce this number to 150 gates..."},
    {32, "Reducing the number of gates also reduces the maximum depth. If you would like to measure deeper you must "
         "decrease the resolution"},
    {33, "Almost all the parameters can be changed the same way."},
    {41, "Placing the mouse over the velocity scale and dragging allows to move the origin."},
    {42, "The added offset removes the aliased part of the profile. Note that a double click when the mouse point over "
         "the velocity scale replaces the origin in the middle."},
    {43, "The depth scale can also be changed by clicking and draging. This method allows to change the position of "
         "the first measuring point"},
    {44, ""},
    {51, "This is a typical noisy profiles without any filter applied on it."},
    {52, "Increasing the number of average profiles may remove also some characterics of the flow"},
    {53, "The pulsatility has almost disappeared"},
};

// The view points into the constant table and copies nothing. First plus Count must not pass the
// end of the table.
constexpr std::span<const Demo_base::TDemo_Step> Steps_From(size_t First, size_t Count) {
  return std::span<const Demo_base::TDemo_Step>(Steps).subspan(First, Count);
}
constexpr std::span<const Demo_base::TDemo_Legende> Legends_From(size_t First, size_t Count) {
  return std::span<const Demo_base::TDemo_Legende>(Legends).subspan(First, Count);
}

// The index pairs follow the two tables above: chapter 40 takes steps 4 to 6 (41, 42, 43) and
// legends 6 to 9 (41 to 44). A step added to chapter 20 moves the first index of chapters 30, 40
// and 50 up by one in both slices, if it brings a legend with it.
constexpr Demo_base::TDemo_Chapter Rows[] = {
    {10, Demo_Overview, 0, Cmd_None, {}, {}},
    {20, Demo_Assisted_Mode, 21, Cmd_Restart, Steps_From(0, 2), Legends_From(0, 3)},
    {30, Demo_Operating_Parameter_Base, 31, Cmd_Restart, Steps_From(2, 2), Legends_From(3, 3)},
    {40, Demo_Moving_Scale, 41, Cmd_Restart, Steps_From(4, 3), Legends_From(6, 4)},
    {50, Demo_Filter_MA_Base, 51, Cmd_Restart, Steps_From(7, 2), Legends_From(10, 3)},
};

}  // namespace

std::span<const Demo_base::TDemo_Chapter> Chapters() { return Rows; }

// ---- Points ----------------------------------------------------------------------------------------

gui::Point Parameter_Panel_Point() { return Pick("Pnl_Auto_Parameters", Corner_Plus("Pnl_Auto_Parameters", 50, 100)); }

// A point on the velocity scale, 15 pixels left of the plot's origin and 20 above its middle row.
// With Left 100, Xorg 60, Top 80 and Height 400 this is client point 145, 260. Without a plot the
// pointer's own place is returned, so a glide there goes nowhere.
gui::Point Velocity_Scale_Point() {
  const TRyn_Plot* P = First_Plot();
  if (P == nullptr) return Pointer();
  return Pick(P->Name(),
              {Demo_base::Screen_X(P->Left() + P->Xorg() - 15), Demo_base::Screen_Y(P->Top() + P->Height() / 2 - 20)});
}

// A point on the depth scale, half the plot's width to the right of the origin and 20 pixels below
// it. Without a plot it is the pointer's place, as above.
gui::Point Depth_Scale_Point() {
  const TRyn_Plot* P = First_Plot();
  if (P == nullptr) return Pointer();
  return Pick(P->Name(), {Demo_base::Screen_X(P->Left() + P->Xorg() + P->Width() / 2),
                          Demo_base::Screen_Y(P->Top() + P->Yorg() + 20)});
}

// Quality runs along the bar in thousandths of its length. The product is taken before the
// division, since dividing first in integers would give 0 for values below 1000. Quality 500 on a
// bar of 240 pixels with Ofs 8 gives 500 * 240 / 1000 + 8 = 128 pixels past the bar's Left.
gui::Point Quality_Cursor_Point(int32_t Ofs) {
  const TNv_Sliding_Bar_V1* Bar = Quality_Bar();
  const int32_t Length = Bar != nullptr ? Bar->Bar_Length() : 0;
  return Pick("Bar_Range_Time_Quality", {Quality_Bar_X(Q.Quality * Length / 1000 + Ofs), Row_Of("Bar_Range_Time_Quality")});
}

// ---- Chapter 10 ------------------------------------------------------------------------------------

void Demo_Overview() {
  // Opening written out instead of calling Open_Chapter, which has no parameter for the auto-exit
  // time that this introduction panel uses.
  Parameter::Read_Default_Parameters_Fct();
  Ryn_Init::Update_And_Restart();
  Pump();
  Demo_base::Restore_Demo_Clip_Rect();
  Demo_base::Show_Demo_Pnl("Overview of QUOR software",
                           "QUOR is controled by means of different menus available on the top panel.", "", "Continue",
                           Demo_AutoExit_Info);

  // Along the menu bar: the drop panels open and close as the pointer
  // enters their buttons.
  Glide(Menu_Bar("Btn_Menu_Display"), 1000);
  // A slow glide, 6000 units, so that the drop panels passed on the way can be seen.
  Glide(Menu_Bar("Btn_Menu_File"), 6000);
  Wait(500);

  Panel(" The operating modes",
        Lines({"QUOR software may help you to define correct parameters. Two operating modes are available. The "
               "\"asssited mode\" and the \"manual mode\".",
               "In assisted mode QUOR finds for you the values of the ultrasonic parameters. In manual mode you can "
               "take control over all the parameters.",
               "", "", "Click continue to see how to choose between these modes ..."}));

  // These calls set the look of the entry; Q.Assisted_Mode itself is written only in the
  // normal-mode part further down.
  Set_Caption("Btn_Assisted_Mode", "Assisted mode is enabled");
  Set_Button("Btn_Assisted_Mode", true);
  Glide(Menu_Bar("Btn_Menu_Preferences"), 1000);
  Wait(500);
  Down_To_Row_Of("Btn_Assisted_Mode", 500);
  Tip("In assisted mode the label must be checked", Tip_Time);

  // Prepared before the pointer gets to the Parameters menu, so the entry already reads correctly
  // when its panel drops.
  Set_Button("Btn_General_Parameters", true);
  Set_Caption("Btn_General_Parameters", "Assisted mode parameters");
  Up_To_Menu_Row(500);
  Glide(Menu_Bar("Btn_Menu_Parameters"), 1000);
  Down_To_Row_Of("Btn_General_Parameters", 500);
  Tip("A left mouse click opens the panel ...", Tip_Time);

  // Shown directly and not through the entry's command, so the script keeps control and can hide
  // the panel after 5000 units. Pnl_Parameters is then put back in front.
  Show_In_Front("Pnl_Auto_Parameters");
  Wait(5000);
  Hide("Pnl_Auto_Parameters");
  Bring_To_Front("Pnl_Parameters");
  Pump();

  Up_To_Menu_Row(500);
  Glide(Menu_Bar("Btn_Menu_Preferences"), 1000);
  Down_To_Row_Of("Btn_Assisted_Mode", 500);
  Tip("In normal mode the label must be unchecked", Tip_Time);
  Set_Button("Btn_Assisted_Mode", false);
  Set_Button("Btn_General_Parameters", false);
  Set_Caption("Btn_General_Parameters", "Operating parameters");
  // The flag follows the unchecked button and the new caption, so the engine's mode agrees with
  // what the menu shows.
  Q.Assisted_Mode = false;
  Pump();
  Wait(1000);

  Up_To_Menu_Row(1000);
  Glide(Menu_Bar("Btn_Menu_Parameters"), 1000);
  Down_To_Row_Of("Btn_General_Parameters", 1000);
  Show_In_Front("Pnl_Manual_Parameters");
  Wait(5000);
  Hide("Pnl_Manual_Parameters");
  Bring_To_Front("Pnl_Parameters");
  Pump();

  Panel(" The panels", Lines({"QUOR is controled by means of panels. These panels appear automatically when needed. "
                              "They can most of the time be moved everywhere on the display.",
                              " To move a panel, just place the mouse over the panel and when the cursor shape "
                              "changes click and drag. As an example the record panel will be moved"}));

  // The recorder bar dragged by its own mouse handling, from 5 pixels
  // inside its bottom-right corner.
  if (const gui::Control* Recorder = Control("Pnl_Recorder")) {
    const gui::Point Corner = Pick("Pnl_Recorder", {Demo_base::Screen_X(Recorder->Left() + Recorder->Width() - 5),
                                                    Demo_base::Screen_Y(Recorder->Top() + Recorder->Height() - 5)});
    Q.Mouse_X = Corner.X;
    Q.Mouse_Y = Corner.Y;
    Glide(Q.Mouse_X, Q.Mouse_Y, 2000);
    Wait(500);
    Press();
    const TRyn_Plot* P = First_Plot();
    // The grabbed corner is taken to the middle of the window's width and to 100 pixels plus the
    // bar's height above the plot's bottom: a plot ending at row 700 and a bar 60 high give row
    // 540.
    Q.Mouse_X = Demo_base::Screen_X((Main_Scr != nullptr ? Main_Scr->Width() : 0) / 2);
    Q.Mouse_Y = Demo_base::Screen_Y((P != nullptr ? P->Top() + P->Height() : 0) - Recorder->Height() - 100);
    Glide(Q.Mouse_X, Q.Mouse_Y, 1000);
    Release();
    // The drag ends here, within the chapter, which then gives the bar its
    // place back.
    Pump();
    Wait(500);
  }
  // No step follows: 0 is also the First_Code of this chapter's row and leads back to the choice.
  Q.Selected_Demo = 0;
}

// ---- Chapter 20 ------------------------------------------------------------------------------------

void Demo_Assisted_Mode() {
  // A step position first: the parameter panel opened below leaves its
  // loop at once.
  Q.Selected_Demo = 21;
  Demo_base::Open_Chapter("The parameters is assisted mode",
                          "In assisted mode you do not have to select the ultrasonic parameters such as the PRF. You "
                          "enter the application parameters, such as the measurement depth and velocity scale");
  Demo_base::Open_Assisted_Panel(true);

  // Puts the pointer inside the parameter panel before the large text opens, because the large
  // panel is placed relative to the pointer and spares the controls of the panel under it. The
  // same short glide precedes the later texts of this chapter.
  Glide(Parameter_Panel_Point(), 10);
  Big(Lines({"The first thing to do is to set the emitting frequency that match the probe.",
             "A double click in the edit zone selects the current value. Any keyboard entry after this double click "
             "erases the current value and allows its replacement."}));
  // The typing goes to the field under the pointer, so the glide has to end on the value field,
  // here 30 pixels left of the button's centre.
  Glide(Beside_Centre("Btn_Freq_Emi_2", -30), 500);
  Types("8000");

  Glide(Parameter_Panel_Point(), 10);
  Big(Lines({"The sound velocity is the key factor that puts your measured values in mm and mm/s. It acts as a "
             "calibration factor. Most liquids has a sound velocity around 1500 m/s.",
             "", "I will enter for you a value of 1480 m/s ... "}));
  Glide(Beside_Centre("Btn_Sound_Speed_2", -30), 1000);
  Types("1480");
  Q.Sound_Speed = 1480;

  Glide(Parameter_Panel_Point(), 10);
  Big(Lines({"Using the same method as for the emitting frequency you can define the depths of measurement...", "",
             "I will do it for you ... "}));
  Glide(Beside_Centre("Btn_Depth", -30), 1000);
  Types("50");
  Q.User_Depth = 50;
  Glide(Beside_Centre("Btn_Premier_Canal_mm_2", -30), 2000);
  Types("5");
  // The first depth is kept as a gate index, so the 5 mm typed above must be converted, while
  // Q.User_Depth takes its typed number as it is.
  Q.Indice_First_Gate = Compute::Depth_mm_To_Indice_First_Gate(5);

  Glide(Parameter_Panel_Point(), 10);
  Big(Lines({"The cursors will be used to define the velocity scale.", "",
             "By clicking and moving the big red cursor you change the value over the whole range. The small red "
             "cursor changes the value around its initial value.",
             "",
             "Please note that by default, the range allocated to the positive and negative velocities are the same. "
             "We will see further how to modifiy this"}));
  // The big cursor dragged up past the top of its scale: the largest
  // velocity scale.
  const gui::Point Coarse = Pot_Icon_Point("Btn_Velocity_2", 1);
  Glide(Coarse.X - 30, Coarse.Y, 1000);
  Glide(Coarse, 1000);
  Wait(500);
  Press();
  // X stays that of the icon, so the drag is purely vertical.
  Glide(Coarse.X, Row_Of("Btn_Depth") - 23, 2000);
  Release();
  Wait(500);

  // From there the small cursor can only go down.
  const gui::Point Fine = Pot_Icon_Point("Btn_Velocity_2", 2);
  Glide(Fine, 500);
  // A time of 0 keeps the tip up during the drag; Hide_Tip further down removes it.
  Tip("Fine tuning of the velocity scale ...", 0);
  Wait(500);
  Press();
  Glide(Fine.X, Row_Of("Btn_Velocity_2") + 25, 2000);
  Release();

  Glide(Parameter_Panel_Point(), 10);
  Big("The quality factor, available only in assisted mode, balances between the quality or variance of the measured "
      "profiles and the acquisition rate. It is selected by moving a cursor on the quality bar.");
  // A fixed place on the bar, not one worked out from Q.Quality: it has to be adapted by hand if
  // the bar's layout or the default quality changes.
  const gui::Point Quality_From = Pick("Bar_Range_Time_Quality", Corner_Plus("Bar_Range_Time_Quality", 155, 30));
  Glide(Quality_From, 1000);
  Wait(500);
  Press();
  Glide(Quality_Bar_X(120), Quality_From.Y, 1000);
  Release();
  // Recomputes the parameters from the dragged quality and refreshes the buttons while the panel
  // is still open, so the viewer sees the effect.
  Parameter::Compute_Para();
  Affi_Ryn::Update_Button_Value();
  Pump();
  // The round value 500 replaces the dragged one. The bar's cursor is then set from it, so that
  // bar and engine agree again.
  Q.Quality = 500;
  Glide(Quality_Bar_X(132), Quality_From.Y, 10);
  if (Main_Scr != nullptr)
    if (auto* Bar = Main_Scr->Find_As<TNv_Sliding_Bar_V1>("Bar_Range_Time_Quality")) Bar->SetCursor1_Position(Q.Quality);
  Hide_Tip();
  Pump();
  Wait(2000);

  Glide(Parameter_Panel_Point(), 10);
  Big(Lines({"Now all the parameters are defined and you are ready to visualize a profile ....", "",
             "Let's see how it looks like  ..."}));
  Close_Parameter_Panel("Pnl_Auto_Parameters", "Btn_Pnl_Auto_Parameters_Accept");
  // No position is set here: 21 has been in Q.Selected_Demo since the start of the chapter.
  Load("Demo1.bdd");
}

// Drags to the slow end, quality 1000. From quality 500 on a bar of 240 pixels the cursor goes
// from 128 to 248 pixels past the bar's Left.
void Demo_Assisted_Quality_Bar_Slow() {
  Quality_Bar_Step("Let's see how the profiles are affected by the position of the cursor on the quality bar", 8, 0,
                   true, 1000, "Demo2.bdd", 22);
}

// Drags back to the fast end, quality 1. From quality 1000 on a bar of 240 pixels the cursor goes
// from 244 to 8.
void Demo_Assisted_Quality_Bar_Fast() {
  Quality_Bar_Step("You have seen a smoother profile. Now let's see the difference if we increase the acquisition rate.",
                   4, 1000, false, 1, "Demo3.bdd", 23);
}

// ---- Chapter 30 ------------------------------------------------------------------------------------

void Demo_Operating_Parameter_Base() {
  Demo_base::Open_Chapter("Definition of the operating parameters",
                          "In assisted mode most of the operating parameters are defined automatically. If the "
                          "assisted mode is disabled, the user has access to all the functioning parameters. I will "
                          "show you how to define for instance the number of recorded gates.");
  // The step first: a failed load leaves the quit for the dispatcher, not
  // for a chapter choice that would replace it by leaving the tour.
  Q.Selected_Demo = 31;
  Load("Demo6.bdd");
}

void Demo_Operating_Parameter_Gates() {
  Q.Selected_Demo = 32;
  Demo_base::Open_Normal_Panel(true);
  Glide(Beside_Centre("Btn_Nb_Gates", 40), 1000);
  // Unlike the values of chapter 20, the count is not written to Q as well; the recording loaded
  // below shows the result.
  Types("150");
  Wait(2000);
  Close_Parameter_Panel("Pnl_Manual_Parameters", "Btn_Pnl_Manual_Parameters_Accept");
  Load("Demo7.bdd");
}

void Demo_Operating_Parameter_Resol() {
  Q.Selected_Demo = 33;
  Demo_base::Open_Normal_Panel(true);
  Glide(Beside_Centre("Btn_Resolution_mm_2", 50), 1000);
  Types("4");
  Tip("QUOR fixes the resolution close to the desired value", Tip_Time);
  Close_Parameter_Panel("Pnl_Manual_Parameters", "Btn_Pnl_Manual_Parameters_Accept");
  Load("Demo8.bdd");
}

// ---- Chapter 40 ------------------------------------------------------------------------------------

void Demo_Moving_Scale() {
  Demo_base::Open_Chapter("Adjusting the origin of the velocity scale",
                          "In many situations moving the origin of the velocity scale improves the measurement by "
                          "giving more space to the positive or negative velocity.");
  Q.Selected_Demo = 41;
  // Positions 41, 42 and 43 replay the same recording and differ only in the offset: 0, -100, then
  // 0 again. It is written after the load, and only if the load succeeded.
  if (Load("Demo4.bdd")) Q.Velocity_Offset = 0;
}

void Demo_Moving_Scale_Velocity_Offset() {
  const TRyn_Plot* P = First_Plot();
  Glide(Velocity_Scale_Point(), 1000);
  Wait(1000);
  Press();
  Wait(100);
  // Straight down from 20 pixels above the plot's middle to 150 below it, a drag of 170 pixels.
  // The offset set after the load is a fixed value, not one read from this drag.
  Glide(Pointer().X, Demo_base::Screen_Y(P != nullptr ? P->Top() + P->Height() / 2 + 150 : 0), 2000);
  Release();
  Wait(500);
  Q.Selected_Demo = 42;
  if (Load("Demo4.bdd")) Q.Velocity_Offset = -100;
}

void Demo_Moving_Scale_Velocity_Offset_Cancel() {
  Glide(Velocity_Scale_Point(), 1000);
  Wait(1000);
  // Told, not done: the origin comes back to the middle with the offset
  // the step sets below.
  Tip("A double click replaces the origin in the middle", Tip_Time);
  Q.Selected_Demo = 43;
  if (Load("Demo4.bdd")) Q.Velocity_Offset = 0;
}

void Demo_Moving_Scale_First_Depth() {
  const gui::Point From = Depth_Scale_Point();
  Glide(From, 1000);
  Wait(1000);
  Press();
  // A horizontal drag of 100 pixels to the left. The first gate is then set for 15 mm, whatever
  // depth the drag itself gave.
  Glide(From.X - 100, From.Y, 2000);
  Release();
  Wait(1000);
  Q.Selected_Demo = 44;
  if (Load("Demo5.bdd")) Q.Indice_First_Gate = Compute::Depth_mm_To_Indice_First_Gate(15);
}

// ---- Chapter 50 ------------------------------------------------------------------------------------

void Demo_Filter_MA_Base() {
  Demo_base::Open_Chapter("Appling a filter",
                          "Two type of filters are available. A moving average filter and a mediane filter. The mean "
                          "velocity value is easily computed by applying the moving average filter.");
  // The filter is switched off and the buttons refreshed before the menu opens, so the entry
  // already shows the cross that the tip speaks of.
  Q.Filter_Selected = 0;
  Affi_Ryn::Update_Button_Value();
  Pump();
  Glide(Menu_Bar("Btn_Menu_Filters"), 1000);
  Wait(500);
  Down_To_Row_Of("Btn_MoveAver", 500);
  Tip("A cross indicates that the filter is not active", Tip_Time);
  Wait(500);
  Up_To_Menu_Row(500);
  Q.Selected_Demo = 51;
  // The two filter steps load this recording again, so the profiles differ only by the filter.
  Load("Demo3.bdd");
}

void Demo_Filter_MA_20() {
  Glide(Menu_Bar("Btn_Menu_Filters"), 1000);
  Wait(500);
  Down_To_Row_Of("Btn_MoveAver", 500);
  Tip("A mouse click enables the moving average filter", Tip_Time);
  // The tip speaks of a click, but none is made: the selection is written here and the refresh
  // shows it in the menu.
  Q.Filter_Selected = 1;
  Affi_Ryn::Update_Button_Value();
  Pump();
  Wait(500);
  Down_To_Row_Of("Btn_Filters_Settings", 500);
  Wait(500);
  Define_Moving_Average("10", 1000);
  Q.Moveaver_Used_Profiles = 10;
  Leave_Filters_Define();
  Q.Selected_Demo = 52;
  if (Load("Demo3.bdd")) {
    // Both settings are written again after the load, so the replay runs with the filter on and 10
    // profiles even if loading changed them.
    Q.Filter_Selected = 1;
    Q.Moveaver_Used_Profiles = 10;
  }
}

// Goes straight to the settings, since the step before left the filter selected; only the count
// changes, from 10 to 200.
void Demo_Filter_MA_200() {
  Glide(Menu_Bar("Btn_Menu_Filters"), 1000);
  Wait(500);
  Down_To_Row_Of("Btn_Filters_Settings", 1000);
  Wait(500);
  Define_Moving_Average("200", 500);
  Q.Moveaver_Used_Profiles = 200;
  Leave_Filters_Define();
  Q.Selected_Demo = 53;
  // As in the step before, the settings are renewed after a successful load; after a failed one
  // they are left alone.
  if (Load("Demo3.bdd")) {
    Q.Moveaver_Used_Profiles = 200;
    Q.Filter_Selected = 1;
  }
}

}  // namespace Demo_next_1
