// The automatic TGC on scripted echoes through the fake instrument: the
// sound-speed gain search on both generations, the cell-by-cell search (its
// correction, clamps, power lowering, tries, stepped display) and the 2D/3D
// receivers' saturation loop, with what each puts back after a failed read.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/Auto_Tgc.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Compute.h"
#include "engine/Error_Codes.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Result_Block.h"
#include "engine/Uti_Profile.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Memory.h"
#include "support/engine/Engine_Test_Environment.h"
#include "support/engine/Fake_Instrument.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"

namespace {

using quor_test::Fake_Instrument;
using quor_test::TUsb_Fault;
using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::string>;

constexpr int32_t Gates = 100;

// A run of gates From..To (from 1) at one echo byte.
struct Run {
  int32_t From, To;
  uint8_t Level;
};
// The echo bytes of the gates: Base everywhere but in the runs.
Bytes Echo(uint8_t Base, std::initializer_list<Run> Runs = {}) {
  Bytes b(Gates, Base);
  for (const Run& r : Runs)
    for (int32_t g = r.From; g <= r.To; ++g) b[g - 1] = r.Level;
  return b;
}

// The instrument's result reads: each scripted read delivers one result
// whose first bytes are its echo, or fails with its code. The byte count of
// each read of the older models is kept.
struct Echo_Reader : Result_Block::TResult_Reader {
  struct TRead {
    int32_t Result;
    Bytes Data;
  };
  std::deque<TRead> Reads;
  std::vector<int32_t> Bytes_Asked;

  void Add(const Bytes& Data, int32_t Times = 1) {
    for (int32_t i = 0; i < Times; ++i) Reads.push_back({1, Data});
  }
  void Fail(int32_t Result) { Reads.push_back({Result, {}}); }

  int32_t Read_Result_ADSP21262(int32_t Bytes_Pro_Transfert, int32_t, bool& Clear_FiFo_Flg) override {
    Bytes_Asked.push_back(Bytes_Pro_Transfert);
    EXPECT_TRUE(Clear_FiFo_Flg);
    return Next();
  }
  int32_t Read_Result_ADSP21488() override { return Next(); }

 private:
  int32_t Next() {
    if (Reads.empty()) {
      ADD_FAILURE() << "a read that was not scripted";
      return Err_DSP_TimeOut;
    }
    const TRead r = Reads.front();
    Reads.pop_front();
    std::copy(r.Data.begin(), r.Data.end(), Q.Tmp_Profile_Data.begin());
    return r.Result;
  }
};

class Auto_Tgc_Test : public ::testing::Test {
 protected:
  quor_test::Temp_Program_Dir Dir;
  // Each reading of the clock moves 1 ms: the pauses pass at once.
  quor_test::Engine_Test_Environment Env{{.Clock_Step_ns = 1'000'000, .Waiting_Timer = true}};
  Fake_Instrument Instrument;
  Echo_Reader Reader;
  Strings Window;                    // what the searches asked of the window
  std::vector<int32_t> Gains;        // cell 1 at each load of a channel's TGC memory
  std::function<void()> On_Messages;  // runs at each message processing

  void SetUp() override {
    Instrument.Reader = &Reader;
    TMain_Window_Services& w = Main_Window_Services();
    w.Ryn_Plot_Ini_Quor_Curves = [this](int32_t& First_Curve, int32_t Channel) {
      Window.push_back("Ryn_Plot_Ini_Quor_Curves " + std::to_string(First_Curve) + " " + std::to_string(Channel) +
                       " mode " + std::to_string(Q.Measured_Data));
      First_Curve += 2;
    };
    w.Draw_Curve_On = [this](int32_t Curve, int32_t Plot, int32_t No) {
      Window.push_back("Draw_Curve_On " + std::to_string(Curve) + " " + std::to_string(Plot) + " " +
                       std::to_string(No));
    };
    w.Process_Messages = [this] {
      Window.push_back("Process_Messages");
      if (On_Messages) On_Messages();
    };
    w.Remove_All_Cursors = [this] { Window.push_back("Remove_All_Cursors"); };
    w.Add_Cursor = [this](int32_t Curve, int32_t Gate) {
      Window.push_back("Add_Cursor " + std::to_string(Curve) + " " + std::to_string(Gate));
    };
    for (int32_t i = 0; i < 20; ++i)
      Instrument.Script("Fill_RAM_TGC", {TUsb_Fault::None, 0, [this] { Gains.push_back(Q.Tgc_Values[0]); }});
    Set_Model(Model_RynC);
  }

  void TearDown() override {
    if (Q.Ptr_Mem_Pro_Base != nullptr)
      os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    Reset_Quor_Data();
  }

