// A start-up derives the set-up as a restart does: a restart with nothing
// changed ("Clear and restart", a panel's Cancel) changes nothing the user
// sees or the configuration stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Commands.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"

namespace {

using startup_test::Program;

// What the user sees of the set-up and what a restart stores: the current
// channel's parameter vector and TGC bytes, and the derived figures shown.
struct TSetup {
  std::vector<int32_t> Vector;
  std::vector<uint8_t> Tgc;
  int32_t Approx_TBP_us = 0;
  double Premier_Canal_mm = 0, Resolution_mm = 0, Coded_Value_To_Velocity = 0;
  int32_t Over_All_Gain_dB = 0, Idep_Tgc = 0, Ifin_Tgc = 0;
  bool operator==(const TSetup&) const = default;
};

void PrintTo(const TSetup& s, std::ostream* os) {
  *os << "TBP " << s.Approx_TBP_us << " us, first gate " << s.Premier_Canal_mm << " mm, spacing " << s.Resolution_mm
      << " mm, gain " << s.Over_All_Gain_dB << " dB, TGC cells " << s.Idep_Tgc << "-" << s.Ifin_Tgc << ", vector";
  for (int32_t v : s.Vector) *os << ' ' << v;
}

TSetup Setup_Now() {
  TSetup s;
  const int32_t first = (Q.Current_Channel - 1) * Parameter::Nb_Para_Slots;
  for (int32_t k = 0; k < Parameter::Nb_Para_Slots; ++k) s.Vector.push_back(Q.Channels_Para_Fct[first + k]);
  s.Tgc.assign(Q.Tgc_Values.begin(), Q.Tgc_Values.end());
  s.Approx_TBP_us = Q.Approx_TBP_us;
  s.Premier_Canal_mm = Q.Premier_Canal_mm;
  s.Resolution_mm = Q.Resolution_mm;
  s.Coded_Value_To_Velocity = Q.Coded_Value_To_Velocity;
  s.Over_All_Gain_dB = Q.Over_All_Gain_dB;
  s.Idep_Tgc = Q.Idep_Tgc;
  s.Ifin_Tgc = Q.Ifin_Tgc;
  return s;
}

// The program started on Model (and Exit at the sixth profile), with a
// restart at the third when Restart is set; the set-up seen at the last
// profile before the Exit.
struct TRun {
  TSetup Seen;
  std::vector<uint8_t> Cfg;
};

TRun Run_Program(Program& p, bool Restart) {
  TRun r;
  int32_t restarted_at = -1;
  p.Quit_After = 0;
  p.Profiles_Shown = 0;
  p.On_Profile = [&](int32_t n) {
    if (Restart && n == 3) {
      Q.Execution_Code = Cmd_Restart;  // what "Clear and restart" and a panel's Cancel post
      restarted_at = n;
      return;
    }
    if (n == 6) {
      r.Seen = Setup_Now();
      Q.Execution_Code = Cmd_Quit;
    }
  };
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  if (Restart) EXPECT_EQ(restarted_at, 3);
  r.Cfg = p.Cfg();
  p.Stop();
  return r;
}

class Restart_Setup : public ::testing::TestWithParam<const char*> {};

TEST_P(Restart_Setup, A_Restart_With_Nothing_Changed_Changes_Nothing) {
  // Two first starts in the same directory, the second with a restart on
  // the way.
  Program p;
  p.Choose = GetParam();
  const TRun a = Run_Program(p, false);
  std::filesystem::remove(p.Dir.File("REROZUD_6073.BIN"));
  const TRun b = Run_Program(p, true);
  EXPECT_EQ(b.Seen, a.Seen);
  ASSERT_EQ(a.Cfg.size(), b.Cfg.size());
  std::vector<size_t> differ;
  for (size_t k = 0; k < a.Cfg.size(); ++k)
    if (a.Cfg[k] != b.Cfg[k]) differ.push_back(k);
  EXPECT_EQ(differ, std::vector<size_t>{}) << "configuration bytes that differ";
}

INSTANTIATE_TEST_SUITE_P(Models, Restart_Setup, ::testing::Values("RynC", "RynE"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
