#pragma once
// The profile plot: an owner-drawn XY plot of up to 10 curves drawn on the
// scales of one reference curve, with "nice" tics, value labels, axis titles,
// a grid, up to 4 cross-shaped cursors, scales dragged with the mouse and
// clickable arrow glyphs beside the Y title.
//   TRyn_Plot* p = new TRyn_Plot(form);
//   p->Set_Bounds(10, 40, 600, 300);
//   p->XY_Curves[p->Ref_Curve()].Vmin_X = 5; p->XY_Curves[...].Range_X = 50;
//   p->Resize();                                   // tics, layout, frame
//   p->Plot_Initialize(depths, nb_gates, p->Next_Free_Curve(), 0x0000FF);
//   p->Update_Curve_And_Cursor(velocities, 1);    // every new profile
// It draws straight on its canvas: a curve or cursor is erased by drawing its
// figure again in Color_Ground, and Paint draws only the frame.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gui/Custom_Control.h"
#include "platform/os/Arr.h"
#include "widgets/Drawn_Area.h"
#include "widgets/Nv_Format.h"

namespace Ryn_Plot {

constexpr int32_t Nb_Curves_Max = 10;
constexpr int32_t Nb_Points_Max = 2048;
constexpr int32_t Nb_Cursors_Max = 4;
constexpr int32_t Nb_Max_Lignes_Grid = 20;  // tic positions kept per axis
constexpr int32_t Mouse_Cursor_Marge = 10;  // pick distance of a cursor mark, pixels
constexpr int32_t Arrow_Size = 20;          // side of an arrow glyph's box, pixels

// Number format used to measure the label widths in Resize, and the
// conversion that writes the labels.
using Nv_Format::Float_To_Str;
using Nv_Format::TFloat_Format;

struct TXY_Curve {
  bool Plotted = false;      // the stored polyline is on the screen
  bool Persistence = false;  // always False: erasing follows the plot's Persistence
  int32_t Indice_First = 0;  // 1-based index of the first X value inside the axis box
  int32_t Nb_Points = 0;     // stored pixel points
  int32_t Color = 0xFFFFFF;
  std::string Legende_X = "Legende X";
  std::string Legende_Y = "Legende Y";
  double Range_X = 100;
  double Range_Y = 0.1;
  double Vmin_X = 80;
  double Vmin_Y = 0;
  double Scale_X_Range = 0;
  double Scale_X_Min = 0;
  double Scale_X_Max = 0;
  double Scale_Y_Range = 0;
  double Scale_Y_Min = 0;
  double Scale_Y_Max = 0;
  TFloat_Format Format = TFloat_Format::ffFixed;
  int32_t Precision = 4;
  // The polyline in client pixels; a Y below 1 in point 0 marks a curve
  // without pixels.
  os::Arr<gui::Point, 0, Nb_Points_Max - 1> XY_Pixels;
  // The period of a curve of angles (360 for degrees; 0: none), set after
  // Plot_Initialize: a step of more than half of it between two points is a
  // wrap, drawn as a break in the curve (Break_Before the second point).
  double Wrap = 0;
  os::Arr<bool, 0, Nb_Points_Max - 1> Break_Before;

  TXY_Curve() { XY_Pixels[0] = {-1, -1}; }
};

struct TCursor {
  int32_t Xpixel = 0;  // centre of the mark
  int32_t Ypixel = 0;
  int32_t On_Gate = 0;  // 1-based value number on its curve
  bool Plotted = false;
  int32_t Color = 0;
  int32_t Size = 0;  // half-size of the X-shaped mark; 0 = free slot
  int32_t On_Curve = 0;
  bool Visible = false;  // redrawn by Update_Curve_And_Cursor
};

}  // namespace Ryn_Plot

class TRyn_Plot : public gui::Custom_Control {
 public:
  using TXY_Curve = Ryn_Plot::TXY_Curve;
  using TCursor = Ryn_Plot::TCursor;

  explicit TRyn_Plot(gui::Control* Owner);
  ~TRyn_Plot() override;

  // Read and written directly by the clients; only the reference curve's
  // scale and title fields are used.
  os::Arr<TXY_Curve, 1, Ryn_Plot::Nb_Curves_Max> XY_Curves;
  os::Arr<TCursor, 1, Ryn_Plot::Nb_Cursors_Max> Cursors;

