#include "engine/Uti_Profile.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Data_File_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "platform/os/Memory.h"
#include "platform/os/Numeric.h"

namespace Uti {

namespace {

using Record_Bytes::Rd16;
using Record_Bytes::Rd32;
using Record_Bytes::Wr16;
using Record_Bytes::Wr32;
using Result_Block::Record_Frame;

// Gates a parameter vector may ask for in one record.
constexpr int32_t Gates_Per_Record_Max = 2048;
// Slot of the gate count in a channel's parameter vector.
constexpr int32_t Slot_Nb_Gates = 13;

bool Valid_Block(int32_t n) { return n >= 1 && n <= Nb_Blocks_Max && Q.Block_Info[n].Start_Address != nullptr; }

// Length of the record at p when it is one that lies whole inside the profile
// memory; 0 otherwise (unused memory, a damaged record).
int32_t Record_Length(const uint8_t* p) {
  if (Q.Ptr_Mem_Pro_Base == nullptr || p < Q.Ptr_Mem_Pro_Base) return 0;
  return Result_Block::Whole_Record_Length(p, Q.Ptr_Mem_Pro_Max);
}

// The record before p, found through its length copy, when it lies at or
// after Lowest; nullptr otherwise.
uint8_t* Previous_Record(uint8_t* p, const uint8_t* Lowest) {
  if (p == nullptr || Lowest == nullptr || p - Lowest < Record_Frame) return nullptr;
  const int32_t L = Rd16(p - 2);
  if (L < Record_Frame || L > p - Lowest) return nullptr;
  return p - L;
}

// The last record of a block: the length copy ends at its End_Address.
uint8_t* Last_Record(const TBlock_Info& b) {
  uint8_t* q = Previous_Record(b.End_Address + 1, b.Start_Address);
  return q != nullptr ? q : b.Start_Address;
}

// The record after p inside block b, nullptr past its end.
uint8_t* Next_In_Block(uint8_t* p, const TBlock_Info& b) {
  const int32_t L = Record_Length(p);
  if (L == 0) return nullptr;
  uint8_t* q = p + L;
  return q <= b.End_Address && Record_Length(q) != 0 && q + Rd16(q) - 1 <= b.End_Address ? q : nullptr;
}

// Length of the record at p when it lies whole inside block b and its
// length copy matches (it was written to the end); 0 otherwise.
int32_t Complete_Length(const uint8_t* p, const TBlock_Info& b) {
  const int32_t L = Record_Length(p);
  if (L == 0 || p + L - 1 > b.End_Address) return 0;
  return Rd16(p + L - 2) == L ? L : 0;
}

// Trailer fields of a record of the profile memory (0 when p holds none).
int32_t Channel_Of(const uint8_t* p) { return Record_Length(p) != 0 ? Get_Mpx_No_Channel_In_Profile(p) : 0; }
int32_t Block_Of(const uint8_t* p) { return Record_Length(p) != 0 ? Get_No_Block_In_Profile(p) : 0; }
double Stamp_Of(const uint8_t* p) { return Record_Length(p) != 0 ? Read_Time_Stamp(p) : 0.0; }

// Counter and record, in address order, of the records from the start of
// First_Block to the end of Last_Block.
std::vector<std::pair<uint32_t, uint8_t*>> Block_Counters(int32_t First_Block, int32_t Last_Block) {
  std::vector<std::pair<uint32_t, uint8_t*>> v;
  for (int32_t n = std::max(First_Block, 1); n <= Last_Block && Valid_Block(n); ++n) {
    const TBlock_Info& b = Q.Block_Info[n];
    // Up to the block's end, over the records that carry its number.
    for (uint8_t* r = b.Start_Address; r != nullptr && Block_Of(r) == n; r = Next_In_Block(r, b))
      v.emplace_back(Read_Stamp_Counter(r), r);
  }
  return v;
}

// The oldest of the records (the first of equal counters), nullptr when
// none. The counters are points on a circle of 2^32 counts; the oldest is the
// one after the widest gap between them.
uint8_t* Oldest_Record(std::vector<std::pair<uint32_t, uint8_t*>> v) {
  if (v.empty()) return nullptr;
  // Equal counters keep their address order.
  std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  size_t oldest = 0;
  uint32_t widest = v.front().first - v.back().first;  // across the top of the counter
  for (size_t i = 1; i < v.size(); ++i) {
    const uint32_t gap = v[i].first - v[i - 1].first;
    if (gap > widest) {
      widest = gap;
      oldest = i;
    }
  }
  return v[oldest].second;
}

// The byte after the used memory: after the last block, else after the memory.
const uint8_t* Used_End() {
  const int32_t m = Nb_Blocks();
  return m > 0 ? Q.Block_Info[m].End_Address : Q.Ptr_Mem_Pro_Max;
}

// While acquiring, the write position of the current block that has not
// wrapped yet: its End_Address may still move back to the last record.
bool Writing_Block(int32_t a) {
  return a == Q.No_Block && !Q.Block_Buffer_Profile_Full && !Q.Cine_Mode && Q.Pause == 0 &&
         Q.Current_Demo_Mode == 0;
}

// Offsets from the memory base, so that "the end of block 0" (-1) needs no
// pointer before the memory.
int64_t End_Offset(int32_t Block) {
  return Valid_Block(Block) ? Q.Block_Info[Block].End_Address - Q.Ptr_Mem_Pro_Base : -1;
}
int64_t Free_After(int32_t Block) { return (Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base) - End_Offset(Block); }
int64_t Block_Size(int32_t Block) {
  if (!Valid_Block(Block)) return 0;
  return Q.Block_Info[Block].End_Address - Q.Block_Info[Block].Start_Address + 1;
}

// The records of one block in physical order, at most its Nb_Profiles.
template <typename F>
void For_Block_Records(const TBlock_Info& b, F f) {
  uint8_t* r = Record_Length(b.Start_Address) != 0 ? b.Start_Address : nullptr;
  for (int32_t i = 1; r != nullptr && i <= b.Nb_Profiles; ++i) {
    f(r, i);
    r = Next_In_Block(r, b);
  }
}

// Records from p to q inclusive, in address order.
template <typename F>
void For_Records_Between(uint8_t* p, const uint8_t* q, F f) {
  while (p != nullptr && p <= q) {
    const int32_t L = Record_Length(p);
    if (L == 0) return;
    f(p);
    p += L;
  }
}

// ---- Clocks of the profile memory ----------------------------------------------------------------

// A stamp of a clock and its time.
struct TClock_Reading {
  uint32_t Counter = 0;
  int64_t Time = 0;
};

// The blocks the acquisition writes with the instrument's counter, each
// with the newest record written and its time: the block's count of time,
// kept as its stamps come (Instrument_Stamp_Written).
std::vector<std::optional<TClock_Reading>> Counter_Blocks;

const std::optional<TClock_Reading>& Newest_Written(int32_t Block) {
  static const std::optional<TClock_Reading> none;
  return Block >= 0 && static_cast<size_t>(Block) < Counter_Blocks.size() ? Counter_Blocks[static_cast<size_t>(Block)]
                                                                           : none;
}

bool Counts_From_Origin(int32_t Block) { return !Newest_Written(Block).has_value(); }

// The clock a walk of the records starts with: from a time origin; on the
// instrument's counter, from the newest record written.
TStamp_Clock Starting_Clock(int32_t Block) {
  const std::optional<TClock_Reading>& newest = Newest_Written(Block);
  return newest ? TStamp_Clock(newest->Counter, newest->Time) : TStamp_Clock(true);
}

// Points of a clock are kept at most this far apart in time, so that any
// record between two of them lies within half the counter of the one before.
constexpr int64_t Clock_Point_Spacing = int64_t{1} << 30;

// The record at Position (bytes from the clock's first record, in its time
// order) has Counter and Time.
struct TClock_Point {
  int64_t Position;
  uint32_t Counter;
  int64_t Time;
};

// A clock of the memory as last worked out, with what it was worked out from
// (when any of that differs it is worked out again): the records of a block
// from its first in time around its ring, or, for a multiplexed memory, the
// records of all its blocks in memory order.
struct TClock {
  bool Known = false;
  const uint8_t* Start = nullptr;  // its first byte
  const uint8_t* End = nullptr;    // its last byte
  int32_t Blocks = 0;
  int32_t Profiles_After = 0;  // No_Start_Profile + Nb_Profiles of its last block
  uint32_t Start_Counter = 0;  // stamp of the record at Start
  uint32_t End_Counter = 0;    // stamp of the last record
  bool From_Origin = true;

