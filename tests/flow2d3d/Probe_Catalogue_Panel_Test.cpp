// The probe catalogue panel of both windows, opened by "Define probes" over
// the 2D geometry panel: a built-in entry is read only, a user's entry is
// edited, added and removed, the built-in catalogue recovered, and "Done"
// writes the catalogue (or, when it cannot, says so and keeps the panel
// open with nothing changed).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Simul_Window_Fixture.h"
#include "flow2d3d/MD_Compute.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"

namespace {

using namespace simul_window_test;
using MD_Compute::TProbe_Window;

// The panel on top of the stack (the stack counts from its bottom).
std::string Top_Panel() {
  const gui::Control* top = Panels::Open_Panel_At(Panels::Open_Panel_Count());
  return top != nullptr ? top->Name() : std::string();
}

const Question Recover{"WARNING", "All custom probes will be", "erased", "Cancel", "Accept"};

class Catalogue_Panel : public Simul_Window_Test {
 protected:
  void SetUp() override {
    Open(Mpx_2D);
    Q.Tr_Data_Emi_Indice = 4;
    Q.Tr_Data_Rec_Indice = 7;
    Asked.Questions.clear();
  }

  gui::Form& Form(TProbe_Window W) { return W == TProbe_Window::Main ? static_cast<gui::Form&>(Main.Window()) : *Win; }
  static const char* Name(TProbe_Window W) { return W == TProbe_Window::Main ? "main window" : "simulation window"; }

