#pragma once
// Inside the gui layer only: state the application's event filter shares
// with the pointer and the injector.
#include <QElapsedTimer>
#include <QtGlobal>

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

}  // namespace gui::internal
