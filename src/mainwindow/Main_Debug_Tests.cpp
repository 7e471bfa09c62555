// The maintenance window's hardware test pages of both board generations and
// the Exec page's RynE panel. A control may have a copy on the Exec page
// (its name ends in "_X"); one handler serves both copies, and the control
// refresh's mirror keeps the copies in step.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/Commands.h"
#include "engine/Compute.h"
#include "engine/Instrument_Link.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Debug.h"
#include "mainwindow/Main_Debug_Rules.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

using Handler_Words::Post;

namespace {

// Stride of Q.Channels_Tgc: the channels' tables lie one after the other, so channel 3 owns bytes
// 4096 to 6143.
constexpr int32_t Tgc_Bytes = 2048;
// Stride of Q.Channels_Para_Fct, one block of slots per channel. With Slot_Mod_Fct1 it locates a
// channel's function word: channel 3 has it at (3 - 1) * 256 + 121 = 633.
constexpr int32_t Para_Slots = 256;
constexpr int32_t Slot_Mod_Fct1 = 121;
// This caption is also the state of a test: In_Test and RynE_Test take a button showing it as a
// running test, so the next press stops instead of starts. Changing the caption anywhere else
// changes what the next press does.
constexpr const char* End_Test = "End test";
constexpr const char* No_Instrument = "No instrument connected";

// The window Show_Mirror writes to: the last one that registered its handlers, or null when there
// is none. It is not owned here; the window's Mirror_Target member clears it on destruction, so
// that a refresh does not reach a window that is gone.
TMain_Debug* g_mirror_target = nullptr;

void Refresh() { Main_Window_Services().Update_Button_Value(); }

// Gives 0 for a null control or one of another type, so callers may pass the result of Find
// directly. Handlers that need a lower bound apply it themselves.
int32_t Int_Value(gui::Control* Sender) {
  const auto* b = dynamic_cast<const TNv_Value_Button_V1*>(Sender);
  return b != nullptr ? b->IntValue() : 0;
}
double Real_Value(gui::Control* Sender) {
  const auto* b = dynamic_cast<const TNv_Value_Button_V1*>(Sender);
  return b != nullptr ? b->Value() : 0;
}
bool Checked(gui::Control* Sender) {
  const auto* c = dynamic_cast<const gui::Check_Box*>(Sender);
  return c != nullptr && c->Checked();
}
// -1 stands for both "no item chosen" and "not a radio group"; the click handlers test for it
// before they index a table or store the choice.
int Item(gui::Control* Sender) {
  const auto* r = dynamic_cast<const gui::Radio_Group*>(Sender);
  return r != nullptr ? r->Item_Index() : -1;
}
// The control's name without the Exec page's suffix.
std::string Base_Name(const gui::Control* Sender) {
  // "Chk_Gate_Avr_X" gives "Chk_Gate_Avr", so one name table serves both copies. A name of just
  // "_X" is left whole, and a null control gives an empty name, which matches no entry in the
  // tables.
  std::string N = Sender != nullptr ? Sender->Name() : std::string();
  if (N.size() > 2 && N.compare(N.size() - 2, 2, "_X") == 0) N.resize(N.size() - 2);
  return N;
}

// A button absent from the window counts as not in test, which lets the handlers ask about tests
// that this release may not have.
bool In_Test(TMain_Debug& W, const char* Button) {
  const auto* b = W.Find_As<TNv_Button_V1>(Button);
  return b != nullptr && b->Caption() == End_Test;
}

void Show_Named(TMain_Debug& W, const std::string& Name, bool v) {
  if (gui::Control* c = W.Find(Name)) c->Set_Visible(v);
}

// Places a group Gap pixels below the button and shows it.
void Show_Below(TMain_Debug& W, const std::string& Group, const gui::Control* Button, int Gap, int Left = -1) {
  // A negative Left keeps the group's own horizontal position. If the group or the button is
  // missing nothing is moved or shown.
  gui::Control* g = W.Find(Group);
  if (g == nullptr || Button == nullptr) return;
  if (Left >= 0) g->Set_Left(Left);
  g->Set_Top(Button->Top() + Button->Height() + Gap);
  g->Show();
}

void Set_Value(TMain_Debug& W, const std::string& Name, double v) {
  if (auto* b = W.Find_As<TNv_Value_Button_V1>(Name)) b->SetBtn_Value(v);
}

// The channel's 2048 TGC bytes in Channels_Tgc (empty for a channel outside 1..10).
std::span<uint8_t> Channel_Tgc(int32_t Channel) {
  // The span points into Q.Channels_Tgc itself, so filling it changes the channel's stored table.
  // The empty span for a bad channel makes a later std::fill do nothing.
  if (Channel < 1 || Channel > Nb_Channels) return {};
  return std::span<uint8_t>(Q.Channels_Tgc.data() + static_cast<size_t>(Channel - 1) * Tgc_Bytes, Tgc_Bytes);
}

std::span<int32_t> Channels_Para() { return std::span<int32_t>(Q.Channels_Para_Fct.data(), Q.Channels_Para_Fct.size()); }

// With no instrument the board is not there to reset or program.
bool Board_Present() {
  // In simulation this also shows the message box, so each call there costs the user a dialog: ask
  // once per action and keep the answer.
  if (!Q.Simul) return true;
  gui::Message_Box(No_Instrument, "Main_Debug");
  return false;
}

void Install_GoMesure() {
  // The main screen may not exist yet or any more, so the pointer is tested before use.
  if (Main_Scr != nullptr) Main_Scr->Install_GoMesure();
}

// The DSP's fixed-frequency program at the emitting frequency.
void Run_Fixed_DDS() { Instrument_Link().Run_Sharc_Fixe_DDS(Q.Freq_Emi * 4000); }

// One row per RynE test: the button that starts and stops it, the caption to put back when it
// stops, and the group shown while it runs.
struct TRynE_Test {
  const char* Button;
  const char* Caption;
  const char* Group;
};
// The row number is the Test argument of RynE_Test, whose switch sets up row 0, row 1 and, by
// default, row 2. Reordering the rows without the switch would start one test with another's
// settings.
constexpr TRynE_Test RynE_Tests[] = {
    {"Btn_RynE_Show_IQ", "Show IQ", "Grp_RynE_Test_IQ"},
    {"Btn_RynE_Test_DA", "Test DA", "Grp_RynE_Test_DA"},
    {"Btn_RynE_Calage_Sync", "Test calage TGC - DA, Sync", "Grp_RynE_Test_Calage"},
};

struct TRynC_Test {
  const char* Button;
  const char* Caption;
};
// The last one is the previous release's microcontroller test, on the page
// only in that release.
constexpr TRynC_Test RynC_Tests[] = {{"Btn_RynC_Show_IQ", "Show IQ"},
                                     {"Btn_RynC_Test_DDS", "Test DDS"},
                                     {"Btn_RynC_Test_TGC", "Test TGC"},
                                     {"DBG_Test_USB", "Test USB"}};
// The order is the order on the screen: the Show IQ test stacks these groups from top to bottom,
// except Grp_Canal_us, which keeps its place. Show_All_Tests hides the whole list again.
constexpr const char* RynC_Groups[] = {"Rg_IQ_Scale",          "Rg_Gain_Ispac",  "Rg_Emission",
                                       "Rg_Mode_Echo",         "Rg_Cutting_Frequency", "Grp_Statistics",
                                       "Grp_Freq_kHz",         "Grp_Tgc_Parameters",   "Grp_Canal_us"};

// Item 3 is the place of 2000 in the Scales table of Rg_IQ_ScaleClick; the two must change
// together. The setting has two radio groups with unrelated suffixes, so both are named here.
void Set_IQ_Scale_2000(TMain_Debug& W) {
  Q.IQ_Scale = 2000;
  for (const char* n : {"Rg_IQ_Scale", "Rg_IQ_Scale_E"})
    if (auto* r = W.Find_As<gui::Radio_Group>(n)) r->Set_Item_Index(3);
}

// The RynE words' bits that the per-channel toggles flip.
int Channel_Bit_Of(const std::string& Name) {
  // Maps a check box's base name to its bit in the function word. Names outside the table give -1,
  // and the caller must test for that before shifting.
  struct {
    const char* Name;
    int Bit;
  } static constexpr Bits[] = {{"Chk_Cal_Active", 0},     {"Chk_DA_Cst_Mode", 3},   {"Chk_View_Module_Stat", 9},
                               {"Chk_Mean_IQ_Profil", 27}, {"Chk_Show_Last_PRF", 28}, {"Chk_Replace_I_By_DA_Q", 29}};
  for (const auto& b : Bits)
    if (Name == b.Name) return b.Bit;
  return -1;
}

// The TGC bytes of the current channel after "End", "From gate" or "To gate"
// in table mode.
void Apply_Custom_Range() {
  // In the other modes the stored table is left untouched. In mode 3 the whole channel table is
  // rewritten, Tgc_Start everywhere and Tgc_End in the cell range, so a pattern drawn before by
  // Fill_On_Off is replaced.
  if (Q.Tgc_Mode != 3) return;
  Debug_Rules::Fill_Custom_Range(Channel_Tgc(Q.Current_Channel), static_cast<uint8_t>(Q.Tgc_Start),
                                 static_cast<uint8_t>(Q.Tgc_End), Q.Tgc_Custom_Cell_From, Q.Tgc_Custom_Cell_To);
}

// The common end of most handlers here: they write their setting into Q first, then call this. The
// parameters are recomputed before the refresh so that the controls show the results, and the
// restart is posted last, once Q is complete.
void Change_Parameters() {
  Parameter::Compute_Para();
  Refresh();
  Post(Cmd_Restart);
}

}  // namespace

