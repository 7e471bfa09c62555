// The main window's ZUZ 2D/3D handlers: the ZUZ mode menu, the two
// probe-geometry panels, the probe catalogue panel, and the manual 2D/3D
// parameters panel with its fast-access twins. Each handler is registered
// by name from a table, so that another form of the window (the previous
// release's) can register its own under the same name.
#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Tgc_Gain.h"
#include "flow2d3d/MD_Compute.h"
#include "flow2d3d/Probe_Panels.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Channel_Change.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Main_Scr_Manual_Rules.h"
#include "mainwindow/Main_Scr_ZUZ_MD.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using Handler_Words::Post;
using MD_Compute::TProbe_Field;
using MD_Compute::TProbe_Window;

constexpr TProbe_Window Main = TProbe_Window::Main;
// Turns an angle scale given as a fraction of pi into thousandths: 0.5 becomes 1571 after
// rounding.
constexpr double Thousand_Pi = 3141.5926535897932;
// These bounds apply to the converted thousandths, not to the number shown on the button.
constexpr int32_t Scale_Angle_Min = 316;
constexpr int32_t Scale_Angle_Max = 3141;

// Null for a control of another class; Value and Int_Value turn that into 0.
const TNv_Value_Button_V1* Value_Button(gui::Control* Sender) {
  return dynamic_cast<const TNv_Value_Button_V1*>(Sender);
}
double Value(gui::Control* Sender) {
  const auto* b = Value_Button(Sender);
  return b != nullptr ? b->Value() : 0;
}
int32_t Int_Value(gui::Control* Sender) {
  const auto* b = Value_Button(Sender);
  return b != nullptr ? b->IntValue() : 0;
}
// Another kind of control gives an empty text, which MD_Burst_Length refuses as not being a
// number.
std::string Combo_Text(gui::Control* Sender) {
  const auto* c = dynamic_cast<const gui::Combo_Box*>(Sender);
  return c != nullptr ? c->Text() : std::string();
}

// ---- ZUZ mode menu ----------------------------------------------------------------------

// The mode buttons leave their state to the next refresh.
void Btn_ZUZ_1DChange_State(gui::Control*) { Post(Cmd_Leave_ZUZ_MD); }
void Btn_ZUZ_2DChange_State(gui::Control*) { Post(Cmd_ZUZ_2D); }
void Btn_ZUZ_3DChange_State(gui::Control*) { Post(Cmd_ZUZ_3D); }
void Btn_ZUZ_MD_SimulChange_State(gui::Control* Sender) { Handler_Words::Post_Command(Sender, Cmd_MD_Simulation); }

// ---- Manual 2D/3D parameters panel and its fast-access twins ----------------------------

// What follows a value: a change from the fast-access panel (the twins'
// names end in "_2") restarts the acquisition at once, one from the modal
// panel only refreshes the controls.
bool From_Fast_Access(const gui::Control* Sender) { return Sender != nullptr && Sender->Name().ends_with("_2"); }

// Chosen for each row of MD_Values and carried out by Follow, once the value has been accepted.
enum class TThen {
  Origin,   // command 2 from the fast-access panel, else a refresh
  Refresh,  // a refresh
  Restart,  // command 2
  Nothing,
};

void Setup() { MD_Compute::Init_ZUZ_MD_Mode(); }

// Runs only after Apply has returned true. The set-up comes first, so that the refresh or the
// restart works with what it has computed from the new value.
void Follow(gui::Control* Sender, bool Set_Up, TThen Then) {
  if (Set_Up) Setup();
  switch (Then) {
    case TThen::Origin:
      // A sender named "Btn_MD_Nprf_2" restarts, "Btn_MD_Nprf" refreshes; a null sender is treated
      // as the panel's own control.
      if (From_Fast_Access(Sender))
        Post(Cmd_Restart);
      else
        Affi_Ryn::Update_Button_Value();
      break;
    case TThen::Refresh: Affi_Ryn::Update_Button_Value(); break;
    case TThen::Restart: Post(Cmd_Restart); break;
    case TThen::Nothing: break;
  }
}

// A value of the panel: written by Apply (false: nothing written, nothing
// follows), then the set-up when asked and what follows.
struct TMD_Value {
  const char* Handler;
  // Returns true when the value was taken. False stops the chain: neither the set-up nor the
  // follow-up runs.
  std::function<bool(gui::Control*)> Apply;
  // True for values from which Init_ZUZ_MD_Mode has to work out the mode again.
  bool Set_Up;
  TThen Then;
};

