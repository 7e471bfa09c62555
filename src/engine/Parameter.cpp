#include "engine/Parameter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "engine/Bit_Words.h"
#include "engine/Compute.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Mode_Traits.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Release.h"
#include "engine/Result_Block.h"
#include "engine/Uti.h"

namespace Parameter {
namespace {

using std::numbers::pi;

// Factory defaults that the derivation also falls back to, one value at a
// time, when a stored or typed value cannot be used.
constexpr int32_t Default_Freq_Emi = 4000;
constexpr int32_t Default_Prf_Periode_us = 200;
constexpr int32_t Default_Skip_Gate = 0;
constexpr int32_t Default_Nb_Gates = 100;
constexpr int32_t Default_Nprf = 100;
constexpr int32_t Default_Nstb = 16;
constexpr int32_t Default_Quality = 600;
constexpr int32_t Default_Sound_Speed = 1500;
constexpr int32_t Default_Doppler_Angle = 0;
constexpr int32_t Default_Nb_Tir_FFT = 256;
constexpr int32_t Default_Div_Freq_Demod = 100;
constexpr int32_t Default_Div_Freq_AD = 34;
constexpr int32_t Default_Sound_Speed_Wall = 1500;
constexpr int32_t Default_Sound_Speed_Couplant = 1500;
constexpr int32_t Default_Aliasing_Ctrl_1 = 0x07081430;
constexpr int32_t Default_Freq_AD_Info = 0x280C0600;  // selector 0; 6, 12 and 40 MHz
constexpr int32_t Default_Freq_AD_Info_RynE = 0x280C0603;

// Rounds of the derivation before it gives up and recalls the defaults: the
// depth raise of the assisted mode and the narrowing of the manual layout.
constexpr int Max_Depth_Raises = 2000;
constexpr int Max_Layout_Steps = 1 << 20;

// Analog delay of the older models for each programmable filter, ns.
constexpr std::array<int32_t, 6> Retard_By_Filter_ns = {10500, 6300, 3500, 2800, 2100, 1800};
// Analog gain added by each gain step of the older models, dB.
constexpr std::array<int32_t, 4> Gain_ispPAC_dB = {0, 6, 14, 20};

constexpr int32_t Color_Green = 0x008000;
constexpr int32_t Color_Blue = 0xFF0000;
constexpr int32_t Color_Yellow = 0x00FFFF;
constexpr int32_t Color_Red = 0x0000FF;

// Slots of channel 1's vector that every RynE channel may emit with.
constexpr int32_t Slot_Div_Freq_Demod = 119;
constexpr int32_t Slot_Burst_Length = 8;
constexpr int32_t Slot_US_Power_Level = 7;


bool RynE() { return Q.Ryn_Model >= Model_RynE; }
bool ZUZ_MD() { return Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode); }
bool Mpx_Simultaneous() { return Bit_Words::Mpx_On(Q.Mpx_Mode) && Bit_Words::Mpx_Simultaneous(Q.Mpx_Mode); }
bool Dual_Period_Active() { return Bit_Words::Alia_Two_Prf_Active(Q.Aliasing_Ctrl_1); }

int32_t To_Int32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Replaces a value that cannot be used (it would divide by zero or never end
// a loop) by its factory default, and says so in the log.
void Replace_By_Default(int32_t& value, int32_t default_value, const char* name) {
  Info::Err_Log(Err_Para_Unusable_Value, std::string("In Compute_Para: ") + name + " = " + std::to_string(value) +
                                             " replaced by " + std::to_string(default_value));
  value = default_value;
}

void Guard_At_Least(int32_t& value, int32_t low, int32_t default_value, const char* name) {
  if (value < low) Replace_By_Default(value, default_value, name);
}

double Depth(int32_t gate, int32_t skip) { return Compute::No_Gate_To_Depth_mm(gate, skip); }

// The limits of the parameters are set at start-up; a derivation before that
// (or after they were damaged) uses the installed ones.
void Guard_Limits() {
  if (Q.Nb_Gates_max >= 4 && Q.Skip_Gate_Inc >= 1 && Q.Skip_Gate_Min >= 0 && Q.Skip_Gate_Max >= Q.Skip_Gate_Min &&
      Q.Prf_Periode_Max_us >= 64)
    return;
  Info::Err_Log(Err_Para_Unusable_Value, "In Compute_Para: parameter limits not set, installed");
  Install_Parameter_Limits();
}

// The globals of the given slots outside their slot's range take its safe
// value (with the log line of Replace_By_Default).
void Guard_Globals_In_Range(std::initializer_list<int32_t> Slots);

// Guards of the values the derivation divides by or loops on, each checked
// only where the current model and mode use it.
void Guard_Inputs() {
  // The period and emission counts are held to their slot ranges below.
  Guard_At_Least(Q.Sound_Speed, 1, Default_Sound_Speed, "Sound_Speed");
  if (Q.Skip_Gate < 0 || Q.Skip_Gate > Q.Skip_Gate_Max) Replace_By_Default(Q.Skip_Gate, Default_Skip_Gate, "Skip_Gate");
  if (Q.Nb_Gates < 4 || Q.Nb_Gates > Q.Nb_Gates_max) {
    Replace_By_Default(Q.Nb_Gates, std::clamp(Q.Nb_Gates, 4, Q.Nb_Gates_max), "Nb_Gates");
  }
  if (Q.Doppler_Angle <= -90 || Q.Doppler_Angle >= 90)
    Replace_By_Default(Q.Doppler_Angle, Default_Doppler_Angle, "Doppler_Angle");
  if (Q.Assisted_Mode && (Q.Quality < 0 || Q.Quality > 1000))
    Replace_By_Default(Q.Quality, Default_Quality, "Quality");
  if (RynE()) {
    Guard_At_Least(Q.Div_Freq_Demod, 4, Default_Div_Freq_Demod, "Div_Freq_Demod");
  } else {
    Guard_At_Least(Q.Freq_Emi, 1, Default_Freq_Emi, "Freq_Emi");
  }
  if (Bit_Words::Fct_Wall(Q.QUOR_Fct_Mode)) {
    Guard_At_Least(Q.Sound_Speed_wall, 1, Default_Sound_Speed_Wall, "Sound_Speed_wall");
    Guard_At_Least(Q.Sound_Speed_Couplant, 1, Default_Sound_Speed_Couplant, "Sound_Speed_Couplant");
  }
  if (Mpx_Simultaneous() && Q.Mpx_Nb_Used_Channels < 1) {
    int32_t used = std::max(1, std::popcount(Bit_Words::Mpx_Channel_Mask(Q.Mpx_Mode)));
    Replace_By_Default(Q.Mpx_Nb_Used_Channels, used, "Mpx_Nb_Used_Channels");
  }
  // The values that size a record, a buffer or a delay, whatever set them,
  // within the ranges a loaded vector is held to.
  Guard_Globals_In_Range({5, 8, 9, 14, 17, 41, 42, 58, 90, 91, 92});
}

// Expected time between two profiles.
void Compute_Approx_TBP() {
  const int64_t P = Q.Prf_Periode_us;
  int64_t tbp;
  if (Q.Measured_Data == Meas_Sound_Speed)
    tbp = int64_t{Q.Sound_Speed_Nb_Phases_Incr} * 4 * P;
  else if (Q.Measured_Data == Meas_IQ_Acquisition)
    tbp = int64_t{Q.Acqui_IQ_Nprf} * P;
  else if (!RynE())
    tbp = (int64_t{Q.Nprf} + 1 + Q.Nstb) * P;
  else if (Bit_Words::Test_Bit(Q.RynE_Mod_Fct1, 4))
    tbp = (int64_t{Q.Nprf} + 2 + Q.Nstb) * P;
  else
    tbp = (int64_t{Q.Nprf} + Q.Nstb) * P;
  if (Dual_Period_Active()) {
    int64_t h = (int64_t{Q.Nprf} + 2 + Q.Nstb) / 2;
    tbp = P * h + int64_t{Q.Prf_Periode_us_Dealiazed} * h;
  }
  Q.Approx_TBP_us = To_Int32(tbp);
}

// A/D frequency from the clock word. False when none is known.
bool Compute_Freq_AD() {
  if (RynE()) Q.Freq_AD_Info = Bit_Words::Set_Field(Q.Freq_AD_Info, 0, 8, 3);
  const uint32_t selector = Bit_Words::Get_Field(Q.Freq_AD_Info, 0, 8);
  double fad = Q.Freq_AD;
  if (selector <= 2) {
    fad = Bit_Words::Get_Field(Q.Freq_AD_Info, 8 * (static_cast<int>(selector) + 1), 8) * 1000.0;
  } else if (selector == 3) {
    Guard_At_Least(Q.Div_Freq_AD, 1, Default_Div_Freq_AD, "Div_Freq_AD");
    fad = 400000.0 / (2.0 * Q.Div_Freq_AD);
  }
  if (fad > 0) Q.Freq_AD = fad;
  if (!(Q.Freq_AD > 0)) {
    Info::Err_Log(Err_Para_Unusable_Value, "In Compute_Para: no A/D frequency for Freq_AD_Info = " +
                                               std::to_string(Q.Freq_AD_Info));
    return false;
  }
  Q.Periode_AD_ns = 1000000.0 / Q.Freq_AD;
  return true;
}

// Analog delay, dead time between emissions, travel time through wall and
// couplant.
void Compute_Delays() {
  if (!RynE()) {
    if (Q.No_Flt_ispPAC >= 0 && Q.No_Flt_ispPAC < static_cast<int32_t>(Retard_By_Filter_ns.size()))
      Q.Retard_analog_ns = Retard_By_Filter_ns[static_cast<std::size_t>(Q.No_Flt_ispPAC)];
    Q.Temps_Mort_Entre_Tir_us = 5.0;
  } else {
    Q.Freq_Emi = 200000 / Q.Div_Freq_Demod;
    Q.Retard_analog_ns = 1200;
    Q.Temps_Mort_Entre_Tir_us = 10.0;
  }
  Q.Coupling_Time_us = 0;
  if (Bit_Words::Fct_Wall(Q.QUOR_Fct_Mode)) {
    double f = Bit_Words::Fct_Pulse_Echo(Q.QUOR_Fct_Mode) ? 0.2 : 0.1;
    Q.Coupling_Time_us =
        (f * Q.Length_Couplant / Q.Sound_Speed_Couplant + f * Q.Length_Wall / Q.Sound_Speed_wall) * 1000;
  }
}

bool Dealiasing_Mode(int32_t md) { return Mode_Traits::Traits_Of(md).Dealiasing; }

// The second period of the dual-period de-aliasing, at least one microsecond
// longer than the first so that the ranges computed from the difference stay
// finite.
int32_t Dealiazed_Difference_us() {
  const int64_t diff = int64_t{Q.Prf_Periode_us_Dealiazed} - Q.Prf_Periode_us;
  if (diff >= 1) return To_Int32(diff);
  Info::Err_Log(Err_Para_Unusable_Value, "In Compute_Para: dual period equal to the period, lengthened by 1 us");
  // A period at the top of the range cannot be lengthened: it is shortened.
  if (Q.Prf_Periode_us == INT32_MAX) --Q.Prf_Periode_us;
  Q.Prf_Periode_us_Dealiazed = Q.Prf_Periode_us + 1;
  return 1;
}

// Replay or manual mode: ranges of the current setting and the
// de-aliasing state.
void Compute_Manual_Ranges(double c, double F, double SA, double cos_a) {
  auto frequency = [&](double P) { return Uti::Round<int32_t>(SA * 1000 / (P * 2 * pi)); };
  auto velocity = [&](double P) { return Uti::Round<int32_t>(SA * 100000 * c / (P * 4 * pi * F * cos_a)); };
  const double P = Q.Prf_Periode_us;
  Q.User_Doppler_Frequency = frequency(P);
  Q.User_Velocity = velocity(P);
  bool active = Bit_Words::Alia_Asked(Q.Aliasing_Ctrl_1) && Dealiasing_Mode(Q.Measured_Data);
  Q.Aliasing_Ctrl_1 = Bit_Words::Put_Bit(Q.Aliasing_Ctrl_1, Bit_Words::Alia_Active_Bit, active);
  if (!active) return;
  const int32_t method = Bit_Words::Alia_Method(Q.Aliasing_Ctrl_1);
  if (method == Bit_Words::Alia_Method_Two_Prf) {
    Q.Prf_Periode_us_Dealiazed =
        Uti::Trunc<int32_t>((1 + Bit_Words::Alia_Factor(Q.Aliasing_Ctrl_1) * 0.01) * Q.Prf_Periode_us);
    const double diff = Dealiazed_Difference_us();
    Q.User_Doppler_Frequency = frequency(diff);
    Q.User_Velocity = velocity(diff);
  } else if (method == Bit_Words::Alia_Method_Jump) {
    const double k = Bit_Words::Alia_Range_Multiplier(Q.Aliasing_Ctrl_2);
    Q.User_Doppler_Frequency = Uti::Round<int32_t>(k * 1000 * SA / (P * 2 * pi));
    Q.User_Velocity = Uti::Round<int32_t>(k * 100000 * SA * c / (P * 4 * pi * F * cos_a));
  }
}

// Assisted mode: periods for the depth and the velocity range, then
// the assisted choice.
void Compute_Assisted_Ranges(double c, double F, double R, double Td, double FAD, double cos_a) {
  TPara_Control_Limits& L = Q.Para_Limits;
  Q.Prf_Depth_us = Uti::Round<int32_t>((Q.User_Depth * 2000000.0 / c + R) / 1000 + Td);
  const double T = Q.Prf_Depth_us > 64 ? Q.Prf_Depth_us : 64;
  const double vmax = c * 1000000 / ((T + Td) * 4 * F * cos_a);
  const double vmin = 100000 * pi / ((Q.Prf_Periode_Max_us + Td) * 4 * pi * F * cos_a);
  L.Btn_Velocity_2_Max = vmax;
  L.Btn_Velocity_2_Min = vmin;
  if (Q.User_Velocity > 100 * vmax)
    Q.User_Velocity = Uti::Round<int32_t>(100 * vmax);
  else if (Q.User_Velocity < 100 * vmin)
    Q.User_Velocity = Uti::Round<int32_t>(100 * vmin);
  Q.User_Velocity = std::max(Q.User_Velocity, 1);
  Q.Prf_Velocity_us = std::max(1, Uti::Round<int32_t>(c * 100000000 / (F * 4 * cos_a * Q.User_Velocity)));
  L.Bar_Range_Time_Quality_Cursor1_Color = Compute_Best_PRF();
  L.Btn_Premier_Canal_mm_2_Max = Q.User_Depth - c * 4 * (Q.Skip_Gate + 1) / (2 * FAD);
}

enum class TLayout { Done, Raise_Depth, No_Fit };

// Gate layout of the assisted mode.
TLayout Assisted_Layout(double c, double R, double Td, double Tc, double T0, double FAD) {
  const double avail = Q.Prf_Depth_us - (T0 + Td) - Q.Indice_First_Gate * 1000.0 / FAD;
  const double need = 4.0 * (Q.Skip_Gate + 1) * 1000 / FAD;
  if (avail < need) {
    // Each raise must deepen the target, also when the coupling time (which
    // the depth period does not contain) would eat the rise.
    int32_t raised = To_Int32(Uti::Round<int64_t>(c * (Q.Prf_Depth_us - Td - Tc - R / 1000) / 2000) + 1);
    // A depth that cannot be named deeper has no layout.
    if (Q.User_Depth == INT32_MAX) return TLayout::No_Fit;
    Q.User_Depth = std::max(raised, Q.User_Depth + 1);
    return TLayout::Raise_Depth;
  }
  if (Q.Resolution_Auto && Q.Nb_Gates_Auto) {
    int32_t S = Q.Skip_Gate_Min;
    auto fit = [&] { return Uti::Trunc<int32_t>(avail * FAD / ((S + 1.0) * 1000)); };
    int32_t n = fit();
    while (n > Q.Nb_Gates_max && S <= Q.Skip_Gate_Max) {
      S += Q.Skip_Gate_Inc;
      n = fit();
    }
    if (S > Q.Skip_Gate_Max) {
      Q.Skip_Gate = Q.Skip_Gate_Max;
      Q.Nb_Gates = Q.Nb_Gates_max;
    } else {
      Q.Skip_Gate = S;
      Q.Nb_Gates = n;
    }
  } else if (Q.Resolution_Auto) {
    Check_Forced_Nb_Gates_In_Assisted_Mode();
  } else {
    Check_Forced_Resolution_In_Assisted_Mode();
  }
  return TLayout::Done;
}

// Gate layout of the manual mode: narrows the spacing, then moves the first gate up,
// until at least 4 gates fit in the period.
TLayout Manual_Layout() {
  Q.Tir_Periode_us = Mpx_Simultaneous() ? Q.Prf_Periode_us / Q.Mpx_Nb_Used_Channels : Q.Prf_Periode_us;
  for (int step = 0; step < Max_Layout_Steps; ++step) {
    int32_t n = Compute::Nb_Possible_Gates(Q.Tir_Periode_us, Q.Indice_First_Gate, Q.Skip_Gate);
    if (n >= 4) {
      Q.Nb_Gates = std::clamp(std::min(Q.Nb_Gates, n), 4, Q.Nb_Gates_max);
      Q.User_Depth = Uti::Round<int32_t>(Depth(Q.Nb_Gates, Q.Skip_Gate));
      return TLayout::Done;
    }
    if (Q.Skip_Gate != 0) {
      Q.Skip_Gate -= 1;
    } else if (Q.Indice_First_Gate != Q.Indice_First_Gate_Min) {
      Q.Indice_First_Gate = std::max(Q.Indice_First_Gate - (Q.Skip_Gate + 1), Q.Indice_First_Gate_Min);
    } else {
      return TLayout::No_Fit;
    }
  }
  return TLayout::No_Fit;
}

// Older models: profiles the board's FIFO holds.
void Compute_Fifo_Size() {
  const int64_t NG = Q.Nb_Gates;
  const int64_t E = (NG + 1) & ~int64_t{1};
  const bool dual = Dual_Period_Active();
  const int64_t velocity = dual ? 2 * NG : E;
  int64_t w;
  switch (Q.Measured_Data) {
    case Meas_Velocity: case Meas_Doppler_Frequency: case Meas_Space_Time: w = velocity; break;
    case Meas_Echo: case Meas_Energy: case Meas_Sound_Speed: case Meas_Us_Field: case Meas_Echo_Tgc: w = E; break;
    case Meas_IQ_Acquisition: w = 4 * E; break;
    case Meas_Velocity_Echo: case Meas_Velocity_Energy: case Meas_Velocity_Time: case Meas_Velocity_Tgc:
    case Meas_Velocity_Flow_Rate: case Meas_Velocity_Histo: case Meas_Echo_Histo: case Meas_Energy_Histo:
      w = dual ? 3 * NG : 2 * NG; break;
    case Meas_Velocity_Spectrum: w = int64_t{Q.Nb_Tir_FFT} + E; break;
    case Meas_ZUZ_2D_Frequency: case Meas_ZUZ_2D_Velocity: case Meas_ZUZ_2D_Module: w = 2 * velocity; break;
    case Meas_ZUZ_2D_Echo: w = 2 * E; break;
    case Meas_ZUZ_3D_Frequency: case Meas_ZUZ_3D_Velocity: case Meas_ZUZ_3D_Module: w = 3 * velocity; break;
    case Meas_ZUZ_3D_Echo: w = 3 * E; break;
    default: return;
  }
  // A result longer than the FIFO still counts as one: the emptying of the
  // FIFO stops at this count, so it is never 0.
  Q.Max_Profile_In_FiFo = static_cast<int32_t>(std::max<int64_t>(4096 / std::max<int64_t>(w + 6, 1), 1));
}

int32_t Profiles_By_Transfer(int32_t emissions) {
  double t = (static_cast<double>(emissions) + Q.Nstb) * Q.Prf_Periode_us + 10;
  return To_Int32(Uti::Trunc<int64_t>(Q.Interog_Periode_ms * 1000.0 / t) + 1);
}

// RynE: profiles per result transfer.
void Compute_DMA_Size() {
  const int32_t md = Q.Measured_Data;
  const int64_t NG = Q.Nb_Gates;
  const int64_t channels = Q.Mpx_Nb_Used_Channels;
  const int64_t total_gates = Q.Mpx_Simultaneous_Total_Gates;
  const bool simultaneous = Mpx_Simultaneous();
  const int64_t dual = Dual_Period_Active() ? 2 : 1;
  int32_t n = Profiles_By_Transfer(Q.Nprf);
  int64_t w = 0;
  const int64_t receivers = Mode_Traits::Traits_Of(md).Receivers;
  if ((md >= Meas_Velocity && md <= Meas_Energy) || md == Meas_Doppler_Frequency || md == Meas_Us_Field ||
      md == Meas_Tgc_Cells || (md >= Meas_Velocity_Time && md <= Meas_Energy_Histo)) {
    w = dual * (simultaneous ? channels * 5 + total_gates : NG + 5);
  } else if (md == Meas_Velocity_Echo || md == Meas_Velocity_Energy) {
    w = dual * (simultaneous ? channels * 5 + 2 * total_gates : 2 * NG + 5);
  } else if (md == Meas_Velocity_Spectrum) {
    n = Profiles_By_Transfer(Q.Nb_Tir_FFT);
    w = int64_t{Q.Nb_Tir_FFT} + 5 + NG;
  } else if (receivers > 0) {
    w = receivers * NG + 5;
  } else {
    n = 1;
  }
  if (w > 0 && int64_t{n} * w > 8192) n = static_cast<int32_t>(8192 / w);
  if (Bit_Words::Trigger_On(Q.Trigger_Mode)) n = std::min(n, Q.Trigger_Nb_Profiles);
  Q.Nb_Pro_DMA = std::max(n, 1);
}

// Older models: latch rate and cell range; the latch runs at a
// quarter of the emitting frequency, an eighth when the cells would not fit.
void Fit_Latch_Rate(double F, const std::function<int32_t()>& last_cell) {
  Q.Small_Tgc_Gate = 1;
  Q.Freq_Latch_Tgc_kHz = F / 4;
  Q.Ifin_Tgc = last_cell();
  if (Q.Ifin_Tgc > Uti::Nb_Tgc_Cells) {
    Q.Small_Tgc_Gate = 0;
    Q.Freq_Latch_Tgc_kHz = F / 8;
    Q.Ifin_Tgc = Q.Ifin_Tgc / 2;
  }
}

void Compute_Tgc_Cells(double T0) {
  const double F = Q.Freq_Emi;
  const double FAD = Q.Freq_AD;
  const double R = Q.Retard_analog_ns;
  if (!RynE() && !ZUZ_MD()) {
    Fit_Latch_Rate(F, [&] {
      return Uti::Round<int32_t>(((static_cast<double>(Q.Nb_Gates) * (Q.Skip_Gate + 1) + Q.Indice_First_Gate) * 1000 /
                                      FAD +
                                  T0 - R / 1000) *
                                 Q.Freq_Latch_Tgc_kHz / 1000) +
             1;
    });
    Q.Idep_Tgc =
        Uti::Trunc<int32_t>(((Q.Indice_First_Gate - 1.0) * 1000 / FAD + T0 - R * 0.001) * Q.Freq_Latch_Tgc_kHz / 1000);
  } else if (!RynE()) {
    const double T0ns = 64971 / F + 490.277 + 1000000 / F;
    Fit_Latch_Rate(F, [&] { return Uti::Trunc<int32_t>((T0ns + Q.MD_T_Vol_Max_ns) * 0.000001 * Q.Freq_Latch_Tgc_kHz) + 2; });
    Q.Idep_Tgc = Uti::Trunc<int32_t>((T0ns + Q.MD_T_Vol_Min_ns) * 0.000001 * Q.Freq_Latch_Tgc_kHz);
  } else {
    Q.Freq_Latch_Tgc_kHz = 25000.0 / 17;
    Q.Idep_Tgc = 1;
    Q.Ifin_Tgc = ZUZ_MD() ? Uti::Trunc<int32_t>(Q.MD_T_Vol_Max_ns * 0.000001 * Q.Freq_Latch_Tgc_kHz) + 2
                          : Uti::Tgc_Gate_To_Tgc_Cell(Q.Nb_Gates);
  }
  Q.Idep_Tgc = std::clamp(Q.Idep_Tgc, 1, Uti::Nb_Tgc_Cells);
  Q.Ifin_Tgc = std::clamp(Q.Ifin_Tgc, Q.Idep_Tgc, Uti::Nb_Tgc_Cells);
  Q.Nb_Tgc_Cells = Q.Ifin_Tgc - Q.Idep_Tgc + 1;
  Q.Tgc_Custom_Nb_Gates = Q.Tgc_Custom_Gate_To - Q.Tgc_Custom_Gate_From + 1;
  Q.Tgc_Custom_Cell_From = Uti::Tgc_Gate_To_Tgc_Cell(Q.Tgc_Custom_Gate_From);
  Q.Tgc_Custom_Cell_To = Uti::Tgc_Gate_To_Tgc_Cell(Q.Tgc_Custom_Gate_To);
}

// Cursors beyond the last gate move onto it.
void Pull_Cursors_In() {
  const TMain_Window_Services& w = Main_Window_Services();
  for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) {
    if (w.Measure_Cursor_Gate(k) > Q.Nb_Gates) {
      w.Move_Measure_Cursor(k, Q.Nb_Gates);
      Q.Cursor_On_Gate[k] = Q.Nb_Gates;
    }
  }
}

}  // namespace