  const uint8_t* First = nullptr;  // its first record in time
  std::vector<TClock_Point> Points;
  TClock_Point Last{};

  bool Same_Source(const TClock& o) const {
    return Known && o.Known && o.Start == Start && o.End == End && o.Blocks == Blocks &&
           o.Profiles_After == Profiles_After && o.Start_Counter == Start_Counter && o.End_Counter == End_Counter &&
           o.From_Origin == From_Origin;
  }
  int64_t Position(const uint8_t* r) const { return r >= First ? r - First : (End + 1 - First) + (r - Start); }
  // Points are added while the records are walked in time order, and the
  // last record walked is one: a record written after the walk reads from
  // the newest one it knows.
  void Add(const uint8_t* r, uint32_t Counter, int64_t Time) {
    if (Points.empty() || std::abs(Time - Points.back().Time) > Clock_Point_Spacing)
      Points.push_back({Position(r), Counter, Time});
    Last = {Position(r), Counter, Time};
  }
  void End_Of_Walk() {
    if (!Points.empty() && Points.back().Position != Last.Position) Points.push_back(Last);
  }
  int64_t Time_Of(const uint8_t* r, uint32_t Counter) const {
    if (Points.empty()) return Stamp_From_Origin(Counter);
    const int64_t at = Position(r);
    auto it = std::upper_bound(Points.begin(), Points.end(), at,
                               [](int64_t a, const TClock_Point& p) { return a < p.Position; });
    const TClock_Point& p = it == Points.begin() ? *it : *(it - 1);
    return p.Time + Stamp_Step(p.Counter, Counter);
  }
};

std::vector<TClock> Block_Clocks;  // by block number
TClock Memory_Clock;
int32_t Memory_Blocks = 0;  // blocks of the memory as last counted

void Forget_Clocks() {
  Block_Clocks.clear();
  Memory_Clock = {};
  Memory_Blocks = 0;
}

// The blocks of the memory, counted again only when the table's end moved.
int32_t Blocks_In_Memory() {
  const int32_t m = Memory_Blocks;
  const bool ends_there = m >= 1 && Valid_Block(m) && (m == Nb_Blocks_Max || !Valid_Block(m + 1));
  if (!ends_there) Memory_Blocks = Nb_Blocks();
  return Memory_Blocks;
}

// What a clock from the start of block First_Block to the end of block
// Last_Block is worked out from.
TClock Clock_Source(int32_t First_Block, int32_t Last_Block) {
  const TBlock_Info& a = Q.Block_Info[First_Block];
  const TBlock_Info& b = Q.Block_Info[Last_Block];
  TClock c;
  c.Known = true;
  c.Start = a.Start_Address;
  c.End = b.End_Address;
  c.Blocks = Last_Block - First_Block + 1;
  c.Profiles_After = b.No_Start_Profile + b.Nb_Profiles;
  c.Start_Counter = Read_Stamp_Counter(a.Start_Address);
  const uint8_t* last = Last_Record(b);
  c.End_Counter = Record_Length(last) != 0 ? Read_Stamp_Counter(last) : c.Start_Counter;
  c.From_Origin = Counts_From_Origin(First_Block);
  c.First = c.Start;
  return c;
}

// Block n's clock. A block that counts from a time origin was closed in time
// order from its first record (the recorder turned its ring, a file keeps
// that order). A block of the instrument's counter runs in time order from
// its first record when the step from there to its last is forward;
// otherwise (a ring being written) from its oldest. A ring being written
// keeps the clock worked out earlier: every record written since lies less
// than half the counter after one of its points.
const TClock& Block_Clock(int32_t n) {
  if (Block_Clocks.size() <= static_cast<size_t>(n)) Block_Clocks.resize(static_cast<size_t>(n) + 1);
  TClock& c = Block_Clocks[static_cast<size_t>(n)];
  TClock source = Clock_Source(n, n);
  if (source.Same_Source(c)) return c;
  c = std::move(source);
  const TBlock_Info& b = Q.Block_Info[n];
  if (!c.From_Origin && Stamp_Step(c.Start_Counter, c.End_Counter) < 0) {
    const uint8_t* oldest = Oldest_Record(Block_Counters(n, n));
    if (oldest != nullptr) c.First = oldest;
  }
  TStamp_Clock clock = Starting_Clock(n);
  const int64_t bound = (b.End_Address - b.Start_Address + 1) / Record_Frame + 1;
  uint8_t* r = const_cast<uint8_t*>(c.First);
  for (int64_t i = 0; i < bound && Block_Of(r) == n; ++i) {
    const uint32_t k = Read_Stamp_Counter(r);
    c.Add(r, k, clock.Next(k));
    uint8_t* q = Next_In_Block(r, b);
    r = q != nullptr ? q : b.Start_Address;
    if (r == c.First) break;
  }
  c.End_Of_Walk();
  return c;
}

// The clock of a multiplexed memory of m blocks: the sequences of one run,
// one after the other in memory.
const TClock& Memory_Clock_Of(int32_t m) {
  TClock source = Clock_Source(1, m);
  if (source.Same_Source(Memory_Clock)) return Memory_Clock;
  Memory_Clock = std::move(source);
  TStamp_Clock clock = Starting_Clock(1);
  for (int32_t n = 1; n <= m; ++n)
    For_Block_Records(Q.Block_Info[n], [&](uint8_t* r, int32_t) {
      const uint32_t k = Read_Stamp_Counter(r);
      Memory_Clock.Add(r, k, clock.Next(k));
    });
  Memory_Clock.End_Of_Walk();
  return Memory_Clock;
}

// The store of a full memory: the restart when the recording was written,
// else the recorder paused again and resumed in the pause.
int32_t Store_All_Blocks() {
  if (Data_File_Services().Store_All_Blocks()) return Cmd_Restart;
  Pause_Again();
  return Cmd_Resume;
}

// Both answers act on the recording, so Escape answers neither.
int32_t Ask_Erase_All_Or_Store_All() {
  return Info::Show_Info("Sorry", "No more space available", "Erase all blocks or store all blocks?", "Erase all",
                         "Store all", Info::TOn_Escape::Nothing);
}

int64_t Whole_Records(int64_t Bytes) {
  const int64_t n = std::max<int64_t>(Q.Nbytes_By_Profile, Record_Frame);
  return Bytes <= 0 ? 0 : Bytes / n * n;
}

// Byte i of a ring of Size bytes (i taken modulo Size).
uint8_t Ring_Byte(const uint8_t* Ring, int64_t Size, int64_t i) { return Ring[i % Size]; }

}  // namespace

// ---- Profile record --------------------------------------------------------------------------

int32_t Fixe_Nb_Bytes_By_Profile() {
  Result_Block::TLayout_Setup setup = Result_Block::Current_Setup();
  const Result_Block::TRecord_Layout layout = Result_Block::Layout_Of(setup);
  int64_t bytes = Result_Block::Raw_Result_Bytes(setup);
  if (Result_Block::Older_Model(Q.Ryn_Model)) {
    Q.Sharc_Nb_To_Read_Pair = layout.Raw_Data_Count % 2 == 0;
  } else {
    Q.Sharc_Nb_To_Read_Pair = true;
    if (Mpx_Simultaneous()) {
      // One result holds every used channel, each with its own gate count.
      int32_t c = Get_Next_Mpx_Channel(Q.Current_Channel);
      for (int32_t i = 1; i < Nb_Channels && c != Q.Current_Channel; ++i, c = Get_Next_Mpx_Channel(c)) {
        setup.Nb_Gates = std::clamp(Q.Channels_Para_Fct[(c - 1) * Parameter::Nb_Para_Slots + Slot_Nb_Gates], 0,
                                    Gates_Per_Record_Max);
        bytes += Result_Block::Raw_Result_Bytes(setup);
      }
    }
  }
  const int64_t L = layout.Record_Length();
  if (L > Result_Block::Max_Record_Length) {
    // Compute_Para refuses such a set-up; a buffer is never sized from one.
    Info::Err_Log(Err_Para_No_Layout, "In Fixe_Nb_Bytes_By_Profile: a profile record of " + std::to_string(L) +
                                          " bytes does not fit its length field");
    bytes = std::min<int64_t>(bytes, Result_Block::Max_Record_Length);
  }
  Q.Sharc_Nbytes_To_Read = static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX));
  Q.Tmp_Profile_Data.resize(static_cast<size_t>(
      Result_Block::Tmp_Profile_Data_Bytes(Q.Sharc_Nbytes_To_Read, Q.Measured_Data == Meas_IQ_Acquisition)));
  return static_cast<int32_t>(std::min<int64_t>(L, Result_Block::Max_Record_Length));
}

