#pragma once
// The main window's controls by name (Lbl_Profile_No, Btn_Recorder_Record,
// Pnl_Recorder, ...): the one seam through which the engine reads and sets
// them. The main window installs these when it is created; tests install
// fakes that record the calls. Each starts as a stand-in that does nothing
// (a getter answers "", 0 or false); an unknown control is ignored the same
// way. Replace a service, never empty it.
#include <cstdint>
#include <functional>
#include <string>

struct TControl_Services {
  // ---- Captions of labels, buttons and panels
  std::function<void(const std::string& Control, const std::string& Text)> Set_Caption =
      [](const std::string&, const std::string&) {};
  std::function<std::string(const std::string& Control)> Get_Caption = [](const std::string&) {
    return std::string();
  };
  std::function<void(const std::string& Control, int32_t Color)> Set_Font_Color =  // $BBGGRR
      [](const std::string&, int32_t) {};

  // ---- Place and size (pixels); the bottom edge is Top + Height
  std::function<int32_t(const std::string& Control)> Get_Left = [](const std::string&) { return 0; };
  std::function<void(const std::string& Control, int32_t Left)> Set_Left = [](const std::string&, int32_t) {};
  std::function<int32_t(const std::string& Control)> Get_Width = [](const std::string&) { return 0; };
  std::function<void(const std::string& Control, int32_t Width)> Set_Width = [](const std::string&, int32_t) {};
  std::function<void(const std::string& Control, int32_t Height)> Set_Height = [](const std::string&, int32_t) {};
  std::function<int32_t(const std::string& Control)> Get_Bottom = [](const std::string&) { return 0; };

  // ---- Shown or hidden, and stacking
  std::function<bool(const std::string& Control)> Is_Visible = [](const std::string&) { return false; };
  std::function<void(const std::string& Control, bool Visible)> Set_Visible = [](const std::string&, bool) {};
  std::function<void(const std::string& Control)> Bring_To_Front = [](const std::string&) {};
  // Affi_Ryn::Check_For_Panel_Visibility: keeps at least 50 pixels of a
  // floating panel inside the window.
  std::function<void(const std::string& Panel)> Check_For_Panel_Visibility = [](const std::string&) {};

  // ---- Toggle buttons: true when On
  std::function<bool(const std::string& Control)> Is_On = [](const std::string&) { return false; };
  std::function<void(const std::string& Control, bool On)> Set_On = [](const std::string&, bool) {};

  // ---- Value buttons: the value and its limits
  std::function<void(const std::string& Control, double Value)> Set_Value = [](const std::string&, double) {};
  std::function<void(const std::string& Control, double Min)> Set_Min = [](const std::string&, double) {};
  std::function<void(const std::string& Control, double Max)> Set_Max = [](const std::string&, double) {};
};

// The services in force (one instance for the program).
TControl_Services& Control_Services();
