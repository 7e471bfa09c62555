/*
 * Implements a bounded numeric entry: an edit field, its caption, and the temporary scale opened
 * by pressing an icon. Typing, arrow keys and pot drags pass their result through CheckValue into
 * FBtn_Value, refresh FBtn_IntValue and the field's text, and end in NewValue, which tells the
 * program. Setters called from code keep the same limits but raise no event. Layout computes the
 * positions that Paint, the icon hit test and Open_Pot share, so it has to run before them. During
 * a drag button and pot point at each other, and whichever goes first gives back the pointer clip
 * and cuts the link.
 */
#include "widgets/Nv_Value_Button_V2.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/Pointer.h"
#include "platform/gui/Window_Loader.h"
#include "platform/os/Locale.h"
#include "platform/os/Numeric.h"

using Nv_Panel_V1::Pixels;
using Nv_Value_Button_V2::Disabled_Color;

namespace {

// The constant exists so that its initializer runs at program start and registers the class under
// this name.
const bool Registered = [] {
  gui::Register_Class("TNv_Value_Button_V1", [](gui::Control* Parent) { return new TNv_Value_Button_V1(Parent); });
  return true;
}();

// Converts the field's pixel height to a font size in points, 72 to the inch.
constexpr int Pixels_Per_Inch = 96;
constexpr gui::TColor Knob_Color = 0x0000FF;
constexpr std::uint16_t Vk_Return = 13;
constexpr std::uint16_t Vk_Up = 38;
constexpr std::uint16_t Vk_Down = 40;
// Decimals kept by the coarse pot's rounding; beyond, a double has no more.
constexpr int32_t Max_Ndigit = 15;

int32_t Rounded_Int(double v) { return os::Round<int32_t>(v); }

}  // namespace

// Dividing by 4 instead of 3 darkens as well as greys: white gives 765 / 4 = 191, so 0xBFBFBF, and
// pure red gives 63, so 0x3F3F3F. The result is at most 191, so the three shifted copies cannot
// run into each other.
gui::TColor Nv_Value_Button_V2::Disabled_Color(gui::TColor c) {
  c = gui::Resolve_Color(c);
  const int32_t Grey = ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) / 4;
  return Grey | (Grey << 8) | (Grey << 16);
}

// ---------------------------------------------------------------- TNv_Edit

TNv_Edit::TNv_Edit(gui::Control* Owner) : gui::Edit(Owner) {
  Set_Context_Menu(false);
  Publish("Disabled", [this](const gui::Value& V) { SetDisabled(V.As_Bool()); });
  Publish_Event("OnRightClick", &OnRightClick);
}

void TNv_Edit::Key_Press(char32_t& Key) {
  // The cast through unsigned char keeps a separator above 127 from being sign-extended into a
  // huge char32_t that no key would match.
  const char32_t Sep = static_cast<unsigned char>(os::Decimal_Separator());
  // Characters are judged one at a time, so a malformed text such as "1e+-" gets through here;
  // Commit_Text deals with it when the text is read.
  const bool Admitted = (Key >= U'0' && Key <= U'9') || Key == U'+' || Key == U'-' || Key == U'E' || Key == U'e' ||
                        Key == Sep || Key == U'\b' || Key == U'\r';
  if (FDisabled || !Admitted) {
    Key = 0;
    return;
  }
  gui::Edit::Key_Press(Key);
}

void TNv_Edit::Mouse_Up(gui::Mouse_Button Button, gui::Shift_State Shift, int X, int Y) {
  gui::Edit::Mouse_Up(Button, Shift, X, Y);
  if (Button == gui::Mouse_Button::Right && OnRightClick) OnRightClick(this);
}

// ---------------------------------------------------------------- TNv_Value_Pot_V1

TNv_Value_Pot_V1::TNv_Value_Pot_V1(gui::Control* Owner) : TNv_Panel_V1(Owner) {
  SetIcon_Visible(false);
  SetSizeable(false);
  SetMovable(false);
  Publish("Mode", [this](const gui::Value& V) { SetMode(V.As_Int()); });
  Publish("Pot_Value", [this](const gui::Value& V) { SetPot_Value(V.As_Int()); });
}

TNv_Value_Pot_V1::~TNv_Value_Pot_V1() {
  // Destroyed with its parent in the middle of a drag: the drag ends.
  if (Button == nullptr) return;
  // Restore_Clip needs the button, so it runs before the link is cut. Clearing FPot then keeps the
  // button's next mouse event from using a deleted pot. Close_Pot clears Button before its delete,
  // so a normal close returns above and does not restore the clip twice.
  Button->Restore_Clip();
  Button->FPot = nullptr;
}

void TNv_Value_Pot_V1::SetMode(int32_t Value) {
  if (FMode == Value) return;
  FMode = Value;
  Invalidate();
}

