#pragma once
// A top-level window. Window classes derive from it, register their handlers
// by name and build their controls from their window description.
//   TMain_Scr::TMain_Scr() : gui::Form(nullptr) {
//     Register_Handler("Btn_RecordChange_State", &TMain_Scr::Btn_RecordChange_State);
//     Load_Description("Main_Scr"); }                 // throws Description_Error
//   int r = dlg.Show_Modal();    // a handler ends it: Set_Modal_Result(gui::mrOk)
#include <functional>
#include <map>
#include <string>

#include "platform/gui/Control.h"

namespace gui {

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

enum class Window_State { Normal, Minimized, Maximized };
enum class Border_Style { Sizeable, Single, Dialog, None };

class Form : public Control {
 public:
  // The owner form, when given, keeps this window above it.
  explicit Form(Form* owner = nullptr);
  ~Form() override;

  const std::string& Caption() const { return caption_; }
  void Set_Caption(const std::string& c);

  void Set_Visible(bool v) override;
  // Shows the window and runs its own loop (Application::Loop_Step, with idle
  // calls) until Modal_Result is not mrNone; returns it. Modal windows nest.
  int Show_Modal();
  int Modal_Result() const { return modal_result_; }
  void Set_Modal_Result(int r) { modal_result_ = r; }
  bool In_Modal_Loop() const { return in_modal_; }
  // Hides the window (OnClose first); a modal one ends with mrCancel.
  void Close();

  // Outer bounds (frame included), screen coordinates.
  int Left() const override;
  int Top() const override;
  int Width() const override;
  int Height() const override;
  void Set_Bounds(int left, int top, int width, int height) override;
  int Client_Width() const override;
  int Client_Height() const override;
  void Set_Client_Size(int width, int height);
  // The smallest client area the window may take, by the user's hand or by
  // code (0: no limit).
  void Set_Min_Client_Size(int width, int height);
  int Min_Client_Width() const;
  int Min_Client_Height() const;
  // Frame metrics: side border and the distance from the window's top edge
  // to its client area (title bar and top border).
  int Border_Width() const;
  int Title_Height() const;

  Window_State State() const;
  void Set_State(Window_State s);
  void Set_Border_Style(Border_Style s);
  // Without border icons the title bar has no system, minimise or maximise buttons.
  void Set_Border_Icons(bool v);
  void Center_On_Screen();

  // Key preview: with it, the form's key events see every key before the
  // focused control (a handler that zeroes the key swallows it).
  bool Key_Preview() const { return key_preview_; }
  void Set_Key_Preview(bool v) { key_preview_ = v; }

  TNotify_Event OnCreate;
  TNotify_Event OnShow;
  // Asked first when the window is asked to close (Close, the window
  // manager's close button): a handler that clears Can_Close keeps it open.
  std::function<void(Control* Sender, bool& Can_Close)> OnCloseQuery;
  TNotify_Event OnClose;
  TNotify_Event OnResize;  // the client size changed (also while hidden)
  TNotify_Event OnActivate;
  TKey_Event OnKeyDown;
  TKey_Event OnKeyUp;
  TKey_Press_Event OnKeyPress;

  // The handler table the window description binds from.
  void Register_Handler(const std::string& name, Event_Handler h);
  template <class F>
  void Register_Handler(const std::string& name, void (F::*m)(Control*)) {
    Register_Handler(name, Event_Handler(TNotify_Event([this, m](Control* s) { (static_cast<F*>(this)->*m)(s); })));
  }
  template <class F>
  void Register_Handler(const std::string& name, void (F::*m)(Control*, Mouse_Button, Shift_State, int, int)) {
    Register_Handler(name, Event_Handler(TMouse_Event([this, m](Control* s, Mouse_Button b, Shift_State sh, int x, int y) {
                       (static_cast<F*>(this)->*m)(s, b, sh, x, y);
                     })));
  }
  template <class F>
  void Register_Handler(const std::string& name, void (F::*m)(Control*, Shift_State, int, int)) {
    Register_Handler(name, Event_Handler(TMouse_Move_Event([this, m](Control* s, Shift_State sh, int x, int y) {
                       (static_cast<F*>(this)->*m)(s, sh, x, y);
                     })));
  }
  template <class F>
  void Register_Handler(const std::string& name, void (F::*m)(Control*, std::uint16_t&, Shift_State)) {
    Register_Handler(name, Event_Handler(TKey_Event([this, m](Control* s, std::uint16_t& k, Shift_State sh) {
                       (static_cast<F*>(this)->*m)(s, k, sh);
                     })));
  }
  template <class F>
  void Register_Handler(const std::string& name, void (F::*m)(Control*, char32_t&)) {
    Register_Handler(name, Event_Handler(TKey_Press_Event([this, m](Control* s, char32_t& k) {
                       (static_cast<F*>(this)->*m)(s, k);
                     })));
  }
  const Event_Handler* Find_Handler(const std::string& name) const;

  // Builds the controls of the embedded description resources/windows/<name>.json,
  // then fires OnCreate.
  void Load_Description(const std::string& window_name);

 private:
  friend class Form_Widget;
  std::string caption_;
  int modal_result_ = mrNone;
  bool in_modal_ = false;
  bool key_preview_ = false;
  Border_Style border_style_ = Border_Style::Sizeable;
  bool border_icons_ = true;
  void Apply_Window_Flags();
  void Report_Resize();
  int reported_width_ = -1;
  int reported_height_ = -1;
  std::map<std::string, Event_Handler> handlers_;
};

}  // namespace gui
