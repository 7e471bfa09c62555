// The maintenance window's events, its PLD page (the board's PLD image and
// the firmware image builder) and the Exec page's RynC/RynD panel.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Commands.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "instrument/Board_Uti.h"
#include "instrument/Lattice.h"
#include "instrument/Load.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Debug.h"
#include "mainwindow/Main_Debug_Rules.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Exceptions.h"
#include "widgets/Nv_Browse_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

// Runs in the constructor before Load_Description. Each string is spelled exactly like its method,
// odd capitals such as CLick included; a rename has to change both.
void TMain_Debug::Register_PLD_Handlers() {
  Register_Handler("FormCreate", &TMain_Debug::FormCreate);
  Register_Handler("FormShow", &TMain_Debug::FormShow);
  Register_Handler("PageControl_DebugChange", &TMain_Debug::PageControl_DebugChange);
  Register_Handler("Btn_Pld_BrowseCLick", &TMain_Debug::Btn_Pld_BrowseCLick);
  Register_Handler("Btn_Pld_ProgramClick", &TMain_Debug::Btn_Pld_ProgramClick);
  Register_Handler("Btn_Pld_VerifyClick", &TMain_Debug::Btn_Pld_VerifyClick);
  Register_Handler("Btn_Pld_Read_SaveCLick", &TMain_Debug::Btn_Pld_Read_SaveCLick);
  Register_Handler("Btn_Pld_Read_SignatureClick", &TMain_Debug::Btn_Pld_Read_SignatureClick);
  Register_Handler("Rg_Exec_ShowClick", &TMain_Debug::Rg_Exec_ShowClick);
  Register_Handler("Btn_Make_QuorbinCLick", &TMain_Debug::Btn_Make_QuorbinCLick);
  Register_Handler("Rg_Exec_Gain_IspacClick", &TMain_Debug::Rg_Exec_Gain_IspacClick);
  Register_Handler("Btn_Show_Echo_AutoChange_State", &TMain_Debug::Btn_Show_Echo_AutoChange_State);
  Register_Handler("Btn_Auto_Tgc_NextChange_State", &TMain_Debug::Btn_Auto_Tgc_NextChange_State);
  Register_Handler("Btn_Exec_Freq_KHzNewValue", &TMain_Debug::Btn_Exec_Freq_KHzNewValue);
  Register_Handler("Btn_Exec_Frequency_ScaleChange_State", &TMain_Debug::Btn_Exec_Frequency_ScaleChange_State);
  Register_Handler("Btn_Exec_No_ProfileNewValue", &TMain_Debug::Btn_Exec_No_ProfileNewValue);
}

namespace {

using Handler_Words::Button_Off;
using Handler_Words::Button_On;
using Handler_Words::Post;

constexpr char No_Instrument_Message[] = "No instrument connected";
constexpr char Pld_Filter_Browse[] = "(*.JED)|*.JED|  (*.BIN)|*.BIN";
constexpr char Pld_Filter_Save[] = "(*.BIN)|*.BIN";

// Each character is taken as unsigned char because std::toupper is undefined for the negative
// values a signed char gives above 127.
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// Gives 0 when the sender is null or another kind of control, so a caller cannot tell that case
// from an entered 0.
int32_t Value_Of(gui::Control* Sender) {
  const auto* b = dynamic_cast<const TNv_Value_Button_V1*>(Sender);
  return b != nullptr ? b->IntValue() : 0;
}

// Gives -1 for a sender that is no radio group; the callers refuse negative indexes, which covers
// this case and an empty choice alike.
int Item_Of(gui::Control* Sender) {
  const auto* g = dynamic_cast<const gui::Radio_Group*>(Sender);
  return g != nullptr ? g->Item_Index() : -1;
}

// The board tools need the RynC/RynD board: in simulation (or on a RynE)
// they say so instead of failing in the driver.
bool Board_Reachable() {
  if (Q.Simul || Q.USB_Handle == 0) {
    gui::Message_Box(No_Instrument_Message, "PLD");
    return false;
  }
  // The comparison relies on the model numbers being ordered: RynE and everything above it is
  // refused.
  if (Q.Ryn_Model >= Model_RynE) {
    gui::Message_Box("This instrument has no PLD to program", "PLD");
    return false;
  }
  return true;
}

// The folder the PLD choosers open on.
std::string Pld_Folder() { return Q.Quor_Dir + "PLD"; }

}  // namespace

