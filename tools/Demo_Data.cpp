#include "Demo_Data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <numbers>
#include <random>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "datafiles/Disk.h"
#include "datafiles/RW_Settings.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Compute.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Release.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic.h"
#include "engine/Ryn_Init.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Services.h"
#include "engine/Tgc_Gain.h"
#include "engine/Uti.h"
#include "engine/run_applic_uti.h"
#include "flow2d3d/MD_Compute.h"
#include "flow2d3d/simul_md.h"
#include "instrument/Sharc.h"
#include "platform/os/Clock.h"
#include "platform/os/Numeric.h"
#include "platform/os/Paths.h"
#include "release4/Install_Release4.h"
#include "release4/Probes4.h"
#include "tour/Demo_Next_6.h"
#include "widgets/Nv_MathCompo.h"
#include "widgets/Nv_Timer.h"

namespace Demo_Data {

namespace {

using namespace Result_Block;
using Bit_Words::Set_Bit;

constexpr double Pi = std::numbers::pi;

// ---- Scenarios -----------------------------------------------------------------------------------
//
// What the probe sees along its beam: a pipe whose liquid carries
// particles, its two walls, perhaps a strong reflector, and beyond the
// measured depths a reflector whose echoes come back after the next pulse
// (virtual echoes). Amplitudes are bytes before the TGC's gain.

struct TScene {
  double Pipe_From_mm = 12, Pipe_To_mm = 38;
  double V_Fraction = 0.55;  // centre velocity, a fraction of the velocity scale (128 codes)
  double Pulse = 0;          // pulsatility: the centre velocity swings by this fraction
  double Period_s = 0.8;
  double Particles = 8, Wall = 30, Attenuation_dB_mm = 0.06;
  double Reflector_mm = 0, Reflector = 0;  // a strong reflector (0: none)
  bool Ghosts = false;                     // virtual echoes of a reflector beyond the measured depths
  double Sweep_Step = 0;                   // the PRF sweep: period lengthened by this fraction at each profile
};

// A noise source that gives the same numbers on every machine.
class TNoise {
 public:
  explicit TNoise(uint64_t Seed) : FEngine(Seed) {}
  // Uniform in [0, 1).
  double Uniform() { return static_cast<double>(FEngine() >> 11) * (1.0 / 9007199254740992.0); }
  // Standard normal (Box-Muller).
  double Normal() {
    const double u = std::max(Uniform(), 1e-12), v = Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2 * Pi * v);
  }

 private:
  std::mt19937_64 FEngine;
};

uint8_t Byte(double v) { return static_cast<uint8_t>(std::clamp(os::Round<int32_t>(v), 0, 255)); }

// The receivers' Doppler frequencies of one 2D profile as the simulator of
// the 2D/3D simulation window found them, at its own gates.
struct TMD_Profile {
  std::vector<double> Depth_mm;
  std::vector<std::array<double, 2>> Fd_Hz;  // receivers 1 and 2
};

// Each call gives the raw result of one profile of the current channel, as
// the DSP delivers it, paced on the virtual clock by the set-up's time
// between profiles. With 2D profiles each receiver's frequency sub-block
// takes the simulated frequency of the gate nearest in depth.
class TScenario_Source final : public TResult_Reader {
 public:
  TScenario_Source(const TScene& Scene, os::Virtual_Clock& Clock, uint64_t Seed,
                   const std::vector<TMD_Profile>* MD = nullptr)
      : FScene(Scene), FClock(Clock), FNoise(Seed), FMD(MD) {}

  int32_t Read_Result_ADSP21262(int32_t, int32_t, bool& Clear_FiFo_Flg) override {
    Clear_FiFo_Flg = true;
    return Write_One();
  }
  int32_t Read_Result_ADSP21488() override { return Write_One(); }

 private:
  int32_t Write_One() {
    if (FProfiles > 0) FClock.Advance_us(std::max(Q.Approx_TBP_us, 1));
    if (FProfiles == 0) FStamps.Start();
    const double t_s = FStamps.Get_Delta_Time_us() * 1e-6;
    const TRecord_Layout layout = Layout_Of(Current_Setup());
    const int64_t bytes = Raw_Result_Bytes(Current_Setup());
    if (bytes > static_cast<int64_t>(Q.Tmp_Profile_Data.size())) throw std::runtime_error("the result buffer is too small");
    uint8_t* p = Q.Tmp_Profile_Data.data();
    for (const TSection& s : layout.Raw) {
      for (int32_t g = 1; g <= s.Nbytes; ++g) *p++ = Value(s.Data_Type, g, t_s);
    }
    bool pad = false;
    p = Sharc::Write_Result_End(p, layout.Raw_Data_Count, FStamps.Get_Delta_Time_us() / 100, Status(), Q.Ryn_Model, pad);
    if (Older_Model(Q.Ryn_Model)) Q.Sharc_Nb_To_Read_Pair = !pad;
    ++FProfiles;
    Q.Nb_Available_Profiles = 1;
    return 1;
  }

