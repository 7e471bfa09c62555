#pragma once
// The maintenance window. Created at start-up and never shown by the
// program; until the maintenance tools come it is an empty hidden window.
#include "platform/gui/Form.h"

class TMain_Debug : public gui::Form {
 public:
  TMain_Debug();
};
