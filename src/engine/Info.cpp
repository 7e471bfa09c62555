#include "engine/Info.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <ctime>
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "engine/Bit_Words.h"
#include "engine/Main_Window_Services.h"
#include "engine/Compute.h"
#include "engine/Error_Codes.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init_Restart.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Form.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "platform/gui/Window_Loader.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Diagnostics.h"
#include "platform/os/Paths.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"

namespace Info {
namespace {

Time_Of_Day_Source g_time_source;
Show_Info_Handler g_show_info;
int g_answers_awaited = 0;  // TAnswer_Awaited alive
Message_Pump g_pump = nullptr;
// The declaration of the question being asked (shown, or in a test's handler).
TOn_Escape g_on_escape = TOn_Escape::Nothing;

// While the panel waits for a button it sleeps until the next message, and
// looks again after this many milliseconds at the latest (a command may be
// posted without a message).
constexpr int Wake_Up_ms = 50;

// The controls of one message panel, found by name on their form, with the
// panel's own height and the heights of a one-row title and text line.
struct TMessage_Panel {
  gui::Control* Pnl_Info = nullptr;
  gui::Label* Lbl_Info_Title = nullptr;
  gui::Label* Lbl_Info_Msg1 = nullptr;
  gui::Label* Lbl_Info_Msg2 = nullptr;
  TNv_Button_V1* Btn_Pnl_Info_Accept = nullptr;
  TNv_Button_V1* Btn_Pnl_Info_Cancel = nullptr;
  int Panel_Height = 0;
  int Title_Height = 0;
  int Line_Height = 0;
};

TMessage_Panel g_main_panel;        // on the main window
TMessage_Panel g_simul_md_panel;    // on the 2D/3D simulation window

template <class T>
T* Find_Control(gui::Form& form, const std::string& name) {
  T* c = form.Find_As<T>(name);
  if (c == nullptr) throw std::invalid_argument("Message panel: " + name + " missing on " + form.Name());
  return c;
}

TMessage_Panel Find_Message_Panel(gui::Form* form) {
  if (form == nullptr) return {};
  TMessage_Panel p{Find_Control<gui::Control>(*form, "Pnl_Info"),
                   Find_Control<gui::Label>(*form, "Lbl_Info_Title"),
                   Find_Control<gui::Label>(*form, "Lbl_Info_Msg1"),
                   Find_Control<gui::Label>(*form, "Lbl_Info_Msg2"),
                   Find_Control<TNv_Button_V1>(*form, "Btn_Pnl_Info_Accept"),
                   Find_Control<TNv_Button_V1>(*form, "Btn_Pnl_Info_Cancel")};
  p.Panel_Height = p.Pnl_Info->Height();
  p.Title_Height = p.Lbl_Info_Title->Height();
  p.Line_Height = p.Lbl_Info_Msg1->Height();
  return p;
}

// A text as rows no wider than Room (in the measuring label's font): broken
// after blanks, a word wider than the room alone broken between characters.
std::string Wrapped(gui::Label& measure, const std::string& text, int room) {
  if (measure.Text_Width(text) <= room) return text;
  std::vector<std::string> rows(1);
  const auto fits = [&](const std::string& s) { return measure.Text_Width(s) <= room; };
  std::size_t i = 0;
  while (i < text.size()) {
    // The next word with the blanks after it.
    std::size_t end = text.find(' ', i);
    end = end == std::string::npos ? text.size() : text.find_first_not_of(' ', end);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(i, end - i);
    std::string& row = rows.back();
    if (fits(row + word.substr(0, word.find_last_not_of(' ') + 1))) {
      row += word;
    } else if (!row.empty()) {
      rows.emplace_back();
      continue;  // the word again, on a row of its own
    } else {
      // Alone too wide: as many whole characters as fit, one at least.
      const auto inside = [&](std::size_t k) {
        return k < word.size() && (static_cast<unsigned char>(word[k]) & 0xC0) == 0x80;
      };
      std::size_t n = 0;
      for (std::size_t k = 1; k <= word.size(); ++k) {
        if (inside(k)) continue;
        if (!fits(word.substr(0, k))) break;
        n = k;
      }
      if (n == 0)
        while (++n < word.size() && inside(n)) {
        }
      row += word.substr(0, n);
      rows.emplace_back();
      end = i + n;
    }
    i = end;
  }
  std::string out;
  for (std::string& row : rows) {
    row.erase(row.find_last_not_of(' ') + 1);
    if (row.empty()) continue;
    out += (out.empty() ? "" : "\n") + row;
  }
  return out;
}

// A label centred in the panel, width = text width (of the measuring label's
// font) + 20; a text wider than the panel runs over as many rows as it needs
// (line_height each). An empty text hides the label but it keeps its place.
void Place_Label(gui::Label& label, gui::Label& measure, const std::string& text, int top, int panel_width,
                 int line_height) {
  const std::string rows = Wrapped(measure, text, panel_width - 24);
  const int width = measure.Text_Width(rows) + 20;
  label.Set_Caption(rows);
  const int count = static_cast<int>(std::count(rows.begin(), rows.end(), '\n')) + 1;
  const int height = count == 1 ? line_height : count * std::max(line_height, label.Row_Height());
  label.Set_Bounds((panel_width - width) / 2, top, width, height);
  label.Set_Visible(!text.empty());
}

// The caption's width in the button's own caption font.
int Caption_Width(TNv_Button_V1& button, const std::string& text) {
  gui::Canvas& c = button.Canvas();
  c.Font = button.Caption_Font();
  c.Font.Height = button.Caption_Height();
  return c.Text_Width(text);
}

// A button on the panel's bottom line, width = caption width + 20, its
// right edge at `right`; an empty caption hides it. Returns its Left.
int Place_Button(TNv_Button_V1& button, const std::string& caption, int right, int panel_height) {
  const int width = Caption_Width(button, caption) + 20;
  const int left = right - width;
  button.SetCaption(caption);
  button.SetWidth_Button(width);
  button.Set_Bounds(left, panel_height - button.Height() - 10, width, button.Height());
  button.SetStatus(Btn_Off);
  button.Set_Visible(!caption.empty());
  return left;
}

void Lay_Out(const TMessage_Panel& p, const std::string& title, const std::string& line1, const std::string& line2,
             const std::string& cancel_caption, const std::string& accept_caption) {
  gui::Control& panel = *p.Pnl_Info;
  const int w = panel.Width();
  gui::Label& t = *p.Lbl_Info_Title;
  gui::Label& m1 = *p.Lbl_Info_Msg1;
  gui::Label& m2 = *p.Lbl_Info_Msg2;
  Place_Label(t, t, title, 10, w, p.Title_Height);
  Place_Label(m1, m1, line1, t.Top() + t.Height() + 10, w, p.Line_Height);
  Place_Label(m2, m1, line2, m1.Top() + m1.Height() + 10, w, p.Line_Height);
  // Taller than its own height where the lines need it, the buttons below
  // them; never past the edges of what the screen shows of its window.
  const int h = std::max(p.Panel_Height, m2.Top() + m2.Height() + 10 + p.Btn_Pnl_Info_Accept->Height() + 10);
  if (h != panel.Height()) panel.Set_Height(h);
  if (auto* np = dynamic_cast<TNv_Panel_V1*>(&panel)) np->Keep_In_View(true);
  const int accept_left = Place_Button(*p.Btn_Pnl_Info_Accept, accept_caption, w - 10, h);
  Place_Button(*p.Btn_Pnl_Info_Cancel, cancel_caption, accept_left - 10, h);
}

void Repaint_Panel(const TMessage_Panel& p) {
  p.Pnl_Info->Repaint();
  for (gui::Control* c : p.Pnl_Info->Children())
    if (c->Visible()) c->Repaint();
}

gui::Rect Screen_Rect(const gui::Control& c) {
  const gui::Point o = c.Client_To_Screen({0, 0});
  return {o.X, o.Y, o.X + c.Width(), o.Y + c.Height()};
}

void Pump_Messages() {
  if (g_pump != nullptr)
    g_pump();
  else
    gui::Application::Instance().Process_Messages();
}

// The panel's modal loop. Tour_Step_Exit: a tour step ends it early.
int32_t Run_Message_Panel(const TMessage_Panel& p, bool tour_step_exit, const std::string& title,
                          const std::string& line1, const std::string& line2, const std::string& cancel_caption,
                          const std::string& accept_caption, TOn_Escape on_escape) {
  if (Q.Show_Info_In_Progress) return 0;
  g_on_escape = on_escape;
  Lay_Out(p, title, line1, line2, cancel_caption, accept_caption);
  p.Pnl_Info->Set_Visible(true);
  p.Pnl_Info->Bring_To_Front();
  Repaint_Panel(p);
  Main_Window_Services().Release_Mouse_From_Panel();
  gui::Pointer::Set_Clip(Screen_Rect(*p.Pnl_Info));
  Q.Exit_Panel = 0;
  Q.Show_Info_In_Progress = true;

  gui::Application& app = gui::Application::Instance();
  for (;;) {
    Pump_Messages();
    // A pending quit (or a caller that wants a message without buttons)
    // leaves the panel up; so does an ending program.
    if (Q.Execution_Code.Quit_Posted() || app.Terminated()) return 0;
    if (tour_step_exit && Q.Current_Demo_Mode != 0 && Q.Selected_Demo % 10 > 0) {
      gui::Pointer::Clear_Clip();
      return 0;
    }
    if (Q.Exit_Panel != 0) break;
    app.Wait_Message(Wake_Up_ms);
  }
  const int32_t result = Q.Exit_Panel;
  Ryn_Init::Restart_Time_Between_Profiles();
  gui::Pointer::Clear_Clip();
  p.Pnl_Info->Set_Visible(false);
  Main_Window_Services().Reshow_Open_Panel_Stack();
  Q.Show_Info_In_Progress = false;
  g_on_escape = TOn_Escape::Nothing;
  return result;
}

int32_t Show_On(const TMessage_Panel& p, bool tour_step_exit, const std::string& title, const std::string& line1,
                const std::string& line2, const std::string& cancel_caption, const std::string& accept_caption,
                TOn_Escape on_escape) {
  if (g_show_info) {
    const TOn_Escape outer = std::exchange(g_on_escape, on_escape);
    const int32_t answer = g_show_info(title, line1, line2, cancel_caption, accept_caption);
    g_on_escape = outer;
    return answer;
  }
  if (p.Pnl_Info == nullptr) {
    // No window yet: keep the message in the log and take the accept answer.
    Err_Log(0, "Message: " + title + " / " + line1 + " / " + line2);
    return 1;
  }
  if (!p.Pnl_Info->Owner_Form()->Showing()) {
    // Nobody could answer a panel on a hidden window: the message box asks.
    if (Q.Show_Info_In_Progress) return 0;
    const int flags = (cancel_caption.empty() ? gui::mb_Ok : gui::mb_OkCancel) | gui::mb_IconWarning;
    return gui::Message_Box(line1 + "\n" + line2, title, flags) == gui::id_Cancel ? 2 : 1;
  }
  return Run_Message_Panel(p, tour_step_exit, title, line1, line2, cancel_caption, accept_caption, on_escape);
}

// The message panel that lies on Form, or nil.
const TMessage_Panel* Panel_On(const gui::Form& form) {
  for (const TMessage_Panel* p : {&g_main_panel, &g_simul_md_panel})
    if (p->Pnl_Info != nullptr && p->Pnl_Info->Owner_Form() == &form) return p;
  return nullptr;
}

void Answer(gui::Control* sender, int32_t answer) {
  if (auto* b = dynamic_cast<TNv_Button_V1*>(sender)) b->SetStatus(Btn_Off);
  Q.Exit_Panel = answer;
}

// ---- Multiplexer check

// Slots of a channel vector that the check compares or adapts.
constexpr int32_t Slot_Assisted_Mode = 1;
constexpr int32_t Slot_Prf_Periode_us = 5;
constexpr int32_t Slot_US_Power_Level = 7;
constexpr int32_t Slot_Indice_First_Gate = 9;
constexpr int32_t Slot_Skip_Gate = 10;
constexpr int32_t Slot_Nb_Gates = 13;
constexpr int32_t Slot_Nprf = 14;
constexpr int32_t Slot_Nstb = 17;
constexpr int32_t Slot_No_Flt_ispPAC = 27;
constexpr int32_t Slot_Gain_ispPAC = 28;
constexpr int32_t Slot_Measured_Data = 31;
constexpr int32_t Slot_Trigger_Mode = 34;
constexpr int32_t Slot_Pre_Trigger_Nb_Profiles = 35;
constexpr int32_t Slot_Skip_Profiles = 84;
constexpr int32_t Slot_Aliasing_Ctrl_1 = 113;

// The engine needs at least this many gates per channel.
constexpr int32_t Min_Gates = 4;
// The shortest emission period per channel in simultaneous acquisition, us.
constexpr int32_t Min_Period_By_Channel_us = 64;
// The channels whose stored period and skipped profiles the adaptation rewrites.
constexpr int32_t Last_Adapted_Channel = 4;

int32_t& Slot(int32_t channel, int32_t slot) {
  return Q.Channels_Para_Fct[(channel - 1) * Parameter::Nb_Para_Slots + slot];
}

bool Used(int32_t channel) { return Bit_Words::Mpx_Channel_Used(Q.Mpx_Mode, channel); }

bool One_Of(int32_t mode, std::initializer_list<int32_t> modes) {
  return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

void Warn(const std::string& line1, const std::string& line2) {
  Show_Info("WARNING", line1, line2, "", "Continue");
}

int32_t Refuse(const std::string& line1, const std::string& line2) {
  Warn(line1, line2);
  return -1;
}

int32_t Refuse_Mode(int32_t channel) { return Refuse("The channel " + std::to_string(channel) + " uses", "a forbidden compute mode"); }

const char* const Same_Line1 = "All the channels must have the";
const char* const Same_Computed_Mode = "same computed mode,... ";

// The assisted mode refused: the channels in use that are still in it,
// named, and the reason (the first channel in use, or the simultaneous
// acquisition that every channel shares).
int32_t Refuse_Assisted(bool simultaneous) {
  std::string channels;
  int32_t count = 0;
  for (int32_t j = 1; j <= Nb_Channels; ++j) {
    if (!Used(j) || Slot(j, Slot_Assisted_Mode) != 1) continue;
    channels += (count == 0 ? "" : ", ") + std::to_string(j);
    ++count;
    if (!simultaneous) break;
  }
  const std::string line1 = (count > 1 ? "The channels " : "The channel ") + channels +
                            (count > 1 ? " use the assisted mode," : " uses the assisted mode,");
  return Refuse(line1, simultaneous ? "not allowed in simultaneous acquisition mode"
                                    : "not allowed for the first channel in use");
}

// The settings every channel of a simultaneous run shares, in the order they
// are checked after the assisted mode.
struct TSame_Setting {
  int32_t Slot;
  int32_t Mask;
  bool Only_With_Aliasing_Correction;
  const char* Line1;
  const char* Line2;
};
constexpr int32_t All_Bits = -1;
const TSame_Setting Same_Settings[] = {
    {Slot_Prf_Periode_us, All_Bits, false, Same_Line1, "same PRF value"},
    {Slot_Nprf, All_Bits, false, Same_Line1, "same number of emission pro profile"},
    {Slot_Nstb, All_Bits, false, Same_Line1, "same number of emissions pro profile"},
    {Slot_US_Power_Level, All_Bits, false, Same_Line1, "same emitting power,... "},
    {Slot_Aliasing_Ctrl_1, 0x1, false, "All the channels must correct the", "aliasing"},
    {Slot_Aliasing_Ctrl_1, 0xD, true, "For all the channels the aliasing correction", "method must be identical"},
    {Slot_Aliasing_Ctrl_1, 0xFF00, true, "All the channels must have the same", "PRF difference"},
    {Slot_Skip_Profiles, All_Bits, false, "All the channels must have the same", "value of Skipped profile"},
    {Slot_Trigger_Mode, 0x476, false, "All the channels must have the same", "Trigger settings"},
    {Slot_Pre_Trigger_Nb_Profiles, All_Bits, false, "All the channels must have the same",
     "value of Pre Trigger Profiles"},
};

// Channel j against the first used channel; -1 after the refusal, else 0.
int32_t Compare_With_First(int32_t first, int32_t j, bool simultaneous) {
  const int32_t mode = Slot(j, Slot_Measured_Data);
  if (One_Of(mode, {Meas_Velocity_Spectrum, Meas_Velocity_Time, Meas_Velocity_Histo, Meas_Echo_Histo,
                    Meas_Energy_Histo, Meas_Space_Time}))
    return Refuse_Mode(j);
  if (mode != Slot(first, Slot_Measured_Data))
    Q.Mpx_Mode = Bit_Words::Clear_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Check_Bit);
  if (Q.Ryn_Model < Model_RynE) {
    if (Slot(j, Slot_No_Flt_ispPAC) != Slot(first, Slot_No_Flt_ispPAC))
      return Refuse(Same_Line1, "same sampling volume size");
    if (Slot(j, Slot_Gain_ispPAC) != Slot(first, Slot_Gain_ispPAC)) return Refuse(Same_Line1, "overall gain");
  }
  if (!simultaneous) return 0;
  if (Slot(j, Slot_Assisted_Mode) == 1) return Refuse_Assisted(true);
  const bool correction = (Slot(first, Slot_Aliasing_Ctrl_1) & 0x1) != 0;
  for (const TSame_Setting& s : Same_Settings) {
    if (s.Only_With_Aliasing_Correction && !correction) continue;
    if ((Slot(j, s.Slot) & s.Mask) != (Slot(first, s.Slot) & s.Mask)) return Refuse(s.Line1, s.Line2);
  }
  return 0;
}

// Stores the value into the slot of the used channels among 1 to 4.
void Adapt_Used_Channels(int32_t slot, int32_t value) {
  for (int32_t j = 1; j <= Last_Adapted_Channel; ++j)
    if (Used(j)) Slot(j, slot) = value;
}

// Simultaneous acquisition: the period and the skipped profiles become
// multiples of the channel count. -1 after the refusal, else 0.
int32_t Adapt_Simultaneous(int32_t first, int32_t n) {
  if (!Bit_Words::Test_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Check_Bit)) return Refuse(Same_Line1, Same_Computed_Mode);
  const int32_t period = Slot(first, Slot_Prf_Periode_us);
  if (period < Min_Period_By_Channel_us * n)
    return Refuse("The PRF value is to low",
                  "Minimum possible value = " + std::to_string(Min_Period_By_Channel_us * n) + "us");
  if (period % n != 0) {
    Warn("The PRF value will be adapted", "for all the channels");
    Adapt_Used_Channels(Slot_Prf_Periode_us, (period / n) * n);
  }
  // The skipped-profile count is the word above bit 0.
  const int32_t count = static_cast<int32_t>(static_cast<uint32_t>(Slot(first, Slot_Skip_Profiles)) >> 1);
  if (count % n != 0) {
    Warn("The value of Skip Profiles will be adapted", "for all the channels");
    const int64_t q = count / n;
    Adapt_Used_Channels(Slot_Skip_Profiles, static_cast<int32_t>(std::min<int64_t>(4 * q * n + 1, INT32_MAX)));
  }
  return 0;
}

// Simultaneous acquisition: each channel's gates must fit in its share of
// the period. -1 after the refusal, else 0.
int32_t Fit_Gates(int32_t first, int32_t n) {
  const int32_t share_us = Slot(first, Slot_Prf_Periode_us) / n;
  for (int32_t j = 1; j <= Nb_Channels; ++j) {
    if (!Used(j)) continue;
    const int32_t fit = Compute::Nb_Possible_Gates(share_us, Slot(j, Slot_Indice_First_Gate), Slot(j, Slot_Skip_Gate));
    if (Slot(j, Slot_Nb_Gates) <= fit) continue;
    const std::string line1 = "Not possible to place all the gates for channel " + std::to_string(j);
    // Fewer gates than the engine works with: the run cannot start.
    if (fit < Min_Gates) return Refuse(line1, "The PRF value is to low");
    Warn(line1, "The number of gates will be reduced to " + std::to_string(fit));
    Slot(j, Slot_Nb_Gates) = fit;
  }
  return 0;
}

std::string Wall_Clock_Time_Of_Day() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return "--:--:--";
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

std::string Log_File_Name() {
  std::string dir = Q.Quor_Dir.empty() ? os::Program_Dir() : os::Include_Trailing_Separator(Q.Quor_Dir);
  return os::To_Slashes(dir) + "Error_Log.txt";
}

}  // namespace

