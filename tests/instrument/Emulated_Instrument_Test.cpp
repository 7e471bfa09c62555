// The emulated instrument that the link's tests drive: its bus, the board's
// command parser and replies, the PLD's ISP port, the RynE's MPSSE engine,
// its faults and its virtual time must behave as the instruments do, or
// every test built on it proves nothing.
#include "support/instrument/Emulated_Instrument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/Clock.h"

namespace {

using quor_test::Emulated_Instrument;
using quor_test::TEmu_Call;
using quor_test::TEmu_Fault;
using quor_test::TEmu_Kind;
using Bytes = std::vector<std::uint8_t>;
using usb::Status;

// Nanoseconds in one millisecond. The virtual clock and the emulator's Call_ns and Scan_ns count
// in nanoseconds, while the driver's time-outs are given in milliseconds.
constexpr std::int64_t Ms = 1'000'000;

// Gives each test a fresh virtual clock and an emulator that runs on it. The helpers wrap the
// driver calls and check their statuses with EXPECT, because an ASSERT cannot be used in a
// function that returns a value.
class Emulated_Instrument_Test : public ::testing::Test {
 protected:
  // With the virtual clock installed, os::Sleep_ms moves the emulator's time instead of really
  // waiting.
  void SetUp() override { os::Set_Clock(&clock_); }
  // The clock is a member of the fixture and dies with it, so the installed pointer must be taken
  // back before that.
  void TearDown() override { os::Set_Clock(nullptr); }

  // Opens a device and gives it time-outs of 1000 ms in place of the driver's default of 0. On a
  // failed open the test goes on with the handle that came back.
  usb::Handle Open(const std::string& Serial) {
    usb::Handle h = 0;
    EXPECT_EQ(emu_.Open_By_Serial(Serial, h), Status::Ok) << Serial;
    EXPECT_EQ(emu_.Set_Timeouts(h, 1000, 1000), Status::Ok);
    return h;
  }
  // Returns only the driver's status. The count of bytes written is dropped, so a caller that
  // cares about a short write must call Write itself.
  Status Send(usb::Handle H, const Bytes& B) {
    std::uint32_t w = 0;
    return emu_.Write(H, B.data(), static_cast<std::uint32_t>(B.size()), w);
  }
  std::uint32_t Queued(usb::Handle H) {
    std::uint32_t q = 0;
    EXPECT_EQ(emu_.Get_Queue_Status(H, q), Status::Ok);
    return q;
  }
  // Everything the device has sent so far.
  Bytes Receive(usb::Handle H) {
    // The buffer is sized from the queue, so the read asks for no more than is there and does not
    // wait out its time-out. Tests that count virtual time rely on this.
    Bytes b(Queued(H));
    std::uint32_t got = 0;
    // With nothing queued no Read is made at all, so none shows up in the transcript either.
    if (!b.empty()) {
      EXPECT_EQ(emu_.Read(H, b.data(), static_cast<std::uint32_t>(b.size()), got), Status::Ok);
    }
    b.resize(got);
    return b;
  }
  // Scans first and then fetches, because Get_Device_Info_List returns what the last scan found. A
  // test that needs an old scan makes the two calls itself.
  std::vector<usb::Device_Info> List() {
    std::uint32_t n = 0;
    std::vector<usb::Device_Info> list;
    EXPECT_EQ(emu_.Create_Device_Info_List(n), Status::Ok);
    EXPECT_EQ(emu_.Get_Device_Info_List(list), Status::Ok);
    EXPECT_EQ(list.size(), n);
    return list;
  }
  std::vector<std::string> Listed_Serials() {
    std::vector<std::string> s;
    for (const auto& d : List()) s.push_back(d.Serial);
    return s;
  }

  // Must stay above emu_: members are built in the order of declaration, and the emulator is given
  // this clock.
  os::Virtual_Clock clock_;
  Emulated_Instrument emu_{clock_};
};

// ---- The bus

TEST_F(Emulated_Instrument_Test, ListShowsTheRynEAsTwoChannelsBesideOtherDevices) {
  emu_.Add_RynC();
  emu_.Add_RynE();
  emu_.Add_Device("FTX0K1", "USB Serial Converter", TEmu_Kind::Idle).Flags = usb::Flag_Opened;
  const auto list = List();
  ASSERT_EQ(list.size(), 4u);
  struct {
    const char* Serial;
    const char* Description;
    std::uint32_t Type, Flags;
  } const expected[] = {
      {"12345A10", "Ryn5300", usb::Type_FT232BM, 0},
      {"1340010071230XA", "Ryn5400 A", usb::Type_FT2232H, 0},
      {"1340010071230XB", "Ryn5400 B", usb::Type_FT2232H, 0},
      {"FTX0K1", "USB Serial Converter", usb::Type_FT232R, usb::Flag_Opened},
  };
  // The list is compared by position: devices appear in the order they were added, and the RynE
  // takes two places, channel A before B.
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i].Serial, expected[i].Serial);
    EXPECT_EQ(list[i].Description, expected[i].Description);
    EXPECT_EQ(list[i].Type, expected[i].Type);
    EXPECT_EQ(list[i].Flags, expected[i].Flags);
  }
  // The two channels are separate devices to the emulator. Only A has the MPSSE engine; B is idle
  // and answers nothing.
  EXPECT_EQ(emu_.Find("1340010071230XA")->Kind, TEmu_Kind::MPSSE);
  EXPECT_EQ(emu_.Find("1340010071230XB")->Kind, TEmu_Kind::Idle);
}

TEST_F(Emulated_Instrument_Test, GetListGivesTheLastScanAndNoBusFailsBothCalls) {
  emu_.Add_RynC();
  std::uint32_t n = 0;
  ASSERT_EQ(emu_.Create_Device_Info_List(n), Status::Ok);
  // Added between the scan and the fetch, so the fetch must still give one device and a new scan
  // two.
  emu_.Add_RynD();
  std::vector<usb::Device_Info> list;
  ASSERT_EQ(emu_.Get_Device_Info_List(list), Status::Ok);
  EXPECT_EQ(list.size(), 1u) << "a device that came after the scan is not in its list";
  EXPECT_EQ(List().size(), 2u);

  emu_.No_Bus = true;
  EXPECT_NE(emu_.Create_Device_Info_List(n), Status::Ok);
  EXPECT_NE(emu_.Get_Device_Info_List(list), Status::Ok);
}