int32_t Scale_Angle_Of(gui::Control* Sender) {
  // Clamped after rounding: 0.1 gives 314 and is raised to 316, while 1 gives 3142 and is lowered
  // to 3141.
  return std::clamp(os::Round<int32_t>(Value(Sender) * Thousand_Pi), Scale_Angle_Min, Scale_Angle_Max);
}

bool MD_Burst_Length(gui::Control* Sender) {
  const std::string text = Combo_Text(Sender);
  int32_t cycles = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), cycles);
  // The whole text must be one positive number: "8" passes, while "", "8 c", " 8", "0" and a
  // number too large for int32_t are refused. Q.Burst_Length then keeps its value.
  if (ec != std::errc() || end != text.data() + text.size() || cycles <= 0) return false;
  Q.Burst_Length = cycles;
  return true;
}

// The power leaves the automatic TGC: the user is asked first, and a
// refusal shows the power in use again.
bool MD_Emitting_Power(gui::Control* Sender) {
  const int32_t level = Manual_Rules::Power_Level_Of(Combo_Text(Sender));
  // A negative level marks a text that is not a known power; it is dropped before the user is
  // asked anything.
  if (level < 0) return false;
  // Mode 2 is the automatic TGC. In the other modes the new power is taken without a question.
  if (Q.Tgc_Mode == 2) {
    // Any answer but 1 counts as a refusal, so the mode and the power change together or not at
    // all.
    if (Info::Show_Info("Warning", "The TGC is in auto mode. Changing the emitting power",
                        "will modify the TGC mode and amplification ", "Cancel", "Continue",
                        Info::TOn_Escape::Cancel) != 1) {
      // Q.US_Power_Level still holds the old level here, as it is written only after consent. The
      // clamp keeps the index within items 0 to 2.
      if (auto* c = dynamic_cast<gui::Combo_Box*>(Sender)) c->Set_Item_Index(std::clamp(Q.US_Power_Level, 0, 2));
      return false;
    }
    Q.Tgc_Mode = 0;
  }
  Q.US_Power_Level = level;
  return true;
}

// A filter whose time window is shorter than the burst is refused.
bool MD_Spatial_Filter(gui::Control* Sender) {
  auto* c = dynamic_cast<gui::Combo_Box*>(Sender);
  const int32_t item = c != nullptr ? c->Item_Index() : 0;
  // Item 0 selects no filter. A sender that is not a combo box also ends here, which is why c can
  // be used below without a null check.
  if (item <= 0) return false;
  if (Manual_Rules::Spatial_Filter_Fits(item)) {
    // The list is one ahead of the filter numbers because of item 0: item 3 stores filter 2.
    Q.No_Flt_ispPAC = item - 1;
    return true;
  }
  Info::Show_Info("Warning", "The burst length should be reduced", "", "", "Continue");
  // The filter in Q stays as it was; only the list goes back to item 0.
  c->Set_Item_Index(0);
  Q.Exit_Panel = 0;
  return false;
}

// The probe geometry over the panel: its Cancel gives the state back.
bool MD_Manual_Probes(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  // Must come before the panel opens, since its controls may change the state that Cancel has to
  // bring back.
  Parameter::Save_Current_Ryn_State();
  // Only bits 2 and 3 count, and they must read exactly 01: mode 5 (binary 0101) opens the 2D
  // panel, 12 (1100) the 3D one. Any other pattern, both bits clear included, goes to 3D.
  const bool two_d = (static_cast<uint32_t>(Q.Mpx_Mode) & 0xCu) == 0x4u;
  gui::Control* panel = Main_Scr != nullptr ? Main_Scr->Find(two_d ? "Pnl_ZUZ_2D_Probes" : "Pnl_ZUZ_3D_Probes") : nullptr;
  // Result 2 is Cancel. The saved state is either recalled or dropped, so that no copy is left
  // behind when the handler ends.
  if (Panels::Open_Panel(panel) == 2)
    Parameter::Recall_Saved_Ryn_State();
  else
    Parameter::Drop_Saved_Ryn_State();
  // True after Cancel as well: the recalled state also needs the set-up and the refresh that this
  // row asks for.
  return true;
}

