// The check of the channel set before a multiplexer run.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"

namespace {

using Bit_Words::Set_Bit;
using Bit_Words::Test_Bit;

// Positions inside one channel's parameter vector, counted from 0. They are plain numbers here, so
// they have to follow the vector's layout.
constexpr int32_t Slot_Assisted = 1, Slot_Period = 5, Slot_First_Gate = 9, Slot_Skip_Gate = 10, Slot_Gates = 13,
                  Slot_Nprf = 14, Slot_Filter = 27, Slot_Mode = 31, Slot_Trigger = 34, Slot_Skip_Profiles = 84,
                  Slot_Aliasing = 113;

// Channels count from 1 and slots from 0, so channel 1 starts at index 0 and Slot(2, 5) is
// Nb_Para_Slots + 5. The reference lets a test write straight into Q; nothing checks the two
// numbers.
int32_t& Slot(int32_t channel, int32_t slot) {
  return Q.Channels_Para_Fct[(channel - 1) * Parameter::Nb_Para_Slots + slot];
}

// Equality compares both lines, so comparing two vectors of messages checks their number, order
// and exact wording.
struct Message {
  std::string Line1, Line2;
  bool operator==(const Message&) const = default;
};
// Lets gtest print the two texts when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Message& m) { return os << '"' << m.Line1 << "\" / \"" << m.Line2 << '"'; }

class Mpx_Check_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each message of the check must be a plain warning with one button: the empty cancel text is
    // asserted along with the title. The two text lines are kept in order of appearance, and 1 is
    // returned as the answer.
    Info::Set_Show_Info_Handler([this](const std::string& title, const std::string& l1, const std::string& l2,
                                       const std::string& cancel, const std::string& accept) {
      EXPECT_EQ(title, "WARNING");
      EXPECT_EQ(cancel, "");
      EXPECT_EQ(accept, "Continue");
      Messages.push_back({l1, l2});
      return 1;
    });
  }
  // The handler holds a pointer to this fixture, so it has to go before the fixture does.
  void TearDown() override { Info::Set_Show_Info_Handler({}); }

  // Every channel alike: velocity, 200 us, 50 gates. The A/D clock is
  // chosen so that a channel whose gates start at sample 0 with a spacing
  // of 10 samples fits as many gates as its share of the period in us.
  void Reset(std::initializer_list<int32_t> channels, bool simultaneous, int32_t model = Model_RynE) {
    // Has to come first, as it would wipe the values set below.
    Reset_Quor_Data();
    Messages.clear();
    Q.Ryn_Model = model;
    Q.Freq_AD = 10000;
    Q.Mpx_Mode = Set_Bit(0, Bit_Words::Mpx_On_Bit);
    for (int32_t c : channels) Q.Mpx_Mode = Bit_Words::Set_Mpx_Channel_Used(Q.Mpx_Mode, c, true);
    // The first channel listed becomes the starting channel, so the list must not be empty.
    Q.Mpx_Mode = Bit_Words::Set_Mpx_First_Channel(Q.Mpx_Mode, *channels.begin());
    if (simultaneous) Q.Mpx_Mode = Set_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Simultaneous_Bit);
    // All channels are filled, not just those in use, so that a test can see that an unused
    // channel stays as it was.
    for (int32_t c = 1; c <= Nb_Channels; ++c) {
      Slot(c, Slot_Period) = 200;
      Slot(c, Slot_Gates) = 50;
      // The slot holds the spacing less one: 9 means 10 samples.
      Slot(c, Slot_Skip_Gate) = 9;
      Slot(c, Slot_First_Gate) = 0;
      Slot(c, Slot_Nprf) = 64;
    }
  }

  std::vector<Message> Messages;
};

const Message Not_Same_Mode{"All the channels must have the", "same computed mode,... "};

// One row of the table below. Set_Up spoils the freshly reset state; Result is the starting
// channel of an accepted set or -1 for a refusal. The Channels lists live as long as the array of
// rows they are written in, so a row must not be copied to outlive it.
struct Case {
  const char* What;
  std::initializer_list<int32_t> Channels;
  bool Simultaneous;
  std::function<void()> Set_Up;
  int32_t Result;
  std::vector<Message> Messages;
};