// The comparison matters when a second window has registered since: destroying the first one must
// not take the mirror away from the second.
TMain_Debug::TMirror_Target::~TMirror_Target() {
  if (g_mirror_target == Window) g_mirror_target = nullptr;
}

void TMain_Debug::Register_Test_Handlers() {
  // From here on the control refresh writes to this window; a window registered earlier no longer
  // receives it.
  Mirror_Target.Window = this;
  g_mirror_target = this;
// The registered name and the member pointer come from the same word, so renaming a handler also
// renames its registration. Whatever refers to the handler by its text name has to follow.
#define QUOR_REGISTER(Name) Register_Handler(#Name, &TMain_Debug::Name)
  QUOR_REGISTER(Btn_RynC_Show_IQChange_State);
  QUOR_REGISTER(Btn_RynC_Test_DDSChange_State);
  QUOR_REGISTER(Btn_RynC_Test_TGCChange_State);
  QUOR_REGISTER(Rg_IQ_ScaleClick);
  QUOR_REGISTER(Rg_EmissionClick);
  QUOR_REGISTER(Rg_Mode_EchoClick);
  QUOR_REGISTER(Rg_Gain_IspacClick);
  QUOR_REGISTER(Rg_Cutting_FrequencyClick);
  QUOR_REGISTER(Btn_Canal_usNewValue);
  QUOR_REGISTER(Btn_Reset_StatChange_State);
  QUOR_REGISTER(Btn_RynC_ValueNewValue);
  QUOR_REGISTER(Btn_Freq_kHzNewValue);
  QUOR_REGISTER(Rg_Tgc_ValuesClick);
  QUOR_REGISTER(Btn_FreezeChange_State);
  QUOR_REGISTER(Btn_ChannelNewValue);
  QUOR_REGISTER(Btn_Tgc_All_ValueNewValue);
  QUOR_REGISTER(Btn_RynE_Show_IQChange_State);
  QUOR_REGISTER(Btn_RynE_Test_DAChange_State);
  QUOR_REGISTER(Btn_RynE_Calage_SyncChange_State);
  QUOR_REGISTER(Chk_RynE_Channel_BitClick);
  QUOR_REGISTER(Chk_RynE_BitClick);
  QUOR_REGISTER(Chk_EMI_OnClick);
  QUOR_REGISTER(Btn_Calage_TGCNewValue);
  QUOR_REGISTER(Btn_Nop_CalageNewValue);
  QUOR_REGISTER(Btn_Calage_DANewValue);
  QUOR_REGISTER(Btn_Stab_DANewValue);
  QUOR_REGISTER(Btn_Q_StatNewValue);
  QUOR_REGISTER(Btn_I_StatNewValue);
  QUOR_REGISTER(Chk_Apply_IQ_CalibreClick);
  QUOR_REGISTER(Btn_IQ_CalibreNewValue);
  QUOR_REGISTER(Chk_Test_DA_LinearityClick);
  QUOR_REGISTER(Rg_Emitting_FreqClick);
  QUOR_REGISTER(Btn_Emi_kHzNewValue);
  QUOR_REGISTER(Btn_Skip_GateNewValue);
  QUOR_REGISTER(Btn_SeuilNewValue);
  QUOR_REGISTER(Btn_Nb_GatesNewValue);
  QUOR_REGISTER(Btn_Acqui_IQ_Nb_GatesNewValue);
  QUOR_REGISTER(Btn_NprfNewValue);
  QUOR_REGISTER(Btn_First_Gate_usNewValue);
  QUOR_REGISTER(Btn_RynE_ChannelChange_State);
  QUOR_REGISTER(Btn_Frequency_ScaleChange_State);
  QUOR_REGISTER(Btn_RynE_ResetChange_State);
  QUOR_REGISTER(Btn_Inspect_MemProChange_State);
  QUOR_REGISTER(Btn_Show_DSP_VerifChange_State);
  QUOR_REGISTER(Rg_Tgc_ModeClick);
  QUOR_REGISTER(Btn_Tgc_StartNewValue);
  QUOR_REGISTER(Btn_Tgc_EndNewValue);
  QUOR_REGISTER(Btn_From_GateNewValue);
  QUOR_REGISTER(Btn_To_GateNewValue);
  QUOR_REGISTER(Custom_TgcChange);
  QUOR_REGISTER(Chk_Show_Auto_TgcClick);
  QUOR_REGISTER(Btn_Next_AutoChange_State);
#undef QUOR_REGISTER
}