  // The multiplexer's count of the channel's profiles: the DSP asks for the
  // next channel with the last one.
  uint8_t Status() {
    if (!Bit_Words::Mpx_On(Q.Mpx_Mode)) return 0;
    if (--Q.Simul_Mpx_Cnt_Pro > 0) return 0;
    return Status_Change_Channel;
  }

  double Depth_Of(int32_t Gate) const { return Compute::No_Gate_To_Depth_mm(Gate, Q.Skip_Gate); }
  // Each channel sees its own pipe a little further away.
  double Shift_mm() const { return 3.0 * ((std::clamp(Q.Current_Channel, 1, Nb_Channels) - 1) % 3); }

  double Velocity_Codes(double d, double t_s) {
    const double from = FScene.Pipe_From_mm + Shift_mm(), to = FScene.Pipe_To_mm + Shift_mm();
    const double quiet = 1.0 + 25.0 / std::sqrt(std::max(Q.Nprf, 1));
    if (d <= from || d >= to) return 0.6 * FNoise.Normal() * quiet;
    const double r = (2 * d - from - to) / (to - from);
    const double swing = 1 + FScene.Pulse * std::sin(2 * Pi * t_s / FScene.Period_s);
    return 128 * FScene.V_Fraction * swing * (1 - r * r) + FNoise.Normal() * quiet;
  }

  // The TGC's gain at a gate in dB, from the cells the restart programmed.
  double Gain_dB(int32_t Gate) const {
    const int32_t n = std::max(Q.Nb_Gates - 1, 1);
    const int32_t cell = std::clamp(Q.Idep_Tgc + (Gate - 1) * (Q.Ifin_Tgc - Q.Idep_Tgc) / n, 1, 2048);
    return Q.Tgc_Values[cell - 1] * 40.0 / 127.5 - 40.0;
  }

  double Peak(double d, double at, double amplitude, double width) const {
    const double x = (d - at) / width;
    return amplitude * std::exp(-x * x);
  }

  double Echo_Byte(int32_t Gate) {
    const double d = Depth_Of(Gate);
    const double from = FScene.Pipe_From_mm + Shift_mm(), to = FScene.Pipe_To_mm + Shift_mm();
    double a = d > from && d < to ? FScene.Particles * (1 + 0.35 * FNoise.Normal()) : 0.5 * FNoise.Uniform();
    a += Peak(d, from, FScene.Wall, 0.8) + Peak(d, to, FScene.Wall, 0.8);
    if (FScene.Reflector > 0) a += Peak(d, FScene.Reflector_mm, FScene.Reflector, 1.2);
    if (FScene.Ghosts) {
      // Echoes of the previous pulse: a far reflector seen c T / 2 nearer.
      const double period = Q.Prf_Periode_us * (1 + FScene.Sweep_Step * FProfiles);
      const double half = Q.Sound_Speed * 1e-3 * period / 2;  // mm
      const double last = Depth_Of(Q.Nb_Gates);
      const double far = 0.75 * last + Q.Sound_Speed * 1e-3 * Q.Prf_Periode_us / 2;
      for (const double f : {far, far + 0.12 * last}) a += Peak(d, f - half, 2.5 * FScene.Wall, 1.0);
    }
    a *= std::pow(10.0, -FScene.Attenuation_dB_mm * d / 20);
    return std::max(a, 0.0) * std::pow(10.0, Gain_dB(Gate) / 20);
  }

  // Receiver k's frequency at a measured gate, coded on the measurement's scale.
  uint8_t Frequency_Code(int32_t k, int32_t Gate) const {
    if (FMD == nullptr || FMD->empty()) return 0;
    const TMD_Profile& p = (*FMD)[static_cast<size_t>(FProfiles) % FMD->size()];
    const double d = Q.MD_Depths[std::clamp(Gate, 1, Nb_Gates_max)];
    size_t best = 0;
    for (size_t i = 1; i < p.Depth_mm.size(); ++i)
      if (std::fabs(p.Depth_mm[i] - d) < std::fabs(p.Depth_mm[best] - d)) best = i;
    if (p.Depth_mm.empty() || std::fabs(p.Depth_mm[best] - d) > 2.0) return 0;
    const double factor = k == 1 ? Q.Coded_Value_To_Frequency_For_Tr1 : Q.Coded_Value_To_Frequency_For_Tr2;
    if (!(std::fabs(factor) > 0)) return 0;
    // The phase wraps as the instrument's does.
    return static_cast<uint8_t>(os::Round<int64_t>(p.Fd_Hz[best][static_cast<size_t>(k - 1)] / factor) & 0xFF);
  }

