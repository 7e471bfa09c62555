// Chapters 90 to 140 of the guided tour in the running program on the
// simulated instrument, each from its button of the chapter choice to the
// choice again: the user accepts what the tour shows, presses Next once a
// legend has been up for a few profiles, lets the large panels go with the
// space bar, and leaves the tour when the choice comes back. Each chapter
// ends with no panel of its own left up and with the state its steps
// promise, and writes nothing of the user's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Commands.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Cfg.h"
#include "engine/Quor_Data.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "platform/gui/Std_Controls.h"
#include "platform/gui/Application.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Pointer.h"
#include "platform/os/Paths.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Main_Window_Fixture.h"
#include "support/upper/Tour_Driver.h"
#include "tour/Demo_base.h"
#include "engine/Bit_Words.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"

namespace {

using startup_test::Program;

// The program's directory (a fresh temporary one for each program) masked
// in the names a configuration keeps, so that two programs' files compare.
std::vector<uint8_t> Without_Dir(std::vector<uint8_t> Bytes, const std::string& Dir) {
  if (Dir.empty()) return Bytes;
  for (auto k = std::search(Bytes.begin(), Bytes.end(), Dir.begin(), Dir.end()); k != Bytes.end();
       k = std::search(k, Bytes.end(), Dir.begin(), Dir.end()))
    k = std::fill_n(k, Dir.size(), uint8_t{'#'});
  return Bytes;
}

// Where two configuration files part, for the failure's message.
std::string Cfg_Difference(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B) {
  if (A.size() != B.size()) return "sizes " + std::to_string(A.size()) + " and " + std::to_string(B.size());
  std::string out;
  int shown = 0;
  for (size_t k = 0; k < A.size() && shown < 40; ++k)
    if (A[k] != B[k]) {
      out += " @" + std::to_string(k) + ":" + std::to_string(A[k]) + "/" + std::to_string(B[k]);
      ++shown;
    }
  return "bytes differ at" + out;
}

// What the chapters' rows watch as they run.
struct TWatch {
  std::set<int32_t> Stepped_Profiles;  // the profiles shown during the stepped replay
  int32_t Profile_At_124 = 0;          // the last profile replayed before step 124 ran
  std::set<int32_t> Channels_Replayed;
  int32_t Marked_Cells = 0;            // channel 2's cells at full gain
  int32_t Cells_Kept = 0;              // and still set after the level was typed
  std::string Emitter_Probe, Receiver_Probe;  // the 2D panel's lists as it was hidden
  bool Recall_On_Save = false;         // "Recall from file" seen on the save panel
  bool Negative_Time = false;          // a negative time between profiles counted
  bool Step_Knob_Dragged = false;      // the step slider's knob held by the tour's press
  bool Slope_End_Shown = false;        // "End [dB]" up as the slope's large panel tells of it
  // Step 135's pointer where its glide ended: on "Run" of the open Channels menu.
  int32_t Run_Glide_Passes = 0;
  bool Run_Under_Pointer = false;
  // The points of its way, once the Channels menu was open, where the menu
  // closes as the pointer leaves it: neither over the drop panel nor above
  // it in its button's column (the other menus' buttons stand there).
  std::vector<std::string> Run_Left_Menu;
  // The values the 2D/3D parameter panel showed, last seen up.
  std::map<std::string, std::string> MD_Fields;
  // Where the TGC chapter's panels lay over the TGC curve it defines.
  std::vector<std::string> Tgc_Curve_Covered;
};
TWatch g_watch;

bool Showing(Program& p, const std::string& Name) {
  gui::Control* c = p.Main().Find(Name);
  return c != nullptr && c->Showing();
}

// The panels of these chapters; none may be left up when the choice comes back.
const char* const Chapter_Panels[] = {"Pnl_Settings_Save_Recall", "Pnl_Default_Para", "Pnl_GetFile",
                                      "Pnl_Cinema_Setup", "Pnl_Tgc", "Pnl_Tgc_Custom_Help", "Pnl_Artefact_Search",
                                      "Pnl_Auto_Parameters", "Pnl_Info", "Pnl_Demo_Small", "Pnl_Demo_Big",
                                      "Pnl_Demo_Next", "Pnl_ZUZ_2D_Probes", "Pnl_MD_Manual_Parameters",
                                      "Pnl_Filters_Define"};

struct TChapter_Case {
  const char* Name;
  const char* Button;  // "" for the whole tour, every chapter in order
  int32_t End_Code;  // the last position whose Next the user clicks
  std::vector<std::string> Messages;  // the first lines of the program's messages shown
  // When the Next panel holds the pointer at a position (the steps before it done).
  std::function<void(int32_t Code)> At_Next;
  // At each profile shown in the chapter.
  std::function<void(int32_t Profile)> At_Profile;
  // When the choice came back.
  std::function<void()> At_End;
  // The window's client size: within the offscreen screen where the chapter
  // allows it, so that every point the tour glides to is one the pointer
  // can reach.
  int Width = 780, Height = 580;
  // The user watches this many profiles at these positions before Next.
  std::set<int32_t> Linger_Codes;
  int32_t Linger_Profiles = 0;
  // The window leaves each large panel a place that covers no control of
  // the panels shown.
  bool Room_For_Large_Panels = true;
};

// What a chapter's run left.
struct TRun {
  bool Ended = false, Left = false;
  std::vector<int32_t> Nexts;
  std::vector<std::string> Panels_Left, Messages, Log;
  // What each chapter left behind at the choice that followed it.
  std::vector<std::string> Leftovers;
  // The large panels something else covered in part.
  std::vector<std::string> Big_Covered;
  // What the large panels covered of the panels the window showed.
  std::vector<std::string> Big_Over;
  std::vector<uint8_t> Cfg_Before, Cfg_After;
  // What the program's own Exit stored after the tour was left.
  std::vector<uint8_t> Cfg_At_Exit;
};

// Whether the window shows the large panel, where it lies, as the panel
// alone draws itself.
bool Big_Panel_In_Front(TMain_Scr& W) {
  const gui::Control* Big = W.Find("Pnl_Demo_Big");
  // Pictures of this process alone: the chapter runs go side by side.
  static const quor_test::Temp_Dir Dir;
  const std::string Window_Shot = Dir.File("tour_big_window.png");
  const std::string Panel_Shot = Dir.File("tour_big_panel.png");
  if (Big == nullptr || !W.Save_Screenshot(Window_Shot) || !Big->Save_Screenshot(Panel_Shot)) return false;
  const gui::Bitmap Seen = gui::Bitmap::From_Png_File(Window_Shot);
  const gui::Bitmap Own = gui::Bitmap::From_Png_File(Panel_Shot);
  const gui::Point o = W.Screen_To_Client(Big->Client_To_Screen({0, 0}));
  for (int y = 0; y < Big->Height(); y += 2)
    for (int x = 0; x < Big->Width(); x += 2)
      if (Seen.Pixel(o.X + x, o.Y + y) != Own.Pixel(x, y)) return false;
  return true;
}

// The chapter buttons of the choice, in the tour's order.
constexpr std::array<const char*, 14> Every_Chapter = {
    "Btn_Demo_Overview", "Btn_Demo_Assisted", "Btn_Demo_Parameter", "Btn_Demo_Moving_Scale", "Btn_Demo_Filters",
    "Btn_Demo_Compute",  "Btn_Demo_Cursors",  "Btn_Demo_Store",     "Btn_Demo_Save_Para",    "Btn_Demo_Read",
    "Btn_Demo_Tgc",      "Btn_Demo_Artefacts", "Btn_Demo_Mpx",      "Btn_Demo_ZUZ_MD"};

// The program started, the tour entered at its fifth profile and the
// chapter chosen; Missing: a recording taken away first.
TRun Run_Chapter(const TChapter_Case& c, const std::string& Missing = "") {
  g_watch = {};
  TRun r;
  const std::filesystem::path Made = std::filesystem::path(os::Program_Dir()) / "DEMO_DATA";
  Program p;
  p.Copy_Tour_Recordings(Made.string(), {Missing});
  // A message of a tour step stays up without an answer, as on the panel.
  p.Answer = [](const quor_test::Shown_Message&) {
    return Q.Current_Demo_Mode != 0 && Q.Selected_Demo % 10 > 0 ? 0 : 1;
  };
  p.Start();
  p.Main().Set_Client_Size(c.Width, c.Height);
  upper_test::Tour_Driver User(p.Main());
  if (*c.Button != 0)
    User.Choices = {c.Button};
  else
    User.Choices.assign(Every_Chapter.begin(), Every_Chapter.end());
  User.Choices.push_back("Btn_Demo_Cancel");
  // What step 135's glide, the 2D/3D parameters and the 2D probe panel's
  // lists show while they are up.
  User.On_Pass = [&] {
    if (Q.Selected_Demo == 135 && Q.Current_Demo_Mode != 0 && !Showing(p, "Pnl_Demo_Next")) {
      const gui::Control* Run = p.Main().Find("Btn_Mpx_Run");
      const gui::Point At = gui::Pointer::Position();
      const gui::Point o = Run->Client_To_Screen({0, 0});
      g_watch.Run_Under_Pointer = Run->Showing() && o.X <= At.X && At.X < o.X + Run->Width() && o.Y <= At.Y &&
                                  At.Y < o.Y + Run->Height();
      ++g_watch.Run_Glide_Passes;
      const gui::Control* Menu = p.Main().Find("Pnl_Mpx");
      const gui::Control* Button = p.Main().Find("Btn_Menu_Mpx");
      if (Menu->Showing()) {
        const gui::Point m = Menu->Client_To_Screen({0, 0});
        const gui::Point b = Button->Client_To_Screen({0, 0});
        const bool Inside = m.X <= At.X && At.X < m.X + Menu->Width() && m.Y <= At.Y && At.Y < m.Y + Menu->Height();
        const bool Above_In_Column = At.Y < m.Y && b.X < At.X && At.X < b.X + Button->Width();
        if (!Inside && !Above_In_Column)
          g_watch.Run_Left_Menu.push_back(std::to_string(At.X) + "," + std::to_string(At.Y));
      }
    }
    if (Showing(p, "Pnl_MD_Manual_Parameters"))
      for (const char* Name : {"Btn_MD_Premier_Canal_mm", "Btn_MD_Nb_Gates", "Btn_MD_Prf", "Btn_MD_Scale_Angle_Tr1",
                               "Btn_MD_Scale_Angle_Tr2"})
        g_watch.MD_Fields[Name] = p.Main().Find_As<TNv_Value_Button_V1>(Name)->Num()->Text();
    if (Showing(p, "Pnl_Settings_Save_Recall") && Showing(p, "Btn_Pnl_Settings_From_File") &&
        p.Main().Find_As<TNv_Button_V1>("Btn_Pnl_Settings_Accept")->Caption() == "Do save")
      g_watch.Recall_On_Save = true;
    if (!Showing(p, "Pnl_ZUZ_2D_Probes")) return;
    g_watch.Emitter_Probe = p.Main().Find_As<gui::Combo_Box>("Combo_ZUZ_2D_Tr_Emi")->Text();
    g_watch.Receiver_Probe = p.Main().Find_As<gui::Combo_Box>("Combo_ZUZ_2D_Tr_Rec")->Text();
  };
  User.On_Next = [&](int32_t Code) {
    r.Nexts.push_back(Code);
    // What the user sees under each legend, for a look at the chapter.
    p.Main().Save_Screenshot((std::filesystem::path(upper_test::Shots_Dir()) /
                              ("tour_" + std::string(c.Name) + "_" + std::to_string(Code) + ".png"))
                                 .string());
    if (c.At_Next) c.At_Next(Code);
  };
  const int32_t Last_Choice = *c.Button != 0 ? 2 : static_cast<int32_t>(std::size(Every_Chapter)) + 1;
  // Where a large panel lies the user sees the panel, nothing the tour opened over it.
  int32_t Bigs = 0;
  User.On_Big = [&](const std::string& Text) {
    const std::string First_Line = Text.substr(0, Text.find('\r'));
    if (First_Line.rfind("We will now define the amplification", 0) == 0)
      g_watch.Slope_End_Shown = Showing(p, "Btn_Tgc_End");
    // What the user sees under each large panel, for a look at the chapter.
    p.Main().Save_Screenshot((std::filesystem::path(upper_test::Shots_Dir()) /
                              ("tour_" + std::string(c.Name) + "_big_" + std::to_string(++Bigs) + ".png"))
                                 .string());
    if (!Big_Panel_In_Front(p.Main())) r.Big_Covered.push_back(First_Line);
    for (const std::string& c : upper_test::Covered_By_Large_Panel(p.Main()))
      r.Big_Over.push_back(First_Line.substr(0, 40) + ": " + c);
  };
  User.On_Choice = [&](int32_t Showing_No) {
    if (Showing_No > 1)
      for (const std::string& l : upper_test::Chapter_Leftovers(p.Main()))
        r.Leftovers.push_back("after chapter " + std::to_string(Showing_No - 1) + ": " + l);
    if (Showing_No != Last_Choice) return;
    // What the tour stored (the program's own close after the tour stores as it always does).
    r.Cfg_After = p.Cfg();
    for (const char* Name : Chapter_Panels)
      if (Showing(p, Name)) r.Panels_Left.push_back(Name);
    if (c.At_End) c.At_End();
  };
  bool Started = false;
  std::map<int32_t, int32_t> Lingered;
  p.Quit_After = 0;
  p.On_Profile = [&](int32_t n) {
    if (n == 5) {
      r.Cfg_Before = p.Cfg();
      Q.Cst_Demo_Time = Cst_Demo_Time_Fast;
      User.Install();
      Started = true;
      auto* b = p.Main().Find_As<TNv_Button_V1>("Btn_DemoTutorial");
      b->SetStatus(Btn_On);
      b->Change_State();
      return;
    }
    if (!Started) return;
    if (n > 2000) {
      ADD_FAILURE() << "still at " << Q.Selected_Demo;
      Q.Execution_Code = Cmd_Quit;
      return;
    }
    if (Q.Current_Demo_Mode == 0) {
      r.Left = User.Choices.empty();
      Q.Execution_Code = Cmd_Quit;
      return;
    }
    if (c.At_Profile) c.At_Profile(n);
    if (c.Linger_Codes.count(Q.Selected_Demo) != 0) User.Idle = ++Lingered[Q.Selected_Demo] < c.Linger_Profiles;
  };
  p.Run();
  r.Ended = p.Ended();
  if (r.Cfg_After.empty()) r.Cfg_After = p.Cfg();
  r.Cfg_At_Exit = Without_Dir(p.Cfg(), p.Dir.Path());
  r.Log = User.Log;
  for (const auto& m : p.Messages) r.Messages.push_back(m.Line1);
  return r;
}

// What the program's Exit stores when the tour was never entered, in the
// same window.
std::vector<uint8_t> Plain_Exit_Cfg(int Width, int Height) {
  const std::filesystem::path Made = std::filesystem::path(os::Program_Dir()) / "DEMO_DATA";
  Program p;
  p.Copy_Tour_Recordings(Made.string());
  p.Start();
  p.Main().Set_Client_Size(Width, Height);
  p.Quit_After = 8;
  // Reprogrammed once, as leaving the tour does: the figures derived at a
  // reprogramming (the over-all gain at the first cursor) are then stored
  // as after the tour.
  p.On_Profile = [](int32_t n) {
    if (n == 5) Q.Execution_Code = Cmd_Restart;
  };
  p.Run();
  EXPECT_TRUE(p.Ended());
  return Without_Dir(p.Cfg(), p.Dir.Path());
}

void PrintTo(const TChapter_Case& c, std::ostream* os) { *os << c.Name; }

class Tour_Chapter_90_To_140 : public ::testing::TestWithParam<TChapter_Case> {};

TEST_P(Tour_Chapter_90_To_140, Runs_From_Its_Button_Back_To_The_Choice) {
  const TChapter_Case& c = GetParam();
  {
    gui::test::Ensure_Application_With_Screen(1280, 1024);
    const gui::Application& A = gui::Application::Instance();
    if (A.Screen_Width() < c.Width || A.Screen_Height() < c.Height)
      GTEST_SKIP() << "the screen cannot hold the " << c.Width << " x " << c.Height << " window the chapter needs";
  }
  const TRun r = Run_Chapter(c);
  EXPECT_TRUE(r.Ended);
  EXPECT_TRUE(r.Left) << ::testing::PrintToString(r.Log);
  EXPECT_EQ(r.Panels_Left, std::vector<std::string>{});
  EXPECT_EQ(r.Leftovers, std::vector<std::string>{});
  EXPECT_EQ(r.Big_Covered, std::vector<std::string>{});
  // Nor does a large panel cover what its step explains, or any control of
  // the panels shown.
  if (c.Room_For_Large_Panels) {
    EXPECT_EQ(r.Big_Over, std::vector<std::string>{});
  } else {
    // Chapter 20's assisted panel fills the window's middle: its large
    // panels cover its edge, never the parameters they explain.
    std::vector<std::string> Explained_Covered;
    for (const std::string& o : r.Big_Over)
      for (const char* Explained : {"/Btn_Freq_Emi_2", "/Btn_Sound_Speed_2", "/Btn_Depth", "/Btn_Premier_Canal_mm_2",
                                    "/Btn_Velocity_2", "/Bar_Range_Time_Quality"})
        if (o.size() >= std::strlen(Explained) && o.compare(o.size() - std::strlen(Explained), std::string::npos, Explained) == 0)
          Explained_Covered.push_back(o);
    EXPECT_EQ(Explained_Covered, std::vector<std::string>{});
  }
  ASSERT_FALSE(r.Nexts.empty());
  EXPECT_EQ(r.Nexts.back(), c.End_Code) << ::testing::PrintToString(r.Nexts);
  if (*c.Button == 0) {
    // Every chapter with steps was shown up to its end (the overview has no Next).
    std::set<int32_t> Chapters_Stepped;
    for (const int32_t Code : r.Nexts) Chapters_Stepped.insert(Code / 10);
    EXPECT_EQ(Chapters_Stepped, (std::set<int32_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  }
  // The tour wrote nothing of the user's.
  EXPECT_FALSE(r.Cfg_Before.empty());
  EXPECT_EQ(r.Cfg_After, r.Cfg_Before);
  // Nor does the Exit after the tour store what the chapter changed: the
  // configuration comes out as it went in.
  const std::vector<uint8_t> Plain = Plain_Exit_Cfg(c.Width, c.Height);
  EXPECT_TRUE(r.Cfg_At_Exit == Plain) << Cfg_Difference(Plain, r.Cfg_At_Exit);
  EXPECT_EQ(r.Messages, c.Messages);
}

// A recording taken away: the chapter's message, and the program ends
// without writing anything of the user's.
TEST(Tour_Chapter_90_To_140_Missing, A_Missing_Recording_Ends_The_Program_With_Its_Message) {
  gui::test::Ensure_Application_With_Screen(1280, 1024);
  const std::string Warning_2D = "ZUZ 2D uses the parameters from channel 10";
  const struct {
    const char* Button;
    const char* Missing;
    std::vector<std::string> Messages;
  } Cases[] = {
      {"Btn_Demo_Save_Para", "Demo1.bdd", {"No demonstration data found"}},
      {"Btn_Demo_Tgc", "Demo19.bdd", {"No demonstration data found"}},
      {"Btn_Demo_Mpx", "Demo23.bdd", {"No demonstration data found"}},
      {"Btn_Demo_ZUZ_MD", "Demo30.bdd", {Warning_2D, "No demonstration data found"}},
      // The loads of steps 142 to 144 have their own message.
      {"Btn_Demo_ZUZ_MD", "Demo32.bdd", {Warning_2D, "The demonstration demo data file can not be found"}},
  };
  const gui::Application& A = gui::Application::Instance();
  for (const auto& m : Cases) {
    SCOPED_TRACE(m.Missing);
    TChapter_Case c{"missing", m.Button, 0, {}, nullptr, nullptr, nullptr};
    if (std::string(m.Button) == "Btn_Demo_ZUZ_MD") {
      if (A.Screen_Width() < 1160 || A.Screen_Height() < 760) continue;
      c.Width = 1160;
      c.Height = 760;
    }
    const TRun r = Run_Chapter(c, m.Missing);
    EXPECT_TRUE(r.Ended);
    EXPECT_FALSE(r.Left);
    EXPECT_EQ(r.Messages, m.Messages);
    EXPECT_EQ(r.Cfg_After, r.Cfg_Before);
  }
}

std::string Comment_Of(int32_t Setting) { return Short_String_To_String(Q.Para_Setting[Setting].Para_Comments); }


int32_t Channel_2_Cells(uint8_t At_Least) {
  int32_t n = 0;
  for (int32_t k = Q.Idep_Tgc; k < Q.Idep_Tgc + Q.Nb_Tgc_Cells && k <= 2048; ++k)
    if (k >= 1 && Q.Channels_Tgc[2048 + k - 1] >= At_Least) ++n;
  return n;
}

// The TGC and cursor panels over what the TGC plot (the second) drew: its
// curve, which the chapter defines.
void Watch_Tgc_Curve(int32_t Code) {
  const TRyn_Plot* P = Q.Profil_Plot[2];
  ASSERT_NE(P, nullptr);
  ASSERT_TRUE(P->Visible());
  EXPECT_FALSE(P->Drawn().Empty()) << "at " << Code;
  for (const char* Name : {"Pnl_Tgc", "Pnl_Cursors_Values"}) {
    const gui::Control* c = Main_Scr->Find(Name);
    if (c == nullptr || !c->Visible()) continue;
    const int64_t n = P->Drawn().Count_In({c->Left() - P->Left(), c->Top() - P->Top(),
                                           c->Left() + c->Width() - P->Left(), c->Top() + c->Height() - P->Top()});
    if (n > 0) g_watch.Tgc_Curve_Covered.push_back("at " + std::to_string(Code) + ": " + Name + " over " + std::to_string(n));
  }
}

const TChapter_Case Chapter_Cases[] = {
    {"Ch090_Saving_The_Configuration", "Btn_Demo_Save_Para", 95, {},
     [](int32_t Code) {
       // "Let's select the second one": the start-up list shows its second entry.
       if (Code == 92) {
         EXPECT_EQ(Main_Scr->Find_As<gui::Combo_Box>("Combo_Settings_Startup")->Item_Index(), 1);
       }
       // The comment typed in step 94 replaced the setting's comment.
       if (Code == 95) {
         EXPECT_EQ(Main_Scr->Find_As<gui::Memo>("Memo_Pnl_Save_Para")->Text(), "My favorite setting");
       }
     },
     nullptr,
     [] {
       EXPECT_FALSE(g_watch.Recall_On_Save);
       EXPECT_EQ(Comment_Of(2), "Flow in a the couette system ");
       // The comment typed into setting 4's (on button 3) is given back;
       // setting 3 keeps the chapter's own.
       EXPECT_EQ(Comment_Of(3), "Flow in channel ");
       EXPECT_EQ(Comment_Of(4), "A typical aliased pulsating flow ");
     },
     // The settings panel is 520 x 340: room beside it for the large panels.
     1160, 760},
    {"Ch100_Reading_A_Data_File", "Btn_Demo_Read", 105, {},
     [](int32_t Code) {
       if (Code == 101) {
         EXPECT_TRUE(Q.Cine_Mode);
       }
       if (Code == 105) {
         EXPECT_FALSE(Q.Cine_Mode);
       }
     },
     [](int32_t) {
       if (Q.Selected_Demo == 83) {
         g_watch.Stepped_Profiles.insert(Q.No_Profile);
         const auto* Bar = Main_Scr->Find_As<TNv_Sliding_Bar_V1>("Sliding_Bar_Cinema_Step");
         if (Bar != nullptr && Bar->Dragged_Cursor() == 1) g_watch.Step_Knob_Dragged = true;
       }
       // The stepped replay goes back in the recording: no negative time
       // between profiles for the status line.
       if (Q.TBP_Min < 0 || Q.TBP_Mean < 0) g_watch.Negative_Time = true;
     },
     [] {
       EXPECT_FALSE(g_watch.Negative_Time);
       EXPECT_FALSE(Q.Cine_Mode);
       ASSERT_FALSE(g_watch.Stepped_Profiles.empty());
       EXPECT_EQ(g_watch.Stepped_Profiles.count(80), 1u);
       EXPECT_EQ(*g_watch.Stepped_Profiles.rbegin(), 200);
       // "The position of the cursor ...": the press lands on the knob, which
       // stands where the shown profile stands.
       EXPECT_TRUE(g_watch.Step_Knob_Dragged);
     }},
    {"Ch110_Defining_The_Tgc", "Btn_Demo_Tgc", 118, {},
     [](int32_t Code) {
       // The slope and the custom cell, once the user watched them drawn.
       if (Code >= 112 && Code <= 117) Watch_Tgc_Curve(Code);
       if (Code == 112) {
         EXPECT_EQ(Q.Tgc_Mode, 1);
       }
       if (Code == 114) {
         EXPECT_EQ(Q.Tgc_Mode, 3);
       }
       if (Code == 115) {
         EXPECT_EQ(Q.Tgc_Custom_Gate_From, 53);
         EXPECT_EQ(Q.Tgc_Custom_Gate_To, 132);
       }
       if (Code == 116) {
         EXPECT_EQ(Q.Tgc_Custom_Gate_From, 107);
         EXPECT_EQ(Q.Tgc_Custom_Gate_To, 132);
         EXPECT_EQ(Channel_2_Cells(255), Q.Nb_Tgc_Cells);
         g_watch.Marked_Cells = Channel_2_Cells(255);
       }
       if (Code == 117) g_watch.Cells_Kept = Channel_2_Cells(1);
     },
     nullptr,
     [] {
       // The slope picked, the panel shows the end the large panel speaks of.
       EXPECT_TRUE(g_watch.Slope_End_Shown);
       EXPECT_GT(g_watch.Marked_Cells, 0);
       EXPECT_EQ(g_watch.Cells_Kept, g_watch.Marked_Cells);
       EXPECT_EQ(g_watch.Tgc_Curve_Covered, std::vector<std::string>{});
     },
     780, 580, {112, 113, 114, 115, 116, 117}, 20},
    {"Ch120_Searching_For_Artefacts", "Btn_Demo_Artefacts", 125, {},
     [](int32_t Code) {
       EXPECT_NE(Code, 124);  // it runs by itself
       if (Code == 122) {
         EXPECT_EQ(Q.Demo_TBP_us, 3 * Demo_base::Demo_Replay_Pace_us());
       }
       // The PRF found is kept for the chapter's last recording (and given
       // back when the chapter ends).
       if (Code == 125) {
         EXPECT_TRUE(Q.Force_Prf);
       }
     },
     [](int32_t) {
       // The step's own restart shows the new recording's first profile still at 124.
       if (Q.Selected_Demo == 124) g_watch.Profile_At_124 = std::max(g_watch.Profile_At_124, Q.No_Profile);
     },
     [] {
       EXPECT_EQ(g_watch.Profile_At_124, 58);
       EXPECT_FALSE(Q.Force_Prf);
     }},
    {"Ch130_Using_The_Multiplexer", "Btn_Demo_Mpx", 136, {"All parameters will be replaced"},
     [](int32_t Code) {
       // The lists as the steps picked them (the choice after the chapter
       // shows the program as the chapter found it).
       if (Code != 136) return;
       // "A click starts the multiplexing process": told with the pointer on
       // Run in the Channels menu, and the multiplexing then runs.
       EXPECT_GT(g_watch.Run_Glide_Passes, 0);
       EXPECT_TRUE(g_watch.Run_Under_Pointer);
       EXPECT_EQ(g_watch.Run_Left_Menu, std::vector<std::string>{});
       EXPECT_TRUE(Bit_Words::Mpx_On(Q.Mpx_Mode));
       auto* Copy = Main_Scr->Find_As<gui::Combo_Box>("Combo_Mpx_Ch_Copy_Para");
       auto* First = Main_Scr->Find_As<gui::Combo_Box>("Combo_Mpx_First_Channel");
       EXPECT_EQ(Copy->Item_Index(), 3);
       EXPECT_EQ(First->Item_Index(), 2);
     },
     [](int32_t) {
       if (Q.Selected_Demo == 136 && Q.Ptr_Mem_Pro != nullptr)
         g_watch.Channels_Replayed.insert(Uti::Get_Mpx_No_Channel_In_Profile(Q.Ptr_Mem_Pro) & 255);
     },
     [] {
       // Demo25 replays 20 profiles of channel 3, 35 of channel 4 and 20 of channel 1.
       EXPECT_EQ(g_watch.Channels_Replayed, (std::set<int32_t>{1, 3, 4}));
     },
     // The Channels menu opens at the Left of its button, 640, and is 500 wide.
     1160, 760, {136}, 100},
    {"Ch140_ZUZ_2D_Measurements", "Btn_Demo_ZUZ_MD", 147, {"ZUZ 2D uses the parameters from channel 10"},
     [](int32_t Code) {
       if (Code == 141) {
         // The picks in the dropped lists chose the probes the tips name.
         EXPECT_EQ(g_watch.Emitter_Probe, "4 MHz 10 mm");
         EXPECT_EQ(g_watch.Receiver_Probe, "4 MHz 3 mm");
         EXPECT_EQ(Q.MD_Dist_EmiRec, 250);
         EXPECT_EQ(Q.MD_Dec_Tr1, 0);
       }
       if (Code == 142) {
         // What step 141 typed, each value taken by its field.
         const std::map<std::string, std::string> Typed = {
             {"Btn_MD_Premier_Canal_mm", "40.00"}, {"Btn_MD_Nb_Gates", "58"}, {"Btn_MD_Prf", "418"},
             {"Btn_MD_Scale_Angle_Tr1", "0.68"}, {"Btn_MD_Scale_Angle_Tr2", "0.30"}};
         EXPECT_EQ(g_watch.MD_Fields, Typed);
         EXPECT_EQ(Q.MD_Scale_Angle_Tr1, 2136);
         EXPECT_EQ(Q.MD_Scale_Angle_Tr2, 942);
       }
       if (Code == 143) {
         EXPECT_EQ(Q.Tr2_Frequency_Offset, -95);
       }
       if (Code == 144) {
         EXPECT_EQ(Q.Measured_Data, Meas_ZUZ_2D_Velocity);
       }
       if (Code == 145) {
         EXPECT_EQ(Bit_Words::Disp_Vector_Pair(Q.Display_Mode), Bit_Words::Vector_Pair_Vy_Vz);
       }
       if (Code == 147) {
         EXPECT_EQ(Q.Filter_Selected, 1);
         EXPECT_EQ(Q.Moveaver_Used_Profiles, 30);
       }
     },
     nullptr, nullptr,
     // The 2D probe panel opens at 300 and is 744 wide.
     1160, 760},
    // Every chapter in order from one start, leaving the tour at the end.
    // (Chapter 20's assisted panel leaves no such room.)
    {"Whole_Tour", "", 147,
     {"All parameters will be replaced", "ZUZ 2D uses the parameters from channel 10"}, nullptr, nullptr, nullptr,
     1160, 760, {136}, 100, false},
};

INSTANTIATE_TEST_SUITE_P(Chapters_90_To_140, Tour_Chapter_90_To_140, ::testing::ValuesIn(Chapter_Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
