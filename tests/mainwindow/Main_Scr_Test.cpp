/*
 * Builds the main window through the Main_Window fixture and checks it from outside: that the
 * controls exist under their names, that creation and resizing place them, and that handlers and
 * services have their effect. Each test makes its own window, sets fields of the shared global Q,
 * calls a handler, an Affi_Ryn function or a service, then reads back Q and the controls.
 * Q.Execution_Code carries the commands that handlers post, so tests put a known value there
 * before the call whose command they check. Faults about control names go to a replaceable
 * handler, which some tests swap for a list of strings.
 */
#include "mainwindow/Main_Scr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Compute.h"
#include "engine/Main_Window_Services.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Info.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Control_Lookup.h"
#include "platform/gui/Std_Controls.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Browse_V1.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Previsu_Plot.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"
#include "widgets/vector_plot.h"

namespace {

// Kind of control a name must belong to. Type_Of turns it into the widget class, so a new
// enumerator needs its case there too.
enum class Kind { Panel, Button, Value_Button, Sliding_Bar, Label, Combo, Image };

// Gives the exact class behind a kind. The caller compares it with the control's dynamic type, so
// a class derived from the expected one does not pass. The switch has no default, which lets a
// compiler that warns about unhandled enumerators point at a forgotten case.
const std::type_info& Type_Of(Kind k) {
  switch (k) {
    case Kind::Panel: return typeid(TNv_Panel_V1);
    case Kind::Button: return typeid(TNv_Button_V1);
    case Kind::Value_Button: return typeid(TNv_Value_Button_V1);
    case Kind::Sliding_Bar: return typeid(TNv_Sliding_Bar_V1);
    case Kind::Label: return typeid(gui::Label);
    case Kind::Combo: return typeid(gui::Combo_Box);
    case Kind::Image: return typeid(gui::Image);
  }
  // Reached only for a value without a case; no control has type void, so the comparison in the
  // caller then fails instead of passing by accident.
  return typeid(void);
}

// One expectation of the table: the control's name as the window knows it, and the kind it must
// have.
struct Named_Control {
  std::string Name;
  Kind Kind_Of;
};

// Appends the names in the order given, all with one kind. Nothing is filtered: a name listed
// twice is simply checked twice.
void Add(std::vector<Named_Control>& v, Kind k, std::initializer_list<const char*> names) {
  for (const char* n : names) v.push_back({n, k});
}

// name + 1..n
void Add_Range(std::vector<Named_Control>& v, Kind k, const std::string& stem, int n, const std::string& tail = "") {
  // Counts from 1 and includes n, as the control names do. The stem "Pnl_Cursor" with n = 4 and
  // tail "_Values" gives Pnl_Cursor1_Values to Pnl_Cursor4_Values; with n = 0 nothing is added.
  for (int i = 1; i <= n; ++i) v.push_back({stem + std::to_string(i) + tail, k});
}

// The controls that the creation and the frame, the start-up, the
// reprogramming, the profile loop and the display set-up address by name.
std::vector<Named_Control> Addressed_Controls() {
  // Grouped by the part of the program that looks the names up. When code starts to address
  // another control by name, its name belongs here, so that a rename in the window's description
  // shows up as a failed lookup.
  std::vector<Named_Control> v;
  // Frame, menu bar and drop panels.
  Add(v, Kind::Panel,
      {"Pnl_Menu", "Pnl_Status", "Pnl_File", "Pnl_Preferences", "Pnl_Parameters", "Pnl_Compute", "Pnl_MD_Compute",
       "Pnl_Filters", "Pnl_Cursors", "Pnl_Tools", "Pnl_Display", "Pnl_Mpx", "Pnl_ZUZ_MD", "Pnl_Help",
       "Pnl_Alia_Filter", "Pnl_Asci_Update_Files", "Pnl_Update_Files_Info"});
  Add(v, Kind::Button,
      {"Btn_Exit", "Btn_Menu_File", "Btn_Menu_Preferences", "Btn_Menu_Parameters", "Btn_Menu_Compute",
       "Btn_Menu_Display", "Btn_Menu_Filters", "Btn_Menu_Cursors", "Btn_Menu_Tools", "Btn_Menu_Help", "Btn_Menu_Mpx",
       "Btn_Menu_ZUZ_MD"});
  // Panels of the creation and the frame.
  Add(v, Kind::Panel,
      {"Pnl_Auto_Parameters", "Pnl_Manual_Parameters", "Pnl_GetFile", "Pnl_GetFile_Profiles_Previsu", "Pnl_CompPro",
       "Pnl_CompPro_Legende", "Pnl_CompPro_Cmd", "Pnl_Usf_Main", "Pnl_Usf_Reduced", "Pnl_Sound_Speed_1",
       "Pnl_Sound_Speed_2", "Pnl_Recorder", "Pnl_USB_Devices", "Pnl_Acqui_Rate_Info", "Pnl_Info",
       "Pnl_Fast_Access_Para", "Pnl_MD_Fast_Access_Para"});
  // Nv_Button_V11 keeps its generic name because it is addressed by it:
  // Exit_Close_And_Panel_Answers presses it and expects the same Exit_Panel value, 1, as from
  // Btn_Ryn1.
  Add(v, Kind::Button, {"Btn_CompPro_Exit", "Nv_Button_V11", "Btn_Pnl_Info_Accept", "Btn_Pnl_Info_Cancel"});
  Add_Range(v, Kind::Button, "Btn_Ryn", 5);
  Add(v, Kind::Label,
      {"Lbl_Add_Cursor", "Lbl_Remove_Cursor", "Lbl_mbleft_Cursor", "Lbl_mbright_Cursor", "Lbl_Info_Title",
       "Lbl_Info_Msg1", "Lbl_Info_Msg2"});
  // Start-up: model-dependent controls, limits, layout, cursors, menus.
  Add_Range(v, Kind::Button, "Btn_Select_CH", 10);
  Add_Range(v, Kind::Button, "Btn_Mpx_Channel_Use", 10);
  Add(v, Kind::Button,
      {"Btn_EmiRec", "Btn_Tgc_Define", "Btn_Cinema_Step_Unit_Time", "Btn_Cinema_Step_Unit_Profile",
       "Btn_Default_Para_all", "Btn_Default_Para_ch", "Btn_Skip_Apply", "Btn_Same_Default_Dir", "Btn_CompPro", "Btn_Resolution_Auto", "Btn_Nb_Gates_Auto",
       "Btn_Aliasing_Auto_Correct", "Btn_DemoTutorial", "Btn_Show_Cursors"});
  Add(v, Kind::Label, {"Lbl_Overlapped", "Lbl_Disable_EmiRec", "Lbl_Cursor_Stat_Counter", "Lbl_Max_Memory"});
  Add(v, Kind::Combo,
      {"Combo_Mpx_First_Channel", "Combo_Channel_Manual_Para", "Combo_Channel_Auto_Para", "Combo_Mpx_Ch_Copy_Para",
       "Combo_CurveColor", "Combo_Emitting_Power_1", "Combo_Burst_Length_1", "Combo_Sensitivity",
       "Combo_Spatial_Filter", "Combo_Sensitivity_2", "Combo_Emitting_Power_2"});
  // The strings are lookup keys, not prose. A spelling such as Btn_Bust_Length_1 here, or
  // Lbl_Time_bewteen_profile further down, has to agree with the window's own; correcting it in
  // one place alone breaks the lookup.
  Add(v, Kind::Value_Button,
      {"Btn_Nprf", "Btn_Nprf_2", "Btn_MD_Nprf", "Btn_Nb_Gates", "Btn_Nb_Gates_2", "Btn_Nb_Gates_3",
       "Btn_MD_Nb_Gates", "Btn_MD_Nb_Gates_2", "Btn_Prf", "Btn_Prf_2", "Btn_MD_Prf", "Btn_MD_Prf_2",
       "Btn_Mpx_Nb_Sequences", "Btn_Trigger_Nb_Sequences", "Btn_Trigger_Nb_Profiles", "Btn_Acqui_IQ_Nprf",
       "Btn_Acqui_IQ_Nb_Gates", "Btn_Alia_Refer_Filter_Length", "Btn_Emitting_Power_1", "Btn_Bust_Length_1",
       "Btn_Sensitivity", "Btn_Spatial_Filter", "Btn_Sensitivity_2", "Btn_Emitting_Power_2", "Btn_Resolution_mm_2",
       "Btn_Memory_Size", "Btn_Record_Pref_PreRecord", "Btn_Skip_Profiles", "Btn_Cinema_No_Block"});
  Add(v, Kind::Panel,
      {"Pnl_Demo_Info", "Pnl_Demo_Small", "Pnl_Demo_Selection", "Pnl_Demo_Next", "Pnl_Cursors_Values", "Pnl_Tgc",
       "Pnl_Cinema_Setup", "Pnl_Flow_Parameters", "Pnl_Histo_Parameters", "Pnl_Flt_PRF", "Pnl_Artefact_Search",
       "Pnl_Acqui_IQ"});
  Add_Range(v, Kind::Panel, "Pnl_Cursor", 4, "_Values");
  // Reprogramming: recorder bar, replay choices, channel labels.
  Add(v, Kind::Button,
      {"Btn_Recorder_Pause", "Btn_Recorder_Record", "Btn_Recorder_Store", "Btn_Recorder_ClearAll",
       "Btn_Recorder_RemoveBlock", "Btn_Recorder_History_Unit_pro", "Btn_Recorder_History_Unit_sec",
       "Btn_Sound_Speed_Keep"});
  Add(v, Kind::Sliding_Bar, {"Slide_Bar_Pnl_Recorder", "Sliding_Bar_Cinema_Step"});
  Add(v, Kind::Combo, {"Combo_Show_Block", "Combo_Mpx_Show_Channel"});
  Add(v, Kind::Image, {"Img_Skip_Profiles_Flag"});
  Add(v, Kind::Label, {"Lbl_Recorder_History_Unit", "Lbl_Recorder_Block", "Lbl_Recorder_Channel", "Lbl_Channel"});
  Add_Range(v, Kind::Label, "Lbl_Channel_", 4);
  // The profile loop's labels.
  Add(v, Kind::Label,
      {"Lbl_Profile_No", "Lbl_Block_No", "Lbl_Buffer_Status", "Lbl_Time_bewteen_profile",
       "Lbl_Time_bewteen_profile_Stat", "Lbl_Prf_Sweep_Value", "Lbl_FFT_Gate_Depth", "Lbl_Flow_Rate",
       "Lbl_Flow_Rate_Diameter", "Lbl_Sound_Speed_Value", "Lbl_Sound_Speed_Value_Mean", "Lbl_Sound_Speed_Value_Std",
       "Lbl_Sound_Speed_Cnt"});
  // Compute and Display menus, spectrum, time-trace and histogram panels.
  Add(v, Kind::Button,
      {"Btn_Compute_Profile", "Btn_Compute_Echo", "Btn_Compute_Energy", "Btn_Compute_Profile_And_Echo",
       "Btn_Compute_Profile_And_Energy", "Btn_Compute_Profile_And_Gate_FFT", "Btn_Compute_Profile_And_Vt",
       "Btn_Compute_Profile_And_Flow", "Btn_Compute_Profile_Histo", "Btn_Compute_Echo_Histo",
       "Btn_Compute_Energy_Histo", "Btn_Compute_Profile_And_Time_Space", "Btn_Compute_Md_Freq",
       "Btn_Compute_Md_Echo", "Btn_Compute_Md_Velocity_Comp", "Btn_Compute_Md_Velocity_Mod", "Btn_FFT_Window",
       "Btn_Flow_Unit_ml_min", "Btn_Flow_Unit_l_min", "Btn_Flow_Unit_dl_s", "Btn_Flow_Rate_Mirror", "Btn_Persistence",
       "Btn_Vert_grids", "Btn_Horiz_grids", "Btn_Show_Vectors_Vy_Vz", "Btn_Show_Vectors_Vx_Vz",
       "Btn_Show_Vectors_Vx_Vy"});
  Add(v, Kind::Value_Button, {"Btn_Ft_Time_Scale", "Btn_Flow_Scale", "Btn_Histo_Nb_Classes"});
  Add(v, Kind::Combo, {"Combo_Nbp_FFT"});
  Add(v, Kind::Label, {"Lbl_Ft_Pnl_Title", "Lbl_Nbp_FFT"});
  Add(v, Kind::Panel, {"Pnl_FFT_Parameters"});
  // Channels menu groups, 2D/3D probe panels and the calage bars.
  Add(v, Kind::Panel,
      {"Pnl_Mpx_Select_Channels", "Pnl_Mpx_Define", "Pnl_ZUZ_2D_Probes", "Pnl_ZUZ_3D_Probes",
       "Pnl_Calage_Dynamic_Extender", "Pnl_MD_Calage_Dynamic_Extender"});
  Add(v, Kind::Image, {"Img_ZUZ_2D_Probes", "Img_ZUZ_3D_Probes"});
  Add(v, Kind::Sliding_Bar, {"Sliding_Calage", "Sliding_MD_Calage"});
  Add(v, Kind::Value_Button, {"Btn_Mpx_Nb_Profiles", "Btn_Mpx_Nb_Seconds", "Btn_MD_Spatial_Filter"});
  return v;
}

// An absent control ends the test at once, because the next check dereferences the pointer. A
// wrong class only records a failure and the loop goes on, so one run lists all the wrong classes
// up to the first absent name.
TEST(Main_Scr_Description, Every_Addressed_Control_Exists_With_Its_Class) {
  upper_test::Main_Window w;
  for (const Named_Control& c : Addressed_Controls()) {
    const gui::Control* found = w.Window().Find(c.Name);
    ASSERT_NE(found, nullptr) << c.Name;
    // typeid on the dereferenced pointer yields the class the object was created as, not
    // gui::Control. The names are compared as strings so that a failure prints both classes.
    EXPECT_EQ(std::string(typeid(*found).name()), std::string(Type_Of(c.Kind_Of).name())) << c.Name;
  }
}

// Lookups by name can only mean one control if no two share a name. The walk uses its own stack
// instead of recursion and reaches nested children at any depth; the window's own name is not
// collected.
TEST(Main_Scr_Description, Every_Name_Is_Unique) {
  upper_test::Main_Window w;
  std::vector<std::string> names;
  std::vector<const gui::Control*> todo{&w.Window()};
  while (!todo.empty()) {
    const gui::Control* c = todo.back();
    todo.pop_back();
    for (const gui::Control* k : c->Children()) {
      // Controls without a name are left out, since two of them would otherwise count as a
      // duplicate of the empty string.
      if (!k->Name().empty()) names.push_back(k->Name());
      todo.push_back(k);
    }
  }
  // adjacent_find sees only neighbours that are equal, so the names must be sorted first; the
  // order in which the walk found them then does not matter.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

// The menu bar: number, button, caption and drop panel; Display and ZUZ
// mode start hidden (the control refresh shows them).
TEST(Main_Scr_Menu_Bar, Buttons_Captions_Drop_Panels) {
  // One menu entry. Drop is the panel's name, which the button itself carries in its Tag_Str; that
  // string is the only link between button and panel checked here.
  struct Row {
    const char* Button;
    const char* Caption;
    const char* Drop;
    bool Visible;
  };
  const Row rows[] = {
      {"Btn_Menu_File", "File", "Pnl_File", true},
      {"Btn_Menu_Preferences", "Preferences", "Pnl_Preferences", true},
      {"Btn_Menu_Parameters", "Parameters", "Pnl_Parameters", true},
      {"Btn_Menu_Compute", "Compute", "Pnl_Compute", true},
      {"Btn_Menu_Display", "Display", "Pnl_Display", false},
      {"Btn_Menu_Filters", "Filters", "Pnl_Filters", true},
      {"Btn_Menu_Cursors", "Cursors", "Pnl_Cursors", true},
      {"Btn_Menu_Tools", "Tools", "Pnl_Tools", true},
      {"Btn_Menu_Help", "Help", "Pnl_Help", true},
      {"Btn_Menu_Mpx", "Channels", "Pnl_Mpx", true},
      {"Btn_Menu_ZUZ_MD", "ZUZ mode", "Pnl_ZUZ_MD", false},
  };
  upper_test::Main_Window w;
  auto* bar = w.Find<TNv_Panel_V1>("Pnl_Menu");
  for (const Row& r : rows) {
    auto* b = w.Find<TNv_Button_V1>(r.Button);
    ASSERT_NE(b, nullptr) << r.Button;
    EXPECT_EQ(b->Parent(), bar) << r.Button;
    EXPECT_EQ(b->Caption(), r.Caption);
    EXPECT_EQ(b->Tag_Str(), r.Drop);
    EXPECT_EQ(b->Visible(), r.Visible) << r.Button;
    // The menu buttons have this pair of flags the other way round from the cursor buttons, for
    // which Creates_The_Run_Time_Plots_And_Buttons expects Allow_MC_Change on and Allow_MO_Change
    // off.
    EXPECT_TRUE(b->Allow_MO_Change()) << r.Button;
    EXPECT_FALSE(b->Allow_MC_Change()) << r.Button;
    auto* drop = w.Find<TNv_Panel_V1>(r.Drop);
    ASSERT_NE(drop, nullptr) << r.Drop;
    EXPECT_FALSE(drop->Visible()) << r.Drop;
  }
  // Even with every menu shown, at the smallest window size, no button
  // covers another.
  w.Resize(1024, 700);
  for (const Row& r : rows) w.Find<gui::Control>(r.Button)->Show();
  gui::test::Pump_For(20);  // the buttons size themselves at their paint
  for (const Row& a : rows)
    for (const Row& b : rows) {
      // Both loops run over the same array, so equal addresses mean the same row. The other pairs
      // are met twice, once in each order, which is harmless because the check is symmetric.
      if (&a == &b) continue;
      const auto* x = w.Find<gui::Control>(a.Button);
      const auto* y = w.Find<gui::Control>(b.Button);
      // Only the horizontal extents are compared, and edges may touch: a button at 10 with width
      // 80 ends at 90, and a neighbour starting at 90 passes while one starting at 89 fails.
      EXPECT_TRUE(x->Left() + x->Width() <= y->Left() || y->Left() + y->Width() <= x->Left())
          << a.Button << " / " << b.Button;
    }
}

// ---- FormCreate ---------------------------------------------------------------------

TEST(Main_Scr_FormCreate, Creates_The_Run_Time_Plots_And_Buttons) {
  upper_test::Main_Window w;
  TMain_Scr& m = w.Window();
  EXPECT_EQ(Main_Scr, &m);
  EXPECT_TRUE(Q.Main_Initialize);
  EXPECT_FALSE(Q.Quor_Dir.empty());
  EXPECT_EQ(Q.Quor_Dir.back(), '/');

  // The plot and button arrays in Q are counted from 1, so the loops run from 1 up to and
  // including the count.
  for (int k = 1; k <= Nb_Profil_Plots; ++k) {
    ASSERT_NE(Q.Profil_Plot[k], nullptr) << k;
    EXPECT_EQ(Q.Profil_Plot[k]->Parent(), &m);
    EXPECT_FALSE(Q.Profil_Plot[k]->Visible());
    EXPECT_EQ(Q.Profil_Plot[k]->Left(), 200);
  }
  for (int k = 1; k <= Nb_Vectors_Plots; ++k) {
    ASSERT_NE(Q.Vectors_Plot[k], nullptr) << k;
    EXPECT_EQ(Q.Vectors_Plot[k]->Parent(), &m);
    EXPECT_FALSE(Q.Vectors_Plot[k]->Visible());
  }
  ASSERT_NE(Q.Ryn_Previsu, nullptr);
  EXPECT_EQ(Q.Ryn_Previsu->Parent(), w.Find<gui::Control>("Pnl_GetFile_Profiles_Previsu"));
  // The preview plot is created visible, unlike the profile, vector and comparison plots, which
  // start hidden.
  EXPECT_TRUE(Q.Ryn_Previsu->Visible());
  EXPECT_EQ(Q.Ryn_Previsu->Color_Cadre(), 0xFFFFFF);

  TRyn_Plot* comp = Q.CompPro_Plot;
  ASSERT_NE(comp, nullptr);
  EXPECT_EQ(comp->Parent(), w.Find<gui::Control>("Pnl_CompPro"));
  EXPECT_FALSE(comp->Visible());
  EXPECT_EQ(comp->Font_Value().Height, -20);
  EXPECT_TRUE(comp->Show_X_Value_Label() && comp->Show_Y_Value_Label());
  EXPECT_TRUE(comp->Show_X_Grid() && comp->Show_Y_Grid());
  EXPECT_EQ(comp->Ref_Curve(), 1);
  EXPECT_FALSE(comp->Active_X_Arrows() || comp->Active_Y_Arrows());
  EXPECT_FALSE(comp->Movable_X_Scale() || comp->Movable_Y_Scale());

  // The cursor buttons sit on the rows of their labels in the Cursors menu.
  auto* cursors = w.Find<gui::Control>("Pnl_Cursors");
  // Shared checks for the four groups of cursor buttons. The caption position is compared only
  // when pos is T_Inside; passing T_Top leaves it unchecked. The ASSERT inside returns from the
  // lambda alone, so after a null button the loops below still go on to the next one.
  auto Check_Cursor_Button = [&](TNv_Button_V1* b, const char* row, TCaption_Pos pos) {
    ASSERT_NE(b, nullptr) << row;
    EXPECT_EQ(b->Parent(), cursors);
    EXPECT_FALSE(b->Visible());
    EXPECT_EQ(b->Width_Button(), 15);
    EXPECT_EQ(b->Height_Button(), 15);
    EXPECT_TRUE(b->Allow_MC_Change());
    EXPECT_FALSE(b->Allow_MO_Change());
    // The label is looked up afresh and only its Top is compared: moving a label in the
    // description moves the expected row with it, without a number to change here.
    EXPECT_EQ(b->Top(), w.Find<gui::Control>(row)->Top()) << row;
    if (pos == T_Inside) {
      EXPECT_EQ(b->Caption_Pos(), T_Inside);
    }
  };
  for (int k = 1; k <= Nb_Add_Cursor_Buttons; ++k) Check_Cursor_Button(Q.Btn_Add_Cursor[k], "Lbl_Add_Cursor", T_Top);
  for (int k = 1; k <= Nb_Quor_Cursors; ++k) {
    Check_Cursor_Button(Q.Btn_Remove_Cursor[k], "Lbl_Remove_Cursor", T_Top);
    Check_Cursor_Button(Q.Btn_mbleft_Cursor[k], "Lbl_mbleft_Cursor", T_Inside);
    Check_Cursor_Button(Q.Btn_mbright_Cursor[k], "Lbl_mbright_Cursor", T_Inside);
  }

  // The comparison legend: five columns of two.
  auto* legende = w.Find<gui::Control>("Pnl_CompPro_Legende");
  // k counts from 0 for the position, while the array counts from 1. The columns are filled
  // downwards: k = 0 stands at 10, 5 and k = 1 below it at 10, 25; k = 5 gives column 5 / 2 = 2,
  // row 1, so 310, 25.
  for (int k = 0; k < Nb_CompPro_Curves; ++k) {
    TNv_Button_V1* b = Q.Btn_CompPro_Legende[k + 1];
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Parent(), legende);
    EXPECT_FALSE(b->Visible());
    EXPECT_EQ(b->Left(), 10 + 150 * (k / 2)) << k;
    EXPECT_EQ(b->Top(), 5 + 20 * (k % 2)) << k;
    EXPECT_EQ(b->Caption_Pos(), T_right);
    // Ground and both border colours are the same value, so the border does not stand out from the
    // button's ground.
    EXPECT_EQ(b->Color_Ground(), 7358528);
    EXPECT_EQ(b->Color_BorderTL(), 7358528);
    EXPECT_EQ(b->Color_BorderBR(), 7358528);
    EXPECT_EQ(b->Caption_Color(), 0xFFFFFF);
  }

  // Start-up panels hidden, the parameter panels centred.
  for (const char* n : {"Pnl_Auto_Parameters", "Pnl_Preferences", "Pnl_Info", "Pnl_GetFile", "Pnl_Compute",
                        "Pnl_Display", "Pnl_CompPro"})
    EXPECT_FALSE(w.Find<gui::Control>(n)->Visible()) << n;
  EXPECT_TRUE(w.Find<TNv_Panel_V1>("Pnl_Auto_Parameters")->Centered());
  EXPECT_TRUE(w.Find<TNv_Panel_V1>("Pnl_Manual_Parameters")->Centered());
}

// The handlers bound or run by name at run time are as strict as the
// controls by name: a misspelt name does nothing and is reported (a failed
// test under the strict fixtures, an error-log line in the program).
TEST(Main_Scr_Handlers_By_Name, A_Misspelt_Name_Is_Reported_And_A_Right_One_Works) {
  upper_test::Main_Window w;
  std::vector<std::string> faults;
  // From here on the reports are collected in the list, where their exact wording can be compared,
  // instead of failing the test as they would under a strict fixture.
  Set_Control_Fault_Handler([&](const std::string& m) { faults.push_back(m); });

  auto* b = new TNv_Button_V1(&w.Window());
  // The name lacks the last letter of the one bound further down. A failed bind must leave the
  // event empty, which the check of OnChange_State after the two reports confirms.
  w.Window().Bind_Registered(*b, "OnChange_State", "Btn_Add_Cursor_Change_Stat");
  Run_Main_Handler("Btn_Show_CursorChange_State");
  EXPECT_EQ(faults, (std::vector<std::string>{
                        "Bind_Registered: no handler named Btn_Add_Cursor_Change_Stat in the main window",
                        "Run_Main_Handler: no handler named Btn_Show_CursorChange_State in the main window"}));
  EXPECT_FALSE(b->OnChange_State);

  faults.clear();
  w.Window().Bind_Registered(*b, "OnChange_State", "Btn_Add_Cursor_Change_State");
  EXPECT_TRUE(b->OnChange_State);
  // The handler registered by the Cursors menu's unit runs, with its effect.
  Q.Show_Cursors = false;
  // With the button on, the handler must turn Q.Show_Cursors from false to true. The empty fault
  // list at the end also shows that the service found its handler under a registered name.
  w.Find<TNv_Button_V1>("Btn_Show_Cursors")->SetStatus(Btn_On);
  Main_Window_Services().Btn_Show_Cursors_Change_State();
  EXPECT_TRUE(Q.Show_Cursors);
  EXPECT_TRUE(faults.empty());
}

// ---- FormResize ---------------------------------------------------------------------

struct Frame_Case {
  // Size of the client area in pixels, without the window's frame; the outer size, read from the
  // window's Width and Height, may be larger.
  int Width;
  int Height;
};

class Main_Scr_FormResize : public ::testing::TestWithParam<Frame_Case> {};

// Follows the layout from the outside in: status line and menu bar, then the drop panels, then the
// centred panels and the comparison view, and last the frame measures kept in Q. Most expectations
// are computed from the client size, so further sizes can be added to the instantiation.
TEST_P(Main_Scr_FormResize, Places_The_Frame_And_Posts_Command_2) {
  const Frame_Case& c = GetParam();
  upper_test::Main_Window w(c.Width, c.Height);
  // Cleared after the window is built, so the command 2 expected at the end comes from the Resize
  // that follows and not from building the window.
  Q.Execution_Code = 0;
  w.Resize(c.Width, c.Height);
  TMain_Scr& m = w.Window();
  // The client size is asserted first, since every position below is derived from it; with another
  // size the remaining failures would say nothing.
  ASSERT_EQ(m.Client_Width(), c.Width);
  ASSERT_EQ(m.Client_Height(), c.Height);
  // Reads the bounds anew at each call. They are relative to the control's parent, which matters
  // for buttons inside a panel, such as Btn_CompPro_Exit below.
  auto B = [&](const char* n) { return w.Find<gui::Control>(n)->Bounds_Rect(); };

  const gui::Rect status = B("Pnl_Status");
  EXPECT_EQ(status.Left, 0);
  EXPECT_EQ(status.Bottom, c.Height);
  EXPECT_EQ(status.Width(), c.Width);
  EXPECT_EQ(B("Btn_Exit").Right, c.Width - 20);

  const gui::Rect menu = B("Pnl_Menu");
  EXPECT_EQ(menu.Left, 0);
  EXPECT_EQ(menu.Top, 0);
  EXPECT_EQ(menu.Width(), c.Width);
  // Help 40 pixels from the bar's end where the bar has room for it.
  if (c.Width - 40 - B("Btn_Menu_Help").Width() >= B("Btn_Menu_Display").Right + 10) {
    // Checked only where Help fits with 10 pixels to spare after Display. For a Help button 60
    // pixels wide, say, a 1024-pixel bar leaves its left edge at 1024 - 40 - 60 = 924, so Display
    // must end at 914 or before. In a tighter bar the position is not checked here; the test of
    // the bar widths covers overlaps.
    EXPECT_EQ(B("Btn_Menu_Help").Right, c.Width - 40);
  }

  struct Drop {
    const char* Panel;
    const char* Button;
  };
  // Pnl_Compute and Pnl_MD_Compute share one button and so one left edge rule. The rule takes the
  // smaller of two values: a panel 400 wide under a button at 950 in a 1280-pixel window gets
  // min(950, 880) = 880 and ends at the window's edge.
  for (const Drop& d : {Drop{"Pnl_Preferences", "Btn_Menu_Preferences"}, Drop{"Pnl_Parameters", "Btn_Menu_Parameters"},
                        Drop{"Pnl_Compute", "Btn_Menu_Compute"}, Drop{"Pnl_MD_Compute", "Btn_Menu_Compute"},
                        Drop{"Pnl_Filters", "Btn_Menu_Filters"}, Drop{"Pnl_Cursors", "Btn_Menu_Cursors"},
                        Drop{"Pnl_Tools", "Btn_Menu_Tools"}, Drop{"Pnl_Display", "Btn_Menu_Display"},
                        Drop{"Pnl_Mpx", "Btn_Menu_Mpx"}, Drop{"Pnl_ZUZ_MD", "Btn_Menu_ZUZ_MD"}}) {
    EXPECT_EQ(B(d.Panel).Top, menu.Bottom) << d.Panel;
    // Under its button, or ending at the window's edge when it would run past it.
    EXPECT_EQ(B(d.Panel).Left, std::min(B(d.Button).Left, c.Width - B(d.Panel).Width())) << d.Panel;
  }
  EXPECT_EQ(B("Pnl_File").Top, menu.Bottom);
  EXPECT_EQ(B("Pnl_File").Left, 10);  // keeps its own
  EXPECT_EQ(B("Pnl_Help").Top, menu.Bottom);
  EXPECT_EQ(B("Pnl_Help").Right, menu.Right);

  const gui::Rect usf = B("Pnl_Usf_Main");
  EXPECT_EQ(usf.Right, c.Width - 10);
  // Window and panel are halved separately, each rounding down. With a height of 700 and a panel
  // 45 high this gives 350 - 22 = 328.
  EXPECT_EQ(usf.Top, c.Height / 2 - usf.Height() / 2);
  const gui::Rect reduced = B("Pnl_Usf_Reduced");
  // Centred on three quarters of the width, that is 960 for 1280 pixels and 768 for 1024.
  EXPECT_EQ(reduced.Left, c.Width * 3 / 4 - reduced.Width() / 2);
  EXPECT_EQ(reduced.Top, c.Height / 2 - reduced.Height() / 2);

  const gui::Rect ss1 = B("Pnl_Sound_Speed_1");
  EXPECT_EQ(ss1.Left, m.Width() / 2 - ss1.Width() / 2);
  // Two differences from the panels above: the outer size of the window is used, not the client
  // size, and the division comes after the subtraction. For 700 and 45 that is 655 / 2 = 327, one
  // pixel less than halving separately, so the two forms cannot be exchanged when the sizes are
  // odd.
  EXPECT_EQ(ss1.Top, (m.Height() - ss1.Height()) / 2);
  const gui::Rect ss2 = B("Pnl_Sound_Speed_2");
  EXPECT_EQ(ss2.Left, m.Width() * 3 / 4 - ss2.Width() / 2);

  EXPECT_EQ(B("Pnl_CompPro"), (gui::Rect{0, 0, c.Width, c.Height}));
  const gui::Rect legende = B("Pnl_CompPro_Legende");
  // The rectangle lists left, top, right, bottom: the legend is 50 pixels high and keeps 10 pixels
  // from the edges, so at 1280 it runs from 10 to 1270.
  EXPECT_EQ(legende, (gui::Rect{10, 10, c.Width - 10, 60}));
  const gui::Rect cmd = B("Pnl_CompPro_Cmd");
  EXPECT_EQ(cmd.Left, 10);
  EXPECT_EQ(cmd.Bottom, c.Height - 10);
  EXPECT_EQ(cmd.Width(), legende.Width());
  // The plot takes what legend and command bar leave, with a gap of 10 on each side: its top is 60
  // + 10 = 70, and its bottom moves with the command bar.
  EXPECT_EQ(Q.CompPro_Plot->Bounds_Rect(), (gui::Rect{10, legende.Bottom + 10, legende.Right, cmd.Top - 10}));
  // Relative to the command bar, which is why cmd.Left does not appear. At 1280 the bar is 1260
  // wide, so the button's face ends at 1250.
  EXPECT_EQ(B("Btn_CompPro_Exit").Left,
            cmd.Width() - w.Find<TNv_Button_V1>("Btn_CompPro_Exit")->Width_Button() - 10);

  // The border is half of what the frame adds to the width: an outer width of 1296 around 1280
  // would give 8.
  EXPECT_EQ(Q.Main_Border, (m.Width() - c.Width) / 2);
  // What the frame adds to the height, less the bottom border, is where the client area begins. An
  // outer height of 839 around 800 with a border of 8 would give 31.
  EXPECT_EQ(Q.Client_Top, m.Height() - c.Height - Q.Main_Border);
  EXPECT_EQ(Q.Execution_Code, 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Main_Scr_FormResize, ::testing::Values(Frame_Case{1280, 800}, Frame_Case{1024, 700}),
                         [](const ::testing::TestParamInfo<Frame_Case>& i) {
                           // Makes test names such as 1280x800. GoogleTest wants these suffixes
                           // unique and limited to letters, digits and underscores, so two cases
                           // of the same size would clash.
                           return std::to_string(i.param.Width) + "x" + std::to_string(i.param.Height);
                         });

TEST(Main_Scr_FormResize_Commands, A_Pending_Quit_Is_Never_Overwritten) {
  upper_test::Main_Window w;
  for (int pending : {1, -1}) {
    // Takes back any quit still pending, in the second turn the 1 of the first, so that each code
    // is set from a state without one.
    Q.Execution_Code.Withdraw_Quit();
    Q.Execution_Code = pending;
    w.Resize(1100, 720);
    EXPECT_EQ(Q.Execution_Code, pending);
  }
  Q.Execution_Code.Withdraw_Quit();
  Q.Execution_Code = 27;  // any other command gives way to the restart
  w.Resize(1280, 800);
  EXPECT_EQ(Q.Execution_Code, 2);
}

TEST(Main_Scr_FormResize_Commands, Brings_The_Recorder_Bar_Back_Into_The_Window) {
  upper_test::Main_Window w;
  auto* bar = w.Find<gui::Control>("Pnl_Recorder");
  // Wholly inside means more here than for Check_For_Panel_Visibility, which is content with 50
  // pixels: the left edge must come to 1024 - 470 = 554, not to 1024 - 50 = 974.
  bar->Set_Bounds(1200, 780, 470, 45);
  w.Resize(1024, 700);
  EXPECT_EQ(bar->Left(), 1024 - 470);  // whole, at the right edge it was past
  EXPECT_EQ(bar->Top(), 700 - w.Find<gui::Control>("Pnl_Status")->Height() - 45);  // above the status line
}

// The window at the widths of the screens it meets, every menu button shown:
// below the narrowest width at which the bars hold their controls the window
// does not go; at any width it takes, no menu button lies over another or
// past the window's edge, Exit covers no text of the status line, and every
// drop panel opens inside the window.
TEST(Main_Scr_FormResize_Commands, Every_Bar_Control_Stays_Whole_At_Any_Width) {
  upper_test::Main_Window w;
  TMain_Scr& m = w.Window();
  const std::vector<gui::Control*>& Menu_Buttons = w.Find<gui::Control>("Pnl_Menu")->Children();
  // Display and ZUZ mode start hidden; showing them makes the bar as full as it can get before the
  // widths are tried.
  for (gui::Control* b : Menu_Buttons) b->Show();
  // The widest text the status line showed: a wait counted as an interval.
  w.Find<gui::Label>("Lbl_Time_bewteen_profile")->Set_Caption("Time bewteen profile = 33.7 ms");
  w.Find<gui::Label>("Lbl_Time_bewteen_profile_Stat")->Set_Caption("[ 6.1 18488.7 ]");
  // The comparisons are strict, so rectangles that only share an edge do not overlap: one ending
  // at 100 and one starting at 100 pass.
  const auto Overlap = [](const gui::Rect& a, const gui::Rect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
  };
  const gui::Control* Exit = w.Find<gui::Control>("Btn_Exit");
  for (const int Width : {1600, 1280, 1180, 1024, 1000, 900, 800}) {
    SCOPED_TRACE(Width);
    w.Resize(Width, 700);
    const int Cw = m.Client_Width();
    // A request below the narrowest width is answered with the narrowest width. If that were 1000,
    // asking for 900 or 800 would both give 1000, and the checks below run at the width obtained,
    // not the one asked for.
    EXPECT_EQ(Cw, std::max(Width, m.Narrowest_Client_Width()));
    EXPECT_LE(m.Narrowest_Client_Width(), 1024 - 8);  // a 1024-pixel screen holds it, frame and all
    for (size_t i = 0; i < Menu_Buttons.size(); ++i) {
      const gui::Control* a = Menu_Buttons[i];
      EXPECT_GE(a->Left(), 0) << a->Name();
      EXPECT_LE(a->Left() + a->Width(), Cw) << a->Name();
      // Starting at i + 1 compares each pair once and never a button with itself.
      for (size_t j = i + 1; j < Menu_Buttons.size(); ++j) {
        EXPECT_FALSE(Overlap(a->Bounds_Rect(), Menu_Buttons[j]->Bounds_Rect()))
            << a->Name() << " and " << Menu_Buttons[j]->Name();
      }
      // The drop panel is found through the button's Tag_Str. A child of the bar that is no
      // TNv_Button_V1 gives a null Drop and ends the test, so whatever is added to Pnl_Menu must
      // be such a button and name its panel.
      const auto* Button = dynamic_cast<const TNv_Button_V1*>(a);
      const gui::Control* Drop = Button != nullptr ? w.Find<gui::Control>(Button->Tag_Str()) : nullptr;
      ASSERT_NE(Drop, nullptr) << a->Name();
      EXPECT_GE(Drop->Left(), 0) << Drop->Name();
      EXPECT_LE(Drop->Left() + Drop->Width(), Cw) << Drop->Name();
    }
    EXPECT_LE(Exit->Left() + Exit->Width(), Cw);
    for (const gui::Control* k : w.Find<gui::Control>("Pnl_Status")->Children()) {
      // Exit is passed over because it would overlap itself, and hidden controls because they
      // cover nothing on the screen.
      if (k != Exit && k->Visible()) {
        EXPECT_FALSE(Overlap(k->Bounds_Rect(), Exit->Bounds_Rect())) << k->Name();
      }
    }
  }
}

// The time between profiles (live) or the time stamp (replay) and its
// statistics, written as the profile loop writes them: the statistics keep
// their place after a short text and follow a long one, so that neither
// text is drawn over the other; a short text again brings them back.
TEST(Main_Scr_Status_Line, The_Time_Labels_Keep_Their_Texts_Whole) {
  upper_test::Main_Window w;
  w.Resize(1000, 700);  // the narrowest window
  const gui::Control* Time = w.Find<gui::Control>("Lbl_Time_bewteen_profile");
  const gui::Control* Stat = w.Find<gui::Control>("Lbl_Time_bewteen_profile_Stat");
  const gui::Control* Exit = w.Find<gui::Control>("Btn_Exit");
  // Read before either text is written, as the place to which the statistics must return after a
  // long text.
  const int Own_Place = Stat->Left();
  struct Case {
    const char* Time;
    const char* Stat;
    bool Stat_In_Its_Place;
  };
  // The order counts: the last case is short and follows two long ones, so it shows that the
  // statistics come back. With only the first case, labels that never moved would pass.
  const Case Cases[] = {{"Time bewteen profile = 28.2 ms", "[ 20.9 35.1 ]", true},
                        {"Time stamp = 2.1474845E+08 ms", "[ 10.0 ]", false},
                        {"Time bewteen profile = 332.0 ms", "[ 331.6 332.4 ]", false},
                        {"Time stamp = 1254.0 ms", "[ 10.0 ]", true}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Time);
    Main_Window_Services().Set_Caption("Lbl_Time_bewteen_profile", c.Time);
    Main_Window_Services().Set_Caption("Lbl_Time_bewteen_profile_Stat", c.Stat);
    // Strictly less, so at least one pixel stays free between the two texts. Against Exit, in the
    // next check, touching is allowed.
    EXPECT_LT(Time->Left() + Time->Width(), Stat->Left());
    EXPECT_LE(Stat->Left() + Stat->Width(), Exit->Left());
    EXPECT_EQ(Stat->Left() == Own_Place, c.Stat_In_Its_Place) << Stat->Left();
  }
}

// ---- Affi_Ryn services ----------------------------------------------------------------

TEST(Affi_Ryn_Check_For_Panel_Visibility, Keeps_50_Pixels_Inside_Between_The_Bars) {
  // The limits differ by direction. Sideways a strip of 50 pixels is enough, so a panel 300 wide
  // may go to 50 - 300 = -250 on the left and to 1280 - 50 = 1230 on the right. Vertically the
  // whole height stays between the bars: for a panel 100 high, from 32 down to 770 - 100 = 670.
  struct Case {
    gui::Rect Before;
    int Left;
    int Top;
  };
  // Menu bar 32 pixels high, status line from 770.
  const Case cases[] = {
      {{-1000, 100, -700, 200}, -250, 100},      // dragged far left (Width 300)
      {{1300, 100, 1600, 200}, 1280 - 50, 100},  // beyond the right edge
      {{100, 790, 400, 890}, 100, 770 - 100},    // below the bottom (Height 100)
      {{100, -500, 400, -400}, 100, 32},         // above the top
      {{100, 100, 400, 200}, 100, 100},          // inside: unchanged
      {{-250, 40, 50, 140}, -250, 40},           // exactly 50 pixels left inside
  };
  upper_test::Main_Window w;
  auto* p = w.Find<gui::Control>("Pnl_Tgc");
  for (const Case& c : cases) {
    // Set_Bounds takes width and height, while the rectangles of the table hold right and bottom
    // edges, hence the conversion.
    p->Set_Bounds(c.Before.Left, c.Before.Top, c.Before.Width(), c.Before.Height());
    Affi_Ryn::Check_For_Panel_Visibility(p);
    EXPECT_EQ(p->Left(), c.Left) << c.Before.Left << "," << c.Before.Top;
    EXPECT_EQ(p->Top(), c.Top) << c.Before.Left << "," << c.Before.Top;
  }
}

// An empty caption hides its button: the third and fifth are empty here, and Store and RemoveBlock
// disappear while the others close up without a gap for them.
TEST(Affi_Ryn_Init_Pnl_Recorder, Lines_Up_The_Buttons_With_A_Caption) {
  upper_test::Main_Window w;
  Affi_Ryn::Init_Pnl_Recorder("Pause", "Record", "", "Clear and restart", "");
  auto* bar = w.Find<gui::Control>("Pnl_Recorder");
  EXPECT_TRUE(bar->Visible());
  const char* shown[] = {"Btn_Recorder_Pause", "Btn_Recorder_Record", "Btn_Recorder_ClearAll"};
  // Left edge expected for the next button, advanced by the face width plus 10. Faces of 80, 90
  // and 150 pixels would stand at 10, 100 and 200; x then ends at 360 and the bar is 370 wide.
  int x = 10;
  for (const char* n : shown) {
    auto* b = w.Find<TNv_Button_V1>(n);
    EXPECT_TRUE(b->Visible()) << n;
    EXPECT_EQ(b->Status(), Btn_Off);
    EXPECT_EQ(b->Left(), x) << n;
    EXPECT_GT(b->Width_Button(), b->Image_Size() + 20) << n;  // room for the caption
    x += b->Width_Button() + 10;
  }
  EXPECT_EQ(bar->Width(), x + 10);
  EXPECT_FALSE(w.Find<gui::Control>("Btn_Recorder_Store")->Visible());
  EXPECT_FALSE(w.Find<gui::Control>("Btn_Recorder_RemoveBlock")->Visible());
  EXPECT_EQ(w.Find<TNv_Button_V1>("Btn_Recorder_ClearAll")->Caption(), "Clear and restart");
  // A longer caption gives a wider button.
  EXPECT_GT(w.Find<TNv_Button_V1>("Btn_Recorder_ClearAll")->Width_Button(),
            w.Find<TNv_Button_V1>("Btn_Recorder_Pause")->Width_Button());

  // With no caption at all there is nothing to show, and the bar itself goes.
  Affi_Ryn::Init_Pnl_Recorder("", "", "", "", "");
  EXPECT_FALSE(bar->Visible());
}

TEST(Affi_Ryn_Init_Pnl_Recorder, Stays_Hidden_In_Artefact_Search_Comparison_And_Sound_Speed) {
  upper_test::Main_Window w;
  auto* bar = w.Find<gui::Control>("Pnl_Recorder");
  // Shows the bar, sets one condition and returns whether the call hid the bar. Starting visible
  // makes the hiding the work of the call, and undo takes the condition back so that the next one
  // is tried alone. The result is read before undo, which might itself change the window.
  auto Hidden_After = [&](auto set, auto undo) {
    bar->Show();
    set();
    Affi_Ryn::Init_Pnl_Recorder("Pause", "Record", "", "Clear all", "");
    const bool hidden = !bar->Visible();
    undo();
    return hidden;
  };
  auto* artefact = w.Find<gui::Control>("Pnl_Artefact_Search");
  EXPECT_TRUE(Hidden_After([&] { artefact->Show(); }, [&] { artefact->Hide(); }));
  EXPECT_TRUE(Hidden_After([] { Q.CompPro_Mode = 1; }, [] { Q.CompPro_Mode = 0; }));
  EXPECT_TRUE(Hidden_After([] { Q.Measured_Data = Meas_Sound_Speed; }, [] { Q.Measured_Data = Meas_Velocity; }));
  // The counter-check: with no condition set the same call leaves the bar visible, so the three
  // results above are due to their conditions.
  EXPECT_FALSE(Hidden_After([] {}, [] {}));
}

// The channels run on one window without a reset, so going from 1 to 4 also checks that the
// earlier button is switched off. 0 and 11 match no button and must leave all ten off.
TEST(Affi_Ryn_Update_Display_Active_Channel, Only_The_Given_Channel_Is_On) {
  upper_test::Main_Window w;
  for (int channel : {1, 4, 10, 0, 11}) {
    Affi_Ryn::Update_Display_Active_Channel(channel);
    for (int k = 1; k <= 10; ++k)
      EXPECT_EQ(w.Find<TNv_Button_V1>("Btn_Select_CH" + std::to_string(k))->Status(),
                k == channel ? Btn_On : Btn_Off)
          << channel << " / " << k;
  }
}

// ---- Small handlers -------------------------------------------------------------------

TEST(Main_Scr_Handlers, Exit_Close_And_Panel_Answers) {
  upper_test::Main_Window w;
  TMain_Scr& m = w.Window();
  // Changes the button's state, which runs its handler, and returns the status left afterwards.
  // Btn_Off as the result means the handler released the button again, so it is ready for the next
  // press.
  auto Press = [&](const char* n) {
    auto* b = w.Find<TNv_Button_V1>(n);
    b->Change_State();
    return b->Status();
  };
  Q.Execution_Code = 0;
  EXPECT_EQ(Press("Btn_Exit"), Btn_Off);
  EXPECT_EQ(Q.Execution_Code, 1);

  for (int k = 1; k <= 5; ++k) {
    // Reset before each press, so that the number read afterwards comes from this button and not
    // from the one before.
    Q.Exit_Panel = 0;
    EXPECT_EQ(Press(("Btn_Ryn" + std::to_string(k)).c_str()), Btn_Off);
    EXPECT_EQ(Q.Exit_Panel, k);
  }
  Q.Exit_Panel = 0;
  Press("Nv_Button_V11");
  EXPECT_EQ(Q.Exit_Panel, 1);

  Q.Execution_Code = 0;
  w.Find<gui::Control>("Pnl_CompPro")->Show();
  // Closing the window ends up with the same command as the Exit button, 1, and also takes down
  // the comparison view if it is open.
  m.FormClose(&m);
  EXPECT_FALSE(w.Find<gui::Control>("Pnl_CompPro")->Visible());
  EXPECT_EQ(Q.Execution_Code, 1);
}

TEST(Main_Scr_Handlers, Space_Bar_During_The_Tour) {
  // The flag follows the last key: the space bar sets it, any other key such as 'a' clears it.
  // Outside the tour, with Current_Demo_Mode still at its start value, the space bar leaves it
  // false.
  upper_test::Main_Window w;
  TMain_Scr& m = w.Window();
  char32_t key = U' ';
  m.FormKeyPress(&m, key);
  EXPECT_FALSE(Q.SpaceBar_Pressed);  // no tour
  Q.Current_Demo_Mode = 2;
  m.FormKeyPress(&m, key);
  EXPECT_TRUE(Q.SpaceBar_Pressed);
  key = U'a';
  m.FormKeyPress(&m, key);
  EXPECT_FALSE(Q.SpaceBar_Pressed);
}

// ---- Plot axis events ---------------------------------------------------------------

TEST(Main_Scr_Plot_Events, Scale_Steps_And_Their_Limits) {
  upper_test::Main_Window w;
  TMain_Scr& m = w.Window();
  // One handler call: the member function to run, the field of Q it changes, and that field's
  // value before and after. Global points into Q, so the table can be walked without naming each
  // field again.
  struct Case {
    const char* What;
    void (TMain_Scr::*Handler)(gui::Control*);
    int32_t* Global;
    int32_t Before;
    int32_t After;
  };
  // The FFT scale moves by 10 between -30 and 10, and a step past a limit lands on it: 5 + 10 = 15
  // becomes 10, and -25 - 10 = -35 becomes -30. The module scale doubles or halves between 256 and
  // 2048.
  const Case cases[] = {
      {"FFT up", &TMain_Scr::FFT_Scale_Up, &Q.FFT_Scale_Pmax, -10, 0},
      {"FFT up, at most 10", &TMain_Scr::FFT_Scale_Up, &Q.FFT_Scale_Pmax, 5, 10},
      {"FFT down", &TMain_Scr::FFT_Scale_Down, &Q.FFT_Scale_Pmax, 0, -10},
      {"FFT down, at least -30", &TMain_Scr::FFT_Scale_Down, &Q.FFT_Scale_Pmax, -25, -30},
      {"module up", &TMain_Scr::Module_Scale_Up, &Q.Module_Scale, 512, 1024},
      {"module up stops at 2048", &TMain_Scr::Module_Scale_Up, &Q.Module_Scale, 2048, 2048},
      {"module down", &TMain_Scr::Module_Scale_Down, &Q.Module_Scale, 1024, 512},
      {"module down stops at 256", &TMain_Scr::Module_Scale_Down, &Q.Module_Scale, 256, 256},
  };
  for (const Case& c : cases) {
    *c.Global = c.Before;
    Q.Execution_Code = 0;
    (m.*c.Handler)(Q.Profil_Plot[1]);
    // Command 2 is expected in every row, also where the value stood at its limit and did not
    // change.
    EXPECT_EQ(*c.Global, c.After) << c.What;
    EXPECT_EQ(Q.Execution_Code, 2) << c.What;
  }
}

TEST(Main_Scr_Plot_Events, ZUZ_Plots_Change_Their_Own_Scales) {
  upper_test::Main_Window w;
  TMain_Scr& m = w.Window();
  // With this bit set the handlers pick the scale by the plot that sent the event: plots 1 to 3
  // have their own Tr1 to Tr3 fields, and the common Module_Scale must stay as it is.
  Q.Mpx_Mode = Bit_Words::Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit);
  Q.MD_Scale_Angle_Tr1 = Q.MD_Scale_Angle_Tr2 = Q.MD_Scale_Angle_Tr3 = 1000;
  m.MD_Scale_Angle_Up(Q.Profil_Plot[2]);
  // Each step up doubles, up to 3141: 1000 gives 2000, and the next step, 4000, is cut to 3141.
  // Downwards it halves to no less than 196, so 300 gives 196 and not 150.
  EXPECT_EQ(Q.MD_Scale_Angle_Tr2, 2000);
  m.MD_Scale_Angle_Up(Q.Profil_Plot[2]);
  EXPECT_EQ(Q.MD_Scale_Angle_Tr2, 3141);
  m.MD_Scale_Angle_Down(Q.Profil_Plot[3]);
  EXPECT_EQ(Q.MD_Scale_Angle_Tr3, 500);
  Q.MD_Scale_Angle_Tr3 = 300;
  m.MD_Scale_Angle_Down(Q.Profil_Plot[3]);
  EXPECT_EQ(Q.MD_Scale_Angle_Tr3, 196);
  EXPECT_EQ(Q.MD_Scale_Angle_Tr1, 1000);

