/*
 * Paints a panel and lets the mouse move, resize and close it. FPanel_Action links the mouse
 * handlers: Mouse_Down picks an action, Mouse_Move changes the bounds by it, and Mouse_Up ends it
 * and raises the matching event. While it is not 0, Paint draws just an outline and Layout leaves
 * the panel where it is. A resize works on bounds grown by Marge on each side, which Mouse_Up
 * takes off again. Paint also works out Iy, the caption bar's height, from which the border, the
 * icon and the icon's hit test are placed.
 */
#include "widgets/Nv_Panel_V1.h"

#include <cstdlib>

#include "platform/gui/Pointer.h"
#include "platform/gui/Window_Loader.h"

using Nv_Panel_V1::Ics;
using Nv_Panel_V1::Marge;

namespace {

// The lambda runs while the program's static objects are initialised, which registers the class by
// name; the constant exists only to make that happen.
const bool Registered = [] {
  gui::Register_Class("TNv_Panel_V1", [](gui::Control* Parent) { return new TNv_Panel_V1(Parent); });
  return true;
}();

// A corner code answers to two of these tests: 5 is both left and top, so a corner drag moves both
// edges with the same code as the single edges.
bool Is_Left_Action(int32_t A) { return A == 1 || A == 5 || A == 6; }
bool Is_Right_Action(int32_t A) { return A == 2 || A == 7 || A == 8; }
bool Is_Top_Action(int32_t A) { return A == 3 || A == 5 || A == 7; }
bool Is_Bottom_Action(int32_t A) { return A == 4 || A == 6 || A == 8; }
bool Is_Resize_Action(int32_t A) { return A >= 1 && A <= 8; }

}  // namespace

void Nv_Panel_V1::Fill_Rounded_Rect(gui::Canvas& C, const gui::Rect& R, int32_t NbPixRounded, gui::TColor Ground) {
  C.Fill_Rect(R);
  // The caller's pen is put back at the end, so cutting the corner leaves its drawing state as it
  // was.
  const gui::Pen Saved = C.Pen;
  C.Pen.Width = 1;
  C.Pen.Style = gui::Pen_Style::Solid;
  C.Pen.Color = Ground;
  // Each column is drawn one pixel shorter than the one before: with NbPixRounded 4 the lines span
  // 5, 4, 3, 2, 1 and 0 pixels downwards, which gives the triangle.
  for (int k = 0; k <= NbPixRounded + 1; ++k) {
    C.Move_To(R.Left + k, R.Top);
    C.Line_To(R.Left + k, R.Top + NbPixRounded + 1 - k);
  }
  C.Pen = Saved;
}

TNv_Panel_V1::TNv_Panel_V1(gui::Control* Owner) : gui::Custom_Control(Owner) {
  FCaption_Font.Color = 0x808080;
  Set_Bounds(1, 1, 75, 35);
  Publish_Properties();
}

