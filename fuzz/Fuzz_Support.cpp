#include "Fuzz_Support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Mode_Traits.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Run_Applic_Main.h"
#include "engine/Ryn_Init.h"
#include "engine/Services.h"
#include "platform/os/Clock.h"
#include "platform/os/Diagnostics.h"
#include "platform/os/Memory.h"
#include "platform/os/Paths.h"
#include "widgets/Nv_MathCompo.h"
#include "widgets/Nv_Timer.h"

namespace fs = std::filesystem;

namespace quor_fuzz {

namespace {

// Every reading of the counter moves the virtual time by a microsecond, and
// every round of a stopwatch wait by 50 ms: the longest wait a set-up can ask
// for (2^32 us) then ends after some 86,000 rounds.
constexpr std::int64_t Clock_Step_ns = 1000;
constexpr std::int64_t Wait_Round_ns = 50'000'000;

// The user gives up and closes the program once this much virtual time has
// passed in the main loop: at most some 400 rounds of waiting.
constexpr std::int64_t Patience_ns = 20'000'000'000;

os::Virtual_Clock g_clock;

// The user of Measure: the messages the main loop processes are the user's
// (the profile loop's passes and every round of a stopwatch wait, as in the
// program, where both process the window's messages). The user presses the
// simulated trigger as soon as it is awaited, and closes the program after
// the given passes or once the patience is over.
struct TUser {
  bool Active = false;
  std::int32_t Passes_Left = 0;
  std::int64_t Quit_At_ns = 0;
};
TUser g_user;

void Quit_When_Done() {
  if (g_user.Active && (g_user.Passes_Left <= 0 || g_clock.Now_ns() >= g_user.Quit_At_ns))
    Q.Execution_Code = Cmd_Quit;
}

// The message pump of the stopwatch waits.
void Pump() {
  g_clock.Advance_ns(Wait_Round_ns);
  Q.Simul_Byte_Info = Bit_Words::Clear_Bit(Q.Simul_Byte_Info, Simul_Waiting_Trigger_Bit);
  Quit_When_Done();
}

// In $TMPDIR, else in memory when the machine allows it: the configuration
// file is flushed to the disk at each write.
std::string Make_Dir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp != nullptr && tmp[0] != '\0' ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/quor_fuzz_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create the program directory");
  return pattern + '/';
}

// The directory lives as long as the process.
struct TProgram_Dir {
  const std::string Path = Make_Dir();
  ~TProgram_Dir() {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
};

void Empty_Dir() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(Program_Dir(), ec)) fs::remove_all(e.path(), ec);
}

template <class T>
void Delete(T*& p) {
  delete p;
  p = nullptr;
}

void Release_Run_Objects() {
  if (Q.Ptr_Mem_Pro_Base != nullptr) {
    os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    Q.Ptr_Mem_Pro_Base = Q.Ptr_Mem_Pro_Max = Q.Ptr_Mem_Pro = nullptr;
  }
  Delete(Q.Waiting_Timer);
  Delete(Q.Profile_Timer);
  Delete(Q.USB_Timer);
  Delete(Q.Demo_Timer);
  Delete(Q.Computed_Sound_Speed_Stat);
}

}  // namespace

const std::string& Program_Dir() {
  static const TProgram_Dir dir;
  return dir.Path;
}

