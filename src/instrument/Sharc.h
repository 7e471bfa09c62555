#pragma once
// The DSP's programs and results. What follows the data sections of one
// channel's raw result is written here, for the simulated instrument and for
// the tests that imitate the DSP.
#include <cstdint>

namespace Sharc {

// Writes, at p, after Data_Bytes data bytes of one channel's result, the end
// of that result: on the older models a zero pad byte when Data_Bytes is odd,
// the u32 time stamp (0.1 ms), a byte 1 and the status byte; on the RynE the
// time stamp and the status byte. Pad tells whether a pad byte was written.
// Returns the byte after the result.
uint8_t* Write_Result_End(uint8_t* p, int64_t Data_Bytes, uint32_t Time_Stamp, uint8_t Status,
                          int32_t Ryn_Model, bool& Pad);

// Runs the ADSP-21262's DDS program at Frequency_Hz (the front end's set-up
// of the RynC and RynD). Sends nothing for now: the program image is not
// loaded yet.
void Run_Sharc_Fixe_DDS(int32_t Frequency_Hz);

}  // namespace Sharc