  // Notify events, sender = the plot; fired only when assigned.
  gui::TNotify_Event On_Arrow_Up_Click;
  gui::TNotify_Event On_Arrow_Down_Click;
  gui::TNotify_Event On_X_Scale_Changed;
  gui::TNotify_Event On_Y_Scale_Changed;
  gui::TNotify_Event On_X_Scale_DblClick;
  gui::TNotify_Event On_Y_Scale_DblClick;
  // A cursor was moved by the mouse (a press, or a drag of its mark); set by
  // code, so that the values it shows follow it at once.
  gui::TNotify_Event On_Cursor_Moved;

  // Properties. The setters only store: the next Resize applies them.
  bool Allow_Paint() const { return FAllow_Paint; }
  void SetAllow_Paint(bool v) { FAllow_Paint = v; }
  bool Persistence() const { return FPersistence; }
  void SetPersistence(bool v) { FPersistence = v; }
  gui::TColor Color_Ground() const { return FColor_Ground; }
  void SetColor_Ground(gui::TColor v) { FColor_Ground = v; }
  gui::TColor Color_Axe() const { return FColor_Axe; }
  void SetColor_Axe(gui::TColor v) { FColor_Axe = v; }
  gui::TColor Color_Text() const { return FColor_Text; }
  // Also the colour of both fonts.
  void SetColor_Text(gui::TColor v);
  int32_t Marge() const { return FMarge; }
  void SetMarge(int32_t v) { FMarge = v; }
  const gui::Font& Font_Value() const { return FFont_Value; }
  // Copies the font and gives it Color_Text.
  void SetFont_Value(const gui::Font& f);
  const gui::Font& Font_Legende() const { return FFont_Legende; }
  void SetFont_Legende(const gui::Font& f);
  int32_t Ht_Tic() const { return FHt_Tic; }
  void SetHt_Tic(int32_t v) { FHt_Tic = v; }
  int32_t Nb_Tics_X() const { return FNb_Tics_X; }
  void SetNb_Tics_X(int32_t v) { FNb_Tics_X = v; }
  int32_t Nb_Tics_Y() const { return FNb_Tics_Y; }
  void SetNb_Tics_Y(int32_t v) { FNb_Tics_Y = v; }
  int32_t Ref_Curve() const { return FRef_Curve; }
  void SetRef_Curve(int32_t v) { FRef_Curve = v; }
  bool Show_X_Value_Label() const { return FShow_X_Value_Label; }
  void SetShow_X_Value_Label(bool v) { FShow_X_Value_Label = v; }
  bool Show_Y_Value_Label() const { return FShow_Y_Value_Label; }
  void SetShow_Y_Value_Label(bool v) { FShow_Y_Value_Label = v; }
  bool Show_X_Grid() const { return FShow_X_Grid; }
  void SetShow_X_Grid(bool v) { FShow_X_Grid = v; }
  bool Show_Y_Grid() const { return FShow_Y_Grid; }
  void SetShow_Y_Grid(bool v) { FShow_Y_Grid = v; }
  bool Active_X_Arrows() const { return FActive_X_Arrows; }
  void SetActive_X_Arrows(bool v) { FActive_X_Arrows = v; }
  bool Active_Y_Arrows() const { return FActive_Y_Arrows; }
  void SetActive_Y_Arrows(bool v) { FActive_Y_Arrows = v; }
  bool Movable_X_Scale() const { return FMovable_X_Scale; }
  void SetMovable_X_Scale(bool v) { FMovable_X_Scale = v; }
  bool Movable_Y_Scale() const { return FMovable_Y_Scale; }
  void SetMovable_Y_Scale(bool v) { FMovable_Y_Scale = v; }
  int32_t mbLeft_Cursor() const { return FmbLeft_Cursor; }
  void SetmbLeft_Cursor(int32_t v) { FmbLeft_Cursor = v; }
  int32_t mbRight_Cursor() const { return FmbRight_Cursor; }
  void SetmbRight_Cursor(int32_t v) { FmbRight_Cursor = v; }
  int32_t Nb_Cursors() const { return FNb_Cursors; }
  // Stores the count only (callers reset it to 0).
  void SetNb_Cursors(int32_t v) { FNb_Cursors = v; }

