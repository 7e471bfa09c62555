// A curve added from a measurement file built here (current header, a
// depth block, velocity records of channel 1), with the get-file panel's
// selection set as the user leaves it: the curve, and each refusal with its
// message and the slot it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/Compare.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "platform/os/Memory.h"
#include "support/datafiles/Measure_File_Builder.h"
#include "support/engine/Fake_Instrument.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Main_Window_Fixture.h"
#include "support/upper/Scripted_Questions.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using Compare::CompPro;
using quor_test::File_Bytes;
using upper_test::Question;

// Each test here works on the real curve reader. SetUp writes the recordings into a temporary
// directory, points Q.Last_Used_Directory at it and fills the selection panel. A test then puts a
// file stem in Q.Last_Used_FileName and calls Compare::Add_Curve, which answers through its
// result, the slots of CompPro and the questions collected in Asked. Write_Measure and Select let
// a test replace the file or the selection.
class Compare_Add_Curve : public ::testing::Test {
 protected:
  upper_test::Main_Window Win;
  // Deriving the file's set-up reprograms: a fake instrument answers.
  quor_test::Fake_Instrument Link;
  quor_test::Temp_Dir Dir;
  upper_test::Scripted_Questions Asked;

  // Order matters: the default parameters must be read and computed before Write_Measure runs,
  // because Slots copies the current parameters into the file it builds.
  void SetUp() override {
    os::Set_Memory_Limit_For_Tests(-1);
    os::Set_Decimal_Separator('.');
    Q.Main_Initialize = false;
    Parameter::Read_Default_Parameters_Fct();
    Parameter::Compute_Para();
    // Each type gets a different text, so a text in the curve combo stands for one data type.
    // Types 0 and 1 then get compatibility classes 1 and 2, which makes a velocity curve and an
    // echo curve refuse each other.
    for (int32_t t = 0; t < Nb_Data_Types; ++t) Q.Measured_Data_Txt[t] = "type " + std::to_string(t);
    Q.Measured_Data_Txt[0] = "Coded velocity";
    Q.Measured_Data_Compatibility[0] = 1;
    Q.Measured_Data_Txt[1] = "Echo";
    Q.Measured_Data_Compatibility[1] = 2;
    Compare::Clear_CompPro();
    Q.CompPro_Mode = Compare::Mode_Screen | Compare::Mode_Source;
    Q.Last_Used_Directory = Dir.Path();
    // Four velocity records of channel 1 in block 1.
    std::vector<File_Bytes> Records;
    // The record numbered i holds i at its six depths, so the values run from 1 to 4 over the
    // profiles that Select asks for.
    for (uint8_t i = 1; i <= 4; ++i)
      Records.push_back(quor_test::Profile_Record(0, {i, i, i, i, i, i}, 10 * i, 1, 1));
    Write_Measure("Run1.bdd", Records);
    Dir.Write("Broken.bdd", std::string("not a recording, though long enough to be looked at\r\n"));
    Select("1", {"Coded velocity"}, 0);
  }
  void TearDown() override {
    Compare::Clear_CompPro();
    os::Use_Locale_Decimal_Separator();
    // Ptr_Mem_Pro_Max is the last byte of the block and not the one after it, hence the + 1: a
    // base of 1000 and a last byte of 1999 give 1000 bytes. Both pointers are then cleared, so the
    // block can't be released a second time.
    if (Q.Ptr_Mem_Pro_Base != nullptr) os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    Q.Ptr_Mem_Pro_Base = Q.Ptr_Mem_Pro_Max = nullptr;
  }

  // The channel parameters for the file header, not the comparison slots. Channels 1 to 10 are
  // first written from the current parameters, so the result follows whatever is set when it is
  // called.
  static std::vector<int32_t> Slots() {
    for (int c = 1; c <= 10; ++c) Parameter::Write_Para_Fct(Q.Channels_Para_Fct, c);
    return std::vector<int32_t>(Q.Channels_Para_Fct.data(), Q.Channels_Para_Fct.data() + 2560);
  }
  // Name carries the extension, while Q.Last_Used_FileName takes the stem without it. The depth
  // record comes ahead of the profiles and has six depths, one for each value of a record.
  void Write_Measure(const std::string& Name, const std::vector<File_Bytes>& Records) {
    File_Bytes f = quor_test::Current_Header("BINQUOR", "6.07.3", "", Slots(), std::vector<uint8_t>(20480, 0));
    quor_test::Append(f, quor_test::Depth_Record({10, 20, 30, 40, 50, 60}, 1));
    for (const File_Bytes& r : Records) quor_test::Append(f, r);
    Dir.Write(Name, f);
  }
  // The selection panel as the user leaves it.
  void Select(const std::string& Channel, const std::vector<std::string>& Kinds, int Kind) {
    auto* c = Win.Find<gui::Combo_Box>("Combo_CompPro_Channel");
    c->Clear();
    c->Add_Item(Channel);
    c->Set_Item_Index(0);
    auto* k = Win.Find<gui::Combo_Box>("Combo_CompPro_Curve");
    k->Clear();
    for (const std::string& s : Kinds) k->Add_Item(s);
    // With no kinds the tests pass -1, which leaves the combo without a selection.
    k->Set_Item_Index(Kind);
    for (const char* b : {"Btn_CompPro_From_Profile", "Btn_CompPro_FRom_Block", "Btn_CompPro_To_Block",
                          "Btn_CompPro_Multiply"})
      Win.Find<TNv_Value_Button_V1>(b)->SetBtn_Value(1);
    Win.Find<TNv_Value_Button_V1>("Btn_CompPro_To_Profile")->SetBtn_Value(4);
  }
};

