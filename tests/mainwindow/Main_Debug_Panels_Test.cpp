// The maintenance window's panels of the main window (the raw profile memory
// and the DSP verification data), the "No profile" listing, and pictures of
// the test pages and the panels.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Commands.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Result_Block.h"
#include "mainwindow/Main_Debug.h"
#include "mainwindow/Main_Debug_Rules.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Std_Controls.h"
#include "support/engine/Fake_Instrument.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

// A record of the profile memory: one sub-block of one byte per gate (gate g
// holds Base + g), the trailer with its time stamp, block and channel.
std::vector<uint8_t> Record(uint8_t Base, int Gates, uint32_t Stamp) {
  // The length is not known until the trailer is on, so two placeholder bytes open the record and
  // are filled in last. With 5 gates the parts are 2 length, 3 header, 5 data, 2 end mark, 4
  // stamp, 6 trailer and 2 length bytes, 24 in total. Gates goes into one byte, so it must not
  // exceed 255.
  std::vector<uint8_t> r(2);
  r.push_back(static_cast<uint8_t>(Gates));
  r.push_back(0);
  r.push_back(Result_Block::Data_Type_Echo);
  for (int g = 1; g <= Gates; ++g) r.push_back(static_cast<uint8_t>(Base + g));
  r.insert(r.end(), {0, 0});  // end mark
  for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(Stamp >> (8 * i)));
  r.insert(r.end(), {1, 0, 0, 0, 0, 1});  // block 1, mark, sync status, free, channel 1
  // The 2 added are the closing length bytes themselves, not yet appended: with 5 gates 22 + 2 =
  // 24. The same two bytes, low one first, stand at both ends of the record.
  const auto L = static_cast<uint16_t>(r.size() + 2);
  r.push_back(static_cast<uint8_t>(L & 0xFF));
  r.push_back(static_cast<uint8_t>(L >> 8));
  r[0] = r[r.size() - 2];
  r[1] = r[r.size() - 1];
  return r;
}

// Tests call the handlers directly and read the outcome from Q and from the controls. Members are
// destroyed in reverse order, so the memory vector goes first and the main window outlives the
// debug form.
class Main_Debug_Panels : public ::testing::Test {
 public:
  upper_test::Main_Window w;
  quor_test::Fake_Instrument link;
  std::unique_ptr<TMain_Debug> d;
  std::vector<uint8_t> memory;

