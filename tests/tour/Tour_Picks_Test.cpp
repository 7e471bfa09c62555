// The picks in dropped lists that chapters 90 to 140 make by a pixel
// offset: each lands on the entry its narration names, on the rows our
// lists draw (the script's own offset where it lands there, else the
// middle of the entry's row).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Tour_Fixture.h"
#include "platform/gui/Std_Controls.h"
#include "tour/Demo_Script.h"

namespace {

using tour_test::Tour_Fixture;

class Tour_Picks : public Tour_Fixture {};

TEST_F(Tour_Picks, Every_Pick_By_Offset_Lands_On_The_Entry_The_Narration_Names) {
  struct Case {
    const char* Combo;
    int32_t Script;       // the script's offset, pixels
    bool From_List_Top;   // below the dropped list's top, else below the combo's top
    int32_t Entry;        // 0-based
    const char* Named;    // the entry's item ("" where its panel fills the list)
  };
  const Case Cases[] = {
      {"Combo_Settings_Startup", 40, false, 1, ""},     // chapter 90: setting 2
      {"Combo_Tgc_Mode", 20, true, 1, "Slope"},         // chapter 110
      {"Combo_Tgc_Mode", 40, true, 3, "Custom"},
      {"Combo_Mpx_Ch_Copy_Para", 68, true, 3, "4"},     // chapter 130: channel 4
      {"Combo_Mpx_First_Channel", 50, false, 2, "3"},   // and channel 3
      // Chapter 140: 20 and 40 pixels below the probe lists' centres (10 below
      // their tops), the 4 MHz probes of the recordings (the chapter's run
      // checks their names).
      {"Combo_ZUZ_2D_Tr_Emi", 30, false, 8, ""},
      {"Combo_ZUZ_2D_Tr_Rec", 50, false, 10, ""},
  };
  // The channel lists filled as the start-up fills them for a ten-channel instrument.
  for (const char* Name : {"Combo_Mpx_Ch_Copy_Para", "Combo_Mpx_First_Channel"}) {
    auto* Combo = Find_As<gui::Combo_Box>(Name);
    ASSERT_NE(Combo, nullptr);
    Combo->Clear();
    for (int k = 1; k <= 10; ++k) Combo->Add_Item(std::to_string(k));
  }
  // The probe lists hold the 17 probes of the built-in catalogue.
  for (const char* Name : {"Combo_ZUZ_2D_Tr_Emi", "Combo_ZUZ_2D_Tr_Rec"}) {
    auto* Combo = Find_As<gui::Combo_Box>(Name);
    ASSERT_NE(Combo, nullptr);
    Combo->Clear();
    for (int k = 0; k < 17; ++k) Combo->Add_Item("probe " + std::to_string(k));
  }
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::string(c.Combo) + " entry " + std::to_string(c.Entry));
    auto* Combo = Find_As<gui::Combo_Box>(c.Combo);
    ASSERT_NE(Combo, nullptr);
    const int32_t Script = c.From_List_Top ? c.Script : c.Script - Combo->Height();
    const int32_t Offset = Demo_Script::List_Pick_Offset(c.Combo, Script, c.Entry);
    const int32_t Top = Combo->List_Row_Top(c.Entry);
    EXPECT_GE(Offset, Top);
    EXPECT_LT(Offset, Top + Combo->List_Row_Height());
    if (*c.Named != 0) {
      ASSERT_GT(Combo->Count(), c.Entry);
      EXPECT_EQ(Combo->Item(c.Entry), c.Named);
    }
    // Which picks our rows move: told in the test's output.
    if (Offset != Script) std::printf("%s entry %d: offset %d computed for the script's %d\n", c.Combo, c.Entry, Offset, Script);
  }
}

}  // namespace
