#pragma once
// The vector plot: the 2D/3D velocity field along the beam as a column of
// arrows, each starting on a vertical depth axis at its gate's depth and
// pointing along the measured components. The ends of the axis can be
// dragged to squeeze the depth range; releasing an end fires an event.
//   TVector_Plot* v = new TVector_Plot(form);
//   v->Set_Bounds(10, 40, 300, 400); v->SetDepth_From(5); v->SetDepth_To(60);
//   v->Resize();                                   // axis and frame, at once
//   v->SetNb_Vectors(n); v->SetK_Depth(v->Lg_Axe_Y() / 55.0);
//   v->Info_Vectors[i].Depth = ...;                // once per layout
//   v->Info_Vectors[i].Vx = ...; v->Info_Vectors[i].Vy = ...;
//   v->Update_Vectors();                           // every profile
// It draws straight on its canvas: the arrows are erased by drawing them
// again in Color_Ground, and Paint never draws them.
#include <cstdint>

#include "platform/gui/Custom_Control.h"
#include "platform/os/Arr.h"
#include "widgets/Drawn_Area.h"

namespace vector_plot {

constexpr int32_t Nb_Vectors_Max = 1000;
constexpr int32_t Mouse_Marge = 20;     // reach of the axis-end handles, pixels
constexpr int32_t Min_Axe_Length = 20;  // the dragged ends stay this far apart
constexpr int32_t Min_Arrow_Length = 2;  // a head always shows its direction

struct TInfo_Vectors {
  double Depth = 0;  // in the unit of Depth_From
  double Vx = 0;     // velocity components in the client's unit
  double Vy = 0;
  int32_t Ixd = 0;  // start and end pixels of the arrow as last drawn
  int32_t Iyd = 0;
  int32_t Ixf = 0;
  int32_t Iyf = 0;
};

}  // namespace vector_plot

class TVector_Plot : public gui::Custom_Control {
 public:
  using TInfo_Vectors = vector_plot::TInfo_Vectors;

  explicit TVector_Plot(gui::Control* Owner);

  os::Arr<TInfo_Vectors, 1, vector_plot::Nb_Vectors_Max> Info_Vectors;

  // Fired when a dragged end of the axis is released; sender = the plot.
  gui::TNotify_Event On_Top_Up_Click;
  gui::TNotify_Event On_Bottom_Up_Click;

  // These setters only store.
  gui::TColor Color_Ground() const { return FColor_Ground; }
  void SetColor_Ground(gui::TColor Value) { FColor_Ground = Value; }
  gui::TColor Color_Axe() const { return FColor_Axe; }
  void SetColor_Axe(gui::TColor Value) { FColor_Axe = Value; }
  gui::TColor Color_Vector() const { return FColor_Vector; }
  void SetColor_Vector(gui::TColor Value) { FColor_Vector = Value; }
  int32_t Marge() const { return FMarge; }
  void SetMarge(int32_t Value);
  const gui::Font& Font_Label() const { return FFont_Label; }
  void SetFont_Label(const gui::Font& Value) { FFont_Label = Value; }
  // These store and ask for a repaint when the value changes.
  double Depth_From() const { return FDepth_From; }
  void SetDepth_From(double Value);
  double Depth_To() const { return FDepth_To; }
  void SetDepth_To(double Value);
  int32_t Nb_Vectors() const { return FNb_Vectors; }
  void SetNb_Vectors(int32_t Value);  // kept within 0 to Nb_Vectors_Max
  double K_Depth() const { return FK_Depth; }
  void SetK_Depth(double Value);
  double K_Vx() const { return FK_Vx; }
  void SetK_Vx(double Value);
  double K_Vy() const { return FK_Vy; }
  void SetK_Vy(double Value);
  // Not used by the plot: the client multiplies it into K_Vy.
  int32_t VScale_Graphic_Ratio() const { return FVScale_Graphic_Ratio; }
  void SetVScale_Graphic_Ratio(int32_t Value);
  // How far the top end was dragged down and the bottom end up, in pixels;
  // Resize keeps them apart by Min_Axe_Length.
  int32_t Slided_Top_Ofs() const { return FSlided_Top_Ofs; }
  void SetSlided_Top_Ofs(int32_t Value);
  int32_t Slided_Bottom_Ofs() const { return FSlided_Bottom_Ofs; }
  void SetSlided_Bottom_Ofs(int32_t Value);

