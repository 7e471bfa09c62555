// Extraction of a part of the recording in memory, in place: the records of
// the chosen profiles, blocks and channels, each cut to its channel's gate
// range, packed from the start of the profile memory.
//
// Every record is walked twice: once to learn which records and channels are
// kept and to check each channel's gate range, then to move them. Only the
// second walk changes anything, so a refused range leaves the memory, the
// channel vectors and the block table as they were. Records only shrink and
// are written in walk order, so the write position never passes the read
// position and every record is read before anything is written over it.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "datafiles/Disk.h"
#include "datafiles/Disk_Read.h"
#include "datafiles/Store_Proposals.h"
#include "engine/Bit_Words.h"
#include "engine/Error_Codes.h"
#include "engine/Filters.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"

namespace Disk {

namespace {

using namespace Result_Block;
using Record_Bytes::Rd16;
using Record_Bytes::Wr16;

constexpr int32_t Slot_Indice_First_Gate = 9;
constexpr int32_t Slot_Skip_Gate = 10;
constexpr int32_t Slot_Nb_Gates = 13;

int32_t& Slot(int32_t Channel, int32_t Index) {
  return Q.Channels_Para_Fct[(Channel - 1) * Parameter::Nb_Para_Slots + Index];
}

// How a sub-block is cut to a gate range.
enum class TCut { Whole, Bytes_1, Bytes_2, IQ };

TCut Cut_Of(uint8_t Data_Type) {
  switch (Data_Type) {
    case Data_Type_Velocity_mm_s_10:
    case Data_Type_Velocity_mm_s:
    case Data_Type_Frequency_Hz_10:
    case Data_Type_Depth_mm_10:
    case Data_Type_Angle_Deg_10:
      return TCut::Bytes_2;
    // One value for the whole record: the spectrum of the chosen gate, the
    // sound-speed measures, the flow rate, the pipe diameter.
    case Data_Type_Gate_FFT:
    case Data_Type_Vitson:
    case Data_Type_Flow_ml_min:
    case Data_Type_Diameter_10:
      return TCut::Whole;
    // I and Q of every gate (2 + 2 bytes), one emission after the other.
    case Data_Type_IQ:
      return TCut::IQ;
    default:
      return TCut::Bytes_1;
  }
}

// A channel's gate set-up: what its records held and what they keep.
struct TChannel_Cut {
  bool Kept = false;
  int32_t Old_Nb_Gates = 0;
  int32_t First_Gate = 1;  // from 1
  int32_t Last_Gate = 0;
};

// The length of a whole record at p that ends at or before Last, else 0.
int32_t Record_Length(const uint8_t* p, const uint8_t* Last) { return Result_Block::Whole_Record_Length(p, Last); }

int32_t Channel_Of(const uint8_t* p, int32_t L) { return p[L - Trailer_Channel]; }
int32_t Block_Of(const uint8_t* p, int32_t L) { return Rd16(p + L - Trailer_Block); }

// The walk of the extraction: from the start of Flt_First_Block through the
// used memory, profile by profile, until past Flt_Last_Profile or a record
// of a block above Flt_Last_Block. Record(p, L, Keep) sees each record;
// New_Block() is called where the records' block number changes.
template <class FRecord, class FBlock>
void Walk(uint8_t* Start, int32_t First_Profile, const uint8_t* Last, FRecord&& Record, FBlock&& New_Block) {
  uint8_t* p = Start;
  int32_t Profile = First_Profile;
  int32_t L = Record_Length(p, Last);
  while (L > 0) {
    const int32_t Channel = Channel_Of(p, L);
    const int32_t Block = Block_Of(p, L);
    const bool Keep = Profile >= Q.Flt_First_Profile && Channel >= Q.Flt_First_Channel && Channel <= Q.Flt_Last_Channel;
    uint8_t* Next = p + L;
    Record(p, L, Keep);
    ++Profile;
    if (Profile > Q.Flt_Last_Profile) return;
    const int32_t Next_L = Record_Length(Next, Last);
    if (Next_L == 0) return;
    const int32_t Next_Block = Block_Of(Next, Next_L);
    if (Next_Block != Block) {
      if (Next_Block > Q.Flt_Last_Block) return;
      New_Block();
    }
    p = Next;
    L = Next_L;
  }
}

// The byte range [From, To) of a sub-block of n bytes that a gate range keeps.
void Kept_Bytes(TCut Cut, int32_t n, const TChannel_Cut& c, int32_t& From, int32_t& To) {
  const int32_t w = Cut == TCut::Bytes_2 ? 2 : 1;
  From = std::min(w * (c.First_Gate - 1), n);
  To = std::min(w * c.Last_Gate, n);
  if (To < From) To = From;
}

// Writes the record at Src (length L) cut to the channel's gates at Dst
// (Dst <= Src): the new length.
int32_t Cut_Record(uint8_t* Dst, const uint8_t* Src, int32_t L, const TChannel_Cut& c) {
  // The trailer first: the cut record may end over it.
  std::array<uint8_t, Trailer_Bytes - 2> Trailer;
  std::memcpy(Trailer.data(), Src + L - Trailer_Bytes, Trailer.size());
  const int32_t Data_End = L - Trailer_Bytes - 2;  // the end mark's position
  int32_t r = 2, w = 2;
  while (r + Sub_Block_Header <= Data_End) {
    const int32_t n = Rd16(Src + r);
    if (n == 0 || r + Sub_Block_Header + n > Data_End) break;
    const uint8_t Type = Src[r + 2];
    const uint8_t* Values = Src + r + Sub_Block_Header;
    r += Sub_Block_Header + n;
    const TCut Cut = Cut_Of(Type);
    const int32_t Emission = 4 * c.Old_Nb_Gates;
    int32_t Kept = 0;
    uint8_t* Out = Dst + w + Sub_Block_Header;
    if (Cut == TCut::Whole || (Cut == TCut::IQ && (Emission <= 0 || n % Emission != 0))) {
      std::memmove(Out, Values, static_cast<size_t>(n));
      Kept = n;
    } else if (Cut == TCut::IQ) {
      const int32_t From = 4 * (c.First_Gate - 1), Count = 4 * (c.Last_Gate - c.First_Gate + 1);
      for (int32_t e = 0; e < n / Emission; ++e) {
        std::memmove(Out + Kept, Values + e * Emission + From, static_cast<size_t>(Count));
        Kept += Count;
      }
    } else {
      int32_t From = 0, To = 0;
      Kept_Bytes(Cut, n, c, From, To);
      Kept = To - From;
      std::memmove(Out, Values + From, static_cast<size_t>(Kept));
    }
    Wr16(Dst + w, static_cast<uint16_t>(Kept));
    Dst[w + 2] = Type;
    w += Sub_Block_Header + Kept;
  }
  Wr16(Dst + w, 0);  // end mark
  w += 2;
  std::memcpy(Dst + w, Trailer.data(), Trailer.size());
  w += static_cast<int32_t>(Trailer.size());
  const int32_t New_L = w + 2;
  Wr16(Dst + w, static_cast<uint16_t>(New_L));
  Wr16(Dst, static_cast<uint16_t>(New_L));
  return New_L;
}

// The gate range of a channel against its gate count: 0 or the refusal.
int32_t Check_Channel(int32_t Channel, TChannel_Cut& c) {
  c.Old_Nb_Gates = Slot(Channel, Slot_Nb_Gates);
  const int32_t r = Filters::Define_Limits_Extract_Gates_Filter(c.Old_Nb_Gates);
  if (r != 0) return r;
  c.First_Gate = Q.Flt_First_Gate;
  c.Last_Gate = Q.Flt_Last_Gate;
  if (c.First_Gate < 1 || c.Last_Gate < c.First_Gate) return Err_Extract_First_Gate;
  return 0;
}

}  // namespace

int32_t Filter_Data_Profiles() {
  const int32_t Blocks = Blocks_In_Memory();
  if (Q.Ptr_Mem_Pro_Base == nullptr || Blocks == 0) return 1;
  if (Q.Flt_First_Block < 1 || Q.Flt_First_Block > Blocks) return Err_Extract_First_Profile_Beyond;
  const TBlock_Info& First = Q.Block_Info[Q.Flt_First_Block];
  if (Q.Flt_First_Profile < First.No_Start_Profile) return Err_Extract_First_Profile_Before;
  if (Q.Flt_Last_Profile < First.No_Start_Profile) return Err_Extract_First_Profile_Beyond;

  // The used memory ends with the last block (a loaded recording lies in
  // file order).
  const uint8_t* Last = std::min<const uint8_t*>(Q.Block_Info[Blocks].End_Address, Q.Ptr_Mem_Pro_Max);
  uint8_t* Start = First.Start_Address;
  const bool Mpx = Bit_Words::Mpx_On(Q.Mpx_Mode);

  // ---- First walk: what is kept, and the channels' gate ranges.
  std::array<TChannel_Cut, Nb_Channels + 1> Cuts{};
  bool First_Block_Done = false;
  int32_t First_Block_Channels = 0, First_Block_Last_Channel = 0;
  int32_t Refusal = 0;
  Walk(
      Start, First.No_Start_Profile, Last,
      [&](uint8_t* p, int32_t L, bool Keep) {
        const int32_t Channel = Channel_Of(p, L);
        if (!First_Block_Done) {
          First_Block_Last_Channel = Channel;
          if (Channel >= Q.Flt_First_Channel && Channel <= Q.Flt_Last_Channel) ++First_Block_Channels;
        }
        if (!Keep || Refusal != 0) return;
        if (Channel < 1 || Channel > Nb_Channels) return;  // never kept: it names no vector
        TChannel_Cut& c = Cuts[static_cast<size_t>(Channel)];
        if (!c.Kept) {
          c.Kept = true;
          Refusal = Check_Channel(Channel, c);
        }
      },
      [&] { First_Block_Done = true; });
  if (Mpx && First_Block_Channels == 0) {
    if (First_Block_Last_Channel < Q.Flt_First_Channel) return Err_Extract_First_Channel;
    if (First_Block_Last_Channel > Q.Flt_Last_Channel) return Err_Extract_Last_Channel;
  }
  if (Refusal != 0) return Refusal;
  if (std::none_of(Cuts.begin(), Cuts.end(), [](const TChannel_Cut& c) { return c.Kept; })) return 1;

  const bool MD = Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode) && !Mpx;
  int32_t MD_From = 0, MD_To = 0;
  if (MD) {
    const auto Depth = [](int32_t g) { return g >= 1 && g <= Q.MD_Depths.High ? Q.MD_Depths[g] : 0.0; };
    for (int32_t ch = 1; ch <= Nb_Channels; ++ch) {
      const TChannel_Cut& c = Cuts[static_cast<size_t>(ch)];
      if (!c.Kept) continue;
      MD_From = Uti::Round<int32_t>(100.0 * Depth(c.First_Gate));
      MD_To = Uti::Round<int32_t>(100.0 * Depth(c.Last_Gate));
      break;
    }
    if (MD_From == MD_To) return Err_Extract_Nb_Gates;
  }

