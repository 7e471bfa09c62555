// The previous release's USB link against the emulated instrument on a
// virtual clock: which device the connection takes, the choice panel, the
// open settings and the identity, the reads in rounds with their retries and
// their stop by a command, and the start-up's microcontroller version query.
#include "release4/FT245_cmd.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Board_Transport.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Instrument_Link.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Release.h"
#include "engine/Ryn_Init.h"
#include "platform/gui/Dialogs.h"
#include "platform/os/Exceptions.h"
#include "release4/Install_Release4.h"
#include "release4/Ryn4_Link.h"
#include "support/engine/Engine_Test_Environment.h"
#include "support/instrument/Emulated_Instrument.h"
#include "support/os/Temp_Dir.h"

namespace {

using quor_test::Emulated_Instrument;
using quor_test::TEmu_Call;
using quor_test::TEmu_Fault;
using quor_test::TEmu_Kind;
using Bytes = std::vector<uint8_t>;

// Puts the emulated instrument in the driver's place and records what the connection shows:
// captions, visible buttons, opened panels and message boxes. Env is declared before Emu because
// Emu runs on its clock, and members are built in that order.
class FT245_Test : public ::testing::Test {
 protected:
  quor_test::Engine_Test_Environment Env{{}};
  quor_test::Temp_Program_Dir Dir;
  Emulated_Instrument Emu{Env.Clock};
  std::map<std::string, std::string> Caption;
  std::map<std::string, bool> Visible;
  // The user's answer to the choice panel: 0 closes it without a choice, 2 presses the second
  // button.
  int32_t Choice = 0;
  std::vector<std::string> Panels;
  std::vector<std::string> Message_Boxes;

  void SetUp() override {
    // The link keeps state outside any object, so it is reset before and after each test.
    FT245_cmd::Reset_State();
    FT245_cmd::Set_Driver(&Emu);
    TMain_Window_Services& W = Main_Window_Services();
    W.Set_Caption = [this](const std::string& c, const std::string& t) { Caption[c] = t; };
    W.Set_Visible = [this](const std::string& c, bool v) { Visible[c] = v; };
    // Answers at once instead of waiting for a user, giving the choice both in Q.Exit_Panel and as
    // the result.
    W.Open_Panel = [this](const std::string& p) {
      Panels.push_back(p);
      Q.Exit_Panel = Choice;
      return Choice;
    };
    gui::Set_Message_Box_Handler([this](const std::string& Text, const std::string&, int) {
      Message_Boxes.push_back(Text);
      return gui::id_Ok;
    });
  }
  void TearDown() override {
    // The handler captures this fixture, and the driver pointer refers to its Emu, so both are
    // withdrawn before the fixture is destroyed.
    gui::Set_Message_Box_Handler({});
    FT245_cmd::Set_Driver(nullptr);
    FT245_cmd::Reset_State();
  }

