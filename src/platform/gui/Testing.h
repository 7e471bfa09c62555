#pragma once
// Hooks for the tests only; the program never includes this header, and its
// definitions sit in an object file of their own, so they never reach the
// program's link.
//   gui::testing::Message_Box_Shown();   // "" when no message box is up
#include <string>

namespace gui::testing {

// Tests that answer the real message box as a user does: the text of the box
// up now (the innermost), or "" when none is; and its end as if its window
// were closed, for a test whose answer never reached it.
std::string Message_Box_Shown();
void Close_Message_Box_Shown();

}  // namespace gui::testing
