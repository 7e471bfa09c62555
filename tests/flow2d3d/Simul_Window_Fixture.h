#pragma once
// The 2D/3D simulation window built offscreen from its description beside
// the main window, in a temporary program directory with the built-in probe
// catalogue, on the default parameters of an older model, with a fixed seed
// and a small particle cloud. Messages of both message panels are recorded
// and answered (Asked.Answers, accept when empty); modal panels run the
// scripted steps (Scripted_Pump) and fail the test when they stay open.
//   Simul_Window_Test: Open(Mpx_2D);           // shown, idle picture drawn
//   Press("Btn_Simul_MD_parameters");          // with Scripted_Pump steps inside
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "flow2d3d/MD_Compute.h"
#include "flow2d3d/MD_Simul_Main.h"
#include "flow2d3d/Simul_MD_Affi.h"
#include "flow2d3d/simul_md.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/os/Clock.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Guarded_Pump.h"
#include "support/upper/Main_Window_Fixture.h"
#include "support/upper/Scripted_Questions.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"

namespace simul_window_test {

using gui::test::Scripted_Pump;
using upper_test::Question;

constexpr int32_t Mpx_1D = static_cast<int32_t>((1u << 22) | (1u << 31));
constexpr int32_t Mpx_2D = static_cast<int32_t>((1u << 2) | (1u << 31));
constexpr int32_t Mpx_3D = static_cast<int32_t>((1u << 2) | (1u << 3) | (1u << 31));

class Simul_Window_Test : public ::testing::Test {
 protected:
  // Waits and the particle animation's pauses pass at once.
  struct Clock_Guard {
    os::Virtual_Clock Clock;
    Clock_Guard() {
      Clock.Set_Step_ns(100'000);
      os::Set_Clock(&Clock);
    }
    ~Clock_Guard() { os::Set_Clock(nullptr); }
  } Virtual_Time;
  quor_test::Temp_Program_Dir Dir;
  upper_test::Main_Window Main;
  upper_test::Scripted_Questions Asked;
  std::unique_ptr<TMain_MD_Simul_Scr> Win;

  Simul_Window_Test() {
    Scripted_Pump::Clear();
    upper_test::Reset_Guarded_Pump();
    Panels::Set_Message_Pump(&upper_test::Guarded_Pump);
    os::Set_Decimal_Separator('.');
    Parameter::Install_Parameter_Limits();
    Parameter::Read_Default_Parameters_Fct();
    Q.Main_Initialize = false;
    Q.Ryn_Model = Model_RynC;
    Q.Freq_Emi = 2000;
    Parameter::Compute_Para();
    // The program's default plot colours (the preferences are not read
    // here): without them axes, text and curves are drawn in the ground's.
    Q.Profil_Plot_Color_Ground = 0xFFFFFF;
    Q.Profil_Plot_Color_Axe = 0x000000;
    Q.Profil_Plot_Color_Text = 0x000000;
    Q.Color_Channel[1] = 0xFF;
    Q.Color_Channel[2] = 0x8000;
    TMain_MD_Simul_Scr::Set_Seed_Source([] { return uint64_t{1}; });
    Win = std::make_unique<TMain_MD_Simul_Scr>();
    MD_Compute::Ini_ZUZ_MD_Probes_Parameters();
    // A small cloud: 16 emissions, 0.2 particle per mm2, 20 to 50 mm.
    Q.Nprf = 16;
    Q.Densite_Part = 200;
    Q.MD_Depth_From = 2000;
    Q.MD_Simul_Depth_To = 5000;
    Q.Aliasing_Ctrl_1 = 0;
  }
  ~Simul_Window_Test() override {
    Win.reset();
    TMain_MD_Simul_Scr::Set_Seed_Source({});
    TMain_MD_Simul_Scr::Set_Message_Pump({});
    gui::Application::Instance().Set_Idle_Handler({});
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(nullptr);
    Panels::Reset();
    os::Use_Locale_Decimal_Separator();
  }

  // Shown as the ZUZ simulation command leaves it (the mode word given),
  // at the design size, and idle: its set-up and picture drawn.
  void Open(int32_t Mpx_Mode, int Width = 1684, int Height = 937) {
    Q.Mpx_Mode = Mpx_Mode;
    Win->Set_Client_Size(Width, Height);
    Win->Show();
    if (Win->Plot(1) == nullptr) Win->FormShow(Win.get());
    bool done = true;
    Win->GoInitialize(done);
  }

  template <class T = gui::Control>
  T* Find(const std::string& Name) const {
    return Win->Find_As<T>(Name);
  }
  TNv_Button_V1& Button(const std::string& Name) {
    auto* b = Find<TNv_Button_V1>(Name);
    if (b == nullptr) throw std::runtime_error("no button " + Name);
    return *b;
  }
  // A press of the user on a button of a window: it flips, its handler runs.
  static void Press_On(gui::Form& F, const std::string& Name) {
    auto* b = F.Find_As<TNv_Button_V1>(Name);
    ASSERT_NE(b, nullptr) << Name;
    ASSERT_TRUE(b->OnChange_State) << Name << " is not bound";
    b->SetStatus(b->Status() == Btn_Off ? Btn_On : Btn_Off);
    b->Change_State();
  }
  void Press(const std::string& Name) { Press_On(*Win, Name); }
  // A value the user commits on a value button of a window.
  static void Enter_On(gui::Form& F, const std::string& Name, double Value) {
    auto* b = F.Find_As<TNv_Value_Button_V1>(Name);
    ASSERT_NE(b, nullptr) << Name;
    ASSERT_TRUE(b->OnNewValue) << Name << " is not bound";
    b->SetBtn_Value(Value);
    b->OnNewValue(b);
  }
  void Enter(const std::string& Name, double Value) { Enter_On(*Win, Name, Value); }
  double Shown(const std::string& Name) { return Find<TNv_Value_Button_V1>(Name)->Value(); }
  bool Visible(const std::string& Name) {
    const gui::Control* c = Find(Name);
    return c != nullptr && c->Visible();
  }
  // The plots' places: Left, Top, Width, Height.
  std::array<int, 4> Bounds(int32_t k) {
    const TRyn_Plot* p = Win->Plot(k);
    return {p->Left(), p->Top(), p->Width(), p->Height()};
  }
};

}  // namespace simul_window_test