void TNv_Value_Pot_V1::SetPot_Value(int32_t Value) {
  if (FPot_Value == Value) return;
  FPot_Value = Pixels(Value);
  Invalidate();
}

// The rectangle follows FPot_Value and the geometry of the last paint. With a width of 24, FOrg_X
// is 12 and Marge_Pot 3, so it spans x 5 to 20 and three pixels above and below the value.
gui::Rect TNv_Value_Pot_V1::Knob_Rect() const {
  const int W = Width();
  return {FOrg_X - 2 * W / 6 + 1, FPot_Value - Marge_Pot, FOrg_X + 2 * W / 6, FPot_Value + Marge_Pot};
}

// The axis runs Marge_Pot past both ends of the scale, so a knob at either limit still lies wholly
// on it.
void TNv_Value_Pot_V1::Paint_Axis() {
  gui::Canvas& C = Canvas();
  const int Quarter = Width() / 4;
  const int Bottom = FOrg_Y + Marge_Pot;
  const int Top = FOrg_Y - FScale_Length - Marge_Pot;
  C.Pen.Mode = gui::Pen_Mode::Copy;
  C.Pen.Style = gui::Pen_Style::Solid;
  C.Pen.Width = 1;
  C.Pen.Color = gui::clBlack;
  C.Move_To(FOrg_X, Bottom);
  C.Line_To(FOrg_X, Top);
  C.Move_To(FOrg_X - Quarter, Bottom);
  C.Line_To(FOrg_X + Quarter, Bottom);
  C.Move_To(FOrg_X - Quarter, Top - 1);
  C.Line_To(FOrg_X + Quarter, Top - 1);
}

void TNv_Value_Pot_V1::Paint() {
  TNv_Panel_V1::Paint();
  const int W = Width();
  // The scale's geometry is derived from the size here and nowhere else, so it is zero until the
  // first paint. A pot 24 wide and 100 high gets Marge_Pot 3, FOrg_Y 94 and FScale_Length 88: the
  // knob's centre travels from y 94 up to y 6.
  Marge_Pot = W / 8;
  FOrg_X = W / 2;
  FOrg_Y = Height() - 2 * Marge_Pot;
  FScale_Length = FOrg_Y - 2 * Marge_Pot;
  Paint_Axis();
  Canvas().Brush.Color = Knob_Color;
  Canvas().Fill_Rect(Knob_Rect());
}

// Draws straight on the canvas instead of invalidating the pot, so the knob follows the pointer
// without a full repaint.
void TNv_Value_Pot_V1::Move(int32_t Y) {
  gui::Canvas& C = Canvas();
  C.Brush.Style = gui::Brush_Style::Solid;
  C.Brush.Color = FColor_Panel_Off;
  // The old knob must be erased before FPot_Value changes, because Knob_Rect is computed from it.
  // The erasure also wipes a piece of the axis, which is why the axis is redrawn before the new
  // knob goes on top.
  C.Fill_Rect(Knob_Rect());
  Paint_Axis();
  FPot_Value = Pixels(Y);
  C.Brush.Color = Knob_Color;
  C.Fill_Rect(Knob_Rect());
}

// ---------------------------------------------------------------- TNv_Value_Button_V1

TNv_Value_Button_V1::TNv_Value_Button_V1(gui::Control* Owner) : TNv_Panel_V1(Owner) {
  SetColor_Cadre(0xFFFFFF);
  SetCadre_Visible(true);
  SetCadre_Width(1);
  FCaption_Font = Font();
  // The field is created with this button as its owner and is not deleted by this class. It has to
  // exist before Layout runs, since Layout sizes it and reads its height.
  FNum = new TNv_Edit(this);
  FNum->Set_Border(false);
  FNum->Set_Parent_Font(false);
  FNum->OnKeyDown = [this](gui::Control*, std::uint16_t& Key, gui::Shift_State Shift) { Num_Key_Pressed(Key, Shift); };
  FNum->OnChange = [this](gui::Control*) { FTextValue = FNum->Text(); };
  FNum->OnExit = [this](gui::Control*) { Leave_Edit(); };
  Publish_Properties();
  Layout();
}

TNv_Value_Button_V1::~TNv_Value_Button_V1() {
  // Its parent owns the pot; it is only hidden here, and the drag ends.
  if (FPot != nullptr) {
    // The saved clip lives in this object, so it is given back now. Clearing the pot's Button
    // afterwards keeps the pot's own destructor from calling into a button that no longer exists.
    Restore_Clip();
    FPot->Button = nullptr;
    FPot->Hide();
  }
}

