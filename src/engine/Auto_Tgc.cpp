#include "engine/Auto_Tgc.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Compute.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Instrument_Link.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic.h"
#include "engine/Uti.h"
#include "platform/gui/Application.h"
#include "widgets/Nv_Timer.h"

namespace Auto_Tgc {
namespace {

using Bit_Words::Clear_Bit;
using Bit_Words::Set_Bit;

constexpr int32_t Cells = Parameter::Nb_Tgc_Bytes_By_Channel;
// The failed reads are logged with this code and the routine's own text.
constexpr int32_t Err_Auto_Tgc_Read = 0;
// The board's time-out byte for result reads (the initialisation's value).
constexpr int32_t SX_Timeout = 255;
// Lets the front end settle after a new gain or power.
constexpr uint32_t Pause_us = 100000;
// The stepped display looks for the quit command at least this often.
constexpr int Wake_Up_ms = 50;

// Echo bytes: at or above Saturated a gate clips; the sound-speed echo is
// found at Echo_Found and above. The 2D/3D receivers' values are bytes x 8,
// so 255 gives the highest, 2040.
constexpr int32_t Saturated = 200;
constexpr int32_t Echo_Found = 100;
constexpr int32_t Clipped = 255;
constexpr int32_t Near_Clipped = 250;
constexpr int32_t MD_Value_Factor = 8;
constexpr int32_t MD_Clipped = 255 * MD_Value_Factor;

// The set-up of the cell-by-cell search's rounds.
constexpr int32_t Search_Nprf = 16;
constexpr int32_t Search_Module_Scale = 2048;

// Slots of a channel vector from which the RynE's DSP takes its set-up.
constexpr int32_t Slot_Nprf = 14;
constexpr int32_t Slot_Module_Scale = 21;
constexpr int32_t Slot_Measured_Data = 31;
constexpr int32_t Slot_Nb_Pro_DMA = 60;

TMain_Window_Services& W() { return Main_Window_Services(); }
bool Older() { return Result_Block::Older_Model(Q.Ryn_Model); }

// Gates of one result that the curves can hold.
int32_t Gates() { return std::clamp(Q.Nb_Gates, 0, std::min(Nb_Gates_max, Nb_Curve_Values)); }
int32_t Even(int32_t n) { return n + (n & 1); }

// Byte k (from 0) of the last result; 0 past what the buffer holds.
int32_t Result_Byte(int64_t k) {
  return k >= 0 && k < static_cast<int64_t>(Q.Tmp_Profile_Data.size()) ? Q.Tmp_Profile_Data[k] : 0;
}
// The echo byte of gate g (from 1).
int32_t Echo_Byte(int32_t g) { return Result_Byte(int64_t{g} - 1); }

int32_t Cell(int32_t c) { return Q.Tgc_Values[c - 1]; }
void Set_Cell(int32_t c, int64_t v) { Q.Tgc_Values[c - 1] = static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }
void Fill_Cells(int32_t First, int32_t Last, int64_t v) {
  for (int32_t c = std::max(First, 1); c <= std::min(Last, Cells); ++c) Set_Cell(c, v);
}

void Copy_Tgc_To_Channel() {
  if (Q.Current_Channel < 1 || Q.Current_Channel > Nb_Channels) return;
  const int32_t base = (Q.Current_Channel - 1) * Cells;
  for (int32_t c = 0; c < Cells; ++c) Q.Channels_Tgc[base + c] = Q.Tgc_Values[c];
}

void Set_Low_Byte_Of_RynE_Tgc(int32_t v) {
  Q.RynE_Tgc_values = Bit_Words::Set_Field(Q.RynE_Tgc_values, 0, 8, static_cast<uint32_t>(v) & 0xFF);
}

void Pause() {
  if (Q.Waiting_Timer != nullptr) Q.Waiting_Timer->wait(Pause_us, false, nullptr);
}

// The emitting power level into the older models' execute register.
void Map_Power_Level() {
  const int32_t bits = Q.US_Power_Level == 0 ? 0x180 : Q.US_Power_Level == 1 ? 0x100 : 0;
  Q.Execute_Reg = (Q.Execute_Reg & 0xE7F) | bits;
}

// One result read: the count of results, or the failure, logged with Where.
int32_t Read_Result(int32_t Bytes, const char* Where) {
  TInstrument_Link& link = Instrument_Link();
  Q.Clear_FiFo_Flg = true;
  const int32_t n = Older() ? link.Read_Result_ADSP21262(Bytes, SX_Timeout, Q.Clear_FiFo_Flg)
                            : link.Read_Result_ADSP21488();
  Q.Nb_Available_Profiles = n;
  if (n > 0) return n;
  Info::Err_Log(Err_Auto_Tgc_Read, Where);
  // No result is a failure too, never a gain found.
  return n == 0 ? Err_DSP_TimeOut : n;
}

// ---- Sound speed ------------------------------------------------------------------------------------

// Depth of the echo's middle: from the first gate above Echo_Found (at it
// when that is the largest byte) to the first later gate below it, or the
// last gate.
double Echo_Depth(int32_t Gates, int32_t Largest) {
  auto in_echo = [&](int32_t g) {
    return Largest == Echo_Found ? Echo_Byte(g) >= Echo_Found : Echo_Byte(g) > Echo_Found;
  };
  int32_t c = 1;
  while (c < Gates && !in_echo(c)) ++c;
  int32_t i = c + 1;
  while (i <= Gates && Echo_Byte(i) >= Echo_Found) ++i;
  i = std::min(i, Gates);
  return Compute::No_Gate_To_Depth_mm(c + (i - c) / 2, Q.Skip_Gate);
}

// The older models: a bisection of the uniform gain between low and the
// gain in force, on the echo bytes of the gates.
int32_t Sound_Speed_Older() {
  TInstrument_Link& link = Instrument_Link();
  Fill_Cells(1, Q.Ifin_Tgc, 255);
  link.Ini_Analog_RynC();
  Q.Execute_Reg |= 0x418;
  link.Program_Exec_Reg();
  Q.Trigger_Mode = Set_Bit(Q.Trigger_Mode, Bit_Words::Trig_Auto_Tgc_Running_Bit);
  int32_t low = 0;
  link.Run_Sharc_Sound_Speed();
  link.USB_Purge_Input_Buffer();
  const int32_t gates = Gates();
  for (int32_t tries = Max_Tries;;) {
    const int32_t r = Read_Result(Q.Sharc_Nbytes_To_Read, "In Define_Tgc_For_Sound_Speed_Measurement at line 73");
    if (r < 0) return r;
    int32_t largest = 0;
    bool saturated = false;
    for (int32_t g = 1; g <= gates && !saturated; ++g) {
      const int32_t b = Echo_Byte(g);
      if (b >= Saturated)
        saturated = true;
      else
        largest = std::max(largest, b);
    }
    if (saturated) {
      Q.Tgc_Start = low + (Q.Tgc_Start - low) / 2;
      if (Q.Tgc_Start == low) return 2;
    } else if (largest < Echo_Found) {
      if (Q.Tgc_Start >= 255) return 1;
      const int32_t previous = Q.Tgc_Start;
      Q.Tgc_Start = std::min(Q.Tgc_Start + (Q.Tgc_Start - low) / 2, 255);
      low = previous;
      if (Q.Tgc_Start == low) return 2;
    } else {
      Q.Sound_Speed_Depth_Echo_Max = Echo_Depth(gates, largest);
      return 0;
    }
    if (--tries == 0) return 1;
    Fill_Cells(1, Q.Ifin_Tgc, Q.Tgc_Start);
    link.Fill_RAM_TGC(Q.Current_Channel);
    Pause();
    link.Program_Exec_Reg();
  }
}

// The profile memory as an empty first block, for the one profile the
// RynE's search writes.
void Empty_Profile_Memory() {
  TBlock_Info& b = Q.Block_Info[1];
  b.Start_Address = Q.Ptr_Mem_Pro_Base;
  b.End_Address = Q.Ptr_Mem_Pro_Base != nullptr ? Q.Ptr_Mem_Pro_Max : nullptr;
  b.No_Start_Profile = 1;
  b.Nb_Profiles = 0;
  Q.Block_Info[2].Start_Address = nullptr;
  Q.Block_Buffer_Profile_Full = false;
  Q.Record_future = false;
  Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
  Q.No_Profile = 1;
  Q.No_Profile_In_Block = 1;
  Q.No_Block = 1;
}

// The RynE: its DSP searches and answers with a status, the gain and the
// first gate's sample index.
int32_t Sound_Speed_RynE() {
  TInstrument_Link& link = Instrument_Link();
  Fill_Cells(Q.Idep_Tgc, Q.Ifin_Tgc, 255);
  Set_Low_Byte_Of_RynE_Tgc(255);
  Parameter::Write_Para_Fct_And_Tgc(Q.Current_Channel);
  link.Ini_Analog_RynE();
  link.Run_Sharc_Sound_Speed();
  Empty_Profile_Memory();
  const int32_t r = Run_Applic::Get_Data_Profile();
  if (r < 0) return r;
  if (r == 0) return 1;
  switch (Result_Byte(0)) {
    case 0: return 1;
    case 1: return Err_Interrupted;
    default: break;
  }
  Q.Tgc_Start = Result_Byte(1);
  Set_Low_Byte_Of_RynE_Tgc(Q.Tgc_Start);
  Q.Indice_First_Gate = Result_Byte(2) | (Result_Byte(3) << 8);
  Q.Skip_Gate = 0;
  Q.Nb_Gates = 100;
  Q.Show_Cursors = true;
  W().Remove_All_Cursors();
  W().Add_Cursor(1, Q.Nb_Gates / 2);
  return 0;
}

// ---- Cell by cell -----------------------------------------------------------------------------------

// The set-up the cell-by-cell search changes for its rounds, put back (with
// the TGC bytes stored in the channel) however the search ends.
class TSearch_Setup {
 public:
  TSearch_Setup()
      : FTrigger_Mode(Q.Trigger_Mode),
        FMeasured_Data(Q.Measured_Data),
        FNprf(Q.Nprf),
        FModule_Scale(Q.Module_Scale),
        FNb_Pro_DMA(Q.Nb_Pro_DMA) {
    Q.Trigger_Mode = Clear_Bit(Q.Trigger_Mode, Bit_Words::Trig_On_Bit);
    Q.Nb_Pro_DMA = 1;
    Q.Measured_Data = Meas_Echo_Tgc;
    Q.Nprf = Search_Nprf;
    Q.Module_Scale = Search_Module_Scale;
    Q.No_Profile = 1;
    Write_RynE_Slots();
  }
  ~TSearch_Setup() {
    Copy_Tgc_To_Channel();
    Q.Trigger_Mode = FTrigger_Mode;
    Q.Measured_Data = FMeasured_Data;
    Q.Nprf = FNprf;
    Q.Module_Scale = FModule_Scale;
    Q.Nb_Pro_DMA = FNb_Pro_DMA;
    Write_RynE_Slots();
  }
  TSearch_Setup(const TSearch_Setup&) = delete;
  TSearch_Setup& operator=(const TSearch_Setup&) = delete;

