/*
 * Loads a measurement file into the program's shared state. Read_Measure identifies the file, has
 * one of the previous generation converted into another file first, and hands over to
 * Read_Current. That reads the header into a local copy, lifts the parameter vectors step by step
 * to the current form (Ladder), looks at the first record, and then overwrites the header,
 * settings and file description. For a whole read the records go into the profile memory, are
 * checked there for framing and channel numbers, and are then indexed by Cine_Block_Init, which
 * needs a run of whole records. Reformat_For_Flow_Rate is a separate path that reads the file
 * again and rebuilds the memory with a computed flow value in each record.
 */
#include "datafiles/Disk_Read.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <ctime>
#include <numbers>
#include <span>
#include <utility>

#include "datafiles/Disk_RynB.h"
#include "datafiles/Disk_UFD.h"
#include "engine/Bit_Words.h"
#include "engine/Compute.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Release.h"
#include "engine/Result_Block.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Buffered_File.h"
#include "platform/os/Exceptions.h"

namespace Disk {

// This text and the four values after it describe the file the user chose: after a conversion
// Read_Measure puts the source file's values back over those of the converted copy.
std::string File_Type_Text;
std::string File_Version_Text;
int32_t Val_Version = 0;
int64_t File_Size_In_Bytes = 0;
std::string File_Time_And_Date;
// Bytes of records behind the header and the depth blocks; for a file up to 1.02.1 read with its
// records, the size after re-formatting, not the size on disk.
int64_t Nb_Bytes_of_Data_In_File = 0;
int32_t Cine_Measured_Data = 0;
int32_t Nb_Channels_On_File = 0;
// Holds each channel once. A whole read lists them in order of first appearance, so the front one
// is the channel of the first record.
std::vector<int32_t> Cine_Channels;
// -1 while no damage is known; otherwise the number of records kept in front of the damage, which
// may be 0.
int64_t Damaged_After_Record = -1;
bool Has_Profile = false;
// Slot 113 of each channel as the file gave it (index 0 is channel 1), saved by a whole read so
// that later changes to the settings do not lose it.
std::array<int32_t, Nb_Channels> Recording_Aliasing_Ctrl_1{};
std::string Info_RynB_Version;

// Keeps the list, both counters and the combo box in step. The list is taken by value because
// Read_Current passes Cine_Channels itself: the copy is complete before the member is replaced.
void Set_Cine_Channels(std::vector<int32_t> Channels) {
  Cine_Channels = std::move(Channels);
  Nb_Channels_On_File = static_cast<int32_t>(Cine_Channels.size());
  Q.Nb_Channels_On_File = Nb_Channels_On_File;
  Main_Window_Services().Fill_Combo_Cine_Channel(Cine_Channels);
}

}  // namespace Disk

