/*
 * A bar with one or two draggable cursors, horizontal or vertical. The setters store a value and
 * ask for a repaint when it changes; Layout turns the stored values into the geometry that
 * painting and the mouse code share. A drag needs a hover first: Mouse_Move notes which cursor is
 * under the pointer, Mouse_Down starts from that note and confines the pointer to the bar, and
 * further moves update the position. Mouse_Up reports the release, and End_Drag restores the
 * pointer clip saved at the press.
 */
#include "widgets/Nv_Sliding_Bar_V1.h"

#include <algorithm>

#include "platform/gui/Pointer.h"
#include "platform/gui/Window_Loader.h"
#include "widgets/Nv_Value_Button_V2.h"

using Nv_Panel_V1::Pixels;
using Nv_Sliding_Bar_V1::Position_Max;

namespace {

// The flag exists for its initialiser, which registers the class by name during static
// initialisation.
const bool Registered = [] {
  gui::Register_Class("TNv_Sliding_Bar_V1", [](gui::Control* Parent) { return new TNv_Sliding_Bar_V1(Parent); });
  return true;
}();

// Length of an arrowhead of the delta text; it is twice as high.
constexpr int Arrow_Size = 6;

int32_t Clamp_Position(int32_t Value) { return std::clamp(Value, 0, Position_Max); }

}  // namespace

TNv_Sliding_Bar_V1::TNv_Sliding_Bar_V1(gui::Control* Owner) : TNv_Panel_V1(Owner) {
  SetIcon_Visible(false);
  SetSizeable(false);
  SetMovable(false);
  SetColor_Panel_Off(0xAA5D5D);
  Publish_Properties();
}

// Without this, a bar destroyed in the middle of a drag would leave the pointer confined to its
// area.
TNv_Sliding_Bar_V1::~TNv_Sliding_Bar_V1() { End_Drag(); }

// Binds property names to the ordinary setters, so published values get the same clamping and
// repaint as calls from code. The helpers capture Set by value, which keeps each callback usable
// after the helper has returned.
void TNv_Sliding_Bar_V1::Publish_Properties() {
  auto Integer = [this](const char* Name, void (TNv_Sliding_Bar_V1::*Set)(int32_t)) {
    Publish(Name, [this, Set](const gui::Value& V) { (this->*Set)(V.As_Int()); });
  };
  auto Color = [this](const char* Name, void (TNv_Sliding_Bar_V1::*Set)(gui::TColor)) {
    Publish(Name, [this, Set](const gui::Value& V) { (this->*Set)(gui::Color_Value(V)); });
  };
  auto Boolean = [this](const char* Name, void (TNv_Sliding_Bar_V1::*Set)(bool)) {
    Publish(Name, [this, Set](const gui::Value& V) { (this->*Set)(V.As_Bool()); });
  };
  auto Text = [this](const char* Name, void (TNv_Sliding_Bar_V1::*Set)(const std::string&)) {
    Publish(Name, [this, Set](const gui::Value& V) { (this->*Set)(V.As_String()); });
  };
  Integer("Marge", &TNv_Sliding_Bar_V1::SetMarge);
  Publish("Orientation", [this](const gui::Value& V) {
    // The names stand in the order of the enum's values, Vertical 0 and Horizontal 1, because the
    // result is cast straight to TOrientation.
    SetOrientation(static_cast<TOrientation>(gui::Enum_Value(V, {"Vertical", "Horizontal"})));
  });
  Integer("Bar_Length", &TNv_Sliding_Bar_V1::SetBar_Length);
  Integer("Bar_Thickness", &TNv_Sliding_Bar_V1::SetBar_Thickness);
  Integer("Cursor1_Position", &TNv_Sliding_Bar_V1::SetCursor1_Position);
  Integer("Cursor2_Position", &TNv_Sliding_Bar_V1::SetCursor2_Position);
  Publish("Cursor1_Value", [this](const gui::Value& V) { SetCursor1_Value(V.As_Double()); });
  Publish("Cursor2_Value", [this](const gui::Value& V) { SetCursor2_Value(V.As_Double()); });
  Text("Cursor1_Txt", &TNv_Sliding_Bar_V1::SetCursor1_Txt);
  Text("Cursor2_Txt", &TNv_Sliding_Bar_V1::SetCursor2_Txt);
  Text("Delta_Cursor_Txt", &TNv_Sliding_Bar_V1::SetDelta_Cursor_Txt);
  Color("Color_Txt", &TNv_Sliding_Bar_V1::SetColor_Txt);
  Integer("Height_Txt", &TNv_Sliding_Bar_V1::SetHeight_Txt);
  Boolean("Show_Position_Txt", &TNv_Sliding_Bar_V1::SetShow_Position_Txt);
  Boolean("Color_Bar_Two_Colors", &TNv_Sliding_Bar_V1::SetColor_Bar_Two_Colors);
  Color("Color_Bar", &TNv_Sliding_Bar_V1::SetColor_Bar);
  Color("Color_Bar_Between_Cursors", &TNv_Sliding_Bar_V1::SetColor_Bar_Between_Cursors);
  Color("Cursor1_Color", &TNv_Sliding_Bar_V1::SetCursor1_Color);
  Color("Cursor2_Color", &TNv_Sliding_Bar_V1::SetCursor2_Color);
  Boolean("Cursor1_Visible", &TNv_Sliding_Bar_V1::SetCursor1_Visible);
  Boolean("Cursor2_Visible", &TNv_Sliding_Bar_V1::SetCursor2_Visible);
  Boolean("Disabled", &TNv_Sliding_Bar_V1::SetDisabled);
  Publish_Event("OnNew_Cursor1_Position", &OnNew_Cursor1_Position);
  Publish_Event("OnNew_Cursor2_Position", &OnNew_Cursor2_Position);
  Publish_Event("On_Cursor1_Movement", &On_Cursor1_Movement);
  Publish_Event("On_Cursor2_Movement", &On_Cursor2_Movement);
}

