#pragma once
// Synthetic pointer and keyboard input, delivered inside the program at the
// next message processing, as the user's own input would be.
//   gui::Injector().Left_Down(); gui::Injector().Left_Up();   // at the pointer
//   gui::Injector().Key_Down(110);   // keypad decimal key: the locale separator
//   gui::Injector().Key_Down(13);    // Enter
//   gui::Set_Injector(&recorder);    // tests; nullptr restores the real one
#include <cstdint>

namespace gui {

class Input_Injector {
 public:
  virtual ~Input_Injector() = default;
  // Button events at the current pointer position. A down/up/down/up within
  // the double-click time arrives as a double click.
  virtual void Left_Down() = 0;
  virtual void Left_Up() = 0;
  virtual void Right_Down() = 0;
  virtual void Right_Up() = 0;
  // A key-down of a Windows virtual-key code: digits and upper-case letters
  // by their character code (letters arrive lower-case, as unshifted keys),
  // 32 space, 110 the keypad decimal key, 13 Enter, 8 Backspace, 27 Escape;
  // 16 (Shift) delivers nothing itself and makes the next letter upper-case.
  virtual void Key_Down(std::uint16_t vk) = 0;
};

Input_Injector& Injector();
void Set_Injector(Input_Injector* injector);

}  // namespace gui
