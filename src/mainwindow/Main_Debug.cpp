#include "mainwindow/Main_Debug.h"

TMain_Debug::TMain_Debug() : gui::Form(nullptr) {
  Set_Caption("Maintenance");
  Set_Client_Size(800, 600);
}

TMain_Debug_Mirror& Main_Debug_Mirror() {
  static TMain_Debug_Mirror Mirror;
  return Mirror;
}
