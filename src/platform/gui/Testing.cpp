#include "platform/gui/Testing.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/gui/Qt_Bridge.h"

namespace gui::testing {

namespace {
QMessageBox* Box_Shown() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  return box != nullptr && box->isVisible() ? box : nullptr;
}
}  // namespace

std::string Message_Box_Shown() {
  QMessageBox* box = Box_Shown();
  return box != nullptr ? qt::Str(box->text()) : std::string();
}

void Close_Message_Box_Shown() {
  if (QMessageBox* box = Box_Shown()) box->reject();
}

}  // namespace gui::testing
