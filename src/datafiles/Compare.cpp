/*
 * Holds measured curves in a fixed set of slots and draws them on one plot. Add_Curve claims a
 * free slot, reads the chosen data file into memory, takes the block, profile and gate ranges from
 * the screen, and lets Make_Curve derive the file's set-up and compute the points.
 * Show_Comp_Curves then scales the plot to all used slots and sends it the curves. The file must
 * be read before a curve is computed, because the record walk works on Q.Block_Info and the
 * profile memory. Slots, curves and points are all numbered from 1.
 */
#include "datafiles/Compare.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/Disk_Read.h"
#include "datafiles/RW_Settings.h"
#include "engine/Bit_Words.h"
#include "engine/Compute.h"
#include "engine/Data_File_Services.h"
#include "engine/Flow_2D3D_Services.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Result_Block.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Exceptions.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"

namespace Compare {

// Starts with free slots, so a Restore_Slots before any Save_Slots empties the slots rather than
// filling them with zeroed ones.
os::Arr<TCompPro, 1, Nb_CompPro_Curves> CompPro_Saved = [] {
  os::Arr<TCompPro, 1, Nb_CompPro_Curves> a;
  a.Fill(Free_Slot());
  return a;
}();
// Class of the first used slot, from Q.Measured_Data_Compatibility; the plot takes its axis
// legends from it.
int32_t Compare_Compatibility = 0;
int32_t CompPro_Nb_Curves = 0;
int32_t No_Curve_Edditing = 0;

namespace {

TMain_Window_Services& W() { return Main_Window_Services(); }

bool Mode(int32_t Bit) { return (Q.CompPro_Mode & Bit) != 0; }

// Without a main screen this gives nullptr, so callers must test the result; the value readers
// below then return their default.
template <typename T>
T* Named(const std::string& Name) {
  return Main_Scr != nullptr ? Main_Scr->Find_As<T>(Name) : nullptr;
}

double Value_Of(const std::string& Name, double Default = 1) {
  const auto* b = Named<TNv_Value_Button_V1>(Name);
  return b != nullptr ? b->Value() : Default;
}

// A value that is not finite gives Default, since lround has no defined result for it. Halves
// round away from zero: 2.5 gives 3.
int32_t Int_Value_Of(const std::string& Name, int32_t Default = 1) {
  const double v = Value_Of(Name, Default);
  return std::isfinite(v) ? static_cast<int32_t>(std::clamp(std::lround(v), -2147483647L, 2147483647L)) : Default;
}

// Copied byte by byte because records and sub-blocks can start at odd addresses, where a direct
// 16-bit read is not allowed.
uint16_t Rd16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Bytes per sample, as the curve decoding reads them.
int32_t Sample_Width(int32_t Type) {
  if (Compute::Is_Byte_Type(Type)) return 1;
  if (Type == Result_Block::Data_Type_Flow_ml_min || Type == Result_Block::Data_Type_IQ) return 4;
  return 2;
}

// The bytes after the last sample a record can hold: the zero count that
// ends its sub-blocks and the trailer.
constexpr int32_t Record_Tail = 2 + Result_Block::Trailer_Bytes;

// The records of one channel in one block, oldest first; every length is
// checked against the block's area and the memory before it is used.
class TChannel_Walk {
 public:
  // A block that is out of range or has no valid addresses leaves FNext null, and Next then
  // returns nullptr at once. End_Address and Ptr_Mem_Pro_Max are the last bytes that belong to the
  // area, so 1 is added to get a limit just past it.
  TChannel_Walk(int32_t Block, int32_t Channel) : FChannel(Channel) {
    if (Block < 1 || Block > Nb_Blocks_Max) return;
    const TBlock_Info& b = Q.Block_Info[Block];
    if (b.Start_Address == nullptr || b.End_Address == nullptr || b.End_Address < b.Start_Address) return;
    FNext = b.Start_Address;
    FLimit = b.End_Address + 1;
    if (Q.Ptr_Mem_Pro_Max != nullptr) FLimit = std::min<const uint8_t*>(FLimit, Q.Ptr_Mem_Pro_Max + 1);
  }
  // The next record of the channel, nullptr at the end of the block.
  const uint8_t* Next() {
    // The rest must hold at least an empty record before its length is read.
    while (FNext != nullptr && FLimit - FNext >= Result_Block::Record_Frame) {
      const uint8_t* r = FNext;
      const int32_t L = Rd16(r);
      // A length below the frame could keep the walk on the same spot (0 would never advance), and
      // one above the rest would leave the block. The next record can't be found without a good
      // length, so the walk ends here for good.
      if (L < Result_Block::Record_Frame || L > FLimit - r) break;
      // Moved on before the channel is tested, so records of other channels are stepped over and
      // the next call starts after the one returned.
      FNext = r + L;
      if (Uti::Get_Mpx_No_Channel_In_Profile(r) == FChannel) return r;
    }
    FNext = nullptr;
    return nullptr;
  }
  // The k-th record of the channel from here (k >= 1), nullptr when fewer.
  const uint8_t* Skip_To(int32_t k) {
    // Counts from the current position, so a second call goes on from the first. With k below 1
    // nothing is read and the result is nullptr.
    const uint8_t* r = nullptr;
    for (int32_t i = 0; i < k; ++i)
      if ((r = Next()) == nullptr) return nullptr;
    return r;
  }

