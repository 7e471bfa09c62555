#include "platform/gui/Custom_Control.h"

#include <chrono>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "platform/gui/App_Internal.h"
#include "platform/gui/Application.h"
#include "platform/gui/Qt_Bridge.h"

namespace gui {

namespace {
const QEvent::Type kPaint_Request = static_cast<QEvent::Type>(QEvent::User + 101);

// A control's backing image is current after every drawing call, but the
// copy to the screen is coalesced: the controls drawn since the last copy
// wait here and all go to the screen together, at the first message
// processing once a display frame has passed since the last copy. So each
// control reaches the screen at most once a frame, and what the screen shows
// is one moment of the program: controls drawn together (a profile's number
// and its time stamp) never show values of two different passes.
constexpr auto Display_Frame = std::chrono::milliseconds(16);
using Screen_Clock = std::chrono::steady_clock;
Screen_Clock::time_point& Last_Screen_Copy() {
  static Screen_Clock::time_point t{};
  return t;
}
}  // namespace

class Custom_Widget;
namespace {
std::vector<Custom_Widget*>& Waiting_For_Screen() {
  static std::vector<Custom_Widget*> waiting;
  return waiting;
}
}  // namespace

// The native side of an owner-drawn control: shows the backing image and
// turns Qt's input events into the control's handlers.
class Custom_Widget : public QWidget {
 public:
  Custom_Widget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    image = QImage(1, 1, QImage::Format_RGB32);
    image.fill(Qt::white);
  }

  Custom_Control* owner = nullptr;
  QImage image;
  bool press_was_double = false;
  // The buttons pressed on this control and not released yet, and where
  // the last of its mouse events was.
  Qt::MouseButtons pressed;
  QPoint last_mouse;

  bool transparent = false;

  ~Custom_Widget() override { Stop_Waiting(); }

  // What is drawn reaches the screen at the next message processing once a
  // display frame has passed since the last copy. Every drawing call asks
  // for it, but an update is whole-widget, so one pending already covers
  // later drawing: asking Qt again per segment of a curve costs more than
  // drawing it, and copying a plot to the window per profile more than the
  // profile.
  void Request_Update() {
    if (update_requested_ || waiting_) return;
    waiting_ = true;
    Waiting_For_Screen().push_back(this);
  }

  // Every waiting control goes to the screen once the frame is over (at once
  // with All).
  static void Flush_Waiting(bool All) {
    std::vector<Custom_Widget*>& waiting = Waiting_For_Screen();
    if (waiting.empty()) return;
    const auto now = Screen_Clock::now();
    if (!All && now - Last_Screen_Copy() < Display_Frame) return;
    Last_Screen_Copy() = now;
    std::vector<Custom_Widget*> batch;
    batch.swap(waiting);
    for (Custom_Widget* w : batch) {
      w->waiting_ = false;
      w->Update_Now();
    }
  }

  // The owner-drawn controls inside Root whose paint is pending, painted
  // now; they are added to Painted, parents first.
  static void Paint_Pending_Inside(const Control& Root, std::vector<QWidget*>& Painted) {
    for (Control* c : Root.Children()) {
      if (!c->Showing()) continue;
      if (auto* cc = dynamic_cast<Custom_Control*>(c); cc != nullptr && cc->dirty_) {
        cc->Do_Paint();
        Painted.push_back(qt::Widget(cc));
      }
      Paint_Pending_Inside(*c, Painted);
    }
  }

  void Update_Now() {
    update_requested_ = true;
    update();
  }