int64_t Stamp_Step(uint32_t From, uint32_t To) { return static_cast<int32_t>(To - From); }

double Time_Step_ms(double From_ms, double To_ms) {
  const auto count = [](double ms) { return static_cast<uint32_t>(os::Round<int64_t>(ms * 10.0)); };
  return static_cast<double>(Stamp_Step(count(From_ms), count(To_ms))) * 0.1;
}

int64_t Stamp_From_Origin(uint32_t Stamp) { return static_cast<int32_t>(Stamp); }

int64_t TStamp_Clock::Next(uint32_t Stamp) {
  if (!FStarted)
    FTime = FFrom_Origin ? Stamp_From_Origin(Stamp) : int64_t{Stamp};
  else
    FTime += Stamp_Step(FLast, Stamp);
  FStarted = true;
  FLast = Stamp;
  return FTime;
}

uint32_t TMicrosecond_Stamps::Next(uint32_t Stamp_us) {
  const int64_t us = FClock.Next(Stamp_us);
  const int64_t count = us >= 0 ? us / 100 : -((-us + 99) / 100);
  return static_cast<uint32_t>(count);
}

uint32_t Read_Stamp_Counter(const uint8_t* Record) {
  const int32_t L = Record != nullptr ? Rd16(Record) : 0;
  return L < Record_Frame ? 0 : Rd32(Record + L - Result_Block::Trailer_Time_Stamp);
}

