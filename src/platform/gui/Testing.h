#pragma once
// Hooks for the tests only; the program never includes this header, and its
// definitions sit in an object file of their own, so they never reach the
// program's link.
//   gui::testing::Message_Box_Shown();   // "" when no message box is up
#include <string>

#include "platform/gui/Types.h"

namespace gui::testing {

// Tests that answer the real message box as a user does: the text of the box
// up now (the innermost), or "" when none is; and its end as if its window
// were closed, for a test whose answer never reached it.
std::string Message_Box_Shown();
void Close_Message_Box_Shown();

// The mouse as the window system reports it, at a screen point: a press or
// a release of Button, and a move that carries the buttons pressed through
// here and not yet released. The window system reports the program's own
// pointer moves so too (where it moves the real pointer): with the buttons
// held at the device, none that the program's input injector pressed.
void System_Press(Point At, Mouse_Button Button);
void System_Move(Point At);
void System_Release(Point At, Mouse_Button Button);

}  // namespace gui::testing
