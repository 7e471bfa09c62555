// The result reads of both DSPs, through the link, against the emulated
// instrument: what they ask on the wire, what lands in the result buffer,
// how long they wait, and what they refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Commands.h"
#include "engine/Error_Codes.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Uti_Profile.h"
#include "instrument/Board_Fixture.h"
#include "instrument/Ryn_Link.h"
#include "platform/os/Exceptions.h"
#include "widgets/Nv_Timer.h"

namespace {

using namespace quor_test;

constexpr std::int64_t Ms = 1'000'000;
constexpr std::int64_t Sec = 1000 * Ms;
constexpr std::uint8_t Canary = 0xEE;

// The set-up of a read: the instrument, the measurement mode and the
// timing that fixes the readers' time-outs.
struct TSet {
  std::int32_t Model = Model_RynC;
  std::int32_t Measured_Data = Meas_Velocity;
  std::int32_t Nb_Gates = 100;
  bool Dual_Prf = false;
  std::int32_t Prf_Periode_us = 1000;
  std::int32_t Nstb = 2;
  std::int32_t Nprf = 64;
  std::int32_t Approx_TBP_us = 66'000;
  std::int32_t Sound_Speed_Mode_Fct = 0;
};

class Result_Read_Test : public Board_Fixture {
 protected:
  TRyn_Link Link{nullptr, &Emu};
  std::vector<std::string> Captions;
  // Each processing of the window messages (once per poll of the readers)
  // lets Round_ns pass; On_Round may post a command.
  std::int64_t Round_ns = Ms;
  std::int32_t Rounds = 0;
  std::function<void()> On_Round;

  void SetUp() override {
    Board_Fixture::SetUp();
    Main_Window_Services().Process_Messages = [this] {
      Env.Clock.Advance_ns(Round_ns);
      ++Rounds;
      if (Rounds % 1000 == 0) Emu.Clear_Transcript();  // long waits poll a lot
      if (On_Round) On_Round();
    };
    Main_Window_Services().Set_Caption = [this](const std::string& Control, const std::string& Text) {
      Captions.push_back(Control + ": " + Text);
    };
  }

  bool Older() const { return Q.Ryn_Model < Model_RynE; }

  // The instrument of the model open afresh (one device per kind, its
  // state back to power-up), Q empty but for its stopwatches.
  void Use(std::int32_t Model) {
    if (Q.USB_Handle != 0) Emu.Close(Q.USB_Handle);
    Reset_Quor_Data();
    Q.Waiting_Timer = Env.Waiting_Timer.get();
    Q.USB_Timer = &USB_Timer;
    const bool e = Model >= Model_RynE;
    Serial = e ? "1340010071230XA" : "12345A10";
    if (Emu.Find(Serial) == nullptr) e ? Emu.Add_RynE() : Emu.Add_RynC();
    TEmu_Device& d = Device();
    d.Board = {};
    d.Mpsse = {};
    d.Dsp = {};
    FTDI_USB::Set_Driver(&Emu);
    usb::Handle h = 0;
    ASSERT_EQ(Emu.Open_By_Serial(Serial, h), usb::Status::Ok);
    Q.USB_Handle = h;
    Q.Ryn_Model = Q.Ryn_Model_Connected = Model;
    if (e) FTDI_USB::USB_FT2232_MPSSE_Mode(h);
    Emu.Clear_Transcript();
  }

  // The instrument open, the set-up in Q, the result buffer sized by the
  // restart's own routine and filled with a canary.
  void Prepare(const TSet& S) {
    Use(S.Model);
    Q.Measured_Data = S.Measured_Data;
    Q.Nb_Gates = S.Nb_Gates;
    Q.Aliasing_Ctrl_1 = S.Dual_Prf ? 1 : 0;
    Q.Prf_Periode_us = S.Prf_Periode_us;
    Q.Nstb = S.Nstb;
    Q.Nprf = S.Nprf;
    Q.Approx_TBP_us = S.Approx_TBP_us;
    Q.Sound_Speed_Mode_Fct = S.Sound_Speed_Mode_Fct;
    Q.Current_Channel = 1;
    Q.Max_Profile_In_FiFo = 38;
    Q.Acqui_IQ_Nprf = 7;
    Uti::Fixe_Nb_Bytes_By_Profile();
    std::fill(Q.Tmp_Profile_Data.begin(), Q.Tmp_Profile_Data.end(), Canary);
  }