void TNv_Value_Button_V1::Publish_Properties() {
  auto Integer = [this](const char* Name, void (TNv_Value_Button_V1::*Set)(int32_t)) {
    // Set is captured by value because the helper's parameter is gone by the time the property is
    // applied.
    Publish(Name, [this, Set](const gui::Value& V) { (this->*Set)(V.As_Int()); });
  };
  auto Color = [this](const char* Name, void (TNv_Value_Button_V1::*Set)(gui::TColor)) {
    Publish(Name, [this, Set](const gui::Value& V) { (this->*Set)(gui::Color_Value(V)); });
  };
  // A description may give Value before the limits that admit it.
  auto Limit = [this](const char* Name, void (TNv_Value_Button_V1::*Set)(double)) {
    Publish(Name, [this, Set](const gui::Value& V) {
      (this->*Set)(V.As_Double());
      // With the default Max of 100, a described Value of 1480 is first cut to 100; when Max 1500
      // follows, the remembered 1480 is applied again and now fits. Calling SetBtn_Max directly
      // does not do this.
      if (FValue_Described) SetBtn_Value(FDescribed_Value);
    });
  };
  Publish_Event("OnNewValue", &OnNewValue);
  Integer("Width_Edit_Zone", &TNv_Value_Button_V1::SetWidth_Edit_Zone);
  Integer("Height_Edit_Zone", &TNv_Value_Button_V1::SetHeight_Edit_Zone);
  Integer("Pot_Height_Ratio", &TNv_Value_Button_V1::SetPot_Height_Ratio);
  Integer("Fine_And_Corse", &TNv_Value_Button_V1::SetFine_And_Corse);
  Publish("Value", [this](const gui::Value& V) {
    FDescribed_Value = V.As_Double();
    FValue_Described = true;
    SetBtn_Value(FDescribed_Value);
  });
  Limit("Max", &TNv_Value_Button_V1::SetBtn_Max);
  Limit("Min", &TNv_Value_Button_V1::SetBtn_Min);
  Integer("Zoom_Factor", &TNv_Value_Button_V1::SetZoom_Factor);
  Publish("FloatFormat", [this](const gui::Value& V) {
    SetFloatFormat(static_cast<TFloat_Format>(gui::Enum_Value(V, {"ffGeneral", "ffExponent", "ffFixed"})));
  });
  Integer("Precision", &TNv_Value_Button_V1::SetPrecision);
  Integer("Ndigit", &TNv_Value_Button_V1::SetNdigit);
  Publish("Increment", [this](const gui::Value& V) { SetIncrement(V.As_Double()); });
  Publish("Caption_Pos", [this](const gui::Value& V) {
    // The result is cast straight to the enum, so the names must keep the order of TCaption_Pos,
    // from T_Left = 0 to T_Bottom = 3.
    SetCaption_Pos(static_cast<TCaption_Pos>(gui::Enum_Value(V, {"T_Left", "T_right", "T_Top", "T_Bottom"})));
  });
  Integer("Caption_Height", &TNv_Value_Button_V1::SetCaption_Height);
  Color("Caption_Color", &TNv_Value_Button_V1::SetCaption_Color);
  Color("Edit_Color", &TNv_Value_Button_V1::SetEdit_Color);
  Integer("Marge", &TNv_Value_Button_V1::SetMarge);
  Publish("Disabled", [this](const gui::Value& V) { SetDisabled(V.As_Bool()); });
}

// For properties that leave the size alone: an unchanged value costs no repaint.
template <class T>
void TNv_Value_Button_V1::Store(T& Field, const T& Value) {
  if (Field == Value) return;
  Field = Value;
  Invalidate();
}

// A property that changes the button's size lays it out at once: the
// refresh places other controls below it before it is ever drawn.
template <class T>
void TNv_Value_Button_V1::Store_Size(T& Field, const T& Value) {
  if (Field == Value) return;
  Field = Value;
  Layout();
  Invalidate();
}

void TNv_Value_Button_V1::Caption_Changed() { Layout(); }

