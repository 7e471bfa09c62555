#include "engine/Filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Main_Window_Services.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "widgets/Ryn_Plot.h"

namespace Filters {

namespace {

using Bit_Words::Get_Field;
using Bit_Words::Set_Bit;
using Bit_Words::Set_Field;
using Bit_Words::Test_Bit;

// Moving-average slot: per gate a ring of Length values (stored row by row,
// row Index holding the oldest value of every gate), their running sum and
// the number of values counted.
struct TMA_Filter {
  int32_t Nb_Points = 0;
  int32_t Length = 0;
  bool Buffer_Full = false;
  std::vector<double> Buffer;
  std::vector<double> Sum;
  std::vector<double> Nb_Sum;  // whole counts
  int32_t Index = 0;
  bool Zero_Reject = false;
  std::vector<double> Divisor;  // working row: what each sum is divided by
};

// Running-median slot: Length rows of the values (row Indice is written
// next), and the same values of each gate kept sorted so that a profile
// replaces one value per gate, for a block of gates at once and without
// branching on the values: Sorted holds, block after block of Median_Block
// gates, the block's ranks one after the other (rank t of its gates side by
// side). Rows are Stride values long: the gates rounded up to whole blocks,
// the lanes past the gates holding 0 for good.
struct TMED_Filter {
  int32_t Nb_Points = 0;
  int32_t Length = 0;
  int32_t Indice = 0;
  int64_t Stride = 0;
  std::vector<double> Buffer;
  std::vector<double> Sorted;
};

// Gates a running median updates together: their working rows stay in the
// first-level cache while the ranks are walked; and ranks updated in one pass
// over a block, those between staying in registers.
constexpr int32_t Median_Block = 32;
constexpr int32_t Median_Ranks_Per_Pass = 4;
// What lies above the top rank.
constexpr auto Median_Top = [] {
  std::array<double, Median_Block> a{};
  a.fill(std::numeric_limits<double>::infinity());
  return a;
}();

// R ranks of a block of gates (rank after rank, Median_Block values each), as
// each gate's outgoing value is replaced by its new one: the outgoing value is
// taken out of the sorted values (the ranks from its first copy up take the
// next rank's value, the top one +Inf) and the new value put in (each rank the
// larger of the rank below and the smaller of its own and the new value), in
// one pass up the ranks. above is the rank above the last one; below carries
// the rank below the first one, after the removal, from one call to the next.
template <int32_t R>
void Replace_Ranks(double* __restrict s, const double* __restrict above, const double* __restrict in,
                   const double* __restrict out, double* __restrict below) {
  for (int32_t j = 0; j < Median_Block; ++j) {
    double lower = below[j], cur = s[j];
    for (int32_t r = 0; r < R; ++r) {
      const double up = r + 1 < R ? s[(r + 1) * Median_Block + j] : above[j];
      const double kept = cur < out[j] ? cur : up;  // up is read either way: no branch
      s[r * Median_Block + j] = std::max(lower, std::min(kept, in[j]));
      lower = kept;
      cur = up;
    }
    below[j] = lower;
  }
}

struct TFilters_State {
  TMA_Filter MA_Filter[Nb_Filter_Slots + 1];  // slots 1..20
  TMED_Filter MED_Filter[Nb_Filter_Slots + 1];
  int32_t Cnt_MA_flt = 0;
  int32_t Cnt_MED_flt = 0;
};

TFilters_State& State() {
  static TFilters_State s;
  return s;
}

bool Valid_Slot(int32_t Slot) { return Slot >= 1 && Slot <= Nb_Filter_Slots; }
bool Valid_Curve(int32_t n) { return n >= 1 && n <= Nb_Quor_Curves; }

int32_t Points_Of(int32_t Points) { return std::clamp(Points, 0, Filter_Values); }

// One profile through a moving average, gate by gate: new values v (the
// averages on return), the ring row of the outgoing values, the running sums
// and counts (whole numbers held as doubles, so that the gates run several at
// once with the sums), and a working row of divisors: the divisions come last,
// in a loop of their own. The sums take the same steps in the same order as
// one gate at a time would.
template <bool Full, bool Zero_Reject>
void Moving_Average_Step(double* __restrict v, double* __restrict ring, double* __restrict sum,
                         double* __restrict nb, double* __restrict divisor, int32_t P) {
  for (int32_t i = 0; i < P; ++i) {
    const double x = v[i];
    const bool reject = Zero_Reject && x == 0;
    double s = sum[i];
    double n = nb[i];
    if constexpr (Full) {
      const double o = ring[i];
      if (Zero_Reject && o == 0) n += 1;  // o had not been counted
      s -= o;
      if (reject) n -= 1;
    } else if (!reject) {
      n += 1;
    }
    if (!reject) s += x;
    ring[i] = x;
    const bool counted = n > 0;
    v[i] = counted ? s : 0.0;  // nothing counted: 0
    divisor[i] = counted ? n : 1.0;
    nb[i] = counted ? n : 0.0;
    sum[i] = s;
  }
  for (int32_t i = 0; i < P; ++i) v[i] /= divisor[i];
}

// Gives curve n a new slot of the kind with that length, or no filter when
// the length is 0 or the slot field is full.
void Give_Filter(int32_t n, int32_t Kind, int32_t Length) {
  TQuor_Curves& c = Q.Quor_Curves[n];
  c.Status = Set_Field(c.Status, Curve_Filter_Kind_Bit, Curve_Filter_Kind_Width, Filter_Kind_None);
  if (Length <= 0) return;
  TFilters_State& s = State();
  int32_t& count = Kind == Filter_Kind_Moving_Average ? s.Cnt_MA_flt : s.Cnt_MED_flt;
  if (count >= Filter_Slot_Max) return;  // the curve's slot field holds 1-15
  const int32_t slot = ++count;
  c.Status = Set_Field(c.Status, Curve_Filter_Slot_Bit, Curve_Filter_Slot_Width, static_cast<uint32_t>(slot));
  c.Status = Set_Field(c.Status, Curve_Filter_Kind_Bit, Curve_Filter_Kind_Width, static_cast<uint32_t>(Kind));
  if (Kind == Filter_Kind_Moving_Average)
    MA_Filter_Initialize(slot, Q.Nb_Gates, Length);
  else
    MED_Filter_Initialize(slot, Q.Nb_Gates, Length);
}

// A drawn curve of an aliasing group on its plot, over the depths.
void Attach_To_Plot(int32_t a, int32_t Channel) {
  TQuor_Curves& c = Q.Quor_Curves[a];
  c.Status = Set_Bit(c.Status, Curve_Drawn_Bit);
  c.Color = Q.Color_Channel[Channel];
  if (c.Ryn_Plot == nullptr) return;
  const bool md = Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode);
  const std::span<const double> X = md ? std::span<const double>(Q.MD_Depths.data(), Nb_Gates_max)
                                       : std::span<const double>(Q.Depths.data(), Nb_Curve_Values);
  c.No_Curve_Ryn_Plot = c.Ryn_Plot->Next_Free_Curve();
  c.Ryn_Plot->Plot_Initialize(X, std::clamp(c.Nb_Values, 0, static_cast<int32_t>(X.size())), c.No_Curve_Ryn_Plot,
                              c.Color);
}

}  // namespace

