// Every control name that the code writes as a string literal is the name of
// a control in a window description (resources/windows/*.json), or one of the
// names whose panels are still to come. A name misspelt in the code, or a
// control renamed in a description, is caught here rather than by a call that
// silently does nothing.
#include "mainwindow/Control_Lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gui/Window_Loader.h"

namespace {

namespace fs = std::filesystem;

const fs::path Source_Dir = QUOR_TEST_SOURCE_DIR;

// The prefixes of control names: those the descriptions use, and those of the
// control classes still to come.
constexpr const char* Control_Prefixes[] = {"Bar_", "Btn_",  "Lbl_",  "Pnl_",  "Combo_", "Img_", "Slide_", "Sliding_",
                                            "Edit_", "Memo_", "List_", "Grid_",  "Page_", "Tab_",   "Radio_",
                                            "Chk_",  "Grp_",  "DBG_"};

// Handler names are bound by name, and carry a control's name in front.
constexpr const char* Handler_Suffixes[] = {"Change_State", "Click",   "CLick",    "NewValue", "Change", "Resize",
                                            "MouseDown",    "MouseUp", "MouseMove", "KeyPress",
                                            "MouseEnter",   "MouseLeave", "Cursor1_Movement", "Cursor2_Movement",
                                            "New_Cursor1_Position", "New_Cursor2_Position",
                                            "DropDown", "CloseUp"};

bool Is_Word_Char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool Looks_Like_Control_Name(const std::string& s) {
  if (s.empty() || !std::ranges::all_of(s, Is_Word_Char)) return false;  // a caption, a path, a format
  if (std::ranges::none_of(Control_Prefixes, [&](const char* p) { return s.starts_with(p); })) return false;
  if (s.starts_with("Edit_") && s.ends_with("Exit")) return false;  // an edit's OnExit handler; Btn_Exit is a name
  return std::ranges::none_of(Handler_Suffixes, [&](const char* x) { return s.ends_with(x); });
}

// The control names written as string literals in C++ text, with their line.
// Comments and character literals are skipped; a literal followed by '+' is
// the stem of a numbered name ("Btn_Select_CH" + k), not a name.
std::vector<std::pair<std::string, int>> Control_Literals(const std::string& Text) {
  std::vector<std::pair<std::string, int>> found;
  int line = 1;
  const size_t n = Text.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = Text[i];
    if (c == '\n') {
      ++line;
    } else if (c == '/' && i + 1 < n && Text[i + 1] == '/') {
      while (i + 1 < n && Text[i + 1] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && Text[i + 1] == '*') {
      for (i += 2; i + 1 < n && !(Text[i] == '*' && Text[i + 1] == '/'); ++i)
        if (Text[i] == '\n') ++line;
      ++i;
    } else if (c == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(Text[i - 1])) && i + 1 < n &&
               std::isxdigit(static_cast<unsigned char>(Text[i + 1]))) {
      // a digit separator (1'000'000)
    } else if (c == '\'' || c == '"') {
      std::string s;
      const int start = line;
      for (++i; i < n && Text[i] != c; ++i) {
        if (Text[i] == '\\' && i + 1 < n) ++i;
        if (Text[i] == '\n') ++line;
        s += Text[i];
      }
      if (c == '\'') continue;
      size_t next = i + 1;
      while (next < n && std::isspace(static_cast<unsigned char>(Text[next]))) ++next;
      const bool stem = next < n && Text[next] == '+';
      if (!stem && Looks_Like_Control_Name(s)) found.emplace_back(s, start);
    }
  }
  return found;
}

