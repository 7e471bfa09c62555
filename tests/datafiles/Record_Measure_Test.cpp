// The measurement-file writer: files compared byte for byte with files built
// here field by field from the documented layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "datafiles/Disk.h"
#include "datafiles/Disk_uti.h"
#include "engine/Bit_Words.h"
#include "engine/Data_File_Services.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Result_Block.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Exceptions.h"
#include "support/engine/Profile_Memory_Fixture.h"
#include "support/os/Temp_Dir.h"

namespace quor_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, by shifts, so the expected files do not depend on the host's byte order: 0x1234
// is stored as 34 12.
void Add16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// The low half goes first, so the four bytes are little-endian throughout: 1234 becomes D2 04 00
// 00.
void Add32(Bytes& b, uint32_t v) {
  Add16(b, static_cast<uint16_t>(v));
  Add16(b, static_cast<uint16_t>(v >> 16));
}
void Add(Bytes& b, const void* p, size_t n) {
  const auto* c = static_cast<const uint8_t*>(p);
  b.insert(b.end(), c, c + n);
}
void Add(Bytes& b, const std::string& s) { Add(b, s.data(), s.size()); }

// One run of gate values. The type byte is stored as it stands, while the count is derived from
// Values when the block is built, as bytes and not as a number of values.
struct Sub_Block {
  uint8_t Type;
  std::vector<int16_t> Values;
};

// A gate-depth block: length, sub-blocks, end mark, the ten trailer bytes of
// its source (stamp, block, mark, sync status, zero, channel), length.
Bytes Depth_Block(const std::vector<Sub_Block>& Subs, uint32_t Stamp, uint16_t Block, uint8_t Mark, uint8_t Channel) {
  // Both length fields start as zero and are filled in once the size is known. The length counts
  // the whole block, its own two fields included, so a block without sub-blocks is 2 + 2 + 10 + 2
  // = 16 bytes.
  Bytes b;
  Add16(b, 0);
  for (const auto& s : Subs) {
    // The count covers the values only, not the type byte: four gates give 8.
    Add16(b, static_cast<uint16_t>(2 * s.Values.size()));
    b.push_back(s.Type);
    for (int16_t v : s.Values) Add16(b, static_cast<uint16_t>(v));
  }
  // A zero count is the end mark, which is why no sub-block given here may have an empty Values: a
  // reader would stop at it.
  Add16(b, 0);
  // Counted back from the end of the block, the stamp is at 12, the block number at 8, the mark at
  // 6, the sync status at 5 and the channel at 3. The tests patch and read bytes at these
  // distances, in profile records as well as in depth blocks, so the order here must not change.
  Add32(b, Stamp);
  Add16(b, Block);
  b.push_back(Mark);
  b.push_back(0);
  b.push_back(0);
  b.push_back(Channel);
  Add16(b, 0);
  const auto L = static_cast<uint16_t>(b.size());
  std::memcpy(b.data(), &L, 2);
  std::memcpy(b.data() + b.size() - 2, &L, 2);
  return b;
}

// Each test adjusts the prepared memory and settings, stores them through Disk, then compares the
// bytes in Dir with a file assembled by the helpers below. The helpers read the current Q and
// record memory, so a test that expects Disk to update the settings has to build its expectation
// after the store.
class Record_Measure_Test : public Profile_Memory_Fixture {
 protected:
  Temp_Dir Dir;
  std::string Comment;

  void SetUp() override {
    // The base set-up comes first because the lines after it replace some of its values.
    Profile_Memory_Fixture::SetUp();
    Q.Last_Used_Directory = Dir.Path();
    Q.Last_Used_FileName = "run.bdd";
    Q.Record_Format = 1;
    Q.Simul = false;
    // Different fill letters, so that the signature field of a stored file shows which of the two
    // was taken.
    Q.Pld_Signature = Signature('S');
    Q.Pld_Hard_Signature = Signature('H');
    // Neighbouring bytes differ and the pattern repeats only after 256, so a vector written a few
    // bytes off its place fails the comparison.
    for (int i = 0; i < Disk::Tgc_Bytes; ++i) Q.Channels_Tgc[i] = static_cast<uint8_t>(i * 7);
    // Depths of a quarter millimetre: every odd gate's tenth is a half.
    for (int i = 1; i <= Gates; ++i) Q.Depths[i] = 0.25 * i;
    Main_Window_Services().Get_Caption = [this](const std::string& Control) {
      // Any other control reads as empty.
      return Control == "Memo_Comments" ? Comment : std::string();
    };
    // A recording of two blocks: block 1 written once round, block 2's ring wrapped.
    Q.Block_Info[3] = TBlock_Info{};
  }

