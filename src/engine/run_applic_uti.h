#pragma once
// Helpers of the profile writer: the room of the calibrated sub-blocks and
// the re-layout of a replayed memory.
#include <cstdint>

namespace run_applic_uti {

// Walks the record at Ptr_Mem_Pro over the raw sub-blocks of the mode and
// appends the headers of its calibrated sub-blocks (their values are the
// decoder's); p is left after the last sub-block. Modes without calibrated
// sub-blocks, and a record too short for them, leave p unchanged.
void Init_MemPro_For_Calibrated_Values(uint8_t*& p);

// Re-lays the replayed memory for the current mode and de-aliasing: every
// record of the current channel gets the new record length, the others are
// kept byte for byte, then the re-laid records are decoded again. Nothing
// changes when the memory for the new layout cannot be had.
void Reformat_Mem_Pro_Space();

}  // namespace run_applic_uti