void Compute_Over_All_Gain() {
  int32_t cell = std::clamp(Uti::Tgc_Gate_To_Tgc_Cell(Q.Cursor_On_Gate[1]), 1, Uti::Nb_Tgc_Cells);
  int32_t gain = Q.Tgc_Values[cell - 1] * 80 / 255 - 40;
  if (Q.Gain_ispPAC < Gain_ispPAC_dB.size()) gain += Gain_ispPAC_dB[Q.Gain_ispPAC];
  Q.Over_All_Gain_dB = gain;
}

namespace {

enum class TDerivation { Done, No_Layout };

// The gate layout and everything derived from it; starts again while the
// assisted mode raises the depth.
TDerivation Derive_Layout(double& T0) {
  TPara_Control_Limits& L = Q.Para_Limits;
  for (int raise = 0;; ++raise) {
    if (raise > Max_Depth_Raises) {
      Info::Err_Log(Err_Para_No_Layout, "In Compute_Para: the assisted depth raise does not end");
      return TDerivation::No_Layout;
    }
    const double c = Q.Sound_Speed;
    const double F = Q.Freq_Emi;
    const double FAD = Q.Freq_AD;
    const double R = Q.Retard_analog_ns;
    const double Td = Q.Temps_Mort_Entre_Tir_us;
    const double Tc = Q.Coupling_Time_us;
    // Ranges of the depth, period and spacing controls.
    Q.Resolution_mm_Max = c * (Q.Skip_Gate_Max + 1) / (2 * FAD);
    L.Btn_Depth_Max = std::min(c * 16368 / F, 1500.0);
    L.Btn_Prf_Max = Q.Prf_Periode_Max_us;
    L.Btn_Resolution_mm_Increment = c * Q.Skip_Gate_Inc / (2 * FAD);
    L.Btn_Resolution_mm_Min = c * (Q.Skip_Gate_Min + 1) / (2 * FAD);
    L.Btn_Resolution_mm_Max = Q.Resolution_mm_Max;
    Q.Cos_AngDop = std::cos(Q.Doppler_Angle * pi / 180);
    // Time from the emission to the start of the profile.
    T0 = RynE() ? 0 : 1000 / F + 0.490277 + 64.971 / F;
    // First gate just after the burst and the delays.
    if (!RynE()) {
      Q.Indice_First_Gate_Min =
          To_Int32(Uti::Round<int64_t>((Q.Burst_Length * 1000.0 / F + R * 0.001 + Tc) * FAD) / 1000);
    } else {
      // In 64 bits: a long coupling time saturates the first term.
      Q.Indice_First_Gate_Min = To_Int32(
          Uti::Trunc<int64_t>((R + 1000 * Tc + 5.0 * Q.Div_Freq_Demod * Q.Burst_Length) / (5.0 * Q.Div_Freq_AD)) +
          int64_t{Bit_Words::Get_Field(Q.RynE_Mod_Fct1, 10, 5)} + 1);
    }
    // First-gate depths.
    const int32_t ifg = Q.Indice_First_Gate;
    Q.Indice_First_Gate = Q.Indice_First_Gate_Min;
    Q.Premier_Canal_mm_Min = Depth(1, Q.Skip_Gate);
    Q.Indice_First_Gate = std::max(ifg, Q.Indice_First_Gate_Min);
    Q.Premier_Canal_mm = Depth(1, Q.Skip_Gate);
    L.Btn_Premier_Canal_mm_1_Min = Q.Premier_Canal_mm_Min;
    L.Btn_Premier_Canal_mm_2_Min = Q.Premier_Canal_mm_Min;
    // Depth range.
    const int32_t dmax = std::min(Uti::Trunc<int32_t>(Depth(Q.Nb_Gates_max, Q.Skip_Gate_Max)), 1500);
    if (dmax < Uti::Round<int64_t>(L.Btn_Depth_Max)) L.Btn_Depth_Max = dmax;
    Q.User_Depth = std::min(Q.User_Depth, dmax);
    const int32_t dmin = To_Int32(Uti::Trunc<int64_t>(Depth(4, Q.Skip_Gate_Min)) + 1);
    L.Btn_Depth_Min = dmin;
    Q.User_Depth = std::max(Q.User_Depth, dmin);
    // Velocity and frequency ranges.
    const bool assisted = !Q.Cine_Mode && Q.Assisted_Mode;
    if (assisted)
      Compute_Assisted_Ranges(c, F, R, Td, FAD, Q.Cos_AngDop);
    else
      Compute_Manual_Ranges(c, F, Q.Scale_Angle, Q.Cos_AngDop);
    // Gate layout (a replay and a tour keep theirs).
    if (!Q.Cine_Mode && Q.Current_Demo_Mode == 0) {
      TLayout layout = assisted ? Assisted_Layout(c, R, Td, Tc, T0, FAD) : Manual_Layout();
      if (layout == TLayout::Raise_Depth) continue;
      if (layout == TLayout::No_Fit) return TDerivation::No_Layout;
    }
    const double S1 = Q.Skip_Gate + 1.0;
    const double NG = Q.Nb_Gates;
    // Deepest first gate whose gate window ends within the period.
    L.Btn_Premier_Canal_mm_1_Max = c * ((Q.Tir_Periode_us - Td) * 1000 - NG * S1 * 1000000 / FAD - R) / 2000000;
    // Gate spacing.
    Q.Resolution_ns = Uti::Round<int32_t>(S1 * 1000000 / FAD);
    Q.Resolution_mm = Bit_Words::Fct_Pulse_Echo(Q.QUOR_Fct_Mode) || ZUZ_MD() ? c * S1 / (2 * FAD) : c * S1 / FAD;
    Q.Indice_Last_Gate = To_Int32(int64_t{Q.Nb_Gates} * (Q.Skip_Gate + 1) + Q.Indice_First_Gate);
    // Coding factors.
    const double SA = Q.Scale_Angle;
    Q.Coded_Value_To_Frequency = SA * 1000 / (256 * pi * Q.Prf_Periode_us);
    Q.Cos_AngDop = std::cos(Q.Doppler_Angle * pi / 180);
    Q.Coded_Value_To_Velocity = Q.Coded_Value_To_Frequency * 128 * c / (256 * F * Q.Cos_AngDop);
    if (Dual_Period_Active()) {
      Q.Coded_Value_To_Frequency_Dealiazed = SA * 1000 / (256 * pi * Dealiazed_Difference_us());
      Q.Coded_Value_To_Velocity_Dealiazed = Q.Coded_Value_To_Frequency_Dealiazed * 128 * c / (256 * F * Q.Cos_AngDop);
    }
    return TDerivation::Done;
  }
}

TDerivation Derive() {
  Guard_Inputs();
  // The gate spectrum takes its emissions from the FFT length.
  if (Q.Measured_Data == Meas_Velocity_Spectrum) Q.Nprf = Q.Nb_Tir_FFT;
  // All channels emit with channel 1's emission settings.
  if (RynE() && Bit_Words::Test_Bit(Q.RynE_Mod_Fct1, 5)) {
    Q.Div_Freq_Demod = Q.Channels_Para_Fct[Slot_Div_Freq_Demod];
    Q.Burst_Length = Q.Channels_Para_Fct[Slot_Burst_Length];
    Q.US_Power_Level = Q.Channels_Para_Fct[Slot_US_Power_Level];
    Guard_At_Least(Q.Div_Freq_Demod, 4, Default_Div_Freq_Demod, "Div_Freq_Demod");
  }
  Compute_Approx_TBP();
  if (!Compute_Freq_AD()) return TDerivation::No_Layout;
  Compute_Delays();
  double T0 = 0;
  if (!ZUZ_MD() && Derive_Layout(T0) == TDerivation::No_Layout) return TDerivation::No_Layout;
  if (!Q.Cine_Mode) {
    if (RynE())
      Compute_DMA_Size();
    else
      Compute_Fifo_Size();
  }
  Compute_Tgc_Cells(T0);
  Pull_Cursors_In();
  Compute_Over_All_Gain();
  Q.Cst_Debit_1 = std::sin(Q.Doppler_Angle * pi / 180) * Q.Resolution_mm;
  Q.Cst_Debit_2 = 0.03 * Q.Cst_Debit_1 * Q.Cst_Debit_1 * pi;
  return TDerivation::Done;
}

// The parameters that later steps of the derivation set and earlier steps
// read (the time between profiles from the period and the emissions, the
// first gate's depth from the spacing, ...): a derivation that changed them
// left values derived from the old ones.
auto Derivation_Inputs() {
  return std::tuple{Q.Prf_Periode_us,   Q.Nprf,          Q.Scale_Angle,  Q.Skip_Gate,
                    Q.Nb_Gates,         Q.Indice_First_Gate, Q.User_Depth, Q.User_Velocity,
                    Q.Prf_Periode_us_Dealiazed, Q.Aliasing_Ctrl_1, Q.Freq_Emi, Q.Tir_Periode_us};
}

// The derivation again until it leaves those parameters as it found them:
// every derived value then comes from the parameters in force, and deriving
// once more (a restart with nothing changed) changes nothing.
constexpr int Max_Derivations = 4;

TDerivation Derive_Settled() {
  for (int pass = 1;; ++pass) {
    const auto before = Derivation_Inputs();
    if (Derive() == TDerivation::No_Layout) return TDerivation::No_Layout;
    if (Derivation_Inputs() == before) return TDerivation::Done;
    if (pass == Max_Derivations) {
      Info::Err_Log(Err_Para_No_Layout, "In Compute_Para: the derived parameters do not settle");
      return TDerivation::Done;
    }
  }
}

}  // namespace

