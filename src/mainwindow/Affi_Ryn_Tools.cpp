// The control refresh of the TGC panel, the Tools menu, the artefact-search,
// sound-speed, raw-data and ultrasonic-field panels.
#include <string>

#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn_Refresh.h"
#include "mainwindow/Control_Lookup.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Button_V1.h"

namespace Affi_Ryn::Refresh {

namespace {

// The dynamic extender of the RynE (RynE_Mod_Fct1 bit 4).
bool Extender_On() { return RynE() && Bit(Q.RynE_Mod_Fct1, 4); }

// Finds the named list box, or answers null when the name gives no control or a control of another
// kind. Callers must test the pointer before they use it.
gui::List_Box* List(const char* Name) {
  gui::Control* c = Control(Name);
  auto* l = dynamic_cast<gui::List_Box*>(c);
  // Only a control of the wrong kind is reported here, which is why the last argument is a fixed
  // true: the control exists, but the cast failed.
  if (c != nullptr && l == nullptr) Report_Control_Fault("Update_Button_Value", Name, "list box", true);
  return l;
}

// One of a group of choice buttons On: the one whose value matches.
struct Choice {
  const char* Name;
  int32_t Value;
};
// The array size is deduced, so a group can grow without a count to keep in step. All buttons go
// Off before the match goes On, so the old choice never stays lit beside the new one. A value that
// no entry holds leaves the whole group Off: with 5, 10 and 20, the value 10 lights the second
// button and 7 lights none.
template <std::size_t N>
void Choose(const Choice (&Group)[N], int32_t Value) {
  for (const Choice& c : Group) On(c.Name, false);
  for (const Choice& c : Group)
    if (c.Value == Value) On(c.Name, true);
}

}  // namespace

// Each known mode sets the start, end, recompute and custom controls, shown or hidden, so nothing
// stays visible from the mode before. A new mode must do the same for all of them. A mode outside
// 0 to 3 leaves these controls as they were.
void Step_20_Tgc_Panel() {
  Item_Index("Combo_Tgc_Mode", Q.Tgc_Mode);
  auto Start = [](bool Custom) {
    Shown("Btn_Tgc_Start", true);
    Caption("Btn_Tgc_Start", Custom ? "Cell Value [dB]" : "Start [dB]");
    Caption_Color("Btn_Tgc_Start", Custom ? Caption_Yellow : Menu_White);
    // A custom cell's value stays what the user last gave.
    if (!Custom) Value("Btn_Tgc_Start", Tgc_Byte_To_dB_Panel(Q.Tgc_Start));
  };
  auto Custom_Controls = [](bool Visible) {
    Shown("Btn_Tgc_Custom_Help", Visible);
    Shown("Btn_Tgc_Force_All", Visible);
  };
  switch (Q.Tgc_Mode) {
    case 0:  // uniform
    case 1:  // slope
      Start(false);
      // The end value belongs to the slope alone. In uniform mode the button is hidden and its
      // value is not written.
      Shown("Btn_Tgc_End", Q.Tgc_Mode == 1);
      if (Q.Tgc_Mode == 1) Value("Btn_Tgc_End", Tgc_Byte_To_dB_Panel(Q.Tgc_End));
      Shown("Btn_Tgc_Auto_Recompute", false);
      Custom_Controls(false);
      break;
    case 2:  // automatic
      Shown("Btn_Tgc_Start", false);
      Shown("Btn_Tgc_End", false);
      Shown("Btn_Tgc_Auto_Recompute", true);
      Custom_Controls(false);
      break;
    case 3:  // custom cells
      Start(true);
      Shown("Btn_Tgc_End", false);
      Shown("Btn_Tgc_Auto_Recompute", false);
      Custom_Controls(true);
      break;
    default:
      break;
  }

  // The extender draws its own gain curve: no TGC display beside it.
  const bool Display = !Extender_On();
  for (const char* Name : {"Lbl_Tgc_Display_Title", "Btn_Tgc_Display_Profile_Tgc", "Btn_Tgc_Display_Echo_Tgc"})
    Shown(Name, Display);
  // With any other measured data both toggles keep the state they had, since neither is written.
  if (Q.Measured_Data == Meas_Velocity_Tgc || Q.Measured_Data == Meas_Echo_Tgc) {
    On("Btn_Tgc_Display_Profile_Tgc", Q.Measured_Data == Meas_Velocity_Tgc);
    On("Btn_Tgc_Display_Echo_Tgc", Q.Measured_Data == Meas_Echo_Tgc);
  }
}

// Nothing is refreshed while the panel is hidden, so the panel must be shown before this step runs
// for its buttons to be right.
void Step_22_Artefact_Search() {
  if (!Is_Shown("Pnl_Artefact_Search")) return;
  static constexpr Choice Range[] = {
      {"Btn_SweepPRF_Range_Fine", 5}, {"Btn_SweepPRF_Range_Medium", 10}, {"Btn_SweepPRF_Range_Large", 20}};
  static constexpr Choice Time[] = {
      {"Btn_SweepPRF_Time_Fast", 500}, {"Btn_SweepPRF_Time_Medium", 1000}, {"Btn_SweepPRF_Time_Slow", 5000}};
  // The values must equal a table entry exactly; a sweep range of 15 would leave all three range
  // buttons Off.
  Choose(Range, Q.Prf_Periode_us_Sweep_Range);
  Choose(Time, Q.Prf_Periode_us_Sweep_Time);

  if (Mode_2D3D()) {
    Shown("Pnl_Artefact_Show", true);
    Width_To("Pnl_Artefact_Search", "Pnl_Artefact_Show", 10);
    const int32_t M = Q.Measured_Data;
    // The 2D and 3D variants of a measurement share one button, and any other measurement turns
    // both buttons Off.
    On("Btn_Artefact_Show_Frequencies", M == Meas_ZUZ_2D_Frequency || M == Meas_ZUZ_3D_Frequency);
    On("Btn_Artefact_Show_Echoes", M == Meas_ZUZ_2D_Echo || M == Meas_ZUZ_3D_Echo);
  } else {
    Shown("Pnl_Artefact_Show", false);
    Width_To("Pnl_Artefact_Search", "Btn_Artefact_Search_Start", 10);
  }
}

// Stacks the visible entries from the top and sizes the panel to their number. The first row sits
// at 10, the next at 50, and so on. Five rows give a height of 5 * 40 + 20 = 220, and the single
// row of the 2D/3D mode gives 60.
void Step_24_Tools_Menu() {
  constexpr int Row_Height = 40;
  int n = 0;
  // The counter is captured by reference, so the order of the calls is the order on the screen. An
  // entry that is hidden must not go through here, or it would leave an empty row.
  auto Row = [&n](const char* Name) {
    Shown(Name, true);
    Top(Name, n * Row_Height + 10);
    ++n;
  };
  if (Mode_2D3D()) {
    // Only the search is meant here; the rows below stay outside the panel.
    Shown("Btn_Tgc_Define", false);
    Row("Btn_Artefact_Search");
  } else {
    Row("Btn_Tgc_Define");
    if (Q.Measured_Data == Meas_Sound_Speed) Shown("Btn_Tgc_Opt_Off", Q.Sound_Speed_User_Para);
    // The RynE's sweep is not offered: its menu keeps five rows.
    if (RynE()) Shown("Btn_Artefact_Search", false);
    else Row("Btn_Artefact_Search");
    Row("Btn_Acquire_IQ");
    // During a replay the button keeps the enabled or disabled state it already had.
    if (!Replay()) Disabled("Btn_Acquire_IQ", Q.Assisted_Mode);
    Row("Btn_Mes_Sound_Speed");
    Row("Btn_Mes_US_Field");
    if (RynE()) {
      Row("Btn_Dynamic_Extender_2");
      const bool Ext = Bit(Q.RynE_Mod_Fct1, 4);
      On("Btn_Dynamic_Extender_2", Ext);
      Caption("Btn_Dynamic_Extender_2", Ext ? "Dynamic extender is ON" : "Dynamic extender is OFF");
    } else {
      Shown("Btn_Dynamic_Extender_2", false);
    }
  }
  // This has to come after the last row, because n is complete only here.
  Height("Pnl_Tools", n * Row_Height + 20);
}

void Step_25_Sound_Speed() {
  Value("Btn_Sound_Speed_ExpectValue", Q.Sound_Speed);
  // The floating divisor keeps the decimals: a stored 1234 is shown as 12.34. The frequency below
  // is scaled the same way, 4000 giving 4.0 MHz.
  Value("Btn_Sound_Speed_Dist", Q.Sound_Speed_Dist / 100.0);
  Caption("Lbl_Sound_Speed_Freq", "Current US Frequency  : " + Fixed(Q.Freq_Emi / 1000.0, 3, 1) + " MHz");

  // The RynE measures in pulse-echo only: a state left in transmission must
  // not switch its hidden transmission button on, which the measurement's
  // set-up would then follow.
  Shown("Btn_Sound_Speed_Transmission_Mode", !RynE());
  // One flag drives both buttons, so exactly one of the two modes is On.
  const bool Echo = RynE() || Bit(Q.QUOR_Fct_Mode, 0);
  On("Btn_Sound_Speed_Echo_Mode", Echo);
  On("Btn_Sound_Speed_Transmission_Mode", !Echo);

  // The second panel is only ever shown here; leaving the measurement does not hide it in this
  // step.
  if (Q.Measured_Data == Meas_Sound_Speed) {
    Shown("Pnl_Sound_Speed_2", true);
    Front("Pnl_Sound_Speed_2");
  }
  const char* Show[] = {"Btn_Sound_Speed_Show_Echo", "Btn_Sound_Speed_Show_Phase", "Btn_Sound_Speed_Show_Measures"};
  auto Result = [](bool Visible) {
    Shown("Pnl_Sound_Speed_Value", Visible);
    Shown("Btn_Sound_Speed_Keep", Visible);
  };
  // The phases build on each other: 0 hides the three view buttons and the result, 1 and 2 bring
  // the buttons in, and 3 adds the result. A value outside 0 to 3 changes nothing.
  switch (const int32_t Phase = Q.Sound_Speed_Mode_Fct) {
    case 0:  // the engine calibrates the gain first
      Shown("Lbl_Sound_Speed_Calibrate", true);
      for (const char* Name : Show) Shown(Name, false);
      Result(false);
      break;
    case 1:  // echo
    case 2:  // phase
      Shown("Lbl_Sound_Speed_Calibrate", false);
      for (int k = 0; k < 3; ++k) {
        Shown(Show[k], true);
        // The phases count from 1 and the array from 0, so phase 2 lights Show[1], the phase view.
        On(Show[k], k + 1 == Phase);
      }
      Result(false);
      break;
    case 3:  // measured values
      // Only the On states are written here. The visibility of the view buttons and of the
      // calibration label stays as an earlier phase left it.
      for (int k = 0; k < 3; ++k) On(Show[k], k == 2);
      Result(true);
      break;
    default:
      break;
  }
}

// Several field settings are stored as scaled numbers and converted for display: a width of 25
// shows as 2.5 and a step of 25 as 0.25. Code that reads these buttons back has to apply the
// inverse factors.
void Step_29_Raw_Data_And_Field() {
  Value("Btn_Acqui_IQ_Nprf", Q.Acqui_IQ_Nprf);
  Value("Btn_Acqui_IQ_Nb_Gates", Q.Acqui_IQ_Nb_Gates);
  Value("Btn_Usf_Width", Q.Usf_Width * 0.1);
  Value("Btn_Usf_Step", Q.Usf_Step * 0.01);
  Value("Btn_Usf_Slice_Depth", Q.USF_Slice_Depth);
  Value("Btn_Usf_Xorg", Q.Usf_Xorg * 0.1);
  Value("Btn_Usf_Yorg", Q.Usf_Yorg * 0.1);

  Shown("List_Usf_Slices", Q.Usf_Mode != 0);
  Shown("Lbl_Usf_Known_Slices", Q.Usf_Mode != 0);
  const gui::List_Box* Slices = List("List_Usf_Slices");
  // A missing list counts as an empty one, so the buttons that need a slice are hidden in both
  // cases.
  const bool Any = Slices != nullptr && Slices->Count() > 0;
  for (const char* Name : {"Btn_Usf_Show_Div", "Btn_Usf_Save", "Btn_Usf_Show_atte"}) Shown(Name, Any);
  // Removing needs a selected line, not just a filled list; an index below 0 means that nothing is
  // selected.
  Shown("Btn_Usf_Remove_Slice", Slices != nullptr && Slices->Item_Index() >= 0);
}

}  // namespace Affi_Ryn::Refresh