// Callers of Store_Size adjust the value first, so the comparison sees what would really be
// stored: 0 becomes 1 here, and setting 0 twice lays out once at most.
void TNv_Value_Button_V1::SetWidth_Edit_Zone(int32_t Value) { Store_Size(FWidth_Edit_Zone, std::max(Pixels(Value), 1)); }
void TNv_Value_Button_V1::SetHeight_Edit_Zone(int32_t Value) { Store_Size(FHeight_Edit_Zone, std::max(Pixels(Value), 1)); }
// A pot is at least one edit high, so that its scale has a length.
void TNv_Value_Button_V1::SetPot_Height_Ratio(int32_t Value) { Store(FPot_Height_Ratio, std::clamp(Value, 1, 100)); }
void TNv_Value_Button_V1::SetFine_And_Corse(int32_t Value) { Store(FFine_And_Corse, Value); }
// Stored as given; Open_Pot treats a factor below 1 as 1.
void TNv_Value_Button_V1::SetZoom_Factor(int32_t Value) { Store(FZoom_Factor, Value); }
void TNv_Value_Button_V1::SetFloatFormat(TFloat_Format Value) {
  Store(FFloatFormat, Value);
  // The text is renewed together with the format because Leave_Edit compares the two: a text left
  // in the old format would look like something the user had typed and would be committed. The
  // same holds for Precision and Ndigit.
  Show_Num_Value();
}
void TNv_Value_Button_V1::SetPrecision(int32_t Value) {
  Store(FPrecision, Value);
  Show_Num_Value();
}
void TNv_Value_Button_V1::SetNdigit(int32_t Value) {
  Store(FNdigit, Value);
  Show_Num_Value();
}
void TNv_Value_Button_V1::SetIncrement(double Value) { Store(FIncrement, Value); }
void TNv_Value_Button_V1::SetCaption_Pos(TCaption_Pos Value) { Store_Size(FCaption_Pos, Value); }
void TNv_Value_Button_V1::SetCaption_Height(int32_t Value) { Store_Size(FCaption_Height, Pixels(Value)); }
void TNv_Value_Button_V1::SetCaption_Color(gui::TColor Value) { Store(FCaption_Color, Value); }
void TNv_Value_Button_V1::SetEdit_Color(gui::TColor Value) { Store(FEdit_Color, Value); }
void TNv_Value_Button_V1::SetMarge(int32_t Value) { Store_Size(FMarge, Pixels(Value)); }

// Value, rounded value and text change together here. The range is the caller's business: pass a
// limit or the result of CheckValue.
void TNv_Value_Button_V1::Take_Value(double x) {
  FBtn_Value = x;
  FBtn_IntValue = Rounded_Int(FBtn_Value);
  Show_Num_Value();
}

void TNv_Value_Button_V1::SetBtn_Value(double Value) {
  // The raw argument is compared, so a value beyond a limit goes on to be clamped again, while
  // setting the present value leaves the field's text untouched.
  if (Value == FBtn_Value) return;
  Take_Value(CheckValue(Value));
  Invalidate();
}

// A limit that is not a number is ignored: it would let any value through.
void TNv_Value_Button_V1::SetBtn_Max(double Value) {
  if (Value == FBtn_Max || std::isnan(Value)) return;
  FBtn_Max = Value;
  // Only a value beyond the new limit moves; the text then follows at once, before the repaint.
  if (FBtn_Value > FBtn_Max) {
    Take_Value(FBtn_Max);
  }
  Invalidate();
}

void TNv_Value_Button_V1::SetBtn_Min(double Value) {
  if (Value == FBtn_Min || std::isnan(Value)) return;
  FBtn_Min = Value;
  if (FBtn_Value < FBtn_Min) {
    Take_Value(FBtn_Min);
  }
  Invalidate();
}

void TNv_Value_Button_V1::SetDisabled(bool Value) {
  if (FDisabled == Value) return;
  FDisabled = Value;
  FNum->SetDisabled(Value);
  // Layout is where the caption's font takes its normal or greyed colour, so a repaint alone would
  // not be enough.
  Layout();
  Invalidate();
}

double TNv_Value_Button_V1::CheckValue(double x) const {
  // The negated test is deliberate: comparisons with NaN are false, so x < FBtn_Min would let NaN
  // through, while this form turns it into Min. Max is tested last and therefore wins should Min
  // lie above it.
  if (!(x >= FBtn_Min)) x = FBtn_Min;
  if (x > FBtn_Max) x = FBtn_Max;
  return x;
}

void TNv_Value_Button_V1::Show_Num_Value() {
  const std::string Text = Nv_Format::Float_To_Str(FBtn_Value, FFloatFormat, FPrecision, FNdigit);
  // Paint calls this too, so a text that is already right is not set again.
  if (FNum->Text() != Text) FNum->Set_Text(Text);
  FTextValue = Text;
}

// Reads the field without raising the event; the caller does that when the result is true. With
// Max 1500 a typed 2000 becomes 1500 and is shown as such, while unreadable text leaves the value
// as it was.
bool TNv_Value_Button_V1::Commit_Text() {
  double x = 0;
  const bool Read = Nv_Format::Str_To_Float(FNum->Text(), x);
  if (Read) {
    FBtn_Value = CheckValue(x);
    FBtn_IntValue = Rounded_Int(FBtn_Value);
  }
  Show_Num_Value();
  return Read;
}

// The user left the field (a click elsewhere, a button pressed) with a
// value typed and not entered: it is committed as Enter commits it, so the
// value shown is the value in force. A field that goes with its panel
// commits nothing: the panel has already applied what it keeps.
void TNv_Value_Button_V1::Leave_Edit() {
  if (FDisabled || !Showing()) return;
  // Texts are compared, not numbers, because the shown text may be rounded. A value of 1.26 shown
  // with one decimal reads 1.3; comparing numbers would commit 1.3 although nothing was typed.
  if (FNum->Text() == Nv_Format::Float_To_Str(FBtn_Value, FFloatFormat, FPrecision, FNdigit)) return;
  if (Commit_Text()) NewValue();
}