void Init_Filters(int32_t n) {
  if (!Valid_Curve(n)) return;
  switch (Q.Filter_Selected) {
    case Filter_Kind_Moving_Average:
      Give_Filter(n, Filter_Kind_Moving_Average, std::min(Q.Moveaver_Used_Profiles, MoveAver_Used_Profiles_Max));
      break;
    case Filter_Kind_Running_Median:
      Give_Filter(n, Filter_Kind_Running_Median, std::min(Q.Mediane_Used_Profiles, Mediane_Used_Profiles_Max));
      break;
    default: Give_Filter(n, Filter_Kind_None, 0); break;
  }
}

void Alia_Init_Filters_And_Curves(int32_t a, int32_t b, int32_t Channel) {
  if (!Valid_Curve(a) || Channel < 1 || Channel > Nb_Channels) return;
  TQuor_Curves& c = Q.Quor_Curves[a];
  const int32_t A1 = Q.Aliasing_Ctrl_1;
  const int32_t A2 = Q.Aliasing_Ctrl_2;
  if (a == b || a == b + 1) {
    const int curve = a == b ? Bit_Words::Alia_Curve_Uncorrected : Bit_Words::Alia_Curve_Corrected;
    if (Bit_Words::Alia_Curve_Applied(A2, curve)) Attach_To_Plot(a, Channel);
    Init_Filters(a);
    if (a == b + 1 && Bit_Words::Alia_Space_Median(A1)) {
      c.Status = Set_Bit(c.Status, Curve_Space_Median_Bit);
      c.Status = Set_Field(c.Status, Curve_Space_Median_Window_Bit, Curve_Space_Median_Window_Width,
                           static_cast<uint32_t>(Bit_Words::Alia_Space_Median_Window(A1)));
    }
  } else if (a == b + 2) {
    c.Status = Set_Bit(c.Status, Curve_Alia_Reference_Bit);
    if (Bit_Words::Alia_Curve_Applied(A2, Bit_Words::Alia_Curve_Reference)) Attach_To_Plot(a, Channel);
    const int32_t length = std::min(Bit_Words::Alia_Ref_Filter_Length(A1), Reference_Filter_Length_Max);
    switch (Get_Field(A1, Bit_Words::Alia_Ref_Filter_On_Bit, 2)) {
      case 1: Give_Filter(a, Filter_Kind_Moving_Average, length); break;
      case 3: Give_Filter(a, Filter_Kind_Running_Median, length); break;
      default: Give_Filter(a, Filter_Kind_None, 0); break;
    }
  }
}