 private:
  int32_t FChannel;
  const uint8_t* FNext = nullptr;
  const uint8_t* FLimit = nullptr;
};

// Where the samples of a record's n-th sub-block start, its type and size.
struct TSub_Block {
  int32_t Data = 0;   // offset of its first data byte in the record
  int32_t Bytes = 0;  // its data bytes
  int32_t Type = 0;
};

// Walks the chain of sub-blocks: after the 2 bytes of the record's length, each has a header with
// its byte count (u16) and its type at offset 2, then its data. With a header of H bytes and a
// first count of 200, the second header is at 2 + H + 200. R must come from TChannel_Walk, which
// has checked its length.
bool Find_Sub_Block(const uint8_t* R, int32_t n, TSub_Block& s) {
  const int32_t L = Rd16(R);
  int32_t pos = 2;
  for (int32_t j = 1;; ++j) {
    // The header must end before the trailer, or trailer bytes would be read as a count.
    if (pos + Result_Block::Sub_Block_Header > L - Result_Block::Trailer_Bytes) return false;
    const int32_t N = Rd16(R + pos);
    if (N == 0) return false;
    // The data must also leave room for the zero count that closes the chain.
    if (pos + Result_Block::Sub_Block_Header + N > L - Record_Tail) return false;
    if (j == n) {
      s = {pos + Result_Block::Sub_Block_Header, N, R[pos + 2]};
      return true;
    }
    pos += Result_Block::Sub_Block_Header + N;
  }
}

// Reads samples of one type, bytes through a table of their 256 values.
class TSample_Reader {
 public:
  // The table is filled once per curve, so a byte sample costs one look-up instead of a
  // conversion.
  explicit TSample_Reader(int32_t Type) : FType(Type), FByte(Compute::Is_Byte_Type(Type)) {
    if (FByte) Compute::Byte_Values(Type, FTable);
  }
  // Offset counts bytes from the start of the record, not samples.
  double operator()(const uint8_t* R, int32_t Offset) const {
    if (FByte) return FTable[R[Offset]];
    double v = 0;
    Compute::Calibre_Value(v, R, Offset, FType);
    return v;
  }

