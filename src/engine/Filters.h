#pragma once
// Time filters of the decoded curves (moving average and running median
// over the last profiles, gate by gate), the spatial median along the gates,
// the set-up of the curves of an aliasing group, and the limits of the
// profile extraction.
//
// A curve's filter lives in its Status: kind in bits 4-5, slot in bits 7-10,
// bit 2 while its new values are not yet filtered (Quor_Data_Curves.h).
#include <cstdint>
#include <span>

namespace Filters {

constexpr int32_t Nb_Filter_Slots = 20;
// The slot field of a curve's Status holds slots 1-15 only.
constexpr int32_t Filter_Slot_Max = 15;
constexpr int32_t MoveAver_Used_Profiles_Max = 1000;
constexpr int32_t Mediane_Used_Profiles_Max = 32;
// Longest reference-profile filter (8 bits of Aliasing_Ctrl_1).
constexpr int32_t Reference_Filter_Length_Max = 255;
// Values a filter is passed (the curve's Y from gate 1).
constexpr int32_t Filter_Values = 2048;

// Gives curve n the filter chosen by Filter_Selected (a new slot), or none.
// A 16th filter of a kind, or a length of 0, gives no filter.
void Init_Filters(int32_t n);

// Curve a of the aliasing group starting at curve b, of Channel: whether it
// is drawn (Aliasing_Ctrl_2 bits 3-5; a drawn curve is attached to its plot),
// its time filter and, for the corrected curve, the spatial median; the
// reference curve (b + 2) is marked so that Apply_Filter leaves it out.
void Alia_Init_Filters_And_Curves(int32_t a, int32_t b, int32_t Channel);

// Every curve from the current channel's first one whose new values are not
// yet filtered (and that is no reference curve): filtered in place.
void Apply_Filter();
// Curve n filtered now by its Status, and its bit 2 cleared.
void Filter_Curve(int32_t n);

// Frees every slot; both counters back to 0.
void Remove_MA_MED_Filters();
int32_t Cnt_MA_flt();
int32_t Cnt_MED_flt();

// The slots. Points and lengths are kept to what the curves and the
// windows allow; a length of 0 leaves the values unchanged.
void MA_Filter_Initialize(int32_t Slot, int32_t Points, int32_t Length);
void MA_Filter_Compute(std::span<double> Values, int32_t Slot);
void MED_Filter_Initialize(int32_t Slot, int32_t Points, int32_t Length);
void MED_Filter_Compute(std::span<double> Values, int32_t Slot);

// Sorts values 1..n ascending (heap sort, in place) and returns the one at
// position n div 2 + 1 (the upper median for an even n); 0 for n < 1.
double Get_Mediane(std::span<double> Values, int32_t n);

// Median along the gates (Nb_Gates values from gate 1) over windows of w
// gates: each gate takes the median of the window that starts there; the last
// w - 1 gates keep their values; a window of 0 or 1 changes nothing.
int32_t Space_Median_Filter(std::span<double> Values, int32_t w);

// ---- Profile extraction from a file ----------------------------------------------------
// Limits of the first- and last-profile buttons (Btn_Extract_Profile_From
// and Btn_Extract_Profile_To, through Main_Window_Services) from the chosen
// blocks, and the chosen profiles kept inside them.
void Check_Limits_Extract_Profiles_Filter();
// With the gate range on (Extract_Flt_Flag bit 0): -3 when the file's Ng
// gates end before Flt_First_Gate, -4 before Flt_Last_Gate, else 0; with it
// off the range becomes all Ng gates.
int32_t Define_Limits_Extract_Gates_Filter(int32_t Ng);

}  // namespace Filters