void TNv_Panel_V1::Publish_Properties() {
  // These helpers bind a property name to a setter, so a published value goes through the same
  // clamping, side effects and repainting as one set from code.
  auto Color = [this](const char* Name, void (TNv_Panel_V1::*Set)(gui::TColor)) {
    Publish(Name, [this, Set](const gui::Value& V) { (this->*Set)(gui::Color_Value(V)); });
  };
  auto Boolean = [this](const char* Name, void (TNv_Panel_V1::*Set)(bool)) {
    Publish(Name, [this, Set](const gui::Value& V) { (this->*Set)(V.As_Bool()); });
  };
  auto Integer = [this](const char* Name, void (TNv_Panel_V1::*Set)(int32_t)) {
    Publish(Name, [this, Set](const gui::Value& V) { (this->*Set)(V.As_Int()); });
  };
  Color("Color_Icon", &TNv_Panel_V1::SetColor_Icon);
  Color("Color_BorderTL", &TNv_Panel_V1::SetColor_BorderTL);
  Color("Color_BorderBR", &TNv_Panel_V1::SetColor_BorderBR);
  Color("Color_Ground", &TNv_Panel_V1::SetColor_Ground);
  Color("Color_Panel_On", &TNv_Panel_V1::SetColor_Panel_On);
  Color("Color_Panel_Off", &TNv_Panel_V1::SetColor_Panel_Off);
  Color("Color_Cadre", &TNv_Panel_V1::SetColor_Cadre);
  Publish("Panel_State", [this](const gui::Value& V) {
    // The names must stay in the order of TState's values, because the result is cast straight to
    // that type.
    SetPanel_State(static_cast<TState>(gui::Enum_Value(V, {"On", "Off", "Grayed"})));
  });
  Boolean("Cadre_Visible", &TNv_Panel_V1::SetCadre_Visible);
  Boolean("Icon_Visible", &TNv_Panel_V1::SetIcon_Visible);
  Integer("Cadre_Width", &TNv_Panel_V1::SetCadre_Width);
  Boolean("Sizeable", &TNv_Panel_V1::SetSizeable);
  Boolean("Movable", &TNv_Panel_V1::SetMovable);
  Boolean("Centered", &TNv_Panel_V1::SetCentered);
  Boolean("Rounded", &TNv_Panel_V1::SetRounded);
  Integer("NbPixRounded", &TNv_Panel_V1::SetNbPixRounded);
  Boolean("Force_Panel_Move", &TNv_Panel_V1::SetForce_Panel_Move);
  Publish("Caption_Font", [this](const gui::Value& V) { SetCaption_Font(gui::Font_Value(V, FCaption_Font)); });
  Publish("Caption", [this](const gui::Value& V) { SetCaption(V.As_String()); });
  Boolean("Allow_MC_Change", &TNv_Panel_V1::SetAllow_MC_Change);

  Publish_Event("OnClick", &OnClick);
  Publish_Event("OnRightClick", &OnRightClick);
  Publish_Event("OnHide_Panel", &OnHide_Panel);
  Publish_Event("OnResize_Panel", &OnResize_Panel);
  Publish_Event("OnMouseEnter", &OnMouseEnter);
  Publish_Event("OnMouseLeave", &OnMouseLeave);
}

template <class T>
void TNv_Panel_V1::Store(T& Field, const T& Value) {
  if (Field == Value) return;
  Field = Value;
  Invalidate();
}

void TNv_Panel_V1::SetColor_Icon(gui::TColor Value) { Store(FColor_Icon, Value); }
void TNv_Panel_V1::SetColor_BorderTL(gui::TColor Value) { Store(FColor_BorderTL, Value); }
void TNv_Panel_V1::SetColor_BorderBR(gui::TColor Value) { Store(FColor_BorderBR, Value); }
void TNv_Panel_V1::SetColor_Ground(gui::TColor Value) { Store(FColor_Ground, Value); }
void TNv_Panel_V1::SetColor_Panel_On(gui::TColor Value) { Store(FColor_Panel_On, Value); }
void TNv_Panel_V1::SetColor_Panel_Off(gui::TColor Value) { Store(FColor_Panel_Off, Value); }
void TNv_Panel_V1::SetColor_Cadre(gui::TColor Value) { Store(FColor_Cadre, Value); }
void TNv_Panel_V1::SetPanel_State(TState Value) { Store(FPanel_State, Value); }
void TNv_Panel_V1::SetIcon_Visible(bool Value) { Store(FIcon_Visible, Value); }
void TNv_Panel_V1::SetCadre_Width(int32_t Value) { Store(FCadre_Width, Nv_Panel_V1::Pixels(Value)); }
void TNv_Panel_V1::SetSizeable(bool Value) { Store(FSizeable, Value); }
void TNv_Panel_V1::SetRounded(bool Value) { Store(FRounded, Value); }
void TNv_Panel_V1::SetNbPixRounded(int32_t Value) { Store(FNbPixRounded, Nv_Panel_V1::Pixels(Value)); }
void TNv_Panel_V1::SetCaption(const std::string& Value) {
  // Store does not report whether the value changed, so the test is made here too: Caption_Changed
  // runs only for a new caption, and after the field holds it.
  if (Value == FCaption) return;
  Store(FCaption, Value);
  Caption_Changed();
}
void TNv_Panel_V1::SetAllow_MC_Change(bool Value) { Store(FAllow_MC_Change, Value); }

