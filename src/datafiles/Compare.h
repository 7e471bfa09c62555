#pragma once
// The comparison of mean profiles: up to ten curves taken from recorded
// measurement files (the mean over a profile and block range of one data
// kind of one channel, or raw I or Q traces of an IQ recording), kept in the
// slots of Compare_Files.h, drawn on the comparison plot with a legend.
//   Compare::Compare_Main();             // the screen, modal, until Exit
//   int32_t r = Compare::Add_Curve();    // after the get-file flow chose a file
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/Compare_Files.h"

namespace Compare {

// Bits of Q.CompPro_Mode.
inline constexpr int32_t Mode_Screen = 1;           // the comparison screen is open
inline constexpr int32_t Mode_Source = 2;           // the get-file flow asks for a source measurement file
inline constexpr int32_t Mode_Old_IQ = 8;           // only cleared, by a new IQ comparison
inline constexpr int32_t Mode_IQ = 16;              // IQ comparison
inline constexpr int32_t Mode_Over_Emissions = 32;  // IQ curve over the emissions of one gate
inline constexpr int32_t Mode_Take_Q = 64;          // IQ curve of Q (else I)

// Results.
inline constexpr int32_t Curve_Unreadable = -2;     // Add_Curve: file; Make_Curve: no profile of the channel
inline constexpr int32_t Curve_No_Sub_Block = -4;   // Make_Curve: fewer sub-blocks than asked
inline constexpr int32_t Curve_Other_Class = -10;   // Add_Curve: another class than the curves shown
inline constexpr int32_t Curve_No_Free_Slot = -11;  // Add_Curve: ten curves already

// The slots as they were before the last file choice.
extern os::Arr<TCompPro, 1, Nb_CompPro_Curves> CompPro_Saved;
// Class (Measured_Data_Compatibility) of the shown curves.
extern int32_t Compare_Compatibility;
// Used slots drawn by the last Ini_Gra_Comp_Curves.
extern int32_t CompPro_Nb_Curves;
// The slot whose legend is being edited.
extern int32_t No_Curve_Edditing;

inline bool Used(const TCompPro& s) { return s.No_Curve != CompPro_Free; }
int32_t Used_Slot_Count();
void Save_Slots();
void Restore_Slots();
// The legend cut to its 32-byte field at a character boundary.
void Set_Legende(TCompPro& Slot, const std::string& Text);

// Opens the screen and runs it until Exit (or a quit).
void Compare_Main();

// Fills the first free slot from the file chosen (Q.Last_Used_Directory,
// Q.Last_Used_FileName) and the get-file panel's comparison selection: 0,
// Curve_Unreadable, Curve_No_Sub_Block, Curve_Other_Class, Curve_No_Free_Slot
// (each after its message; the slot is freed, except for another class,
// which the caller undoes by restoring the saved slots).
int32_t Add_Curve();

// The curve of slot s (1-based) from sub-block n of the records in memory,
// after the file's set-up has been derived: 0, Curve_Unreadable,
// Curve_No_Sub_Block.
int32_t Make_Curve(int32_t Slot, int32_t Sub_Block);

// Make_Curve's walk over the profile memory alone (Q.Block_Info,
// Q.Nb_Gates, Q.Resolution_mm, Q.Premier_Canal_mm, Q.Mpx_Mode, Q.CompPro_Mode
// as they are): sets Nb_Points, X and Y.
int32_t Compute_Curve(TCompPro& Slot, int32_t Sub_Block);

// Extremes over all points of the used slots, with the degenerate ranges
// opened: a constant c > 0 gives 0.9c..1.1c, 0 gives -1..1, c < 0 gives
// 1.1c..0.9c; an X range of one value v gives v - 1..v + 1.
struct TCurve_Range {
  double X_Min = 0, X_Max = 0, Y_Min = 0, Y_Max = 0;
};
bool Curve_Range(TCurve_Range& Range);

// Sets the plot up for the used slots (colours, scales, legends): 0, or -1
// when no slot is used.
int32_t Ini_Gra_Comp_Curves();
void Show_Comp_Curves();
void Affi_Compare_Legende();
// The store flow for a comparison file, with its text export offered.
bool Store_Compare();

// The get-file panel's selection: the records of Channel in Block, and the
// data types of the sub-blocks of its first record there, in their order.
int32_t Channel_Profile_Count(int32_t Block, int32_t Channel);
std::vector<int32_t> Sub_Block_Types(int32_t Block, int32_t Channel);

// Test hook: stands for Add_Curve in tests of the screen's loops (which
// script its results); an empty function removes it.
void Set_Add_Curve_Hook(std::function<int32_t()> Hook);

// Installs Compare_Main as the dispatcher's command.
void Install();

}  // namespace Compare
