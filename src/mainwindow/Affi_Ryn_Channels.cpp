// The control refresh of the Channels and ZUZ-mode menus, the 2D/3D parameter
// panels and the fast-access columns.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Release.h"
#include "flow2d3d/MD_Compute.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Affi_Ryn_Refresh.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Sliding_Bar_V1.h"

namespace Affi_Ryn::Refresh {

namespace {

// The stored scale angles are integers in thousandths, so dividing by 1000 pi shows them as
// multiples of pi: 1571 shows as about 0.5.
constexpr double Thousand_Pi = 3141.5926535897932386;
constexpr gui::TColor Channel_Red = 0x0000FF;    // $0000FF: a channel label one can click
constexpr gui::TColor Channel_Green = 0x00FF00;  // the current channel

// Selects the item the probe loader filled from catalogue entry Entry (two
// entries of one reference each keep their own item); none when the list
// does not hold it.
void Select_Probe(const char* Name, int32_t Entry) {
  gui::Combo_Box* c = Combo(Name);
  if (c == nullptr) return;
  // An index at or past the end of the list becomes -1, which clears the selection; a negative
  // index passes through unchanged.
  const int32_t Item = MD_Compute::Probe_List_Item(MD_Compute::TProbe_Window::Main, Name, Entry);
  c->Set_Item_Index(Item < c->Count() ? Item : -1);
}

// The list and its button take the same lock, written both ways at each refresh, so both open
// again once the replay is over.
void Sampling_Volume_2D3D() {
  Sampling_Volume("Combo_MD_Spatial_Filter", "Lbl_MD_Overlapped");
  List_Enabled("Combo_MD_Spatial_Filter", !Replay());
  Disabled("Btn_MD_Spatial_Filter", Replay());
}

// State and caption come from the same flag, so the text cannot disagree with the button.
void Extender_Button(const char* Name, bool On_) {
  On(Name, On_);
  Caption(Name, On_ ? "Dynamic extender is ON" : "Dynamic extender is OFF");
}

// Pnl_MD_Fast_Access_Para.
void Fill_MD_Fast_Access() {
  Value("Btn_MD_Prf_2", Q.Prf_Periode_us);
  Step("Btn_MD_Prf_2", Q.Adapt_PRF_Step);
  Value("Btn_MD_Nb_Gates_2", Q.Nb_Gates);
  Value("Btn_MD_Manual_Resol_mm_2", Resolution_mm());
  Value("Btn_MD_Scale_Angle_Tr1_2", Q.MD_Scale_Angle_Tr1 / Thousand_Pi);
  Value("Btn_MD_Scale_Angle_Tr2_2", Q.MD_Scale_Angle_Tr2 / Thousand_Pi);
  // Bit 3 of Mpx_Mode brings in the third scale. Without it the button is hidden and keeps its
  // last value, since nothing is written to it.
  const bool Tr3 = Bit(Q.Mpx_Mode, 3);
  Shown("Btn_MD_Scale_Angle_Tr3_2", Tr3);
  if (Tr3) Value("Btn_MD_Scale_Angle_Tr3_2", Q.MD_Scale_Angle_Tr3 / Thousand_Pi);
  Value("Btn_MD_Nprf_2", Q.Nprf);
  Sensitivity_Choice("Combo_MD_Sensitivity_2");
  Item_Index("Combo_MD_Emitting_Power_2", Q.US_Power_Level);

  Shown("Pnl_MD_Dynamic_Extender", RynE());
  // The other models stop here: the extender's bit and level are read from a RynE word.
  if (!RynE()) return;
  const bool Ext = Bit(Q.RynE_Mod_Fct1, 4);
  Extender_Button("Btn_MD_Dynamic_Extender", Ext);
  for (const char* Name : {"Btn_MD_Tgc_Dynamic_Extender", "Pnl_MD_Calage_Dynamic_Extender",
                           "Lbl_MD_Dyn_Extend_Calage_Title"})
    Shown(Name, Ext);
  // The height follows the last control left visible, so it is set after the visibility above.
  Height_To("Pnl_MD_Dynamic_Extender", Ext ? "Pnl_MD_Calage_Dynamic_Extender" : "Btn_MD_Dynamic_Extender", 10);
  if (Ext)
    if (TNv_Sliding_Bar_V1* Bar = Sliding_Bar("Sliding_MD_Calage")) {
      // Five bits, so 0 to 31. The text shows the true level even where the cursor cannot follow:
      // level 10 stands at 500, while level 20 reads "20" with the cursor at the end of the bar.
      const int32_t Level = static_cast<int32_t>(Field(Q.RynE_Mod_Fct1, 20, 24));
      Bar->SetCursor1_Txt(std::to_string(Level));
      // The bar holds its cursor within 0-1000: levels above 12 stand at
      // its end, levels below 8 at its start.
      Bar->SetCursor1_Position((Level - 8) * 250);
    }
}

// Pnl_Fast_Access_Para.
void Fill_Fast_Access() {
  Value("Btn_Freq_Emi_3", Q.Freq_Emi);
  Step("Btn_Freq_Emi_3", Freq_Emi_Step());
  // Only the other models get their replay lock here; on RynE this step leaves the button's
  // enabled state as it finds it.
  if (!RynE()) Disabled("Btn_Freq_Emi_3", Replay());
  Value("Btn_Prf_2", Q.Prf_Periode_us);
  Step("Btn_Prf_2", Q.Adapt_PRF_Step);
  Value("Btn_Nb_Gates_3", Q.Nb_Gates);
  Value("Btn_Resolution_mm_3", Resolution_mm());
  Value("Btn_Scale_Angle_2", Velocity_Scale_Factor());
  Step("Btn_Scale_Angle_2", Q.Measured_Data == Meas_Velocity_Spectrum ? 0.3 : 0.1);
  Value("Btn_Nprf_2", Q.Nprf);
  Sensitivity_Choice("Combo_Sensitivity_2");
  Item_Index("Combo_Emitting_Power_2", Q.US_Power_Level);
  Value("Btn_Doppler_Angle_3", Q.Doppler_Angle);
  Value("Btn_Tgc_Uniform", Tgc_Byte_To_dB_Panel(Q.Tgc_Start));
  // The button holds a single gain, so it shows only in Tgc_Mode 0. Its value is written in every
  // mode and is current when it reappears.
  Shown("Btn_Tgc_Uniform", Q.Tgc_Mode == 0);

  if (RynE()) {
    for (int k = 5; k <= 10; ++k) Shown(("Lbl_Use_CH" + std::to_string(k)).c_str(), false);
    Shown("Pnl_Dynamic_Extender", true);
    // Hidden at every refresh, even with the extender on, unlike its 2D/3D counterpart. Code that
    // opens this panel must do so after the refresh.
    Shown("Pnl_Calage_Dynamic_Extender", false);
    const bool Ext = Bit(Q.RynE_Mod_Fct1, 4);
    Extender_Button("Btn_Dynamic_Extender", Ext);
    Shown("Btn_Tgc_Dynamic_Extender", Ext);
    if (!Ext) Shown("Lbl_Dyn_Extend_Calage_Title", false);
    Height_To("Pnl_Dynamic_Extender", Ext ? "Btn_Tgc_Dynamic_Extender" : "Btn_Dynamic_Extender", 10);
  } else {
    Shown("Pnl_Dynamic_Extender", false);
    Shown("Lbl_Fast_Channel", true);
    for (int k = 5; k <= 10; ++k) Shown(("Lbl_Use_CH" + std::to_string(k)).c_str(), true);
  }
  // All ten go red first, which clears the previous channel's green; a current channel outside
  // 1-10 then leaves them all red.
  for (int k = 1; k <= 10; ++k) Label_Color(("Lbl_Use_CH" + std::to_string(k)).c_str(), Channel_Red);
  if (Q.Current_Channel >= 1 && Q.Current_Channel <= 10)
    Label_Color(("Lbl_Use_CH" + std::to_string(Q.Current_Channel)).c_str(), Channel_Green);
}

}  // namespace

// Writes the part common to both states, then splits on whether the multiplexer is on: running,
// the panel shrinks to its stop button and the step returns early; stopped, the selection panel
// and all its values are filled in.
void Step_26_Channels_Menu() {
  const int32_t M = Q.Mpx_Mode;
  Affi_Ryn::Update_Display_Active_Channel(Q.Current_Channel);
  // Bits 16-19 hold the channel counted from 1 and the list counts from 0: channel 3 selects item
  // 2, and 0 gives -1, no selection. The cast comes before the subtraction so that -1 stays
  // negative.
  Item_Index("Combo_Mpx_First_Channel", static_cast<int>(Field(M, 16, 19)) - 1);

  const bool External_Trigger = Bit(Q.Trigger_Mode, 1);
  Disabled("Btn_Mpx_Roll_Over", External_Trigger);
  Shown("Btn_Mpx_Roll_Over", !External_Trigger);
  On("Btn_Mpx_Roll_Over", !Bit(M, 0));  // bit 0 means no roll-over
  On("Btn_Mpx_Display", Bit(M, 20));

  if (RynE()) {
    const bool Simultaneous = Bit(M, 30);
    Shown("Btn_Mpx_Simultaneous", true);
    On("Btn_Mpx_Simultaneous", Simultaneous);
    for (const char* Name : {"Lbl_Mpx_First_Channel", "Combo_Mpx_First_Channel", "Lbl_Mpx_Repeat", "Btn_Mpx_Roll_Over",
                             "Btn_Mpx_Display", "Btn_Mpx_Nb_Sequences", "Lbl_Pnl_Mpx_Line_separtion_2"})
      Shown(Name, !Simultaneous);
    // With the sequence settings hidden, the panel ends higher, at the last control that still
    // applies.
    Height_To("Pnl_Mpx_Define", Simultaneous ? "Btn_Mpx_SamePara_Current" : "Btn_Mpx_Nb_Seconds", 10);
  } else {
    Shown("Btn_Mpx_Simultaneous", false);
  }

  if (Bit_Words::Mpx_On(M)) {
    Shown("Pnl_Mpx_Select_Channels", false);
    Shown("Btn_Mpx_Run", false);
    Caption("Btn_Mpx_Off", "Desable multiplexer");
    On("Btn_Mpx_Off", false);
    // Lets the window answer while the multiplexer keeps the loop busy; a
    // handler may run here, and may refresh the controls itself.
    Main_Window_Services().Process_Messages();
    Height_To("Pnl_Mpx", "Btn_Mpx_Off", 10);
    Width_To("Pnl_Mpx", "Btn_Mpx_Off", 10);
    // Step_05_Menu_Bar enables these menus earlier in the same refresh, so this lock must come
    // after it. Btn_Menu_Mpx is left out of the list, because the button that stops the
    // multiplexer is reached through it.
    for (const char* Name : {"Btn_Menu_Preferences", "Btn_Menu_Parameters", "Btn_Menu_Compute", "Btn_Menu_Cursors",
                             "Btn_Menu_Filters", "Btn_Menu_Tools", "Btn_Menu_Display", "Btn_Menu_ZUZ_MD"})
      Disabled(Name, true);
    return;
  }

  // From here on, each control the running branch changed is set back: caption, state, visibility
  // and panel size.
  Caption("Btn_Mpx_Off", "Use only channel");
  On("Btn_Mpx_Off", true);
  Shown("Btn_Mpx_Run", true);
  On("Btn_Mpx_Run", false);
  Height_To("Pnl_Mpx", "Pnl_Mpx_Define", 10);
  Width_To("Pnl_Mpx", "Pnl_Mpx_Define", 10);
  Shown("Pnl_Mpx_Select_Channels", true);
  Caption("Lbl_Channel_Para", "For the current channel (channel " + std::to_string(Q.Current_Channel) + ")");
  Value("Btn_Mpx_Nb_Sequences", Q.Mpx_Nb_Sequences);
  // Channel k is used when bit k + 3 is set: channel 1 is bit 4, channel 10 is bit 13.
  for (int k = 1; k <= 10; ++k) On(("Btn_Mpx_Channel_Use" + std::to_string(k)).c_str(), Bit(M, k + 3));
  Value("Btn_Mpx_Nb_Profiles", Q.Mpx_Nb_Profiles);
  // Long runs pass 2^31 microseconds: the product is taken in 64 bits.
  const int64_t Run_us = static_cast<int64_t>(Q.Mpx_Nb_Profiles) * static_cast<int64_t>(Q.Approx_TBP_us);
  // For example, 20000 profiles of 150000 us make 3000000000 us, shown as 3000 seconds.
  Value("Btn_Mpx_Nb_Seconds", static_cast<double>(Run_us) / 1e6);
  // Color_Channel is indexed by the channel number itself, from 1.
  for (int k = 1; k <= 10; ++k) {
    Caption_Color(("Btn_Select_CH" + std::to_string(k)).c_str(), Q.Color_Channel[k]);
    Caption_Color(("Btn_Mpx_Channel_Use" + std::to_string(k)).c_str(), Q.Color_Channel[k]);
  }
}

void Step_27_ZUZ_Mode_Buttons() {
  // All three are cleared before one is set, so exactly one mode button ends up on.
  for (const char* Name : {"Btn_ZUZ_1D", "Btn_ZUZ_2D", "Btn_ZUZ_3D"}) On(Name, false);
  if (!Mode_2D3D()) On("Btn_ZUZ_1D", true);
  else On(Mode_3D() ? "Btn_ZUZ_3D" : "Btn_ZUZ_2D", true);
}

// Fills the 2D and the 3D panels alike whatever the current mode, so either shows current values
// when opened. Only the controls of the third transducer and the X axis depend on the mode.
void Step_28_ZUZ_2D3D_Panels() {
  Select_Probe("Combo_ZUZ_2D_Tr_Emi", Q.Tr_Data_Emi_Indice);
  Select_Probe("Combo_ZUZ_3D_Tr_Emi", Q.Tr_Data_Emi_Indice);
  Select_Probe("Combo_ZUZ_2D_Tr_Rec", Q.Tr_Data_Rec_Indice);
  Select_Probe("Combo_ZUZ_3D_Tr_Rec", Q.Tr_Data_Rec_Indice);

  for (const char* D : {"2D", "3D"}) {
    const std::string P = "Btn_ZUZ_" + std::string(D);
    // The panel shows the complement of the stored angle: 75 is shown as 15.
    Value((P + "_Angle").c_str(), 90 - Q.MD_Doppler_Angle);
    // Distances are stored in tenths of the unit shown; dividing by 10.0 keeps the decimal, so 255
    // shows as 25.5.
    Value((P + "_Dist").c_str(), Q.MD_Dist_EmiRec / 10.0);
    Value((P + "_Dec_Tr1").c_str(), Q.MD_Dec_Tr1 / 10.0);
    Value((P + "_Dec_Tr2").c_str(), Q.MD_Dec_Tr2 / 10.0);
  }
  Value("Btn_ZUZ_3D_Dec_Tr3", Q.MD_Dec_Tr3 / 10.0);

  Value("Btn_MD_Sound_Speed", Q.Sound_Speed);
  Value("Btn_MD_Nprf", Q.Nprf);
  Value("Btn_MD_Prf", Q.Prf_Periode_us);
  // The low four bits are compared as one number, not tested bit by bit: 3 locks the three scales,
  // while 1 or 2 leaves them open.
  const bool Two_Prf = (Q.Aliasing_Ctrl_1 & 0xF) == 3;
  const int32_t Scale[] = {Q.MD_Scale_Angle_Tr1, Q.MD_Scale_Angle_Tr2, Q.MD_Scale_Angle_Tr3};
  for (int k = 1; k <= 3; ++k) {
    const std::string Name = "Btn_MD_Scale_Angle_Tr" + std::to_string(k);
    Value(Name.c_str(), Scale[k - 1] / Thousand_Pi);
    Disabled(Name.c_str(), Two_Prf);
  }
  Value("Btn_MD_Vx_Scale", Q.MD_Vx_Scale * 0.1);
  Value("Btn_MD_Vy_Scale", Q.MD_Vy_Scale * 0.1);
  Value("Btn_MD_Vz_Scale", Q.MD_Vz_Scale * 0.1);
  Sensitivity_Choice("Combo_MD_Sensitivity");
  Value("Btn_MD_Manual_Resol_mm", Resolution_mm());
  // Set as text, not as an item index, so the list shows the length itself.
  if (gui::Combo_Box* c = Combo("Combo_MD_Burst_Length")) c->Set_Text(std::to_string(Q.Burst_Length));
  Value("Btn_MD_Nb_Gates", Q.Nb_Gates);
  Value("Btn_MD_Tgc", Tgc_Byte_To_dB_Panel(Q.Tgc_Start));
  Item_Index("Combo_MD_Emitting_Power", Q.US_Power_Level);
  // Depths are stored in hundredths of a millimetre: 1250 shows as 12.5. The maximum depth below
  // is already in whole millimetres.
  Value("Btn_MD_Premier_Canal_mm", Q.MD_Depth_From * 0.01);
  Caption("Lbl_MD_Depth_Max", "Maximum possible depth = " + std::to_string(Q.MD_PRF_Depth) + " mm");
  Caption("Lbl_MD_Depth", "End depth = " + Fixed(Q.MD_Depth_To * 0.01, 8, 2) + " mm");

  // Bit 3 wins over bit 2: with both set, or with neither, the third scale and Vx stay visible.
  const bool Two_D = Bit(Q.Mpx_Mode, 2) && !Bit(Q.Mpx_Mode, 3);
  Shown("Btn_MD_Scale_Angle_Tr3", !Two_D);
  Shown("Btn_MD_Vx_Scale", !Two_D);
  Caption("Lbl_MD_Mo_Scale", Two_D ? "Module scale based on Vy and Vz" : "Module scale based on Vx, Vy and Vz");

  Sampling_Volume_2D3D();
}

void Step_32_Fast_Access_Panels() {
  // Any one of these hides both columns: the display option off, the multiplexer running, or a
  // 2D/3D mode in a release without that panel.
  if (!Bit(Q.Display_Info_Byte, 2) || Bit_Words::Mpx_On(Q.Mpx_Mode) ||
      (Mode_2D3D() && !Release().MD_Fast_Access_Panel)) {
    Shown("Pnl_Fast_Access_Para", false);
    Shown("Pnl_MD_Fast_Access_Para", false);
    return;
  }
  const char* Current = Mode_2D3D() ? "Pnl_MD_Fast_Access_Para" : "Pnl_Fast_Access_Para";
  // The other mode's column is hidden first, so the two never show together after a mode change.
  Shown(Mode_2D3D() ? "Pnl_Fast_Access_Para" : "Pnl_MD_Fast_Access_Para", false);
  if (Mode_2D3D()) Fill_MD_Fast_Access();
  else Fill_Fast_Access();

  // Between the menu bar and the status bar, on the left.
  const gui::Control* Menu = Control("Pnl_Menu");
  const gui::Control* Status = Control("Pnl_Status");
  // If one of the three panels is missing, the column keeps its old place and size.
  if (gui::Control* P = Control(Current); P != nullptr && Menu != nullptr && Status != nullptr) {
    P->Set_Top(Menu->Top() + Menu->Height());
    P->Set_Left(Menu->Left());
    // The height is what remains between the two bars: a menu at 0 of height 40 and a status bar
    // at 900 leave 860.
    P->Set_Height(Status->Top() - Menu->Top() - Menu->Height());
  }
  // The values stay written in the assisted mode, where the column is hidden;
  // the plots leave it room by the same rule.
  Shown(Current, Ryn_Init_Graph::Fast_Access_Column_Shown());
}

}  // namespace Affi_Ryn::Refresh
