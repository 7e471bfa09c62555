#include "release4/Probes4.h"

#include <algorithm>

#include "engine/Flow_2D3D_Services.h"
#include "engine/Quor_Data.h"
#include "flow2d3d/MD_Compute.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Form.h"
#include "release4/Simul4.h"

namespace Probes4 {

namespace {

// The current built-in probe each entry in use stands for: the one that the
// file ladder's renumbering of an older file's probe index leads to. Entry
// 14 has no current counterpart (the ladder sends it to a free entry); it
// holds the simulator's model probe.
constexpr int32_t Ideal_Here = 14;
constexpr int32_t Current_Of[Vide_Entry] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, -1, 15, 0, 1};

const TTR_Data* Current_Built_In() {
  static TTR_Data Table[Nb_TR_Data];
  static const bool Built = [] {
    // The current built-in probes, taken without disturbing the catalogue
    // in memory.
    const auto Saved = Q.TR_Data;
    MD_Compute::Built_In_Catalogue();
    std::copy(Q.TR_Data.begin(), Q.TR_Data.end(), Table);
    Q.TR_Data = Saved;
    return true;
  }();
  (void)Built;
  return Table;
}

}  // namespace

TTR_Data Entry(int32_t k) {
  TTR_Data e{};
  if (k < 0 || k >= Nb_Entries) return e;
  if (k >= Vide_Entry) {
    MD_Compute::Set_Probe_Ref(e, "vide");
    e.NV_Probe = Probe_Free;
    return e;
  }
  if (k == Ideal_Here) {
    MD_Compute::Set_Probe_Ref(e, "Ideal");
    // The model probe follows the emitting frequency, as in the simulator.
    e.Freq = Q.Freq_Emi;
    e.Diam_Us_Tr = 1.0;
    e.Diam_Us_Foc = 1.0;
  } else {
    e = Current_Built_In()[Current_Of[k]];
  }
  e.NV_Probe = Probe_Built_In;
  return e;
}

void Ini_ZUZ_MD_Probes_Parameters() {
  for (int32_t k = 0; k < Nb_TR_Data; ++k) Q.TR_Data[k] = Entry(k);
  MD_Compute::Fill_Probe_Lists();
}

void Install(TMain_Scr& Main) {
  Flow_2D3D_Services().Ini_ZUZ_MD_Probes_Parameters = Ini_ZUZ_MD_Probes_Parameters;
  for (const char* b : {"Btn_ZUZ2D_Define_Probes", "Btn_ZUZ3D_Define_Probes", "Btn_MD_Manual_Probes"})
    if (gui::Control* c = Main.Find(b)) c->Set_Visible(false);
  if (gui::Form* Simul = MD_Compute::Window_Of(MD_Compute::TProbe_Window::Simul)) {
    for (const char* b : {"Btn_ZUZ2D_Define_Probes", "Btn_Simul_ZUZ3D_Define_Probes"})
      if (gui::Control* c = Simul->Find(b)) c->Set_Visible(false);
    Simul4::Install(*Simul);
  }
}

}  // namespace Probes4