void Install_Parameter_Limits() {
  Q.Prf_Periode_Max_us = 100000;
  Q.Skip_Gate_Min = 0;
  Q.Skip_Gate_Max = 119;
  Q.Skip_Gate_Inc = 1;
  Q.Nb_Gates_max = ::Nb_Gates_max;
}

void Read_Default_Parameters_Fct() {
  // Acquisition.
  Q.Mpx_Mode = 65552;  // channel 1 used, first channel 1
  Q.Freq_Emi = Default_Freq_Emi;
  Q.Assisted_Mode = true;
  Q.User_Depth = 50;
  Q.User_Velocity = 30000;
  Q.Quality = Default_Quality;
  Q.Prf_Periode_us = Default_Prf_Periode_us;
  Q.Emission_Enable = 1;
  Q.US_Power_Level = 1;
  Q.Burst_Length = 4;
  Q.Indice_First_Gate = 31;
  Q.Skip_Gate = Default_Skip_Gate;
  Q.Resolution_Auto = true;
  Q.Nb_Gates_Auto = true;
  Q.Nb_Gates = Default_Nb_Gates;
  Q.Nprf = Default_Nprf;
  Q.Scale_Angle = 3141;
  Q.Coeff_IIR = 900;
  Q.Nstb = Default_Nstb;
  Q.Sig_Min = 8;
  Q.Sound_Speed = Default_Sound_Speed;
  Q.Doppler_Angle = Default_Doppler_Angle;
  Q.Module_Scale = 2048;
  Q.Velocity_Offset = 0;
  Q.Tgc_Mode = 2;
  Q.Tgc_Start = 255;
  Q.Tgc_End = 255;
  Q.Small_Tgc_Gate = 0;
  // Model.
  Q.Ryn_Model = Q.Ryn_Model_Connected != 0 ? Q.Ryn_Model_Connected : Q.Ryn_Model_Simul;
  Q.Freq_AD_Info = RynE() ? Default_Freq_AD_Info_RynE : Default_Freq_AD_Info;
  // Mode and display.
  Q.Measured_Data = Meas_Velocity;
  Q.Display_Mode = 0;
  Q.Trigger_Mode = 4;
  Q.Pre_Trigger_Nb_Profiles = 0;
  Q.Filter_Selected = 0;
  Q.Moveaver_Used_Profiles = 20;
  Q.Zero_Rejected = true;
  Q.Show_All_Blocks = true;
  Q.Show_All_Gates = true;
  Q.Retard_analog_ns = 0;
  Q.Trigger_Wait_ms = 0;
  Q.Trigger_Nb_Profiles = 10;
  Q.Trigger_Nb_Sequences = 1;
  Q.Trigger_Record_Counter_Start = 1;
  Q.Mediane_Used_Profiles = 4;
  Q.Mode_Echo = 0;
  Q.Prf_Periode_us_Sweep_Range = 10;
  Q.Prf_Periode_us_Sweep_Time = 1000;
  Q.Nb_Tir_FFT = Default_Nb_Tir_FFT;
  Q.Window_Gate_FFT = 1;
  Q.FT_Time_Scale = 10000;
  Q.Tgc_Custom_Gate_From = 20;
  Q.Tgc_Custom_Gate_To = 40;
  Q.Sound_Speed_Dist = 4500;
  Q.QUOR_Fct_Mode = 1;
  Q.Mpx_Nb_Profiles = 100;
  Q.Pre_Recorded_Nb_Profiles = 0;
  // 2D/3D.
  Q.Tr_Data_Emi_Indice = Release().Default_Tr_Data_Emi_Indice;
  Q.Tr_Data_Rec_Indice = Release().Default_Tr_Data_Rec_Indice;
  Q.MD_Dist_EmiRec = 200;
  Q.MD_Doppler_Angle = 70;
  Q.MD_Vx_Scale = 2000;
  Q.MD_Vy_Scale = 2000;
  Q.MD_Vz_Scale = 2000;
  Q.Tr1_Frequency_Offset = 0;
  Q.Tr2_Frequency_Offset = 0;
  Q.Tr3_Frequency_Offset = 0;
  Q.MD_Scale_Angle_Tr1 = 3141;
  Q.MD_Scale_Angle_Tr2 = 3141;
  Q.MD_Scale_Angle_Tr3 = 3141;
  Q.MD_Module_Scale_Tr1 = 2048;
  Q.MD_Module_Scale_Tr2 = 2048;
  Q.MD_Module_Scale_Tr3 = 2048;
  Q.MD_Depth_From = 2000;
  Q.MD_Simul_Depth_To = 10000;
  Q.MD_Manual_Resol_mm = 1000;
  Q.MD_Quality = 200;
  Q.MD_V_Fac = 150;
  Q.MD_Nb_Skipped_Vectors = 4;
  // IQ, spectrum and cursors.
  Q.Acqui_IQ_Nprf = 8;
  Q.Acqui_IQ_Nb_Gates = 10;
  Q.Acqui_IQ_First_Gate = 20;
  Q.FFT_Scale_Pmax = 10;
  Q.Cursor_On_Gate[1] = 20;
  Q.Cursor_On_Gate[2] = 30;
  Q.Cursor_On_Gate[3] = 40;
  Q.Cursor_On_Gate[4] = 50;
  // 2D/3D simulation.
  Q.MD_Simul_V_From = 3000;
  Q.MD_Simul_V_To = 3000;
  Q.Xsrc = 500;
  Q.Ysrc = 500;
  Q.Zsrc = 60;
  Q.MD_Attenuation_Max_dB = 80;
  Q.Densite_Part = 1000;
  Q.MD_Simul_VField = 0;
  Q.Simul_MD_Omega = 1000;
  Q.MD_Dec_Tr1 = 0;
  Q.MD_Dec_Tr2 = 0;
  Q.MD_Dec_Tr3 = 0;
  // Other.
  Q.Adapt_PRF_Step = 10;
  Q.Ctrl_Flow_Rate = 0;
  Q.Flow_Scale = 10;
  Q.Aliasing_Ctrl_1 = Default_Aliasing_Ctrl_1;
  Q.Aliasing_Ctrl_2 = 0x02320082;
  Q.Skip_Profiles = 0;
  Q.MD_Liquid_Attenuation = 10;
  Q.Simul_IQ_Gate = 50;
  Q.Sound_Speed_wall = Default_Sound_Speed_Wall;
  Q.Length_Wall = 0;
  Q.Sound_Speed_Couplant = Default_Sound_Speed_Couplant;
  Q.Length_Couplant = 0;
  Q.Interog_Periode_ms = 20;
  Q.Div_Freq_Demod = Default_Div_Freq_Demod;
  Q.Div_Freq_AD = Default_Div_Freq_AD;
  Q.RynE_Mod_Fct1 = 0x10A8B508;
  Q.RynE_Tgc_values = 0x0101FFFF;
  Q.Nb_Pro_DMA = 1;
  Q.Histo_Nb_Classes = 32;
}