// Each row gives a handler's name, how its value is written, whether the set-up runs and what
// follows. Some values are scaled to whole numbers: the first depth by 100 (12.34 becomes 1234),
// the three velocity scales by 10. The skipped vectors are stored one lower than entered, 5 as 4,
// and never below 0. The array's size must match its rows: a larger one would leave empty rows,
// which the registration would still go through with a null name.
const std::array<TMD_Value, 21> MD_Values{{
    {"Btn_MD_Nb_GatesNewValue", [](gui::Control* s) { Q.Nb_Gates = Int_Value(s); return true; }, true, TThen::Origin},
    {"Btn_MD_Premier_Canal_mmNewValue",
     [](gui::Control* s) { Q.MD_Depth_From = os::Round<int32_t>(Value(s) * 100); return true; }, true, TThen::Refresh},
    {"Btn_MD_PrfNewValue", [](gui::Control* s) { Q.Prf_Periode_us = Int_Value(s); return true; }, true, TThen::Origin},
    {"Btn_MD_Manual_Resol_mmNewValue",
     [](gui::Control* s) {
       // A refused resolution changes nothing, so there is neither a refresh nor a restart.
       if (!Main_Scr_ZUZ_MD::MD_Resolution(s)) return false;
       // Refreshed here because this row's follow-up is only the restart.
       Affi_Ryn::Update_Button_Value();
       return true;
     },
     false, TThen::Restart},
    {"Btn_MD_Scale_Angle_Tr1NewValue", [](gui::Control* s) { Q.MD_Scale_Angle_Tr1 = Scale_Angle_Of(s); return true; },
     true, TThen::Origin},
    {"Btn_MD_Scale_Angle_Tr2NewValue", [](gui::Control* s) { Q.MD_Scale_Angle_Tr2 = Scale_Angle_Of(s); return true; },
     true, TThen::Origin},
    {"Btn_MD_Scale_Angle_Tr3NewValue", [](gui::Control* s) { Q.MD_Scale_Angle_Tr3 = Scale_Angle_Of(s); return true; },
     true, TThen::Origin},
    {"Btn_MD_Vx_ScaleNewValue", [](gui::Control* s) { Q.MD_Vx_Scale = os::Round<int32_t>(Value(s) * 10); return true; },
     false, TThen::Nothing},
    {"Btn_MD_Vy_ScaleNewValue", [](gui::Control* s) { Q.MD_Vy_Scale = os::Round<int32_t>(Value(s) * 10); return true; },
     false, TThen::Nothing},
    {"Btn_MD_Vz_ScaleNewValue", [](gui::Control* s) { Q.MD_Vz_Scale = os::Round<int32_t>(Value(s) * 10); return true; },
     false, TThen::Nothing},
    {"Combo_MD_Burst_LengthChange", MD_Burst_Length, true, TThen::Refresh},
    {"Combo_MD_Emitting_PowerChange", MD_Emitting_Power, true, TThen::Refresh},
    {"Btn_MD_NprfNewValue", [](gui::Control* s) { Q.Nprf = Int_Value(s); return true; }, true, TThen::Origin},
    {"Btn_MD_Sound_SpeedNewValue", [](gui::Control* s) { Q.Sound_Speed = Int_Value(s); return true; }, true,
     TThen::Refresh},
    {"Combo_MD_SensitivityChange", [](gui::Control* s) { return Manual_Rules::Sensitivity(Combo_Text(s)); }, false,
     TThen::Origin},
    {"Btn_MD_TgcNewValue", [](gui::Control* s) { Q.Tgc_Start = Tgc_Gain::Byte_Of_dB(Value(s)); return true; }, false,
     TThen::Refresh},
    {"Combo_MD_Spatial_FilterChange", MD_Spatial_Filter, false, TThen::Refresh},
    {"Btn_MD_Manual_ProbesChange_State", MD_Manual_Probes, true, TThen::Refresh},
    {"Btn_MD_Nb_Skipped_VectorsNewValue",
     [](gui::Control* s) { Q.MD_Nb_Skipped_Vectors = std::max(0, Int_Value(s) - 1); return true; }, false,
     TThen::Restart},
    // Accept marks the programmable filter's number and gain for reloading
    // when they changed since the panel opened.
    {"Btn_Pnl_MD_Manual_Parameters_AcceptChange_State",
     [](gui::Control* s) {
       Handler_Words::Button_Off(s);
       if (Q.No_Flt_ispPAC != Q.No_Flt_ispPAC_Saved) Q.New_IspPAC_Filter = true;
       if (Q.Gain_ispPAC != Q.Gain_ispPAC_Saved) Q.New_IspPAC_Gain = true;
       // Set last, after the reload flags, so that they are already in place when the panel is
       // seen to be accepted.
       Q.Exit_Panel = 1;
       return true;
     },
     false, TThen::Nothing},
    // Every value was applied as it was entered: Cancel takes the channel's
    // stored parameters back, as the 1D panel's does, and sets up again.
    {"Btn_Pnl_MD_Manual_Parameters_CancelChange_State",
     [](gui::Control* s) {
       Handler_Words::Button_Off(s);
       // Nothing follows this row but the set-up, which must run after the stored parameters are
       // back in Q.
       Channel_Change::Cancel();
       return true;
     },
     true, TThen::Nothing},
}};

