/*
 * Checks that Reset_Quor_Data returns the global state Q to what it was at program load. A table
 * of named changes each writes a different kind of field; one test applies them singly, the other
 * all together, and both then compare Q with Loaded_State through the equality operator. Because a
 * comparison blind to a field would hide a failed reset, the first test also requires each change
 * to be seen as a difference. Q is shared by the tests, so the fixture resets it after each one.
 */
#include "engine/Quor_Data.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The state as at program load: an object of static storage, zero-filled
// before construction, exactly like Q itself. Never written.
TQuor_Data Loaded_State;

// Stand-ins for run-time objects: only their addresses are stored.
alignas(16) unsigned char Fake_Object[64];
// Returns the same non-null address whatever T is, which is enough to differ from a null field. No
// T lives in the buffer, so the result must not be dereferenced or released.
template <typename T>
T* Fake() {
  return reinterpret_cast<T*>(Fake_Object);
}

// Pairs a change to Q with the label shown when its check fails.
struct Dirtier {
  std::string Name;
  std::function<void()> Apply;
};

// One change per kind of field of every fragment: scalars, bit words, strings,
// raw pointers, 1-based arrays of pointers, packed records, vectors of the
// parameters and records inside arrays.
std::vector<Dirtier> Dirtiers() {
  // A new entry must write a value that differs from the loaded one, or the inequality check
  // fails. Several entries aim at the far end of a field, such as byte 20479 of Channels_Tgc or
  // the last byte of Quor_Cfg, so that a reset or comparison that stops short is caught.
  return {
      {"Simul", [] { Q.Simul = true; }},
      {"Ryn_Model", [] { Q.Ryn_Model = Model_RynE; }},
      {"Measured_Data", [] { Q.Measured_Data = Meas_Velocity_Echo; }},
      {"Pause", [] { Q.Pause = -1; }},
      {"Execution_Code", [] { Q.Execution_Code = 2; }},
      {"Exit_Panel", [] { Q.Exit_Panel = 1; }},
      {"Mpx_Mode sign bit", [] { Q.Mpx_Mode = static_cast<int32_t>(0x80000000u); }},
      {"Aliasing_Ctrl_2", [] { Q.Aliasing_Ctrl_2 = 0x02320082; }},
      {"QUOR_Fct_Mode", [] { Q.QUOR_Fct_Mode = 1; }},
      {"Initialize_In_Progress", [] { Q.Initialize_In_Progress = true; }},
      {"USB_Recovery_Flag", [] { Q.USB_Recovery_Flag = 1; }},
      {"Ptr_Mem_Pro_Base", [] { Q.Ptr_Mem_Pro_Base = Fake<uint8_t>(); }},
      {"No_Block", [] { Q.No_Block = 7; }},
      {"Block_Buffer_Profile_Full", [] { Q.Block_Buffer_Profile_Full = true; }},
      {"Ptr_Usf_Base", [] { Q.Ptr_Usf_Base = Fake<int32_t>(); }},
      {"Ptr_Draw_Base[4]", [] { Q.Ptr_Draw_Base[4] = Fake<uint8_t>(); }},
      {"Quor_Dir", [] { Q.Quor_Dir = "/opt/quor/"; }},
      {"Ryn_Info long text", [] { Q.Ryn_Info = std::string(200, 'x'); }},
      {"Pld_Signature", [] { Q.Pld_Signature.Pld_Version[6] = 'C'; }},
      {"Pld_Hard_Signature extra byte", [] { Q.Pld_Hard_Signature.Pld_Other[10] = 1; }},
      {"Profil_Plot[10]", [] { Q.Profil_Plot[10] = Fake<TRyn_Plot>(); }},
      {"Btn_Add_Cursor[20]", [] { Q.Btn_Add_Cursor[20] = Fake<TNv_Button_V1>(); }},
      {"Waiting_Timer", [] { Q.Waiting_Timer = Fake<TNv_Timer_V2>(); }},
      {"Computed_Sound_Speed_Stat", [] { Q.Computed_Sound_Speed_Stat = Fake<TNv_StatValue_V1>(); }},
      {"Freq_AD", [] { Q.Freq_AD = 40000.0; }},
      {"Last_Used_Directory", [] { Q.Last_Used_Directory = "/data"; }},
      {"Channels_Tgc last byte", [] { Q.Channels_Tgc[20479] = 255; }},
      {"Para_Setting[10]", [] { reinterpret_cast<unsigned char*>(&Q.Para_Setting[10])[0] = 1; }},
      {"Quor_Cfg", [] { reinterpret_cast<unsigned char*>(&Q.Quor_Cfg)[sizeof(Q.Quor_Cfg) - 1] = 1; }},
      {"Color_Channel[10]", [] { Q.Color_Channel[10] = 0xFF00FF; }},
      {"Usf_Directory", [] { Q.Usf_Directory = "/data/usf"; }},
      {"Block_Info[65536]", [] { Q.Block_Info[Nb_Blocks_Max].Time_Origin = 1.5; }},
      {"Block_Info[2].Start_Address", [] { Q.Block_Info[2].Start_Address = Fake<uint8_t>(); }},
      {"Tmp_Profile_Data", [] { Q.Tmp_Profile_Data.assign(4113, 0); }},
  };
}

class Quor_Data_Test : public ::testing::Test {
 protected:
  // Runs even when an assertion has ended the test early, so no fake pointer stays in Q for the
  // next test.
  void TearDown() override { Reset_Quor_Data(); }
};

TEST_F(Quor_Data_Test, Reset_Puts_Back_Every_Kind_Of_Field) {
  const auto fresh = std::make_unique<TQuor_Data>();
  // Fatal on purpose: if a newly built object and the static one differ, there is no single
  // reference state and the later checks mean nothing.
  ASSERT_TRUE(*fresh == Loaded_State);
  for (const Dirtier& d : Dirtiers()) {
    SCOPED_TRACE(d.Name);
    // Starts from a reset state so that the difference seen below comes from this change alone,
    // not from an earlier one left behind.
    Reset_Quor_Data();
    d.Apply();
    // The comparison must see the change, or the check below proves nothing.
    EXPECT_FALSE(Q == Loaded_State);
    Reset_Quor_Data();
    EXPECT_TRUE(Q == Loaded_State);
    EXPECT_TRUE(Q == *fresh);
  }
}

TEST_F(Quor_Data_Test, Reset_After_All_Changes_At_Once) {
  // No reset between the changes, so a single call has to undo them all.
  for (const Dirtier& d : Dirtiers()) d.Apply();
  Reset_Quor_Data();
  EXPECT_TRUE(Q == Loaded_State);
  // These fields are read directly, so the result does not rest on the equality operator alone.
  EXPECT_TRUE(Q.Quor_Dir.empty());
  EXPECT_EQ(Q.Ptr_Mem_Pro_Base, nullptr);
  EXPECT_EQ(Q.Profil_Plot[10], nullptr);
}

}  // namespace
