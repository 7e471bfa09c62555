// The board commands of the RynC/RynD, byte for byte as the emulated board
// receives them, the front-end set-up of both generations and the
// programmable filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Board_Fixture.h"
#include "engine/Commands.h"
#include "engine/Error_Codes.h"
#include "engine/Main_Window_Services.h"
#include "instrument/Analog.h"
#include "instrument/Board_Uti.h"
#include "instrument/Ispac.h"
#include "platform/os/Exceptions.h"
#include "support/instrument/Emulated_Dsp_Boot.h"

namespace {

using quor_test::Bytes;
using quor_test::Cat;
using quor_test::TEmu_Call;
using quor_test::TEmu_Fault;

class Board_Test : public quor_test::Board_Fixture {
 protected:
  void SetUp() override {
    Board_Fixture::SetUp();
    // Open ends by clearing the transcript, so a test sees only the traffic it causes itself.
    Open(Model_RynC);
  }
};

// ---- Reset, ports, version

TEST_F(Board_Test, Reset_Purges_Holds_The_Dsp_Then_Sets_Both_Ports) {
  // A port value with bit 0 clear and another bit set, to show that the first write keeps what was
  // there: 0x04 with bit 0 added is the 0x05 expected below.
  Q.SX_Port_A = 0x04;
  Board_Uti::Reset_Proc_Board();

  std::vector<uint32_t> purges;
  for (const quor_test::TEmu_Record& r : Emu.Transcript())
    if (r.Call == TEmu_Call::Purge) purges.push_back(r.Arg1);
  EXPECT_EQ(purges, (std::vector<uint32_t>{usb::Purge_Rx, usb::Purge_Tx}));
  // The first write sets port A alone, without asking for an echo; the second, command 1, carries
  // the values of both ports, 3 and 23, which Q must then hold as well.
  EXPECT_EQ(Writes(), (std::vector<Bytes>{{3, 0, 0x05, 0}, {1, 3, 23}}));
  EXPECT_EQ(Q.SX_Port_A, 3);
  EXPECT_EQ(Q.SX_Port_B, 23);
  EXPECT_EQ(Board().Resets, 1);
  EXPECT_EQ(Board().Port_A, 3);
  EXPECT_EQ(Board().Port_B, 23);
  // The two reply bytes were taken: nothing is left for the next command.
  EXPECT_EQ(FTDI_USB::USB_Get_Receiver_Status(Q.USB_Handle), 0);
}

TEST_F(Board_Test, Port_Write_Compares_The_Echo_In_The_Port_Bits_Only) {
  struct Case {
    const char* name;
    char port;
    uint8_t value;
    bool echo;
    uint8_t spoil_a, spoil_b;  // bits flipped in the board's echo
    bool logged;
  };
  // Port A is compared in its three low bits, port B in its five low ones. An echo of 5 ^ 0xF8 =
  // 0xFD still ends in 5 and passes, while 5 ^ 0x02 = 7 is logged. For B, 0x13 ^ 0x10 = 0x03
  // differs within the five bits and is logged.
  const Case cases[] = {
      {"A, right echo", 'A', 5, true, 0, 0, false},
      {"A, bits above the port differ", 'A', 5, true, 0xF8, 0, false},
      {"A, a port bit differs", 'A', 5, true, 0x02, 0, true},
      {"A, a value beyond the port's bits", 'A', 0x0B, true, 0, 0, false},
      {"B, right echo", 'B', 0x13, true, 0, 0, false},
      {"B, bits above the port differ", 'B', 0x13, true, 0, 0xE0, false},
      {"B, a port bit differs", 'B', 0x13, true, 0, 0x10, true},
      {"A, no echo asked", 'A', 6, false, 0x07, 0, false},
  };
  for (const Case& c : cases) {
    // Emptied for each case, since Logged searches the whole file and would find the message of an
    // earlier case.
    Dir.Write("Error_Log.txt", "");
    Emu.Clear_Transcript();
    Board().Echo_Xor_A = c.spoil_a;
    Board().Echo_Xor_B = c.spoil_b;
    Board_Uti::Write_SX_Port(c.port, c.value, c.echo);
    const uint8_t port = c.port == 'A' ? 0 : 1;
    // Command 3, the port as 0 or 1, the value unmasked, and whether an echo is wanted.
    EXPECT_EQ(Written(), (Bytes{3, port, c.value, static_cast<uint8_t>(c.echo ? 1 : 0)})) << c.name;
    EXPECT_EQ(c.port == 'A' ? Board().Port_A : Board().Port_B, c.value) << c.name;
    EXPECT_EQ(Logged(Err_SX_Echo, "Echo byte not correct in Write_SX_Port at line 198"), c.logged) << c.name;
    // Without an echo nothing may be read: the flipped bits of the last case go unnoticed for that
    // reason.
    EXPECT_EQ(Calls(TEmu_Call::Read), c.echo ? 1 : 0) << c.name;
  }
}

TEST_F(Board_Test, Version_Is_Command_19) {
  Board().Version = 0x45;
  EXPECT_EQ(Board_Uti::Read_SX_Version(), 0x45);
  EXPECT_EQ(Written(), (Bytes{19}));
}

// ---- FIFO

TEST_F(Board_Test, Fifo_Poll_Ends_On_Data_Time_Out_Or_Command) {
  struct Case {
    const char* name;
    int32_t time_out_ms;
    bool data;
    int32_t post_at_pump;  // the message processing that posts a command (0: none)
    int32_t result;
    int32_t polls;
  };
  // A count of -1 means that the exact number of polls is not fixed; such a case must poll more
  // than once and let the whole time-out pass. In the others the polls are counted exactly.
  const Case cases[] = {
      {"data at once", 100, true, 0, 0, 1},
      {"time-out 0, data at once", 0, true, 0, 0, 1},
      {"time-out 0 polls once", 0, false, 0, Err_DSP_TimeOut, 1},
      {"negative time-out polls once", -5, false, 0, Err_DSP_TimeOut, 1},
      // 0.1 ms per clock reading: 5 ms are gone after a few dozen polls.
      {"time-out 5 ms", 5, false, 0, Err_DSP_TimeOut, -1},
      {"command at the third round", 1000, false, 3, Err_Interrupted, 3},
  };
  for (const Case& c : cases) {
    Emu.Clear_Transcript();
    Q.Execution_Code = Cmd_None;
    Board().Fifo_Not_Empty = c.data;
    Board().Status_Other_Bits = 0xDF;  // every other bit set: only 0x20 counts
    // Counts the rounds of message processing. They lie between polls, so a time-out after n polls
    // has seen n - 1 of them, whereas the command posted in the third round ends the wait after 3
    // polls and 3 rounds.
    int32_t pumps = 0;
    Main_Window_Services().Process_Messages = [&] {
      if (++pumps == c.post_at_pump) Q.Execution_Code = Cmd_Restart;
    };
    // The virtual clock moves by 0.1 ms at each reading; if it stood still, a wait that ends only
    // by its time-out would never end.
    Env.Clock.Set_Step_ns(100'000);
    const int64_t start_ns = Env.Clock.Now_ns();

    EXPECT_EQ(Board_Uti::Wait_FiFo_Not_Empty(c.time_out_ms), c.result) << c.name;

    const Bytes w = Written();
    // A poll is the two bytes {4, 1}, so half the bytes written is the number of polls.
    const int32_t polls = static_cast<int32_t>(w.size() / 2);
    Bytes each_a_poll;
    for (int32_t i = 0; i < polls; ++i) each_a_poll.insert(each_a_poll.end(), {4, 1});
    EXPECT_EQ(w, each_a_poll) << c.name;
    if (c.polls > 0) {
      EXPECT_EQ(polls, c.polls) << c.name;
    } else {
      EXPECT_GT(polls, 1) << c.name;
      EXPECT_GE(Env.Clock.Now_ns() - start_ns, int64_t{c.time_out_ms} * 1'000'000) << c.name;
    }
    // Messages are processed between polls only.
    EXPECT_EQ(pumps, c.result == 0 || c.time_out_ms <= 0 ? 0 : polls - (c.result == Err_DSP_TimeOut ? 1 : 0))
        << c.name;
    Env.Clock.Set_Step_ns(0);
  }
}

TEST_F(Board_Test, Fifo_Poll_Purges_A_Stale_Reply_First) {
  // A reply nobody read, whose bit 0x20 would pass for "not empty".
  Board().Version = 0x20;
  // Command 19 is answered with the version byte, and nobody takes it: 0x20 now waits in the
  // receiver.
  Board_Uti::Send_Command({19});
  Board().Fifo_Not_Empty = false;
  // From here on the transcript holds the traffic of the wait alone.
  Emu.Clear_Transcript();

  EXPECT_EQ(Board_Uti::Wait_FiFo_Not_Empty(0), Err_DSP_TimeOut);
  ASSERT_GE(Emu.Transcript().size(), 1u);
  const auto purge = std::find_if(Emu.Transcript().begin(), Emu.Transcript().end(),
                                  [](const quor_test::TEmu_Record& r) { return r.Call == TEmu_Call::Purge; });
  const auto write = std::find_if(Emu.Transcript().begin(), Emu.Transcript().end(),
                                  [](const quor_test::TEmu_Record& r) { return r.Call == TEmu_Call::Write; });
  ASSERT_NE(purge, Emu.Transcript().end());
  // The purge must come before the first poll is written; after it, it could throw away the answer
  // to that poll.
  EXPECT_LT(purge, write);
  // Only the receiving side is purged.
  EXPECT_EQ(purge->Arg1, usb::Purge_Rx);
}

TEST_F(Board_Test, Fifo_Poll_Without_Stale_Input_Does_Not_Purge) {
  Board().Fifo_Not_Empty = true;
  EXPECT_EQ(Board_Uti::Wait_FiFo_Not_Empty(10), 0);
  EXPECT_EQ(Calls(TEmu_Call::Purge), 0);
}

TEST_F(Board_Test, Fifo_Poll_Keeps_Its_Length_In_Units_Of_100_Us) {
  Board().Fifo_Not_Empty = false;
  Env.Clock.Set_Step_ns(100'000);
  EXPECT_EQ(Board_Uti::Wait_FiFo_Not_Empty(3), Err_DSP_TimeOut);
  // 3 ms are 30 units of 100 us. The clock moves one unit at each reading, so the few readings
  // around the wait may add to the count, but not as many as ten.
  EXPECT_GE(Q.Dbg_Time_EFiFo, 30);
  EXPECT_LT(Q.Dbg_Time_EFiFo, 40);
}

TEST_F(Board_Test, Boot_Stream_Goes_With_Its_Count_And_Its_Ack_Is_Checked) {
  struct Case {
    const char* name;
    int32_t stream_bytes;
    uint8_t ack;
  };
  // The count goes low byte first: 300 is 0x012C and is sent as 0x2C, 0x01; 4096 is 0x1000 and is
  // sent as 0x00, 0x10. Only an ack of 1 counts as success.
  const Case cases[] = {{"short stream", 100, 1}, {"count above 255", 300, 1}, {"full block", 4096, 1},
                        {"wrong ack", 100, 0}};
  for (const Case& c : cases) {
    Dir.Write("Error_Log.txt", "");
    Emu.Clear_Transcript();
    // Emptied, so that the comparison below sees the bytes of this case only.
    Board().Fifo_Code.clear();
    Board().Ack[5] = c.ack;
    Bytes stream;
    for (int32_t i = 0; i < c.stream_bytes; ++i) stream.push_back(static_cast<uint8_t>(i * 13 + 7));
    // The first three bytes of the buffer are left free for the command and its two count bytes,
    // which is why the length passed below is the stream's plus 3.
    std::copy(stream.begin(), stream.end(), Q.USB_Bytes_Buffer.begin() + 3);

    Board_Uti::Load_Code_In_FiFo(c.stream_bytes + 3);

    const auto n = static_cast<uint32_t>(c.stream_bytes);
    EXPECT_EQ(Written(), Cat({{5, static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>(n >> 8)}, stream})) << c.name;
    EXPECT_EQ(Board().Fifo_Code, stream) << c.name;
    EXPECT_EQ(Logged(0, "In \"Load_Code_In_FiFo\" at line 90"), c.ack != 1) << c.name;
  }
}

TEST_F(Board_Test, Boot_Stream_Outside_The_Buffer_Is_Not_Sent) {
  // 2 is less than the three header bytes, and 4100 is one more than a full block with its header,
  // 4096 + 3 = 4099.
  for (int32_t n : {2, 4100}) {
    Board_Uti::Load_Code_In_FiFo(n);
    EXPECT_TRUE(Written().empty()) << n;
  }
  EXPECT_NE(Error_Log().find("Load_Code_In_FiFo"), std::string::npos);
}

// ---- Front-end registers and TGC

TEST_F(Board_Test, Both_Registers_Go_With_Command_15) {
  Q.Execute_Reg = 0x9E0;
  Analog::Program_Exec_Reg();
  Q.Status_Reg = 0x36B;
  Analog::Program_Status_Reg();
  // Both registers use the same first two bytes and differ only in the value, low byte first:
  // 0x9E0 goes as 0xE0, 0x09.
  EXPECT_EQ(Writes(), (std::vector<Bytes>{{15, 8, 0xE0, 0x09}, {15, 8, 0x6B, 0x03}}));
  EXPECT_EQ(Board().Execute_Reg, 0x9E0);
  EXPECT_EQ(Board().Status_Reg, 0x36B);
}

TEST_F(Board_Test, Execute_Register_Stays_Alone_In_Simulation) {
  // In simulation the execute register stays alone; the status register
  // still goes (the board is open).
  Q.Simul = true;
  Q.Execute_Reg = 0x180;
  Q.Status_Reg = 0x23;
  Analog::Program_Exec_Reg();
  Analog::Program_Status_Reg();
  EXPECT_EQ(Written(), (Bytes{15, 8, 0x23, 0}));
}

TEST_F(Board_Test, Tgc_Of_One_Channel_Carries_Both_Registers) {
  struct Case {
    const char* name;
    int32_t channel;
    uint8_t ack;
  };
  // One channel from the middle, the last one, and an ack other than 1, which is logged although
  // all the data has gone out.
  for (const Case& c : {Case{"channel 3", 3, 1}, Case{"channel 10", 10, 1}, Case{"wrong ack", 1, 7}}) {
    Dir.Write("Error_Log.txt", "");
    Emu.Clear_Transcript();
    Board().Ack[16] = c.ack;
    Q.Status_Reg = 0x223;
    Q.Execute_Reg = 0x1A0;
    Bytes tgc(2048);
    // The pattern depends on the channel, so data left over from another channel would not match.
    for (std::size_t i = 0; i < tgc.size(); ++i) tgc[i] = static_cast<uint8_t>(i * 7 + c.channel);
    std::copy(tgc.begin(), tgc.end(), Q.Tgc_Values.begin());

    Analog::Fill_RAM_TGC(c.channel);

    // The channel goes counted from 0. The status word goes without its upper part, 0x223 as 0x23,
    // 0, while the execute word goes whole, 0x1A0 as 0xA0, 0x01.
    const Bytes header = {16, 8, static_cast<uint8_t>(c.channel - 1), 0x23, 0, 8, 0xA0, 0x01};
    // Header and table are two separate writes, and the table follows directly.
    EXPECT_EQ(Writes(), (std::vector<Bytes>{header, tgc})) << c.name;
    EXPECT_EQ(Bytes(Board().Tgc[c.channel - 1].begin(), Board().Tgc[c.channel - 1].end()), tgc) << c.name;
    EXPECT_EQ(Logged(0, "In Fill_RAM_TGC at line 144"), c.ack != 1) << c.name;
  }
}

TEST_F(Board_Test, Tgc_Of_A_Channel_Outside_1_To_10_Is_Not_Sent) {
  // The two values just outside the range 1 to 10, and a negative one.
  for (int32_t n : {0, 11, -1}) Analog::Fill_RAM_TGC(n);
  EXPECT_TRUE(Written().empty());
  EXPECT_NE(Error_Log().find("In Fill_RAM_TGC: no channel 11"), std::string::npos);
}

TEST_F(Board_Test, Tgc_Of_All_Channels_With_The_Loading_Registers) {
  // The tables of all channels lie one after the other, 2048 bytes each, so channel c starts at (c
  // - 1) * 2048. The largest value, 10 * 20 + 4 = 204, still fits a byte.
  for (int32_t c = 1; c <= 10; ++c)
    for (int32_t i = 0; i < 2048; ++i) Q.Channels_Tgc[(c - 1) * 2048 + i] = static_cast<uint8_t>(c * 20 + i % 5);
  Q.Execute_Reg = 0x9E0;
  Q.Status_Reg = 0x36B;

  Analog::Fill_RAM_TGC_All_Channels();

  const std::vector<Bytes> w = Writes();
  // Two register writes, then a header and a table for each of the ten channels: 22 in all.
  // Channel c has its header at 2 * c, so channel 1 starts at index 2.
  ASSERT_EQ(w.size(), 2u + 2u * 10u);
  EXPECT_EQ(w[0], (Bytes{15, 8, 8, 0}));
  EXPECT_EQ(w[1], (Bytes{15, 8, 0x23, 0}));
  for (int32_t c = 1; c <= 10; ++c) {
    EXPECT_EQ(w[2 * c], (Bytes{16, 8, static_cast<uint8_t>(c - 1), 0x23, 0, 8, 8, 0})) << c;
    EXPECT_EQ(Board().Tgc[c - 1][0], c * 20) << c;
    // 2047 % 5 is 2, so the last byte for channel 3 is 62, for example.
    EXPECT_EQ(Board().Tgc[c - 1][2047], c * 20 + 2047 % 5) << c;
  }
  // The loading values stay in Q in place of 0x9E0 and 0x36B; whoever needs the earlier ones must
  // set them again.
  EXPECT_EQ(Q.Execute_Reg, 8);
  EXPECT_EQ(Q.Status_Reg, 0x23);
}

// ---- Programmable filter

// A configuration text whose 167 fuse characters pack into A and B; B's
// last 25 bits must be A's.
std::string Fuse_String(const std::array<uint8_t, 12>& A, const std::array<uint8_t, 12>& B) {
  std::string f;
  // The highest bit of each byte comes first. A fills characters 0 to 95 and B's first 71 bits
  // fill 96 to 166, which makes 167. B's remaining 25 bits have no characters of their own: they
  // repeat characters 71 to 95, the end of A.
  for (int32_t i = 0; i < 96; ++i) f += (A[i / 8] & (0x80 >> (i % 8))) ? '1' : '0';
  for (int32_t i = 0; i < 71; ++i) f += (B[i / 8] & (0x80 >> (i % 8))) ? '1' : '0';
  return f;
}

std::string Config_Text(const std::string& Fuses) {
  return "ispPAC configuration\r\nQF167*\r\nL0000 " + Fuses + "*\r\nC1234*\r\n\x03";
}

Bytes Slot(const std::string& Text) {
  Bytes b(Text.begin(), Text.end());
  // The filler holds neither an L nor a star, so nothing after the text can pass for a field or
  // its end.
  b.resize(512, 'x');
  return b;
}

constexpr std::array<uint8_t, 12> Filter_A = {0x81, 0x42, 0x24, 0x18, 0xFF, 0x00, 0xA5, 0x5A, 0x33, 0xCC, 0x0F, 0xF0};
// B's bits 71-95 (the lowest bit of byte 8, bytes 9-11) are A's.
constexpr std::array<uint8_t, 12> Filter_B = {0x11, 0x22, 0x44, 0x88, 0x00, 0xFF, 0x5A, 0xA5, 0x3D, 0xCC, 0x0F, 0xF0};

// A firmware image whose configuration k packs into A and B with byte 0
// replaced by k (0x10 + k in B).
void Write_Image(quor_test::Temp_Dir& Dir, const std::string& Name) {
  Bytes image;
  // The identification is 16 bytes long, so configuration k starts at 16 + k * 512.
  const std::string id = "QUORBIN_6.07.3\r\n";
  image.insert(image.end(), id.begin(), id.end());
  for (uint8_t k = 0; k < 6; ++k) {
    std::array<uint8_t, 12> a = Filter_A, b = Filter_B;
    // Byte 0 lies outside the 25 bits that A and B share, so changing it keeps the two consistent
    // while giving each configuration its own mark.
    a[0] = k;
    b[0] = static_cast<uint8_t>(0x10 + k);
    const Bytes slot = Slot(Config_Text(Fuse_String(a, b)));
    image.insert(image.end(), slot.begin(), slot.end());
  }
  image.resize(image.size() + 84, 0);
  Dir.Write(Name, image);
}

TEST_F(Board_Test, Filter_Configuration_Is_Read_At_Its_Slot_And_Packed) {
  Q.Quor_Bin_File_Name = "QUOR21262_6073.BIN";
  Write_Image(Dir, Q.Quor_Bin_File_Name);
  // Neither in order nor starting at the first, so each one must be found by its own offset; a
  // reader that simply went on would fail.
  for (int32_t no : {3, 5, 0}) {
    Emu.Clear_Transcript();
    Ispac::Load_Ispac_Filter(no);
    std::array<uint8_t, 12> a = Filter_A, b = Filter_B;
    a[0] = static_cast<uint8_t>(no);
    b[0] = static_cast<uint8_t>(0x10 + no);
    // Each half of 12 bytes is preceded by its length in bits, 12 * 8 = 96.
    EXPECT_EQ(Written(), Cat({{17, 8, 96}, Bytes(a.begin(), a.end()), {96}, Bytes(b.begin(), b.end())})) << no;
    EXPECT_EQ(Board().Filter_A, a) << no;
    EXPECT_EQ(Board().Filter_B, b) << no;
  }
  EXPECT_EQ(Error_Log(), "");
}

TEST_F(Board_Test, Filter_Load_With_A_Wrong_Ack_Is_Logged) {
  Q.Quor_Bin_File_Name = "QUOR21262_6073.BIN";
  Write_Image(Dir, Q.Quor_Bin_File_Name);
  Board().Ack[17] = 0;
  Ispac::Load_Ispac_Filter(1);
  // The board did take the configuration; the wrong ack leads to a log entry, not to a second
  // attempt.
  EXPECT_EQ(Board().Filter_Loads, 1);
  EXPECT_TRUE(Logged(0, "In Load_Ispac_Filter at line 161"));
}

TEST_F(Board_Test, Filter_That_Cannot_Be_Loaded_Sends_Nothing) {
  Q.Quor_Bin_File_Name = "QUOR21262_6073.BIN";
  // The layout of a full image, identification, six slots and 84 bytes at the end, but all zero,
  // with only slot 2 given a text.
  Bytes image(16 + 6 * 512 + 84, 0);
  const Bytes bad = Slot("no fuse field at all*");
  std::copy(bad.begin(), bad.end(), image.begin() + 16 + 2 * 512);
  Dir.Write(Q.Quor_Bin_File_Name, image);
  // 2 is a valid number whose text has no field to pack; 6 and -1 lie outside the six
  // configurations 0 to 5. Each leaves its own message.
  for (int32_t no : {2, 6, -1}) Ispac::Load_Ispac_Filter(no);
  EXPECT_TRUE(Written().empty());
  EXPECT_NE(Error_Log().find("filter configuration 2 of QUOR21262_6073.BIN is not a fuse text"), std::string::npos);
  EXPECT_NE(Error_Log().find("no filter configuration 6"), std::string::npos);
  EXPECT_NE(Error_Log().find("no filter configuration -1"), std::string::npos);
}

TEST_F(Board_Test, Filter_Without_Its_Image_File_Raises_The_File_Error) {
  Q.Quor_Bin_File_Name = "QUOR21262_6073.BIN";
  // No image was written for this test, so opening it fails, and this error reaches the caller
  // instead of going into the log.
  EXPECT_THROW(Ispac::Load_Ispac_Filter(1), EIn_Out_Error);
  EXPECT_TRUE(Written().empty());
}

TEST(Ispac_Pack, Fuse_Strings_Found_In_The_Text_Or_Nothing) {
  const std::string fuses = Fuse_String(Filter_A, Filter_B);
  struct Case {
    const char* name;
    std::string text;
    bool packs;
  };
  const std::string padding(400, ' ');
  // 338 blanks, the 6 characters of "L0000 ", 167 fuses and the star make exactly 512, which puts
  // the star of the case below on the last byte that is searched.
  ASSERT_EQ(338 + 6 + fuses.size() + 1, 512u);
  // The fuses are taken after an "L0" field head, or from the first character if the L found is
  // not followed by 0. L and star must both lie within the first 512 bytes: with 400 blanks in
  // front, the star comes at index 400 + 2 + 6 + 167 = 575, too late. One character short of 167
  // also gives nothing.
  const Case cases[] = {
      {"field after a header", Config_Text(fuses), true},
      {"L not followed by 0: from the first character", fuses + "*\r\nL1 is no field", true},
      {"no L", fuses + "*", false},
      {"no star after the field", "L0000 " + fuses, false},
      {"166 fuse characters", "L0000 " + fuses.substr(0, 166) + "*", false},
      {"L beyond 512 bytes", std::string(520, ' ') + "L0000 " + fuses + "*", false},
      {"star beyond 512 bytes", padding + "\r\nL0000 " + fuses + "*", false},
      {"star in the last byte", std::string(338, ' ') + "L0000 " + fuses + "*", true},
      {"L0 in the last bytes", std::string(510, ' ') + "L0", false},
  };
  for (const Case& c : cases) {
    const Bytes text(c.text.begin(), c.text.end());
    const std::optional<Ispac::TIspac_Packed> p = Ispac::Pack_Ispac_Config(text);
    EXPECT_EQ(p.has_value(), c.packs) << c.name;
    // Looks into the result only if there is one and one was expected; a mismatch has already been
    // reported above.
    if (p && c.packs) {
      EXPECT_EQ(p->A, Filter_A) << c.name;
      EXPECT_EQ(p->B, Filter_B) << c.name;
    }
  }
}

TEST_F(Board_Test, Gain_Is_Command_18_Without_Reply) {
  Ispac::Load_ispPAC_Config(3);
  EXPECT_EQ(Written(), (Bytes{18, 8, 3}));
  EXPECT_EQ(Board().Gain, std::optional<uint8_t>(3));
  // The board sends no answer to this command, so nothing may wait for one.
  EXPECT_EQ(Calls(TEmu_Call::Read), 0);
}

// ---- Front end of the RynC/RynD

// The DSP's first two programs (the safe-locked loader and the DDS program),
// the DSP running; the stopwatch waits of its boot end on a moving clock.
quor_test::TDsp_Program Install_Dds_Program(os::Virtual_Clock& Clock) {
  const quor_test::TDsp_Program dds = quor_test::Make_Dsp_Program(1, 96, 120);
  quor_test::Install_Image(quor_test::Make_Image_21262({quor_test::Make_Dsp_Program(0, 204, 200), dds}));
  // Bit 0 of port A is clear, so the DSP is running; a boot first writes 3 to hold it and then 2
  // to let it go.
  Q.SX_Port_A = 2;
  Clock.Set_Step_ns(1'000);
  return dds;
}

TEST_F(Board_Test, Front_End_Order_Registers_Filter_Gain_Tgc) {
  Q.Quor_Bin_File_Name = "QUOR21262_6073.BIN";
  Write_Image(Dir, Q.Quor_Bin_File_Name);
  const quor_test::TDsp_Program dds = Install_Dds_Program(Env.Clock);
  Q.US_Power_Level = 0;
  Q.Freq_AD_Info = 0x0101;
  Q.Small_Tgc_Gate = 1;
  Q.Emission_Enable = 1;
  Q.QUOR_Fct_Mode = 1;
  Q.Mode_Echo = 1;
  Q.Current_Channel = 4;
  Q.Status_Reg = 0x123;  // the previous mode's
  Q.No_Flt_ispPAC = 2;
  Q.Gain_ispPAC = 3;
  // Only the filter is marked as new, yet command 18 is expected as well: a filter load is
  // followed by the gain.
  Q.New_IspPAC_Filter = true;
  for (int32_t i = 0; i < 2048; ++i) Q.Tgc_Values[i] = static_cast<uint8_t>(i);

  Analog::Ini_Analog_RynC();

  std::array<uint8_t, 12> a = Filter_A, b = Filter_B;
  a[0] = 2;
  b[0] = 0x12;
  Bytes tgc(2048);
  for (int32_t i = 0; i < 2048; ++i) tgc[i] = static_cast<uint8_t>(i);
  Bytes dds_load = quor_test::Program_Bytes_21262(dds);
  // Two 32-bit words follow the program, low byte first: 16,000,000 is 0x00F42400, and the second
  // word is 0.
  dds_load.insert(dds_load.end(), {0x00, 0x24, 0xF4, 0x00, 0, 0, 0, 0});  // 16 MHz, 0
  // The count covers the program together with these eight bytes.
  const auto n = static_cast<uint8_t>(dds_load.size() & 0xFF), h = static_cast<uint8_t>(dds_load.size() >> 8);
  // The order matters as much as the bytes. The new execute word goes first and again in the TGC
  // header, while the status word there still comes from the earlier 0x123, sent as 0x23, 0. The
  // new status word goes last, after the table has been loaded. Channel 4 appears in the header as
  // 3.
  const std::vector<Bytes> expected = {
      {15, 8, 0xE0, 0x09},  // power 0, A/D clock, small TGC gate, emission
      {3, 0, 3, 0},         // the DSP held, then booted with the DDS program
      Cat({{5, n, h}, dds_load}),
      {3, 0, 2, 0},
      Cat({{17, 8, 96}, Bytes(a.begin(), a.end()), {96}, Bytes(b.begin(), b.end())}),
      {18, 8, 3},
      {16, 8, 3, 0x23, 0, 8, 0xE0, 0x09},  // still the previous status word
      tgc,
      {15, 8, 0x6B, 0x03},  // pulse-echo, echo mode, channel 4
  };
  EXPECT_EQ(Writes(), expected);
  EXPECT_EQ(Q.Execute_Reg, 0x9E0);
  EXPECT_EQ(Q.Status_Reg, 0x36B);
  // Both marks are cleared, so the next set-up does not load the filter again.
  EXPECT_FALSE(Q.New_IspPAC_Filter);
  EXPECT_FALSE(Q.New_IspPAC_Gain);
  // The filter's slow programming keeps the long time-outs.
  EXPECT_EQ(Emu.Settings(Serial).Read_Timeout_ms, 10000u);
  EXPECT_EQ(Emu.Settings(Serial).Write_Timeout_ms, 10000u);
}

TEST_F(Board_Test, Front_End_Loads_The_Filter_And_Gain_Only_When_Changed) {
  struct Case {
    const char* name;
    bool filter, gain;
    int32_t power;
    int32_t execute;
    std::vector<uint8_t> sent;  // command bytes of the writes (0: the TGC bytes)
  };
  // The two rows differ in the 18 between the boot and the TGC header, and in the power level,
  // which alone changes the execute register here: 0x100 for level 1, 0 for level 2.
  const Case cases[] = {
      {"nothing changed, power 1", false, false, 1, 0x100, {15, 3, 5, 3, 16, 0, 15}},
      {"gain changed, power 2", false, true, 2, 0, {15, 3, 5, 3, 18, 16, 0, 15}},
  };
  // Installed once for both cases; each set-up boots the DSP with it anew.
  Install_Dds_Program(Env.Clock);
  for (const Case& c : cases) {
    Emu.Clear_Transcript();
    Q.US_Power_Level = c.power;
    Q.Freq_AD_Info = 0x0100;  // selector 0
    Q.Small_Tgc_Gate = 0;
    Q.Emission_Enable = 0;
    Q.QUOR_Fct_Mode = 0;
    Q.Mode_Echo = 0;
    Q.Current_Channel = 1;
    Q.New_IspPAC_Filter = c.filter;
    Q.New_IspPAC_Gain = c.gain;
    Analog::Ini_Analog_RynC();
    std::vector<uint8_t> sent;
    // A table is known by its 2048 bytes; its first byte is data and not a command, so 0 stands
    // for it.
    for (const Bytes& w : Writes()) sent.push_back(w.size() == 2048 ? 0 : w[0]);
    EXPECT_EQ(sent, c.sent) << c.name;
    EXPECT_EQ(Q.Execute_Reg, c.execute) << c.name;
    EXPECT_EQ(Q.Status_Reg, 0x23) << c.name;
    EXPECT_EQ(Board().Filter_Loads, 0) << c.name;
  }
}

// ---- RynE

class RynE_Test : public quor_test::Board_Fixture {
 protected:
  void SetUp() override {
    Board_Fixture::SetUp();
    // Open also switches the device to MPSSE mode and clears the transcript afterwards, so the
    // bytes of that switch do not show up in the tests.
    Open(Model_RynE);
  }
};

TEST_F(RynE_Test, Reset_Sets_Both_Gpio_Bytes) {
  Board_Uti::Reset_Proc_Board();
  // The MPSSE commands 0x80 and 0x82 set the low and the high GPIO byte, each followed by the
  // value and the direction mask, in which a 1 makes the pin an output.
  EXPECT_EQ(Written(), (Bytes{0x80, 0x09, 0x1B, 0x82, 0x02, 0xFF}));
  EXPECT_EQ(Device().Mpsse.Low_Value, 0x09);
  EXPECT_EQ(Device().Mpsse.Low_Dir, 0x1B);
  EXPECT_EQ(Device().Mpsse.High_Value, 0x02);
  EXPECT_EQ(Device().Mpsse.High_Dir, 0xFF);
  // The high byte is also kept in Q, and must agree with what the chip was given.
  EXPECT_EQ(Q.FT2232H_AH_Saved, 0x02);
}

TEST_F(RynE_Test, Front_End_Is_The_High_Gpio_Byte) {
  struct Case {
    int32_t power, io_definition, emission;
    uint8_t high;
    bool emission_off;
  };
  // The high byte joins two parts. The power level gives the low two bits: 3 for level 0, 2 for
  // level 1, 0 for levels 2 and 3. Bit 0 of the I/O definition adds 0x04 and bit 8 adds 0x08, so
  // level 1 with 0x100 gives 0x02 + 0x08 = 0x0A, and 0xFEFE, with both bits clear, adds nothing.
  // Emission counts as on for the value 1 only; 2 turns it off just as 0 does.
  const Case cases[] = {
      {0, 0x101, 1, 0x0F, false}, {0, 0, 1, 0x03, false},   {1, 0x001, 0, 0x06, true},
      {1, 0x100, 1, 0x0A, false}, {2, 0x100, 2, 0x08, true}, {3, 0xFEFE, 1, 0x00, false},
  };
  for (const Case& c : cases) {
    Emu.Clear_Transcript();
    Q.US_Power_Level = c.power;
    Q.RynE_IO_definition = c.io_definition;
    Q.Emission_Enable = c.emission;
    // Bit 5 is 0x20, the difference between 0x41 and 0x61, and is set when emission is off.
    // Starting from the opposite value shows that the set-up really changes it and leaves the
    // other bits alone.
    Q.RynE_Mod_Fct1 = c.emission_off ? 0x41 : 0x61;  // bit 5 the opposite of what it must become
    Analog::Ini_Analog_RynE();
    const std::string name = "power " + std::to_string(c.power) + ", I/O " + std::to_string(c.io_definition);
    EXPECT_EQ(Written(), (Bytes{0x82, c.high, 0xFF})) << name;
    EXPECT_EQ(Device().Mpsse.High_Value, c.high) << name;
    EXPECT_EQ(Q.FT2232H_AH_Saved, c.high) << name;
    EXPECT_EQ(Q.RynE_Mod_Fct1, c.emission_off ? 0x61 : 0x41) << name;
  }
}

TEST_F(RynE_Test, Older_Registers_Never_Reach_The_Mpsse_Engine) {
  // The shutdown sends the execute register whatever the model.
  Q.Execute_Reg = 0;
  // In MPSSE mode the chip would take the bytes of a register write for commands of its own, so
  // both calls must send nothing even though the device is open.
  Analog::Program_Exec_Reg();
  Q.Status_Reg = 0x23;
  Analog::Program_Status_Reg();
  EXPECT_TRUE(Written().empty());
}

}  // namespace
