#pragma once
// What each measurement mode (Q.Measured_Data, the Meas_ codes) is made of:
// the layout of its profile records, the DSP program it runs, the family of
// its display, and the few properties that whole groups of modes share. One
// row per mode, so that a mode is added or changed in one place.
#include <cstdint>
#include <span>

namespace Mode_Traits {

// The layout of a mode's profile record (Result_Block::Layout_Of). "Pair": the
// section and, with the two-PRF de-aliasing, its second-PRF twin.
enum class TRecord_Kind {
  None,                  // the bare frame: a code that names no mode
  Velocity,              // the velocity pair; the calibrated velocity while de-aliasing
  Velocity_Flow,         // the same and the flow rate
  Echo,                  // the echo pair
  Energy,                // the energy pair
  Velocity_Echo,         // the velocity pair, the echo pair; the calibrated velocity while de-aliasing
  Velocity_Energy,       // the velocity pair, the energy pair; the same
  Velocity_Spectrum,     // one velocity section and the spectrum of the followed gate
  Single_Velocity,       // one velocity section
  Single_Echo,           // one echo section
  Frequency,             // one Doppler-frequency section
  Sound_Speed,           // one section chosen by the sound-speed function
  IQ,                    // the IQ pairs
  Receiver_Frequencies,  // 2D/3D: each receiver's frequency pair; calibrated frequencies while de-aliasing
  Receiver_Components,   // the same, then the velocity components
  Receiver_Module,       // the same, then the velocity module and its angles
  Receiver_Echoes,       // 2D/3D: each receiver's echo pair
  Tgc_Cells,             // room for the cells without a sub-block
};

// The DSP program a mode runs (Instrument_Links::Run_Dsp_Program).
enum class TDsp_Program { None, Fdop, Sound_Speed, Gate_FFT, Fdop_MD };

// How the display set-up (Ryn_Init_Graph) lays out the mode's plots.
enum class TDisplay_Family {
  None,            // no display
  One_Plot,        // one profile plot
  Two_Plots,       // a profile plot and a second plot (echo, spectrum, time trace, TGC, cells)
  Receiver_Plots,  // 2D/3D: one plot per receiver or component
  Vector_Plots,    // 2D/3D components: the mode lays out the component plots or the vector plot
  Us_Field,        // the ultrasonic field's own display
};

struct TMode_Traits {
  int32_t Measured_Data;
  TRecord_Kind Record;
  TDsp_Program Program;
  TDisplay_Family Display;
  int32_t Receivers;  // ZUZ 2D: 2, ZUZ 3D: 3; 0 for the one-probe modes
  bool Dealiasing;    // the de-aliasing applies when asked
  bool Tgc_Display;   // the TGC curve is drawn beside the profile
};

// The modes the program knows, in the order of their codes.
std::span<const TMode_Traits> All_Modes();

// The traits of a code. A code that names no mode (a stored parameter vector
// may bring one back) gets its code and nothing else: the bare record, no
// DSP program, no display, no receivers, no de-aliasing, no TGC display.
TMode_Traits Traits_Of(int32_t Measured_Data);

// The plots the display set-up tiles before building the mode's curves; 0
// when the mode lays out its own plots or has none.
int32_t Nb_Plots(const TMode_Traits& Traits);

}  // namespace Mode_Traits
