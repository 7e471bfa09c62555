// The probe catalogue "ZUZMD_Probes.bin", the built-in probes, the probe
// lists of both windows, and the installation of the 2D/3D services.
#include "flow2d3d/MD_Compute.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/Flow_2D3D_Services.h"
#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "flow2d3d/MD_Compute_State.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Paths.h"

namespace MD_Compute {

namespace State {
TState& S() {
  static TState State{};
  return State;
}
}  // namespace State

namespace {

using State::S;

constexpr char Probes_File[] = "ZUZMD_Probes.bin";
constexpr char Ideal_Ref[] = "Ideal";

// The maker's probes: reference, frequency (kHz), face and focal diameters,
// focal distance (mm), divergence (degrees), attenuation (dB/mm). The two
// 4 MHz probes of 7.6 and 2.6 mm faces go by their sizes, 10 and 3 mm, the
// names the guided tour picks them by.
struct TBuilt_In {
  const char* Ref;
  int32_t Freq;
  double Diam_Us_Tr, Diam_Us_Foc, Z_Foc, Divergence, Atten;
};
constexpr TBuilt_In Built_In[] = {
    {"0.5 MHz 12.5 mm", 500, 12.5, 12.5, 0, 3.65, 0.07046},
    {"0.5 MHz 14.4 mm", 500, 14.4, 14.4, 0, 6.1, 0.11827},
    {"1 MHz 7.8 mm", 1000, 7.8, 7.8, 0, 2.99, 0.0788},
    {"1 MHz 10.7 mm", 1000, 10.7, 10.7, 0, 4.87, 0.12587},
    {"2 MHz 9.2 mm", 2000, 9.2, 7.0, 50, 1.59, 0.043394},
    {"2 MHz 5.0 mm", 2000, 5.0, 3.5, 30, 2.37, 0.084064},
    {"2 MHz 5.3 mm", 2000, 5.3, 5.3, 0, 2.64, 0.088315},
    {"2 MHz 3.8 mm", 2000, 3.8, 3.8, 0, 4.44, 0.174169},
    {"4 MHz 10 mm", 4000, 7.6, 2.5, 50, 1.22, 0.076953},
    {"4 MHz 6.0 mm", 4000, 6.0, 2.7, 30, 1.42, 0.083192},
    {"4 MHz 3 mm", 4000, 2.6, 2.6, 0, 2.21, 0.105703},
    {"4 MHz 2.0 mm", 4000, 2.0, 2.0, 0, 3.65, 0.222481},
    {"8 MHz 7.7 mm", 8000, 7.7, 2.2, 80, 0.58, 0.086949},
    {"8 MHz 3.8 mm", 8000, 3.8, 1.5, 30, 1.2, 0.114611},
    {"8 MHz 1.1 mm", 8000, 1.1, 1.1, 0, 1.65, 0.219774},
    {"10 MHz 3.6 mm", 10000, 3.6, 1.1, 25, 0.89, 0.168926},
    {"10 MHz 1.3 mm", 10000, 1.3, 1.3, 0, 1.45, 0.224528},
};
constexpr int32_t Ideal_Entry = 17;
static_assert(sizeof Built_In / sizeof Built_In[0] == Ideal_Entry);

}  // namespace

void Built_In_Catalogue() {
  for (TTR_Data& e : Q.TR_Data) e.NV_Probe = Probe_Free;
  for (int32_t i = 0; i <= Ideal_Entry; ++i) {
    TTR_Data& e = Q.TR_Data[i];
    if (i < Ideal_Entry) {
      const TBuilt_In& b = Built_In[i];
      Set_Probe_Ref(e, b.Ref);
      e.Freq = b.Freq;
      e.Diam_Us_Tr = b.Diam_Us_Tr;
      e.Diam_Us_Foc = b.Diam_Us_Foc;
      e.Z_Foc = b.Z_Foc;
      e.Divergence = b.Divergence;
      e.Atten = b.Atten;
    } else {
      Set_Probe_Ref(e, Ideal_Ref);
      e.Freq = Q.Freq_Emi;
      e.Diam_Us_Tr = 1.0;
      e.Diam_Us_Foc = 1.0;
      e.Z_Foc = 0;
      e.Divergence = 0;
      e.Atten = 0;
    }
    e.NV_Probe = Probe_Built_In;
  }
}

namespace {

int List_Index(TProbe_Window Window, const std::string& List) {
  for (int i = 0; i < State::Nb_Probe_Lists; ++i)
    if (State::Probe_Lists[i].Window == Window && List == State::Probe_Lists[i].Name) return i;
  return -1;
}

}  // namespace

void Fill_Probe_Lists() {
  for (int i = 0; i < State::Nb_Probe_Lists; ++i) {
    const State::TProbe_List& l = State::Probe_Lists[i];
    std::vector<int32_t>& entries = S().List_Entries[i];
    entries.clear();
    gui::Form* w = Window_Of(l.Window);
    auto* combo = w != nullptr ? w->Find_As<gui::Combo_Box>(l.Name) : nullptr;
    if (combo == nullptr) continue;
    combo->Clear();
    for (int32_t e = 0; e < Nb_TR_Data; ++e) {
      const TTR_Data& d = Q.TR_Data[e];
      if (d.NV_Probe == Probe_Free || (Is_Ideal(d) && !l.With_Ideal)) continue;
      combo->Add_Item(Probe_Ref(d));
      entries.push_back(e);
    }
  }
}

namespace {

bool In(double v, double Low, double High) { return std::isfinite(v) && v >= Low && v <= High; }

// The bounds are those the catalogue panel lets a user type (a frequency
// in whole kHz, diameters of at least 1 mm): anything a user could have
// saved is sound; zeros, garbage and numbers that are not numbers are not.
bool Sound_Probe(const TTR_Data& e) {
  if (e.NV_Probe == Probe_Free) return true;
  if (e.NV_Probe != Probe_User && e.NV_Probe != Probe_Built_In) return false;
  if (e.Ref.Length < 1 || e.Ref.Length > 16) return false;
  for (int i = 0; i < e.Ref.Length; ++i)
    if (e.Ref.Chars[i] < 0x20 || e.Ref.Chars[i] == 0x7F) return false;
  return e.Freq >= 1 && e.Freq <= 1000000 && In(e.Diam_Us_Tr, 1, 10000) && In(e.Diam_Us_Foc, 1, 10000) &&
         In(e.Z_Foc, -100, 10000) && In(e.Divergence, -100, 10000) && In(e.Atten, 0, 10000);
}

// The user's file, whole, into the catalogue; false (catalogue unchanged)
// when it cannot be read, is shorter than the catalogue, or holds an entry
// that no probe can have (a zero-filled or overwritten file).
bool Read_Probes_File(const std::string& Path) {
  static os::Arr<TTR_Data, 0, Nb_TR_Data - 1> Read;
  try {
    os::Binary_File f;
    f.Open_Read(Path);
    f.Read(Read.data(), TR_Data_File_Size);
    f.Close();
  } catch (const EIn_Out_Error& e) {
    Info::Err_Log(0, std::string("In Ini_ZUZ_MD_Probes_Parameters: ") + e.what());
    return false;
  }
  for (int32_t i = 0; i < Nb_TR_Data; ++i)
    if (!Sound_Probe(Read[i])) {
      Info::Err_Log(0, "In Ini_ZUZ_MD_Probes_Parameters: " + Path + " entry " + std::to_string(i) + " is not a probe");
      return false;
    }
  Q.TR_Data = Read;
  return true;
}

}  // namespace

std::string Probes_File_Name() {
  const std::string dir = Q.Quor_Dir.empty() ? os::Program_Dir() : Q.Quor_Dir;
  return os::To_Slashes(os::Include_Trailing_Separator(dir)) + Probes_File;
}

std::string Probe_Ref(const TTR_Data& Entry) {
  const int n = std::min<int>(Entry.Ref.Length, 16);
  return n > 0 ? Uti::ByteArray_To_String(Entry.Ref.Chars, 0, n) : std::string();
}

void Set_Probe_Ref(TTR_Data& Entry, const std::string& Text) {
  Uti::String_To_ByteArray(Text, Entry.Ref.Chars);
  Entry.Ref.Length = static_cast<uint8_t>(std::find(Entry.Ref.Chars, Entry.Ref.Chars + 16, 0) - Entry.Ref.Chars);
}

bool Is_Ideal(const TTR_Data& Entry) {
  return Entry.Ref.Length == 5 && std::memcmp(Entry.Ref.Chars, Ideal_Ref, 5) == 0;
}

void Default_ZUZMD_Probes_File() {
  Built_In_Catalogue();
  os::Write_File_Atomic(Probes_File_Name(), Q.TR_Data.data(), TR_Data_File_Size);
  S().Probes_File_Refused = false;
}

void Ini_ZUZ_MD_Probes_Parameters() {
  const std::string path = Probes_File_Name();
  S().Probes_File_Refused = false;
  if (os::File_Exists(path)) {
    // A damaged file stays as it is: the user may still recover it.
    if (!Read_Probes_File(path)) {
      Built_In_Catalogue();
      S().Probes_File_Refused = true;
      S().Catalogue_As_Loaded = Q.TR_Data;
      Info::Show_Info("WARNING", "The probe file ZUZMD_Probes.bin could not be read", "The built-in probes are used",
                      "", "Continue");
    }
  } else {
    try {
      Default_ZUZMD_Probes_File();
    } catch (const EIn_Out_Error& e) {
      Info::Err_Log(0, std::string("In Ini_ZUZ_MD_Probes_Parameters: ") + e.what());
      Info::Show_Info("WARNING", "The probe file ZUZMD_Probes.bin could not be written",
                      "The built-in probes are used", "", "Continue");
    }
  }
  Fill_Probe_Lists();
}

void Reload_ZUZ_MD_Probes_Parameters() {
  // The refused file is still the one the user was told about when it was
  // loaded: the catalogue kept in its place comes back, without a second
  // warning.
  if (S().Probes_File_Refused) {
    Q.TR_Data = S().Catalogue_As_Loaded;
    Fill_Probe_Lists();
    return;
  }
  Ini_ZUZ_MD_Probes_Parameters();
}

void Set_Simul_Window(gui::Form* Window) { S().Simul_Window = Window; }

gui::Form* Window_Of(TProbe_Window w) {
  return w == TProbe_Window::Main ? static_cast<gui::Form*>(Main_Scr) : S().Simul_Window;
}

int32_t Probe_List_Item(TProbe_Window Window, const std::string& List, int32_t Entry) {
  const int i = List_Index(Window, List);
  if (i < 0) return -1;
  const std::vector<int32_t>& e = S().List_Entries[i];
  const auto it = std::find(e.begin(), e.end(), Entry);
  return it != e.end() ? static_cast<int32_t>(it - e.begin()) : -1;
}

int32_t Probe_List_Entry(TProbe_Window Window, const std::string& List, int32_t Item) {
  const int i = List_Index(Window, List);
  if (i < 0) return -1;
  const std::vector<int32_t>& e = S().List_Entries[i];
  return Item >= 0 && Item < static_cast<int32_t>(e.size()) ? e[static_cast<size_t>(Item)] : -1;
}

const TMD_Gate_Receivers& Gate_Receivers(int32_t Gate) {
  return S().Gates[std::clamp(Gate, 1, Nb_Gates_max) - 1];
}

int64_t Scan_Points() { return S().Scan_Points; }

const TMD_Sampling_Volume& Sampling_Volume() { return S().Volume; }

void Install() {
  TFlow_2D3D_Services& f = Flow_2D3D_Services();
  f.Compute_ZUZ_MD = Compute_ZUZ_MD;
  f.Init_ZUZ_MD_Mode = Init_ZUZ_MD_Mode;
  f.Ini_ZUZ_MD_Probes_Parameters = Ini_ZUZ_MD_Probes_Parameters;
}

void Reset() {
  State::TState& s = S();
  s.Volume = {};
  std::fill(std::begin(s.Gates), std::end(s.Gates), TMD_Gate_Receivers{});
  s.Gates_Set_Up = 0;
  s.Scan_Points = 0;
  for (auto& l : s.List_Entries) l.clear();
  s.Simul_Window = nullptr;
  s.Probes_File_Refused = false;
}

}  // namespace MD_Compute
