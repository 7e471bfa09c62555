// The control refresh of the Channels and ZUZ-mode menus, the 2D/3D panels
// and the fast-access columns.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using gui::test::Scripted_Pump;

// The four constants are single flags or pairs of flags in Q.Mpx_Mode, which also carries the
// run's set-up: bit 0 switches roll-over off, bits 4 to 13 select channels 1 to 10, and the first
// channel of the sequence is stored from bit 16 up. Flags can therefore be combined with |, but
// assigning one of them alone clears the channel selection.
constexpr int32_t Mpx_Running = 1 << 1;
constexpr int32_t Mode_2D = 1 << 2;
// 3D keeps the 2D bit and adds bit 3, so a test of bit 2 alone is true in both modes; telling them
// apart needs both bits.
constexpr int32_t Mode_3D = (1 << 2) | (1 << 3);
constexpr int32_t Simultaneous = 1 << 30;

// Each test writes the instrument state into the global Q, calls Refresh() once per state and
// reads the result back from the window's controls by name. The window W is a member, so it is
// built before SetUp runs and still exists during TearDown.
class Refresh_Channels : public ::testing::Test {
 protected:
  void SetUp() override {
    // Several tests compare captions and list items as text, such as "87.65 mm" and "5.920", so
    // the separator must not depend on the machine's locale. TearDown gives the locale's own back.
    os::Set_Decimal_Separator('.');
    Q.Main_Initialize = false;
    Q.Ryn_Model = 5300;
    Q.Current_Channel = 1;
    Q.Sound_Speed = 1480;
    // Sound speed and sampling frequency together set the gate spacing: with Skip_Gate at 24 it is
    // 1480 x (24 + 1) / (2 x 25000) = 0.74 mm. Changing either here changes the expected values
    // further down.
    Q.Freq_AD = 25000;
    Q.Freq_Emi = 4000;
    Q.Burst_Length = 4;
    Main_Window_Services().Setup_Model_Controls(10);  // the channel lists
  }
  void TearDown() override {
    os::Use_Locale_Decimal_Separator();
    // Scripted steps capture the test's locals by reference, so a step left over must not survive
    // into the next test.
    Scripted_Pump::Clear();
  }
  void Refresh() { Affi_Ryn::Update_Button_Value(); }

  TNv_Button_V1& Button(const std::string& N) { return *Must(W.Find<TNv_Button_V1>(N), N); }
  TNv_Value_Button_V1& Value_Button(const std::string& N) { return *Must(W.Find<TNv_Value_Button_V1>(N), N); }
  gui::Label& Label(const std::string& N) { return *Must(W.Find<gui::Label>(N), N); }
  gui::Combo_Box& Combo(const std::string& N) { return *Must(W.Find<gui::Combo_Box>(N), N); }
  gui::Control& Control(const std::string& N) { return *Must(W.Find<gui::Control>(N), N); }
  bool On(const std::string& N) { return Button(N).Status() == Btn_On; }
  bool Shown(const std::string& N) { return Control(N).Visible(); }
  // Measured in the coordinates of the control's parent, so it can be compared with a panel's
  // height only for a control placed directly in that panel.
  int Bottom(const std::string& N) { return Control(N).Top() + Control(N).Height(); }

  // The finders above return references, and the ASSERT macros of googletest work only in
  // functions returning void. A missing control is therefore reported by an exception that carries
  // its name, which fails the test instead of dereferencing null.
  template <class T>
  static T* Must(T* p, const std::string& N) {
    if (p == nullptr) throw std::runtime_error("no control " + N);
    return p;
  }

  upper_test::Main_Window W{1280, 800};
};

// ---- Channels menu

TEST_F(Refresh_Channels, Running_Multiplexer_Shows_Only_Its_Off_Button_And_Locks_The_Menus) {
  Q.Mpx_Mode = Mpx_Running;
  Refresh();
  EXPECT_FALSE(Shown("Pnl_Mpx_Select_Channels"));
  EXPECT_FALSE(Shown("Btn_Mpx_Run"));
  EXPECT_EQ(Button("Btn_Mpx_Off").Caption(), "Desable multiplexer");
  EXPECT_FALSE(On("Btn_Mpx_Off"));
  // The panel shrinks around the one button left, with a margin of 10 on the bottom and the right.
  EXPECT_EQ(Control("Pnl_Mpx").Height(), Bottom("Btn_Mpx_Off") + 10);
  EXPECT_EQ(Control("Pnl_Mpx").Width(), Control("Btn_Mpx_Off").Left() + Control("Btn_Mpx_Off").Width() + 10);

  // While the multiplexer runs, File, Channels and Help stay usable; the other eight menus are
  // locked. The table states enabled, the control reports disabled, hence the negation in the
  // loop.
  const struct {
    const char* Menu;
    bool Enabled;
  } Menus[] = {{"Btn_Menu_File", true},     {"Btn_Menu_Mpx", true},         {"Btn_Menu_Help", true},
               {"Btn_Menu_Preferences", false}, {"Btn_Menu_Parameters", false}, {"Btn_Menu_Compute", false},
               {"Btn_Menu_Cursors", false}, {"Btn_Menu_Filters", false},     {"Btn_Menu_Tools", false},
               {"Btn_Menu_Display", false}, {"Btn_Menu_ZUZ_MD", false}};
  for (const auto& m : Menus) EXPECT_EQ(!Button(m.Menu).Disabled(), m.Enabled) << m.Menu;
}

