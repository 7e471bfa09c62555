#pragma once
// The main window: the status bar, the menu bar and its drop panels, the
// plot area with the run-time plots, the fast-access column, the recorder
// bar and the floating and modal panels, all built from the window
// description "Main_Scr" (plus the message panel of Info). Its handlers talk
// to the measurement only through Execution_Code, Exit_Panel and the
// parameter globals.
//   TMain_Scr* w = new TMain_Scr();        // FormCreate has run; Main_Scr == w
//   w->Set_Client_Size(1280, 800);         // FormResize lays the frame out
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/Form.h"

struct TMain_Window_Services;

class TMain_Scr : public gui::Form {
 public:
  // Registers the handlers and the widget classes, builds the message panel
  // and the description (whose OnCreate runs FormCreate) and becomes the
  // program's Main_Scr. Handlers of later units that FormCreate binds to
  // its run-time buttons (Btn_Add_Cursor_Change_State, CompPro_Edit_Curve,
  // ...) are registered here, before the description loads.
  TMain_Scr();
  ~TMain_Scr() override;

  // ---- Creation and frame
  // Creates the run-time plots and buttons into Q, hides the start-up panels
  // and lays the frame out once.
  void FormCreate(gui::Control* Sender);
  // Places the bars, drop panels and centred panels for the client size,
  // keeps each floating panel at its place from the edge it was near,
  // sets Main_Border and Client_Top and posts Cmd_Restart.
  void FormResize(gui::Control* Sender);
  // The comparison screen's inside laid out for its size: legend and
  // commands across it, the plot between them, the curve editor centred.
  void Pnl_CompProResize(gui::Control* Sender);
  // The narrowest client area at which every control of the bars can be
  // reached: the menu buttons laid out from the left, then Help.
  int Narrowest_Client_Width() const;
  // The window (normal state) moved and shrunk into the screen's work area,
  // no narrower than its narrowest width: a place saved on a larger screen
  // must not put the bars out of sight.
  void Fit_Into_Screen();
  void FormClose(gui::Control* Sender);
  // The window system's close request while the main loop runs: the quit as
  // Exit posts it (FormClose), every window run modally over this one given
  // up, and the window kept until the main loop has ended the program,
  // asking first when recorded profiles would be lost. Outside the main loop
  // the window closes and the program ends at once.
  void FormCloseQuery(gui::Control* Sender, bool& Can_Close);
  void FormKeyPress(gui::Control* Sender, char32_t& Key);
  // Escape answers the open panel as its Cancel does and a question as it
  // declared (Panels::Escape_Pressed), but for a folder being named in the
  // file chooser, which Escape abandons.
  void FormKeyDown(gui::Control* Sender, std::uint16_t& Key, gui::Shift_State Shift);

  // ---- Small handlers of the window
  void Btn_ExitChange_State(gui::Control* Sender);
  void Btn_Ryn1Change_State(gui::Control* Sender);
  void Btn_Ryn2Change_State(gui::Control* Sender);
  void Btn_Ryn3Change_State(gui::Control* Sender);
  void Btn_Ryn4Change_State(gui::Control* Sender);
  void Btn_Ryn5Change_State(gui::Control* Sender);
  void Nv_Button_V11Change_State(gui::Control* Sender);
  // A click on the time between profiles opens Pnl_Acqui_Rate_Info (modal).
  void Lbl_Time_bewteen_profileClick(gui::Control* Sender);
  // The status line after one of its texts changed: each label keeps its
  // own place unless the label before it reaches it, and then follows it.
  void Lay_Out_Status_Line();
  // The pointer left the recorder bar or the floating PRF panel (the user
  // may have moved it): the controls are refreshed, which also brings the
  // panel back within reach.
  void Pnl_RecorderMouseLeave(gui::Control* Sender);
  void Pnl_Flt_PRFMouseLeave(gui::Control* Sender);

  // ---- Menu bar: each entry handler opens its menu (Panels::Enter_Menu),
  // each leave handler, bound to the menu's button and drop panels, closes
  // it unless the pointer is still over it (Panels::Leave_Current_Menu).
  void Btn_Menu_FileMouseEnter(gui::Control* Sender);
  void Btn_Menu_PreferencesMouseEnter(gui::Control* Sender);
  void Btn_Menu_ParametersMouseEnter(gui::Control* Sender);
  void Btn_Menu_ComputeMouseEnter(gui::Control* Sender);
  void Btn_Menu_DisplayMouseEnter(gui::Control* Sender);
  void Btn_Menu_FiltersMouseEnter(gui::Control* Sender);
  void Btn_Menu_CursorsMouseEnter(gui::Control* Sender);
  void Btn_Menu_ToolsMouseEnter(gui::Control* Sender);
  void Btn_Menu_HelpMouseEnter(gui::Control* Sender);
  void Btn_Menu_MpxMouseEnter(gui::Control* Sender);
  void Btn_Menu_ZUZ_MDMouseEnter(gui::Control* Sender);
  void Pnl_FileMouseLeave(gui::Control* Sender);
  void Pnl_PreferencesMouseLeave(gui::Control* Sender);
  void Pnl_ParametersMouseLeave(gui::Control* Sender);
  void Pnl_ComputeMouseLeave(gui::Control* Sender);
  void Pnl_MD_ComputeMouseLeave(gui::Control* Sender);
  void Pnl_DisplayMouseLeave(gui::Control* Sender);
  void Pnl_FiltersMouseLeave(gui::Control* Sender);
  void Pnl_CursorsMouseLeave(gui::Control* Sender);
  void Pnl_ToolsMouseLeave(gui::Control* Sender);
  void Pnl_HelpMouseLeave(gui::Control* Sender);
  void Pnl_MpxMouseLeave(gui::Control* Sender);
  void Pnl_ZUZ_MDMouseLeave(gui::Control* Sender);

  // ---- Cursors menu. "Show cursors" cannot be switched off in the modes
  // whose cursors choose what is measured (32, 33, 36); the Add, Remove and
  // mouse-button buttons are created at run time, their Tag the curve or the
  // slot.
  void Btn_Show_CursorsChange_State(gui::Control* Sender);
  void Btn_Show_Cursors_StatChange_State(gui::Control* Sender);
  void Btn_Cursor_Stat_ResetChange_State(gui::Control* Sender);
  void Btn_Add_Cursor_Change_State(gui::Control* Sender);
  void Btn_Remove_Cursor_Change_State(gui::Control* Sender);
  void Btn_mbleft_Cursor_Change_State(gui::Control* Sender);
  void Btn_mbright_Cursor_Change_State(gui::Control* Sender);