void TNv_Value_Button_V1::NewValue() {
  if (!OnNewValue) return;
  FBtn_IntValue = Rounded_Int(FBtn_Value);
  // The handler can run arbitrary code, including setters of this button, so the callers here
  // finish their own changes first and make this their last step.
  OnNewValue(this);
}

gui::TColor TNv_Value_Button_V1::Shown(gui::TColor c) const { return FDisabled ? Disabled_Color(c) : c; }

void TNv_Value_Button_V1::Layout() {
  const int M = FMarge;
  const int W = FWidth_Edit_Zone;
  const int H = FHeight_Edit_Zone;
  // The field is sized at its old place first, because its actual height h drives the font and the
  // positions below; its final place is known only after the caption is measured.
  FNum->Set_Bounds(FNum->Left(), FNum->Top(), W, H);
  const int h = FNum->Height();
  // A character height of h - 5 pixels.
  gui::Font Edit_Font = FNum->Font();
  // For h = 20 this is (1440 - 360) / 96 = 11.25, so 11 points. The lower bound keeps the size
  // positive for very low fields.
  Edit_Font.Set_Size(std::max(1, os::Round<int>((h * 72.0 - 360.0) / Pixels_Per_Inch)));
  if (!(Edit_Font == FNum->Font())) FNum->Set_Font(Edit_Font);

  Icon_Width = H + M;
  Icon_Pot_SizeX = (H + M) * 2 / 3;
  Icon_Pot_SizeY = h / 4;

  gui::Canvas& C = Canvas();
  // The caption is measured in this font, and Paint draws it with the same canvas font without
  // setting one itself.
  C.Font = FCaption_Font;
  C.Font.Height = FCaption_Height;
  C.Font.Color = Shown(FCaption_Color);
  Lg_Caption = FCaption.empty() ? 0 : C.Text_Width(FCaption);
  const int L = Lg_Caption;

  const int Icons = FFine_And_Corse == 1 ? Icon_Width : FFine_And_Corse == 2 ? 2 * Icon_Width : 0;
  // Icon slots take the place of the right margin. With Marge 4, an edit of 60 by 20 and both
  // icons, a slot is 24 wide and the button 8 + 60 + 48 = 116.
  const int Plain_Width = Icons == 0 ? 4 * M + W : 2 * M + W + Icons;
  int Control_W = Plain_Width;
  int Control_H = 4 * M + H;
  int Edit_L = 2 * M;
  int Edit_T = 2 * M;
  if (!FCaption.empty()) {
    // L is the measured caption width, so a longer caption widens the button when it stands at the
    // side.
    const int Beside_W = (Icons == 0 ? 7 * M : 4 * M + Icons) + W + L;
    switch (FCaption_Pos) {
      case Nv_Value_Button_V2::T_Left:
        Control_W = Beside_W;
        Edit_L = 5 * M + L;
        X_Caption = M;
        // With a negative FCaption_Height the sum centres the caption on the edit: Edit_T 8, h 20
        // and height -30 give y 3, and both middles fall on y 18.
        Y_Caption = Edit_T + (h + FCaption_Height) / 2;
        break;
      case Nv_Value_Button_V2::T_right:
        Control_W = Beside_W;
        X_Caption = Control_W - M - L;
        Y_Caption = Edit_T + (h + FCaption_Height) / 2;
        break;
      case Nv_Value_Button_V2::T_Top:
        // Subtracting a negative FCaption_Height adds room: with the default -30, Marge 4 and H
        // 20, the button is 20 + 24 + 30 = 74 high and the edit starts at 16 + 30 = 46.
        Control_H = H + 6 * M - FCaption_Height;
        Edit_T = 4 * M - FCaption_Height;
        X_Caption = (Control_W - L) / 2;
        Y_Caption = M;
        break;
      case Nv_Value_Button_V2::T_Bottom:
        Control_H = H + 6 * M - FCaption_Height;
        X_Caption = (Control_W - L) / 2;
        Y_Caption = Edit_T + h + 3 * M;
        break;
    }
  }
  FNum->Set_Bounds(Edit_L, Edit_T, W, H);
  X1_Pf = Edit_L - 2 * M;
  Y1_Pf = Edit_T - 2 * M;
  X2_Pf = Edit_L + W + (Icons == 0 ? 2 * M : Icons);
  Y2_Pf = Edit_T + h + 2 * M;
  // Centres the coarse knob in the first slot right of the edit. Open_Pot places the pot on that
  // same slot, so its axis appears where the icon's axis stood.
  Ix_Pot = Edit_L + FNum->Width() + Icon_Width / 2 - Icon_Pot_SizeX / 2;
  Iy_Pot = Edit_T + (h - Icon_Pot_SizeY) / 2;
  Set_Bounds(Left(), Top(), std::max(Control_W, 0), std::max(Control_H, 0));
}

