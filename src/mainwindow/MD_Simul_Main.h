#pragma once
// The 2D/3D simulation window. Until the flow simulator comes, the program
// creates it as an empty hidden window, so that the windows are created in
// their order and the dispatcher has a window to show.
#include "platform/gui/Form.h"

class TMain_MD_Simul_Scr : public gui::Form {
 public:
  TMain_MD_Simul_Scr();
};
