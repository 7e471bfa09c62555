/*
 * Checks the error log's exact bytes and the two ways a message is answered when no message form
 * is set. The fixture fixes the clock and gives each test a temporary program directory, so a
 * whole log file can be compared with a literal. Time source, message handler and error sink
 * outlive a test, so teardown resets them.
 */
#include "engine/Info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Quor_Data.h"
#include "platform/os/Diagnostics.h"
#include "support/os/Temp_Dir.h"

namespace {

class Info_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset_Quor_Data();
    Info::Set_Time_Of_Day_Source([] { return std::string("14:03:27"); });
  }
  void TearDown() override {
    Info::Set_Time_Of_Day_Source({});
    Info::Set_Show_Info_Handler({});
    os::Set_Error_Sink(nullptr);
  }
  quor_test::Temp_Program_Dir dir_;
};

TEST_F(Info_Test, ErrLogAppendsOneLinePerCallAndReturnsTheCode) {
  EXPECT_EQ(Info::Err_Log(-25, "In USB_Read line 412"), -25);
  EXPECT_EQ(dir_.Read("Error_Log.txt"), "14:03:27, Err code = -25  In USB_Read line 412\r\n");

  // The second call must append: the first line keeps its 14:03:27 stamp, and the new one takes
  // 09:00:05 from the replaced source.
  Info::Set_Time_Of_Day_Source([] { return std::string("09:00:05"); });
  EXPECT_EQ(Info::Err_Log(0, "second"), 0);
  EXPECT_EQ(dir_.Read("Error_Log.txt"),
            "14:03:27, Err code = -25  In USB_Read line 412\r\n09:00:05, Err code = 0  second\r\n");
}

TEST_F(Info_Test, ErrLogWritesIntoTheProgramDirectoryOfTheGlobalState) {
  quor_test::Temp_Dir other;
  // Changed after setup, so the log must follow the directory held in Q when the call is made.
  Q.Quor_Dir = other.Path();
  Info::Err_Log(-102, "Text with é");
  EXPECT_FALSE(dir_.Exists("Error_Log.txt"));
  EXPECT_EQ(other.Read("Error_Log.txt"), "14:03:27, Err code = -102  Text with é\r\n");
}

TEST_F(Info_Test, ErrLogThatCannotBeWrittenIsSkipped) {
  Q.Quor_Dir = dir_.File("missing/sub/");
  EXPECT_EQ(Info::Err_Log(-24, "lost"), -24);
  // An exception from the time source must not escape Err_Log; the caller still gets its code,
  // here -3.
  Info::Set_Time_Of_Day_Source([]() -> std::string { throw std::runtime_error("clock"); });
  EXPECT_EQ(Info::Err_Log(-3, "no time"), -3);
}

TEST_F(Info_Test, InstalledErrorLogReceivesThePlatformReports) {
  Info::Install_Error_Log();
  // The platform report arrives through the installed sink; its constant is logged as -900.
  os::Report_Error(os::Err_Numeric_Saturated, "Round of NaN");
  EXPECT_EQ(dir_.Read("Error_Log.txt"), "14:03:27, Err code = -900  Round of NaN\r\n");
}

TEST_F(Info_Test, ShowInfoWithoutPanelAnswersAcceptAndLogsTheMessage) {
  EXPECT_EQ(Info::Show_Info("WARNING", "line one", "line two", "Cancel", "Accept"), 1);
  EXPECT_EQ(dir_.Read("Error_Log.txt"), "14:03:27, Err code = 0  Message: WARNING / line one / line two\r\n");
}

TEST_F(Info_Test, ShowInfoCallsTheInstalledPanel) {
  std::vector<std::string> seen;
  Info::Set_Show_Info_Handler([&](const std::string& t, const std::string& l1, const std::string& l2,
                                  const std::string& cancel, const std::string& accept) {
    seen = {t, l1, l2, cancel, accept};
    return 2;
  });
  // The handler's 2 comes back unchanged, and nothing is logged.
  EXPECT_EQ(Info::Show_Info("T", "1", "2", "No", "Yes"), 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"T", "1", "2", "No", "Yes"}));
  EXPECT_FALSE(dir_.Exists("Error_Log.txt"));
}

}  // namespace