template <class T>
void TNv_Sliding_Bar_V1::Store(T& Field, const T& Value) {
  // Writing the same value again costs no repaint, so an owner may rewrite its texts at each
  // movement.
  if (Field == Value) return;
  Field = Value;
  Invalidate();
}

// The margin is not floored at 0 as the lengths are; Layout keeps the resulting size from going
// negative.
void TNv_Sliding_Bar_V1::SetMarge(int32_t Value) { Store(FMarge, Pixels(Value)); }
void TNv_Sliding_Bar_V1::SetOrientation(TOrientation Value) { Store(FOrientation, Value); }
void TNv_Sliding_Bar_V1::SetBar_Length(int32_t Value) { Store(FBar_Length, std::max(Pixels(Value), 0)); }
void TNv_Sliding_Bar_V1::SetBar_Thickness(int32_t Value) { Store(FBar_Thickness, std::max(Pixels(Value), 0)); }
void TNv_Sliding_Bar_V1::SetCursor1_Txt(const std::string& Value) { Store(FCursor1_Txt, Value); }
void TNv_Sliding_Bar_V1::SetCursor2_Txt(const std::string& Value) { Store(FCursor2_Txt, Value); }
void TNv_Sliding_Bar_V1::SetDelta_Cursor_Txt(const std::string& Value) { Store(FDelta_Cursor_Txt, Value); }
void TNv_Sliding_Bar_V1::SetColor_Txt(gui::TColor Value) { Store(FColor_Txt, Value); }
void TNv_Sliding_Bar_V1::SetHeight_Txt(int32_t Value) { Store(FHeight_Txt, std::max(Pixels(Value), 0)); }
void TNv_Sliding_Bar_V1::SetShow_Position_Txt(bool Value) { Store(FShow_Position_Txt, Value); }
void TNv_Sliding_Bar_V1::SetColor_Bar_Two_Colors(bool Value) { Store(FColor_Bar_Two_Colors, Value); }
void TNv_Sliding_Bar_V1::SetColor_Bar(gui::TColor Value) { Store(FColor_Bar, Value); }
void TNv_Sliding_Bar_V1::SetColor_Bar_Between_Cursors(gui::TColor Value) { Store(FColor_Bar_Between_Cursors, Value); }
void TNv_Sliding_Bar_V1::SetCursor1_Color(gui::TColor Value) { Store(FCursor1_Color, Value); }
void TNv_Sliding_Bar_V1::SetCursor2_Color(gui::TColor Value) { Store(FCursor2_Color, Value); }
void TNv_Sliding_Bar_V1::SetCursor1_Visible(bool Value) { Store(FCursor1_Visible, Value); }
void TNv_Sliding_Bar_V1::SetCursor2_Visible(bool Value) { Store(FCursor2_Visible, Value); }