// ---- Probe-geometry panels and the catalogue panel -----------------------------------

struct THandler {
  // Unlike a TMD_Value, such a handler returns no result and gets no set-up or follow-up: the
  // function it runs has to see to everything itself.
  const char* Name;
  gui::TNotify_Event Run;
};

// The value is handed on unscaled, as a double; the field tells MD_Compute which property of the
// probe it belongs to.
void Catalogue_Value(gui::Control* Sender, TProbe_Field Field) { MD_Compute::Probes_Panel_Value(Field, Value(Sender)); }

// Controls that exist for both 2D and 3D share one function and pass themselves along as the
// sender. The lambdas capture nothing, so these rows do not depend on the lifetime of anything
// else.
const THandler Probe_Handlers[] = {
    {"Combo_ZUZ_2D_Tr_EmiChange", [](gui::Control* s) { Probe_Panels::Emitter_Chosen(Main, s); }},
    {"Combo_ZUZ_3D_Tr_EmiChange", [](gui::Control* s) { Probe_Panels::Emitter_Chosen(Main, s); }},
    {"Combo_ZUZ_2D_Tr_RecChange", [](gui::Control* s) { Probe_Panels::Receivers_Chosen(Main, s); }},
    {"Combo_ZUZ_3D_Tr_RecChange", [](gui::Control* s) { Probe_Panels::Receivers_Chosen(Main, s); }},
    {"Combo_ZUZ_ProbesDropDown", Probe_Panels::List_Drop_Down},
    {"Combo_ZUZ_ProbesCloseUp", Probe_Panels::List_Close_Up},
    {"Btn_ZUZ_Dec_Tr1NewValue", [](gui::Control* s) { Probe_Panels::Shift(1, s); }},
    {"Btn_ZUZ_Dec_Tr2NewValue", [](gui::Control* s) { Probe_Panels::Shift(2, s); }},
    {"Btn_ZUZ_Dec_Tr3NewValue", [](gui::Control* s) { Probe_Panels::Shift(3, s); }},
    {"Btn_ZUZ_DistNewValue", Probe_Panels::Distance},
    {"Btn_ZUZ_AngleNewValue", Probe_Panels::Angle},
    {"Btn_ZUZ2D_Define_ProbesChange_State", [](gui::Control* s) { Probe_Panels::Define_Probes(Main, s); }},
    {"Btn_ZUZ3D_Define_ProbesChange_State", [](gui::Control* s) { Probe_Panels::Define_Probes(Main, s); }},
    {"Btn_ZUZ_2D_ApplyChange_State", [](gui::Control* s) { Probe_Panels::Apply(Main, s); }},
    {"Btn_ZUZ_3D_ApplyChange_State", [](gui::Control* s) { Probe_Panels::Apply(Main, s); }},
    {"Btn_ZUZ_2D_CancelChange_State", Probe_Panels::Cancel},
    {"Btn_ZUZ_3D_CancelChange_State", Probe_Panels::Cancel},
    // The catalogue panel.
    {"Combo_ZUZMD_ProbesChange", [](gui::Control*) { MD_Compute::Probes_Panel_Choose(Main); }},
    {"Edit_ZUZMD_Probe_RefChange", [](gui::Control*) { MD_Compute::Probes_Panel_Ref_Edit(Main); }},
    {"Btn_ZUZMD_Probe_Diam_ProbeNewValue", [](gui::Control* s) { Catalogue_Value(s, TProbe_Field::Diam_Us_Tr); }},
    {"Btn_ZUZMD_Probe_Diam_FocalNewValue", [](gui::Control* s) { Catalogue_Value(s, TProbe_Field::Diam_Us_Foc); }},
    {"Btn_ZUZMD_Probe_Z_FocalNewValue", [](gui::Control* s) { Catalogue_Value(s, TProbe_Field::Z_Foc); }},
    {"Btn_ZUZMD_Probe_DivergenceNewValue", [](gui::Control* s) { Catalogue_Value(s, TProbe_Field::Divergence); }},
    {"Btn_ZUZMD_Probe_FreqNewValue", [](gui::Control* s) { Catalogue_Value(s, TProbe_Field::Freq); }},
    {"Btn_ZUZMD_Probe_AttenNewValue", [](gui::Control* s) { Catalogue_Value(s, TProbe_Field::Atten); }},
    {"Btn_ZUZMD_Probes_AddChange_State",
     [](gui::Control* s) {
       Handler_Words::Button_Off(s);
       MD_Compute::Probes_Panel_Add(Main);
     }},
    {"Btn_ZUZMD_Probes_RemoveChange_State",
     [](gui::Control* s) {
       Handler_Words::Button_Off(s);
       MD_Compute::Probes_Panel_Remove(Main);
     }},
    {"Btn_ZUZMD_Probes_DefaultChange_State",
     [](gui::Control* s) {
       Handler_Words::Button_Off(s);
       MD_Compute::Probes_Panel_Default(Main);
     }},
    {"Btn_ZUZMD_Probes_DoneChange_State",
     [](gui::Control* s) {
       Handler_Words::Button_Off(s);
       MD_Compute::Probes_Panel_Done(Main);
     }},
    // The menu.
    {"Btn_ZUZ_1DChange_State", Btn_ZUZ_1DChange_State},
    {"Btn_ZUZ_2DChange_State", Btn_ZUZ_2DChange_State},
    {"Btn_ZUZ_3DChange_State", Btn_ZUZ_3DChange_State},
    {"Btn_ZUZ_MD_SimulChange_State", Btn_ZUZ_MD_SimulChange_State},
};

}  // namespace

