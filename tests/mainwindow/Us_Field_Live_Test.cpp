// The ultrasonic field in the running program on the simulated instrument:
// the mode entered from the Tools menu, a slice stored point by point with
// the space bar, a field file of three beam-shaped slices recalled, one of
// them shown with its -6 dB arrows, the divergence plot, and Exit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "datafiles/Disk_UFD.h"
#include "engine/Commands.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Us_Field.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Memory.h"
#include "platform/os/Paths.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"

namespace {

using gui::test::Scripted_Pump;
using startup_test::Program;
using namespace Us_Field;

constexpr double Half_Angle_Deg = 2.0;

// Three slices at 30, 50 and 70 mm across +-5 mm in steps of 0.5 mm: a
// Gaussian beam whose -6 dB half width grows by tan(2 deg) per mm from 1 mm,
// weaker with depth.
std::vector<int32_t> Beam_Slices() {
  std::vector<int32_t> m;
  const double t = std::tan(Half_Angle_Deg * 3.14159265358979 / 180);
  for (int32_t d : {30, 50, 70}) {
    const double half = 1.0 + d * t;
    const double sigma = half / std::sqrt(2 * std::log(2.0));
    const double peak = 4000.0 * std::pow(10.0, -0.2 * d / 20);
    const int32_t n = 21;
    std::vector<int32_t> h(Header_Words, 0);
    h[H_Depth] = d;
    h[H_Couples] = n;
    h[H_Width] = 100;
    h[H_Step] = 50;
    h[H_Freq_Emi] = Q.Freq_Emi;
    h[H_Burst] = 4;
    h[H_Prf] = 2000;
    h[H_Gain_dB] = 20;
    h[H_Module_Scale] = Q.Module_Scale;
    std::vector<double> x, a;
    for (int32_t i = 0; i < n; ++i) {
      x.push_back(-5.0 + 0.5 * i);
      a.push_back(std::exp(-x.back() * x.back() / (2 * sigma * sigma)));
    }
    h[H_Width_6dB] = Width_6dB_Of(x, a).Width;
    m.insert(m.end(), h.begin(), h.end());
    for (int32_t i = 0; i < n; ++i) {
      m.push_back(static_cast<int32_t>(std::lround(x[static_cast<size_t>(i)] * 100)));
      m.push_back(static_cast<int32_t>(std::lround(peak * a[static_cast<size_t>(i)])));
    }
  }
  m.push_back(Disk::Usf_End_Mark);
  return m;
}

class Us_Field_Live : public ::testing::Test {
 protected:
  Program P;
  std::vector<std::string> Shots;