  // Fills the whole structure with one byte, so a stored field can be checked without knowing its
  // members.
  static TPld_Signature_2032E Signature(char c) {
    TPld_Signature_2032E s{};
    std::memset(static_cast<void*>(&s), c, sizeof s);
    return s;
  }

  // Copies the record as it is now. Call it after any change to the slot, or the expectation holds
  // the old bytes.
  static Bytes Record(int32_t Block, int32_t i) {
    const uint8_t* p = Slot(Block, i);
    return Bytes(p, p + Record_Length);
  }

  Bytes Velocity_Depths() const {
    std::vector<int16_t> v;
    // nearbyint rounds halves to the even neighbour in the default rounding mode: gate 1 gives 2.5
    // and is stored as 2, gate 3 gives 7.5 and is stored as 8. Rounding halves upwards would make
    // gate 1 a 3 and fail the comparison.
    for (int i = 1; i <= Gates; ++i) v.push_back(static_cast<int16_t>(std::nearbyint(2.5 * i)));
    // Stamp 10, block 1, mark 0 and channel 1 are those of block 1's first record, the source of
    // the depths when one channel is in use.
    return Depth_Block({{Result_Block::Data_Type_Depth_mm_10, v}}, 10, 1, 0, 1);
  }

  // The fields follow each other without padding: 16 bytes of identifier, 512 of comment, 20 of
  // signature, then the two channel vectors from Q. Together they make the 31268 bytes after which
  // the depth blocks begin.
  Bytes Header(const std::string& Id, const Bytes& Comment_Field, const TPld_Signature_2032E& Sig) const {
    Bytes b;
    Add(b, Id);
    b.insert(b.end(), Comment_Field.begin(), Comment_Field.end());
    Add(b, &Sig, sizeof Sig);
    // The size counts elements of four bytes each, hence the factor.
    Add(b, Q.Channels_Para_Fct.data(), 4 * Q.Channels_Para_Fct.size());
    Add(b, Q.Channels_Tgc.data(), Q.Channels_Tgc.size());
    return b;
  }

  // Text may have at most 510 bytes. Two more would be overwritten by the closing CR LF, and
  // beyond 512 the copy would run past the buffer, so callers pass text that is already cut.
  static Bytes Comment_Field(const std::string& Text) {
    Bytes b(512, 0);
    std::memcpy(b.data(), Text.data(), Text.size());
    b[510] = 13;
    b[511] = 10;
    return b;
  }
};

TEST_F(Record_Measure_Test, Two_Blocks_With_A_Marked_Record_And_A_Wrapped_Ring) {
  // Six bytes before the end of a record is its mark byte. Bit 0 set keeps the record out of the
  // file.
  Slot(1, 3)[Record_Length - 6] = 1;  // removed in the pause
  Slot(1, 4)[Record_Length - 6] = 2;  // other mark bits do not remove
  Comment = "Pipe 1\r\nwater";
  Q.Mpx_Mode = 0x51;
  Q.Trigger_Mode = 3;
  Q.Nb_Profiles_Max_In_Block = 77;

  EXPECT_EQ(Disk::Record_Measure(), 0);

  // The instrument-wide values are in every channel's vector.
  for (int c = 0; c < 10; ++c) {
    // Each channel owns 256 consecutive entries, so the same offset is checked in all ten vectors.
    // 0x51, 3 and 77 are the values set above in Q, which the store has to copy there before it
    // writes the header.
    EXPECT_EQ(Q.Channels_Para_Fct[256 * c + 52], 0x51) << c;
    EXPECT_EQ(Q.Channels_Para_Fct[256 * c + 34], 3) << c;
    EXPECT_EQ(Q.Channels_Para_Fct[256 * c + 33], 77) << c;
    EXPECT_EQ(Q.Channels_Para_Fct[256 * c + 83], 1) << c;
  }
  // Built after the store, since the header contains the parameter vectors that the store has just
  // updated. The hard signature is expected because Simul is off.
  Bytes Expected = Header("BINQUORV6.07.3\r\n", Comment_Field(Comment), Signature('H'));
  ASSERT_EQ(Expected.size(), 31268u);
  const Bytes Depths = Velocity_Depths();
  Expected.insert(Expected.end(), Depths.begin(), Depths.end());
  // Nine records are in memory, five in block 1 and four in block 2. Only the third of block 1 is
  // left out, and the fourth with mark 2 stays.
  for (auto [b, i] : {std::pair{1, 1}, {1, 2}, {1, 4}, {1, 5}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}) {
    const Bytes r = Record(b, i);
    Expected.insert(Expected.end(), r.begin(), r.end());
  }
  EXPECT_EQ(Dir.Read_Bytes("run.BDD"), Expected);
  // The name was given as run.bdd, yet the file carries the extension in capitals. The exact
  // listing also proves that no temporary file remains.
  EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"run.BDD"});
}

