// The USB link against the emulated instrument on a virtual clock: the
// strings of the devices, the connection (which device, the choice panel,
// the open settings, the identity and file names), the driver-call wrappers
// and their failures, the reads in rounds, and the reopening after an unplug.
#include "instrument/FTDI_USB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "platform/os/Exceptions.h"
#include "support/engine/Engine_Test_Environment.h"
#include "support/instrument/Emulated_Instrument.h"
#include "support/os/Temp_Dir.h"

namespace {

using quor_test::Emulated_Instrument;
using quor_test::TEmu_Call;
using quor_test::TEmu_Fault;
using quor_test::TEmu_Kind;
using Bytes = std::vector<uint8_t>;

// A RynE whose serial carries every field: board model 134001, board
// serial 007, calibration factor 1230, then the channel letter.
const std::string RynE_Base = "1340010071230X";
// The 14 characters of RynE_Base are 6 of board model, 3 of board serial, 4 of calibration and an
// X, so the channel letter lands in the 15th place. Add_RynE takes the base alone, while tests
// that look up or unplug one channel need this full serial.
const std::string RynE_A = RynE_Base + "A";

// The MPSSE set-up after the check byte 0xAB, with the high GPIO byte's value.
Bytes Mpsse_Setup(uint8_t High) {
  // Thirteen bytes, with High in the ninth place. The connection test expects 0 there and the
  // reopening test expects the saved byte, so the same sequence serves both. The order matters
  // because the tests compare the written bytes one for one.
  return {0x8A, 0x97, 0x8D, 0x85, 0x80, 0x09, 0x1B, 0x82, High, 0xFF, 0x86, 0x00, 0x00};
}

// ---- The strings of a device --------------------------------------------------------

struct Parse_Case {
  // Becomes the test's suffix, so it must be unique within the table and hold only letters, digits
  // and underscores, which GoogleTest requires.
  const char* Name;
  std::string Serial, Description;
  // Decides how much of the case is checked: only for Instrument are the identity fields below
  // compared, so the other kinds leave them at their defaults.
  FTDI_USB::TDevice_Reading::TKind Kind;
  // Instrument: the identity read.
  std::string Model_String = "", Board_Model = "", Board_SN = "";
  // Calib stays 0 for the models whose serial carries no calibration factor. For a RynE it is the
  // number read, or -1 when the four characters are not digits.
  int32_t Model_Code = 0, Calib = 0;
};

using K = FTDI_USB::TDevice_Reading;

// Needs neither emulator nor environment, since Parse_Instrument works from the strings of a
// Device_Info alone.
class Parse_Instrument_Test : public ::testing::TestWithParam<Parse_Case> {};

TEST_P(Parse_Instrument_Test, Reads_The_Identity_Or_Tells_Why_Not) {
  const Parse_Case& c = GetParam();
  usb::Device_Info device;
  device.Serial = c.Serial;
  device.Description = c.Description;
  const K r = FTDI_USB::Parse_Instrument(device);
  // An assertion that stops the test, because the identity means nothing once the kind is wrong.
  ASSERT_EQ(r.Kind, c.Kind);
  // A problem text belongs to Unusable only. A foreign device is passed over without one, so
  // Not_Instrument must come back with an empty Problem just as Instrument does.
  EXPECT_EQ(r.Problem.empty(), c.Kind != K::Unusable);
  if (c.Kind != K::Instrument) return;
  // The serial is kept whole even where only its start is used: "12345B42XYZ" stays as it is while
  // the board serial read from it is "42".
  EXPECT_EQ(r.Identity.Serial, c.Serial);
  // Only the leading model text is kept, in the case it was listed: "Ryn5310 rev 2" gives
  // "Ryn5310", and "ryn5310" stays lower case although its model code is still 5310.
  EXPECT_EQ(r.Identity.Ryn_Model_String, c.Model_String);
  EXPECT_EQ(r.Identity.Model_Code, c.Model_Code);
  EXPECT_EQ(r.Identity.Board_Model, c.Board_Model);
  EXPECT_EQ(r.Identity.Board_SN, c.Board_SN);
  // Leading zeros do not matter, so "0042" gives 42. Characters that are not digits, as in "12x3",
  // give -1 and the device still counts as an instrument.
  EXPECT_EQ(r.Identity.RynE_Calib_Factor, c.Calib);
}

// The serial decides whether a device is an instrument at all, and the description must then agree
// with it. "12345A10" splits into board model 12345, the letter A and board serial 10. With
// "Ryn5310" as text B serves as the letter. "1340010071230A" has its A in 14th place instead of
// 15th, so it is no instrument, whereas "12345A10" with "Ryn5400" is unusable because serial and
// model contradict each other. A serial of 16 characters is refused, though the 15 of a RynE are
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Strings, Parse_Instrument_Test,
    ::testing::Values(
        Parse_Case{"RynC", "12345A10", "Ryn5300", K::Instrument, "Ryn5300", "12345", "10", 5300},
        Parse_Case{"RynD", "12345B42", "Ryn5310", K::Instrument, "Ryn5310", "12345", "42", 5310},
        Parse_Case{"RynD_Longer_Serial", "12345B42XYZ", "Ryn5310 rev 2", K::Instrument, "Ryn5310", "12345", "42",
                   5310},
        Parse_Case{"RynE_Channel_A", RynE_A, "Ryn5400 A", K::Instrument, "Ryn5400", "134001", "007", 5400, 1230},
        Parse_Case{"RynE_Calibration_With_Leading_Zero", "1340010070042XA", "Ryn5400 A", K::Instrument, "Ryn5400",
                   "134001", "007", 5400, 42},
        Parse_Case{"RynE_Calibration_Not_Digits", "13400100712x3XA", "Ryn5400 A", K::Instrument, "Ryn5400", "134001",
                   "007", 5400, -1},
        Parse_Case{"Lower_Case_Kept_As_Listed", "12345b10", "ryn5310", K::Instrument, "ryn5310", "12345", "10", 5310},
        Parse_Case{"RynE_Channel_B", RynE_Base + "B", "Ryn5400 B", K::Not_Instrument},
        Parse_Case{"RynE_Serial_Without_15th_Character", "1340010071230A", "Ryn5400 A", K::Not_Instrument},
        Parse_Case{"Foreign", "FT4ZQX1", "USB Serial Converter", K::Not_Instrument},
        Parse_Case{"Empty", "", "", K::Not_Instrument},
        Parse_Case{"Model_Code_Not_A_Number", "12345A10", "Ryn53x0", K::Unusable},
        Parse_Case{"Description_Too_Short", "12345A10", "Ryn530", K::Unusable},
        Parse_Case{"Description_Empty", "12345A10", "", K::Unusable},
        Parse_Case{"Board_Serial_Not_Digits", "12345A1x", "Ryn5300", K::Unusable},
        Parse_Case{"Board_Serial_Cut_Short", "12345A1", "Ryn5300", K::Unusable},
        Parse_Case{"Board_Serial_Signed", "12345A-1", "Ryn5300", K::Unusable},
        Parse_Case{"RynE_Board_Serial_Not_Digits", "13400100x1230XA", "Ryn5400 A", K::Unusable},
        Parse_Case{"Older_Serial_With_RynE_Model", "12345A10", "Ryn5400", K::Unusable},
        Parse_Case{"Older_Serial_With_Unknown_Model", "12345A10", "Ryn5200", K::Unusable},
        Parse_Case{"RynE_Serial_With_Older_Model", RynE_A, "Ryn5310 A", K::Unusable},
        Parse_Case{"Control_Character_In_Serial", "12345A10\n", "Ryn5300", K::Unusable},
        Parse_Case{"Control_Character_In_Model_Text", "12345A10", "R\tn5300", K::Unusable},
        Parse_Case{"Serial_Too_Long_To_Keep", "12345A1000000000", "Ryn5300", K::Unusable}),
    [](const ::testing::TestParamInfo<Parse_Case>& i) { return std::string(i.param.Name); });

