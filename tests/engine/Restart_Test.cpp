// Reprogramming and restart: what the restart asks of the instrument for each
// model and mode, simulation, the reservation of the profile memory and its
// halving, the early returns that must leave a valid block, re-entry, the
// multiplexer update in its modes, the restart after a pause and the PRF
// sweep of the artefact search.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Error_Codes.h"
#include "engine/Instrument_Link.h"
#include "engine/Parameter.h"
#include "engine/Services.h"
#include "engine/Quor_Data.h"
#include "engine/Services.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Uti_Profile.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Memory.h"
#include "support/engine/Engine_Test_Environment.h"
#include "support/engine/Fake_Instrument.h"
#include "support/engine/Loop_Fakes.h"

namespace {

using quor_test::Asked_Question;
using quor_test::Display_Recorder;
using quor_test::Fake_Instrument;
using quor_test::Restart_Recorder;
using quor_test::TUsb_Fault;
using Strings = std::vector<std::string>;

constexpr int32_t Capacity = 1000;
constexpr int32_t Block_Profiles = 100;

class Restart_Test : public ::testing::Test {
 protected:
  quor_test::Engine_Test_Environment Env{{.Profile_Timer = true}};
  std::vector<Asked_Question>& Questions = Env.Questions;
  std::unique_ptr<Fake_Instrument> Instrument;
  Restart_Recorder Window;
  Display_Recorder Display;

  void SetUp() override {
    os::Set_Memory_Limit_For_Tests(-1);
    Instrument = std::make_unique<Fake_Instrument>();
    Window.Install(Instrument.get());
    Display.Install();
    Set_Model(Model_RynC);
  }

  void TearDown() override {
    Instrument.reset();
    if (Q.Ptr_Mem_Pro_Base != nullptr)
      os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    os::Set_Memory_Limit_For_Tests(-1);
    Reset_Quor_Data();
  }

  // An instrument of the model, velocity with a uniform TGC, the factory
  // parameters in every channel.
  static void Set_Model(int32_t Model) {
    Q.Ryn_Model_Connected = Model;
    Q.Ryn_Model_Simul = Model;
    Q.Simul = false;
    Parameter::Read_Default_Parameters_Fct();
    Q.Measured_Data = Meas_Velocity;
    Q.Tgc_Mode = 0;
    Q.Current_Channel = 1;
    Q.Nb_Profiles_Max = Capacity;
    Q.Nb_Profiles_Max_In_Block = Block_Profiles;
    Q.Mpx_Mode = 0;
    Q.Trigger_Mode = 0;
    for (int32_t c = 1; c <= Nb_Channels; ++c) Parameter::Write_Para_Fct_And_Tgc(c);
  }

  // The result read of the model in force.
  static std::string Read_Call() {
    return Q.Ryn_Model_Connected < Model_RynE ? "Read_Result_ADSP21262" : "Read_Result_ADSP21488";
  }
  // An echo of the same byte at every gate.
  static std::vector<uint8_t> Flat_Echo(uint8_t Level) { return std::vector<uint8_t>(Nb_Gates_max, Level); }