TEST_F(Refresh_Channels, Stopped_Multiplexer_Shows_The_Set_Up_Of_The_Run) {
  Q.Current_Channel = 3;
  // Channel k has bit k + 3, so channels 1, 3 and 10 set bits 4, 6 and 13. Bit 1 stays clear,
  // which is what makes this a stopped multiplexer.
  Q.Mpx_Mode = (1 << (1 + 3)) | (1 << (3 + 3)) | (1 << (10 + 3)) | (2 << 16);  // channels 1, 3, 10; first 2
  Q.Mpx_Nb_Sequences = 7;
  Q.Mpx_Nb_Profiles = 100;
  Refresh();
  EXPECT_EQ(Button("Btn_Mpx_Off").Caption(), "Use only channel");
  EXPECT_TRUE(On("Btn_Mpx_Off"));
  EXPECT_TRUE(Shown("Btn_Mpx_Run"));
  EXPECT_FALSE(On("Btn_Mpx_Run"));
  EXPECT_TRUE(Shown("Pnl_Mpx_Select_Channels"));
  EXPECT_EQ(Control("Pnl_Mpx").Height(), Bottom("Pnl_Mpx_Define") + 10);
  EXPECT_EQ(Control("Pnl_Mpx").Width(), Control("Pnl_Mpx_Define").Left() + Control("Pnl_Mpx_Define").Width() + 10);
  EXPECT_EQ(Label("Lbl_Channel_Para").Caption(), "For the current channel (channel 3)");
  EXPECT_EQ(Value_Button("Btn_Mpx_Nb_Sequences").Value(), 7);
  EXPECT_EQ(Value_Button("Btn_Mpx_Nb_Profiles").Value(), 100);
  // The list counts from 0 and the channels from 1, so first channel 2 is item 1.
  EXPECT_EQ(Combo("Combo_Mpx_First_Channel").Item_Index(), 1);
  for (int k = 1; k <= 10; ++k) {
    // The two rows of buttons answer different questions: the first shows the channels selected
    // for the run, the second the current channel. Channels 1 and 10 are on in the first row and
    // off in the second, so mixing up the sources fails here.
    EXPECT_EQ(On("Btn_Mpx_Channel_Use" + std::to_string(k)), k == 1 || k == 3 || k == 10) << k;
    EXPECT_EQ(On("Btn_Select_CH" + std::to_string(k)), k == 3) << k;
  }
  // Every menu button the run locked is free again in the menu bar's own step.
  EXPECT_FALSE(Button("Btn_Menu_Parameters").Disabled());
}

TEST_F(Refresh_Channels, Channel_Buttons_Are_Written_In_Their_Curve_Colours) {
  // Every channel gets its own colour, up to 0x0A141E for channel 10, so a colour written to the
  // wrong button is noticed.
  for (int k = 1; k <= 10; ++k) Q.Color_Channel[k] = 0x010203 * k;
  Refresh();
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(Button("Btn_Select_CH" + std::to_string(k)).Caption_Color(), 0x010203 * k) << k;
    EXPECT_EQ(Button("Btn_Mpx_Channel_Use" + std::to_string(k)).Caption_Color(), 0x010203 * k) << k;
  }
}

TEST_F(Refresh_Channels, Run_Time_Is_Profiles_Times_The_Time_Between_Profiles) {
  // The product is in microseconds and the button shows seconds: 100 x 25000 us = 2,500,000 us =
  // 2.5 s. The last case reaches 10^12 us, so the multiplication has to be done in a type wider
  // than 32 bits.
  const struct {
    int32_t Profiles, Tbp_us;
    double Seconds;
  } Cases[] = {
      {100, 25000, 2.5},
      {100000, 25000, 2500.0},  // 2.5 x 10^9 us: past 2^31
      {1000000, 1000000, 1000000.0},
  };
  for (const auto& c : Cases) {
    Q.Mpx_Nb_Profiles = c.Profiles;
    Q.Approx_TBP_us = c.Tbp_us;
    Refresh();
    EXPECT_DOUBLE_EQ(Value_Button("Btn_Mpx_Nb_Seconds").Value(), c.Seconds) << c.Profiles << " x " << c.Tbp_us;
  }
}

