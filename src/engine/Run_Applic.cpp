#include "engine/Run_Applic.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Cine.h"
#include "engine/Compute.h"
#include "engine/Main_Window_Services.h"
#include "engine/Main_Window_Services.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Data_File_Services.h"
#include "engine/Filters.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Tour_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Parameter.h"
#include "engine/Record_Bytes.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Result_Block.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "engine/run_applic_uti.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Format.h"
#include "widgets/Nv_MathCompo.h"
#include "widgets/Nv_Timer.h"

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
// While paused the loop waits for a window message; a command posted without
// one is still seen this often.
constexpr int32_t Paused_Wake_Up_ms = 100;

void Decode_And_Filter(uint8_t* Record) {
  Fill_Quor_Curve(Record);
  Filters::Apply_Filter();
}

// Time between profiles over the last TBP_Nbv intervals; a profile older than
// the one before gets the expected time stamp instead.
void Time_Between_Profiles(uint8_t* Record) {
  const bool simultaneous = Uti::Mpx_Simultaneous();
  const int32_t channels = std::max(Q.Mpx_Nb_Used_Channels, 1);
  const int32_t settle = simultaneous ? 3 * channels + 1 : 3;
  if (Q.No_Profile_In_Block <= settle && !Q.Block_Buffer_Profile_Full) return;
  if (simultaneous && Q.No_Profile_In_Block % channels != 0) return;

  // The instrument's counter as it counts; the interval is the step from the
  // stamp before, so the count of time runs on across 2^31 and the wrap.
  Q.Sharc_Time_Stamp = Uti::Read_Stamp_Counter(Record) * 0.1;
  if (Q.Old_Time_Stamp == 0.0) {
    Q.Old_Time_Stamp = Q.Sharc_Time_Stamp;
    return;
  }
  if (Q.TBP_i < 1 || Q.TBP_i > TBP_Nbv) Q.TBP_i = 1;
  const double interval = Uti::Time_Step_ms(Q.Old_Time_Stamp, Q.Sharc_Time_Stamp);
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
  Fill_Quor_Curve(Q.Ptr_Mem_Pro);
  Q.Profiles_Completed = true;
  Filters::Apply_Filter();
  const double stamp = Uti::Read_Time_Stamp(Q.Ptr_Mem_Pro);
  if (Q.Current_Demo_Mode != 0) {
    // A replay that went back (to its start, or stepped back) measured no
    // time between profiles there.
    const double interval = stamp - Q.Old_Time_Stamp;
    Q.Old_Time_Stamp = stamp;
    if (interval >= 0.0) {
      Q.TBP_Mean = interval;
      if (Q.TBP_Mean > Q.TBP_Max && Q.No_Profile < Q.Block_Info[1].Nb_Profiles) Q.TBP_Max = Q.TBP_Mean;
      if (Q.TBP_Mean < Q.TBP_Min && Q.No_Profile > 1) Q.TBP_Min = Q.TBP_Mean;
    }
  } else {
    Q.TBP_Mean = stamp;
  }
  return 1;
}

// Recording the future must not overwrite what it recorded: true when the
// Next bytes after this record would wrap the ring of the current block.
bool Next_Record_Wraps(const uint8_t* Record, int64_t L, int64_t Next) {
  const int32_t a = Uti::Get_No_Block_In_Profile(Record);
  if (a < 1 || a > Nb_Blocks_Max) return true;
  const uint8_t* end = Q.Block_Info[a].End_Address;
  return Record + L > end || end - (Record + L) + 1 < std::max<int64_t>(Next, Record_Frame);
}