  uint8_t Value(uint8_t Data_Type, int32_t Gate, double t_s) {
    switch (Data_Type) {
      case Data_Type_Frequency_TR1: return Frequency_Code(1, Gate);
      case Data_Type_Frequency_TR2: return Frequency_Code(2, Gate);
      case Data_Type_Velocity:
        return static_cast<uint8_t>(static_cast<int8_t>(
            static_cast<uint8_t>(os::Round<int32_t>(Velocity_Codes(Depth_Of(Gate), t_s)) & 0xFF)));
      case Data_Type_Echo: return Byte(Echo_Byte(Gate));
      case Data_Type_Energy: return Byte(0.6 * Echo_Byte(Gate));
      default: return 0;
    }
  }

  TScene FScene;
  os::Virtual_Clock& FClock;
  TNoise FNoise;
  TNv_Timer_V2 FStamps;
  int64_t FProfiles = 0;
  const std::vector<TMD_Profile>* FMD;
};

// ---- The program around a recipe ------------------------------------------------------------------

// The run objects of the start-up and the state of a program of Release that
// has just started on the simulated instrument of Model.
struct TProgram {
  os::Virtual_Clock Clock;
  TProgram(int32_t Model, TRelease_Of Release) {
    Reset_Quor_Data();
    Parameter::Reset_Parameter_Unit();
    Reset_All_Services();
    // The release in force writes its own version, vectors and probe numbers.
    if (Release == TRelease_Of::Release4) Install_Release(&Release4_Profile());
    // The files the program keeps beside itself (probe catalogue, error log)
    // go to a directory of the tool's own.
    std::filesystem::create_directories(Scratch_Dir());
    os::Set_Program_Dir(Scratch_Dir());
    Q.Quor_Dir = os::Program_Dir();
    MD_Compute::Reset();
    simul_md::Reset();
    MD_Compute::Install();
    os::Set_Clock(&Clock);
    // The waits of the restart pass at once; the recorded pace is the
    // source's own.
    Clock.Set_Step_ns(1);
    Nv_Timer::Set_Message_Pump(nullptr);
    Info::Set_Show_Info_Handler([](const std::string& Title, const std::string& Line1, const std::string& Line2,
                                   const std::string&, const std::string&) -> int32_t {
      throw std::runtime_error("the program said \"" + Title + "\" / \"" + Line1 + "\" / \"" + Line2 + "\"");
    });
    RW_Settings::Install();
    for (TNv_Timer_V2** t : {&Q.Waiting_Timer, &Q.USB_Timer, &Q.Profile_Timer, &Q.Demo_Timer}) *t = new TNv_Timer_V2();
    Q.Computed_Sound_Speed_Stat = new TNv_StatValue_V1();
    Q.Simul = true;
    Q.Ryn_Model = Model;
    Parameter::Read_Default_Parameters_Fct();
    Ryn_Init::Instal_Options();
    Uti::String_To_ByteArray("12", Q.Pld_Signature.Pld_Version);
    if (Model == Model_RynD) Q.Pld_Signature.Pld_Other[2] |= 1;  // the RynD's board
    Q.Current_Channel = 1;
    Q.Tgc_Mode = 0;
    Q.Tgc_Start = Tgc_Gain::Byte_Of_dB(12);
    if (Release == TRelease_Of::Release4)
      Probes4::Ini_ZUZ_MD_Probes_Parameters();  // its table built into the program
    else
      MD_Compute::Default_ZUZMD_Probes_File();
    // Every channel starts with the factory set-up, as in a new
    // configuration; the recipe changes the ones it uses.
    Parameter::Compute_Para();
    for (int32_t c = Nb_Channels; c >= 1; --c) {
      Q.Current_Channel = c;
      Parameter::Write_Para_Fct_And_Tgc(c);
    }
  }
  ~TProgram() {
    Result_Block::Install_Simulated_Reader(nullptr);
    Ryn_Init::End_And_Close(0);
    Info::Set_Show_Info_Handler(nullptr);
    MD_Compute::Reset();
    simul_md::Reset();
    Reset_All_Services();
    os::Set_Clock(nullptr);
  }
  // A directory of this run, emptied and removed at the end.
  static std::string Scratch_Dir() {
    static const std::string dir = [] {
      std::string t = (std::filesystem::temp_directory_path() / "quor_demo_data_XXXXXX").string();
      if (mkdtemp(t.data()) == nullptr) throw std::runtime_error("no scratch directory");
      return t + "/";
    }();
    return dir;
  }
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;
};

// Derives the set-up of the current channel and keeps it in its vector.
void Keep_Channel() {
  Parameter::Compute_Para();
  Parameter::Write_Para_Fct_And_Tgc(Q.Current_Channel);
}

void All_Channels_Alike() {
  Parameter::Compute_Para();
  const int32_t current = Q.Current_Channel;
  for (int32_t c = 1; c <= Nb_Channels; ++c) Parameter::Write_Para_Fct_And_Tgc(c);
  Q.Current_Channel = current;
}

void First_Gate_At(double Depth_mm) {
  Parameter::Compute_Para();
  Q.Indice_First_Gate = Compute::Depth_mm_To_Indice_First_Gate(Depth_mm);
}

// The assisted set-up of the tour's first chapters: 8 MHz, 1,480 m/s, 50 mm
// measured from 5 mm.
void Assisted_8_MHz(int32_t Quality) {
  Q.Assisted_Mode = true;
  Parameter::Compute_Freq_Emi(8000);
  Q.Sound_Speed = 1480;
  Q.User_Depth = 50;
  Q.Quality = Quality;
  First_Gate_At(5);
}

void Manual(int32_t Gates) {
  Q.Assisted_Mode = false;
  Q.Nb_Gates_Auto = false;
  Q.Nb_Gates = Gates;
}

// The gate spacing that comes nearest to Resolution_mm.
void Resolution_Near(double Resolution_mm) {
  Parameter::Compute_Para();
  int32_t best = Q.Skip_Gate;
  double best_error = 1e9;
  for (int32_t s = 0; s <= std::max(Q.Skip_Gate_Max, 0); ++s) {
    const double r = Compute::No_Gate_To_Depth_mm(2, s) - Compute::No_Gate_To_Depth_mm(1, s);
    if (std::fabs(r - Resolution_mm) < best_error) {
      best_error = std::fabs(r - Resolution_mm);
      best = s;
    }
  }
  Q.Skip_Gate = best;
  Q.Resolution_Auto = false;
}

// The TGC displays of chapter 110: the echo with its TGC on channel 2, 250
// gates, a reflector inside the cell that the chapter defines.
void Tgc_Echo(int32_t Mode, double Start_dB, double End_dB) {
  Manual(250);
  Q.Measured_Data = Meas_Echo_Tgc;
  Q.Tgc_Mode = Mode;
  Q.Tgc_Start = Tgc_Gain::Byte_Of_dB(Start_dB);
  Q.Tgc_End = Tgc_Gain::Byte_Of_dB(End_dB);
  All_Channels_Alike();
  Q.Current_Channel = 2;
}

// A custom TGC on channel 2: the slope of 9 to 37 dB, with the cell of
// gates From..To at Cell_dB when Cell_dB is given.
void Custom_Tgc(int32_t From, int32_t To, double Cell_dB) {
  Tgc_Echo(1, 9, 37);
  Parameter::Compute_Para();
  const int32_t n = std::max(Q.Nb_Gates - 1, 1);
  auto cell_of = [n](int32_t g) { return std::clamp(Q.Idep_Tgc + (g - 1) * (Q.Ifin_Tgc - Q.Idep_Tgc) / n, 1, 2048); };
  uint8_t* row = Q.Channels_Tgc.data() + (Q.Current_Channel - 1) * Parameter::Nb_Tgc_Bytes_By_Channel;
  const int32_t first = cell_of(1), last = cell_of(Q.Nb_Gates);
  for (int32_t c = 1; c <= 2048; ++c) {
    const double f = last > first ? std::clamp(double(c - first) / (last - first), 0.0, 1.0) : 0.0;
    row[c - 1] = static_cast<uint8_t>(Tgc_Gain::Byte_Of_dB(9 + f * (37 - 9)));
  }
  if (Cell_dB > -40)
    for (int32_t c = cell_of(From); c <= cell_of(To); ++c) row[c - 1] = static_cast<uint8_t>(Tgc_Gain::Byte_Of_dB(Cell_dB));
  Q.Tgc_Mode = 3;
  Q.Tgc_Custom_Gate_From = From;
  Q.Tgc_Custom_Gate_To = To;
}

// The catalogue entry of the probe named Ref.
int32_t Probe_Entry(const char* Ref) {
  for (int32_t k = 0; k < Nb_TR_Data; ++k)
    if (Q.TR_Data[k].NV_Probe != Probe_Free && Short_String_To_String(Q.TR_Data[k].Ref) == Ref) return k;
  throw std::runtime_error(std::string("no probe ") + Ref + " in the catalogue");
}

// Chapter 140's 2D set-up: channel 10, the emitter's and the receivers'
// probes that the chapter picks (both of 4 MHz), 25 mm apart, their axes at
// 75 degrees to the line of the faces; with the values that step 141 types
// (first depth 40 mm, 58 gates, PRF period 418 us, scale factors 2136 and
// 942), receiver 2's origin moved by step 142, and the Vy-Vz vectors of
// step 144.
void Two_D(int32_t Measured_Data, bool Step_141, int32_t Tr2_Offset, bool Vectors) {
  Q.Assisted_Mode = false;
  Q.Current_Channel = 10;
  Q.Mpx_Mode = Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit);
  Q.Measured_Data = Measured_Data;
  Q.MD_Execution_Mode = -1;
  Q.Tr_Data_Emi_Indice = Probe_Entry(Demo_Next_6::Emitter_Probe);
  Q.Tr_Data_Rec_Indice = Probe_Entry(Demo_Next_6::Receiver_Probe);
  Parameter::Compute_Freq_Emi(4000);
  Q.MD_Dist_EmiRec = 250;
  Q.MD_Doppler_Angle = 75;
  Q.MD_Dec_Tr1 = Q.MD_Dec_Tr2 = Q.MD_Dec_Tr3 = 0;
  if (Step_141) {
    Q.MD_Depth_From = 4000;
    Q.Nb_Gates = 58;
    Q.Prf_Periode_us = 418;
    Q.MD_Scale_Angle_Tr1 = 2136;
    Q.MD_Scale_Angle_Tr2 = 942;
  }
  Q.Tr2_Frequency_Offset = Tr2_Offset;
  if (Vectors) Q.Display_Mode = Set_Bit(Bit_Words::Clear_Bit(Bit_Words::Clear_Bit(Q.Display_Mode, 3), 4), 2);
  Keep_Channel();
}