void TNv_Panel_V1::SetCadre_Visible(bool Value) {
  // With a frame 6 pixels wide the icon sits 9 pixels in, without a frame 5. This is done outside
  // Store, so it reads the current frame width even when the flag keeps its value.
  Icmx = Icmy = Value ? FCadre_Width + 3 : 5;
  Store(FCadre_Visible, Value);
}

void TNv_Panel_V1::SetMovable(bool Value) {
  if (!Value) FAllow_MC_Change = false;
  Store(FMovable, Value);
}

void TNv_Panel_V1::SetCentered(bool Value) {
  // The field is written directly and not through SetMovable, so Allow_MC_Change keeps its value.
  if (Value) FMovable = false;
  Store(FCentered, Value);
}

void TNv_Panel_V1::SetCaption_Font(const gui::Font& Value) {
  FCaption_Font = Value;
  FCaption_Font.Height = Nv_Panel_V1::Pixels(Value.Height);  // it sizes the caption bar
  // The canvas gets the font at once, so text measured before the next Paint already uses it.
  Canvas().Font = FCaption_Font;
  Invalidate();
}

void TNv_Panel_V1::SetForce_Panel_Move(bool Value) {
  if (Value) {
    // Starts a move as if the panel had been grabbed at the pointer's present place. Mouse_Move
    // adds the distance from Xorg and Yorg, so the panel does not jump when the first move
    // arrives.
    FPanel_Action = 9;
    const gui::Point P = Screen_To_Client(gui::Pointer::Position());
    Xorg = P.X;
    Yorg = P.Y;
    Move_From = {Left(), Top()};
  } else {
    // Ends the move at once, without OnMove_Panel, which only Mouse_Up raises.
    FPanel_Action = 0;
  }
  Store(FForce_Panel_Move, Value);
}

void TNv_Panel_V1::Hide_Panel() {
  Set_Visible(false);
  // The action is cleared before the event, so its handler finds the panel hidden and idle.
  FPanel_Action = 0;
  if (OnHide_Panel) OnHide_Panel(this);
}

void TNv_Panel_V1::Resize_Panel() {
  if (OnResize_Panel) OnResize_Panel(this);
}

gui::TColor TNv_Panel_V1::Body_Color() const {
  // Grayed shares the Off colour.
  return FPanel_State == TState::On ? FColor_Panel_On : FColor_Panel_Off;
}

void TNv_Panel_V1::FillRoundedRect(int X1, int Y1, int X2, int Y2) {
  Nv_Panel_V1::Fill_Rounded_Rect(Canvas(), {X1, Y1, X2, Y2}, FNbPixRounded, FColor_Ground);
}

void TNv_Panel_V1::Keep_In_View(bool Vertically) {
  if (Parent() == nullptr) return;
  const gui::Rect View = Parent()->Shown_Client_Rect();
  // Only a panel with an OnResize_Panel handler may shrink, since that handler is what lays its
  // contents out for the new size.
  const int W = OnResize_Panel ? std::min(Width(), View.Width()) : Width();
  const int H = OnResize_Panel && Vertically ? std::min(Height(), View.Height()) : Height();
  // In a view from 0 to 800, a panel 300 wide at 600 goes to 500, and one at -40 goes to 0. The
  // left limit is applied last, so a panel wider than the view starts at the view's left edge and
  // runs over on the right.
  const int L = std::max(std::min(Left(), View.Right - W), View.Left);
  const int T = Vertically ? std::max(std::min(Top(), View.Bottom - H), View.Top) : Top();
  // Returning when nothing changes spares a needless Set_Bounds, which matters because Layout
  // comes through here too.
  if (L == Left() && T == Top() && W == Width() && H == Height()) return;
  const bool Resized = W != Width() || H != Height();
  Set_Bounds(L, T, W, H);
  if (Resized) Resize_Panel();
}

