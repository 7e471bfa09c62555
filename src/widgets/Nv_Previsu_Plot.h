#pragma once
// The preview plot: a small framed plot without axes or labels that shows up
// to 10 curves, each on its own X and Y limits. Unlike the profile plot it
// keeps its polylines and draws them again at every repaint.
//   TPrevisu_Plot* p = new TPrevisu_Plot(panel);
//   p->Set_Bounds(2, 2, 300, 120); p->Resize();
//   p->XY_Curves[1].Vmin_X = 1; p->XY_Curves[1].Vmax_X = nb_gates;
//   p->XY_Curves[1].Vmin_Y = -500; p->XY_Curves[1].Vmax_Y = 500;
//   p->Plot(gates, velocities, nb_gates, 1, 0x0000FF);   // replaces curve 1
//   p->Clean();                                          // forgets all curves
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gui/Custom_Control.h"
#include "platform/os/Arr.h"

namespace Nv_Previsu_Plot {

constexpr int32_t Nb_Curves_Max = 10;
constexpr int32_t Nb_Points_Max = 2048;
constexpr int32_t Marge = 2;  // pixels between the control's edge and the frame

// A distance in pixels computed from values that may be wild (a damaged file,
// a diverging velocity): rounded, kept within +-32767 so that no coordinate
// overflows and no line runs for billions of pixels; NaN gives 0. The vector
// plot uses it too.
int32_t Pixel_Offset(double Pixels);

struct TXY_Curve {
  int32_t Nb_Points = 0;  // 0 = empty slot
  int32_t Color = 0xFFFFFF;
  double Vmin_X = 1;  // value at the frame's left side
  double Vmax_X = 100;
  double Vmin_Y = 1;  // value at the frame's bottom
  double Vmax_Y = 100;
  os::Arr<gui::Point, 0, Nb_Points_Max - 1> XY_Pixels;  // the polyline in client pixels
};

}  // namespace Nv_Previsu_Plot

class TPrevisu_Plot : public gui::Custom_Control {
 public:
  using TXY_Curve = Nv_Previsu_Plot::TXY_Curve;

  explicit TPrevisu_Plot(gui::Control* Owner);

  // The client sets a slot's limits before it plots into it.
  os::Arr<TXY_Curve, 1, Nv_Previsu_Plot::Nb_Curves_Max> XY_Curves;

  // The setters only store; the change shows at the next repaint.
  gui::TColor Color_Ground() const { return FColor_Ground; }
  void SetColor_Ground(gui::TColor Value) { FColor_Ground = Value; }
  gui::TColor Color_Cadre() const { return FColor_Cadre; }
  void SetColor_Cadre(gui::TColor Value) { FColor_Cadre = Value; }

  // The frame: its left column, bottom row, width and height.
  int32_t Xorg() const { return FXorg; }
  int32_t Yorg() const { return FYorg; }
  int32_t Lg_Axe_X() const { return FLg_Axe_X; }
  int32_t Lg_Axe_Y() const { return FLg_Axe_Y; }

  // Replaces curve No_Curve (1 to 10) with the first Nbpts points (X[i], Y[i])
  // and draws it at once, after erasing the curve it replaces. Values outside
  // the slot's limits land outside the frame; a slot whose limits are equal
  // puts its points on the middle of the frame. Nbpts (a count read from a
  // file) is kept within the spans and Nb_Points_Max.
  void Plot(std::span<const double> X, std::span<const double> Y, int32_t Nbpts, int32_t No_Curve,
            int32_t Curve_Color);
  // The stored polyline in its colour, or in Color_Ground.
  void Plot_Curve(int32_t No_Curve);
  void Erase_Curve(int32_t No_Curve);
  // The frame from the current size, and a deferred repaint. Stored pixels
  // stay where they were until the next Plot.
  void Resize();
  // Empties every slot and asks for a repaint.
  void Clean();

 protected:
  void Paint() override;

 private:
  void Draw_Polyline(const TXY_Curve& Curve, gui::TColor Color);

  gui::TColor FColor_Ground = 0x000000;
  gui::TColor FColor_Cadre = 0xFFFFFF;
  int32_t FXorg = 0;
  int32_t FYorg = 0;
  int32_t FLg_Axe_X = 0;
  int32_t FLg_Axe_Y = 0;
  std::vector<gui::Point> FLine;  // polyline handed to the canvas, reserved once
};
