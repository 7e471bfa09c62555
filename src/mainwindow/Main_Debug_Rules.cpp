/*
 * Does the maintenance window's calculations without touching its controls: bit fields, gain
 * tables, a profile limit, the listing of a recorded profile and a numeric run over generated
 * input. Most functions depend on their arguments alone, while No_Profile_Listing reads the
 * profile memory through Q. Verif_Shots_Run consumes the pairs of Verif_Input in order.
 */
#include "mainwindow/Main_Debug_Rules.h"

#include <algorithm>

#include "engine/Quor_Data.h"
#include "widgets/Nv_Format.h"

namespace Debug_Rules {

int32_t With_Field(int32_t Word, int Lo, int Hi, int32_t Value) {
  // A shift by 32 is undefined, so a full-width field gets its mask directly. Excess value bits
  // are cut: 33 in bits 10-14 is stored as 1.
  const uint32_t Width_Mask = (Hi - Lo + 1) >= 32 ? 0xFFFFFFFFu : ((1u << (Hi - Lo + 1)) - 1u);
  const uint32_t Mask = Width_Mask << Lo;
  const uint32_t W = (static_cast<uint32_t>(Word) & ~Mask) | ((static_cast<uint32_t>(Value) & Width_Mask) << Lo);
  return static_cast<int32_t>(W);
}

int32_t With_Calage_DA(int32_t Mod_Fct1, int32_t v) {
  // The field in bits 10-14 must stay at least one above the one in bits 20-24. With v 12, a 5
  // there becomes 13 and a 20 stays; 30 is the limit because 31 is the largest 5-bit value.
  if (v >= 30) return With_Field(With_Field(Mod_Fct1, 10, 14, 31), 20, 24, 30);
  v = std::max(v, 0);
  int32_t W = With_Field(Mod_Fct1, 20, 24, v);
  const int32_t Tgc = (static_cast<uint32_t>(W) >> 10) & 31;
  if (Tgc < v + 1) W = With_Field(W, 10, 14, v + 1);
  return W;
}

void Fill_On_Off(std::span<uint8_t> Tgc, int32_t Size) {
  const size_t S = static_cast<size_t>(std::max(Size, 1));
  // Only whole pairs are written: 10 cells with size 2 give two pairs, and the last 2 cells keep
  // their content.
  const size_t Pairs = Tgc.size() / (2 * S);
  for (size_t p = 0; p < Pairs; ++p) {
    std::fill_n(Tgc.begin() + static_cast<std::ptrdiff_t>(2 * S * p), S, uint8_t{128});
    std::fill_n(Tgc.begin() + static_cast<std::ptrdiff_t>(2 * S * p + S), S, uint8_t{255});
  }
}

void Fill_Custom_Range(std::span<uint8_t> Tgc, uint8_t Start, uint8_t End, int32_t Cell_From, int32_t Cell_To) {
  std::fill(Tgc.begin(), Tgc.end(), Start);
  const int32_t N = static_cast<int32_t>(Tgc.size());
  // Cells count from 1 and both ends are included, so 3 to 5 sets indexes 2 to 4. A reversed range
  // sets none.
  const int32_t From = std::clamp(Cell_From, 1, N + 1);
  const int32_t To = std::clamp(Cell_To, 0, N);
  for (int32_t c = From; c <= To; ++c) Tgc[static_cast<size_t>(c - 1)] = End;
}

int32_t IQ_Test_Nprf(int32_t Nb_Gates, int32_t Nprf) {
  const int64_t G = std::max(Nb_Gates, 1);
  // The product is 64-bit to avoid overflow. 200 gates with 100 profiles exceed 15000 and give 75.
  if (G * Nprf > 15000) return static_cast<int32_t>(15000 / G);
  return Nprf;
}

namespace {

int32_t Rd16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Rd32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

std::string No_Profile_Listing(int32_t n) {
  // Length, one byte per gate, time stamp, block, three unnamed bytes,
  // trigger, channel, one byte skipped and the end mark.
  const int64_t Need = static_cast<int64_t>(std::max(Q.Nb_Gates, 0)) + 15;
  // Once the buffer has been filled, every slot counts as recorded.
  const int32_t Recorded = Q.Block_Buffer_Profile_Full ? Q.Nb_Profiles_Max : Q.No_Profile;
  const std::string Refused = "No profile " + std::to_string(n) + " in memory";
  if (Q.Ptr_Mem_Pro_Base == nullptr || Q.Ptr_Mem_Pro_Max == nullptr || Q.Nbytes_By_Profile <= 0 || n < 1 ||
      n > Recorded)
    return Refused;
  const int64_t Offset = static_cast<int64_t>(n - 1) * Q.Nbytes_By_Profile;
  // The end pointer addresses the last byte itself, hence the 1.
  const int64_t Size = Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1;
  if (Offset + Need > Size) return Refused;
  const uint8_t* p = Q.Ptr_Mem_Pro_Base + Offset;
  std::string T = "Start\t" + std::to_string(Rd16(p)) + "\n";
  p += 2;
  for (int32_t g = 1; g <= Q.Nb_Gates; ++g) T += std::to_string(g) + "\t" + std::to_string(*p++) + "\n";
  T += "TS\t" + std::to_string(Rd32(p)) + "\n";
  p += 4;
  T += "Block\t" + std::to_string(*p++) + "\n";
  for (int k = 0; k < 3; ++k) T += "?\t" + std::to_string(*p++) + "\n";
  T += "Trig\t" + std::to_string(*p++) + "\n";
  T += "Canal\t" + std::to_string(*p++) + "\n";
  ++p;
  T += "end\t" + std::to_string(Rd16(p)) + "\n";
  return T;
}

std::vector<std::array<int32_t, 2>> Verif_Input() {
  constexpr int32_t Start[2] = {100, 50};
  constexpr int32_t Step[2] = {2, -5};
  std::array<int32_t, 2> v{Start[0], Start[1]};
  std::vector<std::array<int32_t, 2>> Pairs(3000);
  for (auto& P : Pairs) {
    for (int k = 0; k < 2; ++k) {
      // The step comes before the store, so the first pair is 102, 45. Each value restarts alone:
      // 2046 is followed by 100.
      v[k] += Step[k];
      if (v[k] > 2047 || v[k] < -2047) v[k] = Start[k];
    }
    P = v;
  }
  return Pairs;
}

std::vector<TVerif_Shot> Verif_Shots_Run() {
  enum { Sin, Cos, Sin_i1, Cos_i1, Sfi, Sfi_i1, Cfi, Cfi_i1, Num, Den, Resul };
  const auto In = Verif_Input();
  size_t k = 0;
  TVerif_Shot S;
  std::vector<TVerif_Shot> Shots;
  for (int Shot = 1; Shot <= Verif_Shots; ++Shot) {
    auto& t = S.Tables;
    for (int g = 0; g < Verif_Gates; ++g) {
      t[Sin][g] = In[k][0] + In[k + 1][0];
      t[Cos][g] = In[k][1] + In[k + 1][1];
      // Each gate of each shot takes two pairs, so shots times gates may not exceed 1500.
      k += 2;
      if (Shot == 1) {
        t[Sfi_i1][g] = t[Sin][g];
        t[Cfi_i1][g] = t[Cos][g];
      } else {
        // A constant input fades by a factor of 0.9 per shot. The sums start at shot 12, after the
        // filter has had time to settle.
        t[Sfi][g] = t[Sin][g] - t[Sin_i1][g] + 0.9 * t[Sfi_i1][g];
        t[Cfi][g] = t[Cos][g] - t[Cos_i1][g] + 0.9 * t[Cfi_i1][g];
        if (Shot >= 12) {
          t[Num][g] += t[Sfi][g] * t[Cfi_i1][g] - t[Sfi_i1][g] * t[Cfi][g];
          t[Den][g] += t[Sfi][g] * t[Sfi_i1][g] + t[Cfi][g] * t[Cfi_i1][g];
        }
        // The previous values are replaced only after the sums have used them.
        t[Sfi_i1][g] = t[Sfi][g];
        t[Cfi_i1][g] = t[Cfi][g];
      }
      t[Sin_i1][g] = t[Sin][g];
      t[Cos_i1][g] = t[Cos][g];
    }
    Shots.push_back(S);
  }
  return Shots;
}

std::string Verif_Text(double v) { return Nv_Format::Float_To_Str(v, Nv_Format::TFloat_Format::ffFixed, 5, 2); }

}  // namespace Debug_Rules
