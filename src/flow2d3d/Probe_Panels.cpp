/*
 * Turns the events of the probe-geometry controls into fields of the global Q. A list's item is
 * resolved to a catalogue index and stored for the emitter or the receivers, while value buttons
 * are converted to the stored units. Handlers receive a plain control and test its type, so a
 * sender of another type leaves the geometry as it was. Apply and Cancel report through
 * Q.Exit_Panel, and Apply first compares the two chosen entries.
 */
#include "flow2d3d/Probe_Panels.h"

#include <string>

#include "engine/Quor_Data.h"
#include "flow2d3d/MD_Compute.h"
#include "flow2d3d/Simul_MD_Affi.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Form.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace Probe_Panels {

namespace {

bool Valid_Entry(int32_t e) { return e >= 0 && e < Nb_TR_Data; }

// Gives null for an index outside 0 to Nb_TR_Data - 1, so callers must test the pointer before
// reading a frequency.
const TTR_Data* Entry(int32_t e) { return Valid_Entry(e) ? &Q.TR_Data[e] : nullptr; }

// The catalogue entry of the list's chosen item; -1 when it has none.
int32_t Chosen_Entry(TProbe_Window Window, gui::Control* Sender) {
  const auto* list = dynamic_cast<const gui::Combo_Box*>(Sender);
  if (list == nullptr) return -1;
  return MD_Compute::Probe_List_Entry(Window, list->Name(), list->Item_Index());
}

const TNv_Value_Button_V1* Value_Button(gui::Control* Sender) {
  return dynamic_cast<const TNv_Value_Button_V1*>(Sender);
}

}  // namespace

void Emitter_Chosen(TProbe_Window Window, gui::Control* Sender) {
  const int32_t e = Chosen_Entry(Window, Sender);
  if (Valid_Entry(e)) Q.Tr_Data_Emi_Indice = e;
}

void Receivers_Chosen(TProbe_Window Window, gui::Control* Sender) {
  const int32_t e = Chosen_Entry(Window, Sender);
  if (Valid_Entry(e)) Q.Tr_Data_Rec_Indice = e;
}

void List_Drop_Down(gui::Control*) { Panels::Combo_Drop_Down(); }
void List_Close_Up(gui::Control*) { Panels::Combo_Close_Up(); }

void Shift(int32_t k, gui::Control* Sender) {
  const auto* b = Value_Button(Sender);
  if (b == nullptr) return;
  // The shown millimetres are stored as tenths: 12.3 becomes 123. Rounding absorbs the binary
  // error of the product, which a plain cast could truncate to one less.
  const int32_t v = os::Round<int32_t>(b->Value() * 10);
  switch (k) {
    case 1: Q.MD_Dec_Tr1 = v; break;
    case 2: Q.MD_Dec_Tr2 = v; break;
    case 3: Q.MD_Dec_Tr3 = v; break;
    default: break;
  }
}

void Distance(gui::Control* Sender) {
  if (const auto* b = Value_Button(Sender)) Q.MD_Dist_EmiRec = os::Round<int32_t>(b->Value() * 10);
}

void Angle(gui::Control* Sender) {
  // Stored as the complement: 75 on the button gives 15.
  if (const auto* b = Value_Button(Sender)) Q.MD_Doppler_Angle = 90 - b->IntValue();
}

void Define_Probes(TProbe_Window Window, gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  // The catalogue panel opens on Tr_Data_Indice, so it is set before the panel is filled.
  Q.Tr_Data_Indice = Q.Tr_Data_Emi_Indice;
  MD_Compute::Update_Affi_TR_Data(Window);
  gui::Form* f = MD_Compute::Window_Of(Window);
  Panels::Open_Panel(f != nullptr ? f->Find("Pnl_ZUZMD_Probes") : nullptr);
  MD_Compute::Reload_ZUZ_MD_Probes_Parameters();
  if (Window == TProbe_Window::Main)
    Affi_Ryn::Update_Button_Value();
  else
    Simul_MD_Affi::Update_Display_Simul_MD_Parameters();
}

bool Same_Frequency() {
  const TTR_Data* emi = Entry(Q.Tr_Data_Emi_Indice);
  const TTR_Data* rec = Entry(Q.Tr_Data_Rec_Indice);
  // The comparison is exact, and a missing entry on either side counts as different.
  return emi != nullptr && rec != nullptr && emi->Freq == rec->Freq;
}

void Apply(TProbe_Window Window, gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  const TTR_Data* emi = Entry(Q.Tr_Data_Emi_Indice);
  // The simulator's model probe takes the receivers' frequency.
  if (Window == TProbe_Window::Simul && emi != nullptr && MD_Compute::Is_Ideal(*emi)) {
    Q.Exit_Panel = 1;
    return;
  }
  if (Same_Frequency()) {
    Q.Exit_Panel = 1;
    return;
  }
  MD_Compute::Show_Message(Window, "Error", "The emiter and the receivers",
                           "must be operated at the same ultrasonic frequency!", "", "Continue");
  Q.Exit_Panel = 0;
}

void Cancel(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  Q.Exit_Panel = 2;
}

}  // namespace Probe_Panels