  template <class T>
  T& Find(const std::string& Name) {
    T* c = P.Main().Find_As<T>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return *c;
  }
  void Press(const std::string& Name) {
    auto& b = Find<TNv_Button_V1>(Name);
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    b.Change_State();
  }
  void Enter(const std::string& Name, double Value) {
    auto& v = Find<TNv_Value_Button_V1>(Name);
    v.SetBtn_Value(Value);
    v.OnNewValue(&v);
  }
  void Shot(const std::string& Name) {
    gui::test::Pump_For(50);
    const std::string path = (std::filesystem::path(upper_test::Shots_Dir()) / Name).string();
    if (P.Main().Save_Screenshot(path)) Shots.push_back(path);
  }
  // The field file the test writes beside the program's data: the live
  // slices stay as they are.
  void Write_Field_File(const std::string& Directory, const std::string& Name) {
    int32_t* live = Q.Ptr_Usf_Base;
    auto* scratch = static_cast<int32_t*>(os::Reserve_Memory(Disk::Usf_Memory_Bytes));
    ASSERT_NE(scratch, nullptr);
    const std::vector<int32_t> slices = Beam_Slices();
    std::copy(slices.begin(), slices.end(), scratch);
    Q.Ptr_Usf_Base = scratch;
    const std::string dir = Q.Last_Used_Directory, file = Q.Last_Used_FileName;
    Q.Last_Used_Directory = Directory;
    Q.Last_Used_FileName = Name;
    EXPECT_EQ(Disk::Record_UFD_File(), 0);
    Q.Last_Used_Directory = dir;
    Q.Last_Used_FileName = file;
    Q.Ptr_Usf_Base = live;
    os::Release_Memory(scratch, Disk::Usf_Memory_Bytes);
  }
};

TEST_F(Us_Field_Live, Measure_A_Slice_Recall_A_Field_And_Show_Its_Divergence) {
  enum { Live, Set_Up, Entry, Measured, Recalled, Divergence, Left } state = Live;
  int32_t points_pressed = 0;
  int32_t measured_width = -1;
  int32_t recalled_width = 0;
  std::string half_angle;
  std::vector<int32_t> depths_after_recall;
  std::function<void()> when_paused;

  P.Quit_After = 0;
  P.Start();
  Scripted_Pump::Clear();
  Panels::Set_Message_Pump(&Scripted_Pump::Pump);

  // The paused displays (a slice, the divergence) are drawn once; the test
  // goes on from the loop's message pump after that.
  TMain_Window_Services& Services = Main_Window_Services();
  const auto Process = Services.Process_Messages;
  Services.Process_Messages = [&, Process] {
    Process();
    if (Q.Pause == -1 && when_paused) {
      auto next = std::move(when_paused);
      when_paused = nullptr;
      next();
    }
  };

  P.On_Profile = [&](int32_t n) {
    switch (state) {
      case Live:
        if (n == 3) {
          Press("Btn_Mes_US_Field");
          state = Set_Up;
        }
        break;
      case Set_Up:
        if (Q.Measured_Data != Meas_Us_Field || Q.Execution_Code != 0) break;
        if (Q.Usf_Width != 20) {
          Enter("Btn_Usf_Width", 2.0);  // 5 points
          break;
        }
        Press("Btn_Usf_Add_Slice");
        state = Entry;
        break;
      case Entry:
        if (Q.Usf_Mode != 1 || Q.Execution_Code != 0) break;
        if (points_pressed == 2) Shot("usf_live_entry.png");
        {
          char32_t key = U' ';
          P.Main().FormKeyPress(&P.Main(), key);
          ++points_pressed;
        }
        if (Q.Usf_Mode == 2) {
          state = Measured;
          when_paused = [&] {
            Shot("usf_live_measured_slice.png");
            measured_width = S().Width_6dB;
            // Where the mode looks for field files: the configured directory.
            Write_Field_File(Q.Last_Used_Directory, "Beam3");
            // Replace the unsaved slice (the message's Yes), then the file.
            Scripted_Pump::Add_Step([] { Q.Last_Used_FileName = "Beam3"; });
            Scripted_Pump::Add_Step([] { Q.Exit_Panel = 1; });
            Press("Btn_Usf_Recall");
            state = Recalled;
            depths_after_recall = Slice_Depths();
            when_paused = [&] {
              Shot("usf_live_recalled_slice.png");
              recalled_width = S().Width_6dB;
              Press("Btn_Usf_Show_Div");
              state = Divergence;
              when_paused = [&] {
                Shot("usf_live_divergence.png");
                half_angle = S().Div_Demi_Angle;
                Press("Btn_Usf_Exit");
                state = Left;
              };
            };
          };
        }
        break;
      case Measured:
      case Recalled:
      case Divergence: break;
      case Left:
        if (Q.Measured_Data != Meas_Us_Field && Q.Execution_Code == 0) Q.Execution_Code = Cmd_Quit;
        break;
    }
  };
  P.Run();
  Panels::Set_Message_Pump(nullptr);

  EXPECT_TRUE(P.Ended());
  EXPECT_EQ(state, Left);
  EXPECT_EQ(points_pressed, 5);
  EXPECT_GE(measured_width, 0);
  EXPECT_EQ(depths_after_recall, (std::vector<int32_t>{30, 50, 70}));
  EXPECT_GT(recalled_width, 0);
  ASSERT_NE(half_angle, "");
  ASSERT_NE(half_angle, "?");
  EXPECT_NEAR(std::stod(half_angle), Half_Angle_Deg, 0.3);
  EXPECT_EQ(Q.Ptr_Usf_Base, nullptr);
  EXPECT_EQ(Shots.size(), 4u);
  for (const auto& m : P.Messages) EXPECT_NE(m.Title, "ERROR") << m.Line1;
}

}  // namespace