TEST_F(Record_Measure_Test, Identifier_Comment_And_Signature_Fields) {
  // The comment field has room for 510 bytes before its CR LF, so these lengths lie on the limit
  // and one byte short of it.
  const std::string a509(509, 'a'), a510(510, 'a');
  struct Case {
    const char* What;
    int32_t Measured_Data;
    bool Simul, Cine;
    std::string Comment;
    std::string Id;
    std::string Stored;  // comment bytes before the zero fill
    char Sig;
  };
  // The identifier changes only for the IQ recording. The signature is 'S' when either Simul or
  // Cine_Mode is on and 'H' when both are off. In the last case 509 bytes plus a two-byte
  // character make 511, so the whole character is dropped and 509 bytes remain.
  const Case cases[] = {
      {"empty comment", Meas_Velocity, false, false, "", "BINQUORV6.07.3\r\n", "", 'H'},
      {"IQ recording", Meas_IQ_Acquisition, false, false, "x", "BIQQUORV6.07.3\r\n", "x", 'H'},
      {"510 bytes, kept whole", Meas_Velocity, true, false, a510, "BINQUORV6.07.3\r\n", a510, 'S'},
      {"longer, cut at 510", Meas_Echo, false, true, a510 + "bcd", "BINQUORV6.07.3\r\n", a510, 'S'},
      // "é" is two bytes: the second would be byte 510, so the character goes.
      {"a character across byte 510", Meas_Velocity, false, false, a509 + "\xC3\xA9", "BINQUORV6.07.3\r\n", a509, 'H'},
  };
  // Every case stores to the same name, so each store also has to replace the file of the one
  // before.
  for (const auto& c : cases) {
    Q.Measured_Data = c.Measured_Data;
    Q.Simul = c.Simul;
    Q.Cine_Mode = c.Cine;
    Comment = c.Comment;
    ASSERT_EQ(Disk::Record_Measure(), 0) << c.What;
    const Bytes f = Dir.Read_Bytes("run.BDD");
    // Fatal on purpose: the ranges below would reach outside a shorter file. Strictly greater,
    // because a depth block follows the header.
    ASSERT_GT(f.size(), 31268u) << c.What;
    EXPECT_EQ(std::string(f.begin(), f.begin() + 16), c.Id) << c.What;
    EXPECT_EQ(Bytes(f.begin() + 16, f.begin() + 528), Comment_Field(c.Stored)) << c.What;
    EXPECT_EQ(Bytes(f.begin() + 528, f.begin() + 548), Bytes(20, static_cast<uint8_t>(c.Sig))) << c.What;
  }
}

TEST_F(Record_Measure_Test, All_Profiles_Marked_Still_Write_Header_And_Depths) {
  for (int i = 1; i <= 5; ++i) Slot(1, i)[Record_Length - 6] = 1;
  for (int i = 1; i <= 4; ++i) Slot(2, i)[Record_Length - 6] = 1;
  EXPECT_EQ(Disk::Record_Measure(), 0);
  const Bytes f = Dir.Read_Bytes("run.BDD");
  Bytes Depths = Velocity_Depths();
  // The depths are still taken from block 1's first record although that record is itself marked
  // and not written.
  Depths[Depths.size() - 6] = 1;  // the source's mark byte is copied
  ASSERT_EQ(f.size(), 31268u + Depths.size());
  EXPECT_EQ(Bytes(f.begin() + 31268, f.end()), Depths);
}