// Goes through Parse_Instrument rather than filling an identity by hand, so "12345B10" must first
// yield board serial 10 before the caption can end in it.
TEST(Button_Caption_Test, Is_Model_Text_Dash_Board_Serial) {
  usb::Device_Info d;
  d.Serial = "12345B10";
  d.Description = "Ryn5310";
  EXPECT_EQ(FTDI_USB::Button_Caption(FTDI_USB::Parse_Instrument(d).Identity), "Ryn5310 - 10");
}

// ---- The link against the emulated instrument -------------------------------------------

class FTDI_USB_Test : public ::testing::Test {
 protected:
  // Must stay the first member: Clock and Emu below are initialised from Env.Clock, and members
  // are built in the order of their declaration.
  quor_test::Engine_Test_Environment Env{{}};
  quor_test::Temp_Program_Dir Dir;
  os::Virtual_Clock& Clock = Env.Clock;
  // Shares the environment's clock, so a driver time-out in the emulator moves the same virtual
  // time that the code under test and the assertions read.
  Emulated_Instrument Emu{Env.Clock};

  // The main window's fake: captions and visibility of the controls, the
  // panels opened (the choice is Choice), the window shown, all in the
  // order they happened.
  std::map<std::string, std::string> Caption;
  std::map<std::string, bool> Visible;
  // What the choice panel answers: the number of the button pressed, or 0 for a panel closed
  // without a choice. A test must set it before it connects.
  int32_t Choice = 0;
  // One list for window, panel and message events, so that a test can compare their order and not
  // just whether they happened.
  std::vector<std::string> Events;

  // The link keeps its state outside the fixture, so it is reset before each test. Otherwise a
  // handle or device list left by one test would reach the next.
  void SetUp() override {
    // A fixed time gives each log entry the same beginning, which Log() cuts off by exact
    // comparison.
    Info::Set_Time_Of_Day_Source([] { return std::string("10:00:00"); });
    FTDI_USB::Reset_State();
    FTDI_USB::Set_Driver(&Emu);
    TMain_Window_Services& W = Main_Window_Services();
    W.Set_Caption = [this](const std::string& c, const std::string& t) { Caption[c] = t; };
    W.Set_Visible = [this](const std::string& c, bool v) { Visible[c] = v; };
    W.Show_Main_Window = [this](bool v) { Events.push_back(v ? "show window" : "hide window"); };
    // Gives the choice both in Q.Exit_Panel and as the return value, so the two cannot disagree
    // whichever one the caller reads.
    W.Open_Panel = [this](const std::string& p) {
      Events.push_back("panel " + p);
      Q.Exit_Panel = Choice;
      return Choice;
    };
    // Answers each message with 1 at once, so no test waits for a user. The question itself can be
    // examined afterwards in Env.Questions.
    Env.Answer = [this](const quor_test::Asked_Question& q) {
      Events.push_back("message " + q.Line1);
      return 1;
    };
  }
  void TearDown() override {
    // The emulator is a member of this fixture and is destroyed with it, so the link must let go
    // of the pointer here.
    FTDI_USB::Set_Driver(nullptr);
    FTDI_USB::Reset_State();
    Info::Set_Time_Of_Day_Source({});
  }

  // The error log's entries, as "code  text".
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    const std::string all = Dir.Read("Error_Log.txt");
    const std::string prefix = "10:00:00, Err code = ";
    // Walks the text from one CR LF to the next. With nothing logged the text is empty, the loop
    // does not run and the result is an empty list.
    for (size_t at = 0; at < all.size();) {
      size_t end = all.find("\r\n", at);
      // A last line without its CR LF runs to the end of the text. The step of 2 below then puts
      // the position past the end, which ends the loop.
      if (end == std::string::npos) end = all.size();
      std::string line = all.substr(at, end - at);
      if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
      lines.push_back(line);
      at = end + 2;
    }
    return lines;
  }
  // Compares the whole entry, code and double space included. Use Logged_Containing when part of
  // the text is not fixed by the test.
  bool Logged(const std::string& entry) const {
    for (const std::string& l : Log())
      if (l == entry) return true;
    return false;
  }
  // An entry whose text contains Part (its code is given back).
  std::optional<std::string> Logged_Containing(const std::string& Part) const {
    // Gives the first match in log order, as a copy, because the list that Log() returned is gone
    // once the loop is left.
    for (const std::string& l : Log())
      if (l.find(Part) != std::string::npos) return l;
    return std::nullopt;
  }

  // Counts since the last Clear_Transcript, over the whole bus when Serial is empty. A test that
  // wants only the calls of one step must clear the transcript before it.
  int32_t Calls(TEmu_Call c, const std::string& Serial = "") const {
    int32_t n = 0;
    for (const auto& r : Emu.Transcript())
      if (r.Call == c && (Serial.empty() || r.Serial == Serial)) ++n;
    return n;
  }

  // Nth counts from the moment the fault is set, not from the start of the test: a fault on the
  // first Open set after a connection hits the open of the reopening. It strikes once, so a second
  // attempt gets through.
  void Fail_Call(TEmu_Call c, int32_t Nth = 1, usb::Status s = usb::Status::Io_Error) {
    TEmu_Fault f;
    f.Call = c;
    f.Kind = TEmu_Fault::Driver_Error;
    f.Nth = Nth;
    f.Status = s;
    // Faults add up rather than replace each other, so a test may call this for Reset and again
    // for Close and have both fail.
    Emu.Fail(f);
  }

  // Connects to the only RynE of the bus.
  void Connect_RynE() {
    Emu.Add_RynE(RynE_Base);
    // ASSERT_EQ needs a function that returns void, which is why the result is checked here and
    // not handed back.
    ASSERT_EQ(FTDI_USB::USB_RYN_Connection(), 1);
    // Drops the calls of the connection itself, so that later counts, such as the limit of three
    // reads, cover only what the test does.
    Emu.Clear_Transcript();
  }
  // Makes the connected RynE's MPSSE engine queue n answer bytes, all
  // different within 256: it reads back its high GPIO byte after setting it
  // to 0, 1, 2, ...
  Bytes Queue_Answers(int32_t n) {
    Bytes cmd, expected;
    for (int32_t i = 0; i < n; ++i) {
      // The cast wraps after 255, so answer 256 is 0 again. A read that lost or repeated a piece
      // not a multiple of 256 bytes long therefore shows up as a mismatch.
      const auto v = static_cast<uint8_t>(i);
      // Four command bytes for one answer byte: set the high byte to v with all pins as outputs,
      // then read it back. 300 answers thus take 1200 bytes written.
      cmd.insert(cmd.end(), {0x82, v, 0xFF, 0x83});
      expected.push_back(v);
    }
    // Written in one call, and nothing is read here. The answers stay in the receive queue for the
    // test to read, drain or stumble over.
    FTDI_USB::USB_Write(Q.USB_Handle, cmd.data(), static_cast<int32_t>(cmd.size()));
    return expected;
  }
};

// ---- Which device the connection opens

struct Bus_Case {
  const char* Name;
  // The table is built before any fixture exists, so a case cannot hold devices. It holds a
  // function that puts them on the test's own emulator.
  std::function<void(Emulated_Instrument&)> Build;
  int32_t Result;
  std::string Opened;         // the serial opened, "" none
  // Counts only instruments that can be opened. Foreign devices, unusable ones and those already
  // open elsewhere are left out.
  int32_t Listed;             // instruments in Openable_RYN_List
  std::string Message = "";   // a message's first line, "" none
  std::string Log_Part = "";  // a log entry containing this, "" none
};

