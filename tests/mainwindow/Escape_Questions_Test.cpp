// Every question of the program that offers two answers, and what Escape
// gives on it: the answer that keeps everything as it was (a Cancel or No
// that changes nothing), or nothing where both answers act. Each question
// declares it where it is asked; the table asks each one at its real call
// site and reads what the question declared, and the message panel turns
// the declaration into the key's effect.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "datafiles/Disk_UFD.h"
#include "datafiles/RW_Settings.h"
#include "engine/Commands.h"
#include "engine/Execute.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Uti_Profile.h"
#include "flow2d3d/MD_Compute.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Us_Field.h"
#include "platform/gui/Form.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Memory.h"
#include "support/engine/Profile_Memory_Fixture.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using Info::TOn_Escape;

// A memory of 100 records of 40 bytes whose first block holds Records.
void Memory_With_Block_1(int32_t Records, int32_t Slots) {
  os::Set_Memory_Limit_For_Tests(-1);
  ASSERT_EQ(Uti::Allocate_memory(4000), 0);
  Q.Nbytes_By_Profile = 40;
  Q.Current_Channel = 1;
  std::vector<uint32_t> stamps;
  for (int32_t i = 1; i <= Records; ++i) stamps.push_back(static_cast<uint32_t>(10 * i));
  quor_test::Put_Block(1, 40, stamps, {}, Slots, true);
}

// The current channel's stored parameters differ from those in force.
void Parameters_Edited(int32_t Blocks) {
  Q.Current_Channel = 1;
  Q.No_Block = Blocks;
  Parameter::Write_Para_Fct_And_Tgc(1);
  Q.Prf_Periode_us += 100;
}

void Run(int32_t Command) {
  Q.Execution_Code = Command;
  Execute::Execute_Function();
}

// The handler a window description binds under Name, run for Sender.
void Fire(upper_test::Main_Window& W, const char* Name, const char* Sender) {
  const gui::Event_Handler* h = W.Window().Find_Handler(Name);
  gui::Control* c = W.Window().Find(Sender);
  ASSERT_TRUE(h != nullptr && c != nullptr) << Name;
  std::get<gui::TNotify_Event>(*h)(c);
}

// A power chosen on Combo while the TGC is automatic.
void Power_Chosen(upper_test::Main_Window& W, const char* Handler, const char* Combo) {
  Q.Tgc_Mode = 2;
  auto* c = W.Find<gui::Combo_Box>(Combo);
  ASSERT_TRUE(c != nullptr && c->Count() > 1) << Combo;
  c->Set_Item_Index(1);
  Fire(W, Handler, Combo);
}

// A field of one measured slice at 30 mm that no store wrote.
void Field_With_A_Slice() {
  Parameter::Install_Parameter_Limits();
  Parameter::Read_Default_Parameters_Fct();
  Parameter::Compute_Para();
  Q.Current_Channel = 1;
  Q.Main_Initialize = false;
  Q.Usf_Width = 20;
  Q.Usf_Step = 50;
  ASSERT_EQ(Us_Field::Usf_Init(), 0);
  Q.USF_Slice_Depth = 30;
  Panels::Hide_Panel();
  Us_Field::Usf_Ini_Measure();
  ASSERT_EQ(Us_Field::Usf_Add_Slice(), 0);
  while (Q.Usf_Mode == 1) {
    Us_Field::S().Amp[static_cast<size_t>(Us_Field::S().Cnt_Points)] = 1;
    Us_Field::Usf_Add_Point();
  }
  Q.Execution_Code = Cmd_None;
}

// Three blocks of 5, 4 and 6 profiles to extract from, the profile range on
// from profile 3 to 12, and the user's new first (From) or last block.
void Extract_Block_Chosen(upper_test::Main_Window& W, bool From) {
  static uint8_t Memory[64] = {};
  const int32_t Counts[] = {5, 4, 6};
  int32_t First = 1;
  for (int32_t b = 1; b <= 3; ++b) {
    TBlock_Info& i = Q.Block_Info[b];
    i.Start_Address = Memory + 8 * b;
    i.End_Address = Memory + 8 * b + 7;
    i.No_Start_Profile = First;
    i.Nb_Profiles = Counts[b - 1];
    First += Counts[b - 1];
  }
  Q.Main_Initialize = false;
  Q.Nb_Blocks_On_File = 3;
  Q.Nb_Profiles_Max = 15;
  Q.Flt_First_Profile = 3;
  Q.Flt_Last_Profile = 12;
  Q.Flt_First_Block = 1;
  Q.Flt_Last_Block = 3;
  Q.Extract_Flt_Flag = 2 | 4;  // profile and block ranges
  for (const char* Name : {"Btn_Extract_Block_From", "Btn_Extract_Block_To"}) {
    W.Find<TNv_Value_Button_V1>(Name)->SetBtn_Max(3);
    W.Find<TNv_Value_Button_V1>(Name)->SetBtn_Min(1);
  }
  W.Enter_Value(From ? "Btn_Extract_Block_From" : "Btn_Extract_Block_To", 2);
}

