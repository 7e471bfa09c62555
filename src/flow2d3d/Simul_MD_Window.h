#pragma once
// What the simulation's run loops need of the 2D/3D simulation window: its
// controls by name, the display layout of the mode, its three plots (scales,
// curves, pixels) and the processing of its pending messages. The loops see
// the window only through this interface, so that the simulator also runs
// without a window and tests can watch what the loops show.
//
// Until the window installs its own implementation, a stand-in is in force
// that does nothing on screen and records every request (Stand_In()).
// Reset() puts the stand-in back and empties its record; the engine's
// Reset_All_Services cannot reach this subsystem, so the test fixtures call it.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace Simul_MD_Window {

// What the particle animation reads of a plot: its axis box in pixels and
// the scales of its reference curve.
struct TPlot_Frame {
  int32_t Xorg = 0;       // column of the axis origin
  int32_t Yorg = 0;       // row of the axis origin (bottom of the Y axis)
  int32_t Lg_Axe_X = 0;   // X axis length, pixels
  int32_t Lg_Axe_Y = 0;   // Y axis length, pixels
  double Vmin_X = 0;
  double Range_X = 0;
  double Vmin_Y = 0;
  double Range_Y = 0;
  bool operator==(const TPlot_Frame&) const = default;
};

// One pixel of a plot's canvas and its colour ($BBGGRR).
struct TPixel {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Color = 0;
  bool operator==(const TPixel&) const = default;
};

class TSimul_MD_Window {
 public:
  virtual ~TSimul_MD_Window() = default;

  // Controls of the window by name.
  virtual void Set_Control_Visible(const std::string& Name, bool Visible) = 0;
  virtual void Set_Button_On(const std::string& Name, bool On) = 0;
  virtual void Set_Caption(const std::string& Name, const std::string& Text) = 0;

  // Lays out the plots and binds the logical curves for MD_Execution_Mode.
  virtual void Simul_MD_Fixe_Display() = 0;
  // Runs the handlers of the pending messages, then returns.
  virtual void Process_Messages() = 0;

  // Plot k (1 to 3).
  virtual TPlot_Frame Plot_Frame(int32_t k) = 0;
  virtual void Set_Plot_Visible(int32_t k, bool Visible) = 0;
  // Y range of the reference curve; with Vmin also its Y minimum.
  virtual void Set_Plot_Y_Range(int32_t k, double Range) = 0;
  virtual void Set_Plot_Y_Scale(int32_t k, double Vmin, double Range) = 0;
  virtual void Resize_Plot(int32_t k) = 0;
  virtual void Plot_Initialize(int32_t k, std::span<const double> X, int32_t Nb_Points, int32_t No_Curve,
                               int32_t Color) = 0;
  virtual void Update_Plot_Curve(int32_t k, std::span<const double> Y, int32_t No_Curve) = 0;
  virtual void Set_Plot_Pixels(int32_t k, std::span<const TPixel> Pixels) = 0;
  // Painted again, frame only (the particle trails go).
  virtual void Invalidate_Plot(int32_t k) = 0;
  // What was drawn on the plot shown as it is (the curves stay).
  virtual void Update_Plot(int32_t k) = 0;

  // Logical curve c (Quor_Curves) drawn with these values on the plot and
  // curve number the display layout gave it.
  virtual void Draw_Curve(int32_t c, std::span<const double> Y) = 0;
};

// A request as the stand-in recorded it.
struct TRequest {
  std::string What;            // the member's name
  std::string Name;            // control name (controls)
  std::string Text;            // caption
  bool On = false;             // visible / on
  int32_t Plot = 0;            // plot k, or logical curve c for Draw_Curve
  int32_t Curve = 0;           // curve number on the plot
  int32_t Color = 0;
  int32_t Count = 0;           // points or pixels
  double Vmin = 0, Range = 0;  // scales
  std::vector<double> Values;  // curve values (X for Plot_Initialize)
  std::vector<TPixel> Pixels;
};

// The stand-in: records every request; answers Plot_Frame from Frame[k].
class TStand_In : public TSimul_MD_Window {
 public:
  std::vector<TRequest> Requests;
  TPlot_Frame Frame[4];
  // Called on each Process_Messages (a test plays the user's handlers here).
  std::function<void()> On_Process_Messages;
  // Called after each recorded Draw_Curve.
  std::function<void(int32_t c)> On_Draw_Curve;

  TStand_In();
  void Clear();
  // The requests of one member, in order.
  std::vector<TRequest> Of(const std::string& What) const;
  // The last caption given to the named control ("" when none).
  std::string Last_Caption(const std::string& Name) const;
  int32_t Count(const std::string& What) const;

  void Set_Control_Visible(const std::string& Name, bool Visible) override;
  void Set_Button_On(const std::string& Name, bool On) override;
  void Set_Caption(const std::string& Name, const std::string& Text) override;
  void Simul_MD_Fixe_Display() override;
  void Process_Messages() override;
  TPlot_Frame Plot_Frame(int32_t k) override;
  void Set_Plot_Visible(int32_t k, bool Visible) override;
  void Set_Plot_Y_Range(int32_t k, double Range) override;
  void Set_Plot_Y_Scale(int32_t k, double Vmin, double Range) override;
  void Resize_Plot(int32_t k) override;
  void Plot_Initialize(int32_t k, std::span<const double> X, int32_t Nb_Points, int32_t No_Curve,
                       int32_t Color) override;
  void Update_Plot_Curve(int32_t k, std::span<const double> Y, int32_t No_Curve) override;
  void Set_Plot_Pixels(int32_t k, std::span<const TPixel> Pixels) override;
  void Invalidate_Plot(int32_t k) override;
  void Update_Plot(int32_t k) override;
  void Draw_Curve(int32_t c, std::span<const double> Y) override;
};

// The window in force (the stand-in until the window installs itself).
TSimul_MD_Window& Window();
// Installs the window; nullptr puts the stand-in back. The caller keeps it.
void Install(TSimul_MD_Window* W);
// The stand-in, whether or not it is in force.
TStand_In& Stand_In();
// The stand-in in force again, its record and hooks emptied.
void Reset();

}  // namespace Simul_MD_Window