class Connection_Bus_Test : public FTDI_USB_Test, public ::testing::WithParamInterface<Bus_Case> {};

TEST_P(Connection_Bus_Test, Opens_The_One_Instrument_Or_None) {
  const Bus_Case& c = GetParam();
  // Runs after SetUp and before the connection, because the connection reads the device list from
  // the bus as it stands at that moment.
  c.Build(Emu);
  EXPECT_EQ(FTDI_USB::USB_RYN_Connection(), c.Result);
  EXPECT_EQ(FTDI_USB::Openable_RYN_List().size(), static_cast<size_t>(c.Listed));
  std::string opened;
  // Joins the serials of all Open calls, so opening a second device, or channel B as well, would
  // make the string longer and fail the comparison.
  for (const auto& r : Emu.Transcript())
    if (r.Call == TEmu_Call::Open) opened += r.Serial;
  EXPECT_EQ(opened, c.Opened);
  // The handle must tell the same story as the transcript: non-zero exactly when a device was
  // opened.
  EXPECT_EQ(Q.USB_Handle != 0, !c.Opened.empty());
  // One instrument needs no choice.
  for (const std::string& e : Events) EXPECT_EQ(e.rfind("panel", 0), std::string::npos) << e;
  if (c.Message.empty()) {
    EXPECT_TRUE(Env.Questions.empty());
  } else {
    // Stops the test unless there is exactly one question, which also keeps the access to element
    // 0 below valid.
    ASSERT_EQ(Env.Questions.size(), 1u);
    EXPECT_EQ(Env.Questions[0].Line1, c.Message);
    // The window is shown before its message panel is.
    EXPECT_EQ(Events, (std::vector<std::string>{"show window", "message " + c.Message}));
  }
  if (!c.Log_Part.empty()) {
    EXPECT_TRUE(Logged_Containing(c.Log_Part)) << c.Log_Part;
  }
  // The five choice buttons were hidden first; a lone instrument's is shown.
  for (int b = 1; b <= 5; ++b) EXPECT_EQ(Visible["Btn_Ryn" + std::to_string(b)], b <= c.Listed);
}

// An unusable device does not spoil the bus: beside a RynC it brings a message and a log entry,
// yet the RynC is opened and the result is 1. Unreadable strings are treated more quietly, with a
// log entry and no message. Devices that are foreign or open elsewhere cause neither.
INSTANTIATE_TEST_SUITE_P(
    Buses, Connection_Bus_Test,
    ::testing::Values(
        Bus_Case{"No_Device", [](Emulated_Instrument&) {}, 0, "", 0},
        Bus_Case{"One_RynC", [](Emulated_Instrument& e) { e.Add_RynC(); }, 1, "12345A10", 1},
        Bus_Case{"One_RynD", [](Emulated_Instrument& e) { e.Add_RynD(); }, 1, "12345B10", 1},
        Bus_Case{"RynE_Pair_Opens_Channel_A", [](Emulated_Instrument& e) { e.Add_RynE(RynE_Base); }, 1, RynE_A, 1},
        Bus_Case{"Foreign_Device", [](Emulated_Instrument& e) { e.Add_Device("FT4ZQX1", "USB Serial", TEmu_Kind::Idle); },
                 0, "", 0},
        Bus_Case{"Foreign_Device_Before_A_RynD",
                 [](Emulated_Instrument& e) {
                   // Put first on purpose: the RynD is then second on the bus but first among the
                   // instruments, so mixing up the two positions would open the wrong device.
                   e.Add_Device("FT4ZQX1", "USB Serial", TEmu_Kind::Idle);
                   e.Add_RynD();
                 },
                 1, "12345B10", 1},
        Bus_Case{"Open_Elsewhere", [](Emulated_Instrument& e) { e.Add_RynC().Flags = usb::Flag_Opened; }, 0, "", 0},
        Bus_Case{"Open_Elsewhere_Beside_A_Free_One",
                 [](Emulated_Instrument& e) {
                   // The occupied RynC must not count as a candidate. If it did, two instruments
                   // would be listed and the choice panel would open, which the test forbids.
                   e.Add_RynC().Flags = usb::Flag_Opened;
                   e.Add_RynD();
                 },
                 1, "12345B10", 1},
        Bus_Case{"Unreadable_Strings", [](Emulated_Instrument& e) { e.Add_Device("", "", TEmu_Kind::Idle); }, 0, "", 0,
                 "", "-106  In USB_RYN_Connection: USB device 1 \"\" () has no readable serial number"},
        Bus_Case{"Unparsable_Strings_Beside_A_RynC",
                 [](Emulated_Instrument& e) {
                   // The board serial reads "1x", which is not a number. The start still looks
                   // like an instrument's serial, so the device is reported and not just passed
                   // over.
                   e.Add_Device("12999A1x", "Ryn5300", TEmu_Kind::SX_Board);
                   e.Add_RynC();
                 },
                 1, "12345A10", 1, "The USB device \"12999A1x\" (Ryn5300)",
                 "-106  In USB_RYN_Connection: USB device \"12999A1x\" (Ryn5300) ignored"},
        Bus_Case{"Serial_Of_One_Model_Description_Of_Another",
                 [](Emulated_Instrument& e) { e.Add_Device("12345A10", "Ryn5400", TEmu_Kind::SX_Board); }, 0, "", 0,
                 "The USB device \"12345A10\" (Ryn5400)", "ignored: its serial number is not one of a Ryn5400"}),
    [](const ::testing::TestParamInfo<Bus_Case>& i) { return std::string(i.param.Name); });

TEST_F(FTDI_USB_Test, Without_A_Driver_There_Is_No_Instrument) {
  // Takes back the driver that SetUp installed. The connection must then answer 0 without raising
  // an error.
  FTDI_USB::Set_Driver(nullptr);
  EXPECT_EQ(FTDI_USB::USB_RYN_Connection(), 0);
  EXPECT_EQ(Q.USB_Handle, 0u);
}

// ---- The choice among several instruments

struct Choice_Case {
  const char* Name;
  int32_t Instruments;
  // The panel's answer as the user would give it. It need not match a button, so values beyond
  // those shown are tried too.
  int32_t Choice;
  int32_t Result;
  int32_t Opened;  // 1-based instrument opened, 0 none
};

class Connection_Choice_Test : public FTDI_USB_Test, public ::testing::WithParamInterface<Choice_Case> {};

