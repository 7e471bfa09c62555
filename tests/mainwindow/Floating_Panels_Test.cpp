// The floating panels of the main window: where each goes when the user never
// placed it, the rule that keeps them clear of the menu bar and the status
// line and within reach, a drag by the user, and the handlers of the
// recorder bar, the floating PRF panel and the time-between-profiles label.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "platform/gui/Application.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Main_Window_Fixture.h"
#include "support/upper/Scripted_Questions.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Ryn_Plot.h"

namespace {

using Parameter::TFloating_Panel;
using Parameter::TPanel_Position;

// The client area a new configuration gives the window (no frame here).
constexpr int Default_Width = 1180;
constexpr int Default_Height = 750;

bool Overlap(const gui::Rect& a, const gui::Rect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

std::string Text(const gui::Rect& r) {
  return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ") - (" + std::to_string(r.Right) + ", " +
         std::to_string(r.Bottom) + ")";
}

// ---- Places of the display ----------------------------------------------------------------

// The panels of a V(t) display no user placed, over its two plots laid out
// for the window's size, with and without the fast-access column: between
// the bars, inside the window, clear of the column, and (where the window
// has room for them) clear of each other; a panel the user placed stays
// where it is and the others keep clear of it too.
TEST(Floating_Panels, The_Display_Places_The_Panels_No_User_Placed) {
  struct Size {
    int Width, Height;
    bool Roomy;
  };
  const Size Sizes[] = {{Default_Width, Default_Height, true},
                        {1000, 714, true},  // what a 1024 x 768 screen leaves the window
                        {1600, 1000, true},
                        {800, 600, false}};  // the window no narrower than its bars

  const char* Shown[] = {"Pnl_Recorder", "Pnl_Cursors_Values", "Pnl_Flt_PRF", "Pnl_Flow_Parameters"};
  for (const Size& s : Sizes)
    for (const bool Column : {false, true}) {
      SCOPED_TRACE(testing::Message() << s.Width << " x " << s.Height << (Column ? ", fast-access column" : ""));
      upper_test::Main_Window w(s.Width, s.Height);
      Q.Assisted_Mode = false;
      Q.Display_Info_Byte = Column ? 4 : 0;
      Q.Mpx_Mode = 0;
      Q.Measured_Data = 33;
      gui::Control* Column_Panel = w.Find<gui::Control>("Pnl_Fast_Access_Para");
      Column_Panel->Set_Visible(Column);
      Ryn_Init_Graph::Size_Ryn_Plot(0, 2);
      for (int32_t k : {1, 2}) Q.Profil_Plot[k]->Show();
      for (const char* Name : Shown) w.Find<gui::Control>(Name)->Show();
      // The user put the PRF panel in the middle of the second plot.
      auto* Prf = w.Find<gui::Control>("Pnl_Flt_PRF");
      const gui::Rect Second = Q.Profil_Plot[2]->Bounds_Rect();
      const TPanel_Position Put{(Second.Top + Second.Bottom) / 2, (Second.Left + Second.Right) / 2 - 100};
      Affi_Ryn::Take_Kept_Place(Prf, Put);
      Affi_Ryn::Place_Panels_Of_The_Display();
      EXPECT_EQ((TPanel_Position{Prf->Top(), Prf->Left()}), Put);
      const int Menu_Bottom = w.Find<gui::Control>("Pnl_Menu")->Height();
      const int Status_Top = w.Find<gui::Control>("Pnl_Status")->Top();
      for (size_t i = 0; i < std::size(Shown); ++i) {
        const gui::Control* a = w.Find<gui::Control>(Shown[i]);
        const gui::Rect r = a->Bounds_Rect();
        EXPECT_GE(r.Top, Menu_Bottom) << Shown[i];
        EXPECT_LE(r.Bottom, Status_Top) << Shown[i];
        EXPECT_GE(r.Left, 0) << Shown[i];
        EXPECT_LE(r.Right, w.Window().Client_Width()) << Shown[i];
        if (!s.Roomy) continue;
        if (Column) {
          EXPECT_FALSE(Overlap(r, Column_Panel->Bounds_Rect())) << Shown[i] << " " << Text(r);
        }
        for (size_t j = i + 1; j < std::size(Shown); ++j) {
          const gui::Rect q = w.Find<gui::Control>(Shown[j])->Bounds_Rect();
          EXPECT_FALSE(Overlap(r, q)) << Shown[i] << " " << Text(r) << " and " << Shown[j] << " " << Text(q);
        }
      }
    }
}

// A resize keeps each floating panel at its distance from the edge it was
// nearer to, on each axis, and wholly inside the window: the recorder bar
// stays at the bottom of a maximised window, the PRF panel at the right of a
// narrowed one.
TEST(Floating_Panels, A_Resize_Keeps_Each_Panel_At_Its_Edge_Inside_The_Window) {
  upper_test::Main_Window w(Default_Width, Default_Height);
  struct Case {
    const char* Panel;
    gui::Point At, Grown, Shrunk;  // at 1180 x 750, then 1600 x 1000, then 1000 x 600
  };
  const Case Cases[] = {
      {"Pnl_Cursors_Values", {10, 42}, {10, 42}, {10, 42}},          // top left
      {"Pnl_Flt_PRF", {970, 42}, {1390, 42}, {790, 42}},              // top right, 10 from the edge
      {"Pnl_Recorder", {10, 665}, {10, 915}, {10, 515}},              // bottom left, 40 from the bottom
      {"Pnl_Histo_Parameters", {900, 500}, {1320, 750}, {720, 350}},  // nearer the right and the bottom
      {"Pnl_Flow_Parameters", {400, 250}, {400, 250}, {400, 250}},    // nearer the left and the top
      {"Pnl_Tgc", {1130, 200}, {1100, 200}, {500, 200}},              // dragged out but 50 pixels
  };
  for (const Case& c : Cases) {
    gui::Control* p = w.Find<gui::Control>(c.Panel);
    p->Set_Bounds(c.At.X, c.At.Y, p->Width(), p->Height());
  }
  const auto Place_Of = [&](const Case& c) {
    const gui::Control* p = w.Find<gui::Control>(c.Panel);
    return gui::Point{p->Left(), p->Top()};
  };
  w.Resize(1600, 1000);
  for (const Case& c : Cases) EXPECT_EQ(Place_Of(c), c.Grown) << c.Panel;
  w.Resize(1000, 600);
  for (const Case& c : Cases) EXPECT_EQ(Place_Of(c), c.Shrunk) << c.Panel;
}

// A window whose new configuration gives it the default size.
class New_Configuration : public ::testing::Test {
 protected:
  upper_test::Main_Window Win{Default_Width + 100, Default_Height + 50};
  quor_test::Temp_Dir Dir;
  upper_test::Scripted_Questions Asked;
  void SetUp() override {
    Q.File_Name = Dir.File("REROZUD_6073.BIN");
    ASSERT_EQ(Ryn_Init::Create_Default_Cfg_File(), 0);
    ASSERT_EQ(Q.Quor_Cfg.Scr_Width, Default_Width);
    ASSERT_EQ(Q.Quor_Cfg.Scr_Height, Default_Height);
  }
};

// No user placed a panel yet: the configuration keeps no place for any, so
// that the display of the moment places each.
TEST_F(New_Configuration, Keeps_No_Place_For_The_Panels) {
  const TQuor_Cfg& c = Q.Quor_Cfg;
  const TPara_Setting& s = c.All_Para_Fct[0];
  const TPanel_Position d = Parameter::Display_Place;
  EXPECT_EQ((TPanel_Position{s.Pnl_Recorder_Top, s.Pnl_Recorder_Left}), d);
  EXPECT_EQ((TPanel_Position{s.Pnl_Cinema_Setup_Top, s.Pnl_Cinema_Setup_Left}), d);
  EXPECT_EQ((TPanel_Position{s.Pnl_Cursors_Values_Top, s.Pnl_Cursors_Values_Left}), d);
  EXPECT_EQ((TPanel_Position{s.Pnl_Flow_Parameters_Top, s.Pnl_Flow_Parameters_Left}), d);
  EXPECT_EQ((TPanel_Position{s.Pnl_Histo_Parameters_Top, s.Pnl_Histo_Parameters_Left}), d);
  EXPECT_EQ((TPanel_Position{c.Pnl_Flt_PRF_Top, c.Pnl_Flt_PRF_Left}), d);
}

// Earlier starts stored the replay, cursor, V(t) and histogram panels on one
// spot, the recorder bar beside them, and the PRF panel in the corner: none
// of these is a place a user gave, and the display places them. A place the
// user gave is kept, wholly inside the window between the bars, as a drag
// ends (a setting of a larger screen, or a damaged one, puts no panel partly
// out of reach); and so is it in the next setting stored.
TEST_F(New_Configuration, Places_Read_From_A_Setting_Are_The_Users_Kept_Inside_The_Window) {
  const TMain_Scr& m = Win.Window();
  const int Cw = Default_Width - (m.Width() - m.Client_Width());
  const int Ch = Default_Height - (m.Height() - m.Client_Height());
  Win.Resize(Cw, Ch);
  const int Menu_Bottom = Win.Find<gui::Control>("Pnl_Menu")->Height();
  const int Status_Top = Win.Find<gui::Control>("Pnl_Status")->Top();
  auto Place_Of = [](TFloating_Panel p) { return Main_Window_Services().Floating_Panel_Position(p); };
  TPara_Setting& s = Q.Para_Setting[1];
  s = Q.Quor_Cfg.All_Para_Fct[0];
  s.Pnl_Recorder_Top = 400;
  s.Pnl_Recorder_Left = 426;  // a 1280-pixel window's third
  s.Pnl_Cinema_Setup_Top = s.Pnl_Cursors_Values_Top = s.Pnl_Flow_Parameters_Top = s.Pnl_Histo_Parameters_Top = 400;
  s.Pnl_Cinema_Setup_Left = s.Pnl_Cursors_Values_Left = s.Pnl_Flow_Parameters_Left = s.Pnl_Histo_Parameters_Left =
      640;
  Parameter::Read_Para_Fct_From_Cfg_Tab(1);
  for (TFloating_Panel p : {TFloating_Panel::Pnl_Recorder, TFloating_Panel::Pnl_Cinema_Setup,
                            TFloating_Panel::Pnl_Cursors_Values, TFloating_Panel::Pnl_Histo_Parameters})
    EXPECT_EQ(Place_Of(p), Parameter::Display_Place);

  // Places the user gave; the recorder bar's and the cursor values' damaged.
  s.Pnl_Recorder_Top = -5000;
  s.Pnl_Recorder_Left = -3000;
  s.Pnl_Cursors_Values_Top = 100000;
  s.Pnl_Cursors_Values_Left = 2000;
  s.Pnl_Histo_Parameters_Top = 400;
  s.Pnl_Histo_Parameters_Left = 250;
  Parameter::Read_Para_Fct_From_Cfg_Tab(1);
  auto* Recorder = Win.Find<gui::Control>("Pnl_Recorder");
  auto* Values = Win.Find<gui::Control>("Pnl_Cursors_Values");
  EXPECT_EQ(Place_Of(TFloating_Panel::Pnl_Recorder), (TPanel_Position{Menu_Bottom, 0}));
  EXPECT_EQ(Place_Of(TFloating_Panel::Pnl_Cursors_Values),
            (TPanel_Position{Status_Top - Values->Height(), Cw - Values->Width()}));
  EXPECT_EQ(Place_Of(TFloating_Panel::Pnl_Histo_Parameters), (TPanel_Position{400, 250}));
  EXPECT_EQ((TPanel_Position{Recorder->Top(), Recorder->Left()}), (TPanel_Position{Menu_Bottom, 0}));
  // The two still on one spot are the ones that were never placed.
  EXPECT_EQ(Place_Of(TFloating_Panel::Pnl_Flow_Parameters), Parameter::Display_Place);
  // A refresh leaves the user's places; a setting stored keeps them.
  Q.Main_Initialize = false;
  Affi_Ryn::Update_Button_Value();
  EXPECT_EQ(Place_Of(TFloating_Panel::Pnl_Histo_Parameters), (TPanel_Position{400, 250}));
  Parameter::Write_Para_Fct_On_Cfg_Tab(4);
  const TPara_Setting& Stored = Q.Quor_Cfg.All_Para_Fct[3];
  EXPECT_EQ((TPanel_Position{Stored.Pnl_Recorder_Top, Stored.Pnl_Recorder_Left}), (TPanel_Position{Menu_Bottom, 0}));
  EXPECT_EQ((TPanel_Position{Stored.Pnl_Flow_Parameters_Top, Stored.Pnl_Flow_Parameters_Left}),
            Parameter::Display_Place);

  // The floating PRF panel: in the corner over the menu bar it is the
  // display's, below the bar; elsewhere the user's.
  auto* Prf = Win.Find<gui::Control>("Pnl_Flt_PRF");
  Q.Quor_Cfg.Pnl_Flt_PRF_Top = Q.Quor_Cfg.Pnl_Flt_PRF_Left = 0;
  Ryn_Init::Read_Global_Para_from_Cfg_File();
  EXPECT_EQ(Main_Window_Services().Get_Pnl_Flt_PRF(), Parameter::Display_Place);
  EXPECT_GE(Prf->Top(), Menu_Bottom);
  Q.Quor_Cfg.Pnl_Flt_PRF_Top = 200;
  Q.Quor_Cfg.Pnl_Flt_PRF_Left = 300;
  Ryn_Init::Read_Global_Para_from_Cfg_File();
  EXPECT_EQ(Main_Window_Services().Get_Pnl_Flt_PRF(), (TPanel_Position{200, 300}));
  EXPECT_TRUE(Asked.Questions.empty());
}

// ---- Within reach ------------------------------------------------------------------------

TEST(Floating_Panels, Never_Over_The_Menu_Bar_Or_The_Status_Line_And_Always_Within_Reach) {
  upper_test::Main_Window w(Default_Width, Default_Height);
  const int Menu_Bottom = w.Find<gui::Control>("Pnl_Menu")->Height();
  const int Status_Top = w.Find<gui::Control>("Pnl_Status")->Top();
  struct Case {
    const char* What;
    gui::Rect Bounds;  // left, top, width, height
    int Left, Top;     // after the rule
  };
  const Case Cases[] = {
      {"in the corner over the menu bar", {0, 0, 200, 44}, 0, Menu_Bottom},
      {"dragged above the window", {300, -500, 200, 44}, 300, Menu_Bottom},
      {"over the status line", {300, Status_Top - 20, 300, 45}, 300, Status_Top - 45},
      {"below the window", {300, 2000, 300, 45}, 300, Status_Top - 45},
      {"taller than the room between the bars", {300, 200, 300, 900}, 300, Menu_Bottom},
      {"off the left edge", {-1000, 300, 300, 45}, -250, 300},
      {"off the right edge", {2000, 300, 300, 45}, Default_Width - 50, 300},
      {"where it may be", {500, 300, 300, 45}, 500, 300},
  };
  auto* p = w.Find<TNv_Panel_V1>("Pnl_Flt_PRF");
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    p->Set_Bounds(c.Bounds.Left, c.Bounds.Top, c.Bounds.Right, c.Bounds.Bottom);
    Affi_Ryn::Check_For_Panel_Visibility(p);
    EXPECT_EQ(p->Left(), c.Left);
    EXPECT_EQ(p->Top(), c.Top);
  }
  // Every refresh applies it to each floating panel.
  Q.Main_Initialize = false;
  for (const std::string& Name : Affi_Ryn::Floating_Panels()) w.Find<gui::Control>(Name)->Set_Top(0);
  Affi_Ryn::Update_Button_Value();
  for (const std::string& Name : Affi_Ryn::Floating_Panels())
    EXPECT_GE(w.Find<gui::Control>(Name)->Top(), Menu_Bottom) << Name;
}

// The user drags the floating PRF panel by its text up over the menu bar: it
// stops below the bar and keeps the place it was given.
TEST(Floating_Panels, A_Panel_Dragged_By_The_User_Keeps_Its_Place_Below_The_Menu_Bar) {
  upper_test::Main_Window w(Default_Width, Default_Height);
  Q.Main_Initialize = false;
  auto Pump = [] {
    for (int i = 0; i < 4; ++i) gui::Application::Instance().Process_Messages();
  };
  auto* p = w.Find<TNv_Panel_V1>("Pnl_Flt_PRF");
  p->Set_Bounds(400, 300, p->Width(), p->Height());
  p->Show();
  p->Bring_To_Front();
  Pump();
  auto* Text = w.Find<gui::Label>("Lbl_PRF_Flt");
  gui::Pointer::Set_Position(Text->Client_To_Screen({5, 5}));
  Pump();
  gui::Injector().Left_Down();
  Pump();
  // Up to 20 pixels from the window's top: half over the menu bar.
  for (int k = 0; k < 4; ++k) {
    const gui::Point at = gui::Pointer::Position();
    gui::Pointer::Set_Position(at.X + 20, at.Y - 70);
    Pump();
  }
  EXPECT_EQ(p->Top(), 20);
  gui::Injector().Left_Up();
  Pump();
  EXPECT_EQ(p->Left(), 480);
  EXPECT_EQ(p->Top(), w.Find<gui::Control>("Pnl_Menu")->Height());
  // The refresh and the configuration keep that place.
  Affi_Ryn::Update_Button_Value();
  EXPECT_EQ(Main_Window_Services().Get_Pnl_Flt_PRF(), (TPanel_Position{p->Top(), 480}));
}

// One plain click on the recorder bar, with no drag, moves nothing: the bar
// stays the display's, to be placed where the next display leaves room.
TEST(Floating_Panels, A_Click_On_A_Panel_Places_Nothing) {
  upper_test::Main_Window w(Default_Width, Default_Height);
  Q.Main_Initialize = false;
  auto Pump = [] {
    for (int i = 0; i < 4; ++i) gui::Application::Instance().Process_Messages();
  };
  auto* Bar = w.Find<TNv_Panel_V1>("Pnl_Recorder");
  Bar->Set_Bounds(300, 400, Bar->Width(), Bar->Height());
  Bar->Show();
  Bar->Bring_To_Front();
  Pump();
  gui::Pointer::Set_Position(Bar->Client_To_Screen({2, Bar->Height() - 3}));
  Pump();
  gui::Injector().Left_Down();
  Pump();
  gui::Injector().Left_Up();
  Pump();
  EXPECT_FALSE(Affi_Ryn::Placed_By_User(Bar));
  EXPECT_EQ(Main_Window_Services().Floating_Panel_Position(TFloating_Panel::Pnl_Recorder), Parameter::Display_Place);
}

// The user drags the TGC panel by its title past an edge of the window: it
// follows the pointer, and the drag ends with the whole panel inside the
// window, between the menu bar and the status line, at that edge.
TEST(Floating_Panels, A_Panel_Dragged_Past_An_Edge_Ends_Inside_The_Window) {
  upper_test::Main_Window w(Default_Width, Default_Height);
  Q.Main_Initialize = false;
  auto Pump = [] {
    for (int i = 0; i < 4; ++i) gui::Application::Instance().Process_Messages();
  };
  const int Menu_Bottom = w.Find<gui::Control>("Pnl_Menu")->Height();
  const int Status_Top = w.Find<gui::Control>("Pnl_Status")->Top();
  struct Case {
    const char* Where;
    int Dx, Dy;  // the pointer's whole move
    bool Right, Left, Bottom, Top;  // the edge the panel ends at
  };
  // From (300, 250), held at the middle of its top: the pointer stays in the window.
  const Case Cases[] = {{"past the right edge", 600, 0, true, false, false, false},
                        {"past the left edge", -500, 0, false, true, false, false},
                        {"below the status line", 0, 440, false, false, true, false},
                        {"past the bottom right corner", 600, 440, true, false, true, false},
                        {"above the menu bar", 0, -240, false, false, false, true}};
  auto* p = w.Find<TNv_Panel_V1>("Pnl_Tgc");
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Where);
    p->Set_Bounds(300, 250, p->Width(), p->Height());
    p->Show();
    p->Bring_To_Front();
    Pump();
    gui::Pointer::Set_Position(p->Client_To_Screen({p->Width() / 2, 8}));
    Pump();
    gui::Injector().Left_Down();
    Pump();
    for (int k = 0; k < 4; ++k) {
      const gui::Point at = gui::Pointer::Position();
      gui::Pointer::Set_Position(at.X + c.Dx / 4, at.Y + c.Dy / 4);
      Pump();
    }
    gui::Injector().Left_Up();
    Pump();
    EXPECT_GE(p->Left(), 0);
    EXPECT_LE(p->Left() + p->Width(), Default_Width);
    EXPECT_GE(p->Top(), Menu_Bottom);
    EXPECT_LE(p->Top() + p->Height(), Status_Top);
    if (c.Right) {
      EXPECT_EQ(p->Left() + p->Width(), Default_Width);
    }
    if (c.Left) {
      EXPECT_EQ(p->Left(), 0);
    }
    if (c.Bottom) {
      EXPECT_EQ(p->Top() + p->Height(), Status_Top);
    }
    if (c.Top) {
      EXPECT_EQ(p->Top(), Menu_Bottom);
    }
  }
}