  // What a restart leaves for the profile loop: block 1 at the start of the
  // memory and inside it, the first profile, no pause, no command.
  static void Expect_Block_1_Ready() {
    ASSERT_NE(Q.Ptr_Mem_Pro_Base, nullptr);
    EXPECT_EQ(Q.Ptr_Mem_Pro, Q.Ptr_Mem_Pro_Base);
    EXPECT_EQ(Q.Block_Info[1].Start_Address, Q.Ptr_Mem_Pro_Base);
    EXPECT_GE(Q.Block_Info[1].End_Address, Q.Block_Info[1].Start_Address);
    EXPECT_LE(Q.Block_Info[1].End_Address, Q.Ptr_Mem_Pro_Max);
    EXPECT_EQ(Q.Block_Info[1].No_Start_Profile, 1);
    EXPECT_EQ(Q.Block_Info[2].Start_Address, nullptr);
    EXPECT_EQ(Q.No_Profile, 1);
    EXPECT_EQ(Q.No_Profile_In_Block, 1);
    EXPECT_EQ(Q.No_Block, 1);
  }
};

// ---- The restart per model and mode ----------------------------------------------------------

struct Sequence_Case {
  const char* Name;
  int32_t Model;
  int32_t Measured_Data;
  int32_t Tgc_Mode;
  Strings Calls;
};

TEST_F(Restart_Test, Programs_The_Instrument_In_Order_For_Each_Model_And_Mode) {
  const std::vector<Sequence_Case> cases = {
      {"RynC velocity, uniform TGC", Model_RynC, Meas_Velocity, 0,
       {"Ini_Analog_RynC", "Program_Exec_Reg $400", "USB_Set_Times_Out 1000 1000", "Run_Sharc_Fdop"}},
      {"RynD echo, custom TGC", Model_RynD, Meas_Echo, 3,
       {"Ini_Analog_RynC", "Program_Exec_Reg $400", "USB_Set_Times_Out 1000 1000", "Run_Sharc_Fdop"}},
      // The automatic search runs with the register bits of the search, then clears them.
      {"RynC velocity, automatic TGC", Model_RynC, Meas_Velocity, 2,
       {"Ini_Analog_RynC", "Program_Exec_Reg $418", "Run_Sharc_Fdop", "Read_Result_ADSP21262",
        "Program_Exec_Reg $410", "USB_Set_Times_Out 1000 1000", "Run_Sharc_Fdop"}},
      {"RynC spectrum", Model_RynC, Meas_Velocity_Spectrum, 0,
       {"Ini_Analog_RynC", "Program_Exec_Reg $400", "USB_Set_Times_Out 1000 1000", "Run_Sharc_Gate_FFT"}},
      {"RynE velocity, slope TGC", Model_RynE, Meas_Velocity, 1,
       {"Ini_Analog_RynE", "USB_Set_Times_Out 1000 1000", "Run_Sharc_Fdop"}},
      {"RynE automatic TGC", Model_RynE, Meas_Velocity_Echo, 2,
       {"Ini_Analog_RynE", "Run_Sharc_Fdop", "Read_Result_ADSP21488", "USB_Set_Times_Out 1000 1000",
        "Run_Sharc_Fdop"}},
      {"RynE IQ acquisition", Model_RynE, Meas_IQ_Acquisition, 0,
       {"Ini_Analog_RynE", "USB_Set_Times_Out 1000 1000", "Run_Sharc_Fdop"}},
  };
  for (const Sequence_Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Set_Model(c.Model);
    Q.Measured_Data = c.Measured_Data;
    Q.Tgc_Mode = c.Tgc_Mode;
    // An echo that clips nowhere: the automatic search ends after one read.
    if (c.Tgc_Mode == 2) Instrument->Script_Result(Read_Call(), Flat_Echo(100));
    Instrument->Calls.clear();
    Ryn_Init::Update_And_Restart();
    EXPECT_EQ(Instrument->Calls, c.Calls);
    Expect_Block_1_Ready();
    EXPECT_EQ(Q.Execution_Code, 0);
    EXPECT_EQ(Q.Pause, 0);
    EXPECT_FALSE(Q.Initialize_In_Progress);
    EXPECT_FALSE(Bit_Words::Test_Bit(Q.Trigger_Mode, Bit_Words::Trig_Auto_Tgc_Running_Bit));
  }
}

TEST_F(Restart_Test, Sizes_Block_1_For_The_Mode_And_The_Trigger) {
  Ryn_Init::Update_And_Restart();
  const int64_t L = Q.Nbytes_By_Profile;
  EXPECT_EQ(Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1, Capacity * L);
  EXPECT_EQ(Q.Block_Info[1].End_Address, Q.Ptr_Mem_Pro_Base + Block_Profiles * L - 1);
  EXPECT_EQ(Display.Captions["Lbl_Max_Memory"], "Your memory can record up to 1000 profiles");
  EXPECT_EQ(Display.Captions["Lbl_Profile_No"], "Profile : 1");
  EXPECT_EQ(Display.Captions["Lbl_Block_No"], "Block : 1");
  EXPECT_EQ(Display.Calls_Starting("Init_Pnl_Recorder").back(), "Init_Pnl_Recorder(Pause|Record||Clear and restart|)");

  // The IQ memory holds 1000 records; block 1 is one record.
  Set_Model(Model_RynE);
  Q.Measured_Data = Meas_IQ_Acquisition;
  Ryn_Init::Update_And_Restart();
  EXPECT_EQ(Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1, 1000 * int64_t{Q.Nbytes_By_Profile});
  EXPECT_EQ(Q.Block_Info[1].End_Address, Q.Ptr_Mem_Pro_Base + Q.Nbytes_By_Profile - 1);

  // Trigger on: the pre-trigger profiles, waiting for the trigger; a count
  // larger than the memory stops at its end.
  Set_Model(Model_RynE);
  Q.Trigger_Mode = Bit_Words::Set_Bit(0, Bit_Words::Trig_On_Bit);
  Q.Pre_Trigger_Nb_Profiles = 0;
  Q.Trigger_Nb_Profiles = 5 * Capacity;
  Ryn_Init::Update_And_Restart();
  EXPECT_EQ(Q.Block_Info[1].End_Address, Q.Ptr_Mem_Pro_Max);
  EXPECT_TRUE(Bit_Words::Test_Bit(Q.Trigger_Mode, Bit_Words::Trig_Waiting_Bit));
  EXPECT_TRUE(Bit_Words::Test_Bit(Q.Simul_Byte_Info, Simul_Waiting_Trigger_Bit));
  EXPECT_EQ(Display.Calls_Starting("Init_Pnl_Recorder").back(), "Init_Pnl_Recorder(|||Waiting for Trigger .... |)");
}

TEST_F(Restart_Test, In_Simulation_Drives_No_Instrument_And_Restarts_The_Simulator) {
  Q.Simul = true;
  Q.Tgc_Mode = 2;
  Q.New_IspPAC_Filter = true;
  Q.New_IspPAC_Gain = true;
  Ryn_Init::Update_And_Restart();
  EXPECT_TRUE(Instrument->Calls.empty());
  EXPECT_EQ(Window.Count("Restart_Simulator"), 1);
  EXPECT_FALSE(Q.New_IspPAC_Filter);
  EXPECT_FALSE(Q.New_IspPAC_Gain);
  EXPECT_DOUBLE_EQ(Q.Simul_Amplitude_Factor, 0.1);
  Expect_Block_1_Ready();

  // Nor the 2D/3D receivers' search, which would drive a closed device.
  Q.Mpx_Mode = Bit_Words::Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit);
  Q.Measured_Data = Meas_ZUZ_2D_Frequency;
  Ryn_Init::Update_And_Restart();
  EXPECT_TRUE(Instrument->Calls.empty());
  Expect_Block_1_Ready();
}