// In simultaneous multiplexing an instant (one record per used channel) is
// never split by the block's end: the block ends after this record, so the
// step past it wraps the ring (and, recording the future, ends the recording).
void End_Block_After(uint8_t* Record, int64_t L) {
  const int32_t a = Uti::Get_No_Block_In_Profile(Record);
  if (a >= 1 && a <= Nb_Blocks_Max) Q.Block_Info[a].End_Address = Record + L - 1;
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
  const bool simultaneous = Uti::Mpx_Simultaneous();
  // A simultaneous read holds whole instants, from the first used channel on;
  // the bytes of the current one so far.
  int64_t instant_bytes = 0;
  if (!simultaneous &&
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
      Q.Profiles_Acquired += std::max(Q.Nb_Available_Profiles, 0);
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

    // A converted record keeps its own stamp: the acquisition's timing
    // check would replace it with the live pace.
    if (!converting) {
      Time_Between_Profiles(rec);
      Uti::Instrument_Stamp_Written(Q.No_Block, Uti::Read_Stamp_Counter(rec));
    }
    Decode_And_Filter(rec);
    if (simultaneous) {
      // The instant is kept whole: the room for the next one is checked at
      // its end (the instants of a run are all of one size), also
      // after the read's last record, whose step the caller makes.
      instant_bytes += L;
      if (Uti::Get_Next_Mpx_Channel(Q.Current_Channel) == Uti::Get_First_Mpx_Channel()) {
        if (Q.Record_future && Next_Record_Wraps(rec, L, instant_bytes)) {
          End_Block_After(rec, L);
          Q.Nb_Available_Profiles = k;
          break;
        }
        instant_bytes = 0;
      }
    }
    // The caller moves the pointer past the last record.
    if (k == n) break;
    if (!simultaneous && Q.Record_future && Next_Record_Wraps(rec, L, Q.Nbytes_By_Profile)) {
      Q.Nb_Available_Profiles = k;
      break;
    }
    if (simultaneous) {
      // The next channel's set-up may size the raw buffer again (its content
      // is kept): the read goes on at the same offset of the new buffer.
      const std::ptrdiff_t at = raw - Q.Tmp_Profile_Data.data();
      Q.Current_Channel = Uti::Get_Next_Mpx_Channel(Q.Current_Channel);
      run_applic_uti::Mpx_Quor_Update(4);
      layout_in_force = &Current_Layout();  // the next channel's gates
      raw = Q.Tmp_Profile_Data.data() + std::min<std::ptrdiff_t>(at, std::ssize(Q.Tmp_Profile_Data));
      raw_end = Q.Tmp_Profile_Data.data() + Q.Tmp_Profile_Data.size();
    }
    if (Bit_Words::Trigger_On(Q.Trigger_Mode)) {
      const int32_t r = run_applic_uti::Next_Profile_In_Trigger_Mode();
      if (r == Err_Interrupted) return Err_Interrupted;
    } else {
      Uti::Point_To_Next_Profile_In_Block(Q.Ptr_Mem_Pro, 1);
    }
  }
  Q.Profiles_Completed = true;
  Q.Profiles_Acquired += std::max(Q.Nb_Available_Profiles, 0);
  return Q.Nb_Available_Profiles;
}

// ---- The profile loop --------------------------------------------------------------------------

// How a pass ends: the next pass, leaving the loop, or (tour, paused)
// returning with the loop still marked as running.
enum class TPass_End { Next_Pass, Leave, Return };

constexpr int32_t Sound_Speed_Result_Bytes = 8;
constexpr int32_t Tgc_Cells_Wait_us = 100000;
constexpr int32_t Demo_Step_Stop_At_Profile = 124;
constexpr int32_t Demo_Stop_Profile = 58;
constexpr int32_t Demo_Step_Replay = 136;
constexpr double Simul_Amplitude_Max = 2.2;
constexpr double Simul_Amplitude_Min = 0.1;
constexpr int32_t Color_White = 0xFFFFFF;
constexpr int32_t Color_Late = 0xFF80FF;
constexpr int32_t Color_Fifo_Full = 0xFFFF;

TMain_Window_Services& W() { return Main_Window_Services(); }

std::string Fixed(double Value, int32_t Precision, int32_t Digits) {
  return Nv_Format::Float_To_Str(Value, Nv_Format::TFloat_Format::ffFixed, Precision, Digits);
}

bool Tour() { return Q.Current_Demo_Mode != 0; }

// The message, every recorded profile into the emergency file, then quit.
void Save_All_And_Quit(int32_t Code) {
  Info::Err_Log(Code, "In Run_Acquisition: unknown read error, all profiles saved before closing");
  Info::Show_Info("Fatal error...", "All data will be saved in a file",
                  "named " + Data_File_Services().Emergency_File_Name(), "", "Continue");
  Data_File_Services().Store_Data_After_Error();
  Q.Execution_Code = Cmd_Quit;
}

