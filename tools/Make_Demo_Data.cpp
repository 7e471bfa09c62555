// Writes the guided tour's recordings into DEMO_DATA beside each program
// directory given; with --release4 those of the previous release's program
// (Quorview4), which reads no later file version:
//   make_demo_data build/apps build/tests     # build/apps/DEMO_DATA/Demo1.bdd, ...
//   make_demo_data --release4 build/apps/release4
// The build runs it; the same sources give the same bytes.
#include <cstdio>
#include <exception>
#include <string>

#include "Demo_Data.h"

int main(int argc, char** argv) {
  int first = 1;
  Demo_Data::TRelease_Of release = Demo_Data::TRelease_Of::Current;
  if (argc > 1 && std::string(argv[1]) == "--release4") {
    release = Demo_Data::TRelease_Of::Release4;
    first = 2;
  }
  if (argc <= first) {
    std::fprintf(stderr, "usage: %s [--release4] PROGRAM_DIR...\n", argv[0]);
    return 2;
  }
  try {
    for (int i = first; i < argc; ++i) Demo_Data::Make_All(std::string(argv[i]) + "/DEMO_DATA", release);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_demo_data: %s\n", e.what());
    return 1;
  }
  return 0;
}
