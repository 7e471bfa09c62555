// The get-file flow: the file read into replay, the replayed file read
// again on Cancel, the settings-only reading, the saved state each caller
// is left with, and a quit or a tour step ending the loop. The chooser's
// selection is Last_Used_Directory / Last_Used_FileName, set here as the
// chooser sets it; the panel's Accept and Cancel write Exit_Panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "File_Flow_Fixture.h"
#include "datafiles/Compare.h"
#include "datafiles/Compare_Files.h"
#include "datafiles/Disk.h"
#include "datafiles/Disk_Read.h"
#include "datafiles/Disk_UFD.h"
#include "datafiles/File_Browse.h"
#include "datafiles/RW_Settings.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Execute.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Ryn_Init_Restart.h"
#include "support/datafiles/Measure_File_Builder.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Paths.h"

namespace flow_test {
namespace {

constexpr int32_t File_Channel = 3;

class Get_File_Flow : public File_Flow_Test {
 protected:
  std::vector<uint8_t> Replayed_Records, Other_Records;

  void SetUp() override {
    File_Flow_Test::SetUp();
    // Two measurement files of channel 3 with other values, and a text file
    // that only looks like one by its name.
    Replayed_Records = Write_Measure_File("Replayed", 7);
    Other_Records = Write_Measure_File("Other", 9);
    Dir.Write("Data/notes.bdd", "not a measurement");
    Q.Last_Used_FileName = "Run1";
    Q.Current_Channel = 1;
    Q.Cine_Mode = false;
    Q.Execution_Code = Cmd_Get_File;
  }

  std::vector<uint8_t> Write_Measure_File(const std::string& Name, uint8_t Fill) {
    uint8_t* p = Q.Ptr_Mem_Pro_Base;
    for (int32_t i = 1; i <= Records; ++i) p = quor_test::Put_Record(p, L, 100 + 10 * i, 1, File_Channel, Fill);
    Q.Last_Used_FileName = Name;
    EXPECT_EQ(Disk::Record_Measure(), 0);
    EXPECT_TRUE(Dir.Exists("Data/" + Name + ".BDD"));
    return Recording();
  }

  // The memory as another recording left it.
  static void Scramble_Memory() { std::memset(Q.Ptr_Mem_Pro_Base, 0x5A, static_cast<size_t>(Records * L)); }

  // The chooser's selection, then a press on the panel's Accept (1) or
  // Cancel (2).
  void Choose_And_Answer(const std::string& File, int32_t Exit) {
    Step([File] { Q.Last_Used_FileName = File; });
    Step([Exit] { Q.Exit_Panel = Exit; });
  }

