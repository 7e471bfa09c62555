/*
 * Builds a form from a JSON description, fills its grid in code, shows it and saves a screenshot,
 * then reads that PNG back and counts pixels in the areas of some controls. The control names in
 * the description are the link between the steps: the grid is filled and the areas are found
 * through them. The counts are lower bounds, so they show that something was drawn without fixing
 * the exact look of a font or style.
 */
#include <gtest/gtest.h>

#include "platform/gui/Form.h"
#include "platform/gui/Std_Controls.h"
#include "platform/gui/Window_Loader.h"
#include "support/gui/Gui_Test_Support.h"

namespace {

// A window of standard controls in the house palette, written as a PNG into
// the build tree (shots/standard_controls.png) for a look.
const char* const kGallery = R"json({
  "properties": {"Caption": "Standard controls", "ClientWidth": 520, "ClientHeight": 330, "Color": 7358528},
  "children": [
    {"class": "TLabel", "name": "Lbl_Title", "properties": {"Left": 12, "Top": 10, "Caption": "Acquisition settings",
      "Transparent": true, "Font": {"Height": -14, "Color": "clWhite", "Style": ["Bold"]}}},
    {"class": "TLabel", "name": "Lbl_File", "properties": {"Left": 12, "Top": 42, "Caption": "File name",
      "Transparent": true, "Font": {"Color": "clWhite"}}},
    {"class": "TEdit", "name": "Edit_File", "properties": {"Left": 90, "Top": 38, "Width": 150, "Height": 22,
      "Text": "Measure_01"}},
    {"class": "TComboBox", "name": "Combo_Channel", "properties": {"Left": 260, "Top": 38, "Width": 110, "Height": 22,
      "Items": ["Channel 1", "Channel 2", "Channel 3"], "ItemIndex": 0}},
    {"class": "TCheckBox", "name": "Chk_Ascii", "properties": {"Left": 390, "Top": 38, "Width": 120, "Height": 22,
      "Caption": "ASCII export", "Checked": true, "Color": 7358528, "Font": {"Color": "clWhite"}}},
    {"class": "TRadioGroup", "name": "Rg_Format", "properties": {"Left": 12, "Top": 74, "Width": 160, "Height": 90,
      "Caption": "Format", "Items": ["Binary", "Binary and ASCII"], "ItemIndex": 1, "Color": 7358528,
      "Font": {"Color": "clWhite"}}},
    {"class": "TMemo", "name": "Memo_Comment", "properties": {"Left": 190, "Top": 74, "Width": 320, "Height": 90,
      "Lines": ["Pipe flow, water at 20 C", "Probe 4 MHz, angle 70 degrees"]}},
    {"class": "TListBox", "name": "List_Files", "properties": {"Left": 12, "Top": 176, "Width": 160, "Height": 100,
      "Items": ["Demo1.bdd", "Demo2.bdd", "Demo3.bdd", "Demo4.bdd"], "ItemIndex": 1}},
    {"class": "TStringGrid", "name": "Grid_Values", "properties": {"Left": 190, "Top": 176, "Width": 320,
      "Height": 100, "ColCount": 4, "RowCount": 4, "DefaultColWidth": 76, "DefaultRowHeight": 22}},
    {"class": "TGroupBox", "name": "Grp_Info", "properties": {"Left": 12, "Top": 284, "Width": 498, "Height": 40,
      "Caption": "Status", "Color": 7358528, "Font": {"Color": "clWhite"}}}
  ]
})json";

TEST(Gallery_Test, Standard_Controls_Screenshot) {
  gui::test::Ensure_Application();
  gui::Form form;
  gui::Load_Window(form, kGallery, "Gallery");
  // The name and the control type must both fit the description, as the pointer is used unchecked.
  auto* grid = form.Find_As<gui::String_Grid>("Grid_Values");
  const char* heads[] = {"Gate", "Depth", "Velocity", "Energy"};
  // Cells are addressed column first, then row; row 0 holds the headings.
  for (int c = 0; c < 4; ++c) grid->Set_Cell(c, 0, heads[c]);
  for (int r = 1; r < 4; ++r) {
    grid->Set_Cell(0, r, std::to_string(r));
    // Row 2, for example, reads 2, 14,5, 200,0 and 38, with a decimal comma.
    grid->Set_Cell(1, r, std::to_string(10 + 2 * r) + ",5");
    grid->Set_Cell(2, r, std::to_string(100 * r) + ",0");
    grid->Set_Cell(3, r, std::to_string(40 - r));
  }
  form.Show();
  // Painting needs messages to be processed, so the form gets time for it before the screenshot is
  // taken.
  gui::test::Pump_For(50);
  const std::string path = gui::test::Output_Dir() + "/standard_controls.png";
  ASSERT_TRUE(form.Save_Screenshot(path));
  const gui::test::Picture shot = gui::test::Picture::Load(path);
  ASSERT_FALSE(shot.Empty());
  // Gives a control's rectangle within the form, to match positions in the picture. The name must
  // exist, because the result of Find is dereferenced.
  auto area = [&](const char* name) { return gui::test::Area_In(*form.Find(name), form); };
  // In hex 0x704840, that is blue 0x70, green 0x48, red 0x40.
  constexpr gui::TColor Ground = 7358528;  // the form's colour in the description
  // Both points lie clear of the controls: this one above the row that starts at 38 and far right
  // of the title, the next left of the smallest Left, 12.
  EXPECT_EQ(shot.Pixel(510, 5), Ground);
  EXPECT_EQ(shot.Pixel(5, shot.Height() - 5), Ground);
  // The white bold title, the memo's lines, the list's selected second item
  // and the grid's cells below the heading row (text in black on white).
  EXPECT_GT(shot.Count(area("Lbl_Title"), gui::clWhite), 100);
  EXPECT_GT(shot.Count(area("Memo_Comment"), gui::clBlack), 60);
  const gui::Rect list = area("List_Files");
  // ItemIndex counts from 0, so 1 selects the second item. The strip is 152 by 10, or 1520 pixels;
  // more than 1000 that aren't white call for a selection bar, as letters alone would leave most
  // of it white.
  EXPECT_GT(shot.Count_Other({list.Left + 4, list.Top + 18, list.Right - 4, list.Top + 28}, gui::clWhite), 1000);
  const gui::Rect cells = area("Grid_Values");
  // Starting 24 down skips the heading row, which is 22 high, so the headings can't make up the
  // count.
  EXPECT_GT(shot.Count({cells.Left, cells.Top + 24, cells.Right, cells.Bottom}, gui::clBlack), 30);
}

}  // namespace
