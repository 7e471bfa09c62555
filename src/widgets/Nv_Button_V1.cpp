/*
 * Draws and drives a two-state button whose bounds follow its face and caption. The setters here
 * go through Store, which repaints, or Store_Size, which also runs Layout because the new value
 * can alter the bounds. Layout computes the face corner and the caption position and leaves the
 * caption font on the canvas; Paint relies on all three, so Layout has to run before it. The mouse
 * handlers change the state and the pointer flag, from which Face_Color picks the colour at the
 * next paint. Properties published by name end in the same setters as calls from code.
 */
#include "widgets/Nv_Button_V1.h"

#include <algorithm>

#include "platform/gui/Window_Loader.h"
#include "widgets/Nv_Panel_V1.h"

namespace {

// Initialising this constant is what runs the registration, during static initialisation; the
// returned true only gives it a value to hold.
const bool Registered = [] {
  gui::Register_Class("TNv_Button_V1", [](gui::Control* Parent) { return new TNv_Button_V1(Parent); });
  return true;
}();

// Caption colour of a disabled button.
constexpr gui::TColor Disabled_Caption_Color = 0xBBBBBB;

using Nv_Panel_V1::Pixels;

}  // namespace

// The bounds start as the bare face, since there is no caption yet; Layout widens or heightens
// them once a caption is set.
TNv_Button_V1::TNv_Button_V1(gui::Control* Owner) : gui::Custom_Control(Owner) {
  Set_Bounds(1, 1, FWidth_Button, FHeight_Button);
  Publish_Properties();
}

void TNv_Button_V1::Publish_Properties() {
  // Set is captured by value with this: the helper's parameter is gone by the time a published
  // value arrives and the setter is called through it.
  auto Color = [this](const char* Name, void (TNv_Button_V1::*Set)(gui::TColor)) {
    Publish(Name, [this, Set](const gui::Value& V) { (this->*Set)(gui::Color_Value(V)); });
  };
  auto Boolean = [this](const char* Name, void (TNv_Button_V1::*Set)(bool)) {
    Publish(Name, [this, Set](const gui::Value& V) { (this->*Set)(V.As_Bool()); });
  };
  auto Integer = [this](const char* Name, void (TNv_Button_V1::*Set)(int32_t)) {
    Publish(Name, [this, Set](const gui::Value& V) { (this->*Set)(V.As_Int()); });
  };
  auto Bitmap_Name = [this](const char* Name, void (TNv_Button_V1::*Set)(const std::string&)) {
    Publish(Name, [this, Set](const gui::Value& V) { (this->*Set)(gui::Bitmap_Name_Value(V)); });
  };
  Integer("Width_Button", &TNv_Button_V1::SetWidth_Button);
  Integer("Height_Button", &TNv_Button_V1::SetHeight_Button);
  Color("Color_BorderTL", &TNv_Button_V1::SetColor_BorderTL);
  Color("Color_BorderBR", &TNv_Button_V1::SetColor_BorderBR);
  Color("Color_Ground", &TNv_Button_V1::SetColor_Ground);
  Color("Color_Button_On", &TNv_Button_V1::SetColor_Button_On);
  Color("Color_Button_Off", &TNv_Button_V1::SetColor_Button_Off);
  Color("Color_MOver", &TNv_Button_V1::SetColor_MOver);
  Boolean("Rounded", &TNv_Button_V1::SetRounded);
  Integer("NbPixRounded", &TNv_Button_V1::SetNbPixRounded);
  // The names stand in the numeric order of the enumerators (Btn_On 0, Btn_Off 1), because the
  // result is cast straight to the enum. The same holds for Caption_Pos and Image_Position below,
  // so a reordered enum needs its list reordered too.
  Publish("Status", [this](const gui::Value& V) {
    SetStatus(static_cast<TBtn_State>(gui::Enum_Value(V, {"Btn_On", "Btn_Off"})));
  });
  Publish("Tag_Str", [this](const gui::Value& V) { SetTag_Str(V.As_String()); });
  Publish("Caption_Pos", [this](const gui::Value& V) {
    SetCaption_Pos(static_cast<TCaption_Pos>(gui::Enum_Value(V, {"T_Left", "T_right", "T_Top", "T_Bottom", "T_Inside"})));
  });
  Integer("Image_Xofs", &TNv_Button_V1::SetImage_Xofs);
  Integer("Image_Yofs", &TNv_Button_V1::SetImage_Yofs);
  Publish("Caption", [this](const gui::Value& V) { SetCaption(V.As_String()); });
  Publish("Caption_Font", [this](const gui::Value& V) { SetCaption_Font(gui::Font_Value(V, FCaption_Font)); });
  Integer("Caption_Height", &TNv_Button_V1::SetCaption_Height);
  Color("Caption_Color", &TNv_Button_V1::SetCaption_Color);
  Integer("Caption_Xofs", &TNv_Button_V1::SetCaption_Xofs);
  Integer("Caption_Yofs", &TNv_Button_V1::SetCaption_Yofs);
  Bitmap_Name("Image_Name_On", &TNv_Button_V1::SetImage_Name_On);
  Bitmap_Name("Image_Name_Off", &TNv_Button_V1::SetImage_Name_Off);
  Integer("Image_Size", &TNv_Button_V1::SetImage_Size);
  Boolean("Image_Visible", &TNv_Button_V1::SetImage_Visible);
  Publish("Image_Position", [this](const gui::Value& V) {
    SetImage_Position(static_cast<TImage_Position>(gui::Enum_Value(V, {"On_Center", "On_Left"})));
  });
  Boolean("Allow_MC_Change", &TNv_Button_V1::SetAllow_MC_Change);
  Boolean("Allow_MO_Change", &TNv_Button_V1::SetAllow_MO_Change);
  Boolean("Disabled", &TNv_Button_V1::SetDisabled);

  // The address of each event member is handed over, not its handler, since none has been assigned
  // yet at construction.
  Publish_Event("OnChange_State", &OnChange_State);
  Publish_Event("OnMouseEnter", &OnMouseEnter);
  Publish_Event("OnMouseLeave", &OnMouseLeave);
}