// Sound-speed measurement (function 3): one measured value per pass.
TPass_End Sound_Speed_Pass() {
  Q.Clear_FiFo_Flg = false;
  const bool older = Older_Model(Q.Ryn_Model);
  TResult_Reader* reader = Current_Reader();
  int32_t r = Err_DSP_TimeOut;
  if (reader != nullptr)
    r = older ? reader->Read_Result_ADSP21262(Sound_Speed_Result_Bytes, SX_Timeout, Q.Clear_FiFo_Flg)
              : reader->Read_Result_ADSP21488();
  if (r < 1 || Q.Tmp_Profile_Data.size() < 4) {
    // A command that ended the read stays the one the dispatcher sees.
    if (r == Err_Interrupted) return TPass_End::Leave;
    Info::Show_Info("Error", "Could not find any compatible echo", "", "", "Continue");
    Q.Sound_Speed_Mode_Fct = 1;
    Q.Execution_Code = Cmd_Restart;
    return TPass_End::Leave;
  }
  const int32_t v = Rd16(Q.Tmp_Profile_Data.data());
  std::string text = std::to_string(v) + " m/s";
  if (!older) text += "  (approx = " + std::to_string(Rd16(Q.Tmp_Profile_Data.data() + 2)) + " )";
  W().Set_Caption("Lbl_Sound_Speed_Value", text);
  W().Set_Left("Lbl_Sound_Speed_Value", older ? 105 : 44);
  if (TNv_StatValue_V1* stat = Q.Computed_Sound_Speed_Stat) {
    if (Q.Computed_Sound_Speed_Stat_Cnt < stat->Length()) ++Q.Computed_Sound_Speed_Stat_Cnt;
    stat->Add(v);
    Q.Computed_Sound_Speed = os::Round<int32_t>(stat->Mean());
    const std::string mean = std::to_string(Q.Computed_Sound_Speed);
    W().Set_Caption("Lbl_Sound_Speed_Value_Mean", "Mean = " + mean + " m/s");
    W().Set_Caption("Lbl_Sound_Speed_Value_Std", "Std = " + Fixed(stat->Sigma(), 3, 1) + " m/s");
    W().Set_Caption("Lbl_Sound_Speed_Cnt", std::to_string(Q.Computed_Sound_Speed_Stat_Cnt));
    W().Set_Caption("Btn_Sound_Speed_Keep", "Keep " + mean + " m/s and exit");
  }
  W().Process_Messages();
  return Q.Execution_Code != Cmd_None ? TPass_End::Leave : TPass_End::Next_Pass;
}

// Maintenance view: the TGC bytes of the current channel as curve 1.
void Show_Tgc_Cells() {
  TQuor_Curves& curve = Q.Quor_Curves[1];
  curve.Nb_Values = std::clamp(curve.Nb_Values, 0, Parameter::Nb_Tgc_Bytes_By_Channel);
  const int32_t c = std::clamp(Q.Current_Channel, 1, Nb_Channels);
  for (int32_t i = 1; i <= curve.Nb_Values; ++i)
    curve.Y[i] = Q.Channels_Tgc[(c - 1) * Parameter::Nb_Tgc_Bytes_By_Channel + i - 1];
  W().Draw_Curve(1);
}

enum class TRead { Show, Skip_Show, Leave };

std::function<int32_t()>& IQ_Record_Builder() {
  static std::function<int32_t()> builder;
  return builder;
}

// IQ acquisition with an installed record builder.
TRead Build_IQ_Record() {
  Q.Profiles_Completed = false;
  const int32_t n = IQ_Record_Builder()();
  if (n < 0) {
    // A quit posted meanwhile is never overwritten.
    if (!Is_Quit_Command(Q.Execution_Code)) Q.Execution_Code = Cmd_Restart;
    return TRead::Leave;
  }
  if (n == 0) return Q.Execution_Code != Cmd_None ? TRead::Leave : TRead::Skip_Show;
  // One record, whatever the builder counts in its result.
  Q.Profiles_Completed = true;
  ++Q.Profiles_Acquired;
  return TRead::Show;
}