TEST_F(Restart_Test, The_2D3D_Automatic_Tgc_Searches_At_Full_Gain_Then_Measures) {
  Q.Mpx_Mode = Bit_Words::Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit);
  Q.Measured_Data = Meas_ZUZ_2D_Frequency;
  Q.Tgc_Mode = 2;
  Instrument->Script_Result(Read_Call(), Flat_Echo(100));
  Ryn_Init::Update_And_Restart();
  EXPECT_EQ(Instrument->Calls,
            (Strings{"Ini_Analog_RynC", "Program_Exec_Reg $418", "Program_Exec_Reg $418", "Fill_RAM_TGC 1",
                     "Program_Exec_Reg $418", "Run_Sharc_Fdop_MD", "USB_Purge_Input_Buffer", "Read_Result_ADSP21262",
                     "Program_Exec_Reg $410", "USB_Set_Times_Out 1000 1000", "Run_Sharc_Fdop_MD"}));
  EXPECT_EQ(Q.Measured_Data, Meas_ZUZ_2D_Frequency);
  EXPECT_EQ(Q.Channels_Tgc[0], 255);
  EXPECT_FALSE(Bit_Words::Test_Bit(Q.Trigger_Mode, Bit_Words::Trig_Auto_Tgc_Running_Bit));
  Expect_Block_1_Ready();
}

TEST_F(Restart_Test, In_The_Tour_Keeps_The_Memory_And_In_Replay_Drives_Nothing) {
  ASSERT_EQ(Uti::Allocate_memory(64 * 1024), 0);
  uint8_t* const base = Q.Ptr_Mem_Pro_Base;
  Q.Current_Demo_Mode = 2;
  Ryn_Init::Update_And_Restart();
  EXPECT_EQ(Q.Ptr_Mem_Pro_Base, base);
  EXPECT_EQ(Q.Ptr_Mem_Pro, base);
  EXPECT_EQ(Display.Captions["Lbl_Max_Memory"], "Your memory can record up to 1000 profiles");

  Q.Current_Demo_Mode = 0;
  Q.Cine_Mode = true;
  Instrument->Calls.clear();
  Ryn_Init::Update_And_Restart();
  EXPECT_EQ(Q.Ptr_Mem_Pro_Base, base);
  EXPECT_TRUE(Instrument->Calls.empty());
  EXPECT_EQ(Window.Count("Init_Pnl_Cinema 0"), 1);
  EXPECT_EQ(Window.Visible["Pnl_Recorder"], false);
}

// A replay keeps the recording as it is (its TGC, its records), and the
// acquisition that follows has its own capacity and a label of its own block.
TEST_F(Restart_Test, Replay_Keeps_The_Recording_And_Measuring_Gets_Its_Memory_Back) {
  Q.Nb_Profiles_Max_Acquisition = Capacity;
  Ryn_Init::Update_And_Restart();
  const int64_t L = Q.Nbytes_By_Profile;

  // A replayed recording of 15 profiles, with a TGC ramp of its own on
  // channel 1; the working TGC is the live one's.
  ASSERT_EQ(Uti::Allocate_memory(15 * L), 0);
  uint8_t* const base = Q.Ptr_Mem_Pro_Base;
  Q.Block_Info[1] = {base, 1, base + 15 * L - 1, 15, 0, 0.0};
  Q.Block_Info[2].Start_Address = nullptr;
  Q.Nb_Profiles_Max = 15;
  for (int32_t i = 0; i < Parameter::Nb_Tgc_Bytes_By_Channel; ++i) Q.Channels_Tgc[i] = static_cast<uint8_t>(i / 8);
  const std::vector<uint8_t> Recorded(Q.Channels_Tgc.data(), Q.Channels_Tgc.data() + 20480);
  for (int32_t i = 0; i < Parameter::Nb_Tgc_Bytes_By_Channel; ++i) Q.Tgc_Values[i] = 0;
  // De-aliasing off: the method the replay offers changes no record.
  Q.Channels_Para_Fct[113] = 0x07081430;
  Q.Aliasing_Ctrl_1 = 0x07081434;
  Q.Cine_Mode = true;
  Ryn_Init::Update_And_Restart();
  EXPECT_EQ(std::vector<uint8_t>(Q.Channels_Tgc.data(), Q.Channels_Tgc.data() + 20480), Recorded);
  EXPECT_EQ(Q.Ptr_Mem_Pro_Base, base) << "the records are not laid out again";
  EXPECT_EQ(Q.Nb_Profiles_Max, 15);

  // Measuring again: the whole capacity, a block being filled.
  Q.Cine_Mode = false;
  Display.Captions["Lbl_Buffer_Status"] = "Memory : Full ";
  Ryn_Init::Update_And_Restart();
  EXPECT_EQ(Q.Nb_Profiles_Max, Capacity);
  EXPECT_EQ(Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1, Capacity * L);
  EXPECT_EQ(Window.Max["Btn_Memory_Size"], Capacity);
  EXPECT_EQ(Display.Captions["Lbl_Max_Memory"], "Your memory can record up to " + std::to_string(Capacity) + " profiles");
  EXPECT_EQ(Display.Captions["Lbl_Buffer_Status"], "Memory : Filling ");
}

// ---- Memory -----------------------------------------------------------------------------------

TEST_F(Restart_Test, Halves_The_Capacity_Until_The_Memory_Fits) {
  Q.Nb_Profiles_Max = 2097152;
  Ryn_Init::Update_And_Restart();  // learn the record length
  const int64_t L = Q.Nbytes_By_Profile;
  Q.Nb_Profiles_Max = 2097152;
  os::Set_Memory_Limit_For_Tests(3000 * L);
  Window.Calls.clear();
  Ryn_Init::Update_And_Restart();
  // The previous memory is released first, so 2048 profiles fit in 3000.
  EXPECT_EQ(Q.Nb_Profiles_Max, 2048);
  EXPECT_EQ(Window.Max["Btn_Memory_Size"], 2048);
  EXPECT_EQ(Window.Max["Btn_Trigger_Nb_Profiles"], 2048);
  EXPECT_EQ(Display.Captions["Lbl_Max_Memory"], "Your memory can record up to 2048 profiles");
  Expect_Block_1_Ready();
}

