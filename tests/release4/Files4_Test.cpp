// Files between the two releases: what Quorview4 writes (its identifiers and
// its vectors' meanings) is read by the current release through the ladder's
// last steps and by Quorview4 itself; its ladder stops after step 13 and a
// file of a later release is refused with nothing in memory replaced.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datafiles/Disk.h"
#include "datafiles/Disk_Read.h"
#include "datafiles/Disk_Text.h"
#include "engine/Error_Codes.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Release.h"
#include "engine/Ryn_Init.h"
#include "flow2d3d/MD_Compute.h"
#include "release4/Install_Release4.h"
#include "release4/Probes4.h"
#include "support/engine/Profile_Memory_Fixture.h"
#include "support/os/Temp_Dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t Slot_Sound_Speed_Dist = 62;
constexpr int32_t Slot_Emitter = 63;
constexpr int32_t Slot_Receiver = 64;
constexpr int32_t Slot_Sound_Speed_Wall = 115;
constexpr int32_t Slot_Div_Freq_Demod = 119;

int32_t File_Slot(const Bytes& File, int32_t Channel, int32_t Slot) {
  int32_t v = 0;
  std::memcpy(&v, File.data() + 548 + ((Channel - 1) * 256 + Slot) * 4, 4);
  return v;
}
void Put_File_Slot(Bytes& File, int32_t Channel, int32_t Slot, int32_t v) {
  std::memcpy(File.data() + 548 + ((Channel - 1) * 256 + Slot) * 4, &v, 4);
}

class Files4_Test : public quor_test::Profile_Memory_Fixture {
 protected:
  quor_test::Temp_Dir Dir;

  void SetUp() override {
    Profile_Memory_Fixture::SetUp();
    Q.Last_Used_Directory = Dir.Path();
    Q.Record_Format = 1;
    Q.Simul = true;
    Q.Block_Info[3] = TBlock_Info{};
  }
  void TearDown() override {
    Install_Release(nullptr);
    Profile_Memory_Fixture::TearDown();
  }

  // The set-up of the recording in every channel: the reference distance of
  // the sound-speed measurement and the 2D/3D probes among them.
  static void Set_Up_Channels() {
    Q.Sound_Speed_Dist = 4500;
    Q.Tr_Data_Emi_Indice = 16;
    Q.Tr_Data_Rec_Indice = 3;
    Q.Nb_Gates = Gates;
    for (int32_t c = 1; c <= Nb_Channels; ++c) Parameter::Write_Para_Fct(Q.Channels_Para_Fct, c);
  }
  // The recording in memory written by the release in force.
  Bytes Write(const std::string& Name) {
    Q.Last_Used_FileName = Name;
    EXPECT_EQ(Disk::Record_Measure(), 0);
    return Dir.Read_Bytes(Name + ".BDD");
  }
  int32_t Read(const std::string& Name) {
    Q.Last_Used_Directory = Dir.Path();
    Q.Last_Used_FileName = Name;
    return Disk::Read_Measure(0);
  }
};

TEST_F(Files4_Test, A_Quorview4_File_Is_Read_By_Both_Releases) {
  Install_Release(&Release4_Profile());
  Set_Up_Channels();
  const Bytes file = Write("r4");
  ASSERT_GE(file.size(), 31268u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 16), std::string("BINQUORV4.03.4\r\n"));
  // Release 4's meanings: the distance in 0.1 mm, the probes as they are.
  EXPECT_EQ(File_Slot(file, 1, Slot_Sound_Speed_Dist), 450);
  EXPECT_EQ(File_Slot(file, 1, Slot_Emitter), 16);
  EXPECT_EQ(Disk::Asci_First_Line().rfind("ASCQUORV4.03.4\r\n", 0), 0u);
  EXPECT_EQ(Ryn_Init::Program_Version(), 4034);

  // The current release: steps 14 to 16.
  Install_Release(nullptr);
  Parameter::Read_Default_Parameters_Fct();
  ASSERT_EQ(Read("r4"), 0);
  EXPECT_EQ(Disk::Val_Version, 4034);
  EXPECT_EQ(Q.Sound_Speed_Dist, 4500);
  EXPECT_EQ(Q.Tr_Data_Emi_Indice, 0);   // release 4's 16: the current catalogue's 0
  EXPECT_EQ(Q.Tr_Data_Rec_Indice, 5);   // 3 + 2
  // The same probes by reference: Quorview4's table against the current
  // built-in catalogue.
  MD_Compute::Built_In_Catalogue();
  EXPECT_EQ(MD_Compute::Probe_Ref(Q.TR_Data[Q.Tr_Data_Emi_Indice]), MD_Compute::Probe_Ref(Probes4::Entry(16)));
  EXPECT_EQ(MD_Compute::Probe_Ref(Q.TR_Data[Q.Tr_Data_Rec_Indice]), MD_Compute::Probe_Ref(Probes4::Entry(3)));
  EXPECT_EQ(Disk::Ryn_File_Header.Channels_Para_Fct[Slot_Div_Freq_Demod], 100);  // step 14

  // Quorview4 reads it back as it wrote it.
  Install_Release(&Release4_Profile());
  Parameter::Read_Default_Parameters_Fct();
  ASSERT_EQ(Read("r4"), 0);
  EXPECT_EQ(Q.Sound_Speed_Dist, 4500);
  EXPECT_EQ(Q.Tr_Data_Emi_Indice, 16);
  EXPECT_EQ(Q.Tr_Data_Rec_Indice, 3);
}

