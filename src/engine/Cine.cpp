#include "engine/Cine.h"

#include <algorithm>
#include <cstdint>

#include "engine/Bit_Words.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/run_applic_uti.h"
#include "engine/Uti_Profile.h"

namespace Cine {

namespace {

// The profiles of all the blocks.
int64_t Profiles_Stored() {
  int64_t n = 0;
  const int32_t m = Uti::Nb_Blocks();
  for (int32_t b = 1; b <= m; ++b) n += std::max(Q.Block_Info[b].Nb_Profiles, 0);
  return n;
}

// Steps over every stored record at most once, so that a channel without
// records ends the search.
int64_t Step_Limit() { return Profiles_Stored() + 1; }

// One step inside block No_Block, wrapping between its last record and its start.
void Step_In_Block(bool Forward) {
  const TBlock_Info& b = Q.Block_Info[Q.No_Block];
  if (Forward) {
    if (Q.Ptr_Mem_Pro + Record_Bytes::Rd16(Q.Ptr_Mem_Pro) - 1 >= b.End_Address) {
      Q.Ptr_Mem_Pro = b.Start_Address;
      Q.No_Profile_In_Block = 1;
      Q.No_Profile = b.No_Start_Profile;
    } else {
      Uti::Point_To_Next_Profile(Q.Ptr_Mem_Pro, 1);
    }
  } else if (Q.Ptr_Mem_Pro <= b.Start_Address) {
    // Back from the start: the ring walker lands on the block's last record.
    Q.Ptr_Mem_Pro = b.Start_Address;
    Uti::Point_To_Previous_Profile_In_Block(Q.Ptr_Mem_Pro, 1);
  } else {
    Uti::Point_To_Previous_Profile(Q.Ptr_Mem_Pro, 1);
  }
}

void Step(bool Forward) {
  if (Q.Ptr_Mem_Pro == nullptr || Uti::Nb_Blocks() == 0) return;
  const TMain_Window_Services& s = Main_Window_Services();
  const bool one_channel = s.Is_On("Btn_Cinema_Channel_Selected");
  const int64_t limit = Step_Limit();
  if (s.Is_On("Btn_Cinema_Block_Selected")) {
    if (Q.No_Block < 1 || Q.No_Block > Uti::Nb_Blocks()) return;
    for (int64_t i = 0; i < limit; ++i) {
      Step_In_Block(Forward);
      if (!one_channel || Uti::Get_Mpx_No_Channel_In_Profile(Q.Ptr_Mem_Pro) == Q.Current_Channel) break;
    }
  } else {
    for (int64_t i = 0; i < limit; ++i) {
      if (Forward)
        Uti::Point_To_Next_Profile(Q.Ptr_Mem_Pro, 1);
      else
        Uti::Point_To_Previous_Profile(Q.Ptr_Mem_Pro, 1);
      Q.No_Block = Uti::Get_No_Block_In_Profile(Q.Ptr_Mem_Pro);
      s.Set_Value("Btn_Cinema_No_Block", Q.No_Block);
      if (Uti::Get_Mpx_No_Channel_In_Profile(Q.Ptr_Mem_Pro) == Q.Current_Channel) break;
      if (Forward) Q.Cine_Previous_TBP = Uti::Read_Time_Stamp(Q.Ptr_Mem_Pro);
      if (!one_channel) break;
    }
  }
  // A record of another channel brings that channel's parameters and plots.
  const int32_t channel = Uti::Get_Mpx_No_Channel_In_Profile(Q.Ptr_Mem_Pro);
  if (channel != Q.Current_Channel && channel >= 1 && channel <= Nb_Channels) {
    Q.Current_Channel = channel;
    run_applic_uti::Mpx_Quor_Update(3);
  }
}

}  // namespace

void Point_To_Next_Profile_In_CineMode() { Step(true); }
void Point_To_Previous_Profile_In_CineMode() { Step(false); }

bool Stepping_Back() {
  return Q.Cine_Mode && Bit_Words::Test_Bit(Q.Cine_Run_Mode, 0) && Q.Cine_Step_Speed_ms < 0;
}

int32_t Place_Of_Shown_Profile() {
  int64_t i = Q.No_Profile;
  int64_t n = Profiles_Stored();
  if (Main_Window_Services().Is_On("Btn_Cinema_Block_Selected")) {
    if (Q.No_Block < 1 || Q.No_Block > Nb_Blocks_Max) return 0;
    i = Q.No_Profile_In_Block;
    n = Q.Block_Info[Q.No_Block].Nb_Profiles;
  }
  if (n <= 1) return 0;
  return static_cast<int32_t>(std::clamp<int64_t>((i - 1) * 1000 / (n - 1), 0, 1000));
}

}  // namespace Cine
