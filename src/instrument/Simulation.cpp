#include "instrument/Simulation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Mode_Traits.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "instrument/Sharc.h"
#include "instrument/Simulated_Counter.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Timer.h"

namespace Simulation {

uint32_t Counter_Start = 0;

namespace {

using namespace Result_Block;

// Slot of the gate count in a channel's parameter vector.
constexpr int32_t Slot_Nb_Gates = 13;
// While the simulated trigger is awaited the messages are processed in
// slices of this length.
constexpr uint32_t Trigger_Slice_us = 10000;
constexpr double Pi = std::numbers::pi;

// ---- The DSP's processing, modelled --------------------------------------------------------
//
// Synthetic I/Q samples of a Doppler tone go through the stationary-echo
// filter y[n] = a y[n-1] + x[n] - x[n-1] and the pulse-pair (lag-1)
// autocorrelation, one set of sums per PRF. The state lies in rings, one
// entry per gate of every channel of the run (its caller models one gate
// per channel: see Modelled_Gates); the rings of the per-PRF state hold two
// entries per gate, walked alternately by the emissions of the two PRFs.
class TPulse_Pair_Model {
 public:
  static constexpr int64_t Sums_Per_Gate = 2;  // one per PRF

  explicit TPulse_Pair_Model(int64_t Gates) : FGates(Gates) {
    // Order of the rings in memory: i3 and i1 of G entries, then i4, i5, i6,
    // i7, i2 and i0 of G x k entries.
    int64_t start = 0;
    for (int r : {3, 1, 4, 5, 6, 7, 2, 0}) {
      const int64_t size = (r == 1 || r == 3) ? Gates : Gates * Sums_Per_Gate;
      FRing[r] = {start, start + size - 1, start};
      start += size;
    }
    FPulse_Pair_Data.assign(static_cast<size_t>(start), 0.0);
  }

  // One emission over Nbg gates, all at the Doppler phase x. Stab: the
  // stabilisation, whose sums stay zero; otherwise the sums accumulate.
  void Emission(bool Stab, int64_t Nbg, double x, double a) {
    const double s = 100.0 * std::sin(x);
    const double c = 100.0 * std::cos(x);
    for (int64_t g = 0; g < Nbg; ++g) {
      const double q1 = At(1);  // filtered Q and I of the previous emission
      const double i1 = At(3);
      const double y = a * At(0) + (s - At(6));
      const double u = a * At(2) + (c - At(7));
      Put(6, s);
      Put(0, y);
      Put(1, y);
      Put(7, c);
      Put(2, u);
      Put(3, u);
      Put(5, Stab ? 0.0 : At(5) + i1 * u + q1 * y);
      Put(4, Stab ? 0.0 : At(4) + i1 * y - u * q1);
    }
  }

  // Clears the filter states (rings i0 and i2).
  void Clear_Filter_States() {
    for (int r : {0, 2})
      std::fill(FPulse_Pair_Data.begin() + FRing[r].Min, FPulse_Pair_Data.begin() + FRing[r].Max + 1, 0.0);
  }

  // Lag-1 sums of gate g (0-based over the run) for the first PRF, or the
  // second.
  double Re(int64_t g, bool Second) const { return Sum(5, g, Second); }
  double Im(int64_t g, bool Second) const { return Sum(4, g, Second); }

 private:
  struct TRing {
    int64_t Min, Max, Ptr;
  };

  double At(int r) const { return FPulse_Pair_Data[static_cast<size_t>(FRing[r].Ptr)]; }
  // Writes the ring's entry, then advances its pointer (back to its start
  // past its end).
  void Put(int r, double v) {
    TRing& ring = FRing[r];
    FPulse_Pair_Data[static_cast<size_t>(ring.Ptr)] = v;
    if (++ring.Ptr > ring.Max) ring.Ptr = ring.Min;
  }
  double Sum(int r, int64_t g, bool Second) const {
    return FPulse_Pair_Data[static_cast<size_t>(FRing[r].Min + g + (Second ? FGates : 0))];
  }