  // ---- The channels' vectors.
  int32_t New_Mode = Mpx ? static_cast<int32_t>(static_cast<uint32_t>(Q.Mpx_Mode) &
                                                ~(((1u << Bit_Words::Mpx_Channel_Mask_Width) - 1u)
                                                  << Bit_Words::Mpx_Channel_Mask_Bit))
                         : Q.Mpx_Mode;
  std::vector<int32_t> Channels;
  for (int32_t ch = 1; ch <= Nb_Channels; ++ch) {
    const TChannel_Cut& c = Cuts[static_cast<size_t>(ch)];
    if (!c.Kept) continue;
    Channels.push_back(ch);
    Q.Nb_Gates = c.Last_Gate - c.First_Gate + 1;
    Q.Skip_Gate = Slot(ch, Slot_Skip_Gate);
    Q.Indice_First_Gate = (c.First_Gate - 1) * (Q.Skip_Gate + 1) + Slot(ch, Slot_Indice_First_Gate);
    Slot(ch, Slot_Nb_Gates) = Q.Nb_Gates;
    Slot(ch, Slot_Indice_First_Gate) = Q.Indice_First_Gate;
    if (Mpx) New_Mode = Bit_Words::Set_Mpx_Channel_Used(New_Mode, ch, true);
  }
  if (MD) {
    Q.MD_Depth_From = MD_From;
    Q.MD_Depth_To = MD_To;
  }