  void Expect_Closed() {
    EXPECT_TRUE(Scripted_Pump::Done());
    EXPECT_FALSE(Visible("Pnl_GetFile"));
    EXPECT_EQ(Panels::Open_Panel_Count(), 0);
  }
  std::string Replay_Caption() { return Find<gui::Label>("Lbl_Cine_FileName")->Caption(); }
};

// ---- Reading into replay -------------------------------------------------------------------

TEST_F(Get_File_Flow, Accept_Reads_The_File_Into_Replay) {
  Q.Cine_Run_Mode = 0x31;
  Scramble_Memory();
  Choose_And_Answer("Other", 1);
  EXPECT_EQ(RW_Settings::Select_File_To_Read(), 1);
  Expect_Closed();
  EXPECT_TRUE(Q.Cine_Mode);
  EXPECT_EQ(Q.Cine_Run_Mode, 0x3C);  // the low four bits 12, the others kept
  EXPECT_EQ(Recording(), Other_Records);
  EXPECT_EQ(Q.Ptr_Mem_Pro, Q.Ptr_Mem_Pro_Base);
  EXPECT_EQ(Q.Current_Channel, File_Channel);
  EXPECT_EQ(Replay_Caption(), "Playing : Other");
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
}

TEST_F(Get_File_Flow, Get_File_During_A_Replay_Then_Cancel_Reads_The_Replayed_File_Again) {
  Q.Cine_Mode = true;
  Q.Last_Used_FileName = "Replayed";
  Scramble_Memory();
  Choose_And_Answer("Other", 2);  // browsed elsewhere, then gave up
  EXPECT_EQ(RW_Settings::Select_File_To_Read(), 2);
  Expect_Closed();
  EXPECT_EQ(Q.Last_Used_FileName, "Replayed");
  EXPECT_TRUE(Q.Cine_Mode);
  EXPECT_EQ(Recording(), Replayed_Records);
  EXPECT_EQ(Replay_Caption(), "Playing : Replayed");
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
}

// While a recording is replayed, a file without a profile, or one cut
// short, is refused at Accept with a message: the panel stays open for
// another choice and the replay in memory and on screen is as it was.
TEST_F(Get_File_Flow, Accept_Of_A_File_Without_Profile_Or_Cut_Short_Keeps_The_Replay) {
  const std::vector<uint8_t> Whole = Dir.Read_Bytes("Data/Replayed.BDD");
  Dir.Write("Data/Header_Only.BDD", std::vector<uint8_t>(Whole.begin(), Whole.begin() + 31268));
  const size_t Depth_Block = Whole[31268] | (Whole[31269] << 8);
  Dir.Write("Data/Depth_Only.BDD", std::vector<uint8_t>(Whole.begin(), Whole.begin() + 31268 + Depth_Block));
  Dir.Write("Data/Cut.BDD", std::vector<uint8_t>(Whole.begin(), Whole.begin() + 20000));
  Choose_And_Answer("Replayed", 1);
  ASSERT_EQ(RW_Settings::Select_File_To_Read(), 1);
  ASSERT_TRUE(Q.Cine_Mode);
  ASSERT_EQ(Recording(), Replayed_Records);

  struct Case {
    const char* File;
    Question Told;
  };
  const Case cases[] = {
      {"Header_Only", {"ERROR", "The selected file holds no profile", "", "", "Continue"}},
      {"Depth_Only", {"ERROR", "The selected file holds no profile", "", "", "Continue"}},
      {"Cut", {"ERROR", "The selected file is cut short", "Can not read it", "", "Continue"}},
  };
  std::vector<std::string> Failures;
  for (const Case& c : cases) {
    Choose_And_Answer(c.File, 1);
    Step([&, c] {
      // Still the panel, the replayed recording and its name.
      if (!Visible("Pnl_GetFile")) Failures.push_back(std::string(c.File) + ": the panel closed");
      if (Q.Exit_Panel != 0) Failures.push_back(std::string(c.File) + ": Exit_Panel not given back");
      if (Questions.empty() || !(Questions.back() == c.Told)) Failures.push_back(std::string(c.File) + ": no message");
      if (Recording() != Replayed_Records) Failures.push_back(std::string(c.File) + ": the memory changed");
      if (!Q.Cine_Mode || Replay_Caption() != "Playing : Replayed")
        Failures.push_back(std::string(c.File) + ": the replay changed");
    });
  }
  Step([] { Q.Exit_Panel = 2; });  // the user gives up
  Questions.clear();
  Q.Execution_Code = 0;
  EXPECT_EQ(RW_Settings::Select_File_To_Read(), 2);
  Expect_Closed();
  EXPECT_EQ(Failures, std::vector<std::string>{});
  EXPECT_EQ(Questions.size(), 3u);
  EXPECT_EQ(Q.Last_Used_FileName, "Replayed");
  EXPECT_TRUE(Q.Cine_Mode);
  EXPECT_EQ(Recording(), Replayed_Records);
  EXPECT_EQ(Replay_Caption(), "Playing : Replayed");
}

// A replayed recording stored under a new name is the recording opened: its
// header comes back byte for byte, with each channel's own TGC and its own
// de-aliasing word, whatever the live set-up and the replay's own choice of
// method. Per model, as the file says it (the RynE by its clock word).
// A file of another origin may come back with these differences, all on
// purpose: an older version's identifier (stored in the current one); the
// instrument-wide slots 33, 34, 35, 47, 52, 53 and 83 (written for every
// channel from the values the reader took from channel 1); in the replayed
// channel's vector, the values the program derives from the settings
// (velocity range, TGC cells, latch rate and gain, the model's delays and,
// on the RynE, the emitting frequency from its divider) and any slot the
// program does not know (packing the vector zeroes it). This file's vectors
// are derived as the model's program derives them, so nothing differs. The
// gate-depth block is computed again (a value may differ by one at an exact
// half) and is not compared.
TEST_F(Get_File_Flow, A_Replay_Stored_As_Keeps_The_Recordings_Header) {
  constexpr int32_t Two_Prf_Word = 0x07081430;  // method: two PRF; de-aliasing off
  for (const bool RynE : {false, true}) {
    SCOPED_TRACE(RynE ? "RynE" : "RynC");
    // A distinctive TGC per channel: a ramp of its own slope and start.
    std::vector<uint8_t> Tgc(20480);
    for (int32_t c = 0; c < Nb_Channels; ++c)
      for (int32_t i = 0; i < 2048; ++i) Tgc[static_cast<size_t>(2048 * c + i)] = static_cast<uint8_t>(17 * c + i / (c + 1));
    // The vectors as the model's program wrote them: its defaults and the
    // values it derives from them (the gain at cursor 1 from channel 1's TGC).
    Q.Cine_Mode = false;
    Parameter::Read_Default_Parameters_Fct();
    Q.Ryn_Model = RynE ? Model_RynE : Model_RynC;
    Q.Assisted_Mode = false;
    if (RynE) Q.Freq_AD_Info = 0x280C0603;
    Q.Aliasing_Ctrl_1 = Two_Prf_Word;
    std::copy(Tgc.begin(), Tgc.begin() + 2048, Q.Tgc_Values.begin());
    Parameter::Compute_Para();
    std::vector<int32_t> Slots(2560);
    for (int32_t c = 1; c <= Nb_Channels; ++c) {
      Parameter::Write_Para_Fct(Q.Channels_Para_Fct, c);
      for (int32_t k = 0; k < 256; ++k) Slots[static_cast<size_t>(256 * (c - 1) + k)] = Q.Channels_Para_Fct[256 * (c - 1) + k];
    }
    quor_test::File_Bytes f = quor_test::Current_Header("BINQUOR", "6.07.3", "Pipe run", Slots, Tgc, 0x41);
    quor_test::Append(f, quor_test::Depth_Record(std::vector<int16_t>(static_cast<size_t>(Q.Nb_Gates), 10), 1));
    for (uint32_t i = 0; i < 4; ++i)
      quor_test::Append(f, quor_test::Profile_Record(0, std::vector<uint8_t>(static_cast<size_t>(Q.Nb_Gates), 7), 100 + 10 * i, 1, 1));
    Dir.Write("Data/Source.BDD", f);

    // The live set-up: another TGC and another method word.
    for (uint8_t& b : Q.Tgc_Values) b = 0;
    for (int32_t i = 0; i < 20480; ++i) Q.Channels_Tgc[i] = 255;
    Q.Aliasing_Ctrl_1 = 0x07081434;
    Q.Simul = true;

    Choose_And_Answer("Source", 1);
    ASSERT_EQ(RW_Settings::Select_File_To_Read(), 1);
    ASSERT_TRUE(Q.Cine_Mode);
    Ryn_Init::Update_And_Restart();  // the replay starts
    EXPECT_EQ(Bit_Words::Alia_Method(Q.Aliasing_Ctrl_1), Bit_Words::Alia_Method_Jump)
        << "the replay offers the jump filter";

    // File > Store as, under a new name.
    Q.Last_Used_FileName = "Copy";
    ASSERT_EQ(Disk::Record_Measure(), 0);
    const std::vector<uint8_t> Copy = Dir.Read_Bytes("Data/Copy.BDD");
    ASSERT_GE(Copy.size(), 31268u);
    std::vector<std::string> Differences;
    for (size_t i = 0; i < 31268; ++i)
      if (Copy[i] != f[i]) Differences.push_back("byte " + std::to_string(i) + " " + std::to_string(f[i]) + "->" + std::to_string(Copy[i]));
    EXPECT_EQ(Differences, std::vector<std::string>{});
    // And the records after the depth block, byte for byte.
    const size_t Records_Bytes = f.size() - 31268 - (f[31268] | (f[31269] << 8));
    EXPECT_EQ(std::vector<uint8_t>(Copy.end() - static_cast<std::ptrdiff_t>(Records_Bytes), Copy.end()),
              std::vector<uint8_t>(f.end() - static_cast<std::ptrdiff_t>(Records_Bytes), f.end()));
    Q.Cine_Mode = false;
    Q.Execution_Code = 0;
  }
}

TEST_F(Get_File_Flow, A_File_That_Is_No_Measurement_Starts_No_Replay) {
  Choose_And_Answer("notes", 1);
  EXPECT_EQ(RW_Settings::Select_File_To_Read(), 1);
  Expect_Closed();
  EXPECT_FALSE(Q.Cine_Mode);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
}

// Cancel outside a replay: a memory the chooser read a file into (its
// preview's record) is sized again for the set-up; one it never touched
// still holds what it held (a recording the user keeps), byte for byte.
TEST_F(Get_File_Flow, Cancel_Outside_A_Replay_Sizes_The_Memory_Only_After_A_Read_Into_It) {
  for (const bool Previewed : {false, true}) {
    SCOPED_TRACE(Previewed ? "previewed" : "only chosen");
    Q.Nbytes_By_Profile = L;
    Scramble_Memory();
    const std::vector<uint8_t> Before = Recording();
    const int64_t Size_Before = Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1;
    Step([Previewed] {
      Q.Last_Used_FileName = "Other";
      if (Previewed) EXPECT_EQ(Disk::Read_Measure(-2), 0);
    });
    Step([] { Q.Exit_Panel = 2; });
    EXPECT_EQ(RW_Settings::Select_File_To_Read(), 2);
    Expect_Closed();
    EXPECT_FALSE(Q.Cine_Mode);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
    if (Previewed) {
      EXPECT_NE(Q.Nbytes_By_Profile, L);
      EXPECT_EQ(Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1,
                static_cast<int64_t>(Q.Nbytes_By_Profile) * Q.Nb_Profiles_Max);
    } else {
      EXPECT_EQ(Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1, Size_Before);
      EXPECT_EQ(Recording(), Before);
    }
    Q.Execution_Code = Cmd_Get_File;
  }
}

// ---- Settings only -------------------------------------------------------------------------

// The settings panel's "Recall from file" keeps the state itself: the flow
// pops nothing, and answers 1 only when the file's settings were taken.
TEST_F(Get_File_Flow, Settings_Only_Answers_Whether_The_File_Was_Taken) {
  struct Case {
    const char* Name;
    const char* File;
    int32_t Exit;
    int32_t Result;
  };
  const Case cases[] = {
      {"accepted", "Other", 1, 1},
      {"not a measurement file", "notes", 1, 2},
      {"cancelled", "Other", 2, 2},
  };
  Q.Read_Only_Settings = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Q.Save_Ryn_State_Counter = 0;
    Parameter::Save_Current_Ryn_State();  // the caller's
    Q.Execution_Code = 0;
    Choose_And_Answer(c.File, c.Exit);
    EXPECT_EQ(RW_Settings::Select_File_To_Read(), c.Result);
    Expect_Closed();
    EXPECT_EQ(Q.Save_Ryn_State_Counter, 1);
    EXPECT_FALSE(Q.Cine_Mode);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
}

// A setting out of range inside a file (here channel 3's number of gates
// written as 0) is repaired as it is read; the user who opens the file, or
// takes its settings, is told once which values were repaired.
TEST_F(Get_File_Flow, A_Repaired_Setting_Of_An_Opened_File_Is_Told_Once) {
  std::vector<uint8_t> f = Dir.Read_Bytes("Data/Other.BDD");
  const size_t Nb_Gates_Slot = 16 + 512 + 20 + 4 * (256 * (File_Channel - 1) + 13);
  std::fill_n(f.begin() + static_cast<std::ptrdiff_t>(Nb_Gates_Slot), 4, uint8_t{0});
  Dir.Write("Data/Damaged.BDD", f);
  const Question Told{"WARNING", "Values out of range repaired in the file Damaged", "Nb_Gates", "", "Continue"};
  for (const bool Settings_Only : {false, true}) {
    SCOPED_TRACE(Settings_Only ? "settings only" : "replay");
    Q.Read_Only_Settings = Settings_Only;
    Q.Cine_Mode = false;
    Q.Save_Ryn_State_Counter = 0;
    if (Settings_Only) Parameter::Save_Current_Ryn_State();
    Questions.clear();
    Choose_And_Answer("Damaged", 1);
    EXPECT_EQ(RW_Settings::Select_File_To_Read(), 1);
    Expect_Closed();
    EXPECT_EQ(Questions, std::vector<Question>{Told});
    EXPECT_NE(Q.Nb_Gates, 0);
  }
}

// ---- The File menu's get file through the dispatcher ---------------------------------------

TEST_F(Get_File_Flow, Command_12_Keeps_The_State_Only_For_A_Replay) {
  const int32_t gates = Q.Nb_Gates;
  // Cancel: the state kept is given back at once.
  Step([gates] { Q.Nb_Gates = gates + 3; });  // changed meanwhile
  Choose_And_Answer("Other", 2);
  Q.Execution_Code = Cmd_Get_File;
  EXPECT_EQ(Execute::Execute_Function(), Exec_Reprogram);
  Expect_Closed();
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 0);
  EXPECT_EQ(Q.Nb_Gates, gates);

