// Quorview: the program of the Ryn ultrasonic pulsed-Doppler velocimeters.
#include "platform/gui/Application.h"
#include "platform/gui/Form.h"

int main(int argc, char** argv) {
  gui::Application app(argc, argv);
  gui::Form main_window;
  main_window.Set_Caption("Quor");
  main_window.Set_Client_Size(1280, 800);
  app.Set_Main_Form(&main_window);
  main_window.Show();
  app.Run();
  return 0;
}