void Compute_Freq_Emi(int32_t Freq_kHz) {
  if (Freq_kHz <= 0) {
    Info::Err_Log(Err_Para_Unusable_Value, "In Compute_Freq_Emi: frequency " + std::to_string(Freq_kHz) + " ignored");
    return;
  }
  if (!RynE()) {
    Q.Freq_Emi = Freq_kHz;
    return;
  }
  // Nearest multiple of 4 of the divider, a remainder of 2 going up; the
  // divider never falls below 4.
  int32_t d = Uti::Round<int32_t>(200000.0 / Freq_kHz);
  int32_t d4 = d & ~3;
  d = std::max(d - d4 >= 2 ? d4 + 4 : d4, 4);
  Q.Div_Freq_Demod = d;
  Q.Freq_Emi = 200000 / d;
  Q.Freq_Emi_Incr = 200000 / (d + 4) - Q.Freq_Emi;
}

void Compute_Para() {
  Guard_Limits();
  for (int attempt = 1;; ++attempt) {
    if (Derive_Settled() == TDerivation::Done) {
      // A record must fit its 16-bit length field, or nothing may be sized from it.
      const int64_t L = Result_Block::Layout_Of(Result_Block::Current_Setup()).Record_Length();
      if (L <= Result_Block::Max_Record_Length) return;
      Info::Err_Log(Err_Para_No_Layout, "In Compute_Para: a profile record of " + std::to_string(L) +
                                            " bytes does not fit its length field");
    }
    if (attempt > 1) {
      // The factory defaults fit every model; should they not, the values
      // stay as they are rather than loop.
      Info::Err_Log(Err_Para_No_Layout, "In Compute_Para: no layout with the default parameters");
      return;
    }
    Info::Err_Log(Err_Para_No_Layout, "In Compute_Para: no layout fits, default parameters recalled");
    Info::Show_Info("Unable to define a set of parameters", " The default parameters will be recalled", "", "",
                    "Continue");
    Read_Default_Parameters_Fct();
  }
}

int32_t Compute_Best_PRF() {
  const double r = std::min(std::max(Q.Prf_Depth_us, 64) / static_cast<double>(std::max(Q.Prf_Velocity_us, 1)), 1.0);
  int32_t q_hi, q_mid, q_lo;
  if (r < 0.5) {
    q_hi = 750;
    q_mid = 500;
    q_lo = Uti::Round<int32_t>(1000 * r);
  } else {
    q_hi = 625 + Uti::Round<int32_t>((1 - r) * 250);
    q_mid = q_lo = 625 - Uti::Round<int32_t>((1 - r) * 250);
  }
  const int32_t q = Q.Quality;
  const double pv = Q.Prf_Velocity_us;
  auto apply = [](int32_t prf, int32_t scale, int32_t nprf) {
    if (!Q.Force_Prf) Q.Prf_Periode_us = prf;
    Q.Scale_Angle = scale;
    Q.Nprf = nprf;
  };
  if (q > q_hi) {
    apply(Q.Prf_Velocity_us, 3141, (q - q_hi) * 362 / (1000 - q_hi) + 150);
    return Color_Green;
  }
  if (q > q_mid) {
    const double u = r + (1 - r) * (q - q_mid) / (q_hi - q_mid);
    apply(Uti::Round<int32_t>(pv * u), Uti::Round<int32_t>(3141 * u), 150);
    return Color_Blue;
  }
  if (q > q_lo) {
    const double u = r + (0.5 - r) * (q - q_lo) / (q_mid - q_lo);
    apply(Uti::Round<int32_t>(pv * u), Uti::Round<int32_t>(3141 * u), q * 142 / q_mid + 8);
    return Color_Yellow;
  }
  apply(Uti::Round<int32_t>(pv * r), Uti::Round<int32_t>(3141 * r), q * 142 / q_mid + 8);
  return Color_Red;
}

namespace {
// Time window of the assisted mode for the gates, ns, and the gates of a
// spacing that fit in it.
double Gate_Window_ns() {
  return (Q.Prf_Depth_us - Q.Temps_Mort_Entre_Tir_us) * 1000 - Q.Indice_First_Gate * 1000000.0 / Q.Freq_AD;
}
int32_t Gates_Fitting(double W, int32_t s) { return Uti::Trunc<int32_t>(W * Q.Freq_AD / ((s + 1.0) * 1000000)); }
int32_t Spacing_For(double W, int32_t ng) { return Uti::Trunc<int32_t>(W * Q.Freq_AD / (ng * 1000000.0)) - 1; }
}  // namespace

void Check_Forced_Resolution_In_Assisted_Mode() {
  if (!(Q.Freq_AD > 0)) return;
  const double W = Gate_Window_ns();
  Q.Skip_Gate = std::max(Q.Skip_Gate, 0);
  int32_t ng = Gates_Fitting(W, Q.Skip_Gate);
  if (ng < 4) {
    ng = 4;
    int32_t s = Spacing_For(W, ng);
    while (s > Q.Skip_Gate_Max && ng < Q.Nb_Gates_max) s = Spacing_For(W, ++ng);
    Q.Skip_Gate = s;
  }
  if (ng > Q.Nb_Gates_max) {
    ng = Q.Nb_Gates_max;
    int32_t s = Spacing_For(W, ng);
    while (s < Q.Skip_Gate_Min && ng > 4) s = Spacing_For(W, --ng);
    Q.Skip_Gate = s;
  }
  // A window too short even for 4 gates at the smallest spacing keeps that
  // spacing: a negative one would divide by zero later.
  Q.Skip_Gate = std::clamp(Q.Skip_Gate, Q.Skip_Gate_Min, Q.Skip_Gate_Max);
  Q.Nb_Gates = ng;
}

void Check_Forced_Nb_Gates_In_Assisted_Mode() {
  if (!(Q.Freq_AD > 0)) return;
  const double W = Gate_Window_ns();
  Q.Nb_Gates = std::clamp(Q.Nb_Gates, 4, Q.Nb_Gates_max);
  Q.Skip_Gate = Spacing_For(W, Q.Nb_Gates);
  if (Q.Skip_Gate < Q.Skip_Gate_Min) {
    Q.Skip_Gate = Q.Skip_Gate_Min;
    Q.Nb_Gates = Gates_Fitting(W, Q.Skip_Gate);
  }
  if (Q.Skip_Gate > Q.Skip_Gate_Max) {
    Q.Skip_Gate = Q.Skip_Gate_Max;
    Q.Nb_Gates = Gates_Fitting(W, Q.Skip_Gate);
  }
  // The rest of the program relies on 4 to Nb_Gates_max gates.
  Q.Nb_Gates = std::clamp(Q.Nb_Gates, 4, Q.Nb_Gates_max);
}


// ---- Channel parameter vectors ----------------------------------------------------

