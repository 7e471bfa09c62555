#pragma once
// The 2D/3D simulation window "ZUZ simulation", built from the description
// "MD_Simul_Scr": the command strip along the bottom (set-up commands, the
// display choice while a simulation runs, the filter switch, Help, Reset,
// Stop, Exit), the three plots above it, its modal panels (simulation
// parameters, velocity and depth, the two probe-geometry panels, the probe
// catalogue) and its own message panel. The main window's ZUZ simulation
// command shows it modally; Exit is the only way out.
//
// It is also the window the simulator's run loops draw on
// (Simul_MD_Window::TSimul_MD_Window): it installs itself there while it
// exists.
//   TMain_MD_Simul_Scr w;        // Main_MD_Simul_Scr == &w, its lists known to the loader
//   w.Show_Over(*Main_Scr);      // at the main window's place, modally, until Exit
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "flow2d3d/Simul_MD_Window.h"
#include "platform/gui/Form.h"

class TRyn_Plot;

class TMain_MD_Simul_Scr : public gui::Form, public Simul_MD_Window::TSimul_MD_Window {
 public:
  TMain_MD_Simul_Scr();
  ~TMain_MD_Simul_Scr() override;

  // Made visible at the given window's place and size and hidden again, so
  // that the layout follows that size, then shown modally until Exit.
  void Show_Over(const gui::Form& Over);

  // ---- Window events
  // Creates the three plots, hides the modal panels, seeds the particle
  // placement, lays the window out and arms GoInitialize.
  void FormShow(gui::Control* Sender);
  void FormResize(gui::Control* Sender);
  // Once at the next idle moment (and after every parameter panel): the
  // idle window, its set-up and the picture of the sampling volumes.
  void GoInitialize(bool& Done);
  // The window asked to close by the window manager: the same question as Exit.
  void FormCloseQuery(gui::Control* Sender, bool& Can_Close);
  // Escape answers the open panel as its Cancel does and a question as it
  // declared (Panels::Escape_Pressed).
  void FormKeyDown(gui::Control* Sender, std::uint16_t& Key, gui::Shift_State Shift);

  // Plot k (1-3), nullptr while the window is not shown.
  TRyn_Plot* Plot(int32_t k) const;

  // The source of the particle placement's seed (the clock by default; an
  // empty function restores it).
  static void Set_Seed_Source(std::function<uint64_t()> Source);
  // Processes the pending messages for the run loops (the application's
  // Process_Messages by default; tests play the user's actions there).
  static void Set_Message_Pump(std::function<void()> Pump);

  // ---- What the run loops ask of the window (Simul_MD_Window)
  void Set_Control_Visible(const std::string& Name, bool Visible) override;
  void Set_Button_On(const std::string& Name, bool On) override;
  void Set_Caption(const std::string& Name, const std::string& Text) override;
  void Simul_MD_Fixe_Display() override;
  void Process_Messages() override;
  Simul_MD_Window::TPlot_Frame Plot_Frame(int32_t k) override;
  void Set_Plot_Visible(int32_t k, bool Visible) override;
  void Set_Plot_Y_Range(int32_t k, double Range) override;
  void Set_Plot_Y_Scale(int32_t k, double Vmin, double Range) override;
  void Resize_Plot(int32_t k) override;
  void Plot_Initialize(int32_t k, std::span<const double> X, int32_t Nb_Points, int32_t No_Curve,
                       int32_t Color) override;
  void Update_Plot_Curve(int32_t k, std::span<const double> Y, int32_t No_Curve) override;
  void Set_Plot_Pixels(int32_t k, std::span<const Simul_MD_Window::TPixel> Pixels) override;
  void Invalidate_Plot(int32_t k) override;
  void Update_Plot(int32_t k) override;
  void Draw_Curve(int32_t c, std::span<const double> Y) override;

  // The plots' Y-scale events of the frequency displays: the dragged scale
  // of plot k becomes receiver k's Doppler-code offset, a double click
  // clears it; the moving averages start again.
  void Velocity_Offset_Changed(gui::Control* Sender);
  void Velocity_Offset_Clear(gui::Control* Sender);

  // The window's caption keeps the form's own; the base's is hidden by the
  // run loops' Set_Caption.
  using gui::Form::Set_Caption;

 private:
  void Register_Handlers();
  void Create_Plots();
  void Free_Plots();
  int32_t Plot_Of(const gui::Control* Sender) const;
  // The set-up again and the idle picture (after Stop, a refused run, Exit's "No").
  void Idle_Picture();
  // A parameter panel run modally, its entries kept or given back.
  void Parameter_Panel(gui::Control* Sender, const char* Panel, bool Fill, bool Probes);
  // The simulation's mode (1D, 2D, 3D) from the parameters panel.
  void Mode_1D();
  void Mode_2D_3D(bool Three_D);
  void Run(gui::Control* Sender, bool Particles);
  void Stop(gui::Control* Sender);
  // Exit's question; on "Yes" the window closes (after the run that is
  // going on, when one is).
  bool Ask_Exit();
  void Leave();
  void Emission_Period(gui::Control* Sender);
  void Automatic_Dealiasing(gui::Control* Sender);

  std::array<TRyn_Plot*, 4> Plots_{};  // 1-3
  int32_t Mpx_Mode_Saved_ = 0;         // the mode word when the particles started
  int32_t Runs_ = 0;                   // run handlers on the stack
  bool Leave_After_Run_ = false;
};

// The program's simulation window (nullptr while there is none).
extern TMain_MD_Simul_Scr* Main_MD_Simul_Scr;
