// The guided tour's recordings as the tour loads them: the measurement-file
// reader, then the replay pace found in the profile memory, which must be a
// pace the replay can wait (0.1 ms to 20 s). The input is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "Fuzz_Support.h"
#include "engine/Quor_Data.h"
#include "tour/Demo_base.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  std::filesystem::create_directories(quor_fuzz::Program_Dir() + "DEMO_DATA");
  quor_fuzz::Write_File("DEMO_DATA/Demo1.bdd", {data, size});
  Q.Batch_Process_In_Progress = true;
  if (Demo_base::Read_Demo_Data_File("Demo1.bdd")) {
    if (Q.Demo_TBP_us < 100 || Q.Demo_TBP_us > 20000000) std::abort();
    (void)Demo_base::Demo_Replay_Pace_us();
  }
  return 0;
}
