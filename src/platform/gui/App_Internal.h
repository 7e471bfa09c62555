#pragma once
// Inside the gui layer only: state the application's event filter shares
// with the pointer and the injector.
#include <QElapsedTimer>
#include <QtGlobal>

#include "platform/gui/Types.h"

namespace gui {
class Control;
}

namespace gui::internal {

// Timestamp of the last press the application saw, and the time since.
struct Press_Clock {
  quint64 timestamp = 0;
  QElapsedTimer since;
};
Press_Clock& Last_Press();

// The pointer's clip handling of one mouse event (global position):
// true when the event must be swallowed.
bool Pointer_Filter(int type, int x, int y, int button);

// A pointer move to p (screen) delivered to the window under it, as the
// platform would deliver a real one.
void Deliver_Move(Point p);
// Tests: the platform refuses to move the real pointer (as under Wayland).
bool Real_Moves_Refused();

// The owner-drawn controls waiting for their display frame go to the screen:
// those whose frame is over, or all of them (before the program waits).
void Flush_Screen_Updates(bool All);

// Root repainted at once with the owner-drawn controls inside it whose
// paint is pending (Root's own paint is the caller's).
void Repaint_With_Pending_Inside(const Control& Root);

// The widget of the innermost form running its modal loop (Form::Show_Modal),
// or nil.
class QWidget* Modal_Widget();

// The window that holds the user's input, or nil when every window takes it:
// a window the toolkit runs modally (a message box, a chooser) while one is
// up, since it runs a loop of its own inside whatever opened it and so ends
// first; otherwise the innermost modal form.
class QWidget* Input_Holder();

}  // namespace gui::internal
