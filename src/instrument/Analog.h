#pragma once
// The analog front end: on the RynC/RynD its two 16-bit control words
// (Execute_Reg and Status_Reg, both sent with board command 15 and told
// apart by bits 0-1, which every Status_Reg has set and no Execute_Reg has),
// the TGC memory of each channel, the programmable filter and its gain; on
// the RynE the emitting power, emission and I/O lines of its high GPIO byte.
#include <cstdint>

namespace Analog {

// Sends Q.Execute_Reg ([15, 8, low, high]). Nothing in simulation or on the
// RynE, which has no such register.
void Program_Exec_Reg();
// Sends Q.Status_Reg ([15, 8, low, high]). Nothing on the RynE.
void Program_Status_Reg();

// Board command 16: the TGC memory of channel n (1-10) from Q.Tgc_Values,
// with the current register images in its header; an ack other than 1 is
// logged. Another n sends nothing and is logged.
void Fill_RAM_TGC(int32_t n);
// The TGC memories of the ten channels from Q.Channels_Tgc, with the front
// end set for loading (Execute_Reg 8, Status_Reg 0x23).
void Fill_RAM_TGC_All_Channels();

// The RynC/RynD front end for the current parameters and Current_Channel:
// Execute_Reg, the DDS, the filter and gain when flagged as changed (a filter
// load leaves the USB time-outs at 10 s), the channel's TGC, Status_Reg.
void Ini_Analog_RynC();
// The RynE front end: RynE_Mod_Fct1 bit 5 (emission off) and the high GPIO
// byte (power level in bits 0-1, the I/O definition's bits 0 and 8 in bits 2
// and 3), kept in FT2232H_AH_Saved.
void Ini_Analog_RynE();

}  // namespace Analog