 private:
  // The RynE's DSP takes these from the channel's vector.
  static void Write_RynE_Slots() {
    if (Older() || Q.Current_Channel < 1 || Q.Current_Channel > Nb_Channels) return;
    const int32_t base = (Q.Current_Channel - 1) * Parameter::Nb_Para_Slots;
    Q.Channels_Para_Fct[base + Slot_Measured_Data] = Q.Measured_Data;
    Q.Channels_Para_Fct[base + Slot_Nprf] = Q.Nprf;
    Q.Channels_Para_Fct[base + Slot_Nb_Pro_DMA] = Q.Nb_Pro_DMA;
    Q.Channels_Para_Fct[base + Slot_Module_Scale] = Q.Module_Scale;
  }

  int32_t FTrigger_Mode, FMeasured_Data, FNprf, FModule_Scale, FNb_Pro_DMA;
};

// More than a tenth of the deeper half of the gates near clipping.
bool Power_Too_High(int32_t Gates) {
  const TQuor_Curves& echo = Q.Quor_Curves[1];
  int32_t n = 0;
  for (int32_t g = std::max(Gates / 2, 1); g <= Gates; ++g)
    if (echo.Y[g] >= Near_Clipped) ++n;
  return n > Gates * 10 / 100;
}

// Every cell in use moves its gates' mean echo toward Target: a correction
// of 20 log10(Target / mean) dB in steps of 80/255 dB.
void Adapt_Cells(int32_t Gates, double Target) {
  const TQuor_Curves& echo = Q.Quor_Curves[1];
  const int32_t last = std::min(Q.Ifin_Tgc, Cells);
  for (int32_t c = std::max(Q.Idep_Tgc, 1); c <= last; ++c) {
    const int32_t g1 = Uti::Tgc_Cell_To_Tgc_Gate(c);
    int32_t g2 = Uti::Tgc_Cell_To_Tgc_Gate(c + 1);
    if (Gates <= g1) {
      // Past the last gate a cell follows the one before it; the first has none.
      if (c > 1) Set_Cell(c, Cell(c - 1));
      continue;
    }
    if (Gates <= g2) g2 = g1;
    if (g2 < g1) continue;
    double sum = 0;
    for (int32_t g = g1; g <= g2; ++g) sum += echo.Y[g];
    const double m = sum / (g2 - g1 + 1);
    if (m <= 0) {
      Set_Cell(c, 255);
      continue;
    }
    Set_Cell(c, int64_t{Cell(c)} + Uti::Round<int32_t>((std::log10(Target) - std::log10(m)) * 255 / 4));
  }
  if (Q.Ifin_Tgc >= 1 && Q.Ifin_Tgc < Cells) Set_Cell(Q.Ifin_Tgc + 1, 0);
}

// The stepped display: the echo on plot 1, the TGC in dB on plot 2, then the
// window's messages until Continue_Pgm. False when the quit command came or
// the program ends. Without a window nobody could answer: the search goes on.
bool Show_Round() {
  W().Draw_Curve_On(1, 1, 1);
  TQuor_Curves& tgc = Q.Quor_Curves[2];
  for (int32_t c = 1; c <= Cells; ++c) tgc.Y[c] = Cell(c) * 80 / 255 - 40;
  W().Draw_Curve_On(2, 2, 1);
  for (;;) {
    W().Process_Messages();
    if (Q.Continue_Pgm) {
      Q.Continue_Pgm = false;
      return true;
    }
    if (Q.Execution_Code == Cmd_Quit) return false;
    if (!gui::Application::Exists()) return true;
    gui::Application& app = gui::Application::Instance();
    if (app.Terminated()) return false;
    app.Wait_Message(Wake_Up_ms);
  }
}

int32_t Cell_By_Cell(double Target) {
  TInstrument_Link& link = Instrument_Link();
  const bool older = Older();
  const int32_t gates = Gates();
  const int32_t bytes = older ? Even(gates) + Result_Block::Nb_Add_bytes_In_ADSP21262
                              : gates + Result_Block::Nb_Add_bytes_In_ADSP21488;
  if (Q.Show_Auto_TGC_Setup) {
    int32_t first = 1;
    W().Ryn_Plot_Ini_Quor_Curves(first, Q.Current_Channel);
  }
  int32_t tries = Max_Tries;
  bool start = true;
  for (;;) {
    if (start) link.Run_Sharc_Fdop();
    start = false;
    Q.Continue_Pgm = false;
    const int32_t r = Read_Result(bytes, "In Auto_Define_Tgc_1 at line 244");
    if (r < 0) return r;

    TQuor_Curves& echo = Q.Quor_Curves[1];
    int32_t clipped = 0;
    for (int32_t g = 1; g <= gates; ++g) {
      echo.Y[g] = Echo_Byte(g);
      if (Echo_Byte(g) == Clipped) ++clipped;
    }
    if (clipped == 0) return 0;
    // A quit while the round is shown must reach the main loop: the
    // reprogramming stops as for any command.
    if (Q.Show_Auto_TGC_Setup && !Show_Round()) return Err_Interrupted;
    if (tries == 0) return 0;

    if (Q.US_Power_Level > 0 && Power_Too_High(gates)) {
      --Q.US_Power_Level;
      if (older) {
        Map_Power_Level();
        link.Program_Exec_Reg();
        Pause();
        link.Program_Exec_Reg();
      } else {
        link.Ini_Analog_RynE();
        start = true;
      }
      continue;
    }

    Adapt_Cells(gates, Target);
    --tries;
    if (older) {
      const int32_t first = std::clamp(Q.Idep_Tgc, 1, Cells);
      Fill_Cells(1, first - 1, Cell(first));
      link.Fill_RAM_TGC(Q.Current_Channel);
      Pause();
      link.Program_Exec_Reg();
    } else {
      Copy_Tgc_To_Channel();
      start = true;
    }
  }
}

// ---- 2D/3D receivers --------------------------------------------------------------------------------

// What the 2D/3D search changes and puts back however it ends.
class TMD_Setup {
 public:
  TMD_Setup()
      : FMeasured_Data(Q.Measured_Data),
        FNprf(Q.Nprf),
        FScale_Tr1(Q.MD_Module_Scale_Tr1),
        FScale_Tr2(Q.MD_Module_Scale_Tr2),
        FScale_Tr3(Q.MD_Module_Scale_Tr3) {}
  ~TMD_Setup() {
    Q.Measured_Data = FMeasured_Data;
    Q.Nprf = FNprf;
    Q.MD_Module_Scale_Tr1 = FScale_Tr1;
    Q.MD_Module_Scale_Tr2 = FScale_Tr2;
    Q.MD_Module_Scale_Tr3 = FScale_Tr3;
  }
  TMD_Setup(const TMD_Setup&) = delete;
  TMD_Setup& operator=(const TMD_Setup&) = delete;