  // The defaults are loaded first because the lines after them override some. The command is
  // cleared last, after the form is built, so a test sees only what its own action posts.
  void SetUp() override {
    Parameter::Read_Default_Parameters_Fct();
    Q.Main_Initialize = false;
    Q.Simul = false;
    Q.Ryn_Model = Model_RynE;
    d = std::make_unique<TMain_Debug>();
    Q.Execution_Code = 0;
  }
  // The pump and the three pointers outlive the test, while the window and the vector they lead to
  // do not. They are cleared here, before the members are destroyed.
  void TearDown() override {
    Panels::Set_Message_Pump(nullptr);
    Q.Ptr_Mem_Pro_Base = Q.Ptr_Mem_Pro_Max = Q.Ptr_Mem_Pro = nullptr;
  }
  // The memory holds Bytes and then zeros up to Size bytes.
  void Load_Memory(std::vector<uint8_t> Bytes, size_t Size) {
    // Ptr_Mem_Pro_Max is the last valid byte, not one past it, so Size must be at least 1. Q keeps
    // raw pointers into the vector: resizing it after this call would leave them dangling.
    memory = std::move(Bytes);
    memory.resize(Size, 0);
    Q.Ptr_Mem_Pro_Base = memory.data();
    Q.Ptr_Mem_Pro_Max = memory.data() + memory.size() - 1;
  }
  template <class T>
  T* Main(const std::string& Name) {
    // ASSERT needs a function returning void, so a missing control is recorded with EXPECT and
    // null goes back to the caller.
    T* c = w.Find<T>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  void Press_Debug(const std::string& Name, void (TMain_Debug::*H)(gui::Control*)) {
    // The status is set before the handler is called through the member pointer, so the handler
    // finds the button as if just pressed. The button's own event is bypassed here.
    auto* b = d->Find_As<TNv_Button_V1>(Name);
    ASSERT_NE(b, nullptr) << Name;
    b->SetStatus(Btn_On);
    (d.get()->*H)(b);
  }
  std::string Shot_Debug(const std::string& File) {
    // The form must be visible and have had time to paint before it is captured. An empty string
    // stands for a failed save, which is what callers test for.
    d->Set_Visible(true);
    gui::test::Pump_For(50);
    const std::string Path = (std::filesystem::path(upper_test::Shots_Dir()) / File).string();
    return d->Save_Screenshot(Path) ? Path : std::string();
  }
};

// ---- Memory inspection --------------------------------------------------------------------------

TEST_F(Main_Debug_Panels, Memory_Inspection_Shows_The_Records_And_Gives_The_Recorder_Back) {
  // Bases 0, 10 and 20 keep the profiles apart by value: gate 1 holds 1, 11 and 21. The three
  // records take 72 bytes, and the rest of the 4096 stays zero.
  std::vector<uint8_t> Bytes;
  for (uint8_t p = 0; p < 3; ++p) {
    const auto r = Record(static_cast<uint8_t>(10 * p), 5, 100u + p);
    Bytes.insert(Bytes.end(), r.begin(), r.end());
  }
  Load_Memory(Bytes, 4096);
  // 72 / 3 gives 24 bytes a profile, and 4096 / 24 gives room for 170. With the ring not yet
  // wrapped, the Goto button's limit must come from the 3 recorded, not from the 170.
  Q.Nbytes_By_Profile = Bytes.size() / 3;
  Q.Nb_Profiles_Max = 4096 / Q.Nbytes_By_Profile;
  Q.Block_Buffer_Profile_Full = false;
  Q.No_Profile = 3;
  Q.No_Profile_In_Block = 3;
  // The recorder stands at byte 72, just behind the third record. This position, the two counters
  // and the wrap flag are what Exit must bring back.
  Q.Ptr_Mem_Pro = memory.data() + Bytes.size();
  Q.Pause = 0;

  Press_Debug("Btn_Inspect_IQ_MemPro", &TMain_Debug::Btn_Inspect_MemProChange_State);
  EXPECT_EQ(Q.Execution_Code, 0) << "no command";
  EXPECT_EQ(Q.Pause, -1);
  auto* Panel = Main<gui::Control>("DBG_Pnl_Inspec_MemPro");
  EXPECT_TRUE(Panel->Visible());
  auto* Goto = Main<TNv_Value_Button_V1>("DBG_Btn_Inspec_No_Profile");
  EXPECT_EQ(Goto->IntValue(), 1);
  EXPECT_EQ(Goto->Max(), 3) << "the profiles recorded";
  auto* Grid = Main<gui::String_Grid>("DBG_MemPro_Content");
  // Cell takes the column first, then the row. Row 0 holds the headings, column 0 the profile
  // number, and gate 1 is in column 4.
  EXPECT_EQ(Grid->Cell(0, 0), "Profil");
  EXPECT_EQ(Grid->Cell(4, 0), "1");
  EXPECT_EQ(Grid->Cell(0, 1), "1");
  EXPECT_EQ(Grid->Cell(4, 1), "1");   // profile 1, gate 1
  EXPECT_EQ(Grid->Cell(4, 3), "21");  // profile 3, gate 1
  EXPECT_EQ(Grid->Cell(0, 4), "") << "the memory ends after three";
  w.Shot("debug_memory_inspection.png");

  // Setting the value alone is not relied on to redraw, so the handler is called by hand. The grid
  // then starts at profile 2, whose gate 1 is 10 + 1 = 11.
  Goto->SetBtn_Value(2);
  w.Window().DBG_Btn_Inspec_No_ProfileNewValue(Goto);
  EXPECT_EQ(Grid->Cell(0, 1), "2");
  EXPECT_EQ(Grid->Cell(4, 1), "11");

  // The inspection walked elsewhere; Exit puts the recorder back and resumes.
  Q.No_Profile = 1;
  // Pointer, profile number and wrap flag are all given values other than the saved ones, so the
  // checks after Exit pass only if they were really restored.
  Q.Ptr_Mem_Pro = memory.data();
  Q.Block_Buffer_Profile_Full = true;
  w.Window().DBG_Btn_Inspec_ExitChange_State(Main<TNv_Button_V1>("DBG_Btn_Inspec_Exit"));
  EXPECT_EQ(Q.Execution_Code, Cmd_Resume);
  EXPECT_EQ(Q.Pause, 0);
  EXPECT_EQ(Q.No_Profile, 3);
  EXPECT_EQ(Q.No_Profile_In_Block, 3);
  EXPECT_EQ(Q.Ptr_Mem_Pro, memory.data() + Bytes.size());
  EXPECT_FALSE(Q.Block_Buffer_Profile_Full);
  EXPECT_FALSE(Panel->Visible());
}

TEST_F(Main_Debug_Panels, The_Exec_Page_Opens_The_Memory_Inspection_Too) {
  std::vector<uint8_t> Bytes = Record(0, 5, 100u);
  Load_Memory(Bytes, 4096);
  Q.Nbytes_By_Profile = Bytes.size();
  Q.Nb_Profiles_Max = 4096 / Q.Nbytes_By_Profile;
  Q.Block_Buffer_Profile_Full = false;
  Q.No_Profile = 1;
  Q.No_Profile_In_Block = 1;
  Q.Ptr_Mem_Pro = memory.data() + Bytes.size();
  auto* b = d->Find_As<TNv_Button_V1>("Btn_Exec_Inspect_Mem_Pro");
  ASSERT_NE(b, nullptr);
  // Here the button's own event is used instead of a named handler, which also proves that the
  // Exec page's button is connected.
  ASSERT_TRUE(b->OnChange_State);
  b->SetStatus(Btn_On);
  b->OnChange_State(b);
  EXPECT_TRUE(Main<gui::Control>("DBG_Pnl_Inspec_MemPro")->Visible());
}

TEST_F(Main_Debug_Panels, No_Profile_Listing_Stays_Inside_The_Recorded_Memory) {
  std::vector<uint8_t> Bytes(60);
  // Each byte holds its own offset, so a listed value tells where it was read from.
  for (size_t i = 0; i < Bytes.size(); ++i) Bytes[i] = static_cast<uint8_t>(i);
  Load_Memory(Bytes, 60);
  Q.Nbytes_By_Profile = 20;
  Q.Nb_Gates = 5;
  Q.Nb_Profiles_Max = 3;
  Q.No_Profile = 3;
  Q.Block_Buffer_Profile_Full = false;
  // Profile 2 starts at byte 20, so Start is 20 + 21 * 256 = 5396. Five gates follow from 22, the
  // stamp from 27, and byte 37 is passed over before the closing word at 38. Shifts bind tighter
  // than the bitwise or, so the stamp needs no brackets.
  EXPECT_EQ(Debug_Rules::No_Profile_Listing(2),
            "Start\t5396\n1\t22\n2\t23\n3\t24\n4\t25\n5\t26\nTS\t" + std::to_string(27 | 28 << 8 | 29 << 16 | 30 << 24) +
                "\nBlock\t31\n?\t32\n?\t33\n?\t34\nTrig\t35\nCanal\t36\nend\t" + std::to_string(38 | 39 << 8) + "\n");

  struct Case {
    int32_t n, No_Profile, Nb_Gates;
    bool Full;
  };
  // Besides the gates a profile takes 15 bytes, so 5 gates fill the 20 exactly. With 10 gates
  // profile 3 would need bytes 40 to 64, but the memory ends at 59.
  const Case Refused[] = {
      {0, 3, 5, false},    // profiles count from 1
      {4, 3, 5, false},    // not recorded yet
      {4, 3, 5, true},     // beyond the capacity even when the ring wrapped
      {3, 3, 10, false},   // a profile whose fields would run past the memory
      {-5, 3, 5, false},   //
  };
  for (const Case& c : Refused) {
    SCOPED_TRACE(c.n);
    Q.No_Profile = c.No_Profile;
    Q.Nb_Gates = c.Nb_Gates;
    Q.Block_Buffer_Profile_Full = c.Full;
    EXPECT_EQ(Debug_Rules::No_Profile_Listing(c.n), "No profile " + std::to_string(c.n) + " in memory");
  }
  // The last case left three profiles of five gates, a state in which profile 1 would be accepted,
  // so only the null pointers can refuse it.
  Q.Ptr_Mem_Pro_Base = Q.Ptr_Mem_Pro_Max = nullptr;
  EXPECT_EQ(Debug_Rules::No_Profile_Listing(1), "No profile 1 in memory") << "no memory at all";
}

// ---- DSP verification data ----------------------------------------------------------------------

TEST(Debug_Rules_Test, Verification_Input_And_Reference_Sums) {
  const auto In = Debug_Rules::Verif_Input();
  ASSERT_EQ(In.size(), 3000u);
  EXPECT_EQ(In[0], (std::array<int32_t, 2>{102, 45}));
  EXPECT_EQ(In[418][1], -2045) << "the last Q inside the range";
  EXPECT_EQ(In[419][1], 50) << "then Q starts again";
  EXPECT_EQ(In[972][0], 2046);
  EXPECT_EQ(In[973][0], 100);

  const auto Shots = Debug_Rules::Verif_Shots_Run();
  ASSERT_EQ(Shots.size(), 21u);
  // These index Tables, and the grid names in the panel test below follow the same order. Changing
  // one order means changing the other.
  enum { Sin, Cos, Sin_i1, Cos_i1, Sfi, Sfi_i1, Cfi, Cfi_i1, Num, Den, Resul };
  const auto& S1 = Shots[0].Tables;
  EXPECT_EQ(S1[Sin][0], 102 + 104);
  EXPECT_EQ(S1[Cos][0], 45 + 40);
  EXPECT_EQ(S1[Sin][1], 106 + 108) << "the next gate takes the next two pairs";
  EXPECT_EQ(S1[Sfi_i1][0], 206);
  EXPECT_EQ(S1[Cfi_i1][0], 85);
  EXPECT_EQ(S1[Sfi][0], 0);
  // Shot 2, gate 1: pairs 21 and 22.
  const auto& S2 = Shots[1].Tables;
  EXPECT_EQ(S2[Sin][0], 142 + 144);
  // The new sum less the previous one, plus 0.9 of the stored result: 80 + 185.4 = 265.4. The
  // stored result is the 206 that shot 1 left in Sfi_i1, not its Sfi of 0.
  EXPECT_DOUBLE_EQ(S2[Sfi][0], 286 - 206 + 0.9 * 206);
  EXPECT_DOUBLE_EQ(S2[Sfi_i1][0], S2[Sfi][0]);
  EXPECT_EQ(Shots[10].Tables[Num][0], 0) << "no correlation before shot 12";
  const auto& S11 = Shots[10].Tables;
  const auto& S12 = Shots[11].Tables;
  // Num is the cross product and Den the dot product of the filtered pairs of two successive
  // shots, so shot 12 needs the tables of shot 11.
  EXPECT_DOUBLE_EQ(S12[Num][0], S12[Sfi][0] * S11[Cfi][0] - S11[Sfi][0] * S12[Cfi][0]);
  EXPECT_DOUBLE_EQ(S12[Den][0], S12[Sfi][0] * S11[Sfi][0] + S12[Cfi][0] * S11[Cfi][0]);
  for (const auto& s : Shots)
    for (double v : s.Tables[Resul]) EXPECT_EQ(v, 0);
}

// The scripted pump: one action per pass of the wait.
std::function<void()> g_pass;
int g_passes = 0;
// The pump is set as a plain function, which cannot capture anything, so the action of the current
// case reaches it through a global.
void Scripted_Pass() {
  ++g_passes;
  if (g_pass) g_pass();
}

TEST_F(Main_Debug_Panels, Verification_Panel_Shows_The_Last_Shot_And_Waits_For_A_Command) {
  struct Case {
    const char* What;
    int32_t Pending;                     // the command before the press
    std::function<void(TMain_Scr&)> Pass;  // what happens while it waits
    int32_t Code;                        // the command after it
  };
  // The press returns only when its wait ends, so a case must act from inside the pump. The last
  // one has no action: the quit already pending has to end the wait by itself and must not be
  // replaced by a restart.
  const Case Cases[] = {
      {"Next PRF", 0,
       [](TMain_Scr& m) { m.Btn_ADSP_Next_PRFChange_State(m.Find("Btn_ADSP_Next_PRF")); }, Cmd_Restart},
      {"Exit", 0, [](TMain_Scr& m) { m.Btn_ADSP_ExitChange_State(m.Find("Btn_ADSP_Exit")); }, Cmd_Restart},
      {"a quit during the wait survives", 0, [](TMain_Scr&) { Q.Execution_Code = Cmd_Quit; }, Cmd_Quit},
      {"a pending quit ends the wait at once", Cmd_Quit, nullptr, Cmd_Quit},
  };
  Panels::Set_Message_Pump(&Scripted_Pass);
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    g_passes = 0;
    // The lambda refers to the loop's own case, so it is valid for this round only. It is replaced
    // in the next round and dropped after the loop.
    g_pass = c.Pass ? std::function<void()>([&] { c.Pass(w.Window()); }) : std::function<void()>();
    Q.Execution_Code = c.Pending;
    Press_Debug("Btn_Show_DSP_Verif", &TMain_Debug::Btn_Show_DSP_VerifChange_State);
    EXPECT_EQ(Q.Execution_Code, c.Code);
    EXPECT_FALSE(Main<gui::Control>("Pnl_DSP21488_Simul_Data")->Visible());
    EXPECT_EQ(Main<gui::Label>("Lbl_ADSP_Tir")->Caption(), "Tir 21");
  }
  g_pass = nullptr;
  const auto Last = Debug_Rules::Verif_Shots_Run().back().Tables;
  const char* Grids[] = {"Tab_ADSP_Sin", "Tab_ADSP_Cos",    "Tab_ADSP_Sin_i1", "Tab_ADSP_Cos_i1",
                         "Tab_ADSP_Sfi", "Tab_ADSP_Sfi_i1", "Tab_ADSP_Cfi",    "Tab_ADSP_Cfi_i1",
                         "Tab_ADSP_Num", "Tab_ADSP_Den",    "Tab_ADSP_Resul"};
  // Row 0 is skipped and the values stand in column 1, so gate index g is found in row g + 1.
  for (int t = 0; t < 11; ++t) {
    auto* G = Main<gui::String_Grid>(Grids[t]);
    for (int g = 0; g < 10; ++g) EXPECT_EQ(G->Cell(1, g + 1), Debug_Rules::Verif_Text(Last[t][g])) << Grids[t] << g;
  }
  // Every case ended with the panel hidden, so it is shown again just for the picture.
  Main<gui::Control>("Pnl_DSP21488_Simul_Data")->Show();
  w.Shot("debug_dsp_verification.png");
}

