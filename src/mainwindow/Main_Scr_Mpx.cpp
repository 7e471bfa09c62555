// The Multiplexer menu's handlers: channels chosen, copied, run and stopped.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Tour_Services.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

// Ties the handler names to the methods. A handler receives only its sender, so each channel has
// its own small method that supplies the channel number to Select_Channel or Toggle_Use; a further
// channel would need both a method and a line here.
void TMain_Scr::Register_Mpx_Handlers() {
  Register_Handler("Btn_Select_CH1Change_State", &TMain_Scr::Btn_Select_CH1Change_State);
  Register_Handler("Btn_Select_CH2Change_State", &TMain_Scr::Btn_Select_CH2Change_State);
  Register_Handler("Btn_Select_CH3Change_State", &TMain_Scr::Btn_Select_CH3Change_State);
  Register_Handler("Btn_Select_CH4Change_State", &TMain_Scr::Btn_Select_CH4Change_State);
  Register_Handler("Btn_Select_CH5Change_State", &TMain_Scr::Btn_Select_CH5Change_State);
  Register_Handler("Btn_Select_CH6Change_State", &TMain_Scr::Btn_Select_CH6Change_State);
  Register_Handler("Btn_Select_CH7Change_State", &TMain_Scr::Btn_Select_CH7Change_State);
  Register_Handler("Btn_Select_CH8Change_State", &TMain_Scr::Btn_Select_CH8Change_State);
  Register_Handler("Btn_Select_CH9Change_State", &TMain_Scr::Btn_Select_CH9Change_State);
  Register_Handler("Btn_Select_CH10Change_State", &TMain_Scr::Btn_Select_CH10Change_State);
  Register_Handler("Btn_Mpx_OffChange_State", &TMain_Scr::Btn_Mpx_OffChange_State);
  Register_Handler("Btn_Mpx_RunChange_State", &TMain_Scr::Btn_Mpx_RunChange_State);
  Register_Handler("Btn_Mpx_Channel_Use1Change_State", &TMain_Scr::Btn_Mpx_Channel_Use1Change_State);
  Register_Handler("Btn_Mpx_Channel_Use2Change_State", &TMain_Scr::Btn_Mpx_Channel_Use2Change_State);
  Register_Handler("Btn_Mpx_Channel_Use3Change_State", &TMain_Scr::Btn_Mpx_Channel_Use3Change_State);
  Register_Handler("Btn_Mpx_Channel_Use4Change_State", &TMain_Scr::Btn_Mpx_Channel_Use4Change_State);
  Register_Handler("Btn_Mpx_Channel_Use5Change_State", &TMain_Scr::Btn_Mpx_Channel_Use5Change_State);
  Register_Handler("Btn_Mpx_Channel_Use6Change_State", &TMain_Scr::Btn_Mpx_Channel_Use6Change_State);
  Register_Handler("Btn_Mpx_Channel_Use7Change_State", &TMain_Scr::Btn_Mpx_Channel_Use7Change_State);
  Register_Handler("Btn_Mpx_Channel_Use8Change_State", &TMain_Scr::Btn_Mpx_Channel_Use8Change_State);
  Register_Handler("Btn_Mpx_Channel_Use9Change_State", &TMain_Scr::Btn_Mpx_Channel_Use9Change_State);
  Register_Handler("Btn_Mpx_Channel_Use10Change_State", &TMain_Scr::Btn_Mpx_Channel_Use10Change_State);
  Register_Handler("Combo_Mpx_First_ChannelChange", &TMain_Scr::Combo_Mpx_First_ChannelChange);
  Register_Handler("Btn_Mpx_Nb_ProfilesNewValue", &TMain_Scr::Btn_Mpx_Nb_ProfilesNewValue);
  Register_Handler("Btn_Mpx_Nb_SecondsNewValue", &TMain_Scr::Btn_Mpx_Nb_SecondsNewValue);
  Register_Handler("Btn_Mpx_Nb_SequencesNewValue", &TMain_Scr::Btn_Mpx_Nb_SequencesNewValue);
  Register_Handler("Btn_Mpx_Roll_OverChange_State", &TMain_Scr::Btn_Mpx_Roll_OverChange_State);
  Register_Handler("Btn_Mpx_DisplayChange_State", &TMain_Scr::Btn_Mpx_DisplayChange_State);
  Register_Handler("Btn_Mpx_SimultaneousChange_State", &TMain_Scr::Btn_Mpx_SimultaneousChange_State);
  Register_Handler("Btn_Mpx_SamePara_CurrentChange_State", &TMain_Scr::Btn_Mpx_SamePara_CurrentChange_State);
  Register_Handler("Btn_Mpx_SamePara_AllChange_State", &TMain_Scr::Btn_Mpx_SamePara_AllChange_State);
}