// For values that leave the bounds alone. An equal value returns early, so setting a property
// repeatedly causes no repaint.
template <class T>
void TNv_Button_V1::Store(T& Field, const T& Value) {
  if (Field == Value) return;
  Field = Value;
  Invalidate();
}

// A property that changes the button's size lays it out at once: the
// refresh places other controls below it before it is ever drawn.
template <class T>
void TNv_Button_V1::Store_Size(T& Field, const T& Value) {
  if (Field == Value) return;
  Field = Value;
  Layout();
  Invalidate();
}

// Both face dimensions enter the bounds directly, hence Store_Size.
void TNv_Button_V1::SetWidth_Button(int32_t Value) { Store_Size(FWidth_Button, Pixels(Value)); }
void TNv_Button_V1::SetHeight_Button(int32_t Value) { Store_Size(FHeight_Button, Pixels(Value)); }
void TNv_Button_V1::SetColor_BorderTL(gui::TColor Value) { Store(FColor_BorderTL, Value); }
void TNv_Button_V1::SetColor_BorderBR(gui::TColor Value) { Store(FColor_BorderBR, Value); }
void TNv_Button_V1::SetColor_Ground(gui::TColor Value) { Store(FColor_Ground, Value); }
void TNv_Button_V1::SetColor_Button_On(gui::TColor Value) { Store(FColor_Button_On, Value); }
void TNv_Button_V1::SetColor_Button_Off(gui::TColor Value) { Store(FColor_Button_Off, Value); }
void TNv_Button_V1::SetColor_MOver(gui::TColor Value) { Store(FColor_MOver, Value); }
void TNv_Button_V1::SetRounded(bool Value) { Store(FRounded, Value); }
void TNv_Button_V1::SetNbPixRounded(int32_t Value) { Store(FNbPixRounded, Pixels(Value)); }
// Goes through Store only, so OnChange_State does not fire; a handler can therefore set the state
// back without calling itself again.
void TNv_Button_V1::SetStatus(TBtn_State Value) { Store(FStatus, Value); }
void TNv_Button_V1::SetCaption_Pos(TCaption_Pos Value) { Store_Size(FCaption_Pos, Value); }
// The bitmap is placed in Paint and does not enter the bounds, so its offsets, names and size need
// only a repaint.
void TNv_Button_V1::SetImage_Xofs(int32_t Value) { Store(FImage_Xofs, Pixels(Value)); }
void TNv_Button_V1::SetImage_Yofs(int32_t Value) { Store(FImage_Yofs, Pixels(Value)); }
void TNv_Button_V1::SetCaption(const std::string& Value) { Store_Size(FCaption, Value); }
void TNv_Button_V1::SetCaption_Font(const gui::Font& Value) { Store_Size(FCaption_Font, Value); }
void TNv_Button_V1::SetCaption_Height(int32_t Value) { Store_Size(FCaption_Height, Pixels(Value)); }
void TNv_Button_V1::SetCaption_Color(gui::TColor Value) { Store(FCaption_Color, Value); }
// Unlike the vertical offset below, this one can change the bounds: Layout adds a positive value
// to the width for T_right.
void TNv_Button_V1::SetCaption_Xofs(int32_t Value) { Store_Size(FCaption_Xofs, Pixels(Value)); }
void TNv_Button_V1::SetCaption_Yofs(int32_t Value) { Store(FCaption_Yofs, Pixels(Value)); }
void TNv_Button_V1::SetImage_Name_On(const std::string& Value) { Store(FImage_Name_On, Value); }
void TNv_Button_V1::SetImage_Name_Off(const std::string& Value) { Store(FImage_Name_Off, Value); }
void TNv_Button_V1::SetImage_Size(int32_t Value) { Store(FImage_Size, Pixels(Value)); }