namespace Disk_uti {

namespace {

constexpr int32_t Slots = 256;
// Records of files up to 1.02.1: length, values, 12 bytes.
constexpr int32_t V1_Min_Record = 14;

// Copied bytewise because records have odd lengths as well as even ones, so a field may lie at an
// odd address. The bytes are taken in the machine's order, which has to be little-endian like the
// file.
uint16_t Get16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void Put16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// Channel counts from 1, s from 0: channel 2, slot 31 is entry 256 + 31 = 287.
int32_t& Slot(Disk::TRyn_File_Header& H, int32_t Channel, int32_t s) {
  return H.Channels_Para_Fct[Slots * (Channel - 1) + s];
}
template <typename F>
void Every_Channel(F f) {
  for (int32_t c = 1; c <= Nb_Channels; ++c) f(c);
}

// The 2D/3D probe indices of the older catalogue, in the current one.
int32_t Renumbered_Probe(int32_t v) {
  // 0 becomes 2 and 12 becomes 14; the cases below move single values, and the rest, 15 among
  // them, stay. It must run once per vector: a second pass would turn that 2 into 4.
  if (v >= 0 && v <= 12) return v + 2;
  switch (v) {
    case 13: return 16;
    case 14: return 18;
    case 16: return 0;
    case 17: return 1;
    default: return v;
  }
}

// The first step a file of this version still needs; the later ones follow from there. 5011 starts
// at step 15 and also gets 16, while 6034 gets step 16 alone.
int32_t First_Step(int32_t Version) {
  struct Entry {
    int32_t Step;
    std::initializer_list<int32_t> Versions;
  };
  static const Entry entries[] = {
      {1, {1011, 1012}}, {2, {1021}}, {3, {1031}}, {4, {1041}}, {5, {1051}}, {6, {1061, 1062, 1063, 1071}},
      {7, {2001}}, {8, {2011}}, {9, {2021, 2031, 2041}}, {10, {3011}}, {11, {3021}},
      {12, {3031, 3032, 4001, 4002, 4003}}, {13, {4011, 4012, 4021}}, {14, {4031, 4032, 4033, 4034}},
      {15, {5001, 5011, 5021}}, {16, {6001, 6011, 6021, 6031, 6032, 6033, 6034}},
  };
  for (const auto& e : entries)
    if (std::find(e.Versions.begin(), e.Versions.end(), Version) != e.Versions.end()) return e.Step;
  // A version that is not listed gets no step at all, so a new file form that needs conversion has
  // to be entered in the table.
  return 0;
}

}  // namespace

// Brings the vectors from the form of Version to the current one. The steps must run in order and
// once: later ones rework what earlier ones set (slot 79 is set to 20 in step 6 and becomes 2000
// in step 12). V1_Measured_Data is written in step 2 only, so a caller's start value survives for
// files later than 1.02.1.
void Ladder(Disk::TRyn_File_Header& H, int32_t Version, int32_t* V1_Measured_Data) {
  const int32_t first = First_Step(Version);
  if (first == 0) return;
  // The release in force may stop before the current form.
  const int32_t last = std::min(Release().Last_Ladder_Step, 16);
  for (int32_t step = first; step <= last; ++step) {
    switch (step) {
      case 1:
        // These two go into Q and not into the header; steps 2 and 11 also set values in Q besides
        // the slots.
        Q.Show_Cursors = false;
        Q.Show_Cursors_Stat = false;
        Slot(H, 1, 54) = 4;
        Slot(H, 1, 55) = 0;
        break;
      case 2: {
        // The measuring mode is renumbered: 10 to 30, 11 to 31, 256 to 29, 257 to 28; others stay.
        int32_t& m = Slot(H, 1, 31);
        if (m == 10) m = 30;
        else if (m == 11) m = 31;
        else if (m == 256) m = 29;
        else if (m == 257) m = 28;
        Q.Prf_Periode_us_Sweep_Range = 10;
        Q.Prf_Periode_us_Sweep_Time = 1000;
        Slot(H, 1, 58) = 128;
        Slot(H, 1, 59) = 1;
        Slot(H, 1, 61) = 1000;
        // Handed out after the renumbering, because Reformat_Data_V1 chooses the record layout by
        // the new numbers.
        if (V1_Measured_Data != nullptr) *V1_Measured_Data = m;
        break;  // the records are re-formatted by the reader
      }
      case 3:
        // Each vector moves down by one slot: slot 1 goes to slot 0, and slot 255 keeps its value.
        // Steps 1 and 2 therefore count slots as they were before the move, the later steps as
        // they are after it. memmove is needed since the two ranges overlap.
        Every_Channel([&](int32_t c) {
          int32_t* v = &Slot(H, c, 0);
          std::memmove(v, v + 1, sizeof(int32_t) * (Slots - 1));
        });
        break;
      case 4:
        // Channel 1 alone is enough here as in the other steps up to 5: for these versions
        // Load_Header copies channel 1's vector over the other nine after the ladder.
        Slot(H, 1, 41) = 20;
        Slot(H, 1, 42) = 40;
        break;
      case 5:
        Slot(H, 1, 62) = 300;
        Slot(H, 1, 43) = 1;
        break;
      case 6:
        // All channels get the same defaults. Some are starting values for later steps: slots 63
        // and 64 are renumbered in step 15, slots 79 and 80 are scaled in step 12.
        Every_Channel([&](int32_t c) {
          Slot(H, c, 29) = 0x280C0600;
          Slot(H, c, 39) = 0;
          Slot(H, c, 52) = 65552;
          Slot(H, c, 53) = 1;
          Slot(H, c, 33) = 32000;
          Slot(H, c, 63) = 7;
          Slot(H, c, 64) = 8;
          Slot(H, c, 65) = 200;
          Slot(H, c, 66) = 70;
          for (int s = 67; s <= 69; ++s) Slot(H, c, s) = 2000;
          for (int s = 70; s <= 72; ++s) Slot(H, c, s) = 0;
          for (int s = 73; s <= 75; ++s) Slot(H, c, s) = 3141;
          for (int s = 76; s <= 78; ++s) Slot(H, c, s) = 2048;
          Slot(H, c, 79) = 20;
          Slot(H, c, 80) = 100;
          Slot(H, c, 81) = 1000;
          Slot(H, c, 82) = 600;
          Slot(H, c, 83) = 1;
          Slot(H, c, 84) = 0;
          Slot(H, c, 85) = 150;
        });
        break;
      case 7: Every_Channel([&](int32_t c) { Slot(H, c, 29) = 0x280C0600; }); break;
      case 8:
        Every_Channel([&](int32_t c) {
          Slot(H, c, 29) = 0x280C0600;
          Slot(H, c, 86) = 1000;
          Slot(H, c, 87) = 1000;
          Slot(H, c, 88) = 1000;
          Slot(H, c, 89) = 4;
        });
        break;
      case 9:
        Every_Channel([&](int32_t c) {
          Slot(H, c, 90) = 128;
          Slot(H, c, 91) = 1;
          Slot(H, c, 92) = 1;
        });
        // Slots 94 to 97 of channel 1 become 20, 30, 40 and 50.
        for (int i = 0; i < 4; ++i) Slot(H, 1, 94 + i) = 20 + 10 * i;
        break;
      case 10: {
        // Bit 2 of channel 1's slot 52 decides for all ten channels, so it is read once before the
        // loop.
        const bool md = (Slot(H, 1, 52) & 4) != 0;
        Every_Channel([&](int32_t c) {
          if (md) Slot(H, c, 1) = 0;
          Slot(H, c, 60) = 0;
          Slot(H, c, 98) = 1000;
          Slot(H, c, 99) = 1000;
          Slot(H, c, 100) = 100;
          Slot(H, c, 101) = 100;
          Slot(H, c, 102) = 60;
          Slot(H, c, 103) = -80;
          Slot(H, c, 104) = 10000;
          Slot(H, c, 105) = 0;
          Slot(H, c, 106) = 1000;
          for (int s = 107; s <= 109; ++s) Slot(H, c, s) = 0;
          Slot(H, c, 110) = 50;
        });
        break;
      }
      case 11:
        // Q and the slots get the same pair of values, so the live settings and the vectors agree.
        Q.Aliasing_Ctrl_1 = 0x07081430;
        Q.Aliasing_Ctrl_2 = 0x02320082;
        Every_Channel([&](int32_t c) {
          Slot(H, c, 84) = 0;
          Slot(H, c, 111) = 0;
          Slot(H, c, 112) = 10;
          Slot(H, c, 113) = Q.Aliasing_Ctrl_1;
          Slot(H, c, 114) = Q.Aliasing_Ctrl_2;
        });
        break;
      case 12:
        Every_Channel([&](int32_t c) {
          // 20 becomes 2000. The product is formed in 64 bits, so a large value from a file does
          // not overflow a signed 32-bit multiplication.
          Slot(H, c, 79) = static_cast<int32_t>(static_cast<int64_t>(Slot(H, c, 79)) * 100);
          Slot(H, c, 80) = static_cast<int32_t>(static_cast<int64_t>(Slot(H, c, 80)) * 100);
          Slot(H, c, 86) = 1;
          Slot(H, c, 87) = 50;
          // The sign is reversed: the -80 of step 10 becomes 80. Widening first matters for the
          // lowest 32-bit value, whose negation does not fit in 32 bits.
          Slot(H, c, 103) = static_cast<int32_t>(-static_cast<int64_t>(Slot(H, c, 103)));
        });
        break;
      case 13:
        Every_Channel([&](int32_t c) {
          Slot(H, c, 115) = 3000;
          Slot(H, c, 116) = 0;
          Slot(H, c, 117) = 1500;
          Slot(H, c, 118) = 0;
        });
        break;
      case 14:
        Every_Channel([&](int32_t c) {
          Slot(H, c, 119) = 100;
          Slot(H, c, 120) = 34;
          Slot(H, c, 121) = 0x10A8B508;
          Slot(H, c, 122) = 0x0101FFFF;
          // Besides the new slots, step 14 replaces two values of earlier steps: slot 60 goes from
          // the 0 of step 10 to 1, slot 88 from the 1000 of step 8 to 20.
          Slot(H, c, 60) = 1;
          Slot(H, c, 88) = 20;
        });
        break;
      case 15:
        Every_Channel([&](int32_t c) {
          Slot(H, c, 123) = 32;
          // The 7 and 8 that step 6 puts in these slots come out as 9 and 10.
          Slot(H, c, 63) = Renumbered_Probe(Slot(H, c, 63));
          Slot(H, c, 64) = Renumbered_Probe(Slot(H, c, 64));
        });
        break;
      case 16:
        Every_Channel([&](int32_t c) {
          // 300 becomes 3000. A value too large for 32 bits after the multiplication stays at the
          // limit instead of wrapping to the other sign.
          Slot(H, c, 62) = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(Slot(H, c, 62)) * 10,
                                                                    INT32_MIN, INT32_MAX));
        });
        break;
      default: break;
    }
  }
}