// The display callbacks set in FormCreate capture this window; without the reset they would stay
// installed and point to a destroyed object.
TMain_Debug::~TMain_Debug() { Lattice::Reset_Lattice_Display(); }

// ---- Window events ---------------------------------------------------------------------------

void TMain_Debug::FormCreate(gui::Control*) {
  if (auto* p = Find_As<gui::Page_Control>("PageControl_Debug"))
    if (auto* t = Find_As<gui::Tab_Sheet>("Tab_Exec")) p->Set_Active_Page(t);
  Q.Force_Freeze_Tgc = false;
  // The PLD routines' progress and signature go to the PLD page.
  Lattice::Lattice_Display().Show_Processing = [this](const std::string& Text) {
    if (auto* l = Find_As<gui::Label>("Lbl_Pld_Processing")) {
      l->Set_Caption(Text);
      l->Set_Visible(true);
    }
  };
  Lattice::Lattice_Display().Show_Signature = [this](const std::string& Version, int32_t Serial_Number) {
    if (auto* e = Find_As<gui::Edit>("Edit_Pld_Version")) e->Set_Text(Version);
    if (auto* e = Find_As<gui::Edit>("Edit_Pld_Serial")) e->Set_Text(std::to_string(Serial_Number));
  };
}

void TMain_Debug::FormShow(gui::Control*) {
  // The window goes against the main window's right edge with the same top and height and keeps
  // its own width: a main window at 100 that is 800 wide puts it at 900.
  if (Main_Scr != nullptr)
    Set_Bounds(Main_Scr->Left() + Main_Scr->Width(), Main_Scr->Top(), Width(), Main_Scr->Height());
  if (auto* p = Find_As<gui::Page_Control>("PageControl_Debug"))
    p->Set_Bounds(p->Left(), p->Top(), Client_Width() - 10, Client_Height() - 30);
}

void TMain_Debug::PageControl_DebugChange(gui::Control* Sender) {
  auto* p = dynamic_cast<gui::Page_Control*>(Sender);
  // A sender of another type and a page control without an active page both end in the null test
  // below. The pages are then told apart by name, so a renamed tab would silently lose its "shown"
  // event.
  const gui::Tab_Sheet* t = p != nullptr ? p->Active_Page() : nullptr;
  if (t == nullptr) return;
  if (t->Name() == "Tab_Exec") Tab_ExecShow();
  if (t->Name() == "Tab_PLD") Tab_PLDShow();
  if (t->Name() == "Tab_RynC") Tab_RynCShow();
  if (t->Name() == "Tab_RynE") Tab_RynEShow();
}

// There is one save slot: a second call overwrites the first, as when the user goes from the PLD
// page straight to the RynC page. The flag is set last, once both parts are stored.
void TMain_Debug::Save_Para_Before_Test_Mode() {
  Parameter::Write_Para_Fct(Q.Para_Fct_Before_Test_Mode, 1);
  Q.Channels_Para_Fct_Before_Test_Mode = Q.Channels_Para_Fct;
  Q.Para_Fct_Before_Test_Mode_Saved = true;
}

bool TMain_Debug::Restore_Para_Before_Test_Mode() {
  // Before any save the vector is all zeros, which is no parameter state.
  if (!Q.Para_Fct_Before_Test_Mode_Saved) return false;
  // The saved copies and the flag stay as they are, so a later call restores the same state again.
  Q.Channels_Para_Fct = Q.Channels_Para_Fct_Before_Test_Mode;
  Parameter::Read_Para_Fct(Q.Para_Fct_Before_Test_Mode, 1);
  return true;
}