TEST_F(Restart_Test, Raises_The_Memory_Error_When_Not_One_Block_Fits) {
  Ryn_Init::Update_And_Restart();
  const int64_t L = Q.Nbytes_By_Profile;
  os::Set_Memory_Limit_For_Tests((Block_Profiles - 1) * L);
  EXPECT_THROW(Ryn_Init::Update_And_Restart(), QUOR_Memory_Error);
  // Nothing points into the memory that was released.
  EXPECT_EQ(Q.Ptr_Mem_Pro_Base, nullptr);
  EXPECT_EQ(Q.Ptr_Mem_Pro, nullptr);
  EXPECT_EQ(Q.Block_Info[1].Start_Address, nullptr);
  EXPECT_GE(Q.Nb_Profiles_Max, Block_Profiles);
  EXPECT_FALSE(Q.Initialize_In_Progress);

  // With memory again, the next restart runs.
  os::Set_Memory_Limit_For_Tests(-1);
  Q.Nb_Profiles_Max = Capacity;
  Ryn_Init::Update_And_Restart();
  Expect_Block_1_Ready();
}

// One read of a search: a failure (Result < 0) or one result of an echo of
// the same byte at every gate.
struct Scripted_Read {
  int32_t Result;
  uint8_t Level;
};

struct Early_Return_Case {
  const char* Name;
  int32_t Model;
  int32_t Measured_Data;
  std::vector<Scripted_Read> Reads;
  std::vector<Asked_Question> Messages;
  int32_t Sound_Speed_Exits;
};

TEST_F(Restart_Test, An_Abandoned_Restart_Leaves_Block_1_In_The_New_Memory) {
  const std::vector<Early_Return_Case> cases = {
      {"command during the automatic TGC", Model_RynC, Meas_Velocity, {{Err_Interrupted, 0}}, {}, 0},
      {"automatic TGC failed", Model_RynC, Meas_Velocity, {{Err_DSP_TimeOut, 0}},
       {{"No way to find a good TGC", "Check the probe connection", "", "", "Continue"}}, 0},
      {"RynE automatic TGC failed", Model_RynE, Meas_Velocity, {{Err_DSP_TimeOut, 0}},
       {{"No way to find a good TGC", "Check the probe connection", "", "", "Continue"}}, 0},
      {"command during the echo search", Model_RynC, Meas_Sound_Speed, {{Err_Interrupted, 0}}, {}, 0},
      {"no echo", Model_RynC, Meas_Sound_Speed, {{1, 50}},
       {{"No correct echo profile available", "Check the probe connection", "", "", "Continue"}}, 1},
      {"no echo at the second search", Model_RynC, Meas_Sound_Speed, {{1, 150}, {Err_DSP_TimeOut, 0}},
       {{"No correct echo profile available", "Check how the probe connection", "", "", "Continue"}}, 1},
  };
  for (const Early_Return_Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Set_Model(c.Model);
    ASSERT_EQ(Uti::Allocate_memory(4096), 0);  // the memory of the previous set-up
    Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base + 100;
    Q.Block_Info[1].Start_Address = Q.Ptr_Mem_Pro_Base;
    Q.No_Block = 3;
    Q.Measured_Data = c.Measured_Data;
    Q.Sound_Speed_Mode_Fct = 0;
    Q.Sound_Speed_User_Para = false;
    Q.Tgc_Mode = 2;
    for (const Scripted_Read& r : c.Reads) {
      if (r.Result < 0)
        Instrument->Script(Read_Call(), {TUsb_Fault::None, r.Result, nullptr});
      else
        Instrument->Script_Result(Read_Call(), Flat_Echo(r.Level));
    }
    Window.Calls.clear();
    Questions.clear();
    Instrument->Calls.clear();

    Ryn_Init::Update_And_Restart();
    Expect_Block_1_Ready();
    EXPECT_EQ(Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1, Capacity * int64_t{Q.Nbytes_By_Profile});
    EXPECT_EQ(Questions, c.Messages);
    EXPECT_EQ(Window.Count("Sound_Speed_Exit"), c.Sound_Speed_Exits);
    // The search's last read ends the restart: no measurement starts.
    ASSERT_FALSE(Instrument->Calls.empty());
    EXPECT_EQ(Instrument->Calls.back(), Read_Call());
    EXPECT_EQ(Instrument->Count(Read_Call()), static_cast<int32_t>(c.Reads.size()));
    EXPECT_EQ(Instrument->Count("USB_Set_Times_Out"), 0);
    EXPECT_FALSE(Q.Initialize_In_Progress);
  }
}

