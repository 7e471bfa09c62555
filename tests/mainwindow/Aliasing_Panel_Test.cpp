// The aliasing panel on the offscreen main window, its buttons pressed
// through their bindings: the fields of the two aliasing words, the
// correction switched on and off (an odd emission count made even for the
// two-PRF method), Accept's checks, Cancel, and a screenshot.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Guarded_Pump.h"
#include "support/upper/Main_Window_Fixture.h"
#include "support/upper/Scripted_Questions.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using gui::test::Scripted_Pump;
using upper_test::Question;

const Question Odd_Nprf{"WARNING", "The number of emissions/profile will be increased by 1",
                        "as it is an odd number(only even numbers are allowed", "", "Continue"};
const Question Nothing_Shown{"WARNING", "At least the corrected profile or the reference", "profile must be visible",
                             "", "Continue"};
const Question Scale_Not_One{"WARNING", "The velocity scale factor must", "be set to 1. Please change it", "",
                             "Continue"};
const Question Corrected_Hidden{"WARNING", "The corrected profile must be visible", "", "", "Continue"};

constexpr int32_t Pi_mrad = 3141;

class Aliasing_Panel : public ::testing::Test {
 protected:
  upper_test::Main_Window Win;
  upper_test::Scripted_Questions Asked;

  void SetUp() override {
    os::Set_Decimal_Separator('.');
    Scripted_Pump::Clear();
    upper_test::Reset_Guarded_Pump();
    Panels::Set_Message_Pump(&upper_test::Guarded_Pump);
    Parameter::Install_Parameter_Limits();
    Parameter::Read_Default_Parameters_Fct();
    Main_Window_Services().Setup_Control_Limits();
    Q.Main_Initialize = false;
    Q.Ryn_Model = Model_RynC;
    Q.Current_Channel = 1;
    Q.Assisted_Mode = false;  // the aliasing panel opens in manual mode only
    Q.Nprf = 64;
    Q.Scale_Angle = Pi_mrad;
    Q.MD_Scale_Angle_Tr1 = Q.MD_Scale_Angle_Tr2 = Q.MD_Scale_Angle_Tr3 = Pi_mrad;
    Parameter::Compute_Para();
    Parameter::Write_Para_Fct_And_Tgc(1);
    Q.Execution_Code = Cmd_None;
    Affi_Ryn::Update_Button_Value();
  }
  void TearDown() override {
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(nullptr);
    Panels::Reset();
    gui::Pointer::Clear_Clip();
    os::Use_Locale_Decimal_Separator();
  }

  template <class T = gui::Control>
  T& Find(const std::string& Name) {
    T* c = Win.Find<T>(Name);
    if (c == nullptr) throw std::runtime_error("no control " + Name);
    return *c;
  }
  bool Visible(const std::string& Name) { return Find(Name).Visible(); }
  static void Step(std::function<void()> f) { Scripted_Pump::Add_Step(std::move(f)); }

  void Press_Now(const std::string& Name) { Win.Press(Name); }
  void Press(const std::string& Name) {
    Step([this, Name] { Press_Now(Name); });
  }
  // A value beyond the button's limits is forced in, as a value that
  // reached the handler some other way.
  void Enter_Value(const std::string& Name, double Value) {
    auto& b = Find<TNv_Value_Button_V1>(Name);
    if (Value > b.Max()) b.SetBtn_Max(Value);
    Win.Enter_Value(Name, Value);
  }
  // The button switched On (true) or Off by the user's press.
  void Switch(const std::string& Name, bool On) {
    Find<TNv_Button_V1>(Name).SetStatus(On ? Btn_Off : Btn_On);
    Press_Now(Name);
  }
};

// ---- Fields of the two words -----------------------------------------------------------------

