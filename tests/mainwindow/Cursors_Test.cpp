// The measurement cursors, the Cursors menu and the time traces on the main
// window, with the display set-up of each mode building the curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Commands.h"
#include "engine/Compute.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Result_Block.h"
#include "engine/Services.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Display_Fixture.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"

namespace {

class Cursors_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Window = std::make_unique<upper_test::Main_Window>(1280, 800);
    Q.Quor_Dir = Dir.Path();
    upper_test::Set_Display_Globals();
    for (int32_t k = 1; k <= Nb_Channels; ++k) Q.Color_Channel[k] = 0x101010 * k;
    Q.Profil_Plot_Color_Ground = 0x202020;
    os::Set_Decimal_Separator('.');
    Affi_Ryn::Attach_Cursor_Controls();  // as the start-up does
    // Count the refreshes.
    Main_Window_Services().Update_Button_Value = [this] {
      ++Refreshes;
      Affi_Ryn::Update_Button_Value();
    };
  }
  void TearDown() override {
    Ryn_Init_Graph::Release_Trace_Buffers();
    os::Use_Locale_Decimal_Separator();
    Q.Ptr_Mem_Pro = nullptr;
  }

  // The display of a mode as the reprogramming builds it (its own cursors).
  void Build(int32_t Mode) {
    Q.Measured_Data = Mode;
    Ryn_Init_Graph::Ryn_Plot_Init();
    int32_t n = 1;
    Ryn_Init_Graph::Ryn_Plot_Ini_Quor_Curves(n, 1);
  }
  // A velocity profile with its cursors removed.
  void Profile_Without_Cursors() {
    Build(Meas_Velocity);
    Affi_Ryn::Remove_All_Cursors();
    Q.Show_Cursors = true;
    Refreshes = 0;
  }
  template <class T = gui::Control>
  T* Find(const char* Name) {
    return Window->Find<T>(Name);
  }
  static TRyn_Plot& P(int n) { return *Q.Profil_Plot[n]; }
  static int32_t Slot_Colour(int32_t Slot) {
    const TQuor_Cursors& k = Q.Quor_Cursors[Slot];
    return Q.Quor_Curves[k.Quor_Curve].Ryn_Plot->Cursors[k.No_Cursor].Color;
  }

  std::unique_ptr<upper_test::Main_Window> Window;
  quor_test::Temp_Dir Dir;
  int Refreshes = 0;
};

TEST_F(Cursors_Test, A_Fifth_Cursor_Changes_Nothing) {
  Profile_Without_Cursors();
  for (int g : {10, 20, 30, 40}) Affi_Ryn::Add_Cursor(1, g);
  EXPECT_EQ(Q.Quor_Nb_Cursors, 4);
  EXPECT_EQ(Refreshes, 4);
  // The curves' and cursors' part of Q (megabytes: on the heap).
  const auto Before = std::make_unique<TQuor_Data_Curves>(Q);
  Affi_Ryn::Add_Cursor(1, 50);
  EXPECT_EQ(Refreshes, 4);
  EXPECT_EQ(Q.Quor_Nb_Cursors, 4);
  EXPECT_EQ(P(1).Nb_Cursors(), 4);
  EXPECT_TRUE(static_cast<const TQuor_Data_Curves&>(Q) == *Before);
}

TEST_F(Cursors_Test, A_Freed_Slot_Is_Taken_Again_With_The_Colour_Of_The_Count) {
  Profile_Without_Cursors();
  Affi_Ryn::Add_Cursor(1, 10);
  Affi_Ryn::Add_Cursor(1, 20);
  Affi_Ryn::Remove_Cursor(1);
  EXPECT_EQ(Q.Quor_Cursors[1].Quor_Curve, -1);
  EXPECT_FALSE(Q.Btn_mbleft_Cursor[1]->Visible());
  Affi_Ryn::Add_Cursor(1, 30);
  EXPECT_EQ(Q.Quor_Cursors[1].Quor_Curve, 1);
  EXPECT_EQ(Affi_Ryn::Measure_Cursor_Gate(1), 30);
  EXPECT_EQ(Slot_Colour(1), Q.Color_Channel[2]);
  EXPECT_EQ(Q.Quor_Nb_Cursors, 2);
}

