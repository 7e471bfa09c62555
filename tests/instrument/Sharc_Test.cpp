// The DSP programs' boot, byte for byte as the emulated instrument receives
// it, and their parameter tables. The images are built here from the
// documented program layout; the emulated DSP side reassembles each boot and
// names the program and words it got.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "Board_Fixture.h"
#include "engine/Error_Codes.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "instrument/Analog.h"
#include "instrument/Ryn_Link.h"
#include "instrument/Sharc.h"
#include "platform/os/Exceptions.h"
#include "support/instrument/Emulated_Dsp_Boot.h"

namespace {

using quor_test::Bytes;
using quor_test::Cat;
using quor_test::TDsp_Image;
using quor_test::TDsp_Program;

// Little-endian whatever the host, because the bytes come from shifts: 16,000,000 = 0x00F42400
// gives 00 24 F4 00. Each narrowing cast keeps just the low eight bits of what it is given.
Bytes Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}
// Goes through uint32_t, so a negative parameter word turns into its two's complement bit pattern
// before it is cut into bytes. An empty span gives no bytes, which is the right tail for a boot
// without parameters.
Bytes Words(std::span<const int32_t> w) {
  Bytes b;
  for (int32_t v : w) {
    const Bytes x = Le32(static_cast<uint32_t>(v));
    b.insert(b.end(), x.begin(), x.end());
  }
  return b;
}
// A FIFO load as the board receives it: [5, length low, high] and the bytes.
Bytes Fifo_Load(const Bytes& Payload) {
  // The length counts the payload alone, not the three bytes in front of it, and has sixteen bits.
  // The largest single load tested here carries 4093 bytes, 0x0FFD, so it starts with 5, 0xFD,
  // 0x0F and fills 4096 bytes in all.
  const auto n = static_cast<uint32_t>(Payload.size());
  return Cat({{5, static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>(n >> 8)}, Payload});
}
// In the boots below, v = 3 holds the DSP and v = 2 lets it run; the order of these writes around
// the FIFO loads is what the expected transcripts pin down.
Bytes Port_A(uint8_t v) { return {3, 0, v, 0}; }
// A kernel takes 1536 bytes on the wire however short it is, filled up with zeros, so that the
// byte count and load address that follow it sit at fixed offsets 1536 and 1540.
Bytes Kernel_Of(const TDsp_Program& p) {
  Bytes k = p.Kernel;
  k.resize(1536, 0);
  return k;
}
// There is no bounds check: from + n must not exceed b.size(). The chunk tables below are chosen
// to keep within the code.
Bytes Slice(const Bytes& b, size_t from, size_t n) { return Bytes(b.begin() + from, b.begin() + from + n); }
// The table entries First..Last of Q.Para_Sharc_Table.
std::vector<int32_t> Entries(int32_t First, int32_t Last) {
  // Both ends are included, and entries are read from Q at the moment of the call. Call it after
  // the table is built; a later build overwrites what it would return.
  std::vector<int32_t> v;
  for (int32_t e = First; e <= Last; ++e) v.push_back(Q.Para_Sharc_Table[e]);
  return v;
}
// Channels count from 1 and own 256 consecutive slots each, so Slot(10, 113) is element 9 * 256 +
// 113 = 2417. It returns a reference, which lets tests write a stored vector directly; neither
// argument is checked.
int32_t& Slot(int32_t Channel, int32_t S) { return Q.Channels_Para_Fct[(Channel - 1) * 256 + S]; }

// The seven ADSP-21262 programs; the Doppler program's code and kernel as
// asked.
std::vector<TDsp_Program> Programs_21262(int32_t Fdop_Code = 300, int32_t Fdop_Kernel = 256) {
  // The position in this list is the program number that indexes Q.Sharc_Ofs_Pgm and that the boot
  // checker reports, so the order must not change. Program 0 also serves as the loader of chunked
  // boots. Its 200-instruction kernel and program 1's 120 make sure that short kernels are padded.
  return {quor_test::Make_Dsp_Program(0, 204, 200),  // safe_locked
          quor_test::Make_Dsp_Program(1, 96, 120),   // fixe_dds_freq
          quor_test::Make_Dsp_Program(2, Fdop_Code, Fdop_Kernel),
          quor_test::Make_Dsp_Program(3, 480, 256),  // gate_fft
          quor_test::Make_Dsp_Program(4, 360, 256),  // mes_vitson
          quor_test::Make_Dsp_Program(5, 600, 256),  // mes_fdop_md
          quor_test::Make_Dsp_Program(6, 12, 16)};   // change_para
}
std::vector<TDsp_Program> Programs_21488() {
  // The last argument is the size of the parameter area in words. 2152 is 104 set-up words plus
  // four TGC curves of 512 words; 544 is 32 set-up words plus one curve. The program start must
  // find an area of exactly its table's size.
  return {quor_test::Make_Dsp_Program(10, 300, 256, 2152), quor_test::Make_Dsp_Program(11, 240, 256, 2152),
          quor_test::Make_Dsp_Program(12, 420, 256, 2152), quor_test::Make_Dsp_Program(13, 120, 256, 544)};
}

// Puts a synthetic DSP image into the engine's global state and clears what the emulated
// instrument has recorded, so that a test sees just the traffic of its own boot. Open_Model comes
// first, then one of the two Install functions, then the start under test. Writes() then gives the
// wire order, while the boot checkers rebuild the programs from the received code and compare them
// with Image.
class Sharc_Fixture : public quor_test::Board_Fixture {
 protected:
  // Counts the calls to process window messages. It must stay at zero over a boot, since a message
  // handled between two loads could start other traffic to the instrument.
  int32_t Pumps = 0;

