#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/Diagnostics.h"
#include "platform/os/Memory.h"

// Every test program may open windows: fontconfig keeps its caches for the
// life of the process, which the leak checker of the sanitizer build would
// otherwise report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  // Every suite runs headless, whether or not CTest set the platform.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // A wrong array index stops the test instead of being clamped.
  os::Set_Strict_Checks(true);
  // CTest runs the suites side by side: each test may reserve 64 MB, not what
  // the machine has. A test that needs more raises or removes the cap.
  os::Set_Memory_Limit_For_Tests(64 << 20);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
