// Writes the default set of firmware image inputs into a folder, for a look
// at them or a build by hand:
//   firmware_inputs DIR
#include <cstdio>
#include <exception>

#include "Firmware_Inputs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  try {
    Firmware_Inputs::Write_Inputs(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "firmware_inputs: %s\n", e.what());
    return 1;
  }
  return 0;
}