TEST_P(Connection_Choice_Test, Offers_The_First_Five_And_Opens_The_Chosen_One) {
  const Choice_Case& c = GetParam();
  // Alternately RynC and RynD boards with board serials 10, 11, 12 ...
  std::vector<std::string> serials;
  // Instrument 1 is "12345A10", a RynC, and instrument 2 is "12345B11", a RynD. Starting at 10
  // keeps the board serial at the two digits that the parser needs.
  for (int32_t i = 0; i < c.Instruments; ++i) {
    const std::string sn = "12345" + std::string(i % 2 == 0 ? "A" : "B") + std::to_string(10 + i);
    serials.push_back(sn);
    if (i % 2 == 0) {
      Emu.Add_RynC(sn);
    } else {
      Emu.Add_RynD(sn);
    }
  }
  Choice = c.Choice;
  EXPECT_EQ(FTDI_USB::USB_RYN_Connection(), c.Result);

  // The whole list is compared, so a message, or a second panel, would fail the test as well as a
  // wrong order.
  EXPECT_EQ(Events, (std::vector<std::string>{"show window", "panel Pnl_USB_Devices"}));
  // There are five buttons, so with six instruments the sixth is listed but cannot be offered.
  const int32_t shown = std::min(c.Instruments, 5);
  for (int32_t b = 1; b <= 5; ++b) {
    const std::string button = "Btn_Ryn" + std::to_string(b);
    SCOPED_TRACE(button);
    EXPECT_EQ(Visible[button], b <= shown);
    if (b <= shown) {
      // Button b belongs to index b - 1, hence the odd buttons are RynC and the board serial is 9
      // + b: button 2 reads "Ryn5310 - 11".
      EXPECT_EQ(Caption[button], std::string(b % 2 == 1 ? "Ryn5300" : "Ryn5310") + " - " + std::to_string(9 + b));
    }
  }
  // The list holds all instruments, even one that has no button. Stopping here on a wrong size
  // protects the indexing further down.
  ASSERT_EQ(FTDI_USB::Openable_RYN_List().size(), static_cast<size_t>(c.Instruments));
  EXPECT_EQ(Calls(TEmu_Call::Open), c.Opened == 0 ? 0 : 1);
  // Without a valid choice nothing may be opened, and the connected model must read 0 as well as
  // the handle.
  if (c.Opened == 0) {
    EXPECT_EQ(Q.USB_Handle, 0u);
    EXPECT_EQ(Q.Ryn_Model_Connected, 0);
    return;
  }
  const std::string sn = serials[static_cast<size_t>(c.Opened) - 1];
  EXPECT_TRUE(Emu.Settings(sn).Open);
  EXPECT_EQ(Q.Ryn_Info_SN, std::to_string(9 + c.Opened));
  const auto& entry = FTDI_USB::Openable_RYN_List()[static_cast<size_t>(c.Opened) - 1];
  EXPECT_TRUE(entry.Opened);
  // The number kept in the entry counts from 1, like the panel's answer, while the index into the
  // list counts from 0.
  EXPECT_EQ(entry.No_I_List, c.Opened);
}

// The answer is checked against the buttons shown and not against the list: 3 is refused with two
// instruments, and 6 is refused with six although a sixth entry exists.
INSTANTIATE_TEST_SUITE_P(Choices, Connection_Choice_Test,
                         ::testing::Values(Choice_Case{"Two_Second_Chosen", 2, 2, 1, 2},
                                           Choice_Case{"Two_First_Chosen", 2, 1, 1, 1},
                                           Choice_Case{"Closed_Without_Choice", 2, 0, 0, 0},
                                           Choice_Case{"Answer_Beyond_The_Buttons_Shown", 2, 3, 0, 0},
                                           Choice_Case{"Six_Fifth_Chosen", 6, 5, 1, 5},
                                           Choice_Case{"Six_Sixth_Not_Offered", 6, 6, 0, 0}),
                         [](const ::testing::TestParamInfo<Choice_Case>& i) { return std::string(i.param.Name); });

// ---- Identity and file names

struct Identity_Case {
  const char* Name;
  std::string Serial, Description;
  std::string Ryn_Info, Ryn_Info_SN, Proc_Board_Info;
  int32_t Model, Calib;
  // The program file depends on the model, one name for 5300 and 5310 and another for 5400. The
  // configuration file name also carries the model number and the board serial.
  std::string Bin, Cfg;
};

class Connection_Identity_Test : public FTDI_USB_Test, public ::testing::WithParamInterface<Identity_Case> {};

TEST_P(Connection_Identity_Test, Sets_The_Identity_And_File_Names) {
  const Identity_Case& c = GetParam();
  // Within this table only the RynE serial begins with "13". Add_RynE wants the 14 characters
  // without the channel letter, so the 15th is cut off.
  if (c.Serial.rfind("13", 0) == 0) {
    Emu.Add_RynE(c.Serial.substr(0, 14), c.Description);
  } else {
    Emu.Add_Device(c.Serial, c.Description, TEmu_Kind::SX_Board);
  }
  ASSERT_EQ(FTDI_USB::USB_RYN_Connection(), 1);
  EXPECT_EQ(Q.Ryn_Info, c.Ryn_Info);
  EXPECT_EQ(Q.Ryn_Info_SN, c.Ryn_Info_SN);
  EXPECT_EQ(Q.Proc_Board_Info, c.Proc_Board_Info);
  EXPECT_EQ(Q.Ryn_Model, c.Model);
  // After a successful connection both model fields agree.
  EXPECT_EQ(Q.Ryn_Model_Connected, c.Model);
  EXPECT_EQ(Q.RynE_Calib_Factor, c.Calib);
  EXPECT_EQ(Q.Quor_Bin_File_Name, c.Bin);
  EXPECT_EQ(Q.Quor_Cfg_File_Name, c.Cfg);
}

// The lower-case case shows that the names are raised to upper case: "12abcB07" with "ryn5310"
// gives 12ABC.07 and RYN5310.07. The board serial stays text throughout, so its leading zero
// survives in "07" and in the configuration file name.
INSTANTIATE_TEST_SUITE_P(
    Models, Connection_Identity_Test,
    ::testing::Values(
        Identity_Case{"RynC", "12345A10", "Ryn5300", "RYN5300.10", "10", "12345.10", 5300, 0, "QUOR21262_6073.BIN",
                      "QUOR5300_10_6073_CFG.BIN"},
        Identity_Case{"RynD_Lower_Case", "12abcB07", "ryn5310", "RYN5310.07", "07", "12ABC.07", 5310, 0,
                      "QUOR21262_6073.BIN", "QUOR5310_07_6073_CFG.BIN"},
        Identity_Case{"RynE", RynE_A, "Ryn5400", "RYN5400.007", "007", "134001.007", 5400, 1230,
                      "QUOR21488_6073.BIN", "QUOR5400_007_6073_CFG.BIN"}),
    [](const ::testing::TestParamInfo<Identity_Case>& i) { return std::string(i.param.Name); });

TEST_F(FTDI_USB_Test, RynE_Calibration_That_Is_Not_A_Number_Is_Minus_One_And_Logged) {
  // The serial splits into 134001, 007 and "ab12", so only the calibration is unreadable. That
  // must not cost the connection, which still returns 1.
  Emu.Add_RynE("134001007ab12X");
  ASSERT_EQ(FTDI_USB::USB_RYN_Connection(), 1);
  EXPECT_EQ(Q.RynE_Calib_Factor, -1);
  EXPECT_TRUE(Logged("-106  In USB_RYN_Connection: the calibration factor of RynE RYN5400.007 cannot be read from "
                     "its serial number"));
}

// ---- Open settings

TEST_F(FTDI_USB_Test, An_Older_Model_Is_Reset_And_Set_Up_Without_MPSSE) {
  Emu.Add_RynD();
  ASSERT_EQ(FTDI_USB::USB_RYN_Connection(), 1);
  const auto s = Emu.Settings("12345B10");
  EXPECT_TRUE(s.Open);
  EXPECT_EQ(s.Resets, 1);
  EXPECT_EQ(s.Read_Timeout_ms, 1000u);
  EXPECT_EQ(s.Write_Timeout_ms, 1000u);
  EXPECT_EQ(s.Latency_ms, 2);
  EXPECT_EQ(s.Retry_Count, 1000u);
  EXPECT_EQ(Calls(TEmu_Call::Set_Bit_Mode), 0);
  // Nothing at all is written to an older model while connecting, not even the 0xAB check.
  EXPECT_TRUE(Emu.Written("12345B10").empty());
}