  // The 2D geometry panel of the window, with the catalogue panel opened
  // over it by "Define probes"; Steps run inside the catalogue panel, the
  // last one presses Done or leaves it open; then the geometry panel is
  // cancelled.
  void In_Panel(TProbe_Window W, std::vector<std::function<void()>> Steps) {
    gui::Form& f = Form(W);
    Scripted_Pump::Add_Step([&f] { Press_On(f, "Btn_ZUZ2D_Define_Probes"); });
    for (auto& s : Steps) Scripted_Pump::Add_Step(std::move(s));
    Scripted_Pump::Add_Step([&f, W] {
      EXPECT_EQ(Top_Panel(), W == TProbe_Window::Main ? "Pnl_ZUZ_2D_Probes" : "Pnl_Simul_ZUZ_2D_Probes");
      Press_On(f, W == TProbe_Window::Main ? "Btn_ZUZ_2D_Cancel" : "Btn_Simul_2D_Probes_Cancel");
    });
    Panels::Open_Panel(f.Find(W == TProbe_Window::Main ? "Pnl_ZUZ_2D_Probes" : "Pnl_Simul_ZUZ_2D_Probes"));
    EXPECT_TRUE(Scripted_Pump::Done());
  }
  std::vector<std::string> Items(TProbe_Window W) {
    std::vector<std::string> v;
    auto* c = Form(W).Find_As<gui::Combo_Box>("Combo_ZUZMD_Probes");
    for (int i = 0; i < c->Count(); ++i) v.push_back(c->Item(i));
    return v;
  }
  gui::Edit& Ref_Field(TProbe_Window W) { return *Form(W).Find_As<gui::Edit>("Edit_ZUZMD_Probe_Ref"); }
  bool Disabled(TProbe_Window W, const std::string& Name) {
    gui::Form& f = Form(W);
    if (auto* b = f.Find_As<TNv_Button_V1>(Name)) return b->Disabled();
    return f.Find_As<TNv_Value_Button_V1>(Name)->Disabled();
  }
  void Choose(TProbe_Window W, int Item) {
    auto* c = Form(W).Find_As<gui::Combo_Box>("Combo_ZUZMD_Probes");
    c->Set_Item_Index(Item);
    c->OnChange(c);
  }
  void Type_Ref(TProbe_Window W, const std::string& Text) {
    gui::Edit& e = Ref_Field(W);
    e.Set_Text(Text);
    e.OnChange(&e);
  }
  std::vector<uint8_t> File() { return Dir.Read_Bytes("ZUZMD_Probes.bin"); }
};

const char* const Value_Buttons[] = {"Btn_ZUZMD_Probe_Diam_Probe", "Btn_ZUZMD_Probe_Diam_Focal",
                                     "Btn_ZUZMD_Probe_Z_Focal",    "Btn_ZUZMD_Probe_Divergence",
                                     "Btn_ZUZMD_Probe_Freq",       "Btn_ZUZMD_Probe_Atten"};

TEST_F(Catalogue_Panel, A_Built_In_Probe_Is_Shown_Read_Only) {
  for (const TProbe_Window w : {TProbe_Window::Main, TProbe_Window::Simul}) {
    SCOPED_TRACE(Name(w));
    In_Panel(w, {[&, w] {
                   EXPECT_EQ(Top_Panel(), "Pnl_ZUZMD_Probes");
                   EXPECT_EQ(Panels::Open_Panel_Count(), 2);
                   // It opens on the emitter's entry.
                   EXPECT_EQ(Q.Tr_Data_Indice, 4);
                   EXPECT_EQ(Ref_Field(w).Text(), "2 MHz 9.2 mm");
                   EXPECT_FALSE(Ref_Field(w).Enabled());
                   for (const char* b : Value_Buttons) EXPECT_TRUE(Disabled(w, b)) << b;
                   EXPECT_TRUE(Disabled(w, "Btn_ZUZMD_Probes_Remove"));
                   EXPECT_EQ(Form(w).Find_As<TNv_Value_Button_V1>("Btn_ZUZMD_Probe_Z_Focal")->Value(), 50);
                   EXPECT_EQ(Form(w).Find_As<TNv_Value_Button_V1>("Btn_ZUZMD_Probe_Freq")->Value(), 2000);
                   EXPECT_EQ(Form(w).Find_As<gui::Combo_Box>("Combo_ZUZMD_Probes")->Item_Index(), 4);
                   // "Ideal" only in the simulation window's list.
                   EXPECT_EQ(Items(w).size(), w == TProbe_Window::Main ? 17u : 18u);
                   Press_On(Form(w), "Btn_ZUZMD_Probes_Done");
                 }});
  }
}

// The four values with their unit on the right stand in one column that
// ends on one line, inside the panel ("degree" is longer than "mm").
TEST_F(Catalogue_Panel, The_Unit_Column_Ends_On_One_Line) {
  for (const TProbe_Window w : {TProbe_Window::Main, TProbe_Window::Simul}) {
    SCOPED_TRACE(Name(w));
    gui::Control* Panel = Form(w).Find("Pnl_ZUZMD_Probes");
    ASSERT_NE(Panel, nullptr);
    const gui::Control* First = Form(w).Find("Btn_ZUZMD_Probe_Diam_Probe");
    ASSERT_NE(First, nullptr);
    for (const char* b : {"Btn_ZUZMD_Probe_Diam_Focal", "Btn_ZUZMD_Probe_Z_Focal", "Btn_ZUZMD_Probe_Divergence"}) {
      const gui::Control* c = Form(w).Find(b);
      ASSERT_NE(c, nullptr) << b;
      EXPECT_EQ(c->Left(), First->Left()) << b;
      EXPECT_NEAR(c->Left() + c->Width(), First->Left() + First->Width(), 2) << b;
    }
    EXPECT_LE(First->Left() + First->Width() + 20, Panel->Width());
  }
}

TEST_F(Catalogue_Panel, Add_Edit_Done_Then_Remove) {
  for (const TProbe_Window w : {TProbe_Window::Main, TProbe_Window::Simul}) {
    SCOPED_TRACE(Name(w));
    MD_Compute::Default_ZUZMD_Probes_File();
    MD_Compute::Ini_ZUZ_MD_Probes_Parameters();
    const size_t listed = Items(w).size();
    In_Panel(w, {[&, w] {
                   Press_On(Form(w), "Btn_ZUZMD_Probes_Add");
                   EXPECT_EQ(Q.Tr_Data_Indice, 18);  // the first free entry
                   EXPECT_EQ(Items(w).back(), "new...");
                   EXPECT_EQ(Ref_Field(w).Text(), "new...");
                   EXPECT_TRUE(Ref_Field(w).Enabled());
                   EXPECT_FALSE(Disabled(w, "Btn_ZUZMD_Probes_Remove"));
                   // 20 characters typed: 16 kept in the entry, the list and the field.
                   Type_Ref(w, "ABCDEFGHIJKLMNOPQRST");
                   EXPECT_EQ(MD_Compute::Probe_Ref(Q.TR_Data[18]), "ABCDEFGHIJKLMNOP");
                   EXPECT_EQ(Items(w).back(), "ABCDEFGHIJKLMNOP");
                   EXPECT_EQ(Ref_Field(w).Text(), "ABCDEFGHIJKLMNOP");
                   Type_Ref(w, "new...");
                   Enter_On(Form(w), "Btn_ZUZMD_Probe_Freq", 3000);
                   Press_On(Form(w), "Btn_ZUZMD_Probes_Done");
                 }});
    // The file holds the new entry with its defaults; the lists were read again.
    const std::vector<uint8_t> f = File();
    ASSERT_EQ(f.size(), 2560u);
    TTR_Data e;
    std::memcpy(&e, f.data() + 18 * 80, 80);
    EXPECT_EQ(MD_Compute::Probe_Ref(e), "new...");
    EXPECT_EQ(e.Diam_Us_Tr, 10.0);
    EXPECT_EQ(e.Diam_Us_Foc, 10.0);
    EXPECT_EQ(e.Z_Foc, 20.0);
    EXPECT_EQ(e.Divergence, 2.0);
    EXPECT_EQ(e.Freq, 3000);
    EXPECT_EQ(e.Atten, 0.001);
    EXPECT_EQ(e.NV_Probe, Probe_User);
    EXPECT_EQ(Items(w).size(), listed + 1);
    for (const TProbe_Window o : {TProbe_Window::Main, TProbe_Window::Simul})
      EXPECT_EQ(MD_Compute::Probe_List_Entry(o, "Combo_ZUZ_2D_Tr_Rec", 17), 18);

    // Remove asks first; "Cancel" keeps the probe. Then it frees it: the
    // list loses it and the panel shows entry 0.
    Asked.Questions.clear();
    Asked.Answers = {2, 1};
    In_Panel(w, {[&, w] {
                   Choose(w, static_cast<int>(listed));
                   ASSERT_EQ(Q.Tr_Data_Indice, 18);
                   Press_On(Form(w), "Btn_ZUZMD_Probes_Remove");
                   EXPECT_EQ(Q.TR_Data[18].NV_Probe, Probe_User);
                   EXPECT_EQ(Items(w).size(), listed + 1);
                   Press_On(Form(w), "Btn_ZUZMD_Probes_Remove");
                   EXPECT_EQ(Q.TR_Data[18].NV_Probe, Probe_Free);
                   EXPECT_EQ(Q.Tr_Data_Indice, 0);
                   EXPECT_EQ(Form(w).Find_As<gui::Combo_Box>("Combo_ZUZMD_Probes")->Item_Index(), 0);
                   // Rebuilt with every used entry, "Ideal" included.
                   EXPECT_EQ(Items(w).size(), 18u);
                   EXPECT_EQ(Items(w)[17], "Ideal");
                   Press_On(Form(w), "Btn_ZUZMD_Probes_Done");
                 }});
    std::memcpy(&e, File().data() + 18 * 80, 80);
    EXPECT_EQ(e.NV_Probe, Probe_Free);
    const Question Remove{"WARNING", "The probe new... will be", "removed", "Cancel", "Accept"};
    EXPECT_EQ(Asked.Questions, (std::vector<Question>{Remove, Remove}));
  }
}

TEST_F(Catalogue_Panel, Recover_Default_Data_Asks_First) {
  for (const TProbe_Window w : {TProbe_Window::Main, TProbe_Window::Simul}) {
    SCOPED_TRACE(Name(w));
    Q.TR_Data[20] = Q.TR_Data[3];
    Q.TR_Data[20].NV_Probe = Probe_User;
    os::Write_File_Atomic(MD_Compute::Probes_File_Name(), Q.TR_Data.data(), 2560);
    MD_Compute::Ini_ZUZ_MD_Probes_Parameters();
    const std::vector<uint8_t> with_user = File();
    Asked.Questions.clear();
    Asked.Answers = {2, 1};
    In_Panel(w, {[&, w] {
                   Press_On(Form(w), "Btn_ZUZMD_Probes_Default");
                   EXPECT_EQ(Q.TR_Data[20].NV_Probe, Probe_User);
                   EXPECT_EQ(File(), with_user);
                   Press_On(Form(w), "Btn_ZUZMD_Probes_Default");
                   // Written at once: every user's entry is free again.
                   EXPECT_EQ(Q.TR_Data[20].NV_Probe, Probe_Free);
                   const std::vector<uint8_t> f = File();
                   EXPECT_EQ(std::memcmp(f.data(), Q.TR_Data.data(), 2560), 0);
                   EXPECT_EQ(Q.Tr_Data_Indice, 0);
                   EXPECT_EQ(Items(w).size(), 18u);
                   Press_On(Form(w), "Btn_ZUZMD_Probes_Done");
                 }});
    EXPECT_EQ(Asked.Questions, (std::vector<Question>{Recover, Recover}));
  }
}

TEST_F(Catalogue_Panel, A_Full_Catalogue_And_Two_Entries_Of_One_Reference) {
  for (const TProbe_Window w : {TProbe_Window::Main, TProbe_Window::Simul}) {
    SCOPED_TRACE(Name(w));
    for (int32_t e = 18; e < 32; ++e) {
      Q.TR_Data[e] = Q.TR_Data[10];  // all "4 MHz 2.6 mm"
      Q.TR_Data[e].NV_Probe = Probe_User;
      Q.TR_Data[e].Diam_Us_Tr = e;
    }
    os::Write_File_Atomic(MD_Compute::Probes_File_Name(), Q.TR_Data.data(), 2560);
    MD_Compute::Ini_ZUZ_MD_Probes_Parameters();
    const auto before = Q.TR_Data;
    In_Panel(w, {[&, w] {
                   const size_t n = Items(w).size();
                   Press_On(Form(w), "Btn_ZUZMD_Probes_Add");
                   EXPECT_EQ(Items(w).size(), n);
                   EXPECT_TRUE(Q.TR_Data == before);
                   // The items of one reference each show their own entry.
                   const int32_t item = MD_Compute::Probe_List_Item(w, "Combo_ZUZMD_Probes", 25);
                   Choose(w, item);
                   EXPECT_EQ(Q.Tr_Data_Indice, 25);
                   EXPECT_EQ(Form(w).Find_As<TNv_Value_Button_V1>("Btn_ZUZMD_Probe_Diam_Probe")->Value(), 25);
                   Enter_On(Form(w), "Btn_ZUZMD_Probe_Diam_Probe", 7.5);
                   EXPECT_EQ(Q.TR_Data[25].Diam_Us_Tr, 7.5);
                   EXPECT_EQ(Q.TR_Data[10].Diam_Us_Tr, 2.6);
                   Press_On(Form(w), "Btn_ZUZMD_Probes_Done");
                 }});
  }
}

const Question Refused{"WARNING", "The probe file ZUZMD_Probes.bin could not be read", "The built-in probes are used",
                       "", "Continue"};
const Question Replace{"WARNING", "The probe file ZUZMD_Probes.bin could not be read",
                       "Replace it with these probes?", "Cancel", "Accept"};
const Question Drop{"WARNING", "The probe file ZUZMD_Probes.bin is left as it is",
                    "Do you want to drop the changes made here?", "No", "Yes"};

// A catalogue file the loader refused is the user's still: Done leaves it
// alone when nothing was edited, and replaces it with the edits only once
// the user accepts; "Cancel" to that, then "No" to dropping the edits, goes
// back to the panel with the edits. The file's warning is told once, at its
// loading, however the panel closes.
TEST_F(Catalogue_Panel, A_Refused_File_Is_Replaced_Only_By_Edits_The_User_Accepts) {
  for (const TProbe_Window w : {TProbe_Window::Main, TProbe_Window::Simul}) {
    SCOPED_TRACE(Name(w));
    const std::vector<uint8_t> damaged(1000, 0x07);
    Dir.Write("ZUZMD_Probes.bin", damaged);
    Asked.Questions.clear();
    Asked.Answers = {1, 2, 2, 1};
    MD_Compute::Ini_ZUZ_MD_Probes_Parameters();
    const auto built_in = Q.TR_Data;
    // Opened and closed with nothing edited.
    In_Panel(w, {[&, w] {
                   Press_On(Form(w), "Btn_ZUZMD_Probes_Done");
                   EXPECT_EQ(Q.Exit_Panel, 1);
                 }});
    EXPECT_EQ(File(), damaged);
    EXPECT_TRUE(Q.TR_Data == built_in);
    // Edited, then "Cancel" to replacing the file: back in the panel with
    // the edits, the file untouched; then accepted: the file holds them.
    In_Panel(w, {[&, w] {
                   Press_On(Form(w), "Btn_ZUZMD_Probes_Add");
                   Type_Ref(w, "Mine");
                   Press_On(Form(w), "Btn_ZUZMD_Probes_Done");
                   EXPECT_EQ(Q.Exit_Panel, 0);
                   EXPECT_EQ(Top_Panel(), "Pnl_ZUZMD_Probes");
                   EXPECT_EQ(Q.TR_Data[18].NV_Probe, Probe_User);
                   EXPECT_EQ(Ref_Field(w).Text(), "Mine");
                   EXPECT_EQ(File(), damaged);
                 },
                 [&, w] { Press_On(Form(w), "Btn_ZUZMD_Probes_Done"); }});
    const std::vector<uint8_t> f = File();
    ASSERT_EQ(f.size(), 2560u);
    EXPECT_EQ(std::memcmp(f.data(), Q.TR_Data.data(), 2560), 0);
    EXPECT_EQ(Q.TR_Data[18].NV_Probe, Probe_User);
    EXPECT_EQ(MD_Compute::Probe_Ref(Q.TR_Data[18]), "Mine");
    EXPECT_EQ(Asked.Questions, (std::vector<Question>{Refused, Replace, Drop, Replace}));
  }
}

// The other way out of the panel over a refused file: "Cancel" to replacing
// it, then "Yes" to dropping the edits. The panel closes, the file stays
// byte for byte, and the catalogue is the one shown when it was loaded.
TEST_F(Catalogue_Panel, Over_A_Refused_File_The_Edits_Can_Be_Dropped) {
  for (const TProbe_Window w : {TProbe_Window::Main, TProbe_Window::Simul}) {
    SCOPED_TRACE(Name(w));
    const std::vector<uint8_t> damaged(1000, 0x07);
    Dir.Write("ZUZMD_Probes.bin", damaged);
    Asked.Questions.clear();
    Asked.Answers = {1, 2, 1};
    MD_Compute::Ini_ZUZ_MD_Probes_Parameters();
    const auto built_in = Q.TR_Data;
    In_Panel(w, {[&, w] {
      Press_On(Form(w), "Btn_ZUZMD_Probes_Add");
      Type_Ref(w, "Mine");
      Enter_On(Form(w), "Btn_ZUZMD_Probe_Freq", 3000);
      Press_On(Form(w), "Btn_ZUZMD_Probes_Done");
      EXPECT_EQ(Q.Exit_Panel, 1);
    }});
    EXPECT_EQ(File(), damaged);
    EXPECT_TRUE(Q.TR_Data == built_in);
    EXPECT_EQ(Items(w).size(), w == TProbe_Window::Main ? 17u : 18u);
    EXPECT_EQ(Asked.Questions, (std::vector<Question>{Refused, Replace, Drop}));
  }
}

TEST_F(Catalogue_Panel, Done_That_Cannot_Write_Keeps_The_Panel_And_The_Catalogue) {
  for (const TProbe_Window w : {TProbe_Window::Main, TProbe_Window::Simul}) {
    SCOPED_TRACE(Name(w));
    MD_Compute::Default_ZUZMD_Probes_File();
    const std::vector<uint8_t> on_disk = File();
    const std::string dir = Q.Quor_Dir;
    Asked.Questions.clear();
    In_Panel(w, {[&, w] {
                   Press_On(Form(w), "Btn_ZUZMD_Probes_Add");
                   const auto edited = Q.TR_Data;
                   Q.Quor_Dir = dir + "no_such_folder/";
                   Press_On(Form(w), "Btn_ZUZMD_Probes_Done");
                   EXPECT_EQ(Q.Exit_Panel, 0);
                   EXPECT_EQ(Top_Panel(), "Pnl_ZUZMD_Probes");
                   EXPECT_TRUE(Q.TR_Data == edited);
                   EXPECT_EQ(File(), on_disk);
                 },
                 [&, w] {
                   // Still open: once the folder is back, Done writes.
                   Q.Quor_Dir = dir;
                   Press_On(Form(w), "Btn_ZUZMD_Probes_Done");
                 }});
    ASSERT_EQ(Asked.Questions.size(), 1u);
    EXPECT_EQ(Asked.Questions[0].Title, "ERROR");
    EXPECT_EQ(Asked.Questions[0].Line1, "The probe file ZUZMD_Probes.bin could not be written");
    EXPECT_NE(File(), on_disk);
    EXPECT_EQ(Q.TR_Data[18].NV_Probe, Probe_User);
  }
}

}  // namespace