TEST_F(Refresh_Channels, Roll_Over_Button_Under_The_External_Trigger) {
  // Three conditions act separately. Bit 0 of the mode only turns the button off, the external
  // trigger disables it on both models but hides it on the 5300 alone, and simultaneous mode hides
  // it without disabling it.
  const struct {
    int32_t Model, Mpx_Mode, Trigger_Mode;
    bool Shown, Disabled, On;
  } Cases[] = {
      {5300, 0, 0, true, false, true},
      {5300, 1, 0, true, false, false},  // bit 0: no roll-over
      {5300, 0, 2, false, true, true},   // external trigger
      {5400, 0, 2, true, true, true},    // the RynE shows it outside its simultaneous mode, still disabled
      {5400, Simultaneous, 0, false, false, true},
  };
  for (const auto& c : Cases) {
    Q.Ryn_Model = c.Model;
    Q.Mpx_Mode = c.Mpx_Mode;
    Q.Trigger_Mode = c.Trigger_Mode;
    Refresh();
    SCOPED_TRACE(testing::Message() << c.Model << " mpx " << c.Mpx_Mode << " trigger " << c.Trigger_Mode);
    EXPECT_EQ(Shown("Btn_Mpx_Roll_Over"), c.Shown);
    EXPECT_EQ(Button("Btn_Mpx_Roll_Over").Disabled(), c.Disabled);
    EXPECT_EQ(On("Btn_Mpx_Roll_Over"), c.On);
  }
}

TEST_F(Refresh_Channels, Simultaneous_Mode_Of_The_RynE_Keeps_Only_The_Copy_Row) {
  const char* Sequence[] = {"Lbl_Mpx_First_Channel", "Combo_Mpx_First_Channel", "Lbl_Mpx_Repeat",
                            "Btn_Mpx_Roll_Over",     "Btn_Mpx_Display",         "Btn_Mpx_Nb_Sequences",
                            "Lbl_Pnl_Mpx_Line_separtion_2"};
  Q.Ryn_Model = 5400;
  // Going into the mode, out and in again on the same window checks that the hidden controls come
  // back and that the group is resized both ways.
  for (bool Sim : {true, false, true}) {
    Q.Mpx_Mode = Sim ? Simultaneous : 0;
    Refresh();
    SCOPED_TRACE(Sim ? "simultaneous" : "sequence");
    EXPECT_TRUE(Shown("Btn_Mpx_Simultaneous"));
    EXPECT_EQ(On("Btn_Mpx_Simultaneous"), Sim);
    for (const char* N : Sequence) EXPECT_EQ(Shown(N), !Sim) << N;
    // The group ends 10 below its last row: the copy row in simultaneous mode, the run time
    // otherwise.
    EXPECT_EQ(Control("Pnl_Mpx_Define").Height(), Bottom(Sim ? "Btn_Mpx_SamePara_Current" : "Btn_Mpx_Nb_Seconds") + 10);
    // The group's edge cuts no control in two: what stays shown below it
    // (the per-channel run length) lies wholly outside.
    const int Edge = Control("Pnl_Mpx_Define").Height();
    for (gui::Control* c : Control("Pnl_Mpx_Define").Children()) {
      if (c->Visible()) {
        EXPECT_TRUE(c->Top() + c->Height() <= Edge || c->Top() >= Edge) << c->Name();
      }
    }
  }
  // The simultaneous bit is still set from the last pass, so it is the model alone that hides the
  // button.
  Q.Ryn_Model = 5300;
  Refresh();
  EXPECT_FALSE(Shown("Btn_Mpx_Simultaneous"));
}

// A handler that runs while the refresh lets the window answer keeps what it
// posted: the user's quit, or a command given while none was pending.
TEST_F(Refresh_Channels, Commands_Posted_While_The_Multiplexer_Pumps_Messages_Survive) {
  // Entry is the command pending when the refresh starts, Posted the one a handler writes while
  // messages are pumped, and After the one that must be left. A quit wins over a pending command;
  // an ordinary command counts only if nothing was pending.
  const struct {
    int32_t Entry, Posted, After;
  } Cases[] = {
      {0, 2, 2},                                  // "Desable multiplexer" pressed meanwhile
      {0, Cmd_Quit, Cmd_Quit},
      {2, Cmd_Quit, Cmd_Quit},
      {2, Cmd_Emergency_Quit, Cmd_Emergency_Quit},
      {2, 5, 2},  // a second command while one was pending: the pending one
  };
  // The refresh lets the window answer through this service, so replacing it makes the moment at
  // which the handler runs repeatable.
  Main_Window_Services().Process_Messages = Scripted_Pump::Pump;
  for (const auto& c : Cases) {
    Scripted_Pump::Clear();
    Scripted_Pump::Add_Step([&] { Q.Execution_Code = c.Posted; });
    Q.Mpx_Mode = Mpx_Running;
    Q.Execution_Code.Withdraw_Quit();  // the quit of the case before
    Q.Execution_Code = c.Entry;
    Refresh();
    // Without this check the last case would pass even if the pump were never called, since its
    // result equals its entry code.
    EXPECT_TRUE(Scripted_Pump::Done());
    EXPECT_EQ(Q.Execution_Code, c.After) << c.Entry << " then " << c.Posted;
  }
}