// Step 4: one read. Leave when the loop must end.
TRead Read_Profiles() {
  if (Q.Measured_Data == Meas_IQ_Acquisition && IQ_Record_Builder() && !Q.Cine_Mode && !Tour())
    return Build_IQ_Record();
  Q.Profiles_Completed = false;
  const int32_t n = Get_Data_Profile();
  if (n == Err_DSP_TimeOut) {
    Info::Show_Info("Fatal error", "Incoherent set of parameters", "Quor will use the previous settings", "",
                    "Continue");
    if (Q.Buffer_Last_Parameters_OK[0] != 0)
      Parameter::Read_Para_Fct(std::span<const int32_t>(Q.Buffer_Last_Parameters_OK.data(),
                                                        Q.Buffer_Last_Parameters_OK.size()),
                               1);
    else
      Parameter::Read_Default_Parameters_Fct();
    Q.Execution_Code = Cmd_Restart;
    return TRead::Leave;
  }
  if (n == Err_Interrupted) return TRead::Leave;
  if (n < 0) {
    Save_All_And_Quit(n);
    return TRead::Leave;
  }
  // Nothing was written: the pointer must not move over an empty record.
  if (n == 0) return TRead::Skip_Show;
  if (Q.Retry_After_Error_Cnt == -1) {
    Parameter::Write_Para_Fct(
        std::span<int32_t>(Q.Buffer_Last_Parameters_OK.data(), Q.Buffer_Last_Parameters_OK.size()), 1);
    Q.Retry_After_Error_Cnt = 0;
  }
  const int32_t one_read = !Older_Model(Q.Ryn_Model) && Uti::Mpx_Simultaneous() ? Q.Mpx_Nb_Used_Channels : 1;
  if (Bit_Words::Test_Bit(Q.Skip_Profiles, 0) && n > one_read) {
    Info::Show_Info("Warning", "To fast acquisition rate to apply the Skip Profile function!",
                    "The skip profile function will be disabled", "", "Continue");
    Q.Skip_Profiles = Bit_Words::Clear_Bit(Q.Skip_Profiles, 0);
  }
  if (Tour() && !run_applic_uti::Wait_Watching_Commands(Q.Demo_Timer, Q.Demo_TBP_us)) return TRead::Skip_Show;
  return TRead::Show;
}

// Modes 33 and 36: the measurement cursors' gates follow the plot cursors; a
// moved cursor restarts the acquisition (false).
bool Cursor_Gates_Kept() {
  bool moved = false;
  for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) {
    const int32_t g = W().Measure_Cursor_Gate(k);
    if (g > 0 && g != Q.Cursor_On_Gate[k]) {
      Q.Cursor_On_Gate[k] = g;
      moved = true;
    }
  }
  if (moved) Q.Execution_Code = Cmd_Restart;
  return !moved;
}

// Modes 34 and 35: the TGC curve, and the custom TGC's window between cursors
// 1 and 2 of the first plot (false: it moved, the acquisition restarts).
bool Show_Tgc() {
  W().Draw_Curve(1);
  TQuor_Curves& tgc = Q.Quor_Curves[2];
  tgc.Nb_Values = std::clamp(tgc.Nb_Values, 0, Nb_Curve_Values);
  const std::vector<double> dB = run_applic_uti::Tgc_Curve_dB(tgc.Nb_Values);
  for (int32_t i = 1; i <= tgc.Nb_Values; ++i) tgc.Y[i] = dB[static_cast<size_t>(i - 1)];
  W().Draw_Curve(2);
  if (Q.Tgc_Mode != 3) return true;
  int32_t c1 = W().Plot_Cursor_Gate(1, 1);
  int32_t c2 = W().Plot_Cursor_Gate(1, 2);
  if (Q.Tgc_Custom_Gate_From != c1) {
    if (c1 > c2) {
      W().Set_Plot_Cursor_Gate(1, 1, c2);
      c1 = c2;
    }
    Q.Tgc_Custom_Gate_From = c1;
    Q.Execution_Code = Cmd_Restart;
    return false;
  }
  if (Q.Tgc_Custom_Gate_To != c2) {
    if (c2 < c1) {
      W().Set_Plot_Cursor_Gate(1, 2, c1);
      c2 = c1;
    }
    Q.Tgc_Custom_Gate_To = c2;
    Q.Execution_Code = Cmd_Restart;
    return false;
  }
  // The echo inside the window, within what curve 1 holds.
  const TQuor_Curves& echo = Q.Quor_Curves[1];
  TQuor_Curves& window = Q.Quor_Curves[3];
  const int32_t first = std::max(Q.Tgc_Custom_Gate_From, 1);
  const int32_t last_gate = std::clamp(echo.Nb_Values, 0, Nb_Curve_Values);
  window.Nb_Values = std::clamp(Q.Tgc_Custom_Nb_Gates, 0, std::max(last_gate - first + 1, 0));
  for (int32_t i = 1; i <= window.Nb_Values; ++i) window.Y[i] = echo.Y[first + i - 1];
  W().Draw_Curve_On(3, 1, 2);
  return true;
}

