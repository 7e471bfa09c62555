#include "datafiles/Disk.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "datafiles/Disk_Read.h"
#include "datafiles/Disk_Text.h"
#include "engine/Bit_Words.h"
#include "engine/Compute.h"
#include "engine/Flow_2D3D_Services.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Release.h"
#include "engine/Result_Block.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "engine/run_applic_uti.h"
#include "platform/os/Buffered_File.h"
#include "platform/os/Clock.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Paths.h"

namespace Disk {

TRyn_File_Header Ryn_File_Header{};

namespace {

using namespace Result_Block;

uint16_t Get16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put16_At(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The length of the record at p when it is a whole record lying between p and
// Last (its last byte), else 0.
int32_t Record_Length_Within(const uint8_t* p, const uint8_t* Last) {
  return Result_Block::Whole_Record_Length(p, Last);
}

// The next record of a block's ring; the start again after the last record
// that lies whole in the block.
uint8_t* Next_In_Ring(uint8_t* p, const TBlock_Info& b) {
  const int32_t L = Record_Length_Within(p, b.End_Address);
  if (L == 0) return b.Start_Address;
  uint8_t* q = p + L;
  if (q > b.End_Address || Record_Length_Within(q, b.End_Address) == 0) return b.Start_Address;
  return q;
}

int16_t Depth_Value(double mm) { return Uti::Round<int16_t>(10.0 * mm); }

double Gate_Depth(int64_t i) {
  if (Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode)) return i >= 1 && i <= Q.MD_Depths.High ? Q.MD_Depths[i] : 0.0;
  return i >= 1 && i <= Q.Depths.High ? Q.Depths[i] : 0.0;
}

void Hide_Wait_Panel() { Main_Window_Services().Set_Visible("Pnl_Wait_Info", false); }

// The progress text of the wait panel, at most about 20 times a second (the
// first one always), with a round of message processing.
class Progress {
 public:
  void Show(const std::string& Text, bool Force = false) {
    if (Q.Batch_Process_In_Progress) return;
    os::Clock& c = os::Current_Clock();
    const uint32_t now = c.Tick_Count();
    if (!Force && shown_ && now - last_ms_ < 50) return;
    shown_ = true;
    last_ms_ = now;
    auto& W = Main_Window_Services();
    W.Set_Caption("Lbl_Pnl_Wait_Info", Text);
    const int32_t w = W.Get_Width("Lbl_Pnl_Wait_Info");
    W.Set_Width("Pnl_Wait_Info", w * 3 / 2);
    W.Set_Left("Lbl_Pnl_Wait_Info", w / 4);
    W.Process_Messages();
  }

