#pragma once
// Fakes for the profile loop: a result reader that writes raw results of the
// set-up in force from the documented raw layout and follows a script, and a
// display that records what the loop asked of it.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Main_Window_Services.h"
#include "engine/Main_Window_Services.h"
#include "engine/Result_Block.h"

namespace quor_test {

// Each read takes the next step of Script (when it is empty: one result
// with status 0). A step with a positive Result writes that many raw
// results into Q.Tmp_Profile_Data: data byte j of the result with serial s is
// (s + j) & 0xFF, time stamp Stamp_0 + s x Stamp_Step (0.1 ms). Serials
// count every result written, from 0. A step with Result <= 0 only returns it.
class Loop_Fake_Reader : public Result_Block::TResult_Reader {
 public:
  struct TStep {
    int32_t Result = 1;
    uint8_t Status = 0;
    std::function<void()> Before;  // runs first (e.g. posts a command)
  };
  std::deque<TStep> Script;
  uint32_t Stamp_0 = 1000;
  uint32_t Stamp_Step = 100;
  int32_t Calls = 0;
  int32_t Serial = 0;

  int32_t Read_Result_ADSP21262(int32_t Bytes_Pro_Transfert, int32_t SX_Timer_ms, bool& Clear_FiFo_Flg) override;
  int32_t Read_Result_ADSP21488() override;

  // The stamp of the result with serial s.
  uint32_t Stamp_Of(int32_t s) const { return Stamp_0 + static_cast<uint32_t>(s) * Stamp_Step; }

 private:
  int32_t Read();
};

// Display fake: the last caption of each control, and every other call as
// one line of text ("Draw_All_Curves", "Init_Pnl_Recorder(Pause|Record||Clear and restart|)", ...).
struct Display_Recorder {
  std::map<std::string, std::string> Captions;
  std::vector<std::string> Caption_Log;  // "control=text", in order
  int32_t Profiles_Shown = 0;            // captions of Lbl_Profile_No
  std::map<std::string, int32_t> Font_Colors;
  std::map<std::string, bool> Visible;
  std::map<std::string, bool> On;
  std::vector<std::string> Calls;
  std::map<int32_t, TPlot_Frame> Frames;
  std::map<std::pair<int32_t, int32_t>, int32_t> Plot_Cursors;  // (plot, cursor) -> gate
  std::map<int32_t, int32_t> Measure_Cursors;                   // k -> gate
  // Runs at each message processing (the handlers of the test), also the
  // one that ends a wait for the next message.
  std::function<void()> On_Messages;
  int32_t Message_Rounds = 0;
  // Each wait for the next message: the rounds before it, its time-out.
  struct TMessage_Wait {
    int32_t After_Round;
    int32_t Timeout_ms;
    bool operator==(const TMessage_Wait&) const = default;
  };
  std::vector<TMessage_Wait> Message_Waits;

  // Installs itself as the display services and as the captions, font
  // colours, left edges, visibility and toggle reads and values of the
  // control services.
  void Install();
  // The calls whose text starts with Prefix.
  std::vector<std::string> Calls_Starting(const std::string& Prefix) const;
};

}  // namespace quor_test