  // ---- Plot axis events, bound by the display set-up of each mode. The
  // sender is one of Q.Profil_Plot (or Q.Vectors_Plot); each changes one
  // scale or offset global and posts Cmd_Restart.
  void FFT_Scale_Down(gui::Control* Sender);
  void FFT_Scale_Up(gui::Control* Sender);
  void First_Gate_Origin(gui::Control* Sender);
  void MD_Scale_Angle_Down(gui::Control* Sender);
  void MD_Scale_Angle_Up(gui::Control* Sender);
  void MD_Vectors_Scale_Update(gui::Control* Sender);
  void Module_Scale_Down(gui::Control* Sender);
  void Module_Scale_Up(gui::Control* Sender);
  void Move_First_Gate(gui::Control* Sender);
  void Velocity_Offset_Changed(gui::Control* Sender);
  void Velocity_Offset_Clear(gui::Control* Sender);

  // ---- Recorder bar: the five buttons post the recorder commands 27-31;
  // the history view (unit, cursors, block and channel) edits the pause.
  void Btn_Recorder_PauseChange_State(gui::Control* Sender);
  void Btn_Recorder_RecordChange_State(gui::Control* Sender);
  void Btn_Recorder_StoreChange_State(gui::Control* Sender);
  void Btn_Recorder_ClearAllChange_State(gui::Control* Sender);
  void Btn_Recorder_RemoveBlockChange_State(gui::Control* Sender);
  void Btn_Recorder_History_Unit_proChange_State(gui::Control* Sender);
  void Btn_Recorder_History_Unit_secChange_State(gui::Control* Sender);
  void Slide_Bar_Pnl_Recorder_Cursor1_Movement(gui::Control* Sender);
  void Slide_Bar_Pnl_Recorder_Cursor2_Movement(gui::Control* Sender);
  void Combo_Mpx_Show_ChannelChange(gui::Control* Sender);
  void Combo_Show_BlockChange(gui::Control* Sender);
  // ---- File menu: the file entries post their commands.
  void Btn_Get_FileChange_State(gui::Control* Sender);
  void Btn_Store_AsChange_State(gui::Control* Sender);
  void Btn_Update_FilesChange_State(gui::Control* Sender);
  void Btn_Extract_From_File_DataChange_State(gui::Control* Sender);
  void Btn_Extract_From_File_TBPChange_State(gui::Control* Sender);
  // ---- File menu's other entries, Preferences menu, options and record-options panels.
  // (handlers of Main_Scr_File_Pref.cpp)
  // The comparison entry posts Cmd_Compare; Options and Record options run
  // their panel and then post Cmd_Restart.
  void Btn_CompProChange_State(gui::Control* Sender);
  void Btn_OptionsChange_State(gui::Control* Sender);
  void Btn_Record_OptionsChange_State(gui::Control* Sender);
  // Options panel: colours, display bits, steps and the USB period.
  void Btn_BackgroundColorChange_State(gui::Control* Sender);
  void Btn_AxeColorChange_State(gui::Control* Sender);
  void Btn_TextColorChange_State(gui::Control* Sender);
  void Combo_CurveColorChange(gui::Control* Sender);
  void Btn_CurveColorChange_State(gui::Control* Sender);
  void Btn_Never_Warn_RemoveChange_State(gui::Control* Sender);
  void Btn_Show_Flt_PRF_PnlChange_State(gui::Control* Sender);
  void Btn_Show_Fast_Access_Para_PnlChange_State(gui::Control* Sender);
  void Btn_RynE_Interog_PeriodeNewValue(gui::Control* Sender);
  void Btn_Adapt_PRF_StepNewValue(gui::Control* Sender);
  void Btn_Freq_Emi_IncrNewValue(gui::Control* Sender);
  void Btn_Pnl_Options_Pref_AcceptChange_State(gui::Control* Sender);
  // Record-options panel: directories (kept as given; longer than their
  // 128-byte field refused), pre-recorded profiles, block size, and Close,
  // which offers to create a missing data directory.
  void Btn_Browse_Working_DirCLick(gui::Control* Sender);
  void Btn_Browse_Usf_DirCLick(gui::Control* Sender);
  void Btn_Record_Pref_PreRecordNewValue(gui::Control* Sender);
  void Btn_Memory_SizeNewValue(gui::Control* Sender);
  void Btn_Same_Default_DirChange_State(gui::Control* Sender);
  void Btn_Pnl_Options_Rec_AcceptChange_State(gui::Control* Sender);

  // ---- Replay panel: the replay globals, the read position and the profile
  // shown; the engine's replay steps and draws.
  void Btn_Cimena_ExitChange_State(gui::Control* Sender);
  void Btn_Cinema_ModeChange_State(gui::Control* Sender);
  void Btn_Cinema_RealTimeChange_State(gui::Control* Sender);
  void Btn_Cinema_UserTimeChange_State(gui::Control* Sender);
  void Btn_Cinema_UserTime_ValueNewValue(gui::Control* Sender);
  void Btn_Cinema_All_Blocks_SelectedChange_State(gui::Control* Sender);
  void Btn_Cinema_Block_SelectedChange_State(gui::Control* Sender);
  void Btn_Cinema_No_BlockNewValue(gui::Control* Sender);
  void Btn_Cinema_All_Channels_SelectedChange_State(gui::Control* Sender);
  void Btn_Cinema_Channel_SelectedChange_State(gui::Control* Sender);
  void Combo_Cine_ChannelChange(gui::Control* Sender);
  void Sliding_Bar_Cinema_Step_Cursor1_Movement(gui::Control* Sender);
  void Sliding_Bar_Cinema_StepNew_Cursor1_Position(gui::Control* Sender);
  void Btn_Cinema_Step_Unit_ProfileChange_State(gui::Control* Sender);
  void Btn_Cinema_Step_Unit_TimeChange_State(gui::Control* Sender);
  void Btn_Cinema_Step_MinusChange_State(gui::Control* Sender);
  void Btn_Cinema_Step_PlusChange_State(gui::Control* Sender);
  void Btn_Cinema_RewindChange_State(gui::Control* Sender);
  void Btn_Cinema_To_EndChange_State(gui::Control* Sender);

