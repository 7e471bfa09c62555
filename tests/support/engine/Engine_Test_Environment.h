#pragma once
// What the engine's loop, restart and dispatcher tests share, set up on
// construction and undone on destruction: an empty Q, every seam at
// their defaults, optionally a virtual clock and Q's stopwatches whose waits
// pump the display's messages, and a message panel that records each
// question and answers through Answer (empty: accept, 1).
//
// Construct it before anything else of the test touches Q: it resets Q, so
// a later Reset_Quor_Data() would lose the stopwatches.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/Clock.h"
#include "widgets/Nv_Timer.h"

namespace quor_test {

struct Asked_Question {
  std::string Title, Line1, Line2, Cancel_Caption, Accept_Caption;
  bool operator==(const Asked_Question&) const = default;
};

class Engine_Test_Environment {
 public:
  struct TSettings {
    bool Virtual_Time = true;    // install Clock as the current clock
    int64_t Clock_Step_ns = 0;   // every reading of the counter moves this much
    bool Waiting_Timer = false;  // stopwatches created and stored in Q
    bool Profile_Timer = false;
    bool Demo_Timer = false;
    bool Pump_Display_Messages = false;  // stopwatch waits run Main_Window_Services().Process_Messages
  };

  os::Virtual_Clock Clock;
  std::unique_ptr<TNv_Timer_V2> Waiting_Timer, Profile_Timer, Demo_Timer;
  std::vector<Asked_Question> Questions;
  std::function<int32_t(const Asked_Question&)> Answer;

  explicit Engine_Test_Environment(const TSettings& Settings);
  ~Engine_Test_Environment();

  Engine_Test_Environment(const Engine_Test_Environment&) = delete;
  Engine_Test_Environment& operator=(const Engine_Test_Environment&) = delete;

 private:
  TSettings Settings_;
};

}  // namespace quor_test
