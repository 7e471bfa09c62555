#pragma once
// The profile loop and its writer: raw results (from the instrument, the
// simulated instrument or the previous-generation converter) become profile
// records at Ptr_Mem_Pro (in replay the record there is decoded again); the
// loop shows each one and advances the memory pointer until a command comes.
#include <cstdint>
#include <functional>

namespace Run_Applic {

// Number of records written and decoded (1 in replay), 0 when the instrument
// had nothing, -6 when a posted command ended a wait, or the reader's negative
// code. Leaves Ptr_Mem_Pro on the last record written.
int32_t Get_Data_Profile();

// The profile loop between two reprogrammings: reads, shows and stores
// profiles until a command is posted in Execution_Code (or, with none
// posted, when a pass asks to be entered again: the dispatcher then resumes
// it). A read error other than the DSP time-out saves every recorded profile
// in the emergency file and posts the quit command.
void Run_Acquisition();

// The builder of the records of IQ acquisition (Measured_Data 29) that the
// profile loop uses in place of Get_Data_Profile while acquiring: a positive
// result when it wrote the record (shown, then the loop goes on), 0 when it
// wrote none (the loop goes on without showing, and leaves when a command
// was posted), or a negative result, after which the loop restarts the
// acquisition (command 2).
// An empty function (the default) keeps Get_Data_Profile.
void Set_IQ_Record_Builder(std::function<int32_t()> Builder);

}  // namespace Run_Applic
