#pragma once
// The rules by which the manual panel, the fast-access column and the
// dynamic extender turn a value the user gave into the parameter globals.
#include <cstdint>
#include <string>

namespace Manual_Rules {

// Skip_Gate for a gate resolution R in mm (the sound path counts twice in
// pulse-echo); returns the resolution actually reached, in mm. Without a
// sound speed or an A/D frequency nothing changes and R comes back.
double Resolution(double R_mm);

// Scale_Angle for a velocity scale factor, snapped in the gate-spectrum mode
// to a range the spectrum supports.
void Velocity_Scale(double Factor);

// Sig_Min of a sensitivity text; false (nothing changed) for another text.
bool Sensitivity(const std::string& Text);

// Index 0-2 of a power text ("Low", "Medium", "High"), -1 for another.
int32_t Power_Level_Of(const std::string& Text);

// The analog filter of spatial-filter item 1-6 passes the burst (its time
// window is at least the burst's length).
bool Spatial_Filter_Fits(int32_t Item);

// The extender's level, bits 20-24 of RynE_Mod_Fct1 (8-12).
int32_t Calage();
void Set_Calage(int32_t Level);
// The level of the bar's cursor position 0-1000.
int32_t Calage_Of_Position(int32_t Position);

}  // namespace Manual_Rules
