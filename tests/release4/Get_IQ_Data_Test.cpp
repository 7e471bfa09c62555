// The previous release's IQ data block: the record Get_IQ_Data builds in
// simulation and from the emulated instrument over the release's USB link,
// its reactions to the result reader's codes, and the profile loop's use of
// the IQ record builder.
#include "release4/Get_IQ_Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Board_Transport.h"
#include "engine/Commands.h"
#include "engine/Error_Codes.h"
#include "engine/Instrument_Link.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic.h"
#include "platform/os/Exceptions.h"
#include "release4/FT245_cmd.h"
#include "release4/Ryn4_Link.h"
#include "support/engine/Engine_Test_Environment.h"
#include "support/instrument/Emulated_Instrument.h"
#include "support/os/Temp_Dir.h"

namespace {

using quor_test::Emulated_Instrument;
using quor_test::TEmu_Call;
using quor_test::TEmu_Fault;
using Record_Bytes::Rd16;
using Record_Bytes::Rd32;

constexpr int32_t Gates = 10;
constexpr int32_t Emissions = 128;
constexpr int32_t Data_Bytes = Gates * Emissions * 4;  // 5120
constexpr int32_t Record_Length = Data_Bytes + 19;     // 5139
constexpr uint8_t Untouched = 0xEE;

class Get_IQ_Data_Test : public ::testing::Test {
 protected:
  // Each reading of the clock moves 100 us: a wait for the DSP passes soon.
  quor_test::Engine_Test_Environment Env{{.Clock_Step_ns = 100'000, .Waiting_Timer = true}};
  quor_test::Temp_Program_Dir Dir;
  std::vector<uint8_t> Memory = std::vector<uint8_t>(2 * Record_Length, Untouched);

  void SetUp() override {
    Q.Nb_Gates = Gates;
    Q.Nprf = Emissions;
    Q.Nbytes_By_Profile = Record_Length;
    Q.Measured_Data = Meas_IQ_Acquisition;
    Q.Prf_Periode_us = 1000;
    Q.Current_Channel = 3;
    Q.No_Block = 1;
    Q.Ptr_Mem_Pro_Base = Memory.data();
    Q.Ptr_Mem_Pro_Max = Memory.data() + Memory.size() - 1;
    Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
    Q.Block_Info[1].Start_Address = Memory.data();
    Q.Block_Info[1].End_Address = Q.Ptr_Mem_Pro_Max;
    Q.Tmp_Profile_Data.assign(Result_Block::Tmp_Profile_Data_Bytes(Data_Bytes + 6, true), 0);
  }
  void TearDown() override {
    Q.Ptr_Mem_Pro_Base = Q.Ptr_Mem_Pro_Max = Q.Ptr_Mem_Pro = nullptr;
    Q.Block_Info[1] = TBlock_Info{};
    FT245_cmd::Set_Driver(nullptr);
    FT245_cmd::Reset_State();
  }

  // I and Q of gate g (1-based) of emission e (0-based) in the record.
  std::pair<int16_t, int16_t> Pair(int32_t e, int32_t g) const {
    const uint8_t* p = Memory.data() + 5 + (int64_t{e} * Gates + (g - 1)) * 4;
    return {static_cast<int16_t>(Rd16(p)), static_cast<int16_t>(Rd16(p + 2))};
  }
  bool Trailer_Written() const { return Memory[Record_Length - 1] != Untouched; }
};

TEST_F(Get_IQ_Data_Test, A_Simulated_Record_Has_Its_Frame_Trailer_And_Phase_Clock) {
  Q.Simul = true;
  Q.Prf_Periode_us_Dealiazed = 2000;
  struct Case {
    const char* Name;
    int32_t Aliasing_Ctrl_1;
    std::vector<double> Times_us;  // the phase clock at emissions 0, 1, 2, 3
  };
  const Case cases[] = {
      {"one period", 0, {0, 1000, 2000, 3000}},
      // Dual PRF: the de-aliasing period after the 1st and 3rd emissions.
      {"dual PRF", 1, {0, 2000, 3000, 5000}},
      // Another de-aliasing method is no dual PRF.
      {"jump filter", 1 | (1 << 2), {0, 1000, 2000, 3000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::fill(Memory.begin(), Memory.end(), Untouched);
    Q.Aliasing_Ctrl_1 = c.Aliasing_Ctrl_1;
    ASSERT_EQ(Run_Applic::Get_IQ_Data(), Data_Bytes);
    const uint8_t* r = Memory.data();
    EXPECT_EQ(Rd16(r), Record_Length);
    EXPECT_EQ(Rd16(r + 2), Data_Bytes);
    EXPECT_EQ(r[4], 29);
    EXPECT_EQ(Rd16(r + 5 + Data_Bytes), 0);  // end mark
    const uint8_t* t = r + Record_Length - 12;
    EXPECT_EQ(Rd32(t), 0u);
    EXPECT_EQ(Rd16(t + 4), 1);
    EXPECT_EQ(t[6], 0);
    EXPECT_EQ(t[7], 0);
    EXPECT_EQ(t[8], 0);
    EXPECT_EQ(t[9], 3);
    EXPECT_EQ(Rd16(t + 10), Record_Length);
    EXPECT_EQ(Memory[Record_Length], Untouched);  // nothing past the record
    // A quarter of pi per emission of the period: w = pi / (4 x 1000) rad/us.
    const double w = std::numbers::pi / 4000.0;
    EXPECT_DOUBLE_EQ(Run_Applic::Simul_IQ_Rate(), w);
    for (int32_t e = 0; e < 4; ++e) {
      const auto expected = std::make_pair(static_cast<int16_t>(std::nearbyint(1000 * std::sin(w * c.Times_us[e]))),
                                           static_cast<int16_t>(std::nearbyint(1000 * std::cos(w * c.Times_us[e]))));
      EXPECT_EQ(Pair(e, 1), expected) << "emission " << e;
      EXPECT_EQ(Pair(e, Gates), expected) << "emission " << e;
    }
    // Curves 1 and 2: I and Q of the first emission.
    for (int32_t g = 1; g <= Gates; ++g) {
      EXPECT_EQ(Q.Quor_Curves[1].Y[g], 0.0);
      EXPECT_EQ(Q.Quor_Curves[2].Y[g], 1000.0);
    }
  }
  // A set-up whose record would not fit its block writes nothing.
  std::fill(Memory.begin(), Memory.end(), Untouched);
  Q.Block_Info[1].End_Address = Memory.data() + Record_Length - 2;
  EXPECT_EQ(Run_Applic::Get_IQ_Data(), -1);
  EXPECT_EQ(Memory[0], Untouched);
  Q.Block_Info[1].End_Address = Q.Ptr_Mem_Pro_Max;
  Q.Nbytes_By_Profile = Record_Length + 2;
  EXPECT_EQ(Run_Applic::Get_IQ_Data(), -1);
  EXPECT_EQ(Memory[0], Untouched);
}

TEST_F(Get_IQ_Data_Test, With_The_Instrument_The_Reader_Codes_Decide_The_Record) {
  Q.Simul = false;
  Install_Board_Transport(&Release4::FT245_Transport());
  // The DSP's IQ transfer: the data in 512-byte pieces.
  const int32_t Transfer = (Data_Bytes / 512 + 1) * 512;
  std::vector<uint8_t> result(Transfer);
  for (int32_t i = 0; i < Transfer; ++i) result[i] = static_cast<uint8_t>(i % 251);

  struct Case {
    const char* Name;
    bool Results;                    // the DSP's transfer waits in the FIFO
    std::function<void(Emulated_Instrument&)> Faults;
    bool Command_Between_Rounds;
    int32_t Result;                  // Get_IQ_Data
    int32_t Reader;                  // the release's reader
    bool Trailer;
    bool Values;                     // the DSP's data copied
    bool Message;
    const char* Link_Raises;         // the link's reader for the profile loop: "driver", "time-out" or ""
  };
  auto fault = [](TEmu_Fault::TKind Kind, int32_t Nth, int32_t Repeat, uint32_t Bytes = 0) {
    return [=](Emulated_Instrument& e) {
      TEmu_Fault f;
      f.Call = TEmu_Call::Read;
      f.Kind = Kind;
      f.Nth = Nth;
      f.Repeat = Repeat;
      f.Bytes = Bytes;
      e.Fail(f);
    };
  };
  // Read 1 is the FIFO's status, read 2 the first piece.
  const Case cases[] = {
      {"the data", true, [](Emulated_Instrument&) {}, false, Data_Bytes, Emissions, true, true, false, ""},
      {"the driver fails", true, fault(TEmu_Fault::Driver_Error, 2, 0), false, -1, -1, false, false, true, "driver"},
      {"a piece stays short", true, fault(TEmu_Fault::Time_Out, 2, 0), false, -1, -3, false, false, true, "time-out"},
      {"a command during the second piece", true, fault(TEmu_Fault::Short_Read, 3, 1, 100), true, 0, Err_Interrupted,
       false, false, false, ""},
      // The block still holds the previous record: nothing is stored.
      {"the DSP never answers", false, [](Emulated_Instrument&) {}, false, -1, Err_DSP_TimeOut, false, false, true,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (int Reader_Only = 0; Reader_Only < 3; ++Reader_Only) {
      Emulated_Instrument emu(Env.Clock);
      quor_test::TEmu_Device& d = emu.Add_RynD("12345B10", "RYN5310");
      FT245_cmd::Set_Driver(&emu);
      ASSERT_EQ(FT245_cmd::USB_RYN_Connection(), FT245_cmd::Connected);
      if (c.Results) d.Board.Results.push_back(result);
      c.Faults(emu);
      Q.Acqui_IQ_Nprf = Emissions;
      Q.Execution_Code = Cmd_None;
      Main_Window_Services().Process_Messages = [&] {
        if (c.Command_Between_Rounds) Q.Execution_Code = Cmd_Restart;
      };
      std::fill(Memory.begin(), Memory.end(), Untouched);
      std::fill(Q.Tmp_Profile_Data.begin(), Q.Tmp_Profile_Data.end(), 0);
      Env.Questions.clear();
      if (Reader_Only == 0) {
        EXPECT_EQ(Run_Applic::Get_IQ_Data(), c.Result);
        EXPECT_EQ(Trailer_Written(), c.Trailer);
        EXPECT_EQ(std::equal(Memory.begin() + 5, Memory.begin() + 5 + Data_Bytes, result.begin()), c.Values);
        EXPECT_EQ(Env.Questions.size(), c.Message ? 1u : 0u);
        if (c.Message) {
          EXPECT_EQ(Env.Questions[0].Title, "Acquisition error");
          EXPECT_EQ(Env.Questions[0].Line1, "Could not transfert the data...");
          EXPECT_EQ(Env.Questions[0].Accept_Caption, "Continue");
          EXPECT_NE(Dir.Read("Error_Log.txt").find("in \"Get_IQ_Data\" at line 1386"), std::string::npos);
        }
        if (c.Values) {
          EXPECT_EQ(Q.Quor_Curves[1].Y[1], static_cast<int16_t>(Rd16(result.data())));
          EXPECT_EQ(Q.Quor_Curves[2].Y[1], static_cast<int16_t>(Rd16(result.data() + 2)));
          EXPECT_EQ(Q.Quor_Curves[2].Y[Gates], static_cast<int16_t>(Rd16(result.data() + 4 * (Gates - 1) + 2)));
        }
      } else if (Reader_Only == 1) {
        bool clear = true;
        EXPECT_EQ(Release4::Read_Result_ADSP21262(Data_Bytes, 255, clear), c.Reader);
        if (c.Command_Between_Rounds) {
          // The first piece stays where it came; what was on its way is
          // purged before the command runs.
          EXPECT_TRUE(std::equal(result.begin(), result.begin() + 512, Q.Tmp_Profile_Data.begin()));
          EXPECT_EQ(emu.Transcript().back().Call, TEmu_Call::Purge);
          EXPECT_EQ(emu.Transcript().back().Arg1, usb::Purge_Rx);
          EXPECT_EQ(FT245_cmd::USB_Get_Receiver_Status(), 0);
        }
      } else {
        // The profile loop's link takes the current recovery paths.
        TRyn4_Link link(nullptr, &emu);
        bool clear = true;
        const std::string raises = c.Link_Raises;
        if (raises == "driver") {
          EXPECT_THROW(link.Read_Result_ADSP21262(Data_Bytes, 255, clear), EUSB_Driver_Error);
        } else if (raises == "time-out") {
          EXPECT_THROW(link.Read_Result_ADSP21262(Data_Bytes, 255, clear), EUSB_TimeOut_Error);
        } else {
          EXPECT_EQ(link.Read_Result_ADSP21262(Data_Bytes, 255, clear), c.Reader);
        }
      }
      FT245_cmd::Set_Driver(nullptr);
    }
  }
  Q.Execution_Code = Cmd_None;
}

// ---- The profile loop's IQ record builder ------------------------------------------------------

TEST_F(Get_IQ_Data_Test, The_Profile_Loop_Restarts_On_A_Failed_Record_And_Leaves_On_A_Command) {
  Q.Simul = true;
  struct Case {
    const char* Name;
    int32_t Result;          // the builder's
    int32_t Posted_Before;   // command posted by then (the user's)
    int32_t Code_After;      // Execution_Code when the loop ended
    int64_t Acquired;        // records counted
  };
  const Case cases[] = {
      {"a failed transfer restarts", -1, Cmd_None, Cmd_Restart, 0},
      {"a quit is never overwritten", -1, Cmd_Quit, Cmd_Quit, 0},
      {"a stopped transfer leaves the command", 0, 7, 7, 0},
      {"a record is shown", Data_Bytes, Cmd_Quit, Cmd_Quit, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Q.Execution_Code.Withdraw_Quit();  // the quit of the case before
    Q.Profiles_Acquired = 0;
    int32_t calls = 0;
    Run_Applic::Set_IQ_Record_Builder([&] {
      ++calls;
      Q.Execution_Code = c.Posted_Before;
      return c.Result;
    });
    Run_Applic::Run_Acquisition();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Q.Execution_Code, c.Code_After);
    EXPECT_EQ(Q.Profiles_Acquired, c.Acquired);
  }
  // Without a builder (the current release) the records come from the
  // result reader as before.
  Run_Applic::Set_IQ_Record_Builder(nullptr);
  struct Silent : Result_Block::TResult_Reader {
    int32_t Calls = 0;
    int32_t Read_Result_ADSP21262(int32_t, int32_t, bool&) override {
      ++Calls;
      Q.Execution_Code = Cmd_Quit;
      return Err_Interrupted;
    }
    int32_t Read_Result_ADSP21488() override { return Read_Result_ADSP21262(0, 0, Q.Clear_FiFo_Flg); }
  } reader;
  Result_Block::Install_Simulated_Reader(&reader);
  Q.Execution_Code.Withdraw_Quit();
  Q.Ryn_Model = Model_RynD;
  Run_Applic::Run_Acquisition();
  EXPECT_EQ(reader.Calls, 1);
  Result_Block::Install_Simulated_Reader(nullptr);
  Q.Execution_Code.Withdraw_Quit();
}

}  // namespace