// A probe catalogue file that the loader refused, edited, then Done.
void Refused_Catalogue_Edited_And_Done() {
  const quor_test::Temp_Program_Dir D;
  D.Write("ZUZMD_Probes.bin", std::vector<uint8_t>(1000, 0x07));
  // The window took the test program's folder as its own, which other tests
  // running beside this one fill with a sound catalogue.
  Q.Quor_Dir = D.Path();
  MD_Compute::Ini_ZUZ_MD_Probes_Parameters();
  Q.TR_Data[18].NV_Probe = Probe_User;
  MD_Compute::Probes_Panel_Done(MD_Compute::TProbe_Window::Main);
}

// The store panel's Accept on the directory and name typed.
void Store_Accepted(upper_test::Main_Window& W, const std::string& Directory) {
  W.Find<gui::Edit>("Edit_Working_Dir_2")->Set_Text(Directory);
  W.Find<gui::Edit>("Edit_Filename_Save")->Set_Text("Run1");
  W.Press("Btn_Pnl_Store_Accept");
}

struct TQuestion_Case {
  const char* Title;
  const char* Line1;
  const char* Line2;
  const char* Cancel;
  const char* Accept;
  TOn_Escape On_Escape;
  // Asks the question at its real call site, in the main window set up
  // afresh (nullptr: asked where this window cannot ask it; the table
  // names it all the same).
  std::function<void(upper_test::Main_Window&)> Ask;
};

