// The maintenance window's test pages: the RynE words and their per-channel
// toggles, the TGC patterns, the hardware test modes of both board
// generations with what they post and restore, the memory inspection and
// the DSP verification panel of the main window, and the refresh's mirror.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Commands.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Debug.h"
#include "mainwindow/Main_Debug_Rules.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Std_Controls.h"
#include "support/engine/Fake_Instrument.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

// Index of the RynE_Mod_Fct1 word within one channel's vector of 256 words.
constexpr int32_t Slot_Mod_Fct1 = 121;

// Channels count from 1 and have 256 words each: slot 121 of channel 2 is word 256 + 121 = 377. A
// reference is returned so that tests can also write the slot.
int32_t& Para_Slot(int32_t Channel, int32_t Index) { return Q.Channels_Para_Fct[(Channel - 1) * 256 + Index]; }
// Lo and Hi are both included: 8 to 15 shifts by 8 and masks with 255. The cast to unsigned keeps
// the sign bit from being copied down by the shift. The field must be narrower than 32 bits, as a
// shift by 32 is undefined.
int32_t Field(int32_t W, int Lo, int Hi) { return (static_cast<uint32_t>(W) >> Lo) & ((1u << (Hi - Lo + 1)) - 1); }
// A view into the table and not a copy, so it shows later writes of the handlers. Channel 3 begins
// at byte 2 * 2048 = 4096.
std::span<uint8_t> Channel_Tgc(int32_t c) {
  return std::span<uint8_t>(Q.Channels_Tgc.data() + static_cast<size_t>(c - 1) * 2048, 2048);
}

// The helpers imitate one user action each: they change the control, then call its handler with
// that control as argument. This lets one handler serve both a control and its "_X" twin. Results
// are read from Q, the channel vectors, the other controls and the calls the fake instrument
// recorded.
class Main_Debug_Test_Pages : public ::testing::Test {
 public:
  upper_test::Main_Window w;
  quor_test::Fake_Instrument link;
  std::unique_ptr<TMain_Debug> d;
  std::vector<std::string> messages;

  void SetUp() override {
    Parameter::Read_Default_Parameters_Fct();
    Q.Main_Initialize = false;
    Q.Simul = false;
    Q.Ryn_Model = Model_RynE;
    Q.Assisted_Mode = false;  // the parameters as set, not derived from depth and velocity
    Q.Freq_AD = 40000;
    Q.Current_Channel = 1;
    // The current settings go into all ten channel vectors (10 * 256 = 2560 words) once they are
    // complete, so a test that loads another channel gets these values and not leftovers.
    for (int32_t c = 1; c <= 10; ++c) Parameter::Write_Para_Fct(std::span<int32_t>(Q.Channels_Para_Fct.data(), 2560), c);
    // Texts are collected instead of shown, and the answer is 1. The lambda holds this fixture's
    // address, so TearDown has to remove it.
    gui::Set_Message_Box_Handler([this](const std::string& Text, const std::string&, int) {
      messages.push_back(Text);
      return 1;
    });
    d = std::make_unique<TMain_Debug>();
    // Cleared after the form is built, so a command found later comes from the action under test.
    Q.Execution_Code = 0;
  }
  void TearDown() override {
    gui::Set_Message_Box_Handler({});
    // Starting a test mode may arm the main loop as idle handler. It is removed so that it cannot
    // run in the next test.
    gui::Application::Instance().Set_Idle_Handler({});
    Panels::Set_Message_Pump(nullptr);
  }

