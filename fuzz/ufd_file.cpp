// Ultrasonic-field files of both layouts: the input is the file. A file that
// is read is written again and read back, which must give the same slices.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <vector>

#include "Fuzz_Support.h"
#include "datafiles/Disk_UFD.h"
#include "engine/Quor_Data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  // The slice memory is not one of the run objects that Input gives back.
  struct Release {
    ~Release() { Disk::Release_Usf_Memory(); }
  } release;
  quor_fuzz::Write_File("run.ufd", {data, size});
  Q.Last_Used_Directory = quor_fuzz::Program_Dir();
  Q.Last_Used_FileName = "run";
  if (Disk::Read_UFD_File() != 0) return 0;
  const std::int64_t n = Disk::Usf_List_Bytes();
  const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(Q.Ptr_Usf_Base);
  const std::vector<std::uint8_t> Slices(p, p + n);
  Q.Last_Used_FileName = "again";
  Disk::Record_UFD_File();
  if (Disk::Read_UFD_File() != 0 || Disk::Usf_List_Bytes() != n) __builtin_trap();
  p = reinterpret_cast<const std::uint8_t*>(Q.Ptr_Usf_Base);
  if (!std::equal(Slices.begin(), Slices.end(), p)) __builtin_trap();
  return 0;
}
