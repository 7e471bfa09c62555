// Quorview: the program of the Ryn ultrasonic pulsed-Doppler velocimeters.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget main_window;
  main_window.setWindowTitle("Quor");
  main_window.resize(1024, 720);
  main_window.show();
  return app.exec();
}
