// Measurement files as the previous release reads them: its ladder stops
// after step 13, a file of a later version is refused, and the reference
// distance of its own files is taken from release 4's unit. The input is a
// byte that picks the depth of the read (whole recording, settings only,
// preview), then the file, as for measure_file. A whole recording is then
// walked as the replay walks it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Fuzz_Support.h"
#include "datafiles/Disk.h"
#include "datafiles/Disk_Read.h"
#include "datafiles/Disk_Text.h"
#include "engine/Error_Codes.h"
#include "engine/Quor_Data.h"
#include "engine/Release.h"
#include "engine/Uti_Profile.h"
#include "platform/os/Buffered_File.h"
#include "release4/Install_Release4.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  Install_Release(&Release4_Profile());
  quor_fuzz::Reader in(data, size);
  constexpr std::int32_t Modes[] = {0, -1, -2};
  const std::int32_t Mode = Modes[in.Choice(3)];
  quor_fuzz::Write_File("run.bdd", in.Rest());
  Q.Last_Used_Directory = quor_fuzz::Program_Dir();
  Q.Last_Used_FileName = "run";
  Q.Batch_Process_In_Progress = true;
  const std::int32_t r = Disk::Read_Measure(Mode);
  // Refused before anything in the program changed.
  if (r == Err_File_Too_New) Check(Q.Ptr_Mem_Pro_Base == nullptr);
  // A previous-generation file keeps its own numbering of versions, which
  // says nothing of the release that wrote it.
  if (r == 0 && Disk::File_Type_Text != Disk::Type_Previous_Generation) Check(Disk::Val_Version <= 4034);
  if (r < 0 || Q.Ptr_Mem_Pro_Base == nullptr) return 0;
  os::Buffered_Writer out;
  out.Rewrite(quor_fuzz::Program_Dir() + "run.ADD");
  uint8_t* p = Q.Ptr_Mem_Pro_Base;
  for (int i = 0; i < 8; ++i) {
    (void)Disk::Make_String_Depth_And_Legende(p);
    Disk::Write_Profile_Line(p, out);
    Uti::Point_To_Next_Profile(p, 1);
  }
  out.Close();
  return 0;
}
