/*
 * Checks how parameter values travel between the live state in Q, the vectors of the channels, the
 * stack of saved states and the ten settings of the configuration image. A typical test fills Q,
 * has a Parameter function store it, spoils or resets the live values, and then calls the opposite
 * function to see what comes back. The fixture starts each test from the factory defaults and
 * stands in for the message panel and the floating panels. Slot numbers and byte offsets are
 * written out as numbers, so a shifted layout makes a test fail.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Services.h"
#include "support/os/Temp_Dir.h"

namespace {

using Parameter::TFloating_Panel;
using Parameter::TPanel_Position;

// Length of one channel's vector: the vector of channel c starts at index (c - 1) * Slots.
constexpr int32_t Slots = Parameter::Nb_Para_Slots;

// A fresh state with the factory defaults, a message panel that records each
// message and gives a scripted answer, and floating panels whose moves are
// recorded.
class Para_Setting_Test : public ::testing::Test {
 protected:
  // The resets come first so that they cannot undo the defaults and handlers installed after them.
  void SetUp() override {
    Reset_Quor_Data();
    Reset_All_Services();
    Parameter::Reset_Parameter_Unit();
    Parameter::Install_Parameter_Limits();
    Q.Ryn_Model_Simul = 5300;
    Parameter::Read_Default_Parameters_Fct();
    Q.Current_Channel = 1;
    Info::Set_Time_Of_Day_Source([] { return std::string("12:00:00"); });
    Info::Set_Show_Info_Handler([this](const std::string& t, const std::string& l1, const std::string& l2,
                                       const std::string& cancel, const std::string& accept) {
      // The five texts are joined with " / ", so an empty one leaves two separators in a row, as
      // in "Memory overflow /  / Continue".
      Messages.push_back(t + " / " + l1 + " / " + l2 + " / " + cancel + " / " + accept);
      return Answer;
    });
    // Saving a state reads positions from Panels and recalling one writes them there, so a test
    // can set and inspect them without a window.
    Main_Window_Services().Floating_Panel_Position = [this](TFloating_Panel p) { return Panels[p]; };
    Main_Window_Services().Move_Floating_Panel = [this](TFloating_Panel p, TPanel_Position pos) { Panels[p] = pos; };
  }
  // The callbacks hold a pointer to this fixture and must not outlive it.
  void TearDown() override { Reset_All_Services(); }

  std::string Log() const { return Dir.Read("Error_Log.txt"); }

  quor_test::Temp_Program_Dir Dir;
  std::vector<std::string> Messages;
  // What the message panel returns; 1 is the accept button. A test changes it before the call that
  // asks.
  int32_t Answer = 1;
  std::map<TFloating_Panel, TPanel_Position> Panels;
};

// Takes the length from the length field and not from a terminator, so bytes left behind a shorter
// text do not show.
template <int N>
std::string Text_Of(const TShort_String<N>& s) {
  return std::string(reinterpret_cast<const char*>(s.Chars), s.Length);
}
// Copies without a bounds check: the text must fit the field, and its length must fit one byte.
// Characters behind the new text keep their old values.
template <int N>
void Set_Text(TShort_String<N>& s, const std::string& bytes) {
  s.Length = static_cast<uint8_t>(bytes.size());
  std::memcpy(s.Chars, bytes.data(), bytes.size());
}

// Reads one vector into Q, writes Q out to another, and compares slot by slot. Slots that do not
// come back as they went in are listed as exceptions, so a new slot that is lost on the way fails
// the test.
TEST_F(Para_Setting_Test, VectorRoundTripOfEverySlot) {
  // Slots held as true or false in Q; they come back as 1 whatever non-zero value went in.
  const std::set<int32_t> booleans = {1, 11, 12, 38, 44, 45};
  // Slots that Read_Para_Fct leaves alone. Their fields in Q are set below to minus the slot
  // number, and that is what the written vector must hold instead of the table's value.
  const std::map<int32_t, int32_t> not_read_back = {{33, -33}, {34, -34}, {35, -35}, {47, -47},
                                                    {52, -52}, {53, -53}, {83, -83}, {60, -60}};
  // Vector 2 of a table of 2 vectors; every slot, the unused ones too, filled
  // with a value of its own within the slot's range.
  auto valid = [](int32_t k) {
    // A slot with a range gets 1000 + k clamped into it, because a value outside would be repaired
    // on reading and not come back. Powers of two and mode codes need a value of their own kind.
    for (const Parameter::TSlot_Range& r : Parameter::Slot_Ranges()) {
      if (r.Slot != k) continue;
      if (r.Power_Of_Two) return 128;
      if (r.Mode_Code) return 33;
      return std::clamp(1000 + k, r.Min, r.Max);
    }
    return 1000 + k;
  };
  // The first vector stays 0, so reading the wrong one would show.
  std::vector<int32_t> table(2 * Slots, 0);
  for (int32_t k = 0; k < Slots; ++k) table[Slots + k] = valid(k);
  for (int32_t k : booleans) table[Slots + k] = 1;
  table[Slots + 44] = 5;           // any value but 0 is true
  table[Slots + 28] = 0x1F3;       // the gain is the low byte
  table[Slots + 121] = 2 << 25;    // IQ scale 500
  Q.Nb_Profiles_Max_In_Block = -33;
  Q.Trigger_Mode = -34;
  Q.Pre_Trigger_Nb_Profiles = -35;
  Q.Trigger_Wait_ms = -47;
  Q.Mpx_Mode = -52;
  Q.Mpx_Nb_Sequences = -53;
  Q.Current_Channel = -83;
  Q.Nb_Pro_DMA = -60;
  // Slot 40 is written from this field, times 1000 and without the fraction: 1470588. The value
  // read from the table does not reach it.
  Q.Freq_Latch_Tgc_kHz = 1470.5882352941176;

  Parameter::Read_Para_Fct(table, 2);
  EXPECT_EQ(Q.Freq_Emi, valid(0));
  EXPECT_EQ(Q.Gain_ispPAC, 0xF3);
  EXPECT_EQ(Q.IQ_Scale, 500);
  // Slots 94 to 97 fill the cursor entries 1 to 4.
  EXPECT_EQ(Q.Cursor_On_Gate[1], valid(94));
  EXPECT_EQ(Q.Cursor_On_Gate[4], valid(97));
  EXPECT_EQ(Q.Histo_Nb_Classes, valid(123));
  EXPECT_TRUE(Q.Show_All_Blocks);

  // Three vectors of -1, of which just the third is written, so a wrong offset shows in the first
  // two.
  std::vector<int32_t> out(3 * Slots, -1);
  Parameter::Write_Para_Fct(out, 3);
  for (int32_t k = 0; k < 2 * Slots; ++k) ASSERT_EQ(out[k], -1) << "other vectors untouched, index " << k;
  for (int32_t k = 0; k < Slots; ++k) {
    int32_t expected = table[Slots + k];
    if (booleans.count(k)) expected = 1;
    if (k == 28) expected = 0xF3;
    if (k == 40) expected = 1470588;
    if (not_read_back.count(k)) expected = not_read_back.at(k);
    // Slots from 124 on are written as 0, although the table held values there.
    if (k >= 124) expected = 0;
    EXPECT_EQ(out[2 * Slots + k], expected) << "slot " << k;
  }
}

// The function word's bits 25-26 choose the scale, but in the IQ mode: a
// vector of raw IQ data (a replayed file, a kept state) is shown on the
// scale the data were acquired on, whatever its word holds.
TEST_F(Para_Setting_Test, IqScaleFromTheFunctionWordOrTheIqMode) {
  struct Case {
    int32_t Mode;
    uint32_t Bits;
    int32_t Scale;
  };
  // The same four bit patterns give four scales in mode 0 and a single one in mode 29. The row
  // with mode 5 shows that another non-zero mode still follows the bits.
  const Case cases[] = {{0, 0, 50},     {0, 1, 100},    {0, 2, 500},    {0, 3, 2000},  {5, 2, 500},
                        {29, 0, 2000},  {29, 1, 2000},  {29, 2, 2000},  {29, 3, 2000}};
  std::vector<int32_t> v(Slots, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.Mode << " bits " << c.Bits);
    v[31] = c.Mode;
    // Bit 31 is set as well, to show that the neighbours of bits 25 and 26 do not disturb the
    // choice: bits 2 gives 0x84000000, and the scale is still 500.
    v[121] = static_cast<int32_t>(c.Bits << 25 | 0x80000000u);
    Q.IQ_Scale = 0;
    Parameter::Read_Para_Fct(v, 1);
    EXPECT_EQ(Q.IQ_Scale, c.Scale);
  }
}

TEST_F(Para_Setting_Test, VectorOutsideItsTableIsRefused) {
  // Vector 1 fits in this table, but vector 2 would run past its end and vector 0 would start
  // before it.
  std::vector<int32_t> small(Slots + 10, 7);
  Parameter::Read_Para_Fct(small, 2);
  Parameter::Read_Para_Fct(small, 0);
  // Still the factory value and not the 7 of the table.
  EXPECT_EQ(Q.Freq_Emi, 4000);
  Parameter::Write_Para_Fct(small, 2);
  Parameter::Write_Para_Fct(small, -1);
  EXPECT_EQ(small, std::vector<int32_t>(Slots + 10, 7));
  // Channels run from 1 to 10, so 11 and 0 are refused too. A refused read gives 0.
  Parameter::Write_Para_Fct_And_Tgc(11);
  Parameter::Read_Para_Fct_And_Tgc(0);
  EXPECT_EQ(Parameter::Read_Para_Mpx_Mode(11), 0);
  Parameter::Write_Para_Mpx_Mode(0);
  EXPECT_NE(Log().find("Err code = -42"), std::string::npos);
}

TEST_F(Para_Setting_Test, SlotAccessors) {
  Q.Nb_Profiles_Max_In_Block = 1;
  Q.Trigger_Mode = 2;
  Q.Pre_Trigger_Nb_Profiles = 3;
  Q.Trigger_Wait_ms = 4;
  Q.Mpx_Mode = 5;
  Q.Mpx_Nb_Sequences = 6;
  Q.Current_Channel = 7;
  // Each writer copies its one field from Q into the vector of the given channel, here channel 4,
  // whose slots start at 3 * Slots. The values 1 to 7 all differ, so a mixed-up slot would show.
  Parameter::Write_Para_Nb_Profiles_Max_In_Block(4);
  Parameter::Write_Para_Trigger_Mode(4);
  Parameter::Write_Para_Pre_Trigger_Nb_Profiles(4);
  Parameter::Write_Para_Trigger_Wait_ms(4);
  Parameter::Write_Para_Mpx_Mode(4);
  Parameter::Write_Para_Mpx_Nb_sequences(4);
  Parameter::Write_Para_Current_Channel(4);
  const int32_t base = 3 * Slots;
  EXPECT_EQ(Q.Channels_Para_Fct[base + 33], 1);
  EXPECT_EQ(Q.Channels_Para_Fct[base + 34], 2);
  EXPECT_EQ(Q.Channels_Para_Fct[base + 35], 3);
  EXPECT_EQ(Q.Channels_Para_Fct[base + 47], 4);
  EXPECT_EQ(Q.Channels_Para_Fct[base + 52], 5);
  EXPECT_EQ(Q.Channels_Para_Fct[base + 53], 6);
  EXPECT_EQ(Q.Channels_Para_Fct[base + 83], 7);
  EXPECT_EQ(Parameter::Read_Para_Nb_Profiles_Max_In_Block(4), 1);
  EXPECT_EQ(Parameter::Read_Para_Trigger_Mode(4), 2);
  EXPECT_EQ(Parameter::Read_Para_Pre_Trigger_Nb_Profiles(4), 3);
  EXPECT_EQ(Parameter::Read_Para_Trigger_Wait_ms(4), 4);
  EXPECT_EQ(Parameter::Read_Para_Mpx_Mode(4), 5);
  EXPECT_EQ(Parameter::Read_Para_Mpx_Nb_sequences(4), 6);
  EXPECT_EQ(Parameter::Read_Para_Current_Channel(4), 7);
  Q.Channels_Para_Fct[base + 27] = 3;
  // The accessor returns the whole slot, while Read_Para_Fct keeps the low byte.
  Q.Channels_Para_Fct[base + 28] = 0x102;
  EXPECT_EQ(Parameter::Read_Para_No_Flt_ispPAC(4), 3);
  EXPECT_EQ(Parameter::Read_Para_Gain_ispPAC(4), 0x102);
  // The neighbouring channel was not touched.
  EXPECT_EQ(Parameter::Read_Para_Mpx_Mode(3), 0);
}

TEST_F(Para_Setting_Test, TgcBytesTravelWithTheVector) {
  Q.Tgc_Values.Fill(7);
  Parameter::Write_Para_Fct_And_Tgc(3);
  // A channel has 2048 TGC bytes, so channel 3 covers 4096 to 6143. The first byte of channel 4
  // must stay 0.
  EXPECT_EQ(Q.Channels_Tgc[2 * 2048], 7);
  EXPECT_EQ(Q.Channels_Tgc[3 * 2048 - 1], 7);
  EXPECT_EQ(Q.Channels_Tgc[3 * 2048], 0);
  Q.Tgc_Values.Fill(0);
  Q.Freq_Emi = 1;
  Parameter::Read_Para_Fct_And_Tgc(3);
  EXPECT_EQ(Q.Tgc_Values[2047], 7);
  EXPECT_EQ(Q.Freq_Emi, 4000);

  // The backup: the older models keep the TGC in use, the RynE its channel.
  Parameter::Save_Para_Fct_And_Tgc(2);
  EXPECT_EQ(Q.Channels_Tgc_Saved[2048], 7);
  EXPECT_EQ(Q.Channels_Para_Fct_Saved[Slots], 4000);
  // From here on the backup takes the channel's own bytes. The 9 stored in channel 2 differs from
  // the 7 in use, which tells the two sources apart.
  Q.Ryn_Model = 5400;
  Q.Channels_Tgc[2048] = 9;
  Parameter::Save_Para_Fct_And_Tgc(2);
  EXPECT_EQ(Q.Channels_Tgc_Saved[2048], 9);
  Q.Channels_Tgc[2048] = 0;
  Q.Freq_Emi = 1;
  Parameter::Recall_Para_Fct_And_Tgc(2);
  EXPECT_EQ(Q.Channels_Tgc[2048], 9);
  // Recalling puts the 9 back into the channel and leaves the TGC in use as it was.
  EXPECT_EQ(Q.Tgc_Values[0], 7);
  EXPECT_EQ(Q.Freq_Emi, 4000);
}

// With live values equal to the stored vector there is no question and the result is 0. After a
// change the question depends on the block: block 1 asks whether to keep the changes, block 2
// whether the profiles in memory may be erased.
TEST_F(Para_Setting_Test, CheckParaChange) {
  Parameter::Write_Para_Fct_And_Tgc(1);
  EXPECT_EQ(Parameter::Check_Para_Change(), 0);
  EXPECT_TRUE(Messages.empty());

  const std::string keep = "WARNING / Some parameters have been changes / Would you like to keep these changes? / No / Yes";
  const std::string erase =
      "WARNING / All data profils contained in the memory will be / erased if the changes are accpeted / Cancel / Accept";
  struct Case {
    int32_t No_Block, Answer, Result;
    bool Stored;
    std::string Message;
  };
  // In block 1 any answer but 1 counts as no, with result 2. In block 2 the answers 1, 2 and 0
  // give three results: 3, 4 and 0. Just the first row stores the changed value in the channel's
  // vector.
  const Case cases[] = {
      {1, 1, 1, true, keep},   {1, 2, 2, false, keep},   {1, 0, 2, false, keep},
      {2, 1, 3, false, erase}, {2, 2, 4, false, erase}, {2, 0, 0, false, erase},
  };
  for (const Case& c : cases) {
    // Stores the live values first, so that the emission frequency is the one difference found.
    Parameter::Write_Para_Fct_And_Tgc(1);
    Q.Freq_Emi = 2500;
    Q.No_Block = c.No_Block;
    // Any non-zero value will do; the call must set it back to 0.
    Q.Exit_Panel = 9;
    Answer = c.Answer;
    Messages.clear();
    EXPECT_EQ(Parameter::Check_Para_Change(), c.Result) << c.No_Block << " " << c.Answer;
    EXPECT_EQ(Messages, std::vector<std::string>{c.Message});
    EXPECT_EQ(Q.Exit_Panel, 0);
    EXPECT_EQ(Q.Channels_Para_Fct[0] == 2500, c.Stored) << c.No_Block << " " << c.Answer;
    Q.Freq_Emi = 4000;
  }
}

// A state whose every piece is told apart by i.
void Make_State(int32_t i) {
  Q.Freq_Emi = 1000 + i;
  Q.Tgc_Values.Fill(static_cast<uint8_t>(i));
  Q.Mpx_Mode = 65552 + i;
  Q.Trigger_Mode = i;
  Q.RynE_IO_definition = 771 + i;
  Q.RynE_DA_values = i;
  Q.Last_Used_FileName = "file " + std::to_string(i);
}

// Clears each field that Make_State fills, so that a value seen after a recall comes from the
// saved state and is not left over.
void Spoil_State() {
  Q.Freq_Emi = 0;
  Q.Tgc_Values.Fill(0);
  Q.Mpx_Mode = 0;
  Q.Trigger_Mode = 0;
  Q.RynE_IO_definition = 0;
  Q.RynE_DA_values = 0;
  Q.Last_Used_FileName.clear();
}

// Ten pushes are silent, and the eleventh and twelfth each bring the warning. The counter stops at
// 11 and the top place ends up with state 12, so state 11 is lost and the pops give 12, 10, 9 and
// so on down to 1.
TEST_F(Para_Setting_Test, TwelvePushesThenPops) {
  for (int32_t i = 1; i <= 12; ++i) {
    Make_State(i);
    Parameter::Save_Current_Ryn_State();
    EXPECT_EQ(Messages.size(), i > 10 ? static_cast<std::size_t>(i - 10) : 0u) << i;
  }
  EXPECT_EQ(Messages.back(), "Warning! / The current state can't be saved / Memory overflow /  / Continue");
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 11);
  for (int32_t expected : {12, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}) {
    Spoil_State();
    Parameter::Recall_Saved_Ryn_State();
    EXPECT_EQ(Q.Freq_Emi, 1000 + expected);
    EXPECT_EQ(Q.Tgc_Values[100], expected);
    EXPECT_EQ(Q.Mpx_Mode, 65552 + expected);
    EXPECT_EQ(Q.Trigger_Mode, expected);
    EXPECT_EQ(Q.RynE_IO_definition, 771 + expected);
    EXPECT_EQ(Q.RynE_DA_values, expected);
    EXPECT_EQ(Q.Last_Used_FileName, "file " + std::to_string(expected));
  }
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 0);
  // Recalling from an empty stack changes neither the live values nor the counter.
  Spoil_State();
  Parameter::Recall_Saved_Ryn_State();
  EXPECT_EQ(Q.Freq_Emi, 0);
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 0);
}

TEST_F(Para_Setting_Test, DroppedStateIsNotRestored) {
  Make_State(1);
  Parameter::Save_Current_Ryn_State();
  Make_State(2);
  Parameter::Save_Current_Ryn_State();
  // Dropping removes the newest saved state without loading it: the live frequency stays 1002, and
  // the next recall brings back state 1.
  Parameter::Drop_Saved_Ryn_State();
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 1);
  EXPECT_EQ(Q.Freq_Emi, 1002);
  Parameter::Recall_Saved_Ryn_State();
  EXPECT_EQ(Q.Freq_Emi, 1001);
  // The stack is empty by now, and the counter must not go below 0.
  Parameter::Drop_Saved_Ryn_State();
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 0);
}

TEST_F(Para_Setting_Test, CommentsNamesAndPanelsSurviveAPushAndPop) {
  for (int32_t k = 1; k <= 10; ++k) Set_Text(Q.Para_Setting[k].Para_Comments, "Setting " + std::to_string(k));
  // 200 characters for a field of 128: the cut falls inside the d's, so no e may come back.
  Q.Last_Used_Directory = std::string(150, 'd') + std::string(50, 'e');
  Q.Trigger_Root_FileName = "Ryn_Data_Auto_Trig";
  for (auto p : {TFloating_Panel::Pnl_Recorder, TFloating_Panel::Pnl_Cinema_Setup,
                 TFloating_Panel::Pnl_Cursors_Values, TFloating_Panel::Pnl_Flow_Parameters,
                 TFloating_Panel::Pnl_Histo_Parameters})
    Panels[p] = {10 * static_cast<int32_t>(p) + 1, 10 * static_cast<int32_t>(p) + 2};
  const auto before = Panels;
  Parameter::Save_Current_Ryn_State();

  // The stack counts from 1, so the first push is in place 1. Its own comment field ends up with
  // the tenth setting's text, yet the recall below must bring back all ten.
  const TPara_Setting& top = Q.Para_Setting_Saved[1];
  EXPECT_EQ(top.Last_Used_Directory.Length, 128);
  EXPECT_EQ(Text_Of(top.Para_Comments), "Setting 10");
  for (int32_t k = 1; k <= 10; ++k) Set_Text(Q.Para_Setting[k].Para_Comments, "changed");
  Q.Last_Used_Directory = "elsewhere";
  Q.Trigger_Root_FileName.clear();
  for (auto& [panel, pos] : Panels) pos = {0, 0};

  Parameter::Recall_Saved_Ryn_State();
  for (int32_t k = 1; k <= 10; ++k) EXPECT_EQ(Text_Of(Q.Para_Setting[k].Para_Comments), "Setting " + std::to_string(k));
  EXPECT_EQ(Q.Last_Used_Directory, std::string(128, 'd'));
  EXPECT_EQ(Q.Trigger_Root_FileName, "Ryn_Data_Auto_Trig");
  for (auto& [panel, pos] : Panels) {
    if (panel == TFloating_Panel::Pnl_Cinema_Setup)
      EXPECT_EQ(pos, (TPanel_Position{0, 0}));  // the replay panel is not part of a state
    else
      EXPECT_EQ(pos, before.at(panel));
  }
}

// Writes setting 4 into the image, checks the bytes at fixed offsets, then clears everything else
// and reads the setting back. The offsets are those of stored records, so a moved field would make
// existing files read wrongly.
TEST_F(Para_Setting_Test, SettingRoundTripThroughTheConfigurationImage) {
  // 16 + 111 bytes, then a 2-byte character that no longer fits whole.
  Q.Last_Used_Directory = "/home/ünïcode/" + std::string(111, 'x') + "é";
  Q.Last_Used_FileName = "Mesure été";
  Q.Trigger_Root_FileName = "Auto";
  Q.Current_Channel = 3;
  Q.Mpx_Mode = 0x10018;
  Q.RynE_IO_definition = 771;
  Q.RynE_DA_values = 0x2686686;
  Q.Mpx_Nb_Sequences = 5;
  Q.Trigger_Mode = 0x806;
  Q.Pre_Trigger_Nb_Profiles = 12;
  Q.Trigger_Wait_ms = 250;
  Q.Nb_Profiles_Max_In_Block = 1000;
  Q.Record_Format = 3;
  Q.GetFile_Preview = true;
  Q.Cine_Waiting_Time = 50;
  // Each index gets a value of its own, negative ones included, so a shifted copy cannot pass.
  for (int32_t i = 0; i < 2560; ++i) Q.Channels_Para_Fct[i] = i * 7 - 3000;
  for (int32_t i = 0; i < 20480; ++i) Q.Channels_Tgc[i] = static_cast<uint8_t>(i * 13);
  for (int32_t k = 1; k <= 10; ++k) Set_Text(Q.Para_Setting[k].Para_Comments, "Comment " + std::to_string(k));
  Panels[TFloating_Panel::Pnl_Recorder] = {300, 400};
  Panels[TFloating_Panel::Pnl_Histo_Parameters] = {-5, 7};
  Q.Start_Up_Setting = 4;
  Q.Profil_Plot_Color_Ground = 0xFFFFFF;
  Q.Color_Channel[10] = 0x800080;

  Parameter::Write_Para_Fct_On_Cfg_Tab(4);

  // The documented places of the record.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&Q.Quor_Cfg);
  // Copies the four bytes out, because a raw byte position may not be read directly as an integer.
  auto int_at = [&](std::size_t offset) {
    int32_t v;
    std::memcpy(&v, bytes + offset, 4);
    return v;
  };
  // 40 bytes come before the settings and each takes 31456, so setting 4 starts at 40 + 3 * 31456
  // = 94408. The ten settings end at 314600, where the colours begin.
  const std::size_t setting = 40 + 3 * 31456;
  EXPECT_EQ(int_at(4), 4);
  EXPECT_EQ(int_at(314600), 0xFFFFFF);
  EXPECT_EQ(int_at(314612 + 36), 0x800080);
  // The text is 127 bytes plus a 2-byte character in a field of 128. Half a character is not
  // stored, so the length is 127.
  EXPECT_EQ(bytes[setting], 127);
  // Lengths count bytes and not letters: the name has 10 letters, two of which take 2 bytes.
  EXPECT_EQ(bytes[setting + 129], 12);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + setting + 130), 12), "Mesure été");
  EXPECT_EQ(bytes[setting + 387], 9);
  EXPECT_EQ(int_at(setting + 644), -3000);
  // The last of the 2560 values. They end at 644 + 4 * 2560 = 10884, where the TGC bytes start;
  // those end at 31364, where the single values follow.
  EXPECT_EQ(int_at(setting + 644 + 4 * 2559), 2559 * 7 - 3000);
  EXPECT_EQ(bytes[setting + 10884 + 1], 13);
  EXPECT_EQ(int_at(setting + 31364), 3);
  EXPECT_EQ(int_at(setting + 31368), 771);
  EXPECT_EQ(int_at(setting + 31372), 0x2686686);
  EXPECT_EQ(int_at(setting + 31376), 0x10018);
  EXPECT_EQ(int_at(setting + 31384), 5);
  EXPECT_EQ(int_at(setting + 31388), 0x806);
  EXPECT_EQ(int_at(setting + 31392), 12);
  EXPECT_EQ(int_at(setting + 31396), 250);
  EXPECT_EQ(int_at(setting + 31400), 1000);
  EXPECT_EQ(int_at(setting + 31404), 3);
  EXPECT_EQ(bytes[setting + 31408], 1);
  EXPECT_EQ(int_at(setting + 31412), 50);
  EXPECT_EQ(int_at(setting + 31416), 300);
  EXPECT_EQ(int_at(setting + 31420), 400);
  EXPECT_EQ(int_at(setting + 31448), -5);
  EXPECT_EQ(int_at(setting + 31452), 7);
  for (int32_t k = 1; k <= 10; ++k)
    EXPECT_EQ(Text_Of(Q.Quor_Cfg.All_Para_Fct[k - 1].Para_Comments), "Comment " + std::to_string(k));

  // A new start: the image is all that is left; the working setting holds
  // the positions read from the file.
  auto image = std::make_unique<TQuor_Cfg>(Q.Quor_Cfg);
  // Kept aside because the reset below clears Q, and the expected text is cut from it later.
  const std::string directory = Q.Last_Used_Directory;
  Reset_Quor_Data();
  Panels.clear();
  Q.Quor_Cfg = *image;
  Q.Para_Setting[4] = image->All_Para_Fct[3];

  Parameter::Read_Para_Fct_From_Cfg_Tab(4);
  EXPECT_EQ(Q.Last_Used_Directory, directory.substr(0, 127));
  EXPECT_EQ(Q.Last_Used_FileName, "Mesure été");
  EXPECT_EQ(Q.Trigger_Root_FileName, "Auto");
  EXPECT_EQ(Q.Current_Channel, 3);
  EXPECT_EQ(Q.Mpx_Mode, 0x10018);
  EXPECT_EQ(Q.RynE_IO_definition, 771);
  EXPECT_EQ(Q.RynE_DA_values, 0x2686686);
  EXPECT_EQ(Q.Mpx_Nb_Sequences, 5);
  EXPECT_EQ(Q.Trigger_Mode, 0x806);
  EXPECT_EQ(Q.Pre_Trigger_Nb_Profiles, 12);
  EXPECT_EQ(Q.Trigger_Wait_ms, 250);
  EXPECT_EQ(Q.Nb_Profiles_Max_In_Block, 1000);
  EXPECT_EQ(Q.Record_Format, 3);
  EXPECT_TRUE(Q.GetFile_Preview);
  EXPECT_EQ(Q.Cine_Waiting_Time, 50);
  EXPECT_EQ(Q.Channels_Para_Fct[2559], 2559 * 7 - 3000);
  EXPECT_EQ(Q.Channels_Tgc[20479], static_cast<uint8_t>(20479 * 13));
  for (int32_t k = 1; k <= 10; ++k)
    EXPECT_EQ(Text_Of(Q.Para_Setting[k].Para_Comments), "Comment " + std::to_string(k));
  EXPECT_EQ(Panels[TFloating_Panel::Pnl_Recorder], (TPanel_Position{300, 400}));
  EXPECT_EQ(Panels[TFloating_Panel::Pnl_Histo_Parameters], (TPanel_Position{-5, 7}));
  // Neither the start-up choice nor the colours are read back.
  EXPECT_EQ(Q.Start_Up_Setting, 0);
  EXPECT_EQ(Q.Profil_Plot_Color_Ground, 0);
}

TEST_F(Para_Setting_Test, OlderRecordsTextReadsAsWindows1252) {
  TPara_Setting& s = Q.Quor_Cfg.All_Para_Fct[0];
  // The byte E9 on its own is not valid UTF-8, so the name is taken as Windows-1252 and reaches Q
  // converted.
  Set_Text(s.Last_Used_FileName, "Caf\xE9");
  s.Last_Used_Directory.Length = 200;  // longer than the field: read up to its end
  std::memset(s.Last_Used_Directory.Chars, 'a', 128);
  Parameter::Read_Para_Fct_From_Cfg_Tab(1);
  EXPECT_EQ(Q.Last_Used_FileName, "Café");
  EXPECT_EQ(Q.Last_Used_Directory, std::string(128, 'a'));
}

TEST_F(Para_Setting_Test, PanelPositionsAreKeptWithoutAWindow) {
  // Removes the fixture's callbacks. The default services then have to remember the positions
  // themselves, between reading setting 2 and writing setting 5.
  Reset_All_Services();
  // Reading takes panel positions from the working setting, not from the image, so they are placed
  // there.
  Q.Para_Setting[2].Pnl_Cursors_Values_Top = 120;
  Q.Para_Setting[2].Pnl_Cursors_Values_Left = 340;
  Parameter::Read_Para_Fct_From_Cfg_Tab(2);
  EXPECT_EQ(Main_Window_Services().Floating_Panel_Position(TFloating_Panel::Pnl_Cursors_Values),
            (TPanel_Position{120, 340}));
  Parameter::Write_Para_Fct_On_Cfg_Tab(5);
  EXPECT_EQ(Q.Quor_Cfg.All_Para_Fct[4].Pnl_Cursors_Values_Left, 340);
  Reset_All_Services();
  EXPECT_EQ(Main_Window_Services().Floating_Panel_Position(TFloating_Panel::Pnl_Cursors_Values),
            (TPanel_Position{0, 0}));
}

TEST_F(Para_Setting_Test, SettingNumberOutsideTheTenIsRefused) {
  // Differs from the factory value, so that a write that was let through would show in the image.
  Q.Freq_Emi = 1234;
  auto image = std::make_unique<TQuor_Cfg>(Q.Quor_Cfg);
  Parameter::Write_Para_Fct_On_Cfg_Tab(0);
  Parameter::Write_Para_Fct_On_Cfg_Tab(11);
  Parameter::Read_Para_Fct_From_Cfg_Tab(11);
  // Compares the whole image, so a write that landed in a neighbouring setting would be noticed
  // too.
  EXPECT_EQ(std::memcmp(image.get(), &Q.Quor_Cfg, sizeof(TQuor_Cfg)), 0);
  EXPECT_NE(Log().find("Err code = -42"), std::string::npos);
}

}  // namespace
