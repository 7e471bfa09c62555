#pragma once
// Opening the floating TGC panel Pnl_Tgc, from the Tools menu or the dynamic
// extender's "Define TGC": the TGC state is kept for the panel's Cancel, the
// panel is shown with the pointer at its centre (not confined), the display
// switches to the echo with the TGC curve and the acquisition restarts.
// While the panel is open (Q.Tgc_Panel_Open) a second opening keeps the
// first snapshot, so that Cancel still gives back the state from before.
class TMain_Scr;

namespace Tgc_Open {

void Open_Tgc_Panel(TMain_Scr& W);
// The panel's Accept and Cancel: the next opening takes a new snapshot.
void Tgc_Panel_Closed();

}  // namespace Tgc_Open
