#pragma once
// What a test of the configuration file needs: an empty global state, a
// temporary program directory with the simulation's configuration file name,
// a main window of known size, and a message panel that records each message
// and accepts it.
#include <string>
#include <vector>

#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "engine/Services.h"
#include "support/os/Temp_Dir.h"

namespace quor_test {

struct Shown_Message {
  std::string Title, Line1, Line2, Cancel_Caption, Accept_Caption;
  bool operator==(const Shown_Message&) const = default;
};

class Cfg_Test_Env {
 public:
  // The window: 1200 x 900 pixels, client area 1184 x 861.
  TScr_Geometry Window{10, 20, 1200, 900, 1184, 861, true};
  Parameter::TPanel_Position Pnl_Flt_PRF{0, 0};
  std::vector<Shown_Message> Messages;
  Temp_Program_Dir Dir;
  const std::string Cfg_Name = "REROZUD_6073.BIN";

  Cfg_Test_Env() {
    Reset_Quor_Data();
    Reset_All_Services();
    Q.Simul = true;
    Q.Ryn_Model = Q.Ryn_Model_Simul = 5300;
    Q.Quor_Cfg_File_Name = Cfg_Name;
    Q.File_Name = Dir.File(Cfg_Name);
    Info::Set_Show_Info_Handler([this](const std::string& t, const std::string& l1, const std::string& l2,
                                       const std::string& c, const std::string& a) {
      Messages.push_back({t, l1, l2, c, a});
      return 1;
    });
    TMain_Window_Services& w = Main_Window_Services();
    w.Get_Scr_Geometry = [this] { return Window; };
    w.Set_Scr_Geometry = [this](const TScr_Geometry& g) {
      Window.Top = g.Top;
      Window.Left = g.Left;
      Window.Width = g.Width;
      Window.Height = g.Height;
      Window.Normal_State = g.Normal_State;
    };
    w.Get_Pnl_Flt_PRF = [this] { return Pnl_Flt_PRF; };
    w.Set_Pnl_Flt_PRF = [this](Parameter::TPanel_Position p) { Pnl_Flt_PRF = p; };
  }

  ~Cfg_Test_Env() { Reset_All_Services(); }

  Cfg_Test_Env(const Cfg_Test_Env&) = delete;
  Cfg_Test_Env& operator=(const Cfg_Test_Env&) = delete;
};

}  // namespace quor_test
