#pragma once
// The user of a guided-tour test, doing what the tour asks of its user: at
// every pass of message processing of the program's loops (the tour's panels
// and glides, the modal panels, the stopwatch's waits) it looks at the main
// window and
//  - clicks "Continue" on an explanation panel once the pointer has glided
//    onto it,
//  - presses the space bar on a large panel,
//  - clicks where the pointer is when the Next panel holds it on its button,
//  - in the chapter choice, clicks the next button of its list;
// each once per showing. Its clicks and keys go through the input injector,
// so they arrive at the next message processing as the user's own would.
// The tour's waits pass at once on a virtual clock with the fast tour unit.
//   upper_test::Tour_Driver user(p.Main());
//   user.Choices = {"Btn_Demo_Assisted", "Btn_Demo_Cancel"};
//   user.On_Next = [](int32_t code) { if (code == 22) EXPECT_EQ(Q.Quality, 1000); };
//   user.Install();                 // its passes in place of the loops' own
//   p.Main().Btn_DemoTutorialChange_State(...);   // or a press of the Help menu's button
//   EXPECT_EQ(user.Nexts, 2);
// With the tests' own pump (tour_test::Tour_Fixture) call Look() at each pass instead of Install().
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class TMain_Scr;

namespace upper_test {

class Tour_Driver {
 public:
  explicit Tour_Driver(TMain_Scr& Window);
  ~Tour_Driver();  // gives the loops their own pumps back when it took them
  Tour_Driver(const Tour_Driver&) = delete;
  Tour_Driver& operator=(const Tour_Driver&) = delete;

  // Takes the message pumps of the tour (Main_Window_Services), the modal
  // panels and the stopwatch's waits: each of their passes is Pass().
  void Install();
  // One pass: the application's messages, On_Pass, then Look().
  void Pass();
  // What the user does at this moment (nothing while Idle).
  void Look();

  // The chapter buttons to click, in order, each when the choice shows
  // ("Btn_Demo_Cancel" leaves the tour).
  std::deque<std::string> Choices;
  // Explanation panels whose title is here are left alone (they close by
  // themselves).
  std::vector<std::string> Leave_Alone;
  // The user looks away: no action.
  bool Idle = false;

  // At every pass, before the user looks.
  std::function<void()> On_Pass;
  // When the choice shows, before its button is clicked: how many times it
  // showed (1 the first).
  std::function<void(int32_t Showing)> On_Choice;
  // When the Next panel holds the pointer, before the click: the tour
  // position Q.Selected_Demo (the step the click starts).
  std::function<void(int32_t Selected_Demo)> On_Next;
  // When a large panel shows, before the space bar: its text.
  std::function<void(const std::string& Text)> On_Big;

  // What the user did, in order: "Continue <title>", "Space <first line>",
  // "Next <position>", "Choice <button>".
  std::vector<std::string> Log;
  int32_t Continues = 0, Spaces = 0, Nexts = 0, Choices_Made = 0;
  int64_t Passes = 0;

 private:
  bool Showing(const std::string& Name) const;
  void Click_At_Pointer();
  void Explanation_Panel();
  void Large_Panel();
  void Next_Panel();
  void Choice_Panel();

  TMain_Scr& W_;
  bool installed_ = false;
  bool looking_ = false;
  std::function<void()> saved_process_messages_;
  // An action already taken for the showing in front of the user.
  bool continue_clicked_ = false;
  bool space_pressed_ = false;
  bool next_clicked_ = false;
  int32_t next_position_ = -1;
  bool choice_clicked_ = false;
  int32_t choice_showings_ = 0;
};

// Enters the tour as its user does, from the program's loop: the tour's
// fast unit, the user's passes in place of the loops' own, then Help's
// "Demo / tutorial".
void Enter_Tour(Tour_Driver& User, TMain_Scr& Window);

// What a chapter left behind that the user sees at the chapter choice: a
// menu-bar button disabled, a negative time on the status line, the PRF-lock
// warning, a message still up, a floating panel kept where the tour put it.
// Empty when the choice shows the program as the chapter found it.
std::vector<std::string> Chapter_Leftovers(TMain_Scr& Window);

// The controls that the tour's large panel covers, as "panel/control", of
// the panels the window shows over its display (the menus' drop panels, the
// modal and floating panels, the fast-access column; not the tour's own).
std::vector<std::string> Covered_By_Large_Panel(TMain_Scr& Window);

}  // namespace upper_test
