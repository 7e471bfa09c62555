// The measurement cursors, the Cursors menu's layout and the scrolling time
// traces.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Compute.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Format.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"

namespace Affi_Ryn {

namespace {

bool Valid_Slot(int32_t k) { return k >= 1 && k <= Nb_Quor_Cursors; }
bool Valid_Curve(int32_t c) { return c >= 1 && c <= Nb_Quor_Curves; }

bool Slot_In_Use(int32_t k) { return Valid_Slot(k) && Valid_Curve(Q.Quor_Cursors[k].Quor_Curve); }

TRyn_Plot* Plot_Of_Curve(int32_t c) { return Valid_Curve(c) ? Q.Quor_Curves[c].Ryn_Plot : nullptr; }

// The profile plot that took each slot's cursor (its number in Profil_Plot;
// 0: none of them): a display set-up may draw the slot's curve on another
// plot, and the cursor must still be taken off the one that holds it.
std::array<int32_t, Nb_Quor_Cursors + 1> g_Slot_Plot{};

int32_t Profile_Plot_No(const TRyn_Plot* p) {
  for (int32_t i = 1; i <= Nb_Profil_Plots; ++i)
    if (p != nullptr && Q.Profil_Plot[i] == p) return i;
  return 0;
}

TRyn_Plot* Slot_Plot(int32_t k) {
  const int32_t i = Valid_Slot(k) ? g_Slot_Plot[k] : 0;
  return i >= 1 && i <= Nb_Profil_Plots ? Q.Profil_Plot[i] : Plot_Of_Curve(Q.Quor_Cursors[k].Quor_Curve);
}

// A curve the user sees: in use, drawn, on a plot that is shown (the
// profile plots stay hidden under the vector plot).
bool Curve_Shown(int32_t c) {
  if (!Valid_Curve(c)) return false;
  const TQuor_Curves& q = Q.Quor_Curves[c];
  return Bit_Words::Test_Bit(q.Status, Curve_In_Use_Bit) && Bit_Words::Test_Bit(q.Status, Curve_Drawn_Bit) &&
         q.Ryn_Plot != nullptr && q.Ryn_Plot->Visible();
}

// The plot cursor of a slot in use, or nullptr.
Ryn_Plot::TCursor* Plot_Cursor(int32_t k) {
  if (!Slot_In_Use(k)) return nullptr;
  TRyn_Plot* p = Plot_Of_Curve(Q.Quor_Cursors[k].Quor_Curve);
  const int32_t n = Q.Quor_Cursors[k].No_Cursor;
  if (p == nullptr || n < 1 || n > Ryn_Plot::Nb_Cursors_Max) return nullptr;
  return &p->Cursors[n];
}

// A value of a table numbered from 1, 0 outside it.
template <class A>
double At(const A& Table, int32_t i, int32_t Last) {
  return i >= 1 && i <= Last ? Table[i] : 0.0;
}

std::string Fixed(double v) { return Nv_Format::Float_To_Str(v, Nv_Format::TFloat_Format::ffFixed, 5, 1); }

gui::Control* Named(const char* Name) { return Main_Scr != nullptr ? Main_Scr->Find(Name) : nullptr; }

void Show(const char* Name, bool Visible) {
  if (gui::Control* c = Named(Name)) c->Set_Visible(Visible);
}

// The labels of a slot from its values and its curve's legends.
void Show_Labels(TQuor_Cursors& k, const TQuor_Curves& c) {
  if (k.X_Lbl_Value != nullptr) {
    k.X_Lbl_Value->Set_Caption(c.X_Legende + Fixed(k.X_Value) + c.X_Unit);
    k.X_Lbl_Value->Repaint();
  }
  if (k.Y_Lbl_Value != nullptr) k.Y_Lbl_Value->Set_Caption(c.Y_Legende + Fixed(k.Y_Value) + c.Y_Unit);
}

// The values of slot k at its plot cursor's gate, and its labels. In the
// flow-rate mode the two walls (slots 1 and 2) read curve 1, shown or not.
void Show_Slot_Values(int32_t k) {
  if (!Valid_Slot(k)) return;
  TQuor_Cursors& q = Q.Quor_Cursors[k];
  if (Q.Measured_Data == Meas_Velocity_Flow_Rate) {
    const TQuor_Curves& c = Q.Quor_Curves[1];
    const TRyn_Plot* p = c.Ryn_Plot;
    const int32_t n = q.No_Cursor;
    if (k > 2 || p == nullptr || n < 1 || n > Ryn_Plot::Nb_Cursors_Max || p->Cursors[n].Size <= 0) return;
    const int32_t g = p->Cursors[n].On_Gate;
    q.X_Value = At(Q.Depths, g, Nb_Curve_Values);
    q.Y_Value = At(c.Y, g, Nb_Curve_Values);
    Show_Labels(q, c);
    return;
  }
  // A free slot keeps stale values: it is never read.
  if (!q.Visible || !Slot_In_Use(k)) return;
  const Ryn_Plot::TCursor* pc = Plot_Cursor(k);
  if (pc == nullptr) return;
  const int32_t g = pc->On_Gate;
  const TQuor_Curves& c = Q.Quor_Curves[q.Quor_Curve];
  if (Q.Measured_Data == Meas_Velocity_Spectrum)
    q.X_Value = c.Ryn_Plot == Q.Profil_Plot[2] ? At(Q.FFT_Velocities, g, Nb_FFT_Lines_Max)
                                               : At(Q.Depths, g, Nb_Curve_Values);
  else
    q.X_Value = Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode) ? At(Q.MD_Depths, g, Nb_Gates_max) : At(Q.Depths, g, Nb_Curve_Values);
  q.Y_Value = At(c.Y, g, Nb_Curve_Values);
  Show_Labels(q, c);
}

// The mark of plot cursor n, drawn when its curve is on the plot.
void Draw_Mark(TRyn_Plot& p, int32_t n) {
  const Ryn_Plot::TCursor& c = p.Cursors[n];
  if (c.On_Curve >= 1 && c.On_Curve <= Ryn_Plot::Nb_Curves_Max && p.XY_Curves[c.On_Curve].Plotted) p.Plot_Cursor(n);
}

// The Cursors menu laid out from the top with the rows it shows, each row's
// picture and buttons on the row of its label, then the two toggles; the
// panel reaches just past what it shows, so no row is cut and no row is an
// empty gap.
void Pack_Cursors_Menu(TNv_Panel_V1& Panel) {
  constexpr int First_Row = 12;  // label tops; the pictures sit a pixel higher
  constexpr int Row_Pitch = 28;
  constexpr int Toggle_Pitch = 22;
  struct TRow {
    const char* Label;
    const char* Picture;
    TNv_Button_V1* const* Buttons;
    int32_t Count;
  };
  const TRow Rows[] = {
      {"Lbl_Add_Cursor", "Img_Add_Cursor", &Q.Btn_Add_Cursor[1], Nb_Add_Cursor_Buttons},
      {"Lbl_Remove_Cursor", "Img_Remove_Cursor", &Q.Btn_Remove_Cursor[1], Nb_Quor_Cursors},
      {"Lbl_mbleft_Cursor", "Img_mbleft_Cursor", &Q.Btn_mbleft_Cursor[1], Nb_Quor_Cursors},
      {"Lbl_mbright_Cursor", "Img_mbright_Cursor", &Q.Btn_mbright_Cursor[1], Nb_Quor_Cursors},
  };
  int y = First_Row;
  for (const TRow& r : Rows) {
    gui::Control* Label = Named(r.Label);
    if (Label == nullptr || !Label->Visible()) continue;
    Label->Set_Top(y);
    if (gui::Control* Picture = Named(r.Picture)) Picture->Set_Top(y - 1);
    for (int32_t k = 0; k < r.Count; ++k)
      if (r.Buttons[k] != nullptr) r.Buttons[k]->Set_Top(y);
    y += Row_Pitch;
  }
  for (const char* Name : {"Btn_Show_Cursors", "Btn_Show_Cursors_Stat"}) {
    gui::Control* b = Named(Name);
    if (b == nullptr || !b->Visible()) continue;
    b->Set_Top(y);
    y += Toggle_Pitch;
  }
  int Right = 0, Bottom = 0;
  for (const gui::Control* c : Panel.Children()) {
    if (!c->Visible()) continue;
    Right = std::max(Right, c->Left() + c->Width());
    Bottom = std::max(Bottom, c->Top() + c->Height());
  }
  Panel.Set_Bounds(Panel.Left(), Panel.Top(), Right + 10, Bottom + 10);
}

// The marks of the cursors in use shown or hidden on their plots at once (a
// paused or stepped replay draws no profile that would do it), so that a
// shown cursor can be grabbed and moved again.
void Show_Marks(bool Shown) {
  for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) {
    Ryn_Plot::TCursor* c = Plot_Cursor(k);
    if (c == nullptr || c->Visible == Shown) continue;
    c->Visible = Shown;
    TRyn_Plot* p = Plot_Of_Curve(Q.Quor_Cursors[k].Quor_Curve);
    const int32_t n = Q.Quor_Cursors[k].No_Cursor;
    if (Shown) {
      Draw_Mark(*p, n);
      // Its values are those of the profile shown now, not of the one shown
      // when it was hidden.
      Show_Slot_Values(k);
    } else if (c->Plotted) {
      p->Erase_Cursor(n);
    }
  }
}

