/*
 * Gives each control a Qt widget and keeps the control's own state (font, colour, flags, hint,
 * pointer shape) beside it, while bounds, focus and effective visibility are read from the widget.
 * Setters store the new value, push it into the widget and, for font, colour and visibility, call
 * a virtual hook that descendants can override. Font changes also travel down the tree of
 * children. Window descriptions reach the same setters by name through a table filled during
 * construction, and events are bound through a second table.
 */
#include "platform/gui/Control.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QCursor>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include "platform/gui/App_Internal.h"
#include "platform/gui/Form.h"
#include "platform/gui/Qt_Bridge.h"
#include "platform/gui/Window_Loader.h"

namespace gui {

namespace {
// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 would be where char is signed.
bool Same_Name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

// Color_Changed is virtual, but during this constructor the call runs the version here, not a
// descendant's. Without auto-fill the widget would not paint the palette's Window colour that it
// sets.
Control::Control(Control* parent) : parent_(parent) {
  auto* w = new QWidget(qt::Widget(parent));
  w->setAutoFillBackground(true);
  Init(w);
  Color_Changed();
}

Control::Control(Control* parent, void* native, Native_Tag) : parent_(parent) { Init(native); }

void Control::Init(void* native) {
  native_ = native;
  QWidget* w = qt::Widget(this);
  qt::Set_Control_Of(w, this);
  if (parent_) {
    parent_->children_.push_back(this);
    font_ = parent_->font_;
  }
  Apply_Text_Color();
  // Qt leaves a child hidden when it is added to a parent that is already visible, so it is shown
  // explicitly; a widget that is a window of its own stays hidden here.
  if (parent_ && !w->isWindow()) w->setVisible(true);
  Publish_Common();
}

Control::~Control() {
  // Each child's destructor erases itself from children_, so the loop runs over a copy. The
  // children go before the widget, because Qt would otherwise delete their widgets along with this
  // one and they would delete them a second time.
  const auto children = children_;
  for (Control* c : children) delete c;
  if (parent_) std::erase(parent_->children_, this);
  delete qt::Widget(this);
}

void Control::Publish_Common() {
  Publish("Left", [this](const Value& v) { Set_Left(v.As_Int()); });
  Publish("Top", [this](const Value& v) { Set_Top(v.As_Int()); });
  Publish("Width", [this](const Value& v) { Set_Width(v.As_Int()); });
  Publish("Height", [this](const Value& v) { Set_Height(v.As_Int()); });
  Publish("Visible", [this](const Value& v) { Set_Visible(v.As_Bool()); });
  Publish("Enabled", [this](const Value& v) { Set_Enabled(v.As_Bool()); });
  Publish("Tag", [this](const Value& v) { Set_Tag(v.As_Int()); });
  Publish("Color", [this](const Value& v) { Set_Color(Color_Value(v)); });
  // Order matters between these two: Font clears the parent-font flag, and a later ParentFont of
  // true replaces that font with the parent's.
  Publish("Font", [this](const Value& v) { Set_Font(Font_Value(v, font_)); });
  Publish("ParentFont", [this](const Value& v) { Set_Parent_Font(v.As_Bool()); });
  Publish("Hint", [this](const Value& v) { Set_Hint(v.As_String()); });
  Publish("ShowHint", [this](const Value& v) { Set_Show_Hint(v.As_Bool()); });
  Publish("Cursor", [this](const Value& v) {
    Set_Cursor(static_cast<Cursor_Shape>(Enum_Value(
        v, {"crDefault", "crArrow", "crSizeAll", "crSizeWE", "crSizeNS", "crSizeNWSE", "crSizeNESW", "crHandPoint",
            "crIBeam", "crHourGlass", "crCross"})));
  });
}

Form* Control::Owner_Form() const {
  for (const Control* c = this; c; c = c->parent_)
    if (auto* f = dynamic_cast<const Form*>(c)) return const_cast<Form*>(f);
  return nullptr;
}

// Searches depth first: the whole subtree of one child comes before the next sibling, so a deep
// match under the first child wins over a direct second child. An empty name matches the first
// unnamed control.
Control* Control::Find(const std::string& name) const {
  for (Control* c : children_) {
    if (Same_Name(c->name_, name)) return c;
    if (Control* d = c->Find(name)) return d;
  }
  return nullptr;
}

int Control::Left() const { return qt::Widget(this)->x(); }
int Control::Top() const { return qt::Widget(this)->y(); }
int Control::Width() const { return qt::Widget(this)->width(); }
int Control::Height() const { return qt::Widget(this)->height(); }

void Control::Set_Bounds(int left, int top, int width, int height) {
  qt::Widget(this)->setGeometry(left, top, width < 0 ? 0 : width, height < 0 ? 0 : height);
}

Point Control::Client_To_Screen(Point p) const {
  const QPoint g = qt::Widget(this)->mapToGlobal(QPoint(p.X, p.Y));
  return {g.x(), g.y()};
}

Point Control::Screen_To_Client(Point p) const {
  const QPoint l = qt::Widget(this)->mapFromGlobal(QPoint(p.X, p.Y));
  return {l.x(), l.y()};
}

Rect Control::Shown_Client_Rect() const {
  const Rect client = Client_Rect();
  const QWidget* w = qt::Widget(this);
  const QScreen* s = w->screen();
  if (s == nullptr) s = QGuiApplication::primaryScreen();
  if (s == nullptr) return client;
  // Moves the work area into client coordinates. With a client area of 800 x 600 at screen (1500,
  // 100) and a work area of 1920 x 1040 at (0, 0), it starts at (-1500, -100), and the shown part
  // becomes 0, 0, 420, 600.
  const QRect a = s->availableGeometry().translated(-w->mapToGlobal(QPoint(0, 0)));
  // Uses left + width because QRect::right() is one less than the exclusive edge a Rect holds.
  const Rect shown{std::max(client.Left, a.left()), std::max(client.Top, a.top()),
                   std::min(client.Right, a.left() + a.width()), std::min(client.Bottom, a.top() + a.height())};
  return shown.Left < shown.Right && shown.Top < shown.Bottom ? shown : client;
}

void Control::Set_Visible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  qt::Widget(this)->setVisible(v);
  Visibility_Changed();
}

bool Control::Showing() const { return qt::Widget(this)->isVisible(); }

void Control::Set_Enabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  qt::Widget(this)->setEnabled(v);
}