void TNv_Sliding_Bar_V1::SetCursor1_Position(int32_t Value) {
  // A value out of range is clamped before it is compared again in Store: 1200 on a cursor already
  // at 1000 changes nothing and repaints nothing.
  if (Value != FCursor1_Position) Store(FCursor1_Position, Clamp_Position(Value));
}

void TNv_Sliding_Bar_V1::SetCursor2_Position(int32_t Value) {
  if (Value != FCursor2_Position) Store(FCursor2_Position, Clamp_Position(Value));
}

// A bar disabled in the middle of a drag gives the pointer back at once
// rather than keep it clipped until it is enabled and released again.
void TNv_Sliding_Bar_V1::SetDisabled(bool Value) {
  // This ends the drag without a release event; the position reached so far stays.
  if (Value) End_Drag();
  Store(FDisabled, Value);
}

// The four methods from here on are the virtual steps between the mouse code and the owner's
// events. An override that does not call the base version suppresses the event.
void TNv_Sliding_Bar_V1::New_Cursor1_Position() {
  if (OnNew_Cursor1_Position) OnNew_Cursor1_Position(this);
}
void TNv_Sliding_Bar_V1::New_Cursor2_Position() {
  if (OnNew_Cursor2_Position) OnNew_Cursor2_Position(this);
}
void TNv_Sliding_Bar_V1::OnCursor1_Movement() {
  if (On_Cursor1_Movement) On_Cursor1_Movement(this);
}
void TNv_Sliding_Bar_V1::OnCursor2_Movement() {
  if (On_Cursor2_Movement) On_Cursor2_Movement(this);
}

// Used for the bar and the cursors; the texts keep their colour when the bar is disabled.
gui::TColor TNv_Sliding_Bar_V1::Shown(gui::TColor c) const {
  return FDisabled ? Nv_Value_Button_V2::Disabled_Color(c) : c;
}

// With a length of 300 and a thickness of 5, the cursor measures 3 * 5 / 2 = 7 pixels along the
// bar, which leaves 293.
int32_t TNv_Sliding_Bar_V1::Travel() const {
  return FBar_Length - (FOrientation == Nv_Sliding_Bar_V1::Horizontal ? Cursor_Width : Cursor_Height);
}

gui::Rect TNv_Sliding_Bar_V1::Cursor_Rect(int32_t n) const {
  const int L = n == 1 ? Cursor1_Left : Cursor2_Left;
  const int T = n == 1 ? Cursor1_Top : Cursor2_Top;
  return {L, T, L + Cursor_Width, T + Cursor_Height};
}