TEST_F(FTDI_USB_Test, A_RynE_Enters_MPSSE_Checks_It_And_Sets_Clock_And_GPIO) {
  Emu.Add_RynE(RynE_Base);
  // A value other than 0 beforehand, so that the 0 expected at the end proves that the connection
  // starts the saved byte afresh. Reopening, by contrast, writes the saved byte back.
  Q.FT2232H_AH_Saved = 0x77;
  ASSERT_EQ(FTDI_USB::USB_RYN_Connection(), 1);
  const auto s = Emu.Settings(RynE_A);
  EXPECT_EQ(s.Resets, 1);
  EXPECT_EQ(s.Read_Timeout_ms, 1000u);
  EXPECT_EQ(s.Write_Timeout_ms, 1000u);
  EXPECT_EQ(s.Latency_ms, 2);
  EXPECT_EQ(s.Retry_Count, 1000u);
  // Reset mode, then MPSSE.
  std::vector<std::pair<uint32_t, uint32_t>> modes;
  for (const auto& r : Emu.Transcript())
    if (r.Call == TEmu_Call::Set_Bit_Mode) modes.emplace_back(r.Arg1, r.Arg2);
  // Compares order and number of the mode changes: leaving out the reset mode or entering MPSSE
  // twice would both fail.
  EXPECT_EQ(modes, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {0, 2}}));
  // The bad-opcode check, then the set-up with the high byte at 0.
  Bytes expected{0xAB};
  const Bytes setup = Mpsse_Setup(0x00);
  expected.insert(expected.end(), setup.begin(), setup.end());
  // Fourteen bytes in all: the check must come before the set-up, so that an engine that does not
  // answer is found before anything is configured.
  EXPECT_EQ(Emu.Written(RynE_A), expected);
  // This is what the emulated engine made of those bytes. It checks the effect apart from the byte
  // sequence, so an error shared by the code and Mpsse_Setup would still be noticed.
  const auto& m = Emu.Find(RynE_A)->Mpsse;
  EXPECT_TRUE(m.Active);
  EXPECT_FALSE(m.Divide_By_5);
  EXPECT_FALSE(m.Adaptive);
  EXPECT_FALSE(m.Three_Phase);
  EXPECT_FALSE(m.Loopback);
  EXPECT_EQ(m.Low_Value, 0x09);
  EXPECT_EQ(m.Low_Dir, 0x1B);
  EXPECT_EQ(m.High_Value, 0x00);
  EXPECT_EQ(m.High_Dir, 0xFF);
  EXPECT_EQ(m.Divisor, 0);
  EXPECT_EQ(Q.FT2232H_AH_Saved, 0x00);
  // Channel B is left alone.
  EXPECT_FALSE(Emu.Settings(RynE_Base + "B").Open);
}

TEST_F(FTDI_USB_Test, An_Engine_That_Does_Not_Answer_The_Check_Fails_The_Connection) {
  // A RynE's strings in front of a device that never answers.
  Emu.Add_Device(RynE_A, "Ryn5400 A", TEmu_Kind::Idle);
  // The missing answer surfaces as a time-out of the read and not as a driver error, and it leaves
  // the connection as an exception instead of a result of 0.
  EXPECT_THROW(FTDI_USB::USB_RYN_Connection(), EUSB_TimeOut_Error);
  EXPECT_TRUE(Logged("-102  In USB_Read line 441"));
}

// ---- Failures during the connection

struct Connection_Fault_Case {
  const char* Name;
  TEmu_Call Call;
  int32_t Nth;
  int32_t Result;        // -1: EUSB_Driver_Error
  std::string Log_Entry; // "" none
  // Applies to the emulated device and to Q.USB_Handle alike: a device left open without a handle
  // could no longer be closed.
  bool Left_Open;
};

class Connection_Fault_Test : public FTDI_USB_Test, public ::testing::WithParamInterface<Connection_Fault_Case> {};

TEST_P(Connection_Fault_Test, Each_Driver_Call_Fails_As_Its_Own) {
  const Connection_Fault_Case& c = GetParam();
  Emu.Add_RynC();
  // Set before the connection, so Nth counts the connection's own calls of that kind.
  Fail_Call(c.Call, c.Nth);
  if (c.Result < 0) {
    EXPECT_THROW(FTDI_USB::USB_RYN_Connection(), EUSB_Driver_Error);
  } else {
    EXPECT_EQ(FTDI_USB::USB_RYN_Connection(), c.Result);
  }
  if (c.Log_Entry.empty()) {
    // A failure that is ignored must leave no trace in the log either.
    EXPECT_EQ(Dir.Read("Error_Log.txt"), "");
  } else {
    EXPECT_TRUE(Logged(c.Log_Entry)) << ::testing::PrintToString(Log());
  }
  EXPECT_EQ(Emu.Settings("12345A10").Open, c.Left_Open);
  EXPECT_EQ(Q.USB_Handle != 0, c.Left_Open);
}

// The step that fails decides the outcome. An unreadable list gives 0, since there is nothing to
// open. A refused open is raised. A failed reset closes the device again and gives 0 with code
// -105. Time-outs and latency are raised with the device still open, and a refused retry count is
// ignored, so the connection succeeds.
INSTANTIATE_TEST_SUITE_P(
    Calls, Connection_Fault_Test,
    ::testing::Values(
        Connection_Fault_Case{"Create_List", TEmu_Call::Create_List, 1, 0,
                              "-102  In USB_RYN_Connection: the USB device list cannot be read (Io_Error)", false},
        Connection_Fault_Case{"Get_List", TEmu_Call::Get_List, 1, 0,
                              "-102  In USB_RYN_Connection: the USB device list cannot be read (Io_Error)", false},
        Connection_Fault_Case{"Open", TEmu_Call::Open, 1, -1, "-102  In USB_RYN_Connection line 224", false},
        Connection_Fault_Case{"Reset_Closes_The_Device", TEmu_Call::Reset, 1, 0, "-105  In USB_RYN_Connection line 234",
                              false},
        Connection_Fault_Case{"Time_Outs", TEmu_Call::Set_Timeouts, 1, -1, "-102  In USB_Set_Times_Out line 560", true},
        Connection_Fault_Case{"Latency", TEmu_Call::Set_Latency, 1, -1,
                              "-102  In USB_FT245_Set_Latency_Timer_Value line 599", true},
        Connection_Fault_Case{"Retry_Count_Ignored", TEmu_Call::Set_Retry_Count, 1, 1, "", true}),
    [](const ::testing::TestParamInfo<Connection_Fault_Case>& i) { return std::string(i.param.Name); });

TEST_F(FTDI_USB_Test, A_Failed_Reset_Whose_Close_Fails_Too_Still_Ends_In_Simulation) {
  Emu.Add_RynC();
  Fail_Call(TEmu_Call::Reset);
  // The close is the clean-up after the failed reset. Its own error is logged but must not escape,
  // or the caller would get an exception instead of the result 0.
  Fail_Call(TEmu_Call::Close);
  EXPECT_EQ(FTDI_USB::USB_RYN_Connection(), 0);
  EXPECT_EQ(Q.USB_Handle, 0u);
  EXPECT_TRUE(Logged("-105  In USB_RYN_Connection line 234"));
  EXPECT_TRUE(Logged("-102  In USB_Close_Port line 472"));
}

TEST_F(FTDI_USB_Test, No_USB_Subsystem_Means_No_Instrument) {
  Emu.Add_RynC();
  Emu.No_Bus = true;
  EXPECT_EQ(FTDI_USB::USB_RYN_Connection(), 0);
  // Only part of the entry is compared, because the status in brackets at its end is not what this
  // test is about.
  EXPECT_TRUE(Logged_Containing("In USB_RYN_Connection: the USB device list cannot be read"));
}

// ---- The wrappers: each failure logged with its line, then raised

struct Wrapper_Case {
  const char* Name;
  TEmu_Call Call;
  // Tells apart two calls of the same kind inside one wrapper: entering MPSSE sets the bit mode
  // twice, and each of the two failures logs its own entry.
  int32_t Nth;
  // Reads Q.USB_Handle when it is run, not when the table is built, as no device is connected at
  // that time.
  std::function<void()> Action;
  std::string Line;
};

class Wrapper_Fault_Test : public FTDI_USB_Test, public ::testing::WithParamInterface<Wrapper_Case> {};