TEST_F(Restart_Test, Sound_Speed_Centres_The_Gates_On_The_Echo_Then_Measures) {
  Q.Measured_Data = Meas_Sound_Speed;
  Q.Sound_Speed_Mode_Fct = 0;
  Q.Skip_Gate = 2;
  // An echo at the same gates in both searches (the second one with the
  // gates centred on the first one's echo).
  std::vector<uint8_t> echo = Flat_Echo(20);
  for (int32_t g = 30; g <= 40; ++g) echo[g - 1] = 150;
  Instrument->Script_Result(Read_Call(), echo);
  Instrument->Script_Result(Read_Call(), echo);
  Ryn_Init::Update_And_Restart();
  EXPECT_EQ(Q.Skip_Gate, 0);
  EXPECT_EQ(Q.Sound_Speed_Mode_Fct, 1);
  EXPECT_EQ(Q.Tgc_Start, 255);
  const Strings search = {"Ini_Analog_RynC", "Program_Exec_Reg $418", "Run_Sharc_Sound_Speed",
                          "USB_Purge_Input_Buffer", "Read_Result_ADSP21262", "Program_Exec_Reg $410"};
  Strings expected = search;
  expected.insert(expected.end(), search.begin(), search.end());
  expected.insert(expected.end(), {"USB_Set_Times_Out 1000 1000", "Run_Sharc_Sound_Speed"});
  EXPECT_EQ(Instrument->Calls, expected);
  EXPECT_FALSE(Bit_Words::Test_Bit(Q.Trigger_Mode, Bit_Words::Trig_Auto_Tgc_Running_Bit));

  // The RynE starts the set-up again after its DSP's search, with the gain
  // and the first gate it chose, then measures.
  Set_Model(Model_RynE);
  Q.Measured_Data = Meas_Sound_Speed;
  Q.Sound_Speed_Mode_Fct = 0;
  Window.Calls.clear();
  Instrument->Calls.clear();
  Instrument->Script_Result(Read_Call(), {2, 180, 0x40, 0x01});
  Ryn_Init::Update_And_Restart();
  EXPECT_EQ(Window.Count("Ryn_Plot_Init"), 2);
  EXPECT_EQ(Window.Count("Add_Cursor 1 50"), 1);
  EXPECT_EQ(Instrument->Calls, (Strings{"Ini_Analog_RynE", "Run_Sharc_Sound_Speed", "Read_Result_ADSP21488",
                                        "USB_Set_Times_Out 1000 1000", "Run_Sharc_Sound_Speed"}));
  EXPECT_EQ(Q.Tgc_Start, 180);
  EXPECT_EQ(Q.Indice_First_Gate, 0x140);
}

// ---- Re-entry ---------------------------------------------------------------------------------------

TEST_F(Restart_Test, A_Nested_Restart_Does_Nothing_Even_After_The_Refresh_Cleared_Its_Flag) {
  int32_t nested = 0;
  Window.On_Refresh = [&] {
    Q.Initialize_In_Progress = false;  // as the control refresh does on its way out
    ++nested;
    Ryn_Init::Update_And_Restart();
  };
  Ryn_Init::Update_And_Restart();
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(Instrument->Count("Run_Sharc_Fdop"), 1);
  EXPECT_FALSE(Q.Initialize_In_Progress);

  // During the start-up (flag set by the start-up) nothing runs either.
  Window.On_Refresh = nullptr;
  Instrument->Calls.clear();
  Q.Initialize_In_Progress = true;
  Ryn_Init::Update_And_Restart();
  EXPECT_TRUE(Instrument->Calls.empty());
  Q.Initialize_In_Progress = false;

  // A USB failure leaves the guard free for the recovery's reprogramming.
  for (TUsb_Fault fault : {TUsb_Fault::Driver, TUsb_Fault::TimeOut}) {
    Instrument->Script_Fault("Run_Sharc_Fdop", fault);
    if (fault == TUsb_Fault::Driver) EXPECT_THROW(Ryn_Init::Update_And_Restart(), EUSB_Driver_Error);
    else EXPECT_THROW(Ryn_Init::Update_And_Restart(), EUSB_TimeOut_Error);
    EXPECT_FALSE(Q.Initialize_In_Progress);
    Instrument->Calls.clear();
    Ryn_Init::Update_And_Restart();
    EXPECT_EQ(Instrument->Count("Run_Sharc_Fdop"), 1);
  }
}

// ---- TGC ----------------------------------------------------------------------------------------

TEST_F(Restart_Test, The_Newest_Models_Slope_Survives_One_Cell_And_Stays_Within_A_Byte) {
  Set_Model(Model_RynE);
  Q.Tgc_Mode = 1;
  int32_t idep = 10, ifin = 10, cells = 40;
  Window.On_Refresh = [&] {
    Q.Idep_Tgc = idep;
    Q.Ifin_Tgc = ifin;
    Q.Nb_Tgc_Cells = cells;
    Q.Tgc_Start = 100;
    Q.Tgc_End = 200;
  };
  Ryn_Init::Update_And_Restart();
  for (int32_t c = 1; c <= cells; ++c) EXPECT_EQ(Q.Tgc_Values[c - 1], 100) << "cell " << c;
  EXPECT_EQ(Q.RynE_Tgc_values & 0xFFFF, 100 + 256 * 200);

  idep = 11;
  ifin = 20;  // the slope runs past 255 after cell 20 and below 0 before cell 1
  Ryn_Init::Update_And_Restart();
  EXPECT_EQ(Q.Tgc_Values[11 - 1], 100);
  EXPECT_EQ(Q.Tgc_Values[20 - 1], 200);
  EXPECT_EQ(Q.Tgc_Values[40 - 1], 255);
  EXPECT_EQ(Q.Tgc_Values[1 - 1], 0);
}

TEST_F(Restart_Test, The_Older_Models_Tgc_Covers_The_Cells_In_Use) {
  Q.Tgc_Mode = 1;
  Window.On_Refresh = [] {
    Q.Idep_Tgc = 5;
    Q.Ifin_Tgc = 9;
    Q.Tgc_Start = 0;
    Q.Tgc_End = 200;
  };
  Ryn_Init::Update_And_Restart();
  // Cells before the first take its value; cells after the last are 0.
  const std::vector<int32_t> expected = {0, 0, 0, 0, 0, 50, 100, 150, 200, 0};
  for (int32_t c = 1; c <= 10; ++c) EXPECT_EQ(Q.Tgc_Values[c - 1], expected[c - 1]) << "cell " << c;
  // The TGC is stored with the channel's parameters.
  EXPECT_EQ(Q.Channels_Tgc[8], 200);
}