// Overwrites Width_Button and Caption_Xofs from the present caption, font and bitmap settings, so
// call it after those are set, and again when they change. With a 16-pixel bitmap on the left, no
// image offset and a 50-pixel text, Before is 4 + 0 + 16 + 4 = 24, the width 24 + 50 + 10 = 84 and
// the offset 24 - 17 = 7. Layout then puts the text at 17 + 7 = 24.
void TNv_Button_V1::Fit_Face_To_Caption() {
  constexpr int Spare = 10;
  gui::Canvas& C = Canvas();
  // The font has to be on the canvas before Text_Width, or the text would be measured in whatever
  // font was used last.
  C.Font = FCaption_Font;
  C.Font.Height = FCaption_Height;
  const int Text = C.Text_Width(FCaption);
  const bool Bitmap_Left = FImage_Visible && FImage_Position == On_Left;
  const int Before = Bitmap_Left ? FMarge + FImage_Xofs + FImage_Size + FMarge : Spare;
  const int Width = Before + Text + Spare;
  // The caption is centred on the face, then moved by its offset.
  FCaption_Xofs = Before - (Width - Text) / 2;
  // The fields are written directly so that Layout runs once, with both new values in place.
  FWidth_Button = Width;
  Layout();
  Invalidate();
}
void TNv_Button_V1::SetImage_Visible(bool Value) { Store(FImage_Visible, Value); }
void TNv_Button_V1::SetImage_Position(TImage_Position Value) { Store(FImage_Position, Value); }
void TNv_Button_V1::SetAllow_MC_Change(bool Value) { Store(FAllow_MC_Change, Value); }
void TNv_Button_V1::SetAllow_MO_Change(bool Value) { Store(FAllow_MO_Change, Value); }
void TNv_Button_V1::SetDisabled(bool Value) { Store(FDisabled, Value); }