TEST_P(Wrapper_Fault_Test, Logs_Its_Line_And_Raises_The_Driver_Error) {
  const Wrapper_Case& c = GetParam();
  // Connecting before the fault is set keeps the fault from striking during the connection. A RynE
  // serves for all cases because some wrappers talk to the MPSSE engine.
  Connect_RynE();
  Fail_Call(c.Call, c.Nth);
  EXPECT_THROW(c.Action(), EUSB_Driver_Error);
  // The complete log is compared, so the failure must be recorded exactly once and the connection
  // before it must have logged nothing.
  EXPECT_EQ(Log(), (std::vector<std::string>{"-102  " + c.Line}));
}

// Sends n bad opcodes and reads the two bytes that the engine answers to each: with n = 2 that is
// 2 bytes written and 4 read. One action thus serves both the write fault and the read fault.
void Read_Answers(int32_t n) {
  Bytes cmd;
  for (int32_t i = 0; i < n; ++i) cmd.push_back(0xAB);
  FTDI_USB::USB_Write(Q.USB_Handle, cmd.data(), n);
  Bytes got(static_cast<size_t>(2 * n));
  FTDI_USB::USB_Read(Q.USB_Handle, got.data(), 2 * n);
}

INSTANTIATE_TEST_SUITE_P(
    Wrappers, Wrapper_Fault_Test,
    ::testing::Values(
        Wrapper_Case{"Read", TEmu_Call::Read, 1, [] { Read_Answers(2); }, "In USB_Read line 412"},
        Wrapper_Case{"Write", TEmu_Call::Write, 1, [] { Read_Answers(2); }, "In USB_Write line 460"},
        Wrapper_Case{"Close", TEmu_Call::Close, 1, [] { FTDI_USB::USB_Close(Q.USB_Handle); },
                     "In USB_Close_Port line 472"},
        Wrapper_Case{"Purge_Input", TEmu_Call::Purge, 1, [] { FTDI_USB::USB_Purge_Input_Buffer(Q.USB_Handle); },
                     "In USB_Purge_Input_Buffer line 531"},
        Wrapper_Case{"Purge_Output", TEmu_Call::Purge, 1, [] { FTDI_USB::USB_Purge_Ouput_Buffer(Q.USB_Handle); },
                     "In USB_Purge_Ouput_Buffer line 541"},
        Wrapper_Case{"Receiver_Status", TEmu_Call::Queue_Status, 1,
                     [] { FTDI_USB::USB_Get_Receiver_Status(Q.USB_Handle); },
                     "In USB_FT245_Get_Receiver_Status line 578"},
        Wrapper_Case{"Time_Outs", TEmu_Call::Set_Timeouts, 1, [] { FTDI_USB::USB_Set_Times_Out(Q.USB_Handle, 2000, 1000); },
                     "In USB_Set_Times_Out line 560"},
        Wrapper_Case{"Latency", TEmu_Call::Set_Latency, 1, [] { FTDI_USB::USB_Set_Latency_Timer_Value(Q.USB_Handle, 2); },
                     "In USB_FT245_Set_Latency_Timer_Value line 599"},
        Wrapper_Case{"MPSSE_Reset_Mode", TEmu_Call::Set_Bit_Mode, 1,
                     [] { FTDI_USB::USB_FT2232_MPSSE_Mode(Q.USB_Handle); }, "In USB_FT2232_MPSSE_Mode line 701"},
        Wrapper_Case{"MPSSE_Mode", TEmu_Call::Set_Bit_Mode, 2, [] { FTDI_USB::USB_FT2232_MPSSE_Mode(Q.USB_Handle); },
                     "In USB_FT2232_MPSSE_Mode line 707"},
        Wrapper_Case{"MPSSE_Mode_Queue", TEmu_Call::Queue_Status, 1,
                     [] { FTDI_USB::USB_FT2232_MPSSE_Mode(Q.USB_Handle); }, "In USB_FT2232_MPSSE_Mode line 715"},
        Wrapper_Case{"MPSSE_Command_Queue", TEmu_Call::Queue_Status, 1,
                     [] {
                       // The entry expected comes from the queue query of the command wrapper
                       // itself, which looks for pending input before it sends the command.
                       const uint8_t cmd[] = {0x80, 0x09, 0x1B};
                       FTDI_USB::USB_FT2232_MPSSE_Write_Command(Q.USB_Handle, cmd, 3);
                     },
                     "In USB_FT2232_MPSSE_Write_Command line 760"}),
    [](const ::testing::TestParamInfo<Wrapper_Case>& i) { return std::string(i.param.Name); });

TEST_F(FTDI_USB_Test, A_Short_Write_Is_A_Driver_Error) {
  Connect_RynE();
  TEmu_Fault f;
  f.Call = TEmu_Call::Write;
  // Here the call itself does not report an error but takes just 1 of the 3 bytes. Fail_Call can
  // only make a call return an error, so the fault is built by hand. The entry differs from that
  // of a refused write.
  f.Kind = TEmu_Fault::Short_Write;
  f.Bytes = 1;
  Emu.Fail(f);
  const uint8_t cmd[] = {0x80, 0x09, 0x1B};
  EXPECT_THROW(FTDI_USB::USB_Write(Q.USB_Handle, cmd, 3), EUSB_Driver_Error);
  EXPECT_EQ(Log(), (std::vector<std::string>{"-102  In USB_Write line 469"}));
}

TEST_F(FTDI_USB_Test, Close_Forgets_The_Handle_Even_When_It_Fails) {
  Connect_RynE();
  Fail_Call(TEmu_Call::Close);
  EXPECT_THROW(FTDI_USB::USB_Close(Q.USB_Handle), EUSB_Driver_Error);
  // The handle is cleared on failure too, so that a later recovery does not try to close it again.
  EXPECT_EQ(Q.USB_Handle, 0u);
}

TEST_F(FTDI_USB_Test, Pending_Input_Is_Drained_Before_A_Command_However_Much) {
  Connect_RynE();
  // 3000 bytes of answers wait: more than the 1024-byte discard buffer.
  Queue_Answers(3000);
  // The queued commands left the high byte at 2999 modulo 256, which is 0xB7. The value 0x12 is
  // different, so finding it at the end proves that the set-up really arrived after the draining.
  const Bytes setup = Mpsse_Setup(0x12);
  FTDI_USB::USB_FT2232_MPSSE_Write_Command(Q.USB_Handle, setup.data(), static_cast<int32_t>(setup.size()));
  // Zero means that all 3000 bytes were discarded, which takes at least three passes of 1024, and
  // that the set-up itself produced no answers.
  EXPECT_EQ(FTDI_USB::USB_Get_Receiver_Status(Q.USB_Handle), 0);
  EXPECT_EQ(Emu.Find(RynE_A)->Mpsse.High_Value, 0x12);
}

TEST_F(FTDI_USB_Test, A_Wrong_Answer_To_The_Check_Is_A_Driver_Error) {
  Connect_RynE();
  // A byte from an earlier exchange still waits: the check reads it first.
  Queue_Answers(1);
  // The waiting byte is 0x00, which is not the answer to the check. A wrong answer is a driver
  // error, whereas no answer at all is a time-out.
  EXPECT_THROW(FTDI_USB::Check_MPSSE_OK(Q.USB_Handle), EUSB_Driver_Error);
  EXPECT_EQ(Log(), (std::vector<std::string>{"-102  In Check_MPSSE_OK line 1010"}));
}

// ---- Reads in rounds

struct Read_Case {
  const char* Name;
  // A read beyond the end of this list is not limited. With {100} the first read brings 100 bytes
  // and the second the other 200.
  std::vector<uint32_t> Round_Limits;  // bytes each of the first reads delivers at most
  bool Complete;
};