  Q.Module_Scale = 512;
  Q.MD_Module_Scale_Tr1 = Q.MD_Module_Scale_Tr2 = Q.MD_Module_Scale_Tr3 = 512;
  m.Module_Scale_Up(Q.Profil_Plot[3]);
  m.Module_Scale_Down(Q.Profil_Plot[1]);
  EXPECT_EQ(Q.MD_Module_Scale_Tr3, 1024);
  EXPECT_EQ(Q.MD_Module_Scale_Tr1, 256);
  EXPECT_EQ(Q.MD_Module_Scale_Tr2, 512);
  EXPECT_EQ(Q.Module_Scale, 512);

  // A plot beyond the three receivers changes nothing and posts nothing.
  Q.Execution_Code = 0;
  m.MD_Scale_Angle_Up(Q.Profil_Plot[4]);
  EXPECT_EQ(Q.Execution_Code, 0);

  Q.Indice_First_Gate = 40;
  Q.Indice_First_Gate_Min = 10;
  m.First_Gate_Origin(Q.Profil_Plot[1]);
  EXPECT_EQ(Q.Indice_First_Gate, 40);  // no depth origin in 2D/3D
  m.MD_Vectors_Scale_Update(Q.Vectors_Plot[1]);
  EXPECT_EQ(Q.Execution_Code, 2);
}

