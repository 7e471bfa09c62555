// The settings panel's handlers: parameter settings saved, recalled and chosen
// for start-up.
#include <cstdint>
#include <span>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Data_File_Services.h"
#include "engine/Error_Codes.h"
#include "engine/Execute.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Cfg.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Exceptions.h"
#include "widgets/Nv_Button_V1.h"

void TMain_Scr::Register_Settings_Handlers() {
  Register_Handler("Btn_Save_Para_1Change_State", &TMain_Scr::Btn_Save_Para_1Change_State);
  Register_Handler("Btn_Save_Para_2Change_State", &TMain_Scr::Btn_Save_Para_2Change_State);
  Register_Handler("Btn_Save_Para_3Change_State", &TMain_Scr::Btn_Save_Para_3Change_State);
  Register_Handler("Btn_Save_Para_4Change_State", &TMain_Scr::Btn_Save_Para_4Change_State);
  Register_Handler("Btn_Save_Para_5Change_State", &TMain_Scr::Btn_Save_Para_5Change_State);
  Register_Handler("Btn_Save_Para_6Change_State", &TMain_Scr::Btn_Save_Para_6Change_State);
  Register_Handler("Btn_Save_Para_7Change_State", &TMain_Scr::Btn_Save_Para_7Change_State);
  Register_Handler("Btn_Save_Para_8Change_State", &TMain_Scr::Btn_Save_Para_8Change_State);
  Register_Handler("Btn_Save_Para_9Change_State", &TMain_Scr::Btn_Save_Para_9Change_State);
  Register_Handler("Memo_Pnl_Save_ParaChange", &TMain_Scr::Memo_Pnl_Save_ParaChange);
  Register_Handler("Combo_Settings_StartupDropDown", &TMain_Scr::Combo_Settings_StartupDropDown);
  Register_Handler("Combo_Settings_StartupCloseUp", &TMain_Scr::Combo_Settings_StartupCloseUp);
  Register_Handler("Btn_Pnl_Setting_Save_StartupChange_State", &TMain_Scr::Btn_Pnl_Setting_Save_StartupChange_State);
  Register_Handler("Btn_Pnl_Settings_AcceptChange_State", &TMain_Scr::Btn_Pnl_Settings_AcceptChange_State);
  Register_Handler("Btn_Pnl_Settings_CancelChange_State", &TMain_Scr::Btn_Pnl_Settings_CancelChange_State);
  Register_Handler("Btn_Pnl_Settings_From_FileChange_State", &TMain_Scr::Btn_Pnl_Settings_From_FileChange_State);
}

namespace {

// A setting's comment fills its 255-byte field.
constexpr size_t Comment_Bytes = 255;

template <class T>
T* Named(const std::string& Name) {
  return Main_Scr != nullptr ? Main_Scr->Find_As<T>(Name) : nullptr;
}

bool Valid_Setting(int32_t No) { return No >= 2 && No <= Nb_Para_Settings; }

// The first bytes of a UTF-8 text, at most Max, never ending inside a
// character.
std::string Utf8_Prefix(const std::string& Text, size_t Max) {
  if (Text.size() <= Max) return Text;
  size_t Cut = Max;
  while (Cut > 0 && (static_cast<unsigned char>(Text[Cut]) & 0xC0) == 0x80) --Cut;
  return Text.substr(0, Cut);
}

void Choose_Setting(int32_t Button) {
  Q.Selected_Setting.No = Button + 1;
  Affi_Ryn::Init_Affi_SaveRecall_Settings();
}

// The setting chosen for start-up in the list (1 the last state, 2-10 the
// settings); 0 when the list chooses none.
int32_t Start_Up_Choice() {
  const auto* c = Named<gui::Combo_Box>("Combo_Settings_Startup");
  const int32_t s = c != nullptr ? c->Item_Index() + 1 : 0;
  return s >= 1 && s <= Nb_Para_Settings ? s : 0;
}

std::string Model_Name(int32_t Model) {
  switch (Model) {
    case Model_RynC: return "a RynC";
    case Model_RynD: return "a RynD";
    case Model_RynE: return "a RynE";
    default: return "";
  }
}

// The configuration file takes the saved settings at once, so that a crash
// or a kill does not lose them; the tour never changes it. False, after the
// message, when it could not be written.
bool Write_Cfg_File_Now() {
  if (Q.Current_Demo_Mode != 0) return true;
  try {
    Ryn_Init::Store_Cfg_File();
    return true;
  } catch (const EIn_Out_Error& e) {
    Info::Err_Log(Err_Failed, std::string("In Write_Cfg_File_Now: ") + e.what());
    Info::Show_Info("ERROR", "The configuration file could not be written",
                    "Check that the program's folder can be written", "", "Continue");
    return false;
  }
}

// A recall that switches the trigger on says so: the acquisition then waits
// for it. The tour's recalls are its own business.
void Tell_Trigger_Switched_On(bool Was_On) {
  if (Was_On || Q.Current_Demo_Mode != 0 || !Bit_Words::Trigger_On(Q.Trigger_Mode)) return;
  Info::Show_Info("Warning", "The recalled parameters use the trigger", "The acquisition will wait for the trigger",
                  "", "Continue");
}

}  // namespace