namespace {

using namespace Bit_Words;

// Profiles acquired on one channel before the switch, and repetitions of
// the sequence: the range of their buttons.
constexpr int64_t Mpx_Count_Min = 1;
// Small enough for int32_t, which makes the narrowing cast in Count_Of lossless.
constexpr int64_t Mpx_Count_Max = 1000000;

// Rounds in 64 bits and clamps before narrowing, so 3e9 becomes 1000000 instead of overflowing an
// int32_t. Zero and negative values become 1.
int32_t Count_Of(double Value) {
  return static_cast<int32_t>(std::clamp(os::Round<int64_t>(Value), Mpx_Count_Min, Mpx_Count_Max));
}

// The refused run draws the eye back to the Channels button in 100 ms.
constexpr int32_t Glide_ms = 100;

// A view of the parameter vectors of all channels laid end to end, not a copy: what Write_Para_Fct
// stores through it lands in Q directly.
std::span<int32_t> Vectors() { return {Q.Channels_Para_Fct.data(), Q.Channels_Para_Fct.size()}; }

// Channels count from 1, so 0 is free to mean "none".
bool Valid_Channel(int32_t n) { return n >= 1 && n <= Nb_Channels; }

bool RynE() { return Q.Ryn_Model >= Model_RynE; }

// A sender of another type reads as 0.0, which Count_Of then raises to 1.
double Value_Of(gui::Control* Sender) {
  const auto* v = dynamic_cast<const TNv_Value_Button_V1*>(Sender);
  return v != nullptr ? v->Value() : 0.0;
}

// Finds a control of the main window by name and type. Null comes back while there is no main
// window, so callers test the result.
template <class T>
T* Named(const std::string& Name) {
  return Main_Scr != nullptr ? Main_Scr->Find_As<T>(Name) : nullptr;
}

// The parameter globals hold one channel at a time. They are stored into the old channel's vector
// first, because reading channel n overwrites them and edits not yet stored would be lost.
// Q.Current_Channel changes only after that store, since it names the vector to write. The restart
// comes last, when the globals already hold the new channel's values.
void Select_Channel(int32_t n) {
  Parameter::Write_Para_Fct(Vectors(), Q.Current_Channel);
  Affi_Ryn::Update_Display_Active_Channel(n);
  Q.Current_Channel = n;
  Parameter::Read_Para_Fct(Vectors(), n);
  Handler_Words::Post(Cmd_Restart);
}

void Toggle_Use(int32_t n) {
  // The current channel's edits are stored first: Select_Mpx_Channel loads
  // the channel it makes current over them.
  Parameter::Write_Para_Fct(Vectors(), Q.Current_Channel);
  // The sign carries the direction: with channel 3 in use -3 is passed, otherwise 3.
  Uti::Select_Mpx_Channel(Mpx_Channel_Used(Q.Mpx_Mode, n) ? -n : n);
  Handler_Words::Post(Cmd_Restart);
}

// Channel Source's parameters and TGC into channel Target's vector and TGC
// row; the globals end holding Source's parameters.
void Copy_Channel(int32_t Source, int32_t Target) {
  // A channel copied onto itself skips the memcpy, whose source and destination must not overlap.
  // The rows lie one after the other, so channel 3 starts at 2 * Nb_Tgc_Bytes_By_Channel. The
  // parameters have no such direct copy: they pass through the globals, which is why those end up
  // changed.
  if (Source != Target)
    std::memcpy(Q.Channels_Tgc.data() + (Target - 1) * Parameter::Nb_Tgc_Bytes_By_Channel,
                Q.Channels_Tgc.data() + (Source - 1) * Parameter::Nb_Tgc_Bytes_By_Channel,
                Parameter::Nb_Tgc_Bytes_By_Channel);
  Parameter::Read_Para_Fct(Vectors(), Source);
  Parameter::Write_Para_Fct(Vectors(), Target);
}

// The source channel of the copies; 0 when the list chooses none.
int32_t Copy_Source() {
  const auto* c = Named<gui::Combo_Box>("Combo_Mpx_Ch_Copy_Para");
  // The list counts from 0 and channels from 1: item 0 is channel 1, and no selection, -1, becomes
  // 0.
  const int32_t s = c != nullptr ? c->Item_Index() + 1 : 0;
  return Valid_Channel(s) ? s : 0;
}

bool Copy_Confirmed() {
  // Only the answer 1 lets the copy go ahead; with any other result the callers leave the
  // parameters as they are.
  return Info::Show_Info("Warning", "All parameters will be replaced", "Are you sure ?", "No", "Yes",
                         Info::TOn_Escape::Cancel) == 1;
}

// The centre of the Channels button of the menu bar, on the screen.
void Glide_To_Channels_Button() {
  const auto* Button = Named<gui::Control>("Btn_Menu_Mpx");
  const auto* Menu = Named<gui::Control>("Pnl_Menu");
  if (Button == nullptr || Menu == nullptr) return;
  // X comes from the button and Y from the menu bar, each converted to screen coordinates by its
  // own control. If either control is missing the pointer stays where it is.
  const int32_t X = Button->Client_To_Screen({Button->Width() / 2, 0}).X;
  const int32_t Y = Menu->Client_To_Screen({0, Menu->Height() / 2}).Y;
  Tour_Services().Move_Cursor_To(X, Y, Glide_ms);
}

}  // namespace