void TMain_Debug::Tab_ExecShow() {
  const bool RynE = Q.Ryn_Model >= Model_RynE;
  // The page holds the RynC/RynD panel and the RynE panel: one is shown.
  if (auto* t = Find_As<gui::Tab_Sheet>("Tab_Exec"))
    for (gui::Control* c : t->Children()) c->Set_Visible(c->Name() == "Pnl_Exec_RynC" ? !RynE : RynE);
  if (auto* t = Find_As<gui::Tab_Sheet>("Tab_RynE")) t->Set_Tab_Visible(false);
  // Only models below RynE go back to the saved state. The restore comes first so that the options
  // are installed on top of the restored parameters; they are installed even when nothing had been
  // saved and the restore returned false.
  if (!RynE) {
    Restore_Para_Before_Test_Mode();
    Ryn_Init::Instal_Options();
  }
  // A running loop restarts with the parameters; a loop the PLD page
  // stopped is armed again (arming does nothing while it runs).
  Post(Cmd_Restart);
  if (Main_Scr != nullptr) Main_Scr->Install_GoMesure();
}

void TMain_Debug::Tab_PLDShow() {
  if (auto* t = Find_As<gui::Tab_Sheet>("Tab_RynE")) t->Set_Tab_Visible(false);
  // The state is saved before the stop is posted. The loop then stays stopped until another page
  // posts a restart or Tab_ExecShow arms it again.
  Save_Para_Before_Test_Mode();
  Post(Cmd_Stop_Loop);
}

void TMain_Debug::Tab_RynCShow() {
  if (auto* t = Find_As<gui::Tab_Sheet>("Tab_RynE")) t->Set_Tab_Visible(true);
  // The save comes before the restart, so it holds the parameters as they were before the page's
  // tests change them.
  Save_Para_Before_Test_Mode();
  Post(Cmd_Restart);
}

// Unlike the RynC page this one saves nothing, which matches Tab_ExecShow: it restores only on
// models below RynE.
void TMain_Debug::Tab_RynEShow() {
  if (auto* t = Find_As<gui::Tab_Sheet>("Tab_RynE")) t->Set_Tab_Visible(true);
  Post(Cmd_Restart);
}

// ---- PLD page --------------------------------------------------------------------------------

namespace {

// "processing ..." while a PLD operation runs; the routines' progress
// texts replace it.
class Processing {
 public:
  // The label is looked up once and kept; when the window has none, the object does nothing.
  explicit Processing(TMain_Debug& W) : label_(W.Find_As<gui::Label>("Lbl_Pld_Processing")) {
    if (label_ != nullptr) {
      label_->Set_Caption("processing ...");
      label_->Set_Visible(true);
    }
  }
  // Hiding the label here covers every way out of a handler, early returns and exceptions
  // included.
  ~Processing() {
    if (label_ != nullptr) label_->Set_Visible(false);
  }
  // A copy's destructor would hide the label while the operation still runs, so copying is
  // forbidden.
  Processing(const Processing&) = delete;
  Processing& operator=(const Processing&) = delete;

 private:
  gui::Label* label_;
};

// A board operation: a failure of the link or of a file is shown, never
// thrown out of the handler.
template <class F>
void Guarded(F&& Operation) {
  // Only Quor_Exception is caught here; other exceptions pass on. The caller is not told of a
  // failure, so handlers that need to know keep a flag that starts false and is set by the
  // operation's last step.
  try {
    Operation();
  } catch (const Quor_Exception& e) {
    gui::Message_Box(e.what(), "PLD");
  }
}

// Code 1 means that only the signature differs, 2 that only the Lattice differs; 3 and any other
// value fall to the default text.
const char* Verify_Text(int32_t Result) {
  switch (Result) {
    case 0:
      return "Successful verification";
    case 1:
      return "Different signature but same Lattice";
    case 2:
      return "Same signature but different Lattice";
    default:
      return "Totally different Lattice";
  }
}

void Verify(TMain_Debug& W) {
  Processing p(W);
  // The comparison runs before the box opens, so a failing link gives the error message alone and
  // no verification result.
  Guarded([] { gui::Message_Box(Verify_Text(Lattice::Verify_Lattice(Q.Pld_2032E)), "PLD"); });
}

}  // namespace