int64_t Read_Time_Stamp_Count(const uint8_t* Record) {
  const uint32_t stamp = Read_Stamp_Counter(Record);
  const int32_t n = Get_No_Block_In_Profile(Record);
  if (!Valid_Block(n)) return Stamp_From_Origin(stamp);
  const TBlock_Info& b = Q.Block_Info[n];
  if (Record < b.Start_Address || Record > b.End_Address || Record_Length(b.Start_Address) == 0)
    return Stamp_From_Origin(stamp);
  if (Bit_Words::Mpx_On(Q.Mpx_Mode)) {
    const int32_t m = Blocks_In_Memory();
    if (m >= 2 && n <= m) return Memory_Clock_Of(m).Time_Of(Record, stamp);
  }
  return Block_Clock(n).Time_Of(Record, stamp);
}

double Read_Time_Stamp(const uint8_t* Record) { return Read_Time_Stamp_Count(Record) * 0.1; }

void Instrument_Stamp_Written(int32_t Block, uint32_t Stamp) {
  if (Block < 1 || Block > Nb_Blocks_Max) return;
  if (Counter_Blocks.size() <= static_cast<size_t>(Block)) Counter_Blocks.resize(static_cast<size_t>(Block) + 1);
  std::optional<TClock_Reading>& newest = Counter_Blocks[static_cast<size_t>(Block)];
  // The first is read as the counter counts; each later one a step after the one before.
  TStamp_Clock clock = newest ? TStamp_Clock(newest->Counter, newest->Time) : TStamp_Clock(false);
  newest = TClock_Reading{Stamp, clock.Next(Stamp)};
}

uint16_t Get_No_Block_In_Profile(const uint8_t* Record) {
  const int32_t L = Record != nullptr ? Rd16(Record) : 0;
  return L < Record_Frame ? 0 : Rd16(Record + L - Result_Block::Trailer_Block);
}

uint8_t Get_Mark_Byte_In_Profile(const uint8_t* Record) {
  const int32_t L = Record != nullptr ? Rd16(Record) : 0;
  return L < Record_Frame ? 0 : Record[L - Result_Block::Trailer_Mark];
}

uint8_t Get_Mpx_No_Channel_In_Profile(const uint8_t* Record) {
  const int32_t L = Record != nullptr ? Rd16(Record) : 0;
  return L < Record_Frame ? 0 : Record[L - Result_Block::Trailer_Channel];
}

// ---- Reservation ---------------------------------------------------------------------------------

namespace {
int64_t Reservations = 0;  // reservations of the profile memory since start
}  // namespace

int32_t Allocate_memory(int64_t Size) {
  ++Reservations;
  Forget_Clocks();
  Counter_Blocks.clear();
  if (Q.Ptr_Mem_Pro_Base != nullptr) {
    // Every restart asks again, mostly for the same size: a memory whose pages
    // hold it is kept, and reads as zeros again as a new one would (the walkers
    // and the re-layout stop at a zero record length). Otherwise (it must grow,
    // or the machine is short) it is released and reserved anew, as before.
    if (os::Reuse_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1, Size)) {
      Q.Ptr_Mem_Pro_Max = Q.Ptr_Mem_Pro_Base + Size - 1;
      return 0;
    }
    if (!os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1))
      return Info::Err_Log(Err_Mem_Release, "In Allocate_memory at line 94");
    Q.Ptr_Mem_Pro_Base = nullptr;
    Q.Ptr_Mem_Pro_Max = nullptr;
  }
  void* m = os::Reserve_Memory(Size);
  if (m == nullptr) return Info::Err_Log(Err_Mem_Reserve, "In Allocate_memory at line 103");
  Q.Ptr_Mem_Pro_Base = static_cast<uint8_t*>(m);
  Q.Ptr_Mem_Pro_Max = Q.Ptr_Mem_Pro_Base + Size - 1;
  return 0;
}

int64_t Memory_Reservations() { return Reservations; }

// ---- Walkers --------------------------------------------------------------------------------------

uint8_t* Point_To_First_Profile_In_Block(int32_t Block) {
  Q.No_Profile_In_Block = 1;
  if (!Valid_Block(Block)) {
    Q.No_Profile = 1;
    return Q.Ptr_Mem_Pro_Base;
  }
  Q.No_Profile = Q.Block_Info[Block].No_Start_Profile;
  return Q.Block_Info[Block].Start_Address;
}

void Point_To_Next_Profile_In_Block(uint8_t*& p, int32_t k) {
  if (k <= 0) return;
  const int32_t a = Block_Of(p);
  if (!Valid_Block(a)) return;
  TBlock_Info& b = Q.Block_Info[a];
  for (int32_t i = 0; i < k; ++i) {
    const int32_t L = Record_Length(p);
    ++Q.No_Profile;
    ++Q.No_Profile_In_Block;
    uint8_t* q = L != 0 ? p + L : nullptr;
    bool wrap = q == nullptr || q > b.End_Address || b.End_Address - q + 1 < Record_Frame;
    if (!wrap && Writing_Block(a) && b.End_Address - q + 1 < Q.Nbytes_By_Profile) {
      // A record never straddles the block's end: the ring wraps here, and the
      // block ends with the last record that fitted (where the backward walk
      // finds its length copy).
      b.End_Address = q - 1;
      wrap = true;
    }
    if (wrap) {
      if (!Q.Block_Buffer_Profile_Full) b.Nb_Profiles = Q.No_Profile_In_Block - 1;
      p = b.Start_Address;
      Q.No_Profile = b.No_Start_Profile;
      Q.No_Profile_In_Block = 1;
      Q.Block_Buffer_Profile_Full = true;
    } else {
      p = q;
    }
  }
}