void TNv_Panel_V1::Layout() {
  // During a mouse action the bounds belong to the mouse handlers, and centring would pull the
  // panel away from the pointer.
  if (FPanel_Action != 0 || !FCentered || Parent() == nullptr) return;
  const gui::Rect View = Parent()->Shown_Client_Rect();
  // In a view 800 wide starting at 0, a panel 301 wide goes to 400 - 150 = 250. A panel larger
  // than the view would start before its edge, which the Keep_In_View call then corrects.
  Set_Bounds(View.Left + View.Width() / 2 - Width() / 2, View.Top + View.Height() / 2 - Height() / 2, Width(),
             Height());
  Keep_In_View(true);
}

void TNv_Panel_V1::Paint() {
  gui::Canvas& C = Canvas();
  C.Pen.Mode = gui::Pen_Mode::Copy;
  C.Pen.Style = gui::Pen_Style::Solid;
  C.Brush.Style = gui::Brush_Style::Solid;
  C.Font = FCaption_Font;
  if (FPanel_Action != 0) {
    Paint_Action_Outline();
    return;
  }
  const int W = Width();
  const int H = Height();
  if (FCaption.empty()) {
    Iy = 0;
    C.Brush.Color = Body_Color();
    if (FRounded) {
      FillRoundedRect(0, 0, W, H);
    } else {
      C.Fill_Rect({0, 0, W, H});
    }
  } else {
    const int S = C.Font.Size();
    // With size 8 and height -11 this is 8 + 3 + 5 = 16. When the height is negative and at least
    // as large as the size, the sum comes to the height's magnitude plus 5.
    Iy = S + std::abs(S + C.Font.Height) + 5;
    C.Brush.Color = FColor_Ground;
    if (FRounded) {
      FillRoundedRect(0, 0, W, Iy);
    } else {
      C.Fill_Rect({0, 0, W, Iy});
    }
    C.Text_Out(W / 2 - C.Text_Width(FCaption) / 2, 4, FCaption);
    C.Brush.Color = Body_Color();
    // The body's own corner is cut only without a frame, to match the cut that Paint_Border draws
    // at Iy. A frame has its cut at the very top of the panel instead.
    if (FRounded && !FCadre_Visible) {
      FillRoundedRect(0, Iy, W, H);
    } else {
      C.Fill_Rect({0, Iy, W, H});
    }
  }
  if (FCadre_Visible) {
    Paint_Frame();
  } else {
    Paint_Border();
  }
  // Drawn last so that the body and the border do not cover it; it relies on the Iy set above.
  if (FIcon_Visible) Paint_Icon();
}

// While a resize or move runs only the outline of where the panel will be
// is shown; a resizing panel is 20 pixels larger than that outline.
void TNv_Panel_V1::Paint_Action_Outline() {
  gui::Canvas& C = Canvas();
  const int W = Width();
  const int H = Height();
  // A moving panel has its real size, so the outline lies 1 pixel inside. A resizing one has been
  // grown by Marge on each side, and an inset of Marge brings the outline back to the size it will
  // have.
  const int d = FPanel_Action == 9 ? 1 : Marge;
  const int N = FRounded ? FNbPixRounded : 0;
  C.Brush.Color = Body_Color();
  C.Fill_Rect({0, 0, W, H});
  C.Pen.Width = 1;
  C.Pen.Style = gui::Pen_Style::Dash;
  C.Pen.Color = FColor_BorderBR;
  // For a moving panel of 100 by 60 with a cut of 4, the points are (5,1), (98,1), (98,58),
  // (1,58), (1,5) and (5,1) again. Without rounding the two ends of the cut fall together in a
  // square corner.
  C.Polyline({{d + N, d}, {W - d - 1, d}, {W - d - 1, H - d - 1}, {d, H - d - 1}, {d, d + N}, {d + N, d}});
  C.Pen.Style = gui::Pen_Style::Solid;
}

