#include "engine/Run_Applic_Main.h"

#include <exception>

#include "engine/Data_File_Services.h"
#include "engine/Error_Codes.h"
#include "engine/Execute.h"
#include "engine/Info.h"
#include "engine/Instrument_Link.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Run_Applic.h"
#include "engine/Ryn_Init.h"
#include "engine/Ryn_Init_Restart.h"
#include "platform/os/Exceptions.h"
#include "widgets/Nv_MathCompo.h"
#include "widgets/Nv_Timer.h"

namespace Run_Applic {

namespace {

constexpr int32_t Recovery_Attempts = 3;

TMain_Window_Services& W() { return Main_Window_Services(); }

void Message(const std::string& Title, const std::string& Line1, const std::string& Line2,
             const std::string& Button = "Continue") {
  Info::Show_Info(Title, Line1, Line2, "", Button);
}

std::string Contact_Line() { return std::string("by email at ") + Contact_Address; }

// ---- Start-up

void Create_Run_Time_Objects() {
  for (TNv_Timer_V2** t : {&Q.USB_Timer, &Q.Profile_Timer, &Q.Waiting_Timer, &Q.Demo_Timer})
    if (*t == nullptr) *t = new TNv_Timer_V2();
  if (Q.Computed_Sound_Speed_Stat == nullptr) Q.Computed_Sound_Speed_Stat = new TNv_StatValue_V1();
}

// The connection result, the messages of its failures shown; Close_Now when
// the program cannot go on.
constexpr int32_t Close_Now = -1000;

int32_t Connect() {
  try {
    const int32_t r = Ryn_Init::Fixe_Simul_And_Ini_USB();
    if (r == Err_SX_Version) {
      W().Show_Main_Window(true);
      Message("Fatal error", "Incompatible software on processing board", "Quor will continue in simulation mode");
      W().Show_Main_Window(false);
    }
    return r;
  } catch (const EUSB_Driver_Error&) {
  } catch (const EUSB_TimeOut_Error&) {
  } catch (const std::exception& e) {
    Info::Err_Log(Err_Start_Up_Exception, std::string("In GoInitialize: ") + e.what());
    W().Show_Main_Window(true);
    Message("Fatal error", "QUOR can not be executed...", "Quor will be closed");
    return Close_Now;
  }
  W().Show_Main_Window(true);
  Message("Fatal error", "The USB port can't be initialized", "Quor will continue in simulation mode");
  Ryn_Init::Set_Simulation();
  return 0;
}

// The fatal results of Initialize_General: the message, then the end.
TRun_End Fatal_Start(const std::string& Line1) {
  Message("Fatal error", Line1, "", "Exit");
  Ryn_Init::End_And_Close(0);
  return TRun_End::Close;
}

// ---- Main loop

enum class TStep { Reprogram, Acquire, Dispatch };

// The reopen of the USB device after a driver error; true when it worked.
bool Reopen(const char* Failure_Line) {
  try {
    Instrument_Link().USB_Close_And_Reopen();
    return true;
  } catch (const std::exception&) {
    Info::Err_Log(0, Failure_Line);
    return false;
  }
}

// A driver error while reprogramming. Consecutive recoveries of the
// reprogramming share the attempts, so a board that fails every
// reprogramming while reopening well cannot keep the loop turning.
TStep Reprogramming_Recovery(int32_t& Attempts) {
  while (Attempts < Recovery_Attempts) {
    ++Attempts;
    if (Reopen("USB_Close_and_ReOpen failed in GoMesure line 1799")) {
      Q.Execution_Code = Cmd_None;
      Info::Err_Log(0, "Successfull USB re-initialisation in GoMesure line 1797");
      return TStep::Reprogram;
    }
  }
  Message("Lost of USB connection", "QUOR will be closed", "");
  Info::Err_Log(0, "USB_Close_and_ReOpen failed in GoMesure line 1805");
  Q.Execution_Code = Cmd_Quit;
  return TStep::Dispatch;
}

TStep Reprogram(int32_t& Attempts) {
  try {
    Ryn_Init::Update_And_Restart();
    Attempts = 0;
    return TStep::Acquire;
  } catch (const EUSB_Driver_Error&) {
    Q.Initialize_In_Progress = false;
    return Reprogramming_Recovery(Attempts);
  } catch (const EUSB_TimeOut_Error&) {
    Message("Quor need to be closed due to a time out read", "Please contact Norvane", Contact_Line());
    Info::Err_Log(0, "USB_Close_and_ReOpen failed in GoMesure line 1777");
  } catch (const QUOR_Memory_Error&) {
    Message("Internal memory error", "The application will terminate", "");
  } catch (const std::exception& e) {
    Message("Unknown error in QUOR during update", "Please contact Norvane", Contact_Line());
    Info::Err_Log(0, std::string("USB_Close_and_ReOpen failed in GoMesure line 1784: ") + e.what());
  }
  // Nothing acquires on a half-programmed set-up: the quit goes to the
  // dispatcher at once.
  Q.Execution_Code = Cmd_Quit;
  return TStep::Dispatch;
}

// Reopenings during acquisition with no profile acquired since the one
// before count together: a device that reopens well but fails at once again
// would otherwise keep the loop recovering for ever.
struct TAcquisition_Recoveries {
  int32_t Count = 0;
  int64_t Profiles_Acquired = -1;
};

// A driver error during acquisition: each attempt announced; success goes on
// in a new block (Cmd_Recorder_Pause with the recovery bit), failure saves
// everything (Cmd_Emergency_Quit), as does the third recovery in a row
// without a profile acquired in between.
void Acquisition_Recovery(TAcquisition_Recoveries& Recoveries) {
  if (Q.Profiles_Acquired != Recoveries.Profiles_Acquired) Recoveries.Count = 0;
  Recoveries.Profiles_Acquired = Q.Profiles_Acquired;
  for (int32_t attempt = 1; attempt <= Recovery_Attempts && Recoveries.Count < Recovery_Attempts - 1; ++attempt) {
    // With the quit command pending the panel stays up without waiting; the
    // quit borrowed for that is given back, one the user posted before or
    // while the message was up stays.
    Q.Execution_Code.Borrow_Quit();
    Info::Show_Info("USB error detected", "QUOR will try to recover from USB error", "", "", "");
    Q.Show_Info_In_Progress = false;
    Q.Execution_Code.Give_Back_Quit();
    if (Reopen("USB_Close_and_ReOpen failed in GoMesure line 1847")) {
      ++Recoveries.Count;
      Q.Execution_Code = Cmd_Recorder_Pause;
      Q.USB_Recovery_Flag |= 1;
      Info::Err_Log(0, "Successfull USB re-initialisation in GoMesure line 1845");
      Message("Recovery from error successfull", "The current block will be closed", "and a new block will be created");
      return;
    }
  }
  Q.Execution_Code = Cmd_None;
  Message("Lost of USB connection", "All data will be saved in a file",
          "named " + Data_File_Services().Emergency_File_Name());
  Q.Execution_Code = Cmd_Emergency_Quit;
}

// Runs a step that talks to the instrument while profiles are in memory
// (the profile loop, the dispatcher's USB commands) under the acquisition's
// guard. Other exceptions than the USB ones are the step's own.
template <class F>
void Acquisition_Guard(F&& Step, bool Guard_All, TAcquisition_Recoveries& Recoveries) {
  try {
    Step();
    return;
  } catch (const EUSB_Driver_Error&) {
    Q.Inside_Run_Acquisition = false;
    Acquisition_Recovery(Recoveries);
    return;
  } catch (const EUSB_TimeOut_Error&) {
    Q.Inside_Run_Acquisition = false;
    Message("USB Fatal time out error...", "All data will be saved in a file",
            "named " + Data_File_Services().Emergency_File_Name());
    Info::Err_Log(0, "USB_Close_and_ReOpen failed in GoMesure line 1824");
  } catch (const std::exception& e) {
    if (!Guard_All) throw;
    Q.Inside_Run_Acquisition = false;
    Message("Fatal error...", "All data will be saved in a file",
            "named " + Data_File_Services().Emergency_File_Name());
    Info::Err_Log(0, std::string("USB_Close_and_ReOpen failed in GoMesure line 1830: ") + e.what());
  }
  Q.Execution_Code = Cmd_Emergency_Quit;
}

}  // namespace

TRun_End GoInitialize() {
  Create_Run_Time_Objects();
  W().Show_Main_Window(false);

  const bool quit_pending = Is_Quit_Command(Q.Execution_Code);
  const int32_t connection = Connect();
  if (connection == Close_Now) return TRun_End::Close;
  // The program was closed while the instrument choice was open: it ends
  // there, without asking for a simulated model.
  if (connection == 0 && !quit_pending && Is_Quit_Command(Q.Execution_Code)) return TRun_End::Close;
  if (connection == 0 && Q.Simul) {
    if (Instrument_Link().Show_Simulation_Start_Window() == 2) return TRun_End::Close;
    Q.Ryn_Model = Q.Ryn_Model_Simul;
  }
  W().Show_Main_Window(true);
  W().Set_Help_File(Q.Quor_Dir + (Q.Ryn_Model >= Model_RynE ? "quor_5400.chm" : "quor_5300.chm"));

  int32_t r = 0;
  try {
    r = Ryn_Init::Initialize_General();
  } catch (const std::exception& e) {
    Message("Fatal error", "QUOR can not be executed...", "Quor will be closed");
    Info::Err_Log(Err_Start_Up_Exception, std::string("in TMain_Scr.GoInitialize at line 1657: ") + e.what());
    Ryn_Init::End_And_Close(0);
    return TRun_End::Close;
  }
  switch (r) {
    case 0:
      return TRun_End::Measure;
    case Err_Hardware_Not_Compatible:
      return Fatal_Start("The hardware is not compatible with this version");
    case Err_Cfg_File_Create:
      return Fatal_Start("The configuration file can not be created");
    default:
      return Fatal_Start("Can not find a necessary file");
  }
}

TRun_End GoMesure() {
  Q.Execution_Code = Cmd_None;
  TStep step = TStep::Reprogram;
  int32_t reprogramming_attempts = 0;
  TAcquisition_Recoveries recoveries;
  for (;;) {
    switch (step) {
      case TStep::Reprogram:
        step = Reprogram(reprogramming_attempts);
        break;
      case TStep::Acquire:
        Acquisition_Guard([] { Run_Acquisition(); }, true, recoveries);
        step = TStep::Dispatch;
        break;
      case TStep::Dispatch: {
        int32_t r = 0;
        bool dispatched = false;
        Acquisition_Guard(
            [&] {
              r = Execute::Execute_Function();
              dispatched = true;
            },
            false, recoveries);
        // A USB failure inside a command left the next command posted.
        if (!dispatched) break;
        switch (r) {
          case Exec_Close_Program:
            Ryn_Init::End_And_Close(0);
            return TRun_End::Close;
          case Exec_Leave_Loop:
            Q.Execution_Code = Cmd_None;
            return TRun_End::Stop;
          case Exec_Resume:
            Q.Execution_Code = Cmd_None;
            step = TStep::Acquire;
            break;
          case Exec_Reprogram:
            Q.Execution_Code = Cmd_None;
            step = TStep::Reprogram;
            break;
          default:
            return TRun_End::Stop;
        }
        break;
      }
    }
  }
}

}  // namespace Run_Applic
