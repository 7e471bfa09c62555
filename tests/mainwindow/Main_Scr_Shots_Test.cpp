// Screenshots of the main window's frame at its design size and at the
// smallest size it is used at; look at them after a change of the description.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

struct Shot_Case {
  int Width;
  int Height;
  const char* File;
};

class Main_Scr_Shots : public ::testing::TestWithParam<Shot_Case> {};

TEST_P(Main_Scr_Shots, Frame_With_Recorder_And_Fast_Access_Column) {
  const Shot_Case& c = GetParam();
  os::Set_Decimal_Separator('.');
  upper_test::Main_Window w(c.Width, c.Height);
  Q.Main_Initialize = false;
  // As a live velocity run shows it: the fast-access column between the bars
  // and the recorder bar with its acquisition captions.
  auto* column = w.Find<TNv_Panel_V1>("Pnl_Fast_Access_Para");
  auto* menu = w.Find<gui::Control>("Pnl_Menu");
  auto* status = w.Find<gui::Control>("Pnl_Status");
  column->Set_Bounds(menu->Left(), menu->Top() + menu->Height(), column->Width(),
                     status->Top() - menu->Top() - menu->Height());
  column->Show();
  Affi_Ryn::Init_Pnl_Recorder("Pause", "Record", "", "Clear and restart", "");
  auto* recorder = w.Find<gui::Control>("Pnl_Recorder");
  recorder->Set_Bounds(column->Width() + 20, status->Top() - recorder->Height() - 10, recorder->Width(),
                       recorder->Height());
  w.Window().Set_Focus();  // no edit zone highlighted
  const std::string path = w.Shot(c.File);
  ASSERT_FALSE(path.empty());
  const gui::test::Picture shot = gui::test::Picture::Load(path);
  auto area = [&](const char* name) { return gui::test::Area_In(*w.Find<gui::Control>(name), w.Window()); };
  // The house ground where the plots go, and the menu's white captions.
  EXPECT_EQ(shot.Pixel(column->Width() + 100, 300), 7358528);
  EXPECT_GT(shot.Count(area("Pnl_Menu"), gui::clWhite), 100);
  // The column's values on white edit fields (where no combo box stands
  // over the field), beside their red pot icons.
  auto has_combo = [](const gui::Control* c) {
    return std::ranges::any_of(c->Children(), [](const gui::Control* k) {
      return dynamic_cast<const gui::Combo_Box*>(k) != nullptr && k->Showing();
    });
  };
  int edits = 0;
  for (const gui::Control* child : column->Children()) {
    const auto* value = dynamic_cast<const TNv_Value_Button_V1*>(child);
    if (value == nullptr || !value->Num()->Showing() || has_combo(value)) continue;
    SCOPED_TRACE(value->Name());
    const gui::Rect edit = gui::test::Area_In(*value->Num(), w.Window());
    EXPECT_GT(shot.Count(edit, gui::clWhite), 800);
    EXPECT_GT(shot.Count_Other(gui::test::Inset(edit, 2), gui::clWhite), 40);
    ++edits;
  }
  EXPECT_GE(edits, 6);
  EXPECT_GT(shot.Count(area("Pnl_Fast_Access_Para"), gui::clRed), 300);
  // Each recorder button: its face, and its caption on it.
  for (const char* name : {"Btn_Recorder_Pause", "Btn_Recorder_Record", "Btn_Recorder_ClearAll"}) {
    SCOPED_TRACE(name);
    const TNv_Button_V1& b = *w.Find<TNv_Button_V1>(name);
    const gui::Rect r = area(name);
    EXPECT_GT(shot.Count(r, b.Color_Button_Off()), 300);
    EXPECT_GT(shot.Count_Other(gui::test::Inset(r, 5), b.Color_Button_Off()), 40);
  }
  // The status bar's texts.
  EXPECT_GT(shot.Count(area("Pnl_Status"), gui::clWhite), 40);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Main_Scr_Shots,
                         ::testing::Values(Shot_Case{1280, 800, "Main_Scr_1280x800.png"},
                                           Shot_Case{1024, 700, "Main_Scr_1024x700.png"}),
                         [](const ::testing::TestParamInfo<Shot_Case>& i) {
                           return std::to_string(i.param.Width) + "x" + std::to_string(i.param.Height);
                         });

}  // namespace
