#pragma once
// The previous release's IQ data block: in IQ acquisition (Measured_Data 29)
// its profile loop builds each record with Get_IQ_Data instead of the
// general profile builder (installed as the loop's IQ record builder,
// Run_Applic::Set_IQ_Record_Builder).
#include <cstdint>

namespace Run_Applic {

// Builds the IQ record at the start of the current block: its length
// (Nbytes_By_Profile), a sub-block of n = Nb_Gates x Nprf x 4 bytes of data
// type 29 (per emission, per gate: I then Q, signed 16-bit), the end mark and
// the trailer (time stamp 0, block No_Block, mark, sync status and zero byte
// 0, channel Current_Channel, the length again); the first emission's pairs
// become the values of curves 1 (I) and 2 (Q). Result n.
//
// In simulation the pairs of every gate of an emission are
// I = round(1000 sin(w t)), Q = round(1000 cos(w t)), with w =
// Simul_IQ_Rate() and t (us) starting at 0 in each record and advancing by
// Prf_Periode_us after each emission, or, with the dual-PRF de-aliasing on,
// alternately by Prf_Periode_us_Dealiazed (after the 1st, 3rd, ...) and
// Prf_Periode_us. With an instrument the n bytes come from the previous
// release's result reader (Release4::Read_Result_ADSP21262): a read that
// brings no data (a driver failure, a short read, the DSP's time-out) shows
// "Acquisition error" / "Could not transfert the data...", logs, writes no
// trailer and gives -1 (the loop restarts; nothing is stored); a command
// that stopped the transfer writes no trailer and gives 0 (the loop goes on
// and the command runs). A record that the set-up does not let fit its block
// or the result buffer is not written: -1.
int32_t Get_IQ_Data();

// The simulated phase clock's rate in rad/us: a quarter of pi per emission,
// pi / (4 x Prf_Periode_us); 0 without a period.
double Simul_IQ_Rate();

}  // namespace Run_Applic