int32_t Err_Log(int32_t code, const std::string& text) {
  try {
    std::string line = (g_time_source ? g_time_source() : Wall_Clock_Time_Of_Day()) +
                       ", Err code = " + std::to_string(code) + "  " + text + "\r\n";
    os::Append_To_File(Log_File_Name(), line);
  } catch (...) {
    // The log is a help, never a failure of its own: an entry that cannot be
    // written is dropped.
  }
  return code;
}

void Install_Error_Log() {
  os::Set_Error_Sink([](int code, const std::string& text) { Err_Log(code, text); });
}

void Set_Time_Of_Day_Source(Time_Of_Day_Source source) { g_time_source = std::move(source); }

void Take_Down_Info() {
  // A message left up under a pending quit still holds the pointer in it.
  if (gui::Control* panel = g_main_panel.Pnl_Info; panel != nullptr) {
    if (gui::Pointer::Clipped() && gui::Pointer::Clip() == Screen_Rect(*panel)) gui::Pointer::Clear_Clip();
    panel->Set_Visible(false);
  }
  Main_Window_Services().Free_Mouse_From_Panel();
  Main_Window_Services().Set_Visible("Pnl_Info", false);
  Q.Show_Info_In_Progress = false;
  g_on_escape = TOn_Escape::Nothing;
}

