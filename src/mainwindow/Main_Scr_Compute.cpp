// The Compute menu's handlers: what is measured and the parameters of spectra,
// histograms, time traces and flow rate.
#include <algorithm>
#include <cstdint>

#include "datafiles/Disk_Read.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Affi_Ryn_Refresh.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

void TMain_Scr::Register_Compute_Handlers() {
  Register_Handler("Btn_Compute_ProfileChange_State", &TMain_Scr::Btn_Compute_ProfileChange_State);
  Register_Handler("Btn_Compute_EchoChange_State", &TMain_Scr::Btn_Compute_EchoChange_State);
  Register_Handler("Btn_Compute_EnergyChange_State", &TMain_Scr::Btn_Compute_EnergyChange_State);
  Register_Handler("Btn_Compute_Profile_And_EchoChange_State", &TMain_Scr::Btn_Compute_Profile_And_EchoChange_State);
  Register_Handler("Btn_Compute_Profile_And_EnergyChange_State",
                   &TMain_Scr::Btn_Compute_Profile_And_EnergyChange_State);
  Register_Handler("Btn_Compute_Profile_And_Gate_FFTChange_State",
                   &TMain_Scr::Btn_Compute_Profile_And_Gate_FFTChange_State);
  Register_Handler("Btn_Compute_Profile_And_VtChange_State", &TMain_Scr::Btn_Compute_Profile_And_VtChange_State);
  Register_Handler("Btn_Compute_Profile_And_FlowChange_State", &TMain_Scr::Btn_Compute_Profile_And_FlowChange_State);
  Register_Handler("Btn_Compute_Profile_HistoChange_State", &TMain_Scr::Btn_Compute_Profile_HistoChange_State);
  Register_Handler("Btn_Compute_Echo_HistoChange_State", &TMain_Scr::Btn_Compute_Echo_HistoChange_State);
  Register_Handler("Btn_Compute_Energy_HistoChange_State", &TMain_Scr::Btn_Compute_Energy_HistoChange_State);
  Register_Handler("Btn_Compute_Profile_And_Time_SpaceChange_State",
                   &TMain_Scr::Btn_Compute_Profile_And_Time_SpaceChange_State);
  Register_Handler("Btn_Compute_Md_FreqChange_State", &TMain_Scr::Btn_Compute_Md_FreqChange_State);
  Register_Handler("Btn_Compute_Md_EchoChange_State", &TMain_Scr::Btn_Compute_Md_EchoChange_State);
  Register_Handler("Btn_Compute_Md_Velocity_CompChange_State", &TMain_Scr::Btn_Compute_Md_Velocity_CompChange_State);
  Register_Handler("Btn_Compute_Md_Velocity_ModChange_State", &TMain_Scr::Btn_Compute_Md_Velocity_ModChange_State);
  Register_Handler("Combo_Nbp_FFTChange", &TMain_Scr::Combo_Nbp_FFTChange);
  Register_Handler("Btn_FFT_WindowChange_State", &TMain_Scr::Btn_FFT_WindowChange_State);
  Register_Handler("Btn_Histo_Nb_ClassesNewValue", &TMain_Scr::Btn_Histo_Nb_ClassesNewValue);
  Register_Handler("Btn_Ft_Time_ScaleNewValue", &TMain_Scr::Btn_Ft_Time_ScaleNewValue);
  Register_Handler("Btn_Flow_ScaleNewValue", &TMain_Scr::Btn_Flow_ScaleNewValue);
  Register_Handler("Btn_Flow_Unit_ml_minChange_State", &TMain_Scr::Btn_Flow_Unit_ml_minChange_State);
  Register_Handler("Btn_Flow_Unit_l_minChange_State", &TMain_Scr::Btn_Flow_Unit_l_minChange_State);
  Register_Handler("Btn_Flow_Unit_dl_sChange_State", &TMain_Scr::Btn_Flow_Unit_dl_sChange_State);
  Register_Handler("Btn_Flow_Rate_MirrorChange_State", &TMain_Scr::Btn_Flow_Rate_MirrorChange_State);
}