void Point_To_Previous_Profile_In_Block(uint8_t*& p, int32_t k) {
  if (k <= 0) return;
  const int32_t a = Block_Of(p);
  if (!Valid_Block(a)) return;
  const TBlock_Info& b = Q.Block_Info[a];
  for (int32_t i = 0; i < k; ++i) {
    uint8_t* q = p > b.Start_Address ? Previous_Record(p, b.Start_Address) : nullptr;
    if (q != nullptr) {
      p = q;
      --Q.No_Profile;
      --Q.No_Profile_In_Block;
    } else {
      p = Last_Record(b);
      Q.No_Profile_In_Block = b.Nb_Profiles;
      Q.No_Profile = b.No_Start_Profile + b.Nb_Profiles - 1;
    }
  }
}

void Point_To_Next_Profile(uint8_t*& p, int32_t k) {
  for (int32_t i = 0; i < k; ++i) {
    const int32_t L = Record_Length(p);
    uint8_t* q = L != 0 ? p + L : nullptr;
    if (q == nullptr || q > Used_End() || Record_Length(q) == 0) {
      p = Q.Ptr_Mem_Pro_Base;
      Q.No_Profile = 1;
      Q.No_Profile_In_Block = 1;
      continue;
    }
    ++Q.No_Profile;
    Q.No_Profile_In_Block = Get_No_Block_In_Profile(q) == Get_No_Block_In_Profile(p) ? Q.No_Profile_In_Block + 1 : 1;
    p = q;
  }
}

void Point_To_Previous_Profile(uint8_t*& p, int32_t k) {
  for (int32_t i = 0; i < k; ++i) {
    uint8_t* q = Previous_Record(p, Q.Ptr_Mem_Pro_Base);
    if (q != nullptr && Record_Length(q) != 0) {
      p = q;
      --Q.No_Profile;
      if (--Q.No_Profile_In_Block < 1) {
        const int32_t a = Get_No_Block_In_Profile(p);
        Q.No_Profile_In_Block = Valid_Block(a) ? Q.Block_Info[a].Nb_Profiles : 1;
      }
      continue;
    }
    const int32_t m = Nb_Blocks();
    if (m == 0) return;
    const TBlock_Info& b = Q.Block_Info[m];
    p = Last_Record(b);
    Q.No_Profile = b.No_Start_Profile + b.Nb_Profiles - 1;
    Q.No_Profile_In_Block = b.Nb_Profiles;
  }
}

void Point_To_Last_Written_Profile() {
  if (Q.Profiles_Completed || !Valid_Block(Q.No_Block)) return;
  const TBlock_Info& b = Q.Block_Info[Q.No_Block];
  uint8_t* p = Q.Ptr_Mem_Pro;
  if (p == nullptr || p < b.Start_Address || p > b.End_Address) return;
  if (p > b.Start_Address) {
    // The record written last ends just before the write position.
    uint8_t* q = Previous_Record(p, b.Start_Address);
    if (q == nullptr || Complete_Length(q, b) == 0) return;
    Q.Ptr_Mem_Pro = q;
    --Q.No_Profile;
    --Q.No_Profile_In_Block;
  } else if (Q.Block_Buffer_Profile_Full) {
    // The ring has just wrapped: the newest record is the block's last.
    Q.Ptr_Mem_Pro = Last_Record(b);
    Q.No_Profile_In_Block = b.Nb_Profiles;
    Q.No_Profile = b.No_Start_Profile + b.Nb_Profiles - 1;
  } else {
    return;  // nothing written in this block yet
  }
  Q.Profiles_Completed = true;
}

// ---- Marks -------------------------------------------------------------------------------------------

void Set_Mark_Profiles_Bits(uint8_t* p, const uint8_t* q, int32_t Channel, uint8_t Mask) {
  For_Records_Between(p, q, [&](uint8_t* r) {
    if (Channel < 0 || Channel_Of(r) == Channel) r[Rd16(r) - Result_Block::Trailer_Mark] |= Mask;
  });
}

void Clr_Mark_Profiles_Bits(uint8_t* p, const uint8_t* q, int32_t Channel, uint8_t Mask) {
  For_Records_Between(p, q, [&](uint8_t* r) {
    if (Channel < 0 || Channel_Of(r) == Channel) r[Rd16(r) - Result_Block::Trailer_Mark] &= Mask;
  });
}

// ---- Positions inside a block -------------------------------------------------------------------------

void Point_A_Profile_In_Block(int32_t Block, int32_t Channel, int32_t Per_Mille, int32_t& Index,
                              uint8_t*& Record) {
  if (!Valid_Block(Block)) {
    Index = 0;
    Record = Q.Ptr_Mem_Pro;
    return;
  }
  const TBlock_Info& b = Q.Block_Info[Block];
  const int64_t Nb = std::max(b.Nb_Profiles, 1);
  const int64_t Pm = std::clamp(Per_Mille, 0, 1000);
  auto position = [&](int64_t count) { return os::Round<int64_t>(static_cast<double>(Pm * (count - 1)) / 1000.0); };
  auto reset = [&] {
    Q.Ptr_Mem_Pro = b.Start_Address;
    Q.No_Profile = b.No_Start_Profile;
    Q.No_Profile_In_Block = 1;
  };
  reset();

  int64_t j = 0;
  if (!Bit_Words::Mpx_On(Q.Mpx_Mode)) {
    j = position(Nb);
  } else if (Mpx_Simultaneous()) {
    // Whole sequences: back to the sequence's first channel, then on to the channel.
    const bool full = Q.Block_Buffer_Profile_Full;
    Point_To_Next_Profile_In_Block(Q.Ptr_Mem_Pro, static_cast<int32_t>(position(Nb)));
    const int32_t lowest = Get_First_Mpx_Channel();
    for (int64_t i = 0; i < Nb && Channel_Of(Q.Ptr_Mem_Pro) != lowest; ++i)
      Point_To_Previous_Profile_In_Block(Q.Ptr_Mem_Pro, 1);
    for (int64_t i = 0; i < Nb && Channel_Of(Q.Ptr_Mem_Pro) != Channel; ++i)
      Point_To_Next_Profile_In_Block(Q.Ptr_Mem_Pro, 1);
    Q.Block_Buffer_Profile_Full = full;
    Index = Q.No_Profile_In_Block;
    Record = Q.Ptr_Mem_Pro;
    return;
  } else {
    // Sequential: the run of the channel's records inside the block.
    int64_t d = 0;
    int64_t e = Nb + 1;
    For_Block_Records(b, [&](uint8_t* r, int32_t i) {
      if (d == 0 && Channel_Of(r) == Channel) d = i;
      else if (d != 0 && e == Nb + 1 && Channel_Of(r) != Channel) e = i;
    });
    j = d == 0 ? 1 : position(e - d) + d - 1;
  }
  j = std::clamp<int64_t>(j, 0, Nb - 1);
  reset();
  Point_To_Next_Profile(Q.Ptr_Mem_Pro, static_cast<int32_t>(j));
  Record = Q.Ptr_Mem_Pro;
  Index = static_cast<int32_t>(j + 1);
}