// ---- Test visibility ----------------------------------------------------------------------------

void TMain_Debug::Hide_All_Tests(gui::Control* Running) {
  // The running test's button stays visible with the "End test" caption, which is what In_Test
  // looks for later; the other test buttons disappear so that a second test cannot be started from
  // them. Buttons missing in this release are skipped. The Exec and PLD tabs are hidden for the
  // duration of the test.
  for (const auto& t : RynC_Tests) {
    auto* b = Find_As<TNv_Button_V1>(t.Button);
    if (b == nullptr) continue;
    if (b == Running) b->SetCaption(End_Test);
    else b->Hide();
  }
  for (const char* Tab : {"Tab_Exec", "Tab_PLD"})
    if (auto* s = Find_As<gui::Tab_Sheet>(Tab)) s->Set_Tab_Visible(false);
}

// The counterpart of Hide_All_Tests. Putting the original captions back is what ends the test
// state, since In_Test reads the caption; the groups are hidden whichever test had shown them.
void TMain_Debug::Show_All_Tests() {
  for (const auto& t : RynC_Tests) {
    if (auto* b = Find_As<TNv_Button_V1>(t.Button)) {
      b->SetCaption(t.Caption);
      b->SetStatus(Btn_Off);
      b->Show();
    }
  }
  for (const char* g : RynC_Groups) Show_Named(*this, g, false);
  Show_Named(*this, "DBG_Test_Grp_USB_SX", false);
  for (const char* Tab : {"Tab_Exec", "Tab_PLD"})
    if (auto* s = Find_As<gui::Tab_Sheet>(Tab)) s->Set_Tab_Visible(true);
}

// ---- RynC page ----------------------------------------------------------------------------------

void TMain_Debug::Btn_RynC_Show_IQChange_State(gui::Control* Sender) {
  // Second press: the test ends, the measured quantity goes back to the Doppler frequency and the
  // loop restarts with it.
  if (In_Test(*this, "Btn_RynC_Show_IQ")) {
    Show_All_Tests();
    Q.Measured_Data = Meas_Doppler_Frequency;
    Change_Parameters();
    return;
  }
  Q.Assisted_Mode = false;
  Q.Prf_Periode_us = 5000;
  Q.Indice_First_Gate = 50;
  Q.Emission_Enable = 0;
  Q.Mode_Echo = 0;
  Q.Skip_Gate = 0;
  Q.Acqui_IQ_Nb_Gates = Q.Nb_Gates = 500;
  Q.Acqui_IQ_Nprf = Q.Nprf = 1;
  Q.Nb_Profiles_Max_In_Block = 1;
  // Clears bit 0 and keeps the other bits of Skip_Profiles.
  Q.Skip_Profiles &= ~1;
  Q.Measured_Data = Meas_IQ_Acquisition;
  Q.Tgc_Mode = 0;
  Q.Tgc_Start = Q.Tgc_End = 255;
  std::fill(Q.Tgc_Values.begin(), Q.Tgc_Values.end(), uint8_t{255});
  // Without an instrument the user gets the message and the test still goes on with its parameters
  // and controls; just the programming of the board is left out.
  if (Board_Present()) {
    Instrument_Link().Ini_Analog_RynC();
    // The mask keeps bits 0-2, 5-9 and 11, clears bits 3, 4 and everything from 12 up, and bit 10
    // is then set whatever it was. A register of 0x0FFF becomes 0x0FE7, and 0x0018 becomes 0x0400.
    Q.Execute_Reg = (Q.Execute_Reg & 0x0BE7) | 0x0400;
    Instrument_Link().Program_Exec_Reg();
  }
  Hide_All_Tests(Sender);
  // The IQ groups one below the other, 5 pixels apart.
  int Top = Sender->Top() + Sender->Height() + 5;
  for (const char* g : RynC_Groups) {
    // This group is left out of the column, so it neither moves nor takes up height; it is shown
    // separately after the loop.
    if (std::string(g) == "Grp_Canal_us") continue;
    if (gui::Control* c = Find(g)) {
      c->Set_Top(Top);
      c->Show();
      Top += c->Height() + 5;
    }
  }
  Show_Named(*this, "Grp_Canal_us", true);
  Set_IQ_Scale_2000(*this);
  Set_Value(*this, "Btn_Freq_kHz", Q.Freq_Emi);
  // Cell index to microseconds, with Freq_AD in kHz: index 50 at 5000 gives 50 * 1000 / 5000 = 10.
  // A Freq_AD of 0 shows 0 instead of dividing by it.
  Set_Value(*this, "Btn_Canal_us", Q.Freq_AD > 0 ? Q.Indice_First_Gate * 1000.0 / Q.Freq_AD : 0);
  Parameter::Compute_Para();
  Refresh();
  Install_GoMesure();
  Post(Cmd_Restart);
}

void TMain_Debug::Btn_RynC_Test_DDSChange_State(gui::Control* Sender) {
  if (In_Test(*this, "Btn_RynC_Test_DDS")) {
    Show_All_Tests();
    Post(Cmd_Stop_Loop);
    return;
  }
  if (!Board_Present()) {
    // The press has already switched the button on; as the test does not start, it is put back off
    // and its caption stays as it was.
    Handler_Words::Button_Off(Sender);
    return;
  }
  Hide_All_Tests(Sender);
  Show_Below(*this, "Grp_Freq_kHz", Sender, 5, Sender->Left());
  Set_Value(*this, "Btn_Freq_kHz", Q.Freq_Emi);
  // The board is reset and the DDS program booted only once the main loop
  // has stopped: the idle handler runs when no loop is running any more.
  Post(Cmd_Stop_Loop);
  gui::Application::Instance().Set_Idle_Handler([](bool& Done) {
    // The handler removes itself before it touches the board, so the reset and the boot are tried
    // once per press, even if one of them throws.
    gui::Application::Instance().Set_Idle_Handler({});
    Done = false;
    try {
      Instrument_Link().Reset_Proc_Board();
      Run_Fixed_DDS();
    } catch (...) {
      // A board that stops answering is reported; the window stays usable.
      gui::Application::Instance().Handle_Exception();
    }
  });
}