 private:
  int32_t FMeasured_Data, FNprf, FScale_Tr1, FScale_Tr2, FScale_Tr3;
};

int32_t MD_Receivers() {
  TInstrument_Link& link = Instrument_Link();
  const int32_t gates = Gates();
  const int32_t receivers = Bit_Words::Mpx_3D(Q.Mpx_Mode) && Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode) ? 3 : 2;
  const int32_t bytes = Even(receivers * gates) + Result_Block::Nb_Add_bytes_In_ADSP21262;
  TMD_Setup saved;
  Q.MD_Module_Scale_Tr1 = Search_Module_Scale;
  Q.MD_Module_Scale_Tr2 = Search_Module_Scale;
  Q.MD_Module_Scale_Tr3 = Search_Module_Scale;
  Q.Measured_Data = Meas_Echo;
  Q.Nprf = Search_Nprf;
  Q.Tgc_Start = 255;
  Q.US_Power_Level = 2;
  Q.QUOR_Fct_Mode = Clear_Bit(Q.QUOR_Fct_Mode, 0);
  Q.Emission_Enable = 1;

  link.Ini_Analog_RynC();
  Q.Execute_Reg |= 0x418;
  Q.Trigger_Mode = Set_Bit(Q.Trigger_Mode, Bit_Words::Trig_Auto_Tgc_Running_Bit);
  link.Program_Exec_Reg();
  for (int32_t round = 1;; ++round) {
    Map_Power_Level();
    link.Program_Exec_Reg();
    Fill_Cells(1, Cells, Q.Tgc_Start);
    link.Fill_RAM_TGC(1);
    Pause();
    link.Program_Exec_Reg();
    link.Run_Sharc_Fdop_MD();
    link.USB_Purge_Input_Buffer();
    const int32_t r = Read_Result(bytes, "In Auto_Define_Tgc_ZUZ_MD at line 445");
    if (r < 0) return r;

    // A receiver saturates when more than 2% of its gates clip.
    bool saturated = false;
    for (int32_t k = 1; k <= receivers; ++k) {
      TQuor_Curves& curve = Q.Quor_Curves[k];
      int32_t n = 0;
      for (int32_t g = 1; g <= gates; ++g) {
        const int32_t v = Result_Byte(int64_t{k - 1} * gates + g - 1) * MD_Value_Factor;
        curve.Y[g] = v;
        if (v >= MD_Clipped) ++n;
      }
      if (n > gates * 2 / 100) saturated = true;
    }
    if (!saturated || round == Max_Tries) return 0;
    if (Q.US_Power_Level > 0) {
      --Q.US_Power_Level;
    } else if (Q.Tgc_Start > 0) {
      const int32_t step = std::max(Uti::Round<int32_t>(Q.Tgc_Start * 0.02), 1);
      Q.Tgc_Start = std::max(Q.Tgc_Start - step, 0);
    } else {
      return 0;
    }
  }
}

}  // namespace

int32_t Define_Tgc_For_Sound_Speed_Measurement() {
  Q.US_Power_Level = 0;
  Q.Tgc_Start = 255;
  return Older() ? Sound_Speed_Older() : Sound_Speed_RynE();
}

int32_t Auto_Define_Tgc_1(int32_t Target) {
  int32_t r;
  {
    // The target reaches a logarithm.
    TSearch_Setup search;
    r = Cell_By_Cell(std::max(Target, 1));
  }
  // The stepped display showed the search's mode: the mode's own display again.
  if (Q.Show_Auto_TGC_Setup) {
    int32_t first = 1;
    W().Ryn_Plot_Ini_Quor_Curves(first, Q.Current_Channel);
  }
  return r;
}

int32_t Auto_Define_Tgc_ZUZ_MD(int32_t) {
  if (!Older()) return 0;
  return MD_Receivers();
}

}  // namespace Auto_Tgc
