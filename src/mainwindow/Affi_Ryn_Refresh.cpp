// The words of the control refresh's steps (Affi_Ryn_Refresh.h).
#include "mainwindow/Affi_Ryn_Refresh.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "mainwindow/Control_Lookup.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Format.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace Affi_Ryn::Refresh {

namespace {

// Faults are reported under the name of the whole refresh, whichever step made the lookup.
constexpr const char* Routine = "Update_Button_Value";

// A missing control and one of the wrong kind both give null, and the last argument of the report
// tells them apart. Without a main window the result is null too, but nothing is reported.
template <class T>
T* Find_Kind(const char* Name, const char* Kind) {
  if (Main_Scr == nullptr) return nullptr;
  gui::Control* c = Main_Scr->Find(Name);
  T* t = dynamic_cast<T*>(c);
  if (t == nullptr) Report_Control_Fault(Routine, Name, Kind, c != nullptr);
  return t;
}

}  // namespace

bool Replay() { return Q.Cine_Mode; }
bool Mode_2D3D() { return Bit_Words::Test_Bit(Q.Mpx_Mode, 2); }
// 3D needs both bits, so whenever this holds Mode_2D3D holds too.
bool Mode_3D() { return Bit_Words::Test_Bit(Q.Mpx_Mode, 2) && Bit_Words::Test_Bit(Q.Mpx_Mode, 3); }
bool RynC() { return Q.Ryn_Model == Model_RynC; }
bool RynD() { return Q.Ryn_Model == Model_RynD; }
// Later model numbers count as RynE as well, whereas RynC and RynD match one model exactly.
bool RynE() { return Q.Ryn_Model >= Model_RynE; }

bool Bit(int64_t Word, int Bit_No) { return Field(Word, Bit_No, Bit_No) != 0; }

// Only the low 32 bits of Word are kept, so First and Last must lie in 0 to 31 with First not
// above Last. Field(0x2C, 2, 3) shifts 101100 to 1011 and masks it to 3.
uint32_t Field(int64_t Word, int First, int Last) {
  const auto w = static_cast<uint32_t>(Word);
  const int n = Last - First + 1;
  // Shifting a 32-bit value by 32 is undefined, so a field of the full width gets its mask
  // directly.
  const uint32_t mask = n >= 32 ? 0xFFFFFFFFu : ((1u << n) - 1u);
  return (w >> First) & mask;
}

double Resolution_mm() {
  // Avoids the division by zero while no sampling frequency is set.
  if (!(Q.Freq_AD > 0)) return 0;
  // A sound speed of 1500, a Skip_Gate of 3 and a Freq_AD of 6000 give 6000 / 12000 = 0.5 mm. The
  // product is formed in 64 bits so that it cannot overflow 32.
  return static_cast<double>(static_cast<int64_t>(Q.Sound_Speed) * (Q.Skip_Gate + 1)) / (2 * Q.Freq_AD);
}

double Velocity_Scale_Factor() { return Q.Scale_Angle / 3141.5926535897932386; }

// Bytes 0 to 255 cover -40 to +40 dB, rounded here to the nearest dB. Byte 50 gives -24.3 and so
// -24.
int32_t Tgc_Byte_To_dB_Panel(int32_t Byte) { return Uti::Round(Byte * 40 / 127.5 - 40); }

// Covers the same range but drops the fraction before 40 is taken off, so it can differ from the
// panel's value by one: byte 50 gives 15 - 40 = -25.
int32_t Tgc_Byte_To_dB_Setting(int32_t Byte) { return Byte * 80 / 255 - 40; }

double Freq_Emi_Step() {
  if (!RynE()) return Q.Freq_Emi_Incr;
  // The divider comes from the state; one of 4 or less has no next step.
  if (Q.Div_Freq_Demod <= 4) return 0;
  // The step is measured from the present frequency, so it must be set again whenever the
  // frequency or the divider changes. With divider 54 and 3703 kHz it is 200000 / 50 - 3703 = 297.
  return 200000 / (Q.Div_Freq_Demod - 4) - Q.Freq_Emi;
}

std::string Fixed(double X, int P, int D) {
  return Nv_Format::Float_To_Str(X, Nv_Format::TFloat_Format::ffFixed, P, D);
}