const std::vector<TQuestion_Case>& Questions() {
  static const std::vector<TQuestion_Case> All = {
      // The recorder and the profile memory.
      {"Sorry", "No more space available", "Erase all blocks or store all blocks?", "Erase all", "Store all",
       TOn_Escape::Nothing,
       [](upper_test::Main_Window&) {
         Memory_With_Block_1(3, 100);  // the first block takes the whole memory
         Q.Nb_Profiles_Max_In_Block = 10;
         Uti::Initialize_A_New_Block();
       }},
      {"Warning", "No more blocks available", "Erase the last block or store all blocks?", "Erase last block",
       "Store all blocks", TOn_Escape::Nothing,
       [](upper_test::Main_Window&) {
         Memory_With_Block_1(3, 10);
         Q.Block_Info[Nb_Blocks_Opened_Max - 1] = Q.Block_Info[1];
         Q.Block_Info[Nb_Blocks_Opened_Max] = Q.Block_Info[1];
         Q.Block_Info[Nb_Blocks_Opened_Max].Start_Address = Q.Block_Info[1].End_Address + 1;
         Q.Block_Info[Nb_Blocks_Opened_Max].End_Address = Q.Block_Info[1].End_Address + 400;
         Q.No_Block = Nb_Blocks_Opened_Max;
         Uti::Initialize_A_New_Block();
       }},
      {"WARNING", "All profiles marked in red will be removed", "", "Cancel", "Yes: remove", TOn_Escape::Cancel,
       [](upper_test::Main_Window&) {
         Memory_With_Block_1(3, 3);
         Q.Block_Info[1].Start_Address[40 - 6] = 1;  // the first record's mark
         RW_Settings::Check_For_Remove_Profile();
       }},
      {"Warning", "This will remove all the data", "from memory", "Cancel", "Confirm", TOn_Escape::Cancel,
       [](upper_test::Main_Window&) {
         Q.Pause = 1;
         Execute::Recording_May_Go();
       }},
      {"WARNING", "All data contained in the current block will be", "removed from memory", "Cancel", "Confirm",
       TOn_Escape::Cancel, [](upper_test::Main_Window&) { Run(Cmd_Remove_Block); }},
      {"WARNING", "The current data has not been saved", "Would you like to exit anyway?", "No", "Yes",
       TOn_Escape::Cancel,
       [](upper_test::Main_Window&) {
         Q.Pause = 1;
         Run(Cmd_Quit);
       }},
      // The same question before the tour replaces the memory.
      {"WARNING", "The current data has not been saved", "Would you like to exit anyway?", "No", "Yes",
       TOn_Escape::Cancel,
       [](upper_test::Main_Window& W) {
         Q.Pause = 1;
         W.Press("Btn_DemoTutorial");
       }},
      // The parameters.
      {"WARNING", "All data profils contained in the memory will be", "erased if the changes are accpeted", "Cancel",
       "Accept", TOn_Escape::Cancel,
       [](upper_test::Main_Window&) {
         Parameters_Edited(2);
         Parameter::Check_Para_Change();
       }},
      {"WARNING", "Some parameters have been changes", "Would you like to keep these changes?", "No", "Yes",
       TOn_Escape::Nothing,
       [](upper_test::Main_Window&) {
         Parameters_Edited(1);
         Parameter::Check_Para_Change();
       }},
      {"Warning", "ZUZ 2D uses the parameters from channel 10", "Channel 10 will be selected", "Cancel", "Continue",
       TOn_Escape::Cancel,
       [](upper_test::Main_Window&) {
         Q.Ryn_Model = Model_RynC;
         Q.Current_Channel = 1;
         Run(Cmd_ZUZ_2D);
       }},
      {"Warning", "ZUZ 3D uses the parameters from channel 10", "Channel 10 will be selected", "Cancel", "Continue",
       TOn_Escape::Cancel,
       [](upper_test::Main_Window&) {
         Q.Ryn_Model = Model_RynC;
         Q.Current_Channel = 1;
         Run(Cmd_ZUZ_3D);
       }},
      // The tour shows the question above while a step runs, where Escape
      // answers nothing at all; it declares what the question declares.
      {"Warning", "ZUZ 2D uses the parameters from channel 10", "Channel 10 will be selected", "Cancel", "Continue",
       TOn_Escape::Cancel, nullptr},
      // Asked in the 2D/3D simulation window (Simul_Escape_Test asks them there).
      {"ZUZ simulation", "Exit the simuation software", "", "No", "Yes", TOn_Escape::Cancel, nullptr},
      {"Warning", "The simulation will use the parameters from Channel 10", "", "Cancel", "Continue",
       TOn_Escape::Cancel, nullptr},
      {"ZUZ simulation", "Keep the simulation parameters", "and enter in ZUZ MD mode?", "No", "Yes",
       TOn_Escape::Nothing, nullptr},
      {"Warning", "The TGC is not in auto mode", "Do you want to return to auto mode?", "No", "Yes", TOn_Escape::Cancel,
       [](upper_test::Main_Window& W) {
         Q.Assisted_Mode = false;
         Q.Tgc_Mode = 0;
         W.Press("Btn_Assisted_Mode");
       }},
      {"Warning", "All parameters will be replaced", "Are you sure ?", "No", "Yes", TOn_Escape::Cancel,
       [](upper_test::Main_Window& W) { W.Press("Btn_Mpx_SamePara_Current"); }},
      // Directories and files.
      {"Warning", "The selected directory does not exists", "Do you want to create it?", "No", "Yes",
       TOn_Escape::Cancel,
       [](upper_test::Main_Window& W) {
         const quor_test::Temp_Dir D;
         W.Find<gui::Edit>("Edit_Working_Dir")->Set_Text(D.File("missing/"));
         W.Press("Btn_Pnl_Options_Rec_Accept");
       }},
      // The same question from the store panel.
      {"Warning", "The selected directory does not exists", "Do you want to create it?", "No", "Yes",
       TOn_Escape::Cancel,
       [](upper_test::Main_Window& W) {
         const quor_test::Temp_Dir D;
         Store_Accepted(W, D.File("missing/"));
       }},
      {"Warning", "The selected file alreday exists", "Do you want to relpace it?", "No", "Yes", TOn_Escape::Cancel,
       [](upper_test::Main_Window& W) {
         quor_test::Temp_Dir D;
         D.Write("Run1.bdd", "kept");
         Store_Accepted(W, D.Path());
       }},
      // The instrument's settings.
      {"Warning", "The TGC is in auto mode. Changing the emitting power", "will modify the TGC mode and amplification ",
       "Cancel", "Continue", TOn_Escape::Cancel,
       [](upper_test::Main_Window& W) { Power_Chosen(W, "Combo_Emitting_Power_1Change", "Combo_Emitting_Power_1"); }},
      // The same question from the 2D/3D parameters.
      {"Warning", "The TGC is in auto mode. Changing the emitting power", "will modify the TGC mode and amplification ",
       "Cancel", "Continue", TOn_Escape::Cancel,
       [](upper_test::Main_Window& W) { Power_Chosen(W, "Combo_MD_Emitting_PowerChange", "Combo_MD_Emitting_Power"); }},
      {"Warning", "The Sync 1 BNC is used as a Trigger input", "Do you want to cancel the Trigger mode", "No", "Yes",
       TOn_Escape::Cancel,
       [](upper_test::Main_Window& W) {
         Q.Main_Initialize = false;
         Affi_Ryn::Attach_Cursor_Controls();
         Q.Ryn_Model = Model_RynE;
         Q.RynE_IO_definition = 0x0504;  // Sync 1 an output that the trigger listens on
         Q.Trigger_Mode = 0x32;
         Affi_Ryn::Update_Button_Value();
         W.Press("Btn_RynE_Sync1");
       }},
      // The ultrasonic field.
      {"WARNING", "The current depth has already been measured", "Would you like to replace it or remove it?", "No",
       "Yes", TOn_Escape::Cancel,
       [](upper_test::Main_Window&) {
         Field_With_A_Slice();
         Q.USF_Slice_Depth = 30;
         Us_Field::Usf_Add_Slice();
         Disk::Release_Usf_Memory();
       }},
      {"WARNING", "The current data has not been saved", "Would you like to replace it?", "No", "Yes",
       TOn_Escape::Cancel,
       [](upper_test::Main_Window& W) {
         Field_With_A_Slice();
         W.Press("Btn_Usf_Recall");
         Disk::Release_Usf_Memory();
       }},
      {"WARNING", "The current data has not been saved", "Would you like to exit anyway?", "No", "Yes",
       TOn_Escape::Cancel,
       [](upper_test::Main_Window&) {
         Q.Usf_Saved_Done = false;
         Us_Field::Usf_Exit();
       }},
      // The extraction's ranges.
      {"Warning", "The first profile is contained in a previous block", "Would you like to adapt its value?", "No",
       "Yes", TOn_Escape::Cancel, [](upper_test::Main_Window& W) { Extract_Block_Chosen(W, true); }},
      {"Warning", "The last profile is contained in a next block", "Would you like to adapt its value?", "No", "Yes",
       TOn_Escape::Cancel, [](upper_test::Main_Window& W) { Extract_Block_Chosen(W, false); }},
      // The probe catalogue over a file the loader refused: "Cancel" to the
      // first asks the second.
      {"WARNING", "The probe file ZUZMD_Probes.bin could not be read", "Replace it with these probes?", "Cancel",
       "Accept", TOn_Escape::Cancel, [](upper_test::Main_Window&) { Refused_Catalogue_Edited_And_Done(); }},
      {"WARNING", "The probe file ZUZMD_Probes.bin is left as it is", "Do you want to drop the changes made here?",
       "No", "Yes", TOn_Escape::Cancel, [](upper_test::Main_Window&) { Refused_Catalogue_Edited_And_Done(); }},
      // The probe catalogue.
      {"WARNING", "The probe USER will be", "removed", "Cancel", "Accept", TOn_Escape::Cancel,
       [](upper_test::Main_Window&) {
         TTR_Data& e = Q.TR_Data[1];
         e.NV_Probe = Probe_User;
         MD_Compute::Set_Probe_Ref(e, "USER");
         Q.Tr_Data_Indice = 1;
         MD_Compute::Probes_Panel_Remove(MD_Compute::TProbe_Window::Main);
       }},
      {"WARNING", "All custom probes will be", "erased", "Cancel", "Accept", TOn_Escape::Cancel,
       [](upper_test::Main_Window&) { MD_Compute::Probes_Panel_Default(MD_Compute::TProbe_Window::Main); }},
  };
  return All;
}