namespace {

// One slot of the channel vector: an Integer or a Boolean global (the byte,
// the real and the cursor gates are packed apart).
struct TSlot {
  int32_t Slot;
  int32_t TQuor_Data::*Int;
  bool TQuor_Data::*Bool;
  bool Read_Back;
};
constexpr TSlot I(int32_t slot, int32_t TQuor_Data::*global, bool read_back = true) {
  return {slot, global, nullptr, read_back};
}
constexpr TSlot B(int32_t slot, bool TQuor_Data::*global) { return {slot, nullptr, global, true}; }

constexpr int32_t Slot_Gain_ispPAC = 28;
constexpr int32_t Slot_Over_All_Gain = 93;
constexpr int32_t Slot_Freq_Latch_Tgc = 40;
constexpr int32_t Slot_RynE_Mod_Fct1 = 121;
constexpr int32_t Slot_Cursor_On_Gate_1 = 94;
constexpr int32_t Slot_No_Flt_ispPAC = 27;
constexpr int32_t Slot_Nb_Profiles_Max_In_Block = 33;
constexpr int32_t Slot_Trigger_Mode = 34;
constexpr int32_t Slot_Pre_Trigger_Nb_Profiles = 35;
constexpr int32_t Slot_Trigger_Wait_ms = 47;
constexpr int32_t Slot_Mpx_Mode = 52;
constexpr int32_t Slot_Mpx_Nb_Sequences = 53;
constexpr int32_t Slot_Current_Channel = 83;

const TSlot Slots[] = {
    I(0, &TQuor_Data::Freq_Emi), B(1, &TQuor_Data::Assisted_Mode), I(2, &TQuor_Data::User_Depth),
    I(3, &TQuor_Data::User_Velocity), I(4, &TQuor_Data::Quality), I(5, &TQuor_Data::Prf_Periode_us),
    I(6, &TQuor_Data::Emission_Enable), I(7, &TQuor_Data::US_Power_Level), I(8, &TQuor_Data::Burst_Length),
    I(9, &TQuor_Data::Indice_First_Gate), I(10, &TQuor_Data::Skip_Gate), B(11, &TQuor_Data::Resolution_Auto),
    B(12, &TQuor_Data::Nb_Gates_Auto), I(13, &TQuor_Data::Nb_Gates), I(14, &TQuor_Data::Nprf),
    I(15, &TQuor_Data::Scale_Angle), I(16, &TQuor_Data::Coeff_IIR), I(17, &TQuor_Data::Nstb),
    I(18, &TQuor_Data::Sig_Min), I(19, &TQuor_Data::Sound_Speed), I(20, &TQuor_Data::Doppler_Angle),
    I(21, &TQuor_Data::Module_Scale), I(22, &TQuor_Data::Velocity_Offset), I(23, &TQuor_Data::Tgc_Mode),
    I(24, &TQuor_Data::Tgc_Start), I(25, &TQuor_Data::Tgc_End), I(26, &TQuor_Data::Small_Tgc_Gate),
    I(27, &TQuor_Data::No_Flt_ispPAC), I(29, &TQuor_Data::Freq_AD_Info), I(30, &TQuor_Data::FFT_Scale_Pmax),
    I(31, &TQuor_Data::Measured_Data), I(32, &TQuor_Data::Display_Mode),
    I(33, &TQuor_Data::Nb_Profiles_Max_In_Block, false), I(34, &TQuor_Data::Trigger_Mode, false),
    I(35, &TQuor_Data::Pre_Trigger_Nb_Profiles, false), I(36, &TQuor_Data::Filter_Selected),
    I(37, &TQuor_Data::Moveaver_Used_Profiles), B(38, &TQuor_Data::Zero_Rejected),
    I(39, &TQuor_Data::Pre_Recorded_Nb_Profiles), I(41, &TQuor_Data::Tgc_Custom_Gate_From),
    I(42, &TQuor_Data::Tgc_Custom_Gate_To), I(43, &TQuor_Data::QUOR_Fct_Mode), B(44, &TQuor_Data::Show_All_Blocks),
    B(45, &TQuor_Data::Show_All_Gates), I(46, &TQuor_Data::Retard_analog_ns),
    I(47, &TQuor_Data::Trigger_Wait_ms, false), I(48, &TQuor_Data::Trigger_Nb_Profiles),
    I(49, &TQuor_Data::Trigger_Nb_Sequences), I(50, &TQuor_Data::Trigger_Record_Counter_Start),
    I(51, &TQuor_Data::Mpx_Nb_Profiles), I(52, &TQuor_Data::Mpx_Mode, false),
    I(53, &TQuor_Data::Mpx_Nb_Sequences, false), I(54, &TQuor_Data::Mediane_Used_Profiles),
    I(55, &TQuor_Data::Mode_Echo), I(56, &TQuor_Data::Prf_Periode_us_Sweep_Range),
    I(57, &TQuor_Data::Prf_Periode_us_Sweep_Time), I(58, &TQuor_Data::Nb_Tir_FFT),
    I(59, &TQuor_Data::Window_Gate_FFT), I(60, &TQuor_Data::Nb_Pro_DMA, false), I(61, &TQuor_Data::FT_Time_Scale),
    I(62, &TQuor_Data::Sound_Speed_Dist), I(63, &TQuor_Data::Tr_Data_Emi_Indice),
    I(64, &TQuor_Data::Tr_Data_Rec_Indice), I(65, &TQuor_Data::MD_Dist_EmiRec), I(66, &TQuor_Data::MD_Doppler_Angle),
    I(67, &TQuor_Data::MD_Vx_Scale), I(68, &TQuor_Data::MD_Vy_Scale), I(69, &TQuor_Data::MD_Vz_Scale),
    I(70, &TQuor_Data::Tr1_Frequency_Offset), I(71, &TQuor_Data::Tr2_Frequency_Offset),
    I(72, &TQuor_Data::Tr3_Frequency_Offset), I(73, &TQuor_Data::MD_Scale_Angle_Tr1),
    I(74, &TQuor_Data::MD_Scale_Angle_Tr2), I(75, &TQuor_Data::MD_Scale_Angle_Tr3),
    I(76, &TQuor_Data::MD_Module_Scale_Tr1), I(77, &TQuor_Data::MD_Module_Scale_Tr2),
    I(78, &TQuor_Data::MD_Module_Scale_Tr3), I(79, &TQuor_Data::MD_Depth_From), I(80, &TQuor_Data::MD_Simul_Depth_To),
    I(81, &TQuor_Data::MD_Manual_Resol_mm), I(82, &TQuor_Data::MD_Quality),
    I(83, &TQuor_Data::Current_Channel, false), I(84, &TQuor_Data::Skip_Profiles), I(85, &TQuor_Data::MD_V_Fac),
    I(86, &TQuor_Data::MD_Liquid_Attenuation), I(87, &TQuor_Data::Simul_IQ_Gate),
    I(88, &TQuor_Data::Interog_Periode_ms), I(89, &TQuor_Data::MD_Nb_Skipped_Vectors),
    I(90, &TQuor_Data::Acqui_IQ_Nprf), I(91, &TQuor_Data::Acqui_IQ_Nb_Gates), I(92, &TQuor_Data::Acqui_IQ_First_Gate),
    I(Slot_Over_All_Gain, &TQuor_Data::Over_All_Gain_dB), I(98, &TQuor_Data::MD_Simul_V_From),
    I(99, &TQuor_Data::MD_Simul_V_To),
    I(100, &TQuor_Data::Xsrc), I(101, &TQuor_Data::Ysrc), I(102, &TQuor_Data::Zsrc),
    I(103, &TQuor_Data::MD_Attenuation_Max_dB), I(104, &TQuor_Data::Densite_Part),
    I(105, &TQuor_Data::MD_Simul_VField), I(106, &TQuor_Data::Simul_MD_Omega), I(107, &TQuor_Data::MD_Dec_Tr1),
    I(108, &TQuor_Data::MD_Dec_Tr2), I(109, &TQuor_Data::MD_Dec_Tr3), I(110, &TQuor_Data::Adapt_PRF_Step),
    I(111, &TQuor_Data::Ctrl_Flow_Rate), I(112, &TQuor_Data::Flow_Scale), I(113, &TQuor_Data::Aliasing_Ctrl_1),
    I(114, &TQuor_Data::Aliasing_Ctrl_2), I(115, &TQuor_Data::Sound_Speed_wall), I(116, &TQuor_Data::Length_Wall),
    I(117, &TQuor_Data::Sound_Speed_Couplant), I(118, &TQuor_Data::Length_Couplant),
    I(119, &TQuor_Data::Div_Freq_Demod), I(120, &TQuor_Data::Div_Freq_AD), I(121, &TQuor_Data::RynE_Mod_Fct1),
    I(122, &TQuor_Data::RynE_Tgc_values), I(123, &TQuor_Data::Histo_Nb_Classes),
};

// The valid range of every slot that sizes a buffer, divides, loops, indexes
// a table or scales a display, and the safe value (the factory default) a
// loaded value outside it takes. The bounds are those of the controls that
// set the values, widened where the program itself goes further; the
// counts that size the profile memory are bounded by the memory the
// reservation finds.
constexpr int32_t Big = 100000000;
constexpr TSlot_Range Ranges[] = {
    {0, "Freq_Emi", 0, 100000, 4000},  // 0: the corrupted-setting mark the start-up reports
    {2, "User_Depth", 1, 100000, 50},
    {3, "User_Velocity", 1, Big, 30000},
    {4, "Quality", 0, 1000, 600},
    {5, "Prf_Periode_us", 1, 100000, 200},
    {6, "Emission_Enable", 0, 1, 1},
    {7, "US_Power_Level", 0, 3, 1},
    {8, "Burst_Length", 1, 1000, 4},
    {9, "Indice_First_Gate", 0, 65535, 31},
    {10, "Skip_Gate", 0, 119, 0},
    {13, "Nb_Gates", 4, Nb_Gates_max, 100},
    {14, "Nprf", 1, 1024, 100},
    {15, "Scale_Angle", 1, 3141, 3141},
    {16, "Coeff_IIR", 0, 1000, 900},
    {17, "Nstb", 0, 1024, 16},
    {18, "Sig_Min", 0, Big, 8},
    {19, "Sound_Speed", 1, 20000, 1500},
    {20, "Doppler_Angle", -89, 89, 0},
    {21, "Module_Scale", 1, 65536, 2048},
    {22, "Velocity_Offset", -128, 128, 0},
    {23, "Tgc_Mode", 0, 3, 2},
    {24, "Tgc_Start", 0, 255, 255},
    {25, "Tgc_End", 0, 255, 255},
    {26, "Small_Tgc_Gate", 0, 1, 0},
    {27, "No_Flt_ispPAC", 0, 5, 3},
    {30, "FFT_Scale_Pmax", -30, 10, 10},
    {31, "Measured_Data", 0, 63, 0, false, true},
    {36, "Filter_Selected", 0, 2, 0},
    {37, "Moveaver_Used_Profiles", 1, 1000, 20},
    {39, "Pre_Recorded_Nb_Profiles", 0, Big, 0},
    {41, "Tgc_Custom_Gate_From", 1, Nb_Gates_max, 20},
    {42, "Tgc_Custom_Gate_To", 1, Nb_Gates_max, 40},
    {46, "Retard_analog_ns", 0, 1000000, 0},
    {48, "Trigger_Nb_Profiles", 1, Big, 10},
    {49, "Trigger_Nb_Sequences", 1, 65535, 1},
    {50, "Trigger_Record_Counter_Start", -1, Big, 1},  // -1: no numbering
    {51, "Mpx_Nb_Profiles", 1, Big, 100},
    {54, "Mediane_Used_Profiles", 1, 32, 4},
    {56, "Prf_Periode_us_Sweep_Range", 0, 100000, 10},
    {57, "Prf_Periode_us_Sweep_Time", 0, Big, 1000},
    {58, "Nb_Tir_FFT", 64, 512, 256, true},
    {59, "Window_Gate_FFT", 0, 1, 1},
    {61, "FT_Time_Scale", 1, Big, 10000},
    {62, "Sound_Speed_Dist", 0, Big, 4500},
    {63, "Tr_Data_Emi_Indice", 0, 255, 4},
    {64, "Tr_Data_Rec_Indice", 0, 255, 7},
    {65, "MD_Dist_EmiRec", 0, 100000, 200},
    {66, "MD_Doppler_Angle", -89, 89, 70},
    {67, "MD_Vx_Scale", 1, Big, 2000},
    {68, "MD_Vy_Scale", 1, Big, 2000},
    {69, "MD_Vz_Scale", 1, Big, 2000},
    {70, "Tr1_Frequency_Offset", -128, 128, 0},
    {71, "Tr2_Frequency_Offset", -128, 128, 0},
    {72, "Tr3_Frequency_Offset", -128, 128, 0},
    {73, "MD_Scale_Angle_Tr1", 1, 3141, 3141},
    {74, "MD_Scale_Angle_Tr2", 1, 3141, 3141},
    {75, "MD_Scale_Angle_Tr3", 1, 3141, 3141},
    {76, "MD_Module_Scale_Tr1", 1, 65536, 2048},
    {77, "MD_Module_Scale_Tr2", 1, 65536, 2048},
    {78, "MD_Module_Scale_Tr3", 1, 65536, 2048},
    {79, "MD_Depth_From", 0, Big, 2000},
    {80, "MD_Simul_Depth_To", 0, Big, 10000},
    {81, "MD_Manual_Resol_mm", 1, Big, 1000},
    {82, "MD_Quality", 0, 1000, 200},
    {85, "MD_V_Fac", 1, 100000, 150},
    {86, "MD_Liquid_Attenuation", 0, 100000, 10},
    {87, "Simul_IQ_Gate", 1, Nb_Gates_max, 50},
    {88, "Interog_Periode_ms", 1, 100000, 20},
    {89, "MD_Nb_Skipped_Vectors", 0, Nb_Gates_max, 4},
    {90, "Acqui_IQ_Nprf", 1, Nb_IQ_Acqui_Max, 8},
    {91, "Acqui_IQ_Nb_Gates", 1, Nb_Gates_max, 10},
    {92, "Acqui_IQ_First_Gate", 1, Nb_Gates_max, 20},
    {94, "Cursor_On_Gate[1]", 1, Nb_Gates_max, 20},
    {95, "Cursor_On_Gate[2]", 1, Nb_Gates_max, 30},
    {96, "Cursor_On_Gate[3]", 1, Nb_Gates_max, 40},
    {97, "Cursor_On_Gate[4]", 1, Nb_Gates_max, 50},
    {98, "MD_Simul_V_From", -Big, Big, 3000},
    {99, "MD_Simul_V_To", -Big, Big, 3000},
    {100, "Xsrc", -Big, Big, 500},
    {101, "Ysrc", -Big, Big, 500},
    {102, "Zsrc", -Big, Big, 60},
    {103, "MD_Attenuation_Max_dB", 0, 1000, 80},
    {104, "Densite_Part", 0, Big, 1000},
    {105, "MD_Simul_VField", 0, 255, 0},
    {106, "Simul_MD_Omega", -Big, Big, 1000},
    {107, "MD_Dec_Tr1", -100000, 100000, 0},
    {108, "MD_Dec_Tr2", -100000, 100000, 0},
    {109, "MD_Dec_Tr3", -100000, 100000, 0},
    {110, "Adapt_PRF_Step", 0, 100000, 10},
    {112, "Flow_Scale", 1, Big, 10},
    {115, "Sound_Speed_wall", 100, 20000, 1500},
    {116, "Length_Wall", 0, 100000, 0},
    {117, "Sound_Speed_Couplant", 100, 20000, 1500},
    {118, "Length_Couplant", 0, 100000, 0},
    {119, "Div_Freq_Demod", 4, 65535, 100},
    {120, "Div_Freq_AD", 1, 255, 34},
    {123, "Histo_Nb_Classes", 4, Histo_Nb_Classes_Max, 32},
};

// The emissions of an IQ record go past the profile modes' range: its
// samples, gates x emissions, are held to Nb_IQ_Acqui_Max by the raw-data panel.
constexpr int32_t Slot_Nprf = 14;
constexpr int32_t Slot_Measured_Data = 31;
bool IQ_Emissions(const TSlot_Range& Range, int32_t Value, int32_t Measured_Data) {
  return Range.Slot == Slot_Nprf && Measured_Data == Meas_IQ_Acquisition && Value >= 1 && Value <= Nb_IQ_Acqui_Max;
}

void Guard_Globals_In_Range(std::initializer_list<int32_t> Slot_Numbers) {
  for (int32_t slot : Slot_Numbers) {
    const auto range =
        std::find_if(std::begin(Ranges), std::end(Ranges), [&](const TSlot_Range& r) { return r.Slot == slot; });
    const auto global = std::find_if(std::begin(Slots), std::end(Slots), [&](const TSlot& t) { return t.Slot == slot; });
    if (range == std::end(Ranges) || global == std::end(Slots) || global->Int == nullptr) continue;
    int32_t& value = Q.*(global->Int);
    if (!In_Range(*range, value) && !IQ_Emissions(*range, value, Q.Measured_Data))
      Replace_By_Default(value, range->Safe, range->Name);
  }
}

// IQ display scale for bits 25-26 of RynE_Mod_Fct1.
constexpr std::array<int32_t, 4> IQ_Scales = {50, 100, 500, 2000};

// First index of vector n in a table, or -1 (with a log line) when the vector
// does not lie within it.
int64_t Vector_Start(std::size_t table_size, int32_t n, const char* routine) {
  const int64_t start = (int64_t{n} - 1) * Nb_Para_Slots;
  if (n < 1 || start + Nb_Para_Slots > static_cast<int64_t>(table_size)) {
    Info::Err_Log(Err_Para_Bad_Vector, std::string("In ") + routine + ": channel " + std::to_string(n) +
                                           " outside a table of " + std::to_string(table_size) + " integers");
    return -1;
  }
  return start;
}

bool Channel_Ok(int32_t n, const char* routine) {
  if (n >= 1 && n <= Nb_Channels) return true;
  Info::Err_Log(Err_Para_Bad_Vector, std::string("In ") + routine + ": channel " + std::to_string(n) + " refused");
  return false;
}

std::span<int32_t> Table(os::Arr<int32_t, 0, 2559>& a) { return {a.data(), a.size()}; }

uint8_t* Tgc_Of_Channel(os::Arr<uint8_t, 0, 20479>& tgc, int32_t n) {
  return tgc.data() + (n - 1) * Nb_Tgc_Bytes_By_Channel;
}

int32_t Slot_Of(int32_t n, int32_t slot) {
  return Channel_Ok(n, "Read_Para") ? Q.Channels_Para_Fct[(n - 1) * Nb_Para_Slots + slot] : 0;
}
void Set_Slot(int32_t n, int32_t slot, int32_t value) {
  if (Channel_Ok(n, "Write_Para")) Q.Channels_Para_Fct[(n - 1) * Nb_Para_Slots + slot] = value;
}

}  // namespace