void TMain_Debug::Btn_RynC_Test_TGCChange_State(gui::Control* Sender) {
  if (In_Test(*this, "Btn_RynC_Test_TGC")) {
    Show_All_Tests();
    Post(Cmd_Stop_Loop);
    return;
  }
  Q.Measured_Data = Meas_Echo_Tgc;
  Q.Prf_Periode_us = 1000;
  Q.Indice_First_Gate = 1;
  Q.Emission_Enable = 0;
  Q.Mode_Echo = 0;
  Q.Assisted_Mode = false;
  Q.Skip_Gate = 5;
  Q.Nb_Gates = 200;
  Q.Nprf = 8;
  Q.Nstb = 16;
  Q.Tgc_Mode = 1;
  Q.Current_Channel = 1;
  // Gives each channel its own ramp, so that the channels can be told apart: channel 1 goes from
  // 25 to 230, channel 2 from 50 to 205, channel 10 from 250 to 5. Write_Para_Fct gets no values
  // as arguments, so the pair is set in Q before each call.
  for (int32_t i = 1; i <= Nb_Channels; ++i) {
    Q.Tgc_Start = 25 * i;
    Q.Tgc_End = 255 - 25 * i;
    Parameter::Write_Para_Fct(Channels_Para(), i);
  }
  // The loop leaves the last channel's pair in Q. The current channel is 1, so its values, 25 and
  // 255 - 25 = 230, are put back before the parameters are computed.
  Q.Tgc_Start = 25;
  Q.Tgc_End = 230;
  if (auto* r = Find_As<gui::Radio_Group>("Rg_Tgc_Values")) r->Set_Item_Index(3);
  Hide_All_Tests(Sender);
  Show_Below(*this, "Grp_Freq_kHz", Sender, 5, Sender->Left());
  if (gui::Control* f = Find("Grp_Freq_kHz")) {
    if (gui::Control* t = Find("Grp_Tgc_Parameters")) {
      t->Set_Left(Sender->Left());
      t->Set_Top(f->Top() + f->Height() + 5);
      t->Show();
    }
  }
  Set_Value(*this, "Btn_Freq_kHz", Q.Freq_Emi);
  Set_Value(*this, "Btn_Channel", Q.Current_Channel);
  Parameter::Compute_Para();
  Refresh();
  Install_GoMesure();
  Post(Cmd_Restart);
}

void TMain_Debug::Rg_IQ_ScaleClick(gui::Control* Sender) {
  // Indexed by the radio group's item, so the table must follow the order of the items.
  // Set_IQ_Scale_2000 and its item 3 rely on this order too.
  constexpr int32_t Scales[] = {50, 100, 500, 2000};
  const int i = Item(Sender);
  if (i < 0 || i > 3) return;
  Q.IQ_Scale = Scales[i];
  Change_Parameters();
}

void TMain_Debug::Rg_EmissionClick(gui::Control* Sender) {
  if (Item(Sender) < 0) return;
  Q.Emission_Enable = Item(Sender);
  Change_Parameters();
}

void TMain_Debug::Rg_Mode_EchoClick(gui::Control* Sender) {
  if (Item(Sender) < 0) return;
  Q.Mode_Echo = Item(Sender);
  Change_Parameters();
}

void TMain_Debug::Rg_Gain_IspacClick(gui::Control* Sender) {
  const int i = Item(Sender);
  // The New_IspPAC_Gain flag is raised just when the gain really changes, so choosing the same
  // item again does not announce a new gain. The restart is posted in either case.
  if (i >= 0 && i != Q.Gain_ispPAC) {
    Q.Gain_ispPAC = static_cast<uint8_t>(i);
    Q.New_IspPAC_Gain = true;
  }
  Change_Parameters();
}

void TMain_Debug::Rg_Cutting_FrequencyClick(gui::Control* Sender) {
  const int i = Item(Sender);
  // Same scheme as the gain: the flag marks a real change of the filter, and an item of -1 leaves
  // the current filter in place.
  if (i >= 0 && i != Q.No_Flt_ispPAC) {
    Q.No_Flt_ispPAC = i;
    Q.New_IspPAC_Filter = true;
  }
  Change_Parameters();
}

void TMain_Debug::Btn_Canal_usNewValue(gui::Control* Sender) {
  Q.Indice_First_Gate = Compute::Depth_mm_To_Indice_First_Gate(Real_Value(Sender));
  Change_Parameters();
}

void TMain_Debug::Btn_Reset_StatChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  // The count and the sums belong together and are cleared together; clearing one alone would
  // falsify the statistics. No parameter changes, so no restart is posted.
  Q.IQ_Nb_Mes = 0;
  std::fill(Q.IQ_Stat.begin(), Q.IQ_Stat.end(), 0);
}

void TMain_Debug::Btn_RynC_ValueNewValue(gui::Control* Sender) {
  // Equal start and end make the TGC flat. The clamp keeps the value within one byte.
  Q.Tgc_Start = Q.Tgc_End = std::clamp(Int_Value(Sender), 0, 255);
  Change_Parameters();
}

void TMain_Debug::Btn_Freq_kHzNewValue(gui::Control* Sender) {
  Q.Freq_Emi = Int_Value(Sender);
  // In the DDS and TGC tests the new frequency is sent to the DSP at once, provided an instrument
  // is connected. The restart is left to the Show IQ test; in the DDS test the main loop was
  // stopped on purpose and must not be started by a change of frequency.
  const bool Fixed_Frequency = In_Test(*this, "Btn_RynC_Test_DDS") || In_Test(*this, "Btn_RynC_Test_TGC");
  if (Fixed_Frequency && !Q.Simul) Run_Fixed_DDS();
  Parameter::Compute_Para();
  Refresh();
  if (In_Test(*this, "Btn_RynC_Show_IQ")) Post(Cmd_Restart);
}

void TMain_Debug::Rg_Tgc_ValuesClick(gui::Control* Sender) {
  // The common value is read even when the chosen item does not use it; if the button is missing
  // it counts as 0.
  const int32_t v = std::clamp(Int_Value(Find("Btn_Tgc_All_Value")), 0, 255);
  // Items 0 to 2 give a flat TGC at 0, at the entered value or at 255, and item 3 the ramp from 0
  // to 255. With no item chosen the function returns before anything is written to the channel's
  // vector.
  switch (Item(Sender)) {
    case 0: Q.Tgc_Start = 0, Q.Tgc_End = 0; break;
    case 1: Q.Tgc_Start = v, Q.Tgc_End = v; break;
    case 2: Q.Tgc_Start = 255, Q.Tgc_End = 255; break;
    case 3: Q.Tgc_Start = 0, Q.Tgc_End = 255; break;
    default: return;
  }
  // Into the vector of the channel "Channel" loaded.
  Parameter::Write_Para_Fct(Channels_Para(), Q.Current_Channel);
  Change_Parameters();
}

