// Comparison files: the input is the file. The slots read are exported as
// text, written again and read back, which must give the same curves.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Fuzz_Support.h"
#include "datafiles/Compare_Files.h"
#include "engine/Quor_Data.h"

namespace {

// The fields of a slot apart from its texts (which the writer re-encodes).
bool Same_Curve(const Compare::TCompPro& a, const Compare::TCompPro& b) {
  constexpr std::size_t From = offsetof(Compare::TCompPro, From_Block);
  constexpr std::size_t To = offsetof(Compare::TCompPro, Pad_340);
  return std::memcmp(reinterpret_cast<const char*>(&a) + From, reinterpret_cast<const char*>(&b) + From, To - From) == 0 &&
         std::memcmp(&a.Multiply, &b.Multiply, sizeof(Compare::TCompPro) - offsetof(Compare::TCompPro, Multiply)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  Compare::Clear_CompPro();
  quor_fuzz::Write_File("run.cdp", {data, size});
  Q.Last_Used_Directory = quor_fuzz::Program_Dir();
  Q.Last_Used_FileName = "run";
  if (Compare::Read_CDP_File() != 0) return 0;
  const auto Loaded = Compare::CompPro;
  Q.Last_Used_FileName = "again";
  Q.Record_Format = 3;
  if (Compare::Record_CDP_File() != 0 || Compare::Read_CDP_File() != 0) __builtin_trap();
  for (int k = 1; k <= Nb_CompPro_Curves; ++k)
    if (!Same_Curve(Loaded[k], Compare::CompPro[k])) __builtin_trap();
  return 0;
}