 private:
  int32_t FType;
  bool FByte;
  std::array<double, 256> FTable{};
};

// Takes 64 bits so that callers can subtract two int32 limits without overflow. A range given
// backwards, such as 20 to 10, comes in negative and gives no points.
int32_t Clamp_Points(int64_t n) { return static_cast<int32_t>(std::clamp<int64_t>(n, 0, CompPro_Max_Points)); }

void Free(int32_t Slot) { CompPro[Slot] = Free_Slot(); }

std::string Channel_Text() {
  const auto* c = Named<gui::Combo_Box>("Combo_CompPro_Channel");
  return c != nullptr ? c->Text() : std::string();
}

// Takes the first run of digits: "CH 12" gives 12, "3 / 4" gives 3. Stopping above 1000 keeps v
// from overflowing on a long number. Text without digits gives the current channel.
int32_t Channel_Of_Text(const std::string& Text) {
  int32_t v = 0;
  bool digits = false;
  for (char ch : Text) {
    if (ch >= '0' && ch <= '9') {
      v = v * 10 + (ch - '0');
      digits = true;
      if (v > 1000) break;
    } else if (digits) {
      break;
    }
  }
  return digits ? v : Q.Current_Channel;
}

// The y legend of a class; nullptr keeps the plot's.
const char* Y_Legend(int32_t Class) {
  switch (Class) {
    case 1: return "Velocity [mm/s]";
    case 2: return "Amplitude";
    case 3: return "Code Power";
    case 4: return "Phase [deg]";
    case 5: return "Sound speed [m/s]";
    case 6: return "Frequency [Hz]";
    case 7: return "TGC amplitude";
    case 8: return "IQ Amplitude";
    case 11: return "Flow rate [ml/min]";
    case 12: return "Diameter [mm]";
    default: return nullptr;
  }
}

// Types outside the table, such as the -1 of an unknown type, give class -1.
int32_t Class_Of(int32_t Data_Type) {
  return Data_Type >= 0 && Data_Type < Nb_Data_Types ? Q.Measured_Data_Compatibility[Data_Type] : -1;
}

// Widens an empty range by a tenth on each side, so that a flat curve still gets a scale: 5
// becomes 4.5 to 5.5, and 0 becomes -1 to 1. A range that is already open stays as it is.
void Open_Degenerate(double& Min, double& Max) {
  if (Min != Max) return;
  if (Min > 0) {
    Max = Max + 0.1 * Max;
    Min = Min - 0.1 * Min;
  } else if (Min < 0) {
    Max = Max - 0.1 * Max;  // -5 -> -4.5
    Min = Min + 0.1 * Min;  // -5 -> -5.5
  } else {
    Min = -1;
    Max = 1;
  }
}

}  // namespace

int32_t Used_Slot_Count() {
  int32_t n = 0;
  for (const TCompPro& s : CompPro) n += Used(s) ? 1 : 0;
  return n;
}

// There is one saved set: each call replaces the one before.
void Save_Slots() { CompPro_Saved = CompPro; }
void Restore_Slots() { CompPro = CompPro_Saved; }

void Set_Legende(TCompPro& Slot, const std::string& Text) { String_To_Short_String(Text, Slot.Legende); }

namespace {

// A mean curve's legend: the file's name, and the channel when the file
// holds several, so that two channels of one recording are told apart; the
// name is cut so that the channel fits the legend.
std::string Legend_Of(const std::string& File, int32_t Channel) {
  // The channel count describes the file last read, so the legend must be made after
  // Disk::Read_Measure.
  if (Disk::Nb_Channels_On_File <= 1) return File;
  const std::string Suffix = " CH" + std::to_string(Channel);
  constexpr size_t Legend_Bytes = sizeof(TCompPro::Legende) - 1;  // after the length byte
  std::array<uint8_t, Legend_Bytes> Name{};
  // A suffix of 4 characters, as " CH3", leaves Legend_Bytes - 4 for the name.
  const int n = static_cast<int>(Name.size() - Suffix.size());
  Uti::String_To_ByteArray(File, Name.data(), n);
  return Uti::ByteArray_To_String(Name.data(), n, 0, n) + Suffix;
}

}  // namespace

// ---- The curve ----------------------------------------------------------------------------

int32_t Compute_Curve(TCompPro& s, int32_t Sub_Block) {
  // Computes one of three curves: IQ over emissions follows one gate through successive records,
  // IQ over gates reads one record, and otherwise each gate is averaged over profiles and blocks.
  // The slot's ranges must be set before the call. Nb_Points, X and zeroed Y are written even when
  // an error code is returned.
  const bool iq = Mode(Mode_IQ);
  const bool over_emissions = iq && Mode(Mode_Over_Emissions);
  const bool take_q = iq && Mode(Mode_Take_Q);

  // Abscissae.
  if (iq && over_emissions) {
    // Emissions are numbered from 1 whatever the first profile is: profiles 11 to 20 give ten
    // points at 1 to 10.
    s.Nb_Points = Clamp_Points(static_cast<int64_t>(s.To_Profile) - s.From_Profile + 1);
    for (int32_t i = 1; i <= s.Nb_Points; ++i) s.X[i] = i;
  } else if (iq) {
    s.Nb_Points = Clamp_Points(static_cast<int64_t>(s.To_Gate) - s.From_Gate + 1);
    // Gate and point both count from 1, hence the 2: with From_Gate 5, point 1 lies 4 resolutions
    // beyond Premier_Canal_mm.
    for (int32_t i = 1; i <= s.Nb_Points; ++i)
      s.X[i] = (static_cast<double>(s.From_Gate) + i - 2) * Q.Resolution_mm + Q.Premier_Canal_mm;
  } else {
    s.Nb_Points = Clamp_Points(Q.Nb_Gates);
    const bool md = Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode);
    for (int32_t i = 1; i <= s.Nb_Points; ++i)
      s.X[i] = md ? Q.MD_Depths[i] : (i - 1) * Q.Resolution_mm + Q.Premier_Canal_mm;
  }
  // Clears the whole array, so points that find no sample below stay 0 and nothing of an earlier
  // curve remains.
  for (int32_t i = 1; i <= CompPro_Max_Points; ++i) s.Y[i] = 0;

