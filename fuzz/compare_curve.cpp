// The comparison's curves from a recording read as the comparison reads it
// (Read_Measure(0), the whole file into the profile memory): the mean, the
// IQ traces over gates and over emissions, the channel's profile count and
// its data kinds, with the ranges, channel, sub-block and mode the input's
// first bytes pick. The curve's own promises are checked: its points within
// the slot, every value finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Fuzz_Support.h"
#include "datafiles/Compare.h"
#include "datafiles/Disk_Read.h"
#include "engine/Quor_Data.h"

namespace {

void Check(bool Holds) {
  if (!Holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  quor_fuzz::Reader in(data, size);
  const std::int32_t Mode = in.Byte() & 0x72;
  const std::int32_t Channel = in.Byte() % 12;
  const std::int32_t Sub_Block = in.Byte() % 5;
  const std::int32_t From_Block = in.Byte() % 4, To_Block = in.Byte() % 6;
  const std::int32_t From_Profile = in.Word() % 40, To_Profile = in.Word() % 80;
  const std::int32_t From_Gate = in.Word() % 1100, To_Gate = in.Word() % 1200;
  const bool Reject = (in.Byte() & 1) != 0;
  quor_fuzz::Write_File("run.bdd", in.Rest());
  Q.Last_Used_Directory = quor_fuzz::Program_Dir();
  Q.Last_Used_FileName = "run";
  Q.Batch_Process_In_Progress = true;
  // Whatever the read answers, the curve walks what the memory holds.
  (void)Disk::Read_Measure(0);
  Q.CompPro_Mode = Compare::Mode_Screen | Mode;
  auto s = std::make_unique<Compare::TCompPro>(Compare::Free_Slot());
  s->No_Channel = Channel;
  s->From_Block = From_Block;
  s->To_Block = To_Block;
  s->From_Profile = From_Profile;
  s->To_Profile = To_Profile;
  s->From_Gate = From_Gate;
  s->To_Gate = To_Gate;
  s->Multiply = 1;
  s->Zero_Rejected = Reject ? 1 : 0;
  const std::int32_t r = Compare::Compute_Curve(*s, Sub_Block);
  Check(r == 0 || r == Compare::Curve_Unreadable || r == Compare::Curve_No_Sub_Block);
  Check(s->Nb_Points >= 0 && s->Nb_Points <= Compare::CompPro_Max_Points);
  for (std::int32_t i = 1; i <= Compare::CompPro_Max_Points; ++i) Check(std::isfinite(s->Y[i]));
  Check(Compare::Channel_Profile_Count(From_Block, Channel) >= 0);
  (void)Compare::Sub_Block_Types(From_Block, Channel);
  return 0;
}
