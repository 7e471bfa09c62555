#include "engine/run_applic_uti.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Cine.h"
#include "engine/Main_Window_Services.h"
#include "engine/Main_Window_Services.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic.h"
#include "engine/Uti_Profile.h"
#include "platform/os/Memory.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Timer.h"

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

// ---- The advance after a profile -------------------------------------------------------------

namespace {

// The longest pause between two replayed profiles in real time.
constexpr int32_t Cine_Real_Time_Max_ms = 10000;
constexpr int32_t Demo_Hold_Profile_1 = 80;
constexpr int32_t Demo_Hold_Profile_2 = 200;

TMain_Window_Services& W() { return Main_Window_Services(); }

bool Wait_ms(int64_t ms) { return Wait_Watching_Commands(Q.Waiting_Timer, ms * 1000); }

void Forward_In_Ring() { Uti::Point_To_Next_Profile_In_Block(Q.Ptr_Mem_Pro, 1); }

// A command that ends the loop: the pointer stays where it is.
int32_t Post(int32_t Command) {
  Q.Execution_Code = Command;
  return Err_Interrupted;
}

// The buffer label after a step; while recording the future a wrapped ring
// ends the recording before the next read could overwrite its first profile.
int32_t Buffer_Status_After_Step() {
  Show_Buffer_Status();
  return Q.Block_Buffer_Profile_Full && Q.Record_future ? Post(Cmd_Recorder_Pause) : 0;
}

int32_t Replay_Advance() {
  if (Bit_Words::Test_Bit(Q.Cine_Run_Mode, 0)) {
    const bool tour_hold = Q.Current_Demo_Mode != 0 &&
                           (Q.No_Profile == Demo_Hold_Profile_1 || Q.No_Profile == Demo_Hold_Profile_2);
    // The tour's hold shows the profile once more and ends the loop, which
    // gives the hand back to the step that ran it.
    if (tour_hold) Q.Pause = Q.No_Profile;
    if (!tour_hold && Q.Cine_Step_Speed_ms != 0) {
      if (!Wait_ms(std::abs(static_cast<int64_t>(Q.Cine_Step_Speed_ms)))) return Err_Interrupted;
      // The speed as it stands after the wait: the slider released meanwhile
      // stops the replay on the profile shown.
      if (Q.Cine_Step_Speed_ms > 0)
        Cine::Point_To_Next_Profile_In_CineMode();
      else if (Q.Cine_Step_Speed_ms < 0)
        Cine::Point_To_Previous_Profile_In_CineMode();
    }
  } else if (Bit_Words::Test_Bit(Q.Cine_Run_Mode, 2) && Bit_Words::Test_Bit(Q.Cine_Run_Mode, 3)) {
    Q.Cine_Previous_TBP = Uti::Read_Time_Stamp(Q.Ptr_Mem_Pro);
    Cine::Point_To_Next_Profile_In_CineMode();
    const int64_t d = os::Round<int64_t>(Uti::Read_Time_Stamp(Q.Ptr_Mem_Pro) - Q.Cine_Previous_TBP);
    const int64_t ms = d < 0 ? 1 : std::min<int64_t>(d, Cine_Real_Time_Max_ms);
    if (!Wait_ms(ms)) return Err_Interrupted;
  } else {
    Cine::Point_To_Next_Profile_In_CineMode();
    if (!Wait_ms(Q.Cine_Waiting_Time)) return Err_Interrupted;
  }
  W().Set_Caption("Lbl_Buffer_Status", "Memory : Full ");
  return 0;
}

// The artefact search sweeps the period back and forth between its limits;
// true when the rounded period changed (the instrument restarts with it).
bool Sweep_Prf() {
  Q.Prf_Periode_us_Sweep += Q.Prf_Search_Arte_Inc;
  const int64_t p = os::Round<int64_t>(Q.Prf_Periode_us_Sweep);
  if (p > Q.Prf_Search_Arte_End) {
    Q.Prf_Search_Arte_Inc = -std::abs(Q.Prf_Search_Arte_Inc);
    Q.Prf_Periode_us_Sweep = Q.Prf_Search_Arte_End + Q.Prf_Search_Arte_Inc;
  } else if (p < Q.Prf_Search_Arte_Start) {
    Q.Prf_Search_Arte_Inc = std::abs(Q.Prf_Search_Arte_Inc);
    Q.Prf_Periode_us_Sweep = Q.Prf_Search_Arte_Start + Q.Prf_Search_Arte_Inc;
  }
  const int32_t period = os::Round<int32_t>(Q.Prf_Periode_us_Sweep);
  if (period == Q.Prf_Periode_us) return false;
  Q.Prf_Periode_us = period;
  Show_Prf_Sweep_Value();
  return true;
}

int32_t Mpx_Same_Channel() {
  if (Bit_Words::Trigger_On(Q.Trigger_Mode) && Q.No_Profile == Q.Pre_Trigger_Nb_Profiles + 1) {
    if (Bit_Words::Test_Bit(Q.Trigger_Mode, Bit_Words::Trig_Waiting_Bit)) {
      if (Q.Pre_Trigger_Nb_Profiles > 1) {
        Uti::Point_To_Previous_Profile_In_Block(Q.Ptr_Mem_Pro, Q.Pre_Trigger_Nb_Profiles - 1);
        Uti::Move_Profiles_Inside_Block(Q.No_Block, Q.Ptr_Mem_Pro, Q.Pre_Trigger_Nb_Profiles);
      } else {
        Forward_In_Ring();
      }
      return 0;
    }
    Forward_In_Ring();
    W().Init_Pnl_Recorder({"", "", "", "Clear and restart", ""});
    return 0;
  }
  Forward_In_Ring();
  return 0;
}

int32_t Mpx_Simultaneous_Change() {
  Q.Current_Channel = Uti::Get_Next_Mpx_Channel(Q.Current_Channel);
  Mpx_Quor_Update(4);
  if (Bit_Words::Trigger_On(Q.Trigger_Mode)) return Next_Profile_In_Trigger_Mode();
  Forward_In_Ring();
  return Buffer_Status_After_Step();
}

int32_t Mpx_Sequential_Change() {
  const int32_t c = Uti::Get_Next_Mpx_Channel(Q.Current_Channel);
  if (c != Bit_Words::Mpx_First_Channel(Q.Mpx_Mode)) {
    Q.Current_Channel = c;
    Mpx_Quor_Update(0);
    Forward_In_Ring();
    return 0;
  }
  // A sequence ends.
  if (Q.No_Block >= Q.Mpx_Nb_Sequences) {
    // A recording ends with its sequences; a run rolls over unless asked not to.
    if (Q.Record_future || Bit_Words::Test_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Stop_At_End_Bit))
      return Post(Cmd_Recorder_Pause);
    // Roll-over: the next sequence overwrites block 1.
    Q.Block_Info[Q.No_Block].Nb_Profiles = Q.No_Profile_In_Block;
    if (Q.No_Block < Nb_Blocks_Max) Q.Block_Info[Q.No_Block + 1] = TBlock_Info{};
    Q.No_Block = 1;
    Q.No_Profile = 1;
    Q.No_Profile_In_Block = 1;
    Q.Block_Buffer_Profile_Full = true;
    W().Set_Caption("Lbl_Buffer_Status", "Memory : Full ");
    W().Init_Pnl_Recorder({"Pause", "Record", "", "Clear and restart", ""});
    Q.Ptr_Mem_Pro = Q.Block_Info[1].Start_Address;
  } else if (!Q.Block_Buffer_Profile_Full) {
    Q.Block_Info[Q.No_Block].Nb_Profiles = Q.No_Profile_In_Block;
    // The next sequence's block belongs to the same recording, which still
    // ends with its last sequence: opening a block forgets the recording.
    const bool recording = Q.Record_future;
    const int32_t r = Uti::Initialize_A_New_Block();
    // The memory is full: the store panel ran (2) or nothing was opened (7).
    if (r != 4) return Post(r);
    Q.Record_future = recording;
    if (Bit_Words::Test_Bit(Q.Trigger_Mode, Bit_Words::Trig_Mpx_Sequence_Wait_Bit))
      W().Set_Caption("Btn_Recorder_ClearAll", "Waiting for Trigger .... ");
  } else {
    Q.No_Block += 1;
    Uti::Point_To_Next_Profile(Q.Ptr_Mem_Pro, 1);
    Q.No_Profile_In_Block = 1;
  }
  Q.Current_Channel = c;
  Mpx_Quor_Update(0);
  return 0;
}