TEST_F(Cursors_Test, Removing_Slot_1_Of_3_Packs_Both_Panels) {
  Profile_Without_Cursors();
  for (int g : {10, 20, 30}) Affi_Ryn::Add_Cursor(1, g);
  Affi_Ryn::Remove_Cursor(1);
  auto* Values = Find<TNv_Panel_V1>("Pnl_Cursors_Values");
  TNv_Panel_V1* V2 = Q.Quor_Cursors[2].Pnl_Values;
  TNv_Panel_V1* V3 = Q.Quor_Cursors[3].Pnl_Values;
  EXPECT_FALSE(Q.Quor_Cursors[1].Pnl_Values->Visible());
  EXPECT_TRUE(V2->Visible());
  EXPECT_TRUE(V3->Visible());
  EXPECT_EQ(V2->Left(), 10);
  EXPECT_EQ(V3->Left(), 10 + V2->Width() + 10);
  EXPECT_EQ(Values->Width(), 2 * (V2->Width() + 10) + 10);
  EXPECT_GE(Values->Width(), V3->Left() + V3->Width());
  // The menu: slot 2's buttons first, then slot 3's; the panel reaches past
  // the rightmost.
  auto* Menu = Find<TNv_Panel_V1>("Pnl_Cursors");
  auto* Lbl = Find<gui::Label>("Lbl_Remove_Cursor");
  EXPECT_FALSE(Q.Btn_Remove_Cursor[1]->Visible());
  EXPECT_EQ(Q.Btn_Remove_Cursor[2]->Left(), Lbl->Left() + Lbl->Width() + 10);
  EXPECT_EQ(Q.Btn_Remove_Cursor[3]->Left(), Q.Btn_Remove_Cursor[2]->Left() + Q.Btn_Remove_Cursor[2]->Width() + 10);
  EXPECT_GE(Menu->Width(), Q.Btn_mbleft_Cursor[3]->Left() + Q.Btn_mbleft_Cursor[3]->Width() + 10);
  EXPECT_TRUE(Q.Btn_mbright_Cursor[3]->Visible());
}

// Slots freed without the menu's own removal (the guided tour removes the
// plot's cursor and frees the slot itself): the refresh shows none of their
// buttons, so that no colour box of a removed cursor stays in the menu.
TEST_F(Cursors_Test, A_Slot_Freed_Elsewhere_Shows_None_Of_Its_Buttons) {
  Profile_Without_Cursors();
  for (int g : {10, 20, 30}) Affi_Ryn::Add_Cursor(1, g);
  for (int32_t k : {3, 2}) {
    P(1).Remove_Cursor(Q.Quor_Cursors[k].No_Cursor);
    Q.Quor_Cursors[k].Quor_Curve = -1;
    Q.Quor_Cursors[k].Visible = false;
    --Q.Quor_Nb_Cursors;
  }
  Affi_Ryn::Update_Button_Value();
  for (int32_t k : {2, 3})
    for (TNv_Button_V1* b : {Q.Btn_Remove_Cursor[k], Q.Btn_mbleft_Cursor[k], Q.Btn_mbright_Cursor[k]}) {
      SCOPED_TRACE(b->Name());
      EXPECT_FALSE(b->Visible());
    }
  EXPECT_TRUE(Q.Btn_mbleft_Cursor[1]->Visible());
}

TEST_F(Cursors_Test, A_Refused_Cursor_Still_Refreshes) {
  Profile_Without_Cursors();
  Affi_Ryn::Add_Cursor(15, 10);  // a curve on no plot
  EXPECT_EQ(Q.Quor_Nb_Cursors, 0);
  EXPECT_EQ(Q.Quor_Cursors[1].Quor_Curve, -1);
  EXPECT_EQ(Refreshes, 1);
}

TEST_F(Cursors_Test, The_Mouse_Buttons_Are_Marked_And_Rebound) {
  Profile_Without_Cursors();
  Affi_Ryn::Add_Cursor(1, 10);
  Affi_Ryn::Add_Cursor(1, 20);
  EXPECT_EQ(Q.Btn_mbleft_Cursor[1]->Caption(), "X");
  EXPECT_EQ(Q.Btn_mbright_Cursor[2]->Caption(), "X");
  EXPECT_EQ(Q.Btn_mbleft_Cursor[2]->Caption(), "");
  Window->Window().Btn_mbleft_Cursor_Change_State(Q.Btn_mbleft_Cursor[2]);
  EXPECT_EQ(Q.Btn_mbleft_Cursor[1]->Caption(), "");
  EXPECT_EQ(Q.Btn_mbleft_Cursor[2]->Caption(), "X");
  EXPECT_EQ(P(1).mbLeft_Cursor(), Q.Quor_Cursors[2].No_Cursor);
  Window->Window().Btn_mbright_Cursor_Change_State(Q.Btn_mbright_Cursor[1]);
  EXPECT_EQ(Q.Btn_mbright_Cursor[2]->Caption(), "");
  EXPECT_EQ(P(1).mbRight_Cursor(), Q.Quor_Cursors[1].No_Cursor);
}