class Read_Rounds_Test : public FTDI_USB_Test, public ::testing::WithParamInterface<Read_Case> {};

TEST_P(Read_Rounds_Test, Reads_Everything_In_Three_Rounds_Or_Times_Out) {
  const Read_Case& c = GetParam();
  Connect_RynE();
  // Queued before the faults are set and before the timed part, so that all 300 bytes are there
  // and only the limits make a read short.
  const Bytes expected = Queue_Answers(300);
  for (size_t i = 0; i < c.Round_Limits.size(); ++i) {
    TEmu_Fault f;
    f.Call = TEmu_Call::Read;
    f.Kind = TEmu_Fault::Short_Read;
    // The index counts from 0 and Nth from 1, so the first limit applies to the first read.
    f.Nth = static_cast<int32_t>(i) + 1;
    f.Bytes = c.Round_Limits[i];
    Emu.Fail(f);
  }
  // Among the 300 expected bytes 0xEE occurs only at index 238, so places that the read left
  // unfilled show up in the comparison.
  Bytes got(300, 0xEE);
  got.push_back(0x5C);  // a guard behind the buffer
  if (c.Complete) {
    FTDI_USB::USB_Read(Q.USB_Handle, got.data(), 300);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 300), expected);
    EXPECT_EQ(Dir.Read("Error_Log.txt"), "");
  } else {
    // Limits of 100, 100 and 50 bring 250 bytes in three rounds. The 50 still missing make it a
    // time-out, even though data kept arriving.
    EXPECT_THROW(FTDI_USB::USB_Read(Q.USB_Handle, got.data(), 300), EUSB_TimeOut_Error);
    EXPECT_EQ(Log(), (std::vector<std::string>{"-102  In USB_Read line 441"}));
  }
  // Checked after success and after failure alike: a later round that asked for the full 300 again
  // instead of the remainder could write past the end.
  EXPECT_EQ(got[300], 0x5C);
  // Three is the upper limit in both outcomes; a read that is complete earlier may use fewer.
  EXPECT_LE(Calls(TEmu_Call::Read), 3);
}

INSTANTIATE_TEST_SUITE_P(Rounds, Read_Rounds_Test,
                         ::testing::Values(Read_Case{"Whole", {}, true},
                                           Read_Case{"Hundred_Then_The_Rest", {100}, true},
                                           Read_Case{"Three_Rounds", {100, 100}, true},
                                           Read_Case{"Still_Short", {100, 100, 50}, false},
                                           Read_Case{"Nothing_At_All", {0, 0, 0}, false}),
                         [](const ::testing::TestParamInfo<Read_Case>& i) { return std::string(i.param.Name); });

TEST_F(FTDI_USB_Test, A_Read_That_Stays_Empty_Times_Out_After_Its_Wait) {
  Connect_RynE();
  uint8_t buffer[4];
  // Nothing was queued, so the whole wait is the driver's. The time is virtual, and the test
  // itself does not take a second.
  const int64_t before = Clock.Now_ns();
  EXPECT_THROW(FTDI_USB::USB_Read(Q.USB_Handle, buffer, 4), EUSB_TimeOut_Error);
  // The driver's read waited its 1000 ms time-out.
  EXPECT_GE(Clock.Now_ns() - before, 1'000'000'000);
  EXPECT_EQ(Log(), (std::vector<std::string>{"-102  In USB_Read line 441"}));
}

// ---- Reopening

class Reopen_Test : public FTDI_USB_Test {
 protected:
  static constexpr int64_t Second = 1'000'000'000;

  // The time-to-wait entry's code, -1 when there is none.
  int64_t Waited_us() const {
    const auto e = Logged_Containing(" = Time to wait to reopen USB port");
    // The entry begins with the number, and stoll stops at the first character that is not part of
    // it. A wait cannot be negative, so -1 safely marks a missing entry.
    return e ? std::stoll(*e) : -1;
  }
};

TEST_F(Reopen_Test, After_A_Short_Unplug_The_Device_Is_Opened_Again_And_Set_Up) {
  Emu.Add_RynD();
  ASSERT_EQ(FTDI_USB::USB_RYN_Connection(), 1);
  // Moved away from the usual values, so that the 1000 ms found afterwards must have been set by
  // the reopening and not left over.
  FTDI_USB::USB_Set_Times_Out(Q.USB_Handle, 10000, 10000);  // as after a filter load
  const int64_t t0 = Clock.Now_ns();
  Emu.Unplug("12345B10", t0, t0 + 2 * Second);
  // The connection has already reset the device and set the retry count. Without clearing, the two
  // counts of 0 below could not hold.
  Emu.Clear_Transcript();

  // Success is 0 here, unlike USB_RYN_Connection, where 1 means connected.
  EXPECT_EQ(FTDI_USB::USB_Close_And_Reopen(), 0);
  EXPECT_NE(Q.USB_Handle, 0u);
  const auto s = Emu.Settings("12345B10");
  EXPECT_TRUE(s.Open);
  // One open by the connection and one by the reopening; a third would mean that an attempt was
  // repeated.
  EXPECT_EQ(s.Opens, 2);
  EXPECT_EQ(s.Read_Timeout_ms, 1000u);
  EXPECT_EQ(s.Write_Timeout_ms, 1000u);
  EXPECT_EQ(s.Latency_ms, 2);
  // Neither reset nor retry count again.
  EXPECT_EQ(Calls(TEmu_Call::Reset), 0);
  EXPECT_EQ(Calls(TEmu_Call::Set_Retry_Count), 0);
  // Found at the first poll after the replug, which the pauses make come
  // soon; the wait is logged in microseconds.
  const int64_t waited = Waited_us();
  // The device is back after 2 s, so the wait cannot be shorter, and less than 0.1 s may be lost
  // between the replug and the poll that finds it.
  EXPECT_GE(waited, 2'000'000);
  EXPECT_LT(waited, 2'100'000);
  EXPECT_GT(Clock.Slept_ms(), 0);
  EXPECT_LE(Clock.Slept_ms(), 2100);
}

TEST_F(Reopen_Test, A_Device_That_Stays_Away_Ends_After_Five_Seconds_Of_Empty_List) {
  Emu.Add_RynC();
  ASSERT_EQ(FTDI_USB::USB_RYN_Connection(), 1);
  const int64_t t0 = Clock.Now_ns();
  // Without a return time the device stays away for good, so the list remains empty.
  Emu.Unplug("12345A10", t0);
  EXPECT_THROW(FTDI_USB::USB_Close_And_Reopen(), EUSB_Driver_Error);
  EXPECT_TRUE(Logged("-102  In USB_Close_And_Reopen line 343"));
  EXPECT_GE(Clock.Now_ns() - t0, 5 * Second);
  // The limit must hold to within 0.1 s, so neither giving up early nor an extra long round is
  // accepted.
  EXPECT_LT(Clock.Now_ns() - t0, 5 * Second + Second / 10);
  // The empty list was polled with pauses, not in a tight loop (a bus scan
  // takes the emulator 1 ms).
  EXPECT_GE(Clock.Slept_ms(), 2500);
  EXPECT_EQ(Q.USB_Handle, 0u);
}

TEST_F(Reopen_Test, A_Device_Back_Under_Another_Serial_Is_Not_Taken) {
  Emu.Add_RynC();
  ASSERT_EQ(FTDI_USB::USB_RYN_Connection(), 1);
  const int64_t t0 = Clock.Now_ns();
  // The device is back after half a second, but as "12345A11". The list is no longer empty, so the
  // five-second limit does not end the wait; the longer one of ten seconds does.
  Emu.Unplug("12345A10", t0, t0 + Second / 2, "12345A11");
  EXPECT_THROW(FTDI_USB::USB_Close_And_Reopen(), EUSB_Driver_Error);
  EXPECT_TRUE(Logged("-102  In USB_Close_And_Reopen line 363"));
  EXPECT_GE(Clock.Now_ns() - t0, 10 * Second);
  EXPECT_LT(Clock.Now_ns() - t0, 10 * Second + Second / 10);
  EXPECT_FALSE(Emu.Settings("12345A11").Open);
  // The wait is only logged when the right device was found, so there must be no such entry here.
  EXPECT_EQ(Waited_us(), -1);
}

TEST_F(Reopen_Test, A_Device_Open_Elsewhere_Is_Waited_For) {
  Emu.Add_RynC();
  ASSERT_EQ(FTDI_USB::USB_RYN_Connection(), 1);
  const int64_t t0 = Clock.Now_ns();
  Emu.Unplug("12345A10", t0, t0 + Second / 2);
  // Back, but another program holds it.
  Emu.Find("12345A10")->Flags = usb::Flag_Opened;
  // The right serial alone is not enough: the device must also be free. It never becomes free, so
  // the end is the same as for a wrong serial.
  EXPECT_THROW(FTDI_USB::USB_Close_And_Reopen(), EUSB_Driver_Error);
  EXPECT_TRUE(Logged("-102  In USB_Close_And_Reopen line 363"));
}

TEST_F(Reopen_Test, A_RynE_Gets_MPSSE_And_Its_Saved_High_Byte_Back) {
  Emu.Add_RynE(RynE_Base);
  ASSERT_EQ(FTDI_USB::USB_RYN_Connection(), 1);
  // Must be set after the connection, which puts the saved byte at 0.
  Q.FT2232H_AH_Saved = 0x5A;
  const int64_t t0 = Clock.Now_ns();
  Emu.Unplug(RynE_A, t0, t0 + Second);
  Emu.Clear_Transcript();

  EXPECT_EQ(FTDI_USB::USB_Close_And_Reopen(), 0);
  std::vector<std::pair<uint32_t, uint32_t>> modes;
  Bytes written;
  // Collected from the transcript cleared above, so the bytes are those of the reopening only and
  // not those of the first connection.
  for (const auto& r : Emu.Transcript()) {
    if (r.Call == TEmu_Call::Set_Bit_Mode) modes.emplace_back(r.Arg1, r.Arg2);
    if (r.Call == TEmu_Call::Write) written.insert(written.end(), r.Bytes.begin(), r.Bytes.end());
  }
  EXPECT_EQ(modes, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {0, 2}}));
  Bytes expected{0xAB};
  const Bytes setup = Mpsse_Setup(0x5A);
  expected.insert(expected.end(), setup.begin(), setup.end());
  EXPECT_EQ(written, expected);
  EXPECT_EQ(Emu.Find(RynE_A)->Mpsse.High_Value, 0x5A);
  // The engine is set up again in full, but the device is not reset, the same rule as for the
  // older models.
  EXPECT_EQ(Calls(TEmu_Call::Reset), 0);
}

