/*
 * The cases build windows from JSON descriptions and check the resulting controls, their
 * properties and their events. A form registers its handlers by name in its constructor, before a
 * description is loaded, so that the loader can bind the event names it reads to them. One
 * description covers the successful load; a table of short faulty ones checks the exact error
 * texts, and the last case tests the JSON reader by itself. No form is shown here, but the
 * application must exist before a form is constructed.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "platform/gui/Form.h"
#include "platform/gui/Std_Controls.h"
#include "platform/gui/Window_Loader.h"
#include "support/gui/Gui_Test_Support.h"

namespace {

class TTest_Scr : public gui::Form {
 public:
  TTest_Scr() {
    // The names are those a description uses under "events", and the method's signature goes with
    // the name, so a handler of the wrong kind can be refused at loading. FormKeyDown and
    // Edit_GainKeyDown lead to the same method, so keys from the form and from the edit end up in
    // one list.
    Register_Handler("Edit_GainKeyDown", &TTest_Scr::Edit_GainKeyDown);
    Register_Handler("Combo_ModeChange", &TTest_Scr::Combo_ModeChange);
    Register_Handler("FormKeyDown", &TTest_Scr::Edit_GainKeyDown);
    Register_Handler("FormCreate", &TTest_Scr::FormCreate);
    Register_Handler("FormResize", &TTest_Scr::FormResize);
  }
  // At creation the controls exist already; a hidden window reports its size.
  void FormCreate(gui::Control*) { created_with_edit = Find("Edit_Gain") != nullptr; }
  void FormResize(gui::Control*) { resized_to.push_back(Client_Width()); }
  bool created_with_edit = false;
  std::vector<int> resized_to;
  void Edit_GainKeyDown(gui::Control*, std::uint16_t& key, gui::Shift_State) { keys.push_back(key); }
  void Combo_ModeChange(gui::Control*) { ++mode_changes; }
  std::vector<int> keys;
  int mode_changes = 0;
};

// Colours appear in three notations: a decimal number, "$" with hexadecimal digits, and a name.
// The form's 7358528 and the panel's "$704840" are the same value. The label has neither width nor
// height, since it sizes itself to its text.
const char* const kTest_Window = R"json({
  "name": "Test_Scr",
  "properties": {"Caption": "Test window", "ClientWidth": 400, "ClientHeight": 300, "Color": 7358528,
                 "KeyPreview": true},
  "events": {"OnKeyDown": "FormKeyDown", "OnCreate": "FormCreate", "OnResize": "FormResize"},
  "children": [
    {"class": "TPanel", "name": "Pnl_Main",
     "properties": {"Left": 8, "Top": 8, "Width": 200, "Height": 120, "Color": "$704840"},
     "children": [
       {"class": "TLabel", "name": "Lbl_Gain",
        "properties": {"Left": 10, "Top": 12, "Caption": "Gain (dB)",
                       "Font": {"Height": -11, "Color": "clWhite", "Style": ["Bold"]}}},
       {"class": "TEdit", "name": "Edit_Gain",
        "properties": {"Left": 90, "Top": 8, "Width": 60, "Height": 20, "Text": "12,5", "Color": 16777215},
        "events": {"OnKeyDown": "Edit_GainKeyDown"}},
       {"class": "TCheckBox", "name": "Chk_Auto",
        "properties": {"Left": 10, "Top": 40, "Width": 120, "Height": 20, "Caption": "Automatic", "Checked": true}}
     ]},
    {"class": "TComboBox", "name": "Combo_Mode",
     "properties": {"Left": 220, "Top": 8, "Width": 120, "Height": 22, "Items": ["Velocity", "Echo", "Energy"],
                    "ItemIndex": 1, "Style": "csDropDownList"},
     "events": {"OnChange": "Combo_ModeChange"}},
    {"class": "TPageControl", "name": "Pages",
     "properties": {"Left": 8, "Top": 140, "Width": 380, "Height": 150, "TabsVisible": false},
     "children": [
       {"class": "TTabSheet", "name": "Tab_A", "properties": {"Caption": "A"}},
       {"class": "TTabSheet", "name": "Tab_B", "properties": {"Caption": "B"}}
     ]}
  ]
})json";

class Window_Loader_Test : public ::testing::Test {
 protected:
  void SetUp() override { gui::test::Ensure_Application(); }
};

TEST_F(Window_Loader_Test, A_Description_Builds_The_Window_Its_Controls_Found_By_Name) {
  TTest_Scr form;
  gui::Load_Window(form, kTest_Window, "Test_Scr");
  EXPECT_EQ(form.Name(), "Test_Scr");
  EXPECT_EQ(form.Caption(), "Test window");
  EXPECT_EQ(form.Client_Width(), 400);
  EXPECT_EQ(form.Color(), 7358528);
  EXPECT_TRUE(form.Key_Preview());
  // True only if OnCreate ran after the children had been built, as Find would otherwise have
  // given null.
  EXPECT_TRUE(form.created_with_edit);
  form.Set_Client_Size(420, 300);
  // The list holds 420 alone: the 400 set during loading was not reported as a resize, and a
  // change made from code to the hidden form was.
  EXPECT_EQ(form.resized_to, std::vector<int>{420});

  auto* pnl = form.Find("Pnl_Main");
  ASSERT_NE(pnl, nullptr);
  // A Rect holds left, top, right and bottom, so the size is added to the origin: 8 + 200 = 208
  // and 8 + 120 = 128.
  EXPECT_EQ(pnl->Bounds_Rect(), (gui::Rect{8, 8, 208, 128}));
  EXPECT_EQ(pnl->Color(), 0x704840);

  auto* lbl = form.Find_As<gui::Label>("lbl_gain");  // names without regard to case
  ASSERT_NE(lbl, nullptr);
  EXPECT_EQ(lbl->Parent(), pnl);
  EXPECT_EQ(lbl->Caption(), "Gain (dB)");
  EXPECT_TRUE(lbl->Font().Bold);
  EXPECT_EQ(lbl->Font().Color, gui::clWhite);
  EXPECT_EQ(lbl->Width(), lbl->Text_Width("Gain (dB)"));  // a label is as wide as its text
  EXPECT_EQ(lbl->Left(), 10);

  auto* edit = form.Find_As<gui::Edit>("Edit_Gain");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Text(), "12,5");
  // Relative to the panel, not to the form: 90 + 60 = 150 and 8 + 20 = 28.
  EXPECT_EQ(edit->Bounds_Rect(), (gui::Rect{90, 8, 150, 28}));
  ASSERT_TRUE(edit->OnKeyDown);
  std::uint16_t k = 13;
  // Calling the event directly shows that the name was bound to the method of this form. The key
  // is passed by reference, so it needs a variable.
  edit->OnKeyDown(edit, k, 0);
  EXPECT_EQ(form.keys, std::vector<int>{13});
  ASSERT_TRUE(form.OnKeyDown);

  EXPECT_TRUE(form.Find_As<gui::Check_Box>("Chk_Auto")->Checked());
  auto* combo = form.Find_As<gui::Combo_Box>("Combo_Mode");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->Item_Index(), 1);
  EXPECT_EQ(combo->Text(), "Echo");
  EXPECT_EQ(form.mode_changes, 0);  // set from the description: no event

  auto* pages = form.Find_As<gui::Page_Control>("Pages");
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->Page_Count(), 2);
  // The page at index 1 and the control found by name are the same object, so pages keep the order
  // of the description.
  EXPECT_EQ(pages->Page(1), form.Find("Tab_B"));
  EXPECT_EQ(pages->Page(1)->Caption(), "B");
}

TEST_F(Window_Loader_Test, Faults_In_A_Description_Name_The_Window_And_The_Item) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Each message names the window, then the item, then the fault, and is compared in full. The
  // second case uses a handler that exists but takes a key, which OnChange does not supply. Among
  // the parts, a description that includes its own window's name must end with an error instead of
  // an endless recursion.
  const Case cases[] = {
      {R"({"children": [{"class": "TEdit", "name": "Edit_X", "events": {"OnKeyDown": "No_Such_Handler"}}]})",
       "Test_Scr: Edit_X: unknown handler No_Such_Handler for event OnKeyDown"},
      {R"({"children": [{"class": "TEdit", "name": "Edit_X", "events": {"OnChange": "Edit_GainKeyDown"}}]})",
       "Test_Scr: Edit_X: the handler does not fit the event OnChange (handler Edit_GainKeyDown)"},
      {R"({"children": [{"class": "TEdit", "name": "Edit_X", "events": {"OnWobble": "Combo_ModeChange"}}]})",
       "Test_Scr: Edit_X: unknown event OnWobble (handler Combo_ModeChange)"},
      {R"({"children": [{"class": "TFancy", "name": "Fancy_1"}]})", "Test_Scr: Fancy_1: unknown class TFancy"},
      {R"({"children": [{"class": "TLabel", "name": "Lbl_X", "properties": {"Colour": 5}}]})",
       "Test_Scr: Lbl_X: unknown property Colour"},
      {R"({"children": [{"class": "TLabel", "name": "Lbl_X", "properties": {"Left": "ten"}}]})",
       "Test_Scr: Lbl_X: property Left: a number is expected"},
      {R"({"children": [{"class": "TLabel", "name": "Lbl_X", "properties": {"Left": 1.5}}]})",
       "Test_Scr: Lbl_X: property Left: an integer is expected"},
      {R"({"children": [{"class": "TImage", "name": "Img_Probe", "properties": {"Picture": "No_Such_Picture"}}]})",
       "Test_Scr: Img_Probe: property Picture: unknown picture No_Such_Picture"},
      {R"({"children": [{"class": "TLabel", "name": "Lbl_X", "properties": {"Color": "clPink"}}]})",
       "Test_Scr: Lbl_X: property Color: unknown colour clPink"},
      {R"({"children": [{"class": "TLabel", "name": "Lbl_X" ])", "Test_Scr: JSON line 1: '}' expected"},
      // Parts of a description.
      {R"({"children": [{"include": "No_Such_Part"}]})", "Test_Scr: No_Such_Part: no such part"},
      {R"({"children": [{"include": 3}]})", "Test_Scr: (include in Test_Scr): a part name is expected"},
      {R"({"children": [{"include": "Test_Scr"}]})", "Test_Scr: Test_Scr: the part includes itself"},
      {R"({"children": [{"include": "Main_Packages_Scr"}]})",
       "Test_Scr: Main_Packages_Scr: a part holds only children, not properties"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A new form for each case, so that whatever a failed load has already built does not meet the
    // next description.
    TTest_Scr form;
    try {
      gui::Load_Window(form, c.json, "Test_Scr");
      // Reached only if the faulty description loaded without an exception.
      ADD_FAILURE() << "no error";
    } catch (const gui::Description_Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST_F(Window_Loader_Test, A_Window_Without_An_Embedded_Description_Fails_Clearly) {
  TTest_Scr form;
  try {
    // Here the description is looked up by name instead of being handed over as text.
    form.Load_Description("No_Such_Window");
    ADD_FAILURE() << "no error";
  } catch (const gui::Description_Error& e) {
    EXPECT_EQ(std::string(e.what()), "No_Such_Window: no window description");
  }
}

TEST_F(Window_Loader_Test, Json_Keeps_Member_Order_And_Reads_Escapes) {
  const gui::Value v = gui::Parse_Json(R"({"b": 1, "a": [true, null, "x\u00e9\n"], "c": -2.5e1})");
  const auto& o = v.As_Object();
  ASSERT_EQ(o.size(), 3u);
  // b comes before a, as written; a container sorted by key would turn them round.
  EXPECT_EQ(o[0].first, "b");
  EXPECT_EQ(o[1].first, "a");
  // U+00E9 is stored as UTF-8, the two bytes C3 A9.
  EXPECT_EQ(o[1].second.As_Array()[2].As_String(), "x\xC3\xA9\n");
  EXPECT_TRUE(o[1].second.As_Array()[1].Is_Null());
  EXPECT_EQ(v.Find("c")->As_Double(), -25.0);
  // Under a German locale the C library's own number functions expect a comma and would stop at
  // the '.', reading 0.25 as 0. If the locale is not installed, setlocale changes nothing and the
  // check still holds.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where present: numbers still read with '.'
  EXPECT_EQ(gui::Parse_Json("[0.25]").As_Array()[0].As_Double(), 0.25);
  // The locale belongs to the whole process, so it is set back for the tests that follow.
  std::setlocale(LC_NUMERIC, "C");
  // Text after the end of the value is an error, not ignored.
  EXPECT_THROW(gui::Parse_Json("{\"a\": 1} x"), gui::Value_Error);
  EXPECT_THROW(gui::Parse_Json(std::string(100, '[')), gui::Value_Error);  // too deep
}

}  // namespace