void Place_Slot_Button(TNv_Button_V1* b, int32_t Left, int32_t Slot) {
  if (b == nullptr) return;
  b->Set_Left(Left);
  b->Set_Tag(Slot);
  b->SetColor_Button_Off(Q.Color_Channel[Slot]);
  b->Show();
}

}  // namespace

// ---- Start-up --------------------------------------------------------------------------------

void Attach_Cursor_Controls() {
  if (Main_Scr == nullptr) return;
  for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) {
    TQuor_Cursors& c = Q.Quor_Cursors[k];
    c.Quor_Curve = -1;
    c.Visible = false;
    g_Slot_Plot[k] = 0;
    if (Q.Btn_mbleft_Cursor[k] != nullptr) Q.Btn_mbleft_Cursor[k]->SetCaption("");
    if (Q.Btn_mbright_Cursor[k] != nullptr) Q.Btn_mbright_Cursor[k]->SetCaption("");
    const std::string l = "Lbl_Cursor" + std::to_string(k) + "_";
    c.Pnl_Values = Main_Scr->Find_As<TNv_Panel_V1>("Pnl_Cursor" + std::to_string(k) + "_Values");
    c.X_Lbl_Value = Main_Scr->Find_As<gui::Label>(l + "Depth");
    c.Y_Lbl_Value = Main_Scr->Find_As<gui::Label>(l + "Value");
    c.Lbl_Mean = Main_Scr->Find_As<gui::Label>(l + "Mean");
    c.Lbl_Sdev = Main_Scr->Find_As<gui::Label>(l + "Sdev");
    c.Lbl_Max = Main_Scr->Find_As<gui::Label>(l + "Max");
    c.Lbl_Min = Main_Scr->Find_As<gui::Label>(l + "Min");
  }
  Q.Quor_Nb_Cursors = 0;
  Q.Lbl_Cursor_Stat_Counter = Main_Scr->Find_As<gui::Label>("Lbl_Cursor_Stat_Counter");
}