TEST_F(Reopen_Test, A_Device_Still_There_Is_Opened_At_Once) {
  Emu.Add_RynC();
  ASSERT_EQ(FTDI_USB::USB_RYN_Connection(), 1);
  EXPECT_EQ(FTDI_USB::USB_Close_And_Reopen(), 0);
  EXPECT_EQ(Emu.Settings("12345A10").Opens, 2);
  // The device is looked for before the first pause, so one that never left costs no sleep at all.
  EXPECT_EQ(Clock.Slept_ms(), 0);
  // Also proves that the entry exists, since a missing one would give -1.
  EXPECT_GE(Waited_us(), 0);
  EXPECT_LT(Waited_us(), 100'000);
}

struct Reopen_Fault_Case {
  const char* Name;
  TEmu_Call Call;
  std::string Line;
};

class Reopen_Fault_Test : public Reopen_Test, public ::testing::WithParamInterface<Reopen_Fault_Case> {};

TEST_P(Reopen_Fault_Test, Each_Driver_Call_Fails_With_Its_Line) {
  const Reopen_Fault_Case& c = GetParam();
  Emu.Add_RynC();
  ASSERT_EQ(FTDI_USB::USB_RYN_Connection(), 1);
  // The connection has already made each of these calls once. Because Nth counts from here, the
  // fault hits the first such call of the reopening.
  Fail_Call(c.Call);
  EXPECT_THROW(FTDI_USB::USB_Close_And_Reopen(), EUSB_Driver_Error);
  EXPECT_TRUE(Logged("-102  " + c.Line)) << ::testing::PrintToString(Log());
}

// Create_List, Get_List and Open are logged by the reopening itself. The time-outs go through
// their wrapper, so the entry carries the wrapper's name.
INSTANTIATE_TEST_SUITE_P(Calls, Reopen_Fault_Test,
                         ::testing::Values(Reopen_Fault_Case{"Create_List", TEmu_Call::Create_List,
                                                             "In USB_Close_And_Reopen line 334"},
                                           Reopen_Fault_Case{"Get_List", TEmu_Call::Get_List,
                                                             "In USB_Close_And_Reopen line 351"},
                                           Reopen_Fault_Case{"Open", TEmu_Call::Open, "In USB_Close_And_Reopen line 372"},
                                           Reopen_Fault_Case{"Time_Outs", TEmu_Call::Set_Timeouts,
                                                             "In USB_Set_Times_Out line 560"}),
                         [](const ::testing::TestParamInfo<Reopen_Fault_Case>& i) { return std::string(i.param.Name); });

TEST_F(Reopen_Test, A_Close_That_Fails_Does_Not_Stop_The_Recovery) {
  Emu.Add_RynC();
  ASSERT_EQ(FTDI_USB::USB_RYN_Connection(), 1);
  // The handle of the removed device cannot even be closed.
  const int64_t t0 = Clock.Now_ns();
  Emu.Unplug("12345A10", t0, t0 + Second);
  // The old handle is the first thing to be closed. Its failure is logged, and the search for the
  // device must go on regardless.
  Fail_Call(TEmu_Call::Close);
  EXPECT_EQ(FTDI_USB::USB_Close_And_Reopen(), 0);
  EXPECT_TRUE(Logged("-102  In USB_Close_Port line 472"));
  EXPECT_NE(Q.USB_Handle, 0u);
  EXPECT_TRUE(Emu.Settings("12345A10").Open);
}

TEST_F(Reopen_Test, A_Second_Recovery_After_A_Failed_One_Starts_From_A_Closed_Link) {
  Emu.Add_RynC();
  ASSERT_EQ(FTDI_USB::USB_RYN_Connection(), 1);
  Fail_Call(TEmu_Call::Open);
  EXPECT_THROW(FTDI_USB::USB_Close_And_Reopen(), EUSB_Driver_Error);
  // The first attempt closed the old handle before its open failed, so the link is left closed and
  // not with a stale handle.
  EXPECT_EQ(Q.USB_Handle, 0u);
  EXPECT_EQ(FTDI_USB::USB_Close_And_Reopen(), 0);
  EXPECT_TRUE(Emu.Settings("12345A10").Open);
  // No close of a handle that is gone already.
  EXPECT_EQ(Calls(TEmu_Call::Close), 1);
}

TEST_F(Reopen_Test, Without_A_Connection_There_Is_Nothing_To_Reopen) {
  Emu.Add_RynC();
  EXPECT_THROW(FTDI_USB::USB_Close_And_Reopen(), EUSB_Driver_Error);
  EXPECT_TRUE(Logged("-102  In USB_Close_And_Reopen line 363"));
  // A RynC is on the bus and free, yet it must not be opened: with no earlier connection there is
  // no serial to match it against.
  EXPECT_EQ(Calls(TEmu_Call::Open), 0);
}

}  // namespace