void TNv_Value_Button_V1::Paint() {
  gui::Canvas& C = Canvas();
  C.Pen.Mode = gui::Pen_Mode::Copy;
  C.Pen.Style = gui::Pen_Style::Solid;
  C.Pen.Width = 1;
  C.Brush.Style = gui::Brush_Style::Solid;
  // While the panel is being moved nothing is drawn and the field is hidden; the press that ends
  // the move in Mouse_Down shows it again.
  if (FForce_Panel_Move) {
    FNum->Hide();
    return;
  }
  const int W = Width();
  const int H = Height();
  // Without a caption the inner rectangle covers the button, so the ground needs filling only when
  // there is one.
  if (!FCaption.empty()) {
    C.Brush.Color = FColor_Ground;
    C.Fill_Rect({0, 0, W, H});
    C.Text_Out(X_Caption, Y_Caption, FCaption);
  }
  C.Brush.Color = FColor_Panel_Off;
  C.Fill_Rect({X1_Pf, Y1_Pf, X2_Pf, Y2_Pf});
  if (!FCadre_Visible) {
    C.Pen.Color = FColor_BorderTL;
    C.Move_To(X1_Pf, Y2_Pf - 1);
    C.Line_To(X1_Pf, Y1_Pf);
    C.Line_To(X2_Pf - 1, Y1_Pf);
    C.Pen.Color = FColor_BorderBR;
    C.Line_To(X2_Pf - 1, Y2_Pf - 1);
    C.Line_To(X1_Pf, Y2_Pf - 1);
  } else {
    C.Brush.Color = FColor_Cadre;
    // The frame's thickness is built from nested rectangles, each one pixel further in, around the
    // whole button rather than the inner rectangle.
    for (int i = 0; i < FCadre_Width; ++i) C.Frame_Rect({i, i, W - i, H - i});
  }

  const int Edit_L = FNum->Left();
  const int Edit_T = FNum->Top();
  C.Pen.Color = gui::clBlack;
  C.Move_To(Edit_L - 1, Edit_T + FNum->Height());
  C.Line_To(Edit_L - 1, Edit_T - 1);
  C.Line_To(Edit_L + FNum->Width() + 1, Edit_T - 1);

  FNum->Set_Color(Shown(FEdit_Color));
  if (FFine_And_Corse == 1 || FFine_And_Corse == 2) Paint_Icons();
  Show_Num_Value();
}

// Small pictures of the coarse and fine pots beside the edit.
void TNv_Value_Button_V1::Paint_Icons() {
  gui::Canvas& C = Canvas();
  const int h = FNum->Height();
  const int Edit_T = FNum->Top();
  C.Pen.Color = Shown(gui::clBlack);
  C.Brush.Color = Shown(Knob_Color);
  // Draws an axis of height S centred on the edit's middle: with h = 20 and S = 28 it reaches from
  // 4 above the edit to 4 below it.
  auto Axis = [&](int x, int S) {
    const int Bottom = Edit_T + (h + S) / 2;
    C.Move_To(x, Bottom);
    C.Line_To(x, Bottom - S);
    C.Move_To(x - 2, Bottom);
    C.Line_To(x + 3, Bottom);
    C.Move_To(x - 2, Bottom - S);
    C.Line_To(x + 3, Bottom - S);
  };
  const int S = h + 2 * FMarge;
  const int x = Ix_Pot + Icon_Pot_SizeX / 2;
  Axis(x, S);
  C.Rectangle(Ix_Pot, Iy_Pot, Ix_Pot + Icon_Pot_SizeX, Iy_Pot + Icon_Pot_SizeY);
  if (FFine_And_Corse != 2) return;
  // The fine icon stands one slot further right, with a shorter axis and a smaller knob to tell it
  // from the coarse one.
  const int x2 = x + Icon_Width;
  Axis(x2, 2 * S / 3);
  C.Rectangle(x2 - Icon_Pot_SizeX / 3, Iy_Pot + Icon_Pot_SizeY / 4, x2 + Icon_Pot_SizeX / 3,
              Iy_Pot + 3 * Icon_Pot_SizeY / 4);
}

gui::Point TNv_Value_Button_V1::Pot_Icon_Point(int32_t Mode) const {
  return {Ix_Pot + Icon_Pot_SizeX / 2 + (Mode == 2 ? Icon_Width : 0), Iy_Pot + Icon_Pot_SizeY / 2};
}