 private:
  bool shown_ = false;
  uint32_t last_ms_ = 0;
};

void Mpx_Update_Current_Channel() {
  Parameter::Read_Para_Fct(Q.Channels_Para_Fct, Q.Current_Channel);
  run_applic_uti::Mpx_Quor_Update(3);
}

// The depths of the current channel's gates as its settings give them.
void Channel_Depths() {
  run_applic_uti::Mpx_Quor_Update(3);
  Parameter::Compute_Para();
  const int32_t n = std::clamp<int32_t>(Q.Nb_Gates, 0, static_cast<int32_t>(Q.Depths.size()));
  for (int32_t i = 0; i < n; ++i) Q.Depths[i + 1] = Q.Premier_Canal_mm + i * Q.Resolution_mm;
}

std::string Memo_Text() { return Main_Window_Services().Get_Caption("Memo_Comments"); }

// In replay, while de-aliasing is off, the method bits of a channel's word
// may be the replay's own choice (the jump filter it offers for recorded
// data): the file keeps the recording's own word. A word that differs in
// anything else (de-aliasing switched on, or off by a re-layout of the
// records) describes the records written and is kept as it is.
void Keep_Recording_Aliasing_Words() {
  if (!Q.Cine_Mode) return;
  constexpr uint32_t Method_Bits = 0xC;
  for (int32_t c = 1; c <= Nb_Channels; ++c) {
    int32_t& Word = Ryn_File_Header.Channels_Para_Fct[256 * (c - 1) + 113];
    const int32_t Own = Recording_Aliasing_Ctrl_1[c - 1];
    const uint32_t Difference = static_cast<uint32_t>(Word) ^ static_cast<uint32_t>(Own);
    if (!Bit_Words::Alia_Active(Word) && !Bit_Words::Alia_Active(Own) && (Difference & ~Method_Bits) == 0) Word = Own;
  }
}

void Fill_Header() {
  const std::string Id = Identifier(Q.Measured_Data == Meas_IQ_Acquisition ? Type_Measure_IQ : Type_Measure);
  std::memcpy(Ryn_File_Header.Identificateur, Id.data(), Identifier_Bytes);
  Uti::String_To_ByteArray(Memo_Text(), Ryn_File_Header.Comments, Comment_Text_Bytes);
  std::memset(Ryn_File_Header.Comments + Comment_Text_Bytes, 0, Comment_Bytes - Comment_Text_Bytes);
  Ryn_File_Header.Comments[Comment_Text_Bytes] = 13;
  Ryn_File_Header.Comments[Comment_Text_Bytes + 1] = 10;
  Ryn_File_Header.Pld_Signature = (Q.Simul || Q.Cine_Mode) ? Q.Pld_Signature : Q.Pld_Hard_Signature;

  if (!Bit_Words::Mpx_On(Q.Mpx_Mode)) Parameter::Write_Para_Fct(Q.Channels_Para_Fct, Q.Current_Channel);
  for (int32_t c = 1; c <= Nb_Channels; ++c) {
    Parameter::Write_Para_Mpx_Mode(c);
    Parameter::Write_Para_Mpx_Nb_sequences(c);
    Parameter::Write_Para_Trigger_Mode(c);
    Parameter::Write_Para_Pre_Trigger_Nb_Profiles(c);
    Parameter::Write_Para_Trigger_Wait_ms(c);
    Parameter::Write_Para_Nb_Profiles_Max_In_Block(c);
    Parameter::Write_Para_Current_Channel(c);
  }
  static_assert(sizeof(Ryn_File_Header.Channels_Para_Fct) == sizeof(int32_t) * Q.Channels_Para_Fct.size());
  static_assert(sizeof(Ryn_File_Header.Channels_Tgc) == Q.Channels_Tgc.size());
  std::memcpy(Ryn_File_Header.Channels_Para_Fct, Q.Channels_Para_Fct.data(), sizeof(Ryn_File_Header.Channels_Para_Fct));
  // The vectors as the files of the release in force carry them.
  if (Release().Vector_To_File != nullptr)
    for (int32_t c = 1; c <= Nb_Channels; ++c)
      Release().Vector_To_File(std::span<int32_t>(Ryn_File_Header.Channels_Para_Fct + 256 * (c - 1), 256));
  std::memcpy(Ryn_File_Header.Channels_Tgc, Q.Channels_Tgc.data(), sizeof(Ryn_File_Header.Channels_Tgc));
  Keep_Recording_Aliasing_Words();
}

// The record at Ptr_Mem_Pro, whole.
void Record_A_Profile(os::Buffered_Writer* Binary) {
  if (Binary == nullptr) return;
  const int32_t L = Get16(Q.Ptr_Mem_Pro);
  Binary->Write(Q.Ptr_Mem_Pro, L);
}

}  // namespace

void Record_Gate_Depths_On_Binary_File(os::Buffered_Writer& F, bool From_Settings) {
  const bool Mpx = Bit_Words::Mpx_On(Q.Mpx_Mode);
  const uint8_t* Source = Q.Block_Info[1].Start_Address;
  Q.Current_Channel = Uti::Get_Mpx_No_Channel_In_Profile(Source);
  const int32_t First = Q.Current_Channel;
  const auto Depths = [From_Settings] {
    if (From_Settings) Parameter::Read_Para_Fct(Q.Channels_Para_Fct, Q.Current_Channel);
    Channel_Depths();
    // 2D/3D gates lie where the reconstruction's set-up puts them.
    if (From_Settings && Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode)) Flow_2D3D_Services().Init_ZUZ_MD_Mode();
  };
  if (Mpx || From_Settings) Depths();
  // At most one block per channel, whatever the use mask holds.
  for (int32_t k = 0; k < Nb_Channels; ++k) {
    const std::vector<uint8_t> Block = Gate_Depth_Block(Source);
    F.Write(Block.data(), static_cast<int64_t>(Block.size()));
    if (!Mpx) return;
    Q.Current_Channel = Uti::Get_Next_Mpx_Channel(Q.Current_Channel);
    if (Q.Current_Channel == First) break;
    if (Uti::Point_To_Channel(1, Q.Current_Channel) == 0) Source = Q.Ptr_Mem_Pro;
    Depths();
  }
  Q.Current_Channel = First;
  Uti::Point_To_Channel(1, First);
  run_applic_uti::Mpx_Quor_Update(3);
}