  // 100 gates whose TGC cell c is gate c; the cells 1 to 100 in use, at 200.
  static void Set_Model(int32_t Model) {
    Q.Ryn_Model = Q.Ryn_Model_Connected = Model;
    Q.Simul = false;
    Q.Current_Channel = 1;
    Q.Nb_Gates = Gates;
    // Older models: the A/D and the TGC latch at the same rate from sample 0;
    // RynE: a gate of 4 samples.
    Q.Skip_Gate = Model < Model_RynE ? 0 : 3;
    Q.Indice_First_Gate = 0;
    Q.Freq_AD = 1000;
    Q.Freq_Latch_Tgc_kHz = 1000;
    Q.Retard_analog_ns = 0;
    Q.Idep_Tgc = 1;
    Q.Ifin_Tgc = Gates;
    Q.Tgc_Values.Fill(200);
    Q.Channels_Tgc.Fill(0);
    Q.US_Power_Level = 0;
    Q.Execute_Reg = 0x418;
    Q.Trigger_Mode = 0;
    Q.Measured_Data = Meas_Velocity;
    Q.Nprf = 64;
    Q.Module_Scale = 1000;
    Q.Nb_Pro_DMA = 4;
    Q.Sharc_Nbytes_To_Read = Gates + Result_Block::Nb_Add_bytes_In_ADSP21262;
    Q.Tmp_Profile_Data.assign(4096, 0);
  }

