#pragma once
// Acquisition parameter globals: what the user sets (or a stored setting
// brings back), the limits they are kept in, and the values derived from them
// by Parameter::Compute_Para; the channel parameter vectors, their TGC bytes,
// the saved settings and the stack of saved states.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/Quor_Cfg.h"
#include "platform/os/Arr.h"

// Saved settings are raw records: two are equal when their bytes are.
inline bool operator==(const TPara_Setting& a, const TPara_Setting& b) {
  return std::memcmp(&a, &b, sizeof(TPara_Setting)) == 0;
}

// Ranges the parameter derivation gives to the main window's parameter
// controls. The engine keeps them so that it never reads a window; the
// control refresh copies them onto the buttons.
struct TPara_Control_Limits {
  double Btn_Depth_Min;
  double Btn_Depth_Max;
  double Btn_Prf_Max;  // also Btn_Prf_2
  // Btn_Resolution_mm, shared by Btn_Resolution_mm_2 and Btn_Resolution_mm_3
  double Btn_Resolution_mm_Increment;
  double Btn_Resolution_mm_Min;
  double Btn_Resolution_mm_Max;
  double Btn_Premier_Canal_mm_1_Min;
  double Btn_Premier_Canal_mm_1_Max;
  double Btn_Premier_Canal_mm_2_Min;
  double Btn_Premier_Canal_mm_2_Max;
  double Btn_Velocity_2_Min;
  double Btn_Velocity_2_Max;
  int32_t Bar_Range_Time_Quality_Cursor1_Color;  // $BBGGRR
  bool operator==(const TPara_Control_Limits&) const = default;
};

struct TQuor_Data_Para {
  // Set by the user or by a stored setting (current channel).
  int32_t Freq_Emi;       // kHz
  int32_t Freq_Emi_Incr;  // kHz
  int32_t Div_Freq_Demod;
  int32_t Prf_Periode_us;
  int32_t Burst_Length;
  int32_t US_Power_Level;
  int32_t Emission_Enable;
  int32_t Indice_First_Gate;
  int32_t Skip_Gate;
  int32_t Nb_Gates;
  int32_t Nprf;
  int32_t Nstb;
  int32_t Scale_Angle;  // mrad
  int32_t Sound_Speed;  // m/s
  int32_t Doppler_Angle;
  bool Assisted_Mode;
  int32_t User_Depth;     // mm
  int32_t User_Velocity;  // 0.01 mm/s
  int32_t Quality;        // 0..1000
  bool Resolution_Auto;
  bool Nb_Gates_Auto;
  bool Force_Prf;
  int32_t No_Flt_ispPAC;
  uint8_t Gain_ispPAC;
  int32_t Freq_AD_Info;
  int32_t Div_Freq_AD;
  int32_t RynE_Mod_Fct1;
  int32_t RynE_Tgc_values;
  int32_t Length_Wall;      // 0.1 mm
  int32_t Length_Couplant;  // 0.1 mm
  int32_t Sound_Speed_wall;
  int32_t Sound_Speed_Couplant;
  int32_t Interog_Periode_ms;
  os::Arr<int32_t, 1, 4> Cursor_On_Gate;
  int32_t Coeff_IIR;
  int32_t Sig_Min;
  int32_t Module_Scale;
  int32_t Velocity_Offset;
  int32_t Tgc_Mode;
  int32_t Tgc_Start;
  int32_t Tgc_End;
  int32_t FFT_Scale_Pmax;
  int32_t Filter_Selected;
  int32_t Moveaver_Used_Profiles;
  bool Zero_Rejected;
  int32_t Pre_Recorded_Nb_Profiles;
  int32_t Tgc_Custom_Gate_From;
  int32_t Tgc_Custom_Gate_To;
  bool Show_All_Blocks;
  bool Show_All_Gates;
  int32_t Trigger_Nb_Profiles;
  int32_t Trigger_Nb_Sequences;
  int32_t Trigger_Record_Counter_Start;
  int32_t Mpx_Nb_Profiles;
  int32_t Mediane_Used_Profiles;
  int32_t Mode_Echo;
  int32_t Prf_Periode_us_Sweep_Range;
  int32_t Prf_Periode_us_Sweep_Time;
  int32_t Nb_Tir_FFT;
  int32_t Window_Gate_FFT;
  int32_t FT_Time_Scale;
  int32_t Sound_Speed_Dist;
  int32_t Skip_Profiles;
  int32_t Simul_IQ_Gate;
  int32_t Acqui_IQ_Nprf;
  int32_t Acqui_IQ_Nb_Gates;
  int32_t Acqui_IQ_First_Gate;
  int32_t IQ_Scale;
  int32_t Adapt_PRF_Step;
  int32_t Ctrl_Flow_Rate;
  int32_t Flow_Scale;
  int32_t Histo_Nb_Classes;
  int32_t Sound_Speed_Nb_Phases_Incr;
  int32_t Sound_Speed_Nb_Tours;        // the sound-speed program's set-up values
  int32_t Sound_Speed_Fact_Amplitude;