void TMain_Debug::Btn_Pld_BrowseCLick(gui::Control* Sender) {
  Button_Off(Sender);
  auto* b = dynamic_cast<TNv_Browse_V1*>(Sender);
  if (b == nullptr) return;
  // The reset is tried only when a board below RynE is connected. Board_Reachable is not used
  // because it would show a message, and choosing a file needs no instrument.
  if (!Q.Simul && Q.USB_Handle != 0 && Q.Ryn_Model < Model_RynE) Guarded([] { Board_Uti::Reset_Proc_Board(); });
  b->SetSelected_Directory(Pld_Folder());
  b->SetSelected_File("");
  b->SetShowFilesList(true);
  b->SetFilterType(Pld_Filter_Browse);
  b->Open_Fiche_Browse();
  // Leaving here keeps the image, file name and options of an earlier choice.
  if (b->Canceled() || b->Selected_File().empty()) return;
  const std::string Chosen = b->Path_And_File_Extension();
  std::string Image_Name = Chosen;
  // The extension is compared with its dot and in capitals, so .jed and .JED files are both
  // converted.
  if (Upper(b->File_Extension()) == ".JED") {
    bool Converted = false;
    Guarded([&] { Converted = Lattice::Convert_Jedec_To_Bin(Chosen); });
    // The flag is still false after an exception as well as after a refused conversion; both stop
    // before an image is read.
    if (!Converted) return;
    gui::Message_Box(" The corresponding Binary file has been created with an empty signature", "PLD");
    // From here on the converted binary stands in for the chosen JEDEC file: it is what gets read,
    // recorded in Q.File_Name and shown.
    Image_Name = Lattice::Jedec_Image_File_Name(Chosen);
  }
  // The file name, the caption, the options and the buttons change only after a successful read.
  if (!Lattice::Read_Image_File(Image_Name, Q.Pld_2032E)) return;
  Q.File_Name = Image_Name;
  if (auto* l = Find_As<gui::Label>("Lbl_Pld_File")) l->Set_Caption("Used file : " + Image_Name);
  Lattice::Read_Options_From_Signature(Q.Pld_2032E.Signature);
  for (const char* Name : {"Btn_Pld_Program", "Btn_Pld_Verify"})
    if (auto* c = Find_As<gui::Control>(Name)) c->Set_Enabled(true);
}

void TMain_Debug::Btn_Pld_ProgramClick(gui::Control*) {
  if (!Board_Reachable()) return;
  {
    // The inner block ends this Processing before Verify creates its own; otherwise two objects
    // would share the label and the first to go would hide it for both.
    Processing p(*this);
    Guarded([] { Lattice::Program_Lattice(Q.Pld_2032E); });
  }
  Verify(*this);
}

void TMain_Debug::Btn_Pld_VerifyClick(gui::Control*) {
  if (!Board_Reachable()) return;
  Verify(*this);
}

void TMain_Debug::Btn_Pld_Read_SaveCLick(gui::Control* Sender) {
  Button_Off(Sender);
  auto* b = dynamic_cast<TNv_Browse_V1*>(Sender);
  if (b == nullptr || !Board_Reachable()) return;
  Processing p(*this);
  bool Read = false;
  // The read goes into Q.Pld_2032E, the image that programming and verification also use, so it
  // replaces one loaded from a file. Read is assigned last: an exception at any earlier step
  // leaves it false.
  Guarded([&] {
    const TPld_Signature_2032E Signature = Lattice::Read_Lattice_Signature();
    Q.Pld_2032E.Signature = Signature;
    Lattice::Read_Options_From_Signature(Signature);
    Read = Lattice::Read_Lattice_Data(Q.Pld_2032E);
  });
  // A read cut short holds rows of another image: it is not saved.
  if (!Read) return;
  b->SetSelected_Directory(Pld_Folder());
  b->SetSelected_File("");
  b->SetShowFilesList(true);
  b->SetFilterType(Pld_Filter_Save);
  b->Open_Fiche_Browse();
  // Cancelling only skips the file; the image read from the board stays in Q.Pld_2032E.
  if (b->Canceled()) return;
  // The chooser picks existing files; with none chosen the image is named
  // after its signature's version text.
  std::string Name;
  if (!b->Selected_File().empty()) {
    Name = b->Path_And_File() + ".BIN";
  } else {
    // The text is built with the array's size because a version that fills the field has no
    // terminating zero. The next line cuts at the first zero, or keeps everything when there is
    // none.
    std::string Version(reinterpret_cast<const char*>(Q.Pld_2032E.Signature.Pld_Version.data()),
                        Q.Pld_2032E.Signature.Pld_Version.size());
    Version = Version.substr(0, Version.find('\0'));
    // A slash would be taken as a folder separator and control characters do not belong in a file
    // name. Version "v1/2" gives V12.BIN, and a version with nothing left gives PLD.BIN.
    std::erase_if(Version, [](char c) { return c == '/' || static_cast<unsigned char>(c) < 32; });
    Name = b->Selected_Directory() + "/" + (Version.empty() ? std::string("PLD") : Upper(Version)) + ".BIN";
  }
  Lattice::Write_Image_File(Name, Q.Pld_2032E);
}

