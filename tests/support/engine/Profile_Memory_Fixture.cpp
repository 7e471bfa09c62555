/*
 * Builds acquisition memory by hand, as the engine would leave it, for tests to read and move
 * through. Put_Record lays out one record byte by byte, Put_Block opens a block after its
 * predecessor and fills it, and SetUp allocates the memory and writes three fixed blocks. What
 * they build lives in the global Q: the block table, the current pointer and the profile counters
 * have to agree, so they are set together. Blocks go in ascending order, since each takes its
 * address and first profile number from the one before.
 */
#include "support/engine/Profile_Memory_Fixture.h"

#include <algorithm>
#include <cstring>

#include "engine/Data_File_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/run_applic_uti.h"
#include "engine/Services.h"
#include "engine/Uti_Profile.h"
#include "platform/os/Memory.h"

namespace quor_test {

namespace {

void Put16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

// With L = 40 the length stands at bytes 0-1, the gate count 21 at 2-3, the fill at 5-25, the end
// mark at 26-27, the stamp at 28-31, the block at 32-33, the channel at 37 and the length again at
// 38-39.
uint8_t* Put_Record(uint8_t* p, int32_t L, uint32_t Stamp, int32_t Block, int32_t Channel, uint8_t Fill) {
  Put16(p, static_cast<uint16_t>(L));
  Put16(p + 2, static_cast<uint16_t>(L - 19));  // one velocity sub-block
  p[4] = 0;
  std::memset(p + 5, Fill, static_cast<size_t>(L - 19));
  Put16(p + L - 14, 0);  // end mark
  Put32(p + L - 12, Stamp);
  Put16(p + L - 8, static_cast<uint16_t>(Block));
  p[L - 6] = 0;  // mark
  p[L - 5] = 0;  // sync status
  p[L - 4] = 0;
  p[L - 3] = static_cast<uint8_t>(Channel);
  Put16(p + L - 2, static_cast<uint16_t>(L));
  return p + L;
}

void Put_Block(int32_t n, int32_t L, const std::vector<uint32_t>& Stamps, const std::vector<int32_t>& Channels,
               int32_t Slots, bool Counted) {
  TBlock_Info& b = Q.Block_Info[n];
  if (n == 1) {
    b.Start_Address = Q.Ptr_Mem_Pro_Base;
    b.No_Start_Profile = 1;
  } else {
    const TBlock_Info& a = Q.Block_Info[n - 1];
    // End_Address is the block's last byte, not one past it, so the next block starts one byte
    // further.
    b.Start_Address = a.End_Address + 1;
    b.No_Start_Profile = a.No_Start_Profile + a.Nb_Profiles;
  }
  const int32_t count = static_cast<int32_t>(Stamps.size());
  // Six stamps of 40 bytes with Slots = 10 reserve 400 bytes; with Slots = 2 the six records still
  // get their 240.
  b.End_Address = b.Start_Address + std::max(Slots, count) * L - 1;
  b.Nb_Profiles = Counted ? count : 0;
  uint8_t* p = b.Start_Address;
  for (size_t i = 0; i < Stamps.size(); ++i)
    p = Put_Record(p, L, Stamps[i], n, i < Channels.size() ? Channels[i] : 1);
  // Clears the start of the following entry, so that no block of an earlier layout seems to follow
  // this one.
  Q.Block_Info[n + 1].Start_Address = nullptr;
  Q.No_Block = n;
  // Needs at least one stamp: with none the pointer would lie one record before the block.
  Q.Ptr_Mem_Pro = b.Start_Address + (count - 1) * L;
  Q.No_Profile_In_Block = count;
  Q.No_Profile = b.No_Start_Profile + count - 1;
  Q.Block_Buffer_Profile_Full = false;
  Q.Profiles_Completed = true;
}

void Profile_Memory_Fixture::SetUp() {
  os::Set_Memory_Limit_For_Tests(-1);
  ASSERT_EQ(Uti::Allocate_memory(Memory_Bytes), 0);
  Q.Nbytes_By_Profile = Record_Length;
  Q.Nb_Gates = Gates;
  Q.Current_Channel = 1;

  uint8_t* p = Q.Ptr_Mem_Pro_Base;
  auto block = [&](int32_t n, int32_t No_Start, int32_t Nb, int32_t Slots) {
    TBlock_Info& b = Q.Block_Info[n];
    b.Start_Address = p;
    b.No_Start_Profile = No_Start;
    b.Nb_Profiles = Nb;
    b.End_Address = p + Slots * Record_Length - 1;
  };
  // The lambda takes p by reference and each loop moves it on, so every block starts where the
  // records of the previous one ended; the order of these lines fixes the layout.
  block(1, 1, 5, 5);
  for (uint32_t t = 10; t <= 50; t += 10) p = Put_Record(p, Record_Length, t, 1, 1, 1);
  block(2, 6, 4, 4);
  for (uint32_t t : {90u, 100u, 70u, 80u}) p = Put_Record(p, Record_Length, t, 2, 1, 2);
  block(3, 10, 6, 6);
  const int32_t channels[] = {2, 2, 3, 3, 3, 2};
  for (int i = 0; i < 6; ++i) p = Put_Record(p, Record_Length, 110 + 10 * i, 3, channels[i], 3);

  Q.No_Block = 3;
  Q.Last_Acquired_Block = 3;
  // The position is the first record of block 3, hence profile 10, although six records are
  // already written there.
  Q.Ptr_Mem_Pro = Slot(3, 1);
  Q.No_Profile = 10;
  Q.No_Profile_In_Block = 1;
  Q.Profiles_Completed = true;  // the record at the pointer is written

  Env.Answer = [this](const Asked_Question&) { return Answer; };
  Data_File_Services().Store_All_Blocks = [this] {
    ++Stores;
    return true;
  };
  run_applic_uti::Set_Mpx_Quor_Update_Hook([this](int32_t mode) {
    Mpx_Updates.push_back(mode);
    return 0;
  });
}

void Profile_Memory_Fixture::TearDown() {
  os::Set_Memory_Limit_For_Tests(-1);
  // Ptr_Mem_Pro_Max is the last byte, hence the + 1. The release comes before the reset, while Q
  // still holds both addresses.
  if (Q.Ptr_Mem_Pro_Base != nullptr) os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
  Reset_Quor_Data();
}

uint8_t* Profile_Memory_Fixture::Slot(int32_t Block, int32_t i) {
  return Q.Block_Info[Block].Start_Address + (i - 1) * Record_Length;
}

void Profile_Memory_Fixture::Set_Block3_Channels(const std::vector<int32_t>& Channels) {
  // Byte 37 of a 40-byte record, where Put_Record puts the channel.
  for (size_t i = 0; i < Channels.size(); ++i) Slot(3, static_cast<int32_t>(i + 1))[Record_Length - 3] =
      static_cast<uint8_t>(Channels[i]);
}

void Profile_Memory_Fixture::Open_Block3() {
  Q.Block_Info[3].End_Address = Q.Block_Info[3].Start_Address + 10 * Record_Length - 1;
}

}  // namespace quor_test
