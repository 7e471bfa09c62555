// The control refresh of the store panel's text-export options, the cursors,
// the extraction and synchronisation panels.
#include "engine/Compute.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Affi_Ryn_Refresh.h"
#include "widgets/Nv_Button_V1.h"

namespace Affi_Ryn::Refresh {

namespace {

// Depth in mm of a gate of the 2D/3D depth table (gates counted from 1); a
// gate outside the table, as a damaged range could give, has no depth.
double MD_Gate_Depth_mm(int32_t Gate) { return Gate >= 1 && Gate <= Nb_Gates_max ? Q.MD_Depths[Gate] : 0.0; }

double Gate_Depth_mm(int32_t Gate) {
  return Mode_2D3D() ? MD_Gate_Depth_mm(Gate) : Compute::No_Gate_To_Depth_mm(Gate, Q.Skip_Gate);
}

// One range of the extraction panel: a bit of Extract_Flt_Flag chooses
// between the range (its two value buttons) and everything.
struct Extract_Range {
  int Bit_No;
  const char* Keep_Range;
  const char* Keep_All;
  const char* From;
  const char* To;
};

constexpr Extract_Range Extract_Ranges[] = {
    {0, "Btn_Extract_Gates", "Btn_Extract_All_Gates", "Btn_Extract_Gate_From", "Btn_Extract_Gate_To"},
    {1, "Btn_Extract_Profiles", "Btn_Extract_All_profiles", "Btn_Extract_Profile_From", "Btn_Extract_Profile_To"},
    {2, "Btn_Extract_Blocks", "Btn_Extract_All_blocks", "Btn_Extract_Block_From", "Btn_Extract_Block_To"},
    {3, "Btn_Extract_Channels", "Btn_Extract_All_Channels", "Btn_Extract_Channel_From", "Btn_Extract_Channel_To"},
};

// One synchronisation line of the RynE: its input button and its three pulse
// kinds, from the line's four bits (bit 0 output, bits 1-3 the pulse kind).
struct Sync_Line {
  int First_Bit;
  const char* Input;
  const char* Pulses[3];
};

constexpr Sync_Line Sync_Lines[] = {
    {0, "Btn_RynE_Sync1", {"Btn_RynE_Sync1_Pulse_PRF", "Btn_RynE_Sync1_Pulse_gates", "Btn_RynE_Sync1_Pulse_Pro"}},
    {8, "Btn_RynE_Sync2", {"Btn_RynE_Sync2_Pulse_PRF", "Btn_RynE_Sync2_Pulse_gates", "Btn_RynE_Sync2_Pulse_Pro"}},
};

bool Time_Trace_Mode() { return Q.Measured_Data == 33 || Q.Measured_Data == 36; }

}  // namespace

void Step_21_Text_Export_Options() {
  On("Btn_Ascii_Record_All", Bit(Q.Record_Format, 1));
  On("Btn_Ascii_Record_Statistic", Bit(Q.Record_Format, 2));
}

void Step_23_Cursors() {
  Affi_Ryn_Pnl_Cursors();
  // The time traces read fixed gates: no cursor is added or removed there,
  // whatever the Cursors menu's layout showed.
  const bool Trace = Time_Trace_Mode();
  Disabled("Btn_Show_Cursors", Trace);
  if (!Trace) return;
  for (int32_t k = 1; k <= Nb_Add_Cursor_Buttons; ++k)
    if (Q.Btn_Add_Cursor[k] != nullptr) Q.Btn_Add_Cursor[k]->Hide();
  for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k)
    if (Q.Btn_Remove_Cursor[k] != nullptr) Q.Btn_Remove_Cursor[k]->Hide();
}

void Step_30_Extraction_Panel() {
  Value("Btn_Extract_Gate_From", Q.Flt_First_Gate);
  Value("Btn_Extract_Gate_To", Q.Flt_Last_Gate);
  Value("Btn_Extract_Profile_From", Q.Flt_First_Profile);
  Value("Btn_Extract_Profile_To", Q.Flt_Last_Profile);
  Value("Btn_Extract_Block_From", Q.Flt_First_Block);
  Value("Btn_Extract_Block_To", Q.Flt_Last_Block);
  Value("Btn_Extract_Channel_From", Q.Flt_First_Channel);
  Value("Btn_Extract_Channel_To", Q.Flt_Last_Channel);

  Caption("Lbl_Extract_Gate_mm", "(from " + Fixed(Gate_Depth_mm(Q.Flt_First_Gate), 5, 1) + "mm to " +
                                     Fixed(Gate_Depth_mm(Q.Flt_Last_Gate), 5, 1) + "mm)");

  for (const Extract_Range& r : Extract_Ranges) {
    const bool Range = Bit(Q.Extract_Flt_Flag, r.Bit_No);
    On(r.Keep_Range, Range);
    On(r.Keep_All, !Range);
    Disabled(r.From, !Range);
    Disabled(r.To, !Range);
  }
}

void Step_31_Synchronisation_Panel() {
  const int32_t Io = Q.RynE_IO_definition;
  const bool Master = !Bit(Io, 16);
  On("Btn_RynE_Master", Master);
  for (const char* Name : {"Pnl_RynE_Sync1", "Pnl_RynE_Sync2", "Lbl_RynE_Sync1", "Lbl_RynE_Sync2"})
    Shown(Name, Master);
  if (!Master) return;
  for (const Sync_Line& s : Sync_Lines) {
    const bool Output = Bit(Io, s.First_Bit);
    On(s.Input, !Output);
    for (int k = 0; k < 3; ++k) {
      Shown(s.Pulses[k], Output);
      if (Output) On(s.Pulses[k], Bit(Io, s.First_Bit + 1 + k));
    }
  }
}

}  // namespace Affi_Ryn::Refresh
