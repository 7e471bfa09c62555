#include "engine/Run_Applic.h"

#include <algorithm>
#include <cstring>

#include "engine/Bit_Words.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Profile_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Uti_Profile.h"
#include "engine/run_applic_uti.h"
#include "platform/os/Numeric.h"

namespace Run_Applic {

namespace {

using namespace Result_Block;
using Record_Bytes::Rd16;
using Record_Bytes::Rd32;
using Record_Bytes::Wr16;
using Record_Bytes::Wr32;

// The board's time-out byte for result reads (the initialisation's value).
constexpr int32_t SX_Timeout = 255;
constexpr int32_t Max_Record_Length = 0xFFFF;

void Decode_And_Filter(uint8_t* Record) {
  const TProfile_Services& s = Profile_Services();
  if (s.Fill_Quor_Curve) s.Fill_Quor_Curve(Record);
  if (s.Apply_Filter) s.Apply_Filter();
}

// Time between profiles over the last TBP_Nbv intervals; a profile older than
// the one before gets the expected time stamp instead.
void Time_Between_Profiles(uint8_t* Record) {
  const bool simultaneous = Uti::Mpx_Simultaneous();
  const int32_t channels = std::max(Q.Mpx_Nb_Used_Channels, 1);
  const int32_t settle = simultaneous ? 3 * channels + 1 : 3;
  if (Q.No_Profile_In_Block <= settle && !Q.Block_Buffer_Profile_Full) return;
  if (simultaneous && Q.No_Profile_In_Block % channels != 0) return;

  Q.Sharc_Time_Stamp = Uti::Read_Time_Stamp(Record);
  if (Q.Old_Time_Stamp == 0.0) {
    Q.Old_Time_Stamp = Q.Sharc_Time_Stamp;
    return;
  }
  if (Q.TBP_i < 1 || Q.TBP_i > TBP_Nbv) Q.TBP_i = 1;
  const double interval = Q.Sharc_Time_Stamp - Q.Old_Time_Stamp;
  double& slot = Q.TBP_Tab[Q.TBP_i];
  if (!Q.Allow_Display_TBP) {
    slot = interval;
    if (Q.TBP_i == 1) {
      Q.TBP_Max = Q.TBP_Min = Q.TBP_Som = interval;
    } else {
      Q.TBP_Som += interval;
      if (interval > Q.TBP_Max) Q.TBP_Max = interval;
      if (interval < Q.TBP_Min) Q.TBP_Min = interval;
    }
    Q.Old_Time_Stamp = Q.Sharc_Time_Stamp;
    if (++Q.TBP_i > TBP_Nbv) {
      Q.Allow_Display_TBP = true;
      Q.TBP_i = 1;
    }
    return;
  }
  Q.TBP_Som -= slot;
  slot = interval;
  if (interval < 0.0) {
    Q.Sharc_Time_Stamp = Q.Old_Time_Stamp + Q.Approx_TBP_us / 1000.0;
    Wr32(Record + Rd16(Record) - Trailer_Time_Stamp,
         static_cast<uint32_t>(os::Round<int64_t>(Q.Sharc_Time_Stamp * 10.0)));
  }
  if (slot > Q.TBP_Max) Q.TBP_Max = slot;
  if (slot < Q.TBP_Min) Q.TBP_Min = slot;
  Q.TBP_Som += slot;
  Q.Old_Time_Stamp = Q.Sharc_Time_Stamp;
  Q.TBP_Mean = Q.TBP_Som / TBP_Nbv;
  Q.TBP_i = Q.TBP_i % TBP_Nbv + 1;
}

// Replay and tour: the record at Ptr_Mem_Pro exists; decode it again.
int32_t Replay_Profile() {
  if (Q.Ptr_Mem_Pro == nullptr) return 0;
  uint8_t* p = Q.Ptr_Mem_Pro;
  run_applic_uti::Init_MemPro_For_Calibrated_Values(p);
  Q.Nb_Available_Profiles = 1;
  Q.Allow_Display_TBP = true;
  const TProfile_Services& s = Profile_Services();
  if (s.Fill_Quor_Curve) s.Fill_Quor_Curve(Q.Ptr_Mem_Pro);
  Q.Profiles_Completed = true;
  if (s.Apply_Filter) s.Apply_Filter();
  const double stamp = Uti::Read_Time_Stamp(Q.Ptr_Mem_Pro);
  if (Q.Current_Demo_Mode != 0) {
    Q.TBP_Mean = stamp - Q.Old_Time_Stamp;
    Q.Old_Time_Stamp = stamp;
    if (Q.TBP_Mean > Q.TBP_Max && Q.No_Profile < Q.Block_Info[1].Nb_Profiles) Q.TBP_Max = Q.TBP_Mean;
    if (Q.TBP_Mean < Q.TBP_Min && Q.No_Profile > 1) Q.TBP_Min = Q.TBP_Mean;
  } else {
    Q.TBP_Mean = stamp;
  }
  return 1;
}

// Recording the future must not overwrite what it recorded: true when the
// next record would wrap the ring of the current block.
bool Next_Record_Wraps(const uint8_t* Record, int64_t L) {
  const int32_t a = Uti::Get_No_Block_In_Profile(Record);
  if (a < 1 || a > Nb_Blocks_Max) return true;
  const uint8_t* end = Q.Block_Info[a].End_Address;
  return Record + L > end || end - (Record + L) + 1 < std::max<int64_t>(Q.Nbytes_By_Profile, Record_Frame);
}

// Bytes one raw profile of this layout takes in Tmp_Profile_Data.
int64_t Raw_Profile_Bytes(const TRecord_Layout& layout, bool IQ) {
  const int64_t pad = Q.Sharc_Nb_To_Read_Pair ? 0 : 1;
  const int64_t status = IQ ? 1 : (Older_Model(Q.Ryn_Model) ? 2 : 1);
  return layout.Raw_Data_Count + pad + 4 + status;
}

int32_t Refuse(const char* what) {
  return Info::Err_Log(Err_DSP_TimeOut, std::string("In Get_Data_Profile: ") + what);
}

int32_t Write_Records() {
  const int32_t n = Q.Nb_Available_Profiles;
  const bool converting = Bit_Words::Test_Bit(Q.RynB_Flg, 0);
  const uint8_t* raw = Q.Tmp_Profile_Data.data();
  const uint8_t* raw_end = raw + Q.Tmp_Profile_Data.size();
  // A count the buffer cannot hold is refused before anything is written
  // (in simultaneous multiplexing the channels differ: checked per profile).
  const bool IQ_Block = Q.Measured_Data == Meas_IQ_Acquisition;
  const TRecord_Layout* layout_in_force = &Current_Layout();
  if (!Uti::Mpx_Simultaneous() &&
      (IQ_Block ? 1 : n) * Raw_Profile_Bytes(*layout_in_force, IQ_Block) > raw_end - raw)
    return Refuse("more results announced than the buffer holds");

  for (int32_t k = 1; k <= n; ++k) {
    const TRecord_Layout& layout = *layout_in_force;
    const int64_t L = Q.Nbytes_By_Profile;
    uint8_t* rec = Q.Ptr_Mem_Pro;
    if (L != layout.Record_Length() || L > Max_Record_Length)
      return Refuse("the record size does not match the measurement mode");
    if (rec == nullptr || rec < Q.Ptr_Mem_Pro_Base || L > Q.Ptr_Mem_Pro_Max - rec + 1)
      return Refuse("the record does not fit in the profile memory");
    if (Raw_Profile_Bytes(layout, IQ_Block) > raw_end - raw) return Refuse("more results announced than read");

    // Length field and the raw sub-blocks, in record order.
    const uint8_t* raw_data = raw;
    uint8_t* p = rec;
    Wr16(p, static_cast<uint16_t>(L));
    p += 2;
    for (const TSection& s : layout.Raw) {
      // A sound-speed measure gives its own byte count, kept to the record's room.
      const int32_t count =
          s.Data_Type == Data_Type_Vitson ? std::min<int32_t>(Rd16(raw), s.Nbytes) : s.Nbytes;
      Wr16(p, static_cast<uint16_t>(count));
      p[2] = s.Data_Type;
      std::memcpy(p + Sub_Block_Header, raw, static_cast<size_t>(count));
      p += Sub_Block_Header + count;
      raw += s.Nbytes;
    }
    raw = raw_data + layout.Raw_Data_Count;
    run_applic_uti::Init_MemPro_For_Calibrated_Values(p);
    Wr16(p, 0);
    p += 2;
    uint8_t* trailer = rec + L - Trailer_Bytes;
    // Zero the room a short measure, or the TGC-cells mode, leaves before the trailer.
    if (p < trailer) std::memset(p, 0, static_cast<size_t>(trailer - p));
    if (!Q.Sharc_Nb_To_Read_Pair) raw += 1;

    if (IQ_Block) {
      raw += 4;  // the IQ block's time stamp is not kept
      Wr32(trailer, 0);
      Wr16(trailer + 4, static_cast<uint16_t>(Q.No_Block));
      trailer[6] = 0;
      trailer[7] = raw[0];
      trailer[8] = 0;
      trailer[9] = static_cast<uint8_t>(Q.Current_Channel);
      Wr16(trailer + 10, static_cast<uint16_t>(L));
      Decode_And_Filter(rec);
      Q.Profiles_Completed = true;
      return Q.Nb_Available_Profiles;
    }

    const uint32_t stamp = Rd32(raw);
    raw += 4;
    if (Older_Model(Q.Ryn_Model)) raw += 1;  // the byte before the status
    const uint8_t status = *raw++;
    if (!Older_Model(Q.Ryn_Model))
      Q.Timing_Jitter_Flag = Bit_Words::Put_Bit(Q.Timing_Jitter_Flag, 0, (status & Status_Late) != 0);
    if (Bit_Words::Mpx_On(Q.Mpx_Mode)) {
      if (status & Status_Change_Channel) Q.Mpx_Change_Channel_Requested = true;
      if (status & Status_Late) Q.Trg_Dbg = 1;
    }
    if (Bit_Words::Trigger_On(Q.Trigger_Mode)) {
      Q.Trigger_Mode = Bit_Words::Put_Bit(Q.Trigger_Mode, 0, (status & Status_Sync) != 0);
      Q.Trigger_Mode = Bit_Words::Put_Bit(Q.Trigger_Mode, Bit_Words::Trig_Waiting_Bit, (status & Status_Trigger) != 0);
    }
    Q.Sync_Status = ((status & Status_Sync) ? 1 : 0) + ((status & Status_Sync_2) ? 2 : 0);
    const bool file_channel = converting && !Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode);
    Wr32(trailer, stamp);
    Wr16(trailer + 4, static_cast<uint16_t>(converting ? Q.RynB_Block : Q.No_Block));
    trailer[6] = 0;
    trailer[7] = static_cast<uint8_t>(Q.Sync_Status);
    trailer[8] = 0;
    trailer[9] = static_cast<uint8_t>(file_channel ? Q.RynB_Channel : Q.Current_Channel);
    Wr16(trailer + 10, static_cast<uint16_t>(L));

    Time_Between_Profiles(rec);
    Decode_And_Filter(rec);
    // The caller moves the pointer past the last record.
    if (k == n) break;
    if (Q.Record_future && Next_Record_Wraps(rec, L)) {
      Q.Nb_Available_Profiles = k;
      break;
    }
    const TProfile_Services& s = Profile_Services();
    if (Uti::Mpx_Simultaneous()) {
      Q.Current_Channel = Uti::Get_Next_Mpx_Channel(Q.Current_Channel);
      if (s.Mpx_Quor_Update) s.Mpx_Quor_Update(4);
      layout_in_force = &Current_Layout();  // the next channel's gates
    }
    if (Bit_Words::Trigger_On(Q.Trigger_Mode) && s.Next_Profile_In_Trigger_Mode) {
      if (s.Next_Profile_In_Trigger_Mode() == Err_Interrupted) return Err_Interrupted;
    } else {
      Uti::Point_To_Next_Profile_In_Block(Q.Ptr_Mem_Pro, 1);
    }
  }
  Q.Profiles_Completed = true;
  return Q.Nb_Available_Profiles;
}

}  // namespace

int32_t Get_Data_Profile() {
  if (Q.Cine_Mode || Q.Current_Demo_Mode != 0) return Replay_Profile();
  Q.Profiles_Completed = false;
  if (!Bit_Words::Test_Bit(Q.RynB_Flg, 0)) {
    // The converter of previous-generation files fills the buffer itself.
    TResult_Reader* reader = Current_Reader();
    if (reader == nullptr) return Refuse("no result reader installed");
    Q.Clear_FiFo_Flg = true;
    Q.Nb_Available_Profiles = Older_Model(Q.Ryn_Model)
                                  ? reader->Read_Result_ADSP21262(Q.Sharc_Nbytes_To_Read, SX_Timeout, Q.Clear_FiFo_Flg)
                                  : reader->Read_Result_ADSP21488();
  }
  if (Q.Nb_Available_Profiles <= 0) return Q.Nb_Available_Profiles;
  return Write_Records();
}

}  // namespace Run_Applic
