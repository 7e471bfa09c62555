/*
 * Holds one constant table that ties each measurement mode code to its record layout, DSP program,
 * display family and shared flags, and answers lookups in it. Traits_Of finds a row by binary
 * search, so the rows must stay in ascending code order; the static_assert stops the build when a
 * new row breaks that. Nb_Plots works on a row already looked up and never reads the table.
 * Nothing here changes at run time, so calls need no order or set-up.
 */
#include "engine/Mode_Traits.h"

#include <algorithm>

#include "engine/Quor_Const.h"

namespace Mode_Traits {

namespace {

using R = TRecord_Kind;
using P = TDsp_Program;
using D = TDisplay_Family;

// clang-format off
constexpr TMode_Traits Modes[] = {
    // Mode                     Record                  Program          Display            Rec  Dealias Tgc
    {Meas_Velocity,             R::Velocity,            P::Fdop,         D::One_Plot,       0,   true,   false},
    {Meas_Echo,                 R::Echo,                P::Fdop,         D::One_Plot,       0,   true,   false},
    {Meas_Energy,               R::Energy,              P::Fdop,         D::One_Plot,       0,   true,   false},
    {Meas_Sound_Speed,          R::Sound_Speed,         P::Sound_Speed,  D::One_Plot,       0,   false,  false},
    {Meas_Doppler_Frequency,    R::Frequency,           P::Fdop,         D::One_Plot,       0,   true,   false},
    {Meas_Us_Field,             R::Single_Echo,         P::Fdop,         D::Us_Field,       0,   false,  false},
    // The loop draws the channel's TGC table itself: no result is read.
    {Meas_Tgc_Cells,            R::Tgc_Cells,           P::None,         D::One_Plot,       0,   false,  false},
    {Meas_IQ_Acquisition,       R::IQ,                  P::Fdop,         D::One_Plot,       0,   false,  false},
    {Meas_Velocity_Echo,        R::Velocity_Echo,       P::Fdop,         D::Two_Plots,      0,   true,   false},
    {Meas_Velocity_Energy,      R::Velocity_Energy,     P::Fdop,         D::Two_Plots,      0,   true,   false},
    {Meas_Velocity_Spectrum,    R::Velocity_Spectrum,   P::Gate_FFT,     D::Two_Plots,      0,   false,  false},
    {Meas_Velocity_Time,        R::Velocity,            P::Fdop,         D::Two_Plots,      0,   true,   false},
    {Meas_Velocity_Tgc,         R::Single_Velocity,     P::Fdop,         D::Two_Plots,      0,   false,  true},
    {Meas_Echo_Tgc,             R::Single_Echo,         P::Fdop,         D::Two_Plots,      0,   false,  true},
    {Meas_Velocity_Flow_Rate,   R::Velocity_Flow,       P::Fdop,         D::Two_Plots,      0,   true,   false},
    {Meas_Velocity_Histo,       R::Velocity,            P::Fdop,         D::Two_Plots,      0,   true,   false},
    {Meas_Echo_Histo,           R::Echo,                P::Fdop,         D::Two_Plots,      0,   true,   false},
    {Meas_Energy_Histo,         R::Energy,              P::Fdop,         D::Two_Plots,      0,   true,   false},
    {Meas_ZUZ_2D_Frequency,     R::Receiver_Frequencies, P::Fdop_MD,     D::Receiver_Plots, 2,   true,   false},
    {Meas_ZUZ_2D_Echo,          R::Receiver_Echoes,     P::Fdop_MD,      D::Receiver_Plots, 2,   true,   false},
    {Meas_ZUZ_2D_Velocity,      R::Receiver_Components, P::Fdop_MD,      D::Vector_Plots,   2,   true,   false},
    {Meas_ZUZ_2D_Module,        R::Receiver_Module,     P::Fdop_MD,      D::Receiver_Plots, 2,   true,   false},
    {Meas_Space_Time,           R::Velocity,            P::Fdop,         D::Two_Plots,      0,   true,   false},
    {Meas_ZUZ_3D_Frequency,     R::Receiver_Frequencies, P::Fdop_MD,     D::Receiver_Plots, 3,   true,   false},
    {Meas_ZUZ_3D_Echo,          R::Receiver_Echoes,     P::Fdop_MD,      D::Receiver_Plots, 3,   true,   false},
    {Meas_ZUZ_3D_Velocity,      R::Receiver_Components, P::Fdop_MD,      D::Vector_Plots,   3,   true,   false},
    {Meas_ZUZ_3D_Module,        R::Receiver_Module,     P::Fdop_MD,      D::Receiver_Plots, 3,   true,   false},
};
// clang-format on

static_assert(std::ranges::is_sorted(Modes, {}, &TMode_Traits::Measured_Data), "rows in the order of their codes");

}  // namespace

// The span views the static table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const TMode_Traits> All_Modes() { return Modes; }

TMode_Traits Traits_Of(int32_t Measured_Data) {
  // Gives the first row whose code is not below the one asked: the match, the next higher code
  // when there is a gap, or the end when the code is above them all.
  const auto* row = std::ranges::lower_bound(Modes, Measured_Data, {}, &TMode_Traits::Measured_Data);
  // The end test has to come first, since the end position must not be dereferenced; the equality
  // test then rejects the next higher row.
  if (row != std::end(Modes) && row->Measured_Data == Measured_Data) return *row;
  // Parameter::In_Range recognises an unknown code by this None record, so no row of the table may
  // use R::None.
  return {Measured_Data, R::None, P::None, D::None, 0, false, false};
}

int32_t Nb_Plots(const TMode_Traits& Traits) {
  switch (Traits.Display) {
    case D::One_Plot: return 1;
    case D::Two_Plots: return 2;
    // Follows the row's receiver count: Meas_ZUZ_2D_Echo gives 2 and Meas_ZUZ_3D_Echo gives 3.
    case D::Receiver_Plots: return Traits.Receivers;
    // Vector_Plots, Us_Field and None end here, so Meas_ZUZ_3D_Velocity gives 0 although it has 3
    // receivers.
    default: return 0;
  }
}

}  // namespace Mode_Traits
