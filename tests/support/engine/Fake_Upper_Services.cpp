#include "support/engine/Fake_Upper_Services.h"

#include <algorithm>

#include "engine/Control_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Restart_Services.h"
#include "engine/Upper_Services.h"

namespace quor_test {

namespace {

std::string Captions_Text(const TRecorder_Captions& c) {
  return c.Pause + "|" + c.Record + "|" + c.Store + "|" + c.Clear + "|" + c.Remove;
}

}  // namespace

void Fake_Upper_Services::Install() {
  TUpper_Services s = Upper_Service_Stand_Ins();
  const TUpper_Services stand_ins = s;
  auto log = [this](std::string call) { Calls.push_back(std::move(call)); };

  s.Open_Panel = [this, log, stand_ins](const std::string& panel) {
    log("Open_Panel(" + panel + ")");
    if (On_Panel) On_Panel(panel);
    std::deque<int32_t>& answers = Panel_Answers[panel];
    if (answers.empty() || Q.Execution_Code == 1) return stand_ins.Open_Panel(panel);
    const int32_t a = answers.front();
    answers.pop_front();
    return a;
  };
  s.Free_Mouse_From_Panel = [log] { log("Free_Mouse_From_Panel"); };
  s.Leave_Current_Menu = [log] { log("Leave_Current_Menu"); };
  s.Fill_Combo_Show_Block = [log](int32_t n, int32_t k) {
    log("Fill_Combo_Show_Block(" + std::to_string(n) + "," + std::to_string(k) + ")");
  };
  s.Btn_Status_In_Cine_Mode = [log](bool on) { log(std::string("Btn_Status_In_Cine_Mode(") + (on ? "On" : "Off") + ")"); };
  s.Remove_Cursor = [log](int32_t k) { log("Remove_Cursor(" + std::to_string(k) + ")"); };
  s.Remove_All_Cursors = [log] { log("Remove_All_Cursors"); };
  s.Btn_Show_Cursors_Change_State = [log] { log("Btn_Show_Cursors_Change_State"); };
  s.Init_Affi_SaveRecall_Settings = [log] { log("Init_Affi_SaveRecall_Settings"); };
  s.Enter_In_Pause = [log, stand_ins](const TRecorder_Captions& c) {
    log("Enter_In_Pause(" + Captions_Text(c) + ")");
    stand_ins.Enter_In_Pause(c);
  };
  s.Leave_Pause = [log, stand_ins](const TRecorder_Captions& c) {
    log("Leave_Pause(" + Captions_Text(c) + ")");
    stand_ins.Leave_Pause(c);
  };
  s.Check_For_Remove_Profile = [this, log] {
    log("Check_For_Remove_Profile");
    return Remove_Profile_Answer;
  };
  s.Ini_Cursor_Sliding_Bar = [log](int32_t b, int32_t c) {
    log("Ini_Cursor_Sliding_Bar(" + std::to_string(b) + "," + std::to_string(c) + ")");
  };
  s.Update_Cursor_Recorder_Sliding_Bar = [log] { log("Update_Cursor_Recorder_Sliding_Bar"); };
  s.Store_Measure_Settings = [log] { log("Store_Measure_Settings"); };
  s.Record_Measure = [log] {
    log("Record_Measure(" + Q.Last_Used_FileName + ")");
    return 0;
  };
  s.Select_File_To_Read = [log] {
    log("Select_File_To_Read");
    return 2;
  };
  s.Select_Files_To_Update_And_Update = [log] { log("Select_Files_To_Update_And_Update"); };
  s.Filter_Data_Profiles = [this, log] {
    log("Filter_Data_Profiles");
    if (Filter_Results.empty()) return 1;
    const int32_t r = Filter_Results.front();
    Filter_Results.pop_front();
    return r;
  };
  s.Create_TBP_ASCI_File = [log] { log("Create_TBP_ASCI_File"); };
  s.Compare_Main = [log] { log("Compare_Main"); };
  s.Usf_Init = [log] {
    log("Usf_Init");
    return -1;
  };
  s.Show_MD_Simul_Window = [log] { log("Show_MD_Simul_Window"); };
  s.Demo_Start = [log, stand_ins] {
    log("Demo_Start");
    stand_ins.Demo_Start();
  };
  s.Demo_Step = [this, log, stand_ins](int32_t step) {
    log("Demo_Step(" + std::to_string(step) + ")");
    if (On_Demo_Step) On_Demo_Step(step);
    else stand_ins.Demo_Step(step);
  };
  s.Read_Demo_Data_File = [log](const std::string& name) {
    log("Read_Demo_Data_File(" + name + ")");
    return true;
  };
  s.Restore_Demo_Clip_Rect = [log] { log("Restore_Demo_Clip_Rect"); };
  Upper_Services() = s;

  TRestart_Services& r = Restart_Services();
  r = TRestart_Services{};
  r.Update_Button_Value = [log] {
    log("Update_Button_Value");
    Update_Button_Value_Frame();
  };
  r.Init_Pnl_Cinema = [log](int32_t n) { log("Init_Pnl_Cinema(" + std::to_string(n) + ")"); };

  TControl_Services& ctl = Control_Services();
  ctl.Set_On = [log](const std::string& c, bool on) { log("Set_On(" + c + "," + (on ? "On" : "Off") + ")"); };
  ctl.Get_Left = [](const std::string& c) { return c == "Lbl_Recorder_History_Unit" ? 400 : 0; };
  ctl.Get_Width = [](const std::string& c) {
    return c == "Pnl_Recorder" ? 900 : c == "Lbl_Recorder_History_Unit" ? 50 : 0;
  };
  ctl.Set_Width = [log](const std::string& c, int32_t w) { log("Set_Width(" + c + "," + std::to_string(w) + ")"); };
  ctl.Set_Visible = [log](const std::string& c, bool v) { log("Set_Visible(" + c + "," + (v ? "1" : "0") + ")"); };
  ctl.Set_Max = [log](const std::string& c, double m) {
    log("Set_Max(" + c + "," + std::to_string(static_cast<int64_t>(m)) + ")");
  };
}

void Fake_Upper_Services::Uninstall() {
  Upper_Services() = Upper_Service_Stand_Ins();
  Restart_Services() = TRestart_Services{};
  Control_Services() = TControl_Services{};
}

std::vector<std::string> Fake_Upper_Services::Calls_Starting(const std::string& Prefix) const {
  std::vector<std::string> out;
  for (const std::string& c : Calls)
    if (c.rfind(Prefix, 0) == 0) out.push_back(c);
  return out;
}

bool Fake_Upper_Services::Called(const std::string& Call) const {
  return std::find(Calls.begin(), Calls.end(), Call) != Calls.end();
}

}  // namespace quor_test