// ---- Adding and removing -----------------------------------------------------------------

void Add_Cursor(int32_t Curve, int32_t Gate) {
  if (Q.Quor_Nb_Cursors >= Nb_Quor_Cursors) return;
  int32_t i = 1;
  while (i <= Nb_Quor_Cursors && Q.Quor_Cursors[i].Quor_Curve != -1) ++i;
  if (i > Nb_Quor_Cursors) return;
  TRyn_Plot* p = Plot_Of_Curve(Curve);
  TQuor_Cursors& k = Q.Quor_Cursors[i];
  // The colour follows the count of cursors, not the slot.
  const int32_t n =
      p != nullptr ? p->Add_New_Cursor(Q.Quor_Curves[Curve].No_Curve_Ryn_Plot, Gate, 8,
                                       Q.Color_Channel[std::min(Q.Quor_Nb_Cursors + 1, Nb_Channels)])
                   : 0;
  k.No_Cursor = n;
  if (n > 0) {
    ++Q.Quor_Nb_Cursors;
    k.Visible = true;
    k.Quor_Curve = Curve;
    g_Slot_Plot[i] = Profile_Plot_No(p);
    if (p->Nb_Cursors() == 1) {
      p->SetmbLeft_Cursor(n);
      if (Q.Btn_mbleft_Cursor[i] != nullptr) Q.Btn_mbleft_Cursor[i]->SetCaption("X");
    } else if (p->Nb_Cursors() == 2) {
      p->SetmbRight_Cursor(n);
      if (Q.Btn_mbright_Cursor[i] != nullptr) Q.Btn_mbright_Cursor[i]->SetCaption("X");
    }
    // A cursor shows its mark and its own values at once: a paused or
    // stepped replay, or a paused recording, draws no profile that would.
    if (Q.Show_Cursors) {
      Draw_Mark(*p, n);
      Show_Slot_Values(i);
    }
  }
  Main_Window_Services().Update_Button_Value();
}

