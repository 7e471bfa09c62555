/*
 * Feeds mouse events into Qt as though the window system had reported them, and finds the modal
 * message box to read or reject it. Press and release update the held-button mask and then go
 * through Report, which picks the window and sends the event; a move sends the mask as it stands.
 * The mask is global, so a press without its release marks later events.
 */
#include "platform/gui/Testing.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QWindow>

#include "platform/gui/Qt_Bridge.h"

// Qt exports this function but declares it in no public header, so the signature here must match
// the linked Qt.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace gui::testing {

namespace {
QMessageBox* Box_Shown() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  return box != nullptr && box->isVisible() ? box : nullptr;
}
// The buttons held at the device, and the device's clock (far apart from
// one event to the next: no two presses make a double click).
Qt::MouseButtons g_held;
int g_time = 1 << 24;

Qt::MouseButton Qt_Button(Mouse_Button b) {
  switch (b) {
    case Mouse_Button::Left:
      return Qt::LeftButton;
    case Mouse_Button::Right:
      return Qt::RightButton;
    case Mouse_Button::Middle:
      return Qt::MiddleButton;
  }
  return Qt::NoButton;
}

void Report(QEvent::Type type, Point at, Qt::MouseButton button) {
  const QPoint p(at.X, at.Y);
  QWindow* w = nullptr;
  const auto windows = QGuiApplication::topLevelWindows();
  for (auto it = windows.rbegin(); it != windows.rend() && w == nullptr; ++it)
    if ((*it)->isVisible() && (*it)->geometry().contains(p)) w = *it;
  // With no visible window under the point nothing is sent, though the caller has already changed
  // g_held.
  if (w == nullptr) return;
  g_time += 1000;
  const QPointF global(p);
  qt_handleMouseEvent(w, w->mapFromGlobal(global), global, g_held, button, type, Qt::NoModifier, g_time);
}
}  // namespace

void System_Press(Point At, Mouse_Button Button) {
  // Set before the report, because Qt expects a press to count its own button as held and a
  // release not to.
  g_held |= Qt_Button(Button);
  Report(QEvent::MouseButtonPress, At, Qt_Button(Button));
}

void System_Move(Point At) { Report(QEvent::MouseMove, At, Qt::NoButton); }

void System_Release(Point At, Mouse_Button Button) {
  g_held &= ~Qt_Button(Button);
  Report(QEvent::MouseButtonRelease, At, Qt_Button(Button));
}

std::string Message_Box_Shown() {
  QMessageBox* box = Box_Shown();
  return box != nullptr ? qt::Str(box->text()) : std::string();
}

void Close_Message_Box_Shown() {
  if (QMessageBox* box = Box_Shown()) box->reject();
}

}  // namespace gui::testing