// Each row starts from a set that would pass and changes only what its refusal or acceptance
// depends on. Accepted rows expect an empty message list, so a needless warning fails them too.
TEST_F(Mpx_Check_Test, Refusals_And_Accepted_Sets) {
  const Case cases[] = {
      {"one channel", {3}, false, [] {}, -1, {{"At least 2 channels must be selected", ""}}},
      {"sequential, starting channel selected", {2, 5}, false, [] {}, 2, {}},
      {"sequential, starting channel not selected", {1, 2}, false,
       [] { Q.Mpx_Mode = Bit_Words::Set_Mpx_First_Channel(Q.Mpx_Mode, 3); }, -1,
       {{"The channel used as the starting channel is not selected", ""}}},
      {"first channel in a forbidden mode", {1, 2}, false, [] { Slot(1, Slot_Mode) = Meas_Space_Time; }, -1,
       {{"The channel 1 uses", "a forbidden compute mode"}}},
      {"a histogram mode on a further channel", {1, 4}, false,
       [] { Slot(4, Slot_Mode) = Meas_Echo_Histo; }, -1, {{"The channel 4 uses", "a forbidden compute mode"}}},
      {"a histogram mode on the first channel is allowed", {1, 4}, false,
       [] { Slot(1, Slot_Mode) = Meas_Echo_Histo; }, 1, {}},
      // The refusal names the channels to change, and the simultaneous
      // acquisition only when it is the reason.
      {"first channel assisted, sequential", {2, 3}, false,
       [] { Slot(2, Slot_Assisted) = Slot(3, Slot_Assisted) = 1; }, -1,
       {{"The channel 2 uses the assisted mode,", "not allowed for the first channel in use"}}},
      {"a further channel assisted, sequential", {1, 2}, false, [] { Slot(2, Slot_Assisted) = 1; }, 1, {}},
      {"assisted channels, simultaneous", {1, 2, 4}, true,
       [] { Slot(1, Slot_Assisted) = Slot(4, Slot_Assisted) = 1; }, -1,
       {{"The channels 1, 4 use the assisted mode,", "not allowed in simultaneous acquisition mode"}}},
      {"a further channel assisted, simultaneous", {1, 2}, true, [] { Slot(2, Slot_Assisted) = 1; }, -1,
       {{"The channel 2 uses the assisted mode,", "not allowed in simultaneous acquisition mode"}}},
      {"one graph, different modes", {1, 2}, false,
       [] {
         Q.Mpx_Mode = Set_Bit(Q.Mpx_Mode, Bit_Words::Mpx_All_In_One_Bit);
         Slot(2, Slot_Mode) = Meas_Echo;
       },
       -1, {Not_Same_Mode}},
      {"one graph, a mode without curves to share", {1, 2}, false,
       [] {
         Q.Mpx_Mode = Set_Bit(Q.Mpx_Mode, Bit_Words::Mpx_All_In_One_Bit);
         // Both channels get the same mode, so that the refusal for different modes does not hide
         // the one looked for here.
         Slot(1, Slot_Mode) = Slot(2, Slot_Mode) = Meas_Sound_Speed;
       },
       -1, {{"the selected compute mode does not allowed", "to display all the curves in the same graph"}}},
      {"older model, different filters", {1, 2}, false, [] { Slot(2, Slot_Filter) = 4; }, -1,
       {{"All the channels must have the", "same sampling volume size"}}},
      {"simultaneous, different modes", {1, 2}, true, [] { Slot(2, Slot_Mode) = Meas_Energy; }, -1,
       {Not_Same_Mode}},
      {"simultaneous, different Nprf", {1, 2}, true, [] { Slot(2, Slot_Nprf) = 32; }, -1,
       {{"All the channels must have the", "same number of emission pro profile"}}},
      {"simultaneous, aliasing methods differ while corrected", {1, 2}, true,
       [] {
         // Bit 0 is set in both words and bit 2 differs, which is refused. The next row has the
         // same difference with bit 0 clear and is accepted.
         Slot(1, Slot_Aliasing) = 0x1;
         Slot(2, Slot_Aliasing) = 0x5;
       },
       -1, {{"For all the channels the aliasing correction", "method must be identical"}}},
      {"simultaneous, aliasing methods differ while not corrected", {1, 2}, true,
       [] { Slot(2, Slot_Aliasing) = 0x4; }, 1, {}},
      {"simultaneous, trigger bits outside the compared ones", {1, 2}, true, [] { Slot(2, Slot_Trigger) = 0x8; }, 1,
       {}},
      {"simultaneous, different trigger settings", {1, 2}, true, [] { Slot(2, Slot_Trigger) = 0x4; }, -1,
       {{"All the channels must have the same", "Trigger settings"}}},
      {"simultaneous, period below 64 us per channel", {1, 2, 3}, true,
       [] {
         // Three channels at 64 us each need 192 us, and 190 is just below.
         for (int32_t c : {1, 2, 3}) Slot(c, Slot_Period) = 190;
       },
       -1, {{"The PRF value is to low", "Minimum possible value = 192us"}}},
      {"simultaneous starts with the lowest channel", {3, 7}, true,
       [] { Q.Mpx_Mode = Bit_Words::Set_Mpx_First_Channel(Q.Mpx_Mode, 7); }, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The row about different filters needs an older model, so the whole table runs on this one
    // and not on the default of Reset.
    Reset(c.Channels, c.Simultaneous, Model_RynD);
    c.Set_Up();
    EXPECT_EQ(Info::Check_If_Mpx_Run_Allowed(), c.Result);
    EXPECT_EQ(Messages, c.Messages);
  }
}

// A sequential run accepts channels with different modes, but the check records in the multiplexer
// word whether they agree. The bit must follow in both directions, so the same state is checked
// twice.
TEST_F(Mpx_Check_Test, Same_Mode_Bit_Follows_The_Channels) {
  Reset({1, 2}, false);
  Slot(2, Slot_Mode) = Meas_Echo;
  EXPECT_EQ(Info::Check_If_Mpx_Run_Allowed(), 1);
  EXPECT_FALSE(Test_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Check_Bit));

  Slot(2, Slot_Mode) = Meas_Velocity;
  EXPECT_EQ(Info::Check_If_Mpx_Run_Allowed(), 1);
  EXPECT_TRUE(Test_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Check_Bit));
  // 50 gates from each of the two channels; the sum is filled in although this run is sequential.
  EXPECT_EQ(Q.Mpx_Simultaneous_Total_Gates, 100);
}

