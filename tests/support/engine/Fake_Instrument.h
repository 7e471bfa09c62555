#pragma once
// A fake instrument behind the engine's instrument link, and a recorder of
// the reprogramming's window services.
//
// Fake_Instrument records every call in order as one line of text, with its
// arguments or the register image it sends:
//   "USB_RYN_Connection", "Read_SX_Version", "Reset_Proc_Board",
//   "Read_Lattice_Signature", "Fill_RAM_TGC_All_Channels", "Fill_RAM_TGC 1"
//   (the channel),
//   "USB_Set_Times_Out 1000 1000", "USB_Purge_Input_Buffer",
//   "Program_Exec_Reg $418" (Q.Execute_Reg), "Program_Status_Reg $123"
//   (Q.Status_Reg), "Ini_Analog_RynC", "Ini_Analog_RynE", "Run_Sharc_Fdop",
//   "Run_Sharc_Sound_Speed", "Run_Sharc_Gate_FFT", "Run_Sharc_Fdop_MD",
//   "Run_Sharc_Fixe_DDS 16000000" (the DDS word),
//   "USB_Close_And_Reopen", "USB_Close", "Read_Result_ADSP21262",
//   "Read_Result_ADSP21488".
// Each call is scripted per call name: Script(name, answer) queues the answer
// of the next call of that name (a fault to raise, a result, an action run
// first); Fail_At(n, fault) raises at the n-th call (1-based) whatever it is.
// Script_Result(name, bytes) queues a read that delivers one result: the
// bytes at the start of Q.Tmp_Profile_Data (grown to hold them), count 1.
// A raised fault is logged with -102 first, as the USB link does.
//
// Without a script: the connection finds the instrument of Identity and sets
// Q's identity and file names as the link does; the version byte is 0x45
// ("4.5"); the signature is Signature; reopening succeeds; result reads go to
// Reader when one is set, else return 0.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Instrument_Link.h"
#include "engine/Main_Window_Services.h"

namespace quor_test {

enum class TUsb_Fault { None, Driver, TimeOut };

class Fake_Instrument : public TInstrument_Link {
 public:
  struct TAnswer {
    TUsb_Fault Fault = TUsb_Fault::None;
    int32_t Result = 0;            // connection, reopen, version byte, reads
    std::function<void()> Action;  // runs before the answer (e.g. posts a command)
  };
  // What the connection reports.
  struct TIdentity {
    bool Found = true;
    int32_t Model = 5310;
    std::string Board_Model = "12345";
    std::string Board_SN = "10";
  };

  TIdentity Identity;
  uint8_t SX_Version = 0x45;
  TPld_Signature_2032E Signature{};
  Result_Block::TResult_Reader* Reader = nullptr;
  bool Log_Faults = true;
  // Runs when the restart asks the simulated instrument to start again (no
  // device call, so not recorded in Calls).
  std::function<void()> On_Restart_Simulator;
  std::vector<std::string> Calls;

  // Installs itself as the link (and the instrument's reader) until destroyed.
  Fake_Instrument();
  ~Fake_Instrument() override;
  Fake_Instrument(const Fake_Instrument&) = delete;
  Fake_Instrument& operator=(const Fake_Instrument&) = delete;

  void Script(const std::string& Call, TAnswer Answer) { FScript[Call].push_back(std::move(Answer)); }
  // The next call of that name raises Fault.
  void Script_Fault(const std::string& Call, TUsb_Fault Fault) { Script(Call, TAnswer{Fault, 0, nullptr}); }
  void Fail_At(int32_t Call_Number, TUsb_Fault Fault) { FFail_At[Call_Number] = Fault; }
  // The next read of that name delivers one result made of Bytes.
  void Script_Result(const std::string& Call, std::vector<uint8_t> Bytes);
  // The calls whose name is Name (the text before any argument).
  int32_t Count(const std::string& Name) const;
  // The calls without the given names (e.g. without the reads).
  std::vector<std::string> Calls_Without(const std::vector<std::string>& Names) const;

  int32_t USB_RYN_Connection() override;
  int32_t USB_Close_And_Reopen() override;
  void USB_Close() override;
  void USB_Set_Times_Out(int32_t Read_Timeout_ms, int32_t Write_Timeout_ms) override;
  void USB_Purge_Input_Buffer() override;
  uint8_t Read_SX_Version() override;
  void Reset_Proc_Board() override;
  TPld_Signature_2032E Read_Lattice_Signature() override;
  void Fill_RAM_TGC_All_Channels() override;
  void Fill_RAM_TGC(int32_t Channel) override;
  void Program_Exec_Reg() override;
  void Program_Status_Reg() override;
  void Ini_Analog_RynC() override;
  void Run_Sharc_Fixe_DDS(int32_t DDS_Frequency_Hz) override;
  void Ini_Analog_RynE() override;
  void Run_Sharc_Fdop() override;
  void Run_Sharc_Sound_Speed() override;
  void Run_Sharc_Gate_FFT() override;
  void Run_Sharc_Fdop_MD() override;
  int32_t Read_Result_ADSP21262(int32_t Bytes_Pro_Transfert, int32_t SX_Timer_ms, bool& Clear_FiFo_Flg) override;
  int32_t Read_Result_ADSP21488() override;
  void Restart_Simulator() override {
    if (On_Restart_Simulator) On_Restart_Simulator();
  }

 private:
  // Records the call, raises a scripted fault; the scripted answer when there
  // is one.
  const TAnswer* Call(const std::string& Name, const std::string& Args = std::string());

  std::map<std::string, std::deque<TAnswer>> FScript;
  std::map<int32_t, TUsb_Fault> FFail_At;
  TAnswer FLast;
};

// Records what the reprogramming asks of the window (Main_Window_Services:
// the refresh, the display set-up, the cursors, and the controls'
// visibility, stacking, height and maxima) and of the 2D/3D set-up, as one
// line per call ("Update_Button_Value", "Set_Visible Pnl_Recorder 0",
// "Set_Max Btn_Memory_Size 1000", "Ryn_Plot_Ini_Quor_Curves 1",
// "Remove_All_Cursors", "Add_Cursor 1 50", ...).
struct Restart_Recorder {
  std::vector<std::string> Calls;
  std::map<std::string, bool> Visible;
  std::map<std::string, double> Max;
  std::map<std::string, int32_t> Bottom;
  std::function<void()> On_Refresh;  // runs inside Update_Button_Value

  // Installs itself over those services (Reset_All_Services puts the
  // defaults back); with a fake instrument, also as its simulator restart.
  void Install(Fake_Instrument* Instrument = nullptr);
  int32_t Count(const std::string& Call) const;
};

}  // namespace quor_test