  // The emulated DSP's results for the set-up in Q, by the documented table.
  TEmu_Result_Setup Dsp() const {
    TEmu_Result_Setup d;
    d.Older = Older();
    d.IQ = Q.Measured_Data == Meas_IQ_Acquisition;
    d.Data_Bytes = {Emu_Data_Bytes({.Measured_Data = Q.Measured_Data,
                                    .Nb_Gates = Q.Nb_Gates,
                                    .Dual_Prf = Q.Aliasing_Ctrl_1 == 1,
                                    .IQ_Emissions = Q.Nprf,
                                    .Sound_Speed_Fct = Q.Sound_Speed_Mode_Fct,
                                    .Older = Older()})};
    return d;
  }

  // n results waiting in the FIFO or the DSP; their bytes back to back.
  Bytes Queue(std::int32_t n, const TEmu_Result_Setup& Setup) {
    Bytes all;
    for (std::int32_t k = 0; k < n; ++k) {
      Bytes r = Emulated_Instrument::Make_Result(Setup, k, static_cast<std::uint32_t>(100 + k));
      all.insert(all.end(), r.begin(), r.end());
      (Older() ? Board().Results : Device().Mpsse.Results).push_back(std::move(r));
    }
    return all;
  }
  Bytes Queue(std::int32_t n) { return Queue(n, Dsp()); }

  // One read as the profile loop makes it.
  std::int32_t Read(bool& Clear_FiFo_Flg) {
    return Older() ? Link.Read_Result_ADSP21262(Q.Sharc_Nbytes_To_Read, 255, Clear_FiFo_Flg)
                   : Link.Read_Result_ADSP21488();
  }
  std::int32_t Read() {
    bool clear = true;
    return Read(clear);
  }

