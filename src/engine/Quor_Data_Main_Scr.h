#pragma once
// State of the main window's frame, its menu bar and the comparison screen.
#include <cstdint>
#include <string>

#include "platform/os/Arr.h"

// The menu bar: the open menu and the component names of its buttons
// (entries 1-11 are filled at start-up, the others stay empty).
struct TFlg_Menu {
  int32_t NoMenu;  // number of the open menu, 0 = none
  os::Arr<std::string, 1, 20> Btn_Name;
  bool operator==(const TFlg_Menu&) const = default;
};

struct TQuor_Data_Main_Scr {
  int32_t Main_Border;  // side border of the main window: (Width - ClientWidth) div 2
  int32_t Client_Top;   // top edge to client area: Height - ClientHeight - Main_Border
  TFlg_Menu Flg_Menu;
  int32_t CompPro_Mode;   // bit 0: the comparison screen is open
  bool SpaceBar_Pressed;  // the tour waits for the space bar

  bool operator==(const TQuor_Data_Main_Scr&) const = default;
};