// ---- Current channel

void TMain_Scr::Btn_Select_CH1Change_State(gui::Control*) { Select_Channel(1); }
void TMain_Scr::Btn_Select_CH2Change_State(gui::Control*) { Select_Channel(2); }
void TMain_Scr::Btn_Select_CH3Change_State(gui::Control*) { Select_Channel(3); }
void TMain_Scr::Btn_Select_CH4Change_State(gui::Control*) { Select_Channel(4); }
void TMain_Scr::Btn_Select_CH5Change_State(gui::Control*) { Select_Channel(5); }
void TMain_Scr::Btn_Select_CH6Change_State(gui::Control*) { Select_Channel(6); }
void TMain_Scr::Btn_Select_CH7Change_State(gui::Control*) { Select_Channel(7); }
void TMain_Scr::Btn_Select_CH8Change_State(gui::Control*) { Select_Channel(8); }
void TMain_Scr::Btn_Select_CH9Change_State(gui::Control*) { Select_Channel(9); }
void TMain_Scr::Btn_Select_CH10Change_State(gui::Control*) { Select_Channel(10); }

void TMain_Scr::Btn_Mpx_OffChange_State(gui::Control*) {
  Q.Mpx_Mode = Clear_Bit(Q.Mpx_Mode, Mpx_On_Bit);
  // During a run Q.Current_Channel is the multiplexer's, so the user's channel is taken back from
  // the select button that is on. If several are on the highest number wins; if none is, the
  // current channel stays.
  for (int32_t n = 1; n <= Nb_Channels; ++n) {
    const auto* b = Named<TNv_Button_V1>("Btn_Select_CH" + std::to_string(n));
    if (b != nullptr && b->Status() == Btn_On) Q.Current_Channel = n;
  }
  // Must follow the loop, which settles whose parameters to load. Unlike Select_Channel, this does
  // not store the globals first, so whatever they held at the end of the run is replaced.
  Parameter::Read_Para_Fct(Vectors(), Q.Current_Channel);
  // The run disabled the menus.
  for (const char* Name : {"Btn_Menu_File", "Btn_Menu_Preferences", "Btn_Menu_Parameters", "Btn_Menu_Compute",
                           "Btn_Menu_Cursors", "Btn_Menu_Filters", "Btn_Menu_Tools", "Btn_Menu_Display"})
    if (auto* b = Named<TNv_Button_V1>(Name)) b->SetDisabled(false);
  // The trigger is switched off only when each trigger goes to its own file; in the other trigger
  // modes it stays as set.
  if (Test_Bit(Q.Trigger_Mode, Trig_Store_Each_File_Bit)) Q.Trigger_Mode = Clear_Bit(Q.Trigger_Mode, Trig_On_Bit);
  Handler_Words::Post(Cmd_Restart);
}

// ---- Run