namespace {

using Handler_Words::Post;

constexpr int Flow_Unit_Bit = 0;
constexpr int Flow_Unit_Width = 4;
constexpr int Flow_Mirror_Bit = 4;
constexpr int Aliasing_Correction_Bit = 0;
// Scale_Angle of a velocity scale factor 1.
constexpr int32_t Unit_Scale_Angle = 3141;

// A choice closes the menu whatever the pointer's place, as the other menus'
// choices do: the new display is what the user looks at next.
void Close_Compute_Menu() { Panels::Close_Current_Menu(); }

// Most choices: the cursors belong to the mode left, so they go.
void Standard_Choice(gui::Control* Sender, int32_t Measured_Data) {
  Handler_Words::Button_Off(Sender);
  Q.Measured_Data = Measured_Data;
  Affi_Ryn::Remove_All_Cursors();
  Close_Compute_Menu();
  Post(Cmd_Restart);
}

// The 2D code, or the 3D one whenever bits 2-3 of Mpx_Mode are not exactly 2D.
int32_t ZUZ_Code(int32_t Code_2D) {
  constexpr uint32_t Two_D = 1;
  return Bit_Words::Get_Field(Q.Mpx_Mode, Bit_Words::Mpx_ZUZ_MD_Bit, 2) == Two_D ? Code_2D : Code_2D + 20;
}

double Value_Of(gui::Control* Sender) {
  const auto* v = dynamic_cast<const TNv_Value_Button_V1*>(Sender);
  return v != nullptr ? v->Value() : 0.0;
}

// A value button's value as an integer within what its global may hold.
int32_t Int_Value_Of(gui::Control* Sender, int32_t Min, int32_t Max) {
  return std::clamp(os::Round<int32_t>(std::clamp(Value_Of(Sender), double(Min), double(Max))), Min, Max);
}

void Set_Flow_Unit(int32_t Unit) {
  Q.Ctrl_Flow_Rate = Bit_Words::Set_Field(Q.Ctrl_Flow_Rate, Flow_Unit_Bit, Flow_Unit_Width, uint32_t(Unit));
  Post(Cmd_Restart);
}

}  // namespace

// ---- Compute menu (1D)

void TMain_Scr::Btn_Compute_ProfileChange_State(gui::Control* Sender) { Standard_Choice(Sender, Meas_Velocity); }
void TMain_Scr::Btn_Compute_EchoChange_State(gui::Control* Sender) { Standard_Choice(Sender, Meas_Echo); }
void TMain_Scr::Btn_Compute_EnergyChange_State(gui::Control* Sender) { Standard_Choice(Sender, Meas_Energy); }
void TMain_Scr::Btn_Compute_Profile_And_EchoChange_State(gui::Control* Sender) {
  Standard_Choice(Sender, Meas_Velocity_Echo);
}
void TMain_Scr::Btn_Compute_Profile_And_EnergyChange_State(gui::Control* Sender) {
  Standard_Choice(Sender, Meas_Velocity_Energy);
}
void TMain_Scr::Btn_Compute_Profile_HistoChange_State(gui::Control* Sender) {
  Standard_Choice(Sender, Meas_Velocity_Histo);
}
void TMain_Scr::Btn_Compute_Echo_HistoChange_State(gui::Control* Sender) { Standard_Choice(Sender, Meas_Echo_Histo); }
void TMain_Scr::Btn_Compute_Energy_HistoChange_State(gui::Control* Sender) {
  Standard_Choice(Sender, Meas_Energy_Histo);
}

// The cursors choose the gates traced: they stay.
void TMain_Scr::Btn_Compute_Profile_And_VtChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  Q.Measured_Data = Meas_Velocity_Time;
  Close_Compute_Menu();
  Post(Cmd_Restart);
}
void TMain_Scr::Btn_Compute_Profile_And_Time_SpaceChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  Q.Measured_Data = Meas_Space_Time;
  Close_Compute_Menu();
  Post(Cmd_Restart);
}

// The spectrum of one gate: its emissions are the FFT's points, the velocity
// scale is the plain one, and cursor 1 chooses the gate.
void TMain_Scr::Btn_Compute_Profile_And_Gate_FFTChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  if (Q.Assisted_Mode) {
    Info::Show_Info("Warning", "Assisted mode will be disabled", "and some parameters may change", "", "Continue");
    Q.Assisted_Mode = false;
  }
  if (Bit_Words::Test_Bit(Q.Aliasing_Ctrl_1, Aliasing_Correction_Bit)) {
    Info::Show_Info("Warning", "The auto correction of the aliasing", "will be disabled", "", "Continue");
    Q.Aliasing_Ctrl_1 = Bit_Words::Clear_Bit(Q.Aliasing_Ctrl_1, Aliasing_Correction_Bit);
  }
  Q.Nprf = Q.Nb_Tir_FFT;
  Q.Scale_Angle = Unit_Scale_Angle;
  Q.User_Velocity = os::Round<int32_t>(Q.Coded_Value_To_Velocity * 12800.0);
  Q.Measured_Data = Meas_Velocity_Spectrum;
  Affi_Ryn::Remove_All_Cursors();

  if (auto* b = Find_As<TNv_Button_V1>("Btn_Show_Cursors"); b != nullptr && b->Status() == Btn_Off) {
    b->SetStatus(Btn_On);
    // The cursor added below must be seen: the cursors' refresh would turn
    // the button Off again while Show_Cursors is false.
    Q.Show_Cursors = true;
    Btn_Show_CursorsChange_State(b);
  }
  if (Q.Cursor_On_Gate[1] > Q.Nb_Gates) Q.Cursor_On_Gate[1] = Q.Nb_Gates / 2;
  if (Q.Quor_Nb_Cursors == 0) Affi_Ryn::Add_Cursor(1, Q.Cursor_On_Gate[1]);
  Close_Compute_Menu();
  Post(Cmd_Restart);
}