TEST_F(Aliasing_Panel, Each_Value_At_Its_Limit_Fills_Its_Field_And_Leaves_Its_Neighbours) {
  Q.Nb_Gates = 1000;
  Affi_Ryn::Update_Button_Value();  // the reference gate's limit
  struct Case {
    const char* Button;
    int Word;
    uint32_t Before;  // every bit set but the field's
    double Entered;   // Max: the button's maximum
    uint32_t After;
  };
  const double Max = -1;
  const Case Cases[] = {
      {"Btn_Alia_Delta_PRF", 1, 0xFFFF00FFu, Max, 0xFFFF32FFu},            // 50
      {"Btn_Alia_Refer_Filter_Length", 1, 0xFF00FFFFu, Max, 0xFF20FFFFu},  // 32
      {"Btn_alia_Jump_Filter_Length", 1, 0xC1FFFFFFu, Max, 0xFFFFFFFFu},   // 31
      // Beyond the field: kept at 31, not cut to 8.
      {"Btn_alia_Jump_Filter_Length", 1, 0xC1FFFFFFu, 40, 0xFFFFFFFFu},
      {"Btn_alia_Jump_Filter_Length", 1, 0xC1FFFFFFu, 32, 0xFFFFFFFFu},
      {"Btn_alia_Jump_Filter_Length", 1, 0xFFFFFFFFu, 1, 0xC3FFFFFFu},
      {"Btn_alia_Refer_Gate", 2, 0xFFFF003Fu, Max, 0xFFFFFA3Fu},   // 1000
      {"Btn_alia_Hyster_Jump", 2, 0xFF00FFFFu, Max, 0xFF63FFFFu},  // 99
      {"Btn_alia_Jump_Scale", 2, 0xF0FFFFFFu, Max, 0xFFFFFFFFu},   // 15
      // Beyond the four bits: kept at 15, never into bits 28-31.
      {"Btn_alia_Jump_Scale", 2, 0xF0FFFFFFu, 16, 0xFFFFFFFFu},
      {"Btn_alia_Jump_Scale", 2, 0x00000000u, 99, 0x0F000000u},
      {"Btn_alia_Jump_Scale", 2, 0xFFFFFFFFu, 1, 0xF1FFFFFFu},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::string(c.Button) + " " + std::to_string(c.Entered));
    int32_t& Word = c.Word == 1 ? Q.Aliasing_Ctrl_1 : Q.Aliasing_Ctrl_2;
    int32_t& Other = c.Word == 1 ? Q.Aliasing_Ctrl_2 : Q.Aliasing_Ctrl_1;
    Word = static_cast<int32_t>(c.Before);
    Other = 0x12345678;
    Affi_Ryn::Update_Button_Value();
    Enter_Value(c.Button, c.Entered == Max ? Find<TNv_Value_Button_V1>(c.Button).Max() : c.Entered);
    EXPECT_EQ(static_cast<uint32_t>(Word), c.After) << std::hex << static_cast<uint32_t>(Word);
    EXPECT_EQ(Other, 0x12345678);
    EXPECT_EQ(Q.Execution_Code, Cmd_None);
  }
}

TEST_F(Aliasing_Panel, The_Design_Limits_Match_The_Fields) {
  EXPECT_EQ(Find<TNv_Value_Button_V1>("Btn_alia_Jump_Filter_Length").Max(), 31);
  EXPECT_EQ(Find<TNv_Value_Button_V1>("Btn_alia_Jump_Scale").Max(), 15);
}

TEST_F(Aliasing_Panel, The_Choice_Buttons_Write_Their_Bits) {
  struct Case {
    const char* Button;
    int Word;
    uint32_t Before, After;
  };
  const Case Cases[] = {
      {"Btn_Alia_Method_Prf", 1, 0xFFFFFFFFu, 0xFFFFFFF3u},
      {"Btn_Alia_Method_Jump", 1, 0xFFFFFFFFu, 0xFFFFFFF7u},
      {"Btn_Alia_Method_Jump", 1, 0x00000000u, 0x00000004u},
      {"Btn_Alia_Show_Uncorrected", 2, 0x00000000u, 0x00000001u},
      {"Btn_Alia_Show_Uncorrected", 2, 0xFFFFFFFFu, 0xFFFFFFFEu},
      {"Btn_Alia_Show_Corrected", 2, 0x00000000u, 0x00000002u},
      {"Btn_Alia_Show_Reference", 2, 0xFFFFFFFFu, 0xFFFFFFFBu},
      {"Btn_Alia_Refer_Filter", 1, 0x00000000u, 0x00000010u},
      {"Btn_Alia_Refer_Filter", 1, 0xFFFFFFFFu, 0xFFFFFFEFu},
      {"Btn_Alia_MA_Filtering", 1, 0xFFFFFFFFu, 0xFFFFFFDFu},
      {"Btn_Alia_MA_Filtering", 1, 0x00000000u, 0x00000000u},
      {"Btn_Alia_Med_Filtering", 1, 0x00000000u, 0x00000020u},
      {"Btn_Alia_Multi_Jump_Filter", 1, 0x00000000u, 0x01000000u},
      {"Btn_Alia_Multi_Jump_Filter", 1, 0xFFFFFFFFu, 0xFEFFFFFFu},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Button);
    int32_t& Word = c.Word == 1 ? Q.Aliasing_Ctrl_1 : Q.Aliasing_Ctrl_2;
    Word = static_cast<int32_t>(c.Before);
    Affi_Ryn::Update_Button_Value();
    Press_Now(c.Button);
    EXPECT_EQ(static_cast<uint32_t>(Word), c.After) << std::hex << static_cast<uint32_t>(Word);
  }
}

