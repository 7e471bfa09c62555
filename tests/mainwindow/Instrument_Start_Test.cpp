// The whole program on an emulated instrument behind its own USB link: the
// start-up finds, opens and identifies each model, checks and sets up its
// board, and the first reprogramming sends the front end's bytes and boots
// the DSP. The result reads are not there yet, so the run ends in the
// acquisition with its recoveries used up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "support/instrument/Emulated_Instrument.h"

namespace {

using quor_test::Emulated_Instrument;
using quor_test::TEmu_Call;
using quor_test::TEmu_Device;
using startup_test::Program;

struct Model_Case {
  const char* Name;
  int32_t Model;
  std::string Serial;  // the device of the instrument
  std::string Ryn_Info, Proc_Board_Info, Cfg_File;
};

// The index of the first occurrence of a command at or after From.
size_t Find(const std::vector<uint8_t>& Bytes, const std::vector<uint8_t>& Part, size_t From = 0) {
  auto it = std::search(Bytes.begin() + static_cast<std::ptrdiff_t>(std::min(From, Bytes.size())), Bytes.end(),
                        Part.begin(), Part.end());
  return it == Bytes.end() ? std::string::npos : static_cast<size_t>(it - Bytes.begin());
}

// The byte the emulated DSP puts at data byte i of channel c of result k.
uint8_t Result_Byte(std::int64_t k, std::int32_t c, std::int64_t i) {
  return static_cast<uint8_t>(k * 7 + c * 3 + i);
}

// The emulated DSP measures what the program booted: at each release from
// reset it makes results of the set-up in force, at the pacing the program
// expects.
void Feed_Results(Emulated_Instrument& Emu) {
  Emu.Dsp_Released = [&Emu](const std::string& Serial) {
    const bool older = Q.Ryn_Model < Model_RynE;
    quor_test::TEmu_Result_Setup d;
    d.Older = older;
    d.IQ = Q.Measured_Data == Meas_IQ_Acquisition;
    d.Data_Bytes = {quor_test::Emu_Data_Bytes({.Measured_Data = Q.Measured_Data,
                                               .Nb_Gates = Q.Nb_Gates,
                                               .Dual_Prf = Q.Aliasing_Ctrl_1 == 1,
                                               .Nb_Tir_FFT = Q.Nb_Tir_FFT,
                                               .IQ_Emissions = Q.Nprf,
                                               .Sound_Speed_Fct = Q.Sound_Speed_Mode_Fct,
                                               .Older = older})};
    d.Period_ns = std::max<std::int64_t>(Q.Approx_TBP_us, 1) * 1000;
    d.Data = Result_Byte;
    Emu.Start_Results(Serial, d);
  };
}

TEST(Instrument_Start, Each_Model_Starts_On_Its_Own_Link_And_Sets_Up_Its_Board) {
  const Model_Case cases[] = {
      {"RynC", 5300, "12345A10", "RYN5300.10", "12345.10", "QUOR5300_10_6073_CFG.BIN"},
      {"RynD", 5310, "12345B10", "RYN5310.10", "12345.10", "QUOR5310_10_6073_CFG.BIN"},
      {"RynE", 5400, "1340010071230XA", "RYN5400.007", "134001.007", "QUOR5400_007_6073_CFG.BIN"},
  };
  for (const Model_Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Program p;
    Emulated_Instrument emu(p.Clock);
    TEmu_Device* board = nullptr;
    switch (c.Model) {
      case 5300: board = &emu.Add_RynC(); break;
      case 5310: board = &emu.Add_RynD(); break;
      default: emu.Add_RynE(); break;
    }
    if (board != nullptr) {
      const char version[] = "12ABA1C";
      std::memcpy(board->Board.Pld.Signature.data(), version, 7);
      board->Board.Pld.Signature[7] = 0x34;  // serial 0x1234
      board->Board.Pld.Signature[8] = 0x12;
    }
    p.Write_Bin_File(c.Model < 5400);
    p.Driver = &emu;
    Feed_Results(emu);
    std::vector<uint8_t> first_section;
    p.On_Profile = [&first_section](int32_t n) {
      if (n != 3 || Q.Ptr_Mem_Pro_Base == nullptr) return;
      const uint8_t* rec = Q.Ptr_Mem_Pro_Base;
      const size_t len = static_cast<size_t>(rec[2] | rec[3] << 8);
      first_section.assign(rec + 5, rec + 5 + std::min<size_t>(len, 4096));
    };
    p.Start();
    p.Run();

    EXPECT_TRUE(p.Ended());
    EXPECT_EQ(p.Start_Window_Shows, 0);
    EXPECT_FALSE(Q.Simul);
    EXPECT_EQ(Q.Ryn_Model_Connected, c.Model);
    EXPECT_EQ(Q.Ryn_Info, c.Ryn_Info);
    EXPECT_EQ(Q.Proc_Board_Info, c.Proc_Board_Info);
    EXPECT_EQ(Q.Quor_Cfg_File_Name, c.Cfg_File);
    EXPECT_EQ(Q.Quor_Bin_File_Name, c.Model < 5400 ? "QUOR21262_6073.BIN" : "QUOR21488_6073.BIN");
    // The configuration file of this instrument was written at the close.
    EXPECT_FALSE(p.Cfg(c.Cfg_File).empty());

    const Emulated_Instrument::TSettings s = emu.Settings(c.Serial);
    EXPECT_EQ(s.Read_Timeout_ms, 1000u);
    EXPECT_EQ(s.Write_Timeout_ms, 1000u);
    EXPECT_EQ(s.Latency_ms, 2);
    EXPECT_GE(s.Resets, 1);

    const std::vector<uint8_t> sent = emu.Written(c.Serial);
    if (c.Model < 5400) {
      ASSERT_NE(board, nullptr);
      // Version check, reset, PLD signature, the ten TGC memories.
      EXPECT_NE(Find(sent, {19}), std::string::npos);
      EXPECT_NE(Find(sent, {1, 3, 23}), std::string::npos);
      EXPECT_GE(board->Board.Resets, 1);
      EXPECT_EQ(std::string(Q.Pld_Hard_Signature.Pld_Version.begin(), Q.Pld_Hard_Signature.Pld_Version.end()),
                "12ABA1C");
      for (int32_t ch = 1; ch <= 10; ++ch) {
        EXPECT_EQ(std::memcmp(board->Board.Tgc[ch - 1].data(), &Q.Channels_Tgc[(ch - 1) * 2048], 2048), 0) << ch;
      }
      // The first reprogramming's front end, write by write after the ten
      // TGC memories of the initialisation: the execute word, the DDS
      // program's boot, the current channel's TGC whose header carries that
      // word, then the channel's status word.
      std::vector<std::vector<uint8_t>> writes;
      for (const quor_test::TEmu_Record& r : emu.Transcript())
        if (r.Call == TEmu_Call::Write && r.Serial == c.Serial) writes.push_back(r.Bytes);
      std::vector<size_t> tgc_headers;
      for (size_t i = 0; i < writes.size(); ++i)
        if (writes[i].size() == 8 && writes[i][0] == 16 && writes[i][1] == 8) tgc_headers.push_back(i);
      ASSERT_GE(tgc_headers.size(), 11u);
      const size_t h = tgc_headers[10];
      const std::vector<uint8_t>& header = writes[h];
      EXPECT_EQ(header[2], Q.Current_Channel - 1);
      ASSERT_LT(h + 2, writes.size());
      EXPECT_EQ(writes[h + 1].size(), 2048u);
      // The execute word sent before it is the one in the header.
      size_t e = h;
      while (e > 0 && !(writes[e - 1].size() == 4 && writes[e - 1][0] == 15)) --e;
      ASSERT_GT(e, 0u);
      EXPECT_EQ(std::vector<uint8_t>(writes[e - 1].begin() + 2, writes[e - 1].end()),
                std::vector<uint8_t>(header.begin() + 6, header.end()));
      const std::vector<uint8_t>& status = writes[h + 2];
      ASSERT_EQ(status.size(), 4u);
      EXPECT_EQ(status[0], 15);
      EXPECT_EQ(status[2] & 3, 3);  // a status word
      // The DSP held, one FIFO load, the DSP released.
      ASSERT_LT(e + 2, h);
      EXPECT_EQ(writes[e].size(), 4u);
      EXPECT_EQ(writes[e][0], 3);
      EXPECT_EQ(writes[e][2] & 1, 1);
      EXPECT_EQ(writes[e + 1][0], 5);
      EXPECT_EQ(writes[e + 2][0], 3);
      EXPECT_EQ(writes[e + 2][2] & 1, 0);
      // The DDS program and the measurement's program at least.
      EXPECT_GE(board->Board.Code_Loads, 2);
      // The start-up's frame of the safe-locked loader: the image's first
      // program, 1544 + 100 bytes.
      EXPECT_EQ(Q.USB_Buffer_Locked_Pg[0], 5);
      EXPECT_GE(Q.USB_Buffer_Locked_Pg[1] | Q.USB_Buffer_Locked_Pg[2] << 8, 1544);
    } else {
      // MPSSE mode and its set-up, then the front end in the high GPIO byte.
      EXPECT_EQ(s.Bit_Mode, usb::Bit_Mode_Mpsse);
      const std::vector<uint8_t> setup = {0x8A, 0x97, 0x8D, 0x85, 0x80, 0x09, 0x1B, 0x82, 0x00, 0xFF, 0x86, 0x00, 0x00};
      EXPECT_NE(Find(sent, setup), std::string::npos);
      EXPECT_NE(Find(sent, {0x80, 0x09, 0x1B, 0x82, 0x02, 0xFF}), std::string::npos);  // the board's reset
      const TEmu_Device* a = emu.Find(c.Serial);
      ASSERT_NE(a, nullptr);
      ASSERT_FALSE(a->Mpsse.High_Writes.empty());
      EXPECT_EQ(a->Mpsse.High_Writes.back(), Q.FT2232H_AH_Saved);
      EXPECT_EQ(std::string(Q.Pld_Hard_Signature.Pld_Version.begin(), Q.Pld_Hard_Signature.Pld_Version.end()),
                "134001.");  // the board model and the dot of Proc_Board_Info
    }
    // It measures: the profiles come from the emulated DSP, until the quit;
    // the device is closed at the end.
    EXPECT_GE(p.Profiles_Shown, p.Quit_After);
    EXPECT_TRUE(p.Messages.empty()) << p.Log();
    EXPECT_FALSE(emu.Settings(c.Serial).Open);
    // The first record holds an emulated result: its data bytes count up
    // as the DSP made them.
    ASSERT_GE(first_section.size(), 2u);
    for (size_t i = 1; i < first_section.size(); ++i)
      ASSERT_EQ(static_cast<uint8_t>(first_section[i] - first_section[i - 1]), 1) << i;
  }
}

// The microcontroller's program version decides: 4.5 measures, 4.4
// simulates the connected model silently, another simulates after a message.
// The instrument in use is closed at the end; in both simulations the device
// stays open, as the start-up leaves it, until the process ends.
TEST(Instrument_Start, The_Board_Version_Decides_Between_Instrument_And_Simulation) {
  struct Case {
    uint8_t Version;
    bool Simulated;
    bool Message;
  };
  for (const Case& c : {Case{0x45, false, false}, Case{0x44, true, false}, Case{0x43, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.Version));
    Program p;
    Emulated_Instrument emu(p.Clock);
    TEmu_Device& board = emu.Add_RynD();
    board.Board.Version = c.Version;
    std::memcpy(board.Board.Pld.Signature.data(), "12ABA1C", 7);
    p.Write_Bin_File(true);
    p.Driver = &emu;
    Feed_Results(emu);
    p.Start();
    p.Run();
    EXPECT_TRUE(p.Ended());
    EXPECT_EQ(Q.Simul, c.Simulated);
    EXPECT_EQ(p.Shown("Fatal error"), c.Message);
    EXPECT_EQ(Q.Ryn_Model, 5310);
    EXPECT_EQ(emu.Settings("12345B10").Open, c.Simulated);
  }
}

// One instrument of a model on the emulated bus, the program measuring on it.
struct Live {
  Program p;
  Emulated_Instrument emu{p.Clock};
  std::string Serial;
  explicit Live(int32_t Model) {
    if (Model < Model_RynE) {
      TEmu_Device& d = Model == Model_RynC ? emu.Add_RynC() : emu.Add_RynD();
      std::memcpy(d.Board.Pld.Signature.data(), "12ABA1C", 7);
      Serial = d.Serial;
    } else {
      Serial = emu.Add_RynE().Serial;
    }
    p.Write_Bin_File(Model < Model_RynE);
    p.Driver = &emu;
    Feed_Results(emu);
  }
  bool Logged(const std::string& Text) const { return p.Log().find(Text) != std::string::npos; }
};

TEST(Instrument_Live, Two_Instruments_The_User_Chooses_The_Second) {
  Program p;
  Emulated_Instrument emu(p.Clock);
  for (TEmu_Device* d : {&emu.Add_RynD(), &emu.Add_RynC("12345A11")})
    std::memcpy(d->Board.Pld.Signature.data(), "12ABA1C", 7);
  p.Write_Bin_File(true);
  p.Driver = &emu;
  Feed_Results(emu);
  p.Start();
  std::vector<std::string> offered;
  Main_Window_Services().Open_Panel = [&offered](const std::string& Panel) {
    EXPECT_EQ(Panel, "Pnl_USB_Devices");
    for (const char* b : {"Btn_Ryn1", "Btn_Ryn2", "Btn_Ryn3"})
      if (Main_Window_Services().Is_Visible(b)) offered.push_back(Main_Window_Services().Get_Caption(b));
    Q.Exit_Panel = 2;
    return 1;
  };
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_EQ(offered, (std::vector<std::string>{"Ryn5310 - 10", "Ryn5300 - 11"}));
  EXPECT_EQ(Q.Ryn_Info, "RYN5300.11");
  EXPECT_EQ(Q.Quor_Cfg_File_Name, "QUOR5300_11_6073_CFG.BIN");
  EXPECT_GE(p.Profiles_Shown, p.Quit_After);
  EXPECT_EQ(emu.Settings("12345B10").Opens, 0);
  EXPECT_FALSE(emu.Settings("12345A11").Open);
}

// A driver error while measuring: the device is reopened, the recording goes
// on in a new block; while reprogramming: the reprogramming starts again on
// the reopened device; a read that stays short: everything is saved and the
// program ends. The device is closed at the end every time.
TEST(Instrument_Live, Faults_While_Measuring_And_Reprogramming) {
  enum class TFault { Driver_Error_Measuring, Driver_Error_Reprogramming, Time_Out_Measuring };
  struct Case {
    const char* Name;
    TFault Fault;
    bool Measures_On;
    const char* Shown;  // a message title, "" for none
    const char* Logged;
  };
  const Case cases[] = {
      {"driver error measuring", TFault::Driver_Error_Measuring, true, "Recovery from error successfull",
       "Successfull USB re-initialisation in GoMesure line 1845"},
      {"driver error reprogramming", TFault::Driver_Error_Reprogramming, true, "",
       "Successfull USB re-initialisation in GoMesure line 1797"},
      {"time-out measuring", TFault::Time_Out_Measuring, false, "USB Fatal time out error...",
       "USB_Close_and_ReOpen failed in GoMesure line 1824"},
  };
  for (const int32_t model : {Model_RynD, Model_RynE}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(model));
      Live l(model);
      l.p.Quit_After = 8;
      if (c.Fault == TFault::Driver_Error_Reprogramming) {
        // The next write after the first DSP start fails.
        auto feed = l.emu.Dsp_Released;
        bool armed = true;
        l.emu.Dsp_Released = [&l, feed, armed](const std::string& Serial) mutable {
          feed(Serial);
          if (!armed) return;
          armed = false;
          l.emu.Fail({.Call = TEmu_Call::Write, .Kind = quor_test::TEmu_Fault::Driver_Error});
        };
      } else {
        l.p.On_Profile = [&l, &c](int32_t n) {
          if (n != 3) return;
          if (c.Fault == TFault::Driver_Error_Measuring)
            l.emu.Fail({.Call = TEmu_Call::Read, .Kind = quor_test::TEmu_Fault::Driver_Error});
          else
            l.emu.Fail({.Call = TEmu_Call::Read, .Kind = quor_test::TEmu_Fault::Time_Out, .Repeat = 0});
        };
      }
      l.p.Start();
      l.p.Run();
      EXPECT_TRUE(l.p.Ended());
      EXPECT_TRUE(l.Logged(c.Logged)) << l.p.Log();
      if (c.Shown[0] != '\0') {
        EXPECT_TRUE(l.p.Shown(c.Shown));
      }
      EXPECT_FALSE(l.p.Shown("Lost of USB connection"));
      if (c.Measures_On) {
        EXPECT_GE(l.p.Profiles_Shown, 8);
      }
      EXPECT_GE(l.emu.Settings(l.Serial).Opens, c.Fault == TFault::Time_Out_Measuring ? 1 : 2);
      EXPECT_FALSE(l.emu.Settings(l.Serial).Open);
    }
  }
}

}  // namespace
