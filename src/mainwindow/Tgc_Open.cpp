/*
 * Copies the TGC settings aside when the panel was not yet open, then shows it, switches the
 * measured data and posts a restart. The open flag is tested before it is set, and
 * Tgc_Panel_Closed drops it. The curve is copied for the current channel only.
 */
#include "mainwindow/Tgc_Open.h"

#include <algorithm>

#include "engine/Commands.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Control.h"

namespace Tgc_Open {

namespace {

constexpr int32_t Extender_Tgc_Bit = 1 << 0;
constexpr int32_t Extender_On_Bit = 1 << 4;

void Keep_Tgc_State() {
  Q.Assisted_Mode_Saved = Q.Assisted_Mode;
  Q.Tgc_Start_Saved = Q.Tgc_Start;
  Q.Tgc_End_Saved = Q.Tgc_End;
  Q.Tgc_Mode_Saved = Q.Tgc_Mode;
  Q.Measured_Data_Saved = Q.Measured_Data;
  // Channels count from 1, so channel 3 starts two channel lengths in. The clamp keeps a stray
  // channel number within 1 to Nb_Channels.
  const int32_t c = std::clamp(Q.Current_Channel, 1, Nb_Channels);
  const auto first = Q.Channels_Tgc.begin() + (c - 1) * Parameter::Nb_Tgc_Bytes_By_Channel;
  std::copy(first, first + Parameter::Nb_Tgc_Bytes_By_Channel, Q.Tgc_Values_Saved.begin());
}

}  // namespace

void Open_Tgc_Panel(TMain_Scr& W) {
  if (!Q.Tgc_Panel_Open) Keep_Tgc_State();
  Q.Tgc_Panel_Open = true;
  if (gui::Control* p = W.Find("Pnl_Tgc")) {
    p->Show();
    p->Bring_To_Front();
    p->Repaint();
    Panels::Place_Mouse_In_Panel(p);
  }
  if ((Q.RynE_Mod_Fct1 & Extender_On_Bit) != 0) Q.RynE_Mod_Fct1 |= Extender_Tgc_Bit;
  Q.Measured_Data = Meas_Echo_Tgc;
  Handler_Words::Post(Cmd_Restart);
}

void Tgc_Panel_Closed() { Q.Tgc_Panel_Open = false; }

}  // namespace Tgc_Open