void Remove_Cursor(int32_t Slot) {
  if (!Valid_Slot(Slot) || Q.Quor_Cursors[Slot].Quor_Curve == -1) return;
  TQuor_Cursors& k = Q.Quor_Cursors[Slot];
  TRyn_Plot* p = Slot_Plot(Slot);
  if (p != nullptr && k.No_Cursor >= 1 && k.No_Cursor <= Ryn_Plot::Nb_Cursors_Max) p->Remove_Cursor(k.No_Cursor);
  g_Slot_Plot[Slot] = 0;
  for (TNv_Button_V1* b : {Q.Btn_mbleft_Cursor[Slot], Q.Btn_mbright_Cursor[Slot]}) {
    if (b == nullptr) continue;
    if (b->Caption() == "X") b->SetCaption("");
    b->Hide();
  }
  k.Quor_Curve = -1;
  k.Visible = false;
  Q.Quor_Nb_Cursors = std::max(Q.Quor_Nb_Cursors - 1, 0);
  Main_Window_Services().Update_Button_Value();
}

void Remove_All_Cursors() {
  for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) Remove_Cursor(k);
  Q.Quor_Nb_Cursors = 0;
  Main_Window_Services().Update_Button_Value();
}

void Keep_Cursors_On_Shown_Curves() {
  for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) {
    if (!Slot_In_Use(k)) continue;
    const TQuor_Cursors& s = Q.Quor_Cursors[k];
    const TQuor_Curves& c = Q.Quor_Curves[s.Quor_Curve];
    const TRyn_Plot* p = Slot_Plot(k);
    const int32_t n = s.No_Cursor;
    const bool Kept = Curve_Shown(s.Quor_Curve) && c.Ryn_Plot == p && n >= 1 && n <= Ryn_Plot::Nb_Cursors_Max &&
                      p->Cursors[n].Size > 0 && p->Cursors[n].On_Curve == c.No_Curve_Ryn_Plot;
    if (!Kept) Remove_Cursor(k);
  }
}

// ---- The Cursors menu ---------------------------------------------------------------------