void TNv_Panel_V1::Paint_Frame() {
  // The setter lets zero and negative widths through, and they mean no frame here.
  if (FCadre_Width <= 0) return;
  gui::Canvas& C = Canvas();
  const int W = Width();
  const int H = Height();
  const int N = FRounded ? FNbPixRounded : 0;
  // The two insets add up to the width less one: width 2 gives 1 and 0, width 3 gives 1 and 1,
  // width 4 gives 2 and 1.
  TLO = FCadre_Width / 2;
  BRO = (FCadre_Width - 1) / 2;
  C.Pen.Color = FColor_Cadre;
  C.Pen.Width = FCadre_Width;
  C.Move_To(FRounded ? TLO + N : 0, TLO);
  C.Line_To(W - 1, TLO);
  C.Move_To(W - 1 - BRO, 0);
  C.Line_To(W - 1 - BRO, H - 1);
  C.Move_To(W - 1, H - 1 - BRO);
  C.Line_To(0, H - 1 - BRO);
  C.Move_To(TLO, H - 1);
  C.Line_To(TLO, FRounded ? TLO + N : 0);
  if (FRounded) {
    // Closes the cut corner between the shortened left and top lines.
    C.Move_To(0, TLO + N);
    C.Line_To(TLO + N, 0);
  }
  C.Pen.Width = 1;
}

// Raised when Off or Grayed, sunk when On.
void TNv_Panel_V1::Paint_Border() {
  gui::Canvas& C = Canvas();
  const int W = Width();
  const int H = Height();
  const bool On = FPanel_State == TState::On;
  C.Pen.Width = 1;
  // The On state looks sunk because the two border colours change places.
  C.Pen.Color = On ? FColor_BorderBR : FColor_BorderTL;
  // One continuous path: up the left side, over the cut and along the top to the right edge. The
  // second colour goes on from that point down and back to the start, so the order of the Line_To
  // calls matters.
  C.Move_To(0, H - 1);
  if (FRounded) {
    C.Line_To(0, Iy + FNbPixRounded);
    C.Line_To(FNbPixRounded, Iy);
  } else {
    C.Line_To(0, Iy);
  }
  C.Line_To(W - 1, Iy);
  C.Pen.Color = On ? FColor_BorderTL : FColor_BorderBR;
  C.Line_To(W - 1, H - 1);
  C.Line_To(0, H - 1);
}

void TNv_Panel_V1::Paint_Icon() {
  gui::Canvas& C = Canvas();
  // R is the icon's right edge and T its top, below the caption bar. In a panel 75 wide with Icmx
  // 5 the box runs from 55 to 70, and the cross inside it from 57 to 68.
  const int R = Width() - Icmx;
  const int T = Iy + Icmy;
  C.Pen.Width = 1;
  C.Pen.Color = FColor_Icon;
  C.Polyline({{R, T}, {R - Ics, T}, {R - Ics, T + Ics}, {R, T + Ics}, {R, T}});
  C.Move_To(R - 13, T + 13);
  C.Line_To(R - 2, T + 2);
  C.Move_To(R - 13, T + 2);
  C.Line_To(R - 2, T + 13);
}

bool TNv_Panel_V1::On_Icon(int X, int Y) const {
  const int R = Width() - Icmx;
  const int T = Iy + Icmy;
  // The comparisons are strict, so the box's own outline does not count: for a box from 55 to 70,
  // X must be 56 to 69. This must use the same R and T as Paint_Icon, or the icon would react
  // beside its picture.
  return FIcon_Visible && R - Ics < X && X < R && T < Y && Y < T + Ics;
}