// Histograms: the cells of the second plot whose colour changed, then its grid.
void Draw_Histogram_Columns() {
  const int32_t gates = std::clamp(Q.Nb_Gates, 0, Nb_Gates_max);
  const int32_t classes = std::clamp(Q.Histo_Nb_Classes, 0, Histo_Nb_Classes_Max);
  const int32_t channel_color = Q.Color_Channel[std::clamp(Q.Current_Channel, 1, Nb_Channels)];
  const int32_t dx = std::max(os::Round<int32_t>(Q.Histo_Dx), 1);
  const int32_t dy = os::Round<int32_t>(Q.Histo_Dy);
  for (int32_t g = 1; g <= gates; ++g) {
    const int32_t x = os::Round<int32_t>(g * Q.Histo_K3 - Q.Histo_K4);
    for (int32_t c = 1; c <= classes; ++c) {
      const int32_t color = run_applic_uti::Histo_Cell_Color(Q.Histo_Count[g][c], Q.Histo_max[g],
                                                             Q.Profil_Plot_Color_Ground, channel_color);
      if (color == Q.Histo_Color[g][c]) continue;
      Q.Histo_Color[g][c] = color;
      const int32_t y = os::Round<int32_t>(c * Q.Histo_K1 - Q.Histo_K2);
      W().Fill_Rect(2, x, y, x + dx, y + dy, color);
    }
  }
  W().Plot_Grid(2);
}

int32_t Velocity_Curve() { return Bit_Words::Alia_Active(Q.Aliasing_Ctrl_1) ? 2 : 1; }

// Space-time history: the next column of the second plot, one coloured line
// per gate of the shown velocity curve.
void Draw_History_Column(const TQuor_Curves& Curve) {
  const TPlot_Frame values = W().Plot_Frame(1);
  const TPlot_Frame history = W().Plot_Frame(2);
  const int32_t N = std::clamp(Q.Nb_Gates, 1, Nb_Curve_Values);
  const int32_t x = history.Xorg + Q.History_Indice - 1;
  for (int32_t g = 1; g <= N; ++g) {
    const int32_t y = history.Yorg - 1 - (g - 1) * history.Lg_Axe_Y / N;
    const uint8_t b = run_applic_uti::History_Color_Byte(Curve.Y[g], values.Vmin_Y, values.Range_Y);
    W().Vertical_Line(2, x, y, Q.Lg_Color_Plot, Uti::RainBow(b));
  }
  if (++Q.History_Indice > history.Lg_Axe_X) Q.History_Indice = 1;
}

// The records of the shown record's block and channel before it, at most
// Max of them, the nearest last: Each is called on them in recording order.
// None when the shown record is not reached through whole records of its
// block.
template <class F>
void For_Records_Before(const uint8_t* Shown, int32_t Max, F&& Each) {
  const int32_t b = Uti::Get_No_Block_In_Profile(Shown);
  if (b < 1 || b > Nb_Blocks_Max || Max <= 0) return;
  const TBlock_Info& B = Q.Block_Info[b];
  const uint8_t channel = Uti::Get_Mpx_No_Channel_In_Profile(Shown);
  const auto Walk = [&](auto&& Visit) {
    uint8_t* p = B.Start_Address;
    for (int32_t i = 0; i < B.Nb_Profiles && p != Shown; ++i) {
      const int32_t L = Whole_Record_Length(p, B.End_Address);
      if (L == 0) return false;
      if (Uti::Get_Mpx_No_Channel_In_Profile(p) == channel) Visit(p);
      p += L;
    }
    return p == Shown;
  };
  int32_t n = 0;
  if (!Walk([&](uint8_t*) { ++n; })) return;
  int32_t k = 0;
  Walk([&](uint8_t* p) {
    if (k++ >= n - Max) Each(p);
  });
}