// Only notifies; the flip of Status happens in Mouse_Down before this is called.
void TNv_Button_V1::Change_State() {
  if (OnChange_State) OnChange_State(this);
}

// The mouse-over colour wins over the state's colour, so On and Off then differ only in border and
// bitmap.
gui::TColor TNv_Button_V1::Face_Color() const {
  if (FAllow_MO_Change && FMouse_Over_Btn) return FColor_MOver;
  return FStatus == Btn_Off ? FColor_Button_Off : FColor_Button_On;
}

// The button sizes itself to its face and caption, when one of them changes
// and at every paint; a size set from outside lasts until then.
void TNv_Button_V1::Layout() {
  gui::Canvas& C = Canvas();
  C.Font = FCaption_Font;
  C.Font.Height = FCaption_Height;
  C.Font.Color = FCaption_Color;
  // The height is negative by default (-11), so subtracting h below adds the height of the text.
  const int h = C.Font.Height;
  int W = FWidth_Button;
  int H = FHeight_Button;
  Ixb = 0;
  Iyb = 0;
  // Without a caption the bounds are the face alone at (0, 0). The caption fields keep their old
  // values, which Paint does not read in that case.
  if (!FCaption.empty()) {
    Lg_Caption = C.Text_Width(FCaption);
    const int Centered_X = (FWidth_Button - Lg_Caption) / 2 + FCaption_Xofs;
    const int Beside_Y = (h + FHeight_Button) / 2 + FCaption_Yofs;
    switch (FCaption_Pos) {
      // The caption takes the left edge and pushes the face right: a 30-pixel text beside a
      // 60-pixel face gives a width of 94 and a face starting at 34.
      case T_Left:
        W = FWidth_Button + FMarge + Lg_Caption;
        Ixb = Lg_Caption + FMarge;
        X_Caption = FCaption_Xofs;
        Y_Caption = Beside_Y;
        break;
      // With a 60-pixel face, a 30-pixel text and an offset of 5, the width is 99 and the text
      // runs from 69 to 99. A negative offset moves the text but leaves the width.
      case T_right:
        // The caption's offset moves it right: the button widens with it.
        W = FWidth_Button + FMarge + Lg_Caption + std::max(FCaption_Xofs, 0);
        X_Caption = FWidth_Button + FMarge + FCaption_Xofs;
        Y_Caption = Beside_Y;
        break;
      // With the defaults the height is 20 + 4 + 11 = 35 and the face starts at 15, below the text
      // and the gap.
      case T_Top:
        H = FHeight_Button + FMarge - h;
        Iyb = FMarge - h;
        X_Caption = Centered_X;
        Y_Caption = FCaption_Yofs;
        break;
      case T_Bottom:
        H = FHeight_Button + FMarge - h;
        X_Caption = Centered_X;
        Y_Caption = FHeight_Button + FMarge + FCaption_Yofs;
        break;
      case T_Inside:
        X_Caption = Centered_X;
        Y_Caption = Beside_Y;
        break;
    }
  }
  // The position is kept and only the size changes; negative sizes are cut to 0.
  Set_Bounds(Left(), Top(), std::max(W, 0), std::max(H, 0));
}