// What a question declared, read where the test answers it in place of the panel.
struct TAsked {
  std::string Title, Line1, Line2, Cancel, Accept;
  TOn_Escape On_Escape;
};

TEST(Escape_Questions, Each_Question_Declares_What_Escape_Gives_Where_It_Is_Asked) {
  for (const TQuestion_Case& c : Questions()) {
    if (!c.Ask) continue;
    SCOPED_TRACE(std::string(c.Line1) + " / " + c.Line2);
    upper_test::Main_Window W;
    std::vector<TAsked> Asked;
    Info::Set_Show_Info_Handler([&](const std::string& t, const std::string& l1, const std::string& l2,
                                    const std::string& cancel, const std::string& accept) {
      Asked.push_back({t, l1, l2, cancel, accept, Info::Question_On_Escape()});
      return 2;  // the left answer: the harmless one where there is one
    });
    c.Ask(W);
    Info::Set_Show_Info_Handler(nullptr);
    const TAsked* Found = nullptr;
    for (const TAsked& a : Asked)
      if (a.Title == c.Title && a.Line1 == c.Line1 && a.Line2 == c.Line2 && a.Cancel == c.Cancel &&
          a.Accept == c.Accept)
        Found = &a;
    if (Found == nullptr) {
      std::string asked;
      for (const TAsked& a : Asked) asked += "\n  " + a.Title + " / " + a.Line1 + " / " + a.Line2;
      ADD_FAILURE() << "not asked; asked:" << asked;
    } else {
      EXPECT_EQ(Found->On_Escape, c.On_Escape);
    }
    // Outside a question nothing is declared.
    EXPECT_EQ(Info::Question_On_Escape(), TOn_Escape::Nothing);
    Q.Execution_Code.Withdraw_Quit();
  }
}

}  // namespace