  // ---- Parameters menu, default-parameters panel, assisted panel, channel change.
  // (handlers of Main_Scr_Parameters.cpp; the channel change and the panels'
  // Accept and Cancel are Channel_Change's, shared with the manual panel)
  void Btn_General_ParametersChange_State(gui::Control* Sender);
  void Btn_Force_Default_ParaChange_State(gui::Control* Sender);
  void Btn_Save_ParaChange_State(gui::Control* Sender);
  void Btn_Recall_ParaChange_State(gui::Control* Sender);
  void Btn_Trigger_ParametersChange_State(gui::Control* Sender);
  void Btn_RynE_SYnc_DefChange_State(gui::Control* Sender);
  void Btn_Default_Para_allChange_State(gui::Control* Sender);
  void Btn_Default_Para_chChange_State(gui::Control* Sender);
  void Btn_Default_Para_AcceptChange_State(gui::Control* Sender);
  void Btn_Default_Para_CancelChange_State(gui::Control* Sender);
  // Refused in the ZUZ 2D/3D and gate-spectrum modes; switching it on offers
  // the automatic TGC back.
  void Btn_Assisted_ModeChange_State(gui::Control* Sender);
  void Btn_DepthNewValue(gui::Control* Sender);
  void Btn_Velocity_2NewValue(gui::Control* Sender);
  void Bar_Range_Time_QualityCursor1_Movement(gui::Control* Sender);
  void Btn_Sound_Speed_2NewValue(gui::Control* Sender);
  void Btn_Doppler_Angle_2NewValue(gui::Control* Sender);
  // At least one of the two stays automatic.
  void Btn_Resolution_AutoChange_State(gui::Control* Sender);
  void Btn_Nb_Gates_AutoChange_State(gui::Control* Sender);
  void Btn_Prf_UnlockedChange_State(gui::Control* Sender);
  void Btn_Tgc_Fixe_AutoChange_State(gui::Control* Sender);
  void Combo_Channel_Auto_ParaChange(gui::Control* Sender);
  void Btn_Pnl_Auto_Parameters_CancelChange_State(gui::Control* Sender);
  void Btn_Pnl_Auto_Parameters_AcceptChange_State(gui::Control* Sender);

  // ---- Get-file panel (its chooser is File_Browse's).
  void Btn_Pnl_GetFile_AcceptChange_State(gui::Control* Sender);
  void Btn_Pnl_GetFile_CancelChange_State(gui::Control* Sender);
  void Btn_GetFile_previewChange_State(gui::Control* Sender);
  void Pnl_GetFileResize(gui::Control* Sender);

  // ---- Store panel: its Do store writes the file.
  void Btn_Pnl_Store_AcceptChange_State(gui::Control* Sender);
  void Btn_Pnl_Store_CancelChange_State(gui::Control* Sender);
  void Btn_Ascii_Record_AllChange_State(gui::Control* Sender);
  void Btn_Ascii_Record_StatisticChange_State(gui::Control* Sender);
  void Btn_Browse_RecordFileCLick(gui::Control* Sender);

  // ---- Manual parameters panel, fast-access column, dynamic extender.
  // (handlers of Main_Scr_Manual.cpp)
  void Btn_Freq_Emi_1NewValue(gui::Control* Sender);
  void Btn_PrfNewValue(gui::Control* Sender);
  void Btn_Nb_GatesNewValue(gui::Control* Sender);
  void Btn_Resolution_mm_2NewValue(gui::Control* Sender);
  void Btn_Scale_AngleNewValue(gui::Control* Sender);
  void Btn_NprfNewValue(gui::Control* Sender);
  void Btn_Sound_Speed_1NewValue(gui::Control* Sender);
  void Btn_Doppler_Angle_1NewValue(gui::Control* Sender);
  void Combo_SensitivityChange(gui::Control* Sender);
  void Combo_Emitting_Power_1Change(gui::Control* Sender);  // also the fast-access columns' power
  void Combo_Burst_Length_1Change(gui::Control* Sender);
  void Btn_Premier_Canal_mm_1NewValue(gui::Control* Sender);
  void Btn_Tgc_Opt_OffNewValue(gui::Control* Sender);
  void Combo_Spatial_FilterChange(gui::Control* Sender);
  void Btn_EmiRecChange_State(gui::Control* Sender);
  void Btn_Use_Coupling_ParaChange_State(gui::Control* Sender);
  void Btn_Sound_Speed_WallNewValue(gui::Control* Sender);
  void Btn_Sound_Speed_CouplantNewValue(gui::Control* Sender);
  void Btn_Length_WallNewValue(gui::Control* Sender);
  void Btn_Length_CouplantNewValue(gui::Control* Sender);
  void Btn_Skip_ProfilesNewValue(gui::Control* Sender);
  void Btn_Skip_ApplyChange_State(gui::Control* Sender);
  void Btn_Dynamic_Extender_3Change_State(gui::Control* Sender);
  void Btn_Pnl_Manual_Parameters_CancelChange_State(gui::Control* Sender);
  void Btn_Pnl_Manual_Parameters_AcceptChange_State(gui::Control* Sender);
  // The channel choice: the channel change shared with the assisted panel.
  void Combo_Channel_Manual_ParaChange(gui::Control* Sender);
  // Fast-access column: the value and a restart, derived by the restart.
  void Btn_Freq_Emi_3NewValue(gui::Control* Sender);
  void Btn_Prf_2NewValue(gui::Control* Sender);
  void Btn_Nprf_2NewValue(gui::Control* Sender);
  void Btn_Nb_Gates_3NewValue(gui::Control* Sender);
  void Btn_Resolution_mm_3NewValue(gui::Control* Sender);
  void Btn_Scale_Angle_2NewValue(gui::Control* Sender);
  void Combo_Sensitivity_2Change(gui::Control* Sender);
  void Btn_Doppler_Angle_3NewValue(gui::Control* Sender);
  void Btn_Tgc_UniformNewValue(gui::Control* Sender);
  // Dynamic extender (both fast-access columns and the Tools menu).
  void Btn_Dynamic_ExtenderChange_State(gui::Control* Sender);
  void Btn_Tgc_Dynamic_ExtenderChange_State(gui::Control* Sender);
  void Sliding_CalageClick(gui::Control* Sender);
  void Sliding_CalageNew_Cursor1_Position(gui::Control* Sender);
  void Btn_Calage_Dynam_MoinsChange_State(gui::Control* Sender);
  void Btn_Calage_Dynam_PlusChange_State(gui::Control* Sender);
  // The calage bar fires OnClick after the release of a drag too: the click
  // that follows a drag keeps the dragged level.
  bool Calage_Dragged = false;