TEST_F(Emulated_Instrument_Test, OpenRules) {
  // An absent device and a busy one fail differently: unknown, empty or unplugged serials give
  // Device_Not_Found, while a device already open, here or elsewhere, gives Device_Not_Opened.
  struct {
    const char* Name;
    std::function<void(Emulated_Instrument&)> Setup;
    const char* Serial;
    Status Expected;
  } const cases[] = {
      {"plugged instrument", [](Emulated_Instrument&) {}, "12345A10", Status::Ok},
      {"RynE channel A", [](Emulated_Instrument&) {}, "1340010071230XA", Status::Ok},
      {"unknown serial", [](Emulated_Instrument&) {}, "99999", Status::Device_Not_Found},
      {"empty serial", [](Emulated_Instrument&) {}, "", Status::Device_Not_Found},
      {"open elsewhere", [](Emulated_Instrument& e) { e.Find("12345A10")->Flags = usb::Flag_Opened; }, "12345A10",
       Status::Device_Not_Opened},
      {"already open through us",
       [](Emulated_Instrument& e) {
         // The handle is dropped without a Close, so the device stays open when the test then
         // tries to open it.
         usb::Handle h = 0;
         e.Open_By_Serial("12345A10", h);
       },
       "12345A10", Status::Device_Not_Opened},
      {"unplugged", [](Emulated_Instrument& e) { e.Find("12345A10")->Plugged = false; }, "12345A10",
       Status::Device_Not_Found},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A clock and an emulator of its own for each case, so that flags, open handles and unplugged
    // devices do not carry over to the next one.
    os::Virtual_Clock clock;
    Emulated_Instrument e(clock);
    e.Add_RynC();
    e.Add_RynE();
    c.Setup(e);
    usb::Handle h = 0;
    EXPECT_EQ(e.Open_By_Serial(c.Serial, h), c.Expected);
    // The handle is set exactly when the open succeeds; after a refused open it is still 0.
    EXPECT_EQ(h != 0, c.Expected == Status::Ok);
  }
}

TEST_F(Emulated_Instrument_Test, OpeningStartsFromTheDriverDefaultsAndClosingEndsTheHandle) {
  emu_.Add_RynC();
  usb::Handle h = Open("12345A10");
  ASSERT_EQ(emu_.Set_Latency_Timer(h, 2), Status::Ok);
  ASSERT_EQ(emu_.Set_Reset_Pipe_Retry_Count(h, 1000), Status::Ok);
  ASSERT_EQ(emu_.Reset_Device(h), Status::Ok);
  auto s = emu_.Settings("12345A10");
  EXPECT_TRUE(s.Open);
  EXPECT_EQ(s.Read_Timeout_ms, 1000u);
  EXPECT_EQ(s.Latency_ms, 2);
  EXPECT_EQ(s.Retry_Count, 1000u);
  EXPECT_EQ(List()[0].Flags, usb::Flag_Opened) << "a device open through us is listed as open";

  ASSERT_EQ(emu_.Close(h), Status::Ok);
  EXPECT_EQ(emu_.Close(h), Status::Invalid_Handle);
  EXPECT_EQ(Send(h, {19}), Status::Invalid_Handle);
  EXPECT_FALSE(emu_.Settings("12345A10").Open);

  // Opened directly and not through the helper, which would set the time-outs to 1000 and hide the
  // default of 0 checked below.
  usb::Handle h2 = 0;
  ASSERT_EQ(emu_.Open_By_Serial("12345A10", h2), Status::Ok);
  EXPECT_NE(h2, h) << "a handle is never given twice";
  s = emu_.Settings("12345A10");
  EXPECT_EQ(s.Read_Timeout_ms, 0u);
  EXPECT_EQ(s.Latency_ms, 16);
  EXPECT_EQ(s.Retry_Count, 0u);
  // Opens and Resets belong to the device and not to the handle: they keep counting over a Close,
  // whereas time-outs, latency and retry count go back to their defaults.
  EXPECT_EQ(s.Opens, 2);
  EXPECT_EQ(s.Resets, 1);
}

// ---- The SX board

// One stream of commands of every kind that changes the board's state.
Bytes Board_Stream() {
  // In order: reset with port values 3 and 23, version, port A = 5 with echo, two control words,
  // gain 7, and a code load of 4 bytes. Words and counts go low byte first: 0x23, 0x01 is 0x0123
  // and 4, 0 is 4.
  Bytes s = {1, 3, 23, 19, 3, 0, 0x05, 1, 15, 8, 0x23, 0x01, 15, 8, 0x80, 0x01, 18, 8, 7, 5, 4, 0, 0xA, 0xB, 0xC, 0xD};
  // An 8-byte header whose third byte picks the channel, here index 2, followed by 2048 points of
  // one byte each.
  Bytes tgc = {16, 8, 2, 0x23, 0, 8, 0x80, 0x01};
  // The values wrap at 256, so the last point is 2047 x 3 = 6141, stored as 253.
  for (int i = 0; i < 2048; ++i) tgc.push_back(static_cast<std::uint8_t>(i * 3));
  s.insert(s.end(), tgc.begin(), tgc.end());
  // Two banks of 12 bytes, each led by 96. With the two opening bytes the command is 28 bytes
  // long, the length Filter_Command() also uses.
  Bytes filter = {17, 8, 96};
  for (int i = 0; i < 12; ++i) filter.push_back(static_cast<std::uint8_t>(0x10 + i));
  filter.push_back(96);
  for (int i = 0; i < 12; ++i) filter.push_back(static_cast<std::uint8_t>(0x40 + i));
  s.insert(s.end(), filter.begin(), filter.end());
  // The status request comes last, so its reply also shows that the parser found the end of each
  // long command before it.
  s.push_back(4);
  s.push_back(1);
  return s;
}

TEST_F(Emulated_Instrument_Test, CommandsSplitAcrossWritesOrJoinedInOneActAlike) {
  const Bytes stream = Board_Stream();
  // Replies: reset (2), version, port echo, code ack, TGC ack, filter ack, status.
  const Bytes replies = {3, 23, 0x45, 0x05, 1, 1, 1, 0x00};
  // The stream has 2112 bytes. Chunks of 1 to 7 cut inside headers and arguments; chunks of 1000
  // cut twice inside the TGC points, which lie at 26 + 8 to 2081. The result must not depend on
  // the cuts.
  for (std::size_t chunk : {stream.size(), std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                            std::size_t{1000}}) {
    SCOPED_TRACE(chunk);
    os::Virtual_Clock clock;
    Emulated_Instrument e(clock);
    e.Add_RynC();
    usb::Handle h = 0;
    ASSERT_EQ(e.Open_By_Serial("12345A10", h), Status::Ok);
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      std::uint32_t w = 0;
      // The last chunk is cut to what is left: with 1000 the writes are 1000, 1000 and 112 bytes.
      const auto n = static_cast<std::uint32_t>(std::min(chunk, stream.size() - at));
      ASSERT_EQ(e.Write(h, stream.data() + at, n, w), Status::Ok);
    }
    // Nothing is read while writing, so the eight replies pile up and are compared in one go,
    // order included.
    std::uint32_t q = 0;
    e.Get_Queue_Status(h, q);
    Bytes got(q);
    std::uint32_t r = 0;
    e.Read(h, got.data(), q, r);
    EXPECT_EQ(got, replies);
    const auto& b = e.Find("12345A10")->Board;
    EXPECT_EQ(b.Resets, 1);
    // The reset set port A to 3 and the port command then made it 5. Port B still has the 23 that
    // the reset gave it.
    EXPECT_EQ(b.Port_A, 0x05);
    EXPECT_EQ(b.Port_B, 23);
    // Both words come through command 15, and their two lowest bits choose the register: 0x0123
    // ends in binary 11 and goes to Status_Reg, 0x0180 ends in 00 and goes to Execute_Reg.
    EXPECT_EQ(b.Status_Reg, 0x0123);
    EXPECT_EQ(b.Execute_Reg, 0x0180);
    EXPECT_EQ(b.Word_15, (std::vector<std::uint16_t>{0x0123, 0x0180}));
    EXPECT_EQ(b.Gain, 7);
    EXPECT_EQ(b.Fifo_Code, (Bytes{0xA, 0xB, 0xC, 0xD}));
    EXPECT_EQ(b.Tgc[2][0], 0);
    EXPECT_EQ(b.Tgc[2][2047], static_cast<std::uint8_t>(2047 * 3));
    EXPECT_EQ(b.Tgc[1][5], 0) << "other channels untouched";
    EXPECT_EQ(b.Tgc_Header, (std::array<std::uint8_t, 8>{16, 8, 2, 0x23, 0, 8, 0x80, 0x01}));
    EXPECT_EQ(b.Filter_A[0], 0x10);
    EXPECT_EQ(b.Filter_A[11], 0x1B);
    EXPECT_EQ(b.Filter_B[0], 0x40);
    EXPECT_EQ(b.Filter_B[11], 0x4B);
    EXPECT_EQ(b.Filter_Loads, 1);
    EXPECT_TRUE(b.Unknown_Commands.empty());
    EXPECT_EQ(e.Written("12345A10"), stream);
  }
}