TEST(Main_Scr_Plot_Events, Velocity_Offset_From_The_Dragged_Scale) {
  upper_test::Main_Window w;
  TMain_Scr& m = w.Window();
  // Gives plot k a velocity scale that starts at vmin and spans range; its centre is vmin + range
  // / 2. Curve 1 is made the reference curve, as the values are written to that one.
  auto Scale = [](int k, double vmin, double range) {
    TRyn_Plot* p = Q.Profil_Plot[k];
    p->SetRef_Curve(1);
    p->XY_Curves[1].Vmin_Y = vmin;
    p->XY_Curves[1].Range_Y = range;
  };
  // 1D: the centre of plot 1's scale, whichever plot sent the event.
  Scale(1, -100, 200);
  // Plot 2 gets a scale centred at 100, which would give -127. The expected 0 can therefore only
  // come from plot 1, although plot 2 is passed as the sender.
  Scale(2, 0, 200);
  m.Velocity_Offset_Changed(Q.Profil_Plot[2]);
  EXPECT_EQ(Q.Velocity_Offset, 0);
  Scale(1, -50, 200);  // centre at +50: a quarter of the scale
  m.Velocity_Offset_Changed(Q.Profil_Plot[2]);
  EXPECT_EQ(Q.Velocity_Offset, -64);  // -127 x 0.5 = -63.5, halves to even
  Q.Execution_Code = 0;
  m.Velocity_Offset_Clear(Q.Profil_Plot[1]);
  EXPECT_EQ(Q.Velocity_Offset, 0);
  EXPECT_EQ(Q.Execution_Code, 2);

  // A degenerate scale gives no offset.
  Q.Velocity_Offset = 7;
  Q.Execution_Code = 0;
  // With a span of 0 the centre cannot be expressed as a part of the scale. The offset must keep
  // its 7 and no command may be posted.
  Scale(1, -50, 0);
  m.Velocity_Offset_Changed(Q.Profil_Plot[1]);
  EXPECT_EQ(Q.Velocity_Offset, 7);
  EXPECT_EQ(Q.Execution_Code, 0);

  // 2D/3D: each receiver plot its own frequency offset.
  Q.Mpx_Mode = Bit_Words::Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit);
  Scale(3, -150, 200);  // centre at -50
  m.Velocity_Offset_Changed(Q.Profil_Plot[3]);
  // The centre of -50 is half of the half span of 100, with the sign turned: 127 x 0.5 = 63.5,
  // rounded to the even 64. The other receiver and the 1D offset, still 7 from above, must not
  // move.
  EXPECT_EQ(Q.Tr3_Frequency_Offset, 64);
  EXPECT_EQ(Q.Tr1_Frequency_Offset, 0);
  EXPECT_EQ(Q.Velocity_Offset, 7);
  m.Velocity_Offset_Clear(Q.Profil_Plot[3]);
  EXPECT_EQ(Q.Tr3_Frequency_Offset, 0);
}