  std::string Log() const { return Dir.Read("Error_Log.txt"); }
  Strings Device_Calls() const { return Instrument.Calls_Without({"Fill_RAM_TGC", "Program_Exec_Reg"}); }
};

// ---- Sound speed, older models ------------------------------------------------------------------------

struct Bisection_Case {
  const char* Name;
  std::vector<Bytes> Echoes;
  int32_t Result;
  std::vector<int32_t> Gains;  // the uniform gain loaded after each round
};

TEST_F(Auto_Tgc_Test, Sound_Speed_Search_Bisects_The_Gain_Between_Saturated_And_Too_Weak) {
  const Bytes weak = Echo(50), saturated = Echo(50, {{40, 45, 210}}), found = Echo(20, {{30, 40, 150}});
  const std::vector<Bisection_Case> cases = {
      {"too weak at full gain", {weak}, 1, {}},
      {"saturated, too weak, found", {saturated, weak, found}, 0, {127, 190}},
      {"found at once", {found}, 0, {}},
      // Halved down to the lowest gain: the search cannot be refined further.
      {"always saturated", std::vector<Bytes>(8, saturated), 2, {127, 63, 31, 15, 7, 3, 1}},
      {"raised until it cannot move", {saturated, weak, weak, weak, weak, weak, weak, weak}, 2,
       {127, 190, 221, 236, 243, 246, 247}},
  };
  for (const Bisection_Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Set_Model(Model_RynC);
    Instrument.Calls.clear();
    Gains.clear();
    Reader.Bytes_Asked.clear();
    for (const Bytes& e : c.Echoes) Reader.Add(e);

    EXPECT_EQ(Auto_Tgc::Define_Tgc_For_Sound_Speed_Measurement(), c.Result);
    EXPECT_TRUE(Reader.Reads.empty());
    EXPECT_EQ(Gains, c.Gains);
    EXPECT_EQ(Q.US_Power_Level, 0);
    EXPECT_EQ(Reader.Bytes_Asked, std::vector<int32_t>(c.Echoes.size(), Q.Sharc_Nbytes_To_Read));
    // The DSP program runs on while the gain changes; the register goes out
    // again after each new gain.
    const int32_t rounds = static_cast<int32_t>(c.Gains.size());
    EXPECT_EQ(Instrument.Count("Run_Sharc_Sound_Speed"), 1);
    EXPECT_EQ(Instrument.Count("Program_Exec_Reg"), 1 + rounds);
    EXPECT_EQ(Instrument.Count("Fill_RAM_TGC"), rounds);
    EXPECT_EQ(Q.Execute_Reg & 0x418, 0x418);
    EXPECT_TRUE(Bit_Words::Test_Bit(Q.Trigger_Mode, Bit_Words::Trig_Auto_Tgc_Running_Bit));
    if (!c.Gains.empty()) {
      EXPECT_EQ(Q.Tgc_Values[Gates - 1], c.Gains.back());
      EXPECT_EQ(Q.Tgc_Values[Gates], 200);  // beyond the cells in use
    }
  }
  // The first round runs at full gain on every cell in use.
  Set_Model(Model_RynC);
  Instrument.Calls.clear();
  Reader.Add(weak);
  Auto_Tgc::Define_Tgc_For_Sound_Speed_Measurement();
  EXPECT_EQ(Device_Calls(), (Strings{"Ini_Analog_RynC", "Run_Sharc_Sound_Speed", "USB_Purge_Input_Buffer",
                                     "Read_Result_ADSP21262"}));
  EXPECT_EQ(Q.Tgc_Values[0], 255);
  EXPECT_EQ(Q.Tgc_Values[Gates - 1], 255);
}

struct Echo_Depth_Case {
  const char* Name;
  Bytes Echo;
  int32_t Middle_Gate;
};

TEST_F(Auto_Tgc_Test, Sound_Speed_Depth_Is_The_Middle_Of_The_Echo) {
  const std::vector<Echo_Depth_Case> cases = {
      {"an echo inside the gates", Echo(20, {{30, 40, 150}}), 35},
      // A byte at 100 before the echo is not its start when a larger one exceeds 100.
      {"a gate at 100 before the echo", Echo(20, {{5, 5, 100}, {20, 29, 120}}), 25},
      // No gate exceeds 100: the echo starts at the first gate at 100.
      {"largest exactly 100", Echo(20, {{10, 19, 100}}), 15},
      {"echo up to the last gate", Echo(20, {{91, 100, 150}}), 95},
      {"echo on the last gate alone", Echo(20, {{100, 100, 150}}), 100},
      {"echo on the first gate alone", Echo(20, {{1, 1, 199}}), 1},
  };
  for (const Echo_Depth_Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Set_Model(Model_RynD);
    Q.Skip_Gate = 1;
    Q.Sound_Speed = 1480;
    Q.Indice_First_Gate = 40;
    Q.Sound_Speed_Depth_Echo_Max = -1;
    Reader.Add(c.Echo);
    EXPECT_EQ(Auto_Tgc::Define_Tgc_For_Sound_Speed_Measurement(), 0);
    EXPECT_DOUBLE_EQ(Q.Sound_Speed_Depth_Echo_Max, Compute::No_Gate_To_Depth_mm(c.Middle_Gate, 1));
  }
}

struct Failed_Read_Case {
  const char* Name;
  int32_t Read;
  int32_t Result;
};

TEST_F(Auto_Tgc_Test, Sound_Speed_Search_Ends_With_A_Failed_Read_And_Logs_It) {
  const std::vector<Failed_Read_Case> cases = {
      {"late result", Err_DSP_TimeOut, Err_DSP_TimeOut},
      {"a command arrived", Err_Interrupted, Err_Interrupted},
      // No result is never a gain found.
      {"no result", 0, Err_DSP_TimeOut},
  };
  for (const Failed_Read_Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Dir.Write("Error_Log.txt", "");
    Set_Model(Model_RynC);
    Reader.Add(Echo(210));
    Reader.Fail(c.Read);
    EXPECT_EQ(Auto_Tgc::Define_Tgc_For_Sound_Speed_Measurement(), c.Result);
    EXPECT_EQ(Q.Nb_Available_Profiles, c.Read);
    EXPECT_NE(Log().find("Err code = 0  In Define_Tgc_For_Sound_Speed_Measurement at line 73"), std::string::npos);
  }
}

TEST_F(Auto_Tgc_Test, A_Result_Shorter_Than_The_Gates_Reads_As_Silence_Beyond_It) {
  Q.Tmp_Profile_Data.assign(10, 0);
  Reader.Add(Bytes(10, 150));
  EXPECT_EQ(Auto_Tgc::Define_Tgc_For_Sound_Speed_Measurement(), 0);
  // The echo holds gates 1 to 10; silence after them.
  EXPECT_DOUBLE_EQ(Q.Sound_Speed_Depth_Echo_Max, Compute::No_Gate_To_Depth_mm(6, 0));
}

// ---- Sound speed, RynE -----------------------------------------------------------------------------------

struct Dsp_Status_Case {
  const char* Name;
  Bytes Answer;
  int32_t Result;
  bool Applied;
};

TEST_F(Auto_Tgc_Test, RynE_Sound_Speed_Takes_The_Gain_And_First_Gate_Of_Its_Dsp) {
  const std::vector<Dsp_Status_Case> cases = {
      {"status 0: no echo", {0, 99, 0x10, 0x02}, 1, false},
      {"status 1: stopped", {1, 99, 0x10, 0x02}, Err_Interrupted, false},
      {"status 2: found", {2, 173, 0x10, 0x02}, 0, true},
      {"status 3: found", {3, 88, 0xFF, 0xFF}, 0, true},
  };
  for (const Dsp_Status_Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Set_Model(Model_RynE);
    Parameter::Read_Default_Parameters_Fct();
    Q.Ryn_Model = Q.Ryn_Model_Connected = Model_RynE;
    Q.Simul = false;
    Q.Current_Channel = 2;
    Q.Measured_Data = Meas_Sound_Speed;
    Q.Sound_Speed_Mode_Fct = 0;
    Parameter::Compute_Para();
    Q.Nbytes_By_Profile = Uti::Fixe_Nb_Bytes_By_Profile();
    ASSERT_EQ(Uti::Allocate_memory(int64_t{Q.Nbytes_By_Profile} * 4), 0);
    Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base + Q.Nbytes_By_Profile;  // left elsewhere by a previous run
    Q.No_Block = 3;
    const int32_t first_gate = Q.Indice_First_Gate, gates = Q.Nb_Gates, idep = Q.Idep_Tgc;
    Q.RynE_Tgc_values = 0x1234;
    Instrument.Calls.clear();
    Window.clear();
    Reader.Add(c.Answer);

    EXPECT_EQ(Auto_Tgc::Define_Tgc_For_Sound_Speed_Measurement(), c.Result);
    EXPECT_EQ(Instrument.Calls, (Strings{"Ini_Analog_RynE", "Run_Sharc_Sound_Speed", "Read_Result_ADSP21488"}));
    // The search's DSP took its table at full gain from the channel.
    EXPECT_EQ(Q.Channels_Tgc[2048 + idep - 1], 255);
    // The one profile went to an empty first block.
    EXPECT_EQ(Q.Ptr_Mem_Pro, Q.Ptr_Mem_Pro_Base);
    EXPECT_EQ(Q.No_Block, 1);
    EXPECT_EQ(Q.Block_Info[1].Start_Address, Q.Ptr_Mem_Pro_Base);
    EXPECT_EQ(Q.Block_Info[2].Start_Address, nullptr);
    if (c.Applied) {
      EXPECT_EQ(Q.Tgc_Start, c.Answer[1]);
      EXPECT_EQ(Q.RynE_Tgc_values, 0x1200 | c.Answer[1]);
      EXPECT_EQ(Q.Indice_First_Gate, c.Answer[2] | (c.Answer[3] << 8));
      EXPECT_EQ(Q.Skip_Gate, 0);
      EXPECT_EQ(Q.Nb_Gates, 100);
      EXPECT_TRUE(Q.Show_Cursors);
      EXPECT_EQ(Window, (Strings{"Remove_All_Cursors", "Add_Cursor 1 50"}));
    } else {
      EXPECT_EQ(Q.Tgc_Start, 255);
      EXPECT_EQ(Q.RynE_Tgc_values, 0x12FF);
      EXPECT_EQ(Q.Indice_First_Gate, first_gate);
      EXPECT_EQ(Q.Nb_Gates, gates);
      EXPECT_TRUE(Window.empty());
    }
    os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    Q.Ptr_Mem_Pro_Base = Q.Ptr_Mem_Pro_Max = Q.Ptr_Mem_Pro = nullptr;
  }
}

TEST_F(Auto_Tgc_Test, RynE_Sound_Speed_Without_A_Result_Finds_No_Echo) {
  Set_Model(Model_RynE);
  Parameter::Read_Default_Parameters_Fct();
  Q.Ryn_Model = Q.Ryn_Model_Connected = Model_RynE;
  Q.Measured_Data = Meas_Sound_Speed;
  Parameter::Compute_Para();
  Q.Nbytes_By_Profile = Uti::Fixe_Nb_Bytes_By_Profile();
  ASSERT_EQ(Uti::Allocate_memory(int64_t{Q.Nbytes_By_Profile} * 4), 0);
  Reader.Reads.push_back({0, {}});
  EXPECT_EQ(Auto_Tgc::Define_Tgc_For_Sound_Speed_Measurement(), 1);
  Reader.Fail(Err_DSP_TimeOut);
  EXPECT_EQ(Auto_Tgc::Define_Tgc_For_Sound_Speed_Measurement(), Err_DSP_TimeOut);
}

// ---- Cell by cell ------------------------------------------------------------------------------------------

TEST_F(Auto_Tgc_Test, Cell_By_Cell_Moves_Each_Cell_Toward_The_Target_Within_A_Byte) {
  // First round: gates 1-40 clip (mean 255: 45 bytes less, about 14 dB),
  // gates 41-60 at the target, 61-70 weak (1: up past 255), 71-80 silent
  // (255), 81-100 at the target. Cells 1-5 start low enough to pass 0.
  Q.Tgc_Values.Fill(200);
  for (int32_t c = 1; c <= 5; ++c) Q.Tgc_Values[c - 1] = 20;
  Reader.Add(Echo(50, {{1, 40, 255}, {61, 70, 1}, {71, 80, 0}}));
  Reader.Add(Echo(50));
  Q.Channels_Tgc.Fill(7);

  EXPECT_EQ(Auto_Tgc::Auto_Define_Tgc_1(50), 0);

  auto cell = [](int32_t c) { return static_cast<int32_t>(Q.Tgc_Values[c - 1]); };
  EXPECT_EQ(cell(3), 0);          // 20 - 45
  EXPECT_EQ(cell(10), 200 - 45);  // Round(log10(50/255) x 63.75) = -45
  EXPECT_EQ(cell(39), 155);
  EXPECT_EQ(cell(40), 200 - 31);  // gates 40 and 41: mean 152.5
  EXPECT_EQ(cell(50), 200);       // at the target
  EXPECT_EQ(cell(65), 255);       // 200 + 108
  EXPECT_EQ(cell(75), 255);       // a silent mean
  EXPECT_EQ(cell(99), 200);       // its second gate would be the last: its first alone
  EXPECT_EQ(cell(100), 200);      // at the last gate: the cell before it
  EXPECT_EQ(cell(101), 0);        // after the cells in use
  EXPECT_EQ(cell(102), 200);
  // The TGC ends in the channel.
  EXPECT_EQ(Q.Channels_Tgc[9], 155);
  EXPECT_EQ(Q.Channels_Tgc[2048], 7);
  EXPECT_EQ(Gains, (std::vector<int32_t>{0}));
  EXPECT_EQ(Reader.Bytes_Asked, (std::vector<int32_t>{106, 106}));
}

TEST_F(Auto_Tgc_Test, Cell_By_Cell_Copies_The_First_Cell_In_Use_Before_It_And_Leaves_Cell_1_Past_The_Gates) {
  // Cells 1-9 come before the gates: they take the first cell in use.
  Q.Idep_Tgc = 10;
  Reader.Add(Echo(255));
  Reader.Add(Echo(50));
  EXPECT_EQ(Auto_Tgc::Auto_Define_Tgc_1(50), 0);
  EXPECT_EQ(Q.Tgc_Values[0], 155);
  EXPECT_EQ(Q.Tgc_Values[8], 155);

  // No gate at all: the first cell has no cell before it and stays.
  Set_Model(Model_RynC);
  Q.Nb_Gates = 1;
  Q.Tgc_Values[0] = 77;
  Reader.Add(Bytes{255});
  Reader.Add(Bytes{50});
  EXPECT_EQ(Auto_Tgc::Auto_Define_Tgc_1(50), 0);
  EXPECT_EQ(Q.Tgc_Values[0], 77);
  EXPECT_EQ(Q.Tgc_Values[1], 77);
}

TEST_F(Auto_Tgc_Test, Cell_By_Cell_Without_A_Clipped_Gate_Leaves_The_Tgc_After_One_Read) {
  for (int32_t model : {Model_RynC, Model_RynE}) {
    SCOPED_TRACE(model);
    Set_Model(model);
    Instrument.Calls.clear();
    Reader.Add(Echo(254));
    EXPECT_EQ(Auto_Tgc::Auto_Define_Tgc_1(50), 0);
    EXPECT_EQ(Instrument.Calls,
              (Strings{"Run_Sharc_Fdop", model < Model_RynE ? "Read_Result_ADSP21262" : "Read_Result_ADSP21488"}));
    for (int32_t c = 1; c <= 2048; ++c) ASSERT_EQ(Q.Tgc_Values[c - 1], 200) << c;
    EXPECT_EQ(Q.Channels_Tgc[0], 200);
    EXPECT_EQ(Q.Quor_Curves[1].Y[Gates], 254);  // the echo in the first curve
  }
}

TEST_F(Auto_Tgc_Test, Cell_By_Cell_Runs_With_Its_Own_Setup_And_Puts_Every_Value_Back) {
  for (int32_t model : {Model_RynC, Model_RynE}) {
    SCOPED_TRACE(model);
    Set_Model(model);
    Parameter::Write_Para_Fct_And_Tgc(1);
    Q.Trigger_Mode = Bit_Words::Set_Bit(0x80, Bit_Words::Trig_On_Bit);
    std::vector<Strings> seen;  // at each DSP start
    auto look = [&] {
      const int32_t* v = &Q.Channels_Para_Fct[0];
      seen.push_back({std::to_string(Q.Measured_Data), std::to_string(Q.Nprf), std::to_string(Q.Module_Scale),
                      std::to_string(Q.Nb_Pro_DMA), std::to_string(Q.Trigger_Mode), std::to_string(v[31]),
                      std::to_string(v[14]), std::to_string(v[21]), std::to_string(v[60]),
                      std::to_string(Q.Channels_Tgc[0])});
    };
    // The older models start the DSP once, the RynE again after each round.
    for (int32_t i = 0; i < (model < Model_RynE ? 1 : 2); ++i)
      Instrument.Script("Run_Sharc_Fdop", {TUsb_Fault::None, 0, look});
    Reader.Add(Echo(255));
    Reader.Add(Echo(50));

    EXPECT_EQ(Auto_Tgc::Auto_Define_Tgc_1(50), 0);

    // The search's rounds: the echo with the TGC, 16 emissions, full scale, one
    // profile per transfer, no trigger; the RynE's DSP reads them in the
    // channel's vector, and its TGC there after each round.
    const Strings search = {"35", "16", "2048", "1", "128"};
    ASSERT_EQ(seen.size(), model < Model_RynE ? 1u : 2u);
    EXPECT_EQ(Strings(seen[0].begin(), seen[0].begin() + 5), search);
    if (model >= Model_RynE) {
      EXPECT_EQ(Strings(seen[0].begin() + 5, seen[0].begin() + 9), (Strings{"35", "16", "2048", "1"}));
      EXPECT_EQ(seen[1][9], "155");
    }
    EXPECT_EQ(Q.Measured_Data, Meas_Velocity);
    EXPECT_EQ(Q.Nprf, 64);
    EXPECT_EQ(Q.Module_Scale, 1000);
    EXPECT_EQ(Q.Nb_Pro_DMA, 4);
    EXPECT_EQ(Q.Trigger_Mode, 0x82);
    EXPECT_EQ(Q.No_Profile, 1);
    if (model >= Model_RynE) {
      EXPECT_EQ(Q.Channels_Para_Fct[31], Meas_Velocity);
      EXPECT_EQ(Q.Channels_Para_Fct[14], 64);
      EXPECT_EQ(Q.Channels_Para_Fct[21], 1000);
      EXPECT_EQ(Q.Channels_Para_Fct[60], 4);
    }
  }
}

struct Power_Case {
  const char* Name;
  int32_t Model;
  int32_t Level;
  Strings Calls;
};

TEST_F(Auto_Tgc_Test, Cell_By_Cell_Lowers_The_Power_While_The_Deeper_Half_Clips) {
  // More than a tenth of gates 50-100 at 250 or more, three times; then quiet.
  const Bytes deep = Echo(50, {{50, 100, 250}});
  const std::vector<Power_Case> cases = {
      {"RynC from level 2", Model_RynC, 2,
       {"Run_Sharc_Fdop", "Read_Result_ADSP21262", "Program_Exec_Reg $518", "Program_Exec_Reg $518",
        "Read_Result_ADSP21262", "Program_Exec_Reg $598", "Program_Exec_Reg $598", "Read_Result_ADSP21262",
        "Fill_RAM_TGC 1", "Program_Exec_Reg $598", "Read_Result_ADSP21262"}},
      {"RynE from level 1", Model_RynE, 1,
       {"Run_Sharc_Fdop", "Read_Result_ADSP21488", "Ini_Analog_RynE", "Run_Sharc_Fdop", "Read_Result_ADSP21488",
        "Run_Sharc_Fdop", "Read_Result_ADSP21488"}},
  };
  for (const Power_Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Set_Model(c.Model);
    Q.US_Power_Level = c.Level;
    Instrument.Calls.clear();
    Bytes clipped = deep;
    clipped[60] = 255;  // one gate clips: the search goes on
    Reader.Add(clipped, c.Level + 1);
    Reader.Add(Echo(50));
    EXPECT_EQ(Auto_Tgc::Auto_Define_Tgc_1(50), 0);
    EXPECT_EQ(Instrument.Calls, c.Calls);
    EXPECT_EQ(Q.US_Power_Level, 0);
    EXPECT_TRUE(Reader.Reads.empty());
  }
  // A tenth exactly keeps the power.
  Set_Model(Model_RynC);
  Q.US_Power_Level = 2;
  Reader.Add(Echo(50, {{91, 100, 255}}));
  Reader.Add(Echo(50));
  EXPECT_EQ(Auto_Tgc::Auto_Define_Tgc_1(50), 0);
  EXPECT_EQ(Q.US_Power_Level, 2);
}

TEST_F(Auto_Tgc_Test, Cell_By_Cell_Ends_When_Its_Tries_Are_Used_Up) {
  Reader.Add(Echo(255), 11);
  EXPECT_EQ(Auto_Tgc::Auto_Define_Tgc_1(50), 0);
  EXPECT_TRUE(Reader.Reads.empty());
  EXPECT_EQ(Instrument.Count("Read_Result_ADSP21262"), 11);
  // Ten rounds of 45 bytes less each, down to 0.
  EXPECT_EQ(Gains, (std::vector<int32_t>{155, 110, 65, 20, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Q.Channels_Tgc[0], 0);
}

TEST_F(Auto_Tgc_Test, Cell_By_Cell_Puts_Its_Values_Back_After_A_Failed_Read_Or_A_Usb_Error) {
  for (int32_t model : {Model_RynC, Model_RynE}) {
    for (int32_t failure : {Err_DSP_TimeOut, Err_Interrupted, 0}) {
      SCOPED_TRACE(std::to_string(model) + " " + std::to_string(failure));
      Dir.Write("Error_Log.txt", "");
      Set_Model(model);
      Q.Trigger_Mode = 0x82;
      Reader.Add(Echo(255));
      Reader.Fail(failure);
      EXPECT_EQ(Auto_Tgc::Auto_Define_Tgc_1(50), failure == 0 ? Err_DSP_TimeOut : failure);
      EXPECT_EQ(Q.Measured_Data, Meas_Velocity);
      EXPECT_EQ(Q.Nprf, 64);
      EXPECT_EQ(Q.Module_Scale, 1000);
      EXPECT_EQ(Q.Nb_Pro_DMA, 4);
      EXPECT_EQ(Q.Trigger_Mode, 0x82);
      EXPECT_EQ(Q.Channels_Tgc[0], 155);  // the round before the failure is kept
      EXPECT_NE(Log().find("Err code = 0  In Auto_Define_Tgc_1 at line 244"), std::string::npos);
    }
  }
  // A USB error raises through the search, which puts its values back too.
  Set_Model(Model_RynC);
  Reader.Add(Echo(255));
  Instrument.Script_Fault("Program_Exec_Reg", TUsb_Fault::Driver);
  EXPECT_THROW(Auto_Tgc::Auto_Define_Tgc_1(50), EUSB_Driver_Error);
  EXPECT_EQ(Q.Measured_Data, Meas_Velocity);
  EXPECT_EQ(Q.Nprf, 64);
}

class Auto_Tgc_Window_Test : public Auto_Tgc_Test, public gui::test::With_Application {};

TEST_F(Auto_Tgc_Window_Test, Stepped_Display_Shows_Each_Round_And_Waits_For_Continue) {
  Q.Show_Auto_TGC_Setup = true;
  Q.Tgc_Values[1] = 0;
  int32_t rounds = 0;
  On_Messages = [&] {
    // Continue on the third message processing of each round.
    if (++rounds % 3 == 0) Q.Continue_Pgm = true;
  };
  Reader.Add(Echo(255));
  Reader.Add(Echo(50, {{3, 3, 255}}));
  Reader.Add(Echo(50));
  EXPECT_EQ(Auto_Tgc::Auto_Define_Tgc_1(50), 0);

  const Strings round = {"Draw_Curve_On 1 1 1", "Draw_Curve_On 2 2 1", "Process_Messages", "Process_Messages",
                         "Process_Messages"};
  Strings expected = {"Ryn_Plot_Ini_Quor_Curves 1 1 mode 35"};
  expected.insert(expected.end(), round.begin(), round.end());
  expected.insert(expected.end(), round.begin(), round.end());
  // The mode's own display again at the end.
  expected.push_back("Ryn_Plot_Ini_Quor_Curves 1 1 mode " + std::to_string(Meas_Velocity));
  EXPECT_EQ(Window, expected);
  EXPECT_FALSE(Q.Continue_Pgm);
  // The TGC curve of the last round shown, in dB.
  EXPECT_DOUBLE_EQ(Q.Quor_Curves[2].Y[1], 155 * 80 / 255 - 40);
  EXPECT_DOUBLE_EQ(Q.Quor_Curves[2].Y[2], -40);
  EXPECT_DOUBLE_EQ(Q.Quor_Curves[2].Y[2048], 200 * 80 / 255 - 40);
}

TEST_F(Auto_Tgc_Window_Test, Stepped_Display_Quit_Stops_The_Reprogramming_And_Keeps_The_Quit) {
  Q.Show_Auto_TGC_Setup = true;
  On_Messages = [] { Q.Execution_Code = Cmd_Quit; };
  Reader.Add(Echo(255));
  EXPECT_EQ(Auto_Tgc::Auto_Define_Tgc_1(50), Err_Interrupted);
  EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
  EXPECT_EQ(Instrument.Count("Fill_RAM_TGC"), 0);
  EXPECT_EQ(Q.Measured_Data, Meas_Velocity);
}

// ---- 2D/3D receivers ------------------------------------------------------------------------------------------

struct MD_Case {
  const char* Name;
  bool Three_D;
  int32_t Bytes_Asked;
};

TEST_F(Auto_Tgc_Test, MD_Receivers_Read_At_Full_Gain_And_Put_Their_Setup_Back) {
  const std::vector<MD_Case> cases = {{"2D", false, 2 * Gates + 6}, {"3D", true, 3 * Gates + 6}};
  for (const MD_Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Set_Model(Model_RynD);
    Q.Mpx_Mode = Bit_Words::Set_Bit(Bit_Words::Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit), Bit_Words::Mpx_3D_Bit);
    if (!c.Three_D) Q.Mpx_Mode = Bit_Words::Clear_Bit(Q.Mpx_Mode, Bit_Words::Mpx_3D_Bit);
    Q.MD_Module_Scale_Tr1 = 10;
    Q.MD_Module_Scale_Tr2 = 20;
    Q.MD_Module_Scale_Tr3 = 30;
    Q.QUOR_Fct_Mode = 3;
    Q.Emission_Enable = 0;
    Q.Tgc_Start = 9;
    Q.Execute_Reg = 0;
    Instrument.Calls.clear();
    Reader.Bytes_Asked.clear();
    Gains.clear();
    // Receiver k's gates all at k x 10; the highest byte once in each.
    Bytes data;
    for (int32_t k = 1; k <= 3; ++k) {
      Bytes r(Gates, static_cast<uint8_t>(k * 10));
      r[k] = 255;
      data.insert(data.end(), r.begin(), r.end());
    }
    Reader.Add(data);

    EXPECT_EQ(Auto_Tgc::Auto_Define_Tgc_ZUZ_MD(50), 0);
    EXPECT_EQ(Instrument.Calls,
              (Strings{"Ini_Analog_RynC", "Program_Exec_Reg $418", "Program_Exec_Reg $418", "Fill_RAM_TGC 1",
                       "Program_Exec_Reg $418", "Run_Sharc_Fdop_MD", "USB_Purge_Input_Buffer",
                       "Read_Result_ADSP21262"}));
    EXPECT_EQ(Reader.Bytes_Asked, (std::vector<int32_t>{c.Bytes_Asked}));
    EXPECT_EQ(Gains, (std::vector<int32_t>{255}));
    EXPECT_EQ(Q.Tgc_Values[2047], 255);
    for (int32_t k = 1; k <= (c.Three_D ? 3 : 2); ++k) {
      EXPECT_EQ(Q.Quor_Curves[k].Y[1], k * 10 * 8) << k;
      EXPECT_EQ(Q.Quor_Curves[k].Y[k + 1], 2040) << k;
    }
    EXPECT_EQ(Q.Measured_Data, Meas_Velocity);
    EXPECT_EQ(Q.Nprf, 64);
    EXPECT_EQ(Q.MD_Module_Scale_Tr1, 10);
    EXPECT_EQ(Q.MD_Module_Scale_Tr2, 20);
    EXPECT_EQ(Q.MD_Module_Scale_Tr3, 30);
    EXPECT_EQ(Q.Tgc_Start, 255);
    EXPECT_EQ(Q.US_Power_Level, 2);
    EXPECT_EQ(Q.QUOR_Fct_Mode, 2);
    EXPECT_EQ(Q.Emission_Enable, 1);
    EXPECT_TRUE(Bit_Words::Test_Bit(Q.Trigger_Mode, Bit_Words::Trig_Auto_Tgc_Running_Bit));
  }
}

TEST_F(Auto_Tgc_Test, MD_Receivers_Lower_Power_Then_Gain_While_One_Saturates_For_Ten_Rounds_At_Most) {
  Set_Model(Model_RynC);
  Q.Mpx_Mode = Bit_Words::Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit);
  // Receiver 2 clips at 3 of its 100 gates (more than 2%).
  Bytes data(2 * Gates, 40);
  for (int32_t g = 1; g <= 3; ++g) data[Gates + g - 1] = 255;
  Reader.Add(data, 12);
  std::vector<int32_t> registers;
  for (int32_t i = 0; i < 40; ++i)
    Instrument.Script("Program_Exec_Reg", {TUsb_Fault::None, 0, [&] { registers.push_back(Q.Execute_Reg); }});

  EXPECT_EQ(Auto_Tgc::Auto_Define_Tgc_ZUZ_MD(50), 0);
  EXPECT_EQ(Reader.Reads.size(), 2u);  // ten rounds
  EXPECT_EQ(Gains, (std::vector<int32_t>{255, 255, 255, 250, 245, 240, 235, 230, 225, 221}));
  EXPECT_EQ(Q.US_Power_Level, 0);
  // The power of each round in the register: level 2, 1, then 0.
  ASSERT_GE(registers.size(), 8u);
  EXPECT_EQ(registers[1] & 0x180, 0);
  EXPECT_EQ(registers[3] & 0x180, 0x100);
  EXPECT_EQ(registers[5] & 0x180, 0x180);

  // Two gates of 100 (2%) do not count as saturation.
  Set_Model(Model_RynC);
  Q.Mpx_Mode = Bit_Words::Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit);
  Reader.Reads.clear();
  data[Gates + 2] = 40;
  Reader.Add(data);
  EXPECT_EQ(Auto_Tgc::Auto_Define_Tgc_ZUZ_MD(50), 0);
  EXPECT_EQ(Q.US_Power_Level, 2);
}

TEST_F(Auto_Tgc_Test, MD_Receivers_Put_Their_Setup_Back_After_A_Failed_Read) {
  Set_Model(Model_RynC);
  Q.Mpx_Mode = Bit_Words::Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit);
  Q.MD_Module_Scale_Tr2 = 500;
  Reader.Fail(Err_DSP_TimeOut);
  EXPECT_EQ(Auto_Tgc::Auto_Define_Tgc_ZUZ_MD(50), Err_DSP_TimeOut);
  EXPECT_EQ(Q.Measured_Data, Meas_Velocity);
  EXPECT_EQ(Q.Nprf, 64);
  EXPECT_EQ(Q.MD_Module_Scale_Tr2, 500);
  EXPECT_NE(Log().find("Err code = 0  In Auto_Define_Tgc_ZUZ_MD at line 445"), std::string::npos);

  // The RynE has no such receivers: nothing is driven.
  Set_Model(Model_RynE);
  Instrument.Calls.clear();
  EXPECT_EQ(Auto_Tgc::Auto_Define_Tgc_ZUZ_MD(50), 0);
  EXPECT_TRUE(Instrument.Calls.empty());
}

}  // namespace
