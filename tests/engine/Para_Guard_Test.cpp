// Loaded parameter values never break the derivation or the restart: every
// slot outside its range takes its safe value with a log line, and the
// extremes of every slot go through Compute_Para and Update_And_Restart
// without undefined behaviour or an unbounded reservation.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Result_Block.h"
#include "engine/Ryn_Init_Restart.h"
#include "platform/os/Memory.h"
#include "support/engine/Engine_Test_Environment.h"
#include "support/os/Temp_Dir.h"

namespace {

constexpr int32_t Slots = Parameter::Nb_Para_Slots;
// The profile memory the restart may reserve in these tests.
constexpr int64_t Memory_Cap = 64 << 20;

class Para_Guard_Test : public ::testing::Test {
 protected:
  quor_test::Temp_Program_Dir Dir;
  quor_test::Engine_Test_Environment Env{{.Profile_Timer = true}};

  void SetUp() override {
    Q.Quor_Dir = Dir.Path();
    Info::Set_Time_Of_Day_Source([] { return std::string("12:00:00"); });
    os::Set_Memory_Limit_For_Tests(Memory_Cap);
  }
  void TearDown() override {
    if (Q.Ptr_Mem_Pro_Base != nullptr)
      os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    Q.Ptr_Mem_Pro_Base = nullptr;
    os::Set_Memory_Limit_For_Tests(-1);
  }