void Affi_Ryn_Pnl_Cursors() {
  if (Main_Scr == nullptr) return;
  auto* Panel = Main_Scr->Find_As<TNv_Panel_V1>("Pnl_Cursors");
  auto* Show_Btn = Main_Scr->Find_As<TNv_Button_V1>("Btn_Show_Cursors");
  auto* Values = Main_Scr->Find_As<TNv_Panel_V1>("Pnl_Cursors_Values");
  auto* Lbl_Add = Main_Scr->Find_As<gui::Label>("Lbl_Add_Cursor");
  auto* Lbl_Remove = Main_Scr->Find_As<gui::Label>("Lbl_Remove_Cursor");
  auto* Lbl_Right = Main_Scr->Find_As<gui::Label>("Lbl_mbright_Cursor");
  auto* Stat_Btn = Main_Scr->Find_As<TNv_Button_V1>("Btn_Show_Cursors_Stat");
  auto* Reset_Btn = Main_Scr->Find_As<TNv_Button_V1>("Btn_Cursor_Stat_Reset");
  if (Panel == nullptr || Show_Btn == nullptr || Values == nullptr || Lbl_Add == nullptr || Lbl_Remove == nullptr ||
      Lbl_Right == nullptr || Stat_Btn == nullptr)
    return;
  // The Cursors menu is always at hand, whatever an earlier state hid.
  Show("Btn_Menu_Cursors", true);

  if (!Q.Show_Cursors) {
    // Only the switch to show them: the rows of the cursors go with them.
    Show_Btn->SetStatus(Btn_Off);
    Show_Marks(false);
    for (const char* Name : {"Lbl_Add_Cursor", "Img_Add_Cursor", "Lbl_Remove_Cursor", "Img_Remove_Cursor",
                             "Lbl_mbleft_Cursor", "Img_mbleft_Cursor", "Lbl_mbright_Cursor", "Img_mbright_Cursor"})
      Show(Name, false);
    for (int32_t k = 1; k <= Nb_Add_Cursor_Buttons; ++k)
      if (Q.Btn_Add_Cursor[k] != nullptr) Q.Btn_Add_Cursor[k]->Hide();
    for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k)
      for (TNv_Button_V1* b : {Q.Btn_Remove_Cursor[k], Q.Btn_mbleft_Cursor[k], Q.Btn_mbright_Cursor[k]})
        if (b != nullptr) b->Hide();
    Stat_Btn->Hide();
    Values->Hide();
    Pack_Cursors_Menu(*Panel);
    return;
  }

  Show_Btn->SetStatus(Btn_On);
  Show_Marks(true);
  for (const char* Name : {"Lbl_Add_Cursor", "Img_Add_Cursor"}) Show(Name, true);
  int32_t X = Lbl_Add->Left() + Lbl_Add->Width() + 10;
  for (int32_t k = 1; k <= Nb_Add_Cursor_Buttons; ++k)
    if (Q.Btn_Add_Cursor[k] != nullptr) Q.Btn_Add_Cursor[k]->Hide();
  int32_t Next = 1;
  for (int32_t j = 1; j <= Nb_Quor_Curves && Next <= Nb_Add_Cursor_Buttons; ++j) {
    if (!Curve_Shown(j)) continue;
    TNv_Button_V1* b = Q.Btn_Add_Cursor[Next++];
    if (b == nullptr) continue;
    b->Set_Left(X);
    b->Set_Tag(j);
    b->SetColor_Button_Off(Q.Quor_Curves[j].Color);
    b->Show();
    X += b->Width() + 10;
  }
  if (Next == 1)
    for (const char* Name : {"Lbl_Add_Cursor", "Img_Add_Cursor"}) Show(Name, false);

  const char* Row_Controls[] = {"Lbl_Remove_Cursor", "Img_Remove_Cursor", "Lbl_mbleft_Cursor", "Img_mbleft_Cursor"};
  const char* Right_Row[] = {"Lbl_mbright_Cursor", "Img_mbright_Cursor"};
  if (Q.Quor_Nb_Cursors <= 0) {
    Values->Hide();
    for (const char* Name : Row_Controls) Show(Name, false);
    for (const char* Name : Right_Row) Show(Name, false);
    Stat_Btn->Hide();
    for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k)
      for (TNv_Button_V1* b : {Q.Btn_Remove_Cursor[k], Q.Btn_mbleft_Cursor[k], Q.Btn_mbright_Cursor[k]})
        if (b != nullptr) b->Hide();
  } else {
    Stat_Btn->Show();
    for (const char* Name : Row_Controls) Show(Name, true);
    const bool Right_Shown = Q.Quor_Nb_Cursors >= 2;
    for (const char* Name : Right_Row) Show(Name, Right_Shown);
    int32_t XR = Lbl_Remove->Left() + Lbl_Remove->Width() + 10;
    int32_t XB = Lbl_Right->Left() + Lbl_Right->Width() + 10;
    // The value panels follow each other in the order of the slots in use,
    // so that none is left beyond the panel's width after a slot is freed.
    int32_t Value_Left = 10;
    for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) {
      TQuor_Cursors& c = Q.Quor_Cursors[k];
      if (c.Quor_Curve <= 0) {
        // A free slot shows none of its buttons, however its cursor went.
        for (TNv_Button_V1* b : {Q.Btn_Remove_Cursor[k], Q.Btn_mbleft_Cursor[k], Q.Btn_mbright_Cursor[k]})
          if (b != nullptr) b->Hide();
        if (c.Pnl_Values != nullptr) c.Pnl_Values->Hide();
        continue;
      }
      Place_Slot_Button(Q.Btn_Remove_Cursor[k], XR, k);
      if (c.Pnl_Values != nullptr) {
        c.Pnl_Values->SetColor_Cadre(Q.Color_Channel[k]);
        c.Pnl_Values->SetCadre_Visible(true);
        c.Pnl_Values->Set_Bounds(Value_Left, c.Pnl_Values->Top(), c.Pnl_Values->Width(),
                                 Q.Show_Cursors_Stat ? 95 : 39);
        c.Pnl_Values->Show();
        Value_Left += c.Pnl_Values->Width() + 10;
      }
      Place_Slot_Button(Q.Btn_mbleft_Cursor[k], XB, k);
      if (Right_Shown)
        Place_Slot_Button(Q.Btn_mbright_Cursor[k], XB, k);
      else if (Q.Btn_mbright_Cursor[k] != nullptr)
        Q.Btn_mbright_Cursor[k]->Hide();
      const int32_t w = Q.Btn_mbleft_Cursor[k] != nullptr ? Q.Btn_mbleft_Cursor[k]->Width() : 0;
      const int32_t wr = Q.Btn_Remove_Cursor[k] != nullptr ? Q.Btn_Remove_Cursor[k]->Width() : 0;
      XB += w + 10;
      XR += wr + 10;
    }
    TNv_Panel_V1* First = Q.Quor_Cursors[1].Pnl_Values;
    const int32_t Pw = First != nullptr ? First->Width() : 0;
    const int32_t Ph = First != nullptr ? (Q.Show_Cursors_Stat ? 95 : 39) : 0;
    const int32_t Top = First != nullptr ? First->Top() : 0;
    if (Reset_Btn != nullptr) {
      Reset_Btn->Set_Top(Top + Ph + 8);
      Reset_Btn->Set_Visible(Q.Show_Cursors_Stat);
    }
    if (Q.Lbl_Cursor_Stat_Counter != nullptr) Q.Lbl_Cursor_Stat_Counter->Set_Visible(Q.Show_Cursors_Stat);
    const int32_t H = Q.Show_Cursors_Stat && Reset_Btn != nullptr ? Reset_Btn->Top() + Reset_Btn->Height() + 10
                                                                  : Top + Ph + 10;
    Values->Set_Bounds(Values->Left(), Values->Top(), Q.Quor_Nb_Cursors * (Pw + 10) + 10, H);
    Values->Show();
    Values->Bring_To_Front();
  }
  Pack_Cursors_Menu(*Panel);
}