  int64_t FGates;
  std::vector<double> FPulse_Pair_Data;
  TRing FRing[8] = {};
};

// Phase (rad) of the sums re + i im: 0 when re is 0.
double Phase(double re, double im) {
  if (re == 0.0) return 0.0;
  const double p = std::atan(im / re);
  if (re > 0.0) return p;
  return im > 0.0 ? p + Pi : p - Pi;
}

// The phase as the DSP codes it: 128 per half turn, low byte.
uint8_t Phase_Code(double phase) { return static_cast<uint8_t>(os::Round<int32_t>(phase * 128.0 / Pi)); }

// ---- Channels of one simulated read ------------------------------------------------------------

struct TChannel {
  int32_t Channel;
  int32_t Nb_Gates;
};

int32_t Simultaneous_Gates(int32_t Channel) {
  return Channel >= 1 && Channel <= Nb_Channels ? Q.Mpx_Simultaneous_Simul_Info[Channel].Nb_Gates : Q.Nb_Gates;
}

// The current channel; in simultaneous multiplexing every used channel from
// the current one until the run's first channel comes up again.
std::vector<TChannel> Channels_Of_The_Read() {
  if (!Uti::Mpx_Simultaneous()) return {{Q.Current_Channel, Q.Nb_Gates}};
  std::vector<TChannel> list;
  const int32_t first = Uti::Get_First_Mpx_Channel();
  int32_t c = Q.Current_Channel;
  do {
    list.push_back({c, Simultaneous_Gates(c)});
    c = Uti::Get_Next_Mpx_Channel(c);
  } while (c != first && static_cast<int32_t>(list.size()) < Nb_Channels);
  return list;
}

// The flow the simulated instrument shows, as the Doppler phase code per
// first period it gives (128 per half turn, so codes from 128 up lie beyond
// the first range): 20 per channel number in the velocity and frequency
// modes, 12.8 for receiver 1 in the 2D/3D modes (receiver j sees 1 / j of
// it). The plain results carry these codes (aliased by the byte beyond the
// first range); with two PRFs the model's tone is this same flow, so the
// correction gives the velocity the instrument shows without it.
constexpr double Level_Per_Channel = 20.0;
constexpr double Receiver_Level = 12.8;

double Flow_Code(int32_t Channel) {
  if (Mode_Traits::Traits_Of(Q.Measured_Data).Receivers > 0) return Receiver_Level;
  return Level_Per_Channel * std::max(Channel, 1);
}

// Doppler angular frequency (rad/s) of the channel's flow: its phase code
// per first period.
double Doppler_Omega(int32_t Channel) {
  const double prf_periode_us = std::max(Q.Prf_Periode_us, 1);
  return Flow_Code(Channel) * (Pi / 128.0) * 1e6 / prf_periode_us;
}

// Phase codes of the two-PRF velocity pair of each channel: the first PRF's
// Doppler phase, then the phase difference between the two PRFs.
struct TVelocity_Pair {
  std::vector<uint8_t> First, Second;
};

// Every gate of a channel gets the same samples at every emission (one
// Doppler phase for all its gates) from the same cleared state, so all its
// entries of the rings hold the same values at every step: one entry per
// channel stands for all its gates, and the model's work per result does
// not grow with the gate count, whatever the settings ask for.
int64_t Modelled_Gates(const TChannel& c) { return c.Nb_Gates > 0 ? 1 : 0; }

std::vector<TVelocity_Pair> Scale_Profil_Simul_Dealiazed(const std::vector<TChannel>& Channels) {
  const bool simultaneous = Uti::Mpx_Simultaneous();
  const auto nc = static_cast<int64_t>(Channels.size());
  int64_t gates = 0;
  for (const TChannel& c : Channels) gates += Modelled_Gates(c);
  TPulse_Pair_Model model(gates);

  const double a = Q.Coeff_IIR * 0.001;
  const double dt = Q.Prf_Periode_us * 1e-6 / static_cast<double>(simultaneous ? nc : 1);
  const double dt2 = Q.Prf_Periode_us_Dealiazed * 1e-6 - static_cast<double>(nc - 1) * dt;
  std::vector<double> omega;
  for (const TChannel& c : Channels) omega.push_back(Doppler_Omega(c.Channel));

  // One emission of each PRF on every channel. The first half of the
  // rings holds the sums of the emissions that follow the first period
  // (the first PRF, decoded by its own factor), the second half those that
  // follow the second: the first half's last emission waits the second
  // period, the second half's the first.
  double t = 0.0;
  auto emit = [&](bool stab) {
    for (int64_t i = 0; i < 2 * nc; ++i) {
      const auto k = static_cast<size_t>(i % nc);
      model.Emission(stab, Modelled_Gates(Channels[k]), omega[k] * t, a);
      t += i == nc - 1 ? dt2 : dt;
    }
  };
  for (int32_t e = 1; e <= Q.Nstb; ++e) {
    emit(true);
    if (e == 1) model.Clear_Filter_States();
  }
  for (int32_t e = 1; e <= Q.Nprf; ++e) emit(false);

  std::vector<TVelocity_Pair> pairs;
  int64_t g = 0;
  for (const TChannel& c : Channels) {
    TVelocity_Pair p;
    if (Modelled_Gates(c) > 0) {
      const double re1 = model.Re(g, false), im1 = model.Im(g, false);
      const double re2 = model.Re(g, true), im2 = model.Im(g, true);
      const auto n = static_cast<size_t>(c.Nb_Gates);
      p.First.assign(n, Phase_Code(Phase(re1, im1)));
      // The second PRF's sums times the conjugate of the first's.
      p.Second.assign(n, Phase_Code(Phase(im2 * im1 + re1 * re2, im2 * re1 - im1 * re2)));
    }
    g += Modelled_Gates(c);
    pairs.push_back(std::move(p));
  }
  return pairs;
}

// A velocity (or receiver 1's frequency) section followed by its second-PRF
// twin: where the model's pair stands.
bool Velocity_Pair_At(const TRecord_Layout& Layout, size_t i) {
  if (i + 1 >= Layout.Raw.size()) return false;
  const uint8_t t = Layout.Raw[i].Data_Type, u = Layout.Raw[i + 1].Data_Type;
  return (t == Data_Type_Velocity || t == Data_Type_Frequency_TR1) &&
         (u == Data_Type_Aliasing_Refer || u == Data_Type_Aliasing_Refer_TR1);
}

bool Has_Velocity_Pair(const TRecord_Layout& Layout) {
  for (size_t i = 0; i < Layout.Raw.size(); ++i)
    if (Velocity_Pair_At(Layout, i)) return true;
  return false;
}

// ---- Synthetic data ------------------------------------------------------------------------------------

class TSynthetic_Result {
 public:
  TSynthetic_Result(TRandom& Random, const TRecord_Layout& Layout, const TVelocity_Pair* Model)
      : FRandom(Random), FLayout(Layout), FModel(Model) {}