TEST_F(Record_Measure_Test, No_Profile_In_Memory_Writes_Nothing) {
  for (int b = 1; b <= 3; ++b) Q.Block_Info[b].Nb_Profiles = 0;
  // The result is 0, as after a successful store. Only the question tells the user that nothing
  // was written.
  EXPECT_EQ(Disk::Record_Measure(), 0);
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Questions[0], (Asked_Question{"Error", "No profiles found in memory", "", "", "Continue"}));
  EXPECT_TRUE(Dir.Entries().empty());
}

TEST_F(Record_Measure_Test, Text_Only_Format_Creates_No_Binary_File) {
  Q.Record_Format = 2;
  EXPECT_EQ(Disk::Record_Measure(), 0);
  EXPECT_FALSE(Dir.Exists("run.BDD"));
}

// A store of the three files over older ones that fails at some stage: no
// file of that name is left cut or empty, the older files stay whole unless
// a file was put in place before the failure (and then the failure says
// which), and the recording, the record pointer and the channel are as they
// were, so that the user can store again elsewhere.
TEST_F(Record_Measure_Test, A_Store_That_Fails_Leaves_The_Old_Files_And_The_Memory_As_They_Were) {
  // Fault says at which stage, after how many bytes, with which error and for which file name the
  // write fails. Written lists the files already put in place by then, in that order.
  struct Case {
    const char* Name;
    os::Write_Fault Fault;
    const char* Directory;  // inside the test's directory
    std::string Reason;
    std::vector<std::string> Written;
  };
  // The expected lists fix the order of work: all three files are completely written before the
  // first is put in place, so a fault in writing or syncing any of them leaves Written empty. The
  // statistics file is placed first, then the values, and the recording last. The limit of 20000
  // bytes falls inside the 31268 bytes of the header.
  const Case cases[] = {
      {"the directory is missing", {}, "missing/", std::strerror(ENOENT), {}},
      {"disk full in the recording's header", {os::Write_Stage::Write, 20000, ENOSPC, ".BDD"}, "", std::strerror(ENOSPC), {}},
      {"disk already full", {os::Write_Stage::Write, 0, ENOSPC, ""}, "", std::strerror(ENOSPC), {}},
      {"the value file cannot be written", {os::Write_Stage::Write, 100, EIO, "run.ADD"}, "", std::strerror(EIO), {}},
      {"the statistics file does not reach the disk", {os::Write_Stage::Sync, 0, EIO, "_Stat.ADD"}, "",
       std::strerror(EIO), {}},
      {"the recording cannot be put in place after its exports",
       {os::Write_Stage::Rename, 0, EACCES, ".BDD"},
       "",
       std::strerror(EACCES),
       {"run_Stat.ADD", "run.ADD"}},
  };
  // With this format a store produces all three files: the recording, the values and the
  // statistics.
  Q.Record_Format = 7;
  const Bytes Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Base + Memory_Bytes);
  // Copies entries 1 to 4, so Blocks[b - 1] belongs to Block_Info[b] in the comparison below.
  const std::vector<TBlock_Info> Blocks(&Q.Block_Info[1], &Q.Block_Info[1] + 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new directory for each case, since a case that puts files in place would spoil the old
    // contents for the next.
    Temp_Dir Here;
    for (const char* f : {"run.BDD", "run.ADD", "run_Stat.ADD"}) Here.Write(f, std::string("old ") + f);
    Q.Last_Used_Directory = Here.File(c.Directory);
    // Known values for the record pointer and the channel, set anew for each case, so that a store
    // that moves them and does not restore them is noticed.
    Q.Ptr_Mem_Pro = Slot(3, 4);
    Q.Current_Channel = 3;
    Questions.clear();
    Disk::TWrite_Failure Failure;
    {
      os::Set_Write_Fault(c.Fault);
      EXPECT_EQ(Disk::Record_Measure(false, &Failure), -1);
      // The fault stays set until it is replaced, so it is cleared straight after the call. The
      // check in between is a non-fatal EXPECT, which keeps this line reached even when it fails.
      os::Set_Write_Fault({});
    }
    EXPECT_EQ(Failure.Reason, c.Reason);
    EXPECT_EQ(Failure.Written, c.Written);
    // Exactly the three names: a temporary file left behind by the failed store would show up
    // here.
    EXPECT_EQ(Here.Entries(), (std::vector<std::string>{"run.ADD", "run.BDD", "run_Stat.ADD"}));
    for (const char* f : {"run.BDD", "run.ADD", "run_Stat.ADD"}) {
      const bool placed = std::find(c.Written.begin(), c.Written.end(), f) != c.Written.end();
      // A file must hold its old text if it was not placed, and must no longer hold it if it was.
      // Both directions are checked by the one comparison.
      EXPECT_EQ(Here.Read(f) == std::string("old ") + f, !placed) << f;
    }
    EXPECT_EQ(Bytes(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Base + Memory_Bytes), Memory);
    for (int b = 1; b <= 4; ++b) EXPECT_EQ(std::memcmp(&Q.Block_Info[b], &Blocks[b - 1], sizeof(TBlock_Info)), 0);
    EXPECT_EQ(Q.Ptr_Mem_Pro, Slot(3, 4));
    EXPECT_EQ(Q.Current_Channel, 3);
    EXPECT_TRUE(Questions.empty()) << "the writer itself asks nothing: its callers tell";
  }
}

