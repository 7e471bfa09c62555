/*
 * Ties a probe combo box and a filter button to their handlers through one table, which Install
 * walks, registering each handler by name before binding it to its control's event.
 */
#include "release4/Simul4.h"

#include "engine/Filters.h"
#include "engine/Quor_Data.h"
#include "flow2d3d/MD_Compute.h"
#include "flow2d3d/Probe_Panels.h"
#include "flow2d3d/Simul_MD_Affi_Display.h"
#include "mainwindow/Handler_Words.h"
#include "platform/gui/Form.h"

namespace Simul4 {

void Combo_ZUZ_1D_ProbeChange(gui::Control* Sender) {
  Probe_Panels::Emitter_Chosen(MD_Compute::TProbe_Window::Simul, Sender);
  MD_Compute::Init_ZUZ_MD_Mode();
  Simul_MD_Affi::Show_MD_Measuring_Volumes();
}

void Btn_Simul_FilterChange_State(gui::Control* Sender) {
  Q.Filter_Selected = Handler_Words::Button_On(Sender) ? 1 : 0;
  // Only switching on initializes the averages again; switching off leaves them as they stand.
  if (Q.Filter_Selected == 1)
    for (int32_t s = 1; s <= 3; ++s) Filters::MA_Filter_Initialize(s, 100, Q.Moveaver_Used_Profiles);
  // Set on both paths, so switching the filter off restarts the simulation too.
  Q.Simulation_Runing = 3;
}

void Install(gui::Form& Simul) {
  struct THandler {
    const char* Control;
    const char* Event;
    const char* Name;
    void (*Handler)(gui::Control*);
  };
  static constexpr THandler Handlers[] = {
      {"Combo_ZUZ_1D_Probe", "OnChange", "Combo_ZUZ_1D_ProbeChange", Combo_ZUZ_1D_ProbeChange},
      {"Btn_Simul_Filter", "OnChange_State", "Btn_Simul_FilterChange_State", Btn_Simul_FilterChange_State},
  };
  for (const THandler& h : Handlers) {
    const gui::Event_Handler handler{gui::TNotify_Event(h.Handler)};
    Simul.Register_Handler(h.Name, handler);
    // A control missing from the form is skipped, while its handler stays registered under its
    // name.
    if (gui::Control* c = Simul.Find(h.Control)) c->Bind_Event(h.Event, handler);
  }
}

}  // namespace Simul4