// ---- Multiplexer ----------------------------------------------------------------------------------

class Mpx_Test : public Restart_Test {
 protected:
  // A sequential run of channels 2 and 3 from channel 2, 10 profiles each, 4
  // sequences; through-transmission, power level 0, short TGC gates, no
  // emission; every channel holds this set-up.
  static void Sequential_Run() {
    Q.QUOR_Fct_Mode = 0;
    Q.US_Power_Level = 0;
    Q.Small_Tgc_Gate = 1;
    Q.Emission_Enable = 0;
    Q.Mpx_Mode = Bit_Words::Set_Bit(0, Bit_Words::Mpx_On_Bit);
    Q.Mpx_Mode = Bit_Words::Set_Mpx_Channel_Used(Q.Mpx_Mode, 2, true);
    Q.Mpx_Mode = Bit_Words::Set_Mpx_Channel_Used(Q.Mpx_Mode, 3, true);
    Q.Mpx_Mode = Bit_Words::Set_Mpx_First_Channel(Q.Mpx_Mode, 2);
    Q.Mpx_Nb_Used_Channels = 2;
    Q.Mpx_Nb_Profiles = 10;
    Q.Mpx_Nb_Sequences = 4;
    for (int32_t c = 1; c <= Nb_Channels; ++c) Parameter::Write_Para_Fct_And_Tgc(c);
  }
};

struct Mpx_Case {
  int32_t Mode;
  Strings Calls;
  int32_t Channel;
};

TEST_F(Mpx_Test, Each_Mode_Drives_The_Older_Models_As_Its_Role_Needs) {
  Sequential_Run();
  const std::vector<Mpx_Case> cases = {
      {1,
       {"Fill_RAM_TGC_All_Channels", "Fill_RAM_TGC_All_Channels", "Program_Status_Reg $123", "Program_Exec_Reg $5C0",
        "Run_Sharc_Fdop", "USB_Purge_Input_Buffer"},
       2},
      {0, {"Program_Status_Reg $223", "Program_Exec_Reg $5C0"}, 3},
      {2, {"Program_Status_Reg $223", "Program_Exec_Reg $5C0", "Run_Sharc_Fdop", "USB_Purge_Input_Buffer"}, 3},
      {3, {}, 3},
      {4, {}, 3},
  };
  for (const Mpx_Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.Mode));
    if (c.Mode == 0) Q.Current_Channel = 3;  // the run's channel switch
    Instrument->Calls.clear();
    Q.Execution_Code = 7;
    EXPECT_EQ(Ryn_Init::Mpx_Quor_Update(c.Mode), 0);
    EXPECT_EQ(Instrument->Calls, c.Calls);
    EXPECT_EQ(Q.Current_Channel, c.Channel);
    EXPECT_EQ(Q.Execution_Code, c.Mode == 1 || c.Mode == 2 ? 0 : 7);
  }
}

TEST_F(Mpx_Test, A_Sequential_Run_Reserves_One_Cycle_Per_Sequence) {
  Sequential_Run();
  Parameter::Read_Para_Fct_And_Tgc(2);
  const int64_t L = Uti::Fixe_Nb_Bytes_By_Profile();  // channels 2 and 3 hold the same set-up
  Q.Simul = true;
  ASSERT_EQ(Ryn_Init::Mpx_Quor_Update(1), 0);
  EXPECT_TRUE(Instrument->Calls.empty());
  EXPECT_EQ(Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1, 4 * 20 * L);
  EXPECT_EQ(Q.Block_Info[1].End_Address, Q.Ptr_Mem_Pro_Base + 20 * L - 1);
  Expect_Block_1_Ready();
  EXPECT_EQ(Q.Mpx_Lowest_Channel, 2);
  EXPECT_EQ(Q.Simul_Mpx_Cnt_Pro, 10);
  EXPECT_DOUBLE_EQ(Q.Simul_Amplitude_Factor, 0.5);
  EXPECT_EQ(Display.Captions["Lbl_Buffer_Status"], "Memory : Filling ");
}

TEST_F(Mpx_Test, A_Simultaneous_Run_Rounds_The_Block_To_The_Channels_And_Says_So) {
  Set_Model(Model_RynE);
  Q.Simul = true;
  Q.Mpx_Mode = Bit_Words::Set_Bit(Bit_Words::Set_Bit(0, Bit_Words::Mpx_On_Bit), Bit_Words::Mpx_Simultaneous_Bit);
  for (int32_t c : {1, 2, 4}) Q.Mpx_Mode = Bit_Words::Set_Mpx_Channel_Used(Q.Mpx_Mode, c, true);
  Q.Mpx_Nb_Used_Channels = 3;
  ASSERT_EQ(Ryn_Init::Mpx_Quor_Update(1), 0);
  EXPECT_EQ(Q.Nb_Profiles_Max_In_Block, 102);
  EXPECT_EQ(Questions, (std::vector<Asked_Question>{
                           {"Warning", "The number of recorded profiles 102", "has been udpated", "", "Continue"}}));
  const int64_t S = Q.Mpx_Som_Nbytes_By_Profile;
  EXPECT_EQ(Q.Block_Info[1].End_Address, Q.Ptr_Mem_Pro_Base + 34 * S - 1);
  EXPECT_EQ(Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1, (Capacity / 3) * S);
  EXPECT_EQ(Q.Current_Channel, 1);
  EXPECT_EQ(Q.Mpx_Simultaneous_Simul_Info[4].Nb_Gates, Q.Nb_Gates);
  EXPECT_EQ(Display.Captions["Lbl_Channel_4"], "4");
}

