#include "platform/gui/Application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleHints>
#include <QTimer>

#include <cxxabi.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/gui/App_Internal.h"
#include "platform/gui/Form.h"
#include "platform/gui/Qt_Bridge.h"

namespace gui {

QWidget* internal::Modal_Widget() {
  if (!Application::Exists() || Application::Instance().Modal_Forms().empty()) return nullptr;
  return qt::Widget(Application::Instance().Modal_Forms().back());
}

QWidget* internal::Input_Holder() {
  if (QWidget* box = QApplication::activeModalWidget()) return box;
  return Modal_Widget();
}

namespace {
Application* g_app = nullptr;

std::string Type_Name(const std::type_info* t) {
  if (!t) return "unknown exception";
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t->name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : t->name();
}

// The user's input to a window other than the one that holds it (or a list
// it dropped down): a message box opened before any window, or by a modal
// form's handlers with no parent of the form's, takes its own input.
bool Outside_Modal_Form(QObject* receiver, QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
      break;
    default:
      return false;
  }
  const QWidget* holder = internal::Input_Holder();
  if (holder == nullptr) return false;
  auto* w = qobject_cast<QWidget*>(receiver);
  if (w == nullptr) return false;
  // Up the parents, past windows: a combo box's list belongs to its box.
  for (const QWidget* p = w; p != nullptr; p = p->parentWidget())
    if (p == holder) return false;
  return true;
}

// Sees every event first: the modal forms' hold on the input, the forms'
// key preview and the pointer's clip.
class App_Filter : public QObject {
 protected:
  bool eventFilter(QObject* receiver, QEvent* e) override {
    if (Outside_Modal_Form(receiver, e->type())) {
      // A press elsewhere brings the window that holds the input to the front.
      if (e->type() == QEvent::MouseButtonPress) {
        QWidget* holder = internal::Input_Holder();
        holder->raise();
        holder->activateWindow();
      }
      return true;
    }
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (e->type() != QEvent::MouseMove && e->type() != QEvent::MouseButtonRelease) {
          internal::Last_Press().timestamp = m->timestamp();
          internal::Last_Press().since.start();
        }
        const QPoint g = m->globalPosition().toPoint();
        return internal::Pointer_Filter(e->type(), g.x(), g.y(), m->button());
      }
      case QEvent::KeyPress:
        return Preview_Key(receiver, static_cast<QKeyEvent*>(e));
      default:
        return false;
    }
  }

 private:
  // A form with key preview sees the key before the focused control; a
  // handler that zeroes the key swallows it.
  static bool Preview_Key(QObject* receiver, QKeyEvent* e) {
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w || (w != QApplication::focusWidget() && !(QApplication::focusWidget() == nullptr && w->isWindow())))
      return false;
    Form* form = nullptr;
    if (Control* c = qt::Control_Of(w)) form = c->Owner_Form();
    if (!form || !form->Key_Preview()) return false;
    bool swallow = false;
    Application::Guard([&] {
      const std::uint16_t code = qt::Virtual_Key(e->key(), e->modifiers());
      std::uint16_t vk = code;
      if (code != 0 && form->OnKeyDown) form->OnKeyDown(form, vk, qt::Shift(e->modifiers(), Qt::NoButton));
      if (code != 0 && vk == 0) {
        swallow = true;
        return;
      }
      if (form->OnKeyPress && !e->text().isEmpty()) {
        char32_t ch = e->text().toUcs4().value(0);
        Application::Set_Key_Auto_Repeat(e->isAutoRepeat());
        form->OnKeyPress(form, ch);
        Application::Set_Key_Auto_Repeat(false);
        swallow = ch == 0;
      }
    });
    return swallow;
  }
};

}  // namespace

struct Application::Impl {
  std::unique_ptr<QApplication> qapp;
  App_Filter filter;
};

