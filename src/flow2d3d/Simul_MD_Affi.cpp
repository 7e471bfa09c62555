// The run loops of the 2D/3D simulation window: the simulated profiles with
// their displays, the particle animation, the I/Q of one gate and the count
// of particles per gate, and the two dispatch loops that the window's Run
// and particle buttons start.
#include "flow2d3d/Simul_MD_Affi.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Compute.h"
#include "engine/Error_Codes.h"
#include "engine/Filters.h"
#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "flow2d3d/MD_Compute.h"
#include "flow2d3d/Simul_MD_Window.h"
#include "flow2d3d/simul_md.h"
#include "platform/os/Clock.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Timer.h"

namespace Simul_MD_Affi {

namespace {

constexpr double Pi = std::numbers::pi;
// Longest stretch of simulation between two message rounds, so that Stop
// stays responsive with many particles.
constexpr uint32_t Message_Period_us = 50000;
// Pause of the particle animation between two steps.
constexpr uint32_t Animation_Step_ms = 50;
// Colours of the particle animation ($BBGGRR).
constexpr int32_t Color_Seen = 32768;
// In $BBGGRR order 255 is $0000FF, full red, and the 32768 above is $008000, a mid green.
constexpr int32_t Color_Unseen = 255;

struct TState {
  os::Arr<double, 1, Nb_Gates_max> Vx, Vy, Vz;
  // Messages are processed inside a running loop, so a button handler can try to start a second
  // one; this flag lets TLoop detect that.
  bool Loop_Active = false;
  // Lets the dispatchers tell a refused start from an ordinary stop, since both leave
  // Simulation_Runing at 0.
  bool Refused = false;
};

TState& S() {
  static TState s;
  return s;
}

Simul_MD_Window::TSimul_MD_Window& W() { return Simul_MD_Window::Window(); }

int32_t Gates() { return std::clamp(Q.Nb_Gates, 0, simul_md::Gates_Max); }
int32_t Emissions() { return std::clamp(Q.Nprf, 0, simul_md::Nprf_Max); }

// Views the first n values of a 1-based array, so element 0 of the span is gate 1. A negative n
// gives an empty span.
template <class A>
std::span<const double> First(const A& a, int32_t n) {
  return {a.data(), static_cast<size_t>(std::max(n, 0))};
}

// One run loop at a time: the loop owns the particle store from its start to
// its end, however it is left, and the pass over the particles processes the
// window's messages when 50 ms have gone by without a round.
class TLoop {
 public:
  TLoop() {
    if (S().Loop_Active) {
      Nested_ = true;
      return;
    }
    S().Loop_Active = true;
    S().Refused = false;
    Clock_.Start();
    // The pacer keeps a pointer to this object, so the destructor must clear it before the object
    // goes, and copying is forbidden.
    simul_md::Set_Pass_Pacer([this] { Pace(); });
  }
  ~TLoop() {
    if (Nested_) return;
    simul_md::Set_Pass_Pacer(nullptr);
    S().Loop_Active = false;
  }
  TLoop(const TLoop&) = delete;
  TLoop& operator=(const TLoop&) = delete;

  // Reserves the store of Sim_Nb_Part particles; false, with Simulation_Runing
  // := 0, when the run must not start.
  bool Start() {
    // A nested start is turned down without touching Simulation_Runing or Refused, so the loop
    // already running carries on undisturbed.
    if (Nested_) return false;
    // Without a particle box or with no emission per profile there is nothing to simulate, so the
    // store is not even requested.
    if (!Ready() || Q.Nprf < 1) return Refuse();
    if (!simul_md::Reserve_Particle_Store(Q.Sim_Nb_Part)) {
      Info::Err_Log(Err_Failed, "In Simul_MD_Affi: no memory for " + std::to_string(Q.Sim_Nb_Part) + " particles");
      Info::Show_Simul_MD_Info("ERROR", "Memory allocation error", "", "", "Continue");
      return Refuse();
    }
    return true;
  }

  // A round of messages, after which the stopwatch starts again. The
  // program closing (the main window closed) stops the run.
  void Messages() {
    W().Process_Messages();
    if (Q.Execution_Code.Quit_Posted()) Q.Simulation_Runing = 0;
    // Restarted after the messages, so the time spent handling them does not count towards the
    // next 50 ms.
    Clock_.Start();
  }

