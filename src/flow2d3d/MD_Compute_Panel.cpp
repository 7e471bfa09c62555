// The probe catalogue panel Pnl_ZUZMD_Probes of both windows: an entry shown,
// its reference and beam values edited, user entries added and removed, the
// built-in catalogue recovered, and "Done" writing the catalogue.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "flow2d3d/MD_Compute.h"
#include "flow2d3d/MD_Compute_State.h"
#include "platform/gui/Form.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace MD_Compute {

namespace {

using State::S;

constexpr char Panel_List[] = "Combo_ZUZMD_Probes";
constexpr char Ref_Field[] = "Edit_ZUZMD_Probe_Ref";
constexpr char New_Ref[] = "new...";

// The value buttons of the panel and the field each one shows.
struct TValue_Button {
  const char* Name;
  TProbe_Field Field;
};
constexpr TValue_Button Value_Buttons[] = {
    {"Btn_ZUZMD_Probe_Diam_Probe", TProbe_Field::Diam_Us_Tr}, {"Btn_ZUZMD_Probe_Diam_Focal", TProbe_Field::Diam_Us_Foc},
    {"Btn_ZUZMD_Probe_Z_Focal", TProbe_Field::Z_Foc},         {"Btn_ZUZMD_Probe_Divergence", TProbe_Field::Divergence},
    {"Btn_ZUZMD_Probe_Freq", TProbe_Field::Freq},             {"Btn_ZUZMD_Probe_Atten", TProbe_Field::Atten},
};

bool Valid_Entry(int32_t e) { return e >= 0 && e < Nb_TR_Data; }

// The entry the panel shows; entry 0 stands for an index that names none.
int32_t Shown_Entry() { return Valid_Entry(Q.Tr_Data_Indice) ? Q.Tr_Data_Indice : 0; }

double Field_Value(const TTR_Data& e, TProbe_Field f) {
  switch (f) {
    case TProbe_Field::Diam_Us_Tr: return e.Diam_Us_Tr;
    case TProbe_Field::Diam_Us_Foc: return e.Diam_Us_Foc;
    case TProbe_Field::Z_Foc: return e.Z_Foc;
    case TProbe_Field::Divergence: return e.Divergence;
    case TProbe_Field::Freq: return e.Freq;
    case TProbe_Field::Atten: return e.Atten;
  }
  return 0;
}

// The panel's list of a window and the entries of its items.
gui::Combo_Box* List_Of(TProbe_Window w) {
  gui::Form* f = Window_Of(w);
  return f != nullptr ? f->Find_As<gui::Combo_Box>(Panel_List) : nullptr;
}

std::vector<int32_t>* Entries_Of(TProbe_Window w) {
  for (int i = 0; i < State::Nb_Probe_Lists; ++i) {
    const State::TProbe_List& l = State::Probe_Lists[i];
    if (l.Window == w && std::string(Panel_List) == l.Name) return &S().List_Entries[i];
  }
  return nullptr;
}

// The list again with every used entry, "Ideal" included, in catalogue order.
void Rebuild_List(TProbe_Window w) {
  gui::Combo_Box* list = List_Of(w);
  std::vector<int32_t>* entries = Entries_Of(w);
  if (list == nullptr || entries == nullptr) return;
  list->Clear();
  entries->clear();
  for (int32_t e = 0; e < Nb_TR_Data; ++e) {
    if (Q.TR_Data[e].NV_Probe == Probe_Free) continue;
    list->Add_Item(Probe_Ref(Q.TR_Data[e]));
    entries->push_back(e);
  }
}

// After a rebuild the panel shows the list's first entry (entry 0 when the
// list is empty).
void Show_First(TProbe_Window w) {
  const std::vector<int32_t>* entries = Entries_Of(w);
  Q.Tr_Data_Indice = entries != nullptr && !entries->empty() ? entries->front() : 0;
  if (gui::Combo_Box* list = List_Of(w)) list->Set_Item_Index(list->Count() > 0 ? 0 : -1);
  Update_Affi_TR_Data(w);
}

}  // namespace

int32_t Show_Message(TProbe_Window Window, const std::string& Title, const std::string& Line1, const std::string& Line2,
                     const std::string& Cancel, const std::string& Accept, Info::TOn_Escape On_Escape) {
  return Window == TProbe_Window::Main ? Info::Show_Info(Title, Line1, Line2, Cancel, Accept, On_Escape)
                                       : Info::Show_Simul_MD_Info(Title, Line1, Line2, Cancel, Accept, On_Escape);
}

