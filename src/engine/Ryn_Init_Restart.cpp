/*
 * Brings a measurement back to its first profile after a change of set-up, for a live run or a
 * replay (Cine_Mode): derived values, profile memory, TGC table, instrument registers, panels and
 * counters. Update_And_Restart does so for one channel through Set_Up_And_Program_Tgc, whose TStep
 * result says to go on, start once more or give up. Mpx_Quor_Update does it for multiplexer
 * cycles, its Mode choosing how much is redone. The state is shared through Q, so order counts:
 * parameters are computed before the memory is sized, and the memory is reserved before block 1
 * and Ptr_Mem_Pro are pointed into it.
 */
#include "engine/Ryn_Init_Restart.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Compute.h"
#include "engine/Auto_Tgc.h"
#include "engine/Flow_2D3D_Services.h"
#include "engine/Main_Window_Services.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Instrument_Link.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "engine/run_applic_uti.h"
#include "platform/os/Exceptions.h"
#include "widgets/Nv_MathCompo.h"
#include "widgets/Nv_Timer.h"

namespace Ryn_Init {

// Both reservation paths call this first, so their sizes start from the acquisition's own
// capacity. Zero or less in Nb_Profiles_Max_Acquisition means none was kept, and the current
// maximum then stands. The two button limits must follow the value.
void Restore_Acquisition_Capacity() {
  if (Q.Nb_Profiles_Max_Acquisition <= 0 || Q.Nb_Profiles_Max == Q.Nb_Profiles_Max_Acquisition) return;
  Q.Nb_Profiles_Max = Q.Nb_Profiles_Max_Acquisition;
  Main_Window_Services().Set_Max("Btn_Trigger_Nb_Profiles", Q.Nb_Profiles_Max);
  Main_Window_Services().Set_Max("Btn_Memory_Size", Q.Nb_Profiles_Max);
}

namespace {

using Bit_Words::Clear_Bit;
using Bit_Words::Set_Bit;
using Bit_Words::Test_Bit;

// Positions within one channel's run of Nb_Para_Slots entries in Channels_Para_Fct; channel c
// starts at (c - 1) * Nb_Para_Slots.
constexpr int32_t Slot_Measured_Data = 31;
constexpr int32_t Slot_Aliasing_Ctrl_1 = 113;
constexpr int32_t Tgc_Cells = Parameter::Nb_Tgc_Bytes_By_Channel;
constexpr int32_t IQ_Nb_Profiles = 1000;  // records of the IQ acquisition memory

// Set while a restart runs; unlike Initialize_In_Progress, which the control
// refresh clears on its way out, nothing else touches it.
bool g_restart_running = false;

// Holds both flags for as long as the object lives, so every way out of Update_And_Restart clears
// them, including the exceptions thrown by Reserve_Profile_Memory. Copying is deleted because the
// destructor of a copy would clear them too early.
class TRestart_Guard {
 public:
  TRestart_Guard() {
    g_restart_running = true;
    Q.Initialize_In_Progress = true;
  }
  ~TRestart_Guard() {
    g_restart_running = false;
    Q.Initialize_In_Progress = false;
  }
  TRestart_Guard(const TRestart_Guard&) = delete;
  TRestart_Guard& operator=(const TRestart_Guard&) = delete;
};

bool RynE() { return !Result_Block::Older_Model(Q.Ryn_Model); }
bool Tour() { return Q.Current_Demo_Mode != 0; }
bool With_Instrument() { return !Q.Simul; }
bool Valid_Channel(int32_t c) { return c >= 1 && c <= Nb_Channels; }

TMain_Window_Services& W() { return Main_Window_Services(); }

// The control refresh; inside a restart the reprogramming stays marked as
// running afterwards.
void Refresh_Controls() {
  W().Update_Button_Value();
  if (g_restart_running) Q.Initialize_In_Progress = true;
}

void Message(const std::string& Title, const std::string& Line1, const std::string& Line2 = std::string()) {
  Info::Show_Info(Title, Line1, Line2, "", "Continue");
}

void Lay_Out_Channel_Plots() {
  W().Ryn_Plot_Init();
  int32_t n = 1;
  W().Ryn_Plot_Ini_Quor_Curves(n, Q.Current_Channel);
}

void Start_Profile_Timer() {
  if (Q.Profile_Timer != nullptr) Q.Profile_Timer->Start();
}

// TBP_Tab is used from index 1 to TBP_Nbv. The old stamp goes with the table, so that no interval
// is measured from a profile that came before the restart.
void Clear_Time_Between_Profiles() {
  for (int32_t i = 1; i <= TBP_Nbv; ++i) Q.TBP_Tab[i] = 0.0;
  Q.TBP_i = 1;
  Q.Old_Time_Stamp = 0.0;
  Q.Allow_Display_TBP = false;
}

void Show_Profile_And_Block_Labels() {
  W().Set_Caption("Lbl_Profile_No", "Profile : " + std::to_string(Q.No_Profile));
  W().Set_Caption("Lbl_Block_No", "Block : " + std::to_string(Q.No_Block));
}

int32_t Channel_Color(int32_t c) { return Valid_Channel(c) ? Q.Color_Channel[c] : 0; }

void Show_Channel_Labels() {
  // All four labels are hidden first, since the channels shown before may differ from those used
  // now.
  for (int32_t k = 1; k <= 4; ++k) W().Set_Visible("Lbl_Channel_" + std::to_string(k), false);
  // On the RynE the last channel number stands for 2D/3D, on the older models a multiplexer mode
  // does; in both cases one caption replaces the channel numbers.
  if (RynE() ? Q.Current_Channel == Nb_Channels : Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode)) {
    W().Set_Caption("Lbl_Channel", RynE() ? "2D/3D" : "ZUZ 2D/3D");
    return;
  }
  W().Set_Caption("Lbl_Channel", "CH: ");
  // When channels are acquired together, label k belongs to channel k. Otherwise label 1 alone is
  // used and carries the number of the current channel.
  if (Uti::Mpx_Simultaneous()) {
    for (int32_t k = 1; k <= 4; ++k) {
      if (!Bit_Words::Mpx_Channel_Used(Q.Mpx_Mode, k)) continue;
      const std::string label = "Lbl_Channel_" + std::to_string(k);
      W().Set_Caption(label, std::to_string(k));
      W().Set_Font_Color(label, Channel_Color(k));
      W().Set_Visible(label, true);
    }
    return;
  }
  W().Set_Caption("Lbl_Channel_1", std::to_string(Q.Current_Channel));
  W().Set_Font_Color("Lbl_Channel_1", Channel_Color(Q.Current_Channel));
  W().Set_Visible("Lbl_Channel_1", true);
}

// The recorder bar of an acquisition: laid out under its Pause button, in
// front, without its replay and history parts.
void Lay_Out_Recorder_Bar() {
  W().Set_Visible("Pnl_Cinema_Setup", false);
  W().Set_Height("Pnl_Recorder", W().Get_Bottom("Btn_Recorder_Pause") + 10);
  W().Bring_To_Front("Pnl_Recorder");
  for (const char* name : {"Slide_Bar_Pnl_Recorder", "Lbl_Recorder_History_Unit", "Combo_Mpx_Show_Channel", "Combo_Show_Block"})
    W().Set_Visible(name, false);
}

// While a trigger is on, Record_Allowed has no effect: the captions for pausing and recording stay
// empty and only the wait is shown.
void Recorder_Captions(bool Record_Allowed) {
  if (Bit_Words::Trigger_On(Q.Trigger_Mode))
    W().Init_Pnl_Recorder({"", "", "", "Waiting for Trigger .... ", ""});
  else
    W().Init_Pnl_Recorder({"Pause", Record_Allowed ? "Record" : "", "", "Clear and restart", ""});
}

void Show_Replay_Bars() {
  if (!Bit_Words::Test_Bit(Q.CompPro_Mode, 0)) W().Init_Pnl_Cinema(0);
  W().Set_Visible("Pnl_Recorder", false);
  W().Set_Caption("Lbl_Buffer_Status", "File: " + Q.Last_Used_FileName);
}

void Clear_Histograms() {
  // The counts are held to the limits of the arrays before they serve as 1-based loop bounds; a
  // negative count becomes 0 and clears nothing.
  const int32_t gates = std::clamp(Q.Nb_Gates, 0, Nb_Gates_max);
  const int32_t classes = std::clamp(Q.Histo_Nb_Classes, 0, Histo_Nb_Classes_Max);
  for (int32_t g = 1; g <= gates; ++g) {
    for (int32_t c = 1; c <= classes; ++c) {
      Q.Histo_Count[g][c] = 0;
      Q.Histo_Color[g][c] = Q.Profil_Plot_Color_Ground;
    }
    Q.Histo_max[g] = 0;
  }
}

// ---- Profile memory ------------------------------------------------------------------------------

// The current set-up's first block as the memory can hold it: Profiles
// records (at least one), never past the end of the memory.
void Set_First_Block_Start() {
  Q.Block_Info[1].Start_Address = Q.Ptr_Mem_Pro_Base;
  Q.Block_Info[1].No_Start_Profile = 1;
  // A null start address marks a block as not in use; Restart_After_Pause goes back to block 1
  // when it meets one.
  Q.Block_Info[2].Start_Address = nullptr;
}

// Block 1 ends after Bytes (at least one), never past the end of the memory.
void Set_First_Block_End(int64_t Bytes) {
  if (Q.Ptr_Mem_Pro_Base == nullptr) return;
  // Ptr_Mem_Pro_Max is the last byte of the memory, not one past it, hence + 1 here and - 1 below.
  // With the base at 1000 and the last byte at 1999, room is 1000: 400 bytes end at 1399, 5000
  // bytes end at 1999, and 0 bytes count as one and end at 1000.
  const int64_t room = Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1;
  Q.Block_Info[1].End_Address = Q.Ptr_Mem_Pro_Base + std::clamp<int64_t>(Bytes, 1, room) - 1;
}

void Set_First_Block(int64_t Profiles) {
  Set_First_Block_Start();
  Set_First_Block_End(std::max<int64_t>(Profiles, 1) * Q.Nbytes_By_Profile);
}

// With a trigger, block 1 first holds the pre-trigger profiles if there are some, otherwise the
// triggered ones. An IQ acquisition starts with a single record.
int64_t First_Block_Profiles() {
  if (Bit_Words::Trigger_On(Q.Trigger_Mode))
    return Q.Pre_Trigger_Nb_Profiles != 0 ? Q.Pre_Trigger_Nb_Profiles : Q.Trigger_Nb_Profiles;
  return Q.Measured_Data == Meas_IQ_Acquisition ? 1 : Q.Nb_Profiles_Max_In_Block;
}

// Call it after the reservation, which can move the base. All three counters start at 1.
void Point_To_First_Profile() {
  Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
  Q.No_Profile = 1;
  Q.No_Profile_In_Block = 1;
  Q.No_Block = 1;
  Q.Block_Buffer_Profile_Full = false;
}

// After a failed reservation the old memory may be gone: nothing may point
// into it any more.
void Forget_Profile_Memory() {
  // A base that is still set means the old memory survived the failure, so the pointers into it
  // remain good and are kept.
  if (Q.Ptr_Mem_Pro_Base != nullptr) return;
  Q.Ptr_Mem_Pro = nullptr;
  Q.Block_Info[1].Start_Address = nullptr;
  Q.Block_Info[1].End_Address = nullptr;
}

// Both values change together; if only Nb_Profiles_Max were lowered, the next
// Restore_Acquisition_Capacity would put the larger capacity back.
void Set_Capacity(int32_t Nb_Profiles) {
  Q.Nb_Profiles_Max = Nb_Profiles;
  Q.Nb_Profiles_Max_Acquisition = Nb_Profiles;
  W().Set_Max("Btn_Trigger_Nb_Profiles", Nb_Profiles);
  W().Set_Max("Btn_Memory_Size", Nb_Profiles);
}

// Reserves the profile memory of a single-channel run, halving the capacity
// while the memory is short, down to one block.
void Reserve_Profile_Memory() {
  Restore_Acquisition_Capacity();
  Q.Nbytes_By_Profile = Uti::Fixe_Nb_Bytes_By_Profile();
  // An IQ acquisition has a fixed number of records, so its size does not depend on the capacity
  // and halving the capacity could not help it.
  const bool iq = Q.Measured_Data == Meas_IQ_Acquisition;
  const int32_t least = std::max(Q.Nb_Profiles_Max_In_Block, 1);
  for (;;) {
    // The product is formed in 64 bits, as bytes per profile times capacity can pass the range of
    // an int32_t. A size of zero or less is treated like a refused reservation.
    const int64_t size = int64_t{Q.Nbytes_By_Profile} * (iq ? IQ_Nb_Profiles : Q.Nb_Profiles_Max);
    const int32_t r = size > 0 ? Uti::Allocate_memory(size) : Err_Mem_Reserve;
    if (r == 0) break;
    // Asking for less cannot cure a failed release, so this error ends the loop at once.
    if (r == Err_Mem_Release) throw QUOR_Memory_Error("the profile memory cannot be released");
    // Tested before halving, so the capacity never drops below one block. With a capacity of 16000
    // and blocks of 3000, the loop tries 16000, 8000 and 4000; the next half, 2000, is too small,
    // and the error is thrown.
    if (iq || Q.Nb_Profiles_Max / 2 < least) {
      Forget_Profile_Memory();
      Info::Err_Log(Err_Mem_Reserve, "In Update_And_Restart: no memory for one block of " +
                                         std::to_string(least) + " profiles");
      throw QUOR_Memory_Error("not enough memory for one block");
    }
    Set_Capacity(Q.Nb_Profiles_Max / 2);
  }
  // Only now are the base and the record length final, and the bounds of block 1 are built from
  // both.
  Set_First_Block(First_Block_Profiles());
  Point_To_First_Profile();
}

void Show_Memory_Capacity() {
  W().Set_Caption("Lbl_Max_Memory", "Your memory can record up to " + std::to_string(Q.Nb_Profiles_Max) + " profiles");
}

// What of a de-aliasing word shapes the records: the method only while
// de-aliasing is active (the method the replay offers while it is off
// changes no record).
int32_t Layout_Aliasing(int32_t Word) { return Bit_Words::Alia_Active(Word) ? (Word & 0xD) : 0; }

// Replay: the records are laid out again when the channel's data type or
// de-aliasing method is no longer the one in force.
void Check_Replay_Layout() {
  if (!Valid_Channel(Q.Current_Channel)) return;
  // The channel's table is written later in the restart, by Write_Para_Fct, so at this point it
  // still holds the values from before the change and can be compared with those in Q.
  const int32_t base = (Q.Current_Channel - 1) * Parameter::Nb_Para_Slots;
  const bool alia_changed =
      Layout_Aliasing(Q.Channels_Para_Fct[base + Slot_Aliasing_Ctrl_1]) != Layout_Aliasing(Q.Aliasing_Ctrl_1);
  if (alia_changed || Q.Channels_Para_Fct[base + Slot_Measured_Data] != Q.Measured_Data)
    run_applic_uti::Reformat_Mem_Pro_Space();
}

// ---- TGC -----------------------------------------------------------------------------------------------

int32_t Cell_Index(int32_t c) { return std::clamp(c, 1, Tgc_Cells); }

// First and Last are cell numbers from 1, both included, stored at c - 1. First is moved into the
// table and Last is cut at its end; a Last of 0 writes nothing, which Tgc_Older relies on.
void Fill_Cells(int32_t First, int32_t Last, int32_t Value) {
  const auto v = static_cast<uint8_t>(std::clamp(Value, 0, 255));
  for (int32_t c = Cell_Index(First); c <= std::min(Last, Tgc_Cells); ++c) Q.Tgc_Values[c - 1] = v;
}

// The slope from Tgc_Start at Idep_Tgc to Tgc_End at Ifin_Tgc over cells
// First..Last, kept within a byte.
void Fill_Slope(int32_t First, int32_t Last) {
  const int64_t span = int64_t{Q.Ifin_Tgc} - Q.Idep_Tgc;
  // Equal ends would divide by zero below, so the range gets the flat start level.
  if (span == 0) {
    Fill_Cells(First, Last, Q.Tgc_Start);
    return;
  }
  for (int32_t c = Cell_Index(First); c <= std::min(Last, Tgc_Cells); ++c) {
    // Written as one fraction, so the integer division rounds once. From 50 at cell 10 to 150 at
    // cell 20, cell 15 gets (100 * 5 + 10 * 50) / 10 = 100. A cell outside the two ends continues
    // the line, and the clamp keeps it within a byte.
    const int64_t v = ((int64_t{Q.Tgc_End} - Q.Tgc_Start) * (c - Q.Idep_Tgc) + span * Q.Tgc_Start) / span;
    Q.Tgc_Values[c - 1] = static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
  }
}

void Copy_Channel_Tgc() {
  if (!Valid_Channel(Q.Current_Channel)) return;
  // Channels_Tgc holds the channels one after the other, Tgc_Cells bytes each, so channel 2 starts
  // at index Tgc_Cells.
  const int32_t base = (Q.Current_Channel - 1) * Tgc_Cells;
  for (int32_t c = 0; c < Tgc_Cells; ++c) Q.Tgc_Values[c] = Q.Channels_Tgc[base + c];
}

void Send_Execute_Reg() {
  if (With_Instrument()) Instrument_Link().Program_Exec_Reg();
}

// The older models' automatic TGC search has ended well.
void End_Auto_Tgc_Older() {
  Q.Execute_Reg = Clear_Bit(Q.Execute_Reg, 3);
  Send_Execute_Reg();
  Q.Trigger_Mode = Clear_Bit(Q.Trigger_Mode, Bit_Words::Trig_Auto_Tgc_Running_Bit);
}

// What the caller does next. Front_End: the table is built but the analog part still has to be
// programmed. Store: nothing is left to program for the TGC. Again: run the whole set-up once
// more. Abandon: leave the restart. Go_On: an echo search succeeded, and Sound_Speed_Tgc carries
// on with its next step.
enum class TStep { Go_On, Front_End, Store, Again, Abandon };

TStep Auto_Tgc_Result(int32_t r) {
  // Tested before the general failure, so that an interrupted search ends without the message
  // about the probe.
  if (r == Err_Interrupted) return TStep::Abandon;
  if (r < 0) {
    Message("No way to find a good TGC", "Check the probe connection");
    return TStep::Abandon;
  }
  return TStep::Store;
}

TStep Tgc_RynE() {
  // Both bits are cleared first because each mode sets only those it needs: mode 0 neither, mode 1
  // bit 6, modes 2 and 3 both.
  Q.RynE_Mod_Fct1 = Clear_Bit(Clear_Bit(Q.RynE_Mod_Fct1, 6), 7);
  const int32_t cells = std::clamp(Q.Nb_Tgc_Cells, 0, Tgc_Cells);
  switch (Q.Tgc_Mode) {
    case 0:
      Q.RynE_Tgc_values = Bit_Words::Set_Field(Q.RynE_Tgc_values, 0, 8, static_cast<uint32_t>(Q.Tgc_Start) & 0xFF);
      Fill_Cells(1, cells, Q.Tgc_Start);
      break;
    case 1:
      Q.RynE_Mod_Fct1 = Set_Bit(Q.RynE_Mod_Fct1, 6);
      // Bytes of the word, computed in its unsigned type: a loaded level may be out of a byte.
      Q.RynE_Tgc_values = Bit_Words::Set_Field(
          Q.RynE_Tgc_values, 0, 16,
          (static_cast<uint32_t>(Q.Tgc_Start) + 256u * static_cast<uint32_t>(Q.Tgc_End)) & 0xFFFF);
      Fill_Slope(1, cells);
      break;
    case 2: {
      // The automatic search starts from a table full of 255, in the channel's own bytes as well
      // as in the working cells. In simulation there is no search and the table stays that way.
      Q.US_Power_Level = 1;
      Q.RynE_Mod_Fct1 = Set_Bit(Set_Bit(Q.RynE_Mod_Fct1, 6), 7);
      if (Valid_Channel(Q.Current_Channel)) {
        const int32_t base = (Q.Current_Channel - 1) * Tgc_Cells;
        for (int32_t c = 0; c < Tgc_Cells; ++c) Q.Channels_Tgc[base + c] = 255;
      }
      Fill_Cells(1, Tgc_Cells, 255);
      if (!With_Instrument()) break;
      // The analog part is programmed before the search, which measures through it. That is why
      // the result is Store and Program_Front_End is not called again.
      Instrument_Link().Ini_Analog_RynE();
      return Auto_Tgc_Result(Auto_Tgc::Auto_Define_Tgc_1(Auto_Tgc::Echo_Amp_For_Auto_TGC));
    }
    case 3:
      Q.RynE_Mod_Fct1 = Set_Bit(Set_Bit(Q.RynE_Mod_Fct1, 6), 7);
      Copy_Channel_Tgc();
      break;
    default:
      break;
  }
  return TStep::Front_End;
}

TStep Tgc_Older() {
  // The table is emptied first, because the modes below fill only the cells from Idep_Tgc to
  // Ifin_Tgc.
  Fill_Cells(1, Tgc_Cells, 0);
  switch (Q.Tgc_Mode) {
    case 0:
      Fill_Cells(Q.Idep_Tgc, Q.Ifin_Tgc, Q.Tgc_Start);
      break;
    case 1:
      // A slope needs its start before its end; for any other range only cell 1 takes the start
      // level.
      if (Q.Idep_Tgc < Q.Ifin_Tgc) Fill_Slope(Q.Idep_Tgc, Q.Ifin_Tgc);
      else Fill_Cells(1, 1, Q.Tgc_Start);
      break;
    case 2:
      if (Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode)) {
        // The search drives the device: none in simulation.
        if (With_Instrument()) Auto_Tgc::Auto_Define_Tgc_ZUZ_MD(Auto_Tgc::Echo_Amp_For_Auto_TGC);
        End_Auto_Tgc_Older();
        return TStep::Store;
      }
      // With both ends at 255 the slope below is flat, at 255 over the whole range.
      Q.Tgc_Start = 255;
      Q.Tgc_End = 255;
      Q.US_Power_Level = 1;
      Fill_Slope(Q.Idep_Tgc, Q.Ifin_Tgc);
      if (With_Instrument()) {
        Instrument_Link().Ini_Analog_RynC();
        // 0x418 sets bits 3, 4 and 10. Bit 3 is the one End_Auto_Tgc_Older clears when the search
        // has succeeded.
        Q.Execute_Reg |= 0x418;
        Send_Execute_Reg();
        Q.Trigger_Mode = Set_Bit(Q.Trigger_Mode, Bit_Words::Trig_Auto_Tgc_Running_Bit);
        const TStep step = Auto_Tgc_Result(Auto_Tgc::Auto_Define_Tgc_1(Auto_Tgc::Echo_Amp_For_Auto_TGC));
        if (step == TStep::Store) End_Auto_Tgc_Older();
        return step;
      }
      break;
    case 3:
      Copy_Channel_Tgc();
      break;
    default:
      break;
  }
  // The cells ahead of the range take the level of its first cell, also over a table copied in
  // mode 3. With Idep_Tgc at 5, cells 1 to 4 repeat cell 5; with 1 there is nothing to fill.
  const int32_t first = Cell_Index(Q.Idep_Tgc);
  Fill_Cells(1, first - 1, Q.Tgc_Values[first - 1]);
  return TStep::Front_End;
}

