// Inputs with which the fuzz targets (fuzz/) found faults, kept small and run
// through the routines their target drives: a configuration file through the
// start-up in simulation, the main loop and the close (fuzz/cfg_file.cpp).
// The sanitizer build runs them too, where an overflow stops the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Instrument_Link.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Run_Applic_Main.h"
#include "engine/Ryn_Init.h"
#include "instrument/Ryn_Link.h"
#include "instrument/Simulation.h"
#include "platform/os/Clock.h"
#include "platform/os/Memory.h"
#include "support/engine/Engine_Test_Environment.h"
#include "support/os/Temp_Dir.h"
#include "widgets/Nv_Timer.h"

namespace {

using quor_test::Asked_Question;

// Offsets in the configuration file.
constexpr std::size_t Setting_1 = 40;
constexpr std::size_t Setting_Mpx_Mode = 31376;
constexpr std::size_t Setting_Trigger_Mode = 31388;
constexpr std::size_t Slot_Trigger_Nb_Profiles = 48, Slot_Trigger_Nb_Sequences = 49, Slot_Skip_Profiles = 84;
constexpr std::size_t Setting_1_Slot(int32_t channel, std::size_t slot) {
  return Setting_1 + 644 + 4 * (256 * (channel - 1) + slot);
}

os::Virtual_Clock* g_clock = nullptr;

// The user of the fuzz target: each round of a stopwatch wait takes 50 ms,
// and the simulated trigger is pressed as soon as it is awaited.
void User_Pump() {
  g_clock->Advance_ns(50'000'000);
  Q.Simul_Byte_Info = Bit_Words::Clear_Bit(Q.Simul_Byte_Info, Simul_Waiting_Trigger_Bit);
  if (g_clock->Now_ns() > 20'000'000'000) Q.Execution_Code = Cmd_Quit;
}

class Fuzz_Findings_Test : public ::testing::Test {
 protected:
  quor_test::Engine_Test_Environment Env{{.Clock_Step_ns = 1000}};
  quor_test::Temp_Program_Dir Dir;
  TRyn_Link Link;
  const std::string Cfg_Name = "REROZUD_6073.BIN";

  void SetUp() override {
    g_clock = &Env.Clock;
    os::Set_Memory_Limit_For_Tests(64 << 20);
  }
  void TearDown() override {
    Nv_Timer::Set_Message_Pump(nullptr);
    os::Set_Memory_Limit_For_Tests(-1);
  }

  // The program's default configuration file.
  std::vector<uint8_t> Default_Cfg_File() {
    Ryn_Init::Set_Simulation();
    Q.File_Name = Ryn_Init::Cfg_File_Path();
    EXPECT_EQ(Ryn_Init::Create_Default_Cfg_File(), 0);
    std::vector<uint8_t> bytes = Dir.Read_Bytes(Cfg_Name);
    Reset_Quor_Data();
    return bytes;
  }

  // The program on the file: the start-up in simulation, the main loop
  // until the user quits after six passes of the profile loop, the close.
  Run_Applic::TRun_End Run_Program_On(const std::vector<uint8_t>& File) {
    Dir.Write(Cfg_Name, File);
    Q.Quor_Dir = Dir.Path();
    Q.Main_Initialize = true;
    Install_Instrument_Link(&Link);
    Simulation::Install_Simulated_Instrument(1);
    if (Run_Applic::GoInitialize() != Run_Applic::TRun_End::Measure) return Run_Applic::TRun_End::Close;
    int32_t passes = 6;
    Main_Window_Services().Process_Messages = [&passes] {
      if (--passes <= 0) Q.Execution_Code = Cmd_Quit;
    };
    Nv_Timer::Set_Message_Pump(User_Pump);
    return Run_Applic::GoMesure();
  }
};

struct Cfg_Case {
  const char* Name;
  std::vector<std::pair<std::size_t, int32_t>> Patch;  // Integers of the file replaced
  std::function<void(const std::vector<Asked_Question>&)> Expect;
};

TEST_F(Fuzz_Findings_Test, Configuration_Files_Run_To_The_Close) {
  const std::vector<uint8_t> defaults = Default_Cfg_File();
  const Cfg_Case cases[] = {
      // Every multiplexer and trigger bit, and channel 10 skipping 2^31 - 1
      // profiles: the skip counter of the ten channels overflowed.
      {"largest skip count in a simultaneous run",
       {{Setting_1 + Setting_Mpx_Mode, -1},
        {Setting_1 + Setting_Trigger_Mode, -1},
        {Setting_1_Slot(10, Slot_Skip_Profiles), -1}},
       [](const std::vector<Asked_Question>&) { EXPECT_GE(Q.Skip_Profiles_Cnt, 0); }},
      // A negative trigger count left a block of one byte: every trigger
      // filled it at once, and storing each record restarted the run forever.
      // The loaded count is repaired now, and the run goes on to the close.
      {"negative trigger count with every record stored",
       {{Setting_1 + Setting_Mpx_Mode, -1},
        {Setting_1 + Setting_Trigger_Mode, -1},
        {Setting_1_Slot(10, Slot_Trigger_Nb_Profiles), -246},
        {Setting_1_Slot(10, Slot_Trigger_Nb_Sequences), 255}},
       [](const std::vector<Asked_Question>& questions) {
         ASSERT_FALSE(questions.empty());
         // Every bit of the multiplexer word: its 2D/3D bits follow channel 1's velocity mode.
         EXPECT_EQ(questions.front(), (Asked_Question{"WARNING", "Values out of range repaired in the last QUOR state",
                                                      "Trigger_Nb_Profiles, Mpx_Mode", "", "Continue"}));
       }},
  };
  for (const Cfg_Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<uint8_t> file = defaults;
    for (const auto& [offset, value] : c.Patch) std::memcpy(&file.at(offset), &value, sizeof value);
    Env.Questions.clear();
    EXPECT_EQ(Run_Program_On(file), Run_Applic::TRun_End::Close);
    // The close wrote the file back.
    EXPECT_EQ(Dir.Read_Bytes(Cfg_Name).size(), file.size());
    c.Expect(Env.Questions);
  }
}

// A simultaneous multiplexer whose channel set-up sized the raw buffer
// again in the middle of a read: the next channel's record was copied from
// the freed buffer. The file the fuzzer wrote is kept whole.
TEST_F(Fuzz_Findings_Test, A_Channel_Set_Up_That_Sizes_The_Raw_Buffer_Again_Mid_Read) {
  std::ifstream in(std::string(QUOR_TEST_SOURCE_DIR) + "/tests/data/fuzz/cfg_file_simultaneous_raw_buffer.bin",
                   std::ios::binary);
  ASSERT_TRUE(in.good());
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Run_Program_On(file), Run_Applic::TRun_End::Close);
}

}  // namespace
