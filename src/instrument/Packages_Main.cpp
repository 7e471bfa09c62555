#include "instrument/Packages_Main.h"

#include <cstring>
#include <stdexcept>

#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "engine/Release.h"
#include "engine/Ryn_Init.h"
#include "platform/os/Exceptions.h"
#include "widgets/Nv_Button_V1.h"

namespace Packages_Main {

TSimul_Packages Simul_Packages;

static_assert(sizeof(TSimul_Packages) == sizeof(TQuor_Cfg::Simul_Packages));

}  // namespace Packages_Main

namespace {

using Packages_Main::Simul_Packages;

// The model of each RYN value, in the order of the buttons.
constexpr int32_t Simulated_Models[] = {Model_RynC, Model_RynD, Model_RynE};
constexpr uint8_t Nb_Simulated_Models = 3;

TNv_Button_V1* Button(gui::Form& form, const char* name) {
  auto* b = form.Find_As<TNv_Button_V1>(name);
  if (b == nullptr) throw std::logic_error(std::string("Main_Packages_Scr: ") + name + " missing");
  return b;
}

// Whether the release in force offers the model of a RYN value.
bool Offered(uint8_t Ryn) { return Ryn < Nb_Simulated_Models && Release().Offers_Model(Simulated_Models[Ryn]); }

void Set_Off(gui::Control* sender) {
  if (auto* b = dynamic_cast<TNv_Button_V1*>(sender)) b->SetStatus(Btn_Off);
}

}  // namespace

TMain_Packages_Scr::TMain_Packages_Scr() : gui::Form(nullptr) {
  Register_Handler("FormShow", &TMain_Packages_Scr::FormShow);
  Register_Handler("Btn_Simul_RynCChange_State", &TMain_Packages_Scr::Btn_Simul_RynCChange_State);
  Register_Handler("Btn_Simul_RynDChange_State", &TMain_Packages_Scr::Btn_Simul_RynDChange_State);
  Register_Handler("Btn_Simul_RynEChange_State", &TMain_Packages_Scr::Btn_Simul_RynEChange_State);
  Register_Handler("Btn_ContinueChange_State", &TMain_Packages_Scr::Btn_ContinueChange_State);
  Register_Handler("Btn_ExitChange_State", &TMain_Packages_Scr::Btn_ExitChange_State);
  Load_Description("Main_Packages_Scr");
  Btn_Simul_RynC = Button(*this, "Btn_Simul_RynC");
  Btn_Simul_RynD = Button(*this, "Btn_Simul_RynD");
  Btn_Simul_RynE = Button(*this, "Btn_Simul_RynE");
  Center_On_Screen();
}

void TMain_Packages_Scr::FormShow(gui::Control*) {
  // Only the models of the release in force are offered.
  TNv_Button_V1* const buttons[] = {Btn_Simul_RynC, Btn_Simul_RynD, Btn_Simul_RynE};
  for (uint8_t i = 0; i < Nb_Simulated_Models; ++i) buttons[i]->Set_Visible(Offered(i));
  Q.File_Name = Ryn_Init::Cfg_File_Path();
  // The defaults just written are read back once; a file that still cannot
  // be read then is one that cannot be created.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const Ryn_Init::TCfg_File_State state = Ryn_Init::Read_Cfg_File(Q.File_Name, Q.Quor_Cfg);
    if (state == Ryn_Init::TCfg_File_State::Read) {
      std::memcpy(&Simul_Packages, Q.Quor_Cfg.Simul_Packages, sizeof Simul_Packages);
      // A model the release does not offer is taken as its first one.
      if (!Offered(Simul_Packages.RYN))
        for (uint8_t i = 0; i < Nb_Simulated_Models; ++i)
          if (Offered(i)) {
            Simul_Packages.RYN = i;
            break;
          }
      Update_Affi();
      return;
    }
    if (attempt > 0) break;
    // Only a new file lets the program start again.
    if (state == Ryn_Init::TCfg_File_State::Damaged) Ryn_Init::Tell_Cfg_File_Replaced(state, Q.Quor_Cfg.Quor_Version);
    if (Ryn_Init::Create_Default_Cfg_File() != 0) break;
  }
  Info::Show_Info("Fatal error", "Can not create the configuration file", "", "", "Continue");
  Set_Modal_Result(gui::mrCancel);
}

void TMain_Packages_Scr::Choose(uint8_t Ryn) {
  if (Offered(Ryn)) Simul_Packages.RYN = Ryn;
  Update_Affi();
}

void TMain_Packages_Scr::Btn_Simul_RynCChange_State(gui::Control*) { Choose(0); }
void TMain_Packages_Scr::Btn_Simul_RynDChange_State(gui::Control*) { Choose(1); }
void TMain_Packages_Scr::Btn_Simul_RynEChange_State(gui::Control*) { Choose(2); }

void TMain_Packages_Scr::Update_Affi() {
  if (Simul_Packages.RYN >= Nb_Simulated_Models) return;
  TNv_Button_V1* const buttons[] = {Btn_Simul_RynC, Btn_Simul_RynD, Btn_Simul_RynE};
  for (uint8_t i = 0; i < Nb_Simulated_Models; ++i) buttons[i]->SetStatus(i == Simul_Packages.RYN ? Btn_On : Btn_Off);
}

void TMain_Packages_Scr::Btn_ContinueChange_State(gui::Control* Sender) {
  Set_Off(Sender);
  if (Simul_Packages.RYN < Nb_Simulated_Models) Q.Ryn_Model_Simul = Simulated_Models[Simul_Packages.RYN];
  try {
    Save_Simul_Choice();
  } catch (const EIn_Out_Error& e) {
    // The file is left as it was. Measuring needs no writable configuration:
    // the settings were read from it, and recordings go to the data folders.
    // The choice holds for this run; the file and the system's reason tell
    // the user what to change for the next one.
    Info::Err_Log(Err_Cfg_File_Create, std::string("In Save_Simul_Choice: ") + e.what());
    Info::Show_Info("WARNING", "Can not write the configuration file " + Q.File_Name,
                    e.Reason() + ": the instrument chosen is not kept for the next start", "", "Continue");
  }
  Set_Modal_Result(gui::mrOk);
}

void TMain_Packages_Scr::Btn_ExitChange_State(gui::Control* Sender) {
  Set_Off(Sender);
  Set_Modal_Result(gui::mrCancel);
}

void TMain_Packages_Scr::Save_Simul_Choice() {
  Q.Quor_Cfg.Simul_Packages[0] = Simul_Packages.RYN;
  Ryn_Init::Write_Cfg_File(Q.File_Name, Q.Quor_Cfg);
}
