// The replay panel's handlers of the main window: they set the replay
// globals, move the read position in the profile memory and ask for the
// profile there to be shown; the engine's replay steps, waits and draws.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <system_error>

#include "engine/Bit_Words.h"
#include "engine/Cine.h"
#include "engine/Commands.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Uti_Profile.h"
#include "engine/run_applic_uti.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Affi_Ryn_Refresh.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Format.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

void TMain_Scr::Register_Cinema_Handlers() {
  Register_Handler("Btn_Cimena_ExitChange_State", &TMain_Scr::Btn_Cimena_ExitChange_State);
  Register_Handler("Btn_Cinema_ModeChange_State", &TMain_Scr::Btn_Cinema_ModeChange_State);
  Register_Handler("Btn_Cinema_RealTimeChange_State", &TMain_Scr::Btn_Cinema_RealTimeChange_State);
  Register_Handler("Btn_Cinema_UserTimeChange_State", &TMain_Scr::Btn_Cinema_UserTimeChange_State);
  Register_Handler("Btn_Cinema_UserTime_ValueNewValue", &TMain_Scr::Btn_Cinema_UserTime_ValueNewValue);
  Register_Handler("Btn_Cinema_All_Blocks_SelectedChange_State",
                   &TMain_Scr::Btn_Cinema_All_Blocks_SelectedChange_State);
  Register_Handler("Btn_Cinema_Block_SelectedChange_State", &TMain_Scr::Btn_Cinema_Block_SelectedChange_State);
  Register_Handler("Btn_Cinema_No_BlockNewValue", &TMain_Scr::Btn_Cinema_No_BlockNewValue);
  Register_Handler("Btn_Cinema_All_Channels_SelectedChange_State",
                   &TMain_Scr::Btn_Cinema_All_Channels_SelectedChange_State);
  Register_Handler("Btn_Cinema_Channel_SelectedChange_State", &TMain_Scr::Btn_Cinema_Channel_SelectedChange_State);
  Register_Handler("Combo_Cine_ChannelChange", &TMain_Scr::Combo_Cine_ChannelChange);
  Register_Handler("Sliding_Bar_Cinema_Step_Cursor1_Movement", &TMain_Scr::Sliding_Bar_Cinema_Step_Cursor1_Movement);
  Register_Handler("Sliding_Bar_Cinema_StepNew_Cursor1_Position",
                   &TMain_Scr::Sliding_Bar_Cinema_StepNew_Cursor1_Position);
  Register_Handler("Btn_Cinema_Step_Unit_ProfileChange_State", &TMain_Scr::Btn_Cinema_Step_Unit_ProfileChange_State);
  Register_Handler("Btn_Cinema_Step_Unit_TimeChange_State", &TMain_Scr::Btn_Cinema_Step_Unit_TimeChange_State);
  Register_Handler("Btn_Cinema_Step_MinusChange_State", &TMain_Scr::Btn_Cinema_Step_MinusChange_State);
  Register_Handler("Btn_Cinema_Step_PlusChange_State", &TMain_Scr::Btn_Cinema_Step_PlusChange_State);
  Register_Handler("Btn_Cinema_RewindChange_State", &TMain_Scr::Btn_Cinema_RewindChange_State);
  Register_Handler("Btn_Cinema_To_EndChange_State", &TMain_Scr::Btn_Cinema_To_EndChange_State);
}