int32_t Single_Channel_Advance() {
  const bool IQ = Q.Measured_Data == Meas_IQ_Acquisition;
  if (!Q.Record_future && !IQ && Q.No_Profile_In_Block >= Q.Pre_Recorded_Nb_Profiles &&
      W().Get_Caption("Btn_Recorder_Record") != "Record") {
    W().Set_Caption("Btn_Recorder_Record", "Record");
    Refresh_Recorder();
  }
  Forward_In_Ring();
  if (IQ) {
    W().Set_Caption("Btn_Recorder_Pause", "Acquire a new block");
    W().Set_Caption("Btn_Recorder_Store", "Store");
    Refresh_Recorder();
  }
  return Buffer_Status_After_Step();
}

}  // namespace

void Refresh_Recorder() {
  W().Init_Pnl_Recorder({W().Get_Caption("Btn_Recorder_Pause"), W().Get_Caption("Btn_Recorder_Record"),
                         W().Get_Caption("Btn_Recorder_Store"), W().Get_Caption("Btn_Recorder_ClearAll"),
                         W().Get_Caption("Btn_Recorder_RemoveBlock")});
}

void Show_Buffer_Status() {
  Main_Window_Services().Set_Caption("Lbl_Buffer_Status",
                                     Q.Block_Buffer_Profile_Full ? "Memory : Full " : "Memory : Filling ");
}