  // Skip_To(0) would find no record, so a start below 1 means the first one.
  const int32_t From_Profile = std::max(s.From_Profile, 1);
  TChannel_Walk First(s.From_Block, s.No_Channel);
  // First now stands just after P; the loops over records further down go on from there.
  const uint8_t* P = First.Skip_To(From_Profile);
  if (P == nullptr) return Curve_Unreadable;

  TSub_Block sb;
  // Type, sample width and offsets come from this first record and are used for the following
  // ones; only the length is checked for each record.
  if (Sub_Block < 1 || !Find_Sub_Block(P, Sub_Block, sb)) return Curve_No_Sub_Block;
  const int32_t w = Sample_Width(sb.Type);
  // Q follows I inside the 4 bytes of a gate.
  const int64_t Gate_Start = sb.Data + static_cast<int64_t>(std::max(s.From_Gate, 1) - 1) * w;
  const int64_t Offset = Gate_Start + (take_q ? 2 : 0);
  // Gates inside the sub-block of the first profile.
  const int64_t Room = sb.Data + sb.Bytes - Gate_Start;
  // Room is negative when From_Gate lies beyond the data, which gives no gates. Only whole samples
  // count: 10 bytes of 4-byte samples make 2 gates.
  const int32_t Gates = Room >= w ? static_cast<int32_t>(std::min<int64_t>(Room / w, CompPro_Max_Points)) : 0;
  const TSample_Reader Value(sb.Type);
  // The samples a record of length L holds from Offset.
  auto Fits = [&](const uint8_t* R) {
    // Measured from the gate's start, not from Offset, so that taking Q doesn't change the count.
    // The cap at Gates keeps a longer record from giving bytes of its next sub-block as samples.
    const int64_t r = Rd16(R) - Record_Tail - Gate_Start;
    return r >= w ? static_cast<int32_t>(std::min<int64_t>(r / w, Gates)) : 0;
  };

  if (iq && !over_emissions) {
    // Points past the samples of the record keep their 0.
    const int32_t n = std::min(s.Nb_Points, Fits(P));
    for (int32_t i = 1; i <= n; ++i) s.Y[i] = Value(P, static_cast<int32_t>(Offset + (i - 1) * w));
    return 0;
  }
  if (iq) {
    // A record too short for the gate leaves 0 but still uses up its point, so later emissions
    // keep their place. The walk stays in From_Block; points after its last record stay 0.
    const uint8_t* R = P;
    for (int32_t i = 1; i <= s.Nb_Points && R != nullptr; ++i, R = First.Next())
      if (Fits(R) >= 1) s.Y[i] = Value(R, static_cast<int32_t>(Offset));
    return 0;
  }