TEST_F(Refresh_Channels, A_Refresh_Nested_In_The_Message_Pump_Runs_Through_And_The_Outer_One_Finishes) {
  Main_Window_Services().Process_Messages = Scripted_Pump::Pump;
  Q.Mpx_Mode = Mpx_Running;
  Q.Execution_Code = 0;
  int Nested = 0;
  Scripted_Pump::Add_Step([&] {
    // The user stops the multiplexer; its handler refreshes, then posts.
    ++Nested;
    // Clearing the running bit in mid-refresh makes the nested refresh take the stopped branch
    // while the outer one is still inside the running branch.
    Q.Mpx_Mode = 0;
    // Called directly from within the outer refresh: the caption checked next shows that the
    // nested call does its work and is not skipped as a re-entry.
    Affi_Ryn::Update_Button_Value();
    EXPECT_EQ(Button("Btn_Mpx_Off").Caption(), "Use only channel");
    Q.Execution_Code = 2;
  });
  Refresh();
  EXPECT_EQ(Nested, 1);
  EXPECT_EQ(Q.Execution_Code, 2);
  // Both refreshes have returned by now, so the flag must not be left raised by either of them.
  EXPECT_FALSE(Q.Initialize_In_Progress);
  // The outer refresh finished its step as it had begun it.
  EXPECT_EQ(Control("Pnl_Mpx").Height(), Bottom("Btn_Mpx_Off") + 10);
}

// ---- ZUZ mode menu and the 2D/3D panels

TEST_F(Refresh_Channels, ZUZ_Mode_Buttons_Show_The_Mode_In_Use) {
  // Bit 3 without bit 2 is no valid 3D mode and falls back to 1D, as the last case shows; exactly
  // one button is on in every case.
  const struct {
    int32_t Mpx_Mode;
    bool One, Two, Three;
  } Cases[] = {{0, true, false, false}, {Mode_2D, false, true, false}, {Mode_3D, false, false, true},
               {1 << 3, true, false, false}};
  for (const auto& c : Cases) {
    Q.Mpx_Mode = c.Mpx_Mode;
    Refresh();
    EXPECT_EQ(On("Btn_ZUZ_1D"), c.One) << c.Mpx_Mode;
    EXPECT_EQ(On("Btn_ZUZ_2D"), c.Two) << c.Mpx_Mode;
    EXPECT_EQ(On("Btn_ZUZ_3D"), c.Three) << c.Mpx_Mode;
  }
}

TEST_F(Refresh_Channels, Probe_Panels_Show_The_Geometry_In_Millimetres_And_The_Angle_To_The_Surface) {
  // The panels show the complement of the Doppler angle, 90 - 70 = 20. The distances are stored in
  // tenths of a millimetre, so 255 reads 25.5 and the negative offset -12 reads -1.2.
  Q.MD_Doppler_Angle = 70;
  Q.MD_Dist_EmiRec = 255;
  Q.MD_Dec_Tr1 = -12;
  Q.MD_Dec_Tr2 = 30;
  Q.MD_Dec_Tr3 = 45;
  Refresh();
  for (const char* D : {"2D", "3D"}) {
    const std::string P = std::string("Btn_ZUZ_") + D;
    EXPECT_EQ(Value_Button(P + "_Angle").Value(), 20) << D;
    EXPECT_DOUBLE_EQ(Value_Button(P + "_Dist").Value(), 25.5) << D;
    EXPECT_DOUBLE_EQ(Value_Button(P + "_Dec_Tr1").Value(), -1.2) << D;
    EXPECT_DOUBLE_EQ(Value_Button(P + "_Dec_Tr2").Value(), 3.0) << D;
  }
  EXPECT_DOUBLE_EQ(Value_Button("Btn_ZUZ_3D_Dec_Tr3").Value(), 4.5);
}

TEST_F(Refresh_Channels, Probe_List_Without_The_Catalogue_Probe_Shows_No_Selection) {
  for (const char* N : {"Combo_ZUZ_2D_Tr_Emi", "Combo_ZUZ_3D_Tr_Rec"}) {
    Combo(N).Set_Items({"TR0405", "TR0810"});
    // Item 1 is selected beforehand so that the -1 expected later can only come from the refresh
    // clearing it.
    Combo(N).Set_Item_Index(1);
  }
  Q.Tr_Data_Emi_Indice = 1;
  Q.Tr_Data_Rec_Indice = 31;
  Refresh();
  EXPECT_EQ(Combo("Combo_ZUZ_2D_Tr_Emi").Item_Index(), -1);
  EXPECT_EQ(Combo("Combo_ZUZ_3D_Tr_Rec").Item_Index(), -1);
  EXPECT_EQ(Combo("Combo_ZUZ_3D_Tr_Emi").Item_Index(), -1);  // empty list
}