std::string Identifier(const std::string& File_Type) { return File_Type + "V" + Release().Version_Txt + "\r\n"; }

std::vector<uint8_t> Gate_Depth_Block(const uint8_t* Source) {
  std::vector<uint8_t> B;
  if (Source == nullptr) return B;
  const int32_t L = Get16(Source);
  if (L < Record_Frame) return B;
  const uint8_t* End_Mark = Source + L - Trailer_Bytes - 2;
  B.reserve(4096);
  Put16(B, 0);
  int64_t pos = 2;
  while (pos + Sub_Block_Header <= L - Trailer_Bytes - 2) {
    const int32_t n = Get16(Source + pos);
    if (n == 0 || pos + Sub_Block_Header + n > L - Trailer_Bytes - 2) break;
    const uint8_t Type = Source[pos + 2];
    pos += Sub_Block_Header + n;
    std::vector<int16_t> v;
    uint8_t Written = Data_Type_Depth_mm_10;
    bool Last = false;
    switch (Type) {
      case Data_Type_Gate_FFT:
        Written = Data_Type_Velocity_mm_s;
        for (int32_t i = 1; i <= n; ++i)
          v.push_back(i <= Q.FFT_Velocities.High ? Uti::Round<int16_t>(Q.FFT_Velocities[i]) : int16_t{0});
        break;
      case Data_Type_Velocity_mm_s_10:
      case Data_Type_Velocity_mm_s:
      case Data_Type_Frequency_Hz_10:
      case Data_Type_Angle_Deg_10:
        for (int32_t i = 1; i <= n / 2; ++i) v.push_back(Depth_Value(Gate_Depth(i)));
        break;
      case Data_Type_Flow_ml_min:
        Written = Data_Type_Diameter_10;
        v.push_back(static_cast<int16_t>(std::clamp<int32_t>(Q.Flow_Diameter, INT16_MIN, INT16_MAX)));
        break;
      case Data_Type_IQ:
        for (int32_t i = 1; i <= std::clamp<int32_t>(Q.Acqui_IQ_Nb_Gates, 0, Q.Depths.High); ++i)
          v.push_back(Depth_Value(Q.Depths[i]));
        Last = true;
        break;
      default:
        for (int32_t i = 1; i <= n; ++i) v.push_back(Depth_Value(Gate_Depth(i)));
        break;
    }
    const int64_t Count = 2 * static_cast<int64_t>(v.size());
    // The block's length is a 16-bit field: a sub-block that would not fit ends it.
    if (static_cast<int64_t>(B.size()) + Sub_Block_Header + Count + Record_Frame - 2 > Max_Record_Length) break;
    Put16(B, static_cast<uint16_t>(Count));
    B.push_back(Written);
    for (int16_t x : v) Put16(B, static_cast<uint16_t>(x));
    if (Last) break;
  }
  Put16(B, 0);  // end mark
  B.insert(B.end(), End_Mark + 2, End_Mark + 2 + (Trailer_Bytes - 2));
  Put16(B, 0);
  const auto Length = static_cast<uint16_t>(B.size());
  Put16_At(B, 0, Length);
  Put16_At(B, B.size() - 2, Length);
  return B;
}

int32_t Blocks_In_Memory() {
  int32_t n = 0;
  while (n < Nb_Blocks_Max && Q.Block_Info[n + 1].Start_Address != nullptr) ++n;
  return n;
}