  // ---- Second walk: the records moved and cut, the new block table.
  std::vector<TBlock_Info> Table(1);
  uint8_t* Write = Q.Ptr_Mem_Pro_Base;
  int32_t Count = 0, In_Block = 0;
  // The records are moved down as they are read, so a block's first record
  // may be written over before its others are read: the times of the new
  // block 1 are read on a clock of its records as they are met.
  Uti::TStamp_Clock Block_1_Clock;
  int64_t Earliest = INT64_MAX;
  int32_t Earliest_Channel = 0;
  const auto Close_Block = [&] {
    if (In_Block == 0) return;
    Table.back().End_Address = Write - 1;
    Table.back().Nb_Profiles = In_Block;
    In_Block = 0;
  };
  Walk(
      Start, First.No_Start_Profile, Last,
      [&](uint8_t* p, int32_t L, bool Keep) {
        const int32_t Channel = Channel_Of(p, L);
        if (!Keep || Channel < 1 || Channel > Nb_Channels) return;
        ++Count;
        const uint32_t Counter = Uti::Read_Stamp_Counter(p);
        if (In_Block == 0) {
          TBlock_Info b{};
          b.Start_Address = Write;
          b.No_Start_Profile = Count;
          b.Time_Origin = static_cast<double>(Uti::Stamp_From_Origin(Counter)) * 0.1;
          Table.push_back(b);
        }
        ++In_Block;
        const auto Block = static_cast<uint16_t>(Table.size() - 1);
        const int32_t New_L = Cut_Record(Write, p, L, Cuts[static_cast<size_t>(Channel)]);
        Wr16(Write + New_L - Trailer_Block, Block);
        if (Mpx && Block == 1) {
          const int64_t Stamp = Block_1_Clock.Next(Counter);
          if (Stamp < Earliest) {
            Earliest = Stamp;
            Earliest_Channel = Channel;
          }
        }
        Write += New_L;
      },
      Close_Block);
  Close_Block();
  // A zero length after the last record ends any walk through the memory.
  if (Write + 1 <= Q.Ptr_Mem_Pro_Max) Wr16(Write, 0);