// The toolkit's own controls draw their text in the font's colour.
void Control::Apply_Text_Color() {
  QWidget* w = qt::Widget(this);
  w->setFont(qt::Font(font_));
  // Starts from the current palette so that the background set by Color_Changed survives.
  QPalette p = w->palette();
  const QColor c = qt::Color(font_.Color);
  // A disabled control keeps the greyed text of the style: in the font's
  // colour it would look as usable as an enabled one.
  for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::WindowText, c);
    p.setColor(g, QPalette::ButtonText, c);
    // Check marks and radio dots are drawn in the Text colour on a white box.
    if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QGroupBox*>(w)) p.setColor(g, QPalette::Text, c);
  }
  w->setPalette(p);
}

// A child with a font of its own ends the walk there, so its descendants keep theirs too. The font
// is assigned directly because Set_Font would clear the child's parent_font_ flag.
void Control::Apply_Font() {
  Apply_Text_Color();
  Font_Changed();
  for (Control* c : children_)
    if (c->parent_font_) {
      c->font_ = font_;
      c->Apply_Font();
    }
  Invalidate();
}

void Control::Set_Font(const gui::Font& f) {
  // Cleared before the comparison: setting even an identical font detaches the control from its
  // parent's.
  parent_font_ = false;
  if (font_ == f) return;
  font_ = f;
  Apply_Font();
}

void Control::Set_Parent_Font(bool v) {
  parent_font_ = v;
  if (v && parent_ && !(font_ == parent_->font_)) {
    font_ = parent_->font_;
    Apply_Font();
  }
}

void Control::Set_Color(TColor c) {
  if (color_ == c) return;
  color_ = c;
  Color_Changed();
  Invalidate();
}

void Control::Color_Changed() {
  QWidget* w = qt::Widget(this);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, qt::Color(color_));
  w->setPalette(p);
}

void Control::Set_Cursor(Cursor_Shape c) {
  cursor_ = c;
  if (c == Cursor_Shape::Default)
    qt::Widget(this)->unsetCursor();
  else
    qt::Widget(this)->setCursor(qt::Cursor(c));
}

void Control::Set_Hint(const std::string& hint) {
  hint_ = hint;
  qt::Widget(this)->setToolTip(show_hint_ ? qt::Str(hint_) : QString());
}

void Control::Set_Show_Hint(bool v) {
  show_hint_ = v;
  Set_Hint(hint_);
}

void Control::Set_Focus() { qt::Widget(this)->setFocus(Qt::OtherFocusReason); }
bool Control::Focused() const { return qt::Widget(this)->hasFocus(); }
bool Control::Can_Focus() const {
  const QWidget* w = qt::Widget(this);
  return w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus;
}

void Control::Bring_To_Front() { qt::Widget(this)->raise(); }
void Control::Send_To_Back() { qt::Widget(this)->lower(); }

void Control::Invalidate() { qt::Widget(this)->update(); }
void Control::Repaint() { internal::Repaint_With_Pending_Inside(*this); }

// Publishing a name again replaces the earlier setter, so a descendant can override a common
// property. Unlike Find, the lookup is case-sensitive.
void Control::Publish(const std::string& property, Setter setter) { properties_[property] = std::move(setter); }
void Control::Publish_Event(const std::string& event, Event_Ref ref) { events_[event] = ref; }

bool Control::Set_Property(const std::string& name, const Value& v) {
  auto it = properties_.find(name);
  if (it == properties_.end()) return false;
  it->second(v);
  return true;
}

bool Control::Has_Property(const std::string& name) const { return properties_.count(name) != 0; }
bool Control::Has_Event(const std::string& event) const { return events_.count(event) != 0; }

std::string Control::Bind_Event(const std::string& event, const Event_Handler& handler) {
  auto it = events_.find(event);
  if (it == events_.end()) return "unknown event " + event;
  // The variant index tells the handler's type, so a mismatch is reported here instead of std::get
  // throwing below. The table holds pointers to the handler variables, which must therefore
  // outlive any binding.
  if (it->second.index() != handler.index()) return "the handler does not fit the event " + event;
  std::visit(
      [&handler](auto* member) {
        using F = std::remove_pointer_t<decltype(member)>;
        *member = std::get<F>(handler);
      },
      it->second);
  return {};
}

bool Control::Save_Screenshot(const std::string& path) const {
  return qt::Widget(this)->grab().save(qt::Str(path), "PNG");
}

}  // namespace gui