namespace {

// The middle of the slider's 0..1000.
constexpr int32_t Slider_Centre = 500;
// Step mode: the step speed applies and the profile only moves when asked.
constexpr int Step_Mode_Bit = 0;
// Both set: run at the recorded time between profiles.
constexpr int Real_Time_Bit_1 = 2;
constexpr int Real_Time_Bit_2 = 3;
// The broken bar (U+00A6) between the slider's minus and plus signs.
constexpr const char* Broken_Bar = "\xC2\xA6";

template <class T = gui::Control>
T* Named(const char* Name) {
  return Main_Scr != nullptr ? Main_Scr->Find_As<T>(Name) : nullptr;
}

void Set_Toggle(const char* Name, bool On) { Affi_Ryn::Refresh::On(Name, On); }
bool Is_On(const char* Name) { return Main_Window_Services().Is_On(Name); }
void Set_Disabled(const char* Name, bool Disabled) { Affi_Ryn::Refresh::Disabled(Name, Disabled); }

bool Step_Mode() { return Bit_Words::Test_Bit(Q.Cine_Run_Mode, Step_Mode_Bit); }

// A new pace of the running replay takes effect at once: the wait before the
// next profile, which may last up to 100 s at the user's pace, ends (the
// loop resumes and waits the new time from there). The tour runs its replay
// itself.
void Pace_Changed() {
  if (Q.Cine_Mode && Q.Inside_Run_Acquisition && !Step_Mode() && Q.Current_Demo_Mode == 0 &&
      Q.Execution_Code == Cmd_None)
    Q.Execution_Code = Cmd_Resume;
}

void Set_Slider_Text(const std::string& Text) {
  if (auto* Bar = Named<TNv_Sliding_Bar_V1>("Sliding_Bar_Cinema_Step")) Bar->SetCursor1_Txt(Text);
}

// The time of the profile shown, in seconds, as the replay's steps show it.
std::string Shown_Time_s(int32_t Digits) {
  return Nv_Format::Float_To_Str(Uti::Read_Time_Stamp(Q.Ptr_Mem_Pro) / 1000.0, Nv_Format::TFloat_Format::ffFixed, 8,
                                 Digits);
}

// ---- The replayed memory, read only where it holds whole records ------------------------

// A block of the table whose first record lies inside the profile memory;
// nullptr for a number outside the table or an unused entry.
const TBlock_Info* Block(int32_t n) {
  if (n < 1 || n > Nb_Blocks_Max || Q.Ptr_Mem_Pro_Base == nullptr) return nullptr;
  const TBlock_Info& b = Q.Block_Info[n];
  if (b.Start_Address == nullptr || b.Start_Address < Q.Ptr_Mem_Pro_Base || b.Start_Address > Q.Ptr_Mem_Pro_Max ||
      b.End_Address < b.Start_Address || b.End_Address > Q.Ptr_Mem_Pro_Max)
    return nullptr;
  return &b;
}

// Length of the record at p when it lies whole inside block b; 0 otherwise.
int32_t Length_In(const uint8_t* p, const TBlock_Info& b) {
  if (p < b.Start_Address) return 0;
  return Result_Block::Whole_Record_Length(p, b.End_Address);
}

// The last record of block b, found through the length copy that ends the
// block; nullptr when that copy names no whole record inside the block.
uint8_t* Last_Record(const TBlock_Info& b) {
  if (b.End_Address - b.Start_Address + 1 < Result_Block::Record_Frame) return nullptr;
  uint8_t* P = b.End_Address - 1;
  const int32_t L = Record_Bytes::Rd16(P);
  if (L < Result_Block::Record_Frame || L > b.End_Address - b.Start_Address + 1) return nullptr;
  uint8_t* Start = P - (L - 2);
  return Length_In(Start, b) == L ? Start : nullptr;
}

// The read position at record i (1-based) of block n.
void Point_To(int32_t n, uint8_t* Record, int32_t i) {
  Q.No_Block = n;
  Q.Ptr_Mem_Pro = Record;
  Q.No_Profile_In_Block = i;
  Q.No_Profile = Q.Block_Info[n].No_Start_Profile + i - 1;
}

// After a jump of the read position: the profile shown is of the channel in
// use. With all channels replayed, the record's own channel becomes the one
// in use (its parameters, plots, channel label and colour), as a step does;
// with one channel chosen, the replay steps on (Forward) or back to the
// nearest record of that channel.
void Follow_Channel_Of_Record(bool Forward) {
  const int32_t c = Uti::Get_Mpx_No_Channel_In_Profile(Q.Ptr_Mem_Pro);
  if (c == Q.Current_Channel || c < 1 || c > Nb_Channels) return;
  if (Is_On("Btn_Cinema_Channel_Selected")) {
    if (Forward)
      Cine::Point_To_Next_Profile_In_CineMode();
    else
      Cine::Point_To_Previous_Profile_In_CineMode();
    return;
  }
  Q.Current_Channel = c;
  run_applic_uti::Mpx_Quor_Update(3);
}

// The profile at the read position is decoded and shown once.
void Show_Current_Profile() {
  Run_Applic::Fill_Quor_Curve(Q.Ptr_Mem_Pro);
  Q.Pause = Q.No_Profile;
}

// The first record of the channel in block n, in memory order: its index,
// or 0 when the block holds none. Counts at most Nb_Profiles records and
// stops at the first one that is not whole.
int32_t Find_Channel_In_Block(int32_t n, int32_t Channel, uint8_t*& Record) {
  const TBlock_Info* b = Block(n);
  if (b == nullptr) return 0;
  uint8_t* p = b->Start_Address;
  for (int32_t i = 1; i <= b->Nb_Profiles; ++i) {
    const int32_t L = Length_In(p, *b);
    if (L == 0) return 0;
    if (Uti::Get_Mpx_No_Channel_In_Profile(p) == Channel) {
      Record = p;
      return i;
    }
    p += L;
  }
  return 0;
}

// The channel named by a combo box's chosen item; 0 when it names none.
int32_t Channel_Of_Item(const gui::Combo_Box& Combo) {
  const std::string Text = Combo.Item_Index() >= 0 ? Combo.Item(Combo.Item_Index()) : Combo.Text();
  int32_t c = 0;
  const auto [End, Err] = std::from_chars(Text.data(), Text.data() + Text.size(), c);
  if (Err != std::errc() || End != Text.data() + Text.size() || c < 1 || c > Nb_Channels) return 0;
  return c;
}

// The combo box back on the item of the channel in use.
void Select_Channel_Item(gui::Combo_Box& Combo, int32_t Channel) {
  const std::string Text = std::to_string(Channel);
  for (int i = 0; i < Combo.Count(); ++i)
    if (Combo.Item(i) == Text) {
      Combo.Set_Item_Index(i);
      return;
    }
}

}  // namespace