  // ---- Update-files panel and its progress panel.
  void Btn_Ascii_Add_Update_FilesChange_State(gui::Control* Sender);
  void Btn_Ascii_Stat_Update_FilesChange_State(gui::Control* Sender);
  void Btn_Execute_Update_FilesChange_State(gui::Control* Sender);
  void Btn_Cancel_Update_FilesChange_State(gui::Control* Sender);
  void Btn_Update_Files_Proc_CancelChange_State(gui::Control* Sender);
  void Browse_Src_Update_FilesCLick(gui::Control* Sender);
  void Browse_Dest_Update_FilesCLick(gui::Control* Sender);
  // ---- Extract panels: the ranges the extraction reads, kept consistent.
  void Btn_Extract_All_GatesChange_State(gui::Control* Sender);
  void Btn_Extract_GatesChange_State(gui::Control* Sender);
  void Btn_Extract_Gate_FromNewValue(gui::Control* Sender);
  void Btn_Extract_Gate_ToNewValue(gui::Control* Sender);
  void Btn_Extract_All_profilesChange_State(gui::Control* Sender);
  void Btn_Extract_ProfilesChange_State(gui::Control* Sender);
  void Btn_Extract_Profile_FromNewValue(gui::Control* Sender);
  void Btn_Extract_Profile_ToNewValue(gui::Control* Sender);
  void Btn_Extract_All_blocksChange_State(gui::Control* Sender);
  void Btn_Extract_BlocksChange_State(gui::Control* Sender);
  void Btn_Extract_Block_FromNewValue(gui::Control* Sender);
  void Btn_Extract_Block_ToNewValue(gui::Control* Sender);
  void Btn_Extract_All_ChannelsChange_State(gui::Control* Sender);
  void Btn_Extract_ChannelsChange_State(gui::Control* Sender);
  void Btn_Extract_Channel_FromNewValue(gui::Control* Sender);
  void Btn_Extract_Channel_ToNewValue(gui::Control* Sender);
  void Btn_Extract_File_AcceptChange_State(gui::Control* Sender);
  void Btn_Extract_File_CancelChange_State(gui::Control* Sender);

  // ---- Trigger panel and its text-export twins.
  // (handlers of Main_Scr_Trigger.cpp; the limits are Trigger_Rules')
  // Enabling sets roll-over off and frees the RynE's trigger sync line; with
  // the simultaneous multiplexer the counts become whole rounds of channels.
  void Btn_External_Trigger_EnabledChange_State(gui::Control* Sender);
  void Btn_Trigger_BNC_HighChange_State(gui::Control* Sender);
  void Btn_Trigger_BNC_LowChange_State(gui::Control* Sender);
  void Btn_Trigger_Keep_All_ProfilesChange_State(gui::Control* Sender);
  void Btn_Trigger_Auto_RecordChange_State(gui::Control* Sender);
  void Btn_RynE_Trig_Sync1Change_State(gui::Control* Sender);
  void Btn_RynE_Trig_Sync2Change_State(gui::Control* Sender);
  void Btn_Trig_mpx_offChange_State(gui::Control* Sender);
  void Btn_Trig_mpx_simultaneousChange_State(gui::Control* Sender);
  void Btn_Trig_mpx_sequentialChange_State(gui::Control* Sender);
  // The waits of the sequential multiplexer: at most one of bits 11, 14, 15.
  void Btn_Trig_Only_FirstChange_State(gui::Control* Sender);
  void Btn_Trig_between_ProfileChange_State(gui::Control* Sender);
  void Btn_Trig_between_ChannelChange_State(gui::Control* Sender);
  void Btn_Trig_between_SequenceChange_State(gui::Control* Sender);
  // The counts, each cut to what the profile memory holds.
  void Btn_Trigger_PreTrigNewValue(gui::Control* Sender);
  void Btn_Trigger_WaitNewValue(gui::Control* Sender);
  void Btn_Trigger_Nb_ProfilesNewValue(gui::Control* Sender);
  void Btn_Trigger_Nb_SequencesNewValue(gui::Control* Sender);
  void Btn_Trigger_Extension_CounterNewValue(gui::Control* Sender);
  // The automatic stores' directory (a longer one than its 128-byte field
  // refused) and root name (an empty one or one naming a directory refused).
  void Btn_Browse_TrigCLick(gui::Control* Sender);
  void Edit_Trigger_Root_File_NameExit(gui::Control* Sender);
  // Cancel reloads the stored channel vector; the trigger words keep their edits.
  void Btn_Pnl_Trigger_CancelChange_State(gui::Control* Sender);
  void Btn_Pnl_Trigger_AcceptChange_State(gui::Control* Sender);
  // The text exports of the automatic stores, in step with the store panel's.
  void Btn_Trig_Ascii_Record_AllChange_State(gui::Control* Sender);
  void Btn_Trig_Ascii_Record_StatisticChange_State(gui::Control* Sender);

  // ---- TGC panel and its help panel (the Tools menu's Define TGC).
  // (handlers of Main_Scr_Tgc.cpp)
  void Btn_Tgc_DefineChange_State(gui::Control* Sender);
  void Btn_Tgc_StartNewValue(gui::Control* Sender);
  void Btn_Tgc_EndNewValue(gui::Control* Sender);
  void Btn_Tgc_Force_AllNewValue(gui::Control* Sender);
  void Combo_Tgc_ModeChange(gui::Control* Sender);
  void Btn_Tgc_Auto_RecomputeChange_State(gui::Control* Sender);
  void Btn_Tgc_Display_Profile_TgcChange_State(gui::Control* Sender);
  void Btn_Tgc_Display_Echo_TgcChange_State(gui::Control* Sender);
  void Btn_Tgc_Custom_HelpChange_State(gui::Control* Sender);
  void Btn_Tgc_Custom_Help_CloseChange_State(gui::Control* Sender);
  void Btn_Pnl_Tgc_AcceptChange_State(gui::Control* Sender);
  void Btn_Pnl_Tgc_CancelChange_State(gui::Control* Sender);

