#pragma once
// The application: the QApplication behind the program, its message loop
// and the one idle handler.
//   gui::Application app(argc, argv);          // once, in main()
//   app.Set_Idle_Handler([](bool& done) { ...; done = false; });
//   app.Run();                                 // until Terminate()
//   gui::Application::Instance().Process_Messages();   // drains, never idles
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Types.h"

namespace gui {

// Done = true (the default) waits for the next message before the next idle
// call; false calls again as soon as the queue is empty.
using TIdle_Handler = std::function<void(bool& Done)>;

class Application {
 public:
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application& Instance();
  static bool Exists();

  // Loops on Handle_Message() until Terminate(); idle when none was pending.
  // A Terminate() before Run() makes it return at once.
  void Run();
  // Processes the pending messages once; false when none was pending.
  bool Handle_Message();
  // Drains the pending messages and returns; never calls the idle handler.
  void Process_Messages();
  // Blocks until a message arrives, at most timeout_ms (negative: no limit;
  // to the millisecond), and processes it. What the owner-drawn controls
  // drew goes to the screen first.
  void Wait_Message(int timeout_ms = 50);
  // One step of a loop: a pending message, or else an idle call (and a wait
  // when the handler leaves Done set). Run and modal windows use it.
  void Loop_Step();
  // Calls F once from the message loop, Delay_ms from now (0: at the next
  // message processing); an exception ends in the default error message.
  // Tools that play a user's session on the running program use it.
  void Run_After(int Delay_ms, std::function<void()> F);

  // While a form's key preview runs: the key is the keyboard's repeat of a
  // held key.
  static bool Key_Auto_Repeat() { return key_auto_repeat_; }
  static void Set_Key_Auto_Repeat(bool v) { key_auto_repeat_ = v; }

  void Set_Idle_Handler(TIdle_Handler handler);  // an empty one clears the slot
  bool Has_Idle_Handler() const;

  // Closing the main form terminates the application.
  void Set_Main_Form(class Form* form) { main_form_ = form; }
  class Form* Main_Form() const { return main_form_; }

  void Terminate();
  bool Terminated() const { return terminated_; }

  // The forms running their modal loop (Form::Show_Modal), the innermost
  // last. The user's input goes to the innermost one only; the other
  // windows still get the window system's requests (a close above all).
  const std::vector<class Form*>& Modal_Forms() const { return modal_forms_; }
  void Enter_Modal(class Form* form);
  void Leave_Modal(class Form* form);
  // Ends every modal loop that runs: each window returns mrCancel.
  void End_Modal_Loops();

  int Screen_Width() const;
  int Screen_Height() const;
  // The part of the primary screen a window may take (the screen less the
  // desktop's panels), in screen coordinates; empty without a screen.
  Rect Work_Area() const;
  static constexpr int Pixels_Per_Inch = 96;
  static constexpr int Double_Click_Time_ms = 500;

  // Reports the exception being handled (call inside a catch block) through
  // the default error message; the program goes on.
  void Handle_Exception();
  void Show_Exception(const std::string& message);
  // Replaces the default error message (tests record instead of showing);
  // an empty function restores it.
  void Set_Exception_Reporter(std::function<void(const std::string&)> reporter);

  // Runs a callback from the toolkit: exceptions end there, reported.
  template <class F>
  static void Guard(F&& f) {
    try {
      f();
    } catch (...) {
      if (Exists()) Instance().Handle_Exception();
    }
  }

  // The program's name, shown as the title of its message boxes.
  void Set_Title(const std::string& title);

  // The one font family every font name maps to.
  const std::string& Font_Family() const { return font_family_; }

 private:
  void Call_Idle();
  bool terminated_ = false;
  static inline bool key_auto_repeat_ = false;
  class Form* main_form_ = nullptr;
  std::vector<class Form*> modal_forms_;
  TIdle_Handler idle_;
  std::function<void(const std::string&)> reporter_;
  std::string font_family_;
  struct Impl;
  Impl* impl_ = nullptr;
};

}  // namespace gui
