/*
 * Plays the user of the guided tour by looking at the main window at each pass of the program's
 * message loops. Install routes three pumps to Current_Pass, which forwards to the driver in
 * g_current; Pass processes messages, calls On_Pass and then Look. Look tries the four kinds of
 * panel in turn, and each keeps a flag so that one showing gets one action. The two free functions
 * at the end inspect the window for what a chapter left behind and for controls hidden by the
 * large panel.
 */
#include "support/upper/Tour_Driver.h"

#include <algorithm>

#include "engine/Bit_Words.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Timer.h"

namespace upper_test {

namespace {

// The pumps are set as plain functions without an object, so they find the driver here. The last
// one installed receives the passes.
Tour_Driver* g_current = nullptr;

void Current_Pass() {
  if (g_current != nullptr) g_current->Pass();
}

void Application_Messages() { gui::Application::Instance().Process_Messages(); }

// The control's screen rectangle.
gui::Rect Screen_Rect_Of(const gui::Control& C) {
  const gui::Point o = C.Client_To_Screen({0, 0});
  return {o.X, o.Y, o.X + C.Width(), o.Y + C.Height()};
}

}  // namespace

Tour_Driver::Tour_Driver(TMain_Scr& Window) : W_(Window) {}

Tour_Driver::~Tour_Driver() {
  // A driver that was never installed changed no pump, so it must not reset those of others.
  if (!installed_) return;
  Main_Window_Services().Process_Messages = saved_process_messages_;
  Panels::Set_Message_Pump(nullptr);
  Nv_Timer::Set_Message_Pump(&Application_Messages);
  if (g_current == this) g_current = nullptr;
}

void Tour_Driver::Install() {
  // Saved on the first call only: a second Install would otherwise save the driver's own pass and
  // the destructor would put that back.
  if (!installed_) saved_process_messages_ = Main_Window_Services().Process_Messages;
  installed_ = true;
  g_current = this;
  Main_Window_Services().Process_Messages = [] { Current_Pass(); };
  Panels::Set_Message_Pump(&Current_Pass);
  Nv_Timer::Set_Message_Pump(&Current_Pass);
}

void Tour_Driver::Pass() {
  ++Passes;
  // Messages go first, so a click or key injected by the previous look has arrived before the
  // panels are examined again.
  gui::Application::Instance().Process_Messages();
  if (On_Pass) On_Pass();
  Look();
}

void Tour_Driver::Look() {
  // A click of the user's can run the tour inside this pass's messages,
  // whose own passes look for themselves.
  if (looking_ || Idle) return;
  // A callback such as On_Next may process messages itself; the pass nested in it finds this set
  // and takes no action.
  looking_ = true;
  Explanation_Panel();
  Large_Panel();
  Next_Panel();
  Choice_Panel();
  looking_ = false;
}

bool Tour_Driver::Showing(const std::string& Name) const {
  const gui::Control* c = W_.Find(Name);
  return c != nullptr && c->Showing();
}

void Tour_Driver::Click_At_Pointer() {
  gui::Injector().Left_Down();
  gui::Injector().Left_Up();
}

void Tour_Driver::Explanation_Panel() {
  const gui::Control* Accept = W_.Find("Btn_Pnl_Info_Demo_Accept");
  // A new showing starts with the pointer at the panel's centre, then
  // glides onto Continue.
  const bool On_Continue = Showing("Pnl_Demo_Info") && Accept != nullptr && Accept->Showing() &&
                           Screen_Rect_Of(*Accept).Contains(gui::Pointer::Position());
  // Leaving the button or closing the panel arms the click again for the next showing.
  if (!On_Continue || Q.Exit_Demo_Panel != 0) {
    continue_clicked_ = false;
    return;
  }
  if (continue_clicked_) return;
  const auto* Title = W_.Find_As<gui::Label>("Lbl_Demo_Title");
  const std::string Caption = Title != nullptr && Title->Visible() ? Title->Caption() : "";
  // Returns before the flag, the count and the log are touched, so a panel left alone leaves no
  // trace in them.
  if (std::find(Leave_Alone.begin(), Leave_Alone.end(), Caption) != Leave_Alone.end()) return;
  continue_clicked_ = true;
  ++Continues;
  Log.push_back("Continue " + Caption);
  Click_At_Pointer();
}

void Tour_Driver::Large_Panel() {
  // Once the program has noted the key, the flag is cleared even if the panel is still visible.
  if (!Showing("Pnl_Demo_Big") || Q.SpaceBar_Pressed) {
    space_pressed_ = false;
    return;
  }
  if (space_pressed_) return;
  space_pressed_ = true;
  const auto* Memo = W_.Find_As<gui::Memo>("Memo_Demo_Big");
  const std::string Text = Memo != nullptr ? Memo->Text() : "";
  const std::vector<std::string> Lines = Memo != nullptr ? Memo->Lines() : std::vector<std::string>{};
  ++Spaces;
  Log.push_back("Space " + (Lines.empty() ? std::string() : Lines.front()));
  if (On_Big) On_Big(Text);
  // Injected after On_Big, so the callback still sees the panel waiting for its key.
  gui::Injector().Key_Down(' ');
}

void Tour_Driver::Next_Panel() {
  const gui::Control* Next = W_.Find("Btn_Pnl_Demo_Next");
  const gui::Point At = gui::Pointer::Position();
  // The pointer must also be clipped to the tour's own rectangle; merely passing over the button
  // does not count.
  const bool Held = Showing("Pnl_Demo_Next") && Next != nullptr && Next->Showing() && gui::Pointer::Clipped() &&
                    gui::Pointer::Clip() == Q.Demo_Local_Clip_Rect && Screen_Rect_Of(*Next).Contains(At);
  // Two Next panels can follow each other with no pass between them. After a click at position 21
  // the flag holds while Q.Selected_Demo stays 21; at 22 it is cleared and the new panel is
  // clicked in this same pass.
  if (!Held || Q.Selected_Demo != next_position_) {
    next_clicked_ = false;
    next_position_ = -1;
  }
  if (!Held || next_clicked_) return;
  next_clicked_ = true;
  next_position_ = Q.Selected_Demo;
  ++Nexts;
  Log.push_back("Next " + std::to_string(Q.Selected_Demo));
  if (On_Next) On_Next(Q.Selected_Demo);
  Click_At_Pointer();
}

void Tour_Driver::Choice_Panel() {
  if (!Showing("Pnl_Demo_Selection")) {
    choice_clicked_ = false;
    return;
  }
  if (choice_clicked_) return;
  choice_clicked_ = true;
  ++choice_showings_;
  // Called before Choices is read, so the callback can still add the button for this showing. With
  // the list empty nothing is clicked, and names added later wait for the next showing.
  if (On_Choice) On_Choice(choice_showings_);
  if (Choices.empty()) return;
  const std::string Name = Choices.front();
  Choices.pop_front();
  const gui::Control* B = W_.Find(Name);
  // The name has already been taken off the list, but it is neither counted nor logged.
  if (B == nullptr) return;
  ++Choices_Made;
  Log.push_back("Choice " + Name);
  gui::Pointer::Set_Position(B->Client_To_Screen({B->Width() / 2, B->Height() / 2}));
  Click_At_Pointer();
}

void Enter_Tour(Tour_Driver& User, TMain_Scr& Window) {
  Q.Cst_Demo_Time = Cst_Demo_Time_Fast;
  // Installed before the button's handler runs, so that loops started by it already make the
  // user's passes.
  User.Install();
  Window.Btn_DemoTutorialChange_State(Window.Find("Btn_DemoTutorial"));
}

std::vector<std::string> Chapter_Leftovers(TMain_Scr& Window) {
  std::vector<std::string> left;
  if (const gui::Control* Menu = Window.Find("Pnl_Menu"))
    for (const gui::Control* c : Menu->Children())
      if (const auto* b = dynamic_cast<const TNv_Button_V1*>(c); b != nullptr && b->Visible() && b->Disabled())
        left.push_back("menu " + b->Name() + " disabled");
  if (const gui::Control* Status = Window.Find("Pnl_Status"))
    for (const gui::Control* c : Status->Children())
      if (const auto* l = dynamic_cast<const gui::Label*>(c); l != nullptr && l->Visible()) {
        const std::string& t = l->Caption();
        // A minus directly before a digit marks a negative number: "-5" is reported, "A - B" is
        // not. Writing the bound as k + 1 keeps an empty caption from underflowing, and the break
        // reports a label once.
        for (size_t k = 0; k + 1 < t.size(); ++k)
          if (t[k] == '-' && t[k + 1] >= '0' && t[k + 1] <= '9') {
            left.push_back("status " + t);
            break;
          }
      }
  // The status line names the mode the program is in.
  if (const auto* l = Window.Find_As<gui::Label>("Lbl_Channel");
      l != nullptr && l->Visible() && l->Caption().find("2D/3D") != std::string::npos &&
      !Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode))
    left.push_back("status " + l->Caption() + " out of 2D/3D");
  if (const gui::Control* w = Window.Find("Lbl_Warning_Prf_Locked"); w != nullptr && w->Visible())
    left.push_back("PRF-lock warning");
  // The tests' user places no panel: one kept where it was put was put by the tour.
  for (const std::string& Name : Affi_Ryn::Floating_Panels())
    if (const gui::Control* c = Window.Find(Name); c != nullptr && Affi_Ryn::Placed_By_User(c))
      left.push_back(Name + " kept where the tour put it");
  if (const gui::Control* i = Window.Find("Pnl_Info"); i != nullptr && i->Visible()) left.push_back("message up");
  if (Q.Show_Info_In_Progress) left.push_back("message in progress");
  return left;
}