// A stored profile shown once brings the history of its block up to it, as
// acquiring it had drawn it, on a history started afresh; the curves end as
// the shown profile's.
void Draw_History_Before(uint8_t* Shown) {
  const int32_t columns = W().Plot_Frame(2).Lg_Axe_X;
  For_Records_Before(Shown, columns - 1, [](uint8_t* r) {
    Fill_Quor_Curve(r);
    Draw_History_Column(Q.Quor_Curves[Velocity_Curve()]);
  });
  Fill_Quor_Curve(Shown);
}

void Show_Flow_Rate() {
  const std::string zero = Fixed(0.0, 5, 1);
  std::string text = Fixed(Q.Flow_Rate, 5, 1);
  // A tiny flow is not shown as none.
  if ((text == zero || text == "-" + zero) && Q.Flow_Rate_ml_min != 0.0) text = "?";
  W().Set_Caption("Lbl_Flow_Rate", "Flow = " + text);
}

// Step 6: the display of the mode; false when a command was posted.
bool Show_By_Mode() {
  const bool paused = Q.Pause != 0;
  switch (Q.Measured_Data) {
    case Meas_Us_Field:
      W().Process_Messages();
      W().Show_Us_Field();
      return true;
    case Meas_IQ_Acquisition:
      if (Q.Nb_Gates >= 2)
        for (int32_t c = 1; c <= 3; ++c) W().Draw_Curve_On(c, 1, c);
      return true;
    case Meas_Velocity_Time:
      W().Draw_All_Curves();
      if (paused) return true;
      for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k)
        if (W().Measure_Cursor_Gate(k) > 0) W().Plot_Ft_Line(2, k, Q.Cursor_On_Gate[k]);
      return Cursor_Gates_Kept();
    case Meas_Velocity_Tgc:
    case Meas_Echo_Tgc:
      return Show_Tgc();
    case Meas_Velocity_Flow_Rate: {
      W().Draw_Curve(Velocity_Curve());
      const bool kept = paused || (W().Plot_Ft_Line(2, 1, 0), Cursor_Gates_Kept());
      if (kept) Show_Flow_Rate();
      return kept;
    }
    case Meas_Velocity_Histo:
    case Meas_Echo_Histo:
    case Meas_Energy_Histo:
      W().Draw_All_Curves();
      Draw_Histogram_Columns();
      return true;
    case Meas_ZUZ_2D_Velocity:
    case Meas_ZUZ_3D_Velocity:
      if (Bit_Words::Disp_Vectors_Shown(Q.Display_Mode))
        W().Update_Vectors();
      else
        W().Draw_All_Curves();
      return true;
    case Meas_Space_Time:
      // A profile shown once while paused (the pause itself, a move of the
      // history bar, a step of a replay, a layout), or a replay played
      // backwards, ends the history: what an earlier one drew after it is
      // wiped, nothing is drawn past it.
      if ((Q.Pause > 0 || Cine::Stepping_Back()) && Q.Ptr_Mem_Pro != nullptr &&
          Uti::Get_Mpx_No_Channel_In_Profile(Q.Ptr_Mem_Pro) == Q.Current_Channel) {
        W().Repaint_Plot(2);
        Q.History_Indice = 1;
        Draw_History_Before(Q.Ptr_Mem_Pro);
      }
      W().Draw_Curve(Velocity_Curve());
      Draw_History_Column(Q.Quor_Curves[Velocity_Curve()]);
      return true;
    default:
      W().Draw_All_Curves();
      return true;
  }
}

// Step 7.
void Show_Cursors() {
  if (!Q.Show_Cursors) return;
  W().Update_Affi_Cursors();
  W().Set_Caption("Lbl_FFT_Gate_Depth", W().Cursor_Depth_Caption(1));
  if (W().Is_Visible("Pnl_Acqui_IQ")) {
    Q.Acqui_IQ_First_Gate = W().Plot_Cursor_Gate(1, 1);
    const int32_t room = Q.Nb_Gates - Q.Acqui_IQ_First_Gate + 1;
    if (Q.Acqui_IQ_Nb_Gates > room) {
      Q.Acqui_IQ_Nb_Gates = std::max(room, 0);
      W().Set_Value("Btn_Acqui_IQ_Nb_Gates", Q.Acqui_IQ_Nb_Gates);
    }
  }
  if (Q.Show_Cursors_Stat) Compute::Update_Cursors_Stat(false);
}

