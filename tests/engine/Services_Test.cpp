// The engine's seams: a fake installed in any of them is gone after
// Reset_All_Services, and the next test starts from the defaults (the
// listener of the test support resets after every test).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Data_File_Services.h"
#include "engine/Flow_2D3D_Services.h"
#include "engine/Instrument_Link.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Services.h"
#include "engine/Tour_Services.h"
#include "engine/run_applic_uti.h"
#include "platform/os/Diagnostics.h"
#include "support/engine/Fake_Instrument.h"
#include "support/engine/Loop_Fakes.h"

namespace {

// Every fake call lands here; the defaults never write to it.
std::vector<std::string>& Fake_Calls() {
  static std::vector<std::string> calls;
  return calls;
}
void Fake(const std::string& Call) { Fake_Calls().push_back(Call); }

void Fake_Error_Sink(int, const std::string&) { Fake("error sink"); }

// A fake link and reader outlive the test that installs them, as a
// forgotten one would.
quor_test::Loop_Fake_Reader& Simulated_Reader() {
  static quor_test::Loop_Fake_Reader reader;
  return reader;
}
struct Fake_Link : TInstrument_Link {
  int32_t USB_RYN_Connection() override {
    Fake("link");
    return 1;
  }
  int32_t Show_Simulation_Start_Window() override {
    Fake("start window");
    return 2;
  }
};
Fake_Link& Link() {
  static Fake_Link link;
  return link;
}

void Install_Fakes() {
  TMain_Window_Services& w = Main_Window_Services();
  w.Open_Panel = [](const std::string&) {
    Fake("Open_Panel");
    return 1;
  };
  w.Get_Caption = [](const std::string&) {
    Fake("Get_Caption");
    return std::string("fake");
  };
  w.Update_Button_Value = [] { Fake("Update_Button_Value"); };
  w.Get_Scr_Geometry = [] {
    Fake("Get_Scr_Geometry");
    return TScr_Geometry{};
  };
  // What the defaults keep is forgotten too.
  Main_Window_Defaults::Move_Floating_Panel(Parameter::TFloating_Panel::Pnl_Recorder, {10, 20});
  Main_Window_Defaults::Set_Scr_Geometry({1, 2, 300, 200, 290, 170, false});

  TData_File_Services& f = Data_File_Services();
  f.Select_File_To_Read = [] {
    Fake("Select_File_To_Read");
    return 1;
  };
  f.Enter_In_Pause = [](const TRecorder_Captions&) { Fake("Enter_In_Pause"); };

  Flow_2D3D_Services().Init_ZUZ_MD_Mode = [] {
    Fake("Init_ZUZ_MD_Mode");
    return -1;
  };
  Tour_Services().Read_Demo_Data_File = [](const std::string&) {
    Fake("Read_Demo_Data_File");
    return true;
  };

  Install_Instrument_Link(&Link());
  Result_Block::Install_Simulated_Reader(&Simulated_Reader());
  os::Set_Error_Sink(Fake_Error_Sink);
  Run_Applic::Set_Decoder_Hook([](uint8_t*) { Fake("decoder"); });
  run_applic_uti::Set_Mpx_Quor_Update_Hook([](int32_t) {
    Fake("Mpx_Quor_Update");
    return 0;
  });
}

// Uses every seam once and checks the documented default answers; no fake
// may be reached.
void Expect_Defaults() {
  Reset_Quor_Data();
  Fake_Calls().clear();
  const TMain_Window_Services& w = Main_Window_Services();
  EXPECT_EQ(w.Open_Panel("Pnl_Trigger"), 2);
  EXPECT_EQ(w.Get_Caption("Lbl_Profile_No"), "");
  w.Update_Button_Value();  // the refresh frame
  EXPECT_FALSE(Q.Initialize_In_Progress);
  EXPECT_EQ(w.Get_Scr_Geometry(), (TScr_Geometry{0, 0, 1024, 768, 1016, 741, true}));
  EXPECT_EQ(w.Floating_Panel_Position(Parameter::TFloating_Panel::Pnl_Recorder), (Parameter::TPanel_Position{0, 0}));

  EXPECT_EQ(Data_File_Services().Select_File_To_Read(), 2);
  Q.No_Block = 1;
  Q.No_Profile = 7;
  Data_File_Services().Enter_In_Pause({});
  EXPECT_EQ(Q.Pause, 7);  // the default pause holds on the profile
  EXPECT_EQ(Flow_2D3D_Services().Init_ZUZ_MD_Mode(), 0);
  EXPECT_FALSE(Tour_Services().Read_Demo_Data_File("Demo1.bdd"));

  EXPECT_NE(&Instrument_Link(), &Link());
  EXPECT_EQ(Instrument_Link().USB_RYN_Connection(), 0);  // no device
  EXPECT_EQ(Instrument_Link().Show_Simulation_Start_Window(), 1);
  for (bool simul : {false, true}) {
    Q.Simul = simul;
    EXPECT_EQ(Result_Block::Current_Reader(), nullptr) << simul;
  }

  os::Report_Error(0, "a report the standard-error sink takes");
  Run_Applic::Fill_Quor_Curve(nullptr);  // nothing to decode
  Q.Current_Channel = 0;                 // no channel: the update only relabels
  run_applic_uti::Mpx_Quor_Update(3);

  EXPECT_EQ(Fake_Calls(), std::vector<std::string>{});
  Reset_Quor_Data();
}

TEST(Service_Seams, Reset_All_Services_Puts_Every_Default_Back) {
  Install_Fakes();
  // The fakes are in force...
  Fake_Calls().clear();
  EXPECT_EQ(Main_Window_Services().Open_Panel("Pnl_Trigger"), 1);
  EXPECT_EQ(Instrument_Link().Show_Simulation_Start_Window(), 2);
  Q.Simul = true;
  EXPECT_EQ(Result_Block::Current_Reader(), &Simulated_Reader());
  EXPECT_EQ(Fake_Calls(), (std::vector<std::string>{"Open_Panel", "start window"}));
  // ...until the reset.
  Reset_All_Services();
  Expect_Defaults();
}

// The next two run in this order in one process: the first leaves its fakes
// installed, the second must not see them.
TEST(Service_Seams, A_Test_Leaves_Its_Fakes_Installed) { Install_Fakes(); }

TEST(Service_Seams, B_The_Next_Test_Sees_Only_Defaults) { Expect_Defaults(); }

}  // namespace
