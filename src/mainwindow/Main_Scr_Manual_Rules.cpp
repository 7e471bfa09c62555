/*
 * Turns user inputs into the Q parameter globals, or into an index, flag or level the caller can
 * use. The functions are independent of one another and need no order of calls; what they share is
 * Q, so each result depends on the mode, model frequencies and sound speed held there at that
 * moment.
 */
#include "mainwindow/Main_Scr_Manual_Rules.h"

#include <algorithm>
#include <array>

#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "platform/os/Numeric.h"

namespace Manual_Rules {

namespace {

constexpr int32_t Pulse_Echo_Bit = 1 << 0;
constexpr int32_t Scale_Angle_Min = 316;
constexpr int32_t Scale_Angle_Max = 3141;
constexpr int32_t Quarter_Range = 785;
constexpr int32_t Half_Range = 1571;

constexpr uint32_t Calage_Field = 0x01F00000;  // bits 20-24
constexpr int Calage_Shift = 20;

// Time windows in ns of the analog filters 0-5 of the older models.
constexpr std::array<int32_t, 6> Filter_Window_ns{5000, 2400, 1600, 1200, 1000, 800};

}  // namespace

double Resolution(double R_mm) {
  if (Q.Sound_Speed <= 0 || !(Q.Freq_AD > 0)) return R_mm;
  const double d = (Q.QUOR_Fct_Mode & Pulse_Echo_Bit) != 0 ? 2 : 1;
  // Example: sound speed 1500, Freq_AD 5000, pulse-echo, R 1 mm: 5.67 rounds to 6, and 1.05 mm
  // comes back.
  Q.Skip_Gate = std::max(0, os::Round<int32_t>(d * R_mm * Q.Freq_AD / Q.Sound_Speed - 1));
  return Q.Sound_Speed * (Q.Skip_Gate + 1.0) / (d * Q.Freq_AD);
}

void Velocity_Scale(double Factor) {
  // Clamping the factor before multiplying keeps the product within int32_t; the second clamp sets
  // the real limits, so 0.05 gives 157, then 316.
  int32_t sa = std::clamp(os::Round<int32_t>(std::clamp(Factor, -10.0, 10.0) * 3141), Scale_Angle_Min, Scale_Angle_Max);
  if (Q.Measured_Data == Meas_Velocity_Spectrum) {
    // Integer division: 2000 gives b = 2 and snaps to 1571, 2400 gives 3 and goes to the maximum.
    const int32_t b = std::max(1, sa / Quarter_Range);
    switch (Q.Nb_Tir_FFT) {
      case 64:
      case 128:
      case 256:
        sa = b == 1 ? Quarter_Range : b == 2 ? Half_Range : Scale_Angle_Max;
        break;
      case 512:
        sa = b <= 2 ? Half_Range : Scale_Angle_Max;
        break;
      default:
        break;
    }
  }
  Q.Scale_Angle = sa;
}

bool Sensitivity(const std::string& Text) {
  static constexpr std::array<std::pair<const char*, int32_t>, 5> Levels{
      {{"very high", 2}, {"high", 4}, {"medium", 8}, {"low", 12}, {"very low", 20}}};
  for (const auto& [text, sig] : Levels) {
    if (Text == text) {
      Q.Sig_Min = sig;
      return true;
    }
  }
  return false;
}

int32_t Power_Level_Of(const std::string& Text) {
  if (Text == "Low") return 0;
  if (Text == "Medium") return 1;
  if (Text == "High") return 2;
  return -1;
}

bool Spatial_Filter_Fits(int32_t Item) {
  if (Item < 1 || Item > static_cast<int32_t>(Filter_Window_ns.size())) return false;
  if (Q.Freq_Emi <= 0) return false;  // no burst length to compare with
  // Example: 4 cycles at 4000 last 1000 ns, so items 1-5 fit and item 6 does not.
  const double burst_ns = Q.Burst_Length * 1'000'000.0 / Q.Freq_Emi;
  return Filter_Window_ns[Item - 1] >= burst_ns;
}

int32_t Calage() {
  return static_cast<int32_t>((static_cast<uint32_t>(Q.RynE_Mod_Fct1) & Calage_Field) >> Calage_Shift);
}

void Set_Calage(int32_t Level) {
  const uint32_t v = (static_cast<uint32_t>(Q.RynE_Mod_Fct1) & ~Calage_Field) |
                     ((static_cast<uint32_t>(Level) << Calage_Shift) & Calage_Field);
  Q.RynE_Mod_Fct1 = static_cast<int32_t>(v);
}

// The division truncates: 250 gives 9, 999 still 11, and only 1000 reaches 12.
int32_t Calage_Of_Position(int32_t Position) { return std::clamp(Position, 0, 1000) * 4 / 1000 + 8; }

}  // namespace Manual_Rules
