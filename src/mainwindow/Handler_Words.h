#pragma once
// What the main window's handlers do with the button that sent them.
#include <cstdint>

#include "engine/Commands.h"
#include "engine/Quor_Data.h"
#include "widgets/Nv_Button_V1.h"

namespace Handler_Words {

// A command button goes back to Off once its press is taken.
inline void Button_Off(gui::Control* Sender) {
  if (auto* b = dynamic_cast<TNv_Button_V1*>(Sender)) b->SetStatus(Btn_Off);
}

// The sender is a button now On (a toggle just switched on).
inline bool Button_On(const gui::Control* Sender) {
  const auto* b = dynamic_cast<const TNv_Button_V1*>(Sender);
  return b != nullptr && b->Status() == Btn_On;
}

// Posts a command unless a quit is pending: a quit is never overwritten.
inline void Post(int32_t Code) {
  if (!Is_Quit_Command(Q.Execution_Code)) Q.Execution_Code = Code;
}

// A command button: back to Off, then its command.
inline void Post_Command(gui::Control* Sender, int32_t Code) {
  Button_Off(Sender);
  Post(Code);
}

}  // namespace Handler_Words
