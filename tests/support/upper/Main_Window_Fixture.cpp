/*
 * Builds the main window with its services for one test, drives its controls through their bound
 * handlers, and undoes the global wiring afterwards. Q is reset before the windows are created,
 * and the services are installed once both exist. Press, Enter_Value and Browse_To look a control
 * up by name, change its state and then call its handler directly, with no mouse or key input. A
 * control that is missing is reported as a test failure and the call returns early.
 */
#include "support/upper/Main_Window_Fixture.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/Quor_Data.h"
#include "engine/Services.h"
#include "flow2d3d/Simul_MD_Window.h"
#include "flow2d3d/simul_md.h"
#include "mainwindow/Control_Lookup.h"
#include "mainwindow/Install_Services.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Pointer.h"
#include "support/gui/Gui_Test_Support.h"
#include "platform/gui/Application.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Browse_V1.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace upper_test {

Strict_Control_Lookup::Strict_Control_Lookup() {
  Set_Control_Fault_Handler([](const std::string& Message) { ADD_FAILURE() << Message; });
}

Strict_Control_Lookup::~Strict_Control_Lookup() { Set_Control_Fault_Handler(nullptr); }

// strict_ is declared before the windows, so the strict lookup is already in force while they are
// built and still is while they are destroyed.
Main_Window::Main_Window(int Client_Width, int Client_Height) {
  Reset_Quor_Data();
  window_ = std::make_unique<TMain_Scr>();
  packages_ = std::make_unique<TMain_Packages_Scr>();
  Install_All_Services(*window_, *packages_);
  window_->Set_Bounds(20, 20, window_->Width(), window_->Height());
  window_->Set_Visible(true);
  Resize(Client_Width, Client_Height);
}

// The windows are members and outlive this body, so the services and pumps let go of them before
// they are destroyed.
Main_Window::~Main_Window() {
  Reset_All_Services();
  // The 2D/3D simulator's window seam and state, beyond the engine's reach.
  Simul_MD_Window::Reset();
  simul_md::Reset();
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

void Main_Window::Press(const std::string& Name) {
  auto* b = Find<TNv_Button_V1>(Name);
  if (b == nullptr || !b->OnChange_State) {
    ADD_FAILURE() << Name << (b == nullptr ? " is no button of the window" : " is not bound");
    return;
  }
  // The flip comes before the handler, which therefore sees the new state: a button that was off
  // reads Btn_On.
  b->SetStatus(b->Status() == Btn_Off ? Btn_On : Btn_Off);
  b->Change_State();
}

void Main_Window::Enter_Value(const std::string& Name, double Value) {
  auto* b = Find<TNv_Value_Button_V1>(Name);
  if (b == nullptr || !b->OnNewValue) {
    ADD_FAILURE() << Name << (b == nullptr ? " is no value button of the window" : " is not bound");
    return;
  }
  b->SetBtn_Value(Value);
  b->OnNewValue(b);
}

bool Main_Window::Browse_To(const std::string& Button, const std::string& Target) {
  auto* b = Find<TNv_Browse_V1>(Button);
  if (b == nullptr) {
    ADD_FAILURE() << Button << " is no browse button of the window";
    return false;
  }
  bool Files_Shown = true;
  gui::Application& App = gui::Application::Instance();
  // The handler works the chooser from inside the OnCLick call below. It captures locals by
  // reference, so it must be removed before this function returns.
  App.Set_Idle_Handler([&](bool& Done) {
    Done = false;
    gui::Form* f = b->Fiche_Browse();
    // Passes made while the chooser's form does not exist have nothing to act on.
    if (f == nullptr) return;
    Files_Shown = f->Find_As<gui::Control>("FilesList")->Visible();
    if (!Target.empty()) f->Find_As<gui::Directory_List_Box>("DirectoryList")->Set_Directory(Target);
    auto* Btn = f->Find_As<TNv_Button_V1>(Target.empty() ? "Btn_Cancel" : "Btn_Accept");
    Btn->SetStatus(Btn_On);
    Btn->OnChange_State(Btn);
  });
  b->SetStatus(Btn_On);
  b->OnCLick(b);
  App.Set_Idle_Handler({});
  EXPECT_EQ(b->Status(), Btn_Off);
  return Files_Shown;
}

}  // namespace upper_test