  const auto New_Blocks = static_cast<int32_t>(Table.size() - 1);
  for (int32_t b = 1; b <= Nb_Blocks_Max; ++b)
    Q.Block_Info[b] = b <= New_Blocks ? Table[static_cast<size_t>(b)] : TBlock_Info{};
  Q.Nb_Blocks_On_File = New_Blocks;
  Q.Nb_Profiles_Max = Count;
  Main_Window_Services().Set_Max("Btn_Cinema_No_Block", New_Blocks);

  if (Mpx) {
    Q.Mpx_Nb_Sequences = New_Blocks;
    if (Channels.size() < 2) {
      New_Mode = Bit_Words::Clear_Bit(New_Mode, Bit_Words::Mpx_On_Bit);
    } else if (!Bit_Words::Mpx_Channel_Used(New_Mode, Bit_Words::Mpx_First_Channel(New_Mode))) {
      New_Mode = Bit_Words::Set_Mpx_First_Channel(New_Mode, Earliest_Channel);
    }
    Q.Mpx_Mode = New_Mode;
  }
  // The replay's channel list.
  Set_Cine_Channels(Channels);

  Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
  Q.No_Block = 1;
  Q.No_Profile = 1;
  Q.No_Profile_In_Block = 1;
  Q.Current_Channel = Channel_Of(Q.Ptr_Mem_Pro_Base, Rd16(Q.Ptr_Mem_Pro_Base));
  Parameter::Read_Para_Fct(Q.Channels_Para_Fct, Q.Current_Channel);
  RW_Settings::Propose_Extract_Name();
  return 0;
}

}  // namespace Disk