TEST_F(Aliasing_Panel, A_Choice_Refreshes_The_Panel) {
  Q.Aliasing_Ctrl_1 = 0x2;  // asked, two PRF
  Q.Aliasing_Ctrl_2 = 0x2;
  Affi_Ryn::Update_Button_Value();
  ASSERT_TRUE(Visible("Pnl_Alia_Prf"));
  Press_Now("Btn_Alia_Method_Jump");
  EXPECT_FALSE(Visible("Pnl_Alia_Prf"));
  EXPECT_TRUE(Visible("Pnl_Alia_Jump"));
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_Alia_Method_Prf").Status(), Btn_Off);
}

// ---- Enable / Disable ------------------------------------------------------------------------

TEST_F(Aliasing_Panel, Enabling_The_Two_PRF_Method_Makes_An_Odd_Emission_Count_Even) {
  struct Case {
    uint32_t Before;
    bool On;
    int32_t Nprf_Before, Nprf_After;
    bool Message;
    uint32_t After;
  };
  const Case Cases[] = {
      {0x00, true, 33, 34, true, 0x02},    // two PRF
      {0x00, true, 32, 32, false, 0x02},
      {0x04, true, 33, 33, false, 0x06},   // jump filter
      {0x03, false, 33, 33, false, 0x00},  // off: the engine's active bit goes too
      {0xF7, false, 33, 33, false, 0xF4},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::to_string(c.Before) + (c.On ? " on" : " off"));
    Asked.Questions.clear();
    Q.Aliasing_Ctrl_1 = static_cast<int32_t>(c.Before);
    Q.Nprf = c.Nprf_Before;
    Switch("Btn_Aliasing_Auto_Correct", c.On);
    EXPECT_EQ(static_cast<uint32_t>(Q.Aliasing_Ctrl_1), c.After);
    EXPECT_EQ(Q.Nprf, c.Nprf_After);
    EXPECT_EQ(Asked.Questions, c.Message ? std::vector<Question>{Odd_Nprf} : std::vector<Question>{});
    EXPECT_EQ(Find<TNv_Button_V1>("Btn_Aliasing_Auto_Correct").Caption(), c.On ? "Disable" : "Enable");
    EXPECT_EQ(Q.Execution_Code, Cmd_None);
  }
}

TEST_F(Aliasing_Panel, Enabling_Confines_The_Pointer_To_The_Grown_Panel) {
  gui::Control& P = Find("Pnl_Aliasing_Define");
  int Closed_Height = 0;
  Step([&] {
    Closed_Height = P.Height();
    Press_Now("Btn_Aliasing_Auto_Correct");
    EXPECT_GT(P.Height(), Closed_Height);
    EXPECT_EQ(Panels::Panel_In_Which_Mouse_Is_Forced(), &P);
    const gui::Point o = P.Client_To_Screen({0, 0});
    EXPECT_EQ(gui::Pointer::Clip().Top, o.Y);
    EXPECT_EQ(gui::Pointer::Clip().Height(), P.Height());
  });
  Press("Btn_Aliasing_Define_Accept");
  Q.Aliasing_Ctrl_1 = 0;
  Q.Aliasing_Ctrl_2 = 0x2;
  Affi_Ryn::Update_Button_Value();
  Press_Now("Btn_Alia_Define");
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_EQ(Q.Exit_Panel, 1);
  EXPECT_TRUE(Bit_Words::Alia_Asked(Q.Aliasing_Ctrl_1));
}

// ---- Accept ----------------------------------------------------------------------------------

