/*
 * Checks a directory name against the field's size and warns the user when it is too long.
 */
#include "mainwindow/Directory_Field.h"

#include "engine/Info.h"

namespace Directory_Field {

bool Fits_Or_Warn(const std::string& Directory) {
  if (Fits(Directory)) return true;
  Info::Show_Info("Warning", "The directory name is too long", "Please choose a shorter path", "", "Continue");
  return false;
}

}  // namespace Directory_Field
