// The real message box (no handler in its place) answers the user's input in
// every state the program shows one: before any window, from a modal form's
// show and close handlers, over another message box, and to the tour's
// injected input.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Form.h"
#include "platform/gui/Pointer.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/gui/Message_Box_User.h"

namespace {

using gui::test::Message_Box_User;

class Message_Box_Test : public gui::test::With_Application, public ::testing::Test {
 protected:
  void SetUp() override {
    gui::test::Ensure_Application();
    gui::Set_Message_Box_Handler({});  // the real box
    gui::Pointer::Clear_Clip();
  }
  static int Box(const std::string& text) { return gui::Message_Box(text, "Quor", gui::mb_Ok | gui::mb_IconWarning); }
  static void Later(std::function<void()> f) { gui::Application::Instance().Run_After(0, std::move(f)); }
};

TEST_F(Message_Box_Test, The_Real_Box_Takes_The_Users_Answer_In_Every_State) {
  const std::string ok = std::to_string(gui::id_Ok);
  for (const Message_Box_User::Way way : Message_Box_User::All_Ways) {
    SCOPED_TRACE(Message_Box_User::Name(way));
    Message_Box_User user(way);
    std::vector<std::string> log;

    log.push_back("first: " + std::to_string(Box("before any window")));

    {  // From a modal form's show handler (the simulation start window tells
       // a damaged configuration file so); the form then takes its answer.
      gui::Form form;
      form.Set_Bounds(100, 100, 300, 200);
      form.OnShow = [&](gui::Control*) {
        log.push_back("show: " + std::to_string(Box("from the show handler")));
        Later([&] { form.Set_Modal_Result(gui::mrOk); });
      };
      EXPECT_EQ(form.Show_Modal(), gui::mrOk);
    }

    {  // From a modal form's close handler.
      gui::Form form;
      form.Set_Bounds(100, 100, 300, 200);
      form.OnClose = [&](gui::Control*) { log.push_back("close: " + std::to_string(Box("from the close handler"))); };
      Later([&] { form.Close(); });
      EXPECT_EQ(form.Show_Modal(), gui::mrCancel);
    }

    {  // Over another box, itself over a modal form: the upper one is
       // answered first, then the one below.
      gui::Form form;
      form.Set_Bounds(100, 100, 300, 200);
      form.OnShow = [&](gui::Control*) {
        Later([&] { log.push_back("upper: " + std::to_string(Box("upper"))); });
        log.push_back("lower: " + std::to_string(Box("lower")));
        Later([&] { form.Set_Modal_Result(gui::mrOk); });
      };
      EXPECT_EQ(form.Show_Modal(), gui::mrOk);
    }

    EXPECT_EQ(log, (std::vector<std::string>{"first: " + ok, "show: " + ok, "close: " + ok, "upper: " + ok,
                                             "lower: " + ok}));
    EXPECT_EQ(user.Texts(), (std::vector<std::string>{"before any window", "from the show handler",
                                                      "from the close handler", "upper", "lower"}));
    EXPECT_EQ(user.Forced(), 0);
  }
}

}  // namespace