void Sensitivity_Choice(const char* Name) {
  static constexpr int32_t Levels[] = {2, 4, 8, 12, 20};
  for (int k = 0; k < 5; ++k)
    if (Levels[k] == Q.Sig_Min) Item_Index(Name, k);
}

namespace {

// Indexed by No_Flt_ispPAC. Sampling_Volume lists the filters in this same order, after the
// current volume.
constexpr double Filter_Time_ns[] = {5000, 2400, 1600, 1200, 1000, 800};

}  // namespace

// Burst_Length x 10^6 / Freq_Emi turns periods at a frequency in kHz into ns: 8 periods at 4000
// kHz last 2000 ns. That replaces the 1600 of filter 2 but not the 5000 of filter 0.
double Sampling_Time_ns() {
  double T = Filter_Time_ns[std::clamp(Q.No_Flt_ispPAC, 0, 5)];
  // The burst lasts Burst_Length periods; an unknown frequency gives none.
  if (Q.Freq_Emi > 0) T = std::max(T, Q.Burst_Length * 1000000.0 / Q.Freq_Emi);
  return T;
}

// Changes the state as well as the display, since Volume_Size_um is stored in Q.
void Sampling_Volume(const char* List, const char* Overlapped) {
  const double T = Sampling_Time_ns();
  // m/s times ns gives nm; the half is for the way there and back, and the 1000 turns nm into um.
  // 1500 m/s and 2000 ns give 1500 um.
  Q.Volume_Size_um = Uti::Round(Q.Sound_Speed * T / 2 / 1000);
  std::vector<std::string> Items{Fixed(Q.Volume_Size_um / 1000.0, 8, 3)};
  // The divisor 2e6 does the same in one go and ends in mm: 1500 m/s and 5000 ns give 3.75.
  for (double F : Filter_Time_ns) Items.push_back(Fixed(Q.Sound_Speed * F / 2e6, 8, 3));
  if (gui::Combo_Box* c = Combo(List)) {
    c->Set_Items(Items);
    c->Set_Item_Index(0);
  }
  // Neighbouring gates overlap once the sampling time reaches the time between them; equal times
  // count as overlapping.
  Shown(Overlapped, Uti::Round(T) >= Q.Resolution_ns);
}

void List_Enabled(const char* Name, bool Enabled) {
  if (gui::Combo_Box* c = Combo(Name)) {
    c->Set_Enabled(Enabled);
    c->Set_Color(Enabled ? List_Enabled_Color : List_Disabled_Color);
  }
}

// These lookups have already reported a failure when they return null, so the words below only
// test for it and do nothing.
gui::Control* Control(const char* Name) { return Find_Kind<gui::Control>(Name, "control"); }
TNv_Button_V1* Button(const char* Name) { return Find_Kind<TNv_Button_V1>(Name, "toggle button"); }
TNv_Value_Button_V1* Value_Button(const char* Name) { return Find_Kind<TNv_Value_Button_V1>(Name, "value button"); }
TNv_Panel_V1* Panel(const char* Name) { return Find_Kind<TNv_Panel_V1>(Name, "panel"); }
TNv_Sliding_Bar_V1* Sliding_Bar(const char* Name) { return Find_Kind<TNv_Sliding_Bar_V1>(Name, "sliding bar"); }
gui::Label* Label(const char* Name) { return Find_Kind<gui::Label>(Name, "label"); }
gui::Combo_Box* Combo(const char* Name) { return Find_Kind<gui::Combo_Box>(Name, "combo box"); }

void On(const char* Name, bool Is_On) {
  if (auto* b = Button(Name)) b->SetStatus(Is_On ? Btn_On : Btn_Off);
}

void Shown(const char* Name, bool Visible) {
  if (gui::Control* c = Control(Name)) c->Set_Visible(Visible);
}

bool Is_Shown(const char* Name) {
  const gui::Control* c = Control(Name);
  return c != nullptr && c->Visible();
}

// The kinds with their own disabled look are tried first, since the last branch would take any
// control. Note the opposite sense there: D set means Set_Enabled(false).
void Disabled(const char* Name, bool D) {
  gui::Control* c = Control(Name);
  if (c == nullptr) return;
  if (auto* b = dynamic_cast<TNv_Button_V1*>(c)) b->SetDisabled(D);
  else if (auto* v = dynamic_cast<TNv_Value_Button_V1*>(c)) v->SetDisabled(D);
  else if (auto* s = dynamic_cast<TNv_Sliding_Bar_V1*>(c)) s->SetDisabled(D);
  else c->Set_Enabled(!D);
}

