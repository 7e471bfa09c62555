/*
 * Feeds the measuring loop with scripted results and records what it draws. Loop_Fake_Reader takes
 * one step of Script per read and writes that many synthetic results into Q.Tmp_Profile_Data, in
 * the layout of the current setup. Display_Recorder replaces window services: drawing requests
 * become lines in Calls, while captions, colours and cursor gates are kept so that later queries
 * return them. The message services call On_Messages, through which a test can act while the loop
 * runs.
 */
#include "support/engine/Loop_Fakes.h"

#include <cstring>

#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"

namespace quor_test {

int32_t Loop_Fake_Reader::Read_Result_ADSP21262(int32_t, int32_t, bool& Clear_FiFo_Flg) {
  // Cleared on each read, whatever the step; both read methods draw on the same Script.
  Clear_FiFo_Flg = false;
  return Read();
}

int32_t Loop_Fake_Reader::Read_Result_ADSP21488() { return Read(); }

int32_t Loop_Fake_Reader::Read() {
  ++Calls;
  TStep step = Script.empty() ? TStep{} : Script.front();
  if (!Script.empty()) Script.pop_front();
  // Runs before the setup and model are read, so a step can change them and have its results built
  // in the new layout.
  if (step.Before) step.Before();
  // A zero or negative result goes straight back, leaving the buffer and Serial unchanged.
  if (step.Result <= 0) return step.Result;

  const auto setup = Result_Block::Current_Setup();
  const int64_t D = Result_Block::Layout_Of(setup).Raw_Data_Count;
  const bool older = Result_Block::Older_Model(Q.Ryn_Model);
  // The buffer is not grown here and must already hold all results of the step. With D = 5 each
  // takes 5 + 1 + 4 + 1 + 1 = 12 bytes on an older model and 5 + 4 + 1 = 10 on the others.
  uint8_t* p = Q.Tmp_Profile_Data.data();
  for (int32_t i = 0; i < step.Result; ++i, ++Serial) {
    // The data count up from Serial and wrap at 256: Serial 254 with D = 4 gives 254, 255, 0, 1.
    // Serial runs on across reads, so neighbouring results differ.
    for (int64_t j = 0; j < D; ++j) *p++ = static_cast<uint8_t>((Serial + j) & 0xFF);
    if (older && D % 2 != 0) *p++ = 0;  // pad to an even count
    const uint32_t stamp = Stamp_Of(Serial);
    // Copied bytewise because p may be unaligned; the stamp is in the machine's own byte order.
    std::memcpy(p, &stamp, 4);
    p += 4;
    if (older) *p++ = 0;  // the byte before the status
    *p++ = step.Status;
  }
  return step.Result;
}

void Display_Recorder::Install() {
  TMain_Window_Services& d = Main_Window_Services();
  d.Process_Messages = [this] {
    ++Message_Rounds;
    if (On_Messages) On_Messages();
  };
  d.Wait_Message = [this](int32_t Timeout_ms) {
    // Stores the number of rounds before this one: a wait after two rounds is saved with 2, and
    // the count then becomes 3.
    Message_Waits.push_back({Message_Rounds, Timeout_ms});
    ++Message_Rounds;
    if (On_Messages) On_Messages();
  };
  d.Draw_Curve = [this](int32_t c) { Calls.push_back("Draw_Curve(" + std::to_string(c) + ")"); };
  d.Draw_Curve_On = [this](int32_t c, int32_t p, int32_t n) {
    Calls.push_back("Draw_Curve_On(" + std::to_string(c) + "," + std::to_string(p) + "," + std::to_string(n) + ")");
  };
  d.Draw_All_Curves = [this] { Calls.push_back("Draw_All_Curves"); };
  d.Plot_Frame = [this](int32_t p) { return Frames[p]; };
  d.Fill_Rect = [this](int32_t p, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color) {
    Calls.push_back("Fill_Rect(" + std::to_string(p) + "," + std::to_string(x1) + "," + std::to_string(y1) + "," +
                    std::to_string(x2) + "," + std::to_string(y2) + "," + std::to_string(color) + ")");
  };
  d.Vertical_Line = [this](int32_t p, int32_t x, int32_t y, int32_t l, int32_t color) {
    Calls.push_back("Vertical_Line(" + std::to_string(p) + "," + std::to_string(x) + "," + std::to_string(y) + "," +
                    std::to_string(l) + "," + std::to_string(color) + ")");
  };
  d.Plot_Grid = [this](int32_t p) { Calls.push_back("Plot_Grid(" + std::to_string(p) + ")"); };
  d.Update_Vectors = [this] { Calls.push_back("Update_Vectors"); };
  d.Show_Us_Field = [this] { Calls.push_back("Show_Us_Field"); };
  d.Plot_Cursor_Gate = [this](int32_t p, int32_t k) { return Plot_Cursors[{p, k}]; };
  d.Set_Plot_Cursor_Gate = [this](int32_t p, int32_t k, int32_t g) {
    // Stored as well as logged, so the loop reads back the cursor position it has just set.
    Plot_Cursors[{p, k}] = g;
    Calls.push_back("Set_Plot_Cursor_Gate(" + std::to_string(p) + "," + std::to_string(k) + "," + std::to_string(g) +
                    ")");
  };
  d.Measure_Cursor_Gate = [this](int32_t k) { return Measure_Cursors[k]; };
  d.Cursor_Depth_Caption = [](int32_t k) { return "Depth of cursor " + std::to_string(k); };
  d.Update_Affi_Cursors = [this] { Calls.push_back("Update_Affi_Cursors"); };
  d.Plot_Ft_Line = [this](int32_t m, int32_t s, int32_t g) {
    Calls.push_back("Plot_Ft_Line(" + std::to_string(m) + "," + std::to_string(s) + "," + std::to_string(g) + ")");
  };
  d.Init_Pnl_Recorder = [this](const TRecorder_Captions& r) {
    Calls.push_back("Init_Pnl_Recorder(" + r.Pause + "|" + r.Record + "|" + r.Store + "|" + r.Clear + "|" + r.Remove +
                    ")");
    // Kept under the button names so that Get_Caption finds them, but not added to Caption_Log.
    Captions["Btn_Recorder_Pause"] = r.Pause;
    Captions["Btn_Recorder_Record"] = r.Record;
    Captions["Btn_Recorder_Store"] = r.Store;
    Captions["Btn_Recorder_ClearAll"] = r.Clear;
    Captions["Btn_Recorder_RemoveBlock"] = r.Remove;
  };

  TMain_Window_Services& ctl = d;
  ctl.Set_Caption = [this](const std::string& c, const std::string& t) {
    Captions[c] = t;
    Caption_Log.push_back(c + "=" + t);
    // Counts writes of the profile number, even when the text is unchanged.
    if (c == "Lbl_Profile_No") ++Profiles_Shown;
  };
  ctl.Get_Caption = [this](const std::string& c) { return Captions[c]; };
  ctl.Set_Font_Color = [this](const std::string& c, int32_t color) { Font_Colors[c] = color; };
  ctl.Set_Left = [this](const std::string& c, int32_t left) {
    Calls.push_back("Set_Left(" + c + "," + std::to_string(left) + ")");
  };
  ctl.Is_Visible = [this](const std::string& c) { return Visible[c]; };
  ctl.Is_On = [this](const std::string& c) { return On[c]; };
  ctl.Set_Value = [this](const std::string& c, double v) {
    Calls.push_back("Set_Value(" + c + "," + std::to_string(static_cast<int64_t>(v)) + ")");
  };
}

// The prefix "Draw_Curve" also matches "Draw_Curve_On(...)"; add the bracket to tell them apart.
std::vector<std::string> Display_Recorder::Calls_Starting(const std::string& Prefix) const {
  std::vector<std::string> r;
  for (const std::string& c : Calls)
    if (c.rfind(Prefix, 0) == 0) r.push_back(c);
  return r;
}

}  // namespace quor_test
