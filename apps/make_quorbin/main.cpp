// Builds the two firmware image files from the instrument maker's inputs (the
// folders "ISPAC_FLT", "Sharc21262" and "Sharc21488" of INPUT_DIR) into
// OUTPUT_DIR with the builder of the maintenance window's "Make Quorbin".
// Every message of the builder is printed; a refusal (a missing or bad input
// named, an image that cannot be written) ends with status 1, and is also
// written to OUTPUT_DIR's error log.
//   make_quorbin INPUT_DIR OUTPUT_DIR
#include <cstdio>
#include <string>

#include "engine/Quor_Data.h"
#include "instrument/Load.h"
#include "platform/gui/Dialogs.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_quorbin INPUT_DIR OUTPUT_DIR\n");
    return 2;
  }
  const std::string inputs = argv[1], output = argv[2];
  Q.Quor_Dir = output;  // the error log's place
  if (!Q.Quor_Dir.empty() && Q.Quor_Dir.back() != '/') Q.Quor_Dir += '/';
  gui::Set_Message_Box_Handler([](const std::string& text, const std::string&, int) {
    std::fprintf(stderr, "make_quorbin: %s\n", text.c_str());
    return gui::id_Ok;
  });
  const Load::TMake_Result made = Load::Make_Quor_Bin_File(inputs, output);
  if (!made.Created) return 1;
  std::printf("%s and %s written to %s\n", Load::Image_File_Name_21262().c_str(),
              Load::Image_File_Name_21488().c_str(), output.c_str());
  return 0;
}
