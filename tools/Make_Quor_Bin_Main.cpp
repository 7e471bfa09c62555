// Builds the two firmware image files from the instrument maker's inputs (the
// folders "ISPAC_FLT", "Sharc21262" and "Sharc21488" of INPUT_DIR) into
// OUTPUT_DIR (default: INPUT_DIR), as the maintenance window's "Make
// Quorbin" does; a refusal is printed and written to OUTPUT_DIR's error log.
//   make_quor_bin INPUT_DIR [OUTPUT_DIR]
#include <cstdio>
#include <string>

#include "engine/Quor_Data.h"
#include "instrument/Load.h"
#include "platform/gui/Dialogs.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s INPUT_DIR [OUTPUT_DIR]\n", argv[0]);
    return 2;
  }
  const std::string inputs = argv[1], output = argc == 3 ? argv[2] : argv[1];
  Q.Quor_Dir = output;  // the error log's place
  gui::Set_Message_Box_Handler([](const std::string& text, const std::string&, int) {
    std::fprintf(stderr, "make_quor_bin: %s\n", text.c_str());
    return gui::id_Ok;
  });
  const Load::TMake_Result made = Load::Make_Quor_Bin_File(inputs, output);
  if (!made.Created) return 1;
  std::printf("%s and %s written\n", Load::Image_File_Name_21262().c_str(), Load::Image_File_Name_21488().c_str());
  return 0;
}