// ---- Values of the cursors ------------------------------------------------------------------

int32_t Measure_Cursor_Gate(int32_t Slot) {
  const Ryn_Plot::TCursor* c = Plot_Cursor(Slot);
  return c != nullptr ? c->On_Gate : 0;
}

std::string Cursor_Depth_Caption(int32_t Slot) {
  if (!Slot_In_Use(Slot) || Q.Quor_Cursors[Slot].X_Lbl_Value == nullptr) return {};
  return Q.Quor_Cursors[Slot].X_Lbl_Value->Caption();
}

int32_t Update_Affi_Cursors() {
  for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) Show_Slot_Values(k);
  if (Q.Measured_Data == Meas_Velocity_Flow_Rate) {
    const double D = (std::abs(Q.Cursor_On_Gate[2] - Q.Cursor_On_Gate[1]) + 1) * Q.Cst_Debit_1;
    Q.Flow_Diameter = Uti::Round<int32_t>(D * 10);
    Main_Window_Services().Set_Caption("Lbl_Flow_Rate_Diameter", "D = " + Fixed(D) + "mm");
  } else if (Q.Measured_Data == Meas_Velocity_Spectrum) {
    const int32_t g1 = Measure_Cursor_Gate(1);
    if (g1 > 0 && g1 != Q.Cursor_On_Gate[1]) {
      Q.Cursor_On_Gate[1] = g1;
      Post_Restart_Command();  // the spectrum of the new gate
    }
  }
  if (gui::Control* IQ = Named("Pnl_Acqui_IQ"); IQ != nullptr && IQ->Visible()) {
    const int32_t g = Measure_Cursor_Gate(1);
    if (g > 0) {
      Q.Acqui_IQ_First_Gate = g;
      if (auto* b = Main_Scr->Find_As<TNv_Value_Button_V1>("Btn_Acqui_IQ_Nb_Gates"))
        // No room left past the cursor still leaves one gate to ask for.
        b->SetBtn_Max(std::max(Compute::Nb_Possible_Gates(
                                   Q.Tir_Periode_us, (g - 1) * (Q.Skip_Gate + 1) + Q.Indice_First_Gate, Q.Skip_Gate),
                               1));
    }
  }
  return 0;
}