  // The mean: profile by profile, each gate adding its samples in the order
  // of the profiles.
  const int32_t n = std::min(s.Nb_Points, Gates);
  // Each gate has its own count, because short records and rejected zeros make the number of
  // samples differ from gate to gate.
  std::vector<double> Sum(static_cast<std::size_t>(n), 0.0);
  std::vector<int64_t> Count(static_cast<std::size_t>(n), 0);
  const bool reject = s.Zero_Rejected == 1;
  auto Add = [&](const uint8_t* R) {
    const int32_t g = std::min(n, Fits(R));
    const uint8_t* p = R + Offset;
    for (int32_t i = 0; i < g; ++i, p += w) {
      const double v = Value(R, static_cast<int32_t>(p - R));
      // A rejected zero is left out of the divisor as well: samples 0, 4 and 8 average 6 instead
      // of 4.
      if (reject && v == 0) continue;
      Sum[static_cast<std::size_t>(i)] += v;
      ++Count[static_cast<std::size_t>(i)];
    }
  };
  // A To_Block below From_Block makes the loop empty, and the curve is then 0 everywhere.
  const int32_t Last_Block = std::min(s.To_Block, Nb_Blocks_Max);
  const int32_t To_Profile = s.To_Profile;
  for (int32_t b = s.From_Block; b <= Last_Block; ++b) {
    TChannel_Walk Walk(b, s.No_Channel);
    // The profile range applies afresh in every block. The first block goes on with P and First,
    // already found above; a block with fewer than From_Profile records of the channel adds
    // nothing.
    const uint8_t* R = b == s.From_Block ? P : Walk.Skip_To(From_Profile);
    for (int32_t k = From_Profile; R != nullptr && k <= To_Profile; ++k) {
      Add(R);
      R = (b == s.From_Block ? First : Walk).Next();
    }
  }
  for (int32_t i = 1; i <= n; ++i) {
    // A gate without samples gives 0, which avoids dividing by zero. Multiply scales the finished
    // mean.
    const auto c = Count[static_cast<std::size_t>(i - 1)];
    s.Y[i] = c > 0 ? s.Multiply * Sum[static_cast<std::size_t>(i - 1)] / static_cast<double>(c) : 0.0;
  }
  return 0;
}

// Expects the file in memory and the slot's channel and ranges filled in. It changes the set-up in
// Q, not just the slot, and the new set-up stays after the call.
int32_t Make_Curve(int32_t Slot, int32_t Sub_Block) {
  if (Slot < 1 || Slot > Nb_CompPro_Curves) return Curve_Unreadable;
  TCompPro& s = CompPro[Slot];
  // Set before the set-up is derived, so the derivation runs with the curve's channel as the
  // current one.
  Q.Current_Channel = s.No_Channel;
  // The file's set-up, derived as a replay derives it.
  const bool cine = Q.Cine_Mode;
  Q.Cine_Mode = true;
  if (Bit_Words::Mpx_On(Q.Mpx_Mode)) {
    // One used channel for each bit set in the mask: three bits give 3.
    Q.Mpx_Nb_Used_Channels = std::popcount(Bit_Words::Mpx_Channel_Mask(Q.Mpx_Mode));
    Ryn_Init::Mpx_Quor_Update(3);
  } else {
    Ryn_Init::Update_And_Restart();
  }
  Q.Cine_Mode = cine;
  return Compute_Curve(s, Sub_Block);
}

namespace {
// When set, it replaces the whole of Add_Curve, and its result is returned unchanged; an empty
// function brings the normal path back.
std::function<int32_t()> Add_Curve_Hook;
// A record holds a handful of sub-blocks; a damaged one is not walked on.
constexpr int32_t Max_Sub_Blocks = 64;
}

void Set_Add_Curve_Hook(std::function<int32_t()> Hook) { Add_Curve_Hook = std::move(Hook); }

int32_t Channel_Profile_Count(int32_t Block, int32_t Channel) {
  TChannel_Walk Walk(Block, Channel);
  int32_t n = 0;
  while (Walk.Next() != nullptr) ++n;
  return n;
}

// Looks at the channel's first record only. Entry i of the result is the type of sub-block i + 1;
// a channel without records gives an empty list.
std::vector<int32_t> Sub_Block_Types(int32_t Block, int32_t Channel) {
  std::vector<int32_t> Types;
  TChannel_Walk Walk(Block, Channel);
  const uint8_t* R = Walk.Next();
  TSub_Block sb;
  for (int32_t n = 1; R != nullptr && n <= Max_Sub_Blocks && Find_Sub_Block(R, n, sb); ++n) Types.push_back(sb.Type);
  return Types;
}

