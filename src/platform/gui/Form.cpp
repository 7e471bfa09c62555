#include "platform/gui/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "platform/gui/Application.h"
#include "platform/gui/Qt_Bridge.h"
#include "platform/gui/Window_Loader.h"

namespace gui {

class Form_Widget : public QWidget {
 public:
  Form* owner = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();  // the form decides, and hides itself
    if (owner) owner->Close();
  }
  void resizeEvent(QResizeEvent*) override {
    // A window manager keeps a window to its smallest size; without one the
    // window system can make it smaller, and the window asks for its smallest
    // size again. A size given twice in a row is taken: a window manager that
    // insists would otherwise get the same request for ever.
    const QSize given = size();
    const QSize least = given.expandedTo(minimumSize());
    if (least != given && given != refused_) {
      refused_ = given;
      asked_ = least;
      resize(least);
      return;
    }
    if (given != asked_) refused_ = QSize();
    if (owner) owner->Report_Resize();
  }
  QSize refused_;  // the last size below the smallest one asked away
  QSize asked_;    // what was asked for instead
  void showEvent(QShowEvent*) override {
    if (owner && owner->OnShow) Application::Guard([this] { owner->OnShow(owner); });
  }
  bool event(QEvent* e) override {
    if (owner && e->type() == QEvent::WindowActivate && owner->OnActivate)
      Application::Guard([this] { owner->OnActivate(owner); });
    return QWidget::event(e);
  }
  // Keys that no control took reach the form (with key preview it has
  // seen them already).
  void keyPressEvent(QKeyEvent* e) override {
    if (!owner || owner->Key_Preview()) return;
    Application::Guard([&] {
      std::uint16_t vk = qt::Virtual_Key(e->key(), e->modifiers());
      if (vk != 0 && owner->OnKeyDown) owner->OnKeyDown(owner, vk, qt::Shift(e->modifiers(), Qt::NoButton));
      if (owner->OnKeyPress && !e->text().isEmpty()) {
        char32_t ch = e->text().toUcs4().value(0);
        owner->OnKeyPress(owner, ch);
      }
    });
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (!owner || !owner->OnKeyUp) return;
    Application::Guard([&] {
      std::uint16_t vk = qt::Virtual_Key(e->key(), e->modifiers());
      if (vk != 0) owner->OnKeyUp(owner, vk, qt::Shift(e->modifiers(), Qt::NoButton));
    });
  }
};

Form::Form(Form*) : Control(nullptr, new Form_Widget, Native_Tag{}) {
  auto* w = static_cast<Form_Widget*>(native());
  w->owner = this;
  w->setAutoFillBackground(true);
  w->setFocusPolicy(Qt::StrongFocus);
  Control::Set_Visible(false);
  Color_Changed();
  Publish("Caption", [this](const Value& v) { Set_Caption(v.As_String()); });
  Publish("ClientWidth", [this](const Value& v) { Set_Client_Size(v.As_Int(), Client_Height()); });
  Publish("ClientHeight", [this](const Value& v) { Set_Client_Size(Client_Width(), v.As_Int()); });
  Publish("KeyPreview", [this](const Value& v) { Set_Key_Preview(v.As_Bool()); });
  Publish("WindowState", [this](const Value& v) {
    Set_State(static_cast<Window_State>(Enum_Value(v, {"wsNormal", "wsMinimized", "wsMaximized"})));
  });
  Publish("BorderStyle", [this](const Value& v) {
    Set_Border_Style(static_cast<Border_Style>(Enum_Value(v, {"bsSizeable", "bsSingle", "bsDialog", "bsNone"})));
  });
  Publish("BorderIcons", [this](const Value& v) { Set_Border_Icons(v.As_Bool()); });
  Publish_Event("OnCreate", &OnCreate);
  Publish_Event("OnShow", &OnShow);
  Publish_Event("OnClose", &OnClose);
  Publish_Event("OnResize", &OnResize);
  Publish_Event("OnActivate", &OnActivate);
  Publish_Event("OnKeyDown", &OnKeyDown);
  Publish_Event("OnKeyUp", &OnKeyUp);
  Publish_Event("OnKeyPress", &OnKeyPress);
}

Form::~Form() {
  static_cast<Form_Widget*>(native())->owner = nullptr;
  if (Application::Exists() && Application::Instance().Main_Form() == this) Application::Instance().Set_Main_Form(nullptr);
}

void Form::Set_Caption(const std::string& c) {
  caption_ = c;
  qt::Widget(this)->setWindowTitle(qt::Str(c));
}

void Form::Set_Visible(bool v) {
  QWidget* w = qt::Widget(this);
  Control::Set_Visible(v);
  // The off-screen platform of the tests has no window stacking.
  static const bool stacking = QGuiApplication::platformName() != QStringLiteral("offscreen");
  if (v && stacking) {
    w->raise();
    w->activateWindow();
  } else if (v) {
    w->activateWindow();
  }
}