// The recorded interval (ms) before the replayed record P: from the record
// before it in its block, of its own channel when one channel is replayed.
// "?" for the first one, and for stamps out of order.
std::string Replay_Interval_Text(const uint8_t* P) {
  const int32_t b = Uti::Get_No_Block_In_Profile(P);
  if (b < 1 || b > Nb_Blocks_Max) return "?";
  const TBlock_Info& B = Q.Block_Info[b];
  if (B.Start_Address == nullptr || P <= B.Start_Address || P > B.End_Address) return "?";
  const bool one_channel = W().Is_On("Btn_Cinema_Channel_Selected");
  const uint8_t channel = Uti::Get_Mpx_No_Channel_In_Profile(P);
  for (const uint8_t* q = P; q > B.Start_Address;) {
    // The length copy that ends the record before.
    if (q - B.Start_Address < Record_Frame) return "?";
    const int32_t L = Rd16(q - 2);
    if (L < Record_Frame || L > q - B.Start_Address) return "?";
    q -= L;
    if (one_channel && Uti::Get_Mpx_No_Channel_In_Profile(q) != channel) continue;
    const double d = Uti::Read_Time_Stamp(P) - Uti::Read_Time_Stamp(q);
    return d >= 0 ? Fixed(d, 8, 1) : "?";
  }
  return "?";
}

// Step 8.
void Show_Time_Labels() {
  if (Q.Cine_Mode) {
    Q.A_Time_Stamp = Uti::Read_Time_Stamp(Q.Ptr_Mem_Pro);
    W().Set_Font_Color("Lbl_Time_bewteen_profile", Color_White);
    W().Set_Caption("Lbl_Time_bewteen_profile", "Time stamp = " + Fixed(Q.A_Time_Stamp, 8, 1) + " ms");
    W().Set_Caption("Lbl_Time_bewteen_profile_Stat", "[ " + Replay_Interval_Text(Q.Ptr_Mem_Pro) + " ]");
    Q.Previous_Time_Stamp = Q.A_Time_Stamp;
    W().Set_Value("Btn_Cinema_No_Block", Q.No_Block);
    W().Set_Caption("Sliding_Bar_Cinema_Step", W().Is_On("Btn_Cinema_Step_Unit_Time")
                                                   ? Fixed(Q.A_Time_Stamp / 1000.0, 8, 2)
                                                   : std::to_string(Q.No_Profile));
    // The step slider's knob stands where its text's profile stands.
    W().Set_Value("Sliding_Bar_Cinema_Step", Cine::Place_Of_Shown_Profile());
  } else {
    const bool known = Q.Allow_Display_TBP;
    const std::string mean = known ? Fixed(Q.TBP_Mean, 8, 1) : "?";
    const std::string min = known ? Fixed(Q.TBP_Min, 8, 1) : "?";
    const std::string max = known ? Fixed(Q.TBP_Max, 8, 1) : "?";
    const uint32_t jitter = Bit_Words::Get_Field(Q.Timing_Jitter_Flag, 0, 2);
    W().Set_Font_Color("Lbl_Time_bewteen_profile", jitter == 0   ? Color_White
                                                   : jitter == 1 ? Color_Late
                                                                 : Color_Fifo_Full);
    W().Set_Caption("Lbl_Time_bewteen_profile", "Time bewteen profile = " + mean + " ms");
    W().Set_Caption("Lbl_Time_bewteen_profile_Stat", "[ " + min + " " + max + " ]");
  }
  if (Q.Pause > 0) Q.Pause = -1;
}

// Step 12: the simulated amplitude swings between its limits.
void Swing_Simul_Amplitude() {
  Q.Simul_Amplitude_Factor += Q.Simul_Amplitude_Step;
  const double a = std::abs(Q.Simul_Amplitude_Factor);
  if (a > Simul_Amplitude_Max || a < Simul_Amplitude_Min) {
    Q.Simul_Amplitude_Step = -Q.Simul_Amplitude_Step;
    Q.Simul_Amplitude_Factor += Q.Simul_Amplitude_Step;
  }
}

