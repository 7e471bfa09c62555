// The menu bar's handlers of the main window.
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"

void TMain_Scr::Register_Menu_Handlers() {
  Register_Handler("Btn_Menu_FileMouseEnter", &TMain_Scr::Btn_Menu_FileMouseEnter);
  Register_Handler("Btn_Menu_PreferencesMouseEnter", &TMain_Scr::Btn_Menu_PreferencesMouseEnter);
  Register_Handler("Btn_Menu_ParametersMouseEnter", &TMain_Scr::Btn_Menu_ParametersMouseEnter);
  Register_Handler("Btn_Menu_ComputeMouseEnter", &TMain_Scr::Btn_Menu_ComputeMouseEnter);
  Register_Handler("Btn_Menu_DisplayMouseEnter", &TMain_Scr::Btn_Menu_DisplayMouseEnter);
  Register_Handler("Btn_Menu_FiltersMouseEnter", &TMain_Scr::Btn_Menu_FiltersMouseEnter);
  Register_Handler("Btn_Menu_CursorsMouseEnter", &TMain_Scr::Btn_Menu_CursorsMouseEnter);
  Register_Handler("Btn_Menu_ToolsMouseEnter", &TMain_Scr::Btn_Menu_ToolsMouseEnter);
  Register_Handler("Btn_Menu_HelpMouseEnter", &TMain_Scr::Btn_Menu_HelpMouseEnter);
  Register_Handler("Btn_Menu_MpxMouseEnter", &TMain_Scr::Btn_Menu_MpxMouseEnter);
  Register_Handler("Btn_Menu_ZUZ_MDMouseEnter", &TMain_Scr::Btn_Menu_ZUZ_MDMouseEnter);
  Register_Handler("Pnl_FileMouseLeave", &TMain_Scr::Pnl_FileMouseLeave);
  Register_Handler("Pnl_PreferencesMouseLeave", &TMain_Scr::Pnl_PreferencesMouseLeave);
  Register_Handler("Pnl_ParametersMouseLeave", &TMain_Scr::Pnl_ParametersMouseLeave);
  Register_Handler("Pnl_ComputeMouseLeave", &TMain_Scr::Pnl_ComputeMouseLeave);
  Register_Handler("Pnl_MD_ComputeMouseLeave", &TMain_Scr::Pnl_MD_ComputeMouseLeave);
  Register_Handler("Pnl_DisplayMouseLeave", &TMain_Scr::Pnl_DisplayMouseLeave);
  Register_Handler("Pnl_FiltersMouseLeave", &TMain_Scr::Pnl_FiltersMouseLeave);
  Register_Handler("Pnl_CursorsMouseLeave", &TMain_Scr::Pnl_CursorsMouseLeave);
  Register_Handler("Pnl_ToolsMouseLeave", &TMain_Scr::Pnl_ToolsMouseLeave);
  Register_Handler("Pnl_HelpMouseLeave", &TMain_Scr::Pnl_HelpMouseLeave);
  Register_Handler("Pnl_MpxMouseLeave", &TMain_Scr::Pnl_MpxMouseLeave);
  Register_Handler("Pnl_ZUZ_MDMouseLeave", &TMain_Scr::Pnl_ZUZ_MDMouseLeave);
}

void TMain_Scr::Btn_Menu_FileMouseEnter(gui::Control*) { Panels::Enter_Menu(1); }
void TMain_Scr::Btn_Menu_PreferencesMouseEnter(gui::Control*) { Panels::Enter_Menu(2); }
void TMain_Scr::Btn_Menu_ParametersMouseEnter(gui::Control*) { Panels::Enter_Menu(3); }
void TMain_Scr::Btn_Menu_ComputeMouseEnter(gui::Control*) { Panels::Enter_Menu(4); }
void TMain_Scr::Btn_Menu_DisplayMouseEnter(gui::Control*) { Panels::Enter_Menu(5); }
void TMain_Scr::Btn_Menu_FiltersMouseEnter(gui::Control*) { Panels::Enter_Menu(6); }
void TMain_Scr::Btn_Menu_CursorsMouseEnter(gui::Control*) { Panels::Enter_Menu(7); }
void TMain_Scr::Btn_Menu_ToolsMouseEnter(gui::Control*) { Panels::Enter_Menu(8); }
void TMain_Scr::Btn_Menu_HelpMouseEnter(gui::Control*) { Panels::Enter_Menu(9); }
void TMain_Scr::Btn_Menu_MpxMouseEnter(gui::Control*) { Panels::Enter_Menu(10); }
void TMain_Scr::Btn_Menu_ZUZ_MDMouseEnter(gui::Control*) { Panels::Enter_Menu(11); }

void TMain_Scr::Pnl_FileMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_PreferencesMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_ParametersMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_ComputeMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_MD_ComputeMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_DisplayMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_FiltersMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_CursorsMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_ToolsMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_HelpMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_MpxMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_ZUZ_MDMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