TAnswer_Awaited::TAnswer_Awaited() { ++g_answers_awaited; }
TAnswer_Awaited::~TAnswer_Awaited() { --g_answers_awaited; }

int32_t Show_Info(const std::string& Title, const std::string& Line1, const std::string& Line2,
                  const std::string& Cancel_Caption, const std::string& Accept_Caption, TOn_Escape On_Escape) {
  return Show_On(g_main_panel, g_answers_awaited == 0, Title, Line1, Line2, Cancel_Caption, Accept_Caption, On_Escape);
}

int32_t Show_Simul_MD_Info(const std::string& Title, const std::string& Line1, const std::string& Line2,
                           const std::string& Cancel_Caption, const std::string& Accept_Caption, TOn_Escape On_Escape) {
  return Show_On(g_simul_md_panel, false, Title, Line1, Line2, Cancel_Caption, Accept_Caption, On_Escape);
}

bool Question_Up_On(const gui::Form& Form) {
  const TMessage_Panel* p = Panel_On(Form);
  return p != nullptr && Q.Show_Info_In_Progress && p->Pnl_Info->Visible();
}

bool Escape_Pressed(const gui::Form& Form) {
  if (!Question_Up_On(Form) || g_on_escape != TOn_Escape::Cancel) return false;
  TNv_Button_V1* b = Panel_On(Form)->Btn_Pnl_Info_Cancel;
  if (!b->Visible() || b->Disabled()) return false;
  b->SetStatus(Btn_On);
  b->Change_State();
  return true;
}