void Write_File(const std::string& name, std::span<const std::uint8_t> bytes) {
  std::ofstream out(Program_Dir() + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

Input::Input() {
  g_user = {};
  Reset_Quor_Data();
  Parameter::Reset_Parameter_Unit();
  Reset_All_Services();
  Empty_Dir();
  os::Set_Program_Dir(Program_Dir());
  Q.Quor_Dir = Program_Dir();
  Info::Install_Error_Log();
  // An index outside its array is a fault to report, not a value to clamp.
  os::Set_Strict_Checks(true);
  os::Set_Clock(&g_clock);
  g_clock.Set_Step_ns(Clock_Step_ns);
  Nv_Timer::Set_Message_Pump(Pump);
  os::Set_Memory_Limit_For_Tests(Memory_Cap);
  Q.Waiting_Timer = new TNv_Timer_V2();
  Q.Profile_Timer = new TNv_Timer_V2();
  Q.USB_Timer = new TNv_Timer_V2();
  Q.Demo_Timer = new TNv_Timer_V2();
  Q.Computed_Sound_Speed_Stat = new TNv_StatValue_V1();
}

Input::~Input() {
  Release_Run_Objects();
  Reset_All_Services();
}

void Measure(std::int32_t Passes) {
  g_user = {true, Passes, g_clock.Now_ns() + Patience_ns};
  // The quit is posted again at every later round: a restart clears the
  // mailbox.
  Main_Window_Services().Process_Messages = [] {
    --g_user.Passes_Left;
    Quit_When_Done();
  };
  const Run_Applic::TRun_End end = Run_Applic::GoMesure();
  g_user.Active = false;
  if (end != Run_Applic::TRun_End::Close) Ryn_Init::End_And_Close(0);
}

std::uint8_t Reader::Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

std::uint16_t Reader::Word() {
  const std::uint8_t low = Byte();
  return static_cast<std::uint16_t>(low | (Byte() << 8));
}

std::int32_t Reader::Int32() {
  std::uint8_t b[4] = {Byte(), Byte(), Byte(), Byte()};
  std::int32_t v = 0;
  std::memcpy(&v, b, sizeof v);
  return v;
}

std::span<const std::uint8_t> Reader::Take(std::size_t n) {
  n = std::min(n, size_ - pos_);
  const std::span<const std::uint8_t> s(data_ + pos_, n);
  pos_ += n;
  return s;
}

TResult_Setup TResult_Setup::Read(Reader& In) {
  TResult_Setup s;
  s.Model = In.Byte();
  s.Mode = In.Byte();
  s.Nb_Gates = In.Word();
  s.Aliasing_Ctrl_1 = In.Int32();
  s.Mpx_Mode = In.Int32();
  s.Sound_Speed_Mode_Fct = In.Byte();
  s.Tgc_Mode = In.Byte();
  s.Trigger_Mode = In.Int32();
  s.Pre_Trigger_Nb_Profiles = In.Byte();
  s.Channel = In.Byte();
  return s;
}

std::vector<std::uint8_t> TResult_Setup::Bytes() const {
  std::vector<std::uint8_t> b;
  auto put32 = [&b](std::int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  };
  b.push_back(Model);
  b.push_back(Mode);
  b.push_back(static_cast<std::uint8_t>(Nb_Gates));
  b.push_back(static_cast<std::uint8_t>(Nb_Gates >> 8));
  put32(Aliasing_Ctrl_1);
  put32(Mpx_Mode);
  b.push_back(Sound_Speed_Mode_Fct);
  b.push_back(Tgc_Mode);
  put32(Trigger_Mode);
  b.push_back(Pre_Trigger_Nb_Profiles);
  b.push_back(Channel);
  return b;
}

void TResult_Setup::Apply() const {
  Q.Ryn_Model_Connected = Q.Ryn_Model = Models[Model % std::size(Models)];
  Parameter::Read_Default_Parameters_Fct();
  Ryn_Init::Instal_Options();
  Q.Nb_Profiles_Max = Memory_Profiles;
  Q.Nb_Profiles_Max_In_Block = Block_Profiles;
  // The manual parameters, so that the gate count is the input's.
  Q.Assisted_Mode = false;
  const auto modes = Mode_Traits::All_Modes();
  Q.Measured_Data = modes[Mode % modes.size()].Measured_Data;
  Q.Nb_Gates = Nb_Gates;
  Q.Aliasing_Ctrl_1 = Aliasing_Ctrl_1;
  Q.Mpx_Mode = Mpx_Mode;
  Q.Sound_Speed_Mode_Fct = Sound_Speed_Mode_Fct;
  Q.Tgc_Mode = Tgc_Mode;
  Q.Trigger_Mode = Trigger_Mode;
  Q.Pre_Trigger_Nb_Profiles = Pre_Trigger_Nb_Profiles;
  Q.Current_Channel = 1 + Channel % Nb_Channels;
  Parameter::Compute_Para();
  for (std::int32_t c = 1; c <= Nb_Channels; ++c) Parameter::Write_Para_Fct_And_Tgc(c);
}

TDevice_List_Input TDevice_List_Input::Read(Reader& In) {
  TDevice_List_Input d;
  const std::size_t n = std::min<std::size_t>(In.Byte(), Max_Devices);
  auto text = [&In] {
    const auto t = In.Take(In.Byte());
    return std::string(t.begin(), t.end());
  };
  for (std::size_t i = 0; i < n; ++i) {
    TDevice dev;
    dev.Flags = In.Byte();
    dev.Serial = text();
    dev.Description = text();
    d.Devices.push_back(dev);
  }
  d.Choice = In.Byte();
  return d;
}

std::vector<std::uint8_t> TDevice_List_Input::Bytes() const {
  std::vector<std::uint8_t> b;
  auto text = [&b](const std::string& t) {
    b.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(t.size(), 255)));
    b.insert(b.end(), t.begin(), t.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(t.size(), 255)));
  };
  b.push_back(static_cast<std::uint8_t>(std::min(Devices.size(), Max_Devices)));
  for (std::size_t i = 0; i < Devices.size() && i < Max_Devices; ++i) {
    b.push_back(Devices[i].Flags);
    text(Devices[i].Serial);
    text(Devices[i].Description);
  }
  b.push_back(Choice);
  return b;
}