void Write_Para_Fct(std::span<int32_t> table, int32_t n) {
  const int64_t start = Vector_Start(table.size(), n, "Write_Para_Fct");
  if (start < 0) return;
  std::span<int32_t> v = table.subspan(static_cast<std::size_t>(start), Nb_Para_Slots);
  std::fill(v.begin(), v.end(), 0);
  for (const TSlot& s : Slots) v[s.Slot] = s.Int ? Q.*s.Int : (Q.*s.Bool ? 1 : 0);
  v[Slot_Gain_ispPAC] = Q.Gain_ispPAC;
  v[Slot_Freq_Latch_Tgc] = Uti::Round<int32_t>(Q.Freq_Latch_Tgc_kHz * 1000);
  for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) v[Slot_Cursor_On_Gate_1 + k - 1] = Q.Cursor_On_Gate[k];
}

std::span<const TSlot_Range> Slot_Ranges() { return Ranges; }

bool In_Range(const TSlot_Range& Range, int32_t Value) {
  if (Value < Range.Min || Value > Range.Max) return false;
  if (Range.Power_Of_Two && !std::has_single_bit(static_cast<uint32_t>(Value))) return false;
  if (Range.Mode_Code && Mode_Traits::Traits_Of(Value).Record == Mode_Traits::TRecord_Kind::None) return false;
  return true;
}

bool Guard_Para_Vector(std::span<int32_t> v, const std::string& Where, int32_t Channel,
                       std::vector<std::string>& Repaired) {
  if (v.size() < static_cast<std::size_t>(Nb_Para_Slots)) return false;
  bool any = false;
  for (const TSlot_Range& r : Ranges) {
    int32_t& value = v[static_cast<std::size_t>(r.Slot)];
    if (In_Range(r, value) || IQ_Emissions(r, value, v[Slot_Measured_Data])) continue;
    Info::Err_Log(Err_Para_Unusable_Value, "In " + Where + ": channel " + std::to_string(Channel) + " slot " +
                                               std::to_string(r.Slot) + " " + r.Name + " = " + std::to_string(value) +
                                               " outside " + std::to_string(r.Min) + ".." + std::to_string(r.Max) +
                                               ", replaced by " + std::to_string(r.Safe));
    value = r.Safe;
    any = true;
    if (std::find(Repaired.begin(), Repaired.end(), r.Name) == Repaired.end()) Repaired.emplace_back(r.Name);
  }
  return any;
}

void Tell_Repaired(const std::string& What, const std::vector<std::string>& Repaired) {
  if (Repaired.empty()) return;
  // Every name: the message panel wraps a long line.
  std::string names;
  for (const std::string& r : Repaired) names += (names.empty() ? "" : ", ") + r;
  Info::Show_Info("WARNING", "Values out of range repaired in " + What, names, "", "Continue");
}

void Read_Para_Fct(std::span<const int32_t> table, int32_t n) {
  const int64_t start = Vector_Start(table.size(), n, "Read_Para_Fct");
  if (start < 0) return;
  // A loaded value never reaches the derivations unchecked.
  std::array<int32_t, Nb_Para_Slots> checked{};
  std::copy_n(table.begin() + start, Nb_Para_Slots, checked.begin());
  std::vector<std::string> repaired;
  Guard_Para_Vector(checked, "Read_Para_Fct", n, repaired);
  const std::span<const int32_t> v(checked);
  for (const TSlot& s : Slots) {
    if (!s.Read_Back) continue;
    if (s.Int)
      Q.*s.Int = v[s.Slot];
    else
      Q.*s.Bool = v[s.Slot] != 0;
  }
  Q.Gain_ispPAC = static_cast<uint8_t>(v[Slot_Gain_ispPAC] & 0xFF);
  for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) Q.Cursor_On_Gate[k] = v[Slot_Cursor_On_Gate_1 + k - 1];
  Q.IQ_Scale = v[Slot_Measured_Data] == Meas_IQ_Acquisition
                   ? IQ_Acquisition_Scale
                   : IQ_Scales[Bit_Words::Get_Field(v[Slot_RynE_Mod_Fct1], 25, 2)];
}

void Write_Para_Fct_And_Tgc(int32_t n) {
  if (!Channel_Ok(n, "Write_Para_Fct_And_Tgc")) return;
  Write_Para_Fct(Table(Q.Channels_Para_Fct), n);
  std::memcpy(Tgc_Of_Channel(Q.Channels_Tgc, n), Q.Tgc_Values.data(), Nb_Tgc_Bytes_By_Channel);
}

void Read_Para_Fct_And_Tgc(int32_t n) {
  if (!Channel_Ok(n, "Read_Para_Fct_And_Tgc")) return;
  Read_Para_Fct(Table(Q.Channels_Para_Fct), n);
  std::memcpy(Q.Tgc_Values.data(), Tgc_Of_Channel(Q.Channels_Tgc, n), Nb_Tgc_Bytes_By_Channel);
}

void Save_Para_Fct_And_Tgc(int32_t n) {
  if (!Channel_Ok(n, "Save_Para_Fct_And_Tgc")) return;
  Write_Para_Fct(Table(Q.Channels_Para_Fct_Saved), n);
  const uint8_t* source = RynE() ? Tgc_Of_Channel(Q.Channels_Tgc, n) : Q.Tgc_Values.data();
  std::memcpy(Tgc_Of_Channel(Q.Channels_Tgc_Saved, n), source, Nb_Tgc_Bytes_By_Channel);
}

void Recall_Para_Fct_And_Tgc(int32_t n) {
  if (!Channel_Ok(n, "Recall_Para_Fct_And_Tgc")) return;
  Read_Para_Fct(Table(Q.Channels_Para_Fct_Saved), n);
  uint8_t* target = RynE() ? Tgc_Of_Channel(Q.Channels_Tgc, n) : Q.Tgc_Values.data();
  std::memcpy(target, Tgc_Of_Channel(Q.Channels_Tgc_Saved, n), Nb_Tgc_Bytes_By_Channel);
}

int32_t Read_Para_No_Flt_ispPAC(int32_t n) { return Slot_Of(n, Slot_No_Flt_ispPAC); }
int32_t Read_Para_Gain_ispPAC(int32_t n) { return Slot_Of(n, Slot_Gain_ispPAC); }
int32_t Read_Para_Nb_Profiles_Max_In_Block(int32_t n) { return Slot_Of(n, Slot_Nb_Profiles_Max_In_Block); }
void Write_Para_Nb_Profiles_Max_In_Block(int32_t n) {
  Set_Slot(n, Slot_Nb_Profiles_Max_In_Block, Q.Nb_Profiles_Max_In_Block);
}
int32_t Read_Para_Trigger_Mode(int32_t n) { return Slot_Of(n, Slot_Trigger_Mode); }
void Write_Para_Trigger_Mode(int32_t n) { Set_Slot(n, Slot_Trigger_Mode, Q.Trigger_Mode); }
int32_t Read_Para_Pre_Trigger_Nb_Profiles(int32_t n) { return Slot_Of(n, Slot_Pre_Trigger_Nb_Profiles); }
void Write_Para_Pre_Trigger_Nb_Profiles(int32_t n) {
  Set_Slot(n, Slot_Pre_Trigger_Nb_Profiles, Q.Pre_Trigger_Nb_Profiles);
}
int32_t Read_Para_Trigger_Wait_ms(int32_t n) { return Slot_Of(n, Slot_Trigger_Wait_ms); }
void Write_Para_Trigger_Wait_ms(int32_t n) { Set_Slot(n, Slot_Trigger_Wait_ms, Q.Trigger_Wait_ms); }
int32_t Read_Para_Mpx_Mode(int32_t n) { return Slot_Of(n, Slot_Mpx_Mode); }
void Write_Para_Mpx_Mode(int32_t n) { Set_Slot(n, Slot_Mpx_Mode, Q.Mpx_Mode); }
int32_t Read_Para_Mpx_Nb_sequences(int32_t n) { return Slot_Of(n, Slot_Mpx_Nb_Sequences); }
void Write_Para_Mpx_Nb_sequences(int32_t n) { Set_Slot(n, Slot_Mpx_Nb_Sequences, Q.Mpx_Nb_Sequences); }
int32_t Read_Para_Current_Channel(int32_t n) { return Slot_Of(n, Slot_Current_Channel); }
void Write_Para_Current_Channel(int32_t n) { Set_Slot(n, Slot_Current_Channel, Q.Current_Channel); }