// Fills the first free slot from the file named in Q and returns 0 or a Curve_ code, having told
// the user about the error. The file is read before the screen's ranges are taken, and the curve
// is computed last.
int32_t Add_Curve() {
  if (Add_Curve_Hook) return Add_Curve_Hook();
  int32_t k = 0;
  for (int32_t i = 1; i <= Nb_CompPro_Curves && k == 0; ++i)
    if (!Used(CompPro[i])) k = i;
  if (k == 0) {
    Info::Show_Info("WARNING", "Ten curves are already shown", "", "", "Continue");
    return Curve_No_Free_Slot;
  }
  TCompPro& s = CompPro[k];
  s = Free_Slot();
  String_To_Short_String(Q.Last_Used_Directory, s.Directory);
  String_To_Short_String(Q.Last_Used_FileName, s.File_Name);

  int32_t r = 0;
  try {
    r = Disk::Read_Measure(0);
  } catch (const EIn_Out_Error& e) {
    Info::Err_Log(0, std::string("Add_Curve: ") + e.what());
    // An exception from the file layer ends in the same way as a failed read: a message, and the
    // slot freed.
    r = -1;
  }
  if (r != 0) {
    Info::Show_Info("ERROR", "Can't read the data file", "", "", "Continue");
    Free(k);
    return Curve_Unreadable;
  }
  Disk::Tell_Repaired_Settings();

  int32_t n = 1;
  Set_Legende(s, Q.Last_Used_FileName);
  if (Mode(Mode_IQ)) {
    s.Data_Type = Result_Block::Data_Type_IQ;
    s.From_Block = s.To_Block = Int_Value_Of("Btn_CompIQ_Block");
    s.From_Profile = Int_Value_Of("Btn_CompIQ_From_Prf");
    s.To_Profile = Int_Value_Of("Btn_CompIQ_To_Prf");
    s.From_Gate = Int_Value_Of("Btn_CompIQ_From_Gate");
    s.To_Gate = Int_Value_Of("Btn_CompIQ_To_Gate");
    s.Multiply = 1;
    s.No_Channel = Q.Current_Channel;
  } else {
    const auto* Kinds = Named<gui::Combo_Box>("Combo_CompPro_Curve");
    const std::string Kind = Kinds != nullptr ? Kinds->Text() : std::string();
    s.Data_Type = -1;
    // The type is found by its name in the list; the loop ends at the first match, as Data_Type is
    // then no longer negative.
    for (int32_t t = 0; t < Nb_Data_Types && s.Data_Type < 0; ++t)
      if (!Kind.empty() && Q.Measured_Data_Txt[t] == Kind) s.Data_Type = t;
    if (s.Data_Type < 0) {
      Info::Show_Info("ERROR", "The profiles do not hold this data", "", "", "Continue");
      Free(k);
      return Curve_No_Sub_Block;
    }
    s.From_Block = Int_Value_Of("Btn_CompPro_FRom_Block");
    s.To_Block = Int_Value_Of("Btn_CompPro_To_Block");
    s.No_Channel = Channel_Of_Text(Channel_Text());
    Q.Current_Channel = s.No_Channel;
    // Replaces the plain file name set above, now that the channel is known.
    Set_Legende(s, Legend_Of(Q.Last_Used_FileName, s.No_Channel));
    s.From_Gate = 1;
    s.From_Profile = Int_Value_Of("Btn_CompPro_From_Profile");
    s.To_Profile = Int_Value_Of("Btn_CompPro_To_Profile");
    // The upper limit of the first-profile button is taken as the number of profiles in a block.
    if (const auto* b = Named<TNv_Value_Button_V1>("Btn_CompPro_From_Profile"))
      s.Nb_Profiles_In_Block = static_cast<int32_t>(std::lround(std::clamp(b->Max(), 0.0, 2147483647.0)));
    s.Multiply = Value_Of("Btn_CompPro_Multiply");
    s.Zero_Rejected = W().Is_On("Btn_CompPro_Reject") ? 1 : 0;
    if (Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode)) {
      Flow_2D3D_Services().Init_ZUZ_MD_Mode();
      Parameter::Compute_Para();
    } else {
      Ryn_Init::Mpx_Quor_Update(0);
    }
    // The list position picks the sub-block, so the list must follow the order of the sub-blocks
    // in a record: its third item, index 2, reads sub-block 3.
    n = Kinds != nullptr ? Kinds->Item_Index() + 1 : 1;
  }

  r = Make_Curve(k, n);
  if (r == Curve_Unreadable || r == Curve_No_Sub_Block) {
    Info::Show_Info("ERROR",
                    r == Curve_Unreadable ? "No profile of this channel in the first block"
                                          : "The profiles do not hold this data",
                    "", "", "Continue");
    Free(k);
    return r;
  }
  // Given only once the curve has been computed; the failing exits above put the slot back to
  // free.
  s.No_Curve = n;

  bool first = true;
  for (const TCompPro& u : CompPro) {
    if (!Used(u)) continue;
    if (first) {
      // The first used slot sets the class and the others are compared with it. On a mismatch the
      // new curve stays in its slot, unlike with the other errors, so the caller has to deal with
      // it.
      Compare_Compatibility = Class_Of(u.Data_Type);
      first = false;
    } else if (Class_Of(u.Data_Type) != Compare_Compatibility) {
      Info::Show_Info("Error", "Curves of different nature can't be dispayed", "", "", "Continue");
      return Curve_Other_Class;
    }
  }
  return 0;
}

