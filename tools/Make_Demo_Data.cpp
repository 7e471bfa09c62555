// Writes the guided tour's recordings into DEMO_DATA beside each program
// directory given:
//   make_demo_data build/apps build/tests     # build/apps/DEMO_DATA/Demo1.bdd, ...
// The build runs it; the same sources give the same bytes.
#include <cstdio>
#include <exception>
#include <string>

#include "Demo_Data.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM_DIR...\n", argv[0]);
    return 2;
  }
  try {
    for (int i = 1; i < argc; ++i) Demo_Data::Make_All(std::string(argv[i]) + "/DEMO_DATA");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_demo_data: %s\n", e.what());
    return 1;
  }
  return 0;
}