int32_t Point_To_Channel(int32_t Block, int32_t Channel) {
  if (!Valid_Block(Block)) return -1;
  const TBlock_Info& b = Q.Block_Info[Block];
  const bool full = Q.Block_Buffer_Profile_Full;
  Q.Ptr_Mem_Pro = b.Start_Address;
  Q.No_Profile = b.No_Start_Profile;
  Q.No_Profile_In_Block = 1;
  bool found = false;
  for (int32_t i = 1; i <= b.Nb_Profiles; ++i) {
    if (Channel_Of(Q.Ptr_Mem_Pro) == Channel) {
      found = true;
      break;
    }
    if (i < b.Nb_Profiles) Point_To_Next_Profile_In_Block(Q.Ptr_Mem_Pro, 1);
  }
  if (!found) {
    Q.Ptr_Mem_Pro = b.Start_Address;
    Q.No_Profile = b.No_Start_Profile;
    Q.No_Profile_In_Block = 1;
    Q.Block_Buffer_Profile_Full = full;
    return -1;
  }
  // In a wrapped ring the oldest records lie before the first one found: go
  // back, a sequence at a time, while the records are older and of the channel.
  const int32_t s = Mpx_Simultaneous() ? std::max(Q.Mpx_Nb_Used_Channels, 1) : 1;
  double t = Stamp_Of(Q.Ptr_Mem_Pro);
  for (int32_t steps = 0; steps < b.Nb_Profiles; steps += s) {
    uint8_t* q = Q.Ptr_Mem_Pro;
    const int32_t no_profile = Q.No_Profile;
    const int32_t no_in_block = Q.No_Profile_In_Block;
    Point_To_Previous_Profile_In_Block(q, s);
    if (Channel_Of(q) != Channel || Stamp_Of(q) >= t) {
      Q.No_Profile = no_profile;
      Q.No_Profile_In_Block = no_in_block;
      break;
    }
    Q.Ptr_Mem_Pro = q;
    t = Stamp_Of(q);
  }
  Q.Block_Buffer_Profile_Full = full;
  return 0;
}

int32_t Get_Nb_Profiles_For_Channel(const uint8_t* Record, int32_t Channel) {
  const int32_t a = Block_Of(Record);
  if (!Valid_Block(a)) return 0;
  int32_t n = 0;
  For_Block_Records(Q.Block_Info[a], [&](uint8_t* r, int32_t) { n += Channel_Of(r) == Channel ? 1 : 0; });
  return n;
}

uint8_t* Point_Oldest_Time_Stamp_In_Block(int32_t First_Block, int32_t Last_Block) {
  uint8_t* oldest = Oldest_Record(Block_Counters(First_Block, Last_Block));
  return oldest != nullptr ? oldest : Point_To_First_Profile_In_Block(First_Block);
}

void Fixe_Origin_Time_Stamp_In_Block(int32_t Block, uint8_t* Record, double Time_ms) {
  if (!Valid_Block(Block)) return;
  TBlock_Info& b = Q.Block_Info[Block];
  const uint32_t origin = static_cast<uint32_t>(os::Round<int64_t>(Time_ms * 10.0));
  For_Block_Records(b, [&](uint8_t* r, int32_t) {
    uint8_t* stamp = r + Rd16(r) - Result_Block::Trailer_Time_Stamp;
    Wr32(stamp, Rd32(stamp) - origin);
  });
  b.Time_Origin = 0.0;
  if (static_cast<size_t>(Block) < Counter_Blocks.size()) Counter_Blocks[static_cast<size_t>(Block)].reset();
  Forget_Clocks();
  Move_Profiles_Inside_Block(Block, Record, b.Nb_Profiles);
}

void Move_Profiles_Inside_Block(int32_t Block, uint8_t*& p, int32_t Count) {
  if (!Valid_Block(Block)) return;
  const TBlock_Info& b = Q.Block_Info[Block];
  if (p < b.Start_Address || p > b.End_Address) return;
  Forget_Clocks();
  const int64_t size = b.End_Address - b.Start_Address + 1;
  uint8_t* w = b.Start_Address;
  uint8_t* last = nullptr;
  auto count_one = [&](uint8_t* record) {
    last = record;
    ++Q.No_Profile;
    ++Q.No_Profile_In_Block;
  };

  // From the block's start nothing moves, but the pointer and the counters
  // still end on the last of the records, as after a move.
  if (Q.Block_Buffer_Profile_Full && p != b.Start_Address) {
    // The ring has wrapped: the records after p run on from the block's start,
    // so read them from a copy of the whole block.
    auto* copy = static_cast<uint8_t*>(os::Reserve_Memory(size));
    if (copy == nullptr) {
      Info::Err_Log(0, "In Move_Profiles_Inside_Block at line 521");
      return;
    }
    std::memcpy(copy, b.Start_Address, static_cast<size_t>(size));
    Q.No_Profile = b.No_Start_Profile - 1;
    Q.No_Profile_In_Block = 0;
    int64_t from = p - b.Start_Address;
    for (int32_t i = 0; i < Count; ++i) {
      const int32_t L = Ring_Byte(copy, size, from) | (Ring_Byte(copy, size, from + 1) << 8);
      if (L < Record_Frame || L > b.End_Address - w + 1) break;
      for (int32_t k = 0; k < L; ++k) w[k] = Ring_Byte(copy, size, from + k);
      count_one(w);
      w += L;
      from = (from + L) % size;
    }
    os::Release_Memory(copy, size);
  } else {
    Q.No_Profile = b.No_Start_Profile - 1;
    Q.No_Profile_In_Block = 0;
    uint8_t* r = p;
    for (int32_t i = 0; i < Count; ++i) {
      const int32_t L = Record_Length(r);
      if (L == 0 || r + L - 1 > b.End_Address) break;
      std::memmove(w, r, static_cast<size_t>(L));  // the source may overlap the destination
      count_one(w);
      w += L;
      r += L;
    }
  }
  if (last != nullptr) p = last;
}