void TMain_Debug::Btn_FreezeChange_State(gui::Control* Sender) {
  // The caption and the status follow the new state of the flag, not the button's own state. The
  // TGC choice is hidden while the freeze lasts.
  Q.Force_Freeze_Tgc = !Q.Force_Freeze_Tgc;
  if (auto* b = dynamic_cast<TNv_Button_V1*>(Sender)) {
    b->SetCaption(Q.Force_Freeze_Tgc ? "Stop freeze" : "Freeze");
    b->SetStatus(Q.Force_Freeze_Tgc ? Btn_On : Btn_Off);
  }
  Show_Named(*this, "Rg_Tgc_Values", !Q.Force_Freeze_Tgc);
  Change_Parameters();
}

void TMain_Debug::Btn_ChannelNewValue(gui::Control* Sender) {
  const int32_t Ch = Int_Value(Sender);
  if (Ch < 1 || Ch > Nb_Channels) return;
  Q.Current_Channel = Ch;
  // Loads the channel's own parameters into Q, so it has to come before the choice below, which is
  // worked out from Tgc_Mode and Tgc_End.
  Parameter::Read_Para_Fct(Channels_Para(), Ch);
  int Choice = 3;
  // Rebuilds the radio choice from the loaded values: mode 1 is item 3, the ramp. In other modes
  // the end value decides: 0 gives item 0, 255 gives item 2, and for example 128 gives item 1, the
  // entered value.
  if (Q.Tgc_Mode != 1) Choice = Q.Tgc_End == 0 ? 0 : Q.Tgc_End == 255 ? 2 : 1;
  if (auto* r = Find_As<gui::Radio_Group>("Rg_Tgc_Values")) r->Set_Item_Index(Choice);
  Change_Parameters();
}

void TMain_Debug::Btn_Tgc_All_ValueNewValue(gui::Control* Sender) {
  const auto* r = Find_As<gui::Radio_Group>("Rg_Tgc_Values");
  // The value takes effect while item 1 is selected. With another item it just stays in the
  // button, where Rg_Tgc_ValuesClick reads it when item 1 is chosen later.
  if (r != nullptr && r->Item_Index() == 1) Q.Tgc_Start = Q.Tgc_End = std::clamp(Int_Value(Sender), 0, 255);
  Change_Parameters();
}

// ---- RynE tests ---------------------------------------------------------------------------------

namespace {

// Start and stop of the three RynE tests, Test being the row in RynE_Tests. The caption of the
// row's button tells which of the two is meant. A start saves the parameters, sets up the IQ
// acquisition and hides the other tests; a stop undoes this, apart from the alignment words.
void RynE_Test(TMain_Debug& W, gui::Control* Sender, int Test) {
  Q.Cnt_DBG = 0;
  const TRynE_Test& T = RynE_Tests[Test];
  auto* Btn = W.Find_As<TNv_Button_V1>(T.Button);
  if (Btn != nullptr && Btn->Caption() == End_Test) {
    Btn->SetCaption(T.Caption);
    Btn->SetStatus(Btn_Off);
    Show_Named(W, T.Group, false);
    for (const auto& o : RynE_Tests) Show_Named(W, o.Button, true);
    Show_Named(W, "Grp_RynE_IQ", true);
    Show_Named(W, "Grp_RynE_Tgc", true);
    // The alignment words set during the test stay.
    const int32_t Mod_Fct1 = Q.RynE_Mod_Fct1, Tgc_Values = Q.RynE_Tgc_values, DA_Values = Q.RynE_DA_values;
    // The restore would overwrite the three words, so they are copied before it and written back
    // after it; this order is what preserves an alignment found during the test.
    TMain_Debug::Restore_Para_Before_Test_Mode();
    Q.RynE_Mod_Fct1 = Mod_Fct1;
    Q.RynE_Tgc_values = Tgc_Values;
    Q.RynE_DA_values = DA_Values;
    Q.Measured_Data = Meas_Doppler_Frequency;
    Change_Parameters();
    return;
  }
  // Has to come before the first parameter is changed, because the stop branch restores what is
  // saved here.
  TMain_Debug::Save_Para_Before_Test_Mode();
  Q.Assisted_Mode = false;
  Q.Emission_Enable = 0;
  Q.Skip_Gate = 0;
  Q.Skip_Profiles &= ~1;
  Q.Measured_Data = Meas_IQ_Acquisition;
  Q.Tgc_Mode = 0;
  // Keeps the gate count usable as a factor and as an acquisition length in the cases below, which
  // copy it to Acqui_IQ_Nb_Gates.
  Q.Nb_Gates = std::max(Q.Nb_Gates, 1);
  switch (Test) {
    case 0:
      Q.Indice_First_Gate = Compute::Depth_mm_To_Indice_First_Gate(20);
      Q.Mode_Echo = 0;
      Q.Acqui_IQ_Nb_Gates = Q.Nb_Gates;
      // The emission count is limited by the product with the gates: at 500 gates at most 15000 /
      // 500 = 30 remain, and a lower Nprf is kept.
      Q.Nprf = Debug_Rules::IQ_Test_Nprf(Q.Nb_Gates, Q.Nprf);
      Q.Acqui_IQ_Nprf = Q.Nprf;
      // Clears bits 27-29, 6 and 7, then sets bits 5 and 3. Bits 27-29 and 3 are also those of
      // check boxes in Channel_Bit_Of, so the refresh shows these boxes changed when the test
      // starts.
      Q.RynE_Mod_Fct1 &= ~((7 << 27) | (1 << 6) | (1 << 7));
      Q.RynE_Mod_Fct1 |= (1 << 5) | (1 << 3);
      break;
    case 1:
      Q.Prf_Periode_us = 500;
      Q.Indice_First_Gate = Q.Indice_First_Gate_Min;
      Q.Nb_Gates = 500;
      Q.Acqui_IQ_Nb_Gates = 500;
      // Here Nprf is taken from the IQ acquisition's count, the reverse of the other two tests,
      // which copy Nprf to it.
      Q.Nprf = std::max(Q.Acqui_IQ_Nprf, 1);
      Q.Tgc_Start = Q.Tgc_End = 0;
      break;
    default:
      Q.Prf_Periode_us = 500;
      // The cell 20 microseconds after the start, with Freq_AD in kHz: at 5000 it is 5000 * 20 /
      // 1000 = 100.
      Q.Indice_First_Gate = os::Round<int32_t>(Q.Freq_AD * 20 / 1000);
      Q.Mode_Echo = 0;
      Q.Acqui_IQ_Nb_Gates = Q.Nb_Gates;
      Q.Acqui_IQ_Nprf = Q.Nprf;
      Q.Tgc_Start = Q.Tgc_End = 255;
      break;
  }
  if (Btn != nullptr) Btn->SetCaption(End_Test);
  Show_Below(W, T.Group, Sender, 10, 5);
  for (const auto& o : RynE_Tests)
    if (std::string(o.Button) != T.Button) Show_Named(W, o.Button, false);
  if (Test == 1) {
    // The D/A test alone hides these two groups; the stop branch shows them after any test, which
    // changes nothing for the others.
    Show_Named(W, "Grp_RynE_IQ", false);
    Show_Named(W, "Grp_RynE_Tgc", false);
  }
  Set_IQ_Scale_2000(W);
  Change_Parameters();
}

}  // namespace