void TMain_Scr::Btn_Cimena_ExitChange_State(gui::Control*) {
  Set_Toggle("Btn_Cimena_Exit", false);
  Q.Execution_Code = Cmd_Leave_Replay;
}

void TMain_Scr::Btn_Cinema_ModeChange_State(gui::Control*) {
  if (Step_Mode()) {
    Q.Cine_Run_Mode = Bit_Words::Clear_Bit(Q.Cine_Run_Mode, Step_Mode_Bit);
    Q.Pause = 0;
  } else {
    // The running replay has usually stepped on to the next record before
    // its wait, while the curves still hold the one before: the profile the
    // step mode names is decoded, so that it is the one drawn.
    Q.Cine_Run_Mode = Bit_Words::Set_Bit(Q.Cine_Run_Mode, Step_Mode_Bit);
    Show_Current_Profile();
  }
  Affi_Ryn::Init_Pnl_Cinema(1);
}

void TMain_Scr::Btn_Cinema_RealTimeChange_State(gui::Control*) {
  Q.Cine_Run_Mode = Bit_Words::Set_Bit(Bit_Words::Set_Bit(Q.Cine_Run_Mode, Real_Time_Bit_1), Real_Time_Bit_2);
  Set_Toggle("Btn_Cinema_UserTime", false);
  Set_Toggle("Btn_Cinema_RealTime", true);
  Affi_Ryn::Init_Pnl_Cinema(1);
  Pace_Changed();
}

void TMain_Scr::Btn_Cinema_UserTimeChange_State(gui::Control*) {
  Q.Cine_Run_Mode = Bit_Words::Clear_Bit(Q.Cine_Run_Mode, Real_Time_Bit_2);
  Set_Toggle("Btn_Cinema_UserTime", true);
  Set_Toggle("Btn_Cinema_RealTime", false);
  Affi_Ryn::Init_Pnl_Cinema(1);
  Pace_Changed();
}

void TMain_Scr::Btn_Cinema_UserTime_ValueNewValue(gui::Control*) {
  if (auto* v = Named<TNv_Value_Button_V1>("Btn_Cinema_UserTime_Value")) {
    Q.Cine_Waiting_Time = std::clamp(os::Round<int32_t>(v->Value()), 1, 100000);
    Pace_Changed();
  }
}