void Filter_Curve(int32_t n) {
  if (!Valid_Curve(n)) return;
  TQuor_Curves& c = Q.Quor_Curves[n];
  const std::span<double> values(c.Y.data(), Filter_Values);
  const auto slot = static_cast<int32_t>(Get_Field(c.Status, Curve_Filter_Slot_Bit, Curve_Filter_Slot_Width));
  switch (Get_Field(c.Status, Curve_Filter_Kind_Bit, Curve_Filter_Kind_Width)) {
    case Filter_Kind_Moving_Average: MA_Filter_Compute(values, slot); break;
    case Filter_Kind_Running_Median: MED_Filter_Compute(values, slot); break;
    default: break;
  }
  c.Status = Bit_Words::Clear_Bit(c.Status, Curve_New_Values_Bit);
}

void Apply_Filter() {
  const int32_t ch = Q.Current_Channel >= 1 && Q.Current_Channel <= Nb_Channels ? Q.Current_Channel : 1;
  for (int32_t n = std::max(Q.First_Quor_Curve[ch], 1); n <= Nb_Quor_Curves; ++n) {
    const int32_t s = Q.Quor_Curves[n].Status;
    if (Test_Bit(s, Curve_New_Values_Bit) && !Test_Bit(s, Curve_Alia_Reference_Bit)) Filter_Curve(n);
  }
}

void Remove_MA_MED_Filters() { State() = TFilters_State{}; }
int32_t Cnt_MA_flt() { return State().Cnt_MA_flt; }
int32_t Cnt_MED_flt() { return State().Cnt_MED_flt; }

// ---- Moving average -----------------------------------------------------------------------