// ---- Pictures of the pages ----------------------------------------------------------------------

TEST_F(Main_Debug_Panels, Shots_Of_The_Test_Pages) {
  auto* Pages = d->Find_As<gui::Page_Control>("PageControl_Debug");
  ASSERT_NE(Pages, nullptr);
  Pages->Set_Active_Page(d->Find_As<gui::Tab_Sheet>("Tab_RynE"));
  EXPECT_FALSE(Shot_Debug("debug_page_rynE.png").empty());
  Press_Debug("Btn_RynE_Test_DA", &TMain_Debug::Btn_RynE_Test_DAChange_State);
  EXPECT_FALSE(Shot_Debug("debug_page_rynE_test_da.png").empty());

  Pages->Set_Active_Page(d->Find_As<gui::Tab_Sheet>("Tab_Exec"));
  d->Find("Grp_Exec_RynE")->Show();
  EXPECT_FALSE(Shot_Debug("debug_page_exec_rynE.png").empty());

  Q.Ryn_Model = Model_RynC;
  Q.Simul = true;  // the board writes refused with a message
  // Message boxes are answered with 1 at once, so none can hold up the test. TearDown of this
  // fixture does not remove the handler, hence the reset at the end.
  gui::Set_Message_Box_Handler([](const std::string&, const std::string&, int) { return 1; });
  Pages->Set_Active_Page(d->Find_As<gui::Tab_Sheet>("Tab_RynC"));
  Press_Debug("Btn_RynC_Show_IQ", &TMain_Debug::Btn_RynC_Show_IQChange_State);
  EXPECT_FALSE(Shot_Debug("debug_page_rynC_show_iq.png").empty());
  gui::Set_Message_Box_Handler({});
}

}  // namespace