namespace {

// The data type of a V1 record's first curve, by the file's measuring mode.
uint8_t V1_Data_Type(int32_t Measured_Data) {
  switch (Measured_Data) {
    case 1: case 4: case 38: return 1;
    case 2: case 39: return 2;
    case 3: return 3;
    default: return 0;
  }
}

}  // namespace

// Works on the shared header in place, which must still be in the form of Val_Version. The version
// is not raised afterwards, so a second call would scale and renumber the same slots again.
void RynC_Update_To_Current_Version() { Ladder(Disk::Ryn_File_Header, Disk::Val_Version, nullptr); }

// Measures the run of whole records at the start of Data. A record counts when its length is at
// least Min_Length, fits in what is left, and is repeated in its last two bytes. With lengths 100,
// 100 and then 0, the result is 200 and Records is 2. Min_Length must be at least 2, or the walk
// could stand still or read in front of the record.
int64_t Valid_Records_Bytes(const uint8_t* Data, int64_t Size, int32_t Min_Length, int64_t& Records) {
  Records = 0;
  int64_t pos = 0;
  while (Size - pos >= 2) {
    const int32_t L = Get16(Data + pos);
    if (L < Min_Length || L > Size - pos || Get16(Data + pos + L - 2) != L) break;
    pos += L;
    ++Records;
  }
  return pos;
}

// Turns the oldest records (length, bare values, 12 bytes) into framed ones with typed sub-blocks,
// an end mark, a trailer and the closing length. It stops at the first record that does not fit;
// the caller learns how far it came from Records. An empty result means not even the first one was
// usable.
std::vector<uint8_t> Reformat_Data_V1(const uint8_t* Old, int64_t Size, int32_t Measured_Data, int64_t& Records) {
  std::vector<uint8_t> New;
  Records = 0;
  int64_t pos = 0;
  const bool Two = Measured_Data == 30 || Measured_Data == 31;
  Uti::TMicrosecond_Stamps Stamps;
  while (Size - pos >= 2) {
    const int32_t L = Get16(Old + pos);
    if (L < V1_Min_Record || L > Size - pos) break;
    const uint8_t* r = Old + pos;
    // The 14 bytes are the length word and the 12 bytes after the values.
    const int32_t Values = L - 14;
    // Two curves share the values; from mode 32 on only the first curve is kept.
    const int32_t n = Measured_Data >= 30 ? Values / 2 : Values;
    // For L = 114 there are 100 value bytes. Mode 30 gives two curves of 50 and a new length of
    // 2+3+50+3+50+2+12 = 122; mode 1 gives one curve of 100 and 2+3+100+2+12 = 119.
    const int32_t NL = Two ? 2 + 3 + n + 3 + n + 2 + 12 : 2 + 3 + n + 2 + 12;
    if (NL > static_cast<int32_t>(Result_Block::Max_Record_Length)) break;
    const size_t at = New.size();
    New.resize(at + static_cast<size_t>(NL), 0);
    // Taken again for each record, because the resize may have moved the buffer.
    uint8_t* w = New.data() + at;
    Put16(w, static_cast<uint16_t>(NL));
    Put16(w + 2, static_cast<uint16_t>(n));
    w[4] = V1_Data_Type(Measured_Data);
    std::memcpy(w + 5, r + 2, static_cast<size_t>(n));
    uint8_t* q = w + 5 + n;
    if (Two) {
      Put16(q, static_cast<uint16_t>(n));
      q[2] = Measured_Data == 30 ? 1 : 2;
      std::memcpy(q + 3, r + 2 + n, static_cast<size_t>(n));
      q += 3 + n;
    }
    Put16(q, 0);
    uint32_t stamp;
    std::memcpy(&stamp, r + 2 + Values, 4);
    // The stamp stands directly behind the values. One converter serves the whole file and must
    // meet the stamps in record order, once each.
    stamp = Stamps.Next(stamp);
    std::memcpy(q + 2, &stamp, 4);
    // The old tail keeps the block in byte 8 and the channel in byte 9, one byte each; the new
    // trailer has a 16-bit block and the channel right before the closing length.
    Put16(q + 6, r[2 + Values + 8]);  // block
    q[8] = 0;
    q[9] = 0;
    q[10] = 0;
    q[11] = r[2 + Values + 9];  // channel
    Put16(q + 12, static_cast<uint16_t>(NL));
    pos += L;
    ++Records;
  }
  return New;
}

