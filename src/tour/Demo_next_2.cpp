/*
 * Plays chapters 60, 70 and 80 of the guided tour: computed profiles, cursors and storing data.
 * The engine gets one row per chapter from Chapters(), which ties an opener to a table of steps
 * and a table of legends. A step glides the pointer and shows tips, then mostly changes the
 * program's state directly instead of clicking. What passes from one step to the next lies in the
 * shared Q: Selected_Demo holds the number to go on with, Execution_Code the command for the
 * engine. The order of steps matters, since chapter 70 works on cursors added earlier and step 85
 * on the profiles step 84 has replayed.
 */
#include "tour/Demo_next_2.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "datafiles/RW_Settings.h"
#include "engine/Commands.h"
#include "engine/Execute.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Run_Applic.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Control.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Paths.h"
#include "tour/Console.h"
#include "tour/Demo_Script.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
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

// Can be nullptr, so callers test it before reading a size or position.
const TRyn_Plot* First_Plot() { return Q.Profil_Plot[1]; }

// The replay restarted under the next legend (a quit posted meanwhile stays).
void Restart() {
  // Selected_Demo has to be set before this is called, as the callers here do; the function posts
  // the command and nothing else.
  if (!Is_Quit_Command(Q.Execution_Code)) Q.Execution_Code = Cmd_Restart;
}

// The plot that shows cursor K's curve (nullptr when it has none).
TRyn_Plot* Plot_Of_Cursor(int32_t K) {
  // Remove_Cursor leaves -1 here, so the curve number is checked before it is used as an index.
  // The bounds come from the array's own type and follow it if its size changes. K itself is not
  // checked.
  const int32_t Curve = Q.Quor_Cursors[K].Quor_Curve;
  using TCurves = std::remove_reference_t<decltype(Q.Quor_Curves)>;
  if (Curve < TCurves::Low || Curve > TCurves::High) return nullptr;
  // A valid curve may still have no plot, so callers test the result in either case.
  return Q.Quor_Curves[Curve].Ryn_Plot;
}

// A missing button skips the glide, and the step carries on from where the pointer stands.
void Glide_To_Button(const TNv_Button_V1* B, int32_t Speed) {
  if (B != nullptr) Glide(Pick(B->Name(), Centre(B->Name())), Speed);
}

void Set_Caption_Of(TNv_Button_V1* B, const std::string& Caption) {
  if (B != nullptr) B->SetCaption(Caption);
}

// The divisor grows with the number of cursors, which gives each count a different place on the
// curve. With 120 gates and 0, 1 or 2 cursors, the second argument is 60, 40 or 30. The + 2 also
// keeps the divisor above zero when there is no cursor yet.
void Add_Cursor_On_Red_Curve() {
  Affi_Ryn::Add_Cursor(1, Q.Nb_Gates / (Q.Quor_Nb_Cursors + 2));
  Affi_Ryn::Update_Button_Value();
  Pump();
}

// The plot's own cursor goes first, because Plot_Of_Cursor finds the plot through Quor_Curve,
// which is reset to -1 further down.
void Remove_Cursor(int32_t K) {
  if (TRyn_Plot* P = Plot_Of_Cursor(K)) P->Remove_Cursor(Q.Quor_Cursors[K].No_Cursor);
  // Tested before Visible is cleared: a cursor that is already hidden does not lower the count a
  // second time, and the count stays at zero or above.
  if (Q.Quor_Cursors[K].Visible && Q.Quor_Nb_Cursors > 0) --Q.Quor_Nb_Cursors;
  Q.Quor_Cursors[K].Quor_Curve = -1;
  Q.Quor_Cursors[K].Visible = false;
  Affi_Ryn::Update_Button_Value();
  Pump();
}

// A point of the first profile plot, Dx right of its Left and Dy below the
// client area's top.
gui::Point First_Plot_Point(int32_t Dx, int32_t Dy) {
  // Without a plot the pointer's own position comes back, so a glide to the result stays in place.
  const TRyn_Plot* P = First_Plot();
  if (P == nullptr) return Pointer();
  return Pick(P->Name(), {Demo_base::Screen_X(P->Left() + Dx), Demo_base::Screen_Y(Dy)});
}

