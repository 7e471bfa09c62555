// Screenshots of the store, wait, extraction and synchronisation panels in
// their main states; look at them after a change of the description. Each
// also checks that its panel is drawn where it stands and that its controls
// lie inside it.
#include <gtest/gtest.h>

#include <string>

#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"

namespace {

class Store_Shots : public ::testing::Test {
 protected:
  void SetUp() override {
    os::Set_Decimal_Separator('.');
    Q.Main_Initialize = false;
    Q.Ryn_Model = 5300;
    Affi_Ryn::Attach_Cursor_Controls();
  }
  void TearDown() override { os::Use_Locale_Decimal_Separator(); }

  // Refreshes, shows the panel in front and shoots the window.
  void Shoot(const std::string& File, const char* Panel) {
    Affi_Ryn::Update_Button_Value();
    gui::Control* P = W.Find<gui::Control>(Panel);
    ASSERT_NE(P, nullptr);
    P->Show();
    P->Bring_To_Front();
    W.Window().Set_Focus();
    const std::string Path = W.Shot(File);
    ASSERT_FALSE(Path.empty());
    const gui::test::Picture Shot = gui::test::Picture::Load(Path);
    ASSERT_TRUE(P->Showing()) << Panel;
    EXPECT_GT(Shot.Count_Other(gui::test::Area_In(*P, W.Window()), 7358528), 300) << Panel;
    Expect_Inside(*P);
  }
  // Every shown control of a panel within its parent's client area.
  static void Expect_Inside(const gui::Control& P) {
    for (const gui::Control* c : P.Children()) {
      if (!c->Visible()) continue;
      EXPECT_GE(c->Left(), 0) << c->Name();
      EXPECT_GE(c->Top(), 0) << c->Name();
      EXPECT_LE(c->Left() + c->Width(), P.Width()) << c->Name();
      EXPECT_LE(c->Top() + c->Height(), P.Height()) << c->Name();
      Expect_Inside(*c);
    }
  }
  upper_test::Main_Window W{1280, 800};
};

TEST_F(Store_Shots, The_Store_Panel) {
  Q.Record_Format = 3;
  W.Find<gui::Edit>("Edit_Working_Dir_2")->Set_Text("/HOME/USER/MEASURES");
  W.Find<gui::Edit>("Edit_Filename_Save")->Set_Text("PIPE_20MM");
  W.Find<gui::Memo>("Memo_Comments")->Set_Text("Water at 20 C, pump at 40 %");
  Shoot("store_panel.png", "Pnl_Store");
}

TEST_F(Store_Shots, The_Wait_Panel) { Shoot("store_wait.png", "Pnl_Wait_Info"); }

TEST_F(Store_Shots, The_Extraction_Panels) {
  Q.Flt_First_Gate = 5;
  Q.Flt_Last_Gate = 80;
  Q.Flt_First_Profile = 1;
  Q.Flt_Last_Profile = 12000;
  Q.Flt_First_Block = 1;
  Q.Flt_Last_Block = 4;
  Q.Flt_First_Channel = 1;
  Q.Flt_Last_Channel = 10;
  Q.Extract_Flt_Flag = 0;
  Shoot("extract_keep_all.png", "Pnl_Extract_Data_From_File");
  Q.Extract_Flt_Flag = 5;
  Q.Mpx_Mode = 4;
  for (int g = 1; g <= 100; ++g) Q.MD_Depths[g] = 3.0 + 0.75 * g;
  Shoot("extract_gates_and_blocks.png", "Pnl_Extract_Data_From_File");
  W.Find<gui::Control>("Pnl_Extract_Data_From_File")->Hide();
  Shoot("extract_time_between_profiles.png", "Pnl_Extract_TBP_From_File");
}

TEST_F(Store_Shots, The_Synchronisation_Panel) {
  Q.Ryn_Model = 5400;
  Q.RynE_IO_definition = 0x0503;
  Shoot("sync_master_outputs.png", "Pnl_Sync_Definition");
  Q.RynE_IO_definition = 0x0900;
  Shoot("sync_master_input.png", "Pnl_Sync_Definition");
  Q.RynE_IO_definition = 0x10000;
  Shoot("sync_not_master.png", "Pnl_Sync_Definition");
}

}  // namespace
