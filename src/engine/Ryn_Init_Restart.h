#pragma once
// Reprogramming and restart: every change of the acquisition set-up ends
// here. The derived values are recomputed, the display of the mode is laid
// out again, the profile memory is sized for the new record length, the TGC
// and the analog front end are programmed, the DSP program of the mode is
// started and the counters go back to the first profile of block 1.
//
// The instrument is reached through Instrument_Link(), the main window
// through Main_Window_Services(), the 2D/3D set-up through
// Flow_2D3D_Services() and the automatic TGC through Auto_Tgc.
#include <cstdint>

namespace Ryn_Init {

// The single-channel restart (the main loop on every dispatcher result 2,
// the tour and the file routines). Does nothing during the start-up and
// while another restart runs. Raises QUOR_Memory_Error when the profile
// memory cannot be had (the old one cannot be released, or not even one
// block fits), and the USB exceptions of the link.
//
// Block 1 and the memory counters point into the new memory as soon as it
// is reserved, so a restart abandoned later (a command during the TGC or
// echo search, a search that failed) leaves the profile loop a valid block.
void Update_And_Restart();

// The multiplexer counterpart:
//   0 make Current_Channel the measured channel (parameters, plots, front
//     end) without restarting the DSP;
//   1 start a multiplexer run (memory for one cycle);
//   2 restart the DSP for the current channel (start of a recording);
//   3, 4 reload the current channel's parameters and plots only.
// 0, or -1 after the message when the memory of a run cannot be reserved.
int32_t Mpx_Quor_Update(int32_t Mode);

// A replayed file (or the tour's) leaves Nb_Profiles_Max at its own count of
// profiles: the acquisition's capacity comes back before its memory is
// reserved again (and with it the maxima of the buttons that follow it).
void Restore_Acquisition_Capacity();

// Cmd_Resume_After_Pause: restarts the DSP program and continues at the start of the
// current block.
void Restart_After_Pause();

// The PRF sweep of the artefact search around
// Prf_Periode_us_Before_Search_Artefact; posts Cmd_Resume_After_Pause.
void Initialize_Sweep_Prf();

// After a wait behind a modal panel or a message: the profile loop stood
// still meanwhile, so the time between profiles is measured anew, as after
// a reprogramming. A replay and the tour take their times from the records
// and keep them.
void Restart_Time_Between_Profiles();

// Freq_AD and Periode_AD_ns from the clock word Freq_AD_Info (a word that
// names no frequency is logged and leaves them as they were).
void Set_Freq_AD();

}  // namespace Ryn_Init