TEST_F(Refresh_Channels, Manual_2D3D_Panel_Values_And_Labels) {
  Q.Mpx_Mode = Mode_3D;
  Q.Nb_Gates = 60;
  Q.Nprf = 64;
  Q.Prf_Periode_us = 500;
  // Scale angles are stored in thousandths of a radian and shown in units of pi: 1571 / 1000 /
  // 3.14159 = 0.50006. The stored integer is rounded, hence the tolerance of 1e-3.
  Q.MD_Scale_Angle_Tr2 = 1571;
  Q.MD_Vy_Scale = 2505;
  Q.Sig_Min = 12;
  Q.Burst_Length = 8;
  Q.US_Power_Level = 2;
  Q.Tgc_Start = 191;  // Round(191 x 40 / 127.5 - 40) = 20
  // The start and end depths are in hundredths of a millimetre, 1250 giving 12.5 and 8765 giving
  // 87.65, while the maximum depth below is in whole millimetres.
  Q.MD_Depth_From = 1250;
  Q.MD_PRF_Depth = 234;
  Q.MD_Depth_To = 8765;
  Refresh();
  EXPECT_EQ(Value_Button("Btn_MD_Nb_Gates").Value(), 60);
  EXPECT_EQ(Value_Button("Btn_MD_Nprf").Value(), 64);
  EXPECT_EQ(Value_Button("Btn_MD_Prf").Value(), 500);
  EXPECT_EQ(Value_Button("Btn_MD_Sound_Speed").Value(), 1480);
  EXPECT_NEAR(Value_Button("Btn_MD_Scale_Angle_Tr2").Value(), 0.5, 1e-3);
  EXPECT_DOUBLE_EQ(Value_Button("Btn_MD_Vy_Scale").Value(), 250.5);
  // The list position stands for one of five fixed thresholds; these tests use 2, 12 and 20, found
  // at positions 0, 3 and 4.
  EXPECT_EQ(Combo("Combo_MD_Sensitivity").Item_Index(), 3);
  EXPECT_EQ(Combo("Combo_MD_Burst_Length").Text(), "8");
  EXPECT_EQ(Combo("Combo_MD_Emitting_Power").Item_Index(), 2);
  EXPECT_EQ(Value_Button("Btn_MD_Tgc").Value(), 20);
  EXPECT_DOUBLE_EQ(Value_Button("Btn_MD_Premier_Canal_mm").Value(), 12.5);
  EXPECT_EQ(Label("Lbl_MD_Depth_Max").Caption(), "Maximum possible depth = 234 mm");
  EXPECT_EQ(Label("Lbl_MD_Depth").Caption(), "End depth = 87.65 mm");
  EXPECT_EQ(Label("Lbl_MD_Mo_Scale").Caption(), "Module scale based on Vx, Vy and Vz");
  EXPECT_TRUE(Shown("Btn_MD_Scale_Angle_Tr3"));
  EXPECT_TRUE(Shown("Btn_MD_Vx_Scale"));

  // A sensitivity outside the five leaves the choice.
  Q.Sig_Min = 5;
  Refresh();
  // Position 3 is left over from the refresh with 12, so an unknown value neither clears the
  // choice nor picks a neighbour.
  EXPECT_EQ(Combo("Combo_MD_Sensitivity").Item_Index(), 3);

  Q.Mpx_Mode = Mode_2D;
  Q.Aliasing_Ctrl_1 = 0x13;  // two-PRF de-aliasing
  Refresh();
  EXPECT_EQ(Label("Lbl_MD_Mo_Scale").Caption(), "Module scale based on Vy and Vz");
  EXPECT_FALSE(Shown("Btn_MD_Scale_Angle_Tr3"));
  EXPECT_FALSE(Shown("Btn_MD_Vx_Scale"));
  // The third button is hidden in 2D but is disabled along with the others.
  for (const char* N : {"Btn_MD_Scale_Angle_Tr1", "Btn_MD_Scale_Angle_Tr2", "Btn_MD_Scale_Angle_Tr3"})
    EXPECT_TRUE(Value_Button(N).Disabled()) << N;
}