// One run of the sound-speed echo search. First tells the first run, after
// which the RynE starts the restart again.
TStep Echo_Search(bool First) {
  const int32_t r = Auto_Tgc::Define_Tgc_For_Sound_Speed_Measurement();
  if (r == Err_Interrupted) return TStep::Abandon;
  // 0 is a good echo and 2 one that can be used after a warning; any other result apart from an
  // interruption leaves the sound-speed mode.
  if (r == 0 || r == 2) {
    if (r == 2) Message("No optimum echo profile available", "Verification of the probe connection recommended");
    if (!RynE()) {
      End_Auto_Tgc_Older();
    } else if (r == 0 && First) {
      // Set before asking for another pass: Sound_Speed_Tgc then returns Store at once, so the
      // repeated set-up does not search again.
      Q.Sound_Speed_Mode_Fct = 1;
      return TStep::Again;
    }
    return TStep::Go_On;
  }
  Message("No correct echo profile available", First ? "Check the probe connection" : "Check how the probe connection");
  W().Sound_Speed_Exit();
  return TStep::Abandon;
}

// Sound speed with an instrument: the TGC comes from the echo of the
// reflector, and the gates are centred on that echo.
TStep Sound_Speed_Tgc() {
  // With parameters chosen by the user there is no search: one flat level goes into the cells and
  // into the low byte of the register word.
  if (Q.Sound_Speed_User_Para) {
    Fill_Cells(Q.Idep_Tgc, Q.Ifin_Tgc, Q.Tgc_Start);
    Q.RynE_Tgc_values = Bit_Words::Set_Field(Q.RynE_Tgc_values, 0, 8, static_cast<uint32_t>(Q.Tgc_Start) & 0xFF);
    return TStep::Front_End;
  }
  if (Q.Sound_Speed_Mode_Fct != 0) return TStep::Store;
  TStep step = Echo_Search(true);
  if (step != TStep::Go_On) return step;
  Q.Skip_Gate = 0;
  if (Q.Freq_AD > 0) {
    // Speed in m/s over frequency in kHz gives millimetres: 1500 / 5000 = 0.3 for Skip_Gate 0. In
    // pulse echo the sound covers the distance twice, so one gate spans half of it, 0.15.
    Q.Resolution_mm = Q.Sound_Speed * (Q.Skip_Gate + 1) / Q.Freq_AD;
    if (Bit_Words::Fct_Pulse_Echo(Q.QUOR_Fct_Mode)) Q.Resolution_mm /= 2;
  }
  double echo = Q.Sound_Speed_Depth_Echo_Max;
  // The wall and couplant lengths are divided by 10 to match the millimetres of the echo depth.
  if (Bit_Words::Fct_Wall(Q.QUOR_Fct_Mode)) echo += (Q.Length_Wall + Q.Length_Couplant) / 10.0;
  // Half the measured window is taken off so that the echo falls in its middle: with 100 gates of
  // 0.15 mm, the first gate lies 7.5 mm before the echo.
  Q.Indice_First_Gate = Compute::Depth_mm_To_Indice_First_Gate(echo - Q.Nb_Gates * Q.Resolution_mm / 2);
  Q.User_Depth = Uti::Round<int32_t>(Compute::No_Gate_To_Depth_mm(Q.Nb_Gates, Q.Skip_Gate));
  // The gates have moved, so the values derived from them must be renewed before the second search
  // looks at the echo through the new window.
  Parameter::Compute_Para();
  step = Echo_Search(false);
  if (step != TStep::Go_On) return step;
  Q.Sound_Speed_Mode_Fct = 1;
  Refresh_Controls();
  Lay_Out_Channel_Plots();
  return TStep::Store;
}

