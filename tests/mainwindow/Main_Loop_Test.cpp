// The main loop of the running program: USB recovery while reprogramming
// and during acquisition, the time-out's emergency save, the memory error,
// a resize that reprograms, and the stop of command 10.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "datafiles/Disk.h"
#include "datafiles/Disk_Read.h"
#include "engine/Commands.h"
#include "engine/Data_File_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Result_Block.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Memory.h"
#include "support/engine/Fake_Instrument.h"
#include "support/engine/Loop_Fakes.h"
#include "widgets/Ryn_Plot.h"

namespace {

using quor_test::Fake_Instrument;
using quor_test::TUsb_Fault;
using startup_test::Program;
using startup_test::Shown_Message;

int32_t Occurrences(const std::string& Text, const std::string& Part) {
  int32_t n = 0;
  for (size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1)) ++n;
  return n;
}

std::vector<std::string> Titles(const Program& p) {
  std::vector<std::string> t;
  for (const Shown_Message& m : p.Messages) t.push_back(m.Title);
  return t;
}

// The automatic TGC of each reprogramming finds its gain at its first read
// (an echo that clips nowhere); the profile loop's reads go to Loop.
struct Search_Then_Loop_Reader : Result_Block::TResult_Reader {
  explicit Search_Then_Loop_Reader(Result_Block::TResult_Reader& Loop) : Loop_(Loop) {}
  int32_t Read_Result_ADSP21262(int32_t Bytes, int32_t SX_Timer_ms, bool& Clear_FiFo_Flg) override {
    return Searching() ? Quiet_Echo() : Loop_.Read_Result_ADSP21262(Bytes, SX_Timer_ms, Clear_FiFo_Flg);
  }
  int32_t Read_Result_ADSP21488() override { return Searching() ? Quiet_Echo() : Loop_.Read_Result_ADSP21488(); }

 private:
  static bool Searching() { return Q.Measured_Data == Meas_Echo_Tgc; }
  static int32_t Quiet_Echo() {
    std::fill(Q.Tmp_Profile_Data.begin(), Q.Tmp_Profile_Data.end(), uint8_t{50});
    return 1;
  }
  Result_Block::TResult_Reader& Loop_;
};

// The RynE instrument of the fake, with its firmware image; the profile
// loop's reads follow Reader's script.
struct Instrument_Program : Program {
  Fake_Instrument Link;
  quor_test::Loop_Fake_Reader Reader;
  Search_Then_Loop_Reader Search_Reader{Reader};
  Instrument_Program() {
    Link.Identity.Model = 5400;
    Link.Reader = &Search_Reader;
    Write_Bin_File(false);
  }
  // Reads that give one result each, then one that raises.
  template <class E>
  void Fail_Read_After(int32_t Good_Reads) {
    for (int32_t i = 0; i < Good_Reads; ++i) Reader.Script.push_back({});
    Reader.Script.push_back({1, 0, [] { throw E("Read_Result_ADSP21488"); }});
  }
};

const std::string Reopen_Failed_1799 = "USB_Close_and_ReOpen failed in GoMesure line 1799";
const std::string Reopen_Done_1797 = "Successfull USB re-initialisation in GoMesure line 1797";

TEST(Main_Loop, Driver_Error_While_Reprogramming_Recovers_At_The_Second_Attempt) {
  Instrument_Program p;
  p.Link.Script_Fault("Ini_Analog_RynE", TUsb_Fault::Driver);
  p.Link.Script_Fault("USB_Close_And_Reopen", TUsb_Fault::Driver);
  p.Quit_After = 3;
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_TRUE(p.Messages.empty());
  EXPECT_EQ(p.Link.Count("USB_Close_And_Reopen"), 2);
  EXPECT_EQ(Occurrences(p.Log(), Reopen_Failed_1799), 1) << p.Log();
  EXPECT_EQ(Occurrences(p.Log(), Reopen_Done_1797), 1) << p.Log();
  EXPECT_GE(p.Profiles_Shown, 3);  // reprogrammed again, then measured
  EXPECT_FALSE(Q.Initialize_In_Progress);
}

