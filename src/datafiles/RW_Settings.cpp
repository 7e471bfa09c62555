#include "datafiles/RW_Settings.h"
#include "datafiles/Store_Proposals.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Data_File_Services.h"
#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Format.h"
#include "widgets/Nv_Sliding_Bar_V1.h"

namespace RW_Settings {

namespace {

using Record_Bytes::Rd16;

TRecorder_Cursors The_Cursors;

constexpr gui::TColor Bar_Green = 32768;  // between the cursors: kept
constexpr gui::TColor Bar_Red = 255;      // outside: left out of the file

TMain_Window_Services& W() { return Main_Window_Services(); }

TNv_Sliding_Bar_V1* Bar() {
  return Main_Scr != nullptr ? Main_Scr->Find_As<TNv_Sliding_Bar_V1>("Slide_Bar_Pnl_Recorder") : nullptr;
}

bool USB_Recovering() { return Bit_Words::Test_Bit(Q.USB_Recovery_Flag, 0); }

bool Valid_Block(int32_t n) { return n >= 1 && n <= Nb_Blocks_Max && Q.Block_Info[n].Start_Address != nullptr; }

// True when p starts a record that lies whole inside [Low, High] with its
// length copy in place: only then may its trailer be read.
bool Whole_Record(const uint8_t* p, const uint8_t* Low, const uint8_t* High) {
  if (Low == nullptr || p < Low) return false;
  const int32_t L = Result_Block::Whole_Record_Length(p, High);
  return L > 0 && Rd16(p + L - 2) == L;
}

bool Whole_Record_In_Memory(const uint8_t* p) { return Whole_Record(p, Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max); }

// The walkers keep the shown record and its numbers in Q: a scan leaves them
// (and the ring state the walkers may touch) as it found them.
class Walk_State_Keeper {
 public:
  Walk_State_Keeper()
      : Ptr_(Q.Ptr_Mem_Pro), No_(Q.No_Profile), No_In_(Q.No_Profile_In_Block), Full_(Q.Block_Buffer_Profile_Full) {
    // A closed block: the walker neither moves its end nor recounts it.
    Q.Block_Buffer_Profile_Full = true;
  }
  ~Walk_State_Keeper() {
    Q.Ptr_Mem_Pro = Ptr_;
    Q.No_Profile = No_;
    Q.No_Profile_In_Block = No_In_;
    Q.Block_Buffer_Profile_Full = Full_;
  }
  Walk_State_Keeper(const Walk_State_Keeper&) = delete;
  Walk_State_Keeper& operator=(const Walk_State_Keeper&) = delete;