  // Writes the data sections at p; returns the byte after them.
  uint8_t* Write(uint8_t* p) {
    const int32_t m = Q.Measured_Data;
    if (m == Meas_Sound_Speed && Q.Sound_Speed_Mode_Fct == 3) return Sound_Speed_Measures(p);
    const bool two_prf = Bit_Words::Alia_Two_Prf_Active(Q.Aliasing_Ctrl_1);
    const std::vector<TSection>& raw = FLayout.Raw;
    for (size_t i = 0; i < raw.size(); ++i) {
      const int64_t n = raw[i].Nbytes;
      // The model's velocity pair stands where the layout has its sections.
      if (FModel != nullptr && Velocity_Pair_At(FLayout, i)) {
        p = std::copy_n(FModel->First.begin(), n, p);
        p = std::copy_n(FModel->Second.begin(), raw[i + 1].Nbytes, p);
        ++i;
        continue;
      }
      if (m == Meas_IQ_Acquisition) {
        p = IQ_Pairs(p, n);
      } else if (m == Meas_Sound_Speed) {
        p = Sound_Speed_Profile(p, n);
      } else if (Receiver_Mode(m)) {
        // Receiver j's sections (with their second-PRF twins) come j-th.
        const auto j = static_cast<int32_t>(i / (two_prf ? 2 : 1)) + 1;
        for (int64_t b = 0; b < n; ++b) *p++ = static_cast<uint8_t>(static_cast<int8_t>(Noisy(Receiver_Level)) / j);
      } else {
        p = Levels(p, n, Level_Of(raw[i].Data_Type), Tgc_Power(raw[i].Data_Type));
      }
    }
    return p;
  }

