#include "engine/run_applic_uti.h"

#include <algorithm>
#include <cstring>

#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic.h"
#include "engine/Uti_Profile.h"
#include "platform/os/Memory.h"

namespace run_applic_uti {

namespace {

using namespace Result_Block;
using Record_Bytes::Rd16;
using Record_Bytes::Wr16;

// End mark and trailer close every record.
constexpr int32_t Record_Tail = 2 + Trailer_Bytes;

// Modes whose records hold no calibrated sub-block.
bool Without_Calibrated_Values(int32_t Mode) {
  switch (Mode) {
    case Meas_Sound_Speed:
    case Meas_Doppler_Frequency:
    case Meas_Us_Field:
    case Meas_Tgc_Cells:
    case Meas_IQ_Acquisition:
    case Meas_Velocity_Spectrum:
    case Meas_Velocity_Tgc:
    case Meas_Echo_Tgc:
      return true;
    default:
      return false;
  }
}

// Length of the record at r inside a buffer that ends before End; 0 when it
// is no whole record.
int32_t Length_In(const uint8_t* r, const uint8_t* End) {
  if (End - r < Record_Frame) return 0;
  const int32_t L = Rd16(r);
  return L >= Record_Frame && L <= End - r ? L : 0;
}

// Writes the record r of the old layout at w with the new length b: the old
// contents cut or padded with zeros before the end mark and trailer.
uint8_t* Relay_Record(const uint8_t* r, uint8_t* w, int32_t b) {
  const int32_t L = Rd16(r);
  const int32_t kept = std::min(L, b) - Record_Frame;
  Wr16(w, static_cast<uint16_t>(b));
  std::memcpy(w + 2, r + 2, static_cast<size_t>(kept));
  if (b > L) std::memset(w + 2 + kept, 0, static_cast<size_t>(b - L));
  std::memcpy(w + b - Record_Tail, r + L - Record_Tail, Record_Tail - 2);
  Wr16(w + b - 2, static_cast<uint16_t>(b));
  return w + b;
}

}  // namespace

void Init_MemPro_For_Calibrated_Values(uint8_t*& p) {
  if (Q.Ptr_Mem_Pro == nullptr || Without_Calibrated_Values(Q.Measured_Data)) return;
  const TRecord_Layout& layout = Current_Layout();
  uint8_t* rec = Q.Ptr_Mem_Pro;
  const int32_t L = Rd16(rec);
  if (L < Record_Frame) return;
  uint8_t* const limit = rec + L - Record_Tail;  // sub-blocks end before the end mark
  uint8_t* q = rec + 2;
  for (size_t i = 0; i < layout.Raw.size(); ++i) {
    if (limit - q < Sub_Block_Header) return;
    q += Sub_Block_Header + Rd16(q);
  }
  int64_t room = 0;
  for (const TSection& s : layout.Calibrated) room += Sub_Block_Header + s.Nbytes;
  if (q > limit || room > limit - q) return;  // a record of another layout
  for (const TSection& s : layout.Calibrated) {
    Wr16(q, static_cast<uint16_t>(s.Nbytes));
    q[2] = s.Data_Type;
    q += Sub_Block_Header + s.Nbytes;
  }
  p = q;
}

void Reformat_Mem_Pro_Space() {
  if (Q.Ptr_Mem_Pro_Base == nullptr) return;
  const int64_t memory_size = Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1;
  auto* copy = static_cast<uint8_t*>(os::Reserve_Memory(memory_size));
  if (copy == nullptr) {
    Info::Err_Log(0, "In Reformat_Mem_Pro_Space at line 569");
    return;
  }
  const int32_t b = Uti::Fixe_Nb_Bytes_By_Profile();

  // The used memory: records from the base up to the last block's end.
  const int32_t blocks = Uti::Nb_Blocks();
  const uint8_t* used_end =
      blocks > 0 ? Q.Block_Info[blocks].End_Address + 1 : Q.Ptr_Mem_Pro_Max + 1;
  int64_t growth = 0;
  const uint8_t* r = Q.Ptr_Mem_Pro_Base;
  for (int32_t L; (L = Length_In(r, used_end)) != 0; r += L)
    if (Uti::Get_Mpx_No_Channel_In_Profile(r) == Q.Current_Channel) growth += b - L;
  const int64_t copied = r - Q.Ptr_Mem_Pro_Base;
  const int64_t new_size = copied + growth;
  std::memcpy(copy, Q.Ptr_Mem_Pro_Base, static_cast<size_t>(copied));

  // The new memory is had before the old one goes: on failure nothing changes.
  auto* fresh = new_size >= Record_Frame ? static_cast<uint8_t*>(os::Reserve_Memory(new_size)) : nullptr;
  if (fresh == nullptr) {
    Info::Err_Log(Err_Mem_Reserve, "In Reformat_Mem_Pro_Space: no memory for the new layout");
    os::Release_Memory(copy, memory_size);
    return;
  }
  os::Release_Memory(Q.Ptr_Mem_Pro_Base, memory_size);
  Q.Ptr_Mem_Pro_Base = fresh;
  Q.Ptr_Mem_Pro_Max = fresh + new_size - 1;

  uint8_t* w = fresh;
  Q.Ptr_Mem_Pro = fresh;
  Q.No_Block = 1;
  Q.Block_Info[1].Start_Address = w;
  const uint8_t* copy_end = copy + copied;
  for (const uint8_t* s = copy; s < copy_end; s += Rd16(s)) {
    const int32_t block = Uti::Get_No_Block_In_Profile(s);
    while (block > Q.No_Block && Q.No_Block < Nb_Blocks_Max - 1) {
      Q.Block_Info[Q.No_Block].End_Address = w - 1;
      ++Q.No_Block;
      Q.Block_Info[Q.No_Block].Start_Address = w;
    }
    if (Uti::Get_Mpx_No_Channel_In_Profile(s) == Q.Current_Channel) {
      w = Relay_Record(s, w, b);
    } else {
      std::memcpy(w, s, Rd16(s));
      w += Rd16(s);
    }
  }
  Q.Block_Info[Q.No_Block].End_Address = w - 1;
  Q.Block_Info[Q.No_Block + 1].Start_Address = nullptr;
  os::Release_Memory(copy, memory_size);

  // Decode the re-laid records again, which rebuilds their calibrated values.
  for (uint8_t* rec = fresh; rec < w; rec += Rd16(rec)) {
    if (Uti::Get_Mpx_No_Channel_In_Profile(rec) != Q.Current_Channel) continue;
    Q.Ptr_Mem_Pro = rec;
    Run_Applic::Get_Data_Profile();
  }
  Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
}

}  // namespace run_applic_uti