void Update_Affi_TR_Data(TProbe_Window Window) {
  gui::Form* f = Window_Of(Window);
  if (f == nullptr) return;
  const int32_t shown = Shown_Entry();
  const TTR_Data& e = Q.TR_Data[shown];
  if (gui::Combo_Box* list = f->Find_As<gui::Combo_Box>(Panel_List)) {
    // The entry's own item; a list that does not hold it keeps its selection.
    const int32_t item = Probe_List_Item(Window, Panel_List, shown);
    if (item >= 0) list->Set_Item_Index(item);
  }
  // A built-in probe is read only; so is a free entry, which no list shows.
  const bool editable = e.NV_Probe != Probe_Built_In && e.NV_Probe != Probe_Free;
  if (auto* edit = f->Find_As<gui::Edit>(Ref_Field)) {
    edit->Set_Text(Probe_Ref(e));
    edit->Set_Enabled(editable);
  }
  for (const TValue_Button& b : Value_Buttons) {
    if (auto* v = f->Find_As<TNv_Value_Button_V1>(b.Name)) {
      v->SetBtn_Value(Field_Value(e, b.Field));
      v->SetDisabled(!editable);
    }
  }
  if (auto* r = f->Find_As<TNv_Button_V1>("Btn_ZUZMD_Probes_Remove")) r->SetDisabled(!editable);
}

void Main_Scr_Update_Affi_TR_Data() { Update_Affi_TR_Data(TProbe_Window::Main); }
void Main_MD_Simul_Scr_Update_Affi_TR_Data() { Update_Affi_TR_Data(TProbe_Window::Simul); }

void Probes_Panel_Choose(TProbe_Window Window) {
  const gui::Combo_Box* list = List_Of(Window);
  if (list == nullptr) return;
  const int32_t e = Probe_List_Entry(Window, Panel_List, list->Item_Index());
  if (Valid_Entry(e)) Q.Tr_Data_Indice = e;
  Update_Affi_TR_Data(Window);
}

void Probes_Panel_Ref_Edit(TProbe_Window Window) {
  gui::Form* f = Window_Of(Window);
  const auto* edit = f != nullptr ? f->Find_As<gui::Edit>(Ref_Field) : nullptr;
  if (edit == nullptr || !Valid_Entry(Q.Tr_Data_Indice)) return;
  TTR_Data& e = Q.TR_Data[Q.Tr_Data_Indice];
  Set_Probe_Ref(e, edit->Text());
  if (gui::Combo_Box* list = List_Of(Window)) {
    const int32_t item = list->Item_Index();
    std::vector<int32_t>* entries = Entries_Of(Window);
    if (item >= 0 && entries != nullptr && item < static_cast<int32_t>(entries->size()) &&
        (*entries)[static_cast<size_t>(item)] == Q.Tr_Data_Indice) {
      // The item's text is replaced: the list is rebuilt with it, the
      // selection kept.
      std::vector<std::string> items;
      for (int i = 0; i < list->Count(); ++i) items.push_back(i == item ? Probe_Ref(e) : list->Item(i));
      list->Set_Items(items);
      list->Set_Item_Index(item);
    }
  }
  Update_Affi_TR_Data(Window);
}

void Probes_Panel_Value(TProbe_Field Field, double Value) {
  if (!Valid_Entry(Q.Tr_Data_Indice)) return;
  TTR_Data& e = Q.TR_Data[Q.Tr_Data_Indice];
  switch (Field) {
    case TProbe_Field::Diam_Us_Tr: e.Diam_Us_Tr = Value; break;
    case TProbe_Field::Diam_Us_Foc: e.Diam_Us_Foc = Value; break;
    case TProbe_Field::Z_Foc: e.Z_Foc = Value; break;
    case TProbe_Field::Divergence: e.Divergence = Value; break;
    case TProbe_Field::Freq: e.Freq = os::Round<int32_t>(Value); break;
    case TProbe_Field::Atten: e.Atten = Value; break;
  }
}