void TMain_Scr::Btn_Mpx_RunChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  if (RynE()) {
    // The RynE measures on channels 1-4 only; a simultaneous run draws
    // every channel in one graph.
    for (int32_t n = Nb_Channels_RynE + 1; n <= Nb_Channels; ++n)
      Q.Mpx_Mode = Set_Mpx_Channel_Used(Q.Mpx_Mode, n, false);
    if (Mpx_Simultaneous(Q.Mpx_Mode)) Q.Mpx_Mode = Set_Bit(Q.Mpx_Mode, Mpx_All_In_One_Bit);
  } else {
    // Models below the RynE cannot run simultaneously, so a bit left over from earlier settings is
    // removed.
    Q.Mpx_Mode = Clear_Bit(Q.Mpx_Mode, Mpx_Simultaneous_Bit);
  }
  // Counted afresh from the mode bits, after channels beyond the RynE's range have been dropped,
  // so that those do not count.
  Q.Mpx_Nb_Used_Channels = 0;
  for (int32_t n = 1; n <= Nb_Channels; ++n)
    if (Mpx_Channel_Used(Q.Mpx_Mode, n)) ++Q.Mpx_Nb_Used_Channels;

  // Gives the channel to start on, or zero or less when the run is refused. It is asked once the
  // mode bits and the count are settled.
  const int32_t First = Info::Check_If_Mpx_Run_Allowed();
  if (First <= 0) {
    // A refused run leaves both simultaneous bits cleared and posts no command, so the On bit, the
    // current channel and the vectors are untouched. The channel bits and the count keep the
    // values set above.
    Q.Mpx_Mode = Clear_Bit(Clear_Bit(Q.Mpx_Mode, Mpx_Simultaneous_Bit), Mpx_Simul_1D_Bit);
    Glide_To_Channels_Button();
    return;
  }
  Q.Current_Channel = First;
  // The multiplexer run and the ZUZ_MD mode exclude each other: setting one bit clears the other.
  Q.Mpx_Mode = Clear_Bit(Set_Bit(Q.Mpx_Mode, Mpx_On_Bit), Mpx_ZUZ_MD_Bit);
  // In a simultaneous run the channels share one trigger, so the same two profile counts go to
  // each of them. They are written straight into the vectors because the globals stand for a
  // single channel. This must be done before the start command is posted.
  if (Uti::Mpx_Simultaneous())
    for (int32_t n = 1; n <= Nb_Channels_RynE; ++n) {
      int32_t* v = Q.Channels_Para_Fct.data() + (n - 1) * Parameter::Nb_Para_Slots;
      v[48] = Q.Trigger_Nb_Profiles;
      v[35] = Q.Pre_Trigger_Nb_Profiles;
    }
  Handler_Words::Post(Cmd_Mpx_Start);
}

// ---- Channels in use and the sequence

void TMain_Scr::Btn_Mpx_Channel_Use1Change_State(gui::Control*) { Toggle_Use(1); }
void TMain_Scr::Btn_Mpx_Channel_Use2Change_State(gui::Control*) { Toggle_Use(2); }
void TMain_Scr::Btn_Mpx_Channel_Use3Change_State(gui::Control*) { Toggle_Use(3); }
void TMain_Scr::Btn_Mpx_Channel_Use4Change_State(gui::Control*) { Toggle_Use(4); }
void TMain_Scr::Btn_Mpx_Channel_Use5Change_State(gui::Control*) { Toggle_Use(5); }
void TMain_Scr::Btn_Mpx_Channel_Use6Change_State(gui::Control*) { Toggle_Use(6); }
void TMain_Scr::Btn_Mpx_Channel_Use7Change_State(gui::Control*) { Toggle_Use(7); }
void TMain_Scr::Btn_Mpx_Channel_Use8Change_State(gui::Control*) { Toggle_Use(8); }
void TMain_Scr::Btn_Mpx_Channel_Use9Change_State(gui::Control*) { Toggle_Use(9); }
void TMain_Scr::Btn_Mpx_Channel_Use10Change_State(gui::Control*) { Toggle_Use(10); }

void TMain_Scr::Combo_Mpx_First_ChannelChange(gui::Control* Sender) {
  const auto* c = dynamic_cast<const gui::Combo_Box*>(Sender);
  // An empty selection, index -1, gives 0 and is rejected here, so the mode word never receives a
  // channel 0.
  if (c == nullptr || !Valid_Channel(c->Item_Index() + 1)) return;
  Q.Mpx_Mode = Set_Mpx_First_Channel(Q.Mpx_Mode, c->Item_Index() + 1);
  Affi_Ryn::Update_Button_Value();
}