// A row's third number is the one its function leaves in Selected_Demo: step 61 leaves 62. Change
// both together when renumbering.
constexpr Demo_base::TDemo_Step Steps[] = {
    {61, Demo_Compute_Velocity_Echo_Horizontal, 62, Cmd_Restart},
    {62, Demo_Compute_Velocity_History, 63, Cmd_Restart},
};

// The order is binding. Steps 72 to 76 address cursors 2 and 3, counting on the opener's cursor
// and the two that step 71 adds. Step 76 takes both away again, which leaves the first one for the
// statistics of step 77.
constexpr Demo_base::TDemo_Step Cursor_Steps[] = {
    {71, Demo_Cursor_Add_Two, 72, Cmd_Restart},         {72, Demo_Cursor_Assosiate_Mouse, 73, Cmd_Restart},
    {73, Demo_Cursor_Move_Blue, 74, Cmd_Restart},       {74, Demo_Cursor_Move_Yellow, 75, Cmd_Restart},
    {75, Demo_Cursor_Drag_Blue, 76, Cmd_Restart},       {76, Demo_Cursor_Remove_Red, 77, Cmd_Restart},
    {77, Demo_Cursor_Statistics, 78, Cmd_Restart},
};

// In these texts the green cursor is Quor_Cursors[2] and the blue one Quor_Cursors[3], as the
// steps use them. Number 78 has a legend but no step: it is what step 77 leaves when it is done.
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

// ---- Chapter 80's helpers

// The block number's byte in a record's trailer, from the record's start.
constexpr int32_t Trailer_Bytes = 12;
// Counted back from the record's end: in a record of 100 bytes the byte is at offset 92, the fifth
// of the 12 trailer bytes.
constexpr int32_t Block_Number_From_End = 8;

// Counterpart of Restart for a step that ends by leaving a pause; a quit already posted is kept
// here too.
void Resume_After_Pause() {
  if (!Is_Quit_Command(Q.Execution_Code)) Q.Execution_Code = Cmd_Resume_After_Pause;
}

// Waits Us microseconds of the replay, in tour units (at least one).
void Wait_Us(int64_t Us) {
  // A time unit of zero or less counts as 1, which avoids a division by zero. With a unit of 1000,
  // 5000 microseconds give 5 units, while 300 would give 0 and are raised to 1.
  const int64_t Unit = Q.Cst_Demo_Time > 0 ? Q.Cst_Demo_Time : 1;
  Wait(static_cast<int32_t>(std::max<int64_t>(1, Us / Unit)));
}

// The recorder paused on the next profile of its block, shown, then a wait.
void Show_Next_Profile(int32_t Pause, int64_t Wait_us) {
  // The acquisition pass below must run with a Pause above zero, so a smaller argument becomes 1.
  Q.Pause = Pause > 0 ? Pause : 1;
  Run_Applic::Run_Acquisition();
  // With no current record the move and the redraw are skipped, but the pause and the wait still
  // take place, so the tour keeps its rhythm.
  if (Q.Ptr_Mem_Pro != nullptr) {
    Uti::Point_To_Next_Profile_In_Block(Q.Ptr_Mem_Pro, 1);
    Run_Applic::Fill_Quor_Curve(Q.Ptr_Mem_Pro);
  }
  // Taken last, from No_Profile as the pass and the move have left it; the Pause argument
  // therefore matters for this one pass alone.
  Q.Pause = Q.No_Profile;
  Wait_Us(Wait_us);
}

// Gives nullptr when there is no main window; callers test for it.
TNv_Sliding_Bar_V1* Recorder_Bar() {
  return Main_Scr != nullptr ? Main_Scr->Find_As<TNv_Sliding_Bar_V1>("Slide_Bar_Pnl_Recorder") : nullptr;
}

