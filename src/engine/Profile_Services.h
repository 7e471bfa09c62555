#pragma once
// What the profile writer, the profile loop, the profile memory and the
// replay stepping call in units above the engine (recorder, data files, the
// tour) or in engine units that install themselves, besides the display
// (Display_Services.h): each is installed at start-up, and tests install
// fakes. A service left empty is skipped.
#include <cstdint>
#include <functional>

struct TProfile_Services {
  // Decodes the record into the displayed curves (Run_Applic::Fill_Quor_Curve).
  std::function<void(uint8_t* Record)> Fill_Quor_Curve;
  // Time filters and de-aliasing of the decoded curves (Filters::Apply_Filter).
  std::function<void()> Apply_Filter;
  // The multiplexer update of the current channel (Ryn_Init::Mpx_Quor_Update).
  std::function<int32_t(int32_t Mode)> Mpx_Quor_Update;
  // Stand-in for run_applic_uti::Next_Profile_In_Trigger_Mode between the
  // profiles of one read (tests); empty: the engine's own. -6 ends the read.
  std::function<int32_t()> Next_Profile_In_Trigger_Mode;
  // Hides the recorder bar (Pnl_Recorder) and runs the store panel
  // (RW_Settings::Store_Measure_Settings).
  std::function<void()> Store_All_Blocks;
  // Emergency save: pauses the recorder and writes every profile in memory to
  // "Quor_data_After_error.BDD" (Disk_uti::Store_Data_After_Error).
  std::function<void()> Store_Data_After_Error;
  // The tour's explanation of its current step (Demo_base::Define_Demo_Legende).
  std::function<void()> Define_Demo_Legende;
  // The replay panel's toggles: one block (Btn_Cinema_Block_Selected), one
  // channel (Btn_Cinema_Channel_Selected), and the block shown in Btn_Cinema_No_Block.
  std::function<bool()> Cinema_Block_Selected;
  std::function<bool()> Cinema_Channel_Selected;
  std::function<void(int32_t Block)> Show_Cinema_No_Block;
};

// The services in force (one instance for the program).
TProfile_Services& Profile_Services();