void TMain_Debug::Btn_RynE_Show_IQChange_State(gui::Control* Sender) { RynE_Test(*this, Sender, 0); }
void TMain_Debug::Btn_RynE_Test_DAChange_State(gui::Control* Sender) { RynE_Test(*this, Sender, 1); }
void TMain_Debug::Btn_RynE_Calage_SyncChange_State(gui::Control* Sender) { RynE_Test(*this, Sender, 2); }

// ---- RynE words ---------------------------------------------------------------------------------

void TMain_Debug::Chk_RynE_Channel_BitClick(gui::Control* Sender) {
  const int Bit = Channel_Bit_Of(Base_Name(Sender));
  if (Bit < 0) return;
  // The bit is flipped in each of the four channels, not set from the box, so channels that differ
  // in it before still differ afterwards. The current channel's word is then copied to
  // Q.RynE_Mod_Fct1, which the other handlers edit, so that the two agree.
  for (int32_t Ch = 1; Ch <= 4; ++Ch) Q.Channels_Para_Fct[(Ch - 1) * Para_Slots + Slot_Mod_Fct1] ^= (1 << Bit);
  if (Q.Current_Channel >= 1 && Q.Current_Channel <= Nb_Channels)
    Q.RynE_Mod_Fct1 = Q.Channels_Para_Fct[(Q.Current_Channel - 1) * Para_Slots + Slot_Mod_Fct1];
  Change_Parameters();
}

void TMain_Debug::Chk_RynE_BitClick(gui::Control* Sender) {
  const std::string N = Base_Name(Sender);
  // These two bits belong to the working word alone; unlike the bits of Channel_Bit_Of they are
  // not written to the channels' slots here.
  const int Bit = N == "Chk_Auto_Clear_Stat" ? 4 : N == "Chk_Gate_Avr" ? 8 : -1;
  if (Bit < 0) return;
  Q.RynE_Mod_Fct1 ^= (1 << Bit);
  Change_Parameters();
}

void TMain_Debug::Chk_EMI_OnClick(gui::Control* /*Sender*/) {
  // Flips bit 0 whatever the box shows; the mirror then sets the box from the resulting emission
  // choice.
  Q.Emission_Enable ^= 1;
  Change_Parameters();
}

void TMain_Debug::Btn_Calage_TGCNewValue(gui::Control* Sender) {
  // A five-bit field, values 0 to 31: 3 goes in as 3 << 10 = 0x0C00, and the neighbouring fields
  // keep their bits.
  Q.RynE_Mod_Fct1 = Debug_Rules::With_Field(Q.RynE_Mod_Fct1, 10, 14, Int_Value(Sender));
  Change_Parameters();
}

void TMain_Debug::Btn_Nop_CalageNewValue(gui::Control* Sender) {
  Q.RynE_Mod_Fct1 = Debug_Rules::With_Field(Q.RynE_Mod_Fct1, 15, 19, Int_Value(Sender));
  Change_Parameters();
}

void TMain_Debug::Btn_Calage_DANewValue(gui::Control* Sender) {
  // Not a plain With_Field: a large D/A alignment also moves the TGC alignment in bits 10-14 of
  // the same word, so both buttons can change after the refresh.
  Q.RynE_Mod_Fct1 = Debug_Rules::With_Calage_DA(Q.RynE_Mod_Fct1, Int_Value(Sender));
  Change_Parameters();
}

void TMain_Debug::Btn_Stab_DANewValue(gui::Control* Sender) {
  Q.RynE_DA_values = Debug_Rules::With_Field(Q.RynE_DA_values, 24, 28, Int_Value(Sender));
  Change_Parameters();
}

void TMain_Debug::Btn_Q_StatNewValue(gui::Control* Sender) {
  Q.RynE_DA_values = Debug_Rules::With_Field(Q.RynE_DA_values, 0, 11, Int_Value(Sender));
  Change_Parameters();
}

void TMain_Debug::Btn_I_StatNewValue(gui::Control* Sender) {
  Q.RynE_DA_values = Debug_Rules::With_Field(Q.RynE_DA_values, 12, 23, Int_Value(Sender));
  Change_Parameters();
}

namespace {
// The size of the factor without its sign. INT32_MIN has no positive counterpart in 32 bits and
// std::abs would overflow on it, so it counts as INT32_MAX.
int32_t Size_Of_Factor() {
  return Q.RynE_Calib_Factor == INT32_MIN ? INT32_MAX : std::abs(Q.RynE_Calib_Factor);
}
}  // namespace

void TMain_Debug::Chk_Apply_IQ_CalibreClick(gui::Control* Sender) {
  // A negative factor is kept but not applied.
  Q.RynE_Calib_Factor = Checked(Sender) ? Size_Of_Factor() : -Size_Of_Factor();
  Change_Parameters();
}

void TMain_Debug::Btn_IQ_CalibreNewValue(gui::Control* Sender) {
  // The value is the factor's size; whether it applies stays as it was.
  const int32_t v = std::max(Int_Value(Sender), 0);
  // With a stored factor of -120, entering 80 gives -80, still not applied; with 120 it gives 80.
  // A negative entry has already been raised to 0, so the typed sign cannot switch the correction.
  Q.RynE_Calib_Factor = Q.RynE_Calib_Factor < 0 ? -v : v;
  Change_Parameters();
}

void TMain_Debug::Chk_Test_DA_LinearityClick(gui::Control* Sender) {
  if (Checked(Sender)) {
    // Switching on sets bits 30, 5 and 0 and clears bit 6. Switching off takes back bit 30 alone;
    // the other three bits keep the state the test gave them.
    Q.RynE_Mod_Fct1 |= (1 << 30) | (1 << 5) | 1;
    Q.RynE_Mod_Fct1 &= ~(1 << 6);
  } else {
    Q.RynE_Mod_Fct1 &= ~(1 << 30);
  }
  Change_Parameters();
}

void TMain_Debug::Rg_Emitting_FreqClick(gui::Control* Sender) {
  // 10 MHz keeps the divider 12 the instruments were set with.
  constexpr int32_t Dividers[] = {400, 200, 100, 50, 32, 24, 12};
  const int i = Item(Sender);
  if (i < 0 || i > 6) return;
  Q.Div_Freq_Demod = Dividers[i];
  // From the RynE model on the frequency in kHz follows from the divider: 50 gives 200000 / 50 =
  // 4000 and 32 gives 6250. For earlier models Freq_Emi is left as it is.
  if (Q.Ryn_Model >= Model_RynE) Q.Freq_Emi = os::Round<int32_t>(200000.0 / Q.Div_Freq_Demod);
  Change_Parameters();
}

