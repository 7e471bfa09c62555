// The control refresh of the Filters menu and the aliasing panel.
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn_Refresh.h"
#include "platform/gui/Control.h"
#include "widgets/Nv_Button_V1.h"

namespace Affi_Ryn::Refresh {

namespace {

// Brings the Filters menu and the aliasing panel into line with the state held in Q, and writes
// nothing back to Q. Step_13_Filters_Menu lays out the rows and shows the settings of the selected
// filter. Step_14_Aliasing_Panel unpacks two packed control words into values, buttons and
// visibility. In both, positions and sizes are computed from controls placed or shown just before,
// so the order of the calls matters.
constexpr int Row_Pitch = 35;  // the Filters menu's rows

// The averaging window of the time filter in seconds.
double Average_Time_s(int32_t Profiles) { return Q.Approx_TBP_us / 1000000.0 * Profiles; }

}  // namespace

void Step_13_Filters_Menu() {
  const bool Spectrum = Q.Measured_Data == Meas_Velocity_Spectrum;
  Shown("Btn_Alia_Define", !Spectrum);
  Shown("Lbl_Alia_Correction", !Spectrum);
  // Without the aliasing entry the rows move up by one pitch: tops of 5, 40 and 75 for the
  // spectrum, 40, 75 and 110 otherwise. Each row is placed from the one above, so they must be set
  // from top to bottom.
  const int y = Spectrum ? 5 : 40;
  Top("Btn_MoveAver", y);
  Top("Btn_Mediane", Top_Of("Btn_MoveAver") + Row_Pitch);
  Top("Btn_Filters_Settings", Top_Of("Btn_Mediane") + Row_Pitch);
  Shown("Btn_Menu_Filters", true);

  double T = 0;
  switch (Q.Filter_Selected) {
    case 0:
      Shown("Btn_Filters_Settings", false);
      On("Btn_Mediane", false);
      On("Btn_MoveAver", false);
      break;
    case 1:
      // The limit first: the median's cap of 32 would clamp the value.
      Max("Btn_Filter_Used_Profiles", 1000);
      Value("Btn_Filter_Used_Profiles", Q.Moveaver_Used_Profiles);
      On("Btn_Mediane", false);
      On("Btn_MoveAver", true);
      Shown("Btn_Filters_Settings", true);
      Shown("Btn_MoveAver_Zero_Reject", true);
      On("Btn_MoveAver_Zero_Reject", Q.Zero_Rejected);
      // An Approx_TBP_us of 20000 with 32 profiles gives 0.02 * 32 = 0.64 s.
      T = Average_Time_s(Q.Moveaver_Used_Profiles);
      break;
    case 2:
      Max("Btn_Filter_Used_Profiles", 32);
      Value("Btn_Filter_Used_Profiles", Q.Mediane_Used_Profiles);
      On("Btn_Mediane", true);
      On("Btn_MoveAver", false);
      Shown("Btn_Filters_Settings", true);
      Shown("Btn_MoveAver_Zero_Reject", false);
      T = Average_Time_s(Q.Mediane_Used_Profiles);
      break;
    // Any other selection leaves the buttons as they were, and the caption below shows a time of
    // zero.
    default:
      break;
  }
  Caption("Lbl_Filter_Average_Time", "[ " + Fixed(T, 5, 2) + " s ]");

  // The menu ends under its last entry, so that no empty row hangs below it.
  const char* Last = Is_Shown("Btn_Filters_Settings") ? "Btn_Filters_Settings" : "Btn_Mediane";
  // Must follow the switch, which decides whether the settings row is shown.
  Height_To("Pnl_Filters", Last, 10);
}

void Step_14_Aliasing_Panel() {
  Width_To("Pnl_Aliasing_Define", "Btn_Aliasing_Define_Accept", 10);

  // Both words are read once, so the whole refresh works from the same copy. For example, A1 =
  // 0x502 has bit 1 set (correction on), bits 2 to 3 at 0 (the PRF method) and 5 in bits 8 to 15.
  const int32_t A1 = Q.Aliasing_Ctrl_1;
  const int32_t A2 = Q.Aliasing_Ctrl_2;
  Value("Btn_Alia_Delta_PRF", Field(A1, 8, 15));
  Value("Btn_alia_Jump_Filter_Length", Field(A1, 25, 29));
  Value("Btn_Alia_Refer_Filter_Length", Field(A1, 16, 23));
  Value("Btn_alia_Hyster_Jump", Field(A2, 16, 23));
  // The limit follows the current number of gates and is set before the value, as for the filter's
  // profiles.
  Max("Btn_alia_Refer_Gate", Q.Nb_Gates);
  Value("Btn_alia_Refer_Gate", Field(A2, 6, 15));
  Value("Btn_alia_Jump_Scale", Field(A2, 24, 27));

  // Two bits can also hold 2 or 3; those values leave the method buttons, and further down the
  // method panels, unchanged.
  const uint32_t Method = Field(A1, 2, 3);
  if (Method == 0) {
    On("Btn_Alia_Method_Prf", true);
    On("Btn_Alia_Method_Jump", false);
  } else if (Method == 1) {
    On("Btn_Alia_Method_Prf", false);
    On("Btn_Alia_Method_Jump", true);
  }

  if (!Bit(A1, 1)) {
    for (const char* Name : {"Pnl_Alia_Prf", "Pnl_Alia_Jump", "Btn_Alia_Show_Uncorrected", "Btn_Alia_Show_Corrected",
                             "Btn_Alia_Show_Reference"})
      Shown(Name, false);
    // With the correction off, the buttons take the place of the hidden method panel and the panel
    // shrinks to end below them.
    Top("Btn_Aliasing_Define_Cancel", Top_Of("Pnl_Alia_Prf"));
    Top("Btn_Aliasing_Define_Accept", Top_Of("Btn_Aliasing_Define_Cancel"));
    Height_To("Pnl_Aliasing_Define", "Btn_Aliasing_Define_Accept", 10);
    On("Btn_Aliasing_Auto_Correct", false);
    Caption("Btn_Aliasing_Auto_Correct", "Enable");
    Caption("Lbl_Alia_Correction", "OFF");
    return;
  }

  On("Btn_Aliasing_Auto_Correct", true);
  Caption("Btn_Aliasing_Auto_Correct", "Disable");
  Caption("Lbl_Alia_Correction", "ON");
  // Undoes the collapsed layout of the off state; Accept then copies the new top of Cancel, so
  // this comes first.
  Below("Btn_Aliasing_Define_Cancel", "Btn_Alia_Show_Corrected", 20);
  Top("Btn_Aliasing_Define_Accept", Top_Of("Btn_Aliasing_Define_Cancel"));
  Height_To("Pnl_Aliasing_Define", "Btn_Aliasing_Define_Cancel", 10);
  Shown("Btn_Alia_Show_Uncorrected", true);
  Shown("Btn_Alia_Show_Corrected", true);
  On("Btn_Alia_Show_Uncorrected", Bit(A2, 0));
  On("Btn_Alia_Show_Corrected", Bit(A2, 1));
  // Hidden for both methods first; only the PRF method with the corrected curve shown brings them
  // back below.
  for (const char* Name : {"Btn_Alia_Multi_Jump_Filter", "Btn_alia_Jump_Filter_Length", "Lbl_alia_flt_Ref"})
    Shown(Name, false);

  if (Method == 1) {
    Shown("Pnl_Alia_Prf", false);
    Shown("Pnl_Alia_Jump", true);
    Left("Pnl_Alia_Jump", 10);
    Shown("Btn_Alia_Show_Reference", false);
  } else if (Method == 0) {
    Shown("Pnl_Alia_Prf", true);
    Left("Pnl_Alia_Prf", 10);
    Shown("Pnl_Alia_Jump", false);
    Shown("Btn_Alia_Show_Reference", true);
    On("Btn_Alia_Show_Reference", Bit(A2, 2));
    if (Bit(A2, 1)) {
      // The corrected curve is shown: its reference filter and jump filter apply.
      Shown("Btn_Alia_Refer_Filter", true);
      Shown("Btn_Alia_Multi_Jump_Filter", true);
      // Bit 24 switches the jump filter whose length sits in bits 25 to 29, so the length is
      // offered only while the filter is on.
      const bool Jump_Filter = Bit(A1, 24);
      On("Btn_Alia_Multi_Jump_Filter", Jump_Filter);
      Shown("Btn_alia_Jump_Filter_Length", Jump_Filter);
      Shown("Lbl_alia_flt_Ref", Jump_Filter);
      const bool Filtered_Reference = Bit(A1, 4);
      On("Btn_Alia_Refer_Filter", Filtered_Reference);
      Shown("Pnl_Alia_Filter", Filtered_Reference);
      if (Filtered_Reference) {
        // One bit drives both buttons in opposite senses, so exactly one of the two filter kinds
        // is on.
        On("Btn_Alia_Med_Filtering", Bit(A1, 5));
        On("Btn_Alia_MA_Filtering", !Bit(A1, 5));
      }
    } else {
      for (const char* Name : {"Btn_Alia_Refer_Filter", "Pnl_Alia_Filter", "Btn_Alia_Multi_Jump_Filter",
                               "Btn_alia_Jump_Filter_Length", "Lbl_alia_flt_Ref"})
        Shown(Name, false);
    }
  }
}

}  // namespace Affi_Ryn::Refresh