TEST_F(Refresh_Channels, Sampling_Volume_Of_The_2D3D_Panel) {
  // 8 cycles at 1,000 kHz last 8,000 ns, longer than filter 0's 5,000 ns.
  Q.Freq_Emi = 1000;
  Q.Burst_Length = 8;
  Q.No_Flt_ispPAC = 0;
  // Exactly as long as the burst, which still counts as overlapped.
  Q.Resolution_ns = 8000;
  Refresh();
  // The longer of burst and filter sets the volume, halved because sound travels out and back:
  // 8,000 ns x 1480 m/s / 2 = 5,920 um.
  EXPECT_EQ(Q.Volume_Size_um, 5920);
  // The first item is the volume set by the burst; the six after it belong to filters 0 to 5
  // alone, so filter 0 gives 5,000 ns x 1480 m/s / 2 = 3.700 mm.
  const char* Items[] = {"5.920", "3.700", "1.776", "1.184", "0.888", "0.740", "0.592"};
  gui::Combo_Box& List = Combo("Combo_MD_Spatial_Filter");
  ASSERT_EQ(List.Count(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(List.Item(i), Items[i]) << i;
  EXPECT_EQ(List.Item_Index(), 0);
  EXPECT_TRUE(Shown("Lbl_MD_Overlapped"));
  EXPECT_FALSE(Value_Button("Btn_MD_Spatial_Filter").Disabled());
  EXPECT_EQ(List.Color(), 0xFFFFFFu);

  Q.Resolution_ns = 8001;
  Q.Cine_Mode = true;
  // The burst's duration is its cycles divided by this frequency, so zero has to be caught before
  // the division. What remains is filter 0 with 3,700 um.
  Q.Freq_Emi = 0;  // a broken frequency counts the filter alone
  Refresh();
  EXPECT_EQ(Q.Volume_Size_um, 3700);
  EXPECT_FALSE(Shown("Lbl_MD_Overlapped"));
  EXPECT_TRUE(Value_Button("Btn_MD_Spatial_Filter").Disabled());
  EXPECT_FALSE(List.Enabled());
  EXPECT_EQ(List.Color(), 0xDFDFDFu);

  Q.No_Flt_ispPAC = 9;  // a damaged filter number counts as the nearest, 5
  Refresh();
  // The same 0.592 mm as the last item of the list above, since the frequency is still zero and
  // the burst adds nothing.
  EXPECT_EQ(Q.Volume_Size_um, 592);
}

// ---- Fast-access columns

TEST_F(Refresh_Channels, Fast_Access_Column_Shown_By_The_Rule_The_Plots_Use) {
  // Bit 2 of the display byte asks for the column. A running multiplexer or the assisted mode
  // overrides it, 2D and 3D swap in the other column, and replay changes nothing.
  const struct {
    const char* Case;
    int32_t Display, Mpx_Mode;
    bool Assisted, Replay;
    bool One_D, Two_D;
  } Cases[] = {
      {"asked for", 4, 0, false, false, true, false},
      {"not asked for", 0, 0, false, false, false, false},
      {"multiplexer running", 4, Mpx_Running, false, false, false, false},
      {"assisted mode", 4, 0, true, false, false, false},
      {"2D", 4, Mode_2D, false, false, false, true},
      {"3D in replay", 4, Mode_3D, false, true, false, true},
      {"replay", 4, 0, false, true, true, false},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Case);
    Q.Display_Info_Byte = c.Display;
    Q.Mpx_Mode = c.Mpx_Mode;
    Q.Assisted_Mode = c.Assisted;
    Q.Cine_Mode = c.Replay;
    Refresh();
    EXPECT_EQ(Shown("Pnl_Fast_Access_Para"), c.One_D);
    EXPECT_EQ(Shown("Pnl_MD_Fast_Access_Para"), c.Two_D);
    // The plots reserve their space by this function and the refresh shows the panels; if the two
    // disagreed, a column would cover the plots or leave a gap.
    EXPECT_EQ(Ryn_Init_Graph::Fast_Access_Column_Shown(), c.One_D || c.Two_D);
    const char* P = c.Two_D ? "Pnl_MD_Fast_Access_Para" : "Pnl_Fast_Access_Para";
    if (Shown(P)) {
      // The visible column fills the height between the menu and the status panel, and the plots
      // begin 10 to its right.
      EXPECT_EQ(Control(P).Top(), Bottom("Pnl_Menu"));
      EXPECT_EQ(Control(P).Left(), Control("Pnl_Menu").Left());
      EXPECT_EQ(Bottom(P), Control("Pnl_Status").Top());
      EXPECT_EQ(Ryn_Init_Graph::Plot_Area().Left, Control(P).Width() + 10);
    }
  }
}

TEST_F(Refresh_Channels, Assisted_Mode_Hides_The_Column_With_Its_Values_Written) {
  Q.Display_Info_Byte = 4;
  Q.Assisted_Mode = true;
  Q.Nb_Gates = 77;
  Refresh();
  EXPECT_FALSE(Shown("Pnl_Fast_Access_Para"));
  // The values are written even while the column is hidden, so it is already up to date when it is
  // shown again.
  EXPECT_EQ(Value_Button("Btn_Nb_Gates_3").Value(), 77);
}

TEST_F(Refresh_Channels, One_D_Column_Values) {
  Q.Display_Info_Byte = 4;
  Q.Freq_Emi = 2500;
  Q.Freq_Emi_Incr = 50;
  Q.Prf_Periode_us = 700;
  Q.Adapt_PRF_Step = 20;
  Q.Nb_Gates = 90;
  Q.Skip_Gate = 24;  // 1480 x 25 / 50000 = 0.74 mm
  Q.Scale_Angle = 1571;
  Q.Nprf = 128;
  Q.Sig_Min = 2;
  Q.US_Power_Level = 1;
  Q.Doppler_Angle = 15;
  Q.Tgc_Start = 64;  // Round(64 x 40 / 127.5 - 40) = -20
  Q.Tgc_Mode = 0;
  // The velocity spectrum has the coarser scale step of 0.3; the other display chosen below goes
  // by 0.1.
  Q.Measured_Data = Meas_Velocity_Spectrum;
  Refresh();
  EXPECT_EQ(Value_Button("Btn_Freq_Emi_3").Value(), 2500);
  EXPECT_EQ(Value_Button("Btn_Freq_Emi_3").Increment(), 50);
  EXPECT_EQ(Value_Button("Btn_Prf_2").Value(), 700);
  EXPECT_EQ(Value_Button("Btn_Prf_2").Increment(), 20);
  EXPECT_EQ(Value_Button("Btn_Nb_Gates_3").Value(), 90);
  EXPECT_NEAR(Value_Button("Btn_Resolution_mm_3").Value(), 0.74, 1e-9);
  EXPECT_NEAR(Value_Button("Btn_Scale_Angle_2").Value(), 0.5, 1e-3);
  EXPECT_EQ(Value_Button("Btn_Scale_Angle_2").Increment(), 0.3);
  EXPECT_EQ(Value_Button("Btn_Nprf_2").Value(), 128);
  EXPECT_EQ(Combo("Combo_Sensitivity_2").Item_Index(), 0);
  EXPECT_EQ(Combo("Combo_Emitting_Power_2").Item_Index(), 1);
  EXPECT_EQ(Value_Button("Btn_Doppler_Angle_3").Value(), 15);
  EXPECT_EQ(Value_Button("Btn_Tgc_Uniform").Value(), -20);
  EXPECT_TRUE(Shown("Btn_Tgc_Uniform"));
  EXPECT_FALSE(Value_Button("Btn_Freq_Emi_3").Disabled());

  // Three independent settings change before one refresh: the gain mode hides the uniform gain,
  // the display changes the scale step, and replay locks the frequency.
  Q.Tgc_Mode = 1;
  Q.Measured_Data = 2;
  Q.Cine_Mode = true;
  Refresh();
  EXPECT_FALSE(Shown("Btn_Tgc_Uniform"));
  EXPECT_EQ(Value_Button("Btn_Scale_Angle_2").Increment(), 0.1);
  EXPECT_TRUE(Value_Button("Btn_Freq_Emi_3").Disabled());
}

TEST_F(Refresh_Channels, Channel_Labels_Of_The_Column_Per_Model) {
  Q.Display_Info_Byte = 4;
  // The 5400 stands between two models with ten channels, so its six hidden labels must come back
  // in the last case.
  const struct {
    int32_t Model, Current;
    int Labels;
  } Cases[] = {{5300, 7, 10}, {5400, 2, 4}, {5310, 10, 10}};
  for (const auto& c : Cases) {
    Q.Ryn_Model = c.Model;
    Q.Current_Channel = c.Current;
    Refresh();
    SCOPED_TRACE(c.Model);
    for (int k = 1; k <= 10; ++k) {
      const gui::Label& L = Label("Lbl_Use_CH" + std::to_string(k));
      EXPECT_EQ(L.Visible(), k <= c.Labels) << k;
      // The colour is checked on hidden labels too; only the current channel's differs.
      EXPECT_EQ(L.Font().Color, k == c.Current ? 0x00FF00u : 0x0000FFu) << k;
    }
    EXPECT_EQ(Shown("Pnl_Dynamic_Extender"), c.Model == 5400);
  }
}

TEST_F(Refresh_Channels, Dynamic_Extender_Boxes_Of_The_RynE) {
  Q.Ryn_Model = 5400;
  Q.Display_Info_Byte = 4;
  for (bool Ext : {true, false}) {
    SCOPED_TRACE(Ext ? "extender on" : "extender off");
    // Bit 4 switches the extender on and the calage level starts at bit 20; the level stays at 10
    // in both passes, so only the switch can cause the differences.
    Q.RynE_Mod_Fct1 = (Ext ? 1 << 4 : 0) | (10 << 20);
    Q.Mpx_Mode = 0;
    Refresh();
    EXPECT_EQ(On("Btn_Dynamic_Extender"), Ext);
    EXPECT_EQ(Button("Btn_Dynamic_Extender").Caption(), Ext ? "Dynamic extender is ON" : "Dynamic extender is OFF");
    EXPECT_EQ(Shown("Btn_Tgc_Dynamic_Extender"), Ext);
    // The 1D column keeps its calage panel hidden even with the extender on, unlike the 2D/3D
    // column below, where the panel follows the switch and sets the height.
    EXPECT_FALSE(Shown("Pnl_Calage_Dynamic_Extender"));
    EXPECT_EQ(Control("Pnl_Dynamic_Extender").Height(),
              Bottom(Ext ? "Btn_Tgc_Dynamic_Extender" : "Btn_Dynamic_Extender") + 10);

    Q.Mpx_Mode = Mode_3D;
    Refresh();
    EXPECT_TRUE(Shown("Pnl_MD_Dynamic_Extender"));
    EXPECT_EQ(On("Btn_MD_Dynamic_Extender"), Ext);
    EXPECT_EQ(Button("Btn_MD_Dynamic_Extender").Caption(), Ext ? "Dynamic extender is ON" : "Dynamic extender is OFF");
    for (const char* N : {"Btn_MD_Tgc_Dynamic_Extender", "Pnl_MD_Calage_Dynamic_Extender", "Lbl_MD_Dyn_Extend_Calage_Title"})
      EXPECT_EQ(Shown(N), Ext) << N;
    EXPECT_EQ(Control("Pnl_MD_Dynamic_Extender").Height(),
              Bottom(Ext ? "Pnl_MD_Calage_Dynamic_Extender" : "Btn_MD_Dynamic_Extender") + 10);
    EXPECT_TRUE(Shown("Btn_MD_Scale_Angle_Tr3_2"));
  }
  // The mode is still 3D, so the panel disappears because of the model alone.
  Q.Ryn_Model = 5300;
  Refresh();
  EXPECT_FALSE(Shown("Pnl_MD_Dynamic_Extender"));
}

TEST_F(Refresh_Channels, Calage_Level_On_The_Bar_Within_Its_Range) {
  Q.Ryn_Model = 5400;
  Q.Display_Info_Byte = 4;
  Q.Mpx_Mode = Mode_2D;
  // Levels 8 to 12 spread over the bar's 0 to 1000: level 10 lands at (10 - 8) / (12 - 8) x 1000 =
  // 500. Levels outside stop at the nearer end, 31 at 1000 and 0 at 0.
  const struct {
    int32_t Level, Position;
  } Cases[] = {{8, 0}, {10, 500}, {12, 1000}, {31, 1000}, {0, 0}, {7, 0}};
  for (const auto& c : Cases) {
    Q.RynE_Mod_Fct1 = (1 << 4) | (c.Level << 20);
    Refresh();
    const auto* Bar = W.Find<TNv_Sliding_Bar_V1>("Sliding_MD_Calage");
    ASSERT_NE(Bar, nullptr);
    EXPECT_EQ(Bar->Cursor1_Position(), c.Position) << c.Level;
    // Only the position is limited; the text keeps the stored level, so 31 reads "31" with the
    // cursor at the end.
    EXPECT_EQ(Bar->Cursor1_Txt(), std::to_string(c.Level));
  }
  EXPECT_FALSE(Shown("Btn_MD_Scale_Angle_Tr3_2"));  // 2D
}

TEST_F(Refresh_Channels, Two_D_Three_D_Column_Values) {
  Q.Display_Info_Byte = 4;
  Q.Mpx_Mode = Mode_3D;
  Q.Prf_Periode_us = 400;
  Q.Adapt_PRF_Step = 8;
  Q.Nb_Gates = 40;
  // In thousandths of a radian, as in the manual panel: 3142 / 1000 / pi is 1.0001. Different
  // values for the first and third probes show up a mix-up between their buttons.
  Q.MD_Scale_Angle_Tr1 = 3142;
  Q.MD_Scale_Angle_Tr3 = 1571;
  Q.Nprf = 32;
  Q.Sig_Min = 20;
  Q.US_Power_Level = 0;
  Refresh();
  EXPECT_EQ(Value_Button("Btn_MD_Prf_2").Value(), 400);
  EXPECT_EQ(Value_Button("Btn_MD_Prf_2").Increment(), 8);
  EXPECT_EQ(Value_Button("Btn_MD_Nb_Gates_2").Value(), 40);
  EXPECT_NEAR(Value_Button("Btn_MD_Scale_Angle_Tr1_2").Value(), 1.0, 1e-3);
  EXPECT_NEAR(Value_Button("Btn_MD_Scale_Angle_Tr3_2").Value(), 0.5, 1e-3);
  EXPECT_EQ(Value_Button("Btn_MD_Nprf_2").Value(), 32);
  // 20 is the last of the five thresholds, while the emitting power on the next line is used
  // directly as the list position.
  EXPECT_EQ(Combo("Combo_MD_Sensitivity_2").Item_Index(), 4);
  EXPECT_EQ(Combo("Combo_MD_Emitting_Power_2").Item_Index(), 0);
}

}  // namespace