// A complete filter command with empty banks. It must have all 28 bytes, since the board
// acknowledges only after the last one.
Bytes Filter_Command() {
  Bytes c(28, 0);
  c[0] = 17;
  return c;
}

TEST_F(Emulated_Instrument_Test, EachCommandFamilyAnswersAsTheBoard) {
  using Board = quor_test::TEmu_SX_Board;
  // Setup changes the board before the command is sent. An empty Reply means that the board must
  // stay silent, not that the reply goes unchecked.
  struct {
    const char* Name;
    std::function<void(Board&)> Setup;
    Bytes Command;
    Bytes Reply;
  } const cases[] = {
      {"version", [](Board&) {}, {19}, {0x45}},
      {"port A echo: four lines read back", [](Board&) {}, {3, 0, 0xF5, 1}, {0x05}},
      {"port A echo spoiled", [](Board& b) { b.Echo_Xor_A = 0x01; }, {3, 0, 0x05, 1}, {0x04}},
      {"port B echo", [](Board&) {}, {3, 1, 0x97, 1}, {0x97}},
      {"port B echo spoiled", [](Board& b) { b.Echo_Xor_B = 0x80; }, {3, 1, 0x17, 1}, {0x97}},
      {"port write without echo", [](Board&) {}, {3, 1, 0x17, 0}, {}},
      {"status, FIFO empty", [](Board& b) { b.Status_Other_Bits = 0x81; }, {4, 1}, {0x81}},
      {"status, FIFO not empty", [](Board& b) { b.Fifo_Not_Empty = true; }, {4, 1}, {0x20}},
      {"status, a result waiting", [](Board& b) { b.Results.push_back({1}); }, {4, 1}, {0x20}},
      {"reset", [](Board&) {}, {1, 3, 23}, {3, 23}},
      {"code load ack", [](Board&) {}, {5, 1, 0, 0xEE}, {1}},
      {"code load, empty stream", [](Board&) {}, {5, 0, 0}, {1}},
      {"code load, wrong ack", [](Board& b) { b.Ack[5] = 0; }, {5, 1, 0, 0xEE}, {0}},
      {"filter, wrong ack", [](Board& b) { b.Ack[17] = 2; }, Filter_Command(), {2}},
      {"results relayed in pieces, each with the SX status",
       [](Board& b) {
         // Read in pieces of 4: the 3-byte result is filled with one zero, and the 6-byte one
         // takes two pieces, the second with two zeros. A result never shares a piece with the
         // next. The status after each piece is 0x20 while anything still waits and 0x00 after the
         // last.
         b.Results.push_back({1, 2, 3});
         b.Results.push_back({4, 5, 6, 7, 8, 9});
       },
       {6, 4, 0, 255},
       {1, 2, 3, 0, 0x20, 4, 5, 6, 7, 0x20, 8, 9, 0, 0, 0x00}},
      {"no result waiting", [](Board&) {}, {6, 4, 0, 255}, {}},
      {"gain", [](Board&) {}, {18, 8, 3}, {}},
      {"control word", [](Board&) {}, {15, 8, 0x80, 0x01}, {}},
      {"an unknown byte is skipped", [](Board&) {}, {2, 0, 19}, {0x45}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    os::Virtual_Clock clock;
    Emulated_Instrument e(clock);
    auto& d = e.Add_RynC();
    c.Setup(d.Board);
    usb::Handle h = 0;
    ASSERT_EQ(e.Open_By_Serial("12345A10", h), Status::Ok);
    std::uint32_t w = 0, q = 0, r = 0;
    ASSERT_EQ(e.Write(h, c.Command.data(), static_cast<std::uint32_t>(c.Command.size()), w), Status::Ok);
    e.Get_Queue_Status(h, q);
    Bytes got(q);
    // The read is skipped for commands without a reply, where the buffer is empty.
    if (q > 0) e.Read(h, got.data(), q, r);
    EXPECT_EQ(got, c.Reply);
  }
}

TEST_F(Emulated_Instrument_Test, BoardKeepsItsWordsApartAndRefusesABadChannel) {
  auto& b = emu_.Add_RynC().Board;
  const usb::Handle h = Open("12345A10");
  // Two different starting values, so that a word landing in the wrong register, or in both, would
  // show.
  b.Execute_Reg = 0x1111;
  b.Status_Reg = 0x2222;
  Send(h, {15, 8, 0x01, 0x00});  // bits 0-1 neither both set nor both clear
  EXPECT_EQ(b.Execute_Reg, 0x1111);
  EXPECT_EQ(b.Status_Reg, 0x2222);
  // Word_15 logs the word even though neither register took it.
  EXPECT_EQ(b.Word_15, (std::vector<std::uint16_t>{0x0001}));
  // 0x0008 has its two lowest bits clear and goes to Execute_Reg; 0x036B in the next line has both
  // set and goes to Status_Reg.
  Send(h, {15, 8, 0x08, 0x00});
  Send(h, {15, 8, 0x6B, 0x03});
  EXPECT_EQ(b.Execute_Reg, 0x0008);
  EXPECT_EQ(b.Status_Reg, 0x036B);

  // Channel byte 10 would be the eleventh channel. The board must still swallow the 2048 points
  // and acknowledge them, or it would take the 0x77 bytes for commands.
  Bytes tgc = {16, 8, 10, 0x23, 0, 8, 0, 0};
  tgc.resize(8 + 2048, 0x77);
  Send(h, tgc);
  EXPECT_EQ(Receive(h), Bytes{1});
  for (const auto& ch : b.Tgc) EXPECT_EQ(ch[0], 0) << "channel 11 does not exist";
  Send(h, {19});
  EXPECT_EQ(Receive(h), Bytes{0x45}) << "the parser is still in step";
}

// ---- The PLD

constexpr std::size_t Pld_Fuse_Bytes = 134 * 40;

// The host's side of the ISP port, as its identification and maintenance
// routines drive it through the board commands.
struct Isp_Host {
  // A reference: the emulator must outlive the host, and H must be a handle opened on it.
  Emulated_Instrument& E;
  usb::Handle H;
  // The host's own copies of the two port outputs, since it changes single bits but sends whole
  // bytes. The starting values fit a board just reset with {1, 3, 23}; ports written by any other
  // route would leave these copies stale.
  std::uint8_t A = 3, B = 23;

  void Cmd(const Bytes& b) {
    std::uint32_t w = 0;
    E.Write(H, b.data(), static_cast<std::uint32_t>(b.size()), w);
  }
  // The closing 0 asks for no echo. An echo would stay in the queue and be read as the first byte
  // of the next Store_Data().
  void Port(std::uint8_t Port, std::uint8_t V) { Cmd({3, Port, V, 0}); }
  // Selects the PLD by lowering bit 1 of port A, as the last step: the other lines are put in
  // place first while the bit is still high. From the reset values, A goes 3, 3, 1 and B goes 0x17
  // to 0x06.
  void Enable() {
    A = static_cast<std::uint8_t>((A & 0x0B) | 3);
    Port(0, A);
    B &= 0xEE;
    Port(1, B);
    A &= static_cast<std::uint8_t>(~2);
    Port(0, A);
  }
  // Raises bit 1 of port A again, after which the PLD ignores the port until the next Enable().
  void Disable() {
    A |= 2;
    Port(0, A);
  }
  void Latch() { Cmd({7, A, B}); }
  // Lowers bit 2 of A and bit 4 of B and sends both ports in one command. After Enable() the bits
  // are low already, but the latch command is sent all the same.
  void Execute_Command() {
    A &= static_cast<std::uint8_t>(~4);
    B &= static_cast<std::uint8_t>(~0x10);
    Latch();
  }
  // Ends an erase or programming step by raising the two lines that Execute_Command() lowered.
  // Afterwards the port takes an instruction at once: callers go on with Instr() without a
  // Change() between.
  void Fin_Pgm_Go_Back() {
    A |= 4;
    B |= 0x10;
    Latch();
    Cmd({8});
  }
  void Idle() { Cmd({13}); }
  void Change() { Cmd({12}); }
  // Accepted after a Change(), not straight from Idle(), which the PLD counts as an error.
  void Instr(std::uint8_t I) { Cmd({11, I}); }
  // Rows count from 1 to 134; row 0 is refused. The address instruction (1) must be the current
  // one.
  void Address(std::uint8_t Row) { Cmd({14, Row, 134}); }
  // P must point to at least 20 readable bytes. The data instruction (2) has to be current for
  // them to land in the data register.
  void Shift_Data(const std::uint8_t* P) {
    Bytes b = {10, 20};
    b.insert(b.end(), P, P + 20);
    Cmd(b);
  }
  // Sends the request and reads the 20 bytes at once. A short reply shortens the result, so a
  // comparison fails on its size. A PLD that is not selected still yields 20 zeros.
  Bytes Store_Data() {
    Cmd({9, 20});
    Bytes b(20);
    std::uint32_t r = 0;
    E.Read(H, b.data(), 20, r);
    b.resize(r);
    return b;
  }
  void Program_Step(std::uint8_t I) {
    Change();
    Instr(I);
    Execute_Command();
    Fin_Pgm_Go_Back();
  }

  // Instruction 17 brings the signature into the data register, and 2 makes that register
  // readable. With Enable_First false the same commands go to a PLD that is not listening.
  Bytes Read_Signature(bool Enable_First = true) {
    if (Enable_First) Enable();
    Idle();
    Change();
    Instr(17);
    Execute_Command();
    Change();
    Instr(2);
    Bytes s = Store_Data();
    Change();
    Idle();
    Disable();
    return s;
  }
  Bytes Read_Fuses() {
    Bytes data;
    Enable();
    Idle();
    Change();
    // Rows start at 1, as the PLD's addresses do; row r ends up at byte (r - 1) x 40 of the
    // result.
    for (int r = 1; r <= 134; ++r) {
      Instr(1);
      Address(static_cast<std::uint8_t>(r));
      Change();
      // One address serves both halves: 10 fetches the first 20 bytes and 11 the second.
      for (std::uint8_t half : {10, 11}) {
        Instr(half);
        Execute_Command();
        Change();
        Instr(2);
        const Bytes b = Store_Data();
        data.insert(data.end(), b.begin(), b.end());
        // Needed after each half, so that the next Instr() is accepted, be it for the other half
        // or for the next row's address.
        Change();
      }
    }
    Idle();
    Disable();
    return data;
  }
  // Erases, writes the signature, then the rows. Signature must hold 20 bytes and Fuses 5360, as
  // both are read through bare pointers.
  void Program(const Bytes& Signature, const Bytes& Fuses, bool Erase = true, bool Enable_First = true) {
    if (Enable_First) Enable();
    Idle();
    Change();
    // Programming can only clear bits, so without the erase the PLD ends up with the old contents
    // ANDed with the new.
    if (Erase) {
      Instr(16);
      Execute_Command();
      Fin_Pgm_Go_Back();
    }
    Instr(2);
    Shift_Data(Signature.data());
    Program_Step(15);
    for (int r = 1; r <= 134; ++r) {
      // Row 1 starts at byte 0 and row 134 at 5320, its second half ending at 5360.
      const std::uint8_t* row = Fuses.data() + (r - 1) * 40;
      Instr(1);
      Address(static_cast<std::uint8_t>(r));
      Change();
      Instr(2);
      Shift_Data(row);
      Program_Step(7);
      // The second half needs no new address; the row set above still holds after the first
      // programming step.
      Instr(2);
      Shift_Data(row + 20);
      Program_Step(8);
    }
    Idle();
    Disable();
  }
};

class Emulated_Pld_Test : public Emulated_Instrument_Test {
 protected:
  // The base class goes first, since it installs the clock before any emulator call is made.
  void SetUp() override {
    Emulated_Instrument_Test::SetUp();
    auto& d = emu_.Add_RynC();
    pld_ = &d.Board.Pld;
    const char version[] = "12ABA1C";
    // The seven version characters, without the closing zero, then filler that differs at each
    // place: 0x37 at index 7 up to 0x43 at index 19.
    for (int i = 0; i < 20; ++i) pld_->Signature[i] = static_cast<std::uint8_t>(i < 7 ? version[i] : 0x30 + i);
    // Byte 0 is 5, byte 20 is 9 and byte 40 is 13, so swapped halves or neighbouring rows would
    // not compare equal.
    for (std::size_t i = 0; i < pld_->Fuses.size(); ++i) pld_->Fuses[i] = static_cast<std::uint8_t>(i * 13 + 5);
    host_ = std::make_unique<Isp_Host>(Isp_Host{emu_, Open("12345A10")});
    // Brings the board's ports to 3 and 23, the values Isp_Host starts from. The reset answers
    // with those two bytes, which the next line takes out of the queue before the first
    // Store_Data().
    host_->Cmd({1, 3, 23});
    Receive(host_->H);
  }
  // This and Fuses() copy the emulator's storage directly, past the ISP port, so they can check
  // what the host reads through it.
  Bytes Signature() const { return Bytes(pld_->Signature.begin(), pld_->Signature.end()); }
  Bytes Fuses() const { return Bytes(pld_->Fuses.begin(), pld_->Fuses.end()); }
  static Bytes Image(std::size_t N, int Seed) {
    Bytes b(N);
    // i x 7 alone repeats after 256 bytes; the XOR with i >> 8 makes each block of 256 different,
    // so data written to the wrong block shows.
    for (std::size_t i = 0; i < N; ++i) b[i] = static_cast<std::uint8_t>((i * 7 + Seed) ^ (i >> 8));
    return b;
  }

  // Points into the device held by emu_ and owns nothing.
  quor_test::TEmu_Pld* pld_ = nullptr;
  // Built in SetUp() because Isp_Host needs an open handle and holds a reference, so it has no
  // default state.
  std::unique_ptr<Isp_Host> host_;
};

TEST_F(Emulated_Pld_Test, HostReadsSignatureAndFusesAsStored) {
  EXPECT_EQ(host_->Read_Signature(), Signature());
  EXPECT_EQ(pld_->Instructions, (Bytes{17, 2}));
  EXPECT_EQ(host_->Read_Fuses(), Fuses());
  EXPECT_EQ(pld_->Isp_Errors, 0);
  EXPECT_EQ(Receive(host_->H), Bytes{}) << "nothing left over";
}

TEST_F(Emulated_Pld_Test, ProgrammedImageReadsBack) {
  const Bytes sig = Image(20, 1), fuses = Image(Pld_Fuse_Bytes, 2);
  host_->Program(sig, fuses);
  EXPECT_EQ(pld_->Erase_Count, 1);
  // One step for the signature and two for each of 134 rows, 269 together.
  EXPECT_EQ(pld_->Program_Count, 1 + 2 * 134);
  EXPECT_EQ(pld_->Isp_Errors, 0);
  EXPECT_EQ(host_->Read_Signature(), sig);
  EXPECT_EQ(host_->Read_Fuses(), fuses);
}

TEST_F(Emulated_Pld_Test, ProgrammingWithoutEraseOnlyClearsBits) {
  // Copied before programming, because both accessors read the live contents.
  const Bytes before_sig = Signature(), before = Fuses();
  const Bytes sig = Image(20, 3), fuses = Image(Pld_Fuse_Bytes, 4);
  host_->Program(sig, fuses, /*Erase=*/false);
  EXPECT_EQ(pld_->Erase_Count, 0);
  for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(pld_->Signature[i], before_sig[i] & sig[i]);
  // A sample of 56 bytes. The step of 97 shares no factor with the row length of 40, so the sample
  // moves through all positions in a row.
  for (std::size_t i = 0; i < Pld_Fuse_Bytes; i += 97) EXPECT_EQ(pld_->Fuses[i], before[i] & fuses[i]);
}

TEST_F(Emulated_Pld_Test, DisabledPortIgnoresTheIspCommands) {
  // After the board reset port A has bit 1 set: the PLD does not listen.
  EXPECT_EQ(host_->Read_Signature(/*Enable_First=*/false), Bytes(20, 0));
  host_->Program(Image(20, 5), Image(Pld_Fuse_Bytes, 6), true, /*Enable_First=*/false);
  EXPECT_EQ(pld_->Erase_Count, 0);
  EXPECT_EQ(pld_->Program_Count, 0);
  // Commands to a PLD that is not selected are ignored, which is not the same as out of sequence:
  // they must not count as errors.
  EXPECT_EQ(pld_->Isp_Errors, 0);
  // 5 is the first byte of the fill pattern from SetUp(), so neither the erase nor the programming
  // went through.
  EXPECT_EQ(Fuses()[0], 5);
}

TEST_F(Emulated_Pld_Test, OutOfSequenceCommandsAreCountedAndDoNothing) {
  struct {
    const char* Name;
    std::function<void(Isp_Host&)> Steps;
  } const cases[] = {
      {"instruction from Idle", [](Isp_Host& h) { h.Idle(); h.Instr(17); }},
      {"data read under the signature instruction",
       [](Isp_Host& h) { h.Idle(); h.Change(); h.Instr(17); h.Execute_Command(); h.Store_Data(); }},
      {"address under the data instruction", [](Isp_Host& h) { h.Idle(); h.Change(); h.Instr(2); h.Address(3); }},
      {"row 0", [](Isp_Host& h) { h.Idle(); h.Change(); h.Instr(1); h.Address(0); }},
      {"row read without an address",
       [](Isp_Host& h) { h.Idle(); h.Change(); h.Instr(10); h.Execute_Command(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases share one PLD and its counter only adds up, so each starts from zero.
    pld_->Isp_Errors = 0;
    const Bytes before = Fuses();
    host_->Enable();
    c.Steps(*host_);
    // At least one, because a wrong step can make a later one in the same case wrong too.
    EXPECT_GE(pld_->Isp_Errors, 1);
    EXPECT_EQ(Fuses(), before);
    host_->Disable();
    // Some cases fetch data, so leftovers are dropped before the next one.
    Receive(host_->H);
  }
}

// ---- The MPSSE engine

TEST_F(Emulated_Instrument_Test, MpsseAnswersOnlyInItsModeAndKeepsTheGpioState) {
  emu_.Add_RynE();
  const usb::Handle h = Open("1340010071230XA");
  auto& m = emu_.Find("1340010071230XA")->Mpsse;
  Send(h, {0xAB});
  EXPECT_EQ(Queued(h), 0u) << "out of MPSSE mode nothing answers";

  ASSERT_EQ(emu_.Set_Bit_Mode(h, 0, 0), Status::Ok);
  // Mode 2 is MPSSE. Mode 0 just before it is a reset, which puts the engine into a known state
  // first.
  ASSERT_EQ(emu_.Set_Bit_Mode(h, 0, 2), Status::Ok);
  EXPECT_TRUE(m.Active);
  // 0xAB is no MPSSE command. The engine answers an unknown opcode with 0xFA and the opcode
  // itself, which hosts use to check that they are in step.
  Send(h, {0xAB});
  EXPECT_EQ(Receive(h), (Bytes{0xFA, 0xAB}));

  // The connection's set-up, split inside a three-byte command.
  Send(h, {0x8A, 0x97, 0x8D, 0x85, 0x80, 0x09});
  // Starts with the direction byte of the 0x80 command begun in the previous write. The engine
  // must keep the half command, or 0x1B would be taken for an opcode.
  Send(h, {0x1B, 0x82, 0x00, 0xFF, 0x86, 0x00, 0x00});
  EXPECT_EQ(Queued(h), 0u);
  EXPECT_FALSE(m.Divide_By_5);
  EXPECT_FALSE(m.Adaptive);
  EXPECT_FALSE(m.Three_Phase);
  EXPECT_FALSE(m.Loopback);
  EXPECT_EQ(m.Low_Value, 0x09);
  EXPECT_EQ(m.Low_Dir, 0x1B);
  EXPECT_EQ(m.High_Dir, 0xFF);
  EXPECT_EQ(m.Divisor, 0);
  // High_Writes logs the value of each 0x82 command, so it also has the 0x00 of the set-up. 0x87
  // only asks for an immediate flush and leaves no reply.
  Send(h, {0x82, 0x0F, 0xFF, 0x87});
  EXPECT_EQ(m.High_Writes, (Bytes{0x00, 0x0F}));

  // Reading the low byte: outputs from their values, inputs from the lines.
  m.Low_Inputs = 0xBF;  // the DSP pulls bit 6 low
  // Direction 0x1B marks the outputs, which give 0x09 & 0x1B = 0x09. The inputs give 0xBF & 0xE4 =
  // 0xA4. Together that is 0xAD.
  Send(h, {0x81});
  EXPECT_EQ(Receive(h), Bytes{0xAD});

  // An SPI read of 3 bytes while the chip select is low.
  m.Spi_In = {0x11, 0x22};
  // 0x11 lowers bit 3, the chip select, and 0x19 raises it again. MPSSE lengths are sent as count
  // minus one, so 2 reads 3 bytes; with only two in Spi_In the third comes back as 0xFF.
  Send(h, {0x80, 0x11, 0x1B, 0x28, 0x02, 0x00, 0x80, 0x19, 0x1B});
  EXPECT_EQ(Receive(h), (Bytes{0x11, 0x22, 0xFF}));
  // Length 1 means two bytes out. A write-only shift puts nothing in the queue.
  Send(h, {0x19, 0x01, 0x00, 0xC1, 0xC2});
  EXPECT_EQ(m.Spi_Out, (Bytes{0xC1, 0xC2}));
  EXPECT_EQ(Queued(h), 0u);

  ASSERT_EQ(emu_.Set_Bit_Mode(h, 0, 0), Status::Ok);
  EXPECT_FALSE(m.Active);
  Send(h, {0xAB});
  EXPECT_EQ(Queued(h), 0u);
}

TEST_F(Emulated_Instrument_Test, RynEChannelBNeverAnswers) {
  emu_.Add_RynE();
  const usb::Handle h = Open("1340010071230XB");
  // The mode change itself is accepted; the channel still answers neither the MPSSE probe nor the
  // board's version and status commands.
  ASSERT_EQ(emu_.Set_Bit_Mode(h, 0, 2), Status::Ok);
  Send(h, {0xAB, 19, 4, 1});
  EXPECT_EQ(Queued(h), 0u);
}

// ---- Faults and time

TEST_F(Emulated_Instrument_Test, FaultsHitTheCallTheyAimAt) {
  struct {
    const char* Name;
    // The numbers say which call of that kind is hit, for how many calls it lasts (0: from there
    // on without end), and how many bytes a short transfer still moves.
    TEmu_Fault Fault;
    Status Status_2nd;          // of the second version request (write, then read 1)
    Bytes Read_2nd;             // what that read got
    std::uint32_t Left_After;   // bytes still queued after it
    Bytes Board_Saw;            // the bytes the board received in all
    std::int64_t Extra_Wait_ms; // waited beyond the call times
  } const cases[] = {
      {"write refused", {TEmu_Call::Write, TEmu_Fault::Driver_Error, 2}, Status::Io_Error, {}, 0, {19, 19}, 0},
      {"read refused", {TEmu_Call::Read, TEmu_Fault::Driver_Error, 2, 1, 0, Status::Other_Error},
       Status::Other_Error, {}, 1, {19, 19, 19}, 0},
      {"read short", {TEmu_Call::Read, TEmu_Fault::Short_Read, 2, 1, 0}, Status::Ok, {}, 1, {19, 19, 19}, 1000},
      {"read timed out", {TEmu_Call::Read, TEmu_Fault::Time_Out, 2}, Status::Ok, {}, 1, {19, 19, 19}, 1000},
      // The short write and the read that then finds nothing both wait.
      {"write short", {TEmu_Call::Write, TEmu_Fault::Short_Write, 2, 1, 0}, Status::Ok, {}, 0, {19, 19}, 2000},
      {"every write refused from the 2nd", {TEmu_Call::Write, TEmu_Fault::Driver_Error, 2, 0}, Status::Io_Error,
       {}, 0, {19}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    os::Virtual_Clock clock;
    Emulated_Instrument e(clock);
    e.Add_RynC();
    usb::Handle h = 0;
    ASSERT_EQ(e.Open_By_Serial("12345A10", h), Status::Ok);
    ASSERT_EQ(e.Set_Timeouts(h, 1000, 1000), Status::Ok);
    // Set before the first exchange, so that call 2 is the second exchange below; the first must
    // pass untouched.
    e.Fail(c.Fault);
    const std::uint8_t version = 19;
    std::uint8_t got[4] = {};
    std::uint32_t w = 0, r = 0;
    // First exchange: untouched.
    ASSERT_EQ(e.Write(h, &version, 1, w), Status::Ok);
    ASSERT_EQ(e.Read(h, got, 1, r), Status::Ok);
    ASSERT_EQ(r, 1u);
    // Second: the fault (a refused write returns its status).
    const std::int64_t t0 = clock.Now_ns();
    const Status sw = e.Write(h, &version, 1, w);
    r = 0;
    // After a refused write no read is made, and the write's status stands for the exchange.
    const Status sr = sw == Status::Ok ? e.Read(h, got, 1, r) : sw;
    EXPECT_EQ(sr, c.Status_2nd);
    EXPECT_EQ(Bytes(got, got + r), c.Read_2nd);
    const std::int64_t calls = sw == Status::Ok ? 2 : 1;
    // Each driver call costs Call_ns by itself. What remains after taking off one or two of these
    // is the time spent in time-outs.
    const std::int64_t waited = clock.Now_ns() - t0 - calls * e.Call_ns;
    EXPECT_EQ(waited, c.Extra_Wait_ms * Ms);
    std::uint32_t q = 0;
    e.Get_Queue_Status(h, q);
    EXPECT_EQ(q, c.Left_After);
    // Third write: through unless the fault repeats.
    e.Write(h, &version, 1, w);
    EXPECT_EQ(e.Written("12345A10"), c.Board_Saw);
  }
}

TEST_F(Emulated_Instrument_Test, ReadWaitsItsTimeOutOnlyWhenShort) {
  emu_.Add_RynC();
  const usb::Handle h = Open("12345A10");
  // Two version requests, so two bytes wait: the first read finds its one byte, and the second
  // asks for 3 with 1 left.
  Send(h, {19, 19});
  Bytes b(3);
  std::uint32_t r = 0;
  std::int64_t t0 = clock_.Now_ns();
  ASSERT_EQ(emu_.Read(h, b.data(), 1, r), Status::Ok);
  EXPECT_EQ(clock_.Now_ns() - t0, emu_.Call_ns);
  t0 = clock_.Now_ns();
  ASSERT_EQ(emu_.Read(h, b.data(), 3, r), Status::Ok);
  EXPECT_EQ(r, 1u) << "what was there is delivered";
  // A read that cannot be filled waits the whole 1000 ms, although part of its data was there from
  // the start.
  EXPECT_EQ(clock_.Now_ns() - t0, emu_.Call_ns + 1000 * Ms);
  t0 = clock_.Now_ns();
  std::uint32_t n = 0;
  emu_.Create_Device_Info_List(n);
  EXPECT_EQ(clock_.Now_ns() - t0, emu_.Scan_ns);
}

TEST_F(Emulated_Instrument_Test, UnplugAndReplugAtTheirTimes) {
  auto& d = emu_.Add_RynC();
  emu_.Add_RynD();
  // Differs from the usual 0x45, so the reply after the replug shows that it is the same board.
  d.Board.Version = 0x46;
  const usb::Handle h = Open("12345A10");
  // Leaves at 10 ms and returns at 50 ms under a new serial, as the checks on either side of these
  // times show.
  emu_.Unplug("12345A10", 10 * Ms, 50 * Ms, "12345A11");
  // The reply is left unread, to show further down that the removal loses it.
  Send(h, {19});
  EXPECT_EQ(Queued(h), 1u) << "before its time the device is there";

  os::Sleep_ms(10);  // on the installed virtual clock
  std::uint32_t q = 0;
  EXPECT_EQ(emu_.Get_Queue_Status(h, q), Status::Io_Error);
  EXPECT_EQ(Send(h, {19}), Status::Io_Error);
  EXPECT_EQ(Listed_Serials(), (std::vector<std::string>{"12345B10"}));
  usb::Handle h2 = 0;
  EXPECT_EQ(emu_.Open_By_Serial("12345A10", h2), Status::Device_Not_Found);
  EXPECT_EQ(emu_.Close(h), Status::Ok) << "a removed device's handle can be closed";
  EXPECT_EQ(emu_.Close(h), Status::Invalid_Handle);

  const usb::Handle other = Open("12345B10");
  // No return is scheduled for this one, so it is still missing from the list after the jump to 50
  // ms.
  emu_.Find("12345B10")->Plugged = false;
  EXPECT_EQ(Send(other, {19}), Status::Io_Error) << "a device taken off by hand is gone at once";

  clock_.Set_Now_ns(50 * Ms);
  EXPECT_EQ(Listed_Serials(), (std::vector<std::string>{"12345A11"}));
  EXPECT_EQ(emu_.Open_By_Serial("12345A10", h2), Status::Device_Not_Found);
  h2 = Open("12345A11");
  EXPECT_EQ(Queued(h2), 0u) << "what was queued before the removal is lost";
  Send(h2, {19});
  EXPECT_EQ(Receive(h2), Bytes{0x46}) << "the board kept its state";
  // The count moved to the new serial with the device: one open under each name, the refused ones
  // not included.
  EXPECT_EQ(emu_.Settings("12345A11").Opens, 2);
}

TEST_F(Emulated_Instrument_Test, TranscriptKeepsEveryCallWithItsDevice) {
  emu_.Add_RynC();
  emu_.Add_RynD();
  const usb::Handle c = Open("12345A10"), d = Open("12345B10");
  Send(c, {19});
  Send(d, {4, 1});
  Send(c, {3, 0, 1, 0});
  // The version byte is the only reply, since the port write asked for no echo. Receive() ends
  // with its Read, which is therefore the last call in the transcript.
  Receive(c);
  EXPECT_EQ(emu_.Written("12345A10"), (Bytes{19, 3, 0, 1, 0}));
  EXPECT_EQ(emu_.Written("12345B10"), (Bytes{4, 1}));
  const auto& t = emu_.Transcript();
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.back().Call, TEmu_Call::Read);
  EXPECT_EQ(t.back().Serial, "12345A10");
  EXPECT_EQ(t.back().Bytes, Bytes{0x45});
  EXPECT_STREQ(quor_test::Call_Name(t.back().Call), "Read");
}

// ---- The DSP's results

TEST(Emulated_Dsp, ResultsFollowTheHostsLayouts) {
  using quor_test::TEmu_Result_Setup;
  // Result 2, stamped 0x11223344, status 0x0D: data bytes 74, 75 ... (2 x 37 + i).
  Bytes iq_older = {74, 75, 76, 77, 0x44, 0x33, 0x22, 0x11, 1, 0x0D};
  // The ten bytes of the result are filled with zeros up to 512.
  iq_older.resize(512, 0);
  // The newest layout has no byte of 1 between stamp and status. 4 data bytes + 20 make 24.
  Bytes iq_newest = {74, 75, 76, 77, 0x44, 0x33, 0x22, 0x11, 0x0D};
  iq_newest.resize(24, 0);
  struct Case {
    const char* Name;
    TEmu_Result_Setup Setup;
    Bytes Result;
  } const cases[] = {
      {"older, odd data: a pad byte", {.Older = true, .Data_Bytes = {3}, .Status = 0x0D},
       {74, 75, 76, 0, 0x44, 0x33, 0x22, 0x11, 1, 0x0D}},
      {"older, even data", {.Older = true, .Data_Bytes = {2}, .Status = 0x0D},
       {74, 75, 0x44, 0x33, 0x22, 0x11, 1, 0x0D}},
      {"newest, odd data", {.Older = false, .Data_Bytes = {3}, .Status = 0x0D},
       {74, 75, 76, 0x44, 0x33, 0x22, 0x11, 0x0D}},
      {"newest, two channels", {.Older = false, .Data_Bytes = {2, 1}, .Status = 0x0D},
       {74, 75, 0x44, 0x33, 0x22, 0x11, 0x0D, 175, 0x44, 0x33, 0x22, 0x11, 0x0D}},
      {"older IQ: filled to the host's pieces", {.Older = true, .Data_Bytes = {4}, .IQ = true, .Status = 0x0D},
       iq_older},
      {"newest IQ: the data + 20 bytes", {.Older = false, .Data_Bytes = {4}, .IQ = true, .Status = 0x0D}, iq_newest},
  };
  // The stamp goes out low byte first. In the two-channel case each channel carries its own data,
  // stamp and status, and the second channel's data starts at 175.
  for (const Case& c : cases) EXPECT_EQ(Emulated_Instrument::Make_Result(c.Setup, 2, 0x11223344), c.Result) << c.Name;
}

TEST_F(Emulated_Instrument_Test, DspFillsTheFifoAtItsRateUntilFull) {
  auto& d = emu_.Add_RynC();
  const usb::Handle h = Open("12345A10");
  emu_.Start_Results("12345A10", {.Older = true, .Data_Bytes = {10}, .Period_ns = 10 * Ms});
  // With a period of 10 ms, results fall due at 10, 20 and 30 ms: three by now.
  clock_.Advance_ns(35 * Ms);
  Send(h, {4, 1});
  EXPECT_EQ(Receive(h), Bytes{0x20});
  ASSERT_EQ(d.Board.Results.size(), 3u);
  // Stamped in 0.1 ms from the start.
  EXPECT_EQ(d.Board.Results[2], Emulated_Instrument::Make_Result(d.Dsp.Setup, 2, 300));

  // 16 bytes each: a FIFO of 40 bytes holds two; what comes meanwhile is lost,
  // however long the host stays away.
  d.Board.Results.clear();
  d.Dsp.Fifo_Bytes = 40;
  // 1000 more periods pass. 40 bytes take two results of 16, so the other 998 are lost while Made
  // still counts them.
  clock_.Advance_ns(10'000 * Ms);
  Send(h, {4, 1});
  Receive(h);
  EXPECT_EQ(d.Board.Results.size(), 2u);
  EXPECT_EQ(d.Dsp.Made, 3 + 1000);
  EXPECT_EQ(d.Dsp.Lost, 998);

  // A count of results ends the DSP's run.
  d.Board.Results.clear();
  emu_.Start_Results("12345A10", {.Older = true, .Data_Bytes = {10}, .Period_ns = 10 * Ms, .Count = 2});
  // Time enough for ten results; the count of 2 ends the run, and Running goes false.
  clock_.Advance_ns(100 * Ms);
  Send(h, {4, 1});
  Receive(h);
  EXPECT_EQ(d.Board.Results.size(), 2u);
  EXPECT_FALSE(d.Dsp.Running);
}

TEST_F(Emulated_Instrument_Test, DspResetDropsTheResultsAndItsReleaseIsTold) {
  emu_.Add_RynC();
  emu_.Add_RynE();
  std::vector<std::string> released;
  emu_.Dsp_Released = [&](const std::string& serial) { released.push_back(serial); };
  struct Case {
    std::string Serial;
    // The RynC holds its DSP in reset with bit 0 of port A high. The RynE does it with bit 4 of
    // the low byte low: 0x09 holds, 0x19 releases.
    Bytes Hold, Release;  // what puts the DSP in reset, and takes it out
  } const cases[] = {
      {"12345A10", {3, 0, 0x01, 0}, {3, 0, 0x00, 0}},
      {"1340010071230XA", {0x80, 0x09, 0x1B}, {0x80, 0x19, 0x1B}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Serial);
    released.clear();
    auto& d = *emu_.Find(c.Serial);
    const usb::Handle h = Open(c.Serial);
    ASSERT_EQ(emu_.Set_Bit_Mode(h, 0, 2), Status::Ok);
    // The second character of the serial tells the two apart: "12345A10" gets the older layout,
    // "1340010071230XA" the newest.
    const quor_test::TEmu_Result_Setup setup{.Older = c.Serial[1] == '2', .Data_Bytes = {4}, .Period_ns = 10 * Ms};
    // Each device fills just one of the two queues, so the sum serves both cases.
    auto waiting = [&d] { return d.Board.Results.size() + d.Mpsse.Results.size(); };
    emu_.Start_Results(c.Serial, setup);
    // Two results are due by now, at 10 and 20 ms, and the reset has to drop them.
    clock_.Advance_ns(25 * Ms);
    Send(h, c.Hold);
    EXPECT_EQ(waiting(), 0u);
    EXPECT_FALSE(d.Dsp.Running);
    // A start while held waits for the release, one period more.
    emu_.Start_Results(c.Serial, setup);
    // Five periods pass in reset without a result; the repeated hold must not start the DSP or
    // report a release.
    clock_.Advance_ns(50 * Ms);
    Send(h, c.Hold);
    EXPECT_EQ(waiting(), 0u);
    EXPECT_TRUE(released.empty());
    Send(h, c.Release);
    EXPECT_EQ(released, std::vector<std::string>{c.Serial});
    // The period starts at the release, so 15 ms give one result.
    clock_.Advance_ns(15 * Ms);
    // The line is already in the released state, so this is no new release and the callback stays
    // at one.
    Send(h, c.Release);
    EXPECT_EQ(waiting(), 1u);
    EXPECT_EQ(released.size(), 1u);  // released once
    emu_.Close(h);
  }
}

TEST_F(Emulated_Instrument_Test, RynEDspSignalsReadyAndHandsOverItsTransfers) {
  auto& d = emu_.Add_RynE();
  const usb::Handle h = Open("1340010071230XA");
  ASSERT_EQ(emu_.Set_Bit_Mode(h, 0, 2), Status::Ok);
  Send(h, {0x80, 0x19, 0x1B});
  Send(h, {0x81});
  // Outputs 0x19 plus the inputs 0xE4, all high, give 0xFD. With results waiting, bit 6 is pulled
  // low and the same read gives 0xBD.
  EXPECT_EQ(Receive(h), Bytes{0xFD});  // nothing waits: the ready line is high

  const quor_test::TEmu_Result_Setup setup{.Older = false, .Data_Bytes = {5}, .Period_ns = 10 * Ms};
  emu_.Start_Results("1340010071230XA", setup);
  clock_.Advance_ns(25 * Ms);
  Send(h, {0x81});
  EXPECT_EQ(Receive(h), Bytes{0xBD});
  // The chip select low: the count, two results of 10 bytes, zeros to 32.
  Send(h, {0x80, 0x11, 0x1B, 0x28, 31, 0, 0x80, 0x19, 0x1B});
  Bytes transfer = {2};
  for (int k = 0; k < 2; ++k) {
    // The stamps are in 0.1 ms: 100 and 200 for the results made at 10 and 20 ms.
    const Bytes r = Emulated_Instrument::Make_Result(setup, k, static_cast<std::uint32_t>(100 * (k + 1)));
    transfer.insert(transfer.end(), r.begin(), r.end());
  }
  // One count byte and 2 x 10 bytes make 21; the rest of the 32 is zeros.
  transfer.resize(32, 0);
  EXPECT_EQ(Receive(h), transfer);
  EXPECT_EQ(d.Mpsse.Transfers, 1);
  Send(h, {0x81});
  EXPECT_EQ(Receive(h), Bytes{0xFD});

  // At most 255 results per transfer; the rest keep the line low. In IQ
  // acquisition the count heads 4 bytes.
  emu_.Stop_Results("1340010071230XA");
  // The DSP was stopped first, so these 300 one-byte results are the only ones and the counts
  // below are exact.
  d.Mpsse.Results.assign(300, Bytes{7});
  d.Dsp.Setup.IQ = true;
  // Reads just 5 bytes of the transfer, the 4-byte count and the first result, then asks for the
  // lines in the same write.
  Send(h, {0x80, 0x11, 0x1B, 0x28, 4, 0, 0x80, 0x19, 0x1B, 0x81});
  EXPECT_EQ(Receive(h), (Bytes{255, 0, 0, 0, 7, 0xBD}));
  // 300 - 255 are left for the next transfer, which is why the last reply byte, 0xBD, still has
  // the ready line low.
  EXPECT_EQ(d.Mpsse.Results.size(), 45u);
  EXPECT_EQ(d.Mpsse.Spi_In.size(), 272u - 5u);  // 259 rounded to 272, 5 read
}

// The emulator takes whatever the host sends: no byte sequence may make it
// read or write outside its buffers (the sanitizer build runs this).
TEST_F(Emulated_Instrument_Test, ArbitraryBytesAreTakenSafely) {
  emu_.Add_RynC();
  emu_.Add_RynE();
  const usb::Handle sx = Open("12345A10"), mpsse = Open("1340010071230XA");
  ASSERT_EQ(emu_.Set_Bit_Mode(mpsse, 0, 2), Status::Ok);
  // Gives the relay command something to cut into pieces when the random bytes happen to form one.
  emu_.Find("12345A10")->Board.Results.push_back(Bytes(7, 1));
  // A fixed seed, so each run sends the same bytes and a failure can be repeated.
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    // Takes bits 16 to 23: in a generator that wraps at 2^32 the lowest bits repeat after very few
    // steps.
    return static_cast<std::uint8_t>(seed >> 16);
  };
  for (int round = 0; round < 2000; ++round) {
    // 1 to 40 bytes, so no write is empty and long commands are spread over several.
    Bytes b(1 + next() % 40);
    for (auto& x : b) x = next();
    // Small counts keep the long commands (5, 16, 0x19 ...) completing now and then.
    if (b.size() > 2 && next() % 4 == 0) b[1] = b[2] = 0;
    // The devices take turns, odd rounds to the board and even ones to the MPSSE. Whatever the
    // bytes are, the write itself must succeed.
    ASSERT_EQ(Send(round % 2 ? sx : mpsse, b), Status::Ok);
    // Emptied now and then, so the replies do not pile up over the 2000 rounds.
    if (round % 50 == 0) {
      Receive(sx);
      Receive(mpsse);
    }
  }
  // Entering the mode again drops a half-received command: the host's
  // recovery relies on it.
  ASSERT_EQ(emu_.Set_Bit_Mode(mpsse, 0, 0), Status::Ok);
  ASSERT_EQ(emu_.Set_Bit_Mode(mpsse, 0, 2), Status::Ok);
  // Throws away replies left from the random bytes, so that what follows can only be the answer to
  // the probe.
  Receive(mpsse);
  // Were a half command still pending, it would swallow 0xAB as an argument and the pair 0xFA,
  // 0xAB would not come.
  Send(mpsse, {0xAB});
  EXPECT_EQ(Receive(mpsse), (Bytes{0xFA, 0xAB}));
}

}  // namespace
