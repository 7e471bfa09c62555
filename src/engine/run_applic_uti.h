#pragma once
// Helpers of the profile writer and the profile loop: the room of the
// calibrated sub-blocks, the re-layout of a replayed memory, the advance of
// the memory pointer after each profile, and the colours of the mode displays.
#include <cstdint>
#include <functional>
#include <vector>

class TNv_Timer_V2;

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

// Waits us microseconds on the stopwatch, processing the window messages:
// false when a posted command (Execution_Code) ended the wait. Without a
// stopwatch or a time it only tells whether a command is pending.
bool Wait_Watching_Commands(TNv_Timer_V2* Timer, int64_t us);

// The advance after a shown profile: replay stepping and its waits, the PRF
// sweep, the multiplexer's channels and sequences, the trigger mode and the
// recorder captions. 0 go on; -6 stop the loop (a command was posted, or a
// wait was interrupted by one). The pointer never moves onto a recorded
// profile that a posted command still has to keep.
int32_t Next_profile_And_Action();

// The recorder bar laid out again with the captions its buttons show
// (shown again, where a panel had hidden it).
void Refresh_Recorder();

// The recorder's memory label for the block being filled: "Memory : Full "
// once its ring has wrapped (Block_Buffer_Profile_Full), else
// "Memory : Filling ".
void Show_Buffer_Status();
// The artefact search's label of the period in use.
void Show_Prf_Sweep_Value();

// The advance in trigger mode: while waiting for the trigger one record on;
// once it came, the pre-trigger records are put first and the block grows to
// hold the triggered ones; when the triggered block is full the pointer stays
// on its last record, Cmd_Recorder_Pause is posted and the result is -6; else 0.
int32_t Next_Profile_In_Trigger_Mode();

// The multiplexer update of the profile loops (the channel changes of the
// profile writer, the loop's advance and the replay stepping):
// Ryn_Init::Mpx_Quor_Update.
int32_t Mpx_Quor_Update(int32_t Mode);
// Test hook: stands for it in tests of the loops that follow its calls
// without the channels' parameters and plots. An empty function removes it.
void Set_Mpx_Quor_Update_Hook(std::function<int32_t(int32_t Mode)> Hook);

// Colour ($BBGGRR) of a histogram cell: byte by byte from Ground towards
// Channel_Color in the proportion Count / Max_Count (the ground for an empty
// gate, whose Max_Count is 0).
int32_t Histo_Cell_Color(int32_t Count, int32_t Max_Count, int32_t Ground, int32_t Channel_Color);
// Byte of the false-colour scale for a value of the range [Vmin, Vmin + Range]
// (kept within 0-255; 0 when the range is empty or a value is not a number).
uint8_t History_Color_Byte(double V, double Vmin, double Range);
// The TGC in dB of the working TGC bytes, as Nb_Values points: every cell,
// or every second cell when there are fewer points than TGC cells; the
// points past the table keep its last cell.
std::vector<double> Tgc_Curve_dB(int32_t Nb_Values);

}  // namespace run_applic_uti