gui::Point TNv_Sliding_Bar_V1::Cursor_Point(int32_t Position) const {
  // The nearest pixel: a drag that ends there gives Position back within
  // the bar's own resolution (and the pixel stays inside a cursor standing
  // there).
  const int32_t p = Clamp_Position(Position);
  // Adding half of Position_Max rounds to nearest. With 293 pixels of room, position 750 gives
  // 220250 / 1000 = 220, and a drag to that pixel computes 750 again; the truncated 219 would give
  // 747 for cursor 2.
  const auto Along = [](int32_t Room, int32_t Share) { return (Room * Share + Position_Max / 2) / Position_Max; };
  if (FOrientation == Nv_Sliding_Bar_V1::Horizontal)
    return {Along(FBar_Length - Cursor_Width, p) + Bar_Left + Cursor_Width / 2, Cursor1_Top + Cursor_Height / 2};
  return {Cursor1_Left + Cursor_Width / 2,
          Along(FBar_Length - Cursor_Height, Position_Max - p) + Bar_Top + Cursor_Height / 2};
}

// Derives the control's size from the bar, the margin and the texts, whatever size it had before.
// The cursor size comes first in each branch because the positions depend on it. With the default
// values the cursor is 7 by 15, the control 316 by 31, and cursor 1 at 1000 starts at 293 + 8 =
// 301, so that its right edge meets the bar's end at 308.
void TNv_Sliding_Bar_V1::Layout() {
  const int T = FBar_Thickness;
  const int B = FBar_Length;
  const int M = FMarge;
  int W = 0;
  int H = 0;
  if (FOrientation == Nv_Sliding_Bar_V1::Horizontal) {
    Cursor_Height = 3 * T;
    Cursor_Width = 3 * T / 2;
    W = 4 * M + B;
    // The texts need room above and below the cursors; with the default values they raise the
    // height from 31 to 53.
    H = FShow_Position_Txt ? 3 * FHeight_Txt + Cursor_Height + 2 * M : 4 * M + Cursor_Height;
    Bar_Left = 2 * M;
    Bar_Top = (H - T) / 2;
    Bar_Width = B;
    Bar_Height = T;
    Cursor1_Top = Cursor2_Top = (H - Cursor_Height) / 2;
    Cursor1_Left = (B - Cursor_Width) * FCursor1_Position / Position_Max + Bar_Left;
    Cursor2_Left = (B - Cursor_Width) * FCursor2_Position / Position_Max + Bar_Left;
  } else {
    Cursor_Width = 3 * T;
    Cursor_Height = 3 * T / 2;
    W = 4 * M + Cursor_Width;
    H = 4 * M + B;
    Bar_Left = (W - T) / 2;
    Bar_Top = 2 * M;
    Bar_Width = T;
    Bar_Height = B;
    Cursor1_Left = Cursor2_Left = (W - Cursor_Width) / 2;
    // Reversed so that 1000 puts the cursor at the top of the bar and 0 at its bottom.
    Cursor1_Top = (Position_Max - FCursor1_Position) * (B - Cursor_Height) / Position_Max + Bar_Top;
    Cursor2_Top = (Position_Max - FCursor2_Position) * (B - Cursor_Height) / Position_Max + Bar_Top;
  }
  Set_Bounds(Left(), Top(), std::max(W, 0), std::max(H, 0));
}

// Black left and top edges, white right and bottom edges.
void TNv_Sliding_Bar_V1::Outline(const gui::Rect& R) {
  gui::Canvas& C = Canvas();
  C.Pen.Color = gui::clBlack;
  // Right and Bottom lie just outside the rectangle, so the outline runs on the column and row
  // before them.
  C.Move_To(R.Left, R.Bottom - 1);
  C.Line_To(R.Left, R.Top);
  C.Line_To(R.Right - 1, R.Top);
  C.Pen.Color = gui::clWhite;
  C.Line_To(R.Right - 1, R.Bottom - 1);
  C.Line_To(R.Left, R.Bottom - 1);
}

