#pragma once
// A bar with up to two cursors dragged with the mouse, their positions in per
// mille of the bar (0..1000), with optional texts above the cursors and
// between them. The owner maps the positions to its own quantities and writes
// the texts; setting a property from code fires nothing.
//   auto* s = new TNv_Sliding_Bar_V1(panel);
//   s->SetCursor2_Visible(true); s->SetCursor1_Position(800);
//   s->On_Cursor1_Movement = [](gui::Control* b) { ... };   // every move of a drag
//   s->OnNew_Cursor1_Position = [](gui::Control* b) { ... }; // at the release
#include <cstdint>
#include <string>

#include "widgets/Nv_Panel_V1.h"

namespace Nv_Sliding_Bar_V1 {
enum TOrientation { Vertical = 0, Horizontal = 1 };
// Positions run from 0 to this.
constexpr int32_t Position_Max = 1000;
}  // namespace Nv_Sliding_Bar_V1

class TNv_Sliding_Bar_V1 : public TNv_Panel_V1 {
 public:
  using TOrientation = Nv_Sliding_Bar_V1::TOrientation;

  explicit TNv_Sliding_Bar_V1(gui::Control* Owner);
  ~TNv_Sliding_Bar_V1() override;

  int32_t Marge() const { return FMarge; }
  void SetMarge(int32_t Value);
  TOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TOrientation Value);
  int32_t Bar_Length() const { return FBar_Length; }
  void SetBar_Length(int32_t Value);
  int32_t Bar_Thickness() const { return FBar_Thickness; }
  void SetBar_Thickness(int32_t Value);
  // Clamped to 0..1000; no event.
  int32_t Cursor1_Position() const { return FCursor1_Position; }
  void SetCursor1_Position(int32_t Value);
  int32_t Cursor2_Position() const { return FCursor2_Position; }
  void SetCursor2_Position(int32_t Value);
  // The owner's values for the cursors; stored only.
  double Cursor1_Value() const { return FCursor1_Value; }
  void SetCursor1_Value(double Value) { FCursor1_Value = Value; }
  double Cursor2_Value() const { return FCursor2_Value; }
  void SetCursor2_Value(double Value) { FCursor2_Value = Value; }
  const std::string& Cursor1_Txt() const { return FCursor1_Txt; }
  void SetCursor1_Txt(const std::string& Value);
  const std::string& Cursor2_Txt() const { return FCursor2_Txt; }
  void SetCursor2_Txt(const std::string& Value);
  // The text between the cursors.
  const std::string& Delta_Cursor_Txt() const { return FDelta_Cursor_Txt; }
  void SetDelta_Cursor_Txt(const std::string& Value);
  gui::TColor Color_Txt() const { return FColor_Txt; }
  void SetColor_Txt(gui::TColor Value);
  // Character height of the texts in pixels.
  int32_t Height_Txt() const { return FHeight_Txt; }
  void SetHeight_Txt(int32_t Value);
  bool Show_Position_Txt() const { return FShow_Position_Txt; }
  void SetShow_Position_Txt(bool Value);
  // The bar between the cursors in Color_Bar_Between_Cursors.
  bool Color_Bar_Two_Colors() const { return FColor_Bar_Two_Colors; }
  void SetColor_Bar_Two_Colors(bool Value);
  gui::TColor Color_Bar() const { return FColor_Bar; }
  void SetColor_Bar(gui::TColor Value);
  gui::TColor Color_Bar_Between_Cursors() const { return FColor_Bar_Between_Cursors; }
  void SetColor_Bar_Between_Cursors(gui::TColor Value);
  gui::TColor Cursor1_Color() const { return FCursor1_Color; }
  void SetCursor1_Color(gui::TColor Value);
  gui::TColor Cursor2_Color() const { return FCursor2_Color; }
  void SetCursor2_Color(gui::TColor Value);
  bool Cursor1_Visible() const { return FCursor1_Visible; }
  void SetCursor1_Visible(bool Value);
  bool Cursor2_Visible() const { return FCursor2_Visible; }
  void SetCursor2_Visible(bool Value);
  // No mouse input; bar and cursors greyed. A drag in progress ends.
  bool Disabled() const { return FDisabled; }
  void SetDisabled(bool Value);

  // The cursor being dragged: 0 none, 1 or 2.
  int32_t Dragged_Cursor() const { return Moving_Cursor1 ? 1 : Moving_Cursor2 ? 2 : 0; }
  // The position the dragged cursor (the last one dragged) had when its drag
  // began.
  int32_t Drag_Start_Position() const { return FDrag_Start_Position; }
  // The centre of a cursor standing at Position (client coordinates, in the
  // geometry of the last layout): where a press grabs it, and where a drag
  // ends to leave it there.
  gui::Point Cursor_Point(int32_t Position) const;

  gui::TNotify_Event OnNew_Cursor1_Position;  // released after a drag
  gui::TNotify_Event OnNew_Cursor2_Position;
  gui::TNotify_Event On_Cursor1_Movement;  // every mouse move of a drag
  gui::TNotify_Event On_Cursor2_Movement;

 protected:
  virtual void New_Cursor1_Position();
  virtual void New_Cursor2_Position();
  virtual void OnCursor1_Movement();
  virtual void OnCursor2_Movement();

  void Layout() override;
  void Paint() override;
  void Mouse_Down(gui::Mouse_Button Button, gui::Shift_State Shift, int X, int Y) override;
  void Mouse_Move(gui::Shift_State Shift, int X, int Y) override;
  void Mouse_Up(gui::Mouse_Button Button, gui::Shift_State Shift, int X, int Y) override;

 private:
  void Publish_Properties();
  template <class T>
  void Store(T& Field, const T& Value);
  gui::TColor Shown(gui::TColor c) const;
  gui::Rect Cursor_Rect(int32_t n) const;
  // Room for a cursor to travel along the bar, in pixels; 0 or less when
  // the bar is no longer than its cursor.
  int32_t Travel() const;
  void Paint_Bar();
  void Paint_Texts();
  void Paint_Delta();
  void Outline(const gui::Rect& R);
  void Arrow_Head(int Tip_X, int Y, int Direction);
  void End_Drag();

  int32_t FMarge = 4;
  TOrientation FOrientation = Nv_Sliding_Bar_V1::Horizontal;
  int32_t FBar_Length = 300;
  int32_t FBar_Thickness = 5;
  int32_t FCursor1_Position = 1000;
  int32_t FCursor2_Position = 750;
  double FCursor1_Value = 0;
  double FCursor2_Value = 0;
  std::string FCursor1_Txt = "123";
  std::string FCursor2_Txt = "123";
  std::string FDelta_Cursor_Txt = "123";
  gui::TColor FColor_Txt = 0x00FFFF;
  int32_t FHeight_Txt = 10;
  bool FShow_Position_Txt = false;
  bool FColor_Bar_Two_Colors = false;
  gui::TColor FColor_Bar = 0x0000FF;
  gui::TColor FColor_Bar_Between_Cursors = 0x008000;
  gui::TColor FCursor1_Color = 0x0000FF;
  gui::TColor FCursor2_Color = 0xFF0000;
  bool FCursor1_Visible = true;
  bool FCursor2_Visible = false;
  bool FDisabled = false;

  int32_t FDrag_Start_Position = 0;
  bool Moving_Cursor1 = false;
  bool Moving_Cursor2 = false;
  bool Mouse_Over_Cursor1 = false;
  bool Mouse_Over_Cursor2 = false;
  // Geometry of the last layout.
  int32_t Bar_Left = 0;
  int32_t Bar_Top = 0;
  int32_t Bar_Width = 0;
  int32_t Bar_Height = 0;
  int32_t Cursor_Width = 0;
  int32_t Cursor_Height = 0;
  int32_t Cursor1_Left = 0;
  int32_t Cursor1_Top = 0;
  int32_t Cursor2_Left = 0;
  int32_t Cursor2_Top = 0;
  gui::Rect Org_Clip_Rect;  // the pointer clip before the drag
  bool Org_Clipped = false;
  gui::Rect Clip_Rect;  // in force during the drag
};