void TNv_Panel_V1::Mouse_Down(gui::Mouse_Button Button, gui::Shift_State, int X, int Y) {
  if (Button == gui::Mouse_Button::Right) {
    // A right press starts no action, and during a forced move it is swallowed without an event.
    if (!FForce_Panel_Move && OnRightClick) OnRightClick(this);
    return;
  }
  if (FForce_Panel_Move) {
    // The move goes on while the button is held and ends at its release.
    FForce_Panel_Move = false;
    return;
  }
  // The flag comes from the latest Mouse_Move; the press itself is not tested against the icon.
  if (Curcor_On_Icon) {
    Hide_Panel();
    return;
  }
  if (FSizeable) {
    const int W = Width();
    const int H = Height();
    // With Marge 10 and a width of 100, X from 0 to 9 is the left zone and from 90 to 99 the right
    // one.
    const bool L = X < Marge;
    const bool R = X > W - Marge - 1;
    const bool T = Y < Marge;
    const bool B = Y > H - Marge - 1;
    int32_t Action = 0;
    if (L) Action = 1;
    if (R) Action = 2;
    if (T) Action = 3;
    if (B) Action = 4;
    // The corners are tested after the single edges because a later match replaces an earlier one.
    if (L && T) Action = 5;
    if (L && B) Action = 6;
    if (R && T) Action = 7;
    if (R && B) Action = 8;
    if (Action != 0) {
      // The pointer jumps onto the edge being dragged, so the edge follows it.
      const int Px = Is_Left_Action(Action) ? 0 : Is_Right_Action(Action) ? W - 1 : X;
      const int Py = Is_Top_Action(Action) ? 0 : Is_Bottom_Action(Action) ? H - 1 : Y;
      gui::Pointer::Set_Position(Client_To_Screen({Px, Py}));
      FPanel_Action = Action;
      // A panel of 100 by 60 at (50,40) becomes 120 by 80 at (40,30). The extra margin keeps the
      // pointer inside the panel while it drags an edge, and a pointer placed on the left edge is
      // now at X = Marge, the zero point of Mouse_Move's sums.
      Set_Bounds(Left() - Marge, Top() - Marge, W + 2 * Marge, H + 2 * Marge);
      Invalidate();
      return;
    }
  }
  // Only the left button moves the panel, and on a sizeable one only from inside the edge zones,
  // which have returned above.
  if (Button == gui::Mouse_Button::Left && FMovable) {
    FPanel_Action = 9;
    Xorg = X;
    Yorg = Y;
    Move_From = {Left(), Top()};
  }
}