// The store panel's and the trigger's writer tells the user, with the store
// path's message, and which files were written all the same.
TEST_F(Record_Measure_Test, The_Service_Tells_The_User_What_Failed) {
  Q.Record_Format = 7;
  Q.Last_Used_Directory = Dir.File("missing/sub");
  EXPECT_EQ(Disk::Record_Measure_Service(), -1);
  // One message only: nothing was written, so there is no list of files to report.
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Questions[0], (Asked_Question{"ERROR", "The data was not saved", std::strerror(ENOENT), "", "Continue"}));

  Questions.clear();
  Q.Last_Used_Directory = Dir.Path();
  // Only the last step fails, the placing of the recording, so both exports are already there and
  // the second message has to name them.
  os::Set_Write_Fault({os::Write_Stage::Rename, 0, ENOSPC, ".BDD"});
  EXPECT_EQ(Disk::Record_Measure_Service(), -1);
  os::Set_Write_Fault({});
  ASSERT_EQ(Questions.size(), 2u);
  EXPECT_EQ(Questions[0], (Asked_Question{"ERROR", "The data was not saved", std::strerror(ENOSPC), "", "Continue"}));
  EXPECT_EQ(Questions[1], (Asked_Question{"Warning", "These files were written all the same:", "run_Stat.ADD, run.ADD",
                                          "", "Continue"}));
  // No earlier recording exists in this directory, so the failed placing must leave none at all.
  EXPECT_FALSE(Dir.Exists("run.BDD"));
}

TEST_F(Record_Measure_Test, A_Damaged_Record_Length_Ends_Its_Block) {
  // A zero length in the middle of block 1: the records before it are written,
  // the walk neither loops nor reads past the block.
  const uint16_t zero = 0;
  // The first two bytes of a record are its length, by which the walk finds the next one.
  std::memcpy(Slot(1, 3), &zero, 2);
  EXPECT_EQ(Disk::Record_Measure(), 0);
  const Bytes f = Dir.Read_Bytes("run.BDD");
  const size_t records = f.size() - 31268 - Velocity_Depths().size();
  // Two records of block 1 come before the damaged one, and block 2 is still written in full with
  // its four: 2 + 4 = 6.
  EXPECT_EQ(records, static_cast<size_t>(6 * Record_Length));
}