void Show_Prf_Sweep_Value() {
  Main_Window_Services().Set_Caption("Lbl_Prf_Sweep_Value", std::to_string(Q.Prf_Periode_us) + " us");
}

bool Wait_Watching_Commands(TNv_Timer_V2* Timer, int64_t us) {
  if (Timer == nullptr || us <= 0) return Q.Execution_Code == Cmd_None;
  return Timer->wait(static_cast<uint32_t>(std::min<int64_t>(us, UINT32_MAX)), true, Q.Execution_Code.Watched()) == 0;
}

int32_t Next_profile_And_Action() {
  if (Q.Cine_Mode) return Replay_Advance();
  const bool new_period = Q.Prf_Periode_us_Sweep_Mode && Sweep_Prf();
  int32_t r = 0;
  if (Bit_Words::Mpx_On(Q.Mpx_Mode)) {
    if (!Q.Mpx_Change_Channel_Requested)
      r = Mpx_Same_Channel();
    else if (Uti::Mpx_Simultaneous())
      r = Mpx_Simultaneous_Change();
    else
      r = Mpx_Sequential_Change();
  } else if (Bit_Words::Trigger_On(Q.Trigger_Mode)) {
    r = Next_Profile_In_Trigger_Mode();
  } else {
    r = Single_Channel_Advance();
  }
  if (r == 0 && new_period) return Post(Cmd_Resume_After_Pause);
  return r;
}