void Program_Front_End() {
  if (!RynE()) {
    if (With_Instrument()) {
      Instrument_Link().Ini_Analog_RynC();
      // 0xFE7 drops bits 3 and 4, which an automatic search sets, and bit 10 is then set for the
      // run.
      Q.Execute_Reg = (Q.Execute_Reg & 0xFE7) | 0x400;
      Send_Execute_Reg();
    } else {
      Q.New_IspPAC_Filter = false;
      Q.New_IspPAC_Gain = false;
    }
  } else if (With_Instrument()) {
    Instrument_Link().Ini_Analog_RynE();
  }
}

// Steps 2 to 13 of the restart; Again when the RynE's echo search asks for
// the whole set-up once more, Abandon when the restart ends early.
TStep Set_Up_And_Program_Tgc() {
  if (Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode)) Flow_2D3D_Services().Init_ZUZ_MD_Mode();
  Parameter::Compute_Para();
  if (Q.Nb_Gates < 2) W().Set_Visible("Profil_Plot1", false);
  else Lay_Out_Channel_Plots();

  // A replay keeps the memory that holds the recording, and a demonstration tour reserves none
  // here either.
  if (!Q.Cine_Mode && !Tour()) Reserve_Profile_Memory();
  if (Q.Cine_Mode) Check_Replay_Layout();
  else Show_Memory_Capacity();

  Q.Simul_Amplitude_Factor = 0.1;
  Q.Simul_Amplitude_Step = 0.05;
  if (Q.Simul) Instrument_Link().Restart_Simulator();
  Start_Profile_Timer();
  Clear_Time_Between_Profiles();

  if (W().Is_Visible("Pnl_Acqui_IQ")) {
    // Without a usable cursor gate the gate chosen before stays. Counted in samples, gate 5 with
    // Skip_Gate 1 and a first index of 10 lies at 4 * 2 + 10 = 18; the limit of the button is then
    // what still fits in the period, at least 1.
    const int32_t gate = W().Measure_Cursor_Gate(1);
    if (gate > 0) Q.Acqui_IQ_First_Gate = gate;
    const int32_t first = (Q.Acqui_IQ_First_Gate - 1) * (Q.Skip_Gate + 1) + Q.Indice_First_Gate;
    W().Set_Max("Btn_Acqui_IQ_Nb_Gates", std::max(Compute::Nb_Possible_Gates(Q.Prf_Periode_us, first, Q.Skip_Gate), 1));
  }
  Refresh_Controls();

  if (Q.Cine_Mode) {
    Q.Skip_Profiles_Cnt = 0;
    W().Set_Visible("Img_Skip_Profiles_Flag", false);
    if (!Q.Batch_Process_In_Progress) Show_Replay_Bars();
  } else {
    // Bit 0 of Skip_Profiles switches the skipping on and the 31 bits above hold the count: 11
    // means on, with a count of 5. The flag image needs both the switch and a count other than 0.
    Q.Skip_Profiles_Cnt = static_cast<int32_t>(Bit_Words::Get_Field(Q.Skip_Profiles, 1, 31));
    W().Set_Visible("Img_Skip_Profiles_Flag", Test_Bit(Q.Skip_Profiles, 0) && Q.Skip_Profiles_Cnt != 0);
    Lay_Out_Recorder_Bar();
    if (!Bit_Words::Trigger_On(Q.Trigger_Mode) && Q.Measured_Data == Meas_IQ_Acquisition)
      W().Init_Pnl_Recorder({"", "", "", "Clear and restart", "Exit acquisition mode"});
    else
      Recorder_Captions(Q.Pre_Recorded_Nb_Profiles == 0);
  }
  Show_Channel_Labels();

  if (Q.Cine_Mode) return TStep::Store;
  TStep step;
  // Sound speed on a real instrument comes first because it finds its own TGC. With the
  // multiplexer on, the table is left as it is and only the analog part is programmed.
  if (Q.Measured_Data == Meas_Sound_Speed && With_Instrument()) step = Sound_Speed_Tgc();
  else if (Bit_Words::Mpx_On(Q.Mpx_Mode)) step = TStep::Front_End;
  else step = RynE() ? Tgc_RynE() : Tgc_Older();
  if (step == TStep::Front_End) {
    Program_Front_End();
    step = TStep::Store;
  }
  if (step == TStep::Abandon) return step;
  // The derivation above saw the TGC of the set-up before: the gain comes
  // from the one just built, and the plots that show it follow.
  const int32_t gain = Q.Over_All_Gain_dB;
  Parameter::Compute_Over_All_Gain();
  if (Q.Over_All_Gain_dB != gain && Q.Nb_Gates >= 2) Lay_Out_Channel_Plots();
  return step;
}