int32_t Check_Para_Change() {
  std::array<int32_t, Nb_Para_Slots> current{};
  Write_Para_Fct(current, 1);
  const int32_t n = Q.Current_Channel;
  if (!Channel_Ok(n, "Check_Para_Change")) return 0;
  const int32_t* stored = Q.Channels_Para_Fct.data() + (n - 1) * Nb_Para_Slots;
  if (std::equal(current.begin(), current.end(), stored)) return 0;
  Q.Exit_Panel = 0;
  if (Q.No_Block > 1) {
    int32_t answer =
        Info::Show_Info("WARNING", "All data profils contained in the memory will be",
                        "erased if the changes are accpeted", "Cancel", "Accept", Info::TOn_Escape::Cancel);
    return answer == 0 ? 0 : answer + 2;
  }
  // "No" drops the edits and "Yes" applies them: Escape answers neither.
  int32_t answer = Info::Show_Info("WARNING", "Some parameters have been changes",
                                   "Would you like to keep these changes?", "No", "Yes", Info::TOn_Escape::Nothing);
  if (answer != 1) return 2;
  Write_Para_Fct(Table(Q.Channels_Para_Fct), n);
  return 1;
}


// ---- Saved settings and the state stack ----------------------------------------------

namespace {

constexpr int32_t Max_Saved_States = 10;

// The comments of the ten settings at each push, so that a pop gives them
// back unchanged (a state record has room for one comment only).
struct TStack_Comments {
  os::Arr<os::Arr<TShort_String<255>, 1, Nb_Para_Settings>, 1, Max_Saved_States + 1> Comments;
};
TStack_Comments g_stack;


constexpr std::array<TFloating_Panel, 5> All_Panels = {
    TFloating_Panel::Pnl_Recorder, TFloating_Panel::Pnl_Cinema_Setup, TFloating_Panel::Pnl_Cursors_Values,
    TFloating_Panel::Pnl_Flow_Parameters, TFloating_Panel::Pnl_Histo_Parameters};
// The panels a saved state keeps (not the replay panel).
constexpr std::array<TFloating_Panel, 4> State_Panels = {
    TFloating_Panel::Pnl_Recorder, TFloating_Panel::Pnl_Cursors_Values, TFloating_Panel::Pnl_Flow_Parameters,
    TFloating_Panel::Pnl_Histo_Parameters};

void Move_Floating_Panel(TFloating_Panel panel, TPanel_Position p) { Main_Window_Services().Move_Floating_Panel(panel, p); }
TPanel_Position Floating_Panel_Position(TFloating_Panel panel) {
  return Main_Window_Services().Floating_Panel_Position(panel);
}

// Where each panel's position lies in a setting record.
TPanel_Position Stored_Position(const TPara_Setting& s, TFloating_Panel panel) {
  switch (panel) {
    case TFloating_Panel::Pnl_Recorder: return {s.Pnl_Recorder_Top, s.Pnl_Recorder_Left};
    case TFloating_Panel::Pnl_Cinema_Setup: return {s.Pnl_Cinema_Setup_Top, s.Pnl_Cinema_Setup_Left};
    case TFloating_Panel::Pnl_Cursors_Values: return {s.Pnl_Cursors_Values_Top, s.Pnl_Cursors_Values_Left};
    case TFloating_Panel::Pnl_Flow_Parameters: return {s.Pnl_Flow_Parameters_Top, s.Pnl_Flow_Parameters_Left};
    case TFloating_Panel::Pnl_Histo_Parameters: return {s.Pnl_Histo_Parameters_Top, s.Pnl_Histo_Parameters_Left};
  }
  return {};
}
void Store_Position(TPara_Setting& s, TFloating_Panel panel, TPanel_Position p) {
  switch (panel) {
    case TFloating_Panel::Pnl_Recorder: s.Pnl_Recorder_Top = p.Top, s.Pnl_Recorder_Left = p.Left; break;
    case TFloating_Panel::Pnl_Cinema_Setup: s.Pnl_Cinema_Setup_Top = p.Top, s.Pnl_Cinema_Setup_Left = p.Left; break;
    case TFloating_Panel::Pnl_Cursors_Values:
      s.Pnl_Cursors_Values_Top = p.Top, s.Pnl_Cursors_Values_Left = p.Left;
      break;
    case TFloating_Panel::Pnl_Flow_Parameters:
      s.Pnl_Flow_Parameters_Top = p.Top, s.Pnl_Flow_Parameters_Left = p.Left;
      break;
    case TFloating_Panel::Pnl_Histo_Parameters:
      s.Pnl_Histo_Parameters_Top = p.Top, s.Pnl_Histo_Parameters_Left = p.Left;
      break;
  }
}

// The panel positions of a setting, where the user put them. Panels that
// share one spot were put there by no user: earlier starts stored the
// replay, cursor, V(t) and histogram panels on one spot, over each other,
// with the recorder bar on the same row at two thirds of its distance from
// the left edge. Those go where the display leaves room for them.
std::array<TPanel_Position, All_Panels.size()> User_Positions(const TPara_Setting& s) {
  std::array<TPanel_Position, All_Panels.size()> p{};
  std::array<bool, All_Panels.size()> unplaced{};
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = Stored_Position(s, All_Panels[i]);
  std::optional<TPanel_Position> shared;
  for (std::size_t i = 0; i < p.size(); ++i)
    for (std::size_t j = i + 1; j < p.size(); ++j)
      if (p[i] == p[j]) {
        unplaced[i] = unplaced[j] = true;
        shared = p[i];
      }
  static_assert(All_Panels[0] == TFloating_Panel::Pnl_Recorder);
  if (shared && p[0].Top == shared->Top &&
      (p[0].Left == 2 * shared->Left / 3 || p[0].Left == (2 * shared->Left + 1) / 3))
    unplaced[0] = true;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (unplaced[i]) p[i] = Display_Place;
  return p;
}

// The pieces of the state a setting record carries.
void Put_Names(TPara_Setting& s) {
  String_To_Short_String(Q.Last_Used_Directory, s.Last_Used_Directory);
  String_To_Short_String(Q.Last_Used_FileName, s.Last_Used_FileName);
  String_To_Short_String(Q.Trigger_Root_FileName, s.Trigger_Root_FileName);
}
void Get_Names(const TPara_Setting& s) {
  Q.Last_Used_Directory = Short_String_To_String(s.Last_Used_Directory);
  Q.Last_Used_FileName = Short_String_To_String(s.Last_Used_FileName);
  Q.Trigger_Root_FileName = Short_String_To_String(s.Trigger_Root_FileName);
}

void Put_Tables(TPara_Setting& s) {
  std::memcpy(s.Channels_Para_Fct, Q.Channels_Para_Fct.data(), sizeof s.Channels_Para_Fct);
  std::memcpy(s.Channels_Tgc, Q.Channels_Tgc.data(), sizeof s.Channels_Tgc);
}
void Get_Tables(const TPara_Setting& s) {
  std::memcpy(Q.Channels_Para_Fct.data(), s.Channels_Para_Fct, sizeof s.Channels_Para_Fct);
  std::memcpy(Q.Channels_Tgc.data(), s.Channels_Tgc, sizeof s.Channels_Tgc);
}

// The instrument-wide words both a setting and a state carry.
void Put_Instrument_Words(TPara_Setting& s) {
  s.Current_Channel = Q.Current_Channel;
  s.Mpx_Mode = Q.Mpx_Mode;
  s.RynE_IO_definition = Q.RynE_IO_definition;
  s.RynE_DA_values = Q.RynE_DA_values;
  s.Mpx_Nb_sequences = Q.Mpx_Nb_Sequences;
  s.Trigger_Mode = Q.Trigger_Mode;
  s.Pre_Trigger_Nb_Profiles = Q.Pre_Trigger_Nb_Profiles;
  s.Trigger_Wait_ms = Q.Trigger_Wait_ms;
  s.Nb_Profiles_Max_In_Block = Q.Nb_Profiles_Max_In_Block;
}
void Get_Instrument_Words(const TPara_Setting& s) {
  Q.Current_Channel = s.Current_Channel;
  Q.Mpx_Mode = s.Mpx_Mode;
  Q.RynE_IO_definition = s.RynE_IO_definition;
  Q.RynE_DA_values = s.RynE_DA_values;
  Q.Mpx_Nb_Sequences = s.Mpx_Nb_sequences;
  Q.Trigger_Mode = s.Trigger_Mode;
  Q.Pre_Trigger_Nb_Profiles = s.Pre_Trigger_Nb_Profiles;
  Q.Trigger_Wait_ms = s.Trigger_Wait_ms;
  Q.Nb_Profiles_Max_In_Block = s.Nb_Profiles_Max_In_Block;
}

// The instrument-wide words of a setting that size blocks or waits.
struct TWord_Range {
  int32_t TPara_Setting::*Word;
  const char* Name;
  int32_t Min, Max, Safe;
};
constexpr TWord_Range Word_Ranges[] = {
    {&TPara_Setting::Nb_Profiles_Max_In_Block, "Nb_Profiles_Max_In_Block", 1, Big, 1000},
    {&TPara_Setting::Pre_Trigger_Nb_Profiles, "Pre_Trigger_Nb_Profiles", 0, Big, 0},
    {&TPara_Setting::Trigger_Wait_ms, "Trigger_Wait_ms", 0, Big, 0},
    {&TPara_Setting::Mpx_Nb_sequences, "Mpx_Nb_sequences", 0, 65535, 1},
    {&TPara_Setting::Cine_Waiting_Time, "Cine_Waiting_Time", 0, 100000, 0},
};

// A setting as the user knows it: entry 1 is the state the program keeps
// when it closes ("Last QUOR state" in the start-up list), entries 2 to 10
// are the panel's settings 1 to 9.
std::string Setting_Name(int32_t n) { return n == 1 ? "the last QUOR state" : "setting " + std::to_string(n - 1); }

void Word_Repaired(const std::string& where, const char* name, int32_t value, const std::string& range, int32_t safe,
                   std::vector<std::string>& repaired) {
  Info::Err_Log(Err_Para_Unusable_Value, "In " + where + ": " + name + " = " + std::to_string(value) + " outside " +
                                             range + ", replaced by " + std::to_string(safe));
  repaired.emplace_back(name);
}

// The 2D/3D bit of a setting's multiplexer word chooses what the menus and
// the status line offer; the mode code of its current channel chooses what
// is measured and drawn. The code, checked already, decides, and in 2D/3D
// also the 3D bit (which says nothing without the 2D/3D bit, and stays).
void Guard_Mode_Word(TPara_Setting& s, const std::string& where, std::vector<std::string>& repaired) {
  using namespace Bit_Words;
  const int32_t code = s.Channels_Para_Fct[(s.Current_Channel - 1) * Nb_Para_Slots + Slot_Measured_Data];
  const int32_t receivers = Mode_Traits::Traits_Of(code).Receivers;
  int32_t word = Put_Bit(s.Mpx_Mode, Mpx_ZUZ_MD_Bit, receivers > 0);
  if (receivers > 0) word = Put_Bit(word, Mpx_3D_Bit, receivers == 3);
  if (word == s.Mpx_Mode) return;
  Info::Err_Log(Err_Para_Unusable_Value, "In " + where + ": Mpx_Mode = " + std::to_string(s.Mpx_Mode) +
                                             " does not match Measured_Data = " + std::to_string(code) +
                                             ", replaced by " + std::to_string(word));
  s.Mpx_Mode = word;
  if (std::find(repaired.begin(), repaired.end(), "Mpx_Mode") == repaired.end()) repaired.emplace_back("Mpx_Mode");
}

// A multiplexer word that is on names a run the user started: two channels
// or more, the current channel and (sequential) the first channel among
// them. Any other run measures channels that are not shown, or none: the
// multiplexer goes off and the current channel is measured alone.
void Guard_Mpx_Run(TPara_Setting& s, const std::string& where, std::vector<std::string>& repaired) {
  using namespace Bit_Words;
  const int32_t word = s.Mpx_Mode;
  if (!Mpx_On(word)) return;
  const bool sequential = !Bit_Words::Mpx_Simultaneous(word);
  if (std::popcount(Mpx_Channel_Mask(word)) >= 2 && Mpx_Channel_Used(word, s.Current_Channel) &&
      (!sequential || Mpx_Channel_Used(word, Mpx_First_Channel(word))))
    return;
  s.Mpx_Mode = Clear_Bit(Clear_Bit(word, Mpx_On_Bit), Mpx_Simultaneous_Bit);
  Info::Err_Log(Err_Para_Unusable_Value, "In " + where + ": Mpx_Mode = " + std::to_string(word) +
                                             " names no multiplexer run of channel " +
                                             std::to_string(s.Current_Channel) + ", replaced by " +
                                             std::to_string(s.Mpx_Mode));
  repaired.emplace_back("Mpx_Mode");
}

// Repairs a loaded setting in place: each channel vector slot and each word
// outside its range takes its safe value, with a log line each, and the
// user is told once which values were repaired.
void Guard_Setting(TPara_Setting& s, int32_t n) {
  std::vector<std::string> repaired;
  const std::string where = Setting_Name(n);
  for (int32_t c = 1; c <= Nb_Channels; ++c)
    Guard_Para_Vector(std::span<int32_t>(s.Channels_Para_Fct + (c - 1) * Nb_Para_Slots, Nb_Para_Slots), where, c,
                      repaired);
  for (const TWord_Range& w : Word_Ranges) {
    int32_t& value = s.*w.Word;
    if (value >= w.Min && value <= w.Max) continue;
    Word_Repaired(where, w.Name, value, std::to_string(w.Min) + ".." + std::to_string(w.Max), w.Safe, repaired);
    value = w.Safe;
  }
  if (s.Current_Channel < 1 || s.Current_Channel > Nb_Channels) {
    Word_Repaired(where, "Current_Channel", s.Current_Channel, "1.." + std::to_string(Nb_Channels), 1, repaired);
    s.Current_Channel = 1;
  }
  Guard_Mpx_Run(s, where, repaired);
  Guard_Mode_Word(s, where, repaired);
  Tell_Repaired(where, repaired);
}

bool Setting_Ok(int32_t n, const char* routine) {
  if (n >= 1 && n <= Nb_Para_Settings) return true;
  Info::Err_Log(Err_Para_Bad_Vector, std::string("In ") + routine + ": setting " + std::to_string(n) + " refused");
  return false;
}

}  // namespace



