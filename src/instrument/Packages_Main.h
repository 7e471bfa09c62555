#pragma once
// The simulation start window: without an instrument the user picks the
// model the simulation imitates (RynC, RynD or RynE: the models the release
// in force offers, Release.h) and goes on, or ends the program. The choice
// is kept in the configuration file.
//   TMain_Packages_Scr scr;            // built from Main_Packages_Scr.json
//   if (scr.Show_Modal() == gui::mrCancel) ...end the program...;
//   Q.Ryn_Model = Q.Ryn_Model_Simul;
#include <cstddef>
#include <cstdint>

#include "platform/gui/Form.h"

class TNv_Button_V1;

namespace Packages_Main {

// The window's copy of the configuration record's field of the same name.
#pragma pack(push, 1)
struct TSimul_Packages {
  uint8_t RYN;           // simulated model: 0 RynC, 1 RynD, 2 RynE
  uint8_t Reserved[17];  // carried unchanged
};
#pragma pack(pop)
static_assert(sizeof(TSimul_Packages) == 18);
static_assert(offsetof(TSimul_Packages, RYN) == 0);

extern TSimul_Packages Simul_Packages;

}  // namespace Packages_Main

class TMain_Packages_Scr : public gui::Form {
 public:
  TMain_Packages_Scr();

  // Reads the configuration file (writing the defaults first when there is
  // none) and marks the saved model; ends the window with mrCancel when the
  // file cannot be created.
  void FormShow(gui::Control* Sender);
  void Btn_Simul_RynCChange_State(gui::Control* Sender);
  void Btn_Simul_RynDChange_State(gui::Control* Sender);
  void Btn_Simul_RynEChange_State(gui::Control* Sender);
  // Ryn_Model_Simul from the choice, the choice saved, mrOk; a file that
  // cannot be written is told (its name and the system's reason) and the
  // choice holds for this run only.
  void Btn_ContinueChange_State(gui::Control* Sender);
  // mrCancel; nothing is saved.
  void Btn_ExitChange_State(gui::Control* Sender);

  // Marks the chosen model's button.
  void Update_Affi();
  // Writes the choice into the configuration record and rewrites the file.
  void Save_Simul_Choice();

 private:
  void Choose(uint8_t Ryn);
  TNv_Button_V1* Btn_Simul_RynC;
  TNv_Button_V1* Btn_Simul_RynD;
  TNv_Button_V1* Btn_Simul_RynE;
};