// Counts a loaded setting may bring: the block takes at least one cycle of
// the channels, and the skip counter of all channels stays an Integer.
TEST_F(Mpx_Test, A_Simultaneous_Run_Keeps_Stored_Counts_In_Range) {
  struct Case {
    const char* Name;
    bool Trigger;
    int32_t Stored;        // Trigger_Nb_Profiles, else Nb_Profiles_Max_In_Block
    int32_t Skip_Profiles;
    int32_t Block_Profiles, Skip_Profiles_Cnt;
  };
  const std::vector<Case> cases = {
      // The vector's count is repaired to 10 when it is read, then rounded up to whole cycles.
      {"negative trigger count", true, -239, 0, 12, -1},
      {"no profiles per block", false, 0, 0, 3, -1},
      {"largest skip count", false, 102, -1, 102, INT32_MAX},
      {"skip count of a third of the range", false, 102, (INT32_MAX / 3) | 1, 102, INT32_MAX / 6 * 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Set_Model(Model_RynE);
    Q.Simul = true;
    Q.Mpx_Mode = Bit_Words::Set_Bit(Bit_Words::Set_Bit(0, Bit_Words::Mpx_On_Bit), Bit_Words::Mpx_Simultaneous_Bit);
    for (int32_t ch : {1, 2, 4}) Q.Mpx_Mode = Bit_Words::Set_Mpx_Channel_Used(Q.Mpx_Mode, ch, true);
    Q.Mpx_Nb_Used_Channels = 3;
    Q.Trigger_Mode = c.Trigger ? Bit_Words::Set_Bit(0, Bit_Words::Trig_On_Bit) : 0;
    (c.Trigger ? Q.Trigger_Nb_Profiles : Q.Nb_Profiles_Max_In_Block) = c.Stored;
    Q.Skip_Profiles = c.Skip_Profiles;
    Q.Skip_Profiles_Cnt = -1;
    for (int32_t ch = 1; ch <= Nb_Channels; ++ch) Parameter::Write_Para_Fct_And_Tgc(ch);
    ASSERT_EQ(Ryn_Init::Mpx_Quor_Update(1), 0);
    const int64_t S = Q.Mpx_Som_Nbytes_By_Profile;
    EXPECT_EQ(Q.Block_Info[1].End_Address, Q.Ptr_Mem_Pro_Base + c.Block_Profiles / 3 * S - 1);
    EXPECT_EQ(Q.Skip_Profiles_Cnt, c.Skip_Profiles_Cnt);
  }
}

TEST_F(Mpx_Test, A_Run_Without_Memory_Fails_And_Points_Nowhere) {
  Sequential_Run();
  ASSERT_EQ(Uti::Allocate_memory(4096), 0);
  Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
  os::Set_Memory_Limit_For_Tests(1024);
  EXPECT_EQ(Ryn_Init::Mpx_Quor_Update(1), Err_Failed);
  EXPECT_EQ(Questions, (std::vector<Asked_Question>{{"ERROR", "Could not allocate memory", "", "", "Continue"}}));
  EXPECT_EQ(Q.Ptr_Mem_Pro, nullptr);
  EXPECT_EQ(Q.Block_Info[1].Start_Address, nullptr);
}

TEST_F(Mpx_Test, Replay_Update_Lays_Out_The_Channels_Plots) {
  Sequential_Run();
  Q.Current_Channel = 3;
  Q.Simul = true;
  EXPECT_EQ(Ryn_Init::Mpx_Quor_Update(3), 0);
  EXPECT_EQ(Window.Count("Ryn_Plot_Ini_Quor_Curves 3"), 1);
}

// ---- Restart after a pause, PRF sweep ---------------------------------------------------------------

TEST_F(Restart_Test, After_A_Pause_Restarts_The_Dsp_At_The_Start_Of_The_Current_Block) {
  Set_Model(Model_RynE);
  ASSERT_EQ(Uti::Allocate_memory(4096), 0);
  Q.Block_Info[3].Start_Address = Q.Ptr_Mem_Pro_Base + 1000;
  Q.Block_Info[3].No_Start_Profile = 57;
  Q.No_Block = 3;
  Q.No_Profile_In_Block = 9;
  Q.Block_Buffer_Profile_Full = true;
  Q.Measured_Data = Meas_Velocity_Flow_Rate;
  Q.Trigger_Mode = Bit_Words::Set_Bit(0, Bit_Words::Trig_On_Bit);
  Q.Execution_Code = 4;
  Ryn_Init::Restart_After_Pause();
  EXPECT_EQ(Instrument->Calls, (Strings{"Run_Sharc_Fdop", "USB_Purge_Input_Buffer"}));
  EXPECT_EQ(Window.Count("Repaint_Plot 2"), 1);
  EXPECT_EQ(Window.Count("Ini_Plot_Line_Flow 1"), 1);
  EXPECT_EQ(Q.Ptr_Mem_Pro, Q.Ptr_Mem_Pro_Base + 1000);
  EXPECT_EQ(Q.No_Profile, 57);
  EXPECT_EQ(Q.No_Profile_In_Block, 1);
  EXPECT_FALSE(Q.Block_Buffer_Profile_Full);
  EXPECT_EQ(Q.Execution_Code, 0);
  EXPECT_TRUE(Bit_Words::Test_Bit(Q.Trigger_Mode, Bit_Words::Trig_Waiting_Bit));

  // In simulation nothing is sent; the test mode of the maintenance window
  // restarts its program like every mode that has one.
  Instrument->Calls.clear();
  Q.Measured_Data = Meas_Doppler_Frequency;
  Ryn_Init::Restart_After_Pause();
  EXPECT_EQ(Instrument->Calls, (Strings{"Run_Sharc_Fdop", "USB_Purge_Input_Buffer"}));
  Q.Simul = true;
  Instrument->Calls.clear();
  Ryn_Init::Restart_After_Pause();
  EXPECT_TRUE(Instrument->Calls.empty());
}

struct Sweep_Case {
  const char* Name;
  int32_t Mpx_Mode;
  int32_t Nb_Gates;
  int32_t Skip_Gate;
  int32_t Period;
  int32_t Range;
  int32_t Time_ms;
  int32_t Start, End;
  double Inc;
};

TEST_F(Restart_Test, The_Prf_Sweep_Spans_The_Range_From_The_Shortest_Usable_Period) {
  // A/D at 40 MHz, 5 us dead time, no analog delay, first gate at sample 10,
  // Nprf 8 and Nstb 0: the step is (8 + 2) x P x span / (time x 1000) per profile.
  const int32_t md_3d = Bit_Words::Set_Bit(Bit_Words::Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit), Bit_Words::Mpx_3D_Bit);
  const std::vector<Sweep_Case> cases = {
      {"single transducer", 0, 10, 0, 1000, 10, 1000, 900, 1100, 10.0 * 1000 * 200 / 1e6},
      {"never below 64 us", 0, 10, 0, 60, 10, 1000, 64, 76, 10.0 * 60 * 12 / 1e6},
      // 4010 samples take 100.25 us, and 5 us dead time: 105 us.
      {"never below the time of the gates", 0, 1000, 3, 100, 10, 1000, 105, 125, 10.0 * 100 * 20 / 1e6},
      {"3D: a multiple of 3, at least 192 us", md_3d, 10, 0, 100, 10, 1000, 192, 210, 10.0 * 100 * 18 / 1e6},
      {"no sweep time", 0, 10, 0, 1000, 10, 0, 900, 1100, 0.0},
      {"no range", 0, 10, 0, 1000, 0, 1000, 1000, 1000, 0.0},
  };
  for (const Sweep_Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Q.Mpx_Mode = c.Mpx_Mode;
    Q.Nb_Gates = c.Nb_Gates;
    Q.Skip_Gate = c.Skip_Gate;
    Q.Indice_First_Gate = 10;
    Q.MD_Indice_First_Gate_Tr1 = 10;
    Q.MD_Indice_First_Gate_Tr2 = 6;
    Q.MD_Indice_First_Gate_Tr3 = 8;
    Q.Freq_AD = 40000;
    Q.Temps_Mort_Entre_Tir_us = 5;
    Q.Retard_analog_ns = 0;
    Q.Nprf = 8;
    Q.Nstb = 0;
    Q.Prf_Periode_us_Before_Search_Artefact = c.Period;
    Q.Prf_Periode_us_Sweep_Range = c.Range;
    Q.Prf_Periode_us_Sweep_Time = c.Time_ms;
    Q.Execution_Code = 0;
    Ryn_Init::Initialize_Sweep_Prf();
    EXPECT_EQ(Q.Prf_Search_Arte_Start, c.Start);
    EXPECT_EQ(Q.Prf_Search_Arte_End, c.End);
    EXPECT_DOUBLE_EQ(Q.Prf_Search_Arte_Inc, c.Inc);
    EXPECT_DOUBLE_EQ(Q.Prf_Periode_us_Sweep, c.Start);
    EXPECT_EQ(Q.Execution_Code, 4);
  }
}