int32_t Next_Profile_In_Trigger_Mode() {
  if (Bit_Words::Test_Bit(Q.Trigger_Mode, Bit_Words::Trig_Waiting_Bit)) {
    Forward_In_Ring();
    return 0;
  }
  W().Init_Pnl_Recorder({});
  if (Q.No_Block < 1 || Q.No_Block > Nb_Blocks_Opened_Max) return 0;
  TBlock_Info& b = Q.Block_Info[Q.No_Block];
  const int64_t L = std::max<int64_t>(Q.Nbytes_By_Profile, Record_Frame);
  const int32_t p = Q.Pre_Trigger_Nb_Profiles;
  if (p > 0 && b.Start_Address != nullptr && b.End_Address == b.Start_Address + p * L - 1) {
    // The trigger came while the ring held the pre-trigger profiles: they
    // come first, and the block grows for the triggered ones (within memory).
    Forward_In_Ring();
    Uti::Move_Profiles_Inside_Block(Q.No_Block, Q.Ptr_Mem_Pro, p);
    Q.Ptr_Mem_Pro = b.Start_Address + (p - 1) * L;
    const int64_t room = (Q.Ptr_Mem_Pro_Max - b.End_Address) / L;
    b.End_Address += std::min<int64_t>(std::max(Q.Trigger_Nb_Profiles, 0), room) * L;
    Q.No_Profile = b.No_Start_Profile + p - 1;
    Q.No_Profile_In_Block = p;
    Q.Block_Buffer_Profile_Full = false;
    Q.Ptr_Mem_Pro_Stamp_Origin = Q.Ptr_Mem_Pro;
  } else if (p <= 0 && Q.Ptr_Mem_Pro == b.Start_Address) {
    Q.Ptr_Mem_Pro_Stamp_Origin = Q.Ptr_Mem_Pro;
  }
  Forward_In_Ring();
  if (Q.Ptr_Mem_Pro == b.Start_Address) {
    // The triggered block is full: stay on its last record for the pause.
    Uti::Point_To_Previous_Profile_In_Block(Q.Ptr_Mem_Pro, 1);
    return Post(Cmd_Recorder_Pause);
  }
  return 0;
}

// ---- Colours of the mode displays ------------------------------------------------------------

int32_t Histo_Cell_Color(int32_t Count, int32_t Max_Count, int32_t Ground, int32_t Channel_Color) {
  const double f = Max_Count > 0 ? std::clamp(static_cast<double>(Count) / Max_Count, 0.0, 1.0) : 0.0;
  uint32_t color = 0;
  for (int shift : {16, 8, 0}) {
    const int32_t g = (static_cast<uint32_t>(Ground) >> shift) & 0xFF;
    const int32_t c = (static_cast<uint32_t>(Channel_Color) >> shift) & 0xFF;
    const int32_t v = std::clamp(g + os::Round<int32_t>((c - g) * f), 0, 255);
    color |= static_cast<uint32_t>(v) << shift;
  }
  return static_cast<int32_t>(color);
}

uint8_t History_Color_Byte(double V, double Vmin, double Range) {
  if (!(Range != 0.0) || !std::isfinite(Range)) return 0;
  const double x = (V - Vmin) * 255.0 / Range;
  if (!std::isfinite(x)) return 0;
  return static_cast<uint8_t>(os::Round<int32_t>(std::clamp(x, 0.0, 255.0)));
}

std::vector<double> Tgc_Curve_dB(int32_t Nb_Values) {
  std::vector<double> values(static_cast<size_t>(std::max(Nb_Values, 0)));
  const int64_t step = Nb_Values < Q.Nb_Tgc_Cells ? 2 : 1;
  const int64_t last = Q.Tgc_Values.size() - 1;
  for (size_t i = 0; i < values.size(); ++i) {
    const int32_t byte = Q.Tgc_Values[static_cast<int32_t>(std::min<int64_t>(i * step, last))];
    values[i] = byte * 80 / 255 - 40;
  }
  return values;
}

namespace {
std::function<int32_t(int32_t Mode)> g_mpx_update_hook;
}  // namespace

int32_t Mpx_Quor_Update(int32_t Mode) {
  if (g_mpx_update_hook) return g_mpx_update_hook(Mode);
  return Ryn_Init::Mpx_Quor_Update(Mode);
}

void Set_Mpx_Quor_Update_Hook(std::function<int32_t(int32_t Mode)> Hook) { g_mpx_update_hook = std::move(Hook); }

}  // namespace run_applic_uti
