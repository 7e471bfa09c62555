#pragma once
// The numeric entry control: a value shown in an edit field with an optional
// caption, kept within Min..Max. The user commits a value by typing it and
// pressing Enter or leaving the field (a click elsewhere, a button pressed),
// by the Up and Down keys (one Increment each), or by dragging a temporary
// vertical scale ("pot") that opens beside the edit: the coarse pot spans
// Min..Max, the fine pot (Max - Min) / Zoom_Factor around the value. A
// committed value fires OnNewValue; setting a property from code fires
// nothing.
//   auto* b = new TNv_Value_Button_V1(panel);
//   b->SetBtn_Min(0); b->SetBtn_Max(1500); b->SetBtn_Value(1480); b->SetNdigit(1);
//   b->OnNewValue = [](gui::Control* s) { ... static_cast<TNv_Value_Button_V1*>(s)->Value() ... };
#include <cstdint>
#include <string>

#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Format.h"
#include "widgets/Nv_Panel_V1.h"

namespace Nv_Value_Button_V2 {
// Where the caption stands beside the edit field.
enum TCaption_Pos { T_Left = 0, T_right = 1, T_Top = 2, T_Bottom = 3 };

// The grey of a colour: each channel (R + G + B) div 4.
gui::TColor Disabled_Color(gui::TColor c);
}  // namespace Nv_Value_Button_V2

// The edit field of the value button: admits only what a number is typed
// with, selects its text on focus, and reports a right-button release
// instead of opening its context menu.
class TNv_Edit : public gui::Edit {
 public:
  explicit TNv_Edit(gui::Control* Owner);

  // Swallows every character.
  bool Disabled() const { return FDisabled; }
  void SetDisabled(bool Value) { FDisabled = Value; }

  // The character filter: digits, "+", "-", "E", "e", the locale's decimal
  // separator, Backspace and Enter pass; every other character is zeroed.
  void Key_Press(char32_t& Key) override;

  gui::TNotify_Event OnRightClick;

 protected:
  void Mouse_Up(gui::Mouse_Button Button, gui::Shift_State Shift, int X, int Y) override;

 private:
  bool FDisabled = false;
};

class TNv_Value_Button_V1;

// The temporary scale of a value button's drag: a vertical axis with a red
// knob at Pot_Value. The button keeps the mouse while it is dragged.
class TNv_Value_Pot_V1 : public TNv_Panel_V1 {
 public:
  explicit TNv_Value_Pot_V1(gui::Control* Owner);
  ~TNv_Value_Pot_V1() override;

  // 1 coarse, 2 fine; recorded only.
  int32_t Mode() const { return FMode; }
  void SetMode(int32_t Value);
  // The knob's y in the pot.
  int32_t Pot_Value() const { return FPot_Value; }
  void SetPot_Value(int32_t Value);
  // Geometry of the scale, fixed at each paint: the axis at Org_X, its
  // bottom end at Org_Y, its top end Scale_Length above.
  int32_t Org_X() const { return FOrg_X; }
  int32_t Org_Y() const { return FOrg_Y; }
  int32_t Scale_Length() const { return FScale_Length; }

  // Moves the knob to Y: erases it, redraws the axis, draws it at Y.
  void Move(int32_t Y);

 protected:
  void Paint() override;
  void Mouse_Down(gui::Mouse_Button, gui::Shift_State, int, int) override {}
  void Mouse_Move(gui::Shift_State, int, int) override {}
  void Mouse_Up(gui::Mouse_Button, gui::Shift_State, int, int) override {}
  void Click() override {}

 private:
  friend class TNv_Value_Button_V1;
  void Paint_Axis();
  gui::Rect Knob_Rect() const;

  int32_t FMode = 1;
  int32_t FPot_Value = 1;
  int32_t FOrg_X = 0;
  int32_t FOrg_Y = 0;
  int32_t FScale_Length = 0;
  int32_t Marge_Pot = 0;
  // The button that opened the pot; each side forgets the other when it goes.
  TNv_Value_Button_V1* Button = nullptr;
};