TEST_F(Record_Measure_Test, Multiplexer_Writes_One_Depth_Block_Per_Channel_Cyclically) {
  // Channels 2, 5 and 9 in use; block 1 starts with channel 5. The
  // channels hold settings that the parameter computation accepts.
  Parameter::Read_Default_Parameters_Fct();
  for (int c = 1; c <= 10; ++c) Parameter::Write_Para_Fct(Q.Channels_Para_Fct, c);
  int32_t m = Bit_Words::Set_Bit(0, Bit_Words::Mpx_On_Bit);
  for (int c : {2, 5, 9}) m = Bit_Words::Set_Mpx_Channel_Used(m, c, true);
  Q.Mpx_Mode = m;
  const int channels[] = {5, 9, 2, 5, 9};
  // The channel is the third byte from the end of a record. The sequence goes round the used
  // channels from 5, so records 1 to 3 already cover all of them and 4 and 5 repeat.
  for (int i = 1; i <= 5; ++i) Slot(1, i)[Record_Length - 3] = static_cast<uint8_t>(channels[i - 1]);
  Mpx_Updates.clear();

  ASSERT_EQ(Disk::Record_Measure(), 0);

  const Bytes f = Dir.Read_Bytes("run.BDD");
  std::vector<int> Seen;
  size_t at = 31268;
  for (int k = 0; k < 3; ++k) {
    uint16_t L;
    std::memcpy(&L, f.data() + at, 2);
    // 16 bytes is a block without sub-blocks. A smaller length would make the offsets counted back
    // from its end fall outside the block.
    ASSERT_GE(L, 16);
    // Two bytes of length and two of count precede the first type byte.
    EXPECT_EQ(f[at + 4], Result_Block::Data_Type_Depth_mm_10);
    Seen.push_back(f[at + L - 3]);
    // Each block comes from the first record of its channel in block 1.
    uint32_t Stamp;
    std::memcpy(&Stamp, f.data() + at + L - 12, 4);
    // The records of block 1 carry stamps 10, 20, 30 and so on, so the k-th depth block must show
    // the stamp of record k + 1.
    EXPECT_EQ(Stamp, static_cast<uint32_t>(10 * (k + 1))) << k;
    at += L;
  }
  // The order starts from the channel of the first record and wraps after the highest used one,
  // rather than running 2, 5, 9.
  EXPECT_EQ(Seen, (std::vector<int>{5, 9, 2}));
  // Then the profile records: block 1's first.
  EXPECT_EQ(Bytes(f.begin() + static_cast<long>(at), f.begin() + static_cast<long>(at) + Record_Length), Record(1, 1));
  EXPECT_EQ(f.size(), at + 9u * Record_Length);
}

// Calls the block builder directly on hand-made records, so the type mapping is tested without a
// store. The values are chosen to hit rounding ties: the depths become 2, 5, 8, 10 and the
// velocities 0, 0, 2, halves going to the even neighbour.
TEST(Gate_Depth_Block, Maps_Each_Source_Type) {
  Engine_Test_Environment Env{{.Virtual_Time = false}};
  for (int i = 1; i <= 4; ++i) Q.Depths[i] = 0.25 * i;        // tenths 2.5, 5, 7.5, 10
  for (int i = 1; i <= 4; ++i) Q.MD_Depths[i] = 2.0 + i;  // only in 2D/3D
  for (int i = 1; i <= 3; ++i) Q.FFT_Velocities[i] = -1.5 + i;  // -0.5, 0.5, 1.5
  Q.Flow_Diameter = 254;
  Q.Acqui_IQ_Nb_Gates = 3;

  // A source record: sub-blocks of (type, byte count), end mark, trailer.
  auto source = [](const std::vector<std::pair<uint8_t, int>>& Subs) {
    Bytes r;
    Add16(r, 0);
    for (auto [t, n] : Subs) {
      Add16(r, static_cast<uint16_t>(n));
      r.push_back(t);
      // The content is filler. The expected values come from Q alone, and only the type and byte
      // count of a sub-block decide what is written for it.
      r.insert(r.end(), static_cast<size_t>(n), 0x5A);
    }
    Add16(r, 0);
    Add32(r, 1234);
    Add16(r, 7);
    r.push_back(0);
    r.push_back(1);
    r.push_back(0);
    r.push_back(4);
    Add16(r, 0);
    const auto L = static_cast<uint16_t>(r.size());
    std::memcpy(r.data(), &L, 2);
    std::memcpy(r.data() + r.size() - 2, &L, 2);
    return r;
  };
  auto expected = [](const std::vector<Sub_Block>& Subs) {
    Bytes b = Depth_Block(Subs, 1234, 7, 0, 4);
    // Depth_Block leaves this byte zero, while the source above has 1 there, which must be carried
    // over.
    b[b.size() - 5] = 1;  // sync status
    return b;
  };
  using namespace Result_Block;
  struct Case {
    const char* What;
    std::vector<std::pair<uint8_t, int>> Source;
    std::vector<Sub_Block> Written;
  };
  // The byte count gives the number of gates: 4 bytes are four gates at one byte each, but 8 bytes
  // are four at two. A flow rate has no gates and yields the single diameter 254. For IQ the 40
  // bytes are ignored, Acqui_IQ_Nb_Gates gives three gates, and the echo sub-block behind it is
  // not written.
  const std::vector<Case> cases = {
      {"one byte per gate", {{Data_Type_Velocity, 4}}, {{Data_Type_Depth_mm_10, {2, 5, 8, 10}}}},
      {"two bytes per gate", {{Data_Type_Velocity_mm_s_10, 8}, {Data_Type_Velocity_mm_s, 4}, {Data_Type_Frequency_Hz_10, 2},
                              {Data_Type_Angle_Deg_10, 6}},
       {{25, {2, 5, 8, 10}}, {25, {2, 5}}, {25, {2}}, {25, {2, 5, 8}}}},
      {"gate spectrum", {{Data_Type_Gate_FFT, 3}}, {{Data_Type_Velocity_mm_s, {0, 0, 2}}}},
      {"flow rate", {{Data_Type_Echo, 2}, {Data_Type_Flow_ml_min, 4}}, {{25, {2, 5}}, {Data_Type_Diameter_10, {254}}}},
      {"IQ ends the block", {{Data_Type_IQ, 40}, {Data_Type_Echo, 2}}, {{25, {2, 5, 8}}}},
  };
  for (const auto& c : cases) {
    const Bytes r = source(c.Source);
    EXPECT_EQ(Disk::Gate_Depth_Block(r.data()), expected(c.Written)) << c.What;
  }
  // Set after the loop because it changes the source of the depths for the later call: MD_Depths 3
  // and 4 give 30 and 40, where Depths would give 2 and 5.
  Q.Mpx_Mode = Bit_Words::Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit);
  const Bytes r = source({{Data_Type_Velocity, 2}});
  EXPECT_EQ(Disk::Gate_Depth_Block(r.data()), expected({{25, {30, 40}}})) << "2D/3D depths";
}

