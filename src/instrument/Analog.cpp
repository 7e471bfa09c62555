/*
 * Turns the acquisition parameters held in Q into the control words, TGC curves and GPIO levels of
 * the analog front end, and sends them to the board. Two paths exist: the RynC one builds
 * Execute_Reg and Status_Reg and loads filter, gain and TGC memory, while the RynE one packs its
 * settings into a single GPIO byte. The register images stay in Q, so a TGC load reuses whatever
 * was stored there last.
 */
#include "instrument/Analog.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "instrument/Board_Uti.h"
#include "instrument/FTDI_USB.h"
#include "instrument/Ispac.h"
#include "instrument/Sharc.h"
#include "widgets/Nv_Timer.h"

namespace Analog {

namespace {

constexpr int32_t Tgc_Bytes = 2048;
constexpr int32_t Dds_Frequency_Hz = 16'000'000;
constexpr int32_t Filter_Time_Out_ms = 10'000;  // the ispPAC's programming is slow

bool RynE() { return Q.Ryn_Model >= Model_RynE; }

uint8_t Low(int32_t Word) { return static_cast<uint8_t>(static_cast<uint32_t>(Word) & 0xFF); }
uint8_t High(int32_t Word) { return static_cast<uint8_t>((static_cast<uint32_t>(Word) >> 8) & 0xFF); }

void Send_Register(int32_t Word) { Board_Uti::Send_Command({15, 8, Low(Word), High(Word)}); }

// Execute_Reg of the current parameters.
int32_t Execute_Reg_Of_Parameters() {
  // Bits 0-1 stay clear in every combination. Power level 1 with the small TGC gate and emission
  // on gives 0x100 + 0x40 + 0x800 = 0x940.
  int32_t reg = Q.US_Power_Level == 0 ? 0x180 : Q.US_Power_Level == 1 ? 0x100 : 0;
  if (Bit_Words::Get_Field(Q.Freq_AD_Info, 0, 8) != 0) reg |= 0x20;
  if (Q.Small_Tgc_Gate == 1) reg |= 0x40;
  if (Q.Emission_Enable == 1) reg |= 0x800;
  return reg;
}

// Status_Reg of the current mode on a channel.
int32_t Status_Reg_Of(int32_t Channel) {
  int32_t reg = 0x23;
  if (Bit_Words::Test_Bit(Q.QUOR_Fct_Mode, 0)) reg |= 0x08;
  if (Q.Mode_Echo == 1) reg |= 0x40;
  // The low byte reaches at most 0x6B, so adding the zero-based channel to the high byte cannot
  // carry: channel 3 in the base mode gives 0x223. A channel out of range falls back to the
  // nearest valid one.
  return reg + 256 * (std::clamp(Channel, 1, Nb_Channels) - 1);
}

}  // namespace

void Program_Exec_Reg() {
  if (Q.Simul || RynE()) return;
  Send_Register(Q.Execute_Reg);
}

void Program_Status_Reg() {
  if (RynE()) return;
  Send_Register(Q.Status_Reg);
}

void Fill_RAM_TGC(int32_t n) {
  if (n < 1 || n > Nb_Channels) {
    Info::Err_Log(Err_Board_Ack, "In Fill_RAM_TGC: no channel " + std::to_string(n));
    return;
  }
  // The channel travels zero-based in its own byte, so only the low byte of Status_Reg is sent.
  Board_Uti::Send_Command({16, 8, static_cast<uint8_t>(n - 1), Low(Q.Status_Reg), 0, 8, Low(Q.Execute_Reg),
                           High(Q.Execute_Reg)});
  Board_Uti::USB_Write(Q.Tgc_Values.data(), Tgc_Bytes);
  Board_Uti::Timer(Q.USB_Timer).Start();
  if (Board_Uti::Read_Reply(1) != 1) Info::Err_Log(Err_Board_Ack, "In Fill_RAM_TGC at line 144");
}

// Overwrites both register images and leaves the last channel's curve in Tgc_Values;
// Ini_Analog_RynC rebuilds them for normal operation.
void Fill_RAM_TGC_All_Channels() {
  Q.Execute_Reg = 8;
  Program_Exec_Reg();
  Q.Status_Reg = 0x23;
  Program_Status_Reg();
  for (int32_t c = 1; c <= Nb_Channels; ++c) {
    // Curves lie end to end: channel 3 starts at entry 4096.
    std::copy_n(Q.Channels_Tgc.begin() + (c - 1) * Tgc_Bytes, Tgc_Bytes, Q.Tgc_Values.begin());
    Fill_RAM_TGC(c);
  }
}

void Ini_Analog_RynC() {
  Board_Uti::Timer(Q.Waiting_Timer).Start();
  Q.Execute_Reg = Execute_Reg_Of_Parameters();
  Program_Exec_Reg();
  Sharc::Run_Sharc_Fixe_DDS(Dds_Frequency_Hz);
  // Has to come before the gain test, which picks up the flag raised here within the same call.
  if (Q.New_IspPAC_Filter) {
    Board_Uti::USB_Set_Times_Out(Filter_Time_Out_ms, Filter_Time_Out_ms);
    Ispac::Load_Ispac_Filter(Q.No_Flt_ispPAC);
    // A new configuration resets the filter's gain.
    Q.New_IspPAC_Gain = true;
    Q.New_IspPAC_Filter = false;
  }
  if (Q.New_IspPAC_Gain) {
    Ispac::Load_ispPAC_Config(Q.Gain_ispPAC);
    Q.New_IspPAC_Gain = false;
  }
  Fill_RAM_TGC(Q.Current_Channel);
  Q.Status_Reg = Status_Reg_Of(Q.Current_Channel);
  Program_Status_Reg();
}

void Ini_Analog_RynE() {
  Q.RynE_Mod_Fct1 = Bit_Words::Put_Bit(Q.RynE_Mod_Fct1, 5, Q.Emission_Enable != 1);
  // Power level 1 with only I/O bit 8 set gives 2 + 8 = 0x0A.
  uint8_t v = Q.US_Power_Level == 0 ? 3 : Q.US_Power_Level == 1 ? 2 : 0;
  if (Bit_Words::Test_Bit(Q.RynE_IO_definition, 0)) v |= 4;
  if (Bit_Words::Test_Bit(Q.RynE_IO_definition, 8)) v |= 8;
  Q.FT2232H_AH_Saved = v;
  // MPSSE opcode 0x82 sets the high GPIO byte: value first, then direction, where 0xFF makes all
  // eight lines outputs.
  const std::array<uint8_t, 3> command = {0x82, v, 0xFF};
  FTDI_USB::USB_FT2232_MPSSE_Write_Command(Q.USB_Handle, command.data(), static_cast<int32_t>(command.size()));
}

}  // namespace Analog