// Block 1 and the trigger's wait, at the start of an acquisition.
void Start_First_Block() {
  Q.Block_Buffer_Profile_Full = false;
  Q.Record_future = false;
  if (Bit_Words::Trigger_On(Q.Trigger_Mode)) {
    // Bit 17 decides which bit is cleared before the wait: bit 8 when it is set, bit 0 otherwise.
    if (RynE()) Q.RynE_IO_definition = Clear_Bit(Q.RynE_IO_definition, Test_Bit(Q.RynE_IO_definition, 17) ? 8 : 0);
    Q.Trigger_Mode = Set_Bit(Q.Trigger_Mode, Bit_Words::Trig_Waiting_Bit);
    Set_First_Block(First_Block_Profiles());
    Q.Simul_Byte_Info = Set_Bit(Q.Simul_Byte_Info, Simul_Waiting_Trigger_Bit);
  } else if (!Tour()) {
    Set_First_Block(First_Block_Profiles());
  } else {
    // A tour has reserved no memory for this set-up, so no end address is worked out from the
    // profile count.
    Set_First_Block_Start();
  }
}

// ---- Multiplexer ---------------------------------------------------------------------------------

// Length of the replayed record at Ptr_Mem_Pro; 0 when no whole record lies there.
int32_t Replayed_Record_Length() {
  const uint8_t* p = Q.Ptr_Mem_Pro;
  // The pointer is checked before anything is read through it. The record begins with its own
  // 16-bit length, accepted only if it covers at least the frame and ends within the memory.
  if (p == nullptr || Q.Ptr_Mem_Pro_Base == nullptr || p < Q.Ptr_Mem_Pro_Base || p > Q.Ptr_Mem_Pro_Max) return 0;
  const int64_t room = Q.Ptr_Mem_Pro_Max - p + 1;
  if (room < Result_Block::Record_Frame) return 0;
  const int32_t L = Record_Bytes::Rd16(p);
  return L >= Result_Block::Record_Frame && L <= room ? L : 0;
}

