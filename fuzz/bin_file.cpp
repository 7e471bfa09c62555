// The firmware image file of the DSP: the input is a byte that picks the
// model (the older models' image with the filter configurations, or the
// RynE's), then the file, which the start-up reads into the code buffer.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "Fuzz_Support.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  quor_fuzz::Reader in(data, size);
  Q.Ryn_Model = quor_fuzz::Models[in.Choice(std::size(quor_fuzz::Models))];
  // The names the instrument link gives the image of each DSP.
  Q.Quor_Bin_File_Name = Q.Ryn_Model < Model_RynE ? "QUOR21262_6073.BIN" : "QUOR21488_6073.BIN";
  quor_fuzz::Write_File(Q.Quor_Bin_File_Name, in.Rest());
  Ryn_Init::Read_Bin_File();
  return 0;
}