// ---- Blocks -------------------------------------------------------------------------------------------------

int32_t Nb_Blocks() {
  int32_t m = 0;
  while (m < Nb_Blocks_Max && Q.Block_Info[m + 1].Start_Address != nullptr) ++m;
  return m;
}

bool Unsaved_Recording() {
  if (Q.Cine_Mode || Q.Current_Demo_Mode != 0 || Q.Measured_Data == Meas_Us_Field) return false;
  if (Q.Profiles_Stored == Q.Profiles_Acquired + 1) return false;
  return Q.Record_future || Q.Pause != 0 || Q.No_Block >= 2;
}

void Recording_Stored() { Q.Profiles_Stored = Q.Profiles_Acquired + 1; }

void Memory_Let_Go() { Recording_Stored(); }

void Close_Current_Block() {
  if (Q.No_Block < 1 || Q.No_Block > Nb_Blocks_Max) return;
  TBlock_Info& b = Q.Block_Info[Q.No_Block];
  uint8_t* R = Q.Ptr_Mem_Pro;
  if (!Q.Block_Buffer_Profile_Full && b.Start_Address && R && R >= b.Start_Address && R <= b.End_Address) {
    if (Q.Profiles_Completed && Complete_Length(R, b) != 0) {
      b.End_Address = R + Rd16(R) - 1;
      b.Nb_Profiles = Q.No_Profile_In_Block;
    } else {
      // A profile was being written: the block ends after the last complete
      // record before the pointer. Nothing of this pass is at the pointer
      // yet, and a complete record there, like those after it, is an earlier
      // run's.
      int32_t n = 0;
      uint8_t* last = nullptr;
      for (uint8_t* p = b.Start_Address; p < R;) {
        const int32_t L = Complete_Length(p, b);
        if (L == 0) break;
        last = p;
        ++n;
        p += L;
      }
      if (last != nullptr) {
        b.End_Address = last + Rd16(last) - 1;
        b.Nb_Profiles = n;
        Q.Ptr_Mem_Pro = last;
        Q.No_Profile_In_Block = n;
        Q.No_Profile = b.No_Start_Profile + n - 1;
      } else {
        // Not one complete record: the block is given up, and the block
        // before it (none for the first) is the current one again.
        b.Nb_Profiles = 0;
        --Q.No_Block;
        if (Valid_Block(Q.No_Block)) {
          const TBlock_Info& a = Q.Block_Info[Q.No_Block];
          Q.Ptr_Mem_Pro = Last_Record(a);
          Q.No_Profile_In_Block = a.Nb_Profiles;
          Q.No_Profile = a.No_Start_Profile + a.Nb_Profiles - 1;
        } else {
          Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
          Q.No_Profile = 0;
          Q.No_Profile_In_Block = 0;
        }
      }
    }
  }
  if (Q.No_Block < Nb_Blocks_Max) Q.Block_Info[Q.No_Block + 1].Start_Address = nullptr;
  Q.Block_Buffer_Profile_Full = true;
}

int32_t Initialize_A_New_Block() {
  const int64_t one_record = std::max<int64_t>(Q.Nbytes_By_Profile, Record_Frame);
  const bool trigger = Bit_Words::Trigger_On(Q.Trigger_Mode);
  int64_t S = 0;
  std::optional<int32_t> answer;  // set when a question was asked

  if (Q.No_Block >= Nb_Blocks_Opened_Max) {
    answer = Info::Show_Info("Warning", "No more blocks available", "Erase the last block or store all blocks?",
                             "Erase last block", "Store all blocks", Info::TOn_Escape::Nothing);
  } else if (Bit_Words::Mpx_On(Q.Mpx_Mode)) {
    S = Block_Size(Q.No_Block);
    if (trigger && Q.No_Block == 1 && Q.Pre_Trigger_Nb_Profiles > 0 && Valid_Block(1))
      S -= static_cast<int64_t>(Q.Pre_Trigger_Nb_Profiles) * Rd16(Q.Block_Info[1].Start_Address);
    if (S > Free_After(Q.No_Block) || S < Record_Frame) {
      Info::Show_Info("Warning", "No more memory space available", "All data will be recorded", "", "Continue");
      return Store_All_Blocks();
    }
  } else if (trigger) {
    S = (static_cast<int64_t>(Q.Trigger_Nb_Profiles) + Q.Pre_Trigger_Nb_Profiles) * Q.Nbytes_By_Profile;
    if (S <= Free_After(Q.No_Block) && S >= one_record)
      Q.Trigger_Mode = Bit_Words::Set_Bit(Q.Trigger_Mode, Bit_Words::Trig_Waiting_Bit);
    else
      answer = Ask_Erase_All_Or_Store_All();
  } else {
    S = static_cast<int64_t>(Q.Nb_Profiles_Max_In_Block) * Q.Nbytes_By_Profile;
    if (S > Free_After(Q.No_Block)) {
      Info::Show_Info("Warning", "The added block may be shorter due to a lack", "of memeory", "", "Continue");
      S = Whole_Records(Free_After(Q.No_Block));
    }
    // A block that cannot hold one record is no block.
    if (S < one_record) answer = Ask_Erase_All_Or_Store_All();
  }

  if (answer) {
    if (*answer == 1) return Store_All_Blocks();
    if (*answer != 2) {
      // No answer: everything is kept, and the recorder must not go on
      // writing over the last block.
      Pause_Again();
      return Cmd_Resume;
    }
    // Erase: the current block is opened again in place of itself.
    const int32_t previous = Q.No_Block - 1;
    S = Bit_Words::Mpx_On(Q.Mpx_Mode) ? Block_Size(previous >= 1 ? previous : Q.No_Block)
                                       : Whole_Records(Free_After(previous));
    S = std::min(S, Whole_Records(Free_After(previous)));
    if (S < one_record) return Store_All_Blocks();  // the memory cannot hold one record
    if (!Bit_Words::Mpx_On(Q.Mpx_Mode) && trigger)
      Q.Trigger_Mode = Bit_Words::Set_Bit(Q.Trigger_Mode, Bit_Words::Trig_Waiting_Bit);
    Q.No_Block = previous;
  }

  const int32_t k = Q.No_Block + 1;
  TBlock_Info& nb = Q.Block_Info[k];
  if (k == 1) {
    nb.No_Start_Profile = 1;
    nb.Start_Address = Q.Ptr_Mem_Pro_Base;
  } else {
    const TBlock_Info& pb = Q.Block_Info[k - 1];
    nb.No_Start_Profile = pb.No_Start_Profile + pb.Nb_Profiles;
    nb.Start_Address = pb.End_Address + 1;
  }
  nb.End_Address = nb.Start_Address + S - 1;
  nb.Nb_Profiles = 0;
  Q.No_Block = k;
  Q.No_Profile = nb.No_Start_Profile;
  Q.No_Profile_In_Block = 1;
  Q.Ptr_Mem_Pro = nb.Start_Address;
  Q.Block_Buffer_Profile_Full = false;
  Q.Record_future = false;
  if (k < Nb_Blocks_Max) Q.Block_Info[k + 1].Start_Address = nullptr;
  return Cmd_Resume_After_Pause;
}

