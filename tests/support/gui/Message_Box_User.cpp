#include "support/gui/Message_Box_User.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"

// The path the window system's own input takes (exported by QtGui).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace gui::test {

namespace {

void Key(QMessageBox& box, int key, const QString& text) {
  QWindow* w = box.windowHandle();
  qt_handleKeyEvent(w, QEvent::KeyPress, key, Qt::NoModifier, text, false, 1);
  qt_handleKeyEvent(w, QEvent::KeyRelease, key, Qt::NoModifier, text, false, 1);
}

QPoint Ok_Centre(QMessageBox& box) {
  QAbstractButton* ok = box.button(QMessageBox::Ok);
  if (ok == nullptr) ok = box.buttons().value(0);
  return ok->mapToGlobal(ok->rect().center());
}

void Click_Ok(QMessageBox& box) {
  QWindow* w = box.windowHandle();
  const QPointF global = Ok_Centre(box);
  const QPointF local = w->mapFromGlobal(global);
  qt_handleMouseEvent(w, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier, 1);
  qt_handleMouseEvent(w, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier,
                      2);
}

void Answer(Message_Box_User::Way way, QMessageBox& box) {
  using Way = Message_Box_User::Way;
  switch (way) {
    case Way::Return: Key(box, Qt::Key_Return, QStringLiteral("\r")); break;
    case Way::Space: Key(box, Qt::Key_Space, QStringLiteral(" ")); break;
    case Way::Escape: Key(box, Qt::Key_Escape, QStringLiteral("\x1b")); break;
    case Way::Click_Ok: Click_Ok(box); break;
    // The tour's input goes through the injector, as its scripts send it.
    case Way::Tour_Return: Injector().Key_Down(13); break;
    case Way::Tour_Click_Ok: {
      const QPoint at = Ok_Centre(box);
      Pointer::Set_Position({at.x(), at.y()});
      Injector().Left_Down();
      Injector().Left_Up();
      break;
    }
  }
}

}  // namespace

struct Message_Box_User::Impl {
  Way way;
  QTimer timer;
  QPointer<QMessageBox> current;
  int passes = 0;
  int forced = 0;
  std::vector<std::string> texts;

  void Pass() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible() || box->windowHandle() == nullptr) return;
    if (box != current) {
      current = box;
      passes = 0;
      texts.push_back(box->text().toStdString());
    }
    if (++passes > 300) {
      ++forced;
      box->done(QMessageBox::Cancel);
      return;
    }
    // An answer, then some passes for it to arrive before the next.
    if (passes % 20 == 1) Answer(way, *box);
  }
};

const char* Message_Box_User::Name(Way w) {
  switch (w) {
    case Way::Return: return "Return";
    case Way::Space: return "Space";
    case Way::Escape: return "Escape";
    case Way::Click_Ok: return "click on OK";
    case Way::Tour_Return: return "the tour's Return";
    case Way::Tour_Click_Ok: return "the tour's click on OK";
  }
  return "";
}

Message_Box_User::Message_Box_User(Way w) : impl_(std::make_unique<Impl>()) {
  impl_->way = w;
  impl_->timer.setInterval(10);
  QObject::connect(&impl_->timer, &QTimer::timeout, [i = impl_.get()] { i->Pass(); });
  impl_->timer.start();
}

Message_Box_User::~Message_Box_User() = default;

int Message_Box_User::Forced() const { return impl_->forced; }

const std::vector<std::string>& Message_Box_User::Texts() const { return impl_->texts; }

}  // namespace gui::test