TEST_F(Cursors_Test, An_Add_Button_Places_The_Cursor_By_The_Count) {
  Profile_Without_Cursors();
  Affi_Ryn::Add_Cursor(1, 10);
  Affi_Ryn::Add_Cursor(1, 20);
  TNv_Button_V1* Add = Q.Btn_Add_Cursor[1];
  ASSERT_TRUE(Add->Visible());
  EXPECT_EQ(Add->Tag(), 1);
  Add->SetStatus(Btn_On);
  Window->Window().Btn_Add_Cursor_Change_State(Add);
  EXPECT_EQ(Add->Status(), Btn_Off);
  EXPECT_EQ(Affi_Ryn::Measure_Cursor_Gate(3), Q.Nb_Gates / 4);
}

TEST_F(Cursors_Test, Show_Cursors_Is_Locked_Where_The_Cursors_Choose_The_Measure) {
  auto* Show = Find<TNv_Button_V1>("Btn_Show_Cursors");
  for (int32_t Mode : {Meas_Velocity_Spectrum, Meas_Velocity_Time, Meas_Velocity_Flow_Rate}) {
    SCOPED_TRACE(Mode);
    Build(Mode);
    Show->SetStatus(Btn_Off);
    Window->Window().Btn_Show_CursorsChange_State(Show);
    EXPECT_EQ(Show->Status(), Btn_On);
    EXPECT_TRUE(Q.Show_Cursors);
  }
  Build(Meas_Velocity);
  Show->SetStatus(Btn_Off);
  Window->Window().Btn_Show_CursorsChange_State(Show);
  EXPECT_FALSE(Q.Show_Cursors);
  EXPECT_FALSE(Find("Pnl_Cursors_Values")->Visible());
  EXPECT_FALSE(Find("Lbl_Add_Cursor")->Visible());
  EXPECT_EQ(Find("Pnl_Cursors")->Height(), Show->Top() + Show->Height() + 10);
}

TEST_F(Cursors_Test, Statistics_On_Off_And_Reset) {
  Profile_Without_Cursors();
  Affi_Ryn::Add_Cursor(1, 10);
  auto* Stat = Find<TNv_Button_V1>("Btn_Show_Cursors_Stat");
  auto* Reset = Find<TNv_Button_V1>("Btn_Cursor_Stat_Reset");
  ASSERT_TRUE(Stat->Visible());
  Q.Quor_Cursors_Stat_Cnt = 7;
  Stat->SetStatus(Btn_On);
  Window->Window().Btn_Show_Cursors_StatChange_State(Stat);
  EXPECT_TRUE(Q.Show_Cursors_Stat);
  EXPECT_EQ(Q.Quor_Cursors_Stat_Cnt, 0);
  EXPECT_EQ(Q.Quor_Cursors[1].Pnl_Values->Height(), 95);
  EXPECT_TRUE(Reset->Visible());
  EXPECT_EQ(Find("Pnl_Cursors_Values")->Height(), Reset->Top() + Reset->Height() + 10);

  Q.Quor_Cursors_Stat_Cnt = 3;
  Window->Window().Btn_Cursor_Stat_ResetChange_State(Reset);
  EXPECT_EQ(Q.Quor_Cursors_Stat_Cnt, 0);
  EXPECT_EQ(Q.Lbl_Cursor_Stat_Counter->Caption(), "0");

  Stat->SetStatus(Btn_Off);
  Window->Window().Btn_Show_Cursors_StatChange_State(Stat);
  EXPECT_FALSE(Q.Show_Cursors_Stat);
  EXPECT_EQ(Q.Quor_Cursors[1].Pnl_Values->Height(), 39);
  EXPECT_FALSE(Reset->Visible());
}

