/*
 * Works out which sections a profile record holds, how many bytes they take, and which reader
 * delivers them. Layout_Of turns a set-up into an ordered section list; Record_Length then gives
 * the stored size with headers and frame, while Raw_Result_Bytes gives the transfer size without
 * headers but with time stamp and status. Current_Layout keeps the last result and rebuilds it
 * when the set-up in Q changes. The order of the raw sections is binding, because the record
 * writer copies the transfer through them in sequence.
 */
#include "engine/Result_Block.h"

#include <algorithm>

#include "engine/Bit_Words.h"
#include "engine/Mode_Traits.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"

namespace Result_Block {

namespace {

// Not owned here; both stay null until the instrument layer installs them.
TResult_Reader* Instrument_Reader = nullptr;
TResult_Reader* Simulated_Reader = nullptr;

// Bytes of the older models' FIFO, which a full emptying may read in results.
constexpr int64_t FiFo_Bytes = 4096;
// The raw result buffer is never smaller than this.
constexpr int64_t Tmp_Profile_Data_Min = 30000;
// The RynE's transfers are whole frames of this many bytes.
constexpr int64_t Frame_Bytes = 16;

// Receivers' first-PRF types and the types of their second-PRF sections.
constexpr uint8_t Frequency_TR[3] = {Data_Type_Frequency_TR1, Data_Type_Frequency_TR2, Data_Type_Frequency_TR3};
constexpr uint8_t Reference_TR[3] = {Data_Type_Aliasing_Refer_TR1, Data_Type_Aliasing_Refer_TR2,
                                     Data_Type_Aliasing_Refer_TR3};
constexpr uint8_t Echo_TR[3] = {Data_Type_Echo_TR1, Data_Type_Echo_TR2, Data_Type_Echo_TR3};

}  // namespace

// With 100 gates, one velocity section, its second-PRF twin and the mm/s section, this is 16 + 103
// + 103 + 203 = 425 bytes. The record writer refuses a profile whose Q.Nbytes_By_Profile differs
// from this sum.
int64_t TRecord_Layout::Record_Length() const {
  int64_t L = Record_Frame + Spare;
  for (const TSection& s : Raw) L += Sub_Block_Header + s.Nbytes;
  for (const TSection& s : Calibrated) L += Sub_Block_Header + s.Nbytes;
  return L;
}

bool Older_Model(int32_t Ryn_Model) { return Ryn_Model < Model_RynE; }

TLayout_Setup Current_Setup() {
  return TLayout_Setup{Q.Measured_Data, Q.Nb_Gates, Q.Nprf, Q.Nb_Tir_FFT, Q.Aliasing_Ctrl_1, Q.Mpx_Mode,
                       Q.Sound_Speed_Mode_Fct, Q.RynE_Mod_Fct1, Q.Ryn_Model};
}

TRecord_Layout Layout_Of(const TLayout_Setup& S) {
  // Counts are multiplied in 64 bits and each section is held to a size
  // just past the longest record, so an over-long set-up stays over-long
  // (and is refused) instead of wrapping round.
  auto bytes = [](int64_t n) { return static_cast<int32_t>(std::clamp<int64_t>(n, 0, Max_Record_Length + 1)); };
  // Raw profile sections take one byte per gate; a negative gate count gives empty sections.
  const int32_t N = bytes(S.Nb_Gates);
  const bool Active = Bit_Words::Alia_Active(S.Aliasing_Ctrl_1);
  const bool Two_Prf = Bit_Words::Alia_Two_Prf_Active(S.Aliasing_Ctrl_1);
  const uint8_t Reference =
      Bit_Words::Mpx_ZUZ_MD(S.Mpx_Mode) ? Data_Type_Aliasing_Refer_TR1 : Data_Type_Aliasing_Refer;

  TRecord_Layout L{};
  auto raw = [&](uint8_t type, int32_t n) { L.Raw.push_back({type, n}); };
  auto cal = [&](uint8_t type, int32_t n) { L.Calibrated.push_back({type, n}); };
  // A profile section followed, with the two-PRF method, by its second-PRF twin.
  auto pair = [&](uint8_t type, uint8_t second) {
    raw(type, N);
    if (Two_Prf) raw(second, N);
  };
  // The receivers of a 2D (2) or 3D (3) set-up.
  auto receivers = [&](int count, const uint8_t* types, const uint8_t* seconds) {
    for (int j = 0; j < count; ++j) pair(types[j], seconds[j]);
  };

  using Mode_Traits::TRecord_Kind;
  const Mode_Traits::TMode_Traits Mode = Mode_Traits::Traits_Of(S.Measured_Data);
  switch (Mode.Record) {
    case TRecord_Kind::Velocity:
    case TRecord_Kind::Velocity_Flow:
      pair(Data_Type_Velocity, Reference);
      // Calibrated values take two bytes per gate, and only their room is reserved here.
      if (Active) cal(Data_Type_Velocity_mm_s, bytes(int64_t{2} * N));
      if (Mode.Record == TRecord_Kind::Velocity_Flow) cal(Data_Type_Flow_ml_min, 4);
      break;
    case TRecord_Kind::Echo:
      // Both sections carry the same type code, so only their order tells the first PRF from the
      // second.
      pair(Data_Type_Echo, Data_Type_Echo);
      break;
    case TRecord_Kind::Energy:
      pair(Data_Type_Energy, Data_Type_Energy);
      break;
    case TRecord_Kind::Sound_Speed:
      switch (S.Sound_Speed_Mode_Fct) {
        case 2: raw(Data_Type_Phase_deg_10, N); break;
        case 3: raw(Data_Type_Vitson, N); break;  // the measures, cut to the record's room
        default: raw(Data_Type_Echo, N); break;
      }
      break;
    case TRecord_Kind::Frequency:
      raw(Data_Type_Frequency, N);
      break;
    case TRecord_Kind::Single_Echo:
      raw(Data_Type_Echo, N);
      break;
    case TRecord_Kind::Single_Velocity:
      raw(Data_Type_Velocity, N);
      break;
    case TRecord_Kind::IQ: {
      // One emission needs four bytes per gate, otherwise four per gate and emission: 100 gates
      // with Nprf 8 give 400 or 3200 bytes.
      const bool One_Emission = !Older_Model(S.Ryn_Model) && (Bit_Words::Test_Bit(S.RynE_Mod_Fct1, 27) ||
                                                              Bit_Words::Test_Bit(S.RynE_Mod_Fct1, 28));
      raw(Data_Type_IQ, bytes(One_Emission ? int64_t{4} * N : int64_t{4} * N * std::max(S.Nprf, 0)));
      break;
    }
    case TRecord_Kind::Velocity_Echo:
    case TRecord_Kind::Velocity_Energy: {
      const uint8_t second = Mode.Record == TRecord_Kind::Velocity_Echo ? Data_Type_Echo : Data_Type_Energy;
      pair(Data_Type_Velocity, Reference);
      pair(second, second);
      if (Active) cal(Data_Type_Velocity_mm_s, bytes(int64_t{2} * N));
      break;
    }
    case TRecord_Kind::Velocity_Spectrum:
      raw(Data_Type_Velocity, N);
      raw(Data_Type_Gate_FFT, bytes(S.Nb_Tir_FFT));
      break;
    case TRecord_Kind::Receiver_Frequencies:
    case TRecord_Kind::Receiver_Components:
    case TRecord_Kind::Receiver_Module: {
      const int count = Mode.Receivers;
      // The count indexes three-entry tables, so Mode.Receivers must not exceed 3.
      receivers(count, Frequency_TR, Reference_TR);
      for (int j = 0; j < count; ++j) {
        if (Mode.Record == TRecord_Kind::Receiver_Frequencies) {
          if (Active) cal(Data_Type_Frequency_Hz_10, bytes(int64_t{2} * N));
        } else {
          // In the module mode the first calibrated section is a velocity and the following ones
          // are angles.
          const bool angle = Mode.Record == TRecord_Kind::Receiver_Module && j > 0;
          cal(angle ? Data_Type_Angle_Deg_10 : Data_Type_Velocity_mm_s, bytes(int64_t{2} * N));
        }
      }
      break;
    }
    case TRecord_Kind::Receiver_Echoes:
      receivers(Mode.Receivers, Echo_TR, Echo_TR);
      break;
    case TRecord_Kind::Tgc_Cells:
      // Kept out of Raw, so Raw_Data_Count stays 0 while the record still gets its room, which the
      // writer fills with zeros.
      L.Spare = Sub_Block_Header + int64_t{N};
      break;
    case TRecord_Kind::None:  // codes that name no mode: the bare frame
      break;
  }

  int64_t R = 0;
  for (const TSection& s : L.Raw) R += s.Nbytes;
  // The transfer has a fixed size here whatever the gate count, so the section's own size must not
  // be used to step through the raw buffer.
  if (S.Measured_Data == Meas_Sound_Speed && S.Sound_Speed_Mode_Fct == 3) R = Sound_Speed_Measure_Raw_Bytes;
  L.Raw_Data_Count = R;
  return L;
}

const TRecord_Layout& Current_Layout() {
  static TLayout_Setup setup{};
  static TRecord_Layout layout = Layout_Of(setup);
  const TLayout_Setup now = Current_Setup();
  // Every input of Layout_Of has to be a field of TLayout_Setup, or a change of it would leave a
  // stale layout here. The object is rebuilt in place, so references handed out earlier show the
  // new layout too.
  if (!(now == setup)) {
    setup = now;
    layout = Layout_Of(setup);
  }
  return layout;
}

int64_t Raw_Result_Bytes(const TLayout_Setup& Setup) {
  const int64_t R = Layout_Of(Setup).Raw_Data_Count;
  // The data count is rounded up to even before the stamp and status are added: 101 data bytes
  // give 102 + 6 = 108, against 101 + 5 = 106 on the RynE.
  if (Older_Model(Setup.Ryn_Model)) return (R + 1) / 2 * 2 + Nb_Add_bytes_In_ADSP21262;
  if (Setup.Measured_Data == Meas_IQ_Acquisition) return R + Nb_Add_bytes_IQ_ADSP21488;
  return R + Nb_Add_bytes_In_ADSP21488;
}

int64_t Tmp_Profile_Data_Bytes(int64_t Sharc_Nbytes_To_Read, bool IQ) {
  const int64_t S = std::max<int64_t>(Sharc_Nbytes_To_Read, 0);
  // The largest of three needs wins: for S = 200 these are 30000, 255 * 200 + 16 = 51016 and 4096
  // + 200 = 4296, so 51016 bytes.
  int64_t bytes = std::max({Tmp_Profile_Data_Min, Max_Waiting_Results * S + Frame_Bytes, FiFo_Bytes + S});
  // Adds a piece even when S is an exact multiple: 1024 bytes count as three pieces, 1536.
  if (IQ) bytes = std::max(bytes, (S / IQ_Piece_Bytes + 1) * IQ_Piece_Bytes);
  return bytes;
}

void Install_Instrument_Reader(TResult_Reader* Reader) { Instrument_Reader = Reader; }
void Install_Simulated_Reader(TResult_Reader* Reader) { Simulated_Reader = Reader; }
// Can return null, which callers must check before reading.
TResult_Reader* Current_Reader() { return Q.Simul ? Simulated_Reader : Instrument_Reader; }

}  // namespace Result_Block