std::string Read(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The names of every component of the descriptions (the windows' own names too).
std::set<std::string> Description_Names() {
  std::set<std::string> names;
  const auto Walk = [&](const auto& Self, const gui::Value& v) -> void {
    if (v.Is_Array()) {
      for (const gui::Value& e : v.As_Array()) Self(Self, e);
    } else if (v.Is_Object()) {
      const gui::Value* name = v.Find("name");
      if (name != nullptr && name->Is_String()) names.insert(name->As_String());
      for (const auto& [key, member] : v.As_Object()) Self(Self, member);
    }
  };
  for (const auto& e : fs::directory_iterator(Source_Dir / "resources" / "windows"))
    if (e.path().extension() == ".json") Walk(Walk, gui::Parse_Json(Read(e.path())));
  return names;
}

// Name -> where the code writes it ("src/engine/Execute.cpp:116"). The
// platform layer and the widgets know no window: their literals name
// properties, enumeration values and the widgets' own parts.
std::map<std::string, std::vector<std::string>> Code_Names() {
  std::map<std::string, std::vector<std::string>> names;
  const fs::path src = Source_Dir / "src";
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    const fs::path rel = fs::relative(e.path(), src);
    const std::string top = rel.begin()->string();
    if (top == "platform" || top == "widgets") continue;
    if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
    for (const auto& [name, line] : Control_Literals(Read(e.path())))
      names[name].push_back("src/" + rel.generic_string() + ":" + std::to_string(line));
  }
  return names;
}

TEST(Control_Names, The_Scan_Finds_Literal_Names_Only) {
  struct Case {
    const char* Text;
    std::vector<std::string> Names;
  };
  const Case cases[] = {
      {R"(C().Set_Visible("Pnl_Recorder", false);)", {"Pnl_Recorder"}},
      {R"(for (const char* b : {"Btn_Extract_Gate_From", "Lbl_Block_No"}) f(b);)",
       {"Btn_Extract_Gate_From", "Lbl_Block_No"}},
      {"// C().Set_Visible(\"Pnl_Old\", false);\nf(\"Lbl_New\");", {"Lbl_New"}},
      {"/* \"Pnl_Old\"\n */ f(\"Lbl_New\");", {"Lbl_New"}},
      {R"(f("Lbl_Channel_" + std::to_string(k)); g("Btn_Recorder_Pause") + 10;)", {"Btn_Recorder_Pause"}},
      {R"(Register_Handler("Btn_ExitChange_State", h); Find_Handler("Lbl_Usf_AddDblClick");)", {}},
      {R"(Register_Handler("Edit_Trigger_Root_File_NameExit", h); f("Btn_Exit");)", {"Btn_Exit"}},
      {R"(Set_Caption("Btn_EmiRec", "No emission"); f("Btn_X \"quoted\"", '"', "Lbl_After");)",
       {"Btn_EmiRec", "Lbl_After"}},
      {R"(f("Profil_Plot"); f("Button_Off"); f("Btn_Menu_File");)", {"Btn_Menu_File"}},
      {R"(Wait(1'000'000); f('x', "Lbl_After");)", {"Lbl_After"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const auto& [name, line] : Control_Literals(c.Text)) got.push_back(name);
    EXPECT_EQ(got, c.Names) << c.Text;
  }
}

TEST(Control_Names, Every_Name_In_The_Code_Is_In_A_Description_Or_To_Come) {
  const std::set<std::string> described = Description_Names();
  const auto written = Code_Names();
  // A wrong source directory would find nothing and pass.
  ASSERT_TRUE(described.contains("Lbl_Profile_No"));
  ASSERT_TRUE(written.contains("Lbl_Profile_No"));

  std::string missing;
  for (const auto& [name, where] : written)
    if (!described.contains(name) && !Control_To_Come(name))
      missing += "\n  " + name + "  (" + where.front() + ")";
  EXPECT_TRUE(missing.empty()) << "control names in no window description:" << missing;
}

TEST(Control_Names, The_Names_To_Come_Are_Written_By_The_Code_And_In_No_Description) {
  const std::set<std::string> described = Description_Names();
  const auto written = Code_Names();
  for (std::string_view n : Controls_To_Come) {
    const std::string name(n);
    EXPECT_FALSE(described.contains(name)) << name << " has come: take it off Controls_To_Come";
    EXPECT_TRUE(written.contains(name)) << name << " is no longer written by the code: take it off Controls_To_Come";
  }
}

}  // namespace