int Form::Show_Modal() {
  QWidget* w = qt::Widget(this);
  Application& app = Application::Instance();
  // No modality of the toolkit's: it would also keep the window system's
  // close request from the main window. The application's event filter
  // keeps the user's input to this window, and the window manager keeps it
  // above the main window.
  if (Form* main = app.Main_Form(); main != nullptr && main != this) {
    QWidget* m = qt::Widget(main);
    m->winId();
    w->winId();
    if (w->windowHandle() != nullptr) w->windowHandle()->setTransientParent(m->windowHandle());
  }
  modal_result_ = mrNone;
  in_modal_ = true;
  QPointer<QWidget> before = QApplication::activeWindow();
  app.Enter_Modal(this);
  Control::Set_Visible(false);
  Set_Visible(true);
  while (modal_result_ == mrNone && !app.Terminated()) app.Loop_Step();
  if (modal_result_ == mrNone) modal_result_ = mrCancel;
  app.Leave_Modal(this);
  in_modal_ = false;
  Set_Visible(false);
  // The window the user worked in takes the keyboard back, as after a
  // dialog: without a window manager nobody else gives it back.
  if (before != nullptr && before != w && before->isVisible()) before->activateWindow();
  return modal_result_;
}

void Form::Close() {
  if (OnCloseQuery) {
    bool can_close = true;
    Application::Guard([this, &can_close] { OnCloseQuery(this, can_close); });
    if (!can_close) return;
  }
  if (OnClose) Application::Guard([this] { OnClose(this); });
  if (in_modal_) {
    if (modal_result_ == mrNone) modal_result_ = mrCancel;
    return;  // the modal loop hides the window
  }
  Set_Visible(false);
  if (Application::Exists() && Application::Instance().Main_Form() == this) Application::Instance().Terminate();
}

int Form::Left() const { return qt::Widget(this)->frameGeometry().left(); }
int Form::Top() const { return qt::Widget(this)->frameGeometry().top(); }
int Form::Width() const { return qt::Widget(this)->frameGeometry().width(); }
int Form::Height() const { return qt::Widget(this)->frameGeometry().height(); }
int Form::Client_Width() const { return qt::Widget(this)->width(); }
int Form::Client_Height() const { return qt::Widget(this)->height(); }

void Form::Set_Bounds(int left, int top, int width, int height) {
  QWidget* w = qt::Widget(this);
  const int extra_w = w->frameGeometry().width() - w->width();
  const int extra_h = w->frameGeometry().height() - w->height();
  w->move(left, top);
  w->resize(std::max(width - extra_w, 0), std::max(height - extra_h, 0));
  Report_Resize();
}

void Form::Set_Client_Size(int width, int height) {
  qt::Widget(this)->resize(std::max(width, 0), std::max(height, 0));
  Report_Resize();
}

void Form::Set_Min_Client_Size(int width, int height) {
  qt::Widget(this)->setMinimumSize(std::max(width, 0), std::max(height, 0));
  Report_Resize();
}

int Form::Min_Client_Width() const { return qt::Widget(this)->minimumWidth(); }
int Form::Min_Client_Height() const { return qt::Widget(this)->minimumHeight(); }

// OnResize follows every change of the client size, also while the window
// is hidden (Qt reports those only when it is shown).
void Form::Report_Resize() {
  const QSize s = qt::Widget(this)->size();
  if (s.width() == reported_width_ && s.height() == reported_height_) return;
  reported_width_ = s.width();
  reported_height_ = s.height();
  if (OnResize) Application::Guard([this] { OnResize(this); });
}

int Form::Border_Width() const { return (Width() - Client_Width()) / 2; }
int Form::Title_Height() const { return Height() - Client_Height() - Border_Width(); }

Window_State Form::State() const {
  const auto s = qt::Widget(this)->windowState();
  if (s & Qt::WindowMinimized) return Window_State::Minimized;
  if (s & Qt::WindowMaximized) return Window_State::Maximized;
  return Window_State::Normal;
}

void Form::Set_State(Window_State s) {
  qt::Widget(this)->setWindowState(s == Window_State::Maximized   ? Qt::WindowMaximized
                                   : s == Window_State::Minimized ? Qt::WindowMinimized
                                                                  : Qt::WindowNoState);
}

void Form::Set_Border_Style(Border_Style s) {
  border_style_ = s;
  Apply_Window_Flags();
}

void Form::Set_Border_Icons(bool v) {
  border_icons_ = v;
  Apply_Window_Flags();
}

void Form::Apply_Window_Flags() {
  QWidget* w = qt::Widget(this);
  Qt::WindowFlags f = Qt::Window;
  switch (border_style_) {
    case Border_Style::None: f |= Qt::FramelessWindowHint; break;
    case Border_Style::Single:
    case Border_Style::Dialog: f |= Qt::MSWindowsFixedSizeDialogHint; break;
    case Border_Style::Sizeable: break;
  }
  if (!border_icons_) f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  const bool shown = w->isVisible();
  w->setWindowFlags(f);
  if (shown) w->show();
}

void Form::Center_On_Screen() {
  auto& app = Application::Instance();
  Set_Bounds((app.Screen_Width() - Width()) / 2, (app.Screen_Height() - Height()) / 2, Width(), Height());
}

void Form::Register_Handler(const std::string& name, Event_Handler h) { handlers_[name] = std::move(h); }

const Event_Handler* Form::Find_Handler(const std::string& name) const {
  auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : &it->second;
}

void Form::Load_Description(const std::string& window_name) {
  Load_Window(*this, Window_Description_Text(window_name), window_name);
}

}  // namespace gui