  void Fit_Image() {
    const QSize s(std::max(width(), 1), std::max(height(), 1));
    const QImage::Format f = transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.size() == s && image.format() == f) return;
    QImage n(s, f);
    if (transparent)
      n.fill(Qt::transparent);
    else
      n.fill(qt::Color(owner->Color()));
    QPainter p(&n);
    p.drawImage(0, 0, image);
    p.end();
    image = std::move(n);
  }

 protected:
  bool event(QEvent* e) override {
    if (!owner) return false;  // the control is being destroyed
    if (e->type() == kPaint_Request) {
      owner->paint_posted_ = false;
      if (owner->dirty_ && isVisible()) owner->Do_Paint();
      return true;
    }
    return QWidget::event(e);
  }

  void paintEvent(QPaintEvent*) override {
    update_requested_ = false;
    QPainter p(this);
    p.drawImage(0, 0, image);
  }

  void showEvent(QShowEvent*) override { owner->Invalidate(); }

  // Hidden (itself or with a parent) with a button down on it, the control
  // never gets that button's release: Qt sends it nowhere. It gets it here,
  // so that no drag of its own outlives the press.
  void hideEvent(QHideEvent*) override {
    const Qt::MouseButtons held = pressed;
    pressed = Qt::NoButton;
    for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
      if (held & b) Application::Guard([&] { owner->Mouse_Up(qt::Button(b), 0, last_mouse.x(), last_mouse.y()); });
  }

  void resizeEvent(QResizeEvent*) override {
    Fit_Image();
    Application::Guard([this] { owner->Resized(); });
    owner->Invalidate();
  }

  void mousePressEvent(QMouseEvent* e) override {
    if (owner->Passes_Presses_To_Parent()) {
      e->ignore();  // Qt hands it to the parent, which then gets the moves and the release
      return;
    }
    press_was_double = false;
    const QPoint p = e->position().toPoint();
    pressed |= e->button();
    last_mouse = p;
    Application::Guard([&] {
      owner->Mouse_Down(qt::Button(e->button()), qt::Shift(e->modifiers(), e->buttons()), p.x(), p.y());
    });
  }

  // The second press of a double click: the double-click event, then a
  // press marked as double; never a plain press.
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (owner->Passes_Presses_To_Parent()) {
      e->ignore();
      return;
    }
    press_was_double = true;
    const QPoint p = e->position().toPoint();
    pressed |= e->button();
    last_mouse = p;
    Application::Guard([&] {
      if (e->button() == Qt::LeftButton) owner->Dbl_Click();
      owner->Mouse_Down(qt::Button(e->button()), qt::Shift(e->modifiers(), e->buttons()) | Ss_Double, p.x(), p.y());
    });
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    // Qt keeps delivering to the control pressed: the rest of a press passed
    // on goes the same way.
    if (owner->Passes_Presses_To_Parent()) {
      e->ignore();
      return;
    }
    const QPoint p = e->position().toPoint();
    pressed &= ~e->button();
    last_mouse = p;
    const bool click = e->button() == Qt::LeftButton && !press_was_double && rect().contains(p);
    press_was_double = false;
    Application::Guard([&] {
      owner->Mouse_Up(qt::Button(e->button()), qt::Shift(e->modifiers(), e->buttons()), p.x(), p.y());
      if (click) owner->Click();
    });
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    if (e->buttons() != Qt::NoButton && owner->Passes_Presses_To_Parent()) {
      e->ignore();
      return;
    }
    const QPoint p = e->position().toPoint();
    last_mouse = p;
    Application::Guard([&] { owner->Mouse_Move(qt::Shift(e->modifiers(), e->buttons()), p.x(), p.y()); });
  }

  void enterEvent(QEnterEvent*) override {
    owner->mouse_inside_ = true;
    Application::Guard([this] { owner->Mouse_Enter(); });
  }

  void leaveEvent(QEvent*) override {
    owner->mouse_inside_ = false;
    Application::Guard([this] { owner->Mouse_Leave(); });
  }

  void wheelEvent(QWheelEvent* e) override {
    const QPoint p = e->position().toPoint();
    Application::Guard([&] {
      owner->Mouse_Wheel(qt::Shift(e->modifiers(), e->buttons()), e->angleDelta().y(), p.x(), p.y());
    });
  }

  void keyPressEvent(QKeyEvent* e) override {
    const std::uint16_t code = qt::Virtual_Key(e->key(), e->modifiers());
    Application::Guard([&] {
      std::uint16_t vk = code;
      if (code != 0) owner->Key_Down(vk, qt::Shift(e->modifiers(), Qt::NoButton));
      if (code != 0 && vk == 0) return;  // the handler swallowed the key
      for (char32_t ch : e->text().toUcs4()) owner->Key_Press(ch);
    });
  }

  void focusInEvent(QFocusEvent*) override { Application::Guard([this] { owner->Focus_Enter(); }); }
  void focusOutEvent(QFocusEvent*) override { Application::Guard([this] { owner->Focus_Exit(); }); }

 private:
  void Stop_Waiting() {
    if (!waiting_) return;
    waiting_ = false;
    std::erase(Waiting_For_Screen(), this);
  }

  bool update_requested_ = false;
  bool waiting_ = false;
};

namespace internal {
void Flush_Screen_Updates(bool All) { Custom_Widget::Flush_Waiting(All); }

void Repaint_With_Pending_Inside(const Control& Root) {
  std::vector<QWidget*> painted;
  Custom_Widget::Paint_Pending_Inside(Root, painted);
  qt::Widget(&Root)->repaint();
  // Children just shown with their parent are left out of its repaint
  // until the window processes its messages: each goes to the screen too.
  for (QWidget* w : painted) w->repaint();
}
}  // namespace internal

Custom_Control::Custom_Control(Control* parent)
    : Control(parent, new Custom_Widget(qt::Widget(parent)), Native_Tag{}) {
  auto* w = static_cast<Custom_Widget*>(native());
  w->owner = this;
  w->Fit_Image();
  auto impl = std::make_unique<gui::Canvas::Impl>();
  impl->image = &w->image;
  impl->touched = [w] { w->Request_Update(); };
  canvas_ = new gui::Canvas(std::move(impl));
}

Custom_Control::~Custom_Control() {
  static_cast<Custom_Widget*>(native())->owner = nullptr;
  delete canvas_;
}

gui::Canvas& Custom_Control::Canvas() { return *canvas_; }

void Custom_Control::Set_Tab_Stop(bool v) { qt::Widget(this)->setFocusPolicy(v ? Qt::StrongFocus : Qt::NoFocus); }

void Custom_Control::Set_Transparent_Ground(bool v) {
  auto* w = static_cast<Custom_Widget*>(native());
  if (w->transparent == v) return;
  w->transparent = v;
  w->setAttribute(Qt::WA_OpaquePaintEvent, !v);
  w->Fit_Image();
  Invalidate();
}

void Custom_Control::Invalidate() {
  if (painting_) return;  // layout that resizes during a paint needs no second one
  dirty_ = true;
  if (paint_posted_) return;
  paint_posted_ = true;
  QCoreApplication::postEvent(qt::Widget(this), new QEvent(kPaint_Request), Qt::LowEventPriority);
}

void Custom_Control::Repaint() {
  if (!Showing()) {
    Invalidate();
    return;
  }
  Do_Paint();
  // A panel just shown: what it holds waits for its paint at the next
  // message processing, and the screen would show it blank until then.
  internal::Repaint_With_Pending_Inside(*this);
}

void Custom_Control::Do_Paint() {
  if (painting_) return;
  auto* w = static_cast<Custom_Widget*>(native());
  painting_ = true;
  dirty_ = false;
  Application::Guard([this] { Layout(); });
  w->Fit_Image();
  if (w->transparent) w->image.fill(Qt::transparent);
  Application::Guard([this] { Paint(); });
  painting_ = false;
  w->Request_Update();
}

}  // namespace gui