void TMain_Scr::Btn_Cinema_All_Blocks_SelectedChange_State(gui::Control*) {
  Set_Toggle("Btn_Cinema_All_Blocks_Selected", true);
  Set_Toggle("Btn_Cinema_Block_Selected", false);
  Set_Disabled("Btn_Cinema_No_Block", true);
}

void TMain_Scr::Btn_Cinema_Block_SelectedChange_State(gui::Control*) {
  Set_Disabled("Btn_Cinema_Block_Selected", false);
  Set_Toggle("Btn_Cinema_Block_Selected", true);
  Set_Toggle("Btn_Cinema_All_Blocks_Selected", false);
  Set_Disabled("Btn_Cinema_No_Block", false);
  Btn_Cinema_No_BlockNewValue(Named("Btn_Cinema_No_Block"));
}

void TMain_Scr::Btn_Cinema_No_BlockNewValue(gui::Control*) {
  auto* v = Named<TNv_Value_Button_V1>("Btn_Cinema_No_Block");
  if (v == nullptr) return;
  const int32_t n = os::Round<int32_t>(v->Value());
  const TBlock_Info* b = Block(n);
  if (b == nullptr) return;  // the button's range keeps it inside the file's blocks
  Point_To(n, b->Start_Address, 1);
  Follow_Channel_Of_Record(true);
  if (Step_Mode()) Show_Current_Profile();
}

void TMain_Scr::Btn_Cinema_All_Channels_SelectedChange_State(gui::Control*) {
  Set_Toggle("Btn_Cinema_All_Channels_Selected", true);
  Set_Toggle("Btn_Cinema_Channel_Selected", false);
  Set_Disabled("Combo_Cine_Channel", true);
}

void TMain_Scr::Btn_Cinema_Channel_SelectedChange_State(gui::Control*) {
  Set_Disabled("Btn_Cinema_Channel_Selected", false);
  Set_Toggle("Btn_Cinema_Channel_Selected", true);
  Set_Toggle("Btn_Cinema_All_Channels_Selected", false);
  Set_Disabled("Combo_Cine_Channel", false);
  Combo_Cine_ChannelChange(Named("Combo_Cine_Channel"));
}

void TMain_Scr::Combo_Cine_ChannelChange(gui::Control* Sender) {
  auto* Combo = dynamic_cast<gui::Combo_Box*>(Sender);
  if (Combo == nullptr) Combo = Named<gui::Combo_Box>("Combo_Cine_Channel");
  if (Combo == nullptr) return;
  const int32_t Channel = Channel_Of_Item(*Combo);

  // The first record of the channel from the start of the current block on:
  // in that block alone when one block is replayed, else on through the
  // blocks after it and round to the first. A channel the replay never
  // reaches keeps the channel, the position and the choice as they were.
  const int32_t m = Uti::Nb_Blocks();
  const bool One_Block = Is_On("Btn_Cinema_Block_Selected");
  const bool Known_Block = Q.No_Block >= 1 && Q.No_Block <= m;
  const int32_t Blocks = Channel == 0 || !Known_Block ? 0 : One_Block ? 1 : m;
  int32_t n = Q.No_Block;
  uint8_t* Record = nullptr;
  int32_t i = 0;
  for (int32_t k = 0; k < Blocks; ++k) {
    i = Find_Channel_In_Block(n, Channel, Record);
    if (i != 0) break;
    n = n % m + 1;
  }
  if (i == 0) {
    Select_Channel_Item(*Combo, Q.Current_Channel);
    return;
  }

  Q.Current_Channel = Channel;
  Point_To(n, Record, i);
  run_applic_uti::Mpx_Quor_Update(3);
  if (Step_Mode()) Show_Current_Profile();
}