TEST_F(Compare_Add_Curve, A_Mean_Curve_From_The_File) {
  Q.Last_Used_FileName = "Run1";
  // The reject button is read when the curve is added: On here must come back as Zero_Rejected 1
  // in the slot.
  Win.Find<TNv_Button_V1>("Btn_CompPro_Reject")->SetStatus(Btn_On);
  ASSERT_EQ(Compare::Add_Curve(), 0);
  EXPECT_TRUE(Asked.Questions.empty());
  const Compare::TCompPro& s = CompPro[1];
  EXPECT_EQ(s.No_Curve, 1);
  EXPECT_EQ(s.Data_Type, 0);
  EXPECT_EQ(s.No_Channel, 1);
  EXPECT_EQ(s.Zero_Rejected, 1);
  EXPECT_EQ(Short_String_To_String(s.Legende), "Run1");
  EXPECT_EQ(Short_String_To_String(s.File_Name), "Run1");
  EXPECT_GE(s.Nb_Points, 1);
  EXPECT_EQ(Compare::Compare_Compatibility, 1);
}

// A legend holds 32 characters and " CH1" takes four, so 28 are left for the name. The
// 40-character name must therefore be cut to "A_rather_long_recording_name" before the channel is
// appended; cutting afterwards would lose the channel and give both curves the same legend. "Pipe"
// is short enough to stay whole.
TEST_F(Compare_Add_Curve, Two_Channels_Of_One_File_Have_Their_Own_Legends) {
  // Channels 1 and 2 of one recording, the second name long enough to be cut.
  std::vector<File_Bytes> Records;
  for (uint8_t i = 1; i <= 4; ++i)
    for (uint8_t c : {1, 2}) Records.push_back(quor_test::Profile_Record(0, {i, i, i, i, i, i}, 10 * i, 1, c));
  const std::string Long = "A_rather_long_recording_name_of_40_chars";
  for (const std::string& Name : {std::string("Pipe"), Long}) {
    SCOPED_TRACE(Name);
    Write_Measure(Name + ".bdd", Records);
    Q.Last_Used_FileName = Name;
    Compare::Clear_CompPro();
    for (const char* Channel : {"1", "2"}) {
      Select(Channel, {"Coded velocity"}, 0);
      ASSERT_EQ(Compare::Add_Curve(), 0) << Channel;
    }
    const std::string First = Short_String_To_String(CompPro[1].Legende);
    const std::string Second = Short_String_To_String(CompPro[2].Legende);
    EXPECT_NE(First, Second);
    EXPECT_EQ(First.substr(First.size() - 4), " CH1");
    EXPECT_EQ(Second.substr(Second.size() - 4), " CH2");
    EXPECT_EQ(First.substr(0, First.size() - 4), Name.substr(0, 28));
  }
}

TEST_F(Compare_Add_Curve, Refusals) {
  // Questions are compared as whole values, so these texts must match the program's messages
  // letter for letter.
  const Question Unreadable{"ERROR", "Can't read the data file", "", "", "Continue"};
  const Question No_Profile{"ERROR", "No profile of this channel in the first block", "", "", "Continue"};
  const Question No_Data{"ERROR", "The profiles do not hold this data", "", "", "Continue"};
  const Question Other_Class{"Error", "Curves of different nature can't be dispayed", "", "", "Continue"};
  struct Case {
    const char* What;
    std::string File, Channel;
    std::vector<std::string> Kinds;
    int Kind;
    bool Echo_Shown;  // slot 1 holds an echo curve before
    int32_t Result;
    Question Asked;
    bool Slot_Kept;
  };
  // The first two rows share a result code and differ in their message, so the code alone doesn't
  // tell them apart. In the last row the refused curve stays in its slot, and taking it out again
  // is left to the caller.
  const std::vector<Case> Cases = {
      {"a file that cannot be read", "Broken", "1", {"Coded velocity"}, 0, false, Compare::Curve_Unreadable,
       Unreadable, false},
      {"a channel the file does not hold", "Run1", "3", {"Coded velocity"}, 0, false, Compare::Curve_Unreadable,
       No_Profile, false},
      {"a second data kind of one-kind records", "Run1", "1", {"Echo", "Coded velocity"}, 1, false,
       Compare::Curve_No_Sub_Block, No_Data, false},
      {"no data kind at all", "Run1", "1", {}, -1, false, Compare::Curve_No_Sub_Block, No_Data, false},
      {"velocities beside echoes", "Run1", "1", {"Coded velocity"}, 0, true, Compare::Curve_Other_Class,
       Other_Class, true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    Compare::Clear_CompPro();
    Asked.Questions.clear();
    // The new curve goes to the first free slot: 1 after the clearing above, or 2 when the echo
    // curve occupies slot 1.
    int32_t Slot = 1;
    if (c.Echo_Shown) {
      CompPro[1].No_Curve = 1;
      CompPro[1].Data_Type = 1;
      Slot = 2;
    }
    Select(c.Channel, c.Kinds, c.Kind);
    Q.Last_Used_FileName = c.File;
    EXPECT_EQ(Compare::Add_Curve(), c.Result);
    EXPECT_EQ(Asked.Questions, std::vector<Question>{c.Asked});
    EXPECT_EQ(Compare::Used(CompPro[Slot]), c.Slot_Kept);
  }
}

}  // namespace
