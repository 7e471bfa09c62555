#pragma once
// The owner-drawn container every window is built from: a filled body with a
// raised or sunken border or a coloured frame, an optional caption bar, a cut
// top-left corner and an optional close icon. A sizeable panel is resized by
// dragging its edges and corners, a movable one is dragged with the left
// button. The value button and the sliding bar derive from it.
//   auto* p = new TNv_Panel_V1(form);
//   p->SetCaption("Trigger"); p->SetSizeable(true);
//   p->OnResize_Panel = [](gui::Control*) { ... };
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/gui/Custom_Control.h"

namespace Nv_Panel_V1 {
// Width in pixels of the edge zones of a sizeable panel.
constexpr int32_t Marge = 10;
// Side of the close icon in pixels.
constexpr int32_t Ics = 15;

// Pixel counts and offsets of the panel and the buttons are kept within
// +-Max_Pixels (more than any control of the windows needs), so that no layout
// sum overflows and no backing image grows huge, whatever a description holds.
constexpr int32_t Max_Pixels = 2048;
inline int32_t Pixels(int32_t Value) { return std::clamp(Value, -Max_Pixels, Max_Pixels); }

// Fills the rectangle with the canvas brush and cuts its top-left corner in
// the Ground colour: a right triangle of NbPixRounded + 1 pixels per side.
// The panel and the buttons cut their corners with it.
void Fill_Rounded_Rect(gui::Canvas& C, const gui::Rect& R, int32_t NbPixRounded, gui::TColor Ground);
}  // namespace Nv_Panel_V1

enum class TState { On = 0, Off = 1, Grayed = 2 };

class TNv_Panel_V1 : public gui::Custom_Control {
 public:
  explicit TNv_Panel_V1(gui::Control* Owner);

  gui::TColor Color_Icon() const { return FColor_Icon; }
  void SetColor_Icon(gui::TColor Value);
  gui::TColor Color_BorderTL() const { return FColor_BorderTL; }
  void SetColor_BorderTL(gui::TColor Value);
  gui::TColor Color_BorderBR() const { return FColor_BorderBR; }
  void SetColor_BorderBR(gui::TColor Value);
  gui::TColor Color_Ground() const { return FColor_Ground; }
  void SetColor_Ground(gui::TColor Value);
  gui::TColor Color_Panel_On() const { return FColor_Panel_On; }
  void SetColor_Panel_On(gui::TColor Value);
  gui::TColor Color_Panel_Off() const { return FColor_Panel_Off; }
  void SetColor_Panel_Off(gui::TColor Value);
  gui::TColor Color_Cadre() const { return FColor_Cadre; }
  void SetColor_Cadre(gui::TColor Value);
  TState Panel_State() const { return FPanel_State; }
  void SetPanel_State(TState Value);
  bool Cadre_Visible() const { return FCadre_Visible; }
  void SetCadre_Visible(bool Value);
  bool Icon_Visible() const { return FIcon_Visible; }
  void SetIcon_Visible(bool Value);
  int32_t Cadre_Width() const { return FCadre_Width; }
  void SetCadre_Width(int32_t Value);
  bool Sizeable() const { return FSizeable; }
  void SetSizeable(bool Value);
  // False also clears Allow_MC_Change.
  bool Movable() const { return FMovable; }
  void SetMovable(bool Value);
  // Re-centres the panel at every paint in the part of its parent that the
  // screen shows (kept in it as Keep_In_View keeps it); True also clears
  // Movable.
  bool Centered() const { return FCentered; }
  void SetCentered(bool Value);
  bool Rounded() const { return FRounded; }
  void SetRounded(bool Value);
  int32_t NbPixRounded() const { return FNbPixRounded; }
  void SetNbPixRounded(int32_t Value);
  // True: the panel follows the pointer until the next press ends the move
  // at its release.
  bool Force_Panel_Move() const { return FForce_Panel_Move; }
  void SetForce_Panel_Move(bool Value);
  const gui::Font& Caption_Font() const { return FCaption_Font; }
  void SetCaption_Font(const gui::Font& Value);
  // A non-empty caption adds the caption bar.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // Show the four-way move pointer while the pointer is over the panel.
  bool Allow_MC_Change() const { return FAllow_MC_Change; }
  void SetAllow_MC_Change(bool Value);