class TNv_Value_Button_V1 : public TNv_Panel_V1 {
 public:
  using TCaption_Pos = Nv_Value_Button_V2::TCaption_Pos;
  using TFloat_Format = Nv_Format::TFloat_Format;

  explicit TNv_Value_Button_V1(gui::Control* Owner);
  ~TNv_Value_Button_V1() override;

  int32_t Width_Edit_Zone() const { return FWidth_Edit_Zone; }
  void SetWidth_Edit_Zone(int32_t Value);
  int32_t Height_Edit_Zone() const { return FHeight_Edit_Zone; }
  void SetHeight_Edit_Zone(int32_t Value);
  // Pot height as a multiple of the edit's height.
  int32_t Pot_Height_Ratio() const { return FPot_Height_Ratio; }
  void SetPot_Height_Ratio(int32_t Value);
  // Pot icons: 0 none, 1 coarse, 2 coarse and fine.
  int32_t Fine_And_Corse() const { return FFine_And_Corse; }
  void SetFine_And_Corse(int32_t Value);

  // Within Min..Max when set from code; no event.
  double Value() const { return FBtn_Value; }
  void SetBtn_Value(double Value);
  // Value rounded to the nearest integer, halves to even.
  int32_t IntValue() const { return FBtn_IntValue; }
  // A Value beyond the new limit becomes the limit; no event.
  double Max() const { return FBtn_Max; }
  void SetBtn_Max(double Value);
  double Min() const { return FBtn_Min; }
  void SetBtn_Min(double Value);
  // The fine pot spans (Max - Min) / Zoom_Factor.
  int32_t Zoom_Factor() const { return FZoom_Factor; }
  void SetZoom_Factor(int32_t Value);
  TFloat_Format FloatFormat() const { return FFloatFormat; }
  void SetFloatFormat(TFloat_Format Value);
  // Significant digits of the shown value.
  int32_t Precision() const { return FPrecision; }
  void SetPrecision(int32_t Value);
  // Decimals of the shown value, and the rounding of coarse-pot values.
  int32_t Ndigit() const { return FNdigit; }
  void SetNdigit(int32_t Value);
  // The edit's current text.
  const std::string& TextValue() const { return FTextValue; }
  // Step of the Up and Down keys.
  double Increment() const { return FIncrement; }
  void SetIncrement(double Value);
  TCaption_Pos Caption_Pos() const { return FCaption_Pos; }
  void SetCaption_Pos(TCaption_Pos Value);
  // Caption and Caption_Font are the panel's; the font gives the name and
  // style, Caption_Height and Caption_Color the height and colour.
  int32_t Caption_Height() const { return FCaption_Height; }
  void SetCaption_Height(int32_t Value);
  gui::TColor Caption_Color() const { return FCaption_Color; }
  void SetCaption_Color(gui::TColor Value);
  gui::TColor Edit_Color() const { return FEdit_Color; }
  void SetEdit_Color(gui::TColor Value);
  // Spacing unit of the layout in pixels.
  int32_t Marge() const { return FMarge; }
  void SetMarge(int32_t Value);
  // No typing, no keys, no pots; colours greyed.
  bool Disabled() const { return FDisabled; }
  void SetDisabled(bool Value);

  // x below Min (or not a number) gives Min, then above Max gives Max.
  double CheckValue(double x) const;
  // The edit text := Value formatted with the locale's separator.
  void Show_Num_Value();

  TNv_Edit* Num() const { return FNum; }
  // The middle of the knob that the icon of pot Mode (1 coarse, 2 fine)
  // draws, in the button: a press there opens that pot.
  gui::Point Pot_Icon_Point(int32_t Mode) const;
  // The pot while one is dragged, else nullptr.
  TNv_Value_Pot_V1* Pot() const { return FPot; }

