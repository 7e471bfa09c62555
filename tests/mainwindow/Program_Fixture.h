#pragma once
// The whole program offscreen, as main() builds it: the four windows in
// their order and Install_All_Services, in a temporary program directory,
// on a virtual clock. The idle chain is run by hand (GoInitialize, then
// GoMesure when the start-up installed it), so a program that stops without
// ending never blocks the test. Messages are recorded and answered (1 by
// default); the simulation start window gets a press on Continue (after a
// press on another model when Choose is set); the quit command is posted
// once Quit_After profiles were shown. The main window's controls by name
// are strict (upper_test::Strict_Control_Lookup).
//   Program p;
//   p.Start();                     // builds the windows, wires the services
//   p.Run();                       // start-up and main loop until they end
//   EXPECT_TRUE(p.Ended());
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Firmware_Inputs.h"
#include "engine/Info.h"
#include "engine/Instrument_Link.h"
#include "flow2d3d/MD_Simul_Main.h"
#include "instrument/Packages_Main.h"
#include "mainwindow/Main_Debug.h"
#include "mainwindow/Main_Scr.h"
#include "platform/os/Clock.h"
#include "support/engine/Cfg_Test_Env.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Main_Window_Fixture.h"

namespace usb {
class Ftdi_Driver;
}

namespace startup_test {

using quor_test::Shown_Message;

class Program : public gui::test::With_Application {
 public:
  quor_test::Temp_Program_Dir Dir;
  os::Virtual_Clock Clock;
  std::vector<Shown_Message> Messages;
  std::vector<std::string> Message_Boxes;
  // The answer to each message (default 1).
  std::function<int32_t(const Shown_Message&)> Answer;
  // The quit command after this many profiles shown (0: never).
  int32_t Quit_After = 5;
  int32_t Profiles_Shown = 0;
  // Runs at each profile shown, with its count.
  std::function<void(int32_t)> On_Profile;
  // The simulation start window: shown how often, which model it marked
  // ("RynC", "RynD", "RynE", or "" for none) and which one to press before
  // Continue ("" keeps the marked one); Exit instead of Continue.
  int32_t Start_Window_Shows = 0;
  std::string Start_Window_Marked;
  std::string Choose;
  bool Press_Exit = false;
  // The USB devices of the program's own link (an emulated instrument); nil:
  // the device operations go to the link in force before Start (a test's
  // fake instrument, or none).
  usb::Ftdi_Driver* Driver = nullptr;
  // Installs a program's own forms over the wiring (the previous release's
  // main() does), right after Install_All_Services; empty: none.
  std::function<void(TMain_Scr&, TMain_Packages_Scr&, TMain_Debug&, usb::Ftdi_Driver*)> Install_Forms;
  std::vector<int32_t> Commands;  // taken by the dispatcher
  int32_t Restarts = 0;           // reprogrammings that reached the simulator's counters

  Program();
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Q reset, windows created in their order, services installed and the
  // test's recorders put over them.
  void Start();
  // The tour's recordings that the build made in From (the test program's
  // DEMO_DATA, named before this program's directory replaced it) copied
  // into this program's DEMO_DATA, but for those named in Missing.
  void Copy_Tour_Recordings(const std::string& From, const std::vector<std::string>& Missing = {}) const;
  // The start-up, then the main loop when the start-up installed it.
  void Run();
  // Windows and services gone (a second start may follow in the same directory).
  void Stop();
  // The program asked to end (Terminate).
  bool Ended() const;
  // The window system's request to close the main window (its close
  // button, the window manager's close).
  void Close_Request();
  bool Main_Loop_Installed() const { return main_loop_ran_; }

  // The user's home directory while the program runs (HOME points to it):
  // the default data directory and the emergency save's fallback.
  std::string Home() const { return Dir.File("home/"); }

  TMain_Scr& Main() { return *main_; }
  // The main window's control of that name and type (a test failure, and a
  // throw, when there is none).
  template <class T>
  T& Find(const std::string& Name) {
    T* c = main_->Find_As<T>(Name);
    EXPECT_NE(c, nullptr) << Name;
    if (c == nullptr) throw std::runtime_error("no control " + Name);
    return *c;
  }
  // A press of the user on a button: it flips, then its handler runs.
  void Press(const std::string& Name);
  TMain_Packages_Scr& Packages() { return *packages_; }
  std::string Log() const { return Dir.Read("Error_Log.txt"); }
  std::vector<uint8_t> Cfg(const std::string& Name = "REROZUD_6073.BIN") const { return Dir.Read_Bytes(Name); }
  bool Shown(const std::string& Title) const;

  // The firmware image of an instrument (the ADSP-21262's for the older
  // models, else the ADSP-21488's), written beside the program: built by the
  // program's builder from generated inputs of the given sizes.
  void Write_Bin_File(bool Older_Model, const Firmware_Inputs::TFirmware_Set& Set = {});

 private:
  class Watched_Link;
  upper_test::Strict_Control_Lookup strict_;
  std::unique_ptr<TMain_Scr> main_;
  std::unique_ptr<TMain_Packages_Scr> packages_;
  std::unique_ptr<TMain_MD_Simul_Scr> md_simul_;
  std::unique_ptr<TMain_Debug> debug_;
  // The program's instrument link, watched: the start window's showings and
  // the simulator's restarts.
  std::unique_ptr<TInstrument_Link> link_;
  bool main_loop_ran_ = false;
  bool ended_ = false;
  std::string saved_home_;
  bool had_home_ = false;
};

}  // namespace startup_test
