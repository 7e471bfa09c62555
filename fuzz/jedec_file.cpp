// A JEDEC fuse file of the board's PLD, as the maintenance window converts
// it: the input is the file. The conversion either refuses it or writes the
// image file beside it, whose rows must be those the parser finds in the
// text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "Fuzz_Support.h"
#include "engine/Quor_Data.h"
#include "instrument/Lattice.h"
#include "platform/gui/Dialogs.h"
#include "platform/os/Binary_File.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  gui::Set_Message_Box_Handler([](const std::string&, const std::string&, int) { return gui::id_Ok; });
  const std::span<const std::uint8_t> text(data, size);
  quor_fuzz::Write_File("fuse.jed", text);
  const std::string file = quor_fuzz::Program_Dir() + "fuse.jed";

  const auto fuses = Lattice::Jedec_Fuses(text);
  const bool converted = Lattice::Convert_Jedec_To_Bin(file);
  if (converted != fuses.has_value()) std::abort();
  if (converted) {
    if (std::memcmp(Q.Pld_2032E.Data.data(), fuses->data(), fuses->size()) != 0) std::abort();
    os::Binary_File image;
    image.Open_Read(quor_fuzz::Program_Dir() + "FUSE.BIN");
    if (image.Size() != static_cast<std::int64_t>(sizeof(TLattice_Bin_File_2032E))) std::abort();
  }
  gui::Set_Message_Box_Handler({});
  return 0;
}
