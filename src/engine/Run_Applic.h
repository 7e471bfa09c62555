#pragma once
// The profile writer: raw results (from the instrument, the simulated
// instrument or the previous-generation converter) become profile records at
// Ptr_Mem_Pro; in replay the record there is decoded again.
#include <cstdint>

namespace Run_Applic {

// Number of records written and decoded (1 in replay), 0 when the instrument
// had nothing, -6 when a posted command ended a wait, or the reader's negative
// code. Leaves Ptr_Mem_Pro on the last record written.
int32_t Get_Data_Profile();

}  // namespace Run_Applic