TEST(Main_Loop, Driver_Error_While_Reprogramming_With_Three_Failed_Attempts_Ends_The_Program) {
  Instrument_Program p;
  p.Link.Script_Fault("Ini_Analog_RynE", TUsb_Fault::Driver);
  for (int i = 0; i < 3; ++i) p.Link.Script_Fault("USB_Close_And_Reopen", TUsb_Fault::Driver);
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_EQ(p.Messages,
            (std::vector<Shown_Message>{{"Lost of USB connection", "QUOR will be closed", "", "", "Continue"}}));
  EXPECT_EQ(Occurrences(p.Log(), Reopen_Failed_1799), 3);
  EXPECT_EQ(Occurrences(p.Log(), "USB_Close_and_ReOpen failed in GoMesure line 1805"), 1);
  EXPECT_EQ(p.Profiles_Shown, 0);  // straight to the dispatcher
  EXPECT_EQ(p.Link.Count("Read_Result_ADSP21488"), 0);
}

TEST(Main_Loop, Driver_Error_During_Acquisition_Recovers_In_A_New_Block) {
  Instrument_Program p;
  p.Fail_Read_After<EUSB_Driver_Error>(3);
  p.Link.Script_Fault("USB_Close_And_Reopen", TUsb_Fault::Driver);
  p.Quit_After = 8;
  int32_t block_after = 0, pause_after = -5;
  p.On_Profile = [&](int32_t n) {
    if (n == 7) {
      block_after = Q.No_Block;
      pause_after = Q.Pause;
    }
  };
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  // The closed block stays in the memory, never stored: leaving asks about it.
  EXPECT_EQ(Titles(p), (std::vector<std::string>{"USB error detected", "USB error detected",
                                                 "Recovery from error successfull", "WARNING"}));
  EXPECT_EQ(p.Messages[0],
            (Shown_Message{"USB error detected", "QUOR will try to recover from USB error", "", "", ""}));
  EXPECT_EQ(p.Messages[2], (Shown_Message{"Recovery from error successfull", "The current block will be closed",
                                          "and a new block will be created", "", "Continue"}));
  EXPECT_EQ(Occurrences(p.Log(), "USB_Close_and_ReOpen failed in GoMesure line 1847"), 1);
  EXPECT_EQ(Occurrences(p.Log(), "Successfull USB re-initialisation in GoMesure line 1845"), 1);
  ASSERT_FALSE(p.Commands.empty());
  EXPECT_EQ(p.Commands.front(), 27);
  EXPECT_EQ(block_after, 2);  // a new block, measuring on
  EXPECT_EQ(pause_after, 0);
  EXPECT_FALSE(Q.Show_Info_In_Progress);
}

// The window closed while the recovery's message is up (its one round of
// messages): the close stays, and the program ends after the recovery
// instead of measuring on until the user closes again.
TEST(Main_Loop, A_Close_During_The_Recovery_Message_Is_Kept) {
  constexpr int32_t Measuring_On = 30;  // profiles after the close that prove it was taken back
  Instrument_Program p;
  p.Fail_Read_After<EUSB_Driver_Error>(3);
  p.Quit_After = 0;
  bool closed = false;
  int32_t shown_after_close = 0;
  p.Answer = [&](const Shown_Message& m) -> int32_t {
    if (m.Title != "USB error detected" || closed) return 1;
    closed = true;
    p.Close_Request();
    return 0;  // the message stays up, without an answer
  };
  p.On_Profile = [&](int32_t) {
    if (closed && ++shown_after_close == Measuring_On) Q.Execution_Code = Cmd_Quit;
  };
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_TRUE(closed);
  EXPECT_LT(shown_after_close, Measuring_On) << "the close was taken back";
  EXPECT_EQ(Occurrences(p.Log(), "Successfull USB re-initialisation in GoMesure line 1845"), 1);
}

TEST(Main_Loop, Driver_Error_During_Acquisition_With_Three_Failed_Attempts_Saves_Everything) {
  Instrument_Program p;
  p.Fail_Read_After<EUSB_Driver_Error>(2);
  for (int i = 0; i < 3; ++i) p.Link.Script_Fault("USB_Close_And_Reopen", TUsb_Fault::Driver);
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_EQ(Titles(p), (std::vector<std::string>{"USB error detected", "USB error detected", "USB error detected",
                                                 "Lost of USB connection"}));
  EXPECT_EQ(p.Messages.back().Line1, "All data will be saved in a file");
  EXPECT_EQ(p.Commands, (std::vector<int32_t>{-1}));
  EXPECT_NE(p.Log().find("Quor_data_After_error"), std::string::npos) << p.Log();
}

