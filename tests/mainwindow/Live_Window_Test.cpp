// The main window of the running program on the simulated instrument: the
// pointer drops every menu of the bar and leaving closes it; the parameter
// panels that the dispatcher's commands open show the current values; what
// a handler changes (a global, a dragged depth scale) shows at the next
// refresh. Screenshots go into the build tree's shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Commands.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"

namespace {

using gui::test::Scripted_Pump;
using startup_test::Program;

template <class T = gui::Control>
T* Named(Program& p, const std::string& Name) {
  return p.Main().Find_As<T>(Name);
}

std::string Shot(Program& p, const std::string& File) {
  gui::test::Pump_For(30);
  const std::string Path = (std::filesystem::path(upper_test::Shots_Dir()) / File).string();
  return p.Main().Save_Screenshot(Path) ? Path : std::string();
}

double Value_Of(Program& p, const std::string& Name) {
  auto* b = Named<TNv_Value_Button_V1>(p, Name);
  return b != nullptr ? b->Value() : -1;
}

// A screen that holds the 1280 x 800 window, so that the pointer reaches
// every menu button where it is (a smaller screen would clamp it onto a
// neighbour's).
struct Screen_For_The_Window {
  Screen_For_The_Window() { gui::test::Ensure_Application_With_Screen(1600, 1000); }
};

class Live_Window : public ::testing::Test, private Screen_For_The_Window {
 protected:
  void SetUp() override { Scripted_Pump::Clear(); }
  void TearDown() override {
    Panels::Set_Message_Pump(nullptr);
    Scripted_Pump::Clear();
  }
  // Opens a panel through the dispatcher's command from the running loop;
  // the panel's loop shows it, runs Check and is cancelled.
  void Open_By_Command(int32_t Command, std::function<void()> Check) {
    Panels::Set_Message_Pump(&Scripted_Pump::Pump);
    Scripted_Pump::Add_Step([] {});
    Scripted_Pump::Add_Step([Check = std::move(Check)] {
      Check();
      Q.Exit_Panel = 2;
    });
    Q.Execution_Code = Command;
  }
  Program p;
};

TEST_F(Live_Window, Every_Menu_Drops_Under_The_Pointer_And_Closes_When_It_Leaves) {
  const gui::Application& A = gui::Application::Instance();
  if (A.Screen_Width() < 1280 || A.Screen_Height() < 800)
    GTEST_SKIP() << "the screen cannot hold the 1280 x 800 window whose menus the pointer visits";
  p.Quit_After = 30;
  std::vector<std::string> Dropped;
  p.On_Profile = [&](int32_t n) {
    if (n != 10) return;
    for (int k = 1; k <= 11; ++k) {
      auto* Button = Named<TNv_Button_V1>(p, Q.Flg_Menu.Btn_Name[k]);
      ASSERT_NE(Button, nullptr) << k;
      if (!Button->Visible() || Button->Disabled()) continue;
      gui::Control* Drop = Named(p, Button->Tag_Str());
      ASSERT_NE(Drop, nullptr) << Button->Tag_Str();
      const gui::Point Over = p.Main().Client_To_Screen({Button->Left() + 5, Button->Top() + 5});
      gui::Pointer::Set_Position(Over.X, Over.Y);
      Button->OnMouseEnter(Button);
      EXPECT_TRUE(Drop->Visible()) << Button->Tag_Str();
      EXPECT_FALSE(Shot(p, "live_menu_" + Button->Tag_Str() + ".png").empty());
      Dropped.push_back(Button->Tag_Str());
      // The pointer leaves the panel sideways, half-way down, well below the
      // menu bar and its neighbouring buttons: the menu closes.
      const gui::Point Away = p.Main().Client_To_Screen({Drop->Left() - 8, Drop->Top() + Drop->Height() / 2});
      gui::Pointer::Set_Position(Away.X, Away.Y);
      auto* Drop_Panel = dynamic_cast<TNv_Panel_V1*>(Drop);
      ASSERT_TRUE(Drop_Panel && Drop_Panel->OnMouseLeave) << Button->Tag_Str();
      Drop_Panel->OnMouseLeave(Drop);
      EXPECT_FALSE(Drop->Visible()) << Button->Tag_Str();
      EXPECT_EQ(Q.Flg_Menu.NoMenu, 0) << Button->Tag_Str();
    }
  };
  p.Start();
  p.Main().Set_Client_Size(1280, 800);
  p.Run();
  EXPECT_TRUE(p.Ended());
  // File, Preferences, Parameters, Compute, Cursors, Filters, Tools, Channels,
  // ZUZ mode and Help on the simulated instrument in 1D.
  EXPECT_GE(Dropped.size(), 10u);
}

TEST_F(Live_Window, Parameter_Panels_Opened_By_Commands_Show_The_Current_Values) {
  p.Quit_After = 0;
  bool Assisted_Checked = false, Manual_Checked = false, Trigger_Checked = false;
  p.On_Profile = [&](int32_t n) {
    if (n == 8) {
      // The program starts in the assisted mode: its panel opens.
      Q.Assisted_Mode = true;
      Open_By_Command(Cmd_Parameter_Panel, [&] {
        ASSERT_TRUE(Named(p, "Pnl_Auto_Parameters")->Visible());
        EXPECT_EQ(Value_Of(p, "Btn_Depth"), Q.User_Depth);
        EXPECT_EQ(Value_Of(p, "Btn_Sound_Speed_2"), Q.Sound_Speed);
        EXPECT_EQ(Value_Of(p, "Btn_Nb_Gates_2"), Q.Nb_Gates);
        EXPECT_NEAR(Value_Of(p, "Btn_Premier_Canal_mm_2"), Q.Premier_Canal_mm, 0.01);
        EXPECT_FALSE(Shot(p, "live_assisted_parameters.png").empty());
        Assisted_Checked = true;
      });
    } else if (n == 16) {
      // The preferences' handler turns the assisted mode off.
      Q.Assisted_Mode = false;
      Open_By_Command(Cmd_Parameter_Panel, [&] {
        ASSERT_TRUE(Named(p, "Pnl_Manual_Parameters")->Visible());
        EXPECT_EQ(Value_Of(p, "Btn_Nb_Gates"), Q.Nb_Gates);
        EXPECT_EQ(Value_Of(p, "Btn_Prf"), Q.Prf_Periode_us);
        EXPECT_EQ(Value_Of(p, "Btn_Sound_Speed_1"), Q.Sound_Speed);
        EXPECT_EQ(Value_Of(p, "Btn_Freq_Emi_1"), Q.Freq_Emi);
        EXPECT_NEAR(Value_Of(p, "Btn_Premier_Canal_mm_1"), Q.Premier_Canal_mm, 0.01);
        EXPECT_FALSE(Shot(p, "live_manual_parameters.png").empty());
        Manual_Checked = true;
      });
    } else if (n == 24) {
      Open_By_Command(Cmd_Trigger_Panel, [&] {
        ASSERT_TRUE(Named(p, "Pnl_Trigger")->Visible());
        EXPECT_EQ(Value_Of(p, "Btn_Trigger_Nb_Profiles"), Q.Trigger_Nb_Profiles);
        EXPECT_FALSE(Shot(p, "live_trigger.png").empty());
        Trigger_Checked = true;
      });
    } else if (n == 32) {
      Q.Execution_Code = Cmd_Quit;
    }
  };
  p.Start();
  p.Main().Set_Client_Size(1280, 800);
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_TRUE(Assisted_Checked);
  EXPECT_TRUE(Manual_Checked);
  EXPECT_TRUE(Trigger_Checked);
}

TEST_F(Live_Window, What_Handlers_Change_Shows_At_The_Next_Refresh) {
  p.Quit_After = 0;
  double Depth_Dragged = 0;
  bool Checked = false;
  p.On_Profile = [&](int32_t n) {
    if (n == 8) {
      // The filters panel's and the preferences' handlers write these and
      // post the restart.
      Q.Filter_Selected = 1;
      Q.Moveaver_Used_Profiles = 10;
      Q.Display_Info_Byte |= 1 << 2;  // the fast-access column
      Q.Assisted_Mode = false;
      Q.Execution_Code = Cmd_Restart;
    } else if (n == 16) {
      EXPECT_EQ(Value_Of(p, "Btn_Filter_Used_Profiles"), 10);
      EXPECT_EQ(Named<TNv_Button_V1>(p, "Btn_MoveAver")->Status(), Btn_On);
      auto* Column = Named(p, "Pnl_Fast_Access_Para");
      EXPECT_TRUE(Column->Visible());
      // The plots make room for it.
      EXPECT_GE(Q.Profil_Plot[1]->Left(), Column->Left() + Column->Width());
      EXPECT_EQ(Value_Of(p, "Btn_Nb_Gates_3"), Q.Nb_Gates);
      EXPECT_FALSE(Shot(p, "live_fast_access.png").empty());
      // The depth scale of the velocity plot dragged to start deeper.
      Depth_Dragged = Q.Premier_Canal_mm + 10;
      Q.Profil_Plot[1]->XY_Curves[1].Vmin_X = Depth_Dragged;
      p.Main().Move_First_Gate(Q.Profil_Plot[1]);
    } else if (n == 24) {
      // The reprogramming after the drag refreshed the panels.
      EXPECT_NEAR(Q.Premier_Canal_mm, Depth_Dragged, 1.0);
      EXPECT_NEAR(Value_Of(p, "Btn_Premier_Canal_mm_1"), Q.Premier_Canal_mm, 0.01);
      EXPECT_NEAR(Value_Of(p, "Btn_Premier_Canal_mm_2"), Q.Premier_Canal_mm, 0.01);
      Checked = true;
      Q.Execution_Code = Cmd_Quit;
    }
  };
  p.Start();
  p.Main().Set_Client_Size(1280, 800);
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_TRUE(Checked);
}

// The drop-down boxes of the operating parameters and of the fast-access
// column lie in value buttons that only frame them: around each box, where
// the frame's value field is, only the frame's ground shows (no edge of the
// field, no line along it, no cut value), and the field takes no focus.
TEST_F(Live_Window, A_Drop_Down_Box_Shows_No_Value_Field_Of_Its_Frame) {
  p.Quit_After = 0;
  bool Checked = false;
  p.On_Profile = [&](int32_t n) {
    if (n == 4) {
      Q.Assisted_Mode = false;
      Q.Display_Info_Byte |= 1 << 2;  // the fast-access column
      Q.Execution_Code = Cmd_Restart;
    } else if (n == 12) {
      Open_By_Command(Cmd_Parameter_Panel, [&] {
        const std::string Path = Shot(p, "live_drop_down_frames.png");
        const gui::test::Picture Window = gui::test::Picture::Load(Path);
        ASSERT_FALSE(Window.Empty());
        const std::pair<const char*, const char*> Frames[] = {
            {"Btn_Sensitivity", "Combo_Sensitivity"},       {"Btn_Emitting_Power_1", "Combo_Emitting_Power_1"},
            {"Btn_Bust_Length_1", "Combo_Burst_Length_1"},  {"Btn_Spatial_Filter", "Combo_Spatial_Filter"},
            {"Btn_Sensitivity_2", "Combo_Sensitivity_2"},   {"Btn_Emitting_Power_2", "Combo_Emitting_Power_2"}};
        for (const auto& [Frame, Box] : Frames) {
          SCOPED_TRACE(Frame);
          auto* b = Named<TNv_Value_Button_V1>(p, Frame);
          auto* c = Named(p, Box);
          ASSERT_TRUE(b != nullptr && c != nullptr);
          ASSERT_TRUE(b->Showing());
          // The field with the line drawn along it, in the window's picture.
          gui::Rect Field = gui::test::Area_In(*b->Num(), p.Main());
          Field = {Field.Left - 1, Field.Top - 1, Field.Right + 1, Field.Bottom + 1};
          const gui::Rect Over = gui::test::Area_In(*c, p.Main());
          int Stray = 0;
          for (int y = Field.Top; y < Field.Bottom; ++y)
            for (int x = Field.Left; x < Field.Right; ++x) {
              const bool Under_Box = x >= Over.Left && x < Over.Right && y >= Over.Top && y < Over.Bottom;
              if (!Under_Box && Window.Pixel(x, y) != b->Color_Panel_Off()) ++Stray;
            }
          EXPECT_EQ(Stray, 0);
          EXPECT_FALSE(b->Num()->Can_Focus());
        }
        Checked = true;
      });
    } else if (n == 16) {
      Q.Execution_Code = Cmd_Quit;
    }
  };
  p.Start();
  p.Main().Set_Client_Size(1280, 800);
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_TRUE(Checked);
}

// The user reads the acquisition-rate panel for 18 seconds: the profile loop
// stands still meanwhile, and the time between profiles is measured anew
// after it, so that the wait never shows as an interval.
TEST_F(Live_Window, The_Time_Between_Profiles_Restarts_After_A_Wait_Behind_A_Panel) {
  p.Quit_After = 40;
  std::string Stat;
  p.On_Profile = [&](int32_t n) {
    if (n == 15) {
      Panels::Set_Message_Pump(&Scripted_Pump::Pump);
      Scripted_Pump::Add_Step([&] {
        p.Clock.Advance_ns(18'000'000'000);
        Q.Exit_Panel = 1;
      });
      p.Main().Lbl_Time_bewteen_profileClick(Named(p, "Lbl_Time_bewteen_profile"));
    } else if (n == 39) {
      Stat = Named<gui::Label>(p, "Lbl_Time_bewteen_profile_Stat")->Caption();
    }
  };
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_TRUE(Scripted_Pump::Done());
  // "[ min max ]", both the intervals of the acquisition, not the wait.
  double Min = 0, Max = 0;
  std::replace(Stat.begin(), Stat.end(), ',', '.');  // the locale's decimal separator
  ASSERT_EQ(std::sscanf(Stat.c_str(), "[ %lf %lf ]", &Min, &Max), 2) << Stat;
  EXPECT_GT(Min, 0);
  EXPECT_LT(Max, 1000) << Stat;
}

}  // namespace