void TMain_Debug::Btn_Pld_Read_SignatureClick(gui::Control*) {
  if (!Board_Reachable()) return;
  // The signature is passed straight to the options and is not stored by this handler in
  // Q.Pld_2032E.
  Guarded([] { Lattice::Read_Options_From_Signature(Lattice::Read_Lattice_Signature()); });
}

// ---- Exec page, RynC/RynD panel --------------------------------------------------------------

void TMain_Debug::Rg_Exec_ShowClick(gui::Control* Sender) {
  // The item's position selects the code, so the third item stores 28. An index outside 0 to 2
  // changes nothing and posts no restart.
  static constexpr int32_t Codes[] = {0, 1, 28};
  const int i = Item_Of(Sender);
  if (i < 0 || i > 2) return;
  Q.Measured_Data = Codes[i];
  Post(Cmd_Restart);
}

void TMain_Debug::Btn_Make_QuorbinCLick(gui::Control* Sender) {
  Button_Off(Sender);
  auto* b = dynamic_cast<TNv_Browse_V1*>(Sender);
  if (b == nullptr) return;
  std::string Folders[2];
  // The chooser opens twice, each time from Q.Quor_Dir and without the file list since a folder is
  // wanted. Cancelling either round returns before anything is built; the order of the two choices
  // is the order of the builder's arguments.
  for (std::string& Folder : Folders) {
    b->SetSelected_Directory(Q.Quor_Dir);
    b->SetSelected_File("");
    b->SetShowFilesList(false);
    b->Open_Fiche_Browse();
    if (b->Canceled()) return;
    Folder = b->Selected_Directory();
  }
  // The builder names a refused input in its own message.
  if (Load::Make_Quor_Bin_File(Folders[0], Folders[1]).Created)
    gui::Message_Box("QuorBin.bin file created ...", "Make Quorbin");
}

void TMain_Debug::Rg_Exec_Gain_IspacClick(gui::Control* Sender) {
  const int i = Item_Of(Sender);
  if (i < 0) return;
  // The item index itself is stored as the gain, so the order of the items matters. The value and
  // its "new" flag are both set before the restart is posted.
  Q.Gain_ispPAC = static_cast<uint8_t>(i);
  Q.New_IspPAC_Gain = true;
  Post(Cmd_Restart);
}

void TMain_Debug::Btn_Show_Echo_AutoChange_State(gui::Control* Sender) {
  // Only the display setting changes, so the buttons are refreshed and no restart is posted.
  Q.Show_Auto_TGC_Setup = Button_On(Sender);
  Affi_Ryn::Update_Button_Value();
}

void TMain_Debug::Btn_Auto_Tgc_NextChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // The handler just raises the flag; it posts no command.
  Q.Continue_Pgm = true;
}

void TMain_Debug::Btn_Exec_Freq_KHzNewValue(gui::Control* Sender) {
  // The frequency is computed before the restart is posted, so the restarted loop finds the new
  // value.
  Parameter::Compute_Freq_Emi(Value_Of(Sender));
  Post(Cmd_Restart);
}

void TMain_Debug::Btn_Exec_Frequency_ScaleChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // Any value other than 0 goes back to 0 first: from 28 one press gives 0 and the next gives 5.
  Q.Measured_Data = Q.Measured_Data == 0 ? 5 : 0;
  Post(Cmd_Restart);
}

void TMain_Debug::Btn_Exec_No_ProfileNewValue(gui::Control* Sender) {
  auto* m = Find_As<gui::Memo>("Memo_Exec_Data_Profile");
  if (m == nullptr) return;
  std::string Text = Debug_Rules::No_Profile_Listing(Value_Of(Sender));
  // A listing ends with a newline that would leave an empty last line in the memo; the refusal
  // text has none, hence the test.
  if (!Text.empty() && Text.back() == '\n') Text.pop_back();
  m->Set_Text(Text);
}