  // A replay: kept until the replay ends.
  Choose_And_Answer("Other", 1);
  Q.Execution_Code = Cmd_Get_File;
  Execute::Execute_Function();
  EXPECT_TRUE(Q.Cine_Mode);
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 1);
  // Another file during the replay: nothing more kept.
  Choose_And_Answer("Replayed", 1);
  Q.Execution_Code = Cmd_Get_File;
  Execute::Execute_Function();
  EXPECT_EQ(Recording(), Replayed_Records);
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 1);
  Q.Execution_Code = Cmd_Leave_Replay;
  Execute::Execute_Function();
  EXPECT_FALSE(Q.Cine_Mode);
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 0);
}

// ---- Modes ---------------------------------------------------------------------------------

TEST_F(Get_File_Flow, Filter_By_Mode_And_A_Missing_Directory_Falls_Back_Home) {
  struct Case {
    const char* Name;
    int32_t Measured_Data;
    int32_t CompPro_Mode;
    const char* Filter;
  };
  const Case cases[] = {
      {"measurement", Meas_Velocity, 0, "(*.BDD)|*.BDD|  (*.*)|*.*"},
      {"field", Meas_Us_Field, 0, "(*.UFD)|*.UFD|"},
      {"comparison file", Meas_Velocity, 1, "(*.CDP)|*.CDP|  (*.*)|*.*"},
      {"comparison's source file", Meas_Velocity, 3, "(*.BDD)|*.BDD|  (*.*)|*.*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Panels::Reset();
    Q.Measured_Data = c.Measured_Data;
    Q.CompPro_Mode = c.CompPro_Mode;
    Q.Last_Used_Directory = Dir.File("Gone");
    Q.Execution_Code = 0;
    std::string filter, directory;
    Step([&] {
      filter = Q.Filters_Type;
      directory = Q.Last_Used_Directory;
      Q.Execution_Code = Cmd_Quit;
    });
    EXPECT_EQ(RW_Settings::Select_File_To_Read(), 0);
    EXPECT_EQ(filter, c.Filter);
    EXPECT_EQ(directory, os::Home_Dir());
  }
}

TEST_F(Get_File_Flow, Comparison_Reads_A_Comparison_File_But_Not_A_Source_File) {
  Compare::Clear_CompPro();
  Q.Last_Used_FileName = "Curves";
  ASSERT_EQ(Compare::Record_CDP_File(), 0);
  for (const int32_t mode : {3, 1}) {
    SCOPED_TRACE(mode);
    Disk::File_Type_Text.clear();
    Q.CompPro_Mode = mode;
    Choose_And_Answer("Curves", 1);
    EXPECT_EQ(RW_Settings::Select_File_To_Read(), 1);
    Expect_Closed();
    EXPECT_EQ(Disk::File_Type_Text, mode == 1 ? "CDPFILE" : "");
  }
  // Cancel gives the selection back.
  Choose_And_Answer("Elsewhere", 2);
  EXPECT_EQ(RW_Settings::Select_File_To_Read(), 2);
  EXPECT_EQ(Q.Last_Used_FileName, "Curves");
  EXPECT_FALSE(Q.Cine_Mode);
}

// The chooser opens on the folder of the comparison just saved, with that
// file listed and chosen. The strip that chooses a source file's curve is
// there only for a source file: over the comparison chooser it would cover
// the drive box, the Files caption and the first files.
TEST_F(Get_File_Flow, Comparison_Chooser_Lists_The_Saved_File_With_No_Source_Strip_Over_It) {
  Compare::Clear_CompPro();
  Q.Last_Used_FileName = "Curves";
  ASSERT_EQ(Compare::Record_CDP_File(), 0);
  struct Case {
    int32_t Mode;
    const char* File;
    const char* Chosen;
    bool Strip;
  };
  const Case cases[] = {{1, "Curves", "Curves.cdp", false}, {3, "Replayed", "Replayed.BDD", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    Q.CompPro_Mode = c.Mode;
    Q.Last_Used_FileName = c.File;
    std::vector<std::string> files;
    std::string chosen;
    bool strip = !c.Strip;
    Step([&] {
      const TBrowse_Method* M = File_Browse::Browse_Method();
      ASSERT_NE(M, nullptr);
      for (int i = 0; i < M->Files_List->Count(); ++i) files.push_back(M->Files_List->Item(i));
      if (M->Files_List->Item_Index() >= 0) chosen = M->Files_List->Item(M->Files_List->Item_Index());
      strip = Visible("Pnl_CompPro_SelCurve");
      Q.Exit_Panel = 2;
    });
    EXPECT_EQ(RW_Settings::Select_File_To_Read(), 2);
    EXPECT_NE(std::find(files.begin(), files.end(), c.Chosen), files.end());
    EXPECT_EQ(chosen, c.Chosen);
    EXPECT_EQ(strip, c.Strip);
  }
}

// The comparison's "Get a comparison" chooses a comparison file, which has
// no profile to preview: its chooser goes without the Preview button and
// the file's description. File > Get data file afterwards offers both
// again, in either preview state, and the Preview button works.
TEST_F(Get_File_Flow, Get_Data_File_Offers_Its_Preview_After_A_Comparison_File_Was_Chosen) {
  for (const bool preview : {true, false}) {
    SCOPED_TRACE(preview ? "preview on" : "preview off");
    Q.GetFile_Preview = preview;
    Q.CompPro_Mode = Compare::Mode_Screen;  // as the comparison screen opens
    bool offered_there = true;
    Step([&] {
      offered_there = Visible("Btn_GetFile_preview");
      Q.Exit_Panel = 2;
    });
    auto* get = Find<TNv_Button_V1>("Btn_CompPro_Get");
    ASSERT_NE(get, nullptr);
    get->SetStatus(Btn_On);
    get->Change_State();
    ASSERT_TRUE(Scripted_Pump::Done());
    EXPECT_FALSE(offered_there);
    Q.CompPro_Mode = 0;  // the screen left

    // File > Get data file, the recording "Replayed" chosen; then the
    // preview switched over.
    Q.Last_Used_FileName = "Replayed";
    bool offered = false, on = !preview, described = !preview, described_after_press = preview;
    Step([&] {
      offered = Visible("Btn_GetFile_preview");
      on = Find<TNv_Button_V1>("Btn_GetFile_preview")->Status() == Btn_On;
      described = Visible("Pnl_GetFile_Info");
    });
    Press("Btn_GetFile_preview");
    Step([&] {
      described_after_press = Visible("Pnl_GetFile_Info");
      Q.Exit_Panel = 2;
    });
    EXPECT_EQ(RW_Settings::Select_File_To_Read(), 2);
    EXPECT_TRUE(Scripted_Pump::Done());
    EXPECT_TRUE(offered);
    EXPECT_EQ(on, preview);
    EXPECT_EQ(described, preview);
    EXPECT_EQ(described_after_press, !preview);
  }
}

TEST_F(Get_File_Flow, Field_File_Goes_To_The_Field_Panel) {
  ASSERT_EQ(Disk::Reserve_Usf_Memory(), 0);
  // A field file keeps the field mode in its settings, which the chooser's
  // description of the file loads.
  Q.Measured_Data = Meas_Us_Field;
  Q.Last_Used_FileName = "Field";
  ASSERT_EQ(Disk::Record_UFD_File(), 0);
  Choose_And_Answer("Field", 1);
  EXPECT_EQ(RW_Settings::Select_File_To_Read(), 1);
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_FALSE(Visible("Pnl_GetFile"));
  EXPECT_EQ(Disk::File_Type_Text, "UFDQUOR");
  // The field panel is open again.
  EXPECT_EQ(Panels::Open_Panel_Count(), 1);
  EXPECT_TRUE(Visible("Pnl_Usf_Main"));
  EXPECT_FALSE(Q.Cine_Mode);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  Disk::Release_Usf_Memory();
}

// ---- Quit and tour ---------------------------------------------------------------------------

TEST_F(Get_File_Flow, A_Quit_Or_A_Tour_Step_Ends_The_Loop_With_The_Panel_Shown) {
  Step([] { Q.Execution_Code = Cmd_Quit; });
  EXPECT_EQ(RW_Settings::Select_File_To_Read(), 0);
  EXPECT_TRUE(Visible("Pnl_GetFile"));
  EXPECT_EQ(Panels::Open_Panel_Count(), 1);  // as the quit found it
  EXPECT_EQ(Q.Execution_Code, Cmd_Quit);

  Panels::Reset();
  Find<gui::Control>("Pnl_GetFile")->Set_Visible(false);
  Q.Execution_Code.Withdraw_Quit();
  Q.Execution_Code = Cmd_Tour_Step;
  Q.Current_Demo_Mode = 2;
  Q.Selected_Demo = 91;
  EXPECT_EQ(RW_Settings::Select_File_To_Read(), 0);
  EXPECT_TRUE(Visible("Pnl_GetFile"));      // the tour's script works it
  EXPECT_EQ(Panels::Open_Panel_Count(), 0);  // and no loop waits on it
  EXPECT_EQ(Q.Execution_Code, Cmd_Tour_Step);
}

}  // namespace
}  // namespace flow_test