 private:
  static bool Receiver_Mode(int32_t m) { return Mode_Traits::Traits_Of(m).Receivers > 0; }
  // A level per channel number for the profile itself; 50 for the echo or
  // energy beside a velocity, the spectrum and the ultrasonic field.
  static double Level_Of(uint8_t Data_Type) {
    const int32_t m = Q.Measured_Data;
    const bool beside_velocity = (m == Meas_Velocity_Echo || m == Meas_Velocity_Energy) &&
                                 (Data_Type == Data_Type_Echo || Data_Type == Data_Type_Energy);
    if (beside_velocity || Data_Type == Data_Type_Gate_FFT || m == Meas_Us_Field) return 50.0;
    return Level_Per_Channel * Q.Current_Channel;
  }
  // The echo follows the receiver's gain, gate by gate: the levels are
  // those at full gain (TGC byte 255, +40 dB), lowered by the gain of the
  // gate's TGC cell; an energy goes with the square of the amplitude. The
  // power of the gain for a section of this type: 0, the level as it is.
  static int Tgc_Power(uint8_t Data_Type) {
    if (Q.Measured_Data == Meas_Us_Field) return 0;
    return Data_Type == Data_Type_Echo ? 1 : Data_Type == Data_Type_Energy ? 2 : 0;
  }
  static double Tgc_Amplitude(int32_t Gate) {
    // The older models place the cells by the sampling rate: none yet, no cell.
    if (Older_Model(Q.Ryn_Model) && !(Q.Freq_AD > 0)) return 1.0;
    const uint8_t gain = Q.Tgc_Values[Uti::Tgc_Gate_To_Tgc_Cell(Gate) - 1];
    return std::pow(10.0, (gain - 255) * (80.0 / 255.0) / 20.0);
  }
  // The level plus a noise of -5 to 4, rounded.
  int32_t Noisy(double Level) { return os::Round<int32_t>(Level + (FRandom.Random(10) - 5)); }
  uint8_t* Levels(uint8_t* p, int64_t n, double Level, int Tgc_Power) {
    for (int64_t b = 0; b < n; ++b) {
      const int32_t v = Noisy(Level);
      const double gain = Tgc_Power == 0 ? 1.0 : std::pow(Tgc_Amplitude(static_cast<int32_t>(b + 1)), Tgc_Power);
      *p++ = static_cast<uint8_t>(gain == 1.0 ? v : os::Round<int32_t>(v * gain));
    }
    return p;
  }
  uint8_t* IQ_Pairs(uint8_t* p, int64_t n) {
    for (int64_t b = 0; b + 4 <= n; b += 4) {
      const int32_t i = os::Round<int32_t>(500.0 + FRandom.Random(100) - 5);
      const int32_t q = os::Round<int32_t>(-500.0 + FRandom.Random(100) - 5);
      Record_Bytes::Wr16(p, static_cast<uint16_t>(i));
      Record_Bytes::Wr16(p + 2, static_cast<uint16_t>(q));
      p += 4;
    }
    return p;
  }
  // A bright band over the middle of the profile.
  static uint8_t* Sound_Speed_Profile(uint8_t* p, int64_t n) {
    for (int64_t i = 1; i <= n; ++i) *p++ = (n / 2 < i && i < 2 * n / 3) ? 100 : 10;
    return p;
  }
  // The measures block fills the bytes the DSP reserves: 20, 0, then N - 2
  // pairs 20, 4 (N gates), then zeros.
  uint8_t* Sound_Speed_Measures(uint8_t* p) const {
    const int64_t D = FLayout.Raw_Data_Count;
    const int64_t used = std::min<int64_t>(D, 2 * std::max<int64_t>(int64_t{Q.Nb_Gates} - 1, 1));
    std::fill_n(p, D, uint8_t{0});
    for (int64_t b = 0; b < used; b += 2) {
      p[b] = 20;
      if (b + 1 < used) p[b + 1] = b == 0 ? 0 : 4;
    }
    return p + D;
  }