// The values the decoding needs, from the channel's parameters alone.
void Compute_Decoding_Values() {
  constexpr double pi = std::numbers::pi;
  Set_Freq_AD();
  if (RynE() && Q.Div_Freq_Demod > 0) Q.Freq_Emi = 200000 / Q.Div_Freq_Demod;
  const bool pulse_echo = Bit_Words::Fct_Pulse_Echo(Q.QUOR_Fct_Mode);
  Q.Coupling_Time_us = 0;
  if (Bit_Words::Fct_Wall(Q.QUOR_Fct_Mode) && Q.Sound_Speed_wall > 0 && Q.Sound_Speed_Couplant > 0) {
    // 0.1 turns the lengths into millimetres and 0.2 also counts the way back in pulse echo. A
    // wall of 50 at 2500 m/s adds 0.2 * 50 / 2500 * 1000 = 4 µs.
    const double k = pulse_echo ? 0.2 : 0.1;
    Q.Coupling_Time_us =
        (k * Q.Length_Wall / Q.Sound_Speed_wall + k * Q.Length_Couplant / Q.Sound_Speed_Couplant) * 1000;
  }
  Q.Cos_AngDop = std::cos(Q.Doppler_Angle * pi / 180);
  Q.Premier_Canal_mm = Compute::No_Gate_To_Depth_mm(1, Q.Skip_Gate);
  const bool two_prf = Bit_Words::Alia_Two_Prf_Active(Q.Aliasing_Ctrl_1);
  const int64_t P = Q.Prf_Periode_us;
  if (two_prf) {
    Q.Prf_Periode_us_Dealiazed =
        Uti::Trunc<int32_t>(Q.Prf_Periode_us * (1 + Bit_Words::Alia_Factor(Q.Aliasing_Ctrl_1) / 100.0));
    // Each of the two periods serves half of the firings. With Nprf 60, Nstb 4 and periods of 1000
    // and 1250, h is 33 and the estimate 33000 + 41250 = 74250 µs; with a single period it is 65 *
    // 1000 = 65000.
    const int64_t h = (int64_t{Q.Nprf} + Q.Nstb + 2) / 2;
    Q.Approx_TBP_us = Uti::Round<int32_t>(static_cast<double>(h * P + h * Q.Prf_Periode_us_Dealiazed));
  } else {
    Q.Approx_TBP_us = Uti::Round<int32_t>(static_cast<double>((int64_t{Q.Nprf} + Q.Nstb + 1) * P));
  }
  const double S1 = Q.Skip_Gate + 1.0;
  if (Q.Freq_AD > 0) {
    Q.Resolution_ns = Uti::Round<int32_t>(S1 * 1e6 / Q.Freq_AD);
    Q.Resolution_mm = Q.Sound_Speed * S1 / Q.Freq_AD / (pulse_echo ? 2 : 1);
  }
  Q.Indice_Last_Gate = Uti::Round<int32_t>(static_cast<double>(int64_t{Q.Nb_Gates} * (Q.Skip_Gate + 1) + Q.Indice_First_Gate));
  if (!Q.Cine_Mode) Q.Nbytes_By_Profile = Uti::Fixe_Nb_Bytes_By_Profile();
  else if (const int32_t L = Replayed_Record_Length(); L > 0) Q.Nbytes_By_Profile = L;
  // A period, frequency or angle that cannot be divided by leaves the factors as they were.
  const bool usable = Q.Prf_Periode_us > 0 && Q.Freq_Emi > 0 && std::abs(Q.Cos_AngDop) > 1e-9;
  if (!usable) return;
  // In doubles throughout: the loaded Integers may overflow a product.
  auto frequency = [&](double period) { return Q.Scale_Angle * 1000.0 / (256 * pi * period); };
  auto velocity = [&](double f) { return f * 128 * Q.Sound_Speed / (256.0 * Q.Freq_Emi * Q.Cos_AngDop); };
  Q.Coded_Value_To_Frequency = frequency(Q.Prf_Periode_us);
  Q.Coded_Value_To_Velocity = velocity(Q.Coded_Value_To_Frequency);
  // With two periods the factor depends on their difference: 1000 and 1250 leave 250, which gives
  // a factor four times that of 1000. Without a positive difference the de-aliased factors keep
  // their values.
  const int32_t diff = Q.Prf_Periode_us_Dealiazed - Q.Prf_Periode_us;
  if (two_prf && diff > 0) {
    Q.Coded_Value_To_Frequency_Dealiazed = frequency(diff);
    Q.Coded_Value_To_Velocity_Dealiazed = velocity(Q.Coded_Value_To_Frequency_Dealiazed);
  }
}

