/*
 * Turns the control's size, the two dragged offsets and the arrow data into pixels, and draws them
 * straight on the canvas. Resize derives the layout that the drawing and the mouse handlers read,
 * so it has to run before Update_Vectors. Update_Vectors keeps the pixel ends in Info_Vectors, and
 * the next update draws those same ends in the ground colour to erase them. Dragging an end of the
 * axis runs Resize at each move, which leaves the plot without arrows until Update_Vectors is
 * called again.
 */
#include "widgets/vector_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/os/Numeric.h"
#include "widgets/Nv_Format.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Previsu_Plot.h"

using namespace vector_plot;
using Nv_Panel_V1::Pixels;
using Nv_Previsu_Plot::Pixel_Offset;

namespace {

constexpr int32_t Label_Pad = 2;

std::string Depth_Label(const char* Prefix, double Depth) {
  return Prefix + Nv_Format::Float_To_Str(Depth, Nv_Format::TFloat_Format::ffFixed, 5, 1) + " mm";
}

}  // namespace

TVector_Plot::TVector_Plot(gui::Control* Owner) : gui::Custom_Control(Owner) {
  FFont_Label = Canvas().Font;
  FFont_Label.Color = 0xFFFFFF;
  Set_Bounds(1, 1, 75, 35);
}

template <class T>
void TVector_Plot::Store(T& Field, const T& Value) {
  if (Field == Value) return;
  Field = Value;
  Invalidate();
}

void TVector_Plot::SetMarge(int32_t Value) { FMarge = std::max(Pixels(Value), 0); }
void TVector_Plot::SetDepth_From(double Value) { Store(FDepth_From, Value); }
void TVector_Plot::SetDepth_To(double Value) { Store(FDepth_To, Value); }
// The clamp keeps the loops over Info_Vectors, which run from 1 to this count, inside the array.
void TVector_Plot::SetNb_Vectors(int32_t Value) { Store(FNb_Vectors, std::clamp(Value, 0, Nb_Vectors_Max)); }
void TVector_Plot::SetK_Depth(double Value) { Store(FK_Depth, Value); }
void TVector_Plot::SetK_Vx(double Value) { Store(FK_Vx, Value); }
void TVector_Plot::SetK_Vy(double Value) { Store(FK_Vy, Value); }
void TVector_Plot::SetVScale_Graphic_Ratio(int32_t Value) { Store(FVScale_Graphic_Ratio, Value); }
// Only the lower limit is applied here. The upper one depends on the layout, so Compute_Axis
// applies it later.
void TVector_Plot::SetSlided_Top_Ofs(int32_t Value) { Store(FSlided_Top_Ofs, std::max(Pixels(Value), 0)); }
void TVector_Plot::SetSlided_Bottom_Ofs(int32_t Value) { Store(FSlided_Bottom_Ofs, std::max(Pixels(Value), 0)); }

int32_t TVector_Plot::Max_Offset(int32_t Other) const {
  // With a range of 340 and the other end dragged by 100, this end may move 340 - 20 - 100 = 220.
  // The floor of 0 keeps the bounds of the callers' std::clamp in order when the plot is shorter
  // than Min_Axe_Length.
  return std::max(FRange_Axe_Y - Min_Axe_Length - Other, 0);
}

// The dragged ends never come closer than Min_Axe_Length: an axis of no or
// negative length would turn the depth scale upside down at the restart.
void TVector_Plot::Compute_Axis() {
  // The bottom end is fitted first, so when the plot shrinks the top end gives way. With a range
  // of 120, bottom 60 and top 80, the bottom stays at 60 and the top is cut to 120 - 20 - 60 = 40.
  FSlided_Bottom_Ofs = std::clamp(FSlided_Bottom_Ofs, 0, Max_Offset(0));
  FSlided_Top_Ofs = std::clamp(FSlided_Top_Ofs, 0, Max_Offset(FSlided_Bottom_Ofs));
  FYorg = FAxe_Y_Dep + FSlided_Top_Ofs;
  FLg_Axe_Y = FRange_Axe_Y - FSlided_Bottom_Ofs - FSlided_Top_Ofs;
}