  // ---- Synchronisation panel.
  // (handlers of Main_Scr_Sync.cpp)
  // The RynE's two sync connectors in RynE_IO_definition: one byte per
  // connector (0 input; 3, 5, 9 an output pulsing at each emission, gate or
  // profile), bit 16 set when this instrument is not the master. A connector
  // the running trigger listens on is changed only after the user agrees to
  // switch the trigger off.
  void Btn_RynE_MasterChange_State(gui::Control* Sender);
  void Btn_RynE_Sync1Change_State(gui::Control* Sender);
  void Btn_RynE_Sync1_Pulse_PRFChange_State(gui::Control* Sender);
  void Btn_RynE_Sync1_Pulse_gatesChange_State(gui::Control* Sender);
  void Btn_RynE_Sync1_Pulse_ProChange_State(gui::Control* Sender);
  void Btn_RynE_Sync2Change_State(gui::Control* Sender);
  void Btn_RynE_Sync2_Pulse_PRFChange_State(gui::Control* Sender);
  void Btn_RynE_Sync2_Pulse_gatesChange_State(gui::Control* Sender);
  void Btn_RynE_Sync2_Pulse_ProChange_State(gui::Control* Sender);
  void Btn_Pnl_Sync_CloseChange_State(gui::Control* Sender);

  // ---- Compute menu and its parameter panels.
  // (handlers of Main_Scr_Compute.cpp)
  // Each choice sets Measured_Data and posts Cmd_Restart; the V(t), flow-rate
  // and time-space choices keep the cursors, every other one removes them.
  void Btn_Compute_ProfileChange_State(gui::Control* Sender);
  void Btn_Compute_EchoChange_State(gui::Control* Sender);
  void Btn_Compute_EnergyChange_State(gui::Control* Sender);
  void Btn_Compute_Profile_And_EchoChange_State(gui::Control* Sender);
  void Btn_Compute_Profile_And_EnergyChange_State(gui::Control* Sender);
  void Btn_Compute_Profile_And_Gate_FFTChange_State(gui::Control* Sender);
  void Btn_Compute_Profile_And_VtChange_State(gui::Control* Sender);
  void Btn_Compute_Profile_And_FlowChange_State(gui::Control* Sender);
  void Btn_Compute_Profile_HistoChange_State(gui::Control* Sender);
  void Btn_Compute_Echo_HistoChange_State(gui::Control* Sender);
  void Btn_Compute_Energy_HistoChange_State(gui::Control* Sender);
  void Btn_Compute_Profile_And_Time_SpaceChange_State(gui::Control* Sender);
  void Btn_Compute_Md_FreqChange_State(gui::Control* Sender);
  void Btn_Compute_Md_EchoChange_State(gui::Control* Sender);
  void Btn_Compute_Md_Velocity_CompChange_State(gui::Control* Sender);
  void Btn_Compute_Md_Velocity_ModChange_State(gui::Control* Sender);
  // The spectrum, histogram, time-trace and flow-rate parameters.
  void Combo_Nbp_FFTChange(gui::Control* Sender);
  void Btn_FFT_WindowChange_State(gui::Control* Sender);
  void Btn_Histo_Nb_ClassesNewValue(gui::Control* Sender);
  void Btn_Ft_Time_ScaleNewValue(gui::Control* Sender);
  void Btn_Flow_ScaleNewValue(gui::Control* Sender);
  void Btn_Flow_Unit_ml_minChange_State(gui::Control* Sender);
  void Btn_Flow_Unit_l_minChange_State(gui::Control* Sender);
  void Btn_Flow_Unit_dl_sChange_State(gui::Control* Sender);
  void Btn_Flow_Rate_MirrorChange_State(gui::Control* Sender);

  // ---- Cursors and Tools menus, raw IQ acquisition panel.
  // (handlers of Main_Scr_Tools.cpp; the Cursors menu's are above)
  // "Acquire raw data" keeps the set-up, puts cursor 1 on the first gate and
  // shows Pnl_Acqui_IQ; Execute switches to the IQ mode, Cancel gives the
  // kept set-up back.
  void Btn_Acquire_IQChange_State(gui::Control* Sender);
  void Btn_Acqui_IQ_Nb_GatesNewValue(gui::Control* Sender);
  void Btn_Acqui_IQ_NprfNewValue(gui::Control* Sender);
  void Btn_Acqui_IQ_ExecuteChange_State(gui::Control* Sender);
  void Btn_Acqui_IQ_CancelChange_State(gui::Control* Sender);

  // ---- Artefact search and sound-speed panels, floating PRF panel.
  // (handlers of Main_Scr_Sound_Speed.cpp)
  // Artefact search: the channel's vector is stored when it opens; Keep
  // forces the period in use, Exit gives the stored vector back.
  void Btn_Artefact_SearchChange_State(gui::Control* Sender);
  void Btn_Artefact_Search_StartChange_State(gui::Control* Sender);
  void Btn_SweepPRF_Range_FineChange_State(gui::Control* Sender);
  void Btn_SweepPRF_Range_MediumChange_State(gui::Control* Sender);
  void Btn_SweepPR_Range_LargeChange_State(gui::Control* Sender);
  void Btn_SweepPRF_Time_FastChange_State(gui::Control* Sender);
  void Btn_SweepPRF_Time_MediumChange_State(gui::Control* Sender);
  void Btn_SweepPRF_Time_SlowChange_State(gui::Control* Sender);
  void Btn_Artefact_Show_EchoesChange_State(gui::Control* Sender);
  void Btn_Artefact_Show_FrequenciesChange_State(gui::Control* Sender);
  void Btn_Artefact_Search_KeepChange_State(gui::Control* Sender);
  void Btn_Artefact_Search_ExitChange_State(gui::Control* Sender);
  // Floating PRF panel: one step of Adapt_PRF_Step us, within 64 us and
  // Prf_Periode_Max_us.
  void Btn_Prf_Flt_UPChange_State(gui::Control* Sender);
  void Btn_PRF_Flt_DownChange_State(gui::Control* Sender);
  // Sound speed: the set-up panel, the search of a burst and gates for the
  // reference distance, then the floating measurement panel. The channel's
  // vector and TGC are saved before the set-up panel opens; Keep and Exit
  // (the engine's too, when no echo is found) recall them and keep the
  // reference distance.
  void Btn_Mes_Sound_SpeedChange_State(gui::Control* Sender);
  void Btn_Sound_Speed_DistNewValue(gui::Control* Sender);
  void Btn_Sound_Speed_ExpectValueNewValue(gui::Control* Sender);
  void Btn_Sound_Speed_Echo_ModeChange_State(gui::Control* Sender);
  void Btn_Sound_Speed_Transmission_ModeChange_State(gui::Control* Sender);
  void Btn_Sound_Speed_Pnl_1_ContinueChange_State(gui::Control* Sender);
  void Btn_Sound_Speed_Continue_Current_ParaChange_State(gui::Control* Sender);
  void Btn_Sound_Speed_Pnl_1_CancelChange_State(gui::Control* Sender);
  void Btn_Sound_Speed_Show_EchoChange_State(gui::Control* Sender);
  void Btn_Sound_Speed_Show_PhaseChange_State(gui::Control* Sender);
  void Btn_Sound_Speed_Show_MeasuresChange_State(gui::Control* Sender);
  void Btn_Sound_Speed_KeepChange_State(gui::Control* Sender);
  void Btn_Sound_Speed_ExitChange_State(gui::Control* Sender);

