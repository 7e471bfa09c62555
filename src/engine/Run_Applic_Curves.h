#pragma once
// Decoding of a profile record into the curves of the current channel.
#include <cstdint>

namespace Run_Applic {

// Turns the record's coded sub-blocks into physical values in Quor_Curves
// (from First_Quor_Curve of Current_Channel): de-aliases them, time-filters
// the receiver, flow and reference curves at once (the others are left
// marked for Filters::Apply_Filter), fills the record's calibrated
// sub-blocks and the flow rate, and updates the histograms. Nothing outside
// the record's own length is read or written, and no curve past the 20th.
void Fill_Quor_Curve(uint8_t* Record);

}  // namespace Run_Applic
