// The two-answer questions around the 2D/3D simulation window, asked at
// their real call sites: what each declared for Escape (the answer that
// keeps everything as it was, or nothing where both answers act).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Simul_Window_Fixture.h"
#include "engine/Commands.h"
#include "engine/Execute.h"
#include "engine/Flow_2D3D_Services.h"
#include "engine/Info.h"

namespace simul_window_test {
namespace {

using Info::TOn_Escape;

struct TAsked {
  Question Text;
  TOn_Escape On_Escape;
};

// The simulation command run from the measurement in Mpx_Mode, its window
// left at once.
void Closed_From(int32_t Mpx_Mode) {
  Q.Mpx_Mode = Mpx_Mode;
  Flow_2D3D_Services().Show_MD_Simul_Window = [] {};
  Q.Execution_Code = Cmd_MD_Simulation;
  Execute::Execute_Function();
}

TEST_F(Simul_Window_Test, Its_Questions_Declare_What_Escape_Gives) {
  struct Case {
    Question Text;
    TOn_Escape On_Escape;
    std::function<void()> Ask;
  };
  const Case Cases[] = {
      {{"ZUZ simulation", "Exit the simuation software", "", "No", "Yes"},
       TOn_Escape::Cancel,
       [&] {
         Open(Mpx_2D);
         Press("Btn_SimulMD_Exit");
       }},
      {{"Warning", "The simulation will use the parameters from Channel 10", "", "Cancel", "Continue"},
       TOn_Escape::Cancel,
       [&] {
         Q.Current_Channel = 3;
         Q.Current_Channel_Before_ZUZ_MD = 0;
         Open(Mpx_1D);
         Press("Btn_Simul_Mode_2D");
       }},
      // "No" drops what the simulation set, "Yes" what it replaced: both
      // act. Asked from the 2D mode, then from the 1D one.
      {{"ZUZ simulation", "Keep the simulation parameters", "and enter in ZUZ MD mode?", "No", "Yes"},
       TOn_Escape::Nothing,
       [&] { Closed_From(Mpx_2D); }},
      {{"ZUZ simulation", "Keep the simulation parameters", "", "No", "Yes"},
       TOn_Escape::Nothing,
       [&] { Closed_From(0x30); }},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Text.Line1);
    std::vector<TAsked> Asked_Here;
    Info::Set_Show_Info_Handler([&](const std::string& t, const std::string& l1, const std::string& l2,
                                    const std::string& ca, const std::string& a) {
      Asked_Here.push_back({{t, l1, l2, ca, a}, Info::Question_On_Escape()});
      return 2;
    });
    c.Ask();
    Info::Set_Show_Info_Handler(nullptr);
    const TAsked* Found = nullptr;
    for (const TAsked& a : Asked_Here)
      if (a.Text == c.Text) Found = &a;
    if (Found == nullptr) {
      ADD_FAILURE() << "not asked";
    } else {
      EXPECT_EQ(Found->On_Escape, c.On_Escape);
    }
  }
}

}  // namespace
}  // namespace simul_window_test