  gui::TNotify_Event OnClick;
  gui::TNotify_Event OnRightClick;
  gui::TNotify_Event OnHide_Panel;
  gui::TNotify_Event OnResize_Panel;
  gui::TNotify_Event OnMouseEnter;
  gui::TNotify_Event OnMouseLeave;
  // A move by the mouse ended with the panel at another place (set by code,
  // never by a description): the owner may keep the panel within reach. A
  // press and release that leave the panel where it was move nothing.
  gui::TNotify_Event OnMove_Panel;

  // A movable panel is dragged by its labels too.
  bool Takes_Presses_Of_Plain_Labels() const override { return FMovable; }

  // Keeps the panel inside the part of its parent's client area that the
  // screen shows: a panel that runs past that part's right edge is moved
  // left until it ends there, but never past its left edge (one that lies
  // left of it comes right); with Vertically, the same from the bottom edge
  // up. A panel that lays itself out again when resized (OnResize_Panel)
  // and is larger than that part is first made as large, and laid out.
  void Keep_In_View(bool Vertically);

 protected:
  // The close icon was pressed: hides the panel, then OnHide_Panel.
  virtual void Hide_Panel();
  // A mouse resize ended: OnResize_Panel.
  virtual void Resize_Panel();
  // A control whose size follows its caption lays itself out again.
  virtual void Caption_Changed() {}

  void Layout() override;
  void Paint() override;
  void Mouse_Down(gui::Mouse_Button Button, gui::Shift_State Shift, int X, int Y) override;
  void Mouse_Move(gui::Shift_State Shift, int X, int Y) override;
  void Mouse_Up(gui::Mouse_Button Button, gui::Shift_State Shift, int X, int Y) override;
  void Click() override;
  void Mouse_Enter() override;
  void Mouse_Leave() override;

  // Fill_Rounded_Rect with the panel's NbPixRounded and Color_Ground.
  void FillRoundedRect(int X1, int Y1, int X2, int Y2);
  // The body colour of the current state.
  gui::TColor Body_Color() const;

  // The current mouse action: 0 none, 1 left edge, 2 right edge, 3 top edge,
  // 4 bottom edge, 5 top-left, 6 bottom-left, 7 top-right, 8 bottom-right
  // corner, 9 moving.
  int32_t FPanel_Action = 0;
  int32_t Xorg = 0;  // client point where a move was grabbed
  int32_t Yorg = 0;
  gui::Point Move_From;  // the panel's place when a move by the mouse began
  int32_t Iy = 0;  // height of the caption bar, 0 without caption
  bool Curcor_On_Icon = false;
  int32_t Icmx = 5;  // close icon's distance from the right edge
  int32_t Icmy = 5;  // and from the top of the body
  int32_t TLO = 0;  // insets of the top/left and bottom/right frame lines
  int32_t BRO = 0;
  bool FMouse_Over_Pnl = false;

  gui::TColor FColor_Icon = 0x704840;
  gui::TColor FColor_BorderTL = 0x7D6550;
  gui::TColor FColor_BorderBR = 0xFFFFFF;
  gui::TColor FColor_Ground = 0x704840;
  gui::TColor FColor_Panel_On = 0x202840;
  gui::TColor FColor_Panel_Off = 0x704840;
  gui::TColor FColor_Cadre = 0xFFFFFF;
  TState FPanel_State = TState::Off;
  bool FCadre_Visible = false;
  bool FIcon_Visible = true;
  int32_t FCadre_Width = 2;
  bool FSizeable = false;
  bool FMovable = false;
  bool FCentered = false;
  bool FRounded = true;
  int32_t FNbPixRounded = 4;
  bool FForce_Panel_Move = false;
  gui::Font FCaption_Font;
  std::string FCaption;
  bool FAllow_MC_Change = true;

 private:
  void Publish_Properties();
  void Paint_Action_Outline();
  void Paint_Frame();
  void Paint_Border();
  void Paint_Icon();
  bool On_Icon(int X, int Y) const;
  // Stores the value and repaints when it changed.
  template <class T>
  void Store(T& Field, const T& Value);
};