// Builds the block table from the first Used bytes of the profile memory and sets replay to the
// first record. A new block starts wherever the stored block number changes, so file numbers 3, 3,
// 7, 3 become blocks 1, 1, 2, 3. The closing length copy is not looked at here: callers pass
// records already checked or built by themselves. With no memory the table is empty and the
// counters are 0.
void Cine_Block_Init(int64_t Used) {
  uint8_t* Base = Q.Ptr_Mem_Pro_Base;
  for (int32_t b = 1; b <= Nb_Blocks_Max; ++b) Q.Block_Info[b] = TBlock_Info{};
  int32_t Blocks = 0;
  int32_t Records = 0;
  int32_t In_Block = 0;
  // No 16-bit number equals -1, so the first record opens block 1 whatever number it carries.
  int32_t File_Block = -1;
  int64_t pos = 0;
  while (Base != nullptr && Used - pos >= Result_Block::Record_Frame) {
    uint8_t* p = Base + pos;
    const int32_t L = Get16(p);
    if (L < Result_Block::Record_Frame || L > Used - pos) break;
    // Has to be read before the record is renumbered below, since the comparison is between
    // numbers as the file gave them.
    const int32_t Number = Uti::Get_No_Block_In_Profile(p);
    if (Number != File_Block) {
      // The table holds no more blocks: the recording ends here.
      if (Blocks == Nb_Blocks_Opened_Max) break;
      if (Blocks > 0) {
        Q.Block_Info[Blocks].Nb_Profiles = In_Block;
        // End_Address is the block's last byte, not the one after it.
        Q.Block_Info[Blocks].End_Address = p - 1;
      }
      ++Blocks;
      File_Block = Number;
      In_Block = 0;
      TBlock_Info& b = Q.Block_Info[Blocks];
      b.Start_Address = p;
      b.No_Start_Profile = Records + 1;
    }
    // Blocks numbered in order of appearance, also in the records.
    Put16(p + L - Result_Block::Trailer_Block, static_cast<uint16_t>(Blocks));
    ++Records;
    ++In_Block;
    pos += L;
  }
  // The last block is closed here, as no following block does it. pos is the end of the last
  // record taken, also when the walk broke off early.
  if (Blocks > 0) {
    Q.Block_Info[Blocks].Nb_Profiles = In_Block;
    Q.Block_Info[Blocks].End_Address = Base + pos - 1;
  }
  Q.Block_Buffer_Profile_Full = true;
  Q.Nb_Profiles_Max = Records;
  Q.Nb_Blocks_On_File = Blocks;
  Q.No_Block = 1;
  Q.No_Profile = 1;
  Q.No_Profile_In_Block = 1;
  Q.Ptr_Mem_Pro = Base;
  Q.Ptr_Mem_Pro_Search_Arte = Q.Mem_Pro_Search_Arte.empty() ? nullptr : Q.Mem_Pro_Search_Arte.data();
  Q.Nb_Profiles_In_Search_Arte = 0;
}

// Rebuilds the profile memory from the file on disk: each record keeps its first curve and gains
// the flow rate computed from it. The recording must have been loaded before, as the velocity
// scale, offset and gate count are taken from Q. Returns 0 or an error code.
int32_t Reformat_For_Flow_Rate() {
  const std::string Name = Uti::Make_Path_And_File_Name(Q.Last_Used_Directory, Q.Last_Used_FileName) + ".bdd";
  os::Buffered_Reader F;
  try {
    F.Open(Name);
    const int64_t Size = F.Size();
    if (Size < Disk::Header_Bytes) return Err_File_Open;
    uint8_t Id[Disk::Identifier_Bytes];
    F.Read(Id, sizeof Id);
    // The identifier is seven characters of type and a "V", so the version text starts at byte 8.
    // No ladder is run here, and versions below 6000 are refused.
    if (Uti::ValVersion(std::string(reinterpret_cast<const char*>(Id) + 8, 6)) < 6000) return Err_File_Open;
    // Past the header and the depth blocks.
    int64_t pos = Disk::Header_Bytes;
    while (Size - pos >= Result_Block::Record_Frame) {
      F.Seek(pos);
      const int32_t L = F.Read<uint16_t>();
      // A depth block is recognised by the type of its first sub-block; the first record with
      // another type starts the profiles.
      if (F.Read<uint16_t>() == 0 || F.Read<uint8_t>() != Result_Block::Data_Type_Depth_mm_10) break;
      if (L < Result_Block::Record_Frame || L > Size - pos) return Err_File_Open;
      pos += L;
    }
    const int64_t Data = Size - pos;
    Disk::Nb_Bytes_of_Data_In_File = Data;
    std::vector<uint8_t> Old(static_cast<size_t>(Data));
    F.Seek(pos);
    F.Read(Old.data(), Data);
    F.Close();
    int64_t Records = 0;
    if (Valid_Records_Bytes(Old.data(), Data, Result_Block::Record_Frame, Records) == 0) return Err_File_Open;
    const int32_t L = Get16(Old.data());
    const int32_t n = Get16(Old.data() + 2);
    // The first record's layout is applied to all the records taken, so its first curve, end mark
    // and trailer must fit within L.
    if (n == 0 || 2 + Result_Block::Sub_Block_Header + n + 2 + Result_Block::Trailer_Bytes > L) return Err_File_Open;
    // Records of the first one's length only.
    int64_t Count = 0;
    while (Count < Records && Get16(Old.data() + Count * L) == L) ++Count;

    const int32_t Channel = Uti::Get_Mpx_No_Channel_In_Profile(Old.data());
    if (Channel >= 1 && Channel <= Nb_Channels) Q.Channels_Para_Fct[Slots * (Channel - 1) + 31] = 36;
    Q.Cursor_On_Gate[1] = 1;
    Q.Cursor_On_Gate[2] = Q.Nb_Gates;
    // 26 is the length word (2), the curve's header (3), the flow sub-block (3 + 4), the end mark
    // (2) and the trailer with the closing length (12). A curve of 100 bytes gives records of 126.
    const int32_t NL = n + 26;
    // Asked for only now, when the file has been read and checked: the source records are in Old,
    // so the memory may be replaced.
    if (Uti::Allocate_memory(Count * NL) != 0) return Err_File_Memory;
    uint8_t* w = Q.Ptr_Mem_Pro_Base;
    for (int64_t r = 0; r < Count; ++r, w += NL) {
      const uint8_t* o = Old.data() + r * L;
      Put16(w, static_cast<uint16_t>(NL));
      std::memcpy(w + 2, o + 2, static_cast<size_t>(Result_Block::Sub_Block_Header + n));
      uint8_t* q = w + 2 + Result_Block::Sub_Block_Header + n;
      // Gates count from 1 and the values start at byte 5 of the record, hence o[4 + g].
      for (int32_t g = 1; g <= std::min<int32_t>(n, static_cast<int32_t>(Q.Quor_Curves[1].Y.size())); ++g)
        Q.Quor_Curves[1].Y[g] = Compute::Byte_To_Velocity(o[4 + g], Q.Velocity_Offset, Q.Coded_Value_To_Velocity);
      Compute::Compute_Flow_Rate(1);
      // Limited before the conversion, because converting a double outside the 32-bit range to an
      // integer is undefined.
      const int32_t Flow = static_cast<int32_t>(std::clamp(std::nearbyint(Q.Flow_Rate_ml_min), -2147483648.0, 2147483647.0));
      Put16(q, 4);
      q[2] = Result_Block::Data_Type_Flow_ml_min;
      std::memcpy(q + 3, &Flow, 4);
      q += 7;
      Put16(q, 0);
      // Stamp, block and channel are taken over as they stand; the closing length is left out,
      // since the new record has its own.
      std::memcpy(q + 2, o + L - Result_Block::Trailer_Bytes, Result_Block::Trailer_Bytes - 2);
      Put16(q + 12, static_cast<uint16_t>(NL));
    }
    Cine_Block_Init(Count * NL);
    return 0;
  } catch (const EIn_Out_Error& e) {
    // All file reading comes before the allocation, so a read error leaves the recording in the
    // profile memory as it was.
    Info::Err_Log(0, std::string("Reformat_For_Flow_Rate: ") + e.what());
    return Err_File_Open;
  }
}

}  // namespace Disk_uti