void TNv_Value_Button_V1::Num_Key_Pressed(std::uint16_t& Key, gui::Shift_State) {
  if (FDisabled) {
    // A zeroed key is not processed further by the field, and moving the focus to the button takes
    // the caret out of it.
    Key = 0;
    Set_Focus();
    Show_Num_Value();
    return;
  }
  if (Key == Vk_Return) {
    // Unreadable text ends here: the old value is shown again, the focus stays in the field and no
    // event is raised.
    if (!Commit_Text()) return;
    // Moving the focus can trigger Leave_Edit. Commit_Text has already made the text match the
    // value, so that call finds nothing to commit and the event is raised once, below.
    Set_Focus();
    NewValue();
  } else if (Key == Vk_Up || Key == Vk_Down) {
    const double Old = FBtn_Value;
    // The step starts from the value in force, not from text still being typed.
    FBtn_Value = CheckValue(FBtn_Value + (Key == Vk_Up ? FIncrement : -FIncrement));
    FBtn_IntValue = Rounded_Int(FBtn_Value);
    Key = 0;
    // At a limit the step changes nothing, so no event follows. With Max 1500 and Increment 50,
    // 1480 goes to 1500 and the next Up stops here.
    if (FBtn_Value == Old) return;
    Show_Num_Value();
    NewValue();
  }
}

void TNv_Value_Button_V1::Mouse_Down(gui::Mouse_Button Button, gui::Shift_State Shift, int X, int Y) {
  if (Button == gui::Mouse_Button::Right) {
    TNv_Panel_V1::Mouse_Down(Button, Shift, X, Y);
    return;
  }
  if (FForce_Panel_Move) {
    // The press ends the move at once.
    FForce_Panel_Move = false;
    FPanel_Action = 0;
    FNum->Show();
    Invalidate();
    return;
  }
  // Cursor_Pos comes from the last Mouse_Move, so the press relies on the hit test made there. The
  // check on FPot keeps a second pot from opening during a drag.
  if (FPot == nullptr && !FDisabled && (Cursor_Pos == 1 || Cursor_Pos == 2)) Open_Pot(Cursor_Pos);
}

void TNv_Value_Button_V1::Mouse_Move(gui::Shift_State Shift, int X, int Y) {
  if (FPanel_Action != 0) {
    TNv_Panel_V1::Mouse_Move(Shift, X, Y);
    return;
  }
  if (FPot != nullptr) {
    // The button receives the mouse during the drag, so the position is carried through screen
    // coordinates into the pot's own.
    Drag_Pot(FPot->Screen_To_Client(Client_To_Screen({X, Y})).Y);
    return;
  }
  Cursor_Pos = 0;
  // Only X is tested, so the strip above and below an icon counts as well. With the default sizes
  // and both icons, a caption on top gives X 73 to 87 for the coarse one and 97 to 111 for the
  // fine one.
  if (X > FNum->Left() + FNum->Width()) {
    if (Ix_Pot < X && X < Ix_Pot + Icon_Pot_SizeX) {
      Cursor_Pos = 1;
    } else if (FFine_And_Corse == 2 && Ix_Pot + Icon_Width < X && X < Ix_Pot + Icon_Width + Icon_Pot_SizeX) {
      Cursor_Pos = 2;
    }
  }
  Set_Cursor(Cursor_Pos != 0 ? gui::Cursor_Shape::Hand : gui::Cursor_Shape::Arrow);
}

void TNv_Value_Button_V1::Mouse_Up(gui::Mouse_Button Button, gui::Shift_State Shift, int X, int Y) {
  // The release of whichever button ends the drag and is not passed on to the panel.
  if (FPot != nullptr) {
    Close_Pot();
    return;
  }
  TNv_Panel_V1::Mouse_Up(Button, Shift, X, Y);
}

