#pragma once
// The maintenance tools' computations that need no window: the bit fields of
// the RynE words, the TGC patterns of the RynE page, the listing of one raw
// profile and the reference run of the ADSP-21488's clutter filter and
// correlation sums.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Debug_Rules {

// Bits Lo..Hi of Word replaced by the low bits of Value.
int32_t With_Field(int32_t Word, int Lo, int Hi, int32_t Value);

// "calage DA": the D/A alignment v (bits 20-24) with the TGC alignment (bits
// 10-14) kept above it; 30 or more gives 31 and 30.
int32_t With_Calage_DA(int32_t Mod_Fct1, int32_t v);

// The custom TGC pattern over one channel's 2048 bytes: runs of Size bytes of
// 128 and Size bytes of 255 from the first byte, 2048 div (2 Size) pairs, the
// rest left as it is. A Size below 1 counts as 1.
void Fill_On_Off(std::span<uint8_t> Tgc, int32_t Size);
// Every byte Start, cells From..To (from 1, clipped to the table) End.
void Fill_Custom_Range(std::span<uint8_t> Tgc, uint8_t Start, uint8_t End, int32_t Cell_From, int32_t Cell_To);

// The RynE IQ test's emission count: Nprf lowered so that Nb_Gates x Nprf
// stays within 15000 (Nb_Gates counted at least 1).
int32_t IQ_Test_Nprf(int32_t Nb_Gates, int32_t Nprf);

// The text of profile n (from 1) of the profile memory as the "Data
// profile" memo shows it, one line per field; a profile outside the
// recorded memory gives one line saying so.
std::string No_Profile_Listing(int32_t n);

// ---- DSP verification data
constexpr int Verif_Gates = 10;
constexpr int Verif_Shots = 21;
constexpr int Verif_Tables = 11;
// One shot: per table (Sin, Cos, Sin_i1, Cos_i1, Sfi, Sfi_i1, Cfi, Cfi_i1,
// Num, Den, Resul) the value of each gate.
struct TVerif_Shot {
  std::array<std::array<double, Verif_Gates>, Verif_Tables> Tables{};
};
// The synthetic (I, Q) input pairs, from the first.
std::vector<std::array<int32_t, 2>> Verif_Input();
// The 21 shots of the reference run on that input.
std::vector<TVerif_Shot> Verif_Shots_Run();
// A grid cell: fixed notation, 5 significant digits, 2 decimals.
std::string Verif_Text(double v);

}  // namespace Debug_Rules