void MA_Filter_Initialize(int32_t Slot, int32_t Points, int32_t Length) {
  if (!Valid_Slot(Slot)) return;
  TMA_Filter& f = State().MA_Filter[Slot];
  f = TMA_Filter{};
  f.Zero_Reject = Q.Zero_Rejected;
  const int32_t P = Points_Of(Points);
  const int32_t L = std::clamp(Length, 0, MoveAver_Used_Profiles_Max);
  try {
    f.Buffer.assign(static_cast<size_t>(int64_t{P} * L), 0.0);
    f.Sum.assign(static_cast<size_t>(P), 0.0);
    f.Nb_Sum.assign(static_cast<size_t>(P), 0.0);
    f.Divisor.assign(static_cast<size_t>(P), 1.0);
  } catch (const std::bad_alloc&) {
    f = TMA_Filter{};
    Info::Err_Log(Err_Mem_Reserve, "Moving average " + std::to_string(Slot) + " left out: not enough memory");
    return;
  }
  f.Nb_Points = P;
  f.Length = L;
}

void MA_Filter_Compute(std::span<double> Values, int32_t Slot) {
  if (!Valid_Slot(Slot)) return;
  TMA_Filter& f = State().MA_Filter[Slot];
  if (f.Length <= 0) return;
  const int32_t P = std::min(f.Nb_Points, static_cast<int32_t>(Values.size()));
  double* ring = f.Buffer.data() + int64_t{f.Index} * f.Nb_Points;
  const auto step = f.Buffer_Full
                        ? (f.Zero_Reject ? Moving_Average_Step<true, true> : Moving_Average_Step<true, false>)
                        : (f.Zero_Reject ? Moving_Average_Step<false, true> : Moving_Average_Step<false, false>);
  step(Values.data(), ring, f.Sum.data(), f.Nb_Sum.data(), f.Divisor.data(), P);
  if (++f.Index >= f.Length) {
    f.Buffer_Full = true;
    f.Index = 0;
  }
}

// ---- Running median ---------------------------------------------------------------------------

void MED_Filter_Initialize(int32_t Slot, int32_t Points, int32_t Length) {
  if (!Valid_Slot(Slot)) return;
  TMED_Filter& f = State().MED_Filter[Slot];
  f = TMED_Filter{};
  const int32_t P = Points_Of(Points);
  const int32_t L = std::clamp(Length, 0, Reference_Filter_Length_Max);
  const int64_t stride = (int64_t{P} + Median_Block - 1) / Median_Block * Median_Block;
  try {
    f.Buffer.assign(static_cast<size_t>(stride * L), 0.0);
    f.Sorted.assign(static_cast<size_t>(stride * L), 0.0);
  } catch (const std::bad_alloc&) {
    f = TMED_Filter{};
    Info::Err_Log(Err_Mem_Reserve, "Running median " + std::to_string(Slot) + " left out: not enough memory");
    return;
  }
  f.Nb_Points = P;
  f.Length = L;
  f.Stride = stride;
}

void MED_Filter_Compute(std::span<double> Values, int32_t Slot) {
  if (!Valid_Slot(Slot)) return;
  TMED_Filter& f = State().MED_Filter[Slot];
  const int32_t L = f.Length;
  if (L <= 0) return;
  constexpr int32_t B = Median_Block;
  const int64_t NS = f.Stride;
  const int32_t P = std::min(f.Nb_Points, static_cast<int32_t>(Values.size()));
  double* row = f.Buffer.data() + f.Indice * NS;
  double* s = f.Sorted.data();
  for (int64_t g = 0; g < NS; g += B) {
    double in[B], out[B], below[B];
    for (int32_t j = 0; j < B; ++j) {
      const int64_t i = g + j;
      out[j] = row[i];
      // A NaN cannot be ordered: it counts as 0. Gates not passed (and the
      // lanes past the gates) keep their values: the same one out and in.
      in[j] = i < P ? (std::isnan(Values[i]) ? 0.0 : Values[i]) : out[j];
      row[i] = in[j];
      below[j] = -std::numeric_limits<double>::infinity();
    }
    const double* median = s + (L / 2) * B;
    constexpr int32_t R = Median_Ranks_Per_Pass;
    int32_t t = 0;
    for (; t + R <= L; t += R, s += R * B)
      Replace_Ranks<R>(s, t + R < L ? s + R * B : Median_Top.data(), in, out, below);
    for (; t < L; ++t, s += B) Replace_Ranks<1>(s, t + 1 < L ? s + B : Median_Top.data(), in, out, below);
    for (int64_t i = g; i < std::min<int64_t>(g + B, P); ++i) Values[i] = median[i - g];
  }
  if (++f.Indice >= L) f.Indice = 0;
}