// A device that reopens well but fails again before a profile is acquired:
// the third failure in a row is not recovered any more; a profile between
// two failures starts the count again.
TEST(Main_Loop, Acquisition_Recoveries_In_A_Row_Without_A_Profile_End_At_The_Third) {
  const auto raise = [] { throw EUSB_Driver_Error("Read_Result_ADSP21488"); };
  struct Case {
    bool Profile_Between;
    int32_t Reopens;
    int32_t Last_Command;  // -1: the emergency save; 1: the user's quit
  };
  for (const Case& c : {Case{false, 2, -1}, Case{true, 3, 1}}) {
    Instrument_Program p;
    p.Fail_Read_After<EUSB_Driver_Error>(2);
    for (int i = 0; i < 2; ++i) {
      if (c.Profile_Between) p.Reader.Script.push_back({});
      p.Reader.Script.push_back({1, 0, raise});
    }
    p.Quit_After = 12;
    p.Start();
    p.Run();
    SCOPED_TRACE(c.Profile_Between);
    EXPECT_TRUE(p.Ended());
    EXPECT_EQ(p.Link.Count("USB_Close_And_Reopen"), c.Reopens);
    ASSERT_FALSE(p.Commands.empty());
    EXPECT_EQ(p.Commands.back(), c.Last_Command);
    EXPECT_EQ(Titles(p).back() == "Lost of USB connection", !c.Profile_Between);
  }
}

TEST(Main_Loop, Time_Out_During_Acquisition_Saves_Everything_And_The_Shutdown_Still_Ends) {
  Instrument_Program p;
  p.Fail_Read_After<EUSB_TimeOut_Error>(2);
  // The board does not answer any more: its shutdown times out too.
  p.Link.Script_Fault("USB_Close", TUsb_Fault::TimeOut);
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_EQ(p.Messages, (std::vector<Shown_Message>{{"USB Fatal time out error...", "All data will be saved in a file",
                                                     "named Quor_data_After_error.BDD", "", "Continue"}}));
  EXPECT_EQ(p.Commands, (std::vector<int32_t>{-1}));
  EXPECT_NE(p.Log().find("USB_Close_and_ReOpen failed in GoMesure line 1824"), std::string::npos);
  EXPECT_NE(p.Log().find("Quor_data_After_error"), std::string::npos);
  EXPECT_NE(p.Log().find("In End_And_Close"), std::string::npos);
  EXPECT_EQ(p.Link.Count("USB_Close_And_Reopen"), 0);
}