// Sizes and reserves the memory of one multiplexer cycle and sets up block
// 1: 0, or -1 after the message.
int32_t Reserve_Mpx_Memory() {
  Restore_Acquisition_Capacity();
  const bool simultaneous = Uti::Mpx_Simultaneous();
  const bool trigger = Bit_Words::Trigger_On(Q.Trigger_Mode);
  int64_t S = 0;
  // The record length depends on the parameters in force, so each used channel is loaded before it
  // is measured. Q then holds the last of them, which is why Mpx_Quor_Update reads the current
  // channel again afterwards.
  for (int32_t k = 1; k <= Nb_Channels; ++k) {
    if (!Bit_Words::Mpx_Channel_Used(Q.Mpx_Mode, k)) continue;
    Parameter::Read_Para_Fct_And_Tgc(k);
    const int64_t L = Uti::Fixe_Nb_Bytes_By_Profile();
    // S is the size of one cycle: one record per channel when they run together, Mpx_Nb_Profiles
    // records per channel when they take turns. Taking turns with 10 profiles of 1000 and 2000
    // bytes and 5 pre-trigger profiles on the lowest channel, S is 10000 + 5000 + 20000 = 35000.
    if (simultaneous) S += L;
    else S += int64_t{Q.Mpx_Nb_Profiles} * L + (trigger && k == Q.Mpx_Lowest_Channel ? int64_t{Q.Pre_Trigger_Nb_Profiles} * L : 0);
  }
  W().Set_Visible("Img_Skip_Profiles_Flag", false);
  const bool skip = Test_Bit(Q.Skip_Profiles, 0);
  const int32_t skip_count = static_cast<int32_t>(Bit_Words::Get_Field(Q.Skip_Profiles, 1, 31));
  int64_t size = 0;
  int64_t block = 0;
  if (simultaneous) {
    const int32_t u = std::max(Q.Mpx_Nb_Used_Channels, 1);
    Q.Mpx_Som_Nbytes_By_Profile = static_cast<int32_t>(std::min<int64_t>(S, INT32_MAX));
    size = int64_t{Q.Nb_Profiles_Max / u} * S;
    // N is a reference, so the rounded count is written back to the setting itself. With 4
    // channels, 10 becomes 13 / 4 * 4 = 12, and 0 becomes 4.
    int32_t& N = trigger ? Q.Trigger_Nb_Profiles : Q.Nb_Profiles_Max_In_Block;
    // Whole cycles of the used channels, at least one (a stored count may be
    // 0 or negative, which would leave no room for a record).
    const int32_t rounded =
        static_cast<int32_t>(std::clamp<int64_t>((int64_t{N} + u - 1) / u * u, u, INT32_MAX / u * u));
    if (rounded != N) {
      N = rounded;
      // Rounding up may pass the capacity, and one cycle is then taken back: with a capacity of
      // 1000 and 3 channels, 1000 becomes 1002 and then 999.
      if (Q.Nb_Profiles_Max_In_Block > Q.Nb_Profiles_Max) Q.Nb_Profiles_Max_In_Block -= u;
      Info::Show_Info("Warning", "The number of recorded profiles " + std::to_string(N),
                      trigger ? "in Trigger mode has been udpated" : "has been udpated", "", "Continue");
    }
    block = int64_t{N / u} * S;
    if (skip) {
      // A stored count of 31 bits times the channels does not fit an Integer.
      Q.Skip_Profiles_Cnt = static_cast<int32_t>(std::min<int64_t>(int64_t{skip_count} * u, INT32_MAX));
      W().Set_Visible("Img_Skip_Profiles_Flag", Q.Skip_Profiles_Cnt != 0);
    }
  } else {
    size = int64_t{Q.Mpx_Nb_Sequences} * S;
    block = S;
    if (skip) Q.Skip_Profiles_Cnt = skip_count;
  }
  // The product may be zero or negative with unusable stored counts; it is then reported like a
  // refused reservation, and no memory is asked for.
  if (size <= 0 || Uti::Allocate_memory(size) != 0) {
    Forget_Profile_Memory();
    Message("ERROR", "Could not allocate memory");
    return Err_Failed;
  }
  Set_First_Block_Start();
  Set_First_Block_End(block);
  Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
  return 0;
}

void Simulate_Mpx_Channels(int32_t Mode) {
  if (Uti::Mpx_Simultaneous()) {
    const int32_t first = Uti::Get_First_Mpx_Channel();
    // Follows the ring of used channels until it is back at the first. The count i ends the walk
    // after Nb_Channels steps even if the ring does not close.
    for (int32_t c = first, i = 0; i < Nb_Channels && Valid_Channel(c); ++i) {
      TMpx_Simultaneous_Simul_Info& info = Q.Mpx_Simultaneous_Simul_Info[c];
      info.Nb_Gates = Q.Channels_Para_Fct[(c - 1) * Parameter::Nb_Para_Slots + 13];
      info.Amplitude_Factor = Q.Simul_Amplitude_Factor;
      info.Amplitude_Step = Q.Simul_Amplitude_Step;
      c = Uti::Get_Next_Mpx_Channel(c);
      if (c == first) break;
    }
  } else {
    Q.Simul_Amplitude_Factor = 0.5;
    Q.Simul_Amplitude_Step = 0.01;
    Q.Simul_Mpx_Cnt_Pro = Q.Mpx_Nb_Profiles;
  }
  if (Mode == 1 || Mode == 2) Start_Profile_Timer();
}

// The older models' registers for the current channel of a run.
void Program_Mpx_Registers_Older(int32_t Mode) {
  TInstrument_Link& link = Instrument_Link();
  if (Mode == 1) link.Fill_RAM_TGC_All_Channels();
  const int32_t status = Bit_Words::Fct_Pulse_Echo(Q.QUOR_Fct_Mode) ? 0x2B : 0x23;
  // The channel, counted from 0, goes into the second byte: channel 3 in pulse echo gives 0x2B +
  // 512 = 0x22B. The clamp keeps an invalid channel number from spilling into other bits.
  Q.Status_Reg = status + 256 * (std::clamp(Q.Current_Channel, 1, Nb_Channels) - 1);
  link.Program_Status_Reg();
  // Level 0 sets bits 7 and 8, level 1 bit 8 alone, and any other level neither.
  int32_t reg = Q.US_Power_Level == 0 ? 0x180 : Q.US_Power_Level == 1 ? 0x100 : 0;
  if (Bit_Words::Get_Field(Q.Freq_AD_Info, 0, 8) != 0) reg |= 0x20;
  if (Q.Small_Tgc_Gate == 1) reg |= 0x40;
  if (Q.Emission_Enable == 1) reg |= 0x800;
  Q.Execute_Reg = reg | 0x400;
  link.Program_Exec_Reg();
}

}  // namespace

