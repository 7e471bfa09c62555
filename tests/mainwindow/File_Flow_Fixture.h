#pragma once
// The store and get-file flows on the offscreen main window: a recording of
// one closed block of five 40-byte velocity records in memory, a temporary
// data directory "Data" as the working directory, the flows' loops on the
// scripted pump (each pass runs the next step: a field typed, a button
// pressed, a command posted) and the messages recorded and answered from a
// list (1 once it is empty).
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/upper/Scripted_Questions.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Memory.h"
#include "support/engine/Profile_Memory_Fixture.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"

namespace flow_test {

using gui::test::Scripted_Pump;

using upper_test::Question;

class File_Flow_Test : public ::testing::Test {
 protected:
  static constexpr int32_t L = 40;  // velocity records of 21 gates
  static constexpr int32_t Records = 5;

  quor_test::Temp_Program_Dir Dir;
  upper_test::Main_Window Win;
  upper_test::Scripted_Questions Asked;
  std::vector<Question>& Questions = Asked.Questions;
  std::deque<int32_t>& Answers = Asked.Answers;

  void SetUp() override {
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(&Scripted_Pump::Pump);
    Parameter::Install_Parameter_Limits();
    Parameter::Read_Default_Parameters_Fct();
    Parameter::Compute_Para();
    Parameter::Write_Para_Fct_And_Tgc(1);
    os::Set_Memory_Limit_For_Tests(-1);
    ASSERT_EQ(Uti::Allocate_memory(4000), 0);
    Record_Block();
    Q.Nb_Profiles_Max = 100;
    Q.Record_Format = 1;
    std::filesystem::create_directories(Dir.File("Data"));
    Q.Last_Used_Directory = Dir.File("Data");
    Q.Last_Used_FileName = "Run1";
  }

  void TearDown() override {
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(nullptr);
    Panels::Reset();
    if (Q.Ptr_Mem_Pro_Base != nullptr) os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    Q.Ptr_Mem_Pro_Base = Q.Ptr_Mem_Pro_Max = nullptr;
  }

  // Block 1 closed with five records of channel 1 (stamps 100, 110, ...),
  // the values of record i all i.
  static void Record_Block() {
    TBlock_Info& b = Q.Block_Info[1];
    b.Start_Address = Q.Ptr_Mem_Pro_Base;
    b.No_Start_Profile = 1;
    b.Nb_Profiles = Records;
    uint8_t* p = b.Start_Address;
    for (int32_t i = 1; i <= Records; ++i) p = quor_test::Put_Record(p, L, 100 + 10 * (i - 1), 1, 1, i);
    b.End_Address = p - 1;
    Q.Block_Info[2].Start_Address = nullptr;
    Q.Nbytes_By_Profile = L;
    Q.No_Block = 1;
    Q.Last_Acquired_Block = 1;
    Q.Ptr_Mem_Pro = b.Start_Address;
    Q.No_Profile = 1;
    Q.No_Profile_In_Block = 1;
    Q.Block_Buffer_Profile_Full = true;
    Q.Profiles_Completed = true;
    Q.Current_Channel = 1;
  }
  static std::vector<uint8_t> Recording() {
    return std::vector<uint8_t>(Q.Block_Info[1].Start_Address, Q.Block_Info[1].Start_Address + Records * L);
  }

  // ---- The scripted user
  static void Step(std::function<void()> f) { Scripted_Pump::Add_Step(std::move(f)); }
  template <class T>
  T* Find(const std::string& Name) {
    T* c = Win.Find<T>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  // The field's text as the user types it.
  void Type(const std::string& Edit, const std::string& Text) {
    Step([this, Edit, Text] {
      if (auto* e = Find<gui::Edit>(Edit)) e->Set_Text(Text);
    });
  }
  // A press on the button, as the mouse makes it: its status flips, then
  // its handler runs.
  void Press(const std::string& Button) {
    Step([this, Button] {
      if (auto* b = Find<TNv_Button_V1>(Button)) {
        b->SetStatus(b->Status() == Btn_Off ? Btn_On : Btn_Off);
        b->Change_State();
      }
    });
  }
  bool Visible(const std::string& Name) {
    const gui::Control* c = Find<gui::Control>(Name);
    return c != nullptr && c->Visible();
  }
};

}  // namespace flow_test
