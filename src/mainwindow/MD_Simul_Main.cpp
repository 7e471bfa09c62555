/*
 * Builds the simulation window with just its caption and client size.
 */
#include "mainwindow/MD_Simul_Main.h"

TMain_MD_Simul_Scr::TMain_MD_Simul_Scr() : gui::Form(nullptr) {
  Set_Caption("ZUZ 2D/3D simulation");
  Set_Client_Size(800, 600);
}