TEST(Main_Scr_Plot_Events, First_Gate_From_The_Dragged_Depth_Scale) {
  upper_test::Main_Window w;
  TMain_Scr& m = w.Window();
  // Two different depths tell which plot's scale was read. The expected gate comes from the same
  // Compute function, so the choice of the plot is checked here, not the conversion itself.
  Q.Profil_Plot[1]->XY_Curves[1].Vmin_X = 12.0;
  Q.Profil_Plot[2]->XY_Curves[1].Vmin_X = 30.0;
  m.Move_First_Gate(Q.Profil_Plot[1]);
  EXPECT_EQ(Q.Indice_First_Gate, Compute::Depth_mm_To_Indice_First_Gate(12.0));
  m.Move_First_Gate(Q.Profil_Plot[3]);  // any other plot: plot 2's scale
  EXPECT_EQ(Q.Indice_First_Gate, Compute::Depth_mm_To_Indice_First_Gate(30.0));

  Q.Indice_First_Gate_Min = 3;
  // In 1D the origin is the smallest allowed gate, here 3. In the 2D/3D mode of the test above the
  // same call leaves the gate alone.
  m.First_Gate_Origin(Q.Profil_Plot[1]);
  EXPECT_EQ(Q.Indice_First_Gate, 3);
}

// ---- Display services ---------------------------------------------------------------

