// The aliasing panel's handlers of the main window: the de-aliasing words
// Aliasing_Ctrl_1 and Aliasing_Ctrl_2 of the current channel.
#include <algorithm>
#include <cstdint>

#include "engine/Bit_Words.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using namespace Bit_Words;
using Handler_Words::Button_Off;
using Handler_Words::Button_On;

// A velocity coding range of pi: the velocity scale factor 1, the only one
// the two-PRF correction works with.
constexpr int32_t Scale_Factor_One = 3141;

constexpr int32_t Method_Two_Prf = Alia_Method_Two_Prf;
constexpr int32_t Method_Jump = Alia_Method_Jump;

int32_t Int_Value(gui::Control* Sender) {
  const auto* b = dynamic_cast<const TNv_Value_Button_V1*>(Sender);
  return b != nullptr ? b->IntValue() : 0;
}

// A typed value goes into its field kept within Lo..Hi: a value wider than
// the field would otherwise spill into the fields above it or be stored cut.
int32_t Put_Field(int32_t Word, int Bit, int Width, int32_t Value, int32_t Lo, int32_t Hi) {
  return Set_Field(Word, Bit, Width, static_cast<uint32_t>(std::clamp(Value, Lo, Hi)));
}

void Refresh() { Affi_Ryn::Update_Button_Value(); }

void Set_Word_1(int32_t Word) {
  Q.Aliasing_Ctrl_1 = Word;
  Refresh();
}
void Set_Word_2(int32_t Word) {
  Q.Aliasing_Ctrl_2 = Word;
  Refresh();
}

void Toggle_Bit_1(int Bit) { Set_Word_1(Put_Bit(Q.Aliasing_Ctrl_1, Bit, !Test_Bit(Q.Aliasing_Ctrl_1, Bit))); }
void Toggle_Bit_2(int Bit) { Set_Word_2(Put_Bit(Q.Aliasing_Ctrl_2, Bit, !Test_Bit(Q.Aliasing_Ctrl_2, Bit))); }

// Correction off: the engine's active bit goes with the request.
int32_t Switched_Off(int32_t Word) { return Clear_Bit(Clear_Bit(Word, Alia_Active_Bit), Alia_Asked_Bit); }

// The two-PRF correction splits each profile's emissions between its two
// periods: their number must be even.
void Make_Nprf_Even() {
  if (Q.Nprf % 2 == 0) return;
  Info::Show_Info("WARNING", "The number of emissions/profile will be increased by 1",
                  "as it is an odd number(only even numbers are allowed", "", "Continue");
  ++Q.Nprf;
}

bool Scale_Factor_Is_One() {
  if (!Mpx_ZUZ_MD(Q.Mpx_Mode)) return Q.Scale_Angle == Scale_Factor_One;
  if (Q.MD_Scale_Angle_Tr1 != Scale_Factor_One || Q.MD_Scale_Angle_Tr2 != Scale_Factor_One) return false;
  return !Mpx_3D(Q.Mpx_Mode) || Q.MD_Scale_Angle_Tr3 == Scale_Factor_One;
}

// The curves asked for become the curves attached to the plots.
int32_t Apply_Shown_Curves(int32_t Word_2) {
  return Set_Field(Word_2, Alia_Applied_Bit, 3, Get_Field(Word_2, Alia_Show_Bit, 3));
}

// A refused Accept: the panel stays open.
void Refuse(const char* Line1, const char* Line2) {
  Info::Show_Info("WARNING", Line1, Line2, "", "Continue");
  Q.Exit_Panel = 0;
}

}  // namespace

void TMain_Scr::Btn_Aliasing_Auto_CorrectChange_State(gui::Control* Sender) {
  Q.Aliasing_Ctrl_1 =
      Button_On(Sender) ? Set_Bit(Q.Aliasing_Ctrl_1, Alia_Asked_Bit) : Switched_Off(Q.Aliasing_Ctrl_1);
  if (Alia_Asked(Q.Aliasing_Ctrl_1) && Alia_Method(Q.Aliasing_Ctrl_1) == Method_Two_Prf) Make_Nprf_Even();
  Refresh();
  Main_Window_Services().Process_Messages();
  // The refresh resized the panel: the pointer is confined to its new frame.
  Panels::Combo_Drop_Down();
  Panels::Force_Mouse_In_Panel(Find("Pnl_Aliasing_Define"));
}

void TMain_Scr::Btn_Alia_Method_PrfChange_State(gui::Control*) {
  Set_Word_1(Set_Alia_Method(Q.Aliasing_Ctrl_1, Method_Two_Prf));
}
void TMain_Scr::Btn_Alia_Method_JumpChange_State(gui::Control*) {
  Set_Word_1(Set_Alia_Method(Q.Aliasing_Ctrl_1, Method_Jump));
}