  // ---- Multiplexer menu.
  // (handlers of Main_Scr_Mpx.cpp)
  // Channel n becomes the current one (its menu button or its fast-access
  // label): the globals go into the channel left, channel n's come out.
  void Btn_Select_CH1Change_State(gui::Control* Sender);
  void Btn_Select_CH2Change_State(gui::Control* Sender);
  void Btn_Select_CH3Change_State(gui::Control* Sender);
  void Btn_Select_CH4Change_State(gui::Control* Sender);
  void Btn_Select_CH5Change_State(gui::Control* Sender);
  void Btn_Select_CH6Change_State(gui::Control* Sender);
  void Btn_Select_CH7Change_State(gui::Control* Sender);
  void Btn_Select_CH8Change_State(gui::Control* Sender);
  void Btn_Select_CH9Change_State(gui::Control* Sender);
  void Btn_Select_CH10Change_State(gui::Control* Sender);
  // "Use only channel": the multiplexer off, the highest chosen channel current.
  void Btn_Mpx_OffChange_State(gui::Control* Sender);
  // "Enable multiplexer": a refused run brings the pointer back to the
  // Channels button; an accepted one posts Cmd_Mpx_Start.
  void Btn_Mpx_RunChange_State(gui::Control* Sender);
  // Channel n in or out of the cycle; the channel it makes current is loaded.
  void Btn_Mpx_Channel_Use1Change_State(gui::Control* Sender);
  void Btn_Mpx_Channel_Use2Change_State(gui::Control* Sender);
  void Btn_Mpx_Channel_Use3Change_State(gui::Control* Sender);
  void Btn_Mpx_Channel_Use4Change_State(gui::Control* Sender);
  void Btn_Mpx_Channel_Use5Change_State(gui::Control* Sender);
  void Btn_Mpx_Channel_Use6Change_State(gui::Control* Sender);
  void Btn_Mpx_Channel_Use7Change_State(gui::Control* Sender);
  void Btn_Mpx_Channel_Use8Change_State(gui::Control* Sender);
  void Btn_Mpx_Channel_Use9Change_State(gui::Control* Sender);
  void Btn_Mpx_Channel_Use10Change_State(gui::Control* Sender);
  void Combo_Mpx_First_ChannelChange(gui::Control* Sender);
  // Profiles per channel, typed as a count or as a duration.
  void Btn_Mpx_Nb_ProfilesNewValue(gui::Control* Sender);
  void Btn_Mpx_Nb_SecondsNewValue(gui::Control* Sender);
  void Btn_Mpx_Nb_SequencesNewValue(gui::Control* Sender);
  void Btn_Mpx_Roll_OverChange_State(gui::Control* Sender);
  // Takes effect at the next restart: no refresh, no command.
  void Btn_Mpx_DisplayChange_State(gui::Control* Sender);
  void Btn_Mpx_SimultaneousChange_State(gui::Control* Sender);
  // The parameters and TGC of the channel chosen in Combo_Mpx_Ch_Copy_Para
  // copied, after a question, to the current channel or to every used one.
  void Btn_Mpx_SamePara_CurrentChange_State(gui::Control* Sender);
  void Btn_Mpx_SamePara_AllChange_State(gui::Control* Sender);

  // ---- Settings panel: save, recall, start-up choice.
  // (handlers of Main_Scr_Settings.cpp)
  // Setting n (1..9) chosen: Selected_Setting.No := n + 1.
  void Btn_Save_Para_1Change_State(gui::Control* Sender);
  void Btn_Save_Para_2Change_State(gui::Control* Sender);
  void Btn_Save_Para_3Change_State(gui::Control* Sender);
  void Btn_Save_Para_4Change_State(gui::Control* Sender);
  void Btn_Save_Para_5Change_State(gui::Control* Sender);
  void Btn_Save_Para_6Change_State(gui::Control* Sender);
  void Btn_Save_Para_7Change_State(gui::Control* Sender);
  void Btn_Save_Para_8Change_State(gui::Control* Sender);
  void Btn_Save_Para_9Change_State(gui::Control* Sender);
  // The chosen setting's comment: at most 255 bytes of UTF-8, cut at a
  // character boundary in the memo and in the setting alike.
  void Memo_Pnl_Save_ParaChange(gui::Control* Sender);
  void Combo_Settings_StartupDropDown(gui::Control* Sender);
  void Combo_Settings_StartupCloseUp(gui::Control* Sender);
  void Btn_Pnl_Setting_Save_StartupChange_State(gui::Control* Sender);
  // "Do save" or "Do Recall", as the panel was opened.
  void Btn_Pnl_Settings_AcceptChange_State(gui::Control* Sender);
  void Btn_Pnl_Settings_CancelChange_State(gui::Control* Sender);
  // The settings of a measurement file, through the get-file flow; a file
  // of another model is refused and the set-up given back.
  void Btn_Pnl_Settings_From_FileChange_State(gui::Control* Sender);

