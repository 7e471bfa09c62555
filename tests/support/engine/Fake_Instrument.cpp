/*
 * Takes the place of the device link and of window services in engine tests, turning requests into
 * text lines that a test can compare. Device calls go through Call, which records the line, takes
 * the next scripted answer, runs its action, then raises a fault or returns the answer. Methods
 * that use an answer fall back on preset data or on Reader when there is none. Restart_Recorder
 * replaces service members with logging lambdas and keeps the last visibility and maximum given to
 * each control.
 */
#include "support/engine/Fake_Instrument.h"

#include <algorithm>
#include <cstdio>

#include "engine/Error_Codes.h"
#include "engine/Flow_2D3D_Services.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "platform/os/Exceptions.h"

namespace quor_test {
namespace {

// The cast gives %X the unsigned value it expects, so 0x418 becomes "$418" and -1 becomes
// "$FFFFFFFF". The longest result needs 10 bytes with its terminator.
std::string Hex(int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%X", static_cast<unsigned>(v));
  return buf;
}

// A line without a space is returned whole, since find then gives npos; "Fill_RAM_TGC 1" gives
// "Fill_RAM_TGC".
std::string Name_Of(const std::string& Line) { return Line.substr(0, Line.find(' ')); }

}  // namespace

Fake_Instrument::Fake_Instrument() { Install_Instrument_Link(this); }
Fake_Instrument::~Fake_Instrument() { Install_Instrument_Link(nullptr); }

int32_t Fake_Instrument::Count(const std::string& Name) const {
  return static_cast<int32_t>(
      std::count_if(Calls.begin(), Calls.end(), [&](const std::string& c) { return Name_Of(c) == Name; }));
}

std::vector<std::string> Fake_Instrument::Calls_Without(const std::vector<std::string>& Names) const {
  std::vector<std::string> out;
  for (const std::string& c : Calls)
    if (std::find(Names.begin(), Names.end(), Name_Of(c)) == Names.end()) out.push_back(c);
  return out;
}

// Returns null when nothing was scripted for this name. Otherwise the pointer refers to FLast,
// which the next scripted call overwrites, so callers read it at once. The line is recorded before
// any fault is raised, so a failed call also appears in Calls.
const Fake_Instrument::TAnswer* Fake_Instrument::Call(const std::string& Name, const std::string& Args) {
  Calls.push_back(Args.empty() ? Name : Name + " " + Args);
  TUsb_Fault fault = TUsb_Fault::None;
  const TAnswer* answer = nullptr;
  if (auto it = FScript.find(Name); it != FScript.end() && !it->second.empty()) {
    // The answer leaves the queue before its action runs, so the action can script a further
    // answer for the same name.
    FLast = std::move(it->second.front());
    it->second.pop_front();
    answer = &FLast;
    if (FLast.Action) FLast.Action();
    fault = FLast.Fault;
  }
  // The call just recorded is included in the count: Fail_At(3, ...) acts when Calls reaches three
  // lines. An entry here replaces the fault of a scripted answer, and clearing Calls starts the
  // numbering again.
  if (auto it = FFail_At.find(static_cast<int32_t>(Calls.size())); it != FFail_At.end()) fault = it->second;
  if (fault != TUsb_Fault::None) {
    if (Log_Faults) Info::Err_Log(Err_D2XX_Call, "In " + Name + " (fake instrument)");
    if (fault == TUsb_Fault::Driver) throw EUSB_Driver_Error(Name);
    throw EUSB_TimeOut_Error(Name);
  }
  return answer;
}

void Fake_Instrument::Script_Result(const std::string& Call, std::vector<uint8_t> Bytes) {
  Script(Call, TAnswer{TUsb_Fault::None, 1, [bytes = std::move(Bytes)] {
                         // The buffer only grows; with a shorter result, the bytes after it keep
                         // their earlier content.
                         if (Q.Tmp_Profile_Data.size() < bytes.size()) Q.Tmp_Profile_Data.resize(bytes.size());
                         std::copy(bytes.begin(), bytes.end(), Q.Tmp_Profile_Data.begin());
                       }});
}

int32_t Fake_Instrument::USB_RYN_Connection() {
  // A scripted answer returns before Q's identity is filled in, so a test that scripts a
  // successful connection has to set those fields in the action if it needs them.
  if (const TAnswer* a = Call("USB_RYN_Connection")) return a->Result;
  if (!Identity.Found) return 0;
  const std::string model = std::to_string(Identity.Model);
  Q.Ryn_Model = Identity.Model;
  Q.Ryn_Model_Connected = Identity.Model;
  Q.Ryn_Info_SN = Identity.Board_SN;
  // With the default identity this gives "RYN5310.10", the board info "12345.10" and the
  // configuration file "QUOR5310_10_6073_CFG.BIN".
  Q.Ryn_Info = "RYN" + model + "." + Identity.Board_SN;
  Q.Proc_Board_Info = Identity.Board_Model + "." + Identity.Board_SN;
  Q.Quor_Bin_File_Name = std::string(Identity.Model >= Model_RynE ? "QUOR21488_" : "QUOR21262_") + "6073.BIN";
  Q.Quor_Cfg_File_Name = "QUOR" + model + "_" + Identity.Board_SN + "_6073_CFG.BIN";
  return 1;
}

int32_t Fake_Instrument::USB_Close_And_Reopen() {
  const TAnswer* a = Call("USB_Close_And_Reopen");
  // Zero is the success value here, whereas USB_RYN_Connection returns zero when no instrument is
  // found.
  return a != nullptr ? a->Result : 0;
}
void Fake_Instrument::USB_Close() { Call("USB_Close"); }
void Fake_Instrument::USB_Set_Times_Out(int32_t Read_Timeout_ms, int32_t Write_Timeout_ms) {
  Call("USB_Set_Times_Out", std::to_string(Read_Timeout_ms) + " " + std::to_string(Write_Timeout_ms));
}
void Fake_Instrument::USB_Purge_Input_Buffer() { Call("USB_Purge_Input_Buffer"); }
uint8_t Fake_Instrument::Read_SX_Version() {
  const TAnswer* a = Call("Read_SX_Version");
  return a != nullptr ? static_cast<uint8_t>(a->Result) : SX_Version;
}
void Fake_Instrument::Reset_Proc_Board() { Call("Reset_Proc_Board"); }
TPld_Signature_2032E Fake_Instrument::Read_Lattice_Signature() {
  // A scripted Result has no effect on this call; a test changes Signature instead, if need be
  // from the scripted action.
  Call("Read_Lattice_Signature");
  return Signature;
}
void Fake_Instrument::Fill_RAM_TGC_All_Channels() { Call("Fill_RAM_TGC_All_Channels"); }
void Fake_Instrument::Fill_RAM_TGC(int32_t Channel) { Call("Fill_RAM_TGC", std::to_string(Channel)); }
// The register text is built before Call runs, so it shows the value from before any scripted
// action changes Q.
void Fake_Instrument::Program_Exec_Reg() { Call("Program_Exec_Reg", Hex(Q.Execute_Reg)); }
void Fake_Instrument::Program_Status_Reg() { Call("Program_Status_Reg", Hex(Q.Status_Reg)); }
void Fake_Instrument::Ini_Analog_RynC() { Call("Ini_Analog_RynC"); }
void Fake_Instrument::Run_Sharc_Fixe_DDS(int32_t DDS_Frequency_Hz) {
  Call("Run_Sharc_Fixe_DDS", std::to_string(DDS_Frequency_Hz));
}
void Fake_Instrument::Ini_Analog_RynE() { Call("Ini_Analog_RynE"); }
void Fake_Instrument::Run_Sharc_Fdop() { Call("Run_Sharc_Fdop"); }
void Fake_Instrument::Run_Sharc_Sound_Speed() { Call("Run_Sharc_Sound_Speed"); }
void Fake_Instrument::Run_Sharc_Gate_FFT() { Call("Run_Sharc_Gate_FFT"); }
void Fake_Instrument::Run_Sharc_Fdop_MD() { Call("Run_Sharc_Fdop_MD"); }

int32_t Fake_Instrument::Read_Result_ADSP21262(int32_t Bytes_Pro_Transfert, int32_t SX_Timer_ms,
                                               bool& Clear_FiFo_Flg) {
  // A scripted read bypasses Reader and leaves Clear_FiFo_Flg as the caller set it, unless the
  // action changes it.
  if (const TAnswer* a = Call("Read_Result_ADSP21262")) return a->Result;
  return Reader != nullptr ? Reader->Read_Result_ADSP21262(Bytes_Pro_Transfert, SX_Timer_ms, Clear_FiFo_Flg) : 0;
}

int32_t Fake_Instrument::Read_Result_ADSP21488() {
  if (const TAnswer* a = Call("Read_Result_ADSP21488")) return a->Result;
  return Reader != nullptr ? Reader->Read_Result_ADSP21488() : 0;
}

// ---- Restart services ----------------------------------------------------------------

void Restart_Recorder::Install(Fake_Instrument* Instrument) {
  TMain_Window_Services& S = Main_Window_Services();
  // Each service stores its own copy of this lambda, which holds the recorder's address, so the
  // recorder must stay alive and in place until the services are reset.
  auto log = [this](std::string line) { Calls.push_back(std::move(line)); };
  S.Update_Button_Value = [this, log] {
    log("Update_Button_Value");
    if (On_Refresh) On_Refresh();
  };
  S.Init_Pnl_Cinema = [log](int32_t Mode) { log("Init_Pnl_Cinema " + std::to_string(Mode)); };
  S.Sound_Speed_Exit = [log] { log("Sound_Speed_Exit"); };
  S.Ryn_Plot_Init = [log] { log("Ryn_Plot_Init"); };
  S.Ryn_Plot_Ini_Quor_Curves = [log](int32_t& First_Curve, int32_t Channel) {
    log("Ryn_Plot_Ini_Quor_Curves " + std::to_string(Channel));
    // Reports one curve used per call through the reference, so a caller that starts at 1 has 3
    // after two channels.
    ++First_Curve;
  };
  S.Ryn_Plot_Init_Mpx_All_Display = [log] { log("Ryn_Plot_Init_Mpx_All_Display"); };
  S.Ini_Plot_Line_Vt = [log](int32_t Index) { log("Ini_Plot_Line_Vt " + std::to_string(Index)); };
  S.Ini_Plot_Line_Flow = [log](int32_t Index) { log("Ini_Plot_Line_Flow " + std::to_string(Index)); };
  S.Repaint_Plot = [log](int32_t Plot) { log("Repaint_Plot " + std::to_string(Plot)); };
  S.Remove_All_Cursors = [log] { log("Remove_All_Cursors"); };
  S.Add_Cursor = [log](int32_t Curve, int32_t Gate) {
    log("Add_Cursor " + std::to_string(Curve) + " " + std::to_string(Gate));
  };
  Flow_2D3D_Services().Init_ZUZ_MD_Mode = [log] {
    log("Init_ZUZ_MD_Mode");
    return 0;
  };
  if (Instrument != nullptr) Instrument->On_Restart_Simulator = [log] { log("Restart_Simulator"); };

  TMain_Window_Services& C = S;
  C.Set_Visible = [this, log](const std::string& Control, bool On) {
    Visible[Control] = On;
    log("Set_Visible " + Control + " " + (On ? "1" : "0"));
  };
  C.Bring_To_Front = [log](const std::string& Control) { log("Bring_To_Front " + Control); };
  C.Set_Height = [log](const std::string& Control, int32_t Height) {
    log("Set_Height " + Control + " " + std::to_string(Height));
  };
  C.Get_Bottom = [this](const std::string& Control) {
    // Looked up with find so that asking about an unknown control adds no entry to Bottom.
    auto it = Bottom.find(Control);
    return it != Bottom.end() ? it->second : 0;
  };
  C.Set_Max = [this, log](const std::string& Control, double Value) {
    Max[Control] = Value;
    // The line shows the value cut to a whole number, while Max keeps the fraction.
    log("Set_Max " + Control + " " + std::to_string(static_cast<int64_t>(Value)));
  };
}

// Compares whole lines, arguments included, unlike Fake_Instrument::Count: "Repaint_Plot" does not
// match "Repaint_Plot 1".
int32_t Restart_Recorder::Count(const std::string& Call) const {
  return static_cast<int32_t>(std::count(Calls.begin(), Calls.end(), Call));
}

}  // namespace quor_test