  // 2D/3D set-up and its simulation.
  int32_t Tr_Data_Emi_Indice;
  int32_t Tr_Data_Rec_Indice;
  int32_t MD_Dist_EmiRec;
  int32_t MD_Doppler_Angle;
  int32_t MD_Vx_Scale;
  int32_t MD_Vy_Scale;
  int32_t MD_Vz_Scale;
  int32_t Tr1_Frequency_Offset;
  int32_t Tr2_Frequency_Offset;
  int32_t Tr3_Frequency_Offset;
  int32_t MD_Scale_Angle_Tr1;
  int32_t MD_Scale_Angle_Tr2;
  int32_t MD_Scale_Angle_Tr3;
  int32_t MD_Module_Scale_Tr1;
  int32_t MD_Module_Scale_Tr2;
  int32_t MD_Module_Scale_Tr3;
  int32_t MD_Depth_From;
  int32_t MD_Simul_Depth_To;
  int32_t MD_Manual_Resol_mm;
  int32_t MD_Quality;
  int32_t MD_V_Fac;
  int32_t MD_Liquid_Attenuation;
  int32_t MD_Nb_Skipped_Vectors;
  int32_t MD_Simul_V_From;
  int32_t MD_Simul_V_To;
  int32_t Xsrc;
  int32_t Ysrc;
  int32_t Zsrc;
  int32_t MD_Attenuation_Max_dB;
  int32_t Densite_Part;
  int32_t MD_Simul_VField;
  int32_t Simul_MD_Omega;
  int32_t MD_Dec_Tr1;
  int32_t MD_Dec_Tr2;
  int32_t MD_Dec_Tr3;
  double MD_T_Vol_Min_ns;  // flight times of the 2D/3D measuring volume
  double MD_T_Vol_Max_ns;

  // Instrument-wide multiplexer, trigger and recorder settings.
  int32_t Nb_Profiles_Max_In_Block;
  int32_t Pre_Trigger_Nb_Profiles;
  int32_t Trigger_Wait_ms;
  int32_t Mpx_Nb_Sequences;
  int32_t Mpx_Nb_Used_Channels;
  int32_t Mpx_Simultaneous_Total_Gates;
  int32_t RynE_IO_definition;
  int32_t RynE_DA_values;
  int32_t Record_Format;
  bool GetFile_Preview;
  int32_t Cine_Waiting_Time;  // ms
  std::string Last_Used_Directory;
  std::string Last_Used_FileName;
  std::string Trigger_Root_FileName;
  // What the store panels of the other kinds propose, for the session (a
  // measurement's are the two above; a field's folder is Usf_Directory).
  std::string IQ_Store_Directory;  // raw IQ recordings
  std::string IQ_Store_FileName;
  std::string Usf_Store_FileName;  // ultrasonic-field files
  // The comment the user last gave a live recording (the comment memo holds
  // a replayed file's own while it is replayed).
  std::string Live_Comments;

