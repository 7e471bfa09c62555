// Measurement files of every version the reader accepts: the input is a byte
// that picks the depth of the read (whole recording, settings only, preview),
// then the file. A whole recording is then walked as the replay walks it, and
// the value lines and depth lines of its first records are built.
#include <cstddef>
#include <cstdint>

#include "Fuzz_Support.h"
#include "datafiles/Disk_Read.h"
#include "datafiles/Disk_Text.h"
#include "engine/Quor_Data.h"
#include "engine/Uti_Profile.h"
#include "platform/os/Buffered_File.h"
#include "platform/os/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  quor_fuzz::Reader in(data, size);
  constexpr std::int32_t Modes[] = {0, -1, -2};
  const std::int32_t Mode = Modes[in.Choice(3)];
  quor_fuzz::Write_File("run.bdd", in.Rest());
  Q.Last_Used_Directory = quor_fuzz::Program_Dir();
  Q.Last_Used_FileName = "run";
  Q.Batch_Process_In_Progress = true;
  if (Disk::Read_Measure(Mode) < 0 || Q.Ptr_Mem_Pro_Base == nullptr) return 0;
  // One pass of the replay's walk over the blocks, and the text of the first
  // records.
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