std::vector<std::string> Covered_By_Large_Panel(TMain_Scr& Window) {
  std::vector<std::string> covered;
  const gui::Control* Big = Window.Find("Pnl_Demo_Big");
  if (Big == nullptr || !Big->Visible()) return covered;
  const gui::Rect b = Big->Bounds_Rect();
  const auto Overlap = [&b](const gui::Rect& r) {
    // Strict comparisons: rectangles that only share an edge do not overlap, as when one ends at
    // 100 and the other starts there.
    return r.Left < b.Right && b.Left < r.Right && r.Top < b.Bottom && b.Top < r.Bottom;
  };
  for (const gui::Control* p : Window.Children()) {
    if (!p->Visible() || dynamic_cast<const TNv_Panel_V1*>(p) == nullptr) continue;
    if (p->Name() == "Pnl_Menu" || p->Name() == "Pnl_Status" || p->Name().rfind("Pnl_Demo_", 0) == 0) continue;
    // A child's position is relative to its panel, so the panel's is added: a control at 10 in a
    // panel at 200 starts at 210. Only direct children are tested.
    for (const gui::Control* c : p->Children())
      if (c->Visible() && Overlap({p->Left() + c->Left(), p->Top() + c->Top(), p->Left() + c->Left() + c->Width(),
                                   p->Top() + c->Top() + c->Height()}))
        covered.push_back(p->Name() + "/" + c->Name());
  }
  return covered;
}

}  // namespace upper_test