void For_Block_Records(int32_t b, const std::function<void(uint8_t*)>& f) {
  if (b < 1 || b > Nb_Blocks_Max) return;
  const TBlock_Info& Block = Q.Block_Info[b];
  uint8_t* Start = Block.Start_Address;
  if (Record_Length_Within(Start, Block.End_Address) == 0) return;  // an empty block
  // The ring holds at most this many records: the walk ends even if it
  // never comes back to its start.
  const int64_t Bound = (Block.End_Address - Start + 1) / Record_Frame + 1;
  uint8_t* p = Start;
  for (int64_t k = 0; k < Bound; ++k) {
    f(p);
    p = Next_In_Ring(p, Block);
    if (p == Start) break;
  }
}

void Show_Write_Failure(const TWrite_Failure& Failure) {
  Info::Show_Info("ERROR", "The data was not saved", Failure.Reason, "", "Continue");
  if (Failure.Written.empty()) return;
  std::string Names;
  for (const std::string& n : Failure.Written) Names += (Names.empty() ? "" : ", ") + n;
  Info::Show_Info("Warning", "These files were written all the same:", Names, "", "Continue");
}

void Put_In_Place_Together(std::initializer_list<os::Buffered_Writer*> Files, std::vector<std::string>& Written) {
  for (os::Buffered_Writer* F : Files)
    if (F->Is_Open()) F->Finish();
  for (os::Buffered_Writer* F : Files) {
    const bool Pending = F->Finished();
    F->Put_In_Place();
    if (Pending) Written.push_back(os::Extract_File_Name(F->Path()));
  }
}