// ---- Recipes ------------------------------------------------------------------------------------------

struct TRecipe {
  const char* Name;
  const char* Comment;
  int32_t Model;
  int32_t Profiles;  // per block (single channel)
  std::function<void(TScene&)> Set_Up;
  bool Two_D_Flow = false;  // the receivers' frequencies come from the 2D/3D simulator
};

const std::vector<TRecipe>& Recipes() {
  static const std::vector<TRecipe> r = {
      {"Demo1", "Tour: flow in a 26 mm pipe, assisted mode, 8 MHz, 1480 m/s, 5 to 50 mm", Model_RynC, 240,
       [](TScene&) { Assisted_8_MHz(500); }},
      {"Demo2", "Tour: the same flow at quality 1000, smooth profiles", Model_RynC, 160,
       [](TScene&) { Assisted_8_MHz(1000); }},
      {"Demo3", "Tour: a pulsating flow at quality 1, a few ms per profile", Model_RynC, 600,
       [](TScene& s) {
         Assisted_8_MHz(1);
         s.Pulse = 0.6;
       }},
      {"Demo4", "Tour: an aliased profile, velocity offset 0", Model_RynC, 200,
       [](TScene& s) {
         Assisted_8_MHz(500);
         Q.Velocity_Offset = 0;
         s.V_Fraction = 1.55;
       }},
      {"Demo5", "Tour: the first gate moved to 15 mm", Model_RynC, 200,
       [](TScene&) {
         Assisted_8_MHz(500);
         First_Gate_At(15);
       }},
      {"Demo6", "Tour: manual mode, 300 gates", Model_RynC, 200, [](TScene&) { Manual(300); }},
      {"Demo7", "Tour: manual mode, 150 gates", Model_RynC, 200, [](TScene&) { Manual(150); }},
      {"Demo8", "Tour: manual mode, 150 gates of about 4 mm", Model_RynC, 200,
       [](TScene& s) {
         Manual(150);
         Q.Prf_Periode_us = 2000;
         Resolution_Near(4);
         s.Pipe_From_mm = 40;
         s.Pipe_To_mm = 240;
       }},
      {"Demo9", "Tour: velocity and echo profiles", Model_RynC, 200,
       [](TScene&) {
         Assisted_8_MHz(500);
         Q.Measured_Data = Meas_Velocity_Echo;
       }},
      {"Demo12", "Tour: the space-time display of a pulsating flow", Model_RynC, 300,
       [](TScene& s) {
         Assisted_8_MHz(300);
         Q.Measured_Data = Meas_Space_Time;
         s.Pulse = 0.7;
       }},
      {"Demo14", "Tour: the echo profile and its TGC, channel 2", Model_RynC, 120,
       [](TScene& s) {
         Tgc_Echo(0, 15, 15);
         s.Reflector_mm = 60;
         s.Reflector = 30;
       }},
      {"Demo15", "Tour: an echo profile with virtual echoes", Model_RynC, 120,
       [](TScene& s) {
         Manual(200);
         Q.Measured_Data = Meas_Echo;
         s.Ghosts = true;
       }},
      {"Demo16", "Tour: the PRF sweep of the artefact search", Model_RynC, 90,
       [](TScene& s) {
         Manual(200);
         Q.Measured_Data = Meas_Echo;
         s.Ghosts = true;
         s.Sweep_Step = 0.012;
       }},
      {"Demo17", "Tour: the echo profile without virtual echoes", Model_RynC, 120,
       [](TScene&) {
         Manual(200);
         Q.Measured_Data = Meas_Echo;
       }},
      {"Demo19", "Tour: TGC slope from 9 to 37 dB, channel 2", Model_RynC, 120,
       [](TScene& s) {
         Tgc_Echo(1, 9, 37);
         s.Reflector_mm = 60;
         s.Reflector = 12;
       }},
      {"Demo20", "Tour: a saturated echo peak, channel 2", Model_RynC, 120,
       [](TScene& s) {
         Tgc_Echo(1, 9, 37);
         s.Reflector_mm = 60;
         s.Reflector = 30;
       }},
      {"Demo21", "Tour: the custom TGC, channel 2", Model_RynC, 120,
       [](TScene& s) {
         Custom_Tgc(53, 132, -99);
         s.Reflector_mm = 60;
         s.Reflector = 30;
       }},
      {"Demo22", "Tour: the custom TGC cell at 17 dB, the peak no longer saturated", Model_RynC, 120,
       [](TScene& s) {
         Custom_Tgc(107, 132, 17);
         s.Reflector_mm = 60;
         s.Reflector = 30;
       }},
      {"Demo23", "Tour: channel 4", Model_RynD, 150,
       [](TScene&) {
         All_Channels_Alike();
         Q.Current_Channel = 4;
       }},
      {"Demo24", "Tour: channel 3, velocity and echo", Model_RynD, 150,
       [](TScene&) {
         Q.Measured_Data = Meas_Velocity_Echo;
         All_Channels_Alike();
         Q.Current_Channel = 3;
       }},
      {"Demo25", "Tour: the multiplexer over channels 3, 4 and 1, 4 sequences", Model_RynD, 0,
       [](TScene&) {
         All_Channels_Alike();
         struct {
           int32_t Channel, Measured_Data, Freq_kHz, Profiles;
         } const Channels[] = {{3, Meas_Velocity_Echo, 0, 20}, {4, Meas_Velocity, 4000, 35}, {1, Meas_Velocity, 0, 20}};
         int32_t mpx = Set_Bit(Set_Bit(0, Bit_Words::Mpx_On_Bit), Bit_Words::Mpx_Stop_At_End_Bit);
         for (const auto& c : Channels) mpx = Bit_Words::Set_Mpx_Channel_Used(mpx, c.Channel, true);
         mpx = Bit_Words::Set_Mpx_First_Channel(mpx, 3);
         const int32_t defaults = Q.Freq_Emi;
         for (const auto& c : Channels) {
           Q.Current_Channel = c.Channel;
           Q.Measured_Data = c.Measured_Data;
           Parameter::Compute_Freq_Emi(c.Freq_kHz != 0 ? c.Freq_kHz : defaults);
           Q.Mpx_Nb_Profiles = c.Profiles;
           Q.Mpx_Mode = mpx;
           Q.Mpx_Nb_Sequences = 4;
           Keep_Channel();
         }
         Q.Current_Channel = 3;
         Parameter::Read_Para_Fct_And_Tgc(3);
       }},
      {"Demo30", "Tour: ZUZ 2D, the Doppler frequencies of the two receivers", Model_RynD, 80,
       [](TScene&) { Two_D(Meas_ZUZ_2D_Frequency, false, 0, false); }, true},
      {"Demo31", "Tour: ZUZ 2D from 40 mm, 58 gates, PRF period 418 us", Model_RynD, 80,
       [](TScene&) { Two_D(Meas_ZUZ_2D_Frequency, true, 0, false); }, true},
      {"Demo32", "Tour: ZUZ 2D, receiver 2's origin moved", Model_RynD, 80,
       [](TScene&) { Two_D(Meas_ZUZ_2D_Frequency, true, -95, false); }, true},
      {"Demo33", "Tour: ZUZ 2D, the velocity components", Model_RynD, 80,
       [](TScene&) { Two_D(Meas_ZUZ_2D_Velocity, true, -95, false); }, true},
      {"Demo34", "Tour: ZUZ 2D, the velocity vectors", Model_RynD, 80,
       [](TScene&) { Two_D(Meas_ZUZ_2D_Velocity, true, -95, true); }, true},
  };
  return r;
}