  // Half the usable width, the axis length, the axis column and the top
  // end's row.
  int32_t Lg_Axe_X() const { return FLg_Axe_X; }
  int32_t Lg_Axe_Y() const { return FLg_Axe_Y; }
  int32_t Xorg() const { return FXorg; }
  int32_t Yorg() const { return FYorg; }
  bool No_Vectors_Displayed() const { return FNo_Vectors_Displayed; }
  // Arrow-head length and half-width of the last Resize.
  int32_t Arrow_Length() const { return FArrow_Length; }
  int32_t Arrow_Width() const { return FArrow_Width; }

  // Where the plot drew since its last Resize: the axis, its labels and
  // the arrows.
  const TDrawn_Area& Drawn() const { return FDrawn; }
  // The layout from the current size and the dragged offsets; repaints at
  // once, so no arrow is left on the screen.
  void Resize();
  // Erases the arrows drawn last, computes every end from Info_Vectors and
  // draws the arrows in Color_Vector.
  void Update_Vectors();
  // Draws the Nb_Vectors arrows from their stored ends with the canvas pen
  // as it is (the caller sets the drawing or the erasing colour).
  void Plot_Vectors();

 protected:
  void Paint() override;
  void Mouse_Move(gui::Shift_State Shift, int X, int Y) override;
  void Mouse_Down(gui::Mouse_Button Button, gui::Shift_State Shift, int X, int Y) override;
  void Mouse_Up(gui::Mouse_Button Button, gui::Shift_State Shift, int X, int Y) override;

 private:
  // What the pointer is over.
  static constexpr int32_t Over_Nothing = 0;
  static constexpr int32_t Over_Top = 1;
  static constexpr int32_t Over_Bottom = 2;

  template <class T>
  void Store(T& Field, const T& Value);
  // The largest offset of one end while the other is dragged by Other pixels.
  int32_t Max_Offset(int32_t Other) const;
  void Compute_Axis();
  // Frame, axis, end tics and labels, over what is drawn.
  void Plot_Axis();
  void Draw_Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void Draw_Arrow(const TInfo_Vectors& V);
  void Draw_Arrows(int32_t Count);

  TDrawn_Area FDrawn;
  gui::TColor FColor_Ground = 0x000000;
  gui::TColor FColor_Axe = 0x000000;
  gui::TColor FColor_Vector = 0xFF0000;
  int32_t FMarge = 5;
  gui::Font FFont_Label;
  double FDepth_From = 5;
  double FDepth_To = 100;
  int32_t FNb_Vectors = 4;
  double FK_Depth = 1;
  double FK_Vx = 1;
  double FK_Vy = 1;
  int32_t FVScale_Graphic_Ratio = 20;
  int32_t FSlided_Top_Ofs = 0;
  int32_t FSlided_Bottom_Ofs = 0;

  int32_t FLg_Axe_X = 0;
  int32_t FLg_Axe_Y = 0;
  int32_t FXorg = 0;
  int32_t FYorg = 0;
  bool FNo_Vectors_Displayed = true;
  int32_t FNb_Vectors_Drawn = 0;  // arrows on the screen, for erasing them
  int32_t FArrow_Length = vector_plot::Min_Arrow_Length;
  int32_t FArrow_Width = vector_plot::Min_Arrow_Length / 2;
  int32_t FAxe_Y_Dep = 0;    // row of the undragged top end
  int32_t FRange_Axe_Y = 0;  // undragged axis length
  int32_t FMouse_Over_Object = Over_Nothing;
  bool FSliding_Top = false;
  bool FSliding_Bottom = false;
};