Application::Application(int& argc, char** argv) {
  // Pixels are pixels: no high-DPI scaling, fonts by pixel size at 96 ppi.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  qputenv("QT_SCALE_FACTOR", "1");
  if (qgetenv("QT_FONT_DPI").isEmpty()) qputenv("QT_FONT_DPI", "96");
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  impl_ = new Impl;
  impl_->qapp = std::make_unique<QApplication>(argc, argv);
  // QApplication takes the user's locale for the C library too; numbers in
  // files and texts follow os::Decimal_Separator() explicitly instead, so the
  // C library keeps reading and writing them with '.'.
  std::setlocale(LC_NUMERIC, "C");
  g_app = this;
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(Double_Click_Time_ms);
  QApplication::setDoubleClickInterval(Double_Click_Time_ms);

  font_family_ = "DejaVu Sans";
  const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  if (id >= 0) {
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) font_family_ = families.first().toStdString();
  }
  QApplication::setFont(qt::Font(Font{}));
  impl_->qapp->installEventFilter(&impl_->filter);
}

Application::~Application() {
  impl_->qapp->removeEventFilter(&impl_->filter);
  g_app = nullptr;
  delete impl_;
}

Application& Application::Instance() {
  if (!g_app) std::abort();  // a programming error: no application yet
  return *g_app;
}

bool Application::Exists() { return g_app != nullptr; }

bool Application::Handle_Message() {
  QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
  return d && d->processEvents(QEventLoop::AllEvents);
}

void Application::Process_Messages() {
  internal::Flush_Screen_Updates(false);
  // Bounded, so that a source that always has work cannot hang the caller.
  for (int i = 0; i < 1000 && Handle_Message(); ++i) {
  }
}

void Application::Wait_Message(int timeout_ms) {
  // What is drawn is on the screen before the program waits for the user.
  internal::Flush_Screen_Updates(true);
  QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
  if (d == nullptr) return;
  if (timeout_ms < 0) {
    d->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return;
  }
  // A timer of this call's own: a handler run by this wait may wait too.
  // Precise, because the stopwatch's waits end on it.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  wake.start(timeout_ms);
  d->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void Application::Call_Idle() {
  bool done = true;
  if (idle_) {
    // A copy: the handler may replace itself.
    TIdle_Handler h = idle_;
    Guard([&] { h(done); });
  }
  if (done) Wait_Message(-1);  // the next idle call follows a message
}

void Application::Loop_Step() {
  if (!Handle_Message()) Call_Idle();
}

void Application::Run_After(int Delay_ms, std::function<void()> F) {
  QTimer::singleShot(std::max(Delay_ms, 0), Qt::PreciseTimer, impl_->qapp.get(),
                     [f = std::move(F)] { Guard(f); });
}

void Application::Run() {
  while (!terminated_) Loop_Step();
  terminated_ = false;  // a later Run (a test program's) starts afresh
}

void Application::Set_Idle_Handler(TIdle_Handler handler) { idle_ = std::move(handler); }
bool Application::Has_Idle_Handler() const { return static_cast<bool>(idle_); }

void Application::Terminate() {
  terminated_ = true;
  if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

void Application::Enter_Modal(Form* form) { modal_forms_.push_back(form); }

void Application::Leave_Modal(Form* form) { std::erase(modal_forms_, form); }

void Application::End_Modal_Loops() {
  for (Form* f : modal_forms_)
    if (f->Modal_Result() == mrNone) f->Set_Modal_Result(mrCancel);
}

void Application::Set_Title(const std::string& title) { QApplication::setApplicationName(qt::Str(title)); }

int Application::Screen_Width() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 0;
}

int Application::Screen_Height() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}

Rect Application::Work_Area() const {
  QScreen* s = QGuiApplication::primaryScreen();
  if (s == nullptr) return {};
  const QRect a = s->availableGeometry();
  return {a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
}

void Application::Handle_Exception() {
  std::string message;
  try {
    throw;
  } catch (const std::exception& e) {
    message = e.what();
    if (message.empty()) message = Type_Name(&typeid(e));
  } catch (...) {
    message = Type_Name(abi::__cxa_current_exception_type());
  }
  Show_Exception(message);
}

void Application::Show_Exception(const std::string& message) {
  if (reporter_) {
    reporter_(message);
    return;
  }
  QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), qt::Str(message));
}

void Application::Set_Exception_Reporter(std::function<void(const std::string&)> reporter) {
  reporter_ = std::move(reporter);
}

}  // namespace gui
