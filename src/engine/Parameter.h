#pragma once
// The acquisition parameters: their factory defaults, the values derived from
// them, the channel parameter vectors that carry them, the saved settings of
// the configuration image and the stack of saved states.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Quor_Cfg.h"

namespace Parameter {

// ---- Factory defaults, limits and derived timing ---------------------------------

// Sets every parameter global to its factory default (the channel vectors
// are left alone; callers store them and call Compute_Para).
void Read_Default_Parameters_Fct();

// The limits the parameters are kept in (Prf_Periode_Max_us, Skip_Gate_Min,
// Skip_Gate_Max, Skip_Gate_Inc, Nb_Gates_max), set once at start-up.
void Install_Parameter_Limits();

// Stores a requested emitting frequency in kHz (on the RynE through its
// divider, the nearest multiple of 4).
void Compute_Freq_Emi(int32_t Freq_kHz);

// Derives every dependent value of the current channel and the ranges of the
// parameter controls (Q.Para_Limits). When no layout fits, tells the user and
// falls back to the factory defaults.
void Compute_Para();

// The over-all gain at the first cursor's gate (Over_All_Gain_dB) from the
// TGC bytes in Tgc_Values; Compute_Para derives it, and a restart again once
// it has built the TGC of the new set-up.
void Compute_Over_All_Gain();

// Assisted mode: chooses the period, coding range and emissions per profile
// from the quality cursor; returns the cursor colour ($BBGGRR).
int32_t Compute_Best_PRF();

// Assisted mode with the gate spacing, resp. the gate count, given: derives
// the other one to fill the time window.
void Check_Forced_Resolution_In_Assisted_Mode();
void Check_Forced_Nb_Gates_In_Assisted_Mode();

// ---- Channel parameter vectors ----------------------------------------------------

constexpr int32_t Nb_Para_Slots = 256;
constexpr int32_t Nb_Tgc_Bytes_By_Channel = 2048;
// Samples (gates x emissions) of one raw IQ record: four bytes each keep it
// within a record's 16-bit length. In the IQ mode the emissions may reach it.
constexpr int32_t Nb_IQ_Acqui_Max = 15000;
// Full scale of the IQ display in the IQ mode. A vector in the IQ mode is
// loaded back on it (a recording replayed, a kept state given back): IQ
// files keep no other trace of the scale they were shown on, their
// RynE_Mod_Fct1 bits 25-26 (the scale of a vector in any other mode) being
// the setting's, mostly 0 for 50.
constexpr int32_t IQ_Acquisition_Scale = 2000;

// The valid range of each slot of a vector and the safe value a slot
// outside it takes. A slot without an entry (bit words, Booleans, the
// derived slots) takes any value.
struct TSlot_Range {
  int32_t Slot;
  const char* Name;
  int32_t Min;
  int32_t Max;
  int32_t Safe;
  bool Power_Of_Two = false;  // also a power of two (the spectrum length)
  bool Mode_Code = false;     // also a known measured-data code
};
std::span<const TSlot_Range> Slot_Ranges();
// True when a value lies within the range of its slot.
bool In_Range(const TSlot_Range& Range, int32_t Value);
// Gives every slot of a vector outside its range the safe value, with one
// error-log line each naming Where and the channel; adds the names of the
// repaired slots to Repaired (once each). True when anything was repaired.
bool Guard_Para_Vector(std::span<int32_t> v, const std::string& Where, int32_t Channel,
                       std::vector<std::string>& Repaired);
// Tells the user once which values of What ("setting 3", "the file") were
// repaired: "Values out of range repaired in " + What, and their names.
// Nothing when none was.
void Tell_Repaired(const std::string& What, const std::vector<std::string>& Repaired);

// Packs the parameter globals into vector n (1..10) of a table of vectors;
// unpacks vector n into the globals (the instrument-wide slots 33-35, 47, 52,
// 53, 83 and the derived slots 40 and 60 are not read back), each slot
// outside its range taking its safe value (Guard_Para_Vector), and sets
// IQ_Scale for the vector (IQ_Acquisition_Scale above). A vector that
// does not lie within the table is refused with an error-log line.
void Write_Para_Fct(std::span<int32_t> table, int32_t n);
void Read_Para_Fct(std::span<const int32_t> table, int32_t n);

// The same on Q.Channels_Para_Fct with the TGC bytes (Q.Tgc_Values <->
// channel n of Q.Channels_Tgc).
void Write_Para_Fct_And_Tgc(int32_t n);
void Read_Para_Fct_And_Tgc(int32_t n);
// The same on the backup copies Q.Channels_Para_Fct_Saved / Channels_Tgc_Saved
// (the RynE backs up channel n of Channels_Tgc, the older models Tgc_Values).
void Save_Para_Fct_And_Tgc(int32_t n);
void Recall_Para_Fct_And_Tgc(int32_t n);

// Single slots of channel n's vector in Q.Channels_Para_Fct (0 for a channel
// outside 1..10).
int32_t Read_Para_No_Flt_ispPAC(int32_t n);
int32_t Read_Para_Gain_ispPAC(int32_t n);
int32_t Read_Para_Nb_Profiles_Max_In_Block(int32_t n);
void Write_Para_Nb_Profiles_Max_In_Block(int32_t n);
int32_t Read_Para_Trigger_Mode(int32_t n);
void Write_Para_Trigger_Mode(int32_t n);
int32_t Read_Para_Pre_Trigger_Nb_Profiles(int32_t n);
void Write_Para_Pre_Trigger_Nb_Profiles(int32_t n);
int32_t Read_Para_Trigger_Wait_ms(int32_t n);
void Write_Para_Trigger_Wait_ms(int32_t n);
int32_t Read_Para_Mpx_Mode(int32_t n);
void Write_Para_Mpx_Mode(int32_t n);
int32_t Read_Para_Mpx_Nb_sequences(int32_t n);
void Write_Para_Mpx_Nb_sequences(int32_t n);
int32_t Read_Para_Current_Channel(int32_t n);
void Write_Para_Current_Channel(int32_t n);

// Asks, when the globals differ from the current channel's vector, whether
// the change is kept: 0 no change (or no answer with data in memory), 1 Yes
// (the vector is updated), 2 No, 3 Accept, 4 Cancel (data in memory).
int32_t Check_Para_Change();

// ---- The set-up of the acquisition ---------------------------------------------------

// The set-up the instrument was last programmed with, which the profiles in
// memory were acquired with: the channel vectors and TGC bytes (the current
// channel's packed from the globals), the current channel and the
// instrument-wide words. The restart keeps it once it has programmed the
// instrument.
void Keep_Acquisition_Setup();
// True when what shapes an acquisition differs from the kept set-up (true
// when none was kept). The run's own state bits of the trigger and
// multiplexer words do not count, nor do the slots that follow the display
// (the over-all gain derived from the TGC bytes, the measuring cursors'
// gates), nor the current channel while the multiplexer steps through its
// channels.
bool Acquisition_Setup_Changed();
// Gives the kept set-up back (nothing when none was kept): the vectors, TGC
// bytes, current channel and words, then the current channel's globals
// loaded and derived as the restart derived them (the measuring cursors'
// gates stay as they are). While the multiplexer runs, Shown_Channel (the
// channel of the profile shown) is the current one.
void Recall_Acquisition_Setup(int32_t Shown_Channel);

// ---- Saved settings and the state stack ----------------------------------------------

// Stores the current state as saved setting n (1..10) of Q.Quor_Cfg, resp.
// loads it back (the file itself is written elsewhere). The load repairs the
// stored setting first and tells what it repaired, naming the setting as the
// user knows it ("the last QUOR state" for 1, "setting n - 1" for the
// others): values out of range, a current channel outside 1..10, and a 2D/3D
// bit of Mpx_Mode (with the 3D bit in 2D/3D) that disagrees with the current
// channel's mode code.
void Write_Para_Fct_On_Cfg_Tab(int32_t n);
void Read_Para_Fct_From_Cfg_Tab(int32_t n);

// The state stack around temporary modes: 10 states; a push beyond them warns
// and overwrites the eleventh entry. A pop of an empty stack does nothing.
void Save_Current_Ryn_State();
void Recall_Saved_Ryn_State();
// Forgets the top state without restoring it.
void Drop_Saved_Ryn_State();

// The floating panels of the main window whose positions a setting and a
// saved state keep (Main_Window_Services: Floating_Panel_Position,
// Move_Floating_Panel).
enum class TFloating_Panel { Pnl_Recorder, Pnl_Cinema_Setup, Pnl_Cursors_Values, Pnl_Flow_Parameters, Pnl_Histo_Parameters };
struct TPanel_Position {
  int32_t Top;
  int32_t Left;
  bool operator==(const TPanel_Position&) const = default;
};
// The place kept for a panel the user never placed: the window puts it where
// the display of the moment leaves room for it. (The corner over the menu
// bar, where no drag by the user ends.)
inline constexpr TPanel_Position Display_Place{0, 0};

// Forgets what this unit keeps besides the global state (the comments of the
// stacked states); tests call it with Reset_Quor_Data.
void Reset_Parameter_Unit();

}  // namespace Parameter