void TMain_Debug::Btn_Emi_kHzNewValue(gui::Control* Sender) {
  Parameter::Compute_Freq_Emi(Int_Value(Sender));
  Change_Parameters();
}

void TMain_Debug::Btn_Skip_GateNewValue(gui::Control* Sender) {
  Q.Skip_Gate = std::max(Int_Value(Sender), 0);
  Change_Parameters();
}

void TMain_Debug::Btn_SeuilNewValue(gui::Control* Sender) {
  // The threshold never goes below 1, whatever is entered.
  Q.Sig_Min = std::max(Int_Value(Sender), 1);
  Change_Parameters();
}

void TMain_Debug::Btn_Nb_GatesNewValue(gui::Control* Sender) {
  Q.Nb_Gates = std::max(Int_Value(Sender), 1);
  Change_Parameters();
}

void TMain_Debug::Btn_Acqui_IQ_Nb_GatesNewValue(gui::Control* Sender) {
  // The measurement and the IQ acquisition get the same gate count, whereas Btn_Nb_Gates changes
  // the measurement's alone.
  Q.Nb_Gates = Q.Acqui_IQ_Nb_Gates = std::max(Int_Value(Sender), 1);
  Change_Parameters();
}

void TMain_Debug::Btn_NprfNewValue(gui::Control* Sender) {
  Q.Acqui_IQ_Nprf = Q.Nprf = std::max(Int_Value(Sender), 1);
  Change_Parameters();
}

void TMain_Debug::Btn_First_Gate_usNewValue(gui::Control* Sender) {
  // Adds the analog delay, converted from ns, and the coupling time to the entered microseconds,
  // then converts to cells with Freq_AD in kHz. With 500 ns, 10 and 1.5 at 5000 this is 12 * 5000
  // * 0.001 = 60.
  Q.Indice_First_Gate =
      os::Round<int32_t>((Q.Retard_analog_ns * 0.001 + Real_Value(Sender) + Q.Coupling_Time_us) * Q.Freq_AD * 0.001);
  Change_Parameters();
}

void TMain_Debug::Btn_RynE_ChannelChange_State(gui::Control* Sender) {
  const std::string N = Sender != nullptr ? Sender->Name() : std::string();
  // The channel is the last character of the button's name, "Btn_RynE_Channel_3" giving 3. A name
  // ending in anything but 1 to 4 is ignored, so the buttons must keep their digit at the end.
  const int32_t Ch = N.empty() ? 0 : N.back() - '0';
  if (Ch < 1 || Ch > 4) return;
  Q.Current_Channel = Ch;
  Change_Parameters();
}

void TMain_Debug::Btn_Frequency_ScaleChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  // From any quantity other than the velocity, an IQ acquisition included, the first press goes to
  // the velocity.
  Q.Measured_Data = Q.Measured_Data == Meas_Velocity ? Meas_Doppler_Frequency : Meas_Velocity;
  Change_Parameters();
}

void TMain_Debug::Btn_RynE_ResetChange_State(gui::Control* Sender) { Handler_Words::Post_Command(Sender, Cmd_Restart); }

void TMain_Debug::Btn_Inspect_MemProChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  if (Main_Scr != nullptr) Main_Scr->Inspect_Mem_Pro();
}

void TMain_Debug::Btn_Show_DSP_VerifChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  if (Main_Scr != nullptr) Main_Scr->Show_ADSP21488_Verif_Data();
  Post(Cmd_Restart);
}

void TMain_Debug::Rg_Tgc_ModeClick(gui::Control* Sender) {
  // The third item is mode 3, the table mode, not mode 2: it is the mode Apply_Custom_Range and
  // Btn_Tgc_StartNewValue test for before they write the channel's table.
  constexpr int32_t Modes[] = {0, 1, 3};
  const int i = Item(Sender);
  if (i < 0 || i > 2) return;
  Q.Tgc_Mode = Modes[i];
  Change_Parameters();
}

void TMain_Debug::Btn_Tgc_StartNewValue(gui::Control* Sender) {
  // Keeps the low byte instead of clamping: 256 becomes 0 and -1 becomes 255. The same byte goes
  // into bits 0-7 of the TGC word, next to the end value in bits 8-15.
  Q.Tgc_Start = Int_Value(Sender) & 0xFF;
  Q.RynE_Tgc_values = Debug_Rules::With_Field(Q.RynE_Tgc_values, 0, 7, Q.Tgc_Start);
  // In table mode a new start value fills the whole table, the custom range included; the range
  // comes back with the next change of the end value or of one of its gates.
  if (Q.Tgc_Mode == 3) {
    auto Tgc = Channel_Tgc(Q.Current_Channel);
    std::fill(Tgc.begin(), Tgc.end(), static_cast<uint8_t>(Q.Tgc_Start));
  }
  Change_Parameters();
}

void TMain_Debug::Btn_Tgc_EndNewValue(gui::Control* Sender) {
  Q.Tgc_End = Int_Value(Sender) & 0xFF;
  Q.RynE_Tgc_values = Debug_Rules::With_Field(Q.RynE_Tgc_values, 8, 15, Q.Tgc_End);
  Apply_Custom_Range();
  Change_Parameters();
}

void TMain_Debug::Btn_From_GateNewValue(gui::Control* Sender) {
  Q.Tgc_Custom_Gate_From = Int_Value(Sender);
  // Both forms are kept: the gate is what the button shows, the cell is what the fill uses. The
  // cell must be computed before Apply_Custom_Range reads it.
  Q.Tgc_Custom_Cell_From = Uti::Tgc_Gate_To_Tgc_Cell(Q.Tgc_Custom_Gate_From);
  Apply_Custom_Range();
  Change_Parameters();
}

void TMain_Debug::Btn_To_GateNewValue(gui::Control* Sender) {
  // The range cannot be set to end beyond the last measured gate: with 200 gates an entry of 300
  // becomes 200.
  Q.Tgc_Custom_Gate_To = std::min(Int_Value(Sender), Q.Nb_Gates);
  Q.Tgc_Custom_Cell_To = Uti::Tgc_Gate_To_Tgc_Cell(Q.Tgc_Custom_Gate_To);
  Apply_Custom_Range();
  Change_Parameters();
}