// ---- The plot -----------------------------------------------------------------------------

bool Curve_Range(TCurve_Range& r) {
  // Joins the ranges of the used slots that have points. With none it returns false and leaves r
  // untouched.
  bool any = false;
  for (const TCompPro& s : CompPro) {
    if (!Used(s) || s.Nb_Points < 1) continue;
    const int32_t n = std::min(s.Nb_Points, CompPro_Max_Points);
    if (!any) {
      // Starting from a real point, not from 0, keeps 0 out of the range unless a curve reaches
      // it.
      r = {s.X[1], s.X[1], s.Y[1], s.Y[1]};
      any = true;
    }
    for (int32_t i = 1; i <= n; ++i) {
      r.X_Min = std::min(r.X_Min, s.X[i]);
      r.X_Max = std::max(r.X_Max, s.X[i]);
      r.Y_Min = std::min(r.Y_Min, s.Y[i]);
      r.Y_Max = std::max(r.Y_Max, s.Y[i]);
    }
    // Done after each curve, so a flat first curve at 5 opens the range to 4.5 to 5.5, and a
    // second one at 5.2 then leaves it unchanged.
    Open_Degenerate(r.Y_Min, r.Y_Max);
  }
  if (!any) return false;
  if (r.X_Min == r.X_Max) {
    r.X_Min -= 1;
    r.X_Max += 1;
  }
  return true;
}

// Used slots fill the buttons without gaps, so button and slot numbers can differ; the tag keeps
// the slot. With slots 1 and 3 used, slot 3 is on button 2 with tag 3.
void Affi_Compare_Legende() {
  W().Set_Visible("Pnl_CompPro_Legende", true);
  for (int32_t k = 1; k <= Nb_CompPro_Curves; ++k)
    if (Q.Btn_CompPro_Legende[k] != nullptr) Q.Btn_CompPro_Legende[k]->Hide();
  int32_t k = 0;
  for (int32_t Slot = 1; Slot <= Nb_CompPro_Curves; ++Slot) {
    const TCompPro& s = CompPro[Slot];
    if (!Used(s)) continue;
    TNv_Button_V1* b = Q.Btn_CompPro_Legende[++k];
    if (b == nullptr) continue;
    b->Show();
    b->SetStatus(Btn_On);
    b->Set_Tag(Slot);
    b->SetColor_Button_On(static_cast<gui::TColor>(s.Color_Curve));
    b->SetCaption(Short_String_To_String(s.Legende));
  }
}