  void Pace() {
    if (Clock_.Get_Delta_Time_us() >= Message_Period_us) Messages();
  }

 private:
  bool Refuse() {
    // Both marks are needed: Simulation_Runing shows the window that nothing runs, and Refused
    // makes the dispatcher return Err_Failed.
    S().Refused = true;
    Q.Simulation_Runing = 0;
    return false;
  }
  bool Nested_ = false;
  TNv_Timer_V2 Clock_;
  simul_md::TStore_Owner Owner_;
};

// A pixel offset, kept far inside the integers whatever the plot's scale.
int32_t Pixel(double v) { return os::Round<int32_t>(std::clamp(v, -1e6, 1e6)); }

void Show_Emission(int32_t n) { W().Set_Caption("Lbl_Simul_Prf_No", "Emission: " + std::to_string(n)); }

// ---- Curves ----

TQuor_Curves& Curve(int32_t c) { return Q.Quor_Curves[c]; }

// Copies V[0] to Y[1] and so on; values of the curve beyond the length of V keep their old
// contents.
void Set_Curve(int32_t c, std::span<const double> V) {
  TQuor_Curves& q = Curve(c);
  for (size_t g = 0; g < V.size(); ++g) q.Y[static_cast<int64_t>(g) + 1] = V[g];
}

// The moving average of the window's filter switch on the curve's values.
void Filter(int32_t c) {
  if (Q.Filter_Selected != 1) return;
  TQuor_Curves& q = Curve(c);
  // The slot number is stored in the curve's Status by its display set-up, so a curve is to be
  // filtered only if it was set up there as a simulated one.
  const int32_t slot = static_cast<int32_t>(Bit_Words::Get_Field(q.Status, Curve_Filter_Slot_Bit, Curve_Filter_Slot_Width));
  Filters::MA_Filter_Compute(std::span<double>(q.Y.data(), Nb_Curve_Values), slot);
}

void Draw(int32_t c, std::span<const double> V) { W().Draw_Curve(c, V); }
void Draw(int32_t c) { Draw(c, First(Curve(c).Y, Gates())); }

const os::Arr<double, 1, Nb_Gates_max>& Fd_Ref(int32_t k) { return k == 1 ? Q.Fd1_Ref : k == 2 ? Q.Fd2_Ref : Q.Fd3_Ref; }

// The angle of (a, b) in degrees, a taken as the first axis: +-180 added in
// the left half-plane, +-90 on the second axis.
double Angle_Deg(double a, double b) {
  double A;
  if (a != 0) {
    A = std::atan(b / a);
    // The arctangent covers only the right half-plane, so the left one is shifted by half a turn:
    // (-1, 1) goes from -45 to 135 and (-1, -1) from 45 to -135. With b = 0 the result is -180.
    if (a < 0) A += b > 0 ? Pi : -Pi;
  } else {
    // Handled apart to avoid dividing by zero; (0, 0) comes out as 90.
    A = b < 0 ? -Pi / 2 : Pi / 2;
  }
  return A * 180 / Pi;
}

// Angle of the vector above the plane of vx and vy: (3, 4, 5) has h = 5 and gives 45 degrees. The
// test on h avoids a division by zero.
double Elevation_Deg(double vx, double vy, double vz) {
  const double h = std::sqrt(vx * vx + vy * vy);
  return h != 0 ? std::atan(vz / h) * 180 / Pi : 0;
}

// The velocity components of every gate from the frequency curves f1..f3
// (1D: along the axis; 2D: Vy, Vz; 3D: Vx, Vy, Vz).
void Velocities(int32_t f1, int32_t f2, int32_t f3) {
  TState& s = S();
  const int32_t G = Gates();
  if (simul_md::Simul_1D()) {
    // The pulse-echo Doppler relation. With Sound_Speed 1500 and Freq_Emi 4000 the factor is
    // 0.1875, so 1000 Hz gives 187.5 mm/s. A zero emission frequency yields zero velocities
    // instead of a division by zero.
    const double k = Q.Freq_Emi != 0 ? Q.Sound_Speed / (2.0 * Q.Freq_Emi) : 0;
    for (int32_t g = 1; g <= G; ++g) s.Vz[g] = Curve(f1).Y[g] * k;
    return;
  }
  const bool three = simul_md::Simul_3D();
  for (int32_t g = 1; g <= G; ++g) {
    // The callers pass f3 = 0 in 2D, so the third curve is read in 3D alone.
    const double F1 = Curve(f1).Y[g], F2 = Curve(f2).Y[g], F3 = three ? Curve(f3).Y[g] : 0;
    // The factors are stored per gate because the angles between the beams change with depth;
    // MD_Deter scales the components of that gate alike.
    const double d = Q.MD_Deter[g];
    if (three) {
      s.Vx[g] = (Q.MD_Fact_Vx_Fd1[g] * F1 + Q.MD_Fact_Vx_Fd2[g] * F2 + Q.MD_Fact_Vx_Fd3[g] * F3) * d;
      s.Vy[g] = (Q.MD_Fact_Vy_Fd1[g] * F1 + Q.MD_Fact_Vy_Fd2[g] * F2 + Q.MD_Fact_Vy_Fd3[g] * F3) * d;
      s.Vz[g] = (Q.MD_Fact_Vz_Fd1[g] * F1 + Q.MD_Fact_Vz_Fd2[g] * F2 + Q.MD_Fact_Vz_Fd3[g] * F3) * d;
    } else {
      s.Vy[g] = (Q.MD_Fact_Vy_Fd1[g] * F1 + Q.MD_Fact_Vy_Fd2[g] * F2) * d;
      s.Vz[g] = (Q.MD_Fact_Vz_Fd1[g] * F1 + Q.MD_Fact_Vz_Fd2[g] * F2) * d;
    }
  }
}

// The display step of one simulated profile.
void Display_Profile(int32_t Mode) {
  TState& s = S();
  const int32_t G = Gates();
  const int32_t R = simul_md::Nb_Receivers();
  // First simulated curve: after the references (1D: 1, 2D: 2, 3D: 3).
  const int32_t c0 = R == 1 ? 1 : R;
  std::vector<double> F(static_cast<size_t>(G));
  // Frequencies go through the curves and their filter before Velocities reads them, so
  // velocities, module and angles are derived from filtered frequencies. The curves keep the
  // frequencies; the derived values are drawn from the shared state.
  auto frequencies_to_curves = [&] {
    for (int32_t k = 1; k <= R; ++k) {
      Receiver_Frequencies(k, F);
      Set_Curve(c0 + k, F);
      Filter(c0 + k);
    }
  };
  switch (Mode) {
    case 2:
      frequencies_to_curves();
      for (int32_t k = 1; k <= R; ++k) Draw(k, First(Fd_Ref(k), G));
      for (int32_t k = 1; k <= R; ++k) Draw(c0 + k);
      break;
    case 3:
      if (R == 1) {
        Set_Curve(1, First(Q.Vz_Ref, G));
        frequencies_to_curves();
        Velocities(2, 0, 0);
        Draw(1, First(Q.Vz_Ref, G));
        Draw(2, First(s.Vz, G));
      } else if (R == 2) {
        frequencies_to_curves();
        Velocities(3, 4, 0);
        Draw(1, First(Q.Vy_Ref, G));
        Draw(2, First(Q.Vz_Ref, G));
        Draw(3, First(s.Vy, G));
        Draw(4, First(s.Vz, G));
      } else {
        frequencies_to_curves();
        Velocities(4, 5, 6);
        Draw(1, First(Q.Vx_Ref, G));
        Draw(2, First(Q.Vy_Ref, G));
        Draw(3, First(Q.Vz_Ref, G));
        Draw(4, First(s.Vx, G));
        Draw(5, First(s.Vy, G));
        Draw(6, First(s.Vz, G));
      }
      break;
    case 4:
      if (R == 1) break;
      frequencies_to_curves();
      if (R == 2) {
        Velocities(3, 4, 0);
        for (int32_t g = 1; g <= G; ++g) {
          // The components are copied first because the module and the angle overwrite the same
          // arrays. For (3, 4) Vy becomes 5 and Vz about 53.1 degrees.
          const double vy = s.Vy[g], vz = s.Vz[g];
          s.Vy[g] = std::sqrt(vy * vy + vz * vz);
          s.Vz[g] = Angle_Deg(vy, vz);
        }
        Draw(1, First(Q.Vx_Ref, G));
        Draw(2, First(Q.Vy_Ref, G));
        Draw(3, First(s.Vy, G));
        Draw(4, First(s.Vz, G));
      } else {
        Velocities(4, 5, 6);
        for (int32_t g = 1; g <= G; ++g) {
          const double vx = s.Vx[g], vy = s.Vy[g], vz = s.Vz[g];
          s.Vx[g] = std::sqrt(vx * vx + vy * vy + vz * vz);
          s.Vy[g] = Angle_Deg(vx, vy);
          s.Vz[g] = Elevation_Deg(vx, vy, vz);
        }
        for (int32_t k = 1; k <= 3; ++k) Draw(k, First(k == 1 ? Q.Vx_Ref : k == 2 ? Q.Vy_Ref : Q.Vz_Ref, G));
        Draw(4, First(s.Vx, G));
        Draw(5, First(s.Vy, G));
        Draw(6, First(s.Vz, G));
      }
      break;
    case 7:
      // The echo display has no reference, so the simulated amplitudes take curves 1 to R
      // directly.
      for (int32_t k = 1; k <= R; ++k) {
        for (int32_t g = 1; g <= G; ++g) F[static_cast<size_t>(g - 1)] = simul_md::EchoR(k, g);
        Set_Curve(k, F);
        Filter(k);
        Draw(k);
      }
      break;
    default: break;
  }
}

void Go_Idle() {
  Q.Simulation_Runing = 0;
  Q.MD_Execution_Mode = 0;
}

}  // namespace

// ---- What the displays read ----

bool Ready() { return Q.Simul_Setup_Done && Q.Sim_Nb_Part > 0; }

void Receiver_Frequencies(int32_t k, std::span<double> F) {
  int32_t offset;
  double plain, dealiazed;
  switch (k) {
    case 2:
      offset = Q.Tr2_Frequency_Offset;
      plain = Q.Coded_Value_To_Frequency_For_Tr2;
      dealiazed = Q.Coded_Value_To_Frequency_Dealiazed_TR2;
      break;
    case 3:
      offset = Q.Tr3_Frequency_Offset;
      plain = Q.Coded_Value_To_Frequency_For_Tr3;
      dealiazed = Q.Coded_Value_To_Frequency_Dealiazed_TR3;
      break;
    default:
      offset = Q.Tr1_Frequency_Offset;
      plain = Q.Coded_Value_To_Frequency_For_Tr1;
      dealiazed = Q.Coded_Value_To_Frequency_Dealiazed_TR1;
      break;
  }
  // The flag picks the code table and the conversion factor together; a de-aliased code scaled by
  // the plain factor would give a wrong frequency.
  const bool dealias = Bit_Words::Test_Bit(Q.Aliasing_Ctrl_1, 0);
  // Bounded by the shorter of the gate count and the caller's span; entries of F past the last
  // gate are left alone.
  const int32_t G = std::min<int32_t>(Gates(), static_cast<int32_t>(F.size()));
  for (int32_t g = 1; g <= G; ++g) {
    // The code is signed, but the conversion takes the raw byte: -1 is passed as 255, and the
    // offset is applied there.
    const int8_t code = dealias ? simul_md::Fd_Code_Dealiazed(k, g) : simul_md::Fd_Code(k, g);
    F[static_cast<size_t>(g - 1)] =
        Compute::Byte_To_Frequency(static_cast<uint8_t>(code), offset, dealias ? dealiazed : plain);
  }
}

// These views point into the shared state, so the next display or Show_IQ run changes what they
// show.
std::span<const double> Simulated_Vx() { return First(S().Vx, Gates()); }
std::span<const double> Simulated_Vy() { return First(S().Vy, Gates()); }
std::span<const double> Simulated_Vz() { return First(S().Vz, Gates()); }

// ---- The run loops ----

void Show_MD_Profiles() {
  TLoop L;
  if (!L.Start()) return;
  bool first = true;
  for (;;) {
    const bool complete = simul_md::Simulate_Profile([&L](int32_t n) {
      Show_Emission(n);
      L.Messages();
      return Q.Simulation_Runing == 1;
    });
    // The callback answers false as soon as a message has changed Simulation_Runing, and the
    // unfinished profile is dropped without being drawn.
    if (!complete) return;
    // Read after the profile, because the messages handled during it can change the mode.
    const int32_t mode = Q.MD_Execution_Mode;
    if (mode == 7) {
      simul_md::Compute_Module_Echo();
      if (first)
        for (int32_t k = 1; k <= 3; ++k) {
          // The amplitude scale can be set only once a first profile has given its maximum; it
          // then stays fixed so that successive profiles can be compared.
          W().Set_Plot_Y_Range(k, simul_md::Simul_Echo_Max());
          W().Resize_Plot(k);
          W().Plot_Initialize(k, First(Q.MD_Depths, Gates()), Gates(), 1, Q.Color_Channel[1]);
        }
    } else {
      simul_md::Compute_Frequency();
    }
    Display_Profile(mode);
    first = false;
  }
}

void Show_Flowing_Particles() {
  W().Set_Plot_Visible(1, true);
  W().Set_Plot_Visible(2, false);
  W().Set_Plot_Visible(3, false);
  const Simul_MD_Window::TPlot_Frame f = W().Plot_Frame(1);
  const double Ky = f.Range_Y != 0 ? f.Lg_Axe_Y / f.Range_Y : 0;
  const double Kz = f.Range_X != 0 ? f.Lg_Axe_X / f.Range_X : 0;
  // Row of Y = 0, half an axis length above the origin; particle rows are counted from here.
  const int32_t R0 = f.Yorg - f.Lg_Axe_Y / 2;
  const double L = std::fabs(f.Vmin_Y);
  TLoop Loop;
  if (!Loop.Start()) return;
  // Time step: the largest displacement of the field over one profile,
  // counted in pixels of the Y axis, sets the number of steps; at least one.
  // A field at rest (or a plot without a Y scale) moves by PRF periods.
  const double prf = Q.Prf_Periode_us * 1e-6;
  double V_max = std::max({std::fabs(Q.MD_Simul_Vy_From), std::fabs(Q.MD_Simul_Vy_To), std::fabs(Q.MD_Simul_Vz_From),
                           std::fabs(Q.MD_Simul_Vz_To)});
  if (simul_md::Simul_3D()) V_max = std::max({V_max, std::fabs(Q.MD_Simul_Vx_From), std::fabs(Q.MD_Simul_Vx_To)});
  const double T = Emissions() * prf;
  const double D = Ky > 0 && std::isfinite(Ky) ? T * V_max / Ky : 0;
  int64_t Steps;
  if (D > 0 && std::isfinite(D) && prf > 0) {
    // T / Dt_Prf[1] equals Emissions() * D, so the steps together still span one profile. With 64
    // emissions and D = 0.5 a step lasts two PRF periods and 32 steps are made.
    Q.Dt_Prf[1] = prf / D;
    // The cap of 1e9 is applied before rounding, and the floor of 1 keeps a very slow field
    // moving.
    Steps = std::max<int64_t>(1, os::Round<int64_t>(std::min(T / Q.Dt_Prf[1], 1e9)));
  } else {
    Q.Dt_Prf[1] = prf;
    Steps = std::max(Emissions(), 1);
  }
  Q.Dt_Prf_Indice_Max = 1;
  const int32_t G = Gates();
  const double Z_First = G >= 1 ? Q.MD_Depths[1] : 0, Z_Last = G >= 1 ? Q.MD_Depths[G] : 0;
  const bool one_d = simul_md::Simul_1D();
  std::vector<Simul_MD_Window::TPixel> pixels;
  for (;;) {
    simul_md::Place_Particles();
    for (int64_t step = 1; step <= Steps; ++step) {
      const simul_md::TLevel_Model M(1);
      pixels.clear();
      int32_t i = 0;
      for (const TSim_Particle& P : simul_md::Particles()) {
        // The pacer is consulted once per 4096 particles to keep clock reads cheap. A stop
        // received here takes effect after the step has been drawn and moved.
        if (++i % 4096 == 0) Loop.Pace();
        const double Y = P.Y, Z = P.Z;
        // The limits are strict, so with one gate or none nothing is drawn. Written as a negated
        // conjunction, the test also drops a particle whose coordinate is not a number.
        if (!(-L < Y && Y < L && Z_First < Z && Z < Z_Last)) continue;
        double dE, dR;
        // Ln_Emitter fills dE, which Ln_Receiver then takes, so the two calls must stay in
        // separate statements. Adding logarithms stands for multiplying the two levels.
        const double ln_Ci = M.Ln_Emitter(0, Y, Z, dE);
        const bool seen = ln_Ci + M.Ln_Receiver(0, Y, Z, dE, dR) > M.Ln_Lowest();
        const int32_t col = std::max(0, Pixel((Z - Z_First) * Kz) + f.Xorg);
        const int32_t row = std::max(0, Pixel(Ky * Y) + R0);
        pixels.push_back({col, row, seen ? Color_Seen : Color_Unseen});
      }
      W().Set_Plot_Pixels(1, pixels);
      // The curve numbers are those initialised by Show_MD_Measuring_Volumes: 1 the emitter axis,
      // 2 and 3 the receivers, 4 and 5 the 6 dB edges.
      W().Update_Plot_Curve(1, First(Q.TR_Us_Emi_Axis, G), 1);
      if (!one_d) {
        W().Update_Plot_Curve(1, First(Q.TR_Us_Rec1_Axis, G), 2);
        W().Update_Plot_Curve(1, First(Q.TR_Us_Rec2_Axis, G), 3);
      }
      W().Update_Plot_Curve(1, First(Q.Yemax_Curve_6dB_Pos, G), 4);
      W().Update_Plot_Curve(1, First(Q.Yemax_Curve_6dB_Neg, G), 5);
      simul_md::Move_Particules();
      // The pause paces the animation; it processes no message.
      os::Sleep_ms(Animation_Step_ms);
      Loop.Messages();
      if (Q.Simulation_Runing != 1) return;
    }
    W().Invalidate_Plot(1);
  }
}

void Show_IQ() {
  TLoop L;
  if (!L.Start()) return;
  TState& s = S();
  simul_md::Clear_Echoes(Emissions(), Gates());
  for (;;) {
    // (Re)start on the chosen gate.
    const int32_t g = Q.Simul_IQ_Gate;
    Q.Dt_Prf_Indice = 1;
    Q.Tot_Time = 0;
    Q.Dt_Prf[1] = Q.Prf_Periode_us * 1e-6;
    Q.Dt_Prf_Indice_Max = 1;
    bool restart = false;
    while (!restart) {
      simul_md::Place_Particles();
      const int32_t N = Emissions();
      for (int32_t n = 1; n <= N; ++n) {
        // The echo is taken before the particles move, so emission n sees them after n - 1 moves.
        simul_md::Generate_Echo_From_Tr1(n);
        simul_md::Move_Particules();
        Show_Emission(n);
        L.Messages();
        if (Q.Simulation_Runing != 1) {
          // A new gate keeps the display: start again on it.
          if (Q.MD_Execution_Mode != 5) return;
          W().Set_Button_On("Btn_Simul_MD_Show_IQ", true);
          Q.Simulation_Runing = 1;
          // The break leaves just the emission loop; this flag then ends the enclosing one, so
          // that the gate and the time base are set afresh.
          restart = true;
          break;
        }
      }
      if (restart) break;
      double lo = 100000, hi = 0;
      for (int32_t n = 1; n <= N; ++n) {
        s.Vx[n] = n;
        s.Vy[n] = 1000 * simul_md::Echo_I(1, n, g);
        s.Vz[n] = 1000 * simul_md::Echo_Q(1, n, g);
        lo = std::min({lo, s.Vy[n], s.Vz[n]});
        hi = std::max({hi, s.Vy[n], s.Vz[n]});
      }
      if (lo == hi) {
        if (lo == 0) {
          // Echoes that are all zero would give an empty scale; -1 and 1 make it run from -1.5
          // over a range of 3.
          lo = -1;
          hi = 1;
        } else {
          lo -= 0.1 * lo;
          hi += 0.1 * hi;
        }
      }
      // Half as much again beyond both extremes: lo = -20 and hi = 40 give a scale from -30 to 60.
      W().Set_Plot_Y_Scale(1, 1.5 * lo, 1.5 * (hi - lo));
      W().Plot_Initialize(1, First(s.Vx, N), N, 1, Q.Color_Channel[1]);
      W().Plot_Initialize(1, First(s.Vx, N), N, 2, Q.Color_Channel[2]);
      W().Resize_Plot(1);
      W().Update_Plot_Curve(1, First(s.Vy, N), 1);
      W().Update_Plot_Curve(1, First(s.Vz, N), 2);
      W().Update_Plot(1);
    }
  }
}

void Show_Nb_Part_In_Gates() {
  TLoop L;
  if (!L.Start()) return;
  simul_md::Clear_Echoes(Emissions(), Gates());
  Q.Dt_Prf_Indice = 1;
  Q.Tot_Time = 0;
  Q.Dt_Prf[1] = Q.Prf_Periode_us * 1e-6;
  Q.Dt_Prf_Indice_Max = 1;
  bool scaled = false;
  std::vector<double> counts;
  for (;;) {
    simul_md::Place_Particles();
    const int32_t N = Emissions();
    for (int32_t n = 1; n <= N; ++n) {
      simul_md::Generate_Echo_From_Tr1(n);
      simul_md::Move_Particules();
      Show_Emission(n);
      const int32_t G = Gates();
      counts.assign(static_cast<size_t>(G), 0.0);
      for (int32_t g = 1; g <= G; ++g) counts[static_cast<size_t>(g - 1)] = simul_md::EchoR1_Nb_Part(g);
      Set_Curve(1, counts);
      if (!scaled) {
        double lo = 1000000, hi = 0;
        for (double c : counts) {
          lo = std::min(lo, c);
          hi = std::max(hi, c);
        }
        // Chosen so that the top lies at 1.5 * hi: counts from 10 to 30 start the axis at 5 with a
        // range of 40, ending at 45. It is set on the first emission and then kept.
        const double range = 1.5 * hi - 0.5 * lo;
        // No particle anywhere yet: a scale of one particle.
        W().Set_Plot_Y_Scale(1, 0.5 * lo, range > 0 ? range : 1);
        W().Plot_Initialize(1, First(Q.MD_Depths, G), G, 1, Q.Color_Channel[1]);
        W().Resize_Plot(1);
        scaled = true;
      }
      Filter(1);
      Draw(1);
      L.Messages();
      if (Q.Simulation_Runing != 1) return;
    }
  }
}

// ---- Dispatch ----

int32_t Run_Simulation() {
  Q.MD_Execution_Mode = 2;
  for (;;) {
    // Tested on every turn, because the set-up done for a restart can itself be refused.
    if (!Ready()) {
      Go_Idle();
      return Err_Failed;
    }
    // Set before the display and the run, which goes on only while the value is 1; this also
    // consumes a restart request of 3.
    Q.Simulation_Runing = 1;
    W().Simul_MD_Fixe_Display();
    switch (Q.MD_Execution_Mode) {
      case 2:
      case 3:
      case 4:
      case 7: Show_MD_Profiles(); break;
      case 5: Show_IQ(); break;
      case 6: Show_Nb_Part_In_Gates(); break;
      default: Q.Simulation_Runing = 0; break;
    }
    if (S().Refused) {
      Go_Idle();
      return Err_Failed;
    }
    if (Q.Simulation_Runing != 3) return 0;
    // The mode is kept here, so the next turn runs whichever display was chosen while the last one
    // was running.
    MD_Compute::Init_ZUZ_MD_Mode();
  }
}

int32_t Run_Flowing_Particles() {
  Q.MD_Execution_Mode = 1;
  MD_Compute::Init_ZUZ_MD_Mode();
  if (!Ready()) {
    Go_Idle();
    return Err_Failed;
  }
  W().Simul_MD_Fixe_Display();
  // A restart repeats the animation alone; the set-up and the layout above are not done again.
  do {
    Q.Simulation_Runing = 1;
    Show_Flowing_Particles();
    if (S().Refused) {
      Go_Idle();
      return Err_Failed;
    }
  } while (Q.Simulation_Runing == 3);
  return 0;
}

// Clears the shared state without touching the pacer or the particle store, so it must not be
// called while a loop is running.
void Reset_Run_State() {
  TState& s = S();
  s.Vx = {};
  s.Vy = {};
  s.Vz = {};
  s.Loop_Active = false;
  s.Refused = false;
}

}  // namespace Simul_MD_Affi