  // ---- Display, Help and Filters menus, aliasing panel.
  // (handlers of Main_Scr_Display.cpp and Main_Scr_Aliasing.cpp)
  // Display menu: the display word, then the menu closes and the run restarts.
  // A second press on the vector view shown hides the vectors, keeping the view.
  void Btn_Two_HgridsChange_State(gui::Control* Sender);
  void Btn_Vert_gridsChange_State(gui::Control* Sender);
  void Btn_PersistenceChange_State(gui::Control* Sender);
  void Btn_Show_Vectors_Vy_VzChange_State(gui::Control* Sender);
  void Btn_Show_Vectors_Vx_VzChange_State(gui::Control* Sender);
  void Btn_Show_Vectors_Vx_VyChange_State(gui::Control* Sender);
  // Help menu: the about panel, the manual (the help file of the model) and
  // the guided tour, refused during a replay.
  void Btn_Quor_InfoChange_State(gui::Control* Sender);
  void Btn_Quor_Info_CloseChange_State(gui::Control* Sender);
  void Btn_Open_user_ManualChange_State(gui::Control* Sender);
  void Btn_DemoTutorialChange_State(gui::Control* Sender);
  // Filters menu and the filter settings panel; the settings and aliasing
  // panels' Cancel returns to the channel's vector stored when they opened.
  void Btn_MoveAverChange_State(gui::Control* Sender);
  void Btn_MedianeChange_State(gui::Control* Sender);
  void Btn_Filters_SettingsChange_State(gui::Control* Sender);
  void Btn_Filter_Used_ProfilesNewValue(gui::Control* Sender);
  // Also the get-file panel's "Reject zero values": the pressed button decides.
  void Btn_MoveAver_Zero_RejectChange_State(gui::Control* Sender);
  void Btn_Filters_Define_AcceptChange_State(gui::Control* Sender);
  void Btn_Filters_Define_CancelChange_State(gui::Control* Sender);
  // Refused in assisted mode.
  void Btn_Alia_DefineChange_State(gui::Control* Sender);
  // Aliasing panel: each button writes its field of Aliasing_Ctrl_1/2 (a
  // value kept within its field) and refreshes the panel.
  void Btn_Aliasing_Auto_CorrectChange_State(gui::Control* Sender);
  void Btn_Alia_Method_PrfChange_State(gui::Control* Sender);
  void Btn_Alia_Method_JumpChange_State(gui::Control* Sender);
  void Btn_Alia_Show_UncorrectedChange_State(gui::Control* Sender);
  void Btn_Alia_Show_CorrectedChange_State(gui::Control* Sender);
  void Btn_Alia_Show_ReferenceChange_State(gui::Control* Sender);
  void Btn_Ala_Refer_FilterChange_State(gui::Control* Sender);
  void Btn_Alia_MA_FilteringChange_State(gui::Control* Sender);
  void Btn_Alia_Med_FilteringChange_State(gui::Control* Sender);
  void Btn_Alia_Refer_Filter_LengthNewValue(gui::Control* Sender);
  void Btn_Alia_Delta_PRFNewValue(gui::Control* Sender);
  void Btn_Alia_Multi_Jump_FilterChange_State(gui::Control* Sender);
  void Btn_alia_Jump_Filter_LengthNewValue(gui::Control* Sender);
  void Btn_alia_Refer_GateNewValue(gui::Control* Sender);
  void Btn_alia_Hyster_JumpNewValue(gui::Control* Sender);
  void Btn_alia_Jump_ScaleNewValue(gui::Control* Sender);
  // Accept keeps the panel open when nothing useful would be drawn, and
  // closes it as cancelled, the correction off, when the velocity scale
  // factor is not 1.
  void Btn_Aliasing_Define_AcceptChange_State(gui::Control* Sender);
  void Btn_Aliasing_Define_CancelChange_State(gui::Control* Sender);

  // ---- Guided tour: the chapter choice's buttons, the explanation panel's
  // buttons and the Next button (handlers of tour/Demo_base.cpp).
  // Each chapter button sets Selected_Demo to its chapter and Exit_Panel := 1.
  void Btn_Demo_overviewChange_State(gui::Control* Sender);
  void Btn_Demo_AssistedChange_State(gui::Control* Sender);
  void Btn_Demo_ParameterChange_State(gui::Control* Sender);
  void Btn_Demo_Moving_ScaleChange_State(gui::Control* Sender);
  void Btn_Demo_FiltersChange_State(gui::Control* Sender);
  void Btn_Demo_ComputeChange_State(gui::Control* Sender);
  void Btn_Demo_CursorsChange_State(gui::Control* Sender);
  void Btn_Demo_StoreChange_State(gui::Control* Sender);
  void Btn_Demo_Save_ParaChange_State(gui::Control* Sender);
  void Btn_Demo_ReadChange_State(gui::Control* Sender);
  void Btn_Demo_TgcChange_State(gui::Control* Sender);
  void Btn_Demo_ArtefactsChange_State(gui::Control* Sender);
  void Btn_Demo_MpxChange_State(gui::Control* Sender);
  void Btn_Demo_ZUZ_MDChange_State(gui::Control* Sender);
  // The choice's exit: Exit_Panel := 2.
  void Btn_Demo_CancelChange_State(gui::Control* Sender);
  // Exit_Demo_Panel := 1 (Continue) or 2 (the exit).
  void Btn_Pnl_Info_Demo_AcceptChange_State(gui::Control* Sender);
  void Btn_Pnl_Demo_Info_CancelChange_State(gui::Control* Sender);
  // Command 201.
  void Btn_Pnl_Demo_NextChange_State(gui::Control* Sender);

  // ---- Comparison screen and the get-file panel's comparison selection.
  // (handlers of Main_Scr_Compare.cpp)
  // The command bar: each leaves Exit_Panel 0 so that the screen goes on,
  // but Exit (1). New, New IQ and Add choose source files until a curve is
  // added or the choice is cancelled; a refused curve gives the slots back.
  void Btn_CompPro_GetChange_State(gui::Control* Sender);
  void Btn_CompPro_NewChange_State(gui::Control* Sender);
  void Btn_CompIQ_NewChange_State(gui::Control* Sender);
  void Btn_CompPro_AddChange_State(gui::Control* Sender);
  void Btn_CompPro_SaveChange_State(gui::Control* Sender);
  void Btn_CompPro_ExitChange_State(gui::Control* Sender);
  // A legend button: its slot's legend edited, or the curve removed.
  void CompPro_Edit_Curve(gui::Control* Sender);
  void Btn_CompPro_Edit_AcceptChange_State(gui::Control* Sender);
  void Btn_CompPro_Edit_RemoveChange_State(gui::Control* Sender);
  // The get-file panel's selection of a source file's curve.
  void Combo_CompPro_ChannelChange(gui::Control* Sender);
  void Btn_CompIQ_On_GatesChange_State(gui::Control* Sender);
  void Btn_CompIQ_On_PrfChange_State(gui::Control* Sender);
  void Btn_CompIQ_Get_IChange_State(gui::Control* Sender);
  void Btn_CompIQ_Get_QChange_State(gui::Control* Sender);

