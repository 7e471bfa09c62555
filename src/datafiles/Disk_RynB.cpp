#include "datafiles/Disk_RynB.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>

#include "datafiles/Disk.h"
#include "datafiles/Disk_Read.h"
#include "engine/Bit_Words.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "engine/run_applic_uti.h"
#include "platform/os/Buffered_File.h"
#include "platform/os/Exceptions.h"

namespace Disk_uti {

namespace {

constexpr int32_t Old_Slots = 256;
constexpr int32_t Working_Memory = 100000;

// The multiplexer arrays of the old header, in file order.
enum TMpx_Array {
  Use, Nb_Profiles, Prf_Periode, Nb_Gates, Resolution_ns, Freq_Emi, Power, Premier_Canal_ns, Tgc_Start, Tgc_End,
  Tgc_Mode, Burst_Length, Val_Min_IQ, Nb_Prf_Profile, Velocity_Scale, Velocity_Offset_Coded, Module_Scale,
  Curve_Displayed, Doppler_Angle, Use_Doppler_Angle, Mpx_Arrays
};

struct TOld_Header {
  uint8_t Id[16];
  uint8_t Comments[476];
  uint8_t Signature[20];
  std::vector<int32_t> Slots = std::vector<int32_t>(Old_Slots, 0);
  int32_t Mpx[Mpx_Arrays][Nb_Channels];
  uint8_t Tgc[10240];
};

// One channel's settings in old units.
struct TOld_Channel {
  int32_t Prf, Gates, Spacing_ns, Freq, Power, First_ns, Tgc_Start, Tgc_End, Tgc_Mode, Burst, Val_Min, Nprf,
      Vscale, Voffset, Modscale, Curve, Angle, Use_Angle;
};

// Old values come from outside: their arithmetic is done wide and held to
// the range of the slot.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
int32_t Tgc_Cell(int32_t Old_dB) { return Clamp32((static_cast<int64_t>(Old_dB) + 40) * 255 / 80); }
int32_t Scale_Of(int32_t High, int32_t Low) { return Clamp32((static_cast<int64_t>(High) - Low) * 5); }

int32_t Old_Measured_Data(int32_t Curve, bool Mpx) {
  switch (Curve) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 10: return 30;
    case 11: return 31;
    case 12: return 33;
    case 13: return 36;
    case 14: return Mpx ? 37 : 50;
    case 15: return Mpx ? 38 : 1;
    case 16: return Mpx ? 39 : 2;
    case 17: return 0;
    default: return -1;  // 3 and unknown codes: no counterpart
  }
}

// The channel's globals from old values: 0, -22 (mode -1, gate spacing not
// reproduced) or -20.
int32_t Apply_Channel(const TOld_Channel& C, bool Mpx, int32_t Mode) {
  int32_t Result = 0;
  Q.Prf_Periode_us = C.Prf;
  Q.Nb_Gates = C.Gates;
  Q.Freq_Emi = C.Freq;
  Q.US_Power_Level = C.Power;
  Q.Skip_Gate = Clamp32(std::max<int64_t>(0, Uti::Round<int64_t>(C.Spacing_ns * Q.Freq_AD / 1000000.0 - 1)));
  if (Mode == -1 && Uti::Round<int64_t>((static_cast<double>(Q.Skip_Gate) + 1) * 1000000.0 / Q.Freq_AD) != C.Spacing_ns)
    Result = Err_RynB_Gate_Spacing;
  Q.Indice_First_Gate = Uti::Round<int32_t>((C.First_ns + static_cast<double>(Q.Retard_analog_ns)) * Q.Freq_AD / 1000000.0);
  Q.Tgc_Start = Tgc_Cell(C.Tgc_Start);
  Q.Tgc_End = Tgc_Cell(C.Tgc_End);
  switch (C.Tgc_Mode) {
    case 0: Q.Tgc_Mode = 1; break;
    case 1: Q.Tgc_Mode = 3; break;
    case 2: Q.Tgc_Mode = 0; break;
    default: break;
  }
  Q.Burst_Length = C.Burst;
  switch (C.Val_Min) {
    case 4: Q.Sig_Min = 2; break;
    case 8: Q.Sig_Min = 4; break;
    case 12: Q.Sig_Min = 8; break;
    case 16: Q.Sig_Min = 12; break;
    case 20: Q.Sig_Min = 20; break;
    default: break;
  }
  Q.Nprf = C.Nprf;
  switch (C.Vscale) {
    case 2: Q.Scale_Angle = 3141; break;
    case 4: Q.Scale_Angle = 1570; break;
    case 8: Q.Scale_Angle = 785; break;
    default: break;
  }
  Q.Velocity_Offset = C.Voffset;
  if (C.Modscale != 0) Q.Module_Scale = 2048 / C.Modscale;
  Q.Doppler_Angle = C.Use_Angle != 0 ? C.Angle : 0;
  const int32_t m = Old_Measured_Data(C.Curve, Mpx);
  if (m < 0) return Err_RynB_Mode;
  Q.Measured_Data = m;
  // The assisted values; the depth over 2 x the sampling frequency (kHz).
  Q.User_Depth = Uti::Round<int32_t>(
      ((static_cast<double>(Q.Nb_Gates - 1) * (Q.Skip_Gate + 1) + Q.Indice_First_Gate) / (2.0 * Q.Freq_AD) -
       Q.Retard_analog_ns / 2000000.0) * Q.Sound_Speed);
  const double d = std::cos(Q.Doppler_Angle * std::numbers::pi / 180.0) * Q.Prf_Periode_us * 4 * std::numbers::pi *
                   Q.Freq_Emi;
  if (std::fabs(d) > 1e-9) Q.User_Velocity = Uti::Round<int32_t>(Q.Scale_Angle * 100000.0 * Q.Sound_Speed / d);
  return Result;
}

int32_t Probe_Index(int32_t v, int32_t Default) { return v >= 0 && v <= 13 ? v + 2 : Default; }

// Vector c of the converted set-up: the mapped globals, with the values
// derived from them (TGC cells and latch rate, the gain the channel's own
// converted TGC gives) derived as a replay of the file derives them, its
// gate layout kept; never the live set-up's.
void Write_Channel(int32_t c) {
  std::memcpy(Q.Tgc_Values.data(), Q.Channels_Tgc.data() + static_cast<size_t>(c - 1) * Q.Tgc_Values.size(),
              Q.Tgc_Values.size());
  Q.Cine_Mode = true;
  Parameter::Compute_Para();
  Q.Cine_Mode = false;
  Parameter::Write_Para_Fct(Q.Channels_Para_Fct, c);
}

// The old header onto the current globals and Disk::Ryn_File_Header: 0, -22, -20.
int32_t RynB_To_RynC_Current_Version(const TOld_Header& H, int32_t Mode) {
  const std::vector<int32_t>& O = H.Slots;
  Disk::TRyn_File_Header& N = Disk::Ryn_File_Header;
  N = Disk::TRyn_File_Header{};
  std::memcpy(N.Pld_Signature.Pld_Version.data(), H.Signature, 7);
  N.Pld_Signature.Pld_Other[11 - 9] |= 1;  // a RynD recording for the reader's model test

  Parameter::Read_Default_Parameters_Fct();
  // The older model the file becomes and its sampling clock, whatever is
  // connected, for every channel.
  Q.Ryn_Model = Model_RynD;
  Q.Freq_AD_Info = Mode == -1 ? 0x280C0600 : 0x280C0400;
  Q.Freq_AD = Mode == -1 ? 6000 : 4000;
  // Each old TGC byte twice: 1024 bytes a channel become 2048.
  for (int32_t c = 0; c < Nb_Channels; ++c)
    for (int32_t i = 0; i < 1024; ++i) {
      Q.Channels_Tgc[c * 2048 + 2 * i] = H.Tgc[c * 1024 + i];
      Q.Channels_Tgc[c * 2048 + 2 * i + 1] = H.Tgc[c * 1024 + i];
    }
  for (int32_t c = 1; c <= Nb_Channels; ++c) Write_Channel(c);
  Q.Assisted_Mode = false;
  Q.Resolution_Auto = false;
  Q.Nb_Gates_Auto = false;
  Q.Coeff_IIR = 900;
  Q.Nstb = 16;

  Q.Emission_Enable = O[79];
  Q.Sound_Speed = O[9];
  Q.No_Flt_ispPAC = O[76];
  static const int32_t Retard[] = {10500, 6300, 3500, 2800, 2100, 1800};
  if (O[76] >= 0 && O[76] <= 5) Q.Retard_analog_ns = Retard[O[76]];
  switch (O[78]) {
    case 0: Q.Gain_ispPAC = 0; break;
    case 6: Q.Gain_ispPAC = 1; break;
    case 14: Q.Gain_ispPAC = 2; break;
    case 20: Q.Gain_ispPAC = 3; break;
    default: break;
  }
  switch (O[39]) {
    case 0: case 1: Q.Trigger_Mode = 0; break;
    case 2: Q.Trigger_Mode = 2; break;
    case 3: Q.Trigger_Mode = 6; break;
    default: break;
  }
  Q.Filter_Selected = O[31];
  Q.Moveaver_Used_Profiles = O[33];
  Q.Zero_Rejected = O[32] != 0;
  Q.Trigger_Wait_ms = O[43];
  Q.Trigger_Nb_Profiles = O[41];
  Q.Trigger_Nb_Sequences = O[42];
  Q.Mediane_Used_Profiles = O[34];
  Q.Nb_Tir_FFT = O[27];
  Q.Window_Gate_FFT = O[22];
  Q.FT_Time_Scale = O[61];
  Q.Nb_Profiles_Max_In_Block = O[20];
  Q.Skip_Profiles = O[21];
  for (int k = 1; k <= 3; ++k) Q.Cursor_On_Gate[k] = O[57 + k];
  Q.Ctrl_Flow_Rate = O[64];
  Q.Flow_Scale = O[63];
  Q.Mpx_Nb_Sequences = O[50];

  int32_t Result = 0;
  if (O[46] == 1) {
    Q.Mpx_Mode = 2;
    for (int32_t c = 1; c <= Nb_Channels; ++c) {
      auto a = [&](TMpx_Array k) { return H.Mpx[k][c - 1]; };
      Q.Mpx_Nb_Profiles = a(Nb_Profiles);
      const TOld_Channel C{a(Prf_Periode), a(Nb_Gates), a(Resolution_ns), a(Freq_Emi), a(Power), a(Premier_Canal_ns),
                           a(Tgc_Start), a(Tgc_End), a(Tgc_Mode), a(Burst_Length), a(Val_Min_IQ), a(Nb_Prf_Profile),
                           a(Velocity_Scale), a(Velocity_Offset_Coded), a(Module_Scale), a(Curve_Displayed),
                           a(Doppler_Angle), a(Use_Doppler_Angle)};
      const int32_t r = Apply_Channel(C, true, Mode);
      if (r == Err_RynB_Mode) return r;
      if (r != 0) Result = r;
      Write_Channel(c);
    }
  } else {
    const int32_t Freq = O[2] >= 1 && O[2] <= 5 ? O[69 + O[2]] : Q.Freq_Emi;
    const TOld_Channel C{O[1], O[5], O[11], Freq, O[4], O[12], O[16], O[17], O[65], O[3], O[7], O[6],
                         O[10], O[15], O[30], O[26], O[13], O[14]};
    const int32_t r = Apply_Channel(C, false, Mode);
    if (r == Err_RynB_Mode) return r;
    Result = r;
    Q.Current_Channel = 1;
    Write_Channel(1);
  }

  if (O[139] == 1 || O[139] == 2) {
    const bool Three = O[139] == 2;
    Parameter::Read_Para_Fct(Q.Channels_Para_Fct, 1);
    Write_Channel(10);
    Q.Current_Channel = 10;
    int32_t Bits;
    if (!Three) {
      Q.Tr_Data_Emi_Indice = Probe_Index(O[160], Q.Tr_Data_Emi_Indice);
      Q.Tr_Data_Rec_Indice = Probe_Index(O[161], Q.Tr_Data_Rec_Indice);
      Q.MD_Dist_EmiRec = O[141];
      Q.MD_Doppler_Angle = O[157];
      Q.MD_Vx_Scale = Scale_Of(O[149], O[150]);
      Q.MD_Vy_Scale = Scale_Of(O[151], O[152]);
      Q.Tr1_Frequency_Offset = O[144];
      Q.Tr2_Frequency_Offset = O[145];
      if (O[142] != 0) Q.MD_Module_Scale_Tr1 = 2048 / O[142];
      if (O[143] != 0) Q.MD_Module_Scale_Tr2 = 2048 / O[143];
      Q.Measured_Data = O[26] != 0 ? 41 : 40;
      Bits = 4;
    } else {
      Q.Tr_Data_Emi_Indice = Probe_Index(O[187], Q.Tr_Data_Emi_Indice);
      Q.Tr_Data_Rec_Indice = Probe_Index(O[188], Q.Tr_Data_Rec_Indice);
      Q.MD_Dist_EmiRec = O[164];
      Q.MD_Doppler_Angle = O[184];
      Q.MD_Vx_Scale = Scale_Of(O[174], O[175]);
      Q.MD_Vy_Scale = Scale_Of(O[176], O[177]);
      Q.MD_Vz_Scale = Scale_Of(O[178], O[179]);
      Q.Tr1_Frequency_Offset = O[168];
      Q.Tr2_Frequency_Offset = O[169];
      Q.Tr3_Frequency_Offset = O[170];
      if (O[165] != 0) Q.MD_Module_Scale_Tr1 = 2048 / O[165];
      if (O[166] != 0) Q.MD_Module_Scale_Tr2 = 2048 / O[166];
      if (O[167] != 0) Q.MD_Module_Scale_Tr3 = 2048 / O[167];
      Q.Measured_Data = O[26] != 0 ? 61 : 60;
      Bits = 12;
    }
    Q.MD_Depth_From = Uti::Round<int32_t>(O[12] * static_cast<double>(Q.Sound_Speed) / 20000.0);
    Q.Mpx_Mode = (Q.Mpx_Mode & ~0xC00E) | Bits;
    Q.Tgc_Mode = 0;
    Q.QUOR_Fct_Mode &= ~1;
    Q.MD_Execution_Mode = -1;
    Write_Channel(10);
    for (int32_t c = 1; c <= 9; ++c) {
      Parameter::Write_Para_Mpx_Mode(c);
      Parameter::Write_Para_Current_Channel(c);
    }
  }

  const std::string Id = Disk::Identifier(Disk::Type_Measure);
  std::memcpy(N.Identificateur, Id.data(), Disk::Identifier_Bytes);
  // The old comment is one byte a character (Windows-1252 for the bytes
  // that are not UTF-8); the converted one ends with CR LF like every file.
  const std::string Comment = Disk::Info_RynB_Version + "\r\n" + Uti::ByteArray_To_String(H.Comments, 0, 475);
  Uti::String_To_ByteArray(Comment, N.Comments, Disk::Comment_Text_Bytes);
  N.Comments[Disk::Comment_Text_Bytes] = 13;
  N.Comments[Disk::Comment_Text_Bytes + 1] = 10;
  std::memcpy(N.Channels_Para_Fct, Q.Channels_Para_Fct.data(), sizeof N.Channels_Para_Fct);
  std::memcpy(N.Channels_Tgc, Q.Channels_Tgc.data(), sizeof N.Channels_Tgc);
  Disk::Val_Version = 4021;
  RynC_Update_To_Current_Version();
  return Result;
}

// Makes Current_Channel the channel the builder works for: its parameters
// and plots only. The connected instrument, if any, is not touched: the
// conversion has nothing to measure.
void Load_Channel() {
  Parameter::Read_Para_Fct(Q.Channels_Para_Fct, Q.Current_Channel);
  run_applic_uti::Mpx_Quor_Update(3);
}

// The next old record into Tmp_Profile_Data, patched: its length; -1 at the
// end of the file; -2 a record too short, cut short or of another data size
// than the mode's; -3 a length copy that disagrees.
int32_t Read_A_RynB_Profile(os::Buffered_Reader& F, int32_t& Count, int32_t& Previous_Channel,
                            Uti::TMicrosecond_Stamps& Clock) {
  if (F.Size() - F.Position() < 2) return -1;
  const int32_t L = F.Read<uint16_t>();
  if (L < Result_Block::Record_Frame || L - 2 > F.Size() - F.Position()) return -2;
  std::vector<uint8_t> r(static_cast<size_t>(L));
  std::memcpy(r.data(), &L, 2);
  F.Read(r.data() + 2, L - 2);
  if ((r[L - 4] | (r[L - 3] << 8)) != L) return -3;
  const Result_Block::TRecord_Layout& Layout = Result_Block::Current_Layout();
  if (L - 16 != Layout.Raw_Data_Count) return -2;
  // The record without its length is the raw result the builder expects.
  uint8_t* t = r.data() + 2;
  uint32_t Stamp;
  std::memcpy(&Stamp, t + L - 16, 4);
  Stamp = Clock.Next(Stamp);
  std::memcpy(t + L - 16, &Stamp, 4);
  Q.RynB_Channel = r[L - 5];
  t[L - 12] = 1;
  t[L - 11] = 0;
  ++Count;
  if (Bit_Words::Mpx_On(Q.Mpx_Mode)) {
    const int32_t c = Q.RynB_Channel;
    if (Count == 1 && Previous_Channel == 0) {
      Previous_Channel = c;
      Q.RynB_Block = 1;
      Q.Mpx_Mode = Bit_Words::Set_Mpx_Channel_Used(Q.Mpx_Mode, c, true);
      Q.Mpx_Mode = Bit_Words::Set_Mpx_First_Channel(Q.Mpx_Mode, c);
      if (c >= 1 && c <= Nb_Channels) Q.Current_Channel = c;
      Load_Channel();
    } else if (c != Previous_Channel) {
      Q.Mpx_Mode = Bit_Words::Set_Mpx_Channel_Used(Q.Mpx_Mode, c, true);
      if (Previous_Channel >= 1 && Previous_Channel <= Nb_Channels)
        Disk::Ryn_File_Header.Channels_Para_Fct[256 * (Previous_Channel - 1) + 51] = Count - 1;
      if (c >= 1 && c <= Nb_Channels) Q.Current_Channel = c;
      Load_Channel();
      if (c == Bit_Words::Mpx_First_Channel(Q.Mpx_Mode)) {
        ++Q.RynB_Block;
        Count = 1;
      }
      Previous_Channel = c;
    }
  } else {
    Q.RynB_Block = 1;
    Q.Nb_Profiles_Max_In_Block = Count;
  }
  if (Q.Tmp_Profile_Data.size() < static_cast<size_t>(L)) Q.Tmp_Profile_Data.resize(static_cast<size_t>(L));
  std::memcpy(Q.Tmp_Profile_Data.data(), t, static_cast<size_t>(L - 2));
  Q.Sharc_Nb_To_Read_Pair = true;
  Q.Nb_Available_Profiles = 1;
  return L;
}

// Whether the old file holds a whole record after its header of Header bytes.
bool First_Old_Record_Whole(os::Buffered_Reader& F, int64_t Header) {
  if (F.Size() - Header < 2) return false;
  F.Seek(Header);
  const int32_t L = F.Read<uint16_t>();
  if (L < Result_Block::Record_Frame || L > F.Size() - Header) return false;
  F.Seek(Header + L - 4);
  return F.Read<uint16_t>() == L;
}

std::string Scratch_Name() {
  static std::atomic<int> n{0};
  return (std::filesystem::temp_directory_path() /
          ("quor_converted_" + std::to_string(getpid()) + "_" + std::to_string(n++) + ".bdd"))
      .string();
}

}  // namespace