void TMain_Debug::Custom_TgcChange(gui::Control* Sender) {
  // The copy that was used decides; the other copy follows it.
  const bool Exec_Copy = Sender != nullptr && Sender->Name() != Base_Name(Sender);
  // If "Chk_Custom_On_Off_X" was used, Own is "_X" and Other is empty, so the values are read from
  // the Exec page and written to the other page. Reading the wrong copy would undo the user's
  // change.
  const std::string Own = Exec_Copy ? "_X" : "", Other = Exec_Copy ? "" : "_X";
  auto* On = Find_As<gui::Check_Box>("Chk_Custom_On_Off" + Own);
  auto* Size = Find_As<TNv_Value_Button_V1>("Btn_Custom_Size" + Own);
  const bool Is_On = On != nullptr && On->Checked();
  const int32_t S = std::max(Size != nullptr ? Size->IntValue() : 1, 1);
  if (auto* c = Find_As<gui::Check_Box>("Chk_Custom_On_Off" + Other)) c->Set_Checked(Is_On);
  Set_Value(*this, "Btn_Custom_Size" + Other, S);
  auto Tgc = Channel_Tgc(Q.Current_Channel);
  // Switching on also selects the table mode, without which the pattern would not be the TGC in
  // use. Switching off levels the table to Tgc_Start but leaves the mode as it is.
  if (Is_On) {
    Q.Tgc_Mode = 3;
    Debug_Rules::Fill_On_Off(Tgc, S);
  } else {
    std::fill(Tgc.begin(), Tgc.end(), static_cast<uint8_t>(Q.Tgc_Start));
  }
  Change_Parameters();
}

void TMain_Debug::Chk_Show_Auto_TgcClick(gui::Control* Sender) {
  // A display setting: the controls are refreshed, but nothing is recomputed and no restart is
  // posted.
  Q.Show_Auto_TGC_Setup = Checked(Sender);
  Refresh();
}

void TMain_Debug::Btn_Next_AutoChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  Q.Continue_Pgm = true;
}

// ---- Mirror of the control refresh --------------------------------------------------------------

void TMain_Debug::Show_Mirror() {
  // Writes the refresh's values into the window's controls, under the plain name and the "_X" name
  // alike. Controls that do not exist are skipped, so it works for any set of pages. With no
  // registered window it does nothing.
  TMain_Debug* W = g_mirror_target;
  if (W == nullptr) return;
  const TMain_Debug_Mirror& M = Main_Debug_Mirror();
  auto Value = [W](const std::string& N, double v) {
    for (const char* s : {"", "_X"}) Set_Value(*W, N + s, v);
  };
  auto Check = [W](const std::string& N, bool v) {
    for (const char* s : {"", "_X"})
      if (auto* c = W->Find_As<gui::Check_Box>(N + s)) c->Set_Checked(v);
  };
  auto Choice = [W](const std::string& N, int i) {
    if (auto* r = W->Find_As<gui::Radio_Group>(N)) r->Set_Item_Index(i);
  };
  for (const char* N : {"Btn_Emi_kHz", "Btn_Exec_Freq_KHz"})
    if (auto* e = W->Find_As<TNv_Value_Button_V1>(N)) {
      // The step comes with the value because it is part of the mirror's data. These two buttons
      // show the same frequency under unrelated names, so the suffix scheme of Value does not
      // reach them.
      e->SetIncrement(M.Freq_Emi_Step);
      e->SetBtn_Value(M.Freq_Emi);
    }
  Value("Btn_Skip_Gate", M.Skip_Gate);
  Value("Btn_Seuil", M.Sig_Min);
  Value("Btn_Nb_Gates", M.Nb_Gates);
  for (const char* s : {"", "_X"})
    if (auto* l = W->Find_As<gui::Label>(std::string("Lbl_Nb_Pro_DMA") + s)) l->Set_Caption(M.Nb_Pro_DMA_Caption);
  Value("Btn_First_Gate_us", M.First_Gate_us);
  Value("Btn_Calage_TGC", M.Calage_Tgc);
  Value("Btn_Nop_Calage", M.Nop_Calage_AD9238);
  Value("Btn_Calage_DA", M.Calage_DA);
  Check("Chk_Cal_Active", M.Cal_Active);
  Check("Chk_DA_Cst_Mode", M.DA_Cst_Mode);
  Check("Chk_Auto_Clear_Stat", M.Auto_Clear_Stat);
  Check("Chk_Gate_Avr", M.Gate_Avr);
  Check("Chk_View_Module_Stat", M.View_Module_Stat);
  Check("Chk_Mean_IQ_Profil", M.Mean_IQ_Profil);
  Check("Chk_Show_Last_PRF", M.Show_Last_PRF);
  Check("Chk_Replace_I_By_DA_Q", M.Replace_I_By_DA_Q);
  Check("Chk_Test_DA_Linearity", M.Test_DA_Linearity);
  for (const char* s : {"", "_X"}) Choice(std::string("Rg_Tgc_Mode") + s, M.Tgc_Mode_Choice);
  Value("Btn_Tgc_Start", M.Tgc_Start_Byte);
  Value("Btn_Tgc_End", M.Tgc_End_Byte);
  Value("Btn_From_Gate", M.Tgc_Custom_Gate_From);
  Value("Btn_To_Gate", M.Tgc_Custom_Gate_To);
  Choice("Rg_Emission", M.Emission_Choice);
  // The check box and the Rg_Emission group show the same setting; the box is ticked for choice 1
  // alone.
  Check("Chk_EMI_On", M.Emission_Choice == 1);
  Choice("Rg_Mode_Echo", M.Mode_Echo_Choice);
  Choice("Rg_IQ_Scale", M.IQ_Scale_Choice);
  Choice("Rg_IQ_Scale_E", M.IQ_Scale_Choice);
  Choice("Rg_Cutting_Frequency", M.Flt_ispPAC_Choice);
  Choice("Rg_Gain_Ispac", M.Gain_ispPAC_Choice);
  Value("Btn_Q_Stat", M.Q_Stat);
  Value("Btn_I_Stat", M.I_Stat);
  Value("Btn_Stab_DA", M.Stab_DA);
  Value("Btn_IQ_Calibre", M.IQ_Calibre);
  Check("Chk_Apply_IQ_Calibre", M.Apply_IQ_Calibre);
  // The mirror's array counts channels from 0, the button names from 1: entry 2 lights
  // "Btn_RynE_Channel_3".
  for (int k = 0; k < 4; ++k)
    if (auto* b = W->Find_As<TNv_Button_V1>("Btn_RynE_Channel_" + std::to_string(k + 1)))
      b->SetStatus(M.Channel_On[static_cast<size_t>(k)] ? Btn_On : Btn_Off);
  Choice("Rg_Emitting_Freq", M.Freq_Choice);
  // The Exec page's RynC/RynD panel.
  Choice("Rg_Exec_Show", M.Measure_Mode_Choice);
  Choice("Rg_Exec_Gain_Ispac", M.Gain_ispPAC_Choice);
}