void TMain_Scr::Btn_Mpx_Nb_ProfilesNewValue(gui::Control* Sender) {
  Q.Mpx_Nb_Profiles = Count_Of(Value_Of(Sender));
  // The profile count is part of a channel's parameters, so it is stored into the current
  // channel's vector at once and not only kept in the global.
  Parameter::Write_Para_Fct(Vectors(), Q.Current_Channel);
  Affi_Ryn::Update_Button_Value();
}

void TMain_Scr::Btn_Mpx_Nb_SecondsNewValue(gui::Control* Sender) {
  // The divisor must be positive: it turns the seconds into a number of profiles.
  if (Q.Approx_TBP_us <= 0) {
    // No time between profiles known yet: the count stays, and the refresh
    // shows its duration again.
    Info::Err_Log(Err_Para_Unusable_Value, "In Btn_Mpx_Nb_SecondsNewValue: time between profiles " +
                                               std::to_string(Q.Approx_TBP_us) +
                                               " us, the profile count is kept");
  } else {
    // Fractions of a second count, and the product, past 2^31 above
    // 2,147 s, is taken in doubles.
    Q.Mpx_Nb_Profiles = Count_Of(Value_Of(Sender) * 1e6 / Q.Approx_TBP_us);
    Parameter::Write_Para_Fct(Vectors(), Q.Current_Channel);
  }
  Affi_Ryn::Update_Button_Value();
}

void TMain_Scr::Btn_Mpx_Nb_SequencesNewValue(gui::Control* Sender) {
  // The number of sequences concerns the whole run and not one channel, so no vector is written.
  Q.Mpx_Nb_Sequences = Count_Of(Value_Of(Sender));
  Affi_Ryn::Update_Button_Value();
}

void TMain_Scr::Btn_Mpx_Roll_OverChange_State(gui::Control* Sender) {
  // The bit says "stop at the end": set when rolling over is off.
  Q.Mpx_Mode = Put_Bit(Q.Mpx_Mode, Mpx_Stop_At_End_Bit, !Handler_Words::Button_On(Sender));
  Affi_Ryn::Update_Button_Value();
}

void TMain_Scr::Btn_Mpx_DisplayChange_State(gui::Control* Sender) {
  // Follows the button's own state. A simultaneous run on the RynE sets this bit by itself,
  // whatever was chosen here.
  Q.Mpx_Mode = Put_Bit(Q.Mpx_Mode, Mpx_All_In_One_Bit, Handler_Words::Button_On(Sender));
}

void TMain_Scr::Btn_Mpx_SimultaneousChange_State(gui::Control*) {
  // Inverts the bit itself and does not read the button's status; the refresh then brings the
  // button in line with the mode.
  Q.Mpx_Mode = Put_Bit(Q.Mpx_Mode, Mpx_Simultaneous_Bit, !Mpx_Simultaneous(Q.Mpx_Mode));
  Affi_Ryn::Update_Button_Value();
}

// ---- Copies of a channel's parameters

void TMain_Scr::Btn_Mpx_SamePara_CurrentChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  if (Copy_Confirmed()) {
    const int32_t Source = Copy_Source();
    // Nothing is copied when the list chooses no source. After a copy the globals hold the
    // source's values, which are now also the current channel's, so they need no reload.
    if (Source != 0 && Valid_Channel(Q.Current_Channel)) Copy_Channel(Source, Q.Current_Channel);
  }
  // Posted even when the copy was declined or had no source.
  Handler_Words::Post(Cmd_Restart);
}

void TMain_Scr::Btn_Mpx_SamePara_AllChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  if (Copy_Confirmed()) {
    const int32_t Source = Copy_Source();
    // On the RynE only the channels it can measure on are filled, even if higher ones are still
    // marked as in use.
    const int32_t Last = RynE() ? Nb_Channels_RynE : Nb_Channels;
    // Each copy reads the source again, and the source's own turn just writes its values back, so
    // every target receives the same parameters whatever its place in the loop.
    if (Source != 0)
      for (int32_t n = 1; n <= Last; ++n)
        if (Mpx_Channel_Used(Q.Mpx_Mode, n)) Copy_Channel(Source, n);
    // The globals belong to the current channel again: the restart stores
    // them into its vector, which must not take the source's values when
    // the current channel is not in use.
    if (Valid_Channel(Q.Current_Channel)) Parameter::Read_Para_Fct(Vectors(), Q.Current_Channel);
  }
  Handler_Words::Post(Cmd_Restart);
}