// The flow of the 2D recordings, for the simulator: a source beside the
// emitter at the probes' level, the speed falling from 120 mm/s at the
// first depth to 80 mm/s at the last. Echoes down to 120 dB below the
// strongest count, so that the receivers hear the first depths too, where
// their beams only just meet the emitter's.
void Flow_2D() {
  Q.MD_Simul_VField = 0;
  Q.Xsrc = 0;
  Q.Ysrc = -20;
  Q.Zsrc = 0;
  Q.MD_Simul_V_From = 1200;
  Q.MD_Simul_V_To = 800;
  Q.Densite_Part = 10000;
  Q.MD_Attenuation_Max_dB = 120;
  Q.MD_Liquid_Attenuation = 0;
}

// The receivers' frequencies of Count profiles of a 2D recipe, by the
// simulator over the depths its set-up measures.
std::vector<TMD_Profile> Simulate_2D(const TRecipe& Recipe, int32_t Count, uint64_t Seed, TRelease_Of Release) {
  double From_mm = 0, To_mm = 0;
  {
    TProgram program(Recipe.Model, Release);
    TScene scene;
    Recipe.Set_Up(scene);
    Ryn_Init::Update_And_Restart();
    if (Q.Nb_Gates < 1) throw std::runtime_error(std::string(Recipe.Name) + ": no 2D gate");
    From_mm = Q.MD_Depths[1];
    To_mm = Q.MD_Depths[Q.Nb_Gates];
  }
  TProgram program(Recipe.Model, Release);
  TScene scene;
  Recipe.Set_Up(scene);
  // The simulation window's set-up of the same probes over that range.
  Q.Mpx_Mode = Set_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Simul_Window_Bit);
  Q.MD_Execution_Mode = 0;
  Q.MD_Depth_From = os::Round<int32_t>(100 * From_mm) - 100;
  Q.MD_Simul_Depth_To = os::Round<int32_t>(100 * To_mm) + 100;
  Q.Nprf = 32;
  Flow_2D();
  simul_md::Seed(Seed);
  if (MD_Compute::Init_ZUZ_MD_Mode() != 0 || !Q.Simul_Setup_Done || Q.Sim_Nb_Part <= 0)
    throw std::runtime_error(std::string(Recipe.Name) + ": the simulator's set-up was refused");
  std::vector<TMD_Profile> profiles;
  for (int32_t n = 0; n < Count; ++n) {
    simul_md::TStore_Owner owner;
    if (!simul_md::Reserve_Particle_Store(Q.Sim_Nb_Part) || !simul_md::Simulate_Profile(nullptr))
      throw std::runtime_error(std::string(Recipe.Name) + ": the simulator could not run");
    simul_md::Compute_Frequency();
    TMD_Profile p;
    for (int32_t g = 1; g <= Q.Nb_Gates; ++g) {
      p.Depth_mm.push_back(Q.MD_Depths[g]);
      p.Fd_Hz.push_back({simul_md::Fd_Code(1, g) * Q.Coded_Value_To_Frequency_For_Tr1,
                         simul_md::Fd_Code(2, g) * Q.Coded_Value_To_Frequency_For_Tr2});
    }
    profiles.push_back(std::move(p));
  }
  return profiles;
}

