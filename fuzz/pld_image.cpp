// A PLD image file, as the maintenance window's "Browse" loads it into the
// image buffer: the input is the file. Only a file of exactly the image's
// size is taken, byte for byte; anything else is refused with the buffer
// left as it was.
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  int boxes = 0;
  gui::Set_Message_Box_Handler([&boxes](const std::string&, const std::string&, int) {
    ++boxes;
    return gui::id_Ok;
  });
  quor_fuzz::Write_File("IMAGE.BIN", std::span<const std::uint8_t>(data, size));
  std::memset(&Q.Pld_2032E, 0x5A, sizeof Q.Pld_2032E);
  const TLattice_Bin_File_2032E before = Q.Pld_2032E;

  const bool read = Lattice::Read_Image_File(quor_fuzz::Program_Dir() + "IMAGE.BIN", Q.Pld_2032E);
  if (read != (size == sizeof(TLattice_Bin_File_2032E))) std::abort();
  if (read) {
    if (boxes != 0 || std::memcmp(&Q.Pld_2032E, data, size) != 0) std::abort();
    // What is loaded is written back unchanged.
    if (!Lattice::Write_Image_File(quor_fuzz::Program_Dir() + "COPY.BIN", Q.Pld_2032E)) std::abort();
  } else if (boxes != 1 || !(Q.Pld_2032E == before)) {
    std::abort();
  }
  gui::Set_Message_Box_Handler({});
  return 0;
}