// Raw IQ data that Quorview4 stored are shown by either release on the
// scale they were acquired on, though the function word of their vectors
// (the current release's ladder puts the newest model's factory word there)
// chooses 50.
TEST_F(Files4_Test, A_Quorview4_IQ_File_Replays_On_The_Acquisition_Scale) {
  Install_Release(&Release4_Profile());
  Q.Measured_Data = Meas_IQ_Acquisition;
  Q.IQ_Scale = Parameter::IQ_Acquisition_Scale;
  Set_Up_Channels();
  const Bytes file = Write("iq4");
  ASSERT_GE(file.size(), 31268u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 16), std::string("BIQQUORV4.03.4\r\n"));
  for (const TRelease* R : {&Release4_Profile(), static_cast<const TRelease*>(nullptr)}) {
    Install_Release(R);
    SCOPED_TRACE(Release().Version_Txt);
    Parameter::Read_Default_Parameters_Fct();
    ASSERT_EQ(Read("iq4"), 0);
    EXPECT_EQ(Q.Measured_Data, Meas_IQ_Acquisition);
    EXPECT_EQ(Q.IQ_Scale, Parameter::IQ_Acquisition_Scale);
  }
}

TEST_F(Files4_Test, Quorview4_Stops_Its_Ladder_After_Step_13) {
  Install_Release(&Release4_Profile());
  Set_Up_Channels();
  Bytes file = Write("r4");
  // The same file as a 4.02.1 one, with the slots steps 13 and 14 set.
  std::memcpy(file.data() + 8, "4.02.1", 6);
  Put_File_Slot(file, 1, Slot_Sound_Speed_Wall, 0);
  Put_File_Slot(file, 1, Slot_Div_Freq_Demod, 77);
  Dir.Write("old.bdd", file);
  struct Case {
    const char* Release;
    const TRelease* R;
    int32_t Wall, Div_Freq_Demod, Distance;
  };
  const Case cases[] = {
      // Step 13 only; the distance in release 4's unit becomes the program's.
      {"4.03.4", &Release4_Profile(), 3000, 77, 4500},
      // Steps 13 to 16: the distance is multiplied by 10 once, by step 16.
      {"6.07.3", nullptr, 3000, 100, 4500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Release);
    Install_Release(c.R);
    ASSERT_EQ(Read("old"), 0);
    EXPECT_EQ(Disk::Ryn_File_Header.Channels_Para_Fct[Slot_Sound_Speed_Wall], c.Wall);
    EXPECT_EQ(Disk::Ryn_File_Header.Channels_Para_Fct[Slot_Div_Freq_Demod], c.Div_Freq_Demod);
    EXPECT_EQ(Q.Sound_Speed_Dist, c.Distance);
  }
}

TEST_F(Files4_Test, Quorview4_Refuses_A_Later_File_And_Keeps_What_It_Has) {
  Set_Up_Channels();
  const Bytes current = Write("current");
  EXPECT_EQ(std::string(current.begin(), current.begin() + 16), std::string("BINQUORV6.07.3\r\n"));
  EXPECT_EQ(File_Slot(current, 1, Slot_Sound_Speed_Dist), 4500);

  Install_Release(&Release4_Profile());
  const std::vector<int32_t> vectors(Q.Channels_Para_Fct.begin(), Q.Channels_Para_Fct.end());
  const Bytes memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max + 1);
  uint8_t* const base = Q.Ptr_Mem_Pro_Base;
  Questions.clear();
  for (const int32_t Mode : {0, -1}) {
    SCOPED_TRACE(Mode);
    Q.Last_Used_FileName = "current";
    EXPECT_EQ(Disk::Read_Measure(Mode), Err_File_Too_New);
  }
  ASSERT_EQ(Questions.size(), 2u);
  EXPECT_EQ(Questions[0].Title, "ERROR");
  EXPECT_EQ(Questions[0].Line1, "The file was written by a later release (6.07.3)");
  EXPECT_EQ(Questions[0].Line2, "This release (4.03.4) can not read it");
  // The preview is refused without a message.
  Q.Last_Used_FileName = "current";
  EXPECT_EQ(Disk::Read_Measure(-2), Err_File_Too_New);
  EXPECT_EQ(Questions.size(), 2u);
  EXPECT_EQ(std::vector<int32_t>(Q.Channels_Para_Fct.begin(), Q.Channels_Para_Fct.end()), vectors);
  EXPECT_EQ(Q.Ptr_Mem_Pro_Base, base);
  EXPECT_EQ(Bytes(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max + 1), memory);
}

}  // namespace