TEST(File_Type_Tests, By_The_First_Seven_Bytes_And_The_Extension) {
  Temp_Dir Dir;
  struct Case {
    std::string Name, Content;
    int32_t Binary, CDP, UFD;
  };
  // Both the first seven bytes and the extension must fit, and the case of the extension does not
  // matter. "UFD_RYN" has just the seven bytes and is accepted, while "BINQUO" is one short and
  // gives -1. The explicit length of 8 keeps the bytes after the embedded zero, which would
  // otherwise be cut from the content.
  const Case cases[] = {
      {"a.bdd", "BINQUORV6.07.3\r\n", 20, -1, -1},
      {"b.BDD", "BINQUORV6.07.3\r\n", 20, -1, -1},
      {"c.Bdd", "BIQQUORV6.07.3\r\n", 21, -1, -1},
      {"d.bdd", "BINPLENV4.00.1\r\n", 10, -1, -1},
      {"e.add", "BINQUORV6.07.3\r\n", -1, -1, -1},
      {"f.cdp", "CDPFILEV6.07.3", -1, 0, -1},
      {"g.ufd", "UFD_RYN", -1, -1, 1},
      {"h.UFD", "UFDQUORV6.07.3\r\n", -1, -1, 2},
      {"i.bdd", "BINQUO", -1, -1, -1},
      {"j.bdd", std::string("BIN\0QUOR", 8), -1, -1, -1},
      {"k.bdd", "", -1, -1, -1},
      {"l.bdd", "XINQUORV6.07.3", -1, -1, -1},
  };
  // Each file is shown to all three checks, so every one of them must also refuse the kinds that
  // belong to the others.
  for (const auto& c : cases) {
    Dir.Write(c.Name, c.Content);
    EXPECT_EQ(Disk_uti::Is_A_Ryn_Binary_File(Dir.File(c.Name)), c.Binary) << c.Name;
    EXPECT_EQ(Disk_uti::Is_A_CDP_File(Dir.File(c.Name)), c.CDP) << c.Name;
    EXPECT_EQ(Disk_uti::Is_A_Ryn_UFD_File(Dir.File(c.Name)), c.UFD) << c.Name;
  }
  // A file that does not exist gives the same -1 as one of an unknown kind, so callers cannot tell
  // the two apart by the result.
  for (const char* missing : {"none.bdd", "none.cdp", "none.ufd"}) {
    EXPECT_EQ(Disk_uti::Is_A_Ryn_Binary_File(Dir.File(missing)), -1);
    EXPECT_EQ(Disk_uti::Is_A_CDP_File(Dir.File(missing)), -1);
    EXPECT_EQ(Disk_uti::Is_A_Ryn_UFD_File(Dir.File(missing)), -1);
  }
}

}  // namespace
}  // namespace quor_test
