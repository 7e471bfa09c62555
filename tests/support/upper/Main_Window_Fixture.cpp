#include "support/upper/Main_Window_Fixture.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/Quor_Data.h"
#include "engine/Services.h"
#include "mainwindow/Control_Lookup.h"
#include "mainwindow/Install_Services.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Pointer.h"
#include "support/gui/Gui_Test_Support.h"

namespace upper_test {

Strict_Control_Lookup::Strict_Control_Lookup() {
  Set_Control_Fault_Handler([](const std::string& Message) { ADD_FAILURE() << Message; });
}

Strict_Control_Lookup::~Strict_Control_Lookup() { Set_Control_Fault_Handler(nullptr); }

Main_Window::Main_Window(int Client_Width, int Client_Height) {
  Reset_Quor_Data();
  window_ = std::make_unique<TMain_Scr>();
  packages_ = std::make_unique<TMain_Packages_Scr>();
  Install_All_Services(*window_, *packages_);
  window_->Set_Bounds(20, 20, window_->Width(), window_->Height());
  window_->Set_Visible(true);
  Resize(Client_Width, Client_Height);
}

Main_Window::~Main_Window() {
  Reset_All_Services();
  Panels::Set_Message_Pump(nullptr);
  Panels::Reset();
  gui::Pointer::Clear_Clip();
}

void Main_Window::Resize(int Client_Width, int Client_Height) {
  window_->Set_Client_Size(Client_Width, Client_Height);
  window_->FormResize(window_.get());
}

std::string Main_Window::Shot(const std::string& File_Name) {
  gui::test::Pump_For(50);
  const std::string path = (std::filesystem::path(Shots_Dir()) / File_Name).string();
  return window_->Save_Screenshot(path) ? path : std::string();
}

std::string Shots_Dir() { return gui::test::Output_Dir(); }

}  // namespace upper_test
