#pragma once
// Decoding of a profile record into the curves of the current channel.
#include <cstdint>
#include <functional>

namespace Run_Applic {

// Turns the record's coded sub-blocks into physical values in Quor_Curves
// (from First_Quor_Curve of Current_Channel): de-aliases them, time-filters
// the receiver, flow and reference curves at once (the others are left
// marked for Filters::Apply_Filter), fills the record's calibrated
// sub-blocks and the flow rate, and updates the histograms. Nothing outside
// the record's own length is read or written, and no curve past the 20th.
void Fill_Quor_Curve(uint8_t* Record);

// Test hook: stands for the decoding of each record, in tests of the
// profile writer and loops that follow the records as they are written. An
// empty function removes it.
void Set_Decoder_Hook(std::function<void(uint8_t* Record)> Hook);

}  // namespace Run_Applic