void TMain_Scr::Sliding_Bar_Cinema_Step_Cursor1_Movement(gui::Control*) {
  if (Q.Current_Demo_Mode != 0) return;  // the tour drives the replay itself
  auto* Bar = Named<TNv_Sliding_Bar_V1>("Sliding_Bar_Cinema_Step");
  if (Bar == nullptr) return;
  // The knob rests where the profile shown stands; the speed grows with how
  // far it is dragged from there (an event raised without a drag counts
  // from the middle).
  const int32_t From = Bar->Dragged_Cursor() == 1 ? Bar->Drag_Start_Position() : Slider_Centre;
  const int32_t s = std::clamp(2 * (Bar->Cursor1_Position() - From) / 100, -10, 10);
  if (s == 0) {
    Q.Cine_Step_Speed_ms = 0;
    Q.Pause = -1;
    return;
  }
  Q.Pause = 0;
  const int32_t a = std::abs(s);
  Bar->SetCursor1_Txt(s > 0 ? Broken_Bar + std::string(a, '+') : std::string(a, '-') + Broken_Bar);
  const int32_t ms = os::Round<int32_t>(1000.0 / (a * a));
  Q.Cine_Step_Speed_ms = s > 0 ? ms : -ms;
}

void TMain_Scr::Sliding_Bar_Cinema_StepNew_Cursor1_Position(gui::Control*) {
  if (auto* Bar = Named<TNv_Sliding_Bar_V1>("Sliding_Bar_Cinema_Step"))
    Bar->SetCursor1_Position(Cine::Place_Of_Shown_Profile());
  Q.Pause = -1;
  Q.Cine_Step_Speed_ms = 0;
  Set_Slider_Text(Is_On("Btn_Cinema_Step_Unit_Profile") ? std::to_string(Q.No_Profile) : Shown_Time_s(1));
}

void TMain_Scr::Btn_Cinema_Step_Unit_ProfileChange_State(gui::Control*) {
  Set_Toggle("Btn_Cinema_Step_Unit_Time", false);
  Set_Toggle("Btn_Cinema_Step_Unit_Profile", true);
  Set_Slider_Text(std::to_string(Q.No_Profile));
}

void TMain_Scr::Btn_Cinema_Step_Unit_TimeChange_State(gui::Control*) {
  Set_Toggle("Btn_Cinema_Step_Unit_Time", true);
  Set_Toggle("Btn_Cinema_Step_Unit_Profile", false);
  Set_Slider_Text(Shown_Time_s(2));
}

// The step, rewind and to-end buttons are actions: they come back up.
void TMain_Scr::Btn_Cinema_Step_MinusChange_State(gui::Control*) {
  Set_Toggle("Btn_Cinema_Step_Minus", false);
  Q.Cine_Step_Speed_ms = 0;
  Cine::Point_To_Previous_Profile_In_CineMode();
  Show_Current_Profile();
}

void TMain_Scr::Btn_Cinema_Step_PlusChange_State(gui::Control*) {
  Set_Toggle("Btn_Cinema_Step_Plus", false);
  Q.Cine_Step_Speed_ms = 0;
  Cine::Point_To_Next_Profile_In_CineMode();
  Show_Current_Profile();
}

void TMain_Scr::Btn_Cinema_RewindChange_State(gui::Control*) {
  Set_Toggle("Btn_Cinema_Rewind", false);
  Q.Cine_Step_Speed_ms = 0;
  const int32_t n = Is_On("Btn_Cinema_All_Blocks_Selected") ? 1 : Q.No_Block;
  const TBlock_Info* b = Block(n);
  if (b == nullptr) return;
  Point_To(n, b->Start_Address, 1);
  Follow_Channel_Of_Record(true);
  Show_Current_Profile();
}

void TMain_Scr::Btn_Cinema_To_EndChange_State(gui::Control*) {
  Set_Toggle("Btn_Cinema_To_End", false);
  Q.Cine_Step_Speed_ms = 0;
  const int32_t n = Is_On("Btn_Cinema_All_Blocks_Selected") ? Uti::Nb_Blocks() : Q.No_Block;
  const TBlock_Info* b = Block(n);
  if (b == nullptr) return;
  uint8_t* Last = Last_Record(*b);
  if (Last == nullptr) {
    Info::Err_Log(Err_Failed, "In Btn_Cinema_To_EndChange_State: block " + std::to_string(n) +
                                  " does not end with a whole profile record");
    return;
  }
  Point_To(n, Last, std::max(b->Nb_Profiles, 1));
  Follow_Channel_Of_Record(false);
  Show_Current_Profile();
}