TEST_F(Aliasing_Panel, Accept_Checks_What_The_Method_Needs) {
  enum TScale { One, Not_One };
  struct Case {
    const char* Name;
    uint32_t A1;      // bits 0-3: active, asked, method
    uint32_t A2;      // shown curves (bits 0-2) and those applied before (bits 3-5)
    int32_t Mpx_Mode;  // bit 2: 2D/3D, bit 3: 3D
    int32_t Scale_Angle, Tr1, Tr2, Tr3;
    int32_t Nprf;
    int32_t Exit_Panel;  // 0: the panel stays open
    uint32_t A1_After, A2_After;
    int32_t Nprf_After;
    std::vector<Question> Messages;
  };
  const int32_t P = Pi_mrad;
  const Case Cases[] = {
      {"not asked", 0x0, 0x28, 0, 1000, P, P, P, 33, 1, 0x0, 0x28, 33, {}},
      {"two PRF, only the uncorrected shown", 0x2, 0x29, 0, P, P, P, P, 32, 0, 0x2, 0x29, 32, {Nothing_Shown}},
      {"two PRF, scale not 1", 0x3, 0x2A, 0, 3000, P, P, P, 33, 2, 0x0, 0x2A, 33, {Scale_Not_One}},
      {"two PRF, odd Nprf", 0x2, 0x06, 0, P, 1, 1, 1, 33, 1, 0x2, 0x36, 34, {Odd_Nprf}},
      {"two PRF, even Nprf", 0x2, 0x3D, 0, P, P, P, P, 32, 1, 0x2, 0x2D, 32, {}},
      {"2D, receiver 2 not 1", 0x2, 0x02, 0x4, P, P, 3000, P, 32, 2, 0x0, 0x02, 32, {Scale_Not_One}},
      {"2D, receiver 3 and the 1D scale not used", 0x2, 0x02, 0x4, 1000, P, P, 3000, 32, 1, 0x2, 0x12, 32, {}},
      {"3D, receiver 3 not 1", 0x2, 0x02, 0xC, P, P, P, 3000, 32, 2, 0x0, 0x02, 32, {Scale_Not_One}},
      {"3D, all 1", 0x2, 0x04, 0xC, 1000, P, P, P, 32, 1, 0x2, 0x24, 32, {}},
      {"jump, corrected hidden", 0x6, 0x05, 0, P, P, P, P, 32, 0, 0x6, 0x05, 32, {Corrected_Hidden}},
      {"jump, reference never attached", 0x6, 0x07, 0, 1000, P, P, P, 33, 1, 0x6, 0x1F, 33, {}},
      {"method 2", 0xA, 0x00, 0, P, P, P, P, 33, 1, 0xA, 0x00, 33, {}},
      {"method 3", 0xE, 0x01, 0, P, P, P, P, 33, 1, 0xE, 0x01, 33, {}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Asked.Questions.clear();
    Q.Aliasing_Ctrl_1 = static_cast<int32_t>(c.A1);
    Q.Aliasing_Ctrl_2 = static_cast<int32_t>(c.A2);
    Q.Mpx_Mode = c.Mpx_Mode;
    Q.Scale_Angle = c.Scale_Angle;
    Q.MD_Scale_Angle_Tr1 = c.Tr1;
    Q.MD_Scale_Angle_Tr2 = c.Tr2;
    Q.MD_Scale_Angle_Tr3 = c.Tr3;
    Q.Nprf = c.Nprf;
    Q.Exit_Panel = -1;
    Press_Now("Btn_Aliasing_Define_Accept");
    EXPECT_EQ(Q.Exit_Panel, c.Exit_Panel);
    EXPECT_EQ(static_cast<uint32_t>(Q.Aliasing_Ctrl_1), c.A1_After);
    EXPECT_EQ(static_cast<uint32_t>(Q.Aliasing_Ctrl_2), c.A2_After);
    EXPECT_EQ(Q.Nprf, c.Nprf_After);
    EXPECT_EQ(Asked.Questions, c.Messages);
    EXPECT_EQ(Find<TNv_Button_V1>("Btn_Aliasing_Define_Accept").Status(), Btn_Off);
  }
}

TEST_F(Aliasing_Panel, A_Refused_Accept_Keeps_The_Panel_Open_Until_The_Set_Up_Is_Fixed) {
  Q.Aliasing_Ctrl_1 = 0x6;  // asked, jump filter
  Q.Aliasing_Ctrl_2 = 0x1;  // only the uncorrected curve
  Affi_Ryn::Update_Button_Value();
  Press("Btn_Aliasing_Define_Accept");
  Step([this] {
    EXPECT_TRUE(Visible("Pnl_Aliasing_Define"));
    EXPECT_EQ(Panels::Open_Panel_Count(), 1);
    Press_Now("Btn_Alia_Show_Corrected");
  });
  Press("Btn_Aliasing_Define_Accept");
  Press_Now("Btn_Alia_Define");
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_EQ(Asked.Questions, std::vector<Question>{Corrected_Hidden});
  EXPECT_FALSE(Visible("Pnl_Aliasing_Define"));
  EXPECT_EQ(Q.Exit_Panel, 1);
  EXPECT_EQ(Q.Aliasing_Ctrl_2, 0x1B);  // shown 1 and 2, applied 1 and 2
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
}

TEST_F(Aliasing_Panel, A_Scale_Factor_Not_One_Closes_The_Panel_As_Cancelled_Once_Its_Message_Is_Read) {
  // The real message panel: closing over the aliasing panel, it sets the
  // panel's result back to 0, so the cancel must come after it.
  Info::Set_Show_Info_Handler(nullptr);
  Info::Set_Message_Pump(&upper_test::Guarded_Pump);
  Q.Aliasing_Ctrl_1 = 0x3;  // asked and active, two PRF
  Q.Aliasing_Ctrl_2 = 0x2;
  Q.Scale_Angle = 2 * Pi_mrad;
  Affi_Ryn::Update_Button_Value();
  Press("Btn_Aliasing_Define_Accept");
  Step([this] {
    EXPECT_TRUE(Visible("Pnl_Info"));
    EXPECT_EQ(Find<gui::Label>("Lbl_Info_Msg1").Caption(), "The velocity scale factor must");
  });
  Press("Btn_Pnl_Info_Accept");
  Press_Now("Btn_Alia_Define");
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_FALSE(Visible("Pnl_Aliasing_Define"));
  EXPECT_EQ(Panels::Open_Panel_Count(), 0);
  EXPECT_EQ(Q.Exit_Panel, 2);
  EXPECT_EQ(Q.Aliasing_Ctrl_1, 0);
  EXPECT_EQ(Q.Aliasing_Ctrl_2, 0x2);
}

TEST_F(Aliasing_Panel, Cancel_Reloads_The_Channel_As_It_Was_When_The_Panel_Opened) {
  Q.Aliasing_Ctrl_1 = 0x00140500;  // off, two PRF, factor 5, reference length 20
  Q.Aliasing_Ctrl_2 = 0x01320046;
  Q.Nprf = 33;
  Affi_Ryn::Update_Button_Value();
  Step([this] {
    Press_Now("Btn_Aliasing_Auto_Correct");  // odd Nprf made even
    Press_Now("Btn_Alia_Method_Jump");
    Enter_Value("Btn_alia_Hyster_Jump", 70);
    Press_Now("Btn_Alia_Show_Uncorrected");
    EXPECT_EQ(Q.Nprf, 34);
  });
  Press("Btn_Aliasing_Define_Cancel");
  Press_Now("Btn_Alia_Define");
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_EQ(Q.Exit_Panel, 2);
  EXPECT_EQ(Q.Aliasing_Ctrl_1, 0x00140500);
  EXPECT_EQ(Q.Aliasing_Ctrl_2, 0x01320046);
  EXPECT_EQ(Q.Nprf, 33);
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_Aliasing_Define_Cancel").Status(), Btn_Off);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
}

// ---- Screenshot ------------------------------------------------------------------------------

TEST_F(Aliasing_Panel, Shot_Of_The_Two_PRF_Set_Up) {
  // Asked, two PRF, filtered reference (median), jump filter of 5 gates;
  // the corrected and reference curves shown.
  Q.Aliasing_Ctrl_1 = static_cast<int32_t>(0x0B081432u);
  Q.Aliasing_Ctrl_2 = 0x01320046;
  Affi_Ryn::Update_Button_Value();
  Step([this] {
    Win.Window().Set_Focus();
    const std::string Path = Win.Shot("aliasing_panel.png");
    ASSERT_FALSE(Path.empty());
    const gui::test::Picture Shot = gui::test::Picture::Load(Path);
    gui::Control& P = Find("Pnl_Aliasing_Define");
    ASSERT_TRUE(P.Showing());
    EXPECT_GT(Shot.Count_Other(gui::test::Area_In(P, Win.Window()), 7358528), 300);
    for (const char* Shown : {"Pnl_Alia_Prf", "Pnl_Alia_Filter", "Btn_alia_Jump_Filter_Length", "Btn_Alia_Show_Reference"})
      EXPECT_TRUE(Find(Shown).Showing()) << Shown;
    EXPECT_FALSE(Find("Pnl_Alia_Jump").Showing());
  });
  Press("Btn_Aliasing_Define_Cancel");
  Press_Now("Btn_Alia_Define");
  EXPECT_TRUE(Scripted_Pump::Done());
}

}  // namespace