void TNv_Value_Button_V1::Open_Pot(int32_t Mode) {
  // The pot becomes a child of the button's parent, so it can reach beyond the button's own
  // bounds.
  gui::Control* P = Parent();
  if (P == nullptr) return;
  const int h = FNum->Height();
  const int Parent_H = P->Client_Height();
  Y_Edit_Zone_Center = Top() + FNum->Top() + h / 2;
  const int Pot_H = std::min(Pixels(h * FPot_Height_Ratio), Parent_H);
  const int Half = Pot_H / 2;
  // Centres the pot on the edit but keeps it inside the parent. In a parent 300 high, a pot of 100
  // starts at 0 for a centre at 30 and at 200 for a centre at 280.
  const int Pot_T = Half >= Y_Edit_Zone_Center             ? 0
                    : Half < Parent_H - Y_Edit_Zone_Center ? Y_Edit_Zone_Center - Half
                                                           : Parent_H - Pot_H;
  const int Pot_L = Left() + FNum->Left() + FNum->Width() + (Mode == 2 ? Icon_Width : 0);

  FPot = new TNv_Value_Pot_V1(P);
  FPot->Button = this;
  FPot->SetMode(Mode);
  FPot->SetColor_Panel_Off(FColor_Panel_Off);
  FPot->Set_Bounds(Pot_L, Pot_T, Icon_Width, Pot_H);
  FPot->Bring_To_Front();
  FPot->Repaint();  // fixes the scale

  double Lo = FBtn_Min;
  double Hi = FBtn_Max;
  if (Mode == 2) {
    // f is half the fine window, which is shifted rather than shortened at a limit. For -100 to
    // 100 and Zoom_Factor 5, f is 20: a value of 90 would give 70 to 110, so the window becomes 60
    // to 100.
    const double f = (FBtn_Max - FBtn_Min) / (2.0 * std::max(FZoom_Factor, 1));
    Zoom_Min = std::max(FBtn_Value - f, FBtn_Min);
    Zoom_Max = Zoom_Min + 2 * f;
    if (Zoom_Max > FBtn_Max) {
      Zoom_Max = FBtn_Max;
      Zoom_Min = FBtn_Max - 2 * f;
    }
    Lo = Zoom_Min;
    Hi = Zoom_Max;
  }
  const int Org_X = FPot->Org_X();
  const int Org_Y = FPot->Org_Y();
  const int Length = FPot->Scale_Length();
  // An empty range puts the knob at the bottom instead of dividing by zero.
  const double Fraction = Hi > Lo ? std::clamp((FBtn_Value - Lo) / (Hi - Lo), 0.0, 1.0) : 0.0;
  // Screen y grows downwards, so larger values subtract more. For 1480 in 0 to 1500, with Org_Y 94
  // and a length of 88, the knob goes to 94 - 87 = 7.
  FPot->SetPot_Value(Org_Y - Rounded_Int(Length * Fraction));
  FPot->Repaint();

  // The pointer is put on the knob so that the first movement continues from the present value
  // instead of jumping.
  gui::Pointer::Set_Position(FPot->Client_To_Screen({Org_X, FPot->Pot_Value()}));
  // The clip in force is saved before Set_Clip replaces it; Restore_Clip depends on both fields.
  Org_Clipped = gui::Pointer::Clipped();
  Org_Clip_Rect = gui::Pointer::Clip();
  const gui::Point O = FPot->Client_To_Screen({0, 0});
  const int Half_W = FPot->Width() / 2;
  // The extra pixel at the bottom keeps Org_Y, the scale's minimum, reachable, since a clip
  // rectangle excludes its lower edge.
  Clip_Rect = {O.X + Org_X - Half_W, O.Y + Org_Y - Length, O.X + Org_X + Half_W, O.Y + Org_Y + 1};
  gui::Pointer::Set_Clip(Clip_Rect);
}

// Y is the pointer's y in the pot. The value follows it; no event fires
// before the release.
void TNv_Value_Button_V1::Drag_Pot(int Y) {
  const int Org_Y = FPot->Org_Y();
  const int Length = FPot->Scale_Length();
  // A pot too low to have a scale would otherwise lead to a division by zero.
  if (Length <= 0) return;
  // Where the pointer cannot be confined it may leave the scale.
  Y = std::clamp(Y, Org_Y - Length, Org_Y);
  double v = 0;
  if (FPot->Mode() == 1) {
    // With 0 to 1500 over 88 pixels, one pixel is worth about 17.05, which Ndigit 1 rounds to
    // 17.0. Rounding gives the coarse pot tidy values; the fine pot below keeps its full fraction.
    v = FBtn_Min + (Org_Y - Y) * (FBtn_Max - FBtn_Min) / Length;
    const double Scale = std::pow(10.0, std::clamp(FNdigit, 0, Max_Ndigit));
    // Beyond 2^53 a double holds no fraction to round away.
    if (std::fabs(v * Scale) < 9e15) v = static_cast<double>(os::Round<int64_t>(v * Scale)) / Scale;
  } else {
    v = Zoom_Min + (Org_Y - Y) * (Zoom_Max - Zoom_Min) / Length;
  }
  // Rounding can carry the value past a limit.
  Take_Value(CheckValue(v));
  // The knob goes to the pointer's position, not back to the place of the rounded value.
  FPot->Move(Y);
}

void TNv_Value_Button_V1::Restore_Clip() {
  if (Org_Clipped) {
    gui::Pointer::Set_Clip(Org_Clip_Rect);
  } else {
    gui::Pointer::Clear_Clip();
  }
}

// The clip is lifted first so that it cannot hold back the pointer's move, and the pot must still
// exist to convert its centre to the screen. FPot is null before NewValue, so a handler finds the
// drag finished. The event is raised even when the value ended where it began.
void TNv_Value_Button_V1::Close_Pot() {
  Restore_Clip();
  gui::Pointer::Set_Position(FPot->Client_To_Screen({FPot->Width() / 2, FPot->Height() / 2}));
  FPot->Button = nullptr;
  delete FPot;
  FPot = nullptr;
  NewValue();
}
