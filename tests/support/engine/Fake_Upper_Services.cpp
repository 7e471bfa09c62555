/*
 * Replaces window, data-file, 2D/3D and tour services with recording versions, so that a
 * dispatcher test can check what was requested and in which order. Install assigns lambdas that
 * append a line to Calls and then return a fixed or queued answer, or go on to the seam's default
 * as the pause and demo start do. The position getters answer without leaving a line. The lambdas
 * hold this object's address, so it has to stay in place until Uninstall resets the services.
 */
#include "support/engine/Fake_Upper_Services.h"

#include <algorithm>

#include "engine/Data_File_Services.h"
#include "engine/Flow_2D3D_Services.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Services.h"
#include "engine/Tour_Services.h"

namespace quor_test {

namespace {

// Empty captions still leave their bars, so a caption's place in the text tells which button it
// belongs to.
std::string Captions_Text(const TRecorder_Captions& c) {
  return c.Pause + "|" + c.Record + "|" + c.Store + "|" + c.Clear + "|" + c.Remove;
}

}  // namespace

void Fake_Upper_Services::Install() {
  TMain_Window_Services& s = Main_Window_Services();
  TData_File_Services& f = Data_File_Services();
  TTour_Services& t = Tour_Services();
  auto log = [this](std::string call) { Calls.push_back(std::move(call)); };

  s.Open_Panel = [this, log](const std::string& panel) {
    log("Open_Panel(" + panel + ")");
    // Runs before the queue and Q.Execution_Code are looked at, so the handler can still add an
    // answer for this panel or change the code.
    if (On_Panel) On_Panel(panel);
    std::deque<int32_t>& answers = Panel_Answers[panel];
    // When the code is 1 the default answers and the queue is left alone, so a scripted answer
    // stays for a later opening.
    if (answers.empty() || Q.Execution_Code == 1) return Main_Window_Defaults::Open_Panel(panel);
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
  f.Enter_In_Pause = [log](const TRecorder_Captions& c) {
    log("Enter_In_Pause(" + Captions_Text(c) + ")");
    // The default runs after the line is logged, so whatever it records through other services
    // follows this entry.
    Data_File_Defaults::Enter_In_Pause(c);
  };
  f.Leave_Pause = [log](const TRecorder_Captions& c) {
    log("Leave_Pause(" + Captions_Text(c) + ")");
    Data_File_Defaults::Leave_Pause(c);
  };
  f.Check_For_Remove_Profile = [this, log] {
    log("Check_For_Remove_Profile");
    return Remove_Profile_Answer;
  };
  f.Ini_Cursor_Sliding_Bar = [log](int32_t b, int32_t c) {
    log("Ini_Cursor_Sliding_Bar(" + std::to_string(b) + "," + std::to_string(c) + ")");
  };
  f.Update_Cursor_Recorder_Sliding_Bar = [log] { log("Update_Cursor_Recorder_Sliding_Bar"); };
  f.Store_Measure_Settings = [log] {
    log("Store_Measure_Settings");
    return true;
  };
  f.Record_Measure = [log] {
    log("Record_Measure(" + Q.Last_Used_FileName + ")");
    return 0;
  };
  f.Select_File_To_Read = [log] {
    log("Select_File_To_Read");
    return 2;
  };
  f.Select_Files_To_Update_And_Update = [log] { log("Select_Files_To_Update_And_Update"); };
  f.Filter_Data_Profiles = [this, log] {
    log("Filter_Data_Profiles");
    // Each call uses up one queued result; once they are gone, further calls return 1.
    if (Filter_Results.empty()) return 1;
    const int32_t r = Filter_Results.front();
    Filter_Results.pop_front();
    return r;
  };
  f.Create_TBP_ASCI_File = [log] { log("Create_TBP_ASCI_File"); };
  f.Compare_Main = [log] { log("Compare_Main"); };
  s.Usf_Init = [log] {
    log("Usf_Init");
    return -1;
  };
  Flow_2D3D_Services().Show_MD_Simul_Window = [log] { log("Show_MD_Simul_Window"); };
  t.Demo_Start = [log] {
    log("Demo_Start");
    Tour_Defaults::Demo_Start();
  };
  t.Demo_Step = [this, log](int32_t step) {
    log("Demo_Step(" + std::to_string(step) + ")");
    // A handler takes the place of the default step, so it has to post whatever command the test
    // expects next.
    if (On_Demo_Step) On_Demo_Step(step);
    else Tour_Defaults::Demo_Step(step);
  };
  t.Read_Demo_Data_File = [log](const std::string& name) {
    log("Read_Demo_Data_File(" + name + ")");
    return true;
  };
  t.Restore_Demo_Clip_Rect = [log] { log("Restore_Demo_Clip_Rect"); };
  s.Update_Button_Value = [log] {
    log("Update_Button_Value");
    // Runs the real refresh frame, so a test sees its effects on Q as well as the logged request.
    Update_Button_Value_Frame();
  };
  s.Init_Pnl_Cinema = [log](int32_t n) { log("Init_Pnl_Cinema(" + std::to_string(n) + ")"); };

  TMain_Window_Services& ctl = s;
  ctl.Set_On = [log](const std::string& c, bool on) { log("Set_On(" + c + "," + (on ? "On" : "Off") + ")"); };
  // Fixed geometry for width calculations: the label runs from 400 to 450 inside a panel 900 wide,
  // which leaves 450 to its right. Other controls report 0, and a logged Set_Width does not change
  // these answers.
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

void Fake_Upper_Services::Uninstall() { Reset_All_Services(); }

std::vector<std::string> Fake_Upper_Services::Calls_Starting(const std::string& Prefix) const {
  std::vector<std::string> out;
  // rfind with position 0 matches only at the start of a line, so a prefix found further inside is
  // ignored and an empty prefix returns every line.
  for (const std::string& c : Calls)
    if (c.rfind(Prefix, 0) == 0) out.push_back(c);
  return out;
}

// Needs the complete line: "Open_Panel" alone does not find "Open_Panel(Pnl_Trigger)".
bool Fake_Upper_Services::Called(const std::string& Call) const {
  return std::find(Calls.begin(), Calls.end(), Call) != Calls.end();
}

}  // namespace quor_test