// The screen point where a cursor of the recorder's sliding bar stands at
// Position (the pointer where the bar lies without one).
gui::Point Recorder_Cursor_Point(int32_t Position) {
  const TNv_Sliding_Bar_V1* B = Recorder_Bar();
  if (B == nullptr) return Pointer();
  // Cursor_Point counts from the bar's own corner, so the bar's place in the client area is added
  // before the sum is turned into screen coordinates.
  const gui::Point c = Demo_base::Client_Position(*B);
  const gui::Point p = B->Cursor_Point(Position);
  return {Demo_base::Screen_X(c.X + p.X), Demo_base::Screen_Y(c.Y + p.Y)};
}

// Cursor K (1 or 2) of the recorder's sliding bar dragged from where it
// stands onto the shown block's record Index (from 0), in 30 steps, the
// replay following at each.
void Drag_Recorder_Cursor(int32_t K, int64_t Index) {
  const TNv_Sliding_Bar_V1* B = Recorder_Bar();
  const int32_t To_Position = RW_Settings::Cursor_Position_Of_Record(Index);
  // Leaves before the button is pressed, so a record without a place on the bar cannot leave a
  // drag half done.
  if (B == nullptr || To_Position < 0) return;
  const gui::Point From = Pick("Slide_Bar_Pnl_Recorder",
                               Recorder_Cursor_Point(K == 1 ? B->Cursor1_Position() : B->Cursor2_Position()));
  const gui::Point To = Recorder_Cursor_Point(To_Position);
  Glide(From, 1000);
  Wait(500);
  Press();
  // The signed width of one step. From X 400 to X 250 it is 5, giving 395, 390 and so on down to
  // 250; a target to the right makes it negative. Each X is computed from the start and not from
  // the last rounded X, so rounding errors do not add up and step 30 lands on the target.
  const double d = (From.X - To.X) / 30.0;
  for (int32_t i = 1; i <= 30; ++i) {
    Glide(static_cast<int32_t>(std::lround(From.X - i * d)), From.Y, 50);
    Wait(10);
    // This pass, made while the button is still down, lets the replay follow the cursor.
    Run_Applic::Run_Acquisition();
  }
  Release();
  Wait(500);
}

std::string Caption_Of(const std::string& Name) {
  const TNv_Button_V1* B = Button(Name);
  return B != nullptr ? B->Caption() : std::string();
}

void Set_Text(const std::string& Name, const std::string& Text) {
  if (Main_Scr == nullptr) return;
  if (auto* E = Main_Scr->Find_As<gui::Edit>(Name)) E->Set_Text(Text);
}

// The last column agrees with the command each function leaves: step 84 ends on Cmd_None and step
// 85 on Cmd_Resume_After_Pause. Number 83 is not used, so step 82 leads straight to 84.
constexpr Demo_base::TDemo_Step Store_Steps[] = {
    {81, Demo_Store_Erase_All, 82, Cmd_Restart},
    {82, Demo_Store_Pause, 84, Cmd_Restart},
    {84, Demo_Store_PreTrig, 85, Cmd_None},
    {85, Demo_Store_Record, 86, Cmd_Resume_After_Pause},
};

constexpr Demo_base::TDemo_Legende Store_Legends[] = {
    {81, "QUOR is now continuously filling its internal memory. You are recording the passed. The profile counter "
         "gives how many profiles have been measured.\r\nYou can erase the memory content whenever you want"},
    {82, "When recording the passed, the Pause button allows you to stop the measuring process. You can then have a "
         "look on the data contained in the memory"},
    {84, "When recording the future, QUOR allows to keep in memory a user's defined number of profiles,  measured just "
         "before the record button was clicked. Let's define this number"},
    {85, "A click on the \"Record\" button starts the acquisition"},
    {86, "QUOR meaures now the second block ... "},
};

constexpr Demo_base::TDemo_Chapter Rows[] = {
    {60, Demo_Compute_Velocity_Echo, 61, Cmd_Restart, Steps, Legends},
    {70, Demo_Cursor_Add, 71, Cmd_Restart, Cursor_Steps, Cursor_Legends},
    {80, Demo_Store_Base, 81, Cmd_Restart, Store_Steps, Store_Legends},
};

}  // namespace

// The span points into a constant table of static duration, so the caller may keep it.
std::span<const Demo_base::TDemo_Chapter> Chapters() { return Rows; }