TEST(Main_Window_Services_On_The_Window, Captions_States_And_Values_By_Name) {
  upper_test::Main_Window w;
  TMain_Window_Services& s = Main_Window_Services();
  s.Set_Caption("Lbl_Profile_No", "Profile : 42");
  EXPECT_EQ(w.Find<gui::Label>("Lbl_Profile_No")->Caption(), "Profile : 42");
  EXPECT_EQ(s.Get_Caption("Lbl_Profile_No"), "Profile : 42");
  s.Set_Caption("Btn_Recorder_Pause", "Resume");
  EXPECT_EQ(s.Get_Caption("Btn_Recorder_Pause"), "Resume");

  s.Set_Font_Color("Lbl_Channel_1", 0x00FF00);
  EXPECT_EQ(w.Find<gui::Label>("Lbl_Channel_1")->Font().Color, 0x00FF00);
  // The same service serves both kinds: for a label it sets the font's colour, for a button the
  // caption colour.
  s.Set_Font_Color("Btn_Recorder_Record", 0x0000FF);
  EXPECT_EQ(w.Find<TNv_Button_V1>("Btn_Recorder_Record")->Caption_Color(), 0x0000FF);

  s.Set_Left("Lbl_Buffer_Status", 345);
  EXPECT_EQ(w.Find<gui::Control>("Lbl_Buffer_Status")->Left(), 345);
  EXPECT_TRUE(s.Is_Visible("Pnl_Status"));
  EXPECT_FALSE(s.Is_Visible("Pnl_Acqui_IQ"));

  w.Find<TNv_Button_V1>("Btn_Sound_Speed_Keep")->SetStatus(Btn_On);
  EXPECT_TRUE(s.Is_On("Btn_Sound_Speed_Keep"));
  EXPECT_FALSE(s.Is_On("Btn_Recorder_Store"));

  s.Set_Value("Btn_Acqui_IQ_Nb_Gates", 64);
  EXPECT_EQ(w.Find<TNv_Value_Button_V1>("Btn_Acqui_IQ_Nb_Gates")->Value(), 64);

  // The service takes the five captions as one list, in the order of Affi_Ryn::Init_Pnl_Recorder.
  // Only the fourth is given, so ClearAll stays as the single button.
  Main_Window_Services().Init_Pnl_Recorder({"", "", "", "Waiting for Trigger .... ", ""});
  EXPECT_TRUE(w.Find<gui::Control>("Btn_Recorder_ClearAll")->Visible());
  EXPECT_FALSE(w.Find<gui::Control>("Btn_Recorder_Pause")->Visible());
}