// Step 13: with the skip-profile function the pointer moves only after the
// skipped profiles (they are overwritten); the loop is entered again for each.
TPass_End Advance() {
  if (Q.Cine_Mode) Q.Skip_Profiles_Cnt = 0;
  const auto skip = static_cast<int32_t>(static_cast<uint32_t>(Q.Skip_Profiles) >> 1);
  if (Bit_Words::Test_Bit(Q.Skip_Profiles, 0)) {
    if (!Uti::Mpx_Simultaneous()) {
      if (--Q.Skip_Profiles_Cnt >= 0) return TPass_End::Leave;
      Q.Skip_Profiles_Cnt = skip;
    } else {
      const int32_t channels = std::max(Q.Mpx_Nb_Used_Channels, 1);
      Q.Skip_Profiles_Cnt -= channels;
      if (Q.Skip_Profiles_Cnt >= 0) {
        Uti::Point_To_Previous_Profile_In_Block(Q.Ptr_Mem_Pro, channels - 1);
        return TPass_End::Leave;
      }
      // A stored count of 31 bits times the channels does not fit an Integer.
      Q.Skip_Profiles_Cnt = static_cast<int32_t>(std::min<int64_t>(int64_t{skip} * channels, INT32_MAX));
    }
  }
  return run_applic_uti::Next_profile_And_Action() == 0 ? TPass_End::Next_Pass : TPass_End::Leave;
}

TPass_End One_Pass() {
  bool show = Q.Pause >= 0;
  bool show_curves = true;
  if (Q.Pause == 0) {
    Q.Ptr_Mem_Pro_Restore = Q.Ptr_Mem_Pro;
    if (Q.Measured_Data == Meas_Sound_Speed && Q.Sound_Speed_Mode_Fct == 3) return Sound_Speed_Pass();
    if (Q.Measured_Data == Meas_Tgc_Cells) {
      Show_Tgc_Cells();
      if (!run_applic_uti::Wait_Watching_Commands(Q.Waiting_Timer, Tgc_Cells_Wait_us)) return TPass_End::Leave;
      show_curves = false;
    } else {
      const TRead r = Read_Profiles();
      if (r == TRead::Leave) return TPass_End::Leave;
      show = r == TRead::Show;
    }
  }
  if (show) {
    if (show_curves) {
      W().Set_Caption("Lbl_Profile_No", "Profile : " + std::to_string(Q.No_Profile));
      W().Set_Caption("Lbl_Block_No", "Block : " + std::to_string(Q.No_Block));
      // The memory label says the same of the block as the profile shown.
      if (!Q.Cine_Mode) run_applic_uti::Show_Buffer_Status();
      if (!Show_By_Mode()) return TPass_End::Leave;
      Show_Cursors();
      W().Keep_Panels_Off_The_Drawing();
    }
    Show_Time_Labels();
  }
  W().Process_Messages();
  if (Q.Execution_Code != Cmd_None) return TPass_End::Leave;
  if (Q.Pause != 0) {
    if (Tour()) return TPass_End::Return;
    // Paused, nothing is read: the next pass comes with the user's next action.
    if (Q.Pause < 0) W().Wait_Message(Paused_Wake_Up_ms);
    return TPass_End::Next_Pass;
  }
  // Nothing was read: read again.
  if (!show) return TPass_End::Next_Pass;
  if (Tour()) {
    if (Q.Selected_Demo == Demo_Step_Stop_At_Profile && Q.No_Profile == Demo_Stop_Profile) {
      Q.Execution_Code = Cmd_Tour_Step;
      return TPass_End::Leave;
    }
    if (Q.Selected_Demo == Demo_Step_Replay) {
      Cine::Point_To_Next_Profile_In_CineMode();
      return TPass_End::Next_Pass;
    }
  }
  if (Q.Simul) Swing_Simul_Amplitude();
  return Advance();
}

}  // namespace

void Run_Acquisition() {
  Q.Inside_Run_Acquisition = true;
  if (Q.Usf_Mode == 2 || Q.Usf_Mode == 3) Q.Pause = 1;
  if (Tour()) Tour_Services().Define_Demo_Legende();
  for (;;) {
    const TPass_End end = One_Pass();
    if (end == TPass_End::Return) return;
    if (end == TPass_End::Leave) break;
  }
  Q.Inside_Run_Acquisition = false;
}

void Set_IQ_Record_Builder(std::function<int32_t()> Builder) { IQ_Record_Builder() = std::move(Builder); }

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