void Write_Para_Fct_On_Cfg_Tab(int32_t n) {
  if (!Setting_Ok(n, "Write_Para_Fct_On_Cfg_Tab")) return;
  TQuor_Cfg& cfg = Q.Quor_Cfg;
  for (int32_t k = 1; k <= Nb_Para_Settings; ++k) cfg.All_Para_Fct[k - 1].Para_Comments = Q.Para_Setting[k].Para_Comments;
  cfg.Start_Up_Setting = Q.Start_Up_Setting;
  TPara_Setting& s = cfg.All_Para_Fct[n - 1];
  Put_Names(s);
  Put_Instrument_Words(s);
  s.Record_Format = Q.Record_Format;
  s.GetFile_Preview = Q.GetFile_Preview ? 1 : 0;
  s.Cine_Waiting_Time = Q.Cine_Waiting_Time;
  Put_Tables(s);
  for (TFloating_Panel panel : All_Panels) Store_Position(s, panel, Floating_Panel_Position(panel));
  cfg.Profil_Plot_Color_Ground = Q.Profil_Plot_Color_Ground;
  for (int32_t k = 1; k <= Nb_Channels; ++k) cfg.Color_Channel[k - 1] = Q.Color_Channel[k];
}

void Read_Para_Fct_From_Cfg_Tab(int32_t n) {
  if (!Setting_Ok(n, "Read_Para_Fct_From_Cfg_Tab")) return;
  const TQuor_Cfg& cfg = Q.Quor_Cfg;
  // The stored setting itself is repaired, so the next start finds it sound.
  Guard_Setting(Q.Quor_Cfg.All_Para_Fct[n - 1], n);
  const TPara_Setting& s = cfg.All_Para_Fct[n - 1];
  Get_Names(s);
  Get_Instrument_Words(s);
  Q.Record_Format = s.Record_Format;
  Q.GetFile_Preview = s.GetFile_Preview != 0;
  Q.Cine_Waiting_Time = s.Cine_Waiting_Time;
  Get_Tables(s);
  for (int32_t k = 1; k <= Nb_Para_Settings; ++k) Q.Para_Setting[k].Para_Comments = cfg.All_Para_Fct[k - 1].Para_Comments;
  const auto positions = User_Positions(Q.Para_Setting[n]);
  for (std::size_t i = 0; i < All_Panels.size(); ++i) Move_Floating_Panel(All_Panels[i], positions[i]);
}

void Save_Current_Ryn_State() {
  Q.Save_Ryn_State_Counter = std::max(Q.Save_Ryn_State_Counter, 0) + 1;
  if (Q.Save_Ryn_State_Counter > Max_Saved_States) {
    Info::Show_Info("Warning!", "The current state can't be saved", "Memory overflow", "", "Continue");
    Q.Save_Ryn_State_Counter = Max_Saved_States + 1;
  }
  const int32_t top = Q.Save_Ryn_State_Counter;
  TPara_Setting& s = Q.Para_Setting_Saved[top];
  Put_Names(s);
  for (int32_t k = 1; k <= Nb_Para_Settings; ++k) g_stack.Comments[top][k] = Q.Para_Setting[k].Para_Comments;
  s.Para_Comments = Q.Para_Setting[Nb_Para_Settings].Para_Comments;
  Write_Para_Fct_And_Tgc(Q.Current_Channel);
  Put_Tables(s);
  Put_Instrument_Words(s);
  for (TFloating_Panel panel : State_Panels) Store_Position(s, panel, Floating_Panel_Position(panel));
}

void Recall_Saved_Ryn_State() {
  const int32_t top = Q.Save_Ryn_State_Counter;
  if (top <= 0) return;
  if (top > Max_Saved_States + 1) {
    Info::Err_Log(Err_Para_Bad_Vector, "In Recall_Saved_Ryn_State: counter " + std::to_string(top) + " refused");
    Q.Save_Ryn_State_Counter = 0;
    return;
  }
  const TPara_Setting& s = Q.Para_Setting_Saved[top];
  Get_Names(s);
  for (int32_t k = 1; k <= Nb_Para_Settings; ++k) Q.Para_Setting[k].Para_Comments = g_stack.Comments[top][k];
  Get_Tables(s);
  Get_Instrument_Words(s);
  for (TFloating_Panel panel : State_Panels) Move_Floating_Panel(panel, Stored_Position(s, panel));
  Read_Para_Fct_And_Tgc(Q.Current_Channel);
  Q.Save_Ryn_State_Counter = top - 1;
}

// ---- The set-up of the acquisition ----------------------------------------------------

namespace {

struct TAcquisition_Setup {
  bool Kept = false;
  TPara_Setting State{};
};
TAcquisition_Setup g_setup;

// The set-up in force as a restart stores it: the tables, the current
// channel's vector and TGC bytes packed from the globals, the words.
void Pack_Setup(TPara_Setting& s) {
  Put_Tables(s);
  Put_Instrument_Words(s);
  const int32_t n = Q.Current_Channel;
  if (n < 1 || n > Nb_Channels) return;
  std::array<int32_t, Nb_Para_Slots> vector{};
  Write_Para_Fct(vector, 1);
  std::memcpy(s.Channels_Para_Fct + (n - 1) * Nb_Para_Slots, vector.data(), sizeof vector);
  std::memcpy(s.Channels_Tgc + (n - 1) * Nb_Tgc_Bytes_By_Channel, Q.Tgc_Values.data(), Nb_Tgc_Bytes_By_Channel);
}

// The slots a vector gives back to the globals, but those that follow the
// display: the over-all gain (derived from the TGC bytes, which are
// compared) and the measuring cursors' gates.
std::array<bool, Nb_Para_Slots> Shaping_Slots() {
  std::array<bool, Nb_Para_Slots> shaping{};
  for (const TSlot& t : Slots) shaping[static_cast<std::size_t>(t.Slot)] = t.Read_Back;
  shaping[Slot_Gain_ispPAC] = true;
  shaping[Slot_Over_All_Gain] = false;
  return shaping;
}

int32_t Vector_Slot(const TPara_Setting& s, int32_t Index) {
  int32_t v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(s.Channels_Para_Fct) + Index * sizeof(int32_t), sizeof v);
  return v;
}

// The run's own bits: the trigger's state and wait and the automatic TGC's
// search (trigger word), the stop at the end of a triggered run
// (multiplexer word).
constexpr uint32_t Trigger_Run_Bits = (1u << 0) | (1u << Bit_Words::Trig_Waiting_Bit) |
                                      (1u << Bit_Words::Trig_Auto_Tgc_Running_Bit);
constexpr uint32_t Mpx_Run_Bits = 1u << Bit_Words::Mpx_Stop_At_End_Bit;

bool Same_Words(const TPara_Setting& a, const TPara_Setting& b) {
  const auto masked = [](int32_t w, uint32_t run) { return static_cast<uint32_t>(w) & ~run; };
  return (Bit_Words::Mpx_On(a.Mpx_Mode) || a.Current_Channel == b.Current_Channel) &&
         masked(a.Mpx_Mode, Mpx_Run_Bits) == masked(b.Mpx_Mode, Mpx_Run_Bits) &&
         masked(a.Trigger_Mode, Trigger_Run_Bits) == masked(b.Trigger_Mode, Trigger_Run_Bits) &&
         a.Mpx_Nb_sequences == b.Mpx_Nb_sequences && a.Pre_Trigger_Nb_Profiles == b.Pre_Trigger_Nb_Profiles &&
         a.Trigger_Wait_ms == b.Trigger_Wait_ms && a.Nb_Profiles_Max_In_Block == b.Nb_Profiles_Max_In_Block &&
         a.RynE_IO_definition == b.RynE_IO_definition && a.RynE_DA_values == b.RynE_DA_values;
}

}  // namespace

void Keep_Acquisition_Setup() {
  Pack_Setup(g_setup.State);
  g_setup.Kept = true;
}

bool Acquisition_Setup_Changed() {
  if (!g_setup.Kept) return true;
  static TPara_Setting now;
  Pack_Setup(now);
  const TPara_Setting& kept = g_setup.State;
  if (!Same_Words(kept, now)) return true;
  if (std::memcmp(kept.Channels_Tgc, now.Channels_Tgc, sizeof kept.Channels_Tgc) != 0) return true;
  static const std::array<bool, Nb_Para_Slots> shaping = Shaping_Slots();
  for (int32_t i = 0; i < Nb_Channels * Nb_Para_Slots; ++i)
    if (shaping[static_cast<std::size_t>(i % Nb_Para_Slots)] && Vector_Slot(kept, i) != Vector_Slot(now, i))
      return true;
  return false;
}

void Recall_Acquisition_Setup(int32_t Shown_Channel) {
  if (!g_setup.Kept) return;
  // The measuring cursors stay where the user put them.
  const auto cursors = Q.Cursor_On_Gate;
  Get_Tables(g_setup.State);
  Get_Instrument_Words(g_setup.State);
  if (Bit_Words::Mpx_On(Q.Mpx_Mode) && Shown_Channel >= 1 && Shown_Channel <= Nb_Channels)
    Q.Current_Channel = Shown_Channel;
  if (Q.Current_Channel < 1 || Q.Current_Channel > Nb_Channels) return;
  Read_Para_Fct_And_Tgc(Q.Current_Channel);
  Q.Cursor_On_Gate = cursors;
  Compute_Para();
  Compute_Over_All_Gain();
}

void Reset_Parameter_Unit() {
  g_stack = {};
  g_setup = {};
}

void Drop_Saved_Ryn_State() { Q.Save_Ryn_State_Counter = std::max(Q.Save_Ryn_State_Counter - 1, 0); }

}  // namespace Parameter