// ---- Chapter 60 ------------------------------------------------------------------------------------

void Demo_Compute_Velocity_Echo() {
  // An opener names its chapter's first step before it plays, whereas a step sets the number that
  // follows near its end.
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
  // Or-ed in so that the other bits of the display mode stay as they are: 5 becomes 7, and 7 stays
  // 7.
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

// Like the step before it, this one ends by loading a recording, where chapter 70's steps call
// Restart().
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
    // The place is given vertical first. With a plot at Top 50 and 700 high, a recorder of 300 by
    // 80 and a window 1200 wide, it is 570 down and 880 across.
    if (Recorder != nullptr && P != nullptr && Main_Scr != nullptr)
      Affi_Ryn::Take_Kept_Place(Recorder, {P->Top() + P->Height() - Recorder->Height() - 100,
                                           Main_Scr->Width() - Recorder->Width() - 20});
  }
  Glide(Menu_Bar("Btn_Menu_Cursors"), 1000);
  Wait(500);
  Down_To_Row_Of("Btn_Show_Cursors", 1000);
  Tip("A click enables the cursors", Show_Demo_Small_Delay);
  // Set by the code, as no click is sent; the refresh that follows brings the buttons into line
  // with it.
  Q.Show_Cursors = true;
  Affi_Ryn::Update_Button_Value();
  Pump();

  Tip("let's add a cursor on the red curve", Show_Demo_Small_Delay);
  Glide_To_Button(Q.Btn_Add_Cursor[1], 1000);
  Tip("A click adds the cursor", Show_Demo_Small_Delay);
  Add_Cursor_On_Red_Curve();
  Wait(500);
  Leave_Cursors_Panel(1000);
  // Switched on again after the second load, so that the next step starts with cursors enabled
  // whatever the recording did to the flag. After a failed load it is left alone.
  if (Load("Demo7.bdd")) Q.Show_Cursors = true;
}