// Whatever the menu shows, it shows it whole, from its first row down, with
// no empty row.
TEST_F(Cursors_Test, The_Cursors_Menu_Is_Laid_Out_Whole_In_Every_State) {
  struct Case {
    const char* What;
    bool Show;
    int Cursors;
    bool Stat;
    std::vector<const char*> Rows;  // the row labels shown, top first
  };
  const Case Cases[] = {
      {"cursors hidden", false, 0, false, {}},
      {"shown, none in use", true, 0, false, {"Lbl_Add_Cursor"}},
      {"one cursor", true, 1, false, {"Lbl_Add_Cursor", "Lbl_Remove_Cursor", "Lbl_mbleft_Cursor"}},
      {"four cursors with statistics",
       true,
       4,
       true,
       {"Lbl_Add_Cursor", "Lbl_Remove_Cursor", "Lbl_mbleft_Cursor", "Lbl_mbright_Cursor"}},
      {"hidden again with cursors in use", false, 2, false, {}},
  };
  auto* Menu = Find<TNv_Panel_V1>("Pnl_Cursors");
  auto* Show = Find<TNv_Button_V1>("Btn_Show_Cursors");
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    Profile_Without_Cursors();
    for (int k = 1; k <= c.Cursors; ++k) Affi_Ryn::Add_Cursor(1, 10 * k);
    Q.Show_Cursors = c.Show;
    Q.Show_Cursors_Stat = c.Stat;
    Affi_Ryn::Affi_Ryn_Pnl_Cursors();
    // The rows from the first one down, each with its picture and buttons.
    int Row_Top = 0;
    for (const char* Name : c.Rows) {
      SCOPED_TRACE(Name);
      const gui::Control* Row = Find(Name);
      ASSERT_TRUE(Row->Visible());
      if (Row_Top == 0) {
        EXPECT_LE(Row->Top(), 12);
      } else {
        EXPECT_LE(Row->Top() - Row_Top, 28);
      }
      Row_Top = Row->Top();
    }
    for (const char* Name : {"Lbl_Add_Cursor", "Lbl_Remove_Cursor", "Lbl_mbleft_Cursor", "Lbl_mbright_Cursor"})
      if (std::find(c.Rows.begin(), c.Rows.end(), std::string_view(Name)) == c.Rows.end()) {
        EXPECT_FALSE(Find(Name)->Visible()) << Name;
      }
    EXPECT_TRUE(Show->Visible());
    if (c.Rows.empty()) {
      EXPECT_LE(Show->Top(), 12);
    }
    // Nothing shown is cut by the panel's edges.
    for (const gui::Control* k : Menu->Children()) {
      if (!k->Visible()) continue;
      EXPECT_LE(k->Left() + k->Width(), Menu->Width() - 5) << k->Name();
      EXPECT_LE(k->Top() + k->Height(), Menu->Height() - 5) << k->Name();
    }
    EXPECT_EQ(Find("Btn_Show_Cursors_Stat")->Visible(), c.Cursors > 0 && c.Show);
  }
  // As a user opens the menu in Profile with no cursor in use: cursors
  // hidden (at start), then shown.
  Profile_Without_Cursors();
  Menu->Show();
  Menu->Bring_To_Front();
  for (bool Shown : {false, true}) {
    Q.Show_Cursors = Shown;
    Affi_Ryn::Affi_Ryn_Pnl_Cursors();
    EXPECT_FALSE(Window->Shot(Shown ? "cursors_menu_profile_shown.png" : "cursors_menu_profile_hidden.png").empty());
  }
}

// A paused or stepped replay shows no new profile: switched off and on, the
// cursor's mark is drawn at once and can be moved again, and a click on the
// plot brings its values along at once.
TEST_F(Cursors_Test, Shown_Again_A_Cursor_Is_Drawn_Moved_By_A_Click_And_Its_Values_Follow) {
  Profile_Without_Cursors();
  for (int32_t g = 1; g <= 100; ++g) Q.Quor_Curves[1].Y[g] = 2.0 * g;
  Affi_Ryn::Add_Cursor(1, 20);
  Main_Window_Services().Draw_Curve(1);
  Affi_Ryn::Update_Affi_Cursors();
  const TQuor_Cursors& k = Q.Quor_Cursors[1];
  const Ryn_Plot::TCursor& Mark = P(1).Cursors[k.No_Cursor];
  ASSERT_TRUE(Mark.Plotted);
  auto* Show = Find<TNv_Button_V1>("Btn_Show_Cursors");
  Show->SetStatus(Btn_Off);
  Window->Window().Btn_Show_CursorsChange_State(Show);
  EXPECT_FALSE(Mark.Visible);
  EXPECT_FALSE(Mark.Plotted);  // gone from the plot at once
  Show->SetStatus(Btn_On);
  Window->Window().Btn_Show_CursorsChange_State(Show);
  EXPECT_TRUE(Mark.Visible);
  EXPECT_TRUE(Mark.Plotted);  // back at once, no profile needed
  EXPECT_TRUE(Find("Pnl_Cursors_Values")->Visible());

  // The user clicks the plot at the depth of gate 60.
  auto Pump = [] {
    for (int i = 0; i < 4; ++i) gui::Application::Instance().Process_Messages();
  };
  Find("Pnl_Cursors_Values")->Hide();
  Find("Pnl_Recorder")->Hide();
  const int x = P(1).XY_Curves[1].XY_Pixels[59].X;
  gui::Pointer::Set_Position(P(1).Client_To_Screen({x, P(1).Yorg() - P(1).Lg_Axe_Y() / 2}));
  Pump();
  gui::Injector().Left_Down();
  gui::Injector().Left_Up();
  Pump();
  EXPECT_EQ(Mark.On_Gate, 60);
  EXPECT_TRUE(Mark.Plotted);
  EXPECT_DOUBLE_EQ(k.X_Value, Q.Depths[60]);
  EXPECT_DOUBLE_EQ(k.Y_Value, 120.0);
}