void Restart_Time_Between_Profiles() {
  // A replay or a tour keeps the intervals it has.
  if (Q.Cine_Mode || Q.Current_Demo_Mode != 0) return;
  Clear_Time_Between_Profiles();
}

void Set_Freq_AD() {
  // The low byte of Freq_AD_Info selects the source: 0 to 2 pick one of the three bytes above it,
  // 3 the divider. 0x500 selects byte 1, which is 5, so the frequency is 5000 kHz and the period
  // 200 ns; a divider of 40 gives the same 5000.
  const uint32_t selector = Bit_Words::Get_Field(Q.Freq_AD_Info, 0, 8);
  double fad = 0;
  if (selector <= 2) fad = Bit_Words::Get_Field(Q.Freq_AD_Info, 8 * (static_cast<int>(selector) + 1), 8) * 1000.0;
  else if (selector == 3 && Q.Div_Freq_AD > 0) fad = 400000.0 / (2.0 * Q.Div_Freq_AD);
  if (fad > 0) {
    Q.Freq_AD = fad;
    Q.Periode_AD_ns = 1e6 / fad;
  } else {
    // The frequency and period in force are left alone, so the values derived from them do not see
    // a zero.
    Info::Err_Log(Err_Para_Unusable_Value,
                  "In Set_Freq_AD: no A/D frequency for Freq_AD_Info = " + std::to_string(Q.Freq_AD_Info));
  }
}

void Update_And_Restart() {
  Q.Trg_Dbg = 0;
  // A call that arrives while a restart or another initialisation is running is dropped, not
  // queued.
  if (Q.Initialize_In_Progress || g_restart_running) return;
  TRestart_Guard guard;
  Q.Flt_First_Gate = 1;
  Q.Flt_Last_Gate = Q.Nb_Gates;

  TStep step = Set_Up_And_Program_Tgc();
  // One repeat is enough: the echo search sets Sound_Speed_Mode_Fct before it returns Again, and
  // the second pass does not search.
  if (step == TStep::Again) step = Set_Up_And_Program_Tgc();
  // Leaves before the channel's parameters are written and before the program is run; the guard
  // still clears the flags.
  if (step == TStep::Abandon) return;

  // A replay programs no TGC: the channel keeps the recording's own bytes.
  if (Valid_Channel(Q.Current_Channel)) {
    if (Q.Cine_Mode) Parameter::Write_Para_Fct(Q.Channels_Para_Fct, Q.Current_Channel);
    else Parameter::Write_Para_Fct_And_Tgc(Q.Current_Channel);
  }
  if (!Q.Cine_Mode) {
    if (With_Instrument()) Instrument_Link().USB_Set_Times_Out(1000, 1000);
    if (Q.Measured_Data == Meas_Sound_Speed) {
      if (Q.Computed_Sound_Speed_Stat != nullptr) Q.Computed_Sound_Speed_Stat->SetLength(1000);
      Q.Computed_Sound_Speed_Stat_Cnt = 0;
    }
    if (With_Instrument()) {
      Q.Trigger_Mode = Clear_Bit(Q.Trigger_Mode, Bit_Words::Trig_Auto_Tgc_Running_Bit);
      Instrument_Links::Run_Dsp_Program(Q.Measured_Data);
      W().Set_Visible("Pnl_Info", false);
    }
    Start_First_Block();
  }

  // Comes after Start_First_Block, and for a replay too, which takes its first record from the
  // existing base.
  Point_To_First_Profile();
  // A new block is being filled: the label of the one stored or paused
  // before goes.
  if (!Q.Cine_Mode) run_applic_uti::Show_Buffer_Status();
  Q.Ptr_Mem_Pro_Search_Arte = Q.Mem_Pro_Search_Arte.empty() ? nullptr : Q.Mem_Pro_Search_Arte.data();
  Q.Nb_Profiles_In_Search_Arte = 0;
  Q.Pause = 0;
  Q.Execution_Code = Cmd_None;
  Clear_Histograms();

  const bool hide_recorder = W().Is_Visible("Pnl_Artefact_Search") || W().Is_Visible("Pnl_Tgc") ||
                             W().Is_Visible("Pnl_Acqui_IQ") || Q.Measured_Data == Meas_Sound_Speed ||
                             Q.Measured_Data == Meas_Us_Field;
  if (hide_recorder) W().Set_Visible("Pnl_Recorder", false);
  Show_Profile_And_Block_Labels();
  W().Set_Visible("Pnl_Demo_Next", false);
  // What the profiles acquired from now on are acquired with.
  Parameter::Keep_Acquisition_Setup();
}

// Mode 1 is a full start, with memory, control refresh and panels. Mode 2 restarts the instrument
// and the counters in the memory already there. Modes 3 and 4 stop once the channel is decoded and
// displayed. Any other value only switches to the current channel. Returns 0, or Err_Failed when
// no memory could be had.
int32_t Mpx_Quor_Update(int32_t Mode) {
  Q.Mpx_Change_Channel_Requested = false;
  Q.Simul_Byte_Info = Clear_Bit(Q.Simul_Byte_Info, Simul_Change_Channel_Bit);

  if (Mode == 1 && !Q.Cine_Mode) {
    // Must be known before the reservation, which adds the pre-trigger profiles to this channel.
    Q.Mpx_Lowest_Channel = Uti::Get_First_Mpx_Channel();
    if (With_Instrument() && !RynE()) Instrument_Link().Fill_RAM_TGC_All_Channels();
    if (!Tour() && Reserve_Mpx_Memory() != 0) return Err_Failed;
    Q.Current_Channel = Uti::Mpx_Simultaneous() ? Q.Mpx_Lowest_Channel : Bit_Words::Mpx_First_Channel(Q.Mpx_Mode);
  }

  if (Valid_Channel(Q.Current_Channel)) Parameter::Read_Para_Fct_And_Tgc(Q.Current_Channel);
  Compute_Decoding_Values();
  if (Mode == 1) Refresh_Controls();

  if (!Test_Bit(Q.RynB_Flg, 1) && !Test_Bit(Q.CompPro_Mode, 0)) {
    const bool all_in_one =
        Test_Bit(Q.Mpx_Mode, Bit_Words::Mpx_All_In_One_Bit) && Test_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Check_Bit);
    if (!all_in_one) Lay_Out_Channel_Plots();
    else if (Mode == 1) W().Ryn_Plot_Init_Mpx_All_Display();
  }
  Show_Profile_And_Block_Labels();
  Show_Channel_Labels();
  // Display only: the instrument, the simulator and the profile counters stay untouched from here
  // on.
  if (Mode == 3 || Mode == 4) return 0;

  if (Q.Simul) Simulate_Mpx_Channels(Mode);
  // A restart of the instrument (modes 1 and 2) starts its count of time
  // afresh: a stamp kept from before it would make every new one look older
  // than the one before, and the recorded stamp be replaced by a guess.
  if (!Uti::Mpx_Simultaneous() || Mode == 1 || Mode == 2) Clear_Time_Between_Profiles();

  if (Mode == 1) {
    if (!Q.Cine_Mode) {
      if (Bit_Words::Trigger_On(Q.Trigger_Mode)) {
        Q.Mpx_Mode = Set_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Stop_At_End_Bit);
        Q.Trigger_Mode = Set_Bit(Q.Trigger_Mode, Bit_Words::Trig_Waiting_Bit);
        Q.Simul_Byte_Info = Set_Bit(Q.Simul_Byte_Info, Simul_Waiting_Trigger_Bit);
      }
      Q.Record_future = false;
      Recorder_Captions(true);
      Lay_Out_Recorder_Bar();
    } else {
      // A replay skips Reserve_Mpx_Memory and its parameters, so the number of channels is counted
      // from the bits of the mode's channel mask.
      Q.Mpx_Nb_Used_Channels = std::popcount(Bit_Words::Mpx_Channel_Mask(Q.Mpx_Mode));
      Show_Replay_Bars();
    }
  }

  if (!Q.Cine_Mode) {
    if (With_Instrument()) {
      // When the channels run together on the RynE, one programming at the start covers the cycle;
      // when they take turns it is repeated at each change. The older models are programmed every
      // time.
      if (!RynE()) Program_Mpx_Registers_Older(Mode);
      else if (!Uti::Mpx_Simultaneous() || Mode == 1) Instrument_Link().Ini_Analog_RynE();
      if (Mode == 1 || Mode == 2) {
        Q.Trigger_Mode = Clear_Bit(Q.Trigger_Mode, Bit_Words::Trig_Auto_Tgc_Running_Bit);
        Instrument_Links::Run_Dsp_Program(Q.Measured_Data);
        // Drops what the device had sent before, so that reading starts with data of the new run.
        Instrument_Link().USB_Purge_Input_Buffer();
      }
    }
    W().Set_Visible("Pnl_Info", false);
  }

  if (Mode == 1 || Mode == 2) {
    Point_To_First_Profile();
    Q.Mpx_Change_Channel_Requested = false;
    Q.Pause = 0;
    Q.Execution_Code = Cmd_None;
    W().Set_Caption("Lbl_Buffer_Status", "Memory : Filling ");
    Show_Profile_And_Block_Labels();
    Clear_Histograms();
  }
  if (Mode == 1) Parameter::Keep_Acquisition_Setup();
  return 0;
}


