#pragma once
// The scripted pump (gui::test::Scripted_Pump) with a guard, for the modal
// panels of the main window: once every scripted step has run, a panel still
// open after 200 more passes is cancelled (Exit_Panel 2) and the test fails.
//   upper_test::Reset_Guarded_Pump();                  // at each test's start
//   Panels::Set_Message_Pump(&upper_test::Guarded_Pump);
namespace upper_test {

void Guarded_Pump();
void Reset_Guarded_Pump();

}  // namespace upper_test
