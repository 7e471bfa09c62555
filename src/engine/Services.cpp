/*
 * Puts the engine's seams back to their defaults in one call. The service tables are overwritten
 * with newly built structs, while the instrument, release, transport and hook seams are handed a
 * null.
 */
#include "engine/Services.h"

#include "engine/Board_Transport.h"
#include "engine/Data_File_Services.h"
#include "engine/Execute.h"
#include "engine/Flow_2D3D_Services.h"
#include "engine/Info.h"
#include "engine/Instrument_Link.h"
#include "engine/Main_Window_Services.h"
#include "engine/Release.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/run_applic_uti.h"
#include "engine/Tour_Services.h"
#include "platform/os/Diagnostics.h"
#include "widgets/Nv_Timer.h"

void Reset_All_Services() {
  // Assigning a fresh struct replaces every member at once, so a fake put into a single member
  // goes too.
  Main_Window_Services() = TMain_Window_Services{};
  Main_Window_Defaults::Reset();
  Data_File_Services() = TData_File_Services{};
  Flow_2D3D_Services() = TFlow_2D3D_Services{};
  Tour_Services() = TTour_Services{};
  Install_Instrument_Link(nullptr);
  Result_Block::Install_Simulated_Reader(nullptr);
  // The release in force, and what the previous release puts under or
  // beside the shared code: its byte transport and its IQ record builder.
  Install_Release(nullptr);
  Install_Board_Transport(nullptr);
  Run_Applic::Set_IQ_Record_Builder(nullptr);

  // These hooks sit outside the tables, so assigning the tables does not reach them; a hook added
  // to the engine needs its own call here.
  os::Set_Error_Sink(nullptr);
  Info::Set_Message_Form(nullptr);
  Info::Set_Simul_MD_Message_Form(nullptr);
  Info::Set_Message_Pump(nullptr);
  Info::Set_Show_Info_Handler(nullptr);
  Info::Set_Time_Of_Day_Source(nullptr);
  Execute::Set_Command_Observer(nullptr);
  Run_Applic::Set_Decoder_Hook(nullptr);
  run_applic_uti::Set_Mpx_Quor_Update_Hook(nullptr);
  Nv_Timer::Set_Message_Pump(nullptr);
  Nv_Timer::Set_Message_Wait(nullptr);
}
