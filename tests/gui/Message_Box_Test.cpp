// The real message box (no handler in its place) answers the user's input in
// every state the program shows one: before any window, from a modal form's
// show and close handlers, over another message box, and to the tour's
// injected input.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Form.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/gui/Message_Box_User.h"

// The path the window system's own input takes (exported by QtGui).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace {

using gui::test::Message_Box_User;

QMessageBox* Box() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

QPoint Ok_Centre(QMessageBox& box) {
  QAbstractButton* ok = box.button(QMessageBox::Ok);
  return ok->mapToGlobal(ok->rect().center());
}

// The window system's key, to the box's window.
Message_Box_User::Answer Window_Key(int key, const QString& text) {
  return [key, text] {
    if (QMessageBox* b = Box()) {
      qt_handleKeyEvent(b->windowHandle(), QEvent::KeyPress, key, Qt::NoModifier, text, false, 1);
      qt_handleKeyEvent(b->windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier, text, false, 1);
    }
  };
}

const struct {
  const char* name;
  Message_Box_User::Answer answer;
} Ways[] = {
    {"Return", Window_Key(Qt::Key_Return, QStringLiteral("\r"))},
    {"Space", Window_Key(Qt::Key_Space, QStringLiteral(" "))},
    {"Escape", Window_Key(Qt::Key_Escape, QStringLiteral("\x1b"))},
    {"click on OK",
     [] {
       if (QMessageBox* b = Box()) {
         QWindow* w = b->windowHandle();
         const QPointF global = Ok_Centre(*b);
         const QPointF local = w->mapFromGlobal(global);
         qt_handleMouseEvent(w, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                             Qt::NoModifier, 1);
         qt_handleMouseEvent(w, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                             Qt::NoModifier, 2);
       }
     }},
    // The tour's input, through the injector as its scripts send it.
    {"the tour's Return", Message_Box_User::Key(13)},
    {"the tour's Escape", Message_Box_User::Key(27)},
    {"the tour's click on OK",
     [] {
       if (QMessageBox* b = Box()) {
         const QPoint at = Ok_Centre(*b);
         gui::Pointer::Set_Position({at.x(), at.y()});
         gui::Injector().Left_Down();
         gui::Injector().Left_Up();
       }
     }},
};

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
  for (const auto& way : Ways) {
    SCOPED_TRACE(way.name);
    Message_Box_User user(way.answer);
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
