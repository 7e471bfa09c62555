#pragma once
// The Sharc unit's result reads: the DSP's raw results fetched over USB into
// Q.Tmp_Profile_Data, packed from its start in the layouts of Result_Block.h.
//
// Both return the number of profiles now in the buffer, Err_DSP_TimeOut
// (-203) when the instrument stays silent, or Err_Interrupted (-6) when a
// command was posted in Q.Execution_Code while they waited (the waits
// process the window messages); USB failures raise the link's exceptions
// unchanged. They write only within Q.Tmp_Profile_Data: a transfer that
// would not fit there is refused like a silent instrument (-203, logged).
//
// In trigger mode with no pre-trigger profiles both wait for the first
// results without a time limit, until data or a command come.
#include <cstdint>

namespace Sharc {

// RynC, RynD: the board's FIFO, relayed by its microcontroller (command 6).
// Bytes_Pro_Transfert: the bytes of one DSP result (in IQ acquisition the
// data come in 512-byte pieces instead, and the count returned is
// Acqui_IQ_Nprf); SX_Timer_ms: the board's time-out byte. Clear_FiFo_Flg on
// entry: empty the FIFO (read until the board reports it empty, or
// Max_Profile_In_FiFo results, which sets bit 0 of Q.Timing_Jitter_Flag: the
// FIFO may have overflowed), or read one result; on return: the FIFO is
// empty. The last SX status byte stays in Q.SX_Port_B.
int32_t Read_Result_ADSP21262(int32_t Bytes_Pro_Transfert, int32_t SX_Timer_ms, bool& Clear_FiFo_Flg);

// RynE: polls the DSP's ready line (low GPIO bit 6, low when results wait),
// then reads the waiting results over SPI: a 4-byte frame whose first byte
// counts them, then the rest of the transfer (whole 16-byte frames). In
// simultaneous multiplexing each DSP result holds every used channel, and
// the count returned is results x Mpx_Nb_Used_Channels.
int32_t Read_Result_ADSP21488();

// Both readers know, once a poll found no result just before one came, that
// the next cannot come before a period (Approx_TBP_us) after that poll, and
// wait for the window messages until shortly before then instead of polling
// (not in triggered or multiplexed runs, 2D/3D, IQ or sound-speed modes, nor
// after a read that left results behind). A boot of the DSP starts its
// results afresh: the next read polls at once.
void Forget_Result_Timing();

}  // namespace Sharc