TRecorder_Captions Pause_Captions(int32_t Block) {
  const std::string remove = Block >= 2 ? "Remove current block" : "";
  if (Bit_Words::Mpx_On(Q.Mpx_Mode)) {
    const bool sequences = !Mpx_Simultaneous() && Q.Mpx_Nb_Sequences >= 2;
    return {"", "", "Do store", "Clear and restart", sequences ? "Remove current sequence" : ""};
  }
  if (Bit_Words::Trigger_On(Q.Trigger_Mode)) {
    if (Q.No_Block == Q.Trigger_Nb_Sequences) return {"", "", "Do store", "Clear and restart", ""};
    return {"", "Next sequence", "", "Clear all and restart", ""};
  }
  if (Q.Record_future) return {"", "", "Do store", "Clear and restart", remove};
  return {"Resume", "", "Do store", "Clear and restart", remove};
}

void Pause_Again() {
  if (Q.Measured_Data == Meas_IQ_Acquisition) {
    // No pause there: the bar the store panel hid comes back as it was.
    Main_Window_Services().Set_Visible("Pnl_Recorder", true);
    return;
  }
  const TRecorder_Captions captions = Pause_Captions(Q.No_Block);
  // The acquisition loop asks for a new block of a run while the block it
  // wrote is still open; every other caller closed it through the pause.
  if (!Q.Block_Buffer_Profile_Full && !Q.Cine_Mode)
    Data_File_Services().Enter_In_Pause(captions);
  else
    Data_File_Services().Show_Pause(captions);
}

int32_t Remove_A_Block(int32_t Block) {
  const int32_t m = Nb_Blocks();
  if (Block < 1 || Block > m) return m;
  Q.Last_Acquired_Block -= 1;
  Forget_Clocks();
  if (static_cast<size_t>(Block) < Counter_Blocks.size()) Counter_Blocks.erase(Counter_Blocks.begin() + Block);
  uint8_t* w = Q.Block_Info[Block].Start_Address;
  for (int32_t i = Block; i < m; ++i) {
    // Block i+1 moves down to the write position and takes number i.
    const TBlock_Info old = Q.Block_Info[i + 1];
    int32_t copied = 0;
    uint8_t* r = old.Start_Address;
    for (; copied < old.Nb_Profiles; ++copied) {
      const int32_t L = Record_Length(r);
      if (L == 0 || r + L - 1 > old.End_Address) break;
      std::memmove(w, r, static_cast<size_t>(L));
      Wr16(w + L - Result_Block::Trailer_Block, static_cast<uint16_t>(i));
      w += L;
      r += L;
    }
    TBlock_Info& b = Q.Block_Info[i];
    b.End_Address = w - 1;
    b.Nb_Profiles = copied;
    b.Available_Pre_Trig_Pro = old.Available_Pre_Trig_Pro;
    b.Time_Origin = old.Time_Origin;
    Q.Block_Info[i + 1].Start_Address = w;
    Q.Block_Info[i + 1].No_Start_Profile = b.No_Start_Profile + b.Nb_Profiles;
  }
  Q.Block_Info[m].Start_Address = nullptr;
  return m - 1;
}

// ---- Multiplexer channels ------------------------------------------------------------------------------

bool Mpx_Simultaneous() { return Bit_Words::Mpx_On(Q.Mpx_Mode) && Bit_Words::Mpx_Simultaneous(Q.Mpx_Mode); }

int32_t Get_First_Mpx_Channel() {
  if (!Mpx_Simultaneous()) return Bit_Words::Mpx_First_Channel(Q.Mpx_Mode);
  for (int32_t c = 1; c <= Nb_Channels; ++c)
    if (Bit_Words::Mpx_Channel_Used(Q.Mpx_Mode, c)) return c;
  return 1;
}

int32_t Get_Next_Mpx_Channel(int32_t Channel) {
  int32_t c = Channel;
  for (int32_t i = 0; i < Nb_Channels; ++i) {
    c = ((c % Nb_Channels) + Nb_Channels) % Nb_Channels + 1;
    if (Bit_Words::Mpx_Channel_Used(Q.Mpx_Mode, c)) return c;
  }
  return c;
}

void Select_Mpx_Channel(int32_t n) {
  if (n == 0 || n > Nb_Channels || n < -Nb_Channels) return;
  if (n > 0) {
    Q.Current_Channel = n;
    Q.Mpx_Mode = Bit_Words::Set_Mpx_Channel_Used(Q.Mpx_Mode, n, true);
  } else {
    Q.Mpx_Mode = Bit_Words::Set_Mpx_Channel_Used(Q.Mpx_Mode, -n, false);
    Q.Current_Channel = Get_Next_Mpx_Channel(-n);
  }
  Parameter::Read_Para_Fct(Q.Channels_Para_Fct, Q.Current_Channel);
}

}  // namespace Uti