// A floating panel brought forward over the open menu (the cursor values,
// when a cursor is added from the menu) leaves the menu in front, so that
// the menu closes when the pointer leaves it for the plot.
TEST_F(Cursors_Test, An_Open_Menu_Stays_In_Front_Of_The_Cursor_Values) {
  Profile_Without_Cursors();
  auto Pump = [] {
    for (int i = 0; i < 4; ++i) gui::Application::Instance().Process_Messages();
  };
  auto* Menu = Find<TNv_Panel_V1>("Pnl_Cursors");
  auto* Values = Find("Pnl_Cursors_Values");
  Find("Pnl_Recorder")->Hide();
  Q.Flg_Menu.Btn_Name[7] = "Btn_Menu_Cursors";
  Panels::Enter_Menu(7);
  ASSERT_TRUE(Menu->Visible());
  // The values panel where it overlaps the menu.
  Values->Set_Bounds(Menu->Left() + 20, Menu->Top() + 20, Values->Width(), Values->Height());
  for (int g : {20, 40}) Affi_Ryn::Add_Cursor(1, g);
  ASSERT_TRUE(Values->Visible());
  auto Point_At = [&](const gui::Control& c, int x, int y) {
    gui::Pointer::Set_Position(c.Client_To_Screen({x, y}));
    Pump();
  };
  Point_At(*Menu, 5, 5);
  Point_At(*Menu, 40, 40);  // inside both
  Point_At(*Window->Find<gui::Control>("Pnl_Menu"), 5, 300 - 16);  // out over the plot
  EXPECT_EQ(Q.Flg_Menu.NoMenu, 0);
  EXPECT_FALSE(Menu->Visible());
}

// A panel waiting for its answer over the open menu stays in front of it
// through the refreshes that its loop runs.
TEST_F(Cursors_Test, A_Panel_Waiting_For_Its_Answer_Stays_In_Front_Of_An_Open_Menu) {
  Profile_Without_Cursors();
  auto Pump = [] {
    for (int i = 0; i < 4; ++i) gui::Application::Instance().Process_Messages();
  };
  auto* Menu = Find<TNv_Panel_V1>("Pnl_Cursors");
  auto* Modal = Find<TNv_Panel_V1>("Pnl_Acqui_Rate_Info");
  Find("Pnl_Recorder")->Hide();
  Find("Pnl_Cursors_Values")->Hide();
  Q.Flg_Menu.Btn_Name[7] = "Btn_Menu_Cursors";
  Panels::Enter_Menu(7);
  ASSERT_TRUE(Menu->Visible());
  // Its centre, where the pointer is held, over the menu.
  Modal->Set_Bounds(Menu->Left() + 10 - Modal->Width() / 2, Menu->Top() + 10 - Modal->Height() / 2, Modal->Width(),
                    Modal->Height());
  int Left_Modal = 0, Entered_Menu = 0;
  Modal->OnMouseLeave = [&](gui::Control*) { ++Left_Modal; };
  Menu->OnMouseEnter = [&](gui::Control*) { ++Entered_Menu; };
  Panels::Show_Panel(Modal);
  Pump();
  Left_Modal = Entered_Menu = 0;
  Affi_Ryn::Update_Button_Value();
  const gui::Point Centre = Modal->Client_To_Screen({Modal->Width() / 2 + 1, Modal->Height() / 2 + 1});
  gui::Pointer::Set_Position(Centre);
  Pump();
  EXPECT_EQ(Left_Modal, 0);
  EXPECT_EQ(Entered_Menu, 0);
  Q.Exit_Panel = 1;
  Panels::Hide_Panel(Modal);
}