namespace Disk {

namespace {

constexpr int32_t Slots = 256;
constexpr int32_t Slot_Aliasing_Ctrl_1 = 113;
// 548 bytes up to the vectors, one vector of 1024 bytes, 800 bytes that are skipped, and 20480
// bytes of TGC.
constexpr int64_t Old_Header_Bytes = 22852;

// Stops at the first zero byte or after n characters, so a short or unfilled field gives a shorter
// text.
std::string Text_Of(const uint8_t* p, int n) {
  std::string s;
  for (int i = 0; i < n && p[i] != 0; ++i) s.push_back(static_cast<char>(p[i]));
  return s;
}

void Show_Wait(const std::string& Text) {
  if (Q.Batch_Process_In_Progress) return;
  auto& W = Main_Window_Services();
  W.Set_Caption("Lbl_Pnl_Wait_Info", Text);
  const int32_t w = W.Get_Width("Lbl_Pnl_Wait_Info");
  // The panel is one and a half times as wide as its text, with a quarter on each side: a text of
  // 200 gives a panel of 300 with the label at 50.
  W.Set_Width("Pnl_Wait_Info", w * 3 / 2);
  W.Set_Left("Lbl_Pnl_Wait_Info", w / 4);
  W.Bring_To_Front("Pnl_Wait_Info");
  W.Set_Visible("Pnl_Wait_Info", true);
  // Lets the panel be drawn before the read that follows keeps the program busy.
  W.Process_Messages();
}
void Hide_Wait() { Main_Window_Services().Set_Visible("Pnl_Wait_Info", false); }

// Damage is not an error result: the user is told, and the read goes on with the Records in front
// of it.
void Tell_Damaged(int64_t Records) {
  Damaged_After_Record = Records;
  const std::string where = "The file is damaged after record " + std::to_string(Records);
  Info::Err_Log(0, "Read_Measure: " + Q.Last_Used_FileName + ": " + where);
  Info::Show_Info("Error", where, "The records before it are read", "", "Continue");
}

// What a checked file gives before anything in the program changes.
struct TLoaded {
  TRyn_File_Header H{};
  // Where the first profile record starts in the file, behind the header and the depth blocks.
  int64_t Data_Offset = 0;
  int64_t Data_Bytes = 0;
  bool V1 = false;
  bool V1_Raw = false;           // records of a file up to 1.02.1 left as they are (settings only)
  std::vector<uint8_t> V1_Data;  // the re-formatted records of a file up to 1.02.1
  // The converter stopped before the end of the old data. It needs its own flag because Data_Bytes
  // then holds the converted size, which shows no gap.
  bool V1_Damaged = false;
  int64_t V1_Records = 0;
};

// A file's channel vectors, after the ladder, in the form the program works
// with (the release in force may write them in another).
void Vectors_From_File(TRyn_File_Header& H) {
  // Without a conversion function the vectors are used as the ladder left them.
  if (Release().Vector_From_File == nullptr) return;
  for (int32_t c = 1; c <= Nb_Channels; ++c)
    Release().Vector_From_File(std::span<int32_t>(H.Channels_Para_Fct + Slots * (c - 1), Slots));
}

// Reads and checks the header and the depth blocks, and runs the ladder on
// the copy: 0, or Err_File_Cut for a file that ends inside them.
int32_t Load_Header(os::Buffered_Reader& F, TLoaded& D, int32_t Mode, int32_t Version) {
  const int64_t Size = F.Size();
  if (Version <= 2000) {
    if (Size < Old_Header_Bytes) return Err_File_Cut;
    F.Seek(0);
    // The first 548 bytes (identifier, comment, signature) lie as in the current header. Behind
    // them the old form has a single vector, so the rest is read piece by piece.
    F.Read(&D.H, 548);
    F.Read(D.H.Channels_Para_Fct, Slots * 4);
    F.Seek(548 + Slots * 4 + 800);
    F.Read(D.H.Channels_Tgc, Tgc_Bytes);
    D.Data_Offset = Old_Header_Bytes;
    D.Data_Bytes = Size - Old_Header_Bytes;
    // Stays -1 unless the ladder passes step 2, and so also tells whether the records are still in
    // the oldest form.
    int32_t V1_Mode = -1;
    Disk_uti::Ladder(D.H, Version, &V1_Mode);
    // The file holds one vector, and it serves all ten channels. The copy comes after the ladder,
    // whose early steps fill in channel 1 only.
    for (int32_t c = 2; c <= Nb_Channels; ++c)
      std::memcpy(D.H.Channels_Para_Fct + Slots * (c - 1), D.H.Channels_Para_Fct, Slots * 4);
    D.V1_Raw = V1_Mode >= 0 && Mode == -1;
    Vectors_From_File(D.H);
    if (V1_Mode >= 0 && Mode != -1) {
      // The oldest records are re-formatted in memory: nothing is written.
      std::vector<uint8_t> Old(static_cast<size_t>(D.Data_Bytes));
      F.Seek(D.Data_Offset);
      F.Read(Old.data(), D.Data_Bytes);
      D.V1 = true;
      D.V1_Data = Disk_uti::Reformat_Data_V1(Old.data(), D.Data_Bytes, V1_Mode, D.V1_Records);
      // Walks the old lengths over as many records as were converted, to see where the converter
      // stopped. Three records of 114 bytes in 350 bytes of data give 342, so the file counts as
      // damaged.
      int64_t taken = 0;
      int64_t whole = 0;
      while (D.Data_Bytes - taken >= 2) {
        const uint16_t L = static_cast<uint16_t>(Old[taken] | (Old[taken + 1] << 8));
        if (whole == D.V1_Records) break;
        taken += L;
        ++whole;
      }
      D.V1_Damaged = taken != D.Data_Bytes;
      D.Data_Bytes = static_cast<int64_t>(D.V1_Data.size());
    }
    return 0;
  }
  if (Size < Header_Bytes) return Err_File_Cut;
  F.Seek(0);
  F.Read(&D.H, Header_Bytes);
  int64_t Sum = 0;
  // Depth blocks are looked for only above version 3000; in earlier files the records follow the
  // header directly.
  if (Version > 3000) {
    while (Size - (Header_Bytes + Sum) >= Result_Block::Record_Frame) {
      F.Seek(Header_Bytes + Sum);
      const int32_t L = F.Read<uint16_t>();
      if (F.Read<uint16_t>() == 0 || F.Read<uint8_t>() != Result_Block::Data_Type_Depth_mm_10) break;
      // A depth block that does not lie whole in the file: the file is cut.
      if (L < Result_Block::Record_Frame || L > Size - (Header_Bytes + Sum)) return Err_File_Cut;
      Sum += L;
    }
  }
  D.Data_Offset = Header_Bytes + Sum;
  D.Data_Bytes = Size - D.Data_Offset;
  Disk_uti::Ladder(D.H, Version, nullptr);
  Vectors_From_File(D.H);
  return 0;
}

// The channel a file's slot 83 names, 1 when it names none.
int32_t Channel_Of_Slot(int32_t v) { return v >= 1 && v <= Nb_Channels ? v : 1; }

// Makes the loaded header the program's own. Each vector is checked and repaired first, so that Q
// receives the repaired values; the settings shared by all channels are then taken from channel
// 1's vector.
void Take_Over_Header(TLoaded& D) {
  Ryn_File_Header = D.H;
  std::array<std::vector<std::string>, Nb_Channels> Repaired;
  for (int32_t c = 1; c <= Nb_Channels; ++c)
    Parameter::Guard_Para_Vector(std::span<int32_t>(Ryn_File_Header.Channels_Para_Fct + Slots * (c - 1), Slots),
                                 "Read_Measure", c, Repaired[c - 1]);
  std::memcpy(Q.Channels_Para_Fct.data(), Ryn_File_Header.Channels_Para_Fct, sizeof Ryn_File_Header.Channels_Para_Fct);
  std::memcpy(Q.Channels_Tgc.data(), Ryn_File_Header.Channels_Tgc, sizeof Ryn_File_Header.Channels_Tgc);
  // 510 bytes of text: the CR LF after them stays out of the memo.
  Main_Window_Services().Set_Caption("Memo_Comments",
                                     Uti::ByteArray_To_String(Ryn_File_Header.Comments, 0, Comment_Text_Bytes));
  Q.Mpx_Mode = Parameter::Read_Para_Mpx_Mode(1);
  Q.Mpx_Nb_Sequences = Parameter::Read_Para_Mpx_Nb_sequences(1);
  Q.Trigger_Mode = Parameter::Read_Para_Trigger_Mode(1);
  Q.Pre_Trigger_Nb_Profiles = Parameter::Read_Para_Pre_Trigger_Nb_Profiles(1);
  Q.Trigger_Wait_ms = Parameter::Read_Para_Trigger_Wait_ms(1);
  Q.Nb_Profiles_Max_In_Block = Parameter::Read_Para_Nb_Profiles_Max_In_Block(1);
  Q.Current_Channel = Channel_Of_Slot(Parameter::Read_Para_Current_Channel(1));
  // The user hears of the channels the file recorded; a vector left unused
  // (zeros in many files) is repaired without a word.
  Repaired_Settings.clear();
  for (int32_t c = 1; c <= Nb_Channels; ++c) {
    // With the multiplexer on, the channels marked in its mode word count as recorded, otherwise
    // just the current one. Current_Channel and Mpx_Mode must be set before this loop.
    const bool Recorded =
        Bit_Words::Mpx_On(Q.Mpx_Mode) ? Bit_Words::Mpx_Channel_Used(Q.Mpx_Mode, c) : c == Q.Current_Channel;
    if (!Recorded) continue;
    for (const std::string& n : Repaired[c - 1])
      if (std::find(Repaired_Settings.begin(), Repaired_Settings.end(), n) == Repaired_Settings.end())
        Repaired_Settings.push_back(n);
  }
  Q.MD_Execution_Mode = -1;
  const int32_t Freq_AD_Info = Ryn_File_Header.Channels_Para_Fct[29];
  // The low byte of channel 1's slot 29 decides first; the signature bit only separates the two
  // remaining models.
  if ((Freq_AD_Info & 0xFF) == 3) Q.Ryn_Model = Model_RynE;
  else if ((Ryn_File_Header.Pld_Signature.Pld_Other[11 - 9] & 1) != 0) Q.Ryn_Model = Model_RynD;
  else Q.Ryn_Model = Model_RynC;
}

// The derived values of replay, from the current channel's parameters; a
// value that would divide by zero leaves its result as it was.
void Replay_Values() {
  const double c = std::cos(Q.Doppler_Angle * std::numbers::pi / 180.0);
  Q.Cos_AngDop = c;
  const double d = static_cast<double>(Q.Prf_Periode_us) * 512.0 * std::numbers::pi * Q.Freq_Emi * c;
  // A zero period or emission frequency makes d zero; the previous factor then stays in force.
  if (std::fabs(d) > 1e-9) Q.Coded_Value_To_Velocity = Q.Scale_Angle * 1000.0 * Q.Sound_Speed / d;
  // The low byte selects where the frequency stands. For 0x280C0600 it is 0, so byte 1 counts: 6
  // gives 6000 and a period of about 166.7. With 1 it would be 12000, with 2 it would be 40000.
  const int32_t Info_Byte = Q.Freq_AD_Info & 0xFF;
  const auto byte = [](int32_t v, int k) { return (v >> (8 * k)) & 0xFF; };
  switch (Info_Byte) {
    case 0: Q.Freq_AD = byte(Q.Freq_AD_Info, 1) * 1000.0; break;
    case 1: Q.Freq_AD = byte(Q.Freq_AD_Info, 2) * 1000.0; break;
    case 2: Q.Freq_AD = byte(Q.Freq_AD_Info, 3) * 1000.0; break;
    case 3:
      // Here the frequency comes from the divider: 5 gives 400000 / 10 = 40000.
      if (Q.Div_Freq_AD != 0) Q.Freq_AD = 400000.0 / (2.0 * Q.Div_Freq_AD);
      break;
    default: break;
  }
  if (Q.Freq_AD > 0) Q.Periode_AD_ns = 1000000.0 / Q.Freq_AD;
}

uint8_t Get_Channel(const uint8_t* Record) { return Uti::Get_Mpx_No_Channel_In_Profile(Record); }

int32_t Read_Current(os::Buffered_Reader& F, int32_t Mode, int32_t Result, const std::string& Type,
                     const std::string& Version);

}  // namespace

// Filled while a header is taken over, with each name once. It is emptied when the next read
// starts or once the user has been told; during a batch run the telling is skipped and the list
// stays.
std::vector<std::string> Repaired_Settings;

void Tell_Repaired_Settings() {
  if (Q.Batch_Process_In_Progress) return;
  Parameter::Tell_Repaired("the file " + Q.Last_Used_FileName, Repaired_Settings);
  Repaired_Settings.clear();
}

// Mode -1 takes the settings only, -2 the settings and the first record for a preview, any other
// value the whole recording. 0 means done; Err_RynB_Gate_Spacing can also come back after a
// completed read of a converted file, so it must not be treated as a plain failure.
int32_t Read_Measure(int32_t Mode) {
  Repaired_Settings.clear();
  const std::string Name = Uti::Make_Path_And_File_Name(Q.Last_Used_Directory, Q.Last_Used_FileName) + ".bdd";
  os::Buffered_Reader F;
  try {
    F.Open(Name);
  } catch (const EIn_Out_Error&) {
    return Err_File_Open;
  }
  Damaged_After_Record = -1;
  const int64_t Size = F.Size();
  uint8_t Id[Identifier_Bytes] = {};
  if (Size < Identifier_Bytes) return Err_File_Type;
  F.Read(Id, Identifier_Bytes);
  // Bytes 0 to 6 are the type, byte 7 is the "V" and bytes 8 to 13 are the version.
  const std::string Type = Text_Of(Id, 7);
  const std::string Version = Text_Of(Id + 8, 6);
  int32_t Result = 0;
  // A scratch file of a conversion, removed when the read ends.
  struct Scratch {
    std::string Path;
    ~Scratch() {
      if (!Path.empty()) os::Delete_File(Path);
    }
  } scratch;
  if (Type == Type_Previous_Generation) {
    Show_Wait("Translating ...");
    Info_RynB_Version = "Converted data from RynB, version: " + Version + "\r\n";
    std::string Converted;
    Result = Disk_uti::Create_RynB_Tmp_Translate_File(
        Mode, Uti::ValVersion(Version), F, Uti::Make_Path_And_File_Name(Q.Last_Used_Directory, Q.Last_Used_FileName),
        Converted);
    // Set before Result is looked at, so the scratch file also goes when the conversion failed.
    // For a whole read the converted file stays on the disk.
    if (Mode == -1 || Mode == -2) scratch.Path = Converted;
    // The gate spacing code does not stop the read: it is handed to Read_Current, which returns it
    // at the end if nothing else fails.
    if (Result != 0 && Result != Err_RynB_Gate_Spacing) {
      Hide_Wait();
      return Result;
    }
    // Has to be taken now, as F is about to be closed and opened again on the converted copy.
    const std::string Source_Date = File_Date_Text(F.Path());
    F.Close();
    try {
      F.Open(Converted);
    } catch (const EIn_Out_Error&) {
      Hide_Wait();
      return Err_RynB_Create;
    }
    if (F.Size() < Identifier_Bytes) {
      Hide_Wait();
      return Err_File_Type;
    }
    F.Read(Id, Identifier_Bytes);
    const int32_t r = Read_Current(F, Mode, Result, Text_Of(Id, 7), Text_Of(Id + 8, 6));
    // The file described is the one the user chose, not its converted copy.
    if (r == 0 || r == Err_RynB_Gate_Spacing) {
      File_Type_Text = Type;
      File_Version_Text = Version;
      Val_Version = Uti::ValVersion(Version);
      File_Size_In_Bytes = Size;
      File_Time_And_Date = Source_Date;
    }
    return r;
  }
  if (Type != Type_Measure && Type != Type_Measure_IQ) return Err_File_Type;
  return Read_Current(F, Mode, Result, Type, Version);
}

namespace {

// Refusals for a version too new, a cut header or, in a whole read, a missing first record come
// before Take_Over_Header. Failures after it (memory, channel 0) return when the header, settings
// and file description are already those of the new file, so a caller can not count on the old
// ones then.
int32_t Read_Current(os::Buffered_Reader& F, int32_t Mode, int32_t Result, const std::string& Type,
                     const std::string& Version) {
  const int64_t Size = F.Size();
  TLoaded D;
  const int32_t Number = Uti::ValVersion(Version);
  // A Newest_File_Version of 0 sets no limit.
  if (const int32_t Newest = Release().Newest_File_Version; Newest > 0 && Number > Newest) {
    // A later release's vectors mean what this one cannot know: the file is
    // refused before anything in the program changes.
    Info::Err_Log(Err_File_Too_New, "Read_Measure: " + Q.Last_Used_FileName + " is of version " + Version +
                                        ", later than " + Release().Version_Txt);
    // A preview and a batch run get no message, just the log entry and the code.
    if (Mode != -2 && !Q.Batch_Process_In_Progress)
      Info::Show_Info("ERROR", "The file was written by a later release (" + Version + ")",
                      "This release (" + Release().Version_Txt + ") can not read it", "", "Continue");
    return Err_File_Too_New;
  }
  if (const int32_t r = Load_Header(F, D, Mode, Number); r != 0) return r;
  // Decides what channel 0 in a record means: an error in files above 2.00.0, channel 1 in older
  // ones.
  const bool New_File = Number > 2000;
  const int32_t Min_Length = Result_Block::Record_Frame;
  const bool Whole = Mode != -1 && Mode != -2;

  // The first record, when the file has a whole one: a recording without
  // any is refused before anything in the program changes.
  std::vector<uint8_t> Head;
  const uint8_t* First = nullptr;
  int64_t First_Length = 0;
  if (D.V1) {
    First = D.V1_Data.data();
    First_Length = D.Data_Bytes;
  } else {
    // At most one record of the greatest length is read, so a preview does not load a long
    // recording. The lower bound gives an empty buffer when no data follows the header.
    Head.resize(static_cast<size_t>(std::clamp<int64_t>(D.Data_Bytes, 0, Result_Block::Max_Record_Length)));
    F.Seek(D.Data_Offset);
    F.Read(Head.data(), static_cast<int64_t>(Head.size()));
    First = Head.data();
    First_Length = static_cast<int64_t>(Head.size());
  }
  int64_t L = 0;
  if (D.V1_Raw) {
    // Records up to 1.02.1 carry no length copy: a length that fits is one.
    const int64_t l = First_Length >= 2 ? (First[0] | (First[1] << 8)) : 0;
    L = l >= 14 && l <= First_Length ? l : 0;
  } else {
    int64_t n = 0;
    // The count n is not needed: a result above 0 already says that the first record is whole, and
    // its length is then taken from its first two bytes.
    L = Disk_uti::Valid_Records_Bytes(First, std::min<int64_t>(First_Length, Result_Block::Max_Record_Length),
                                      Min_Length, n) > 0
            ? (First[0] | (First[1] << 8))
            : 0;
    // A channel beyond the ten ends a recording before its first record.
    if (L > 0 && Get_Channel(First) > Nb_Channels) L = 0;
  }
  // The settings and preview modes go on without a record; Has_Profile tells the caller.
  if (Whole && L == 0) return Err_File_No_Profile;
  Has_Profile = L > 0;

  File_Type_Text = Type;
  File_Version_Text = Version;
  Val_Version = Number;
  File_Size_In_Bytes = Size;
  File_Time_And_Date = File_Date_Text(F.Path());
  Show_Wait("Reading ...");
  Nb_Bytes_of_Data_In_File = D.Data_Bytes;
  Take_Over_Header(D);

  if (Mode == -2) {
    // The first record only, when the file has one; without one the memory
    // stays as it is (the preview draws no profile).
    if (L > 0 && !D.V1_Raw) {
      if (Uti::Allocate_memory(L) != 0) {
        Hide_Wait();
        return Err_File_Memory;
      }
      std::memcpy(Q.Ptr_Mem_Pro_Base, First, static_cast<size_t>(L));
      uint8_t* p = Q.Ptr_Mem_Pro_Base;
      if (Get_Channel(p) == 0) {
        if (New_File) {
          Hide_Wait();
          return Err_File_Channel_Zero;
        }
        p[L - Result_Block::Trailer_Channel] = 1;
      }
      // The record's own channel takes precedence over the one named in the header.
      if (Get_Channel(p) <= Nb_Channels) Q.Current_Channel = Get_Channel(p);
    }
    Parameter::Read_Para_Fct(Q.Channels_Para_Fct, Q.Current_Channel);
  } else if (Mode == -1) {
    // Settings only: the records stay in the file and the profile memory keeps its content.
    Q.Pld_Signature = Ryn_File_Header.Pld_Signature;
    Parameter::Read_Para_Fct(Q.Channels_Para_Fct, Q.Current_Channel);
  } else {
    Q.Pld_Signature = Ryn_File_Header.Pld_Signature;
    for (int32_t c = 1; c <= Nb_Channels; ++c)
      Recording_Aliasing_Ctrl_1[c - 1] = Q.Channels_Para_Fct[Slots * (c - 1) + Slot_Aliasing_Ctrl_1];
    Parameter::Read_Para_Fct(Q.Channels_Para_Fct, Q.Current_Channel);
    // The mode the recording was made with, kept apart from Q.Measured_Data, which can change
    // during replay.
    Cine_Measured_Data = Q.Measured_Data;
    if (Uti::Allocate_memory(D.Data_Bytes) != 0) {
      Hide_Wait();
      return Err_File_Memory;
    }
    if (D.V1) {
      std::memcpy(Q.Ptr_Mem_Pro_Base, D.V1_Data.data(), static_cast<size_t>(D.Data_Bytes));
    } else {
      F.Seek(D.Data_Offset);
      F.Read(Q.Ptr_Mem_Pro_Base, D.Data_Bytes);
    }
    F.Close();
    int64_t Records = 0;
    // The earlier check covered the first record; this one runs over the whole recording, now in
    // memory.
    const int64_t Used = Disk_uti::Valid_Records_Bytes(Q.Ptr_Mem_Pro_Base, D.Data_Bytes, Min_Length, Records);
    int64_t Kept = Used;
    // Channels: 0 in a file above 2.00.0 refuses the file, a channel beyond
    // the ten ends the recording as damaged.
    Cine_Channels.clear();
    int32_t Current = -1;
    int64_t pos = 0, n = 0;
    while (pos < Used) {
      uint8_t* p = Q.Ptr_Mem_Pro_Base + pos;
      const int32_t L = p[0] | (p[1] << 8);
      int32_t c = Get_Channel(p);
      if (c == 0) {
        if (New_File) {
          Hide_Wait();
          return Err_File_Channel_Zero;
        }
        // The channel is written into the record itself, so later readers of the memory find a
        // valid number.
        p[L - Result_Block::Trailer_Channel] = 1;
        c = 1;
      }
      if (c > Nb_Channels) {
        // The recording is cut in front of this record; n counts the records already passed.
        Kept = pos;
        Records = n;
        break;
      }
      // Consecutive records of one channel skip the search in the list.
      if (c != Current) {
        Current = c;
        if (std::find(Cine_Channels.begin(), Cine_Channels.end(), c) == Cine_Channels.end()) Cine_Channels.push_back(c);
      }
      pos += L;
      ++n;
    }
    // True after a broken frame, a channel above ten or an early stop of the V1 converter.
    if (Kept < D.Data_Bytes || D.V1_Damaged) {
      // Nothing past the last whole record is taken for one.
      std::memset(Q.Ptr_Mem_Pro_Base + Kept, 0, static_cast<size_t>(D.Data_Bytes - Kept));
      Tell_Damaged(Records);
    }
    if (Kept == 0) {
      Hide_Wait();
      return Err_File_No_Profile;
    }
    // Runs only now, on the part that passed both checks, because it trusts the lengths and
    // rewrites the block numbers.
    Disk_uti::Cine_Block_Init(Kept);
    Set_Cine_Channels(Cine_Channels);
    // The channel of the first record replaces the one named in the header. The list has an entry,
    // since Kept is above 0 here.
    Q.Current_Channel = Cine_Channels.front();
    // The replay works with the recording's own TGC as well as its settings.
    Parameter::Read_Para_Fct_And_Tgc(Q.Current_Channel);
    // Must follow the reading of the parameters, from which the velocity factor and the sampling
    // values are derived.
    Replay_Values();
  }
  Hide_Wait();
  Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
  return Result;
}

}  // namespace

}  // namespace Disk