// The emergency save after a failure during acquisition: every recorded
// profile, a marked one included, in a new file that the messages named and
// the reader reads back, in the data directory or, when that takes no file,
// in the home directory; the user's store settings stay as they were.
TEST(Main_Loop, Failure_During_Acquisition_Saves_Every_Profile_In_A_New_File) {
  struct Case {
    const char* What;
    bool Earlier_File;    // a file of an earlier failure in the data directory
    bool Data_Dir_Works;  // else the data directory lies below a plain file
    const char* Written;  // file name, in the data directory or the home
  };
  const Case Cases[] = {
      {"first failure", false, true, "Quor_data_After_error.BDD"},
      {"second failure", true, true, "Quor_data_After_error_2.BDD"},
      {"data directory takes no file", false, false, "Quor_data_After_error.BDD"},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    Instrument_Program p;
    p.Quit_After = 0;
    p.Fail_Read_After<EUSB_TimeOut_Error>(6);
    p.Dir.Write("plain_file", std::string("x"));
    const std::string Data = p.Dir.File(c.Data_Dir_Works ? "data/" : "plain_file/data/");
    if (c.Data_Dir_Works) p.Dir.Write("data/keep", std::string());
    if (c.Earlier_File) p.Dir.Write("data/Quor_data_After_error.BDD", std::string("earlier"));
    p.On_Profile = [&](int32_t n) {
      if (n != 1) return;
      Q.Last_Used_Directory = Data;
      Q.Last_Used_FileName = "mine";
      Q.Record_Format = 6;
      Main_Window_Services().Set_Caption("Memo_Comments", "run of the failure");
    };
    p.Start();
    // What the memory holds once the save is done (its pause closed the
    // block); a record marked for removal just before.
    std::vector<std::vector<uint8_t>> Recorded;
    const auto Save = Data_File_Services().Store_Data_After_Error;
    Data_File_Services().Store_Data_After_Error = [&] {
      uint8_t* First = Q.Block_Info[1].Start_Address;
      ASSERT_NE(First, nullptr);
      First[(First[0] | (First[1] << 8)) - Result_Block::Trailer_Mark] |= 1;
      Save();
      for (int32_t b = 1; b <= Disk::Blocks_In_Memory(); ++b)
        Disk::For_Block_Records(b, [&](uint8_t* r) { Recorded.emplace_back(r, r + (r[0] | (r[1] << 8))); });
    };
    p.Run();
    EXPECT_TRUE(p.Ended());
    const std::string Where = c.Data_Dir_Works ? Data : p.Home();
    const std::string Named = c.Data_Dir_Works ? std::string(c.Written) : Where + c.Written;
    EXPECT_EQ(p.Messages.front(), (Shown_Message{"USB Fatal time out error...", "All data will be saved in a file",
                                                 "named " + Named, "", "Continue"}));
    EXPECT_EQ(Q.Record_Format, 6);
    EXPECT_EQ(Q.Last_Used_FileName, "mine");
    EXPECT_EQ(Q.Last_Used_Directory, Data);
    EXPECT_NE(p.Log().find("Emergency save: every profile written to " + Where + c.Written), std::string::npos)
        << p.Log();
    if (c.Earlier_File) {
      EXPECT_EQ(p.Dir.Read("data/Quor_data_After_error.BDD"), "earlier");
    }
    if (c.Data_Dir_Works) {
      EXPECT_FALSE(p.Dir.Exists("data/mine.ADD")) << "binary file only";
      EXPECT_FALSE(p.Dir.Exists("data/Quor_data_After_error.ADD"));
    }

    ASSERT_GE(Recorded.size(), 5u);
    Q.Last_Used_Directory = Where;
    Q.Last_Used_FileName = c.Written;
    Main_Window_Services().Set_Caption("Memo_Comments", "");
    ASSERT_EQ(Disk::Read_Measure(0), 0);
    EXPECT_EQ(Main_Window_Services().Get_Caption("Memo_Comments"), "run of the failure");
    std::vector<std::vector<uint8_t>> Read;
    for (int32_t b = 1; b <= Disk::Blocks_In_Memory(); ++b)
      Disk::For_Block_Records(b, [&](uint8_t* r) { Read.emplace_back(r, r + (r[0] | (r[1] << 8))); });
    ASSERT_EQ(Read.size(), Recorded.size());
    // Blocks are numbered again by the reader; the rest of each record is the
    // recorded one.
    for (size_t i = 0; i < Read.size(); ++i) {
      const size_t L = Read[i].size();
      ASSERT_EQ(L, Recorded[i].size());
      for (size_t k : {L - 8, L - 7}) Read[i][k] = Recorded[i][k];
      EXPECT_EQ(Read[i], Recorded[i]) << i;
    }
    EXPECT_EQ(Read.front()[Read.front().size() - 6] & 1, 1) << "the marked record is in the file";
  }
}

TEST(Main_Loop, Memory_Error_While_Reprogramming_Ends_The_Program) {
  Program p;
  p.Start();
  os::Set_Memory_Limit_For_Tests(1000);
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_EQ(
      p.Messages,
      (std::vector<Shown_Message>{{"Internal memory error", "The application will terminate", "", "", "Continue"}}));
  EXPECT_EQ(p.Profiles_Shown, 0);
}

TEST(Main_Loop, A_Resize_Reprograms_And_Restarts) {
  Program p;
  p.Quit_After = 6;
  int32_t width_before = 0;
  p.On_Profile = [&](int32_t n) {
    if (n != 3) return;
    width_before = Q.Profil_Plot[1]->Width();
    p.Main().Set_Client_Size(p.Main().Client_Width() - 100, p.Main().Client_Height());
  };
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_EQ(p.Restarts, 2);
  ASSERT_GE(p.Commands.size(), 2u);
  EXPECT_EQ(p.Commands.front(), 2);
  EXPECT_EQ(Q.Profil_Plot[1]->Width(), width_before - 100);  // laid out again
}

TEST(Main_Loop, Command_10_Stops_The_Loop_And_Leaves_The_Window_Open) {
  Program p;
  p.Quit_After = 0;
  p.On_Profile = [](int32_t n) {
    if (n == 2) Q.Execution_Code = 10;
  };
  p.Start();
  p.Run();
  EXPECT_FALSE(p.Ended());
  EXPECT_TRUE(p.Main().Visible());
  EXPECT_EQ(Q.Execution_Code, 0);
  EXPECT_EQ(p.Commands, (std::vector<int32_t>{10}));
}

}  // namespace