void Cursor_Moved_By_Mouse() {
  if (!Q.Show_Cursors) return;
  Update_Affi_Cursors();
  Main_Window_Services().Set_Caption("Lbl_FFT_Gate_Depth", Cursor_Depth_Caption(1));
}

// ---- Time traces --------------------------------------------------------------------------

namespace {

struct TTrace {
  int32_t Nb_Draw = 0;    // profiles of the sweep
  int32_t Nb_Points = 0;  // points stored in the draw buffer
  int32_t Erase_Pos = 0;  // point of the previous sweep the eraser stands on
  int32_t Nb_Erase = 0;   // its points still to erase after Erase_Pos
  double Xt_Ofs = 0;      // time at the sweep's left edge, ms
};
os::Arr<TTrace, 1, Nb_Time_Traces> Traces;

struct TPoint {
  int32_t X, Y;
};

TPoint Read_Point(const uint8_t* Base, int32_t i) {
  uint16_t w[2];
  std::memcpy(w, Base + 4 * static_cast<int64_t>(i), 4);
  return {static_cast<int16_t>(w[0]), static_cast<int16_t>(w[1])};
}

void Write_Point(uint8_t* Base, int32_t i, int32_t X, int32_t Y) {
  const uint16_t w[2] = {static_cast<uint16_t>(X), static_cast<uint16_t>(Y)};
  std::memcpy(Base + 4 * static_cast<int64_t>(i), w, 4);
}

void Mirror(const TTrace& t) {
  Q.Ft_Nb_Draw = t.Nb_Draw;
  Q.Ft_Nb_Erase = t.Nb_Erase;
  Q.Xt_Ofs = t.Xt_Ofs;
}

}  // namespace

void Reset_Time_Trace(int32_t Trace) {
  if (Trace >= 1 && Trace <= Nb_Time_Traces) Traces[Trace] = TTrace{};
}

