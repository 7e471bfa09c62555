// The control refresh of the Compute and Display menus and the spectrum,
// time-trace and histogram panels.
#include <iterator>

#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn_Refresh.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"

namespace Affi_Ryn::Refresh {

namespace {

// The title of the time-trace panel, centred in it.
void Flow_Title(const char* Text) {
  Caption("Lbl_Ft_Pnl_Title", Text);
  gui::Label* L = Label("Lbl_Ft_Pnl_Title");
  TNv_Panel_V1* P = Panel("Pnl_Flow_Parameters");
  if (L == nullptr || P == nullptr) return;
  Left("Lbl_Ft_Pnl_Title", (P->Width() - L->Text_Width(L->Caption())) / 2);
}

void Show_Front(const char* Name) {
  Shown(Name, true);
  Front(Name);
}

struct Compute_Entry {
  int32_t Measured_Data;
  const char* Button;
};

constexpr Compute_Entry Compute_Entries[] = {
    {0, "Btn_Compute_Profile"},
    {1, "Btn_Compute_Echo"},
    {2, "Btn_Compute_Energy"},
    {30, "Btn_Compute_Profile_And_Echo"},
    {31, "Btn_Compute_Profile_And_Energy"},
    {32, "Btn_Compute_Profile_And_Gate_FFT"},
    {33, "Btn_Compute_Profile_And_Vt"},
    {36, "Btn_Compute_Profile_And_Flow"},
    {37, "Btn_Compute_Profile_Histo"},
    {38, "Btn_Compute_Echo_Histo"},
    {39, "Btn_Compute_Energy_Histo"},
    {50, "Btn_Compute_Profile_And_Time_Space"},
};

// The 2D/3D entries by Measured_Data - 40 (2D) or - 60 (3D).
constexpr const char* MD_Compute_Entries[] = {"Btn_Compute_Md_Freq", "Btn_Compute_Md_Echo",
                                              "Btn_Compute_Md_Velocity_Comp", "Btn_Compute_Md_Velocity_Mod"};

constexpr const char* Vector_Views[] = {"Btn_Show_Vectors_Vy_Vz", "Btn_Show_Vectors_Vx_Vz", "Btn_Show_Vectors_Vx_Vy"};

// Display_Mode bits 2-4 of each vector view, in the order above.
constexpr uint32_t Vector_View_Codes[] = {1, 3, 5};

void Grids_And_Persistence(bool Visible) {
  Shown("Btn_Vert_grids", Visible);
  Shown("Btn_Horiz_grids", Visible);
  Shown("Btn_Persistence", Visible);
}

// The vector views from the first, stacked 10 pixels apart: at the top row
// when the vectors hide the grids, else below the persistence entry.
void Stack_Vector_Views(int Count, bool Vectors_Shown) {
  const char* Previous = nullptr;
  for (int k = 0; k < Count; ++k) {
    if (Previous != nullptr) Below(Vector_Views[k], Previous, 10);
    else if (Vectors_Shown) Top(Vector_Views[k], Top_Of("Btn_Vert_grids"));
    else Below(Vector_Views[k], "Btn_Persistence", 10);
    Previous = Vector_Views[k];
  }
  Height_To("Pnl_Display", Previous, 10);
}

}  // namespace

void Step_06_Mode_Panels() {
  for (const char* p : {"Pnl_FFT_Parameters", "Pnl_Flow_Parameters", "Pnl_Histo_Parameters"}) Shown(p, false);
  const int32_t M = Q.Measured_Data;

  if (M == 32) {
    Show_Front("Pnl_FFT_Parameters");
    constexpr int32_t Points[] = {64, 128, 256, 512};
    for (int k = 0; k < 4; ++k)
      if (Q.Nb_Tir_FFT == Points[k]) Item_Index("Combo_Nbp_FFT", k);
    On("Btn_FFT_Window", Q.Window_Gate_FFT != 0);
  }
  // The coarser step of the gate spectrum's velocity scale.
  Step("Btn_Scale_Angle", M == 32 ? 0.3 : 0.1);

  if (M == 33) {
    Flow_Title("V(t) parameter");
    Height_To("Pnl_Flow_Parameters", "Btn_Ft_Time_Scale", 10);
    Show_Front("Pnl_Flow_Parameters");
    Value("Btn_Ft_Time_Scale", Q.FT_Time_Scale / 1000.0);
    for (const char* b : {"Btn_Flow_Unit_ml_min", "Btn_Flow_Unit_l_min", "Btn_Flow_Unit_dl_s", "Btn_Flow_Scale"})
      Shown(b, false);
  }

  if (M == 36) {
    Flow_Title("Flow rate parameter");
    Height_To("Pnl_Flow_Parameters", "Lbl_Flow_Rate_Diameter", 10);
    Show_Front("Pnl_Flow_Parameters");
    Value("Btn_Ft_Time_Scale", Q.FT_Time_Scale / 1000.0);
    Value("Btn_Flow_Scale", Q.Flow_Scale);
    constexpr const char* Units[] = {"Btn_Flow_Unit_ml_min", "Btn_Flow_Unit_l_min", "Btn_Flow_Unit_dl_s"};
    for (const char* b : Units) {
      Shown(b, true);
      On(b, false);
    }
    Shown("Btn_Flow_Scale", true);
    const uint32_t Unit = Field(Q.Ctrl_Flow_Rate, 0, 3);
    if (Unit < std::size(Units)) On(Units[Unit], true);
    // The mirror choice shows its bit as the unit buttons show theirs.
    On("Btn_Flow_Rate_Mirror", Bit(Q.Ctrl_Flow_Rate, 4));
  }

  if (M >= 37 && M <= 39) {
    Show_Front("Pnl_Histo_Parameters");
    Value("Btn_Histo_Nb_Classes", Q.Histo_Nb_Classes);
  }
}

void Step_10_Compute_Menus() {
  if (auto* b = Button("Btn_Menu_Compute")) b->SetTag_Str(Mode_2D3D() ? "Pnl_MD_Compute" : "Pnl_Compute");

  for (const Compute_Entry& e : Compute_Entries) Green(e.Button, e.Measured_Data == Q.Measured_Data);
  Shown("Btn_Compute_Energy", true);
  Top("Btn_Compute_Profile_And_Echo", Top_Of("Btn_Compute_Profile_And_Energy"));
  Height_To("Pnl_Compute", "Btn_Compute_Profile_And_Gate_FFT", 10);
  if (gui::Control* h = Control("Btn_Compute_Profile_Histo")) {
    if (gui::Control* p = Control("Pnl_Compute")) p->Set_Width(h->Left() + h->Width() + 20);
  }

  Height_To("Pnl_MD_Compute", "Btn_Compute_Md_Velocity_Mod", 10);
  const bool Two_D = Field(Q.Mpx_Mode, 2, 3) == 1;
  Caption("Btn_Compute_Md_Velocity_Comp", Two_D ? "Velocities Vy, Vz" : "Velocities Vx, Vy, Vz");
  for (int k = 0; k < 4; ++k) {
    const int32_t M = Q.Measured_Data;
    Green(MD_Compute_Entries[k], M == 40 + k || M == 60 + k);
  }
}

void Step_11_Display_Menu() {
  if (!Is_Shown("Btn_Menu_Display")) return;
  const int32_t D = Q.Display_Mode;
  // The state in force is green, as in every menu.
  On("Btn_Persistence", Bit(D, 5));
  Green("Btn_Persistence", Bit(D, 5));
  Green("Btn_Vert_grids", !Bit(D, 1));
  Green("Btn_Horiz_grids", Bit(D, 1));

  if (!Mode_2D3D()) {
    for (const char* v : Vector_Views) Shown(v, false);
    // The grids and persistence are the whole 1D menu: a 2D/3D vector view
    // that hid them must not leave it empty.
    Grids_And_Persistence(true);
    Height_To("Pnl_Display", "Btn_Persistence", 10);
    return;
  }

  const bool Vectors = Bit(D, 2);
  switch (Q.Measured_Data) {
    case 40: case 41: case 43: case 60: case 61: case 63:
      // Persistence too: a vector view may have hidden it, and the height
      // goes to it.
      Grids_And_Persistence(true);
      Height_To("Pnl_Display", "Btn_Persistence", 10);
      for (const char* v : Vector_Views) Shown(v, false);
      break;
    case 42:
      Grids_And_Persistence(!Vectors);
      Shown("Btn_Show_Vectors_Vx_Vz", false);
      Shown("Btn_Show_Vectors_Vx_Vy", false);
      Shown("Btn_Show_Vectors_Vy_Vz", true);
      Stack_Vector_Views(1, Vectors);
      break;
    case 62:
      Grids_And_Persistence(!Vectors);
      for (const char* v : Vector_Views) Shown(v, true);
      Stack_Vector_Views(3, Vectors);
      break;
    default: break;
  }

  const uint32_t View = Field(D, 2, 4);
  for (int k = 0; k < 3; ++k) {
    const bool Active = View == Vector_View_Codes[k];
    On(Vector_Views[k], Active);
    Green(Vector_Views[k], Active);
  }
}

}  // namespace Affi_Ryn::Refresh