void TMain_Scr::Btn_Save_Para_1Change_State(gui::Control*) { Choose_Setting(1); }
void TMain_Scr::Btn_Save_Para_2Change_State(gui::Control*) { Choose_Setting(2); }
void TMain_Scr::Btn_Save_Para_3Change_State(gui::Control*) { Choose_Setting(3); }
void TMain_Scr::Btn_Save_Para_4Change_State(gui::Control*) { Choose_Setting(4); }
void TMain_Scr::Btn_Save_Para_5Change_State(gui::Control*) { Choose_Setting(5); }
void TMain_Scr::Btn_Save_Para_6Change_State(gui::Control*) { Choose_Setting(6); }
void TMain_Scr::Btn_Save_Para_7Change_State(gui::Control*) { Choose_Setting(7); }
void TMain_Scr::Btn_Save_Para_8Change_State(gui::Control*) { Choose_Setting(8); }
void TMain_Scr::Btn_Save_Para_9Change_State(gui::Control*) { Choose_Setting(9); }

void TMain_Scr::Memo_Pnl_Save_ParaChange(gui::Control* Sender) {
  auto* Memo = dynamic_cast<gui::Memo*>(Sender);
  const int32_t No = Q.Selected_Setting.No;
  if (Memo == nullptr || !Valid_Setting(No)) return;
  const std::string Text = Memo->Text();
  const std::string Comment = Utf8_Prefix(Text, Comment_Bytes);
  if (Comment.size() < Text.size()) Memo->Set_Text(Comment);
  String_To_Short_String(Comment, Q.Para_Setting[No].Para_Comments);
  // The button's caption and the start-up list show the new comment.
  Affi_Ryn::Init_Affi_SaveRecall_Settings();
}

void TMain_Scr::Combo_Settings_StartupDropDown(gui::Control*) { Panels::Combo_Drop_Down(); }
void TMain_Scr::Combo_Settings_StartupCloseUp(gui::Control*) { Panels::Combo_Close_Up(); }

void TMain_Scr::Btn_Pnl_Setting_Save_StartupChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  if (const int32_t s = Start_Up_Choice(); s != 0) {
    Q.Start_Up_Setting = s;
    Q.Quor_Cfg.Start_Up_Setting = s;
  }
  if (Write_Cfg_File_Now())
    Info::Show_Info("Info", " The setting used at startup has been saved", "", "", "Continue");
  Q.Exit_Panel = 1;
}

void TMain_Scr::Btn_Pnl_Settings_AcceptChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  const auto* Button = dynamic_cast<const TNv_Button_V1*>(Sender);
  const int32_t No = Q.Selected_Setting.No;
  const std::span<const int32_t> Vectors(Q.Channels_Para_Fct.data(), Q.Channels_Para_Fct.size());
  if (Button != nullptr && Button->Caption() == "Do save") {
    Parameter::Write_Para_Fct_And_Tgc(Q.Current_Channel);
    if (const int32_t s = Start_Up_Choice(); s != 0) Q.Start_Up_Setting = s;
    Parameter::Write_Para_Fct_On_Cfg_Tab(No);
    Write_Cfg_File_Now();
  } else {
    const bool Trigger_Was_On = Bit_Words::Trigger_On(Q.Trigger_Mode);
    Parameter::Read_Para_Fct_From_Cfg_Tab(No);
    Parameter::Read_Para_Fct(Vectors, Q.Current_Channel);
    Tell_Trigger_Switched_On(Trigger_Was_On);
  }
  Q.Exit_Panel = 1;
}

void TMain_Scr::Btn_Pnl_Settings_CancelChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  Q.Exit_Panel = 2;
}

void TMain_Scr::Btn_Pnl_Settings_From_FileChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  // The file chooser reads the files into the profile memory.
  Execute::Read_Over_Recording([this] {
    Panels::Free_Mouse_From_Panel();
    // Out of sight while the get-file panel is in front; it stays on the
    // stack, and its own loop ends it with the result set below.
    if (auto* Panel = Named<gui::Control>("Pnl_Settings_Save_Recall")) Panel->Set_Visible(false);

    // A replay and the tour keep their own state on the stack.
    const bool Pushed = !Q.Cine_Mode && Q.Current_Demo_Mode == 0;
    if (Pushed) Parameter::Save_Current_Ryn_State();
    const bool Trigger_Was_On = Bit_Words::Trigger_On(Q.Trigger_Mode);
    Q.Read_Only_Settings = true;
    Q.Ryn_Model_Saved = Q.Ryn_Model;
    const int32_t R = Data_File_Services().Select_File_To_Read();
    Q.Read_Only_Settings = false;

    bool Taken = R == 1;
    if (!Q.Cine_Mode && Q.Ryn_Model != Q.Ryn_Model_Saved) {
      Info::Show_Info("Settings can not be used", "The selected file comes from ", Model_Name(Q.Ryn_Model), "",
                      "Continue");
      Q.Ryn_Model = Q.Ryn_Model_Saved;
      Taken = false;
    }
    // The state pushed above ends here, once: given back when nothing was
    // taken, forgotten when the file's settings replace it.
    if (Pushed) {
      if (Taken)
        Parameter::Drop_Saved_Ryn_State();
      else
        Parameter::Recall_Saved_Ryn_State();
    }
    if (!Taken) {
      Q.Exit_Panel = 2;
      return;
    }
    Q.Mpx_Mode = Bit_Words::Clear_Bit(Bit_Words::Clear_Bit(Q.Mpx_Mode, Bit_Words::Mpx_On_Bit),
                                      Bit_Words::Mpx_Simultaneous_Bit);
    Tell_Trigger_Switched_On(Trigger_Was_On);
    Q.Exit_Panel = 1;
  });
}