// A name the window has not, or a control of another kind, is reported once
// (routine, name, kind); a getter answers as without a control. Names whose
// panels are to come are not reported.
TEST(Main_Window_Services_On_The_Window, Unknown_Names_And_Wrong_Kinds_Are_Reported_And_Ignored) {
  upper_test::Main_Window w;
  TMain_Window_Services& s = Main_Window_Services();
  std::vector<std::string> reports;
  Set_Control_Fault_Handler([&](const std::string& m) { reports.push_back(m); });
  struct Case {
    // The call is wrapped in a function so that a getter's answer can be checked inside it: an
    // empty string, 0 or false when no suitable control is found.
    std::function<void()> Call;
    std::string Report;  // "" for none
  };
  // Two wordings are fixed here: "no ... named X" when the name is unknown, and "X ... is not a
  // ..." when the control exists but is of another kind. The kind named depends on the service,
  // since Set_Max wants a value button where Set_Value also takes a sliding bar.
  const Case cases[] = {
      {[&] { s.Set_Caption("No_Such_Control", "x"); },
       "Set_Caption: no label, button or panel named No_Such_Control in the main window"},
      {[&] { EXPECT_EQ(s.Get_Caption("No_Such_Control"), ""); },
       "Get_Caption: no label, button or panel named No_Such_Control in the main window"},
      {[&] { s.Set_Caption("Combo_Show_Block", "x"); },
       "Set_Caption: Combo_Show_Block of the main window is not a label, button or panel"},
      {[&] { EXPECT_EQ(s.Get_Caption("Img_Skip_Profiles_Flag"), ""); },
       "Get_Caption: Img_Skip_Profiles_Flag of the main window is not a label, button or panel"},
      {[&] { s.Set_Font_Color("Lbl_No_Such", 0xFF); },
       "Set_Font_Color: no control named Lbl_No_Such in the main window"},
      {[&] { EXPECT_EQ(s.Get_Left("Lbl_No_Such"), 0); }, "Get_Left: no control named Lbl_No_Such in the main window"},
      {[&] { s.Set_Left("Lbl_No_Such", 5); }, "Set_Left: no control named Lbl_No_Such in the main window"},
      {[&] { EXPECT_EQ(s.Get_Width("Lbl_No_Such"), 0); }, "Get_Width: no control named Lbl_No_Such in the main window"},
      {[&] { s.Set_Width("Lbl_No_Such", 5); }, "Set_Width: no control named Lbl_No_Such in the main window"},
      {[&] { s.Set_Height("Lbl_No_Such", 5); }, "Set_Height: no control named Lbl_No_Such in the main window"},
      {[&] { EXPECT_EQ(s.Get_Bottom("Lbl_No_Such"), 0); },
       "Get_Bottom: no control named Lbl_No_Such in the main window"},
      {[&] { EXPECT_FALSE(s.Is_Visible("Lbl_No_Such")); },
       "Is_Visible: no control named Lbl_No_Such in the main window"},
      {[&] { s.Set_Visible("Lbl_No_Such", true); }, "Set_Visible: no control named Lbl_No_Such in the main window"},
      {[&] { s.Bring_To_Front("Pnl_No_Such"); }, "Bring_To_Front: no control named Pnl_No_Such in the main window"},
      {[&] { s.Check_For_Panel_Visibility("Pnl_No_Such"); },
       "Check_For_Panel_Visibility: no control named Pnl_No_Such in the main window"},
      {[&] { EXPECT_FALSE(s.Is_On("Btn_No_Such")); }, "Is_On: no toggle button named Btn_No_Such in the main window"},
      {[&] { EXPECT_FALSE(s.Is_On("Pnl_Status")); }, "Is_On: Pnl_Status of the main window is not a toggle button"},
      {[&] { s.Set_On("Lbl_Profile_No", true); }, "Set_On: Lbl_Profile_No of the main window is not a toggle button"},
      {[&] { s.Set_Value("Btn_Recorder_Record", 3); },
       "Set_Value: Btn_Recorder_Record of the main window is not a value button or sliding bar"},
      {[&] { s.Set_Min("Btn_No_Such", 3); }, "Set_Min: no value button named Btn_No_Such in the main window"},
      {[&] { s.Set_Max("Lbl_Block_No", 3); }, "Set_Max: Lbl_Block_No of the main window is not a value button"},
      {[&] { s.Set_Max("Btn_Extract_Gate_To", 100); }, ""},
      {[&] { s.Set_Visible("Pnl_Settings_Save_Recall", true); }, ""},
  };
  for (const Case& c : cases) {
    reports.clear();
    c.Call();
    // Comparing whole lists checks the count as well as the text: one report where a text is
    // given, none where it is empty.
    EXPECT_EQ(reports, c.Report.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Report});
  }
}