  int32_t Xorg() const { return FXorg; }
  int32_t Yorg() const { return FYorg; }
  int32_t Lg_Axe_X() const { return FLg_Axe_X; }
  int32_t Lg_Axe_Y() const { return FLg_Axe_Y; }
  int32_t Next_Free_Curve() const { return FNext_Free_Curve; }

  // Scales and frame.
  // The nice tic step for about n intervals over the range; 0 when n is not
  // positive or the range is 0 or not finite.
  static double Valeur_Tic(int32_t n, double Range);
  // Recomputes tics, decimals and the axis box from the reference curve,
  // forgets everything drawn and repaints the frame at once.
  void Resize();
  // Grid lines and axis box again (after curves or bars were drawn over them).
  void Plot_Grid();
  void Draw_Arrow_Up(int32_t x, int32_t y);
  void Draw_Arrow_Down(int32_t x, int32_t y);
  void Draw_Arrow_Left(int32_t x, int32_t y);
  void Draw_Arrow_Right(int32_t x, int32_t y);

  // Tics of the last Resize (k from 1), their pixel rows or columns of the
  // last Paint, and the decimals of their labels.
  int32_t NTics_X() const { return FNTics_X; }
  int32_t NTics_Y() const { return FNTics_Y; }
  double Vtic_X(int32_t k) const { return FVtic_X[k]; }
  double Vtic_Y(int32_t k) const { return FVtic_Y[k]; }
  int32_t X_Grid(int32_t k) const { return FX_Grid[k]; }
  int32_t Y_Grid(int32_t k) const { return FY_Grid[k]; }
  int32_t Ndigits_X() const { return FNdigits_X; }
  int32_t Ndigits_Y() const { return FNdigits_Y; }
  // Top-left corners of the arrow glyph boxes of the last Paint: the up and
  // down glyphs share a column, the left and right glyphs a row.
  gui::Point Arrow_Up_Box() const { return {FX_Arrow_Area_UP, FY_Arrow_Area_Up}; }
  gui::Point Arrow_Down_Box() const { return {FX_Arrow_Area_UP, FY_Arrow_Area_Down}; }
  gui::Point Arrow_Left_Box() const { return {FX_Arrow_Area_Right, FY_Arrow_Area_Left}; }
  gui::Point Arrow_Right_Box() const { return {FX_Arrow_Area_Left, FY_Arrow_Area_Left}; }

  // Curves.
  // Sets up curve slot No_Curve from the first Nbpts X values: keeps the run
  // of points whose pixel column falls inside the axis box.
  void Plot_Initialize(std::span<const double> X_Curve, int32_t Nbpts, int32_t No_Curve, int32_t Curve_Color);
  // Draws curve No_Curve for new Y values (value Indice_First + i for pixel
  // point i) and redraws the visible cursors.
  void Update_Curve_And_Cursor(std::span<const double> Y_Curve, int32_t No_Curve);
  void Plot_Curve(int32_t No_Curve);
  void Erase_Curve(int32_t No_Curve);
  void Remove_All_Curves();
  void RePlot();

  // Where the plot drew data since its last Resize: its curves and cursor
  // marks, and what the client marks of its own drawings on the canvas
  // (bars, traces).
  const TDrawn_Area& Drawn() const { return FDrawn; }
  void Mark_Drawn(const gui::Rect& r) { FDrawn.Mark(r); }
  void Mark_Drawn_Line(gui::Point a, gui::Point b) { FDrawn.Mark_Line(a, b); }

  // Cursors: slots 1-4, in use while Size > 0.
  // The new cursor's number (the lowest free slot), or 0 when 4 are in use.
  int32_t Add_New_Cursor(int32_t No_Curve, int32_t No_Gate, int32_t Size, int32_t Color);
  void Move_Cursor_At_Gate(int32_t No_Cursor, int32_t No_Gate);
  void Place_Cursor_At_Mouse_Depth(int32_t No_Cursor, int32_t X, int32_t Y);
  void Remove_Cursor(int32_t N);
  void Plot_Cursor(int32_t N);
  void Erase_Cursor(int32_t N);

 protected:
  void Paint() override;
  void Mouse_Move(gui::Shift_State Shift, int X, int Y) override;
  void Mouse_Down(gui::Mouse_Button Button, gui::Shift_State Shift, int X, int Y) override;
  void Mouse_Up(gui::Mouse_Button Button, gui::Shift_State Shift, int X, int Y) override;
  void Dbl_Click() override;