  gui::TNotify_Event OnNewValue;

 protected:
  // A value was committed: IntValue follows, then OnNewValue.
  virtual void NewValue();

  void Layout() override;
  void Paint() override;
  void Mouse_Down(gui::Mouse_Button Button, gui::Shift_State Shift, int X, int Y) override;
  void Mouse_Move(gui::Shift_State Shift, int X, int Y) override;
  void Mouse_Up(gui::Mouse_Button Button, gui::Shift_State Shift, int X, int Y) override;

 private:
  friend class TNv_Value_Pot_V1;
  void Publish_Properties();
  template <class T>
  void Store(T& Field, const T& Value);
  template <class T>
  void Store_Size(T& Field, const T& Value);
  void Caption_Changed() override;
  void Num_Key_Pressed(uint16_t& Key, gui::Shift_State Shift);
  // The edit's text read, kept within Min..Max and shown; false (the value
  // shown again) when it is not a number.
  bool Commit_Text();
  // Value := x (as given) and shown in the field at once: left to the next
  // paint it trails the program's steps by one where they come faster than
  // the screen is drawn.
  void Take_Value(double x);
  void Leave_Edit();
  void Set_Value_Rounded(double Value);
  void Open_Pot(int32_t Mode);
  void Drag_Pot(int Y);
  void Close_Pot();
  // Gives back the pointer clip in force before the drag.
  void Restore_Clip();
  void Paint_Icons();
  gui::TColor Shown(gui::TColor c) const;

  int32_t FWidth_Edit_Zone = 60;
  int32_t FHeight_Edit_Zone = 20;
  int32_t FPot_Height_Ratio = 5;
  int32_t FFine_And_Corse = 2;
  double FBtn_Value = 0;
  int32_t FBtn_IntValue = 0;
  double FBtn_Max = 100;
  double FBtn_Min = -100;
  int32_t FZoom_Factor = 5;
  TFloat_Format FFloatFormat = TFloat_Format::ffFixed;
  int32_t FPrecision = 4;
  int32_t FNdigit = 0;
  std::string FTextValue;
  double FIncrement = 1.0;
  TCaption_Pos FCaption_Pos = Nv_Value_Button_V2::T_Top;
  int32_t FCaption_Height = -30;
  gui::TColor FCaption_Color = 0x000000;
  gui::TColor FEdit_Color = 0xFFFFFF;
  int32_t FMarge = 4;
  bool FDisabled = false;
  TNv_Edit* FNum = nullptr;
  TNv_Value_Pot_V1* FPot = nullptr;
  // The value a window description gave, applied again when the same
  // description sets Min and Max after it.
  double FDescribed_Value = 0;
  bool FValue_Described = false;

  // 0: the pointer is not on a pot icon, 1 on the coarse, 2 on the fine one.
  int32_t Cursor_Pos = 0;
  double Zoom_Min = 0;  // the fine pot's window
  double Zoom_Max = 0;
  gui::Rect Org_Clip_Rect;  // the pointer clip before the drag
  bool Org_Clipped = false;
  gui::Rect Clip_Rect;  // in force during the drag
  int32_t Y_Edit_Zone_Center = 0;
  // Layout of the last paint: the caption, the inner rectangle around edit
  // and icons, the icons' sizes and the coarse knob.
  int32_t Lg_Caption = 0;
  int32_t X_Caption = 0;
  int32_t Y_Caption = 0;
  int32_t X1_Pf = 0;
  int32_t Y1_Pf = 0;
  int32_t X2_Pf = 0;
  int32_t Y2_Pf = 0;
  int32_t Icon_Width = 0;
  int32_t Icon_Pot_SizeX = 0;
  int32_t Icon_Pot_SizeY = 0;
  int32_t Ix_Pot = 0;
  int32_t Iy_Pot = 0;
};