TEST_F(Mpx_Check_Test, Simultaneous_Period_Is_Adapted_To_A_Multiple_Of_The_Channels) {
  Reset({1, 2, 3}, true);
  EXPECT_EQ(Info::Check_If_Mpx_Run_Allowed(), 1);
  EXPECT_EQ(Messages, (std::vector<Message>{{"The PRF value will be adapted", "for all the channels"}}));
  // 200 us does not divide by 3, so the period goes down to 3 * 66 = 198.
  for (int32_t c : {1, 2, 3}) EXPECT_EQ(Slot(c, Slot_Period), 198) << "channel " << c;
  EXPECT_EQ(Slot(4, Slot_Period), 200);  // not in use
}

TEST_F(Mpx_Check_Test, Simultaneous_Skipped_Profiles_Are_Adapted) {
  Reset({1, 2}, true);
  // The slot holds twice the count plus one: 11 is a count of 5, and the 17 expected below is a
  // count of 8.
  for (int32_t c : {1, 2}) Slot(c, Slot_Skip_Profiles) = 11;  // count 5
  EXPECT_EQ(Info::Check_If_Mpx_Run_Allowed(), 1);
  EXPECT_EQ(Messages, (std::vector<Message>{{"The value of Skip Profiles will be adapted", "for all the channels"}}));
  for (int32_t c : {1, 2}) EXPECT_EQ(Slot(c, Slot_Skip_Profiles), 17) << "channel " << c;

  // Checking again shows that the adapted value is stable: it passes without a second message.
  Messages.clear();
  EXPECT_EQ(Info::Check_If_Mpx_Run_Allowed(), 1);  // count 8: a multiple already
  EXPECT_TRUE(Messages.empty());
}

TEST_F(Mpx_Check_Test, Simultaneous_Gates_Are_Reduced_To_What_Fits_In_The_Share_Of_The_Period) {
  // 200 us shared by 2 channels: 100 gates fit.
  Reset({1, 2}, true);
  // At 10 samples a gate, channel 2's half of the period has room for 100 of these 150 gates.
  // Channel 1 asks for 50, which fit, and must keep them.
  Slot(2, Slot_Gates) = 150;
  EXPECT_EQ(Info::Check_If_Mpx_Run_Allowed(), 1);
  EXPECT_EQ(Messages, (std::vector<Message>{{"Not possible to place all the gates for channel 2",
                                              "The number of gates will be reduced to 100"}}));
  EXPECT_EQ(Slot(2, Slot_Gates), 100);
  EXPECT_EQ(Slot(1, Slot_Gates), 50);
}

TEST_F(Mpx_Check_Test, Simultaneous_Run_Is_Refused_When_Fewer_Than_Four_Gates_Fit) {
  struct Fit {
    int32_t Skip_Gate;
    const char* What;
  };
  // A share of 100 us holds 1000 samples. A slot of 299 means a spacing of 300, so 1000 / 300
  // gives 3 gates, one too few. A slot of -1 means a spacing of 0, which has no gate count at all
  // and must end in the same refusal.
  for (const Fit f : {Fit{299, "3 gates fit"}, Fit{-1, "no gate spacing"}}) {
    SCOPED_TRACE(f.What);
    Reset({1, 2}, true);
    Slot(2, Slot_Skip_Gate) = f.Skip_Gate;
    EXPECT_EQ(Info::Check_If_Mpx_Run_Allowed(), -1);
    EXPECT_EQ(Messages,
              (std::vector<Message>{{"Not possible to place all the gates for channel 2", "The PRF value is to low"}}));
    // A refusal leaves the stored gate count alone, unlike the reduction in the test above.
    EXPECT_EQ(Slot(2, Slot_Gates), 50);
  }
}

}  // namespace