void Demo_Cursor_Add_Two() {
  Glide(Menu_Bar("Btn_Menu_Cursors"), 2000);
  Wait(500);
  Glide_To_Button(Q.Btn_Add_Cursor[1], 500);
  // Two passes add cursors 2 and 3, which the following steps rely on. Add_Cursor_On_Red_Curve
  // reads the cursor count afresh in each pass to choose the place.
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
  // The plot is given its own number for the cursor, No_Cursor, which need not equal the index 2
  // used in Q.
  if (TRyn_Plot* P = Plot_Of_Cursor(2)) P->SetmbLeft_Cursor(Q.Quor_Cursors[2].No_Cursor);
  // The captions show which cursor a mouse button belongs to. They are plain text set by hand, so
  // the earlier mark has to be wiped or two cursors would show an X for the same button.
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

// Moves the green cursor, number 2, by a real simulated click. It counts on step 72 having tied
// the left button to that cursor.
void Demo_Cursor_Move_Blue() {
  const TRyn_Plot* P = First_Plot();
  // The depth is measured up from the plot's foot: with a height of 700 the point is 600 below the
  // client area's top. The zero used for a missing plot has no effect, as First_Plot_Point then
  // ignores both offsets.
  Glide(First_Plot_Point(620, (P != nullptr ? P->Height() : 0) - 100), 2000);
  Tip("A left click places the green cursor at the mouse depth", Show_Demo_Small_Delay);
  Console::Mouse_Left_Click();
  Affi_Ryn::Update_Button_Value();
  Pump();
  Q.Selected_Demo = 74;
  Restart();
}

// Moves the blue cursor, number 3, through the right button tied to it in step 72. The point is
// 120 pixels left of and 100 above that of the step before, so the two cursors end at different
// depths.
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

// Drags the green cursor, number 2, 50 pixels to the right.
void Demo_Cursor_Drag_Blue() {
  const TRyn_Plot* P = First_Plot();
  const TRyn_Plot* Of_Cursor = Plot_Of_Cursor(2);
  const int32_t N = Q.Quor_Cursors[2].No_Cursor;
  // The cursor's number in the plot is checked against the array's range before it is used as an
  // index. If a condition fails the drag is left out, but the tour still goes on to step 76.
  if (P != nullptr && Of_Cursor != nullptr && N >= 1 && N <= Ryn_Plot::Nb_Cursors_Max) {
    // Xpixel and Ypixel count from the plot's corner, so its Left and Top are added before the
    // change to screen coordinates.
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
  // The buttons have the same index as the cursors, so button 3 goes with Remove_Cursor(3). Cursor
  // 1 is left in place for the statistics.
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

// ---- Chapter 80 ------------------------------------------------------------------------------------

void Demo_Store_Base() {
  Q.Selected_Demo = 81;
  Demo_base::Open_Chapter(
      "Storing data profiles",
      Lines({"QUOR allows you to record the passed or to record the future. In the record panel you will find the "
             "same kind of buttons that once may find on classical tape recorder. Moreover, QUOR stores what you see "
             "on the screen. This means that if you see for instance the velocity profile and the echo profile, both "
             "profiles will be recorded in the data file.",
             ""}));
  // The recorder bar where the display leaves it room, whatever place it
  // had (the chapter's end gives that back): paused, with its history, it
  // grows, and a fixed place would lay it over the profile it keeps.
  Affi_Ryn::Take_Kept_Place(Control("Pnl_Recorder"), Parameter::Display_Place);
  Demo_base::Load_Demo_File("Demo1.bdd", Demo_base::TMissing_Message::Fatal);
}

// Nothing here clears the memory itself; the restart posted at the end begins the replay again.
void Demo_Store_Erase_All() {
  Glide(Pick("Btn_Recorder_ClearAll", Centre("Btn_Recorder_ClearAll")), 2000);
  Wait(500);
  Tip("A click erases all the memory", Show_Demo_Small_Delay);
  Q.Selected_Demo = 82;
  Restart();
}

void Demo_Store_Pause() {
  // While the step runs, Selected_Demo holds this marker and not a step number. The real one, 84,
  // is set at the end just before Restart(). Steps 84 and 85 do the same.
  Q.Selected_Demo = Store_Step_In_Progress;
  Glide(Pick("Btn_Recorder_Pause", Centre("Btn_Recorder_Pause")), 2000);
  Wait(500);
  Tip("A click stops the acquisition", Show_Demo_Small_Delay);

  // The pointer and both counters go back to the first profile together, before the move 135
  // profiles on. Resetting one without the others would leave the counters describing a different
  // profile from the one pointed to.
  Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
  Q.No_Profile = 1;
  Q.No_Profile_In_Block = 1;
  if (Q.Ptr_Mem_Pro != nullptr) Uti::Point_To_Next_Profile_In_Block(Q.Ptr_Mem_Pro, 135);
  RW_Settings::Enter_In_Pause({"Resume", "", "Do store", "Clear and restart", ""});
  Affi_Ryn::Update_Button_Value();
  Pump();
  Wait(500);

  // The history: the bar's cursor dragged 100 pixels, the shown profile
  // following it.
  const gui::Rect Bar = Screen_Rect("Slide_Bar_Pnl_Recorder");
  Glide(Pick("Slide_Bar_Pnl_Recorder", {Bar.Left + 10, Row_Of("Slide_Bar_Pnl_Recorder")}), 1000);
  Press();
  // Every move starts from the pointer's present place, so the hundred steps of one pixel add up
  // to the full drag. The acquisition pass has to come inside the loop, between Press and Release,
  // for the profile to follow.
  for (int32_t i = 1; i <= 100; ++i) {
    Glide(Pointer().X + 1, Pointer().Y, 50);
    Wait(10);
    Run_Applic::Run_Acquisition();
  }
  Release();
  Wait(500);
  Tip("Only the green portion will be recorded", Show_Demo_Small_Delay);

  // The store panel, shown and cancelled: nothing is written.
  Glide(Pick("Btn_Recorder_Store", Centre("Btn_Recorder_Store")), 1000);
  Wait(500);
  Hide("Pnl_Recorder");
  if (Main_Scr != nullptr)
    if (auto* Store = Main_Scr->Find_As<TNv_Panel_V1>("Pnl_Store")) Store->SetCentered(true);
  Show_In_Front("Pnl_Store");
  // A folder that is gone gives the user's home.
  Q.Last_Used_Directory = os::Directory_Or_Home(Q.Last_Used_Directory);
  Set_Text("Edit_Working_Dir_2", Q.Last_Used_Directory);
  // The name is shortened in Q itself and not just in the edit box, so the change outlasts the
  // cancelled panel.
  Q.Last_Used_FileName = Uti::RemoveFileExtension(Q.Last_Used_FileName);
  Set_Text("Edit_Filename_Save", Q.Last_Used_FileName);
  Affi_Ryn::Update_Button_Value();
  Pump();
  Glide(Pick("Memo_Comments", Corner_Plus("Memo_Comments", 20, 20)), 1000);
  Tip("To every data file a comment, which describes the measurement, can be added", Show_Demo_Small_Delay);
  Glide(Pick("Btn_Ascii_Record_All", Centre("Btn_Ascii_Record_All")), 1000);
  Tip("An ASCII data file can be generated too", Show_Demo_Small_Delay);
  Glide(Pick("Btn_Pnl_Store_Cancel", Centre("Btn_Pnl_Store_Cancel")), 1000);
  Wait(500);
  Hide("Pnl_Store");
  Q.Selected_Demo = 84;
  Restart();
}

// Replays the pre-recorded profiles one by one and stops with the recorder ready for step 85,
// which continues from the same memory.
void Demo_Store_PreTrig() {
  Q.Selected_Demo = Store_Step_In_Progress;
  Glide(Centre("Btn_Menu_Preferences"), 2000);
  Wait(500);
  Down_To_Row_Of("Btn_Record_Options", 1000);
  // In a step the panel stays shown and the call returns at once.
  Panels::Open_Panel(Control("Pnl_Record_Options"));
  Wait(2000);
  Glide(Right_Of_Left("Btn_Record_Pref_PreRecord", 40), 2000);
  Wait(500);
  Types("30");
  Glide(Pick("Btn_Pnl_Options_Rec_Accept", Centre("Btn_Pnl_Options_Rec_Accept")), 1000);
  Wait(500);
  Panels::Hide_Panel(Control("Pnl_Record_Options"));
  Hide("Pnl_Record_Options");

  if (const gui::Control* Recorder = Control("Pnl_Recorder"))
    Glide(Corner_Plus("Pnl_Recorder", 0, Recorder->Height()), 20);
  Tip("QUOR acquires the pre-recorded profiles ...", 0);
  // On failure the step ends here, with Selected_Demo still holding the in-progress marker.
  if (!Demo_base::Load_Demo_File("Demo2.bdd", Demo_base::TMissing_Message::Fatal)) return;
  // The same 30 as typed into the panel above. It is set after the load, since a recording brings
  // its own parameters, and before the restart that is to take it into account.
  Q.Pre_Recorded_Nb_Profiles = 30;
  Ryn_Init::Update_And_Restart();
  Q.Execution_Code = Cmd_None;
  // Set again so that the marker holds whatever the load and the restart have done to it.
  Q.Selected_Demo = Store_Step_In_Progress;
  // Each profile stays for twice Demo_TBP_us, so this replay runs at half the pace of the one in
  // step 85. The product is formed in 64 bits so that it cannot overflow.
  for (int32_t i = 1; i <= Q.Pre_Recorded_Nb_Profiles; ++i) Show_Next_Profile(i, 2 * int64_t{Q.Demo_TBP_us});
  Q.Pause = 0;

  // Has to come before Init_Pnl_Recorder, which is handed the captions read back from the buttons;
  // the four others are passed on as they stand.
  Set_Caption("Btn_Recorder_Record", "Record");
  Affi_Ryn::Init_Pnl_Recorder(Caption_Of("Btn_Recorder_Pause"), Caption_Of("Btn_Recorder_Record"),
                              Caption_Of("Btn_Recorder_Store"), Caption_Of("Btn_Recorder_ClearAll"),
                              Caption_Of("Btn_Recorder_RemoveBlock"));
  Hide_Tip();
  Pump();
  Glide(Centre("Btn_Recorder_Record"), 20);
  Big("When all the pre-recorded profiles have been acquired, the \"Record\" button is available. We are now ready "
      "to keep the next profiles that will appear after a click on the \"Record\" button.");
  Q.Selected_Demo = 85;
  // Ends on Cmd_None and not on a restart, because step 85 goes on from the profiles replayed
  // here. A quit posted meanwhile is kept.
  if (!Is_Quit_Command(Q.Execution_Code)) Q.Execution_Code = Cmd_None;
}

void Demo_Store_Record() {
  Q.Selected_Demo = Store_Step_In_Progress;
  Glide(Pick("Btn_Recorder_Record", Centre("Btn_Recorder_Record")), 1000);
  Wait(500);
  // The handler is called directly instead of through a click, and Execute_Function runs right
  // after it, so that whatever command it posts is dealt with before the replay loop starts.
  if (Main_Scr != nullptr) Main_Scr->Btn_Recorder_RecordChange_State(Control("Btn_Recorder_Record"));
  Execute::Execute_Function();
  Set_Button("Btn_Recorder_History_Unit_sec", true);
  Set_Button("Btn_Recorder_History_Unit_pro", false);
  // Goes with the two buttons set just above: 1 is the unit of the seconds button, and the three
  // have to agree.
  Q.Profile_Previsu_Unit = 1;
  Glide(Centre("Btn_Recorder_Record"), 500);
  Tip("QUOR is recording ...", 0);
  // These 100 profiles follow the 30 pre-recorded ones, so the block then counts 130, on which the
  // two cursor drags below are based.
  for (int32_t i = 1; i <= 100; ++i) Show_Next_Profile(i, Q.Demo_TBP_us);
  Tip("A click stops the acquisition", Show_Demo_Small_Delay);
  RW_Settings::Enter_In_Pause({"", "New acquisition", "Do store", "Clear and restart", ""});

  if (Main_Scr != nullptr)
    Glide(Demo_base::Screen_X(Main_Scr->Width() / 2), Demo_base::Screen_Y(Main_Scr->Height() / 2), 20);
  Big("Let's keep only 20 profiles, among the 30 profiles acquired before the record button was clicked. ");
  Glide(Pick("Btn_Recorder_History_Unit_pro", Centre("Btn_Recorder_History_Unit_pro")), 1000);
  Wait(500);
  Tip("A click selects the unit in profile", Show_Demo_Small_Delay);
  if (Main_Scr != nullptr) Main_Scr->Btn_Recorder_History_Unit_proChange_State(Control("Btn_Recorder_History_Unit_pro"));
  Wait(500);

  // The block holds the N pre-recorded profiles, then those recorded after
  // the click: the start goes 20 profiles before the click.
  const int64_t N = std::max(0, Q.Pre_Recorded_Nb_Profiles);
  // Records count from 0, so with N = 30 the start goes to record 10, and records 10 to 29 are the
  // 20 before the click. The end set further down is 30 + 57 - 1 = 86: records 30 to 86 are the 57
  // after the click, which makes 77 kept in all.
  Drag_Recorder_Cursor(1, N - 20);

  Tip("Let's have a look on the acquisition time ....", Show_Demo_Small_Delay);
  Glide(Pick("Btn_Recorder_History_Unit_sec", Centre("Btn_Recorder_History_Unit_sec")), 1000);
  Wait(500);
  Tip("A click selects the unit in time", Show_Demo_Small_Delay);
  if (Main_Scr != nullptr) Main_Scr->Btn_Recorder_History_Unit_secChange_State(Control("Btn_Recorder_History_Unit_sec"));
  Big(Lines({"The acquisition time in now negative!",
             "A negative acquistion time means that the profile was acquired before the trigger event. In our case "
             "the trigger event was a click on the Record button. "}));
  Tip("Let's put again the unit in profile", Show_Demo_Small_Delay);
  Glide(Centre("Btn_Recorder_History_Unit_pro"), 1000);
  if (Main_Scr != nullptr) Main_Scr->Btn_Recorder_History_Unit_proChange_State(Control("Btn_Recorder_History_Unit_pro"));
  Wait(200);
  Big("And let's keep only 57 profiles, among the 100 profiles acquired after the record button was clicked. ");
  // The end on the 57th profile after the click.
  Drag_Recorder_Cursor(2, N + 57 - 1);

  if (const gui::Control* Recorder = Control("Pnl_Recorder"))
    Glide(Corner_Plus("Pnl_Recorder", 0, Recorder->Height() + 50), 20);
  Big("Once can now save on a file the selected profiles or add a new series of profiles by adding a new block of "
      "data. Let's add a new block ...");
  Glide(Centre("Btn_Recorder_Record"), 1000);
  Wait(500);
  // Must come before Leave_Pause, which goes back to the block acquired last; the split makes that
  // block 2. If the split is refused, the memory stays one block and the tour continues.
  Split_Into_Second_Block(4);
  RW_Settings::Leave_Pause({"Pause", "", "Do store", "Clear and restart", ""});
  Q.Selected_Demo = 86;
  Resume_After_Pause();
}

// Cuts block 1 in two without moving any data: the first Kept records stay, and the rest become
// block 2 through new addresses, counts and block numbers. Returns false, with nothing changed,
// when block 1 has no memory, Kept is below 1 or no record would be left for block 2. With records
// of 100 bytes, 130 of them and Kept = 4, block 1 keeps bytes 0 to 399 and block 2 gets 126
// records from byte 400.
bool Split_Into_Second_Block(int32_t Kept) {
  TBlock_Info& B1 = Q.Block_Info[1];
  TBlock_Info& B2 = Q.Block_Info[2];
  uint8_t* Start = B1.Start_Address;
  if (Start == nullptr || B1.End_Address == nullptr || Kept < 1) return false;
  // A record begins with its own length in 16 bits; the first one's length is used for the whole
  // block.
  const int64_t L = Record_Bytes::Rd16(Start);
  // End_Address is the block's last byte and not the one after it, hence the + 1.
  const int64_t Room = B1.End_Address - Start + 1;
  // Whole records only: a record shorter than its trailer, or a count the
  // block cannot hold, would put block 2 or its numbers outside the memory.
  const int64_t n = L >= Trailer_Bytes ? std::min<int64_t>(B1.Nb_Profiles, Room / L) : 0;
  // At least one record must remain for block 2. All checks come before the first write, so a
  // refusal leaves both blocks untouched.
  if (n <= Kept) return false;

  // Block 2 takes over the old end, so it is read before block 1's end is drawn in.
  uint8_t* End = B1.End_Address;
  Q.Ptr_Mem_Pro = End;
  B2.End_Address = End;
  B1.Nb_Profiles = Kept;
  // Uses the checked count n and not the count block 1 claimed, which may be larger than its
  // memory holds.
  B2.Nb_Profiles = static_cast<int32_t>(n - Kept);
  // Profiles count from 1 through the whole memory: with 4 kept, block 2 begins at profile 5,
  // which is its own number 1.
  Q.No_Profile = Kept + 1;
  B2.No_Start_Profile = Kept + 1;
  // Inclusive again: block 1 ends one byte before block 2 starts, with neither gap nor overlap.
  B1.End_Address = Start + Kept * L - 1;
  B2.Start_Address = Start + Kept * L;
  Q.No_Profile_In_Block = 1;
  Q.Block_Buffer_Profile_Full = false;
  Q.Record_future = false;
  Q.No_Block = 2;
  // Leaving the pause goes back to the block acquired last: block 2 now.
  Q.Last_Acquired_Block = 2;
  // Block 2's records all have block 1's length (the tour's recordings do).
  for (int64_t k = 0; k < n - Kept; ++k) B2.Start_Address[k * L + L - Block_Number_From_End] = 2;
  // The current record is now block 2's first, in agreement with No_Profile, No_Profile_In_Block
  // and No_Block set above.
  Q.Ptr_Mem_Pro = B2.Start_Address;
  return true;
}

}  // namespace Demo_next_2