void Probes_Panel_Add(TProbe_Window Window) {
  int32_t free_entry = -1;
  for (int32_t e = 0; e < Nb_TR_Data && free_entry < 0; ++e)
    if (Q.TR_Data[e].NV_Probe == Probe_Free) free_entry = e;
  if (free_entry < 0) return;  // every entry is used: none is changed
  TTR_Data& e = Q.TR_Data[free_entry];
  Set_Probe_Ref(e, New_Ref);
  e.Diam_Us_Tr = 10.0;
  e.Diam_Us_Foc = 10.0;
  e.Z_Foc = 20.0;
  e.Divergence = 2.0;
  e.Freq = 4000;
  e.Atten = 0.001;
  e.NV_Probe = Probe_User;
  Q.Tr_Data_Indice = free_entry;
  if (gui::Combo_Box* list = List_Of(Window)) {
    list->Add_Item(New_Ref);
    if (std::vector<int32_t>* entries = Entries_Of(Window)) entries->push_back(free_entry);
  }
  Update_Affi_TR_Data(Window);
}

void Probes_Panel_Remove(TProbe_Window Window) {
  if (!Valid_Entry(Q.Tr_Data_Indice)) return;
  TTR_Data& e = Q.TR_Data[Q.Tr_Data_Indice];
  if (e.NV_Probe == Probe_Built_In) return;  // its button is disabled
  // A probe the user defined is gone for good once Done writes the file.
  if (Show_Message(Window, "WARNING", "The probe " + Probe_Ref(e) + " will be", "removed", "Cancel", "Accept",
                   Info::TOn_Escape::Cancel) != 1)
    return;
  e.NV_Probe = Probe_Free;
  Rebuild_List(Window);
  Show_First(Window);
}

void Probes_Panel_Default(TProbe_Window Window) {
  if (Show_Message(Window, "WARNING", "All custom probes will be", "erased", "Cancel", "Accept",
                   Info::TOn_Escape::Cancel) != 1)
    return;
  const auto kept = Q.TR_Data;
  try {
    Default_ZUZMD_Probes_File();
  } catch (const EIn_Out_Error& x) {
    Q.TR_Data = kept;
    Info::Err_Log(Err_Failed, std::string("In Probes_Panel_Default: ") + x.what());
    Show_Message(Window, "ERROR", "The probe file ZUZMD_Probes.bin could not be written",
                 "The probes are left as they were", "", "Continue");
    return;
  }
  Rebuild_List(Window);
  Show_First(Window);
}

namespace {

bool Changed_Since_Loaded() {
  return std::memcmp(Q.TR_Data.data(), S().Catalogue_As_Loaded.data(), TR_Data_File_Size) != 0;
}

}  // namespace

bool Probes_Panel_Done(TProbe_Window Window) {
  // A file the loader refused is the user's still: it is replaced only by
  // what the user edited here, and only once the user agrees. Otherwise the
  // user leaves it as it is: the edits are dropped once the user agrees, or
  // stay in the panel.
  if (S().Probes_File_Refused) {
    if (!Changed_Since_Loaded()) {
      Q.Exit_Panel = 1;
      return false;
    }
    if (Show_Message(Window, "WARNING", "The probe file ZUZMD_Probes.bin could not be read",
                     "Replace it with these probes?", "Cancel", "Accept", Info::TOn_Escape::Cancel) != 1) {
      if (Show_Message(Window, "WARNING", "The probe file ZUZMD_Probes.bin is left as it is",
                       "Do you want to drop the changes made here?", "No", "Yes", Info::TOn_Escape::Cancel) == 1) {
        Q.TR_Data = S().Catalogue_As_Loaded;
        Q.Exit_Panel = 1;
      } else {
        Q.Exit_Panel = 0;
      }
      return false;
    }
  }
  try {
    os::Write_File_Atomic(Probes_File_Name(), Q.TR_Data.data(), TR_Data_File_Size);
  } catch (const EIn_Out_Error& x) {
    Info::Err_Log(Err_Failed, std::string("In Probes_Panel_Done: ") + x.what());
    Show_Message(Window, "ERROR", "The probe file ZUZMD_Probes.bin could not be written",
                 "Check that its folder can be written, then press Done again", "", "Continue");
    return false;
  }
  S().Probes_File_Refused = false;
  Q.Exit_Panel = 1;
  return true;
}

}  // namespace MD_Compute
