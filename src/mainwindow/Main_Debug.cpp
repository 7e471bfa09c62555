/*
 * Registers the window's handlers, loads its description and holds the single mirror record.
 */
#include "mainwindow/Main_Debug.h"

TMain_Debug::TMain_Debug() : gui::Form(nullptr) {
  Register_PLD_Handlers();
  Register_Test_Handlers();
  Load_Description("Main_Debug");
}

TMain_Debug_Mirror& Main_Debug_Mirror() {
  static TMain_Debug_Mirror Mirror;
  return Mirror;
}
