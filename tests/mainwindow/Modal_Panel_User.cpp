/*
 * Opens modal panels one by one in a running program and checks where each opened and what Escape
 * did to it. A timer call first books its successor, then lets Look advance a small state machine:
 * press the way in, send Escape, watch the effect, press the way out, wait until the program
 * measures again. What is seen goes into Seen at the index the case has in Cases, and Check
 * compares the two once the program has ended. A press may run a panel's own loop, so looks nest
 * and the state must be up to date before the button's handler is called.
 */
#include "Modal_Panel_User.h"

#include <gtest/gtest.h>

#include "engine/Quor_Data.h"
#include "flow2d3d/MD_Simul_Main.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Input_Injector.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "support/gui/Gui_Test_Support.h"

namespace modal_panel_test {

namespace {

// At 10 ms a look, Escape gets about 100 ms to act and a step about 30 s before its case is given
// up.
constexpr int Look_Every_ms = 10;
// Looks after Escape before the panel counts as left open: the key arrives
// at the next message processing.
constexpr int32_t Escape_Looks = 10;
// Looks in one step before the case counts as stuck.
constexpr int32_t Stuck_Looks = 3000;
constexpr std::uint16_t Vk_Escape = 27;

// r is in c's client coordinates. With c's client origin at (100, 50) on the screen, {10, 20, 110,
// 70} becomes {110, 70, 210, 120}.
gui::Rect Screen_Rect(const gui::Control& c, const gui::Rect& r) {
  const gui::Point o = c.Client_To_Screen({0, 0});
  return {o.X + r.Left, o.Y + r.Top, o.X + r.Right, o.Y + r.Bottom};
}

// Touching edges count as inside, so a panel exactly as large as the work area passes.
bool Inside(const gui::Rect& r, const gui::Rect& Area) {
  return r.Left >= Area.Left && r.Top >= Area.Top && r.Right <= Area.Right && r.Bottom <= Area.Bottom;
}

}  // namespace

std::vector<TPanel_Case> Modal_Panels(bool Previous_Release) {
  // The cases share one program run, so the mode one leaves is the mode the next starts in: the
  // simulation cases rely on the 2D mode entered before them, and the last of them presses
  // Btn_ZUZ_1D on its way out. An empty {} before true only holds the place of Way_Out.
  const std::vector<TPanel_Case> All = {
      {"Pnl_GetFile", {"Btn_Get_File"}, TEscape::Cancel},
      {"Pnl_Store", {"Btn_Store_As"}, TEscape::Cancel},
      {"Pnl_Update_Files", {"Btn_Update_Files"}, TEscape::Cancel},
      {"Pnl_Extract_Data_From_File", {"Btn_Extract_From_File_Data"}, TEscape::Cancel},
      {"Pnl_Extract_TBP_From_File", {"Btn_Extract_From_File_TBP"}, TEscape::Cancel},
      {"Pnl_Options_Preferences", {"Btn_Options"}, TEscape::Close},
      {"Pnl_Record_Options", {"Btn_Record_Options"}, TEscape::Close},
      {"Pnl_Auto_Parameters", {"Btn_General_Parameters"}, TEscape::Cancel},
      {"Pnl_Default_Para", {"Btn_Force_Default_Para"}, TEscape::Cancel},
      {"Pnl_Settings_Save_Recall", {"Btn_Save_Para"}, TEscape::Cancel},
      {"Pnl_Settings_Save_Recall", {"Btn_Recall_Para"}, TEscape::Cancel},
      {"Pnl_Trigger", {"Btn_Trigger_Parameters"}, TEscape::Cancel},
      {"Pnl_Sync_Definition", {"Btn_RynE_SYnc_Def"}, TEscape::Close, {}, true},
      {"Pnl_Filters_Define", {"Btn_Filters_Settings"}, TEscape::Cancel},
      {"Pnl_Quor_Info", {"Btn_Quor_Info"}, TEscape::Close},
      {"Pnl_Tgc_Custom_Help", {"Btn_Tgc_Define", "Btn_Tgc_Custom_Help"}, TEscape::Close, {"Btn_Pnl_Tgc_Cancel"}},
      {"Pnl_Usf_Main", {"Btn_Mes_US_Field"}, TEscape::Nothing, {"Btn_Usf_Exit"}},
      {"Pnl_CompPro", {"Btn_CompPro"}, TEscape::Nothing, {"Btn_CompPro_Exit"}},
      {"Pnl_Demo_Selection", {"Btn_DemoTutorial", "Btn_Pnl_Info_Demo_Accept"}, TEscape::Cancel, {}, true},
      {"Pnl_ZUZ_2D_Probes", {"Btn_ZUZ_2D"}, TEscape::Cancel},
      {"Pnl_ZUZMD_Probes",
       {"Btn_ZUZ_2D", "Btn_ZUZ2D_Define_Probes"},
       TEscape::Nothing,
       {"Btn_ZUZMD_Probes_Done", "Btn_ZUZ_2D_Cancel"},
       true},
      {"Pnl_ZUZ_3D_Probes", {"Btn_ZUZ_3D"}, TEscape::Cancel},
      {"Pnl_MD_Manual_Parameters",
       {"Btn_ZUZ_2D", "Btn_ZUZ_2D_Apply", "Btn_Assisted_Mode", "Btn_General_Parameters"},
       TEscape::Cancel,
       {}},
      // The simulation window opened from the 2D mode.
      {"Pnl_Simul_MD_Parameters",
       {"Btn_ZUZ_MD_Simul", "Btn_Simul_MD_parameters"},
       TEscape::Cancel,
       {"Btn_SimulMD_Exit"}},
      {"Pnl_Simul_MD_VField", {"Btn_ZUZ_MD_Simul", "Btn_Simul_MD_VField"}, TEscape::Cancel, {"Btn_SimulMD_Exit"}},
      {"Pnl_ZUZMD_Probes",
       {"Btn_ZUZ_MD_Simul", "Btn_Simul_Md_Probes", "Btn_ZUZ2D_Define_Probes"},
       TEscape::Nothing,
       {"Btn_ZUZMD_Probes_Done", "Btn_Simul_2D_Probes_Cancel", "Btn_SimulMD_Exit"},
       true},
      {"Pnl_Simul_ZUZ_2D_Probes",
       {"Btn_ZUZ_MD_Simul", "Btn_Simul_Md_Probes"},
       TEscape::Cancel,
       {"Btn_SimulMD_Exit", "Btn_ZUZ_1D"}},
      {"Pnl_Manual_Parameters", {"Btn_Assisted_Mode", "Btn_General_Parameters"}, TEscape::Cancel},
      {"Pnl_Aliasing_Define", {"Btn_Alia_Define"}, TEscape::Cancel, {"Btn_Assisted_Mode"}},
  };
  // The order is kept. For the previous release the four marked cases drop out, which leaves 25 of
  // the 29.
  std::vector<TPanel_Case> Cases;
  for (const TPanel_Case& c : All)
    if (!(Previous_Release && c.Current_Release_Only)) Cases.push_back(c);
  return Cases;
}

void On_Screen::SetUp() {
  gui::test::Ensure_Application_With_Screen(GetParam().Width, GetParam().Height);
  Area = gui::Application::Instance().Work_Area();
  // An application made earlier in this process keeps its screen, so the size is compared and the
  // test is skipped, not failed, when it differs.
  if (Area.Width() != GetParam().Width || Area.Height() != GetParam().Height)
    GTEST_SKIP() << "the process has another screen";
}

std::string Screen_Name(const ::testing::TestParamInfo<TScreen_Case>& i) {
  return std::to_string(i.param.Width) + "x" + std::to_string(i.param.Height);
}

// Seen is sized from the member Cases, which is declared before it and so is filled first; C has
// already been moved from by then.
Modal_Panel_User::Modal_Panel_User(startup_test::Program& P, std::vector<TPanel_Case> C)
    : Cases(std::move(C)), Seen(Cases.size()), P_(P) {}

Modal_Panel_User::~Modal_Panel_User() { *Alive_ = false; }

void Modal_Panel_User::Start() {
  // The callback holds only a weak pointer, so one still waiting when the user is destroyed finds
  // it expired and returns before it touches this.
  gui::Application::Instance().Run_After(Look_Every_ms, [this, Alive = std::weak_ptr<bool>(Alive_)] {
    if (Alive.expired()) return;
    // The next look first: a press may run a panel's loop inside this one.
    Start();
    Look();
  });
}

// The last lookup reaches the simulation window while it is hidden: the Idle step needs a
// simulation case's panel before the window is up. Look asks again at each call, as the answer can
// change once that window shows.
gui::Control* Modal_Panel_User::Control(const std::string& Name) const {
  // The two windows share some names: the simulation window's, while it is up.
  if (Main_MD_Simul_Scr != nullptr && Main_MD_Simul_Scr->Visible())
    if (gui::Control* c = Main_MD_Simul_Scr->Find(Name)) return c;
  if (gui::Control* c = P_.Main().Find(Name)) return c;
  return Main_MD_Simul_Scr != nullptr ? Main_MD_Simul_Scr->Find(Name) : nullptr;
}

// The resting state between two cases: the acquisition loop runs, no panel is open and the
// simulation window is hidden. A case starts and ends only here.
bool Modal_Panel_User::Measuring() const {
  return Q.Inside_Run_Acquisition && Panels::Open_Panel_Count() == 0 &&
         (Main_MD_Simul_Scr == nullptr || !Main_MD_Simul_Scr->Visible());
}

bool Modal_Panel_User::Press(const std::string& Name) {
  // While a panel waits, only a button of that panel (the pointer is held
  // in it); else a button once what holds it shows, or a menu entry while
  // the program measures (its drop panel opens under the pointer).
  auto* b = dynamic_cast<TNv_Button_V1*>(Control(Name));
  // False means that nothing was pressed and Press_ did not move, so the next look tries the same
  // button again.
  if (b == nullptr || b->Parent() == nullptr) return false;
  if (const gui::Control* Top = Panels::Open_Panel_At(Panels::Open_Panel_Count())) {
    // Climbs from the button through its parents; reaching null means that the button lies outside
    // the top panel.
    const gui::Control* c = b;
    while (c != nullptr && c != Top) c = c->Parent();
    if (c == nullptr) return false;
  } else if (!b->Parent()->Showing() && !Measuring()) {
    return false;
  }
  // Both counters change before the handler runs, since the handler may stay in a panel's loop
  // while nested looks go on. After Btn_Tgc_Define they must find Press_ at 1 to press
  // Btn_Tgc_Custom_Help.
  Looks_In_Step_ = 0;
  ++Press_;
  b->SetStatus(b->Status() == Btn_Off ? Btn_On : Btn_Off);
  b->Change_State();
  return true;
}

void Modal_Panel_User::Look() {
  if (Case_ >= Cases.size() || Stuck) {
    // The window's close request: it ends whatever runs.
    if (!Closed_) P_.Close_Request();
    Closed_ = true;
    return;
  }
  // Counts the looks since the last press or change of step. The 3001st fails the case, and the
  // next look then closes the program.
  if (++Looks_In_Step_ > Stuck_Looks) {
    ADD_FAILURE() << Cases[Case_].Panel << ": the case did not end";
    Stuck = true;
    return;
  }
  // Once Press returns, nested looks may have moved Step_ and Case_ on, so each branch returns
  // after a press without changing them.
  const TPanel_Case& c = Cases[Case_];
  TSeen& s = Seen[Case_];
  gui::Control* Panel = Control(c.Panel);
  switch (Step_) {
    case TStep::Idle:
      if (!Measuring() || Panel == nullptr) return;
      Step_ = TStep::Way_In;
      Press_ = 0;
      // If this press is refused, Press_ stays 0 and the Way_In step repeats it.
      Press(c.Way_In.front());
      return;
    case TStep::Way_In:
      // Showing is not enough: the panel must also be the top one, as Escape is meant for it and
      // not for a panel over it.
      if (Panel->Showing() && Panels::Open_Panel_At(Panels::Open_Panel_Count()) == Panel) {
        s.Opened = true;
        s.At = Panel->Bounds_Rect();
        s.On_Screen = Screen_Rect(*Panel->Parent(), s.At);
        s.Parent_Client = Screen_Rect(*Panel->Parent(), Panel->Parent()->Client_Rect());
        const auto* np = dynamic_cast<const TNv_Panel_V1*>(Panel);
        s.Centered = np != nullptr && np->Centered();
        gui::Injector().Key_Down(Vk_Escape);
        Step_ = TStep::Escape_Sent;
        Looks_In_Step_ = 0;
      } else if (Press_ < c.Way_In.size()) {
        Press(c.Way_In[Press_]);
      }
      return;
    case TStep::Escape_Sent:
      if (!Panel->Showing()) {
        // Read as soon as the panel is gone, before the way out closes other panels.
        s.Result = Q.Exit_Panel;
      } else if (Looks_In_Step_ >= Escape_Looks) {
        s.Left_Open = true;
      } else {
        return;
      }
      Step_ = TStep::Way_Out;
      Press_ = 0;
      Looks_In_Step_ = 0;
      return;
    case TStep::Way_Out:
      if (Press_ < c.Way_Out.size()) {
        Press(c.Way_Out[Press_]);
        return;
      }
      // A way out that leaves a panel or the simulation window open keeps the case here until it
      // counts as stuck.
      if (!Measuring()) return;
      ++Case_;
      Step_ = TStep::Idle;
      Looks_In_Step_ = 0;
      return;
  }
}

void Check(const Modal_Panel_User& User, const gui::Rect& Work_Area) {
  for (size_t i = 0; i < User.Cases.size(); ++i) {
    const TPanel_Case& c = User.Cases[i];
    const Modal_Panel_User::TSeen& s = User.Seen[i];
    SCOPED_TRACE(c.Panel);
    // Leaves Check at the first panel that did not open, so the cases after it are not compared.
    ASSERT_TRUE(s.Opened);
    EXPECT_TRUE(Inside(s.On_Screen, Work_Area));
    switch (c.Escape) {
      case TEscape::Cancel:
        EXPECT_FALSE(s.Left_Open);
        EXPECT_EQ(s.Result, 2);
        break;
      case TEscape::Close:
        EXPECT_FALSE(s.Left_Open);
        EXPECT_EQ(s.Result, 1);
        break;
      case TEscape::Nothing:
        EXPECT_TRUE(s.Left_Open);
        break;
    }
    // Where the screen holds the window, a centred panel is centred in it
    // as it always was.
    if (!s.Centered || !Inside(s.Parent_Client, Work_Area)) continue;
    // Each half is cut to a whole pixel on its own: a client width of 1000 and a panel of 401 give
    // 500 - 200 = 300, where (1000 - 401) / 2 would give 299.
    const int Left = s.Parent_Client.Width() / 2 - s.At.Width() / 2;
    const int Top = s.Parent_Client.Height() / 2 - s.At.Height() / 2;
    EXPECT_EQ(s.At, (gui::Rect{Left, Top, Left + s.At.Width(), Top + s.At.Height()}));
  }
}

void Open_Every_Modal_Panel(startup_test::Program& P, bool Previous_Release, const gui::Rect& Work_Area) {
  P.Quit_After = 0;
  Modal_Panel_User User(P, Modal_Panels(Previous_Release));
  P.Start();
  // The first look is booked before Run, which returns only when the program ends; the user has to
  // live that long, as its timer calls use it.
  User.Start();
  P.Run();
  EXPECT_TRUE(P.Ended());
  EXPECT_FALSE(User.Stuck);
  Check(User, Work_Area);
}

}  // namespace modal_panel_test