  // The simulated model with the factory parameters in every channel; the
  // factory vector of channel 1.
  static std::array<int32_t, Slots> Factory(int32_t Model) {
    Q.Ryn_Model_Simul = Model;
    Q.Ryn_Model_Connected = 0;
    Q.Simul = true;
    Parameter::Install_Parameter_Limits();
    Parameter::Read_Default_Parameters_Fct();
    Q.Current_Channel = 1;
    Q.Nb_Profiles_Max = 1000;
    Q.Nb_Profiles_Max_In_Block = 100;
    for (int32_t c = 1; c <= Nb_Channels; ++c) Parameter::Write_Para_Fct_And_Tgc(c);
    std::array<int32_t, Slots> v{};
    Parameter::Write_Para_Fct(v, 1);
    return v;
  }
  std::string Log() const { return Dir.Read("Error_Log.txt"); }
};

TEST_F(Para_Guard_Test, Every_Slot_Keeps_A_Value_In_Range_And_Repairs_One_Outside) {
  for (int32_t model : {Model_RynC, Model_RynE}) {
    for (const Parameter::TSlot_Range& r : Parameter::Slot_Ranges()) {
      std::set<int64_t> extremes = {0, -1, INT32_MIN, INT32_MAX, int64_t{r.Min} - 1, int64_t{r.Max} + 1, r.Min, r.Max};
      for (int64_t wide : extremes) {
        if (wide < INT32_MIN || wide > INT32_MAX) continue;
        const int32_t value = static_cast<int32_t>(wide);
        SCOPED_TRACE(std::string(r.Name) + " = " + std::to_string(value) + ", model " + std::to_string(model));
        Reset_Quor_Data();
        Q.Quor_Dir = Dir.Path();
        Q.Profile_Timer = Env.Profile_Timer.get();
        std::array<int32_t, Slots> v = Factory(model);
        v[static_cast<std::size_t>(r.Slot)] = value;
        std::filesystem::remove(Dir.File("Error_Log.txt"));

        Parameter::Read_Para_Fct(v, 1);
        std::array<int32_t, Slots> read{};
        Parameter::Write_Para_Fct(read, 1);
        const bool valid = Parameter::In_Range(r, value);
        EXPECT_EQ(read[static_cast<std::size_t>(r.Slot)], valid ? value : r.Safe);
        const std::string line = "slot " + std::to_string(r.Slot) + " " + r.Name + " = " + std::to_string(value);
        EXPECT_EQ(Log().find(line) != std::string::npos, !valid) << Log();
        if (!valid) {
          EXPECT_NE(Log().find("Err code = " + std::to_string(Err_Para_Unusable_Value)), std::string::npos);
        }

        // The derivation and the restart take whatever the vector left.
        Parameter::Compute_Para();
        Ryn_Init::Update_And_Restart();
        EXPECT_LE(Q.Nbytes_By_Profile, Result_Block::Max_Record_Length);
        EXPECT_LE(static_cast<int64_t>(Q.Tmp_Profile_Data.size()),
                  Result_Block::Tmp_Profile_Data_Bytes(Nb_Channels * Result_Block::Max_Record_Length, true));
        if (Q.Ptr_Mem_Pro_Base != nullptr) {
          EXPECT_LE(Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1, Memory_Cap);
          os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
          Q.Ptr_Mem_Pro_Base = nullptr;
        }
      }
    }
  }
}

TEST_F(Para_Guard_Test, A_Record_Too_Long_For_Its_Length_Field_Brings_The_Defaults_Back) {
  const struct {
    const char* Name;
    int32_t Measured_Data, Nb_Gates, Nprf;
  } cases[] = {{"IQ, 1000 gates x 1000 emissions", Meas_IQ_Acquisition, 1000, 1000},
               {"IQ, 1000 gates x 1024 emissions", Meas_IQ_Acquisition, 1000, 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset_Quor_Data();
    Q.Quor_Dir = Dir.Path();
    Env.Questions.clear();
    Factory(Model_RynC);  // the older models send every emission's IQ pairs
    Q.Measured_Data = c.Measured_Data;
    Q.Assisted_Mode = false;
    Q.Nb_Gates = c.Nb_Gates;
    Q.Nprf = c.Nprf;
    Parameter::Compute_Para();
    EXPECT_LE(Result_Block::Layout_Of(Result_Block::Current_Setup()).Record_Length(), Result_Block::Max_Record_Length);
    EXPECT_EQ(Q.Measured_Data, Meas_Velocity);  // the factory defaults
    ASSERT_EQ(Env.Questions.size(), 1u);
    EXPECT_EQ(Env.Questions[0].Title, "Unable to define a set of parameters");
    EXPECT_NE(Log().find("does not fit its length field"), std::string::npos);
  }
}

TEST_F(Para_Guard_Test, The_Longest_Coupling_Time_Of_The_Ranges_Keeps_The_First_Gate_In_An_Integer) {
  // Found by fuzzing: a thick, slow wall and couplant saturated the first
  // gate's index, and the offset added to it overflowed.
  for (int32_t model : {Model_RynC, Model_RynE}) {
    SCOPED_TRACE(model);
    Reset_Quor_Data();
    Q.Quor_Dir = Dir.Path();
    std::array<int32_t, Slots> v = Factory(model);
    v[43] = -1;       // QUOR_Fct_Mode: every function bit, the wall's too
    v[115] = 100;     // Sound_Speed_wall
    v[116] = 100000;  // Length_Wall
    v[117] = 100;     // Sound_Speed_Couplant
    v[118] = 100000;  // Length_Couplant
    v[8] = 1000;      // Burst_Length
    v[119] = 65535;   // Div_Freq_Demod
    v[121] = -1;      // RynE_Mod_Fct1: the largest first-gate offset
    Parameter::Read_Para_Fct(v, 1);
    Parameter::Compute_Para();
    EXPECT_GE(Q.Indice_First_Gate_Min, 0);
  }
}

TEST_F(Para_Guard_Test, A_Loaded_Setting_Is_Repaired_In_Place_With_One_Message) {
  Factory(Model_RynC);
  Parameter::Write_Para_Fct_On_Cfg_Tab(3);
  TPara_Setting& s = Q.Quor_Cfg.All_Para_Fct[2];
  s.Channels_Para_Fct[31] = Meas_Velocity_Spectrum;
  s.Channels_Para_Fct[58] = INT32_MAX;             // channel 1: the spectrum length
  s.Channels_Para_Fct[4 * Slots + 14] = -1;        // channel 5: Nprf
  s.Channels_Para_Fct[2 * Slots + 2] = 0;          // channel 3: User_Depth
  s.Channels_Para_Fct[2 * Slots + 3] = -4;         // channel 3: User_Velocity
  s.Channels_Para_Fct[2 * Slots + 19] = 0;         // channel 3: Sound_Speed
  s.Nb_Profiles_Max_In_Block = INT32_MIN;
  Env.Questions.clear();

  Parameter::Read_Para_Fct_From_Cfg_Tab(3);
  ASSERT_EQ(Env.Questions.size(), 1u);
  EXPECT_EQ(Env.Questions[0].Line1, "Values out of range repaired in setting 2");
  // Every one named, however long the list (the message panel wraps it).
  EXPECT_EQ(Env.Questions[0].Line2,
            "Nb_Tir_FFT, User_Depth, User_Velocity, Sound_Speed, Nprf, Nb_Profiles_Max_In_Block");
  // The stored setting is sound now, so the next load says nothing.
  EXPECT_EQ(s.Channels_Para_Fct[58], 256);
  EXPECT_EQ(s.Channels_Para_Fct[4 * Slots + 14], 100);
  EXPECT_EQ(s.Nb_Profiles_Max_In_Block, 1000);
  EXPECT_EQ(Q.Channels_Para_Fct[58], 256);
  Parameter::Read_Para_Fct_From_Cfg_Tab(3);
  EXPECT_EQ(Env.Questions.size(), 1u);
}

// The 2D/3D bit of a loaded setting's multiplexer word follows the mode code
// of its current channel (a current channel that is none is channel 1), and
// in 2D/3D the 3D bit too; the other bits stay (the 3D bit says nothing
// without the 2D/3D bit).
TEST_F(Para_Guard_Test, A_Loaded_Setting_Offers_The_Mode_Of_Its_Current_Channel) {
  constexpr int32_t Other_Bits = 0x30;  // channels 1 and 2 in the multiplexer
  const struct {
    const char* Name;
    int32_t Current_Channel, Code_Ch1, Code_Ch10, Mpx_Bits, Repaired_Bits;
    std::string Told;
  } cases[] = {
      {"2D bit over a velocity profile", 1, Meas_Velocity, Meas_Velocity, 0x4, 0x0, "Mpx_Mode"},
      {"3D bits over an echo profile", 1, Meas_Echo, Meas_Velocity, 0xC, 0x8, "Mpx_Mode"},
      {"the 3D bit alone over a velocity profile", 1, Meas_Velocity, Meas_Velocity, 0x8, 0x8, ""},
      {"a 2D code without its bit", 10, Meas_Velocity, Meas_ZUZ_2D_Frequency, 0x0, 0x4, "Mpx_Mode"},
      {"3D bits over a 2D code", 10, Meas_Velocity, Meas_ZUZ_2D_Velocity, 0xC, 0x4, "Mpx_Mode"},
      {"the 3D bit alone over a 3D code", 10, Meas_Velocity, Meas_ZUZ_3D_Module, 0x8, 0xC, "Mpx_Mode"},
      {"no channel: channel 1's code decides", -7, Meas_Velocity, Meas_ZUZ_2D_Echo, 0x4, 0x0,
       "Current_Channel, Mpx_Mode"},
      {"2D as saved in 2D", 10, Meas_Velocity, Meas_ZUZ_2D_Echo, 0x4, 0x4, ""},
      {"3D as saved in 3D", 10, Meas_Velocity, Meas_ZUZ_3D_Frequency, 0xC, 0xC, ""},
      {"a velocity profile as saved", 1, Meas_Velocity, Meas_ZUZ_2D_Echo, 0x0, 0x0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Factory(Model_RynC);
    Parameter::Write_Para_Fct_On_Cfg_Tab(4);
    TPara_Setting& s = Q.Quor_Cfg.All_Para_Fct[3];
    s.Current_Channel = c.Current_Channel;
    s.Channels_Para_Fct[31] = c.Code_Ch1;
    s.Channels_Para_Fct[9 * Slots + 31] = c.Code_Ch10;
    s.Mpx_Mode = Other_Bits | c.Mpx_Bits;
    Env.Questions.clear();
    Parameter::Read_Para_Fct_From_Cfg_Tab(4);
    EXPECT_EQ(s.Mpx_Mode, Other_Bits | c.Repaired_Bits);
    EXPECT_EQ(Q.Mpx_Mode, Other_Bits | c.Repaired_Bits);
    if (c.Told.empty()) {
      EXPECT_TRUE(Env.Questions.empty());
    } else {
      ASSERT_EQ(Env.Questions.size(), 1u);
      EXPECT_EQ(Env.Questions[0].Line1, "Values out of range repaired in setting 3");
      EXPECT_EQ(Env.Questions[0].Line2, c.Told);
    }
  }
}

// A fuzzed setting with Burst_Length, Indice_First_Gate, Skip_Gate and the two
// automatic-layout flags near 2^31 and a gain word of -2147479552 (kept in
// fuzz/corpus/para_vector): each value is held to what the set-up uses, so
// a measurement with it costs what one with the factory set-up costs (the
// same gates, emissions and period).
TEST_F(Para_Guard_Test, Extreme_Burst_And_Gate_Slots_Give_The_Factory_Set_Up) {
  for (int32_t model : {Model_RynC, Model_RynE}) {
    SCOPED_TRACE(model);
    Reset_Quor_Data();
    Q.Quor_Dir = Dir.Path();
    std::array<int32_t, Slots> v = Factory(model);
    Parameter::Read_Para_Fct(v, 1);
    Parameter::Compute_Para();
    const std::array<int32_t, 6> factory = {Q.Nb_Gates, Q.Nprf, Q.Nstb, Q.Burst_Length, Q.Skip_Gate, Q.Approx_TBP_us};
    std::filesystem::remove(Dir.File("Error_Log.txt"));

    for (std::size_t slot = 8; slot <= 12; ++slot) v[slot] = 2040000000;
    v[28] = -2147479552;
    Parameter::Read_Para_Fct(v, 1);
    Parameter::Compute_Para();
    EXPECT_EQ((std::array<int32_t, 6>{Q.Nb_Gates, Q.Nprf, Q.Nstb, Q.Burst_Length, Q.Skip_Gate, Q.Approx_TBP_us}),
              factory);
    EXPECT_EQ(Q.Gain_ispPAC, 0);  // the low byte
    for (const char* name : {"Burst_Length = 2040000000", "Indice_First_Gate = 2040000000", "Skip_Gate = 2040000000"})
      EXPECT_NE(Log().find(name), std::string::npos) << name;
  }
}

}  // namespace
