#include "platform/gui/Input_Injector.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include <deque>

#include "platform/gui/App_Internal.h"
#include "platform/gui/Application.h"
#include "platform/gui/Form.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Qt_Bridge.h"
#include "platform/os/Locale.h"

// Qt's own entry points for input that did not come from the window system
// (exported by QtGui; they take the path real input takes, double clicks included).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace gui {

namespace internal {

Press_Clock& Last_Press() {
  static Press_Clock c;
  return c;
}

}  // namespace internal

namespace {

const QEvent::Type kDeliver = static_cast<QEvent::Type>(QEvent::User + 102);

struct Action {
  enum Kind { Button_Down, Button_Up, Key } kind;
  Qt::MouseButton button = Qt::NoButton;
  std::uint16_t vk = 0;
  Point at{};  // a button event acts where the pointer was when it was made
};

// The window that holds the user's input (a message box, else the innermost
// modal form), or nil.
QWindow* Modal_Window() {
  QWidget* holder = internal::Input_Holder();
  return holder != nullptr ? holder->windowHandle() : nullptr;
}

QWindow* Window_At(Point p) {
  // An open drop-down list, then a modal window, take the input meant for
  // the windows below them (a window of the modal one's own, such as the
  // help it opened, is not blocked by it); then the active window, then any
  // under the point.
  if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->windowHandle()) return popup->windowHandle();
  QWindow* modal = Modal_Window();
  const auto open = [modal](QWindow* w) {
    return modal == nullptr || w == modal || modal->isAncestorOf(w, QWindow::IncludeTransients);
  };
  const QPoint at(p.X, p.Y);
  if (QWindow* active = QGuiApplication::focusWindow(); active && active->geometry().contains(at) && open(active))
    return active;
  const auto windows = QGuiApplication::topLevelWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if ((*it)->isVisible() && (*it)->geometry().contains(at)) return open(*it) ? *it : modal;
  return modal;
}

// A timestamp on the clock of the last press the application saw, so
// that Qt measures the double-click time on real intervals.
int Timestamp() {
  const auto& last = internal::Last_Press();
  const qint64 since = last.since.isValid() ? last.since.elapsed() : 1000000;
  return static_cast<int>(last.timestamp + static_cast<quint64>(since));
}

// Queues the input and delivers it from a posted event, so that it arrives
// at the next message processing, in order.
class Real_Injector : public Input_Injector, public QObject {
 public:
  void Left_Down() override { Queue({Action::Button_Down, Qt::LeftButton, 0, Pointer::Position()}); }
  void Left_Up() override { Queue({Action::Button_Up, Qt::LeftButton, 0, Pointer::Position()}); }
  void Right_Down() override { Queue({Action::Button_Down, Qt::RightButton, 0, Pointer::Position()}); }
  void Right_Up() override { Queue({Action::Button_Up, Qt::RightButton, 0, Pointer::Position()}); }
  void Key_Down(std::uint16_t vk) override { Queue({Action::Key, Qt::NoButton, vk}); }

 protected:
  bool event(QEvent* e) override {
    if (e->type() != kDeliver) return QObject::event(e);
    if (!queue_.empty()) {
      const Action a = queue_.front();
      queue_.pop_front();
      Deliver(a);
    }
    return true;
  }

 private:
  void Queue(const Action& a) {
    queue_.push_back(a);
    QCoreApplication::postEvent(this, new QEvent(kDeliver));
  }

  void Deliver(const Action& a) {
    if (a.kind == Action::Key) {
      Deliver_Key(a.vk);
      return;
    }
    const Point p = a.at;
    QWindow* w = Window_At(p);
    const QEvent::Type type = a.kind == Action::Button_Down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease;
    if (a.kind == Action::Button_Down)
      buttons_ |= a.button;
    else
      buttons_ &= ~a.button;
    if (!w) return;
    const QPointF global(p.X, p.Y);
    qt_handleMouseEvent(w, w->mapFromGlobal(global), global, buttons_, a.button, type,
                        QGuiApplication::keyboardModifiers(), Timestamp());
  }

  // Shift (virtual key 16) is pressed for the key that follows it: a letter
  // then arrives upper-case (the tour types capitals so).
  void Deliver_Key(std::uint16_t vk) {
    if (vk == kShift) {
      shift_ = true;
      return;
    }
    const bool shifted = shift_;
    shift_ = false;
    QWindow* w = QGuiApplication::focusWindow();
    if (!w) w = Modal_Window();
    if (!w) return;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    QString text;
    int key = qt::Qt_Key(vk);
    if (vk >= 'A' && vk <= 'Z') {
      text = QChar(shifted ? vk : vk - 'A' + 'a');
      if (shifted) mods = Qt::ShiftModifier;
    } else if ((vk >= '0' && vk <= '9') || vk == ' ')
      text = QChar(vk);
    else if (vk == 110) {
      const char sep = os::Decimal_Separator();
      text = QChar(sep);
      key = sep == ',' ? Qt::Key_Comma : Qt::Key_Period;
      mods = Qt::KeypadModifier;
    } else if (vk == 13)
      text = QStringLiteral("\r");
    else if (vk == 8)
      text = QStringLiteral("\b");
    else if (vk == 27)
      text = QStringLiteral("\x1b");
    qt_handleKeyEvent(w, QEvent::KeyPress, key, mods, text, false, 1);
  }

  static constexpr std::uint16_t kShift = 16;
  std::deque<Action> queue_;
  Qt::MouseButtons buttons_;
  bool shift_ = false;
};

Input_Injector* g_injector = nullptr;

}  // namespace

namespace internal {

void Deliver_Move(Point p) {
  QWindow* w = Window_At(p);
  if (!w) return;
  const QPointF global(p.X, p.Y);
  qt_handleMouseEvent(w, w->mapFromGlobal(global), global, QGuiApplication::mouseButtons(), Qt::NoButton,
                      QEvent::MouseMove, QGuiApplication::keyboardModifiers(), Timestamp());
}

}  // namespace internal

Input_Injector& Injector() {
  if (g_injector) return *g_injector;
  static Real_Injector* real = new Real_Injector;  // lives as long as the program
  return *real;
}

void Set_Injector(Input_Injector* injector) { g_injector = injector; }

}  // namespace gui