  // Joins the serials of the open calls in order. Failed attempts count too: the case whose open
  // fails still expects its serial here.
  static std::string Opened(const Emulated_Instrument& E) {
    std::string s;
    for (const auto& r : E.Transcript())
      if (r.Call == TEmu_Call::Open) s += r.Serial;
    return s;
  }
  // Nth is the first matching call to fail and Repeat the number of failures; a Repeat of 0 keeps
  // the fault on until it is cleared. Being static, this form also serves the buses that the tests
  // build for a single case.
  static void Fail(Emulated_Instrument& E, TEmu_Call Call, TEmu_Fault::TKind Kind, int32_t Repeat = 1,
                   uint32_t Bytes = 0, int32_t Nth = 1) {
    TEmu_Fault f;
    f.Call = Call;
    f.Kind = Kind;
    f.Nth = Nth;
    f.Repeat = Repeat;
    f.Bytes = Bytes;
    E.Fail(f);
  }
  void Fail(TEmu_Call Call, TEmu_Fault::TKind Kind, int32_t Repeat = 1, uint32_t Bytes = 0, int32_t Nth = 1) {
    Fail(Emu, Call, Kind, Repeat, Bytes, Nth);
  }
};

// ---- The connection: which device, the choice, the failures -----------------------------------

TEST_F(FT245_Test, Connection_Takes_The_Instruments_By_Their_Family_Word) {
  struct Case {
    const char* Name;
    std::function<void(Emulated_Instrument&)> Build;
    int32_t Choice;
    int32_t Result;
    std::string Opened;
    std::vector<std::string> Buttons;  // the choice buttons shown, in order
    bool Panel;
    std::string Message;  // the message's first line, "" none
  };
  // The family word matches in any case. Each usable instrument gets a button captioned with its
  // description and the last two characters of its serial: "Ryn5300" with 12345A11 gives "Ryn5300
  // - 11". The panel opens only when there are two or more; a single one is taken directly, though
  // its button is still filled in.
  const Case cases[] = {
      {"no device", [](Emulated_Instrument&) {}, 0, FT245_cmd::No_Instrument, "", {}, false, ""},
      {"upper case", [](Emulated_Instrument& e) { e.Add_RynD("12345B10", "RYN5310"); }, 0, FT245_cmd::Connected,
       "12345B10", {"RYN5310 - 10"}, false, ""},
      {"as the instruments write it", [](Emulated_Instrument& e) { e.Add_RynD("12345B10", "Ryn5310"); }, 0,
       FT245_cmd::Connected, "12345B10", {"Ryn5310 - 10"}, false, ""},
      {"another word, alone", [](Emulated_Instrument& e) { e.Add_RynD("12345B10", "ABC5310"); }, 0,
       FT245_cmd::No_Instrument, "", {}, false, ""},
      {"the newest model is not one of the release", [](Emulated_Instrument& e) { e.Add_RynE(); }, 0,
       FT245_cmd::No_Instrument, "", {}, false, ""},
      {"one opened elsewhere",
       [](Emulated_Instrument& e) {
         // Flags of 1 marks a device already opened elsewhere. It gets no button, which leaves one
         // instrument and so no panel.
         e.Add_RynD("12345B10", "RYN5310").Flags = 1;
         e.Add_RynC("12345A11", "RYN5300");
       },
       0, FT245_cmd::Connected, "12345A11", {"RYN5300 - 11"}, false, ""},
      {"two to choose from",
       [](Emulated_Instrument& e) {
         // This converter is no instrument and takes no button, so buttons number the instruments
         // and not the devices on the bus: choice 2 is the third device added, 12345A11.
         e.Add_Device("FT4ZQX1", "USB Serial Converter", TEmu_Kind::Idle);
         e.Add_RynD("12345B10", "RYN5310");
         e.Add_RynC("12345A11", "Ryn5300");
       },
       2, FT245_cmd::Connected, "12345A11", {"RYN5310 - 10", "Ryn5300 - 11"}, true, ""},
      {"the choice panel closed without a choice",
       [](Emulated_Instrument& e) {
         e.Add_RynD("12345B10", "RYN5310");
         e.Add_RynC("12345A11", "RYN5300");
       },
       0, FT245_cmd::No_Instrument, "", {"RYN5310 - 10", "RYN5300 - 11"}, true, ""},
      {"the open fails",
       [](Emulated_Instrument& e) {
         e.Add_RynD("12345B10", "RYN5310");
         TEmu_Fault f;
         f.Call = TEmu_Call::Open;
         e.Fail(f);
       },
       0, FT245_cmd::Driver_Failed, "12345B10", {"RYN5310 - 10"}, false, "Unable to initialise the USB interface"},
      {"the reset fails: closed again",
       [](Emulated_Instrument& e) {
         e.Add_RynD("12345B10", "RYN5310");
         TEmu_Fault f;
         // The open has succeeded by now, so the connection has a handle to give up; the loop
         // expects Q.USB_Handle to be 0 after this failure too.
         f.Call = TEmu_Call::Reset;
         e.Fail(f);
       },
       0, FT245_cmd::Driver_Failed, "12345B10", {"RYN5310 - 10"}, false, "Unable to initialise the USB interface"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case has its own bus, so devices and faults don't carry over to the next.
    Emulated_Instrument bus(Env.Clock);
    FT245_cmd::Set_Driver(&bus);
    Caption.clear();
    Visible.clear();
    Panels.clear();
    Env.Questions.clear();
    Q.USB_Handle = 0;
    c.Build(bus);
    Choice = c.Choice;
    EXPECT_EQ(FT245_cmd::USB_RYN_Connection(), c.Result);
    EXPECT_EQ(Opened(bus), c.Opened);
    EXPECT_EQ(Q.USB_Handle != 0, c.Result == FT245_cmd::Connected);
    for (int b = 1; b <= 5; ++b) {
      const std::string name = "Btn_Ryn" + std::to_string(b);
      const bool shown = b <= static_cast<int>(c.Buttons.size());
      // A button the connection never touched has no entry in the map, and the lookup then yields
      // false, so it counts as hidden.
      EXPECT_EQ(Visible[name], shown) << name;
      if (shown) EXPECT_EQ(Caption[name], c.Buttons[b - 1]);
    }
    EXPECT_EQ(Panels, c.Panel ? std::vector<std::string>{"Pnl_USB_Devices"} : std::vector<std::string>{});
    if (c.Message.empty()) {
      EXPECT_TRUE(Env.Questions.empty());
    } else {
      ASSERT_EQ(Env.Questions.size(), 1u);
      EXPECT_EQ(Env.Questions[0].Title, "ERROR");
      EXPECT_EQ(Env.Questions[0].Line1, c.Message);
      EXPECT_EQ(Env.Questions[0].Line2, "Please, try again ....");
      EXPECT_EQ(Env.Questions[0].Accept_Caption, "Continue");
    }
    // Closing needs the driver, so it comes before the driver is withdrawn; the bus ends with this
    // pass of the loop.
    if (Q.USB_Handle != 0) EXPECT_EQ(FT245_cmd::USB_Close(), 0);
    FT245_cmd::Set_Driver(nullptr);
  }
}

TEST_F(FT245_Test, Connection_Sets_The_Link_Up_And_The_Identity) {
  Emu.Add_RynD("12345B42", "RYN5310");
  ASSERT_EQ(FT245_cmd::USB_RYN_Connection(), FT245_cmd::Connected);
  // The 500 ms read time-out set here is the driver's own, apart from the time-out that each
  // USB_Read call is given.
  const auto s = Emu.Settings("12345B42");
  EXPECT_EQ(s.Resets, 1);
  EXPECT_EQ(s.Latency_ms, 2);
  EXPECT_EQ(s.Read_Timeout_ms, 500u);
  EXPECT_EQ(s.Write_Timeout_ms, 100u);
  EXPECT_EQ(s.Retry_Count, 0u);  // no reset-pipe retry count
  // The identity joins the description, a dot and the last two characters of the serial: 12345B42
  // gives "RYN5310.42", the serial number "42" and the configuration file "REROZUD_42.bin".
  EXPECT_EQ(Q.Ryn_Info, "RYN5310.42");
  EXPECT_EQ(Q.Ryn_Info_SN, "42");
  EXPECT_EQ(Q.Quor_Cfg_File_Name, "REROZUD_42.bin");
  EXPECT_EQ(Q.Ryn_Model, Model_RynD);
  EXPECT_EQ(Q.Ryn_Model_Connected, Model_RynD);
  EXPECT_EQ(FT245_cmd::Opened_Serial(), "12345B42");

  // The housekeeping calls: the port reset, the queue status, the close.
  EXPECT_EQ(FT245_cmd::USB_Reset_Port(), 0);
  // The emulator counts port resets apart from the device reset made while connecting, which stays
  // in Resets.
  EXPECT_EQ(Emu.Settings("12345B42").Port_Resets, 1);
  EXPECT_EQ(FT245_cmd::USB_Get_Receiver_Status(), 0);
  EXPECT_EQ(FT245_cmd::USB_Close(), 0);
  // The close clears the shared handle as well as closing the device; the calls after it find no
  // open device and return -1.
  EXPECT_EQ(Q.USB_Handle, 0u);
  EXPECT_FALSE(Emu.Settings("12345B42").Open);
  // Closed, every call answers its failure code.
  EXPECT_EQ(FT245_cmd::USB_Reset_Port(), -1);
  EXPECT_EQ(FT245_cmd::USB_Get_Receiver_Status(), -1);
}

// Read_Device sorts a device three ways: not of the family, of the family but with unusable
// strings, or an instrument. The serial's last two characters become part of a file name, so it is
// checked before use.
TEST(FT245_Device_Strings_Test, A_Board_Serial_That_Cannot_Name_A_File_Is_Refused) {
  struct Case {
    std::string Serial, Description;
    FT245_cmd::TDevice_Reading::TKind Kind;
  };
  using K = FT245_cmd::TDevice_Reading;
  // "12345B/." would put a slash and a dot in the file name, and "12345B1" is one character short.
  // The description must begin with the family word, so a leading space makes it no instrument,
  // while text after the four model digits is accepted.
  const Case cases[] = {
      {"12345B10", "RYN5310", K::Instrument},  {"12345B10", "rYn5300 rev 2", K::Instrument},
      {"12345B/.", "RYN5310", K::Unusable},    {"12345B1", "RYN5310", K::Unusable},
      {"12345B10", "RYN53", K::Unusable},      {"12345B10", "RYN53x0", K::Unusable},
      {"", "RYN5310", K::Unusable},            {"12345B10", "RY", K::Not_Instrument},
      {"12345B10", " RYN5310", K::Not_Instrument},
  };
  for (const Case& c : cases) {
    usb::Device_Info d;
    d.Serial = c.Serial;
    d.Description = c.Description;
    const K r = FT245_cmd::Read_Device(d);
    EXPECT_EQ(r.Kind, c.Kind) << c.Serial << " " << c.Description;
    // A reason is given for unusable devices only; an ordinary foreign device gives no message.
    EXPECT_EQ(r.Problem.empty(), c.Kind != K::Unusable);
  }
}

// ---- Reads in rounds ---------------------------------------------------------------------------

TEST_F(FT245_Test, Reads_Come_In_Rounds_Retries_And_Stop_At_A_Command) {
  // A RynE's channel A in MPSSE mode answers each "read the high GPIO byte"
  // with the value last written: 100 distinct bytes queued for the host.
  Emu.Add_RynE();
  const std::string serial = Emu.Devices()[0].Serial;
  usb::Handle h = 0;
  // Opened through the emulator itself, because USB_RYN_Connection does not take this model. The
  // handle is then stored in Q, where the link's functions look for it.
  ASSERT_EQ(Emu.Open_By_Serial(serial, h), usb::Status::Ok);
  Q.USB_Handle = h;
  ASSERT_EQ(Emu.Set_Bit_Mode(h, 0, usb::Bit_Mode_Mpsse), usb::Status::Ok);
  // The elapsed times in the table rest on this 500 ms driver time-out.
  ASSERT_EQ(FT245_cmd::USB_Set_Times_Out(500, 100), 0);
  auto Queue_100 = [&] {
    // Some cases leave replies unread, for instance 60 of 100 after a single short read; without
    // the purge the next case would receive them first.
    ASSERT_EQ(FT245_cmd::USB_Purge_Input_Buffer(), 0);
    Bytes cmd;
    // Each group is four bytes: set the high GPIO byte to i with all pins as outputs, then read it
    // back. That makes 400 bytes written for 100 replies, 0 to 99.
    for (int i = 0; i < 100; ++i) cmd.insert(cmd.end(), {0x82, static_cast<uint8_t>(i), 0xFF, 0x83});
    ASSERT_EQ(FT245_cmd::USB_Write(cmd.data(), static_cast<int32_t>(cmd.size())), static_cast<int32_t>(cmd.size()));
  };
  Bytes expected(100);
  for (int i = 0; i < 100; ++i) expected[i] = static_cast<uint8_t>(i);

  // Each driver read that stays short returns at the driver's time-out
  // (500 ms here): the read ends once its own time-out has passed on the
  // clock, its last round cut to the time left, whatever the count of
  // rounds would allow (below 100 ms there is one driver read, no round).
  struct Case {
    const char* Name;
    std::function<void()> Faults;
    int32_t Timeout_ms;
    bool Command_Posted;
    int32_t Result;
    int32_t Driver_Reads;
    int64_t Elapsed_ms;
  };
  // Each driver read hands over at most 40 bytes for as long as the fault stands.
  auto short_reads = [&] { Fail(TEmu_Call::Read, TEmu_Fault::Short_Read, 0, 40); };
  auto silent = [&] { Fail(TEmu_Call::Read, TEmu_Fault::Time_Out, 0); };
  // With 1,500 ms, two reads bring 40 bytes each and take 500 ms each, and the third gets the last
  // 20 at once: 100 bytes after 1,000 ms. With 1,000 ms the time is used up after two reads, at 80
  // bytes. With 50 ms the single read still waits the driver's full 500 ms. Driver failures return
  // at once and take no time; the tenth in a row ends the read with -1.
  const Case cases[] = {
      {"40 a read, 1,500 ms: three reads", short_reads, 1500, false, 100, 3, 1000},
      {"40 a read, 1,000 ms: two reads fill the time", short_reads, 1000, false, 80, 2, 1000},
      {"40 a read, 50 ms: no extra round", short_reads, 50, false, 40, 1, 500},
      {"nothing comes, 250 ms: one read cut to 250 ms", silent, 250, false, 0, 1, 250},
      {"nothing comes, 500 ms: one read", silent, 500, false, 0, 1, 500},
      {"nothing comes, 5,000 ms: ten reads", silent, 5000, false, 0, 10, 5000},
      {"9 driver failures, then the bytes", [&] { Fail(TEmu_Call::Read, TEmu_Fault::Driver_Error, 9); }, 1000, false,
       100, 10, 0},
      {"10 driver failures in a row", [&] { Fail(TEmu_Call::Read, TEmu_Fault::Driver_Error, 10); }, 1000, false, -1,
       10, 0},
      {"a command between rounds", short_reads, 1000, true, FT245_cmd::Read_Stopped, 1, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The read faults of the short and silent cases have no end of their own and would otherwise
    // spoil the next case.
    Emu.Clear_Faults();
    Queue_100();
    // Cleared after the queueing, so that only the driver calls made by USB_Read are counted.
    Emu.Clear_Transcript();
    Q.Execution_Code = 0;
    int32_t rounds = 0;
    // USB_Read calls this between rounds. A non-zero Execution_Code set here stands for a command
    // posted by the user, which the read must notice before its next round.
    Main_Window_Services().Process_Messages = [&] {
      ++rounds;
      if (c.Command_Posted) Q.Execution_Code = 1;
    };
    c.Faults();
    // 0xEE lies outside the replies 0 to 99, so finding it just behind the received bytes shows
    // that nothing was written there.
    Bytes buf(100, 0xEE);
    const int64_t before_ns = Env.Clock.Now_ns();
    EXPECT_EQ(FT245_cmd::USB_Read(buf.data(), 100, c.Timeout_ms), c.Result);
    EXPECT_EQ((Env.Clock.Now_ns() - before_ns) / 1'000'000, c.Elapsed_ms);
    EXPECT_EQ(Emu.Settings(serial).Read_Timeout_ms, 500u);  // the driver's own, given back
    int32_t reads = 0;
    for (const auto& r : Emu.Transcript()) reads += r.Call == TEmu_Call::Read;
    EXPECT_EQ(reads, c.Driver_Reads);
    if (c.Result == 100) EXPECT_EQ(buf, expected);
    if (c.Result == 40 || c.Result == 80 || c.Result == FT245_cmd::Read_Stopped) {
      // The bytes received stay where they came, the rest is untouched.
      const int32_t got = c.Result == FT245_cmd::Read_Stopped ? 40 : c.Result;
      EXPECT_EQ(Bytes(buf.begin(), buf.begin() + got), Bytes(expected.begin(), expected.begin() + got));
      EXPECT_EQ(buf[got], 0xEE);
    }
    if (c.Command_Posted) EXPECT_EQ(rounds, 1);
  }
  // The last case leaves a command posted in Q, so it is taken back here.
  Q.Execution_Code = 0;
}

// ---- The start-up's version query ----------------------------------------------------------------

TEST_F(FT245_Test, The_Start_Up_Drives_Versions_4_4_And_4_5_Only) {
  // The start-up code belongs to the engine; the profile and the transport installed here make it
  // work as this release.
  Install_Release(&Release4_Profile());
  Install_Board_Transport(&Release4::FT245_Transport());

  struct Case {
    const char* Name;
    std::function<void(Emulated_Instrument&)> Build;
    // A case ends in one of three ways: a returned result, a time-out exception or a driver
    // exception. Where an exception is expected, Result and Simul are not compared.
    int32_t Result;           // Fixe_Simul_And_Ini_USB, when it returns
    bool Time_Out_Raised;     // it raised EUSB_TimeOut_Error instead
    bool Driver_Error_Raised; // or EUSB_Driver_Error
    bool Simul;
    std::string Message_Box;
    std::string Message;      // the message panel's first line
  };
  // Makes a builder for a board that reports the given version, 0x45 standing for 4.5. Version is
  // captured by value because the builder runs after this call has returned.
  auto RynD = [](uint8_t Version) {
    return [Version](Emulated_Instrument& e) { e.Add_RynD("12345B10", "RYN5310").Board.Version = Version; };
  };
  const Case cases[] = {
      {"4.4", RynD(0x44), 1, false, false, false, "", ""},
      {"4.5", RynD(0x45), 1, false, false, false, "", ""},
      {"4.3", RynD(0x43), Err_SX_Version, false, false, true, "SX software version is not a compatible version ...",
       ""},
      // The board's reset reads its reply first; then the version's.
      {"no reply",
       [&](Emulated_Instrument& e) {
         RynD(0x45)(e);
         // Nth is 2 and Repeat is 0: the first read, the reply to the reset, gets through, and
         // every later one times out, so the silence falls on the version query.
         Fail(e, TEmu_Call::Read, TEmu_Fault::Time_Out, 0, 0, 2);
       },
       0, true, false, false, "USB port error ...", ""},
      {"the driver fails at the connection",
       [&](Emulated_Instrument& e) {
         RynD(0x45)(e);
         Fail(e, TEmu_Call::Open, TEmu_Fault::Driver_Error);
       },
       0, false, true, false, "", "Unable to initialise the USB interface"},
      {"no device", [](Emulated_Instrument&) {}, 0, false, false, true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Emulated_Instrument bus(Env.Clock);
    c.Build(bus);
    TRyn4_Link link(nullptr, &bus);
    Install_Instrument_Link(&link);
    Message_Boxes.clear();
    Env.Questions.clear();
    // Earlier cases leave their marks in Q, such as Simul after version 4.3, so each case starts
    // from a clean connection state.
    Q.USB_Handle = 0;
    Q.Simul = false;
    Q.Ryn_Model_Connected = 0;
    if (c.Time_Out_Raised) {
      EXPECT_THROW(Ryn_Init::Fixe_Simul_And_Ini_USB(), EUSB_TimeOut_Error);
    } else if (c.Driver_Error_Raised) {
      EXPECT_THROW(Ryn_Init::Fixe_Simul_And_Ini_USB(), EUSB_Driver_Error);
    } else {
      EXPECT_EQ(Ryn_Init::Fixe_Simul_And_Ini_USB(), c.Result);
      EXPECT_EQ(Q.Simul, c.Simul);
    }
    EXPECT_EQ(Message_Boxes, c.Message_Box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Message_Box});
    if (c.Message.empty()) {
      EXPECT_TRUE(Env.Questions.empty());
    } else {
      ASSERT_EQ(Env.Questions.size(), 1u);
      EXPECT_EQ(Env.Questions[0].Line1, c.Message);
    }
    // Version 4.3 also ends in simulation, but with a device on the bus; the "Simul" identity is
    // expected only when the bus is empty.
    if (Q.Simul && bus.Devices().empty()) {
      // Simulation with the identity "Simul", no serial, and the release's
      // configuration file.
      EXPECT_EQ(Q.Ryn_Info, "Simul");
      EXPECT_EQ(Q.Ryn_Info_SN, "");
      EXPECT_EQ(Q.Quor_Cfg_File_Name, "REROZUD_4034.BIN");
    }
    // These are the cases that got as far as the query. With a failed open or an empty bus there
    // is nothing written to look at.
    if (c.Result == 1 || c.Result == Err_SX_Version || c.Time_Out_Raised) {
      // The reset came before the query: ports 3 and 23, then command 19.
      const Bytes w = bus.Written("12345B10");
      // Stops the test before the last four bytes are taken from a shorter buffer.
      ASSERT_GE(w.size(), 4u);
      EXPECT_EQ(Bytes(w.end() - 4, w.end()), (Bytes{1, 3, 23, 19}));
    }
    (void)FT245_cmd::USB_Close();
    // The link and the bus live only for this pass, so both pointers are withdrawn before they go,
    // after the close that still needs them.
    Install_Instrument_Link(nullptr);
    FT245_cmd::Set_Driver(nullptr);
  }
}

}  // namespace