void TNv_Button_V1::Paint() {
  gui::Canvas& C = Canvas();
  const int W = Width();
  const int H = Height();
  C.Pen.Mode = gui::Pen_Mode::Copy;
  C.Pen.Style = gui::Pen_Style::Solid;
  C.Pen.Width = 1;
  C.Brush.Style = gui::Brush_Style::Solid;
  C.Brush.Color = FColor_Ground;
  // The whole control is cleared first, since the face covers only part of it when the caption
  // stands outside.
  C.Fill_Rect({0, 0, W, H});

  const gui::TColor Face = Face_Color();
  C.Brush.Color = Face;
  const gui::Rect Face_Rect{Ixb, Iyb, Ixb + FWidth_Button, Iyb + FHeight_Button};
  if (FRounded) {
    Nv_Panel_V1::Fill_Rounded_Rect(C, Face_Rect, FNbPixRounded, FColor_Ground);
  } else {
    C.Fill_Rect(Face_Rect);
  }

  // Raised when Off, sunk when On.
  const bool On = FStatus == Btn_On;
  // One path in two pens: up the left side and along the top, then down the right side and back
  // along the bottom. Swapping the two colours turns raised into sunk. It follows the control's
  // bounds, not Face_Rect, so an outside caption lies within it. When rounded, the top-left corner
  // is cut diagonally, with 5 from (0, 5) to (5, 0).
  C.Pen.Color = On ? FColor_BorderBR : FColor_BorderTL;
  C.Move_To(0, H - 1);
  if (FRounded) {
    C.Line_To(0, FNbPixRounded);
    C.Line_To(FNbPixRounded, 0);
  } else {
    C.Line_To(0, 0);
  }
  C.Line_To(W - 1, 0);
  C.Pen.Color = On ? FColor_BorderTL : FColor_BorderBR;
  C.Line_To(W - 1, H - 1);
  C.Line_To(0, H - 1);

  if (FImage_Visible) {
    // A 16-pixel bitmap centred on a 60-pixel face starts 22 pixels in. The 4 used for On_Left
    // equals FMarge, which Fit_Face_To_Caption counts on when it reserves room before the text.
    const int X = (FImage_Position == On_Center ? Ixb + (FWidth_Button - FImage_Size) / 2 : Ixb + 4) + FImage_Xofs;
    const int Y = Iyb + (FHeight_Button - FImage_Size) / 2 + FImage_Yofs;
    C.Draw_Bitmap(X, Y, On ? FImage_Name_On : FImage_Name_Off, gui::clWhite);
  }

  if (!FCaption.empty()) {
    // The brush takes the colour lying behind the text: the face for an inside caption, the ground
    // for the others.
    C.Brush.Color = FCaption_Pos == T_Inside ? Face : FColor_Ground;
    C.Font.Color = FDisabled ? Disabled_Caption_Color : FCaption_Color;
    C.Text_Out(X_Caption, Y_Caption, FCaption);
    // Puts the normal colour back, so the grey of a disabled button does not stay on the canvas.
    C.Font.Color = FCaption_Color;
  }
}

// The button acts on the press; the second press of a double click is not
// a press of its own, so a double click toggles once.
void TNv_Button_V1::Mouse_Down(gui::Mouse_Button Button, gui::Shift_State Shift, int, int) {
  if (Button != gui::Mouse_Button::Left || (Shift & gui::Ss_Double) != 0 || FDisabled) return;
  // The state flips before the event fires, so the handler reads the new Status and can set
  // Btn_Off itself to act as a command button.
  FStatus = FStatus == Btn_Off ? Btn_On : Btn_Off;
  Invalidate();
  Change_State();
}

// Catches a button enabled while the pointer was already over it: Mouse_Enter did nothing while
// disabled, so the first move makes up for it. The flag then stops further calls.
void TNv_Button_V1::Mouse_Move(gui::Shift_State, int, int) {
  if (FDisabled || FMouse_Over_Btn) return;
  Mouse_Enter();
}

void TNv_Button_V1::Mouse_Enter() {
  if (FDisabled) return;
  FMouse_Over_Btn = true;
  if (FAllow_MC_Change) Set_Cursor(gui::Cursor_Shape::Hand);
  if (OnMouseEnter) OnMouseEnter(this);
  Invalidate();
}

void TNv_Button_V1::Mouse_Leave() {
  if (FDisabled) return;
  FMouse_Over_Btn = false;
  // Reset without looking at Allow_MC_Change, so a hand pointer set earlier goes away even if the
  // property was switched off meanwhile.
  Set_Cursor(gui::Cursor_Shape::Default);
  if (OnMouseLeave) OnMouseLeave(this);
  Invalidate();
}