  // ---- Maintenance panels of the main window: memory inspection, DSP verification data.
  // (handlers of Main_Scr_Debug.cpp)
  // Keeps the recorder state, pauses and shows DBG_Pnl_Inspec_MemPro with
  // the raw records from profile 1; posts nothing.
  void Inspect_Mem_Pro();
  // The grid from the profile "Goto to profile" holds.
  void Fill_MemPro_Grid();
  void DBG_Btn_Inspec_No_ProfileNewValue(gui::Control* Sender);
  // The recorder state back, the panel hidden, command 7.
  void DBG_Btn_Inspec_ExitChange_State(gui::Control* Sender);
  void DBG_Pnl_Inspec_MemProResize(gui::Control* Sender);
  // Shows Pnl_DSP21488_Simul_Data with the reference run's shots and waits
  // until a command is posted ("Exit" and "Next PRF" post 2; a pending quit
  // ends the wait at once and stays).
  void Show_ADSP21488_Verif_Data();
  void Btn_ADSP_ExitChange_State(gui::Control* Sender);
  void Btn_ADSP_Next_PRFChange_State(gui::Control* Sender);

  // Arms the main loop as the idle handler; while the loop runs it does
  // nothing (a second loop armed behind it would restart acquisition after a
  // later stop).
  void Install_GoMesure();

  // ---- Ultrasonic-field panel.
  // (handlers of Main_Scr_Usf.cpp; the field itself is Us_Field's)
  void Btn_Mes_US_FieldChange_State(gui::Control* Sender);
  void Btn_Usf_Slice_DepthNewValue(gui::Control* Sender);
  void Btn_Usf_WidthNewValue(gui::Control* Sender);
  void Btn_Usf_StepNewValue(gui::Control* Sender);
  void Btn_Usf_XorgNewValue(gui::Control* Sender);
  void Btn_Usf_YorgNewValue(gui::Control* Sender);
  void Btn_Usf_Add_SliceChange_State(gui::Control* Sender);
  void Lbl_Usf_AddDblClick(gui::Control* Sender);
  void Btn_Usf_Measure_CancelChange_State(gui::Control* Sender);
  void List_Usf_SlicesClick(gui::Control* Sender);
  void Btn_Usf_Show_SlicesChange_State(gui::Control* Sender);
  void Btn_Usf_Show_DivChange_State(gui::Control* Sender);
  void Btn_Usf_Show_atteChange_State(gui::Control* Sender);
  void Btn_Usf_Remove_SliceChange_State(gui::Control* Sender);
  void Btn_Usf_ParametersChange_State(gui::Control* Sender);
  void Btn_Usf_SaveChange_State(gui::Control* Sender);
  void Btn_Usf_RecallChange_State(gui::Control* Sender);
  void Btn_Usf_ExitChange_State(gui::Control* Sender);

  // Makes what the engine asks of the main window (Main_Window_Services:
  // controls by name, message processing, recorder bar, the window at
  // start-up and shutdown) act on this window.
  void Install_Window_Services();

  // ---- Start-up, main loop and shutdown: thin idle handlers over the
  // engine's Run_Applic::GoInitialize and Run_Applic::GoMesure. Each removes
  // itself first; the start-up installs the main loop on success, and every
  // end of the program goes through the application's Terminate.
  // Installs GoInitialize as the idle handler: the start-up runs once the
  // windows are created and the message loop runs.
  void Install_Start_Up();
  void GoInitialize(bool& Done);
  void GoMesure(bool& Done);
  // The help file the start-up chose for the model.
  const std::string& Help_File() const { return FHelp_File; }

  // Binds the table's handler Handler to an event of a control created at
  // run time; a name the table does not hold binds nothing and is reported
  // (Report_Handler_Fault).
  void Bind_Registered(gui::Control& Control, const std::string& Event, const std::string& Handler);

 private:
  // The window's steps of Initialize_General and Instal_Options.
  void Setup_Model_Controls(int32_t Nb_Channels);
  void Setup_Control_Limits();
  void Instal_Options_Controls();
  void Finish_Start_Up();
  // What the start-up asks of the window (shown or hidden, help file) and
  // what Ryn_Init asks of it (geometry, controls of the model and of the
  // start-up, the TGC panel's Cancel at shutdown).
  void Install_Start_Up_Window(TMain_Window_Services& S);
  std::string FHelp_File;
  bool Main_Loop_Running = false;
  // The client size of the last layout: a resize moves the floating
  // panels by the change of the edge each was near (0: none yet).
  int Laid_Out_Width = 0;
  int Laid_Out_Height = 0;
  // The status line's labels in their order, with their own places.
  std::vector<std::pair<gui::Control*, int>> Status_Labels;

  void Register_Menu_Handlers();
  void Register_Recorder_Handlers();
  void Register_Cinema_Handlers();
  void Register_GetFile_Handlers();
  void Register_Store_Handlers();
  void Register_Update_Extract_Handlers();
  void Register_File_Pref_Handlers();
  void Register_Parameters_Handlers();
  void Register_Manual_Handlers();
  void Register_Trigger_Handlers();
  void Register_Tgc_Handlers();
  void Register_Sync_Handlers();
  void Register_Compute_Handlers();
  void Register_Tools_Handlers();
  void Register_Sound_Speed_Handlers();
  void Register_Mpx_Handlers();
  void Register_Settings_Handlers();
  void Register_Display_Handlers();
  void Register_Debug_Handlers();
  void Register_Compare_Handlers();
  void Register_Usf_Handlers();
  void Register_Demo_Handlers();
  // The ZUZ mode menu, the probe-geometry and probe catalogue panels, the
  // manual 2D/3D parameters panel and its fast-access twins
  // (Main_Scr_ZUZ_MD.cpp).
  void Register_ZUZ_MD_Handlers();
  void Create_Cursor_Buttons();
  void Create_CompPro_Legend_Buttons();
};

// The program's main window (nullptr while there is none). Affi_Ryn, Panels
// and the display set-up reach the window's controls through it.
extern TMain_Scr* Main_Scr;

// The Doppler-code offset that brings the centre of a dragged velocity scale
// to the code 0 (127 codes for half the scale), from the plot's reference
// curve; false for a degenerate scale (no offset).
class TRyn_Plot;
bool Velocity_Offset_From_Scale(const TRyn_Plot* Plot, int32_t& Offset);

// Posts Cmd_Restart (reprogram and restart) unless a quit is already pending:
// a quit command is never overwritten.
void Post_Restart_Command();