TEST_F(Cursors_Test, Statistics_Start_From_The_First_Value_A_Cursor_Shows) {
  Profile_Without_Cursors();
  Q.Show_Cursors_Stat = true;
  Compute::Update_Cursors_Stat(true);
  // A profile as the profile loop shows it: Base + gate at every gate.
  auto Profile = [](double Base) {
    for (int32_t g = 1; g <= 100; ++g) Q.Quor_Curves[1].Y[g] = Base + g;
    Affi_Ryn::Update_Affi_Cursors();
    Compute::Update_Cursors_Stat(false);
  };
  const TQuor_Cursors& k = Q.Quor_Cursors[1];
  auto Move = [&](int32_t Gate) { P(1).Move_Cursor_At_Gate(k.No_Cursor, Gate); };
  struct Step {
    const char* What;
    std::function<void()> Act;
    std::vector<double> Bases;  // profiles after the action
    int32_t Count;
    double Min, Max, Mean;
  };
  const Step Steps[] = {
      {"values before any cursor", [] {}, {-500, -400}, 2, 0, 0, 0},
      {"cursor added on gate 10", [] { Affi_Ryn::Add_Cursor(1, 10); }, {55, 94, 70}, 3, 65, 104, 83},
      {"more values", [] {}, {60}, 4, 65, 104, 79.75},
      {"moved to gate 20", [&] { Move(20); }, {10, 30}, 2, 30, 50, 40},
      {"another mode", [] { Q.Measured_Data = Meas_Echo; }, {172, 45}, 2, 65, 192, 128.5},
      {"another quantity on its curve", [] { Q.Quor_Curves[1].Y_Legende = "Energy = "; }, {0}, 1, 20, 20, 20},
      {"a second cursor added", [] { Affi_Ryn::Add_Cursor(1, 30); }, {1, 3}, 2, 21, 23, 22},
  };
  for (const Step& s : Steps) {
    SCOPED_TRACE(s.What);
    s.Act();
    for (double b : s.Bases) Profile(b);
    EXPECT_EQ(Q.Quor_Cursors_Stat_Cnt, s.Count);
    if (s.Count == 0 || !k.Visible) continue;
    EXPECT_DOUBLE_EQ(k.Min, s.Min);
    EXPECT_DOUBLE_EQ(k.Max, s.Max);
    EXPECT_DOUBLE_EQ(k.Mean, s.Mean);
    EXPECT_LE(k.Min, k.Mean);
    EXPECT_LE(k.Mean, k.Max);
  }
  EXPECT_EQ(Q.Quor_Cursors[2].Min, 31);
  EXPECT_EQ(k.Lbl_Min->Caption().rfind("Min = 21.0", 0), 0u);

  // A cursor that misses values (its curve not shown) starts anew with the
  // others when it takes values again.
  Q.Quor_Cursors[2].Visible = false;
  Profile(500);
  EXPECT_EQ(Q.Quor_Cursors_Stat_Cnt, 3);
  EXPECT_EQ(Q.Quor_Cursors[2].Min, 31);
  Q.Quor_Cursors[2].Visible = true;
  Profile(-10);
  EXPECT_EQ(Q.Quor_Cursors_Stat_Cnt, 1);
  EXPECT_EQ(k.Mean, 10);
  EXPECT_EQ(Q.Quor_Cursors[2].Max, 20);
}

TEST_F(Cursors_Test, In_The_Spectrum_Mode_Cursor_1_Restarts_Once_On_Its_New_Gate) {
  Build(Meas_Velocity_Spectrum);
  ASSERT_GE(Q.Quor_Nb_Cursors, 1);
  Q.Execution_Code = 0;
  Affi_Ryn::Update_Affi_Cursors();
  EXPECT_EQ(Q.Execution_Code, 0);
  const TQuor_Cursors& k = Q.Quor_Cursors[1];
  Q.Quor_Curves[k.Quor_Curve].Ryn_Plot->Move_Cursor_At_Gate(k.No_Cursor, 30);
  Affi_Ryn::Update_Affi_Cursors();
  EXPECT_EQ(Q.Cursor_On_Gate[1], 30);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  Q.Execution_Code = 0;
  Affi_Ryn::Update_Affi_Cursors();
  EXPECT_EQ(Q.Execution_Code, 0);
  // A pending quit is never replaced.
  Q.Quor_Curves[k.Quor_Curve].Ryn_Plot->Move_Cursor_At_Gate(k.No_Cursor, 40);
  Q.Execution_Code = Cmd_Quit;
  Affi_Ryn::Update_Affi_Cursors();
  EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
  // Slot 1 freed: its stale cursor is not read.
  Q.Execution_Code.Withdraw_Quit();
  Affi_Ryn::Remove_Cursor(1);
  Affi_Ryn::Update_Affi_Cursors();
  EXPECT_EQ(Q.Execution_Code, 0);
  EXPECT_EQ(Q.Cursor_On_Gate[1], 40);
}

TEST_F(Cursors_Test, The_Walls_Of_The_Flow_Rate_Mode_Give_The_Diameter) {
  Q.Cursor_On_Gate[1] = 10;
  Q.Cursor_On_Gate[2] = 30;
  Build(Meas_Velocity_Flow_Rate);
  Q.Cst_Debit_1 = 0.74;
  Affi_Ryn::Update_Affi_Cursors();
  EXPECT_EQ(Q.Flow_Diameter, 155);
  EXPECT_EQ(Find<gui::Label>("Lbl_Flow_Rate_Diameter")->Caption(), "D = 15.5mm");
  EXPECT_DOUBLE_EQ(Q.Quor_Cursors[2].X_Value, Q.Depths[30]);
}