void Value(const char* Name, double V) {
  if (auto* b = Value_Button(Name)) b->SetBtn_Value(V);
}

void Step(const char* Name, double Increment) {
  if (auto* b = Value_Button(Name)) b->SetIncrement(Increment);
}

// Set the maximum before the value: a value written first is clamped to the old limit.
void Max(const char* Name, double Maximum) {
  if (auto* b = Value_Button(Name)) b->SetBtn_Max(Maximum);
}

// Takes toggle buttons, panels and labels. Any other kind is reported and left unchanged.
void Caption(const char* Name, const std::string& Text) {
  gui::Control* c = Control(Name);
  if (c == nullptr) return;
  if (auto* b = dynamic_cast<TNv_Button_V1*>(c)) b->SetCaption(Text);
  else if (auto* p = dynamic_cast<TNv_Panel_V1*>(c)) p->SetCaption(Text);
  else if (auto* l = dynamic_cast<gui::Label*>(c)) l->Set_Caption(Text);
  else Report_Control_Fault(Routine, Name, "control with a caption", true);
}

void Caption_Color(const char* Name, gui::TColor Color) {
  gui::Control* c = Control(Name);
  if (c == nullptr) return;
  if (auto* b = dynamic_cast<TNv_Button_V1*>(c)) b->SetCaption_Color(Color);
  else if (auto* v = dynamic_cast<TNv_Value_Button_V1*>(c)) v->SetCaption_Color(Color);
  else Report_Control_Fault(Routine, Name, "button with a caption colour", true);
}

void Green(const char* Name, bool Is_Green) { Caption_Color(Name, Is_Green ? Menu_Green : Menu_White); }

void Item_Index(const char* Name, int Index) {
  if (auto* c = Combo(Name)) c->Set_Item_Index(Index);
}

void Top(const char* Name, int T) {
  if (gui::Control* c = Control(Name)) c->Set_Top(T);
}

void Left(const char* Name, int L) {
  if (gui::Control* c = Control(Name)) c->Set_Left(L);
}

void Width(const char* Name, int W) {
  if (gui::Control* c = Control(Name)) c->Set_Width(W);
}

// A missing control counts as 0 here and in the two functions below, so positions derived from it
// are still set, but as if it ended at the top.
int Height_Of(const char* Name) {
  const gui::Control* c = Control(Name);
  return c != nullptr ? c->Height() : 0;
}

int Top_Of(const char* Name) {
  const gui::Control* c = Control(Name);
  return c != nullptr ? c->Top() : 0;
}

int Bottom_Of(const char* Name) {
  const gui::Control* c = Control(Name);
  return c != nullptr ? c->Top() + c->Height() : 0;
}

// Reads where Y stands now, so a column has to be placed from the top down: Y must have its final
// place and height before X is put under it.
void Below(const char* X, const char* Y, int Gap) { Top(X, Bottom_Of(Y) + Gap); }

// Y must lie directly in the panel, as its Top is used as a distance from the panel's own top
// edge.
void Height_To(const char* Panel_Name, const char* Y, int Gap) { Height(Panel_Name, Bottom_Of(Y) + Gap); }

void Height(const char* Name, int H) {
  if (gui::Control* c = Control(Name)) c->Set_Height(H);
}

void Width_To(const char* Panel_Name, const char* Y, int Gap) {
  const gui::Control* y = Control(Y);
  // Without Y the width stays as it is, unlike Height_To, which would then shrink the panel to
  // Gap.
  if (y != nullptr) Width(Panel_Name, y->Left() + y->Width() + Gap);
}

void Label_Color(const char* Name, gui::TColor Color) {
  if (gui::Label* l = Label(Name)) {
    // The font is copied, recoloured and set back, so the label keeps its typeface, size and
    // style.
    gui::Font f = l->Font();
    f.Color = Color;
    l->Set_Font(f);
  }
}

void Front(const char* Name) {
  if (gui::Control* c = Control(Name)) c->Bring_To_Front();
}

}  // namespace Affi_Ryn::Refresh