void TVector_Plot::Resize() {
  // Replaces the height of a font given to SetFont_Label. For a height of 400 and a margin of 5
  // this gives -10, then b = 30, an axis range of 340 and an arrow head of 5 by 2.
  FFont_Label.Height = -std::max(Height() / 40, 1);
  FLg_Axe_X = (Width() - 2 * FMarge) / 2;
  FXorg = FMarge + FLg_Axe_X;
  const int32_t b = 2 * FMarge + 2 * std::abs(FFont_Label.Height);
  FAxe_Y_Dep = b;
  FRange_Axe_Y = Height() - 2 * b;
  Compute_Axis();
  // The head grows with the plot but never vanishes.
  FArrow_Length = std::max(FRange_Axe_Y / 60, Min_Arrow_Length);
  FArrow_Width = FArrow_Length / 2;
  // Reset comes before the repaint, because Plot_Axis marks the axis and the labels again while
  // painting.
  FDrawn.Reset(Width(), Height());
  Repaint();
  // The repaint removed the arrows, and their stored ends belong to the former layout, so the next
  // update must not erase them.
  FNo_Vectors_Displayed = true;
}

void TVector_Plot::Draw_Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  Canvas().Move_To(X1, Y1);
  Canvas().Line_To(X2, Y2);
}

// The labels first: their ground, a little wider than the text, also takes
// the edge pixels that the smoothed glyphs of a previous drawing left.
void TVector_Plot::Plot_Axis() {
  gui::Canvas& C = Canvas();
  const int32_t W = Width();
  const int32_t H = Height();
  const int32_t Bottom = FYorg + FLg_Axe_Y;
  C.Font = FFont_Label;
  C.Brush = gui::Brush{FColor_Ground};
  const auto Label = [&C, this](const std::string& Text, int32_t X_Centre, int32_t Y) {
    const int32_t Text_W = C.Text_Width(Text);
    const int32_t X = X_Centre - Text_W / 2;
    const gui::Rect Ground{X - Label_Pad, Y - Label_Pad, X + Text_W + Label_Pad, Y + C.Text_Height(Text) + Label_Pad};
    C.Fill_Rect(Ground);
    C.Text_Out(X, Y, Text);
    FDrawn.Mark(Ground);
  };
  // The font height is negative: adding it moves up, subtracting it moves down. With a height of
  // -10 and an axis from row 30 to 370, the labels start at rows 10 and 380.
  Label(Depth_Label("From ", FDepth_From), FXorg, FYorg + 2 * FFont_Label.Height);
  Label(Depth_Label("To ", FDepth_To), FXorg, Bottom - FFont_Label.Height);

  C.Pen = gui::Pen{FColor_Axe};
  C.Polyline({{0, 0}, {0, H - 1}, {W - 1, H - 1}, {W - 1, 0}, {0, 0}});
  const int32_t t = W / 50;
  Draw_Line(FXorg - t, FYorg, FXorg + t, FYorg);
  Draw_Line(FXorg, FYorg, FXorg, Bottom);
  Draw_Line(FXorg - t, Bottom, FXorg + t, Bottom);
  FDrawn.Mark({FXorg - t, FYorg, FXorg + t + 1, Bottom + 1});
}

void TVector_Plot::Paint() {
  Canvas().Brush = gui::Brush{FColor_Ground};
  Canvas().Fill_Rect(Client_Rect());
  Plot_Axis();
}

void TVector_Plot::Update_Vectors() {
  if (!FNo_Vectors_Displayed) {
    Canvas().Pen = gui::Pen{FColor_Ground};
    // Must run before the loop below overwrites the stored ends. It uses the count drawn last,
    // since Nb_Vectors may have changed in between.
    Draw_Arrows(FNb_Vectors_Drawn);
    // The erased arrows took pixels of the axis, the frame and the labels.
    Plot_Axis();
  }
  for (int32_t n = 1; n <= FNb_Vectors; ++n) {
    TInfo_Vectors& V = Info_Vectors[n];
    // With K_Depth 4 and Depth_From 5, a gate at depth 30 hands 4 * 25 = 100 to Pixel_Offset. Rows
    // grow downwards, so a positive Vy * K_Vy points down.
    const int32_t dy = Pixel_Offset(FK_Depth * (V.Depth - FDepth_From));
    V.Ixd = FXorg;
    V.Iyd = FYorg + dy;
    V.Ixf = FXorg + Pixel_Offset(V.Vx * FK_Vx);
    V.Iyf = FYorg + dy + Pixel_Offset(V.Vy * FK_Vy);
  }
  Canvas().Pen = gui::Pen{FColor_Vector};
  Plot_Vectors();
  for (int32_t n = 1; n <= FNb_Vectors; ++n) {
    const TInfo_Vectors& V = Info_Vectors[n];
    FDrawn.Mark_Line({V.Ixd, V.Iyd}, {V.Ixf, V.Iyf});
    FDrawn.Mark({V.Ixf - FArrow_Length, V.Iyf - FArrow_Length, V.Ixf + FArrow_Length + 1, V.Iyf + FArrow_Length + 1});
  }
  FNb_Vectors_Drawn = FNb_Vectors;
  FNo_Vectors_Displayed = false;
}