double Get_Mediane(std::span<double> Values, int32_t n) {
  n = std::min(n, static_cast<int32_t>(Values.size()));
  if (n < 1) return 0.0;
  auto a = [&](int32_t i) -> double& { return Values[static_cast<size_t>(i - 1)]; };
  auto sift = [&](int32_t l, int32_t r) {
    const double x = a(l);
    int32_t i = l;
    for (int32_t j = 2 * i; j <= r; j = 2 * i) {
      if (j < r && a(j) < a(j + 1)) ++j;
      if (!(x < a(j))) break;
      a(i) = a(j);
      i = j;
    }
    a(i) = x;
  };
  for (int32_t l = n / 2; l >= 1; --l) sift(l, n);
  for (int32_t r = n; r > 1; --r) {
    std::swap(a(1), a(r));
    sift(1, r - 1);
  }
  return a(n / 2 + 1);
}

int32_t Space_Median_Filter(std::span<double> Values, int32_t w) {
  constexpr int32_t Window_Max = 31;
  w = std::clamp(w, 0, Window_Max);
  if (w <= 1) return 0;
  const int32_t N = std::clamp(Q.Nb_Gates, 0, static_cast<int32_t>(Values.size()));
  const int32_t h = w / 2 + 1;
  double window[Window_Max];
  for (int32_t r = 0; r + w <= N; ++r) {
    std::copy_n(Values.begin() + r, w, window);
    double median = 0;
    int32_t m = w;
    for (int32_t k = 1; k <= h; ++k) {  // the h-th largest
      int32_t best = 0;
      for (int32_t j = 1; j < m; ++j)
        if (window[j] > window[best]) best = j;
      median = window[best];
      window[best] = window[--m];
    }
    Values[static_cast<size_t>(r)] = median;
  }
  return 0;
}

// ---- Profile extraction -----------------------------------------------------------------------

void Check_Limits_Extract_Profiles_Filter() {
  auto valid = [](int32_t b) { return b >= 1 && b <= Nb_Blocks_Max && Q.Block_Info[b].Start_Address != nullptr; };
  TMain_Window_Services& c = Main_Window_Services();
  if (valid(Q.Flt_First_Block)) {
    const int32_t first = Q.Block_Info[Q.Flt_First_Block].No_Start_Profile;
    c.Set_Min("Btn_Extract_Profile_From", first);
    if (Q.Flt_First_Profile < first) Q.Flt_First_Profile = first;
  }
  if (valid(Q.Flt_Last_Block)) {
    const TBlock_Info& b = Q.Block_Info[Q.Flt_Last_Block];
    const int32_t last = b.No_Start_Profile + b.Nb_Profiles - 1;
    c.Set_Max("Btn_Extract_Profile_To", last);
    if (Q.Flt_Last_Profile > last) Q.Flt_Last_Profile = last;
  }
  c.Set_Max("Btn_Extract_Profile_From", Q.Flt_Last_Profile);
  c.Set_Min("Btn_Extract_Profile_To", Q.Flt_First_Profile);
}

int32_t Define_Limits_Extract_Gates_Filter(int32_t Ng) {
  if (Test_Bit(Q.Extract_Flt_Flag, 0)) {
    if (Ng < Q.Flt_First_Gate) return Err_Extract_First_Gate;
    if (Ng < Q.Flt_Last_Gate) return Err_Extract_Last_Gate;
    return 0;
  }
  Q.Flt_First_Gate = 1;
  Q.Flt_Last_Gate = Ng;
  return 0;
}

}  // namespace Filters
