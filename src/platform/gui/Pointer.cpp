#include "platform/gui/Pointer.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <optional>

#include "platform/gui/App_Internal.h"

namespace gui {

namespace {

struct Pointer_State {
  std::optional<Rect> clip;
  // Where the program put the pointer when the platform could not move the
  // real one (Wayland); forgotten as soon as the real pointer moves.
  std::optional<Point> emulated;
  Qt::MouseButtons swallowed;
  bool refuse_real_moves = false;
};

Pointer_State& State() {
  static Pointer_State s;
  return s;
}

Rect Screen_Rect() {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return {0, 0, 1, 1};
  const QRect g = s->virtualGeometry();
  return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

Point Clamp(Point p, const Rect& r) {
  return {std::clamp(p.X, r.Left, std::max(r.Left, r.Right - 1)), std::clamp(p.Y, r.Top, std::max(r.Top, r.Bottom - 1))};
}

}  // namespace

namespace Pointer {

Rect Clip() { return State().clip ? *State().clip : Screen_Rect(); }
bool Clipped() { return State().clip.has_value(); }
bool Inside_Clip(Point p) { return Clip().Contains(p); }

Point Position() {
  if (State().emulated) return Clamp(*State().emulated, Clip());
  const QPoint q = QCursor::pos();
  return Clamp({q.x(), q.y()}, Clip());
}

void Set_Position(Point p) {
  p = Clamp(p, Clip());
  if (!internal::Real_Moves_Refused()) QCursor::setPos(p.X, p.Y);
  const QPoint q = QCursor::pos();
  if (q.x() == p.X && q.y() == p.Y) {
    State().emulated.reset();
    return;
  }
  const bool moved = !State().emulated || !(*State().emulated == p);
  State().emulated = p;
  // The window under the program's own pointer sees the move as it would
  // see the real pointer's: hover, enter and leave, drags.
  if (moved) internal::Deliver_Move(p);
}

void Refuse_Real_Moves(bool Refuse) { State().refuse_real_moves = Refuse; }

void Set_Clip(const Rect& r) {
  const Rect s = Screen_Rect();
  const Rect c{std::max(r.Left, s.Left), std::max(r.Top, s.Top), std::min(r.Right, s.Right), std::min(r.Bottom, s.Bottom)};
  if (c.Width() <= 0 || c.Height() <= 0) {
    Clear_Clip();
    return;
  }
  const Point before = Position();
  State().clip = c;
  if (!c.Contains(before)) Set_Position(before);  // brought inside
}

void Clear_Clip() { State().clip.reset(); }

}  // namespace Pointer

namespace internal {

bool Real_Moves_Refused() { return State().refuse_real_moves; }

// Real pointer moves outside the clip are brought back; presses outside it
// (and their releases) are swallowed.
bool Pointer_Filter(int type, int x, int y, int button) {
  Pointer_State& s = State();
  const auto b = static_cast<Qt::MouseButton>(button);
  if (type == QEvent::MouseButtonRelease && (s.swallowed & b)) {
    s.swallowed &= ~b;
    return true;
  }
  if (type == QEvent::MouseMove && s.emulated && !(s.emulated->X == x && s.emulated->Y == y)) s.emulated.reset();
  if (!s.clip || s.clip->Contains({x, y})) return false;
  switch (type) {
    case QEvent::MouseMove: {
      const Point p = Clamp({x, y}, *s.clip);
      QCursor::setPos(p.X, p.Y);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      s.swallowed |= b;
      return true;
    default:
      return false;
  }
}

}  // namespace internal
}  // namespace gui