void TVector_Plot::Plot_Vectors() { Draw_Arrows(FNb_Vectors); }

void TVector_Plot::Draw_Arrows(int32_t Count) {
  for (int32_t n = 1; n <= Count; ++n) Draw_Arrow(Info_Vectors[n]);
}

// The shaft, then the head as a closed outline from the tip. An arrow shorter
// than its head gets a head pointing right.
void TVector_Plot::Draw_Arrow(const TInfo_Vectors& V) {
  const int32_t a = V.Ixf;
  const int32_t b = V.Iyf;
  Draw_Line(V.Ixd, V.Iyd, a, b);
  const double dx = static_cast<double>(a) - V.Ixd;
  // Taken from start to tip with up as positive, hence the plus sign in Back_Y. A shaft from (100,
  // 100) to (130, 60) gives cs 0.6 and sn 0.8. With a head of 5 by 2 its back corners are (129,
  // 65) and (125, 63).
  const double dy = static_cast<double>(V.Iyd) - b;
  const double len = std::sqrt(dx * dx + dy * dy);
  const double L = FArrow_Length;
  const double W = FArrow_Width;
  double cs = 1;
  double sn = 0;
  // The head length is at least Min_Arrow_Length, so an arrow of zero length fails this test and
  // is not divided by.
  if (L <= len) {
    cs = dx / len;
    sn = dy / len;
  }
  const int32_t Back_X = a - os::Round<int32_t>(L * cs);
  const int32_t Back_Y = b + os::Round<int32_t>(L * sn);
  const int32_t Side_X = os::Round<int32_t>(W * sn);
  const int32_t Side_Y = os::Round<int32_t>(W * cs);
  gui::Canvas& C = Canvas();
  C.Move_To(a, b);
  C.Line_To(Back_X + Side_X, Back_Y + Side_Y);
  C.Line_To(Back_X - Side_X, Back_Y - Side_Y);
  C.Line_To(a, b);
}

void TVector_Plot::Mouse_Move(gui::Shift_State, int X, int Y) {
  // During a drag FMouse_Over_Object is left alone, so Mouse_Up still finds the end that was
  // grabbed when the pointer has gone beyond Mouse_Marge.
  if (FSliding_Top) {
    FSlided_Top_Ofs = std::clamp(Y - FAxe_Y_Dep, 0, Max_Offset(FSlided_Bottom_Ofs));
    Resize();
  } else if (FSliding_Bottom) {
    FSlided_Bottom_Ofs = std::clamp(FAxe_Y_Dep + FRange_Axe_Y - Y, 0, Max_Offset(FSlided_Top_Ofs));
    Resize();
  } else {
    FMouse_Over_Object = Over_Nothing;
    if (FXorg - Mouse_Marge < X && X < FXorg + Mouse_Marge) {
      if (FYorg - Mouse_Marge < Y && Y < FYorg + Mouse_Marge) FMouse_Over_Object = Over_Top;
      const int32_t Bottom = FYorg + FLg_Axe_Y;
      // Tested after the top end, so the bottom end wins where the two reaches overlap, as they do
      // on an axis of Min_Axe_Length.
      if (Bottom - Mouse_Marge < Y && Y < Bottom + Mouse_Marge) FMouse_Over_Object = Over_Bottom;
    }
    Set_Cursor(FMouse_Over_Object == Over_Nothing ? gui::Cursor_Shape::Arrow : gui::Cursor_Shape::Hand);
  }
  Compute_Axis();
}

void TVector_Plot::Mouse_Down(gui::Mouse_Button, gui::Shift_State, int, int) {
  // The end is the one found by the last Mouse_Move; the position of the click itself is not
  // looked at.
  if (FMouse_Over_Object == Over_Top) FSliding_Top = true;
  if (FMouse_Over_Object == Over_Bottom) FSliding_Bottom = true;
}

void TVector_Plot::Mouse_Up(gui::Mouse_Button, gui::Shift_State, int, int) {
  if (FMouse_Over_Object == Over_Top && FSliding_Top) {
    FSliding_Top = false;
    if (On_Top_Up_Click) On_Top_Up_Click(this);
  }
  if (FMouse_Over_Object == Over_Bottom && FSliding_Bottom) {
    FSliding_Bottom = false;
    if (On_Bottom_Up_Click) On_Bottom_Up_Click(this);
  }
}