// ---- Handlers ------------------------------------------------------------------------------

TEST(Floating_Panels, Leaving_The_Recorder_Or_The_PRF_Panel_Refreshes_The_Controls) {
  upper_test::Main_Window w(Default_Width, Default_Height);
  Q.Main_Initialize = false;
  for (const char* Name : {"Pnl_Recorder", "Pnl_Flt_PRF"}) {
    SCOPED_TRACE(Name);
    auto* p = w.Find<TNv_Panel_V1>(Name);
    // Left half out of the window; a refresh brings it back.
    p->Set_Bounds(-p->Width() + 10, 300, p->Width(), p->Height());
    Q.Execution_Code = 0;
    ASSERT_TRUE(p->OnMouseLeave);
    p->OnMouseLeave(p);
    EXPECT_GE(p->Left(), 0);
    EXPECT_FALSE(Q.Initialize_In_Progress);
    EXPECT_EQ(Q.Execution_Code, 0);  // a refresh posts nothing
  }
}

TEST(Floating_Panels, A_Click_On_The_Time_Between_Profiles_Opens_The_Acquisition_Rate_Panel) {
  upper_test::Main_Window w(Default_Width, Default_Height);
  Q.Main_Initialize = false;
  auto* Info_Panel = w.Find<gui::Control>("Pnl_Acqui_Rate_Info");
  int Passes = 0;
  bool Open = false, Stacked = false;
  // The user reads the panel, then presses Close.
  static std::function<void()> Step;
  Step = [&] {
    ++Passes;
    Open = Info_Panel->Visible();
    Stacked = Panels::Open_Panel_Count() == 1 && Panels::Open_Panel_At(1) == Info_Panel;
    w.Press("Nv_Button_V11");
  };
  Panels::Set_Message_Pump([] { Step(); });
  auto* Label = w.Find<gui::Label>("Lbl_Time_bewteen_profile");
  ASSERT_TRUE(Label->OnClick);
  Label->OnClick(Label);
  Panels::Set_Message_Pump(nullptr);
  Step = nullptr;
  EXPECT_EQ(Passes, 1);
  EXPECT_TRUE(Open);
  EXPECT_TRUE(Stacked);
  EXPECT_FALSE(Info_Panel->Visible());
  EXPECT_EQ(Panels::Open_Panel_Count(), 0);
  EXPECT_EQ(Q.Exit_Panel, 1);
}

}  // namespace