  TRandom& FRandom;
  const TRecord_Layout& FLayout;
  const TVelocity_Pair* FModel;
};

// The status byte of the next result, with the multiplexer's countdown.
uint8_t Next_Status(bool Simultaneous) {
  if (Bit_Words::Mpx_On(Q.Mpx_Mode)) {
    const bool awaiting_trigger = Bit_Words::Trigger_On(Q.Trigger_Mode) &&
                                  Bit_Words::Test_Bit(Q.Simul_Byte_Info, Simul_Waiting_Trigger_Bit);
    // The count stops at zero; one that starts there or below asks at once
    // rather than never.
    if (!awaiting_trigger && Q.Simul_Mpx_Cnt_Pro > 0) --Q.Simul_Mpx_Cnt_Pro;
    if (Simultaneous || Q.Simul_Mpx_Cnt_Pro <= 0)
      Q.Simul_Byte_Info = Bit_Words::Set_Bit(Q.Simul_Byte_Info, Simul_Change_Channel_Bit);
  }
  return static_cast<uint8_t>(Q.Simul_Byte_Info & 0xFF);
}

uint32_t Time_Stamp() {
  if (Q.Profile_Timer == nullptr) return 0;
  const uint32_t us = Q.Profile_Timer->Get_Delta_Time_us();
  // The instrument's counter of 0.1 ms runs on through the top of its 32 bits.
  return Q.Measured_Data == Meas_IQ_Acquisition ? us : Counter_Start + us / 100;
}

TLayout_Setup Setup_Of(const TChannel& c) {
  TLayout_Setup s = Current_Setup();
  s.Nb_Gates = c.Nb_Gates;
  return s;
}

// The instrument produces a result every Approx_TBP_us whatever the
// program does meanwhile: the time since its previous result counts toward
// the next one, so the program's own work per profile does not slow the
// instrument down. A wait that ended late (a busy machine woke the program
// up late) is made up at the next result, so the period holds on average;
// a program slower than the instrument, or held up a whole period or more,
// gets the next result at once, counted afresh (no run of results at once).
// A restart (or a trigger) starts the count afresh.
struct TPacing {
  std::unique_ptr<TNv_Timer_V2> Since_Result;
  bool Running = false;
  uint32_t Late_us = 0;  // how late the previous result came after its time
};
TPacing& Pacing() {
  static TPacing p;
  return p;
}

// Waits as the instrument would before a result: 0, or -6 on a posted command.
int32_t Pace() {
  TNv_Timer_V2* timer = Q.Waiting_Timer;
  if (timer == nullptr) return Info::Err_Log(Err_DSP_TimeOut, "In Scale_Profil_Simul: no waiting stopwatch");
  TPacing& pacing = Pacing();
  if (!pacing.Since_Result) pacing.Since_Result = std::make_unique<TNv_Timer_V2>();
  if (Bit_Words::Trigger_On(Q.Trigger_Mode) && Q.Pre_Trigger_Nb_Profiles == 0) {
    bool waited = false;
    while (Bit_Words::Test_Bit(Q.Simul_Byte_Info, Simul_Waiting_Trigger_Bit)) {
      waited = true;
      if (timer->wait(Trigger_Slice_us, true, Q.Execution_Code.Watched()) != 0) return Err_Interrupted;
    }
    if (waited) {
      pacing.Running = false;
      pacing.Late_us = 0;
    }
  }
  const auto tbp_us = static_cast<uint32_t>(std::max(Q.Approx_TBP_us, 0));
  const auto since = [&pacing] { return uint64_t{pacing.Since_Result->Get_Delta_Time_us()} + pacing.Late_us; };
  uint32_t wait_us = tbp_us;
  if (pacing.Running) wait_us = since() >= tbp_us ? 0 : static_cast<uint32_t>(tbp_us - since());
  if (timer->wait(wait_us, true, Q.Execution_Code.Watched()) != 0) return Err_Interrupted;
  uint64_t late = 0;
  if (pacing.Running && wait_us > 0) late = std::max<uint64_t>(since(), tbp_us) - tbp_us;
  pacing.Late_us = late < tbp_us ? static_cast<uint32_t>(late) : 0;
  pacing.Since_Result->Start();
  pacing.Running = true;
  return 0;
}

}  // namespace

int32_t TSeeded_Random::Random(int32_t n) {
  if (n < 1) return 0;
  // splitmix64
  uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<int32_t>(z % static_cast<uint64_t>(n));
}

int32_t TSimulated_Instrument::Read_Result_ADSP21262(int32_t, int32_t, bool& Clear_FiFo_Flg) {
  const int32_t r = Pace();
  if (r != 0) return r;
  Clear_FiFo_Flg = true;
  return Scale_Profil_Simul();
}

int32_t TSimulated_Instrument::Read_Result_ADSP21488() {
  const int32_t r = Pace();
  return r != 0 ? r : Scale_Profil_Simul();
}

int32_t TSimulated_Instrument::Scale_Profil_Simul() {
  Q.Nb_Available_Profiles = 0;
  const std::vector<TChannel> channels = Channels_Of_The_Read();
  int64_t bytes = 0;
  for (const TChannel& c : channels) bytes += Raw_Result_Bytes(Setup_Of(c));
  if (bytes > static_cast<int64_t>(Q.Tmp_Profile_Data.size()))
    return Info::Err_Log(Err_DSP_TimeOut, "In Scale_Profil_Simul: " + std::to_string(bytes) +
                                              " bytes of results do not fit in the result buffer");

  const bool simultaneous = Uti::Mpx_Simultaneous();
  // With two PRFs the velocities come from the model of the DSP's processing.
  std::vector<TVelocity_Pair> model;
  if (Bit_Words::Alia_Two_Prf_Active(Q.Aliasing_Ctrl_1) && Has_Velocity_Pair(Layout_Of(Setup_Of(channels[0]))))
    model = Scale_Profil_Simul_Dealiazed(channels);

  uint8_t* p = Q.Tmp_Profile_Data.data();
  for (size_t k = 0; k < channels.size(); ++k) {
    const TChannel& c = channels[k];
    Q.Current_Channel = c.Channel;
    if (simultaneous && c.Channel >= 1 && c.Channel <= Nb_Channels) {
      Q.Simul_Amplitude_Factor = Q.Mpx_Simultaneous_Simul_Info[c.Channel].Amplitude_Factor;
      Q.Simul_Amplitude_Step = Q.Mpx_Simultaneous_Simul_Info[c.Channel].Amplitude_Step;
    }
    const TRecord_Layout layout = Layout_Of(Setup_Of(c));
    p = TSynthetic_Result(FRandom, layout, model.empty() ? nullptr : &model[k]).Write(p);
    bool pad = false;
    p = Sharc::Write_Result_End(p, layout.Raw_Data_Count, Time_Stamp(), Next_Status(simultaneous), Q.Ryn_Model,
                                pad);
    if (Older_Model(Q.Ryn_Model)) Q.Sharc_Nb_To_Read_Pair = !pad;
    ++Q.Nb_Available_Profiles;
  }
  if (simultaneous) {
    Q.Current_Channel = Uti::Get_Next_Mpx_Channel(Q.Current_Channel);
    Q.Nb_Gates = Simultaneous_Gates(Q.Current_Channel);
  }
  return Q.Nb_Available_Profiles;
}

void Install_Simulated_Instrument(uint64_t Seed) {
  Pacing().Running = false;
  Pacing().Late_us = 0;
  static TSeeded_Random random(Seed);
  static TSimulated_Instrument instrument(random);
  random = TSeeded_Random(Seed);
  Result_Block::Install_Simulated_Reader(&instrument);
}

void Restart_Counters() {
  Pacing().Running = false;
  Pacing().Late_us = 0;
  Q.Simul_Byte_Info = Bit_Words::Put_Bit(0, Simul_Waiting_Trigger_Bit, Bit_Words::Trigger_On(Q.Trigger_Mode));
  Q.Simul_Mpx_Cnt_Pro = Q.Mpx_Nb_Profiles;
  if (!Uti::Mpx_Simultaneous()) return;
  const int32_t first = Uti::Get_First_Mpx_Channel();
  int32_t c = first;
  for (int32_t i = 0; i < Nb_Channels; ++i) {
    TMpx_Simultaneous_Simul_Info& info = Q.Mpx_Simultaneous_Simul_Info[c];
    info.Nb_Gates = Q.Channels_Para_Fct[(c - 1) * Parameter::Nb_Para_Slots + Slot_Nb_Gates];
    info.Amplitude_Factor = Q.Simul_Amplitude_Factor;
    info.Amplitude_Step = Q.Simul_Amplitude_Step;
    c = Uti::Get_Next_Mpx_Channel(c);
    if (c == first) break;
  }
}

}  // namespace Simulation