// ---- The link when no device is there ----------------------------------------------------------

TEST(Instrument_Link_Test, Without_A_Device_Finds_Nothing_And_Refuses_Every_Call) {
  Reset_Quor_Data();
  EXPECT_EQ(Instrument_Link().USB_RYN_Connection(), 0);
  EXPECT_THROW(Instrument_Link().Reset_Proc_Board(), EUSB_Driver_Error);
  EXPECT_THROW(Instrument_Link().USB_Close_And_Reopen(), EUSB_Driver_Error);
  bool clear = false;
  EXPECT_THROW(Instrument_Link().Read_Result_ADSP21262(10, 255, clear), EUSB_Driver_Error);
}

TEST(Instrument_Link_Test, The_Fake_Raises_Either_Usb_Exception_At_Any_Call) {
  Reset_Quor_Data();
  Fake_Instrument fake;
  EXPECT_EQ(&Instrument_Link(), &fake);
  fake.Fail_At(2, TUsb_Fault::TimeOut);
  fake.Script_Fault("USB_Close_And_Reopen", TUsb_Fault::Driver);
  EXPECT_EQ(Instrument_Link().USB_RYN_Connection(), 1);
  EXPECT_EQ(Q.Quor_Cfg_File_Name, "QUOR5310_10_6073_CFG.BIN");
  EXPECT_THROW(Instrument_Link().Reset_Proc_Board(), EUSB_TimeOut_Error);
  EXPECT_THROW(Instrument_Link().USB_Close_And_Reopen(), EUSB_Driver_Error);
  EXPECT_EQ(Instrument_Link().USB_Close_And_Reopen(), 0);
  EXPECT_EQ(fake.Calls, (Strings{"USB_RYN_Connection", "Reset_Proc_Board", "USB_Close_And_Reopen", "USB_Close_And_Reopen"}));
  Reset_Quor_Data();
}

}  // namespace