namespace Main_Scr_ZUZ_MD {

// Converts a resolution into a whole number of skipped gates and writes the resolution really
// obtained back to the button. One gate step is Sound_Speed / (2 * Freq_AD), the 2 standing for
// the way there and back. With a speed of 1500 and Freq_AD 10000 the step is 0.075: an entry of
// 0.32 gives 3.27, hence Skip_Gate 3, and the button shows 0.3.
bool MD_Resolution(gui::Control* Sender) {
  auto* b = dynamic_cast<TNv_Value_Button_V1*>(Sender);
  // Both quantities are divisors below, so neither may be zero. False leaves Skip_Gate and the
  // button untouched.
  if (b == nullptr || Q.Sound_Speed <= 0 || !(Q.Freq_AD > 0)) return false;
  // Skip_Gate counts the gates left out between two used ones, hence the - 1. An entry finer than
  // one step would go negative and is held at 0, which means every gate is used.
  Q.Skip_Gate = std::max(0, os::Round<int32_t>(b->Value() * 2 * Q.Freq_AD / Q.Sound_Speed - 1));
  // The inverse of the formula above, taken from the rounded Skip_Gate. The 1.0 keeps the
  // calculation in floating point.
  b->SetBtn_Value(Q.Sound_Speed * (Q.Skip_Gate + 1.0) / (2 * Q.Freq_AD));
  return true;
}

}  // namespace Main_Scr_ZUZ_MD

void TMain_Scr::Register_ZUZ_MD_Handlers() {
  for (const THandler& h : Probe_Handlers) Register_Handler(h.Name, gui::Event_Handler(h.Run));
  for (const TMD_Value& v : MD_Values) {
    // The row is captured by reference, which holds because MD_Values lives as long as the
    // program. Registering from a local copy of the table would leave the handlers with dangling
    // references.
    Register_Handler(v.Handler, gui::Event_Handler(gui::TNotify_Event([&v](gui::Control* Sender) {
                       if (v.Apply(Sender)) Follow(Sender, v.Set_Up, v.Then);
                     })));
  }
}