void Plot_Ft_Line(int32_t Plot, int32_t Trace, int32_t Gate) {
  if (Plot < 1 || Plot > Nb_Profil_Plots || Trace < 1 || Trace > Nb_Time_Traces) return;
  TRyn_Plot* p = Q.Profil_Plot[Plot];
  uint8_t* Draw = Q.Ptr_Draw_Base[Trace];
  uint8_t* Erase = Q.Ptr_Erase_Base[Trace];
  const int64_t Capacity = Q.Ft_Buffer_Bytes[Trace] / 4;
  if (p == nullptr || Draw == nullptr || Erase == nullptr || Capacity < 1 || Q.Ptr_Mem_Pro == nullptr) return;
  TTrace& T = Traces[Trace];
  if (Q.Cine_Mode && Q.No_Block >= 1 && Q.No_Block <= Nb_Blocks_Max &&
      Q.Block_Info[Q.No_Block].Nb_Profiles == T.Nb_Draw)
    return;  // the sweep holds the whole block

  const int32_t r = p->Ref_Curve();
  if (r < 1 || r > Ryn_Plot::Nb_Curves_Max) return;
  const double V0 = p->XY_Curves[r].Vmin_Y;
  const double V1 = V0 + p->XY_Curves[r].Range_Y;
  const int32_t Xorg = p->Xorg(), Yorg = p->Yorg(), Lx = p->Lg_Axe_X(), Ly = p->Lg_Axe_Y();
  if (!(V1 > V0) || Lx <= 0 || Q.FT_Time_Scale <= 0) return;

  double v = 0;
  if (Q.Measured_Data == Meas_Velocity_Time) {
    const int32_t c = Bit_Words::Test_Bit(Q.Aliasing_Ctrl_1, 0) ? 2 : 1;
    if (Gate < 1 || Gate > Nb_Curve_Values) return;
    v = Q.Quor_Curves[c].Y[Gate];
  } else if (Q.Measured_Data == Meas_Velocity_Flow_Rate) {
    v = Q.Flow_Rate;
  } else {
    return;
  }
  if (!std::isfinite(v)) return;
  v = std::clamp(v, V0, V1);
  const int32_t y = Yorg - Uti::Round<int32_t>(Ly * (v - V0) / (V1 - V0));

  gui::Canvas& C = p->Canvas();
  C.Pen.Mode = gui::Pen_Mode::Copy;
  C.Pen.Style = gui::Pen_Style::Solid;
  const double t = Uti::Read_Time_Stamp(Q.Ptr_Mem_Pro);
  const double dx = Lx * (t - T.Xt_Ofs) / Q.FT_Time_Scale;
  if (!std::isfinite(dx) || dx < 0 || dx > 1e6) return;  // a step back in time: nothing to draw
  int32_t x = Uti::Round<int32_t>(dx) + Xorg;
  const int32_t Slot_Curve = Q.Quor_Cursors[Trace].Quor_Curve;
  const gui::TColor Pen_Color = Valid_Curve(Slot_Curve) ? Q.Quor_Curves[Slot_Curve].Color : Q.Quor_Curves[1].Color;
  const gui::TColor Ground = Q.Profil_Plot[2] != nullptr ? Q.Profil_Plot[2]->Color_Ground() : p->Color_Ground();

  if (x > Xorg + Lx) {
    if (Q.Cine_Mode) return;  // a replay stops at the right edge
    if (T.Nb_Erase > 0) {
      C.Pen.Color = Ground;
      TPoint e = Read_Point(Erase, T.Erase_Pos);
      C.Move_To(e.X, e.Y);
      while (T.Nb_Erase > 0 && T.Erase_Pos + 1 < Capacity) {
        e = Read_Point(Erase, ++T.Erase_Pos);
        C.Line_To(e.X, e.Y);
        --T.Nb_Erase;
      }
    }
    T.Xt_Ofs = t;
    std::swap(Q.Ptr_Draw_Base[Trace], Q.Ptr_Erase_Base[Trace]);
    Q.Ptr_Draw[Trace] = Q.Ptr_Draw_Base[Trace];
    Q.Ptr_Erase[Trace] = Q.Ptr_Erase_Base[Trace];
    T.Nb_Erase = std::max(T.Nb_Points - 1, 0);
    T.Erase_Pos = 0;
    Write_Point(Q.Ptr_Draw_Base[Trace], 0, Xorg + 1, y);
    T.Nb_Points = 1;
    T.Nb_Draw = 1;
    Mirror(T);
    return;
  }

  if (T.Nb_Points == 0) {
    Write_Point(Draw, 0, Xorg + 1, y);
    T.Nb_Points = 1;
    T.Nb_Draw = 1;
    Mirror(T);
    return;
  }
  const TPoint Last = Read_Point(Draw, T.Nb_Points - 1);
  if (x == Last.X) {
    if (Q.Cine_Mode && T.Nb_Erase < 2) ++T.Nb_Draw;
    Mirror(T);
    return;
  }
  // A profile older than the last point (a step back in a replay) would
  // break the order the eraser walks in.
  if (x < Last.X) return;
  if (T.Nb_Points >= Capacity) return;  // never beyond the buffer
  if (T.Nb_Erase >= 2) {
    C.Pen.Color = Ground;
    TPoint e = Read_Point(Erase, T.Erase_Pos);
    C.Move_To(e.X, e.Y);
    while (T.Nb_Erase > 0 && T.Erase_Pos + 1 < Capacity) {
      const TPoint Next = Read_Point(Erase, T.Erase_Pos + 1);
      if (Next.X > x) break;
      ++T.Erase_Pos;
      C.Line_To(Next.X, Next.Y);
      --T.Nb_Erase;
    }
  }
  C.Pen.Color = Pen_Color;
  C.Move_To(Last.X, Last.Y);
  C.Line_To(x, y);
  p->Mark_Drawn_Line({Last.X, Last.Y}, {x, y});
  Write_Point(Draw, T.Nb_Points, x, y);
  ++T.Nb_Points;
  ++T.Nb_Draw;
  Q.Ptr_Draw[Trace] = Draw + 4 * static_cast<int64_t>(T.Nb_Points);
  Mirror(T);
}

}  // namespace Affi_Ryn