void TNv_Sliding_Bar_V1::Paint() {
  TNv_Panel_V1::Paint();
  gui::Canvas& C = Canvas();
  // The drawing below relies on these pen and brush settings, so they are set again after the
  // panel has painted.
  C.Pen.Mode = gui::Pen_Mode::Copy;
  C.Pen.Style = gui::Pen_Style::Solid;
  C.Pen.Width = 1;
  C.Brush.Style = gui::Brush_Style::Solid;
  Paint_Bar();
  const bool Visible[2] = {FCursor1_Visible, FCursor2_Visible};
  const gui::TColor Fill[2] = {FCursor1_Color, FCursor2_Color};
  for (int n = 1; n <= 2; ++n) {
    if (!Visible[n - 1]) continue;
    C.Brush.Color = Shown(Fill[n - 1]);
    C.Fill_Rect(Cursor_Rect(n));
  }
  // The outlines follow in a second pass so that both stay visible where the cursors overlap.
  for (int n = 1; n <= 2; ++n)
    if (Visible[n - 1]) Outline(Cursor_Rect(n));
  if (!FShow_Position_Txt) return;
  Paint_Texts();
  // Must follow Paint_Texts, whose font and brush it uses. Its lines take the white pen left by
  // the last Outline.
  if (FCursor1_Visible && FCursor2_Visible) Paint_Delta();
}

void TNv_Sliding_Bar_V1::Paint_Bar() {
  gui::Canvas& C = Canvas();
  const gui::Rect Bar{Bar_Left, Bar_Top, Bar_Left + Bar_Width, Bar_Top + Bar_Height};
  C.Brush.Color = Shown(FColor_Bar);
  // The second colour applies to a horizontal bar only.
  if (!FColor_Bar_Two_Colors || FOrientation != Nv_Sliding_Bar_V1::Horizontal) {
    C.Fill_Rect(Bar);
  } else {
    // A part whose right end lies left of its left end paints nothing.
    auto Part = [&](int X1, int X2) {
      if (X2 > X1) C.Fill_Rect({X1, Bar.Top, X2, Bar.Bottom});
    };
    Part(Bar.Left, Cursor1_Left);
    Part(Cursor2_Left + Cursor_Width, Bar.Right);
    C.Brush.Color = Shown(FColor_Bar_Between_Cursors);
    // A hidden cursor's place is filled with the between colour too. When cursor 1 stands to the
    // right of cursor 2, this part is empty and the two outer parts overlap, so the whole bar
    // shows Color_Bar.
    Part(Cursor1_Left + (FCursor1_Visible ? Cursor_Width : 0), Cursor2_Left + (FCursor2_Visible ? 0 : Cursor_Width));
  }
  Outline(Bar);
}

void TNv_Sliding_Bar_V1::Paint_Texts() {
  gui::Canvas& C = Canvas();
  C.Brush.Color = Body_Color();
  C.Font.Color = FColor_Txt;
  C.Font.Height = -FHeight_Txt;
  const int Y = Cursor1_Top - C.Text_Height(FCursor1_Txt) - 2;
  if (FCursor1_Visible) {
    const int Tw = C.Text_Width(FCursor1_Txt);
    // Centred on the cursor but held off the left margin: a text 30 wide over a cursor at 8 would
    // start at 11 - 15 = -4 and is moved to 4. The text of cursor 2 is held off the right margin
    // in the same way.
    C.Text_Out(std::max(Cursor1_Left + Cursor_Width / 2 - Tw / 2, FMarge), Y, FCursor1_Txt);
  }
  if (FCursor2_Visible) {
    const int Tw = C.Text_Width(FCursor2_Txt);
    C.Text_Out(std::min(Cursor2_Left + Cursor_Width / 2 - Tw / 2, Width() - FMarge - Tw), Y, FCursor2_Txt);
  }
}

// A triangle outline whose tip lies at (Tip_X, Y); Direction +1 points
// right (the body left of the tip), -1 points left.
void TNv_Sliding_Bar_V1::Arrow_Head(int Tip_X, int Y, int Direction) {
  const int Base_X = Tip_X - Direction * Arrow_Size;
  // The tip is repeated to close the outline. A tip at 100 with Direction +1 has its base at 94.
  Canvas().Polyline({{Tip_X, Y}, {Base_X, Y - Arrow_Size}, {Base_X, Y + Arrow_Size}, {Tip_X, Y}});
}

