#pragma once
// The DSP's raw results and the profile records made from them: which
// sub-blocks each measurement mode stores and in which order, the byte sizes
// of one raw result per model, and the readers that fetch raw results into
// Q.Tmp_Profile_Data (the USB link of the instrument, or the simulated
// instrument), installed here by the instrument layer.
//
// A raw result of one channel is: the data sections of the mode, in record
// order (the raw sub-blocks below); on the older models (below Model_RynE) a
// zero pad byte when the data count is odd; a u32 time stamp in 0.1 ms; the
// status: two bytes on the older models (the first skipped, the second the
// status), one on the RynE.
#include <cstdint>
#include <vector>

#include "engine/Record_Bytes.h"

namespace Result_Block {

// Sub-block data-type codes of a profile record.
constexpr uint8_t Data_Type_Velocity = 0;
constexpr uint8_t Data_Type_Echo = 1;
constexpr uint8_t Data_Type_Energy = 2;
constexpr uint8_t Data_Type_Gate_FFT = 3;
constexpr uint8_t Data_Type_Phase_deg_10 = 4;
constexpr uint8_t Data_Type_Vitson = 5;
constexpr uint8_t Data_Type_Frequency = 6;
constexpr uint8_t Data_Type_Frequency_TR1 = 7;
constexpr uint8_t Data_Type_Frequency_TR2 = 8;
constexpr uint8_t Data_Type_Frequency_TR3 = 9;
constexpr uint8_t Data_Type_Echo_TR1 = 10;
constexpr uint8_t Data_Type_Echo_TR2 = 11;
constexpr uint8_t Data_Type_Echo_TR3 = 12;
constexpr uint8_t Data_Type_Energy_TR1 = 13;
constexpr uint8_t Data_Type_Energy_TR2 = 14;
constexpr uint8_t Data_Type_Energy_TR3 = 15;
constexpr uint8_t Data_Type_Velocity_mm_s_10 = 16;
constexpr uint8_t Data_Type_Velocity_mm_s = 17;
constexpr uint8_t Data_Type_Flow_ml_min = 18;
constexpr uint8_t Data_Type_Diameter_10 = 19;
constexpr uint8_t Data_Type_Aliasing_Refer = 20;
constexpr uint8_t Data_Type_Aliasing_Refer_TR1 = 21;
constexpr uint8_t Data_Type_Aliasing_Refer_TR2 = 22;
constexpr uint8_t Data_Type_Aliasing_Refer_TR3 = 23;
constexpr uint8_t Data_Type_Frequency_Hz_10 = 24;
constexpr uint8_t Data_Type_Depth_mm_10 = 25;
constexpr uint8_t Data_Type_TGC = 28;
constexpr uint8_t Data_Type_IQ = 29;
constexpr uint8_t Data_Type_Angle_Deg_10 = 30;

// Record frame: u16 length, sub-blocks (u16 count, u8 type, data), u16 end
// mark 0, and the 12-byte trailer found from the record's end.
constexpr int32_t Sub_Block_Header = 3;
constexpr int32_t Trailer_Bytes = 12;
constexpr int32_t Record_Frame = 2 + 2 + Trailer_Bytes;  // also the smallest record
// The longest record: its length is a 16-bit field.
constexpr int64_t Max_Record_Length = 0xFFFF;
constexpr int32_t Trailer_Time_Stamp = 12;  // offsets before the record's end
constexpr int32_t Trailer_Block = 8;
constexpr int32_t Trailer_Mark = 6;
constexpr int32_t Trailer_Sync_Status = 5;
constexpr int32_t Trailer_Channel = 3;
constexpr int32_t Trailer_Length_Copy = 2;

// The length of the record at p when it lies whole between p and Last (its
// last byte), else 0: a length field below the frame or reaching past Last
// is no record (unused memory, a damaged or half-written one).
inline int32_t Whole_Record_Length(const uint8_t* p, const uint8_t* Last) {
  if (p == nullptr || Last == nullptr || p > Last || Last - p + 1 < Record_Frame) return 0;
  const int32_t L = Record_Bytes::Rd16(p);
  return L >= Record_Frame && L <= Last - p + 1 ? L : 0;
}

// Bytes after the data of one raw result.
constexpr int32_t Nb_Add_bytes_In_ADSP21262 = 6;
constexpr int32_t Nb_Add_bytes_In_ADSP21488 = 5;
// The RynE's IQ transfer: the data and 20 bytes.
constexpr int32_t Nb_Add_bytes_IQ_ADSP21488 = 20;
// Data bytes the older models reserve for a sound-speed measure (function 3).
constexpr int32_t Sound_Speed_Measure_Raw_Bytes = 1000;
// The RynE announces at most this many waiting results in its count byte.
constexpr int32_t Max_Waiting_Results = 255;
// IQ data come from the older models' FIFO in pieces of this size.
constexpr int32_t IQ_Piece_Bytes = 512;

// DSP status bits.
constexpr uint8_t Status_Sync = 0x01;
constexpr uint8_t Status_Change_Channel = 0x02;
constexpr uint8_t Status_Sync_2 = 0x04;
constexpr uint8_t Status_Trigger = 0x08;
constexpr uint8_t Status_Late = 0x10;

struct TSection {
  uint8_t Data_Type;
  int32_t Nbytes;
  bool operator==(const TSection&) const = default;
};

// What fixes a record's layout.
struct TLayout_Setup {
  int32_t Measured_Data;
  int32_t Nb_Gates;
  int32_t Nprf;
  int32_t Nb_Tir_FFT;
  int32_t Aliasing_Ctrl_1;
  int32_t Mpx_Mode;
  int32_t Sound_Speed_Mode_Fct;
  int32_t RynE_Mod_Fct1;
  int32_t Ryn_Model;
  bool operator==(const TLayout_Setup&) const = default;
};

struct TRecord_Layout {
  std::vector<TSection> Raw;         // delivered by the DSP, in record order
  std::vector<TSection> Calibrated;  // room the decoder fills, after the raw ones
  int64_t Raw_Data_Count;            // data bytes of one raw result
  int64_t Spare;                     // zero room without a sub-block (the TGC-cells test mode)
  // Length field, sub-blocks, end mark and trailer.
  int64_t Record_Length() const;
};

// The set-up in force in Q.
TLayout_Setup Current_Setup();

// The record layout of a set-up. The TGC-cells test mode (28) keeps the room
// of N + 3 bytes without a sub-block; a code that names no mode gives the
// bare frame.
TRecord_Layout Layout_Of(const TLayout_Setup& Setup);
// The layout of the set-up in force, kept from one profile to the next.
const TRecord_Layout& Current_Layout();

bool Older_Model(int32_t Ryn_Model);

// Bytes of one channel's raw result, as the DSP delivers it.
int64_t Raw_Result_Bytes(const TLayout_Setup& Setup);

// Room for the largest transfer the readers can make with this size of one
// DSP result: a full count of waiting results with the frame's rounding, or
// the IQ data in their pieces.
int64_t Tmp_Profile_Data_Bytes(int64_t Sharc_Nbytes_To_Read, bool IQ);

// The readers of raw results. Each returns the number of raw profiles now in
// Q.Tmp_Profile_Data (packed from its start), -203 (Err_DSP_TimeOut) when the
// instrument stays silent, -6 when a posted command (Q.Execution_Code)
// ended the wait.
//
// The simulated reader paces itself as the instrument would: while the
// trigger mode is on with no pre-trigger profiles it processes the window
// messages until the simulated trigger arrives (a posted command: -6), then
// waits Approx_TBP_us on Waiting_Timer watching Execution_Code (-6), then
// writes one raw result per channel and returns their count.
class TResult_Reader {
 public:
  virtual ~TResult_Reader() = default;
  // RynC, RynD: Bytes_Pro_Transfert bytes per result, SX_Timer_ms the
  // board's time-out byte; Clear_FiFo_Flg on entry asks to empty the FIFO,
  // on return tells that it is empty.
  virtual int32_t Read_Result_ADSP21262(int32_t Bytes_Pro_Transfert, int32_t SX_Timer_ms,
                                        bool& Clear_FiFo_Flg) = 0;
  // RynE.
  virtual int32_t Read_Result_ADSP21488() = 0;
};

// The instrument layer installs its readers at start-up (nullptr removes
// one; the caller keeps ownership).
void Install_Instrument_Reader(TResult_Reader* Reader);
void Install_Simulated_Reader(TResult_Reader* Reader);
// The reader for Q.Simul; nullptr when none is installed.
TResult_Reader* Current_Reader();

}  // namespace Result_Block
