// Screenshots of the main window's frame at its design size and at the
// smallest size it is used at; look at them after a change of the description.
#include <gtest/gtest.h>

#include <string>

#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "platform/os/Locale.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Panel_V1.h"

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
  EXPECT_FALSE(w.Shot(c.File).empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, Main_Scr_Shots,
                         ::testing::Values(Shot_Case{1280, 800, "Main_Scr_1280x800.png"},
                                           Shot_Case{1024, 700, "Main_Scr_1024x700.png"}),
                         [](const ::testing::TestParamInfo<Shot_Case>& i) {
                           return std::to_string(i.param.Width) + "x" + std::to_string(i.param.Height);
                         });

}  // namespace