const TRecipe& Recipe_Named(const std::string& Name) {
  for (const TRecipe& r : Recipes())
    if (Name == r.Name) return r;
  throw std::runtime_error("no recipe " + Name);
}

uint64_t Seed_Of(const std::string& Name) {
  uint64_t h = 1469598103934665603ull;
  for (char c : Name) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return h;
}

}  // namespace

std::vector<std::string> Names() {
  std::vector<std::string> n;
  for (const TRecipe& r : Recipes()) n.emplace_back(r.Name);
  return n;
}

void Make(const std::string& Name, const std::string& Dir, int32_t Max_Profiles, TRelease_Of Release) {
  // The scratch directory goes after the programs of the recipe.
  struct TScratch_Cleaner {
    ~TScratch_Cleaner() {
      std::error_code e;
      std::filesystem::remove_all(TProgram::Scratch_Dir(), e);
    }
  } cleaner;
  const TRecipe& recipe = Recipe_Named(Name);
  const int32_t count = Max_Profiles > 0 ? std::min(Max_Profiles, recipe.Profiles) : recipe.Profiles;
  const std::vector<TMD_Profile> md =
      recipe.Two_D_Flow ? Simulate_2D(recipe, count, Seed_Of(Name), Release) : std::vector<TMD_Profile>{};
  TProgram program(recipe.Model, Release);
  TScene scene;
  recipe.Set_Up(scene);
  const bool mpx = Bit_Words::Mpx_On(Q.Mpx_Mode);
  const int32_t wanted = Max_Profiles > 0 && (mpx || recipe.Profiles > Max_Profiles) ? Max_Profiles : recipe.Profiles;
  if (mpx && Max_Profiles > 0) {
    // Shorter turns of every channel.
    for (int32_t c = 1; c <= Nb_Channels; ++c) {
      if (!Bit_Words::Mpx_Channel_Used(Q.Mpx_Mode, c)) continue;
      Parameter::Read_Para_Fct_And_Tgc(c);
      Q.Mpx_Nb_Profiles = std::min(Q.Mpx_Nb_Profiles, Max_Profiles);
      Q.Current_Channel = c;
      Keep_Channel();
    }
    Q.Current_Channel = Bit_Words::Mpx_First_Channel(Q.Mpx_Mode);
    Parameter::Read_Para_Fct_And_Tgc(Q.Current_Channel);
  }
  // A block that holds the whole recording without its ring wrapping.
  Q.Nb_Profiles_Max_In_Block = std::max(wanted, 1) + 10;
  Q.Nb_Profiles_Max = mpx ? 4000 : Q.Nb_Profiles_Max_In_Block;
  Parameter::Write_Para_Nb_Profiles_Max_In_Block(Q.Current_Channel);

  TScenario_Source source(scene, program.Clock, Seed_Of(Name), recipe.Two_D_Flow ? &md : nullptr);
  Result_Block::Install_Simulated_Reader(&source);
  Ryn_Init::Update_And_Restart();
  if (mpx && Ryn_Init::Mpx_Quor_Update(1) != 0) throw std::runtime_error(Name + ": the multiplexer run cannot start");

  // The profile loop's read and advance, until the recording is complete
  // (the multiplexer pauses by itself after its last sequence).
  const int32_t limit = mpx ? 100000 : wanted;
  for (int32_t k = 0; k < limit && Q.Execution_Code == Cmd_None; ++k) {
    if (Run_Applic::Get_Data_Profile() != 1) throw std::runtime_error(Name + ": a profile was refused");
    if (k + 1 == limit) break;
    run_applic_uti::Next_profile_And_Action();
  }
  if (mpx && Q.Execution_Code != Cmd_Recorder_Pause) throw std::runtime_error(Name + ": the multiplexer did not stop");
  Q.Execution_Code = Cmd_None;
  RW_Settings::Enter_In_Pause({});

  Main_Window_Services().Get_Caption = [Comment = std::string(recipe.Comment)](const std::string& Control) {
    return Control == "Memo_Comments" ? Comment : std::string();
  };
  Q.Record_Format = 1;
  Q.Last_Used_Directory = Dir;
  Q.Last_Used_FileName = Name;
  if (Disk::Record_Measure() != 0) throw std::runtime_error(Name + ": the file could not be written");
  // The tour asks for its recordings by these names (a file of an earlier
  // run was rewritten under its own).
  const std::filesystem::path written = std::filesystem::path(Dir) / (Name + ".BDD");
  if (std::filesystem::exists(written)) std::filesystem::rename(written, std::filesystem::path(Dir) / (Name + ".bdd"));
}

void Make_All(const std::string& Dir, TRelease_Of Release) {
  std::filesystem::create_directories(Dir);
  for (const std::string& n : Names()) Make(n, Dir, 0, Release);
}

}  // namespace Demo_Data