TEST_F(Cursors_Test, Depths_Of_1D_And_2D3D_And_The_IQ_Panel) {
  Profile_Without_Cursors();
  for (int32_t g = 1; g <= 100; ++g) Q.Quor_Curves[1].Y[g] = g * 2.0;
  Affi_Ryn::Add_Cursor(1, 21);
  Affi_Ryn::Update_Affi_Cursors();
  EXPECT_DOUBLE_EQ(Q.Quor_Cursors[1].X_Value, Q.Depths[21]);
  EXPECT_DOUBLE_EQ(Q.Quor_Cursors[1].Y_Value, 42.0);
  const TQuor_Curves& c = Q.Quor_Curves[1];
  EXPECT_EQ(Q.Quor_Cursors[1].Y_Lbl_Value->Caption(), c.Y_Legende + "42.0" + c.Y_Unit);
  EXPECT_EQ(Affi_Ryn::Cursor_Depth_Caption(1), Q.Quor_Cursors[1].X_Lbl_Value->Caption());
  Q.Mpx_Mode = 4;  // 2D/3D
  Affi_Ryn::Update_Affi_Cursors();
  EXPECT_DOUBLE_EQ(Q.Quor_Cursors[1].X_Value, 20.0);
  Q.Mpx_Mode = 0;

  Find("Pnl_Acqui_IQ")->Show();
  Q.Tir_Periode_us = 1000;
  Q.Freq_AD = 6000;  // room for gates past the cursor
  Affi_Ryn::Update_Affi_Cursors();
  EXPECT_EQ(Q.Acqui_IQ_First_Gate, 21);
  EXPECT_EQ(Find<TNv_Value_Button_V1>("Btn_Acqui_IQ_Nb_Gates")->Max(),
            Compute::Nb_Possible_Gates(1000, 20 * (Q.Skip_Gate + 1) + Q.Indice_First_Gate, Q.Skip_Gate));
}

// ---- Time traces on plot 2

class Trace_Test : public Cursors_Test {
 protected:
  void SetUp() override {
    Cursors_Test::SetUp();
    Build(Meas_Velocity_Time);
    ASSERT_NE(Q.Ptr_Draw_Base[1], nullptr);
    Gate = Q.Cursor_On_Gate[1];
    Q.Ptr_Mem_Pro = Record.data();
    TRyn_Plot& p = P(2);
    Xorg = p.Xorg();
    Yorg = p.Yorg();
    Lx = p.Lg_Axe_X();
    Ly = p.Lg_Axe_Y();
    Ground = p.Color_Ground();
    Ink = Q.Quor_Curves[Q.Quor_Cursors[1].Quor_Curve].Color;
  }
  // One profile of value v at t ms.
  void Point(double t, double v) {
    const uint32_t stamp = static_cast<uint32_t>(t * 10);
    Record.fill(0);
    Record[0] = static_cast<uint8_t>(Result_Block::Record_Frame);
    std::memcpy(Record.data() + Result_Block::Record_Frame - Result_Block::Trailer_Time_Stamp, &stamp, 4);
    Q.Quor_Curves[1].Y[Gate] = v;
    Affi_Ryn::Plot_Ft_Line(2, 1, Gate);
  }
  double Top_Value() const {
    const auto& r = P(2).XY_Curves[P(2).Ref_Curve()];
    return r.Vmin_Y + r.Range_Y;
  }
  double Bottom_Value() const { return P(2).XY_Curves[P(2).Ref_Curve()].Vmin_Y; }
  int X_At(double t) const { return Xorg + static_cast<int>(Lx * t / Q.FT_Time_Scale + 0.5); }
  gui::TColor Pixel(int x, int y) { return P(2).Canvas().Pixel(x, y); }

  std::array<uint8_t, Result_Block::Record_Frame> Record{};
  int32_t Gate = 0;
  int Xorg = 0, Yorg = 0, Lx = 0, Ly = 0;
  gui::TColor Ground = 0, Ink = 0;
};

TEST_F(Trace_Test, Values_Beyond_The_Range_Lie_On_The_Axis_Lines) {
  Point(0, Top_Value() * 10);
  Point(1000, Top_Value() * 10);
  EXPECT_EQ(Pixel((Xorg + 1 + X_At(1000)) / 2, Yorg - Ly), Ink);
  Point(2000, Bottom_Value() * 10);
  Point(3000, Bottom_Value() * 10);
  EXPECT_EQ(Pixel((X_At(2000) + X_At(3000)) / 2, Yorg), Ink);
}