  // Limits set once at start-up.
  int32_t Prf_Periode_Max_us;
  int32_t Skip_Gate_Min;
  int32_t Skip_Gate_Max;
  int32_t Skip_Gate_Inc;
  int32_t Nb_Gates_max;

  // Written by the control refresh.
  int32_t Volume_Size_um;  // sampling-volume length

  // 2D/3D depth limits and the ultrasonic-field slice depth.
  int32_t MD_PRF_Depth;     // mm, the deepest the PRF allows
  int32_t MD_Depth_To;      // 0.01 mm, end of the 2D/3D gate window
  int32_t USF_Slice_Depth;  // mm

  // Derived by Parameter::Compute_Para.
  int32_t Approx_TBP_us;
  double Freq_AD;  // kHz
  double Periode_AD_ns;
  int32_t Retard_analog_ns;
  double Temps_Mort_Entre_Tir_us;
  double Coupling_Time_us;
  double Resolution_mm_Max;
  double Cos_AngDop;
  int32_t Indice_First_Gate_Min;
  double Premier_Canal_mm_Min;
  double Premier_Canal_mm;
  int32_t Prf_Depth_us;
  int32_t Prf_Velocity_us;
  int32_t User_Doppler_Frequency;  // Hz
  int32_t Prf_Periode_us_Dealiazed;
  int32_t Tir_Periode_us;
  int32_t Resolution_ns;
  double Resolution_mm;
  int32_t Indice_Last_Gate;
  double Coded_Value_To_Frequency;
  double Coded_Value_To_Velocity;
  double Coded_Value_To_Frequency_Dealiazed;
  double Coded_Value_To_Velocity_Dealiazed;
  int32_t Max_Profile_In_FiFo;
  int32_t Nb_Pro_DMA;
  int32_t Small_Tgc_Gate;
  double Freq_Latch_Tgc_kHz;
  int32_t Idep_Tgc;
  int32_t Ifin_Tgc;
  int32_t Nb_Tgc_Cells;
  int32_t Tgc_Custom_Nb_Gates;
  int32_t Tgc_Custom_Cell_From;
  int32_t Tgc_Custom_Cell_To;
  int32_t Over_All_Gain_dB;
  double Cst_Debit_1;
  double Cst_Debit_2;
  TPara_Control_Limits Para_Limits;

  // Channel parameter vectors (256 slots per channel) and TGC bytes (2048
  // per channel; cell c of channel n is byte (n - 1) x 2048 + c - 1).
  os::Arr<int32_t, 0, 2559> Channels_Para_Fct;
  os::Arr<int32_t, 0, 2559> Channels_Para_Fct_Saved;
  os::Arr<uint8_t, 0, 20479> Channels_Tgc;
  os::Arr<uint8_t, 0, 20479> Channels_Tgc_Saved;
  os::Arr<uint8_t, 0, 2047> Tgc_Values;  // cell c is entry c - 1

  // The TGC state when the TGC panel opened, given back by its Cancel; the
  // flag is set while the panel is open so that a second opening keeps the
  // first snapshot (the panel's Accept and Cancel clear it).
  bool Assisted_Mode_Saved;
  int32_t Tgc_Start_Saved;
  int32_t Tgc_End_Saved;
  int32_t Tgc_Mode_Saved;
  int32_t Measured_Data_Saved;
  os::Arr<uint8_t, 0, 2047> Tgc_Values_Saved;  // the current channel's cell c is entry c - 1
  bool Tgc_Panel_Open;

  // Working copy of the ten saved settings, and the stack of saved states
  // (entry Save_Ryn_State_Counter is the top; 0 when empty).
  os::Arr<TPara_Setting, 1, 10> Para_Setting;
  os::Arr<TPara_Setting, 1, 11> Para_Setting_Saved;
  int32_t Start_Up_Setting;  // saved setting applied at start-up (1..10)
  int32_t Save_Ryn_State_Counter;

  bool operator==(const TQuor_Data_Para&) const = default;
};