void TMain_Scr::Btn_Alia_Show_UncorrectedChange_State(gui::Control*) {
  Toggle_Bit_2(Alia_Show_Bit + Alia_Curve_Uncorrected);
}
void TMain_Scr::Btn_Alia_Show_CorrectedChange_State(gui::Control*) {
  Toggle_Bit_2(Alia_Show_Bit + Alia_Curve_Corrected);
}
void TMain_Scr::Btn_Alia_Show_ReferenceChange_State(gui::Control*) {
  Toggle_Bit_2(Alia_Show_Bit + Alia_Curve_Reference);
}

void TMain_Scr::Btn_Ala_Refer_FilterChange_State(gui::Control*) { Toggle_Bit_1(Alia_Ref_Filter_On_Bit); }
void TMain_Scr::Btn_Alia_MA_FilteringChange_State(gui::Control*) {
  Set_Word_1(Clear_Bit(Q.Aliasing_Ctrl_1, Alia_Ref_Filter_Median_Bit));
}
void TMain_Scr::Btn_Alia_Med_FilteringChange_State(gui::Control*) {
  Set_Word_1(Set_Bit(Q.Aliasing_Ctrl_1, Alia_Ref_Filter_Median_Bit));
}
void TMain_Scr::Btn_Alia_Multi_Jump_FilterChange_State(gui::Control*) { Toggle_Bit_1(Alia_Space_Median_Bit); }

void TMain_Scr::Btn_Alia_Refer_Filter_LengthNewValue(gui::Control* Sender) {
  Set_Word_1(Put_Field(Q.Aliasing_Ctrl_1, Alia_Ref_Filter_Length_Bit, 8, Int_Value(Sender), 2, 255));
}
void TMain_Scr::Btn_Alia_Delta_PRFNewValue(gui::Control* Sender) {
  Set_Word_1(Put_Field(Q.Aliasing_Ctrl_1, Alia_Factor_Bit, 8, Int_Value(Sender), 5, 50));
}
void TMain_Scr::Btn_alia_Jump_Filter_LengthNewValue(gui::Control* Sender) {
  Set_Word_1(Put_Field(Q.Aliasing_Ctrl_1, Alia_Space_Median_Window_Bit, Alia_Space_Median_Window_Width,
                       Int_Value(Sender), 1, 31));
}
void TMain_Scr::Btn_alia_Refer_GateNewValue(gui::Control* Sender) {
  Set_Word_2(Put_Field(Q.Aliasing_Ctrl_2, Alia_Start_Gate_Bit, Alia_Start_Gate_Width, Int_Value(Sender), 1,
                       static_cast<int32_t>(Field_Mask(Alia_Start_Gate_Width))));
}
void TMain_Scr::Btn_alia_Hyster_JumpNewValue(gui::Control* Sender) {
  Set_Word_2(Put_Field(Q.Aliasing_Ctrl_2, Alia_Hysteresis_Bit, 8, Int_Value(Sender), 1, 99));
}
void TMain_Scr::Btn_alia_Jump_ScaleNewValue(gui::Control* Sender) {
  Set_Word_2(Put_Field(Q.Aliasing_Ctrl_2, Alia_Range_Multiplier_Bit, Alia_Range_Multiplier_Width, Int_Value(Sender),
                       1, 15));
}

void TMain_Scr::Btn_Aliasing_Define_AcceptChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  const int32_t A1 = Q.Aliasing_Ctrl_1;
  const int32_t A2 = Q.Aliasing_Ctrl_2;
  if (!Alia_Asked(A1)) {
    Q.Exit_Panel = 1;
    return;
  }
  switch (Alia_Method(A1)) {
    case Method_Two_Prf:
      if (!Alia_Curve_Shown(A2, Alia_Curve_Corrected) && !Alia_Curve_Shown(A2, Alia_Curve_Reference)) {
        Refuse("At least the corrected profile or the reference", "profile must be visible");
        return;
      }
      if (!Scale_Factor_Is_One()) {
        Info::Show_Info("WARNING", "The velocity scale factor must", "be set to 1. Please change it", "",
                        "Continue");
        // Closed as cancelled with the correction off; what was shown stays as it was.
        Q.Aliasing_Ctrl_1 = Switched_Off(A1);
        Q.Exit_Panel = 2;
        return;
      }
      Make_Nprf_Even();
      Q.Aliasing_Ctrl_2 = Apply_Shown_Curves(A2);
      break;
    case Method_Jump:
      if (!Alia_Curve_Shown(A2, Alia_Curve_Corrected)) {
        Refuse("The corrected profile must be visible", "");
        return;
      }
      // The jump method has no reference curve to attach.
      Q.Aliasing_Ctrl_2 = Clear_Bit(Apply_Shown_Curves(A2), Alia_Applied_Bit + Alia_Curve_Reference);
      break;
    default:
      break;
  }
  Q.Exit_Panel = 1;
}

void TMain_Scr::Btn_Aliasing_Define_CancelChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Parameter::Read_Para_Fct_And_Tgc(Q.Current_Channel);
  Q.Exit_Panel = 2;
}