TEST_F(Trace_Test, The_Trace_Stays_When_The_Window_Processes_Its_Messages) {
  // The profile loop lets the window paint between two profiles; a paint of
  // the plot's frame would wipe the trace drawn so far.
  for (int t = 0; t <= 3000; t += 500) {
    Point(t, Top_Value());
    gui::Application::Instance().Process_Messages();
  }
  EXPECT_EQ(Pixel(X_At(1250), Yorg - Ly), Ink);
  EXPECT_EQ(Pixel(X_At(2750), Yorg - Ly), Ink);
}

TEST_F(Trace_Test, Two_Profiles_On_One_Column_Draw_Once) {
  Point(0, 0);
  Point(1000, 0);
  EXPECT_EQ(Q.Ft_Nb_Draw, 2);
  Point(1000.1, Top_Value());
  EXPECT_EQ(Q.Ft_Nb_Draw, 2);
  EXPECT_NE(Pixel(X_At(1000), Yorg - Ly), Ink);
  // In replay the second profile still counts.
  Q.Cine_Mode = true;
  Q.No_Block = 1;
  Q.Block_Info[1].Nb_Profiles = 1000;
  Point(1000.1, 0);
  EXPECT_EQ(Q.Ft_Nb_Draw, 3);
  Q.Cine_Mode = false;
}

TEST_F(Trace_Test, The_Next_Sweep_Wipes_The_Previous_One_Ahead_Of_The_Pen) {
  const double Mid = (Top_Value() + Bottom_Value()) / 2;
  for (int t = 0; t <= Q.FT_Time_Scale; t += 500) Point(t, Top_Value());
  const int Old_Y = Yorg - Ly;
  EXPECT_EQ(Pixel(X_At(1250), Old_Y), Ink);
  EXPECT_EQ(Pixel(X_At(7250), Old_Y), Ink);
  const int Drawn = Q.Ft_Nb_Draw;
  Point(Q.FT_Time_Scale + 100, Mid);  // beyond the right edge: a new sweep
  EXPECT_EQ(Q.Ft_Nb_Draw, 1);
  EXPECT_EQ(Q.Ft_Nb_Erase, Drawn - 1);
  EXPECT_EQ(Q.Xt_Ofs, Q.FT_Time_Scale + 100);
  Point(Q.FT_Time_Scale + 100 + 2000, Mid);
  EXPECT_EQ(Pixel(X_At(1250), Old_Y), Ground);  // wiped ahead of the pen
  EXPECT_EQ(Pixel(X_At(7250), Old_Y), Ink);     // still to come
}

TEST_F(Trace_Test, A_Replay_Stops_At_The_Right_Edge_And_At_The_Block_Count) {
  Q.Cine_Mode = true;
  Q.No_Block = 1;
  Q.Block_Info[1].Nb_Profiles = 1000;
  Point(0, 0);
  Point(Q.FT_Time_Scale / 2, 0);
  uint8_t* Draw = Q.Ptr_Draw_Base[1];
  Point(Q.FT_Time_Scale + 100, 0);
  EXPECT_EQ(Q.Ptr_Draw_Base[1], Draw);  // no new sweep
  EXPECT_EQ(Q.Ft_Nb_Draw, 2);

  Q.Block_Info[1].Nb_Profiles = 2;
  Point(Q.FT_Time_Scale * 3 / 4, Top_Value());
  EXPECT_EQ(Q.Ft_Nb_Draw, 2);
  EXPECT_NE(Pixel((X_At(Q.FT_Time_Scale / 2) + X_At(Q.FT_Time_Scale * 3 / 4)) / 2, Yorg - Ly), Ink);
  Q.Cine_Mode = false;
}

TEST_F(Trace_Test, Nothing_Is_Drawn_Outside_What_The_Trace_Holds) {
  Point(0, 0);
  Point(1000, 0);
  const int Drawn = Q.Ft_Nb_Draw;
  Affi_Ryn::Plot_Ft_Line(2, 3, Gate);  // a trace without buffers
  Point(500, Top_Value());             // a step back in time
  const int32_t Scale = Q.FT_Time_Scale;
  Q.FT_Time_Scale = 0;
  Point(2000, 0);
  Q.FT_Time_Scale = Scale;
  auto& r = P(2).XY_Curves[P(2).Ref_Curve()];
  const double Range = r.Range_Y;
  r.Range_Y = 0;
  Point(3000, 0);
  r.Range_Y = Range;
  Affi_Ryn::Plot_Ft_Line(2, 1, 0);  // no such gate
  EXPECT_EQ(Q.Ft_Nb_Draw, Drawn);
}

}  // namespace