// The flow rate integrates the velocities across the pipe, which needs the
// Doppler angle. In replay the recording in memory gets the flow rate of
// each profile.
void TMain_Scr::Btn_Compute_Profile_And_FlowChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  if (Q.Doppler_Angle == 0) {
    Info::Show_Info("Warning", "The Doppler angle is not defined correctly", "Please set a value different from 0", "",
                    "Continue");
    return;
  }
  const int32_t Before = Q.Measured_Data;
  Q.Measured_Data = Meas_Velocity_Flow_Rate;
  if (Q.Cine_Mode) {
    const int32_t Result = Disk_uti::Reformat_For_Flow_Rate();
    if (Result != 0) {
      // The mode stays: the records carry no flow rate to show.
      Q.Measured_Data = Before;
      Info::Err_Log(Result, "In Btn_Compute_Profile_And_FlowChange_State: the recording was not reformatted");
      Info::Show_Info("Error", "The flow rate cannot be computed", "for this recording", "", "Continue");
      Close_Compute_Menu();
      if (Result == Err_File_Memory) {
        // The memory that held the recording is gone: nothing is left to replay.
        Disk_uti::Cine_Block_Init(0);
        Post(Cmd_Leave_Replay);
      }
      return;
    }
  }
  Close_Compute_Menu();
  Post(Cmd_Restart);
}

// ---- Compute menu (ZUZ 2D/3D)

void TMain_Scr::Btn_Compute_Md_FreqChange_State(gui::Control* Sender) {
  Standard_Choice(Sender, ZUZ_Code(Meas_ZUZ_2D_Frequency));
}
void TMain_Scr::Btn_Compute_Md_EchoChange_State(gui::Control* Sender) {
  Standard_Choice(Sender, ZUZ_Code(Meas_ZUZ_2D_Echo));
}
void TMain_Scr::Btn_Compute_Md_Velocity_CompChange_State(gui::Control* Sender) {
  Standard_Choice(Sender, ZUZ_Code(Meas_ZUZ_2D_Velocity));
}
void TMain_Scr::Btn_Compute_Md_Velocity_ModChange_State(gui::Control* Sender) {
  Standard_Choice(Sender, ZUZ_Code(Meas_ZUZ_2D_Module));
}

// ---- Parameter panels

void TMain_Scr::Combo_Nbp_FFTChange(gui::Control* Sender) {
  constexpr int32_t Points[] = {64, 128, 256, 512};
  if (const auto* c = dynamic_cast<const gui::Combo_Box*>(Sender)) {
    const int i = c->Item_Index();
    if (i >= 0 && i < int(std::size(Points))) Q.Nb_Tir_FFT = Points[i];
  }
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_FFT_WindowChange_State(gui::Control* Sender) {
  Q.Window_Gate_FFT = Handler_Words::Button_On(Sender) ? 1 : 0;
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Histo_Nb_ClassesNewValue(gui::Control* Sender) {
  // The histograms hold at most Histo_Nb_Classes_Max classes.
  Q.Histo_Nb_Classes = Int_Value_Of(Sender, 4, Histo_Nb_Classes_Max);
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Ft_Time_ScaleNewValue(gui::Control* Sender) {
  // Seconds on the button, milliseconds in the global (at least 1).
  Q.FT_Time_Scale = std::clamp(os::Round<int32_t>(std::clamp(Value_Of(Sender), 0.001, 1000.0) * 1000.0), 1, 1000000);
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Flow_ScaleNewValue(gui::Control* Sender) {
  Q.Flow_Scale = Int_Value_Of(Sender, 1, 100000);
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Flow_Unit_ml_minChange_State(gui::Control*) { Set_Flow_Unit(0); }
void TMain_Scr::Btn_Flow_Unit_l_minChange_State(gui::Control*) { Set_Flow_Unit(1); }
void TMain_Scr::Btn_Flow_Unit_dl_sChange_State(gui::Control*) { Set_Flow_Unit(2); }

void TMain_Scr::Btn_Flow_Rate_MirrorChange_State(gui::Control* Sender) {
  Q.Ctrl_Flow_Rate = Bit_Words::Put_Bit(Q.Ctrl_Flow_Rate, Flow_Mirror_Bit, Handler_Words::Button_On(Sender));
  Post(Cmd_Restart);
}