TResult_Read_Input TResult_Read_Input::Read(Reader& In) {
  TResult_Read_Input r;
  r.Model = In.Byte();
  r.Flags = In.Byte();
  r.Sharc_Nbytes_To_Read = std::min(In.Word(), Max_Result_Bytes);
  r.Bytes_Pro_Transfert = In.Word();
  r.Max_Profile_In_FiFo = In.Byte();
  r.Mpx_Nb_Used_Channels = In.Byte();
  r.Status_Or_Inputs = In.Byte();
  auto bytes = [&In](std::size_t n) {
    const auto t = In.Take(n);
    return std::vector<std::uint8_t>(t.begin(), t.end());
  };
  if (r.Older()) {
    const std::size_t n = std::min<std::size_t>(In.Byte(), Max_Results);
    for (std::size_t i = 0; i < n; ++i) r.Results.push_back(bytes(std::min(In.Word(), Max_Result_Bytes)));
  } else {
    r.Spi = bytes(In.Word());
  }
  r.Dsp_Data_Bytes = std::min(In.Word(), Max_Result_Bytes);
  return r;
}

std::vector<std::uint8_t> TResult_Read_Input::Bytes() const {
  std::vector<std::uint8_t> b;
  auto word = [&b](std::size_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  b.push_back(Model);
  b.push_back(Flags);
  word(Sharc_Nbytes_To_Read);
  word(Bytes_Pro_Transfert);
  b.push_back(Max_Profile_In_FiFo);
  b.push_back(Mpx_Nb_Used_Channels);
  b.push_back(Status_Or_Inputs);
  if (Older()) {
    b.push_back(static_cast<std::uint8_t>(Results.size()));
    for (const auto& r : Results) {
      word(r.size());
      b.insert(b.end(), r.begin(), r.end());
    }
  } else {
    word(Spi.size());
    b.insert(b.end(), Spi.begin(), Spi.end());
  }
  word(Dsp_Data_Bytes);
  return b;
}

}  // namespace quor_fuzz