  void Open_Model(int32_t Model) {
    Open(Model);
    // Busy waits end on a clock that moves at each reading.
    Env.Clock.Set_Step_ns(1'000);
    // Replaces the processing of messages by a bare count. It does not move the clock, so time
    // passes in these tests through clock readings and waits, not through pumping.
    Main_Window_Services().Process_Messages = [this] { ++Pumps; };
    const char version[] = "12ACA1A";
    // Copies the seven characters and leaves out the literal's terminating zero.
    std::copy(version, version + 7, Q.Pld_Hard_Signature.Pld_Version.begin());
  }
  // May be called again inside one test: each call rebuilds the whole image, which undoes anything
  // a previous case wrote into the code buffer.
  void Install_21262(const std::vector<TDsp_Program>& Programs) {
    Image = quor_test::Make_Image_21262(Programs);
    quor_test::Install_Image(Image);
    // Has to follow Install_Image, because the safe-locked frame is made from program 0 of the
    // installed image. Chunked boots send this frame as their loader.
    ASSERT_TRUE(Ryn_Init::Prepare_USB_Buffer_Locked_Pg());
    // Starts from a held DSP, as 3 is the holding value of port A. Tests that want to see the hold
    // being made set it to 2 first.
    Q.SX_Port_A = 3;
    Emu.Clear_Transcript();
    // The checker reads this stream from its start and counts every boot in it, so code left from
    // an earlier case would show up as an extra boot.
    Board().Fifo_Code.clear();
  }
  void Install_21488(const std::vector<TDsp_Program>& Programs) {
    Image = quor_test::Make_Image_21488(Programs);
    quor_test::Install_Image(Image);
    Emu.Clear_Transcript();
    Device().Mpsse.Spi_Out.clear();
  }

  // Kept after the installation because the checkers compare the received stream with it, not with
  // Q.Code_Buffer, which the boots may themselves modify.
  TDsp_Image Image;
};

// ---- ADSP-21262 boot

class Boot_21262_Test : public Sharc_Fixture {
 protected:
  void SetUp() override {
    Sharc_Fixture::SetUp();
    Open_Model(Model_RynC);
  }
};

// Calls the loader directly with a table of its own, so the sizes on both sides of each limit can
// be set freely. Each row is checked twice: write by write against a transcript built here, and as
// a whole through the checker, which reassembles the program.
TEST_F(Boot_21262_Test, Each_Size_Goes_In_One_Load_Or_In_Chunks_From_The_End) {
  struct Case {
    const char* name;
    int32_t code, kernel_instructions, words;
    std::vector<int32_t> chunk_offsets;  // the 960-byte chunks, in the order sent (none: one load)
    int32_t last_bytes;                  // the chunk at offset 0
  };
  // A single load may take 4096 bytes: 3 of FIFO header, 1544 of kernel, count and address, the
  // code, and 4 per parameter word. With 32 words that leaves 4096 - 1547 - 128 = 2421 bytes of
  // code, with 240 words 1589. Beyond that, 960-byte chunks are cut from the end until at most 960
  // bytes remain: 2892 gives offsets 1932, 972 and 12, and 12 bytes for the last load.
  const Case cases[] = {
      {"small program", 120, 256, 32, {}, 0},
      {"kernel of 10 instructions", 120, 10, 32, {}, 0},
      {"4096 - 1547 - 4n bytes still fit", 2421, 256, 32, {}, 0},
      {"one byte more", 2422, 256, 32, {1462, 502}, 502},
      {"the same boundary with 240 words", 1589, 256, 240, {}, 0},
      {"and one byte more", 1590, 256, 240, {630}, 630},
      {"1920 bytes: two chunks", 1920, 256, 240, {960}, 960},
      {"1921 bytes: three, the last of one byte", 1921, 256, 240, {961, 1}, 1},
      {"2892 bytes", 2892, 256, 32, {1932, 972, 12}, 12},
      {"2892 bytes behind a short kernel", 2892, 12, 32, {1932, 972, 12}, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TDsp_Program> programs = Programs_21262(c.code, c.kernel_instructions);
    Install_21262(programs);
    // Entry 0 is the number of words that follow and is not sent to the DSP; just the words after
    // it go out behind the code.
    std::vector<int32_t> table = {c.words};
    for (int32_t i = 0; i < c.words; ++i) table.push_back(1000 + i);
    const std::span<const int32_t> words = std::span<const int32_t>(table).subspan(1);
    const int64_t start_ns = Env.Clock.Now_ns();

    // The caller of this function has to hold the DSP itself: a single load starts straight with
    // the FIFO bytes, whereas the chunked way makes its own hold first.
    Sharc::Load_Sharc_And_Execute(Q.Sharc_Ofs_Pgm[Sharc::Pgm_Mes_Fdop], table);

    const TDsp_Program& safe = programs[0];
    const TDsp_Program& fdop = programs[2];
    std::vector<Bytes> expected;
    if (c.chunk_offsets.empty()) {
      expected = {Fifo_Load(Cat({quor_test::Program_Bytes_21262(fdop), Words(words)})), Port_A(2)};
    } else {
      // The loader goes in first and is released so that it can run, then the DSP is held again
      // before the first chunk. Every later load follows the same pattern of load, release and
      // hold, except the last, which ends released.
      expected = {Port_A(3), {1, 3, 23}, Fifo_Load(quor_test::Program_Bytes_21262(safe)), Port_A(2), Port_A(3)};
      for (int32_t offset : c.chunk_offsets) {
        // A chunk is a load of its own with the loader's kernel, a count of 960 and its own target
        // address. Addresses count 32-bit words: offset 1932 is word 483, so the chunk goes to
        // 0x80180 + 0x1E3 = 0x80363. For an offset that is no multiple of 4 the division rounds
        // down, as 961 / 4 = 240.
        expected.push_back(Fifo_Load(Cat({Kernel_Of(safe), Le32(960), Le32(0x80180 + offset / 4),
                                          Slice(fdop.Code, offset, 960)})));
        expected.push_back(Port_A(2));
        expected.push_back(Port_A(3));
      }
      // The last load alone carries the program's own kernel and the parameter words, and covers
      // the start of the code at 0x80180. It has to come last because the release after it starts
      // the real program, which by then must be whole in memory.
      expected.push_back(Fifo_Load(Cat({Kernel_Of(fdop), Le32(c.last_bytes), Le32(0x80180),
                                        Slice(fdop.Code, 0, c.last_bytes), Words(words)})));
      expected.push_back(Port_A(2));
    }
    EXPECT_EQ(Writes(), expected);
    EXPECT_EQ(Q.SX_Port_A, 2);  // the DSP runs
    // 5 ms after a single load; 10 ms after the loader and each chunk but
    // the last; no message is processed meanwhile.
    const int64_t waited_ms = c.chunk_offsets.empty() ? 5 : 10 * (1 + static_cast<int64_t>(c.chunk_offsets.size()));
    // A lower bound only, since each clock reading adds its own microsecond. For 2892 bytes in
    // three chunks and a last load it is 10 * (1 + 3) = 40 ms.
    EXPECT_GE(Env.Clock.Now_ns() - start_ns, waited_ms * 1'000'000);
    EXPECT_EQ(Pumps, 0);
    EXPECT_EQ(Error_Log(), "");

    // The DSP side gets the program whole, and its words.
    const quor_test::TBoot_Check check =
        quor_test::Check_21262_Boots(Board().Fifo_Code, Image, [&](int32_t) { return c.words; });
    // The checker was given this row's own word count, as several rows send 32 words to the
    // Doppler program, whose normal table has 240.
    EXPECT_EQ(check.Problem, "");
    ASSERT_EQ(check.Boots.size(), 1u);
    EXPECT_EQ(check.Boots[0].Program, Sharc::Pgm_Mes_Fdop);
    EXPECT_EQ(check.Boots[0].Parameters, std::vector<int32_t>(words.begin(), words.end()));
    EXPECT_EQ(check.Boots[0].Through_Loader, !c.chunk_offsets.empty());
  }
}

// Port A is set to the running value beforehand, so the hold in front of the load is a visible
// step of the expected writes. The table is a count of 2, the frequency and a zero, and the count
// stays in entry 1 without being sent.
TEST_F(Boot_21262_Test, The_Dds_Program_Holds_The_Dsp_Then_Boots_With_Its_Frequency) {
  const std::vector<TDsp_Program> programs = Programs_21262();
  Install_21262(programs);
  Q.SX_Port_A = 2;

  Sharc::Run_Sharc_Fixe_DDS(16'000'000);

  EXPECT_EQ(Writes(), (std::vector<Bytes>{
                          Port_A(3),
                          Fifo_Load(Cat({quor_test::Program_Bytes_21262(programs[1]), Le32(16'000'000), Le32(0)})),
                          Port_A(2),
                      }));
  EXPECT_EQ(Entries(1, 3), (std::vector<int32_t>{2, 16'000'000, 0}));
  const quor_test::TBoot_Check check = quor_test::Check_21262_Boots(Board().Fifo_Code, Image);
  EXPECT_EQ(check.Problem, "");
  ASSERT_EQ(check.Boots.size(), 1u);
  EXPECT_EQ(check.Boots[0].Program, Sharc::Pgm_Fixe_Dds_Freq);
}

// With Q.Simul set, every one of the program starts must return before its first write, including
// the hold on port A; an empty transcript shows both.
TEST_F(Boot_21262_Test, Nothing_Is_Sent_In_Simulation) {
  Install_21262(Programs_21262());
  Q.Simul = true;
  Sharc::Run_Sharc_Fixe_DDS(16'000'000);
  Sharc::Run_Sharc_Fdop();
  Sharc::Run_Sharc_Gate_FFT();
  Sharc::Run_Sharc_Fdop_MD();
  Sharc::Run_Sharc_Sound_Speed();
  EXPECT_TRUE(Writes().empty());
}

// Only the first four writes are fixed: the register write that starts with 15, then hold, load
// and release. More may follow, hence the lower bound on the count, and the rest of the first
// write is left unchecked.
TEST_F(Boot_21262_Test, The_Front_End_Boots_The_Dds_Program_After_The_Execute_Word) {
  const std::vector<TDsp_Program> programs = Programs_21262();
  Install_21262(programs);
  Q.New_IspPAC_Filter = Q.New_IspPAC_Gain = false;
  Q.Current_Channel = 1;
  Analog::Ini_Analog_RynC();
  const std::vector<Bytes> w = Writes();
  ASSERT_GE(w.size(), 4u);
  EXPECT_EQ(w[0][0], 15);  // Execute_Reg
  EXPECT_EQ(w[1], Port_A(3));
  EXPECT_EQ(w[2], Fifo_Load(Cat({quor_test::Program_Bytes_21262(programs[1]), Le32(16'000'000), Le32(0)})));
  EXPECT_EQ(w[3], Port_A(2));
}

// Runs the real table builders together with the loader. The function pointers let one loop cover
// all four starts, each of which must hold the DSP, build its table and boot the matching program
// number.
TEST_F(Boot_21262_Test, Each_Program_Start_Boots_Its_Program_With_Its_Table) {
  struct Case {
    const char* name;
    void (*run)();
    int32_t program, words;
  };
  const Case cases[] = {
      {"Doppler", Sharc::Run_Sharc_Fdop, Sharc::Pgm_Mes_Fdop, 240},
      {"spectrum", Sharc::Run_Sharc_Gate_FFT, Sharc::Pgm_Gate_Fft, 32},
      {"2D/3D", Sharc::Run_Sharc_Fdop_MD, Sharc::Pgm_Mes_Fdop_Md, 32},
      {"sound speed", Sharc::Run_Sharc_Sound_Speed, Sharc::Pgm_Mes_Vitson, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh image and an empty FIFO record for each start, so that the checker finds exactly one
    // boot.
    Install_21262(Programs_21262());
    Q.SX_Port_A = 2;
    Q.Freq_AD = 6000;
    c.run();
    ASSERT_FALSE(Writes().empty());
    EXPECT_EQ(Writes().front(), Port_A(3));  // the DSP held first
    EXPECT_EQ(Q.Para_Sharc_Table[1], c.words);
    const quor_test::TBoot_Check check = quor_test::Check_21262_Boots(Board().Fifo_Code, Image);
    EXPECT_EQ(check.Problem, "");
    ASSERT_EQ(check.Boots.size(), 1u);
    EXPECT_EQ(check.Boots[0].Program, c.program);
    // Entry 1 is the count and stays behind, so the words received are entries 2 to words + 1: for
    // 32 words, entries 2 to 33.
    EXPECT_EQ(check.Boots[0].Parameters, Entries(2, c.words + 1));
  }
}

// The link forwards to the same program starts when it was given a driver. One made without a
// driver must throw from all four calls instead of returning quietly.
TEST_F(Boot_21262_Test, The_Link_Starts_The_Programs_Only_With_A_Driver) {
  Install_21262(Programs_21262());
  Q.Freq_AD = 6000;
  TRyn_Link with_driver(nullptr, &Emu);
  with_driver.Run_Sharc_Gate_FFT();
  const quor_test::TBoot_Check check = quor_test::Check_21262_Boots(Board().Fifo_Code, Image);
  ASSERT_EQ(check.Boots.size(), 1u);
  EXPECT_EQ(check.Boots[0].Program, Sharc::Pgm_Gate_Fft);

  TRyn_Link without;
  EXPECT_THROW(without.Run_Sharc_Fdop(), EUSB_Driver_Error);
  EXPECT_THROW(without.Run_Sharc_Sound_Speed(), EUSB_Driver_Error);
  EXPECT_THROW(without.Run_Sharc_Gate_FFT(), EUSB_Driver_Error);
  EXPECT_THROW(without.Run_Sharc_Fdop_MD(), EUSB_Driver_Error);
}

// Each row spoils one of the values the loader relies on to find the program. The check has to
// come before the first write, so the DSP is never left held with half a program: nothing is sent
// and the reason is logged.
TEST_F(Boot_21262_Test, A_Program_Outside_The_Code_Is_Not_Booted) {
  struct Case {
    const char* name;
    std::function<int32_t()> offset;  // the program's offset, after spoiling the image
  };
  const Case cases[] = {
      {"negative offset", [] { return -4; }},
      {"offset past the code", [] { return 1'000'000; }},
      {"header past the code", [] { return Q.Code_Buffer_Length - 1000; }},
      {"count past the code",
       [] {
         // The low two bytes of the code count, at offset 1536 of the program, become 0xFF, which
         // claims at least 65,535 bytes of code for a program that has 12. The offset itself stays
         // valid.
         const int32_t o = Q.Sharc_Ofs_Pgm[6];
         Q.Code_Buffer[o + 1536] = 0xFF;
         Q.Code_Buffer[o + 1537] = 0xFF;
         return o;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before c.offset() is called, because the last row writes into the installed code
    // buffer and the third needs its length.
    Install_21262(Programs_21262());
    Dir.Write("Error_Log.txt", "");
    Sharc::Load_Sharc_And_Execute(c.offset(), std::vector<int32_t>{2, 1, 2});
    EXPECT_TRUE(Writes().empty());
    EXPECT_NE(Error_Log().find("Err code = -25  In Load_Sharc_And_Execute: "), std::string::npos);
  }
}

// 2892 bytes of code need chunks, and chunks need the loader frame. A zeroed buffer means that
// there is none, so the boot is refused before anything is written.
TEST_F(Boot_21262_Test, A_Chunked_Boot_Needs_The_Safe_Locked_Frame) {
  Install_21262(Programs_21262(2892));
  Q.USB_Buffer_Locked_Pg.Fill(0);
  Sharc::Load_Sharc_And_Execute(Q.Sharc_Ofs_Pgm[Sharc::Pgm_Mes_Fdop], std::vector<int32_t>{0});
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(Logged(Err_Bin_File, "In Load_Sharc_And_Execute: no safe-locked frame for a chunked boot"));
}

// The count in entry 0 is compared with the words actually behind it: 5 is claimed where 2 exist.
// A negative count is refused as well, rather than being turned into a huge size.
TEST_F(Boot_21262_Test, A_Parameter_Count_Beyond_The_Table_Is_Refused) {
  Install_21262(Programs_21262());
  Sharc::Load_Sharc_And_Execute(Q.Sharc_Ofs_Pgm[Sharc::Pgm_Mes_Fdop], std::vector<int32_t>{5, 1, 2});
  Sharc::Load_Sharc_And_Execute(Q.Sharc_Ofs_Pgm[Sharc::Pgm_Mes_Fdop], std::vector<int32_t>{-1});
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(Logged(Err_Bin_File, "In Load_Sharc_And_Execute: 5 parameter words"));
  EXPECT_TRUE(Logged(Err_Bin_File, "In Load_Sharc_And_Execute: -1 parameter words"));
}

// 2892 bytes make five code loads: the loader, three chunks and the last part. A wrong answer to a
// load is logged but does not stop the sequence, so all five arrive and the DSP ends released.
TEST_F(Boot_21262_Test, Wrong_Acks_Are_Logged_And_The_Boot_Goes_On) {
  Install_21262(Programs_21262(2892));
  Board().Ack[5] = 0;
  Sharc::Load_Sharc_And_Execute(Q.Sharc_Ofs_Pgm[Sharc::Pgm_Mes_Fdop], std::vector<int32_t>{0});
  // The loader's ack is not looked at; the four chunks' are.
  const std::string log = Error_Log();
  // Counts the occurrences by searching again one character behind each hit, until find reports
  // npos.
  size_t lines = 0;
  for (size_t at = log.find("In \"Load_Code_In_FiFo\" at line 90"); at != std::string::npos;
       at = log.find("In \"Load_Code_In_FiFo\" at line 90", at + 1))
    ++lines;
  EXPECT_EQ(lines, 4u);
  EXPECT_EQ(Board().Code_Loads, 5);
  EXPECT_EQ(Q.SX_Port_A, 2);
}

TEST_F(Boot_21262_Test, A_Driver_Error_Ends_The_Boot_With_The_Links_Exception) {
  Install_21262(Programs_21262(2892));
  // The writes before it are the program start's own hold, the loader's hold, [1, 3, 23], the
  // loader frame and the release.
  Emu.Fail({.Call = quor_test::TEmu_Call::Write, .Kind = quor_test::TEmu_Fault::Driver_Error, .Nth = 6});
  // The sixth write holds the DSP after the loader: no chunk follows.
  EXPECT_THROW(Sharc::Run_Sharc_Fdop(), EUSB_Driver_Error);
  EXPECT_EQ(Board().Code_Loads, 1);
  EXPECT_TRUE(Logged(Err_D2XX_Call, "In USB_Write line 460"));
}

// ---- The safe-locked frame of the start-up

TEST_F(Boot_21262_Test, The_Start_Up_Frame_Is_The_First_Program_With_Its_Load_Address) {
  // The frame is compared whole: 3 header bytes, the padded kernel, count and address, and 204
  // bytes of code, 1751 in all. The code buffer must hold the load address 0x80180 at offset 1540
  // too.
  const std::vector<TDsp_Program> programs = Programs_21262();
  quor_test::Install_Image(quor_test::Make_Image_21262(programs));
  ASSERT_TRUE(Ryn_Init::Prepare_USB_Buffer_Locked_Pg());
  const Bytes frame = Fifo_Load(quor_test::Program_Bytes_21262(programs[0]));
  EXPECT_EQ(Bytes(Q.USB_Buffer_Locked_Pg.begin(), Q.USB_Buffer_Locked_Pg.begin() + frame.size()), frame);
  EXPECT_EQ(Bytes(Q.Code_Buffer.begin() + 1540, Q.Code_Buffer.begin() + 1544), Le32(0x80180));

  // A first program too long for one load leaves no frame.
  quor_test::Install_Image(quor_test::Make_Image_21262({quor_test::Make_Dsp_Program(0, 2550)}));
  // 2550 bytes of code would make 3 + 1544 + 2550 = 4097 bytes, one more than a load may take. The
  // first byte is then 0 instead of the FIFO command 5, which is how a missing frame is told from
  // a present one.
  EXPECT_FALSE(Ryn_Init::Prepare_USB_Buffer_Locked_Pg());
  EXPECT_EQ(Q.USB_Buffer_Locked_Pg[0], 0);
  EXPECT_TRUE(Logged(Err_Bin_File, "In Prepare_USB_Buffer_Locked_Pg: the first DSP program does not fit its frame"));
}

// ---- The boot checker itself

TEST_F(Boot_21262_Test, The_Checker_Reports_A_Boot_That_Differs_From_The_Image) {
  // Tests the checker by damaging a stream that it has just accepted. Without this, a checker that
  // found nothing wrong would let every boot test pass.
  Install_21262(Programs_21262(2892));
  Sharc::Load_Sharc_And_Execute(Q.Sharc_Ofs_Pgm[Sharc::Pgm_Mes_Fdop], std::vector<int32_t>{1, 7});
  const Bytes good = Board().Fifo_Code;
  auto words = [](int32_t) { return 1; };
  ASSERT_EQ(quor_test::Check_21262_Boots(good, Image, words).Problem, "");

  // The recorded stream holds no FIFO headers, so a load is 1544 bytes plus its code: 1748 for the
  // loader and 2504 for a full chunk.
  const size_t loader = 1544 + 204;
  const size_t chunk = 1544 + 960;
  struct Case {
    const char* name;
    Bytes stream;
    std::string problem;
  };
  Bytes swapped = good;  // the first two chunks' code exchanged
  // Exchanges the code but leaves both addresses in place. The chunks belong at code offsets 1932
  // and 972, so the first wrong byte of the reassembled program is byte 972.
  std::swap_ranges(swapped.begin() + loader + 1544, swapped.begin() + loader + chunk,
                   swapped.begin() + loader + chunk + 1544);
  Bytes late = good;  // the first chunk's address one word higher
  // Byte 1540 of a load is the lowest byte of its address. The first chunk's 0x80363 becomes
  // 0x80364, with no carry into the next byte.
  late[loader + 1540] += 1;
  // The third row cuts two bytes off the single four-byte parameter word; the fourth ends the
  // stream after the first chunk. In every row the checker must name the problem and report no
  // boot at all.
  const Case cases[] = {
      {"chunks exchanged", swapped, "program 2: code differs at its byte 972"},
      {"a chunk misplaced", late, "program 2's chunks are not its code from the end down"},
      {"cut short", Slice(good, 0, good.size() - 2), "program 2's parameter words run past the stream"},
      {"no last chunk", Slice(good, 0, loader + chunk), "a chunked boot without its last chunk"},
  };
  for (const Case& c : cases) {
    const quor_test::TBoot_Check check = quor_test::Check_21262_Boots(c.stream, Image, words);
    EXPECT_NE(check.Problem.find(c.problem), std::string::npos) << c.name << ": " << check.Problem;
    EXPECT_TRUE(check.Boots.empty()) << c.name;
  }
}

// ---- ADSP-21488 boot

class Boot_21488_Test : public Sharc_Fixture {
 protected:
  // The base set-up has to run first, since Open_Model uses the emulated instrument and the clock
  // that it prepares.
  void SetUp() override {
    Sharc_Fixture::SetUp();
    Open_Model(Model_RynE);
  }
};

// Follows one boot over the MPSSE. The table is written into the image's own parameter area before
// sending, so the stream goes out as one block with its length unchanged.
TEST_F(Boot_21488_Test, Reset_Pulse_Chip_Select_And_The_Stream_With_Its_Table) {
  const std::vector<TDsp_Program> programs = Programs_21488();
  Install_21488(programs);
  Q.RynE_Calib_Factor = 1234;
  const int64_t start_ns = Env.Clock.Now_ns();

  Sharc::Run_Sharc_Fdop();

  // The stream of the image with the table over its parameter area.
  Bytes stream = quor_test::Stream_21488(programs[0]);
  const Bytes table = Words(Entries(1, 2152));
  // Overwrites the tail of the expected stream: 2152 words take the last 8608 bytes.
  std::copy(table.begin(), table.end(), stream.end() - static_cast<std::ptrdiff_t>(table.size()));
  // 0x80 sets the low pins of the MPSSE: a value, then a direction mask. From the idle value 0x19,
  // 0x09 pulls bit 4 low for the reset pulse and 0x11 pulls bit 3 low for the chip select, which
  // stays low over the whole stream. The last write returns to 0x19.
  EXPECT_EQ(Writes(), (std::vector<Bytes>{{0x80, 0x09, 0x1B}, {0x80, 0x19, 0x1B}, {0x80, 0x11, 0x1B}, stream,
                                          {0x80, 0x19, 0x1B}}));
  EXPECT_EQ(Device().Mpsse.Low_Value, 0x19);
  EXPECT_GE(Env.Clock.Now_ns() - start_ns, 4'000'000);
  EXPECT_EQ(Pumps, 0);
  EXPECT_EQ(Q.Para_Sharc_Table[7], 1234);
  // The table stays in the code buffer, over the program's parameter area.
  const size_t area = Q.Sharc_Ofs_Pgm[0] + 4 + stream.size() - table.size();
  // The area lies at the end of the stream, and the stream starts behind its own 4-byte length;
  // hence program offset + 4 + stream size - table size.
  EXPECT_EQ(Bytes(Q.Code_Buffer.begin() + area, Q.Code_Buffer.begin() + area + table.size()), table);

  const quor_test::TBoot_Check check = quor_test::Check_21488_Boots(Device().Mpsse.Spi_Out, Image);
  EXPECT_EQ(check.Problem, "");
  ASSERT_EQ(check.Boots.size(), 1u);
  EXPECT_EQ(check.Boots[0].Program, Sharc::Pgm21488_Mes_Fdop);
  EXPECT_EQ(check.Boots[0].Parameters, Entries(1, 2152));
}

// Unlike the ADSP-21262, this DSP gets the table from entry 1 on, as there is no count in front.
// The sound-speed start uses a table of 544 words, the three others 2152.
TEST_F(Boot_21488_Test, Each_Program_Start_Boots_Its_Program_With_Its_Table) {
  struct Case {
    const char* name;
    void (*run)();
    int32_t program, words;
  };
  const Case cases[] = {
      {"Doppler", Sharc::Run_Sharc_Fdop, Sharc::Pgm21488_Mes_Fdop, 2152},
      {"spectrum", Sharc::Run_Sharc_Gate_FFT, Sharc::Pgm21488_Gate_Fft, 2152},
      {"2D/3D", Sharc::Run_Sharc_Fdop_MD, Sharc::Pgm21488_Mes_Fdop_Md, 2152},
      {"sound speed", Sharc::Run_Sharc_Sound_Speed, Sharc::Pgm21488_Mes_Vson, 544},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Install_21488(Programs_21488());
    // The sound-speed table is built for the current channel, which must lie between 1 and 10 to
    // be accepted.
    Q.Current_Channel = 1;
    c.run();
    const quor_test::TBoot_Check check = quor_test::Check_21488_Boots(Device().Mpsse.Spi_Out, Image);
    EXPECT_EQ(check.Problem, "");
    ASSERT_EQ(check.Boots.size(), 1u);
    EXPECT_EQ(check.Boots[0].Program, c.program);
    EXPECT_EQ(check.Boots[0].Parameters, Entries(1, c.words));
  }
  // The DDS program belongs to the older boards.
  Emu.Clear_Transcript();
  Sharc::Run_Sharc_Fixe_DDS(16'000'000);
  EXPECT_TRUE(Writes().empty());
}

// The table would be copied over the last 8608 bytes of the stream, so its length and the size of
// the area are checked before anything is overwritten or sent.
TEST_F(Boot_21488_Test, A_Program_Without_Its_Parameter_Area_Is_Not_Booted) {
  struct Case {
    const char* name;
    std::vector<TDsp_Program> programs;
    int32_t stream_length;  // written over program 0's length (-1: kept)
  };
  std::vector<TDsp_Program> small_area = Programs_21488();
  small_area[0].Para_Words = 544;
  const Case cases[] = {
      {"an area of another size", small_area, -1},
      {"no stream", Programs_21488(), 0},
      {"a stream past the code", Programs_21488(), 0x7FFFFFF0},
      {"a stream shorter than the area", Programs_21488(), 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Install_21488(c.programs);
    Dir.Write("Error_Log.txt", "");
    // Written after the installation, over the length in front of program 0. 0x7FFFFFF0 is so near
    // the 32-bit maximum that adding 16 overflows a signed sum, and 100 bytes are fewer than the
    // table alone needs.
    if (c.stream_length >= 0) {
      const Bytes l = Le32(static_cast<uint32_t>(c.stream_length));
      std::copy(l.begin(), l.end(), Q.Code_Buffer.begin() + Q.Sharc_Ofs_Pgm[0]);
    }
    Sharc::Run_Sharc_Fdop();
    EXPECT_TRUE(Writes().empty());
    EXPECT_NE(Error_Log().find("Err code = -25  In "), std::string::npos);
  }
}

// ---- Parameter tables

class Tables_Test : public Sharc_Fixture {
 protected:
  void SetUp() override {
    Sharc_Fixture::SetUp();
    Open_Model(Model_RynC);
    Set_Values();
  }
  // Virtual so that the ADSP-21488 fixture can add its values to these; SetUp calls it once the
  // model is open. It can also be called again to restore the set-up after a test has spoiled it.
  virtual void Set_Values() {
    Q.Freq_AD = 6000;
    Q.Trigger_Mode = 4;
    Q.Pre_Trigger_Nb_Profiles = 7;
    Q.Trigger_Wait_ms = 25;
    Q.Aliasing_Ctrl_1 = 0x07081431;  // on: its word is 0x1401
    Q.Max_Profile_In_FiFo = 55;
    // Channel c: period 100 + c, 50 + c gates, c skipped gates, first
    // gate 40 samples after a 4-cycle burst at 4 MHz.
    for (int32_t c = 1; c <= 10; ++c) {
      // Values that depend on c show which channel a table word came from; the constant ones check
      // conversions such as 4000 kHz to 16,000,000.
      Slot(c, 0) = 4000;
      Slot(c, 5) = 100 + c;
      Slot(c, 8) = 4;
      Slot(c, 9) = 40;
      Slot(c, 10) = c;
      Slot(c, 13) = 50 + c;
      Slot(c, 14) = 64;
      Slot(c, 15) = 3141;
      Slot(c, 16) = 900;
      Slot(c, 17) = 16;
      Slot(c, 18) = 8;
      Slot(c, 21) = 2048;
      Slot(c, 31) = 0;
      Slot(c, 33) = 1000;
      Slot(c, 51) = 300 + c;
    }
    // The set-up in force, which channel 3's vector does not hold yet.
    Q.Current_Channel = 3;
    // Each of these differs from the matching stored value of channel 3, for example a period of
    // 500 against 103, so a block built from the wrong source is noticed.
    Q.Prf_Periode_us = 500;
    Q.Freq_Emi = 2000;
    Q.Nb_Gates = 200;
    Q.Indice_First_Gate = 60;
    Q.Burst_Length = 8;
    Q.Skip_Gate = 2;
    Q.Nstb = 32;
    Q.Nprf = 128;
    Q.Scale_Angle = 1571;
    Q.Module_Scale = 512;
    Q.Sig_Min = 9;
    Q.Measured_Data = 2;
    Q.Coeff_IIR = 800;
    Q.Mpx_Nb_Profiles = 77;
  }
  // The Doppler block of a channel.
  std::vector<int32_t> Block(int32_t Channel) { return Entries(2 + 24 * (Channel - 1), 25 + 24 * (Channel - 1)); }
};

// Without the multiplexer, the current channel's block comes from the set-up in force and the nine
// others from their stored vectors. Blocks are 24 words long behind the count, so channel 3
// occupies entries 50 to 73 and ten channels make the 240 words.
TEST_F(Tables_Test, Doppler_Table_Single_Channel_Takes_The_Set_Up_In_Force_For_Its_Channel) {
  Q.Mpx_Mode = 0x10010;  // channel 1 used, first channel 1: no multiplexer
  Sharc::Sharc21262_Make_Para_Sharc_Table();

  EXPECT_EQ(Q.Para_Sharc_Table[1], 240);
  const int32_t mpx = 0x30010;  // the current channel in bits 16-19
  // (40 / 6000 - 4 / 4000) ms = 5667 ns; 128,000,000 div 3141; 2048 = 256 x 2^3.
  EXPECT_EQ(Block(1), (std::vector<int32_t>{101, 6000, 16'000'000, 51, 5667, 1, 16, 64, 40751, 3, 8, 0, 900, 1000, 4,
                                            250, 2, 4, 7, 25, mpx, 301, 0x1401, 0}));
  // The last block shows that the step of 24 words and of 256 slots holds up to channel 10.
  EXPECT_EQ(Block(10)[0], 110);
  EXPECT_EQ(Block(10)[21], 310);
  // (60 / 6000 - 8 / 2000) ms = 6000 ns; 512 = 256 x 2^1; the block limit
  // of the FIFO; the wait in tenths of ms.
  EXPECT_EQ(Block(3), (std::vector<int32_t>{500, 6000, 8'000'000, 200, 6000, 2, 32, 128, 81476, 1, 9, 2, 800, 55, 8,
                                            500, 2, 4, 7, 250, mpx, 77, 0x1401, 0}));
  EXPECT_EQ(Error_Log(), "");
}

// With the multiplexer on or in 2D/3D, channel 3 keeps its stored period of 103 although it is the
// current channel. The mode word also goes through unchanged, without the current channel being
// put into bits 16-19.
TEST_F(Tables_Test, Doppler_Table_Multiplexed_Keeps_Every_Stored_Vector) {
  for (int32_t mpx : {0x10012, 0x10014}) {  // multiplexer on; 2D/3D
    SCOPED_TRACE(mpx);
    Q.Mpx_Mode = mpx;
    Sharc::Sharc21262_Make_Para_Sharc_Table();
    EXPECT_EQ(Block(3), (std::vector<int32_t>{103, 6000, 16'000'000, 53, 5667, 3, 16, 64, 40751, 3, 8, 0, 900, 1000, 4,
                                              250, 2, 4, 7, 25, mpx, 303, 0x1401, 0}));
  }
}

TEST_F(Tables_Test, Doppler_Table_From_The_Factory_Defaults_Needs_No_Guard) {
  Q.Ryn_Model_Connected = Model_RynC;
  Parameter::Read_Default_Parameters_Fct();
  // Stores the defaults just read into all ten vectors, replacing the fixture's values. If one
  // channel kept a zero frequency or scale, the guards would log it and the empty error log at the
  // end would fail.
  for (int32_t c = 1; c <= 10; ++c) Parameter::Write_Para_Fct({Q.Channels_Para_Fct.data(), Q.Channels_Para_Fct.size()}, c);
  Q.Current_Channel = 1;
  Sharc::Sharc21262_Make_Para_Sharc_Table();
  const std::vector<int32_t> b = Block(1);
  EXPECT_EQ(b[0], 200);         // period
  EXPECT_EQ(b[2], 16'000'000);  // 4 MHz
  EXPECT_EQ(b[3], 100);         // gates
  EXPECT_EQ(b[8], 40751);       // scale angle 3141
  EXPECT_EQ(b[9], 3);           // module scale 2048
  EXPECT_EQ(b[15], 250);
  EXPECT_EQ(b[20], 0x10010);    // channel 1 in bits 16-19 already
  EXPECT_EQ(b[22], 0);          // aliasing correction off
  EXPECT_EQ(Error_Log(), "");
}

// This table is built from the set-up in force alone. Its ninth entry is the 256 of Nb_Tir_FFT,
// where the Doppler block has Nprf, and the unused entries up to 33 must be cleared to zero.
TEST_F(Tables_Test, Gate_FFT_Table_And_Its_Angle_Code) {
  Q.Mpx_Mode = 0x10010;
  Q.Nb_Tir_FFT = 256;
  Q.Cursor_On_Gate[1] = 33;
  Q.Window_Gate_FFT = 1;
  Q.FFT_Scale_Pmax = -10;
  Sharc::Sharc21262_Make_Para_Gate_FFT();
  EXPECT_EQ(Entries(1, 33), (std::vector<int32_t>{32,  500, 6000, 8'000'000, 200, 6000, 2, 32, 256, 81476, 1, 9, 2, 800,
                                                  55,  8,   500,  2,         4,   7,    250, 0x30010, 33, 1, -10, 2,
                                                  0,   0,   0,    0,         0,   0,    0}));
  struct Case {
    int32_t scale_angle, code;
  };
  // The listed scales and the values between them.
  const Case cases[] = {{785, 3}, {1571, 2}, {3141, 1}, {196, 3}, {1569, 3}, {1570, 2}, {3139, 2}, {3140, 1}};
  // Rows on both sides of each limit fix the ranges: from 3140 up the code is 1, from 1570 to 3139
  // it is 2, and below 1570 it is 3.
  for (const Case& c : cases) {
    Q.Scale_Angle = c.scale_angle;
    Sharc::Sharc21262_Make_Para_Gate_FFT();
    EXPECT_EQ(Q.Para_Sharc_Table[26], c.code) << c.scale_angle;
  }
}

TEST_F(Tables_Test, Fdop_MD_Table) {
  Q.Mpx_Mode = 0x1001C;  // 3D
  Q.MD_Scale_Angle_Tr1 = 3141;
  Q.MD_Scale_Angle_Tr2 = 1571;
  Q.MD_Scale_Angle_Tr3 = 785;
  // The table holds the power of two above 256: 256 gives 0, 1024 gives 2 and 65536 gives 8. All
  // three differ, so exchanged transducers would show.
  Q.MD_Module_Scale_Tr1 = 256;
  Q.MD_Module_Scale_Tr2 = 1024;
  Q.MD_Module_Scale_Tr3 = 65536;
  // Each transducer has its own first gate, turned into ns in entries 27 to 29, while entry 6, the
  // single first gate of the spectrum table, stays 0. For 72: 12,000 - 4,000 = 8,000 ns.
  Q.MD_Indice_First_Gate_Tr1 = 60;
  Q.MD_Indice_First_Gate_Tr2 = 72;
  Q.MD_Indice_First_Gate_Tr3 = 90;
  Sharc::Sharc21262_Make_Para_Fdop_MD();
  // First gates: (60 / 6000 - 8 / 2000), (72 / 6000 - ...), (90 / 6000 - ...) ms.
  EXPECT_EQ(Entries(1, 33), (std::vector<int32_t>{32,    500,   6000,   8'000'000, 200, 0,    2,     32, 128,
                                                  40751, 81476, 163057, 0,         2,   8,    9,     2,  800,
                                                  55,    8,     500,    2,         4,   7,    250,   0x1001C,
                                                  6000,  8000,  11000,  0x1401,    0,   0,    0}));
}

TEST_F(Tables_Test, Sound_Speed_Table) {
  Q.Sound_Speed_Dist = 4567;
  Q.Trigger_Mode = 6;
  Q.Sound_Speed_Nb_Tours = 2;
  Q.Sound_Speed_Nb_Phases_Incr = 24;
  Q.Sound_Speed = 1480;
  Q.Sound_Speed_Fact_Amplitude = 700;
  Q.QUOR_Fct_Mode = 3;
  struct Case {
    int32_t mode_fct, word;
  };
  // The function number is recoded, not passed on: 0 and 1 both give word 1, 2 gives 2 and 3 gives
  // 0. The distance 4567 also goes out divided by ten without rounding, as 456.
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 0}}) {
    Q.Sound_Speed_Mode_Fct = c.mode_fct;
    Sharc::Sharc21262_Make_Para_Sound_Speed();
    EXPECT_EQ(Entries(1, 33), (std::vector<int32_t>{32, 500, 6000, 8'000'000, 456, 200, 6000, 8, 2, 2, c.word, 6, 2,
                                                    24, 1480, 700, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
        << c.mode_fct;
  }
}

// ---- ADSP-21488 tables

class Tables_21488_Test : public Tables_Test {
 protected:
  // The base values come first and the later lines override some of them, such as the model and
  // the scales of channels 2 to 4. Changing that order would lose the overrides.
  void Set_Values() override {
    Tables_Test::Set_Values();
    Q.Ryn_Model = Q.Ryn_Model_Connected = Model_RynE;
    Q.RynE_DA_values = 0x1234;
    Q.RynE_IO_definition = 0x101;
    Q.RynE_Calib_Factor = 987;
    for (int32_t c = 1; c <= 10; ++c) {
      Slot(c, 30) = -10;
      Slot(c, 58) = 128;
      Slot(c, 59) = 1;
      Slot(c, 60) = 5;
      Slot(c, 62) = 4500;
      Slot(c, 94) = 20 + c;
      // One channel alone has the aliasing correction on, so its word 0x1401 must appear in the
      // second place of the group and zeros elsewhere.
      Slot(c, 113) = c == 2 ? 0x07081431 : 0;
      Slot(c, 119) = 50;
      Slot(c, 120) = 34;
      Slot(c, 121) = 0x100 + c;
      Slot(c, 122) = 0x200 + c;
    }
    Slot(2, 15) = 1571;
    Slot(3, 15) = 785;
    Slot(4, 21) = 256;
    // Without the i / 2048 term all channels would get the same curve, since 3 * 2048 is a
    // multiple of 256. With it, channel 1 starts 0, 3, 6, 9 and channel 2 starts 1, 4, 7, 10.
    for (int32_t i = 0; i < 10 * 2048; ++i) Q.Channels_Tgc[i] = static_cast<uint8_t>(i * 3 + i / 2048);
  }
  // The four words of a group starting at First.
  std::vector<int32_t> Group(int32_t First) { return Entries(First, First + 3); }
  // TGC word m of a channel, packed from its bytes as documented.
  static int32_t Tgc_Word(int32_t Channel, int32_t m) {
    // Each channel has 2048 bytes, four to a word with the lowest byte first, so m runs from 0 to
    // 511. The top byte is shifted as unsigned, because a value of 128 or more would reach the
    // sign bit of an int.
    const int32_t b = (Channel - 1) * 2048 + 4 * m;
    return static_cast<int32_t>(Q.Channels_Tgc[b] | Q.Channels_Tgc[b + 1] << 8 | Q.Channels_Tgc[b + 2] << 16 |
                                static_cast<uint32_t>(Q.Channels_Tgc[b + 3]) << 24);
  }
};

// Eight instrument words, then 24 groups of four with one word for each of channels 1 to 4, then
// their TGC curves. Unlike the ADSP-21262 table, the words of the current channel 3 come from its
// stored vector: its period is 103, not 500.
TEST_F(Tables_21488_Test, Table_Holds_The_Instrument_Words_A_Word_Per_Channel_And_The_Tgc) {
  Q.Mpx_Mode = 0x10010;
  Sharc::Sharc21488_Make_Para_Sharc_Table();
  EXPECT_EQ(Entries(1, 8), (std::vector<int32_t>{0x30010, 0x1234, 0x101, 4, 7, 250, 987, 0}));
  EXPECT_EQ(Group(9), (std::vector<int32_t>{34, 34, 34, 34}));
  EXPECT_EQ(Group(13), (std::vector<int32_t>{0x101, 0x102, 0x103, 0x104}));
  EXPECT_EQ(Group(17), (std::vector<int32_t>{0x201, 0x202, 0x203, 0x204}));
  EXPECT_EQ(Group(21), (std::vector<int32_t>{0, 0x1401, 0, 0}));
  EXPECT_EQ(Group(25), (std::vector<int32_t>{50, 50, 50, 50}));
  EXPECT_EQ(Group(29), (std::vector<int32_t>{101, 102, 103, 104}));
  EXPECT_EQ(Group(33), (std::vector<int32_t>{16, 16, 16, 16}));
  EXPECT_EQ(Group(37), (std::vector<int32_t>{64, 64, 64, 64}));
  EXPECT_EQ(Group(41), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(Group(45), (std::vector<int32_t>{40751, 81476, 163057, 40751}));
  EXPECT_EQ(Group(49), (std::vector<int32_t>{3, 3, 3, 0}));
  EXPECT_EQ(Group(53), (std::vector<int32_t>{8, 8, 8, 8}));
  EXPECT_EQ(Group(57), (std::vector<int32_t>{51, 52, 53, 54}));
  EXPECT_EQ(Group(61), (std::vector<int32_t>{40, 40, 40, 40}));
  EXPECT_EQ(Group(65), (std::vector<int32_t>{4, 4, 4, 4}));
  EXPECT_EQ(Group(69), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(Group(73), (std::vector<int32_t>{900, 900, 900, 900}));
  EXPECT_EQ(Group(77), (std::vector<int32_t>{301, 302, 303, 304}));
  EXPECT_EQ(Group(81), (std::vector<int32_t>{128, 128, 128, 128}));
  EXPECT_EQ(Group(85), (std::vector<int32_t>{21, 22, 23, 24}));
  EXPECT_EQ(Group(89), (std::vector<int32_t>{1, 1, 1, 1}));
  EXPECT_EQ(Group(93), (std::vector<int32_t>{-10, -10, -10, -10}));
  EXPECT_EQ(Group(97), (std::vector<int32_t>{1, 2, 3, 1}));
  EXPECT_EQ(Group(101), (std::vector<int32_t>{5, 5, 5, 5}));
  // First, second, middle and last word of each curve. The curves start at 105, 617, 1129 and
  // 1641, so the last word checked is entry 2152, the end of the table.
  for (int32_t c = 1; c <= 4; ++c) {
    const int32_t first = 105 + 512 * (c - 1);
    for (int32_t m : {0, 1, 255, 511}) EXPECT_EQ(Q.Para_Sharc_Table[first + m], Tgc_Word(c, m)) << c << " " << m;
  }
  EXPECT_EQ(Q.Para_Sharc_Table[105], 0x09060300);  // channel 1's bytes 0, 3, 6, 9
  EXPECT_EQ(Error_Log(), "");
}

TEST_F(Tables_21488_Test, Multiplexed_Keeps_Mpx_Mode_And_An_Unreadable_Calibration_Is_1000) {
  Q.Mpx_Mode = 0x10032;
  Q.RynE_Calib_Factor = -1;
  Sharc::Sharc21488_Make_Para_Sharc_Table();
  EXPECT_EQ(Q.Para_Sharc_Table[1], 0x10032);
  EXPECT_EQ(Q.Para_Sharc_Table[7], 1000);
}

// The groups keep their four places, but here they are filled from the vector of channel 10: a
// set-up word such as the period is repeated four times, while scales and first gates take one
// place per transducer.
TEST_F(Tables_21488_Test, ZUZ_Table_Takes_Every_Channel_Word_From_Channel_10) {
  Q.Mpx_Mode = 0x1001C;
  Slot(10, 5) = 222;
  Slot(10, 15) = 1571;
  Slot(10, 73) = 3141;
  Slot(10, 74) = 1571;
  Slot(10, 75) = 785;
  Slot(10, 76) = 512;
  Slot(10, 77) = 1024;
  Slot(10, 78) = 2048;
  Q.MD_Indice_First_Gate_Tr1 = 61;
  Q.MD_Indice_First_Gate_Tr2 = 62;
  Q.MD_Indice_First_Gate_Tr3 = 63;
  Sharc::Sharc21488_ZUZ_MD_Make_Para_Sharc_Table();
  EXPECT_EQ(Q.Para_Sharc_Table[1], 0x1001C);
  EXPECT_EQ(Group(13), (std::vector<int32_t>{0x10A, 0x10A, 0x10A, 0x10A}));
  EXPECT_EQ(Group(29), (std::vector<int32_t>{222, 222, 222, 222}));
  // Slots 73 to 75 give the first three places and the fourth repeats the first. The module scales
  // of slots 76 to 78 follow the same pattern.
  EXPECT_EQ(Group(45), (std::vector<int32_t>{40751, 81476, 163057, 40751}));
  EXPECT_EQ(Group(49), (std::vector<int32_t>{1, 2, 3, 1}));
  // The first gates come from the MD set-up in force and not from channel 10, and here the fourth
  // place is 1 rather than a repeat.
  EXPECT_EQ(Group(61), (std::vector<int32_t>{61, 62, 63, 1}));
  EXPECT_EQ(Group(85), (std::vector<int32_t>{30, 30, 30, 30}));
  EXPECT_EQ(Group(97), (std::vector<int32_t>{2, 2, 2, 2}));
  // The TGC of channels 1 to 4 all the same.
  EXPECT_EQ(Q.Para_Sharc_Table[105 + 3 * 512 + 7], Tgc_Word(4, 7));
  EXPECT_EQ(Error_Log(), "");
}

// One channel's words stand in single entries instead of groups of four, followed by that
// channel's TGC curve from entry 33. Channel 2 is chosen because its scale angle, aliasing slot
// and curve differ from channel 1's.
TEST_F(Tables_21488_Test, Sound_Speed_Table_Of_The_Current_Channel) {
  Q.Current_Channel = 2;
  Q.Sound_Speed_Mode_Fct = 2;
  Q.Indice_First_Gate_Min = 17;
  Q.Retard_analog_ns = 1200;
  // Answers for cursor 1 alone, so the 37 in entry 27 shows which cursor the builder asks for.
  Main_Window_Services().Measure_Cursor_Gate = [](int32_t k) { return k == 1 ? 37 : 0; };
  Sharc::Sharc21488_Make_Para_Sharc_Table_Mes_Sound();
  EXPECT_EQ(Entries(1, 32), (std::vector<int32_t>{2,  0x1234, 0x101, 4,    7,    250, 987, 2,  34, 0x102, 0x202,
                                                  50, 102,    16,    64,   2,    3,   8,   52, 40, 17,    4,
                                                  0,  900,    4500,  5,    37,   1200, 0,  0,  0,  0}));
  for (int32_t m : {0, 100, 511}) EXPECT_EQ(Q.Para_Sharc_Table[33 + m], Tgc_Word(2, m)) << m;
  // 32 + 512 = 544 words are the whole table, and the entry just behind it must be untouched by
  // the curve.
  EXPECT_EQ(Q.Para_Sharc_Table[545], 0);
}

// ---- Guards

TEST_F(Tables_21488_Test, Every_Division_And_Logarithm_Takes_A_Safe_Value) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
    void (*build)();
    int32_t entry;  // the entry that shows the safe value
    int32_t value;
    std::string log;
  };
  // The entry numbers follow the block layout: 2 + 3 * 24 + 8 is word 8 of channel 4. The expected
  // values are those of the replacement: 128,000,000 / 3141 = 40751, 1,000,000 / 4000 = 250, and
  // 2048 = 256 x 2^3 gives 3. Module scales below 256 are refused too, not just zero, as their
  // logarithm would be negative.
  const Case cases[] = {
      {"Doppler: channel 4's scale angle 0", [] { Slot(4, 15) = 0; }, Sharc::Sharc21262_Make_Para_Sharc_Table,
       2 + 3 * 24 + 8, 40751,
       "Err code = -40  In Sharc21262_Make_Para_Sharc_Table: channel 4 Scale_Angle = 0 unusable, replaced by 3141"},
      {"Doppler: channel 5's frequency 0", [] { Slot(5, 0) = 0; }, Sharc::Sharc21262_Make_Para_Sharc_Table,
       2 + 4 * 24 + 15, 250,
       "Err code = -40  In Sharc21262_Make_Para_Sharc_Table: channel 5 Freq_Emi = 0 unusable, replaced by 4000"},
      {"Doppler: the first gate's time with frequency 0", [] { Slot(5, 0) = 0; },
       Sharc::Sharc21262_Make_Para_Sharc_Table, 2 + 4 * 24 + 4, 5667, "Freq_Emi = 0 unusable"},
      {"Doppler: channel 6's module scale 255", [] { Slot(6, 21) = 255; }, Sharc::Sharc21262_Make_Para_Sharc_Table,
       2 + 5 * 24 + 9, 3,
       "Err code = -40  In Sharc21262_Make_Para_Sharc_Table: channel 6 Module_Scale = 255 unusable, replaced by 2048"},
      {"Doppler: the current set-up's scale angle 0", [] { Q.Scale_Angle = 0; Q.Mpx_Mode = 0; },
       Sharc::Sharc21262_Make_Para_Sharc_Table, 2 + 2 * 24 + 8, 40751,
       "Err code = -40  In Sharc21262_Make_Para_Sharc_Table: Scale_Angle = 0 unusable, replaced by 3141"},
      {"Doppler: no A/D frequency", [] { Q.Freq_AD = 0; Q.Ryn_Model = Model_RynC; },
       Sharc::Sharc21262_Make_Para_Sharc_Table, 3, 6000,
       "Err code = -40  In Sharc21262_Make_Para_Sharc_Table: Freq_AD = 0.000000 unusable, replaced by 6000.000000"},
      {"spectrum: frequency 0", [] { Q.Freq_Emi = 0; }, Sharc::Sharc21262_Make_Para_Gate_FFT, 17, 250,
       "Err code = -40  In Sharc21262_Make_Para_Gate_FFT: Freq_Emi = 0 unusable, replaced by 4000"},
      {"spectrum: scale angle 0", [] { Q.Scale_Angle = 0; }, Sharc::Sharc21262_Make_Para_Gate_FFT, 26, 1,
       "Scale_Angle = 0 unusable, replaced by 3141"},
      {"spectrum: module scale 0", [] { Q.Module_Scale = 0; }, Sharc::Sharc21262_Make_Para_Gate_FFT, 11, 3,
       "Module_Scale = 0 unusable, replaced by 2048"},
      {"2D/3D: second scale angle 0", [] { Q.MD_Scale_Angle_Tr2 = 0; }, Sharc::Sharc21262_Make_Para_Fdop_MD, 11,
       40751, "In Sharc21262_Make_Para_Fdop_MD: MD_Scale_Angle_Tr2 = 0 unusable, replaced by 3141"},
      {"2D/3D: third module scale 128", [] { Q.MD_Module_Scale_Tr3 = 128; }, Sharc::Sharc21262_Make_Para_Fdop_MD,
       15, 3, "MD_Module_Scale_Tr3 = 128 unusable, replaced by 2048"},
      {"2D/3D: negative frequency", [] { Q.Freq_Emi = -4; }, Sharc::Sharc21262_Make_Para_Fdop_MD, 21, 250,
       "Freq_Emi = -4 unusable, replaced by 4000"},
      {"sound speed: frequency 0", [] { Q.Freq_Emi = 0; }, Sharc::Sharc21262_Make_Para_Sound_Speed, 4, 16'000'000,
       "In Sharc21262_Make_Para_Sound_Speed: Freq_Emi = 0 unusable, replaced by 4000"},
      {"RynE: channel 2's scale angle 0", [] { Slot(2, 15) = 0; }, Sharc::Sharc21488_Make_Para_Sharc_Table, 46,
       40751, "In Sharc21488_Make_Para_Sharc_Table: channel 2 Scale_Angle = 0 unusable, replaced by 3141"},
      {"RynE: its angle code then", [] { Slot(2, 15) = 0; }, Sharc::Sharc21488_Make_Para_Sharc_Table, 98, 1,
       "channel 2 Scale_Angle = 0"},
      {"RynE: channel 3's module scale 1", [] { Slot(3, 21) = 1; }, Sharc::Sharc21488_Make_Para_Sharc_Table, 51, 3,
       "channel 3 Module_Scale = 1 unusable, replaced by 2048"},
      {"RynE 2D/3D: slot 74 at 0", [] { Slot(10, 74) = 0; }, Sharc::Sharc21488_ZUZ_MD_Make_Para_Sharc_Table, 46,
       40751, "In Sharc21488_ZUZ_MD_Make_Para_Sharc_Table: channel 10 MD_Scale_Angle_Tr2 = 0 unusable"},
      {"RynE 2D/3D: slot 76 at 0 twice", [] { Slot(10, 76) = 0; }, Sharc::Sharc21488_ZUZ_MD_Make_Para_Sharc_Table,
       52, 3, "channel 10 MD_Module_Scale_Tr1 = 0 unusable, replaced by 2048"},
      {"RynE sound speed: module scale 0", [] { Slot(3, 21) = 0; },
       Sharc::Sharc21488_Make_Para_Sharc_Table_Mes_Sound, 17, 3,
       "In Sharc21488_Make_Para_Sharc_Table_Mes_Sound: channel 3 Module_Scale = 0 unusable, replaced by 2048"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restores the values that the previous row spoiled, including the model. Mpx_Mode is not
    // among them, which is why the row that depends on it sets it itself.
    Set_Values();
    Dir.Write("Error_Log.txt", "");
    c.spoil();
    c.build();
    EXPECT_EQ(Q.Para_Sharc_Table[c.entry], c.value);
    EXPECT_NE(Error_Log().find(c.log), std::string::npos) << Error_Log();
  }
}

// Channel 0 and -5 would give negative indexes into the vectors, and 11 lies behind the tenth. The
// Doppler table then simply has no block to replace by the set-up in force.
TEST_F(Tables_21488_Test, A_Current_Channel_Outside_The_Vectors_Indexes_Nothing) {
  for (int32_t channel : {0, 11, -5}) {
    SCOPED_TRACE(channel);
    Dir.Write("Error_Log.txt", "");
    Q.Mpx_Mode = 0x10010;
    Q.Current_Channel = channel;
    Sharc::Sharc21262_Make_Para_Sharc_Table();
    // Every block keeps its stored vector.
    for (int32_t c = 1; c <= 10; ++c) EXPECT_EQ(Block(c)[0], 100 + c) << c;
    EXPECT_TRUE(Logged(Err_Para_Bad_Vector,
                       "In Sharc21262_Make_Para_Sharc_Table: Current_Channel " + std::to_string(channel) + " refused"));

    // This table cannot do without a channel, so it falls back to channel 1: the number, the
    // period of 101 and the TGC curve must all be channel 1's.
    Sharc::Sharc21488_Make_Para_Sharc_Table_Mes_Sound();
    EXPECT_EQ(Q.Para_Sharc_Table[1], 1);    // channel 1 instead
    EXPECT_EQ(Q.Para_Sharc_Table[13], 101);
    EXPECT_EQ(Q.Para_Sharc_Table[33], Tgc_Word(1, 0));
    EXPECT_TRUE(Logged(Err_Para_Bad_Vector, "In Sharc21488_Make_Para_Sharc_Table_Mes_Sound: Current_Channel " +
                                                std::to_string(channel) + " refused"));
  }
}

}  // namespace