// Prepares scales, colours and abscissae, and returns -1 with a curve count of 0 when there is
// nothing to draw. The ordinates are sent later by Show_Comp_Curves.
int32_t Ini_Gra_Comp_Curves() {
  TCurve_Range r;
  CompPro_Nb_Curves = 0;
  if (!Curve_Range(r)) return -1;
  for (const TCompPro& s : CompPro)
    if (Used(s)) {
      Compare_Compatibility = Class_Of(s.Data_Type);
      break;
    }
  TRyn_Plot* p = Q.CompPro_Plot;
  if (p != nullptr) {
    Ryn_Init_Graph::Reset_Profile_Plot(p);
    p->SetNb_Tics_X(8);
    p->SetNb_Tics_Y(8);
    p->SetMovable_X_Scale(false);
    p->SetMovable_Y_Scale(false);
    // The scales and legends go to curve 1 alone, with one range that covers all the curves.
    auto& ref = p->XY_Curves[1];
    ref.Legende_X = Compare_Compatibility == 3 ? "Frequency [Hz]" : "Depth [mm]";
    if (const char* y = Y_Legend(Compare_Compatibility)) ref.Legende_Y = y;
    ref.Scale_X_Min = ref.Vmin_X = r.X_Min;
    ref.Scale_X_Max = r.X_Max;
    ref.Scale_X_Range = ref.Range_X = r.X_Max - r.X_Min;
    ref.Scale_Y_Min = ref.Vmin_Y = r.Y_Min;
    ref.Scale_Y_Max = r.Y_Max;
    ref.Scale_Y_Range = ref.Range_Y = r.Y_Max - r.Y_Min;
    p->Resize();
    p->Show();
  }
  int32_t k = 0;
  for (TCompPro& s : CompPro) {
    if (!Used(s)) continue;
    ++k;
    // Colours go by the order of the used slots, so freeing a slot shifts the colours of those
    // after it. They are set even without a plot, because the legend buttons, filled afterwards,
    // read them.
    s.Color_Curve = Q.Color_Channel[k];
    if (p != nullptr) {
      const int32_t n = std::clamp(s.Nb_Points, 0, CompPro_Max_Points);
      // X[1] is the first point, so the span starts there and skips the unused side of the 1-based
      // array.
      p->Plot_Initialize(std::span<const double>(&s.X[1], static_cast<std::size_t>(n)), n, k, s.Color_Curve);
    }
  }
  CompPro_Nb_Curves = k;
  Affi_Compare_Legende();
  return 0;
}

void Show_Comp_Curves() {
  if (Ini_Gra_Comp_Curves() != 0) return;
  W().Process_Messages();
  TRyn_Plot* p = Q.CompPro_Plot;
  if (p == nullptr) return;
  // Counts the used slots in the same order as Ini_Gra_Comp_Curves, so each set of ordinates meets
  // its own abscissae.
  int32_t k = 0;
  for (const TCompPro& s : CompPro) {
    if (!Used(s)) continue;
    const int32_t n = std::clamp(s.Nb_Points, 0, CompPro_Max_Points);
    p->Update_Curve_And_Cursor(std::span<const double>(&s.Y[1], static_cast<std::size_t>(n)), ++k);
  }
}

// ---- The screen ---------------------------------------------------------------------------

void Compare_Main() {
  for (const char* Name : {"Pnl_CompPro_Legende", "Btn_CompPro_Add", "Btn_CompPro_Save"})
    W().Set_Visible(Name, false);
  if (Q.CompPro_Plot != nullptr) Q.CompPro_Plot->Hide();
  Q.CompPro_Mode = Mode_Screen;
  // Marking the slots is enough to empty them; Add_Curve resets a slot in full before it uses it.
  for (TCompPro& s : CompPro) s.No_Curve = CompPro_Free;
  // Files read for comparison replace the set-up in Q, so the current state is saved before the
  // first one is added.
  Parameter::Save_Current_Ryn_State();
  gui::Control* Screen = Main_Scr != nullptr ? Main_Scr->Find("Pnl_CompPro") : nullptr;
  Panels::Open_Panel(Screen);
  if (Screen != nullptr) Screen->Hide();
}

bool Store_Compare() {
  // The text export is offered; the statistics have no meaning for curves.
  W().Set_Visible("Pnl_Ascii_Stat_Setting", true);
  W().Set_Visible("Btn_Ascii_Record_Statistic", false);
  W().Set_On("Btn_Ascii_Record_All", (static_cast<uint32_t>(Q.Record_Format) & 2u) != 0);
  return Data_File_Services().Store_Measure_Settings();
}

// Must run before the data file services are asked to open the comparison.
void Install() { Data_File_Services().Compare_Main = Compare_Main; }

}  // namespace Compare