  template <class T>
  T* Get(const std::string& Name) {
    T* c = d->Find_As<T>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  // A value committed on a value button, as the user's entry does.
  void Enter(const std::string& Name, double v, void (TMain_Debug::*H)(gui::Control*)) {
    auto* b = Get<TNv_Value_Button_V1>(Name);
    b->SetBtn_Value(v);
    (d.get()->*H)(b);
  }
  void Tick(const std::string& Name, bool v, void (TMain_Debug::*H)(gui::Control*)) {
    auto* c = Get<gui::Check_Box>(Name);
    c->Set_Checked(v);
    (d.get()->*H)(c);
  }
  // A toggle button pressed: its state flips, then its handler runs.
  void Press(const std::string& Name, void (TMain_Debug::*H)(gui::Control*)) {
    // Because the state flips, a first Press of a test button starts its mode and a second one
    // ends it.
    auto* b = Get<TNv_Button_V1>(Name);
    b->SetStatus(b->Status() == Btn_On ? Btn_Off : Btn_On);
    (d.get()->*H)(b);
  }
  void Choose(const std::string& Name, int i, void (TMain_Debug::*H)(gui::Control*)) {
    auto* r = Get<gui::Radio_Group>(Name);
    r->Set_Item_Index(i);
    (d.get()->*H)(r);
  }
  std::string Caption(const std::string& Name) { return Get<TNv_Button_V1>(Name)->Caption(); }
  // A name that does not exist counts as not visible.
  bool Visible(const std::string& Name) { return d->Find(Name) != nullptr && d->Find(Name)->Visible(); }
};

// ---- RynE words ---------------------------------------------------------------------------------

TEST_F(Main_Debug_Test_Pages, RynE_Words_From_Their_Controls) {
  // A case gives the word before the action and both words after it. Unrelated bits set
  // beforehand, such as 5 << 15 or the 1, show that a handler replaces its own field and keeps its
  // neighbours.
  struct Case {
    const char* What;
    int32_t Mod_Fct1_Before;
    std::function<void(Main_Debug_Test_Pages&)> Act;
    int32_t Mod_Fct1, DA_Values;
  };
  // The cases use three five-bit fields: TGC alignment from bit 10, Nop from bit 15, DA from bit
  // 20. Setting DA raises the TGC alignment to at least DA + 1: DA 5 turns 2 into 6 but leaves 20.
  // DA stops at 30, whose successor 31 is the largest value five bits can hold.
  const int32_t Tgc20 = 20 << 10;
  const Case Cases[] = {
      {"calage DA 30: TGC 31, DA 30", 0,
       [](Main_Debug_Test_Pages& t) { t.Enter("Btn_Calage_DA", 30, &TMain_Debug::Btn_Calage_DANewValue); },
       (31 << 10) | (30 << 20), 0},
      {"calage DA 31 counts as 30", 5 << 15,
       [](Main_Debug_Test_Pages& t) { t.Enter("Btn_Calage_DA_X", 31, &TMain_Debug::Btn_Calage_DANewValue); },
       (31 << 10) | (5 << 15) | (30 << 20), 0},
      {"calage DA 5 lifts a TGC alignment of 2 to 6", 2 << 10,
       [](Main_Debug_Test_Pages& t) { t.Enter("Btn_Calage_DA", 5, &TMain_Debug::Btn_Calage_DANewValue); },
       (6 << 10) | (5 << 20), 0},
      {"calage DA 5 keeps a TGC alignment of 20", Tgc20,
       [](Main_Debug_Test_Pages& t) { t.Enter("Btn_Calage_DA", 5, &TMain_Debug::Btn_Calage_DANewValue); },
       Tgc20 | (5 << 20), 0},
      {"calage TGC keeps 5 bits", 1,
       [](Main_Debug_Test_Pages& t) { t.Enter("Btn_Calage_TGC", 31, &TMain_Debug::Btn_Calage_TGCNewValue); },
       1 | (31 << 10), 0},
      {"Nop calage AD9238", 0,
       [](Main_Debug_Test_Pages& t) { t.Enter("Btn_Nop_Calage_X", 17, &TMain_Debug::Btn_Nop_CalageNewValue); },
       17 << 15, 0},
      {"Auto Clear Stat flips bit 4", 1 << 4,
       [](Main_Debug_Test_Pages& t) { t.Tick("Chk_Auto_Clear_Stat", false, &TMain_Debug::Chk_RynE_BitClick); }, 0, 0},
      {"Gate Avr flips bit 8", 0,
       [](Main_Debug_Test_Pages& t) { t.Tick("Chk_Gate_Avr_X", true, &TMain_Debug::Chk_RynE_BitClick); }, 1 << 8, 0},
      {"D/A linearity on: 30, 5, 0 set, 6 cleared", 1 << 6,
       [](Main_Debug_Test_Pages& t) {
         // Switching on also clears bit 6, which is set beforehand to show it.
         t.Tick("Chk_Test_DA_Linearity", true, &TMain_Debug::Chk_Test_DA_LinearityClick);
       },
       (1 << 30) | (1 << 5) | 1, 0},
      {"D/A linearity off: only 30 cleared", (1 << 30) | (1 << 5) | 1,
       [](Main_Debug_Test_Pages& t) {
         // Switching off is not the reverse of switching on: bits 5 and 0 stay set, and the word
         // does not return to its earlier value.
         t.Tick("Chk_Test_DA_Linearity", false, &TMain_Debug::Chk_Test_DA_LinearityClick);
       },
       (1 << 5) | 1, 0},
      {"Stab DA", 0, [](Main_Debug_Test_Pages& t) { t.Enter("Btn_Stab_DA", 17, &TMain_Debug::Btn_Stab_DANewValue); }, 0,
       17 << 24},
      {"Q Stat", 0, [](Main_Debug_Test_Pages& t) { t.Enter("Btn_Q_Stat", 0xABC, &TMain_Debug::Btn_Q_StatNewValue); }, 0,
       0xABC},
      {"I Stat", 0, [](Main_Debug_Test_Pages& t) { t.Enter("Btn_I_Stat", 0x123, &TMain_Debug::Btn_I_StatNewValue); }, 0,
       0x123 << 12},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    Q.RynE_Mod_Fct1 = c.Mod_Fct1_Before;
    Q.RynE_DA_values = 0;
    Q.Execution_Code = 0;
    c.Act(*this);
    EXPECT_EQ(Q.RynE_Mod_Fct1, c.Mod_Fct1);
    EXPECT_EQ(Q.RynE_DA_values, c.DA_Values);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
}

TEST_F(Main_Debug_Test_Pages, Per_Channel_Toggles_Flip_Channels_1_To_4) {
  struct Case {
    const char* Name;
    int Bit;
  };
  const Case Cases[] = {{"Chk_Cal_Active", 0},      {"Chk_DA_Cst_Mode_X", 3},  {"Chk_View_Module_Stat", 9},
                        {"Chk_Mean_IQ_Profil", 27}, {"Chk_Show_Last_PRF", 28}, {"Chk_Replace_I_By_DA_Q", 29}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // Channel 2 starts with the bit on and the others with it off. A true flip turns 2 off and 1,
    // 3 and 4 on; copying one state to the four channels would fail.
    for (int32_t ch = 1; ch <= 10; ++ch) Para_Slot(ch, Slot_Mod_Fct1) = ch == 2 ? (1 << c.Bit) : 0;
    Q.Current_Channel = 2;
    Q.RynE_Mod_Fct1 = 0;
    Tick(c.Name, true, &TMain_Debug::Chk_RynE_Channel_BitClick);
    for (int32_t ch = 1; ch <= 4; ++ch) {
      SCOPED_TRACE(ch);
      EXPECT_EQ(Para_Slot(ch, Slot_Mod_Fct1), ch == 2 ? 0 : (1 << c.Bit));
    }
    EXPECT_EQ(Para_Slot(5, Slot_Mod_Fct1), 0) << "channels beyond 4 keep theirs";
    // Flipping the loaded word itself would have left the bit set here, since it started at 0. The
    // zero shows that the word comes from channel 2's slot after the flip.
    EXPECT_EQ(Q.RynE_Mod_Fct1, 0) << "reloaded from the current channel, whose bit was on";
  }
}

// ---- TGC of the RynE ----------------------------------------------------------------------------

TEST_F(Main_Debug_Test_Pages, Custom_On_Off_Writes_Runs_Of_The_Size) {
  Q.Current_Channel = 3;
  Q.Tgc_Start = 40;
  Q.Tgc_Mode = 0;
  auto Tgc = Channel_Tgc(3);
  // 77 is neither of the two run values nor the start byte, so a byte still holding it was not
  // written.
  std::fill(Tgc.begin(), Tgc.end(), uint8_t{77});

  // Size 10 on the Exec page: 102 pairs of runs, the last 8 bytes untouched.
  Get<TNv_Value_Button_V1>("Btn_Custom_Size_X")->SetBtn_Value(10);
  Tick("Chk_Custom_On_Off_X", true, &TMain_Debug::Custom_TgcChange);
  EXPECT_EQ(Q.Tgc_Mode, 3);
  // A pair of runs takes 20 bytes and only whole pairs are written: 2048 / 20 gives 102 pairs, or
  // 2040 bytes. Each pair is 128 ten times, then 255 ten times.
  for (size_t i = 0; i < 2040; ++i) ASSERT_EQ(Tgc[i], (i / 10) % 2 == 0 ? 128 : 255) << i;
  for (size_t i = 2040; i < 2048; ++i) EXPECT_EQ(Tgc[i], 77) << i;
  EXPECT_TRUE(Get<gui::Check_Box>("Chk_Custom_On_Off")->Checked()) << "the RynE page's copy follows";
  EXPECT_EQ(Get<TNv_Value_Button_V1>("Btn_Custom_Size")->IntValue(), 10);
  EXPECT_TRUE(std::ranges::all_of(Channel_Tgc(2), [](uint8_t b) { return b == 0; })) << "other channels untouched";

  // Size 0 is taken as 1: single bytes alternate over the whole table.
  Enter("Btn_Custom_Size", 0, &TMain_Debug::Custom_TgcChange);
  // A size of 1 makes pairs of 2 bytes, which divide 2048 evenly, so this time no tail is left and
  // the 77s are gone.
  for (size_t i = 0; i < 2048; ++i) ASSERT_EQ(Tgc[i], i % 2 == 0 ? 128 : 255) << i;

  // Off: the whole channel at the start byte.
  Tick("Chk_Custom_On_Off", false, &TMain_Debug::Custom_TgcChange);
  // Switching off does not work in runs: it fills all 2048 bytes with Tgc_Start, here 40.
  EXPECT_TRUE(std::ranges::all_of(Tgc, [](uint8_t b) { return b == 40; }));
  EXPECT_FALSE(Get<gui::Check_Box>("Chk_Custom_On_Off_X")->Checked());
}

TEST_F(Main_Debug_Test_Pages, Start_End_And_Gate_Range_In_Table_Mode) {
  Q.Current_Channel = 1;
  Q.Tgc_Mode = 3;
  Q.Nb_Gates = 100;
  Q.Skip_Gate = 0;
  // In table mode the start value goes to two places, the low byte of the RynE TGC word and the
  // whole table of the current channel. The end value then overwrites only the chosen cells.
  Enter("Btn_Tgc_Start", 0xF0, &TMain_Debug::Btn_Tgc_StartNewValue);
  EXPECT_EQ(Q.Tgc_Start, 0xF0);
  EXPECT_EQ(Field(Q.RynE_Tgc_values, 0, 7), 0xF0);
  EXPECT_TRUE(std::ranges::all_of(Channel_Tgc(1), [](uint8_t b) { return b == 0xF0; }));

  Enter("Btn_From_Gate", 8, &TMain_Debug::Btn_From_GateNewValue);
  // Read back rather than taken as 100, so the limits below follow whatever gate count is in force
  // after the entry.
  const int32_t Nb_Gates = Q.Nb_Gates;
  Enter("Btn_To_Gate_X", Nb_Gates + 50, &TMain_Debug::Btn_To_GateNewValue);
  EXPECT_EQ(Q.Tgc_Custom_Gate_To, Nb_Gates) << "at most the gate count";
  Enter("Btn_Tgc_End", 9, &TMain_Debug::Btn_Tgc_EndNewValue);
  EXPECT_EQ(Field(Q.RynE_Tgc_values, 8, 15), 9);
  auto Tgc = Channel_Tgc(1);
  const int32_t From = Q.Tgc_Custom_Cell_From, To = Q.Tgc_Custom_Cell_To;
  // These are assertions because the loop below takes its bounds from them. Gate 8 divided by 4
  // gives cell 2; with 100 gates the last cell is 25.
  ASSERT_EQ(From, 2);  // gate 8: RynE cells of 4 gates
  ASSERT_EQ(To, Nb_Gates / 4);
  // Cells count from 1 and bytes from 0, hence c - 1. Cells From to To, both included, hold the
  // end value and the rest keep the start value.
  for (int32_t c = 1; c <= 2048; ++c) ASSERT_EQ(Tgc[c - 1], c >= From && c <= To ? 9 : 0xF0) << c;
}

TEST_F(Main_Debug_Test_Pages, First_Gate_In_Microseconds) {
  struct Case {
    int32_t Retard_ns;
    double Coupling_us;
    int32_t Div_Freq_AD;
    double Value_us;
    int32_t Index;
  };
  // The index is the sum of analog delay, entered time and coupling time, multiplied by the
  // sampling frequency. The couplings 0.0625 and 0.1875 are exact in binary, so the products are
  // true halves: 800.5 goes down to 800 and 801.5 up to 802, which plain rounding up of halves
  // would not give.
  const Case Cases[] = {
      {1500, 0.5, 5, 10, 480},       // (1.5 + 10 + 0.5) us at 40 MHz
      {0, 0.0625, 25, 100, 800},     // 800.5 at 8 MHz: a half goes to the even neighbour
      {0, 0.1875, 25, 100, 802},     // 801.5
      {2000, 0, 5, 20, 880},         // the analog delay counts
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Value_us);
    Q.Retard_analog_ns = c.Retard_ns;
    Q.Coupling_Time_us = c.Coupling_us;
    Q.Div_Freq_AD = c.Div_Freq_AD;
    // In kHz: divider 5 gives 40000 and divider 25 gives 8000. It is set together with the divider
    // so that the two agree.
    Q.Freq_AD = 200000.0 / c.Div_Freq_AD;
    Enter("Btn_First_Gate_us", c.Value_us, &TMain_Debug::Btn_First_Gate_usNewValue);
    EXPECT_EQ(Q.Indice_First_Gate, c.Index);
  }
}

// ---- RynC controls ------------------------------------------------------------------------------

TEST_F(Main_Debug_Test_Pages, Tgc_Values_Go_Into_The_Channel_That_Channel_Loaded) {
  Q.Ryn_Model = Model_RynC;
  // Each vector gets a TGC of ten times its channel number, so a value read later tells which
  // channel it came from: 30 means channel 3.
  for (int32_t ch = 1; ch <= 10; ++ch) {
    Q.Tgc_Mode = 0;
    Q.Tgc_Start = Q.Tgc_End = 10 * ch;
    Parameter::Write_Para_Fct(std::span<int32_t>(Q.Channels_Para_Fct.data(), 2560), ch);
  }
  // A copy of the first 256 words, compared at the end to show that the choice was written to
  // channel 3 and did not also reach channel 1.
  const std::vector<int32_t> Channel_1(Q.Channels_Para_Fct.begin(), Q.Channels_Para_Fct.begin() + 256);
  Enter("Btn_Channel", 3, &TMain_Debug::Btn_ChannelNewValue);
  EXPECT_EQ(Q.Current_Channel, 3);
  EXPECT_EQ(Q.Tgc_End, 30);
  EXPECT_EQ(Get<gui::Radio_Group>("Rg_Tgc_Values")->Item_Index(), 1) << "All Value";

  Choose("Rg_Tgc_Values", 3, &TMain_Debug::Rg_Tgc_ValuesClick);
  EXPECT_EQ(Q.Tgc_Start, 0);
  EXPECT_EQ(Q.Tgc_End, 255);
  // -1 wipes the values the click left in Q, so the 0 and 255 that follow can only come from
  // channel 3's vector.
  Q.Tgc_Start = Q.Tgc_End = -1;
  Parameter::Read_Para_Fct(std::span<const int32_t>(Q.Channels_Para_Fct.data(), 2560), 3);
  EXPECT_EQ(Q.Tgc_Start, 0) << "channel 3's vector holds the slope";
  EXPECT_EQ(Q.Tgc_End, 255);
  EXPECT_EQ(std::vector<int32_t>(Q.Channels_Para_Fct.begin(), Q.Channels_Para_Fct.begin() + 256), Channel_1)
      << "channel 1's vector untouched";

  // Loading a channel shows its TGC as the choice that stands for it.
  struct Case {
    int32_t Mode, End, Choice;
  };
  // Mode 1 gives choice 3 whatever the end value. In mode 0 the end value decides: 0 gives choice
  // 0, 255 gives choice 2, and a value in between such as 80 gives choice 1.
  for (const Case c : {Case{1, 100, 3}, Case{0, 0, 0}, Case{0, 255, 2}, Case{0, 80, 1}}) {
    Q.Tgc_Mode = c.Mode;
    Q.Tgc_End = c.End;
    Parameter::Write_Para_Fct(std::span<int32_t>(Q.Channels_Para_Fct.data(), 2560), 5);
    Enter("Btn_Channel", 5, &TMain_Debug::Btn_ChannelNewValue);
    EXPECT_EQ(Get<gui::Radio_Group>("Rg_Tgc_Values")->Item_Index(), c.Choice) << c.Mode << " " << c.End;
  }
}

// ---- Test modes ---------------------------------------------------------------------------------

TEST_F(Main_Debug_Test_Pages, RynE_IQ_Test_Lowers_Nprf_And_Ending_Keeps_The_Words) {
  Q.Nb_Gates = 500;
  Q.Nprf = 100;
  Q.Prf_Periode_us = 1234;
  Q.Measured_Data = Meas_Velocity;
  // Bits 27 to 29, 6 and 7 are set beforehand because starting the test must clear them; bits 5
  // and 3 are the ones it sets.
  Q.RynE_Mod_Fct1 = (7 << 27) | (1 << 6) | (1 << 7);
  Press("Btn_RynE_Show_IQ", &TMain_Debug::Btn_RynE_Show_IQChange_State);
  EXPECT_EQ(Q.Nprf, 30);
  EXPECT_EQ(Q.Acqui_IQ_Nprf, 30);
  EXPECT_EQ(Q.Acqui_IQ_Nb_Gates, 500);
  EXPECT_EQ(Q.RynE_Mod_Fct1, (1 << 5) | (1 << 3));
  EXPECT_EQ(Caption("Btn_RynE_Show_IQ"), "End test");
  EXPECT_FALSE(Visible("Btn_RynE_Test_DA"));
  EXPECT_TRUE(Visible("Grp_RynE_Test_IQ"));
  EXPECT_EQ(Q.IQ_Scale, 2000);

  // Alignment set during the test.
  Enter("Btn_Calage_DA", 7, &TMain_Debug::Btn_Calage_DANewValue);
  Enter("Btn_Tgc_End", 0x33, &TMain_Debug::Btn_Tgc_EndNewValue);
  Enter("Btn_Q_Stat", 0x444, &TMain_Debug::Btn_Q_StatNewValue);
  // Taken after the three entries and before the end. The alignment found during the test is the
  // point of running it, so ending must keep these words while it restores the other settings.
  const int32_t Words[] = {Q.RynE_Mod_Fct1, Q.RynE_Tgc_values, Q.RynE_DA_values};

  Q.Execution_Code = 0;
  Press("Btn_RynE_Show_IQ", &TMain_Debug::Btn_RynE_Show_IQChange_State);
  EXPECT_EQ(Q.RynE_Mod_Fct1, Words[0]);
  EXPECT_EQ(Q.RynE_Tgc_values, Words[1]);
  EXPECT_EQ(Q.RynE_DA_values, Words[2]);
  EXPECT_EQ(Q.Nprf, 100) << "the rest restored";
  EXPECT_EQ(Q.Prf_Periode_us, 1234);
  // Not a restoration: the test began with Meas_Velocity, but ending it goes to the Doppler
  // frequency.
  EXPECT_EQ(Q.Measured_Data, Meas_Doppler_Frequency);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  EXPECT_EQ(Caption("Btn_RynE_Show_IQ"), "Show IQ");
  EXPECT_TRUE(Visible("Btn_RynE_Test_DA"));
  EXPECT_FALSE(Visible("Grp_RynE_Test_IQ"));
}

TEST_F(Main_Debug_Test_Pages, RynE_Tests_Start_With_Their_Set_Up_And_End_Restored) {
  struct Case {
    const char* Button;
    void (TMain_Debug::*Handler)(gui::Control*);
    const char* Caption;
    int32_t Prf, Nb_Gates, Tgc_End;
    bool IQ_Groups_Shown;
  };
  // The numbers are those expected while the mode runs. Show IQ keeps the period, gates and TGC
  // end set below (2000, 40, 99), Test DA replaces all three, and the calibration replaces only
  // the period and the TGC end.
  const Case Cases[] = {
      {"Btn_RynE_Show_IQ", &TMain_Debug::Btn_RynE_Show_IQChange_State, "Show IQ", 2000, 40, 99, true},
      {"Btn_RynE_Test_DA", &TMain_Debug::Btn_RynE_Test_DAChange_State, "Test DA", 500, 500, 0, false},
      {"Btn_RynE_Calage_Sync", &TMain_Debug::Btn_RynE_Calage_SyncChange_State, "Test calage TGC - DA, Sync", 500, 40,
       255, true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Button);
    // The starting values are set again for each mode and mostly differ from what a mode sets.
    // Acqui_IQ_Nprf starts at 16 against an Nprf of 8, so the equality checked later has to be
    // produced by the handler.
    Q.Prf_Periode_us = 2000;
    Q.Nb_Gates = 40;
    Q.Nprf = 8;
    Q.Acqui_IQ_Nprf = 16;
    Q.Tgc_Mode = 1;
    Q.Tgc_Start = 1;
    Q.Tgc_End = 99;
    Q.Emission_Enable = 1;
    Q.Measured_Data = Meas_Velocity;
    Q.Cnt_DBG = 9;
    Q.Execution_Code = 0;
    Press(c.Button, c.Handler);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
    EXPECT_EQ(Q.Cnt_DBG, 0);
    EXPECT_EQ(Q.Measured_Data, Meas_IQ_Acquisition);
    EXPECT_EQ(Q.Prf_Periode_us, c.Prf);
    EXPECT_EQ(Q.Nb_Gates, c.Nb_Gates);
    EXPECT_EQ(Q.Tgc_End, c.Tgc_End);
    EXPECT_EQ(Q.Tgc_Mode, 0);
    EXPECT_EQ(Q.Emission_Enable, 0);
    EXPECT_EQ(Q.Acqui_IQ_Nb_Gates, Q.Nb_Gates);
    EXPECT_EQ(Q.Acqui_IQ_Nprf, Q.Nprf);
    EXPECT_EQ(Visible("Grp_RynE_IQ"), c.IQ_Groups_Shown);
    EXPECT_EQ(Visible("Grp_RynE_Tgc"), c.IQ_Groups_Shown);

    // The command is cleared between the two presses, otherwise the restart from the start would
    // hide a missing one at the end.
    Q.Execution_Code = 0;
    Press(c.Button, c.Handler);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
    EXPECT_EQ(Caption(c.Button), c.Caption);
    EXPECT_EQ(Q.Prf_Periode_us, 2000);
    EXPECT_EQ(Q.Nb_Gates, 40);
    EXPECT_EQ(Q.Tgc_End, 99);
    EXPECT_EQ(Q.Tgc_Mode, 1);
    EXPECT_EQ(Q.Emission_Enable, 1);
    EXPECT_EQ(Q.Measured_Data, Meas_Doppler_Frequency);
    // Test DA hid this group, so ending has to show it again; for the other two modes it was
    // visible throughout.
    EXPECT_TRUE(Visible("Grp_RynE_IQ"));
  }
}

TEST_F(Main_Debug_Test_Pages, RynC_Test_Modes_Post_And_Drive_The_Board) {
  Q.Ryn_Model = Model_RynC;
  Q.Freq_Emi = 4000;
  // With the low 16 bits all on, both the cleared and the kept bits can be seen: 0xFFFF masked
  // with 0x0BE7 and joined with 0x0400 gives 0x0FE7.
  Q.Execute_Reg = 0xFFFF;
  auto& app = gui::Application::Instance();

  // Show IQ: the front end set up, the execute register written, command 2;
  // ending it goes to the Doppler frequency with command 2.
  Press("Btn_RynC_Show_IQ", &TMain_Debug::Btn_RynC_Show_IQChange_State);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  EXPECT_EQ(Q.Measured_Data, Meas_IQ_Acquisition);
  EXPECT_EQ(Q.Nb_Gates, 500);
  EXPECT_EQ(Q.Execute_Reg, (0xFFFF & 0x0BE7) | 0x0400);
  EXPECT_EQ(link.Count("Ini_Analog_RynC"), 1);
  EXPECT_EQ(link.Count("Program_Exec_Reg"), 1);
  EXPECT_TRUE(std::ranges::all_of(Q.Tgc_Values, [](uint8_t b) { return b == 255; }));
  EXPECT_EQ(Caption("Btn_RynC_Show_IQ"), "End test");
  EXPECT_FALSE(Visible("Btn_RynC_Test_DDS"));
  EXPECT_TRUE(Visible("Grp_Tgc_Parameters"));
  // The expected position comes from the group above as it stands now, so the check holds for
  // other group heights too.
  const int Scale_Bottom = d->Find("Rg_IQ_Scale")->Top() + d->Find("Rg_IQ_Scale")->Height();
  EXPECT_EQ(d->Find("Rg_Gain_Ispac")->Top(), Scale_Bottom + 5) << "the groups 5 pixels apart";
  EXPECT_TRUE(app.Has_Idle_Handler()) << "the main loop armed";
  // Disarmed by hand, so that the main loop does not run here and a later check finds only a
  // handler armed by its own step.
  app.Set_Idle_Handler({});
  Q.Execution_Code = 0;
  Press("Btn_RynC_Show_IQ", &TMain_Debug::Btn_RynC_Show_IQChange_State);
  EXPECT_EQ(Q.Measured_Data, Meas_Doppler_Frequency);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  EXPECT_TRUE(Visible("Btn_RynC_Test_DDS"));
  EXPECT_FALSE(Visible("Grp_Tgc_Parameters"));

  // Test DDS: the loop stopped first; the board reset and the DDS program
  // booted only once no loop runs (the next idle call); ending posts 10.
  Q.Execution_Code = 0;
  // The calls of Show IQ are dropped, so the list compared below holds the DDS start alone.
  link.Calls.clear();
  Press("Btn_RynC_Test_DDS", &TMain_Debug::Btn_RynC_Test_DDSChange_State);
  EXPECT_EQ(Q.Execution_Code, Cmd_Stop_Loop);
  EXPECT_TRUE(link.Calls.empty()) << "nothing sent while the loop may still run";
  // The boot is left to the idle call, so the application loop is stepped until the first call
  // appears. The limit of 100 turns a boot that never comes into a failed check instead of an
  // endless test.
  for (int i = 0; i < 100 && link.Calls.empty(); ++i) app.Loop_Step();
  EXPECT_EQ(link.Calls, (std::vector<std::string>{"Reset_Proc_Board", "Run_Sharc_Fixe_DDS 16000000"}));
  EXPECT_TRUE(Visible("Grp_Freq_kHz"));
  Q.Execution_Code = 0;
  Press("Btn_RynC_Test_DDS", &TMain_Debug::Btn_RynC_Test_DDSChange_State);
  EXPECT_EQ(Q.Execution_Code, Cmd_Stop_Loop);
  EXPECT_EQ(Caption("Btn_RynC_Test_DDS"), "Test DDS");

  // Test TGC: ten slopes into the ten channels, command 2; "End test" posts
  // 10 and arms nothing, so the loop stays stopped.
  Q.Execution_Code = 0;
  Press("Btn_RynC_Test_TGC", &TMain_Debug::Btn_RynC_Test_TGCChange_State);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  EXPECT_EQ(Q.Measured_Data, Meas_Echo_Tgc);
  // After the start Q holds channel 1's slope, 25 to 255 - 25 = 230.
  EXPECT_EQ(Q.Tgc_Start, 25);
  EXPECT_EQ(Q.Tgc_End, 230);
  for (int32_t ch = 1; ch <= 10; ++ch) {
    // Reading a channel overwrites Q, so the pair checked belongs to ch. Start rises and end falls
    // by 25 per channel: channel 5 runs from 125 to 130, channel 6 already falls from 150 to 105,
    // and channel 10 goes from 250 to 5.
    Parameter::Read_Para_Fct(std::span<const int32_t>(Q.Channels_Para_Fct.data(), 2560), ch);
    EXPECT_EQ(Q.Tgc_Start, 25 * ch);
    EXPECT_EQ(Q.Tgc_End, 255 - 25 * ch);
  }
  EXPECT_EQ(Get<gui::Radio_Group>("Rg_Tgc_Values")->Item_Index(), 3);
  app.Set_Idle_Handler({});  // the loop took it
  Q.Execution_Code = 0;
  Press("Btn_RynC_Test_TGC", &TMain_Debug::Btn_RynC_Test_TGCChange_State);
  EXPECT_EQ(Q.Execution_Code, Cmd_Stop_Loop);
  EXPECT_FALSE(app.Has_Idle_Handler());
  EXPECT_TRUE(Visible("Btn_RynC_Show_IQ"));
}

TEST_F(Main_Debug_Test_Pages, Board_Tools_In_Simulation_Say_So) {
  Q.Ryn_Model = Model_RynC;
  Q.Simul = true;
  Press("Btn_RynC_Test_DDS", &TMain_Debug::Btn_RynC_Test_DDSChange_State);
  // The refusal has to leave no trace: Press had already switched the button on, so the handler
  // must set it back to off, with its caption unchanged and no command posted.
  EXPECT_EQ(messages, (std::vector<std::string>{"No instrument connected"}));
  EXPECT_EQ(Q.Execution_Code, 0);
  EXPECT_EQ(Caption("Btn_RynC_Test_DDS"), "Test DDS");
  EXPECT_EQ(Get<TNv_Button_V1>("Btn_RynC_Test_DDS")->Status(), Btn_Off);

  // Show IQ runs without the front-end writes.
  Press("Btn_RynC_Show_IQ", &TMain_Debug::Btn_RynC_Show_IQChange_State);
  // The second message tells of the board writes left out, but unlike Test DDS the mode still
  // starts and posts its restart.
  EXPECT_EQ(messages.size(), 2u);
  EXPECT_EQ(Q.Measured_Data, Meas_IQ_Acquisition);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  EXPECT_TRUE(link.Calls.empty());
}

TEST_F(Main_Debug_Test_Pages, A_Board_That_Fails_During_The_DDS_Boot_Is_Reported) {
  Q.Ryn_Model = Model_RynC;
  auto& app = gui::Application::Instance();
  std::vector<std::string> Reported;
  app.Set_Exception_Reporter([&](const std::string& m) { Reported.push_back(m); });
  // The reset is the first step of the boot, so a fault there must keep the DDS program from being
  // started.
  link.Script_Fault("Reset_Proc_Board", quor_test::TUsb_Fault::Driver);
  Press("Btn_RynC_Test_DDS", &TMain_Debug::Btn_RynC_Test_DDSChange_State);
  for (int i = 0; i < 100 && Reported.empty(); ++i) app.Loop_Step();
  // The reporter refers to the local list and TearDown does not remove it, so it is taken out
  // before the list goes out of scope.
  app.Set_Exception_Reporter({});
  EXPECT_EQ(Reported.size(), 1u);
  EXPECT_EQ(link.Count("Run_Sharc_Fixe_DDS"), 0);
  EXPECT_FALSE(app.Has_Idle_Handler()) << "tried once, not again at every idle";
}

// ---- Mirror -------------------------------------------------------------------------------------

TEST_F(Main_Debug_Test_Pages, Refresh_Writes_The_Controls_Without_Firing_Them) {
  // The real handlers are replaced by a counter. A refresh that fired them would post commands and
  // write back values while it is only meant to display them.
  int Fired = 0;
  for (const char* n : {"Rg_Emitting_Freq", "Rg_Tgc_Mode", "Rg_Tgc_Mode_X", "Rg_IQ_Scale", "Rg_IQ_Scale_E",
                        "Rg_Emission", "Rg_Gain_Ispac", "Rg_Exec_Gain_Ispac", "Rg_Exec_Show"})
    Get<gui::Radio_Group>(n)->OnClick = [&](gui::Control*) { ++Fired; };
  Get<gui::Check_Box>("Chk_Cal_Active")->OnClick = [&](gui::Control*) { ++Fired; };
  Get<TNv_Value_Button_V1>("Btn_Calage_DA_X")->OnNewValue = [&](gui::Control*) { ++Fired; };
  Get<TNv_Value_Button_V1>("Btn_Exec_Freq_KHz")->OnNewValue = [&](gui::Control*) { ++Fired; };
  Q.Div_Freq_Demod = 50;
  Q.Tgc_Mode = 3;
  Q.IQ_Scale = 500;
  Q.Emission_Enable = 1;
  Q.Gain_ispPAC = 2;
  // Bit 0 stands behind Chk_Cal_Active and the field from bit 20 behind the DA alignment, so one
  // word feeds a check box and a value button, each on two pages.
  Q.RynE_Mod_Fct1 = 1 | (12 << 20);
  Q.Current_Channel = 3;
  Q.Execution_Code = 0;
  Affi_Ryn::Update_Button_Value();
  EXPECT_EQ(Fired, 0);
  EXPECT_EQ(Q.Execution_Code, 0);
  // Items are positions, not values: divider 50 is the fourth entry of the frequency list, so item
  // 3, and TGC mode 3 is shown as item 2.
  EXPECT_EQ(Get<gui::Radio_Group>("Rg_Emitting_Freq")->Item_Index(), 3);
  EXPECT_EQ(Get<gui::Radio_Group>("Rg_Tgc_Mode")->Item_Index(), 2);
  EXPECT_EQ(Get<gui::Radio_Group>("Rg_Tgc_Mode_X")->Item_Index(), 2);
  EXPECT_EQ(Get<gui::Radio_Group>("Rg_IQ_Scale")->Item_Index(), 2);
  EXPECT_EQ(Get<gui::Radio_Group>("Rg_IQ_Scale_E")->Item_Index(), 2);
  EXPECT_EQ(Get<gui::Radio_Group>("Rg_Emission")->Item_Index(), 1);
  EXPECT_EQ(Get<gui::Radio_Group>("Rg_Gain_Ispac")->Item_Index(), 2);
  EXPECT_EQ(Get<gui::Radio_Group>("Rg_Exec_Gain_Ispac")->Item_Index(), 2) << "the Exec page's copy";
  EXPECT_DOUBLE_EQ(Get<TNv_Value_Button_V1>("Btn_Exec_Freq_KHz")->Value(),
                   Get<TNv_Value_Button_V1>("Btn_Emi_kHz")->Value());
  EXPECT_TRUE(Get<gui::Check_Box>("Chk_Cal_Active")->Checked());
  EXPECT_TRUE(Get<gui::Check_Box>("Chk_Cal_Active_X")->Checked());
  EXPECT_EQ(Get<TNv_Value_Button_V1>("Btn_Calage_DA_X")->IntValue(), 12);
  EXPECT_EQ(Get<TNv_Button_V1>("Btn_RynE_Channel_3")->Status(), Btn_On);
  EXPECT_EQ(Get<TNv_Button_V1>("Btn_RynE_Channel_1")->Status(), Btn_Off);

  // A divider without an item must clear the selection; keeping item 3 from the first refresh
  // would show a wrong frequency.
  Q.Div_Freq_Demod = 80;  // not on the scale
  Affi_Ryn::Update_Button_Value();
  EXPECT_EQ(Get<gui::Radio_Group>("Rg_Emitting_Freq")->Item_Index(), -1);
}

// ---- Emitting frequency -------------------------------------------------------------------------

TEST_F(Main_Debug_Test_Pages, Emitting_Frequency_Items) {
  // 10 MHz keeps divider 12 (16.7 MHz).
  const int32_t Dividers[] = {400, 200, 100, 50, 32, 24, 12};
  // These are 200000 / divider, rounded: 200000 / 24 gives 8333 and 200000 / 12 gives 16667. The
  // tolerance of 1 kHz covers the rounding and the frequency steps.
  const int32_t Freq_kHz[] = {500, 1000, 2000, 4000, 6250, 8333, 16667};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    Choose("Rg_Emitting_Freq", i, &TMain_Debug::Rg_Emitting_FreqClick);
    EXPECT_EQ(Q.Div_Freq_Demod, Dividers[i]);
    EXPECT_NEAR(Q.Freq_Emi, Freq_kHz[i], 1) << "then kept on the instrument's frequency steps";
  }
}

}  // namespace