 private:
  // Bits of FMouse_Over_Object.
  static constexpr int32_t Over_Plot = 0x01;
  static constexpr int32_t Over_Arrow_Up = 0x02;
  static constexpr int32_t Over_Arrow_Down = 0x04;
  static constexpr int32_t Over_X_Scale = 0x20;
  static constexpr int32_t Over_Y_Scale = 0x40;

  using Tic_Values = os::Arr<double, 1, 100>;
  using Grid_Positions = os::Arr<int32_t, 1, Ryn_Plot::Nb_Max_Lignes_Grid>;

  TXY_Curve& Ref() { return XY_Curves[FRef_Curve]; }
  // Tics from Vmin over Range, and the decimals their labels need.
  static int32_t Compute_Tics(int32_t Nb_Tics, double Vmin, double Range, Tic_Values& Vtic);
  static int32_t Label_Digits(const Tic_Values& Vtic, int32_t NTics);
  std::string Tic_Label(double Value, int32_t Digits) const;
  void Draw_Axis_Box();
  void Draw_Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void Draw_Polyline(const TXY_Curve& Curve, gui::TColor Color);
  void Draw_Cursor_Mark(const TCursor& C, gui::TColor Color);
  bool In_Use(int32_t N) const { return Cursors[N].Size > 0; }
  // Pixel point that stands for gate g of a curve: g - Indice_First, kept
  // within the curve's points; -1 when the curve has none.
  int32_t Point_Of_Gate(const TXY_Curve& Curve, int32_t Gate) const;
  // Takes the cursor's pixels from the point of its gate.
  void Cursor_To_Point(TCursor& C);
  // A mouse button binding that designates a free slot goes to a slot in use.
  void Bind_Buttons_To_Slots_In_Use();
  void Slide_Scale(double& Vmin, double Shift, double Range, double Min, double Max);

  bool FAllow_Paint = true;
  bool FPersistence = false;
  gui::TColor FColor_Ground = 0xFFFFFF;
  gui::TColor FColor_Axe = 0x000000;
  gui::TColor FColor_Text = 0x000000;
  int32_t FMarge = 5;
  gui::Font FFont_Value;
  gui::Font FFont_Legende;
  int32_t FHt_Tic = 10;
  int32_t FNb_Tics_X = 5;
  int32_t FNb_Tics_Y = 5;
  int32_t FRef_Curve = 1;
  bool FShow_X_Value_Label = true;
  bool FShow_Y_Value_Label = true;
  bool FShow_X_Grid = true;
  bool FShow_Y_Grid = true;
  bool FActive_X_Arrows = false;
  bool FActive_Y_Arrows = false;
  bool FMovable_X_Scale = false;
  bool FMovable_Y_Scale = false;
  int32_t FmbLeft_Cursor = 0;
  int32_t FmbRight_Cursor = 0;
  int32_t FNb_Cursors = 0;
  int32_t FXorg = 0;
  int32_t FYorg = 0;
  int32_t FLg_Axe_X = 0;
  int32_t FLg_Axe_Y = 0;
  int32_t FNext_Free_Curve = 1;

  Tic_Values FVtic_X;
  Tic_Values FVtic_Y;
  int32_t FNTics_X = 0;
  int32_t FNTics_Y = 0;
  int32_t FNdigits_X = 0;
  int32_t FNdigits_Y = 0;
  Grid_Positions FX_Grid;
  Grid_Positions FY_Grid;
  bool FShow_X_Arrows = false;
  bool FShow_Y_Arrows = false;
  int32_t FX_Arrow_Area_Left = 0;
  int32_t FX_Arrow_Area_Right = 0;
  int32_t FY_Arrow_Area_Left = 0;
  int32_t FX_Arrow_Area_UP = 0;
  int32_t FY_Arrow_Area_Up = 0;
  int32_t FY_Arrow_Area_Down = 0;

  int32_t FMouse_Over_Object = 0;
  int32_t FMouse_Over_Cursor = 0;
  bool FSliding_X_Active = false;
  bool FSliding_Y_Active = false;
  int32_t FStart = 0;
  double FVmin_Saved = 0;
  bool FDblClick_Executed = false;

  std::vector<gui::Point> FLine;  // polyline handed to the canvas, reserved once
  TDrawn_Area FDrawn;
};