TOn_Escape Question_On_Escape() { return g_on_escape; }

void Set_Message_Form(gui::Form* Form) { g_main_panel = Find_Message_Panel(Form); }

void Set_Simul_MD_Message_Form(gui::Form* Form) { g_simul_md_panel = Find_Message_Panel(Form); }

void Add_Message_Panel(gui::Form& Form) {
  Form.Register_Handler("Btn_Pnl_Info_AcceptChange_State", gui::TNotify_Event(Btn_Pnl_Info_AcceptChange_State));
  Form.Register_Handler("Btn_Pnl_Info_CancelChange_State", gui::TNotify_Event(Btn_Pnl_Info_CancelChange_State));
  gui::Load_Window(Form, gui::Window_Description_Text("Info_Panel"), "Info_Panel");
}

void Btn_Pnl_Info_AcceptChange_State(gui::Control* Sender) { Answer(Sender, 1); }

void Btn_Pnl_Info_CancelChange_State(gui::Control* Sender) { Answer(Sender, 2); }

void Set_Message_Pump(Message_Pump Pump) { g_pump = Pump; }

void Set_Show_Info_Handler(Show_Info_Handler handler) { g_show_info = std::move(handler); }

int32_t Check_If_Mpx_Run_Allowed() {
  const int32_t n = std::popcount(Bit_Words::Mpx_Channel_Mask(Q.Mpx_Mode));
  if (n < 2) return Refuse("At least 2 channels must be selected", "");
  const bool simultaneous = Bit_Words::Mpx_Simultaneous(Q.Mpx_Mode);
  Q.Mpx_Mode = Bit_Words::Set_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Check_Bit);

  int32_t first = 0;
  int64_t total_gates = 0;
  for (int32_t j = 1; j <= Nb_Channels; ++j) {
    if (!Used(j)) continue;
    total_gates += Slot(j, Slot_Nb_Gates);
    Q.Mpx_Simultaneous_Total_Gates = static_cast<int32_t>(std::clamp<int64_t>(total_gates, INT32_MIN, INT32_MAX));
    if (first == 0) {
      first = j;
      if (One_Of(Slot(j, Slot_Measured_Data), {Meas_Velocity_Spectrum, Meas_Velocity_Time, Meas_Space_Time}))
        return Refuse_Mode(j);
      if (Slot(j, Slot_Assisted_Mode) == 1) return Refuse_Assisted(simultaneous);
    } else if (Compare_With_First(first, j, simultaneous) < 0) {
      return -1;
    }
  }

  if (simultaneous) {
    if (Adapt_Simultaneous(first, n) < 0 || Fit_Gates(first, n) < 0) return -1;
    return first;
  }
  const int32_t start = Bit_Words::Mpx_First_Channel(Q.Mpx_Mode);
  if (!Used(start)) return Refuse("The channel used as the starting channel is not selected", "");
  if (Bit_Words::Test_Bit(Q.Mpx_Mode, Bit_Words::Mpx_All_In_One_Bit)) {
    if (!Bit_Words::Test_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Check_Bit)) return Refuse(Same_Line1, Same_Computed_Mode);
    if (!One_Of(Slot(first, Slot_Measured_Data),
                {Meas_Velocity, Meas_Echo, Meas_Energy, Meas_Velocity_Echo, Meas_Velocity_Energy}))
      return Refuse("the selected compute mode does not allowed", "to display all the curves in the same graph");
  }
  return start;
}

}  // namespace Info
