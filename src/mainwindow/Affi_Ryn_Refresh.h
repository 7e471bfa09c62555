#pragma once
// Inside the control refresh (Affi_Ryn::Update_Button_Value): the steps it
// runs in order, each in the unit of the panels it writes, and the small
// words they are written in. Only the refresh's own units include this.
//
// Every lookup names a control of the main window; a name the window lacks,
// or a control of another kind, is reported (Report_Control_Fault: a failed
// test under the fixtures, an error-log line in the program) and the call
// does nothing, so a misspelt name never passes silently.
#include <cstdint>
#include <string>

#include "platform/gui/Types.h"

namespace gui {
class Control;
class Label;
class Combo_Box;
}  // namespace gui
class TNv_Button_V1;
class TNv_Value_Button_V1;
class TNv_Panel_V1;
class TNv_Sliding_Bar_V1;

namespace Affi_Ryn::Refresh {

// ---- The state in the words of the steps

bool Replay();      // Cine_Mode
bool Mode_2D3D();   // Mpx_Mode bit 2
bool Mode_3D();     // Mpx_Mode bits 2 and 3
bool RynC();        // Ryn_Model 5300
bool RynD();        // Ryn_Model 5310
bool RynE();        // Ryn_Model >= 5400
bool Bit(int64_t Word, int Bit_No);                // Word bit Bit_No set
uint32_t Field(int64_t Word, int First, int Last);  // bits First..Last, shifted down

// ---- Values shown in several panels

// Sound_Speed x (Skip_Gate + 1) / (2 x Freq_AD) in mm (0 while Freq_AD is 0).
double Resolution_mm();
// Scale_Angle / 3141.59...
double Velocity_Scale_Factor();
// A TGC byte in dB as the parameter panels show it: Round(x x 40 / 127.5 - 40).
int32_t Tgc_Byte_To_dB_Panel(int32_t Byte);
// A TGC byte in dB as the instrument's TGC settings count it:
// x x 80 div 255 - 40.
int32_t Tgc_Byte_To_dB_Setting(int32_t Byte);
// The emitting-frequency step in kHz: Freq_Emi_Incr, or with the RynE the
// distance to the next frequency of the divider scale,
// (2 x 10^5) div (Div_Freq_Demod - 4) - Freq_Emi (0 for a divider <= 4).
double Freq_Emi_Step();
// x in fixed notation, precision P, D decimals, the locale's separator.
std::string Fixed(double X, int P, int D);
// The sensitivity list's entry for Sig_Min 2, 4, 8, 12, 20 ("very high" ...
// "very low") selected in the list Name; another value leaves the choice.
void Sensitivity_Choice(const char* Name);
// The sampling time in ns: the time window of the analog filter in use
// (No_Flt_ispPAC 0-5 give 5000, 2400, 1600, 1200, 1000, 800; a number outside
// counts as the nearest), lengthened to the burst when that lasts longer.
double Sampling_Time_ns();
// The sampling volume: Volume_Size_um from the sampling time, the seven
// entries of the spatial-filter list List (the current volume, then the six
// filters' volumes, in mm) with entry 0 selected, and the overlap label
// Overlapped shown when the volumes of neighbouring gates overlap.
void Sampling_Volume(const char* List, const char* Overlapped);
// A standard list enabled or disabled, with the background that tells it.
void List_Enabled(const char* Name, bool Enabled);

// ---- Lookups (nullptr, reported, when the window lacks the control)

gui::Control* Control(const char* Name);
TNv_Button_V1* Button(const char* Name);
TNv_Value_Button_V1* Value_Button(const char* Name);
TNv_Panel_V1* Panel(const char* Name);
TNv_Sliding_Bar_V1* Sliding_Bar(const char* Name);
gui::Label* Label(const char* Name);
gui::Combo_Box* Combo(const char* Name);

// ---- The words of the steps

void On(const char* Name, bool Is_On);        // toggle Status Btn_On / Btn_Off
void Shown(const char* Name, bool Visible);   // Visible
bool Is_Shown(const char* Name);              // the control's own Visible flag
// Toggle and value buttons and sliding bars show their own disabled look;
// any other control (a list, a panel) is disabled as a plain control.
void Disabled(const char* Name, bool D);
void Value(const char* Name, double V);       // value button Value (clamped by the button)
void Step(const char* Name, double Increment);
void Max(const char* Name, double Maximum);
void Caption(const char* Name, const std::string& Text);  // toggle, value button or label
void Green(const char* Name, bool Is_Green);  // caption colour $00FF00, else white
void Caption_Color(const char* Name, gui::TColor Color);
void Item_Index(const char* Name, int Index);  // combo box, no change event
void Top(const char* Name, int Top);
void Left(const char* Name, int Left);
void Width(const char* Name, int Width);
int Top_Of(const char* Name);
int Height_Of(const char* Name);
int Bottom_Of(const char* Name);  // Top + Height
// X below Y + Gap: X.Top := Y.Top + Y.Height + Gap.
void Below(const char* X, const char* Y, int Gap);
// Height to Y + Gap: Panel.Height := Y.Top + Y.Height + Gap.
void Height_To(const char* Panel_Name, const char* Y, int Gap);
void Height(const char* Name, int Height);
// Width to Y + Gap: Panel.Width := Y.Left + Y.Width + Gap.
void Width_To(const char* Panel_Name, const char* Y, int Gap);
void Label_Color(const char* Name, gui::TColor Color);  // a label's font colour
void Front(const char* Name);  // bring to front

inline constexpr gui::TColor Menu_Green = 0x00FF00;
inline constexpr gui::TColor Menu_White = 0xFFFFFF;
inline constexpr gui::TColor Caption_Yellow = 0x00FFFF;
inline constexpr gui::TColor List_Enabled_Color = 0xFFFFFF;
inline constexpr gui::TColor List_Disabled_Color = 0xDFDFDF;

// ---- The steps, in the order Update_Button_Value runs them

void Step_02_Floating_Panels();
void Step_03_Colours_Versions();
void Step_04_File_Menu();
void Step_05_Menu_Bar();
void Step_06_Mode_Panels();
void Step_07_Preferences();
void Step_08_Recording_Options();
void Step_09_Parameters_Menu();
void Step_10_Compute_Menus();
void Step_11_Display_Menu();
void Step_12_Recorder_History_Unit();
void Step_13_Filters_Menu();
void Step_14_Aliasing_Panel();
void Step_15_Assisted_Parameters();
void Step_16_Replay_Locks();
void Step_17_Trigger_Panel();
void Step_18_Manual_Parameters();
void Step_19_Emission_Controls();
void Step_20_Tgc_Panel();
void Step_21_Text_Export_Options();
void Step_22_Artefact_Search();
void Step_23_Cursors();
void Step_24_Tools_Menu();
void Step_25_Sound_Speed();
void Step_26_Channels_Menu();
void Step_27_ZUZ_Mode_Buttons();
void Step_28_ZUZ_2D3D_Panels();
void Step_29_Raw_Data_And_Field();
void Step_30_Extraction_Panel();
void Step_31_Synchronisation_Panel();
void Step_32_Fast_Access_Panels();
void Step_33_Help_Menu();
void Step_34_Maintenance_Mirror();

// The limits Parameter::Compute_Para keeps for the parameter buttons
// (Q.Para_Limits), set on them before any value is written, so that no value
// is clamped to a limit the description gave.
void Apply_Para_Limits();

}  // namespace Affi_Ryn::Refresh