// Without a handler the report is one line of the error log, with the code
// of its fault.
TEST(Main_Window_Services_On_The_Window, Control_Faults_Go_To_The_Error_Log_By_Default) {
  // Declared before the window, so it is destroyed after it and the directory outlasts everything
  // the window does.
  quor_test::Temp_Program_Dir dir;
  upper_test::Main_Window w;
  // A fixed time makes the log lines predictable to the character. The empty function further down
  // takes this source away again, so that it does not reach into other tests.
  Info::Set_Time_Of_Day_Source([] { return std::string("12:00:00"); });
  // A null handler selects the default route, the error log. It is set after the window is built,
  // so it replaces whatever was in force until then.
  Set_Control_Fault_Handler(nullptr);
  Main_Window_Services().Set_Left("Lbl_No_Such", 5);
  Main_Window_Services().Set_On("Lbl_Profile_No", true);
  Main_Window_Services().Set_Max("Btn_Extract_Gate_To", 100);  // to come: no line
  Info::Set_Time_Of_Day_Source({});
  // The whole file is compared, line ends included: an unknown name is logged with code -301, a
  // control of the wrong kind with -302, and a third line from the Set_Max call would fail the
  // test.
  EXPECT_EQ(dir.Read("Error_Log.txt"),
            "12:00:00, Err code = -301  Set_Left: no control named Lbl_No_Such in the main window\r\n"
            "12:00:00, Err code = -302  Set_On: Lbl_Profile_No of the main window is not a toggle button\r\n");
}

}  // namespace