int64_t RynB_Header_Bytes(int32_t Version) { return Version > 4000 ? 13600 : 13088; }

int32_t RynB_Update_To_Version_406_1(std::vector<int32_t>& O, int32_t Version) {
  if (Version < 3021) return -1;
  O.resize(Old_Slots, 0);
  if (Version <= 4031) {
    O[164] = 200;
    O[165] = O[166] = O[167] = 2;
    O[168] = O[169] = O[170] = 0;
    O[174] = 500;
    O[175] = -500;
    O[176] = 500;
    O[177] = -500;
    O[178] = 200;
    O[179] = -200;
    O[184] = 70;
  }
  if (Version <= 4024) O[157] = 70;
  if (Version <= 4010) {
    O[139] = 0;
    O[141] = 200;
    O[142] = O[143] = 2;
    O[144] = O[145] = 0;
    O[149] = 500;
    O[150] = -500;
    O[151] = 200;
    O[152] = -200;
  }
  return 0;
}

int32_t Create_RynB_Tmp_Translate_File(int32_t Mode, int32_t Version, os::Buffered_Reader& F,
                                       const std::string& Base, std::string& Converted) {
  if (Version < 3021) return Err_RynB_Too_Old;
  const int64_t Header = RynB_Header_Bytes(Version);
  if (F.Size() < Header) return Err_File_Cut;
  // A recording to replay needs a whole first record; found missing before
  // anything in the program changes.
  if (Mode != -1 && Mode != -2 && !First_Old_Record_Whole(F, Header)) return Err_File_No_Profile;
  auto H = std::make_unique<TOld_Header>();
  F.Seek(0);
  F.Read(H->Id, 16);
  F.Seek(16 + 1024);
  F.Read(H->Comments, 476);
  F.Read(H->Signature, 20);
  const int32_t n = Version > 4000 ? 256 : 128;
  F.Read(H->Slots.data(), 4 * n);
  F.Read(H->Mpx, sizeof H->Mpx);
  F.Read(H->Tgc, sizeof H->Tgc);
  Disk::Nb_Bytes_of_Data_In_File = F.Size() - Header;
  RynB_Update_To_Version_406_1(H->Slots, Version);

  const bool Saved_Cine = Q.Cine_Mode;
  const int32_t Saved_Model = Q.Ryn_Model;
  Q.Cine_Mode = false;
  struct Restore {
    bool Cine;
    int32_t Model;
    ~Restore() {
      Q.Cine_Mode = Cine;
      Q.Ryn_Model = Model;
      Q.RynB_Flg &= ~3;
    }
  } restore{Saved_Cine, Saved_Model};

  const int32_t Result = RynB_To_RynC_Current_Version(*H, Mode);
  if (Result == Err_RynB_Mode) return Result;
  if (Uti::Allocate_memory(Working_Memory) != 0) {
    Info::Show_Info("ERROR", "Could not allocate memory", "", "", "Continue");
    return Err_RynB_Memory;
  }
  Q.RynB_Flg |= 3;
  // The builder makes the records of the older models, whose layout the
  // converted header names, whatever instrument is connected.
  Q.Ryn_Model = Model_RynD;
  Load_Channel();
  Q.Nbytes_By_Profile = Uti::Fixe_Nb_Bytes_By_Profile();
  int32_t Count = 0, Previous_Channel = 0;
  Uti::TMicrosecond_Stamps Clock;
  Q.RynB_Block = 1;
  std::vector<uint8_t> Records;
  F.Seek(Header);
  int32_t End = 0;
  for (;;) {
    End = Read_A_RynB_Profile(F, Count, Previous_Channel, Clock);
    if (End < 0) break;
    Q.Nbytes_By_Profile = Uti::Fixe_Nb_Bytes_By_Profile();
    if (Q.Nbytes_By_Profile > Working_Memory) {
      End = -2;
      break;
    }
    Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
    if (Run_Applic::Get_Data_Profile() <= 0) {
      End = -2;
      break;
    }
    Records.insert(Records.end(), Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Base + Q.Nbytes_By_Profile);
  }
  if (End == -2 || End == -3)
    Info::Show_Info("Error", "corrupted profile", "Profiles read = " + std::to_string(Count), "", "Continue");
  for (int32_t c = 1; c <= Nb_Channels; ++c) {
    int32_t* v = Disk::Ryn_File_Header.Channels_Para_Fct + 256 * (c - 1);
    v[52] = Q.Mpx_Mode;
    v[33] = Q.Nb_Profiles_Max_In_Block;
    v[53] = Q.RynB_Block;
    v[83] = Q.Current_Channel;
  }
  if (Uti::Allocate_memory(static_cast<int64_t>(std::max<size_t>(Records.size(), 1))) != 0) return Err_RynB_Memory;
  if (!Records.empty()) std::memcpy(Q.Ptr_Mem_Pro_Base, Records.data(), Records.size());
  Cine_Block_Init(static_cast<int64_t>(Records.size()));

  // The converted file: beside the source for a whole read, a scratch file
  // otherwise, so that browsing writes nothing beside the source.
  const bool Scratch = Mode == -1 || Mode == -2;
  Converted = Scratch ? Scratch_Name() : Base + "_quorformat.bdd";
  try {
    os::Buffered_Writer Out;
    Out.Rewrite_Atomic(Converted);
    Out.Write(&Disk::Ryn_File_Header, Disk::Header_Bytes);
    if (!Records.empty()) Disk::Record_Gate_Depths_On_Binary_File(Out, true);
    Out.Write(Records.data(), static_cast<int64_t>(Records.size()));
    Out.Close();
  } catch (const EIn_Out_Error& e) {
    Info::Err_Log(0, std::string("Create_RynB_Tmp_Translate_File: ") + e.what());
    // The user asked to open a file: what failed is its conversion (a
    // preview's scratch copy and the batch update only log it).
    if (!Scratch && !Q.Batch_Process_In_Progress)
      Info::Show_Info("ERROR", "The file could not be converted", e.Reason(), "", "Continue");
    return Err_RynB_Create;
  }
  return Result;
}

}  // namespace Disk_uti