  Bytes Buffer(std::size_t From, std::size_t n) const {
    return Bytes(Q.Tmp_Profile_Data.begin() + From, Q.Tmp_Profile_Data.begin() + From + n);
  }
  bool Untouched() const {
    return std::all_of(Q.Tmp_Profile_Data.begin(), Q.Tmp_Profile_Data.end(),
                       [](std::uint8_t b) { return b == Canary; });
  }
  // The RynE's chip-select frame reading L bytes.
  static Bytes Spi_Frame(std::int64_t L) {
    const auto last = static_cast<std::uint32_t>(L - 1);
    return {0x80, 0x11, 0x1B, 0x28, static_cast<std::uint8_t>(last & 0xFF), static_cast<std::uint8_t>(last >> 8),
            0x80, 0x19, 0x1B};
  }
  bool Sent_Result_Command() const {
    const Bytes w = Written();
    if (!Older()) return std::search(w.begin(), w.end(), Spi_Frame(4).begin(), Spi_Frame(4).end()) != w.end();
    for (std::size_t i = 0; i + 1 < w.size(); i += 2)  // the polls [4, 1] come first
      if (w[i] != 4) return true;
    return false;
  }
};

TEST_F(Result_Read_Test, EveryWaitingResultLandsPackedFromTheBufferStart) {
  struct Case {
    const char* Name;
    TSet Set;
    std::int32_t Waiting;
    bool Pad;  // the older models' pad byte after odd data
  } const cases[] = {
      {"RynC, odd data count", {.Model = Model_RynC, .Nb_Gates = 101}, 1, true},
      {"RynD, even data count", {.Model = Model_RynD, .Measured_Data = Meas_Echo, .Nb_Gates = 100}, 1, false},
      {"RynC, several waiting, odd",
       {.Model = Model_RynC, .Measured_Data = Meas_Velocity_Echo, .Nb_Gates = 33},
       4,
       false},
      {"RynD, several waiting, two PRFs", {.Model = Model_RynD, .Nb_Gates = 51, .Dual_Prf = true}, 3, false},
      {"RynC, spectrum", {.Model = Model_RynC, .Measured_Data = Meas_Velocity_Spectrum, .Nb_Gates = 61}, 2, true},
      {"RynE, odd data count", {.Model = Model_RynE, .Nb_Gates = 101}, 1, false},
      {"RynE, several waiting", {.Model = Model_RynE, .Measured_Data = Meas_Energy, .Nb_Gates = 64}, 5, false},
      {"RynE, 3D two PRFs",
       {.Model = Model_RynE, .Measured_Data = Meas_ZUZ_3D_Velocity, .Nb_Gates = 40, .Dual_Prf = true},
       2,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Prepare(c.Set);
    if (Older()) EXPECT_EQ(Q.Sharc_Nb_To_Read_Pair, !c.Pad);
    const Bytes sent = Queue(c.Waiting);
    ASSERT_EQ(static_cast<std::int64_t>(sent.size()), std::int64_t{c.Waiting} * Q.Sharc_Nbytes_To_Read);
    Q.Timing_Jitter_Flag = 1;
    bool clear = true;
    EXPECT_EQ(Read(clear), c.Waiting);
    EXPECT_EQ(Buffer(0, sent.size()), sent);
    EXPECT_TRUE(clear);
    if (Older()) {
      EXPECT_EQ(Q.Timing_Jitter_Flag & 1, 0);
      EXPECT_EQ(Q.SX_Port_B & 0x20, 0);
    }
  }
}

TEST_F(Result_Read_Test, WireOfOneReadOnEachModel) {
  Prepare({.Model = Model_RynC, .Nb_Gates = 301});
  Queue(1);
  Read();
  // Polls, then the command: 302 data bytes + 6 = 308 per result, the
  // board's time-out byte.
  EXPECT_EQ(Written(), (Bytes{4, 1, 6, 0x34, 0x01, 255}));

  Prepare({.Model = Model_RynE, .Nb_Gates = 100});
  Queue(2);
  Read();
  // 2 x 105 + 1 = 211, 224 in whole frames: 220 after the first four.
  EXPECT_EQ(Written(), Cat({{0x81}, Spi_Frame(4), Spi_Frame(220)}));
  EXPECT_TRUE(Device().Mpsse.Spi_In.empty());
}

TEST_F(Result_Read_Test, OneResultAskedTellsWhetherMoreWait) {
  for (const std::int32_t waiting : {1, 2}) {
    SCOPED_TRACE(waiting);
    Prepare({.Model = Model_RynD, .Nb_Gates = 20});
    const Bytes sent = Queue(waiting);
    bool clear = false;
    EXPECT_EQ(Read(clear), 1);
    EXPECT_EQ(Buffer(0, static_cast<std::size_t>(Q.Sharc_Nbytes_To_Read)),
              Bytes(sent.begin(), sent.begin() + Q.Sharc_Nbytes_To_Read));
    EXPECT_EQ(clear, waiting == 1);
    // Only the one result asked for lands.
    EXPECT_EQ(Q.Tmp_Profile_Data[static_cast<std::size_t>(Q.Sharc_Nbytes_To_Read)], Canary);
  }
}

TEST_F(Result_Read_Test, EmptyingStopsAtTheFifoCapacity) {
  struct Case {
    std::int32_t Waiting, Capacity, Read;
    bool Jitter, Empty;
  } const cases[] = {
      {5, 3, 3, true, false},  // the board still reports data: results may be lost
      {3, 3, 3, false, true},  // the last one empties it
      {2, 3, 2, false, true},
      {4, 0, 1, true, false},  // a capacity of 0 still bounds the emptying
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Waiting << " waiting, capacity " << c.Capacity);
    Prepare({.Model = Model_RynC, .Nb_Gates = 40});
    Q.Max_Profile_In_FiFo = c.Capacity;
    const Bytes sent = Queue(c.Waiting);
    bool clear = true;
    EXPECT_EQ(Read(clear), c.Read);
    EXPECT_EQ((Q.Timing_Jitter_Flag & 1) != 0, c.Jitter);
    EXPECT_EQ(clear, c.Empty);
    const auto n = static_cast<std::size_t>(c.Read * Q.Sharc_Nbytes_To_Read);
    EXPECT_EQ(Buffer(0, n), Bytes(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_EQ(Q.Tmp_Profile_Data[n], Canary);
  }
}

TEST_F(Result_Read_Test, IQDataComeInPiecesOf512) {
  struct Case {
    const char* Name;
    std::int32_t Nb_Gates, Nprf;
    std::int32_t Pieces;
  } const cases[] = {
      {"646 bytes: two pieces", 10, 16, 2},    // 640 + 6
      {"1026 bytes: three pieces", 5, 51, 3},  // 1020 + 6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Prepare({.Model = Model_RynC, .Measured_Data = Meas_IQ_Acquisition, .Nb_Gates = c.Nb_Gates, .Nprf = c.Nprf});
    const std::int64_t S = Q.Sharc_Nbytes_To_Read;
    ASSERT_EQ(S / 512 + 1, c.Pieces);
    const Bytes sent = Queue(1);
    bool clear = false;
    EXPECT_EQ(Read(clear), Q.Acqui_IQ_Nprf);
    EXPECT_TRUE(clear);
    EXPECT_EQ(Buffer(0, sent.size()), sent);
    EXPECT_EQ(sent.size(), static_cast<std::size_t>(c.Pieces) * 512);
    EXPECT_EQ(Written(), (Bytes{4, 1, 6, 0x00, 0x02, 255}));
  }

  // The RynE reads the IQ data + 20 bytes per result behind a 4-byte header.
  Prepare({.Model = Model_RynE, .Measured_Data = Meas_IQ_Acquisition, .Nb_Gates = 10, .Nprf = 16});
  ASSERT_EQ(Q.Sharc_Nbytes_To_Read, 660);
  Device().Dsp.Setup.IQ = true;
  const Bytes sent = Queue(1);
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(Buffer(0, sent.size()), sent);
  // 660 + 4 = 664, 672 in whole frames.
  EXPECT_EQ(Written(), Cat({{0x81}, Spi_Frame(4), Spi_Frame(668)}));
}

TEST_F(Result_Read_Test, SoundSpeedMeasures) {
  // RynC/RynD: an 8-byte block, the speed first; the profile loop asks one.
  Prepare({.Model = Model_RynC, .Measured_Data = Meas_Sound_Speed, .Nb_Gates = 30, .Sound_Speed_Mode_Fct = 3});
  TEmu_Result_Setup d = Dsp();
  EXPECT_EQ(d.Data_Bytes, std::vector<std::int64_t>{2});
  d.Data = [](std::int64_t, std::int32_t, std::int64_t i) { return static_cast<std::uint8_t>(i == 0 ? 0xC8 : 0x05); };
  Queue(1, d);
  bool clear = false;
  EXPECT_EQ(Link.Read_Result_ADSP21262(8, 255, clear), 1);
  EXPECT_EQ(Record_Bytes::Rd16(Q.Tmp_Profile_Data.data()), 1480);
  EXPECT_EQ(Written(), (Bytes{4, 1, 6, 8, 0, 255}));

  // RynE: the measured and the approximate speed.
  Prepare({.Model = Model_RynE, .Measured_Data = Meas_Sound_Speed, .Nb_Gates = 30, .Sound_Speed_Mode_Fct = 3});
  d = Dsp();
  d.Data = [](std::int64_t, std::int32_t, std::int64_t i) {
    const std::uint8_t words[4] = {0xC8, 0x05, 0xC3, 0x05};  // 1480, 1475
    return i < 4 ? words[i] : std::uint8_t{0};
  };
  Queue(1, d);
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(Record_Bytes::Rd16(Q.Tmp_Profile_Data.data()), 1480);
  EXPECT_EQ(Record_Bytes::Rd16(Q.Tmp_Profile_Data.data() + 2), 1475);
}

TEST_F(Result_Read_Test, RynECountByteFixesTheTransfer) {
  // A count of 0 still reads the rest of its 16-byte frame.
  Prepare({.Model = Model_RynE, .Nb_Gates = 100});
  auto& m = Device().Mpsse;
  m.Low_Inputs = 0xBF;  // ready
  m.Spi_In.assign(16, 0x5A);
  m.Spi_In[0] = 0;
  EXPECT_EQ(Read(), 0);
  EXPECT_TRUE(m.Spi_In.empty());
  EXPECT_EQ(Written(), Cat({{0x81}, Spi_Frame(4), Spi_Frame(12)}));
  m.Low_Inputs = 0xFF;

  // 3 results of 105 bytes: 316 rounded to 320, 316 after the first four,
  // the data from the first byte of the buffer.
  Emu.Clear_Transcript();
  ASSERT_EQ(Q.Sharc_Nbytes_To_Read, 105);
  const Bytes sent = Queue(3);
  EXPECT_EQ(Read(), 3);
  EXPECT_EQ(Buffer(0, 315), sent);
  EXPECT_EQ(Written(), Cat({{0x81}, Spi_Frame(4), Spi_Frame(316)}));
  EXPECT_TRUE(m.Spi_In.empty());
}

TEST_F(Result_Read_Test, ALongTransferIsSplitInsideOneChipSelectFrame) {
  // 70 results of 1005 bytes: 70351, 70352 in whole frames, 70348 after the
  // first four: one read of 65,536 bytes and one of 4,812.
  Prepare({.Model = Model_RynE, .Nb_Gates = 1000});
  ASSERT_EQ(Q.Sharc_Nbytes_To_Read, 1005);
  const Bytes sent = Queue(70);
  EXPECT_EQ(Read(), 70);
  EXPECT_EQ(Buffer(0, sent.size()), sent);
  const Bytes frame = {0x80, 0x11, 0x1B, 0x28, 0xFF, 0xFF, 0x28, 0xCB, 0x12, 0x80, 0x19, 0x1B};
  EXPECT_EQ(Written(), Cat({{0x81}, Spi_Frame(4), frame}));
}

TEST_F(Result_Read_Test, SimultaneousMultiplexingCountsEveryChannel) {
  Prepare({.Model = Model_RynE, .Nb_Gates = 50});
  Q.Mpx_Mode = (1 << 1) | (1 << 4) | (1 << 5) | (1 << 30);  // on, channels 1 and 2, simultaneous
  Q.Mpx_Nb_Used_Channels = 2;
  Q.Channels_Para_Fct[256 + 13] = 31;  // channel 2's gates
  Uti::Fixe_Nb_Bytes_By_Profile();
  ASSERT_EQ(Q.Sharc_Nbytes_To_Read, (50 + 5) + (31 + 5));
  TEmu_Result_Setup d = Dsp();
  d.Data_Bytes = {50, 31};
  const Bytes sent = Queue(2, d);
  EXPECT_EQ(Read(), 4);
  EXPECT_EQ(Buffer(0, sent.size()), sent);
}

// The time-outs of both readers: a result just inside is read, one just
// outside is -203; only the RynE's reader logs it.
TEST_F(Result_Read_Test, ALateResultIsATimeOut) {
  struct Case {
    const char* Name;
    TSet Set;
    std::int64_t Time_Out_ns;
  } const cases[] = {
      {"RynC, at least a second", {.Model = Model_RynC}, 1000 * Ms},
      {"RynC, (Nstb + Nprf) periods x 10", {.Model = Model_RynC, .Prf_Periode_us = 5000}, 3300 * Ms},
      {"RynD, sound speed", {.Model = Model_RynD, .Measured_Data = Meas_Sound_Speed, .Prf_Periode_us = 5000}, 5 * Sec},
      {"RynC, IQ: Nprf periods x 5",
       {.Model = Model_RynC, .Measured_Data = Meas_IQ_Acquisition, .Nb_Gates = 8, .Prf_Periode_us = 5000},
       1600 * Ms},
      {"RynE, at least 5 s", {.Model = Model_RynE}, 5 * Sec},
      {"RynE, 5 profiles", {.Model = Model_RynE, .Approx_TBP_us = 2'000'000}, 10 * Sec},
  };
  for (const Case& c : cases) {
    for (const bool late : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.Name << (late ? ", late" : ", in time"));
      Dir.Write("Error_Log.txt", std::string());
      Prepare(c.Set);
      TEmu_Result_Setup d = Dsp();
      d.First_ns = Env.Clock.Now_ns() + c.Time_Out_ns + (late ? 10 : -10) * Ms;
      d.Period_ns = 100 * Sec;
      Emu.Start_Results(Serial, d);
      Emu.Clear_Transcript();
      EXPECT_EQ(Read(), late ? Err_DSP_TimeOut : (c.Set.Measured_Data == Meas_IQ_Acquisition ? 7 : 1));
      EXPECT_EQ(Logged(Err_DSP_TimeOut, "In Read_Result_ADSP21488 at line 1384"), late && !Older());
      if (late) {
        EXPECT_FALSE(Sent_Result_Command());
        EXPECT_TRUE(Untouched());
      }
    }
  }
}

// Products beyond 32 bits: the time-out is what the set-up asks, up to what
// the stopwatch can count, and a read of a silent instrument still ends.
TEST_F(Result_Read_Test, LongTimeOutsAreComputedIn64BitsAndBounded) {
  Round_ns = Sec;
  const TSet sets[] = {
      {.Model = Model_RynC, .Prf_Periode_us = 100'000, .Nstb = 4, .Nprf = 4096},  // 4.1e9 x 0.1 ms
      {.Model = Model_RynE, .Approx_TBP_us = 1'000'000'000},                      // 5e9 us
  };
  for (const TSet& s : sets) {
    SCOPED_TRACE(s.Model);
    Prepare(s);
    TEmu_Result_Setup d = Dsp();
    d.First_ns = Env.Clock.Now_ns() + 1000 * Sec;
    d.Count = 1;
    Emu.Start_Results(Serial, d);
    EXPECT_EQ(Read(), 1);

    const std::int64_t start = Env.Clock.Now_ns();
    EXPECT_EQ(Read(), Err_DSP_TimeOut);
    // The stopwatch's 32-bit microseconds wrap after 4295 s.
    EXPECT_LT(Env.Clock.Now_ns() - start, 4290 * Sec);
  }
}

TEST_F(Result_Read_Test, ACommandWhileWaitingEndsTheRead) {
  for (const std::int32_t model : {Model_RynC, Model_RynE}) {
    SCOPED_TRACE(model);
    Prepare({.Model = model});
    Rounds = 0;
    On_Round = [this] {
      if (Rounds == 3) Q.Execution_Code = Cmd_Restart;
    };
    EXPECT_EQ(Read(), Err_Interrupted);
    EXPECT_EQ(Rounds, 3);
    EXPECT_FALSE(Sent_Result_Command());
    EXPECT_TRUE(Untouched());
    Q.Execution_Code = Cmd_None;
    On_Round = nullptr;
  }
}

// In trigger mode with no pre-trigger profiles the readers wait for the
// first results as long as it takes; with pre-trigger profiles they keep
// their time-out.
TEST_F(Result_Read_Test, TheTriggerWaitHasNoTimeLimit) {
  Round_ns = 10 * Ms;
  struct Case {
    const char* Name;
    std::int32_t Model;
    std::int32_t Pre_Trigger;
    bool Command;  // the user posts a command at 30 s
    std::int32_t Result;
  } const cases[] = {
      {"RynC, ended by data", Model_RynC, 0, false, 1},
      {"RynC, ended by a command", Model_RynC, 0, true, Err_Interrupted},
      {"RynC, pre-trigger profiles", Model_RynC, 5, false, Err_DSP_TimeOut},
      {"RynE, ended by data", Model_RynE, 0, false, 1},
      {"RynE, ended by a command", Model_RynE, 0, true, Err_Interrupted},
      {"RynE, pre-trigger profiles", Model_RynE, 5, false, Err_DSP_TimeOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Captions.clear();
    Prepare({.Model = c.Model});
    Q.Trigger_Mode = 2;
    Q.Pre_Trigger_Nb_Profiles = c.Pre_Trigger;
    const std::int64_t start = Env.Clock.Now_ns();
    On_Round = [&] {
      if (c.Command && Env.Clock.Now_ns() - start >= 30 * Sec) Q.Execution_Code = Cmd_Restart;
    };
    TEmu_Result_Setup d = Dsp();
    d.First_ns = start + 60 * Sec;
    d.Period_ns = 100 * Sec;
    Emu.Start_Results(Serial, d);
    EXPECT_EQ(Read(), c.Result);
    const bool caption = c.Model < Model_RynE && c.Result == 1;
    EXPECT_EQ(Captions, caption ? std::vector<std::string>{"Btn_Recorder_ClearAll: Clear and restart"}
                                : std::vector<std::string>{});
    Q.Execution_Code = Cmd_None;
    On_Round = nullptr;
  }
}

// The machine's wait for window messages: no message comes before the
// time-out, and the virtual time passes meanwhile.
os::Virtual_Clock* Message_Wait_Clock = nullptr;
void Quiet_Message_Wait(std::uint32_t Timeout_ms) { Message_Wait_Clock->Advance_ns(std::int64_t{Timeout_ms} * Ms); }

// Once a poll found no result just before one came, the readers wait for the
// window messages until shortly before the next can come, instead of polling
// the USB link all the period; what does not run at one steady period polls
// as before.
TEST_F(Result_Read_Test, NoPollingWhileNoResultCanBeReady) {
  Round_ns = Ms / 10;  // a poll and its message processing: 0.1 ms
  Env.Clock.Set_Blocking_Waits(true);
  Env.Clock.Set_Step_ns(1000);  // the end of a wait reads the counter: 1 us each
  Message_Wait_Clock = &Env.Clock;
  Nv_Timer::Set_Message_Wait(Quiet_Message_Wait);
  struct Case {
    const char* Name;
    std::int32_t Model;
    std::function<void()> Mode;
    bool Held;  // the reads after the first wait for the messages
  } const cases[] = {
      // 20 ms between results: held until 1.25 + 1 ms before the next can
      // come, then polled at the link's rate (0.1 ms).
      {"RynC", Model_RynC, [] {}, true},
      {"RynE", Model_RynE, [] {}, true},
      {"RynC, multiplexer", Model_RynC, [] { Q.Mpx_Mode = 0x10012; }, false},
      {"RynE, trigger with pre-trigger profiles", Model_RynE,
       [] {
         Q.Trigger_Mode = 2;
         Q.Pre_Trigger_Nb_Profiles = 5;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Prepare({.Model = c.Model, .Approx_TBP_us = 20'000});
    c.Mode();
    TEmu_Result_Setup d = Dsp();
    d.First_ns = Env.Clock.Now_ns() + 5 * Ms;
    d.Period_ns = 20 * Ms;
    Emu.Start_Results(Serial, d);
    std::vector<std::int32_t> polls;
    for (int i = 0; i < 6; ++i) {
      const std::int32_t rounds = Rounds;
      ASSERT_EQ(Read(), 1) << i;  // no result waits longer than its period
      polls.push_back(Rounds - rounds);
    }
    EXPECT_GE(polls[0], 40);  // the first read knows nothing yet
    for (size_t i = 1; i < polls.size(); ++i) {
      if (c.Held) {
        EXPECT_LE(polls[i], 30) << i;
        EXPECT_GE(polls[i], 10) << i;
      } else {
        EXPECT_GE(polls[i], 150) << i;  // all the period
      }
    }
    Emu.Stop_Results(Serial);
  }
  Nv_Timer::Set_Message_Wait(nullptr);
  Env.Clock.Set_Step_ns(0);
  Env.Clock.Set_Blocking_Waits(false);
}

TEST_F(Result_Read_Test, RynEAnnouncementBeyondTheBufferIsRefused) {
  Prepare({.Model = Model_RynE, .Nb_Gates = 100});
  ASSERT_EQ(Q.Tmp_Profile_Data.size(), 30000u);
  Q.Sharc_Nbytes_To_Read = 200;  // 255 of them would take 51,004 bytes
  auto& m = Device().Mpsse;
  m.Low_Inputs = 0xBF;
  m.Spi_In.assign(4, 0x11);
  m.Spi_In[0] = 255;
  EXPECT_EQ(Read(), Err_DSP_TimeOut);
  EXPECT_TRUE(
      Logged(Err_DSP_TimeOut,
             "In Read_Result_ADSP21488: 255 results of 200 bytes announced, more than the result buffer holds"));
  EXPECT_EQ(Written(), Cat({{0x81}, Spi_Frame(4)}));
  EXPECT_EQ(Q.Tmp_Profile_Data.size(), 30000u);
  EXPECT_TRUE(Untouched());
}

TEST_F(Result_Read_Test, RynCReadsBeyondTheBufferAreRefused) {
  // The FIFO holds more results than the buffer takes: the read stops
  // before the first that would not fit.
  Prepare({.Model = Model_RynC, .Nb_Gates = 100});
  const std::int64_t S = Q.Sharc_Nbytes_To_Read;
  Q.Tmp_Profile_Data.assign(static_cast<std::size_t>(2 * S + S / 2), Canary);
  Q.Max_Profile_In_FiFo = 10;
  const Bytes sent = Queue(5);
  EXPECT_EQ(Read(), Err_DSP_TimeOut);
  EXPECT_TRUE(Logged(Err_DSP_TimeOut,
                     "In Read_Result_ADSP21262: the FIFO holds more results than the result "
                     "buffer takes (2 read)"));
  EXPECT_EQ(Q.Tmp_Profile_Data.size(), static_cast<std::size_t>(2 * S + S / 2));
  EXPECT_EQ(Buffer(0, static_cast<std::size_t>(2 * S)), Bytes(sent.begin(), sent.begin() + 2 * S));
  EXPECT_EQ(Q.Tmp_Profile_Data.back(), Canary);

  // A byte count the board cannot be asked, or one result beyond the
  // buffer: nothing is asked at all.
  struct Case {
    std::int32_t Bytes;
    std::int32_t Measured_Data;
    const char* Log;
  } const cases[] = {
      {0, Meas_Velocity, "In Read_Result_ADSP21262: 0 bytes per result cannot be asked of the board"},
      {70000, Meas_Velocity, "In Read_Result_ADSP21262: 70000 bytes per result cannot be asked of the board"},
      {40000, Meas_Velocity, "In Read_Result_ADSP21262: a result of 40000 bytes does not fit in the result buffer"},
      {30000, Meas_IQ_Acquisition,
       "In Read_Result_ADSP21262: a result of 30208 bytes does not fit in the result buffer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Log);
    Prepare({.Model = Model_RynC, .Nb_Gates = 100});
    Q.Measured_Data = c.Measured_Data;
    Q.Tmp_Profile_Data.assign(30000, Canary);
    Queue(1);
    bool clear = true;
    EXPECT_EQ(Link.Read_Result_ADSP21262(c.Bytes, 255, clear), Err_DSP_TimeOut);
    EXPECT_TRUE(Logged(Err_DSP_TimeOut, c.Log));
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(Untouched());
  }
}

// Without a driver the link has no instrument: its reads fail as the "no
// device" link's do.
TEST_F(Result_Read_Test, WithoutADriverTheLinkHasNoInstrument) {
  TRyn_Link none;
  bool clear = true;
  EXPECT_THROW(none.Read_Result_ADSP21262(10, 255, clear), EUSB_Driver_Error);
  EXPECT_THROW(none.Read_Result_ADSP21488(), EUSB_Driver_Error);
}

}  // namespace
