/*
 * Counts the passes made once the script is done; the 201st fails the test, sets Q.Exit_Panel and
 * restarts the count before pumping as usual.
 */
#include "support/upper/Guarded_Pump.h"

#include <gtest/gtest.h>

#include "engine/Quor_Data.h"
#include "support/gui/Gui_Test_Support.h"

namespace upper_test {

namespace {
int Idle_Passes = 0;
}

void Guarded_Pump() {
  if (gui::test::Scripted_Pump::Done() && ++Idle_Passes > 200) {
    ADD_FAILURE() << "the panel stayed open";
    Q.Exit_Panel = 2;
    Idle_Passes = 0;
  }
  gui::test::Scripted_Pump::Pump();
}

void Reset_Guarded_Pump() { Idle_Passes = 0; }

}  // namespace upper_test
