// Every test of a suite that links the engine ends with every seam back at
// its defaults, so that no test inherits another's fakes, even when the
// tests run in one process.
#include <gtest/gtest.h>

#include "engine/Services.h"

namespace {

class Services_Reset_Listener : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { Reset_All_Services(); }
};

const bool Registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new Services_Reset_Listener);
  return true;
}();

}  // namespace