 private:
  uint8_t* Ptr_;
  int32_t No_, No_In_;
  bool Full_;
};

struct TChannel_Record {
  uint8_t* Record;
  int32_t No_In_Block;  // 1-based, over every channel of the block
};

// The records of the channel (every channel when Channel < 0) in the block,
// in address order, which after the closing is the order of recording.
std::vector<TChannel_Record> Block_Records(int32_t Block, int32_t Channel) {
  std::vector<TChannel_Record> v;
  if (!Valid_Block(Block)) return v;
  const TBlock_Info& b = Q.Block_Info[Block];
  Walk_State_Keeper keep;
  uint8_t* p = Uti::Point_To_First_Profile_In_Block(Block);
  for (int32_t i = 1; i <= b.Nb_Profiles; ++i) {
    if (!Whole_Record(p, b.Start_Address, b.End_Address)) break;
    if (Channel < 0 || Uti::Get_Mpx_No_Channel_In_Profile(p) == Channel) v.push_back({p, i});
    if (i == b.Nb_Profiles) break;
    Uti::Point_To_Next_Profile_In_Block(p, 1);
    if (p == b.Start_Address) break;  // wrapped early: a damaged record
  }
  return v;
}

bool Marked(const uint8_t* Record) { return (Uti::Get_Mark_Byte_In_Profile(Record) & 1) != 0; }

// Index of Record in v, or -1.
int64_t Index_Of(const std::vector<TChannel_Record>& v, const uint8_t* Record) {
  if (Record == nullptr) return -1;
  const auto it = std::find_if(v.begin(), v.end(), [&](const TChannel_Record& r) { return r.Record == Record; });
  return it == v.end() ? -1 : it - v.begin();
}

int32_t Per_Mille(int64_t Index, int64_t Count) { return Count <= 1 ? 0 : static_cast<int32_t>(Index * 1000 / (Count - 1)); }

void Set_Cursors(const TChannel_Record* First, const TChannel_Record* Second) {
  The_Cursors.Ptr_Mem_Pro_Cursor1 = First != nullptr ? First->Record : nullptr;
  The_Cursors.No_Profile_Cursor1 = First != nullptr ? First->No_In_Block : 0;
  The_Cursors.Ptr_Mem_Pro_Cursor2 = Second != nullptr ? Second->Record : nullptr;
  The_Cursors.No_Profile_Cursor2 = Second != nullptr ? Second->No_In_Block : 0;
}

void Set_Positions(int32_t Cursor1, int32_t Cursor2) {
  if (TNv_Sliding_Bar_V1* bar = Bar()) {
    bar->SetCursor1_Position(Cursor1);
    bar->SetCursor2_Position(Cursor2);
  }
}

// The record that is the time origin when it is one of the block's records;
// otherwise the block's first record.
uint8_t* Origin_In_Block(uint8_t* Record, const TBlock_Info& b) {
  return Whole_Record(Record, b.Start_Address, b.End_Address) ? Record : b.Start_Address;
}

double Stamp(const uint8_t* Record) { return Whole_Record_In_Memory(Record) ? Uti::Read_Time_Stamp(Record) : 0.0; }

// Multiplexer: every block's stamps count from the same origin record.
void Rebase_All_Blocks(uint8_t* Origin) {
  Q.Ptr_Mem_Pro_Stamp_Origin = Origin;
  const double t = Stamp(Origin);
  for (int32_t i = 1; i <= Q.No_Block && Valid_Block(i); ++i) {
    Q.Block_Info[i].Time_Origin = t;
    Q.Block_Info[i].Available_Pre_Trig_Pro = 0;
    Uti::Fixe_Origin_Time_Stamp_In_Block(i, Q.Block_Info[i].Start_Address, t);
  }
}

// The stamps of the block just closed count from its time origin; a wrapped
// ring outside trigger mode is turned to start with its oldest record.
void Set_Time_Origin(bool Wrapped) {
  const int32_t n = Q.No_Block;
  if (!Valid_Block(n)) return;
  TBlock_Info& b = Q.Block_Info[n];
  const bool mpx = Bit_Words::Mpx_On(Q.Mpx_Mode);
  const bool trigger = Bit_Words::Trigger_On(Q.Trigger_Mode);
  if (!Wrapped) {
    if (mpx) {
      Rebase_All_Blocks(Q.Block_Info[1].Start_Address);
      if (trigger) Q.Block_Info[1].Available_Pre_Trig_Pro = Q.Pre_Trigger_Nb_Profiles;
      return;
    }
    if (Q.Record_future) {
      // The origin record was fixed when Record was pressed.
      b.Available_Pre_Trig_Pro = Q.Pre_Recorded_Nb_Profiles;
      Q.Ptr_Mem_Pro_Stamp_Origin = Origin_In_Block(Q.Ptr_Mem_Pro_Stamp_Origin, b);
    } else if (trigger) {
      b.Available_Pre_Trig_Pro = Q.Pre_Trigger_Nb_Profiles;
      Q.Ptr_Mem_Pro_Stamp_Origin = Origin_In_Block(Q.Ptr_Mem_Pro_Stamp_Origin, b);
    } else {
      b.Available_Pre_Trig_Pro = 0;
      Q.Ptr_Mem_Pro_Stamp_Origin = b.Start_Address;
    }
    const double t = Stamp(Q.Ptr_Mem_Pro_Stamp_Origin);
    b.Time_Origin = t;
    Uti::Fixe_Origin_Time_Stamp_In_Block(n, b.Start_Address, t);
    return;
  }
  if (mpx && !Uti::Mpx_Simultaneous()) {
    uint8_t* oldest = nullptr;
    {
      Walk_State_Keeper keep;
      oldest = Uti::Point_Oldest_Time_Stamp_In_Block(1, Q.Mpx_Nb_Sequences);
    }
    Rebase_All_Blocks(oldest);
    return;
  }
  double t = 0.0;
  if (!trigger) {
    b.Available_Pre_Trig_Pro = 0;
    Walk_State_Keeper keep;
    Q.Ptr_Mem_Pro_Stamp_Origin = Uti::Point_Oldest_Time_Stamp_In_Block(n, n);
    t = Stamp(Q.Ptr_Mem_Pro_Stamp_Origin);
    // The ring is rotated (the keeper has the ring marked full, as it is).
    Uti::Fixe_Origin_Time_Stamp_In_Block(n, Q.Ptr_Mem_Pro_Stamp_Origin, t);
    Q.Ptr_Mem_Pro_Stamp_Origin = b.Start_Address;
  } else {
    b.Available_Pre_Trig_Pro = Q.Pre_Trigger_Nb_Profiles;
    Q.Ptr_Mem_Pro_Stamp_Origin = Origin_In_Block(Q.Ptr_Mem_Pro_Stamp_Origin, b);
    t = Stamp(Q.Ptr_Mem_Pro_Stamp_Origin);
    Uti::Fixe_Origin_Time_Stamp_In_Block(n, b.Start_Address, t);
  }
  b.Time_Origin = t;
}

// The pre-trigger profiles of the block just closed are marked (with the
// multiplexer only block 1 holds any), for the user to keep or leave out in
// the pause. An automatic recording has no such choice: its file holds the
// pre-trigger profiles the trigger panel asked for. Only a triggered
// recording has pre-trigger profiles: a manual one (the trigger off, Record
// pressed) keeps all its profiles, whatever "Pre Trigger" was left at.
void Mark_Pre_Trigger_Profiles(int32_t Closed) {
  const bool mpx = Bit_Words::Mpx_On(Q.Mpx_Mode);
  const bool trigger = Bit_Words::Trigger_On(Q.Trigger_Mode);
  if (!trigger || Q.Pre_Trigger_Nb_Profiles <= 0) return;
  if (trigger && Bit_Words::Test_Bit(Q.Trigger_Mode, Bit_Words::Trig_Auto_Store_Bit)) return;
  const int32_t block = mpx ? 1 : Closed;
  const int32_t channel = !mpx                     ? Q.Current_Channel
                          : Uti::Mpx_Simultaneous() ? Q.Mpx_Lowest_Channel
                                                    : Bit_Words::Mpx_First_Channel(Q.Mpx_Mode);
  const std::vector<TChannel_Record> v = Block_Records(block, channel);
  if (v.empty()) return;
  const size_t k = std::min<size_t>(static_cast<size_t>(Q.Pre_Trigger_Nb_Profiles), v.size());
  Uti::Set_Mark_Profiles_Bits(v.front().Record, v[k - 1].Record, channel, 1);
}

void Close_Block() {
  const bool wrapped = Q.Block_Buffer_Profile_Full;
  const int32_t closed = Q.No_Block;
  Uti::Close_Current_Block();
  // A block holding no complete record was given up: nothing to rebase or mark.
  const bool given_up = Q.No_Block != closed;
  if (given_up) return;
  Set_Time_Origin(wrapped);
  Mark_Pre_Trigger_Profiles(closed);
}

// The used channels in Combo_Mpx_Show_Channel, the given one chosen.
void Fill_Channel_Choice(int32_t Channel) {
  auto* c = Main_Scr != nullptr ? Main_Scr->Find_As<gui::Combo_Box>("Combo_Mpx_Show_Channel") : nullptr;
  if (c == nullptr) return;
  c->Clear();
  int32_t selected = -1;
  for (int32_t k = 1; k <= Nb_Channels; ++k) {
    if (!Bit_Words::Mpx_Channel_Used(Q.Mpx_Mode, k)) continue;
    if (k == Channel) selected = c->Count();
    c->Add_Item(std::to_string(k));
  }
  c->Set_Item_Index(selected);
}

void Set_Visible(std::initializer_list<const char*> Names, bool Visible) {
  for (const char* name : Names) W().Set_Visible(name, Visible);
}

// The block and channel choice with their labels, their combo boxes' top at Top.
void Place_Choice_Row(int32_t Top) {
  if (Main_Scr == nullptr) return;
  for (const char* name : {"Lbl_Recorder_Block", "Combo_Show_Block", "Lbl_Recorder_Channel", "Combo_Mpx_Show_Channel"}) {
    gui::Control* c = Main_Scr->Find(name);
    if (c == nullptr) continue;
    const bool label = name[0] == 'L';  // labels sit a little lower, on the combos' text line
    c->Set_Bounds(c->Left(), Top + (label ? 3 : 0), c->Width(), c->Height());
  }
}

// The bar grows downwards with the history view: it moves up as far as
// needed to stay whole inside the window, above the status line.
// The bar changed its height: one the user placed stays reachable where it
// is; the display's own takes the room the display leaves for its new size.
void Keep_Recorder_Inside_Window() {
  gui::Control* p = Main_Scr != nullptr ? Main_Scr->Find("Pnl_Recorder") : nullptr;
  if (p == nullptr) return;
  if (Affi_Ryn::Placed_By_User(p))
    Affi_Ryn::Check_For_Panel_Visibility(p);
  else
    Affi_Ryn::Place_Panels_Of_The_Display();
}

void Show_History(const TRecorder_Captions& Captions) {
  // The history row first: the bar is laid out to hold it.
  Set_Visible({"Lbl_Recorder_History_Unit", "Btn_Recorder_History_Unit_pro", "Btn_Recorder_History_Unit_sec"}, true);
  W().Init_Pnl_Recorder(Captions);
  const bool mpx = Bit_Words::Mpx_On(Q.Mpx_Mode);
  const bool sequential = mpx && !Uti::Mpx_Simultaneous();
  const int32_t blocks = sequential ? Uti::Nb_Blocks() : std::max(Q.No_Block, 0);
  const int32_t last_channel =
      Whole_Record_In_Memory(Q.Ptr_Mem_Pro) ? Uti::Get_Mpx_No_Channel_In_Profile(Q.Ptr_Mem_Pro) : Q.Current_Channel;
  if (sequential) Fill_Channel_Choice(last_channel);
  Set_Visible({"Lbl_Recorder_Channel", "Combo_Mpx_Show_Channel"}, sequential);
  if (mpx) {
    Q.No_Block = 1;
    if (last_channel >= 1 && last_channel <= Nb_Channels) Q.Current_Channel = last_channel;
    Ryn_Init::Mpx_Quor_Update(3);
  }
  W().Fill_Combo_Show_Block(blocks, Q.No_Block);
  Set_Visible({"Lbl_Recorder_Block", "Combo_Show_Block"}, true);
  if (TNv_Sliding_Bar_V1* bar = Bar()) {
    bar->Show();
    bar->SetColor_Bar_Two_Colors(true);
    bar->SetColor_Bar_Between_Cursors(Bar_Green);
    bar->SetColor_Bar(Bar_Red);
    bar->SetCursor1_Visible(true);
    bar->SetCursor2_Visible(true);
    bar->SetShow_Position_Txt(true);  // the cursors' profile numbers or times
    bar->SetBar_Length(W().Get_Width("Pnl_Recorder") - W().Get_Left("Lbl_Recorder_History_Unit") -
                       W().Get_Width("Lbl_Recorder_History_Unit") - 30);
    // The bar sizes itself when laid out; the block and channel choice go
    // under it.
    bar->Repaint();
    Place_Choice_Row(bar->Top() + bar->Height() + 4);
  }
  W().Set_Height("Pnl_Recorder", W().Get_Bottom("Combo_Show_Block") + 10);
  Keep_Recorder_Inside_Window();

  if (!Valid_Block(Q.No_Block)) {
    // An empty recording (its only block was given up): nothing to walk or show.
    Set_Cursors(nullptr, nullptr);
    Set_Positions(0, 1000);
    Update_Cursor_Recorder_Sliding_Bar();
    Q.Pause = -1;
    return;
  }
  Q.Ptr_Mem_Pro = Uti::Point_To_First_Profile_In_Block(Q.No_Block);
  Q.No_Profile = 1;
  Q.No_Profile_In_Block = 1;
  Ini_Cursor_Sliding_Bar(Q.No_Block, Q.Current_Channel);
  Update_Cursor_Recorder_Sliding_Bar();
  Run_Applic::Fill_Quor_Curve(Q.Ptr_Mem_Pro);
  Q.Pause = Q.No_Profile > 0 ? Q.No_Profile : -1;
}

std::string Number_Text(double Value, int32_t Digits) {
  return Nv_Format::Float_To_Str(Value, Nv_Format::TFloat_Format::ffFixed, 8, Digits);
}

}  // namespace

TRecorder_Cursors& Cursors() { return The_Cursors; }

void Enter_In_Pause(const TRecorder_Captions& Captions) {
  if (!Q.Cine_Mode) Close_Block();
  Show_Pause(Captions);
}

void Show_Pause(const TRecorder_Captions& Captions) {
  // A replay too comes back to the block it paused on.
  Q.Last_Acquired_Block = Q.No_Block;
  if (USB_Recovering()) return;
  Show_History(Captions);
}

void Leave_Pause(const TRecorder_Captions& Captions) {
  if (USB_Recovering()) {
    // Nothing was shown: every profile of the shown block and channel is kept.
    const std::vector<TChannel_Record> v = Block_Records(Q.No_Block, Q.Current_Channel);
    Set_Positions(0, 1000);
    if (v.empty()) return;
    Set_Cursors(&v.front(), &v.back());
    Update_Marking_Profiles();
    return;
  }
  // The cursors belong to the block they were shown on.
  Update_Marking_Profiles();
  Data_File_Defaults::Leave_Pause(Captions);
  Set_Visible({"Slide_Bar_Pnl_Recorder", "Lbl_Recorder_History_Unit", "Btn_Recorder_History_Unit_pro",
               "Btn_Recorder_History_Unit_sec", "Lbl_Recorder_Block", "Combo_Show_Block", "Lbl_Recorder_Channel",
               "Combo_Mpx_Show_Channel"},
              false);
  W().Set_Height("Pnl_Recorder", W().Get_Bottom("Btn_Recorder_Pause") + 10);
  Keep_Recorder_Inside_Window();
}

void Ini_Cursor_Sliding_Bar(int32_t Block, int32_t Channel) {
  const std::vector<TChannel_Record> v = Block_Records(Block, Channel);
  if (v.empty()) {
    Set_Cursors(nullptr, nullptr);
    Set_Positions(0, 1000);
    return;
  }
  const int64_t n = static_cast<int64_t>(v.size());
  int64_t i = 0;
  while (i < n && Marked(v[i].Record)) ++i;
  int64_t j = n - 1;
  if (i == n) {
    // Every profile is marked: the cursors span the block, so nothing more
    // is removed unless the user moves them.
    i = 0;
  } else {
    j = i;
    while (j + 1 < n && !Marked(v[j + 1].Record)) ++j;
  }
  Set_Cursors(&v[i], &v[j]);
  if (n == 1)
    Set_Positions(0, 1000);
  else
    Set_Positions(Per_Mille(i, n), Per_Mille(j, n));
  Q.Ptr_Mem_Pro = v[j].Record;
  Q.No_Profile_In_Block = v[j].No_In_Block;
  Q.No_Profile = Q.Block_Info[Block].No_Start_Profile + v[j].No_In_Block - 1;
}

void Update_Cursor_Recorder_Sliding_Bar() {
  TNv_Sliding_Bar_V1* bar = Bar();
  if (bar == nullptr) return;
  const TRecorder_Cursors& c = The_Cursors;
  if (c.Ptr_Mem_Pro_Cursor1 == nullptr || c.Ptr_Mem_Pro_Cursor2 == nullptr) {
    // No profile under the cursors (an empty recording): no numbers.
    bar->SetCursor1_Value(0);
    bar->SetCursor2_Value(0);
    bar->SetCursor1_Txt("");
    bar->SetCursor2_Txt("");
    bar->SetDelta_Cursor_Txt("");
    return;
  }
  double a = 0.0;
  double b = 0.0;
  std::string ta, tb, td;
  if (Q.Profile_Previsu_Unit == 0) {
    const double first = Valid_Block(Q.No_Block) ? Q.Block_Info[Q.No_Block].No_Start_Profile : 1;
    a = first + c.No_Profile_Cursor1 - 1;
    b = first + c.No_Profile_Cursor2 - 1;
    ta = Number_Text(a, 0);
    tb = Number_Text(b, 0);
    td = Number_Text(b - a + 1, 0);
  } else {
    a = Stamp(c.Ptr_Mem_Pro_Cursor1) / 1000.0;
    b = Stamp(c.Ptr_Mem_Pro_Cursor2) / 1000.0;
    ta = Number_Text(a, 1) + "s";
    tb = Number_Text(b, 1) + "s";
    td = Number_Text(b - a, 1) + "s";
  }
  bar->SetCursor1_Value(a);
  bar->SetCursor1_Txt(ta);
  bar->SetCursor2_Value(b);
  bar->SetCursor2_Txt(tb);
  bar->SetDelta_Cursor_Txt(td);
}

void Update_Marking_Profiles() {
  const int32_t channel = Q.Current_Channel;
  const std::vector<TChannel_Record> v = Block_Records(Q.No_Block, channel);
  int64_t i = Index_Of(v, The_Cursors.Ptr_Mem_Pro_Cursor1);
  int64_t j = Index_Of(v, The_Cursors.Ptr_Mem_Pro_Cursor2);
  // Cursors of another block or channel (or none) mark nothing here.
  if (i < 0 || j < 0) return;
  if (i > j) std::swap(i, j);
  Uti::Set_Mark_Profiles_Bits(v.front().Record, v[i].Record, channel, 1);
  Uti::Set_Mark_Profiles_Bits(v[j].Record, v.back().Record, channel, 1);
  Uti::Clr_Mark_Profiles_Bits(v[i].Record, v[j].Record, channel, 254);
}

int32_t Check_For_Remove_Profile() {
  if (Bit_Words::Test_Bit(Q.Display_Info_Byte, 0)) return 0;
  const int32_t blocks = Uti::Nb_Blocks();
  for (int32_t a = 1; a <= blocks; ++a) {
    for (const TChannel_Record& r : Block_Records(a, -1)) {
      if (!Marked(r.Record)) continue;
      const int32_t answer = Info::Show_Info("WARNING", "All profiles marked in red will be removed", "", "Cancel",
                                             "Yes: remove", Info::TOn_Escape::Cancel);
      Q.Exit_Panel = 0;
      // Only an explicit yes removes anything.
      return answer == 1 ? 1 : 2;
    }
  }
  return 0;
}

std::vector<int32_t> Channels_In_Block(int32_t Block) {
  std::vector<int32_t> v;
  for (const TChannel_Record& r : Block_Records(Block, -1)) {
    const int32_t c = Uti::Get_Mpx_No_Channel_In_Profile(r.Record);
    if (c >= 1 && c <= Nb_Channels) v.push_back(c);
  }
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

uint8_t* Point_Cursor(int32_t Cursor) {
  TNv_Sliding_Bar_V1* bar = Bar();
  if (bar == nullptr || (Cursor != 1 && Cursor != 2)) return nullptr;
  const std::vector<TChannel_Record> v = Block_Records(Q.No_Block, Q.Current_Channel);
  if (v.empty()) return nullptr;
  const int64_t n = static_cast<int64_t>(v.size());
  auto at = [&](int32_t Position) -> const TChannel_Record& {
    const double share = std::clamp(Position, 0, 1000) * static_cast<double>(n - 1) / 1000.0;
    return v[static_cast<size_t>(std::clamp<int64_t>(os::Round<int64_t>(share), 0, n - 1))];
  };
  const bool first = Cursor == 1;
  const TChannel_Record& moved = at(first ? bar->Cursor1_Position() : bar->Cursor2_Position());
  uint8_t* other = first ? The_Cursors.Ptr_Mem_Pro_Cursor2 : The_Cursors.Ptr_Mem_Pro_Cursor1;
  const int64_t k = Index_Of(v, other);
  const TChannel_Record& kept = k >= 0 ? v[static_cast<size_t>(k)]
                                       : at(first ? bar->Cursor2_Position() : bar->Cursor1_Position());
  if (first)
    Set_Cursors(&moved, &kept);
  else
    Set_Cursors(&kept, &moved);
  Q.Ptr_Mem_Pro = moved.Record;
  Q.No_Profile_In_Block = moved.No_In_Block;
  Q.No_Profile = Q.Block_Info[Q.No_Block].No_Start_Profile + moved.No_In_Block - 1;
  return moved.Record;
}

int32_t Cursor_Position_Of_Record(int64_t Index) {
  const std::vector<TChannel_Record> v = Block_Records(Q.No_Block, Q.Current_Channel);
  if (v.empty()) return -1;
  const int64_t n = static_cast<int64_t>(v.size());
  return Per_Mille(std::clamp<int64_t>(Index, 0, n - 1), n);
}

std::vector<uint8_t*> Records_Of_Instant(int32_t Block, uint8_t* First, int32_t Limit) {
  std::vector<uint8_t*> v;
  if (!Valid_Block(Block)) return v;
  const TBlock_Info& b = Q.Block_Info[Block];
  if (!Whole_Record(First, b.Start_Address, b.End_Address)) return v;
  const double t = Uti::Read_Time_Stamp(First);
  // Address order is the block's order once it is closed; the walk stops at
  // its end rather than wrap to its first record.
  uint8_t* p = First;
  while (static_cast<int32_t>(v.size()) < Limit && Whole_Record(p, b.Start_Address, b.End_Address) &&
         Uti::Read_Time_Stamp(p) == t) {
    v.push_back(p);
    p += Rd16(p);
  }
  return v;
}

void Install() {
  The_Cursors = {};
  Forget_Proposals();
  TData_File_Services& s = Data_File_Services();
  s.Enter_In_Pause = Enter_In_Pause;
  s.Leave_Pause = Leave_Pause;
  s.Show_Pause = Show_Pause;
  s.Ini_Cursor_Sliding_Bar = Ini_Cursor_Sliding_Bar;
  s.Update_Cursor_Recorder_Sliding_Bar = Update_Cursor_Recorder_Sliding_Bar;
  s.Check_For_Remove_Profile = Check_For_Remove_Profile;
  s.Store_Measure_Settings = Store_Measure_Settings;
  s.Store_All_Blocks = Store_All_Blocks;
  s.Select_File_To_Read = Select_File_To_Read;
  s.Select_Files_To_Update_And_Update = Select_Files_To_Update_And_Update;
}

}  // namespace RW_Settings