// The distance between the cursors: ticks under both, an arrow line, and
// Delta_Cursor_Txt in the gap when it fits, else beside the cursors on the
// side with more room.
void TNv_Sliding_Bar_V1::Paint_Delta() {
  gui::Canvas& C = Canvas();
  const int Bottom = Cursor1_Top + Cursor_Height;
  const int Line_Y = Bottom + 8;
  const int X1 = Cursor1_Left + Cursor_Width / 2;
  const int X2 = Cursor2_Left + Cursor_Width / 2;
  for (int X : {X1, X2}) {
    C.Move_To(X, Bottom + 2);
    C.Line_To(X, Bottom + FHeight_Txt / 2 + 8);
  }
  const int Tw = C.Text_Width(FDelta_Cursor_Txt);
  // The two left edges are as far apart as the two ticks. The margin of 18 covers both arrowheads,
  // 6 pixels each, and some line beside the text. Cursors in reverse order give a negative
  // distance and take the other branch.
  if (Tw + 18 < Cursor2_Left - Cursor1_Left) {
    const int Tx = (Cursor1_Left + Cursor2_Left) / 2 - Tw / 2;
    // The heads point outwards at the ticks with their bodies inside the gap. For left edges 100
    // and 200, a cursor width of 7 and a text width of 40, the line runs from 109 to 130 and from
    // 172 to 197.
    Arrow_Head(X1, Line_Y, -1);
    Arrow_Head(X2, Line_Y, +1);
    C.Move_To(X1 + Arrow_Size, Line_Y);
    C.Line_To(Tx, Line_Y);
    C.Move_To(Tx + Tw + 2, Line_Y);
    C.Line_To(X2 - Arrow_Size, Line_Y);
    C.Text_Out(Tx, Bottom, FDelta_Cursor_Txt);
  } else {
    // With the bar from 8 to 308 and cursors at 250 and 260, the right side has 48 pixels and the
    // left 242, so the text goes left. Equal room puts it on the right.
    const bool Text_Left = Bar_Left + Bar_Width - Cursor2_Left < Cursor1_Left - Bar_Left;
    const int Tx = Text_Left ? Cursor1_Left - 8 - Tw : Cursor2_Left + Cursor_Width + 6;
    C.Move_To(X1, Line_Y);
    C.Line_To(X2, Line_Y);
    // In a narrow gap the heads stand outside the ticks and point inwards at them.
    Arrow_Head(X1, Line_Y, +1);
    Arrow_Head(X2, Line_Y, -1);
    C.Text_Out(Tx, Bottom, FDelta_Cursor_Txt);
  }
}

void TNv_Sliding_Bar_V1::Mouse_Move(gui::Shift_State, int X, int Y) {
  if (FDisabled) return;
  if (Moving_Cursor1 || Moving_Cursor2) {
    const int32_t Room = Travel();
    if (Room <= 0) {  // the bar was shortened under the drag
      End_Drag();
      return;
    }
    int32_t Position = 0;
    if (FOrientation == Nv_Sliding_Bar_V1::Horizontal) {
      // At the end of a travel of 293 pixels cursor 1 computes 999 and cursor 2 computes 1000. The
      // pointer may go on to the bar's end, where the clamp below holds both at 1000.
      const int32_t Scale = Moving_Cursor1 ? Position_Max - 1 : Position_Max;
      Position = (X - Cursor_Width / 2 - Bar_Left) * Scale / Room;
    } else {
      Position = Position_Max - (Y - Cursor_Height / 2 - Bar_Top) * (Position_Max - 1) / Room;
    }
    // The clip area is wider than the travel, so the quotient can fall outside 0 to 1000.
    Position = Clamp_Position(Position);
    if (Moving_Cursor1) {
      // The position is stored before the event so that a handler reads the new value. The event
      // fires at each move, even when the position stays the same.
      FCursor1_Position = Position;
      Invalidate();
      OnCursor1_Movement();
    } else {
      FCursor2_Position = Position;
      Invalidate();
      OnCursor2_Movement();
    }
    return;
  }
  auto Strictly_Inside = [X, Y](const gui::Rect& R) {
    return R.Left < X && X < R.Right && R.Top < Y && Y < R.Bottom;
  };
  Mouse_Over_Cursor1 = FCursor1_Visible && Strictly_Inside(Cursor_Rect(1));
  // Cursor 1 wins where the cursors overlap, so at most one of the two flags is set, as Mouse_Down
  // expects.
  Mouse_Over_Cursor2 = !Mouse_Over_Cursor1 && FCursor2_Visible && Strictly_Inside(Cursor_Rect(2));
  Set_Cursor(Mouse_Over_Cursor1 || Mouse_Over_Cursor2 ? gui::Cursor_Shape::Hand : gui::Cursor_Shape::Arrow);
}