int32_t Record_Measure(bool Include_Marked, TWrite_Failure* Failure) {
  // 1. What the memory holds.
  const int32_t n = Blocks_In_Memory();
  int64_t Total = 0;
  for (int32_t b = 1; b <= n; ++b) Total += std::max<int32_t>(Q.Block_Info[b].Nb_Profiles, 0);
  if (Total == 0) {
    Info::Show_Info("Error", "No profiles found in memory", "", "", "Continue");
    Hide_Wait_Panel();
    return 0;
  }

  // What a failed store gives back: the walk moves the record pointer and
  // the current channel.
  uint8_t* const Kept_Ptr_Mem_Pro = Q.Ptr_Mem_Pro;
  const int32_t Kept_Channel = Q.Current_Channel;
  const bool Mpx = Bit_Words::Mpx_On(Q.Mpx_Mode);

  const bool Bin = (Q.Record_Format & 1) != 0;
  const bool Asc = (Q.Record_Format & 2) != 0;
  const bool Stat = (Q.Record_Format & 4) != 0;
  const std::string Base = Uti::Make_Path_And_File_Name(Q.Last_Used_Directory, Q.Last_Used_FileName);
  // Each file goes to a temporary of its own; none replaces a file of its
  // name before all are complete. A failure anywhere drops them all.
  os::Buffered_Writer Binary, Asci, Asci_Stat;
  std::vector<std::string> Written;
  Progress Bar;
  const auto Put = [](os::Buffered_Writer& F, const std::string& s) {
    F.Write(s.data(), static_cast<int64_t>(s.size()));
  };
  try {
    // 2-9. Files, header, first lines and gate-depth blocks.
    if (Bin) Binary.Rewrite_Atomic(Base + ".BDD");
    if (Asc) Asci.Rewrite_Atomic(Base + ".ADD");
    if (Stat) Asci_Stat.Rewrite_Atomic(Base + "_Stat" + ".ADD");
    Fill_Header();
    if (Bin) Binary.Write(&Ryn_File_Header, Header_Bytes);
    const std::string First_Line = Asci_First_Line();
    if (Asc) Put(Asci, First_Line);
    if (Stat) Put(Asci_Stat, First_Line);
    if (Bin) Record_Gate_Depths_On_Binary_File(Binary);

    // 10-13. The profiles.
    if (Stat) {
      int64_t Done = 0;
      for (int32_t b = 1; b <= n; ++b) {
        Bar.Show("Recording the ASCI statistical file " + std::to_string(Done * 100 / Total) + " %", true);
        uint8_t* Start = Q.Block_Info[b].Start_Address;
        if (Record_Length_Within(Start, Q.Block_Info[b].End_Address) == 0) continue;
        // Each channel met in the block, in order, until the first comes round.
        std::vector<std::pair<int32_t, uint8_t*>> Channels;
        For_Block_Records(b, [&](uint8_t* p) {
          const int32_t c = Uti::Get_Mpx_No_Channel_In_Profile(p);
          if (Channels.empty() || (Mpx && c != Channels.back().first &&
                                   std::none_of(Channels.begin(), Channels.end(),
                                                [c](const auto& e) { return e.first == c; })))
            Channels.emplace_back(c, p);
        });
        for (const auto& [c, p] : Channels) {
          if (Mpx) {
            Q.Current_Channel = c;
            Mpx_Update_Current_Channel();
          }
          Q.Ptr_Mem_Pro = p;
          std::string Text;
          Compute::Compute_Stat_For_A_Block(b, c, Text);
          Put(Asci_Stat, Make_String_Depth_And_Legende(p) + Text);
        }
        Done += std::max<int32_t>(Q.Block_Info[b].Nb_Profiles, 0);
      }
    }

    int64_t Records_Written = 0;
    for (int32_t b = 1; b <= n; ++b) {
      uint8_t* Start = Q.Block_Info[b].Start_Address;
      Q.Ptr_Mem_Pro = Start;
      if (Record_Length_Within(Start, Q.Block_Info[b].End_Address) == 0) continue;
      if (Mpx) {
        Q.Current_Channel = Uti::Get_Mpx_No_Channel_In_Profile(Start);
        Mpx_Update_Current_Channel();
        if (Asc) {
          Put(Asci, Make_String_Depth_And_Legende(Start));
          if (Uti::Mpx_Simultaneous()) {
            // Every further channel of the use mask, each from its record of
            // the first sequence.
            const int32_t First = Q.Current_Channel;
            uint8_t* p = Start;
            for (int32_t k = 0; k < Nb_Channels; ++k) {
              const int32_t c = Uti::Get_Next_Mpx_Channel(Q.Current_Channel);
              Q.Current_Channel = c;
              if (c <= First) break;
              p = Next_In_Ring(p, Q.Block_Info[b]);
              Q.Ptr_Mem_Pro = p;
              Mpx_Update_Current_Channel();
              Put(Asci, Make_String_Depth_And_Legende(p));
            }
            Mpx_Update_Current_Channel();
            Q.Ptr_Mem_Pro = Start;
          }
        }
      } else if (Asc) {
        Put(Asci, Make_String_Depth_And_Legende(Start));
      }
      For_Block_Records(b, [&](uint8_t* p) {
        Q.Ptr_Mem_Pro = p;
        if (!Include_Marked && (Uti::Get_Mark_Byte_In_Profile(p) & 1) != 0) return;
        const int32_t c = Uti::Get_Mpx_No_Channel_In_Profile(p);
        if (Asc && c != Q.Current_Channel) {
          Q.Current_Channel = c;
          Mpx_Update_Current_Channel();
          if (!Uti::Mpx_Simultaneous()) Put(Asci, Make_String_Depth_And_Legende(p));
        }
        Record_A_Profile(Bin ? &Binary : nullptr);
        if (Asc) Write_Profile_Line(p, Asci);
        ++Records_Written;
        Bar.Show("Recording the ASCII and/or the binary file " + std::to_string(Records_Written * 100 / Total) +
                 " %");
      });
    }
    // The recording itself last: a failure before it leaves an older
    // recording of that name whole.
    Put_In_Place_Together({&Asci_Stat, &Asci, &Binary}, Written);
  } catch (const EIn_Out_Error& e) {
    Info::Err_Log(0, "In Record_Measure at line 695");
    Info::Err_Log(0, e.what());
    if (Failure != nullptr) *Failure = {e.Reason(), Written};
    Q.Ptr_Mem_Pro = Kept_Ptr_Mem_Pro;
    Q.Current_Channel = Kept_Channel;
    if (Mpx && Q.Current_Channel >= 1 && Q.Current_Channel <= Nb_Channels) {
      Parameter::Read_Para_Fct(Q.Channels_Para_Fct, Q.Current_Channel);
      Channel_Depths();
    }
    Hide_Wait_Panel();
    return -1;
  }
  Hide_Wait_Panel();
  return 0;
}

int32_t Record_Measure_Service() {
  TWrite_Failure Failure;
  const int32_t r = Record_Measure(false, &Failure);
  if (r < 0)
    Show_Write_Failure(Failure);
  else
    Uti::Recording_Stored();
  return r;
}

}  // namespace Disk
