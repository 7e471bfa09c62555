#pragma once
// The main window built offscreen from its description, for the tests of the
// main window and of everything that lays out or reads its controls; its
// controls by name are strict (Strict_Control_Lookup).
//   upper_test::Main_Window w;              // Q reset, window at 1280 x 800
//   w.Resize(1024, 700);                    // FormResize ran
//   auto* bar = w.Find<TNv_Panel_V1>("Pnl_Recorder");
//   w.Shot("main_1024.png");                // into $QUOR_TEST_BINARY_DIR/shots
#include <memory>
#include <string>

#include "instrument/Packages_Main.h"
#include "mainwindow/Main_Scr.h"
#include "support/gui/Gui_Test_Support.h"

namespace upper_test {

// While one lives, a name the code gives the main window's controls by name
// (Main_Window_Services) that no control has, or a control of another kind than
// the call needs, fails the running test instead of going to the error log;
// so does a handler name that the window's table lacks (Bind_Registered,
// Run_Main_Handler). Names whose panels are still to come (Controls_To_Come)
// pass.
class Strict_Control_Lookup {
 public:
  Strict_Control_Lookup();
  ~Strict_Control_Lookup();  // the error log again
  Strict_Control_Lookup(const Strict_Control_Lookup&) = delete;
  Strict_Control_Lookup& operator=(const Strict_Control_Lookup&) = delete;
};

class Main_Window : public gui::test::With_Application {
 public:
  // Resets Q, builds the window (FormCreate runs) at the given client size,
  // shown offscreen, with the simulation start window beside it, and wires
  // them as the program does (Install_All_Services); the destructor puts
  // every seam back (Reset_All_Services).
  explicit Main_Window(int Client_Width = 1280, int Client_Height = 800);
  ~Main_Window();
  Main_Window(const Main_Window&) = delete;
  Main_Window& operator=(const Main_Window&) = delete;

  TMain_Scr& Window() { return *window_; }
  // The named control of the window (nullptr when there is none or it has
  // another class).
  template <class T>
  T* Find(const std::string& Name) const {
    return window_->Find_As<T>(Name);
  }
  // A press of the user on the named TNv_Button_V1: it flips, then the
  // handler its description binds runs. A missing or unbound button fails
  // the test.
  void Press(const std::string& Name);
  // A value the user commits on the named TNv_Value_Button_V1: it takes the
  // value, then its bound handler runs. A missing or unbound button fails
  // the test.
  void Enter_Value(const std::string& Name, double Value);
  // The directory chooser of the named browse button, as the user drives it:
  // goes to Target and accepts (an empty Target cancels). Returns whether the
  // chooser showed its file list.
  bool Browse_To(const std::string& Button, const std::string& Target);
  // Sets the client size and runs FormResize (as the window's resize event does).
  void Resize(int Client_Width, int Client_Height);
  // Processes pending messages (paints) and writes the window as a PNG into
  // the shots directory of the build tree; returns the file's path, or an
  // empty text when it could not be written.
  std::string Shot(const std::string& File_Name);

 private:
  Strict_Control_Lookup strict_;
  std::unique_ptr<TMain_Scr> window_;
  std::unique_ptr<TMain_Packages_Scr> packages_;
};

// $QUOR_TEST_BINARY_DIR/shots (created), else the current directory.
std::string Shots_Dir();

}  // namespace upper_test