void TNv_Sliding_Bar_V1::Mouse_Down(gui::Mouse_Button, gui::Shift_State, int, int) {
  // A second button pressed during a drag must not get further, or the drag's own clip would be
  // saved as the one to restore.
  if (FDisabled || Moving_Cursor1 || Moving_Cursor2) return;
  if (!Mouse_Over_Cursor1 && !Mouse_Over_Cursor2) return;
  if (Travel() <= 0) return;  // nowhere to go
  Moving_Cursor1 = Mouse_Over_Cursor1;
  Moving_Cursor2 = !Moving_Cursor1;
  FDrag_Start_Position = Moving_Cursor1 ? FCursor1_Position : FCursor2_Position;
  // Saved before Set_Clip replaces it.
  Org_Clipped = gui::Pointer::Clipped();
  Org_Clip_Rect = gui::Pointer::Clip();
  const gui::Point S = Client_To_Screen({0, 0});
  const int B = FBar_Length;
  if (FOrientation == Nv_Sliding_Bar_V1::Horizontal) {
    // Half a cursor is where cursor 1 computes position 0. Cursor 2 may be pulled to the very
    // start of the bar, and the clamp in Mouse_Move gives 0 there.
    const int From = Bar_Left + (Moving_Cursor1 ? Cursor_Width / 2 : 0);
    Clip_Rect = {S.X + From, S.Y + Bar_Top, S.X + Bar_Left + B, S.Y + Bar_Top + Bar_Height};
  } else {
    const int From = Bar_Top + (Moving_Cursor1 ? Cursor_Height / 2 : 0);
    Clip_Rect = {S.X + Bar_Left, S.Y + From, S.X + Bar_Left + Bar_Width, S.Y + Bar_Top + B};
  }
  gui::Pointer::Set_Clip(Clip_Rect);
}

void TNv_Sliding_Bar_V1::Mouse_Up(gui::Mouse_Button, gui::Shift_State, int, int) {
  if (FDisabled) return;
  const bool Cursor1 = Moving_Cursor1;
  const bool Cursor2 = Moving_Cursor2;
  if (!Cursor1 && !Cursor2) return;
  // The event comes before End_Drag, so Dragged_Cursor still names the cursor in the handler. The
  // handler may disable the bar, since a second End_Drag does nothing, but it must not delete it,
  // because this object is used afterwards.
  if (Cursor1) New_Cursor1_Position();
  if (Cursor2) New_Cursor2_Position();
  End_Drag();
}

// Does nothing when no drag is running, so it can be called at any time. It fires no event, and it
// lifts the clip altogether when there was none before the drag.
void TNv_Sliding_Bar_V1::End_Drag() {
  if (!Moving_Cursor1 && !Moving_Cursor2) return;
  Moving_Cursor1 = Moving_Cursor2 = false;
  if (Org_Clipped) {
    gui::Pointer::Set_Clip(Org_Clip_Rect);
  } else {
    gui::Pointer::Clear_Clip();
  }
}
