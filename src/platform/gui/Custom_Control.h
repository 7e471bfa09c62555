#pragma once
// The base of every owner-drawn control. It owns a backing image; Paint()
// draws into it through Canvas() and the screen only shows that image.
//   class TMy : public gui::Custom_Control { void Paint() override {
//     Canvas().Brush.Color = 0x704840; Canvas().Fill_Rect(Client_Rect()); } };
//   Layout() runs before every Paint() (sizes that follow the content).
//   Mouse_Down(..., Shift, ...) with Shift & gui::Ss_Double is a double click's
//   second press; it follows Dbl_Click(). Click() follows a plain left release.
#include <cstdint>

#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"

namespace gui {

class Custom_Control : public Control {
 public:
  explicit Custom_Control(Control* parent);
  ~Custom_Control() override;

  // Drawing surface, valid at any time (also outside Paint); what is drawn
  // reaches the screen at the next message processing.
  gui::Canvas& Canvas();

  // Invalidate: Layout + Paint at the next message processing; Repaint: now.
  void Invalidate() override;
  void Repaint() override;

  // Is the pointer over the control (from the last enter/leave it saw)?
  bool Mouse_Inside() const { return mouse_inside_; }
  // Accept focus from clicks and the keyboard (off by default).
  void Set_Tab_Stop(bool v);
  // A transparent ground: the image starts clear at every paint and the
  // parent shows where nothing is drawn.
  void Set_Transparent_Ground(bool v);

 protected:
  virtual void Layout() {}
  virtual void Paint() {}
  virtual void Resized() {}

  // A press (and the moves and release that follow it) goes to the parent
  // instead while this holds.
  virtual bool Passes_Presses_To_Parent() const { return false; }
  virtual void Mouse_Down(Mouse_Button, Shift_State, int /*x*/, int /*y*/) {}
  virtual void Mouse_Move(Shift_State, int /*x*/, int /*y*/) {}
  virtual void Mouse_Up(Mouse_Button, Shift_State, int /*x*/, int /*y*/) {}
  virtual void Click() {}
  virtual void Dbl_Click() {}
  virtual void Mouse_Enter() {}
  virtual void Mouse_Leave() {}
  virtual void Mouse_Wheel(Shift_State, int /*delta*/, int /*x*/, int /*y*/) {}
  virtual void Key_Down(std::uint16_t& /*key*/, Shift_State) {}
  virtual void Key_Press(char32_t& /*key*/) {}
  virtual void Focus_Enter() {}
  virtual void Focus_Exit() {}

 private:
  friend class Custom_Widget;
  void Do_Paint();  // Layout then Paint into the backing image
  bool mouse_inside_ = false;
  bool dirty_ = true;
  bool painting_ = false;
  bool paint_posted_ = false;
  gui::Canvas* canvas_ = nullptr;
};

}  // namespace gui
