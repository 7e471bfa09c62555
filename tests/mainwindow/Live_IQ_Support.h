#pragma once
// A raw IQ acquisition taken through the running program and replayed, as
// the user does it on the simulated instrument: the manual mode, Tools >
// "Acquire raw data", Execute, the recorder bar's Store, "Exit acquisition
// mode", then File > "Get data file" of the stored file. What the plot
// showed live and in the replay is kept for the test to compare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "Live_Record_Support.h"
#include "Program_Fixture.h"
#include "datafiles/File_Browse.h"
#include "engine/Commands.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Panels.h"
#include "platform/os/Binary_File.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Ryn_Plot.h"

namespace live_iq_test {

// Plot 1's value axis and the extremes of the I, Q and module curves on it.
struct TIQ_View {
  double Vmin_Y = 0, Range_Y = 0;
  double Low = 0, High = 0;  // of the values drawn
  int32_t Values = 0;
  bool Inside() const { return Values > 0 && Low >= Vmin_Y && High <= Vmin_Y + Range_Y; }
};

inline TIQ_View IQ_View() {
  TIQ_View v;
  const TRyn_Plot* p = Q.Profil_Plot[1];
  if (p == nullptr) return v;
  v.Vmin_Y = p->XY_Curves[1].Vmin_Y;
  v.Range_Y = p->XY_Curves[1].Range_Y;
  bool first = true;
  for (int32_t k = 1; k <= 3; ++k) {
    const TQuor_Curves& c = Q.Quor_Curves[k];
    for (int32_t g = 1; g <= std::min(c.Nb_Values, Nb_Curve_Values); ++g) {
      v.Low = first ? c.Y[g] : std::min(v.Low, c.Y[g]);
      v.High = first ? c.Y[g] : std::max(v.High, c.Y[g]);
      first = false;
      ++v.Values;
    }
  }
  return v;
}

struct TIQ_Round_Trip {
  bool Replayed = false;
  int32_t Model = 0;
  TIQ_View Live, Replay;
  std::string File_Type;  // the stored file's first 7 bytes
};

// The program P (not started yet) acquires raw IQ data, stores them as
// "Raw" in Dir, leaves the acquisition and replays the file; the program is
// quit in the replay.
inline TIQ_Round_Trip IQ_Round_Trip(startup_test::Program& P, const std::string& Dir) {
  using gui::test::Scripted_Pump;
  TIQ_Round_Trip r;
  enum { Live, Manual, Panel, Acquiring, Stored, Left, Replaying, Done } state = Live;
  int32_t iq_profiles = 0, replayed = 0;
  const std::string File = Dir + "/Raw.BDD";

  P.Quit_After = 0;
  P.Start();
  Scripted_Pump::Clear();
  Panels::Set_Message_Pump(&Scripted_Pump::Pump);
  P.On_Profile = [&](int32_t n) {
    switch (state) {
      case Live:
        if (n < 3) break;
        r.Model = Q.Ryn_Model;
        // The entry is refused in the assisted mode: the manual mode first.
        if (Q.Assisted_Mode) P.Press("Btn_Assisted_Mode");
        state = Manual;
        break;
      case Manual:
        if (Q.Assisted_Mode || P.Find<TNv_Button_V1>("Btn_Acquire_IQ").Disabled()) break;
        P.Press("Btn_Acquire_IQ");
        state = Panel;
        break;
      case Panel:
        if (!P.Find<gui::Control>("Pnl_Acqui_IQ").Visible()) break;
        P.Press("Btn_Acqui_IQ_Execute");
        state = Acquiring;
        break;
      case Acquiring:
        // The recorder bar offers the store once a record is in the memory.
        if (Q.Measured_Data != Meas_IQ_Acquisition || Q.Ptr_Mem_Pro == nullptr ||
            P.Find<TNv_Button_V1>("Btn_Recorder_Store").Caption() != "Store" || ++iq_profiles < 2)
          break;
        r.Live = IQ_View();
        live_record_test::Store_Run(P, Dir, {}, "Raw");
        state = Stored;
        break;
      case Stored:
        if (!os::File_Exists(File)) break;
        P.Press("Btn_Recorder_RemoveBlock");  // "Exit acquisition mode"
        state = Left;
        break;
      case Left:
        if (Q.Measured_Data == Meas_IQ_Acquisition || Q.Cine_Mode) break;
        Scripted_Pump::Add_Step([Dir] {
          TBrowse_Method* M = File_Browse::Browse_Method();
          ASSERT_NE(M, nullptr);
          M->Directory_List->Set_Directory(Dir);
          M->Directory_List_Change(M->Directory_List);
          M->Files_List->Set_File_Name("Raw.BDD");
          M->Files_List_Change(M->Files_List);
        });
        Scripted_Pump::Add_Step([&P] { P.Press("Btn_Pnl_GetFile_Accept"); });
        P.Press("Btn_Get_File");
        state = Replaying;
        break;
      case Replaying:
        if (!Q.Cine_Mode || ++replayed < 2) break;
        r.Replay = IQ_View();
        r.Replayed = Q.Measured_Data == Meas_IQ_Acquisition;
        state = Done;
        Q.Execution_Code = Cmd_Quit;
        break;
      case Done:
        break;
    }
  };
  P.Run();
  Panels::Set_Message_Pump(nullptr);
  Scripted_Pump::Clear();
  std::ifstream in(File, std::ios::binary);
  char type[7] = {};
  if (in.read(type, sizeof type)) r.File_Type.assign(type, sizeof type);
  EXPECT_EQ(state, Done) << P.Log();
  return r;
}

}  // namespace live_iq_test