void Restart_After_Pause() {
  if (With_Instrument()) {
    Instrument_Links::Run_Dsp_Program(Q.Measured_Data);
    Instrument_Link().USB_Purge_Input_Buffer();
  }
  Clear_Time_Between_Profiles();
  Refresh_Controls();
  if (Q.Measured_Data == Meas_Velocity_Time) {
    W().Ini_Plot_Line_Vt(1);
  } else if (Q.Measured_Data == Meas_Velocity_Flow_Rate) {
    W().Repaint_Plot(2);
    W().Ini_Plot_Line_Flow(1);
  }
  if (Bit_Words::Trigger_On(Q.Trigger_Mode)) {
    Q.Trigger_Mode = Set_Bit(Q.Trigger_Mode, Bit_Words::Trig_Waiting_Bit);
    Q.Simul_Byte_Info = Set_Bit(Q.Simul_Byte_Info, Simul_Waiting_Trigger_Bit);
  }
  // The resumed block must have a valid number and a start address; otherwise acquisition goes on
  // in block 1.
  if (Q.No_Block < 1 || Q.No_Block > Nb_Blocks_Opened_Max || Q.Block_Info[Q.No_Block].Start_Address == nullptr)
    Q.No_Block = 1;
  const TBlock_Info& b = Q.Block_Info[Q.No_Block];
  // Resumes at the beginning of the block, not at the profile where the pause fell, and No_Profile
  // follows the block's own first number.
  Q.Ptr_Mem_Pro = b.Start_Address;
  Q.No_Profile = b.No_Start_Profile;
  Q.No_Profile_In_Block = 1;
  Q.Block_Buffer_Profile_Full = false;
  if (!Q.Cine_Mode) run_applic_uti::Show_Buffer_Status();
  Q.Execution_Code = Cmd_None;
}

void Initialize_Sweep_Prf() {
  const bool md = Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode);
  // The number of transducers fired in turn: three in 3D, two in 2D, one without ZUZ. Every lower
  // limit of the period is scaled by it.
  const int32_t N = !md ? 1 : Bit_Words::Mpx_3D(Q.Mpx_Mode) ? 3 : 2;
  int32_t first = Q.Indice_First_Gate;
  if (md) {
    // The deepest first gate counts, since one period has to suit all the transducers.
    first = std::max(Q.MD_Indice_First_Gate_Tr1, Q.MD_Indice_First_Gate_Tr2);
    if (N == 3) first = std::max(first, Q.MD_Indice_First_Gate_Tr3);
  }
  int64_t Tg = 0;
  if (Q.Freq_AD > 0) {
    // Time until the last gate has been sampled: 100 gates with Skip_Gate 0 and a first index of
    // 50 are 150 samples, 30 µs at 5000 kHz, to which the dead time and the analog delay are
    // added.
    const double samples = static_cast<double>(int64_t{Q.Nb_Gates} * (Q.Skip_Gate + 1) + first);
    Tg = int64_t{N} * Uti::Round<int32_t>(samples * 1000 / Q.Freq_AD + Q.Temps_Mort_Entre_Tir_us +
                                          Q.Retard_analog_ns / 1000.0);
  }
  const int64_t Pmin = 64 * N;
  const int64_t P = Q.Prf_Periode_us_Before_Search_Artefact;
  const int64_t Rg = Q.Prf_Periode_us_Sweep_Range;
  // The range is a percentage on each side of the period. For 1000 µs, 20 percent and one
  // transducer, the sweep starts at 1000 - 200 = 800 and ends at 20 * 1000 / 50 + 800 = 1200. If a
  // lower limit raises the start, the end moves up with it; the end is also cut to a multiple of
  // N.
  int64_t start = std::max({P - Rg * P / 100, Pmin, Tg});
  int64_t end = (Rg * P / 50 + start) / N * N;
  Q.Prf_Search_Arte_Start = static_cast<int32_t>(std::clamp<int64_t>(start, 0, INT32_MAX));
  Q.Prf_Search_Arte_End = static_cast<int32_t>(std::clamp<int64_t>(end, 0, INT32_MAX));
  const double span = static_cast<double>(Q.Prf_Search_Arte_End) - Q.Prf_Search_Arte_Start;
  // The step per profile: the span times the duration of one profile over that of the sweep. With
  // Nprf 60, Nstb 4, a period of 1000, a span of 400 and a sweep time of 10000, it is 66000 * 400
  // / 10000000 = 2.64. An empty span or no sweep time leaves the step at 0.
  double inc = 0;
  if (span > 0 && Q.Prf_Periode_us_Sweep_Time > 0)
    inc = (int64_t{Q.Nprf} + 2 + Q.Nstb) * static_cast<double>(P) * span / (Q.Prf_Periode_us_Sweep_Time * 1000.0);
  Q.Prf_Search_Arte_Inc = inc > 0 ? inc : 0;
  Q.Prf_Periode_us_Sweep = Q.Prf_Search_Arte_Start;
  // Until the sweep's first step the instrument runs with the period it had.
  run_applic_uti::Show_Prf_Sweep_Value();
  Q.Execution_Code = Cmd_Resume_After_Pause;
}

}  // namespace Ryn_Init