void TNv_Panel_V1::Mouse_Move(gui::Shift_State, int X, int Y) {
  // Worked out anew at each move and left false during an action, so Mouse_Down and Click see only
  // the latest place.
  Curcor_On_Icon = false;
  const int W = Width();
  const int H = Height();
  if (FPanel_Action == 0) {
    if (On_Icon(X, Y)) {
      Set_Cursor(gui::Cursor_Shape::Arrow);
      Curcor_On_Icon = true;
      return;
    }
    // The shapes below replace one another in turn, with the corners last, as the action codes do
    // in Mouse_Down.
    gui::Cursor_Shape Shape = FAllow_MC_Change ? gui::Cursor_Shape::Size_All : gui::Cursor_Shape::Arrow;
    if (FSizeable) {
      const bool L = X < Marge;
      const bool R = X > W - Marge - 1;
      const bool T = Y < Marge;
      const bool B = Y > H - Marge - 1;
      if (L || R) Shape = gui::Cursor_Shape::Size_WE;
      if (B || T) Shape = gui::Cursor_Shape::Size_NS;
      if ((L && T) || (R && B)) Shape = gui::Cursor_Shape::Size_NWSE;
      if ((L && B) || (R && T)) Shape = gui::Cursor_Shape::Size_NESW;
    }
    Set_Cursor(Shape);
  } else if (FPanel_Action == 9) {
    Set_Cursor(gui::Cursor_Shape::Size_All);
    // X and Y are relative to the panel, so they show how far it lags behind the pointer. Grabbed
    // at 30 and now at 34, it moves 4 to the right, which brings the pointer back to 30 within it.
    Set_Bounds(Left() + X - Xorg, Top() + Y - Yorg, W, H);
    Invalidate();
  } else {
    int L = Left();
    int T = Top();
    int NW = W;
    int NH = H;
    // Each edge stops following the pointer before the panel gets too small.
    if (Is_Left_Action(FPanel_Action) && W - X > 2 * Marge) {
      // The width loses what the left side gains, so the right edge stays still: X = 15 takes 5
      // from the width and adds 5 to L. The top edge works in the same way.
      NW = W - (X - Marge);
      L += X - Marge;
    }
    if (Is_Right_Action(FPanel_Action) && X > 2 * Marge) NW = X + Marge;
    if (Is_Top_Action(FPanel_Action) && H - Y > 2 * Marge) {
      NH = H - (Y - Marge);
      T += Y - Marge;
    }
    if (Is_Bottom_Action(FPanel_Action) && Y > Marge) NH = Y + Marge;
    Set_Bounds(L, T, NW, NH);
    Invalidate();
  }
  // Covers a move that arrives before Mouse_Enter has marked the pointer as over the panel; the
  // flag keeps the event from repeating at every move.
  if (!FMouse_Over_Pnl) {
    FMouse_Over_Pnl = true;
    if (OnMouseEnter) OnMouseEnter(this);
  }
}

void TNv_Panel_V1::Mouse_Up(gui::Mouse_Button, gui::Shift_State, int, int) {
  // The release of a press that a forced move swallowed (a right press) does
  // not end the move: only the release after the press that cleared it does.
  if (FForce_Panel_Move) return;
  // Kept in a local because FPanel_Action is reset before the events run, so that their handlers
  // find an idle panel.
  const int32_t Action = FPanel_Action;
  if (Is_Resize_Action(Action)) {
    // Takes off the margin added by Mouse_Down. The extra pixel makes up for dragging the last
    // pixel of the right or bottom edge: for a width of 100 the pointer is at 109 in the grown
    // panel, Mouse_Move makes it 119 wide, and 119 - 20 + 1 is 100 again.
    Set_Bounds(Left() + Marge, Top() + Marge, Width() - 2 * Marge + (Is_Right_Action(Action) ? 1 : 0),
               Height() - 2 * Marge + (Is_Bottom_Action(Action) ? 1 : 0));
  }
  FPanel_Action = 0;
  Set_Cursor(gui::Cursor_Shape::Arrow);
  Invalidate();
  // Raised after the final bounds are set, so a handler lays out for the real size and not for the
  // grown one.
  if (Is_Resize_Action(Action)) Resize_Panel();
  if (Action == 9 && OnMove_Panel && (Left() != Move_From.X || Top() != Move_From.Y)) OnMove_Panel(this);
}

// A panel that is dragged or resized gives no click.
void TNv_Panel_V1::Click() {
  // A press on the icon already hides the panel, so it does not count as a click as well.
  if (!FSizeable && !FMovable && !Curcor_On_Icon && OnClick) OnClick(this);
}

void TNv_Panel_V1::Mouse_Enter() {
  if (OnMouseEnter) OnMouseEnter(this);
  if (FAllow_MC_Change) Set_Cursor(gui::Cursor_Shape::Size_All);
  FMouse_Over_Pnl = true;
}

void TNv_Panel_V1::Mouse_Leave() {
  if (OnMouseLeave) OnMouseLeave(this);
  Set_Cursor(gui::Cursor_Shape::Default);
  FMouse_Over_Pnl = false;
}
