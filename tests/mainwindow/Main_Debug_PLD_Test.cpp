// The maintenance window's page events (saving and restoring the parameters,
// stopping and restarting the main loop), its PLD page on the emulated PLD,
// the firmware image builder through "Make Quorbin" and the make_quorbin
// program, and the Exec page's RynC/RynD panel.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Firmware_Inputs.h"
#include "engine/Commands.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "instrument/FTDI_USB.h"
#include "instrument/Lattice.h"
#include "instrument/Load.h"
#include "mainwindow/Main_Debug.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Std_Controls.h"
#include "support/engine/Engine_Test_Environment.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/instrument/Emulated_Instrument.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Browse_V1.h"
#include "widgets/Nv_Timer.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A JEDEC text of the PLD whose image holds Image's rows: the rows from the
// image's last to its first, 4 lines of 80 fuse characters each.
std::string Jedec_Text(const TLattice_Bin_File_2032E& Image) {
  // The start byte is a literal of its own because a hex escape takes every hex digit after it:
  // joined to the text, the F of "Fuse" would become part of the number.
  std::string t = "\x02" "Fuse file\r\nQP44*\r\nQF5360*\r\nL00000\r\n";
  // The text runs opposite to the image, so a converter has to turn the row order round to get
  // Image.Data back.
  for (int32_t row = Pld_Rows - 1; row >= 0; --row)
    for (int32_t line = 0; line < 4; ++line) {
      for (int32_t b = 0; b < 10; ++b) {
        const uint8_t v = Image.Data[row * 40 + line * 10 + b];
        // The highest bit of a byte comes first: 0xA1 is written as 10100001.
        for (int32_t bit = 7; bit >= 0; --bit) t += (v >> bit) & 1 ? '1' : '0';
      }
      t += "\r\n";
    }
  // The end byte is split from the digits for the same reason as the start byte: the zeros would
  // be read as part of the escape.
  return t + "*\r\n\x03" "0000";
}

// Builds a test image whose contents depend on Seed, so images of different seeds differ in both
// serial number and data.
std::unique_ptr<TLattice_Bin_File_2032E> Image(const std::string& Version, uint8_t Seed) {
  auto image = std::make_unique<TLattice_Bin_File_2032E>();
  // At most 7 characters are copied, so a longer text is cut and cannot run past the version
  // field.
  std::memcpy(image->Signature.Pld_Version.data(), Version.data(), std::min<std::size_t>(Version.size(), 7));
  image->Signature.SN_Low = Seed;
  image->Signature.SN_High = 1;
  // The i / 40 term makes rows differ. Without it rows 32 apart would be equal, since 32 * 40 * 31
  // = 39680 is a multiple of 256, and a mix-up of such rows would go unseen.
  for (int32_t i = 0; i < Pld_Data_Bytes; ++i) image->Data[i] = static_cast<uint8_t>(i * 31 + Seed + i / 40);
  return image;
}

// The image as raw bytes, signature and data together, which is the form the tests expect in a
// .BIN file.
Bytes Bytes_Of(const TLattice_Bin_File_2032E& Image) {
  const auto* p = reinterpret_cast<const uint8_t*>(&Image);
  return Bytes(p, p + sizeof Image);
}

// Runs the maintenance window against an emulated instrument. SetUp prepares the parameters and
// builds the window; a test that needs a board calls Open first, then may fill the PLD with
// Put_In_Pld. Show_Page, Click and Browse act as the user, and the results are read from Q, from
// the emulated board, from files under Dir and from the collected Message_Boxes and Progress
// texts.
class Main_Debug_Test : public ::testing::Test {
 protected:
  upper_test::Main_Window Win;
  // Declared before Emu, which is built on this environment's clock; members are constructed in
  // the order they are declared.
  quor_test::Engine_Test_Environment Env{{.Virtual_Time = true, .Waiting_Timer = true}};
  quor_test::Temp_Program_Dir Dir;
  quor_test::Emulated_Instrument Emu{Env.Clock};
  TNv_Timer_V2 USB_Timer;
  std::unique_ptr<TMain_Debug> Debug;
  std::vector<std::string> Message_Boxes;
  std::vector<std::string> Progress;
  // Set by Open and used by Board() to find the device.
  std::string Serial;

  void SetUp() override {
    // Answers Ok at once and keeps the text, so that no box waits for a user and a test can
    // compare the messages.
    gui::Set_Message_Box_Handler([this](const std::string& text, const std::string&, int) {
      Message_Boxes.push_back(text);
      return gui::id_Ok;
    });
    Q.Quor_Dir = Dir.Path();
    Parameter::Install_Parameter_Limits();
    Parameter::Read_Default_Parameters_Fct();
    Q.Current_Channel = 1;
    Parameter::Compute_Para();
    // Every channel from 1 to 10 gets the same computed default parameters, so a later difference
    // comes from the test itself.
    for (int32_t c = 1; c <= 10; ++c) Parameter::Write_Para_Fct_And_Tgc(c);
    Debug = std::make_unique<TMain_Debug>();
    // The window's progress display, watched.
    auto Shown = Lattice::Lattice_Display().Show_Processing;
    // Wraps the window's own callback instead of replacing it: the text is noted and then still
    // shown, so the progress label goes through its normal path.
    Lattice::Lattice_Display().Show_Processing = [this, Shown](const std::string& t) {
      Progress.push_back(t);
      Shown(t);
    };
    gui::Application::Instance().Set_Idle_Handler({});
  }

  // The members outlive this method but the globals outlive the members. The window goes first,
  // while the driver and message handler are still in place; then each global that refers to this
  // fixture is cleared, or the next test would call into destroyed objects.
  void TearDown() override {
    gui::Application::Instance().Set_Idle_Handler({});
    Debug.reset();
    FTDI_USB::Set_Driver(nullptr);
    gui::Set_Message_Box_Handler({});
    Q.USB_Timer = nullptr;
  }

  // A RynC (or RynE) instrument on the emulated link.
  void Open(int32_t Model) {
    const quor_test::TEmu_Device& d = Model >= Model_RynE ? Emu.Add_RynE() : Emu.Add_RynC();
    // Kept before anything calls Board(), which looks the device up by this serial.
    Serial = d.Serial;
    FTDI_USB::Set_Driver(&Emu);
    usb::Handle h = 0;
    ASSERT_EQ(Emu.Open_By_Serial(Serial, h), usb::Status::Ok);
    Q.USB_Handle = h;
    Q.Simul = false;
    Q.Ryn_Model = Q.Ryn_Model_Connected = Model;
    Q.USB_Timer = &USB_Timer;
    // Only models from RynE on get the FT2232 link put into MPSSE mode.
    if (Model >= Model_RynE) FTDI_USB::USB_FT2232_MPSSE_Mode(h);
    Env.Clock.Set_Step_ns(50'000);
    // The program's copies of the two ports and the board's own ports start equal, so that the
    // program's first change is made from the true state.
    Q.SX_Port_A = Board().Port_A = 3;
    Q.SX_Port_B = Board().Port_B = 23;
  }
  quor_test::TEmu_SX_Board& Board() { return Emu.Find(Serial)->Board; }
  // Writes straight into the emulated chip without the programming sequence, so Erase_Count is
  // left alone and later counts only what the program does.
  void Put_In_Pld(const TLattice_Bin_File_2032E& image) {
    std::memcpy(Board().Pld.Signature.data(), &image.Signature, 20);
    std::memcpy(Board().Pld.Fuses.data(), image.Data.data(), Pld_Data_Bytes);
  }

  template <class T>
  T& Find(const std::string& Name) {
    T* c = Debug->Find_As<T>(Name);
    if (c == nullptr) ADD_FAILURE() << "no control " << Name;
    return *c;
  }

  // The page is made active before OnChange is called, so the handler finds the new page. The
  // page's saving, restoring and commands hang on this event, not on the active page alone.
  void Show_Page(const std::string& Tab) {
    auto& p = Find<gui::Page_Control>("PageControl_Debug");
    p.Set_Active_Page(&Find<gui::Tab_Sheet>(Tab));
    p.OnChange(&p);
  }

  void Click(const std::string& Name) {
    auto& b = Find<gui::Push_Button>(Name);
    b.OnClick(&b);
  }

  // A browse button's choosers, one per entry of Choices: the directory
  // (and the file, when given) chosen and accepted; an empty directory
  // cancels.
  struct Choice {
    std::string Directory, File;
    int Filter = 0;  // the filter chosen first
  };
  // The button's click returns only when its choosers are closed, so the answers are given from
  // the idle handler, which runs while a chooser is open. One call serves one chooser.
  void Browse(const std::string& Button, std::deque<Choice> Choices) {
    auto& b = Find<TNv_Browse_V1>(Button);
    gui::Application& App = gui::Application::Instance();
    App.Set_Idle_Handler([&](bool& Done) {
      // Asks for further idle calls; otherwise the handler might not run again once the chooser is
      // open.
      Done = false;
      gui::Form* f = b.Fiche_Browse();
      // No form is open yet, or no answers are left: wait for the next idle call.
      if (f == nullptr || Choices.empty()) return;
      // Copied before the pop, which destroys the front entry.
      const Choice c = Choices.front();
      Choices.pop_front();
      // The directory is set first, because the file name chosen below belongs to its list.
      if (!c.Directory.empty()) f->Find_As<gui::Directory_List_Box>("DirectoryList")->Set_Directory(c.Directory);
      auto* Files = f->Find_As<gui::File_List_Box>("FilesList");
      auto* Filters = f->Find_As<gui::Filter_Combo_Box>("FilterList");
      if (c.Filter > 0) {
        Filters->Set_Item_Index(c.Filter);
        // The mask is passed on by hand, so that the file list follows the filter before a file is
        // selected.
        Files->Set_Mask(Filters->Mask());
      }
      if (!c.File.empty()) Files->Set_File_Name(c.File);
      auto* Btn = f->Find_As<TNv_Button_V1>(c.Directory.empty() ? "Btn_Cancel" : "Btn_Accept");
      // The button's state is set before its event is called, as a real press would leave it.
      Btn->SetStatus(Btn_On);
      Btn->OnChange_State(Btn);
    });
    b.SetStatus(Btn_On);
    b.OnCLick(&b);
    // The handler holds references to this method's locals, so it must be gone before the method
    // returns.
    App.Set_Idle_Handler({});
    // An answer left over means that fewer choosers opened than the test expected.
    EXPECT_TRUE(Choices.empty());
  }

  std::string Pld_Dir() { return Dir.File("PLD"); }
};

// ---- Window events ---------------------------------------------------------------------------

TEST_F(Main_Debug_Test, Created_On_The_Exec_Page_Without_Freeze) {
  EXPECT_EQ(Find<gui::Page_Control>("PageControl_Debug").Active_Page()->Name(), "Tab_Exec");
  EXPECT_FALSE(Q.Force_Freeze_Tgc);
  EXPECT_FALSE(Q.Para_Fct_Before_Test_Mode_Saved);
}

TEST_F(Main_Debug_Test, Shown_Beside_The_Main_Window_With_Its_Height) {
  TMain_Scr& Main = Win.Window();
  // The show event is called directly, so the placing is checked without putting the window on the
  // screen.
  Debug->FormShow(Debug.get());
  // The left edge lies on the main window's right edge, so the two stand side by side without
  // overlapping.
  EXPECT_EQ(Debug->Left(), Main.Left() + Main.Width());
  EXPECT_EQ(Debug->Top(), Main.Top());
  EXPECT_EQ(Debug->Height(), Main.Height());
  const auto& p = Find<gui::Page_Control>("PageControl_Debug");
  EXPECT_EQ(p.Width(), Debug->Client_Width() - 10);
  EXPECT_EQ(p.Height(), Debug->Client_Height() - 30);
}

TEST_F(Main_Debug_Test, Pages_Post_Their_Command_Save_And_Show_The_RynE_Page) {
  struct Case {
    const char* Tab;
    int32_t Command;
    bool Saves;
    bool RynE_Tab_Visible;
  };
  // Leaving for the PLD page stops the loop, while the RynC and RynE pages restart it. The RynE
  // page is the one of the three that saves nothing.
  const Case Cases[] = {{"Tab_PLD", Cmd_Stop_Loop, true, false},
                        {"Tab_RynC", Cmd_Restart, true, true},
                        {"Tab_RynE", Cmd_Restart, false, true}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Tab);
    // Cleared for each row, so that a flag found set was set by this row's page.
    Q.Para_Fct_Before_Test_Mode_Saved = false;
    Q.Execution_Code.Withdraw_Quit();  // the quit of the page before
    Show_Page(c.Tab);
    EXPECT_EQ(Q.Execution_Code, c.Command);
    EXPECT_EQ(Q.Para_Fct_Before_Test_Mode_Saved, c.Saves);
    // A quit is never overwritten.
    Q.Execution_Code = Cmd_Quit;
    // Passes through the Exec page too, so the pending quit has to survive the events of both
    // pages.
    Show_Page("Tab_Exec");
    Show_Page(c.Tab);
    EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
  }
}

TEST_F(Main_Debug_Test, Exec_Page_Restores_On_A_RynC_And_Restarts_The_Loop_On_Both_Models) {
  struct Case {
    int32_t Model;
    bool Restored;
  };
  for (const Case c : {Case{Model_RynC, true}, Case{Model_RynE, false}}) {
    SCOPED_TRACE(c.Model);
    Q.Ryn_Model = c.Model;
    Q.Nb_Gates = 100;
    // Stores the 100 gates in channel 1, the current channel, before the page event saves the
    // parameters.
    Parameter::Write_Para_Fct(Q.Channels_Para_Fct, 1);
    Show_Page("Tab_PLD");  // saves, stops the loop
    // A test changes the state and another channel's vector.
    Q.Nb_Gates = 40;
    // One flipped bit in another channel shows whether the restore covers the whole table and not
    // just the current channel.
    Q.Channels_Para_Fct[256 * 2 + 10] ^= 1;
    // Taken after the change: a table still equal to this copy was not restored.
    const auto Changed = Q.Channels_Para_Fct;
    // Removed here so that a handler found after the Exec page was installed by that page.
    gui::Application::Instance().Set_Idle_Handler({});
    Show_Page("Tab_Exec");
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
    EXPECT_TRUE(gui::Application::Instance().Has_Idle_Handler());  // the loop armed again
    // A RynC gets its 100 gates back; a RynE keeps the 40 set during the test, though its loop is
    // restarted all the same.
    EXPECT_EQ(Q.Nb_Gates, c.Restored ? 100 : 40);
    EXPECT_EQ(Q.Channels_Para_Fct == Changed, !c.Restored);
    EXPECT_EQ(Find<gui::Control>("Pnl_Exec_RynC").Visible(), c.Model < Model_RynE);
  }
}

TEST_F(Main_Debug_Test, Exec_Page_Before_Any_Save_Keeps_The_Parameters) {
  Q.Ryn_Model = Model_RynC;
  Q.Nb_Gates = 77;
  // The RynE page does not save, so the Exec page that follows has nothing to restore and must
  // leave the 77 gates alone.
  Show_Page("Tab_RynE");
  Show_Page("Tab_Exec");
  EXPECT_EQ(Q.Nb_Gates, 77);  // not an all-zero vector
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
}

// ---- PLD page --------------------------------------------------------------------------------

TEST_F(Main_Debug_Test, Browse_Converts_A_Jedec_File_Beside_It_And_Loads_The_Image) {
  Open(Model_RynC);
  const auto source = Image("", 9);
  // Only the fuse data goes into the text; the signature of the source image is not part of it.
  Dir.Write("PLD/abc12345.jed", Jedec_Text(*source));
  Browse("Btn_Pld_Browse", {{Pld_Dir(), "abc12345.jed"}});
  ASSERT_TRUE(Dir.Exists("PLD/ABC12345.BIN"));
  EXPECT_EQ(Message_Boxes, std::vector<std::string>{" The corresponding Binary file has been created with an empty signature"});
  EXPECT_EQ(Q.Pld_2032E.Data, source->Data);  // rows in image order
  // The file and the buffer must agree byte for byte, signature included.
  EXPECT_EQ(Dir.Read_Bytes("PLD/ABC12345.BIN"), Bytes_Of(Q.Pld_2032E));
  EXPECT_EQ(Q.File_Name, Dir.File("PLD/ABC12345.BIN"));
  EXPECT_EQ(Find<gui::Label>("Lbl_Pld_File").Caption(), "Used file : " + Dir.File("PLD/ABC12345.BIN"));
  // The version is taken from the file's name in capitals and cut to 7 characters: ABC12345 gives
  // ABC1234.
  EXPECT_EQ(Find<gui::Edit>("Edit_Pld_Version").Text(), "ABC1234");
  EXPECT_TRUE(Find<gui::Control>("Btn_Pld_Program").Enabled());
  EXPECT_TRUE(Find<gui::Control>("Btn_Pld_Verify").Enabled());
}

TEST_F(Main_Debug_Test, Browse_Refuses_An_Image_Of_Another_Size_And_Keeps_The_Buffer) {
  Open(Model_RynC);
  const auto kept = Image("KEPT", 3);
  // A known image in the buffer shows whether a refused file wrote any part of itself there.
  Q.Pld_2032E = *kept;
  Bytes good = Bytes_Of(*Image("NEW", 5));
  // An empty file, one byte short and one byte long: only the exact size may load.
  for (const std::size_t Size : {std::size_t{0}, good.size() - 1, good.size() + 1}) {
    SCOPED_TRACE(Size);
    Message_Boxes.clear();
    Bytes b = good;
    b.resize(Size, 0xAA);
    Dir.Write("PLD/BAD.BIN", b);
    Browse("Btn_Pld_Browse", {{Pld_Dir(), "BAD.BIN", 1}});
    // An ASSERT, because the first message is read next and would not exist in an empty list.
    ASSERT_EQ(Message_Boxes.size(), 1u);
    EXPECT_NE(Message_Boxes[0].find(Dir.File("PLD/BAD.BIN")), std::string::npos) << Message_Boxes[0];
    EXPECT_EQ(Q.Pld_2032E, *kept);
    // No valid image has been loaded in this test so far, so programming stays disabled.
    EXPECT_FALSE(Find<gui::Control>("Btn_Pld_Program").Enabled());
  }
  // The same bytes at their right size do load, which shows that the size alone caused the
  // refusals.
  Dir.Write("PLD/GOOD.BIN", good);
  Browse("Btn_Pld_Browse", {{Pld_Dir(), "GOOD.BIN", 1}});
  EXPECT_EQ(Bytes_Of(Q.Pld_2032E), good);
  Browse("Btn_Pld_Browse", {{"", ""}});  // cancelled: nothing
  EXPECT_EQ(Bytes_Of(Q.Pld_2032E), good);
}

TEST_F(Main_Debug_Test, Program_Erases_Programs_And_Verifies_Showing_The_Progress) {
  Open(Model_RynC);
  // The chip starts with another image, so the comparisons below cannot pass unless it was really
  // rewritten.
  Put_In_Pld(*Image("OLD", 1));
  Q.Pld_2032E = *Image("NEW0001", 7);
  Click("Btn_Pld_Program");
  EXPECT_EQ(Board().Pld.Erase_Count, 1);
  EXPECT_EQ(std::memcmp(Board().Pld.Fuses.data(), Q.Pld_2032E.Data.data(), Pld_Data_Bytes), 0);
  EXPECT_EQ(std::memcmp(Board().Pld.Signature.data(), &Q.Pld_2032E.Signature, 20), 0);
  EXPECT_EQ(Message_Boxes, std::vector<std::string>{"Successful verification"});
  // Compares only the beginning of each text, since a progress message may go on with a changing
  // part.
  const auto Has = [&](const std::string& Head) {
    for (const std::string& p : Progress)
      if (p.starts_with(Head)) return true;
    return false;
  };
  for (const char* Head : {"Erasing...", "Progr. signature...", "Programing ", "Reading "})
    EXPECT_TRUE(Has(Head)) << Head;
  // The progress label is hidden again once the work is done.
  EXPECT_FALSE(Find<gui::Label>("Lbl_Pld_Processing").Visible());
}

TEST_F(Main_Debug_Test, Verify_Reports_One_Of_Four_Texts) {
  Open(Model_RynC);
  const auto base = Image("SAME", 4);
  struct Case {
    bool Other_Signature, Other_Data;
    const char* Text;
  };
  const Case Cases[] = {{false, false, "Successful verification"},
                        {true, false, "Different signature but same Lattice"},
                        {false, true, "Same signature but different Lattice"},
                        {true, true, "Totally different Lattice"}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Text);
    Message_Boxes.clear();
    // Chip and buffer start equal in each row; then one bit at most is changed in the signature
    // and in the data, so even a single wrong bit must be reported.
    Put_In_Pld(*base);
    Q.Pld_2032E = *base;
    if (c.Other_Signature) Q.Pld_2032E.Signature.SN_Low ^= 1;
    if (c.Other_Data) Q.Pld_2032E.Data[100] ^= 4;
    Click("Btn_Pld_Verify");
    EXPECT_EQ(Message_Boxes, std::vector<std::string>{c.Text});
  }
}

TEST_F(Main_Debug_Test, Read_And_Save_Writes_The_Pld_Into_The_Chosen_Image_File) {
  Open(Model_RynC);
  const auto in_pld = Image("INPLD", 6);
  Put_In_Pld(*in_pld);
  // An existing short file: it must be replaced as a whole by the image.
  Dir.Write("PLD/OUT.BIN", std::string("old"));
  Browse("Btn_Pld_Read_Save", {{Pld_Dir(), "OUT.BIN"}});
  EXPECT_EQ(Dir.Read_Bytes("PLD/OUT.BIN"), Bytes_Of(*in_pld));
  EXPECT_EQ(Find<gui::Edit>("Edit_Pld_Version").Text(), "INPLD");
  // The serial number is the high byte times 256 plus the low byte; Image sets these to 1 and the
  // seed, here 262.
  EXPECT_EQ(Find<gui::Edit>("Edit_Pld_Serial").Text(), std::to_string(6 + 256));
  // No file chosen: the image is named after its version text.
  Browse("Btn_Pld_Read_Save", {{Pld_Dir(), ""}});
  EXPECT_EQ(Dir.Read_Bytes("PLD/INPLD.BIN"), Bytes_Of(*in_pld));
  // Cancelled: nothing written.
  Put_In_Pld(*Image("OTHER", 8));
  Browse("Btn_Pld_Read_Save", {{"", ""}});
  // The chip now holds OTHER, so a write in spite of the cancel would show as different bytes.
  EXPECT_EQ(Dir.Read_Bytes("PLD/OUT.BIN"), Bytes_Of(*in_pld));
}

TEST_F(Main_Debug_Test, Read_Lattice_Signature_Shows_It) {
  Open(Model_RynC);
  Put_In_Pld(*Image("SIG1234", 2));
  // Reading the signature alone fills both edit fields and raises no message box.
  Click("Btn_Pld_Read_Signature");
  EXPECT_EQ(Find<gui::Edit>("Edit_Pld_Version").Text(), "SIG1234");
  EXPECT_EQ(Find<gui::Edit>("Edit_Pld_Serial").Text(), std::to_string(2 + 256));
  EXPECT_TRUE(Message_Boxes.empty());
}

TEST_F(Main_Debug_Test, Board_Tools_In_Simulation_Say_No_Instrument_Connected) {
  // Open is not called here, so no device is on the link; each board tool has to stop before it
  // reaches for one.
  Q.Simul = true;
  Q.Ryn_Model = Model_RynC;
  const auto kept = Image("KEPT", 1);
  Q.Pld_2032E = *kept;
  for (const char* Name : {"Btn_Pld_Program", "Btn_Pld_Verify", "Btn_Pld_Read_Signature"}) {
    SCOPED_TRACE(Name);
    Message_Boxes.clear();
    Click(Name);
    EXPECT_EQ(Message_Boxes, std::vector<std::string>{"No instrument connected"});
  }
  Message_Boxes.clear();
  // No answers are prepared: the message must come before any chooser opens.
  Browse("Btn_Pld_Read_Save", {});
  EXPECT_EQ(Message_Boxes, std::vector<std::string>{"No instrument connected"});
  EXPECT_EQ(Q.Pld_2032E, *kept);
  // The conversion needs no board.
  Message_Boxes.clear();
  Dir.Write("PLD/sim.jed", Jedec_Text(*kept));
  Browse("Btn_Pld_Browse", {{Pld_Dir(), "sim.jed"}});
  EXPECT_TRUE(Dir.Exists("PLD/SIM.BIN"));
}

// ---- Firmware images -------------------------------------------------------------------------

TEST_F(Main_Debug_Test, Make_Quorbin_And_The_Program_Build_The_Same_Images_And_Name_A_Missing_Input) {
  const std::string In = Dir.File("inputs"), Out_Window = Dir.File("out_window"), Out_Program = Dir.File("out_program");
  Firmware_Inputs::Write_Inputs(In);
  std::filesystem::create_directories(Out_Window);
  std::filesystem::create_directories(Out_Program);
  // A recognisable pattern in the live code buffer. Building images must leave the code and its
  // offsets as they were, which the copies taken here are compared with afterwards.
  for (int32_t i = 0; i < 1000; ++i) Q.Code_Buffer[i] = static_cast<uint8_t>(i * 7);
  const auto Live_Code = Q.Code_Buffer;
  const auto Live_Ofs = Q.Sharc_Ofs_Pgm;

  // The first chooser gives the input directory, the second the output directory.
  Browse("Btn_Make_Quorbin", {{In, ""}, {Out_Window, ""}});
  EXPECT_EQ(Message_Boxes, std::vector<std::string>{"QuorBin.bin file created ..."});
  EXPECT_TRUE(Q.Code_Buffer == Live_Code);
  EXPECT_TRUE(Q.Sharc_Ofs_Pgm == Live_Ofs);

#ifdef QUOR_MAKE_QUORBIN
  // Both output streams go to out.txt, so that an error text of the program can be searched and
  // shown.
  const std::string Command = std::string(QUOR_MAKE_QUORBIN) + " " + In + " " + Out_Program + " > " +
                              Dir.File("out.txt") + " 2>&1";
  ASSERT_EQ(std::system(Command.c_str()), 0) << Dir.Read("out.txt");
  for (const std::string& Name : {Load::Image_File_Name_21262(), Load::Image_File_Name_21488()}) {
    SCOPED_TRACE(Name);
    const Bytes Window = Dir.Read_Bytes("out_window/" + Name);
    // Guards the comparison that follows: two missing or empty files would also be equal.
    EXPECT_GT(Window.size(), 1000u);
    EXPECT_EQ(Window, Dir.Read_Bytes("out_program/" + Name));
  }
#else
  GTEST_SKIP() << "make_quorbin not built";
#endif

  // A missing input is named, by the window and by the program.
  std::filesystem::remove(In + "/Sharc21488/Gate_fft.stk");
  Message_Boxes.clear();
  // The earlier run succeeded with the same directories, so the removed file is the only reason
  // for this message.
  Browse("Btn_Make_Quorbin", {{In, ""}, {Out_Window, ""}});
  ASSERT_EQ(Message_Boxes.size(), 1u);
  EXPECT_NE(Message_Boxes[0].find("Gate_fft.stk"), std::string::npos) << Message_Boxes[0];
#ifdef QUOR_MAKE_QUORBIN
  // The program must report the failure in its exit status as well as by naming the file.
  EXPECT_NE(std::system(Command.c_str()), 0);
  EXPECT_NE(Dir.Read("out.txt").find("Gate_fft.stk"), std::string::npos) << Dir.Read("out.txt");
#endif
  // Cancelling either chooser builds nothing.
  Message_Boxes.clear();
  // The input is accepted and the output cancelled, so the build has to wait for both choosers
  // before it starts.
  Browse("Btn_Make_Quorbin", {{In, ""}, {"", ""}});
  EXPECT_TRUE(Message_Boxes.empty());
}

// ---- Exec page, RynC/RynD panel ----------------------------------------------------------------

TEST_F(Main_Debug_Test, Exec_Panel_Choices_Set_Their_Global_And_Restart) {
  auto& Show = Find<gui::Radio_Group>("Rg_Exec_Show");
  // The items do not map to their own index throughout: the third one, index 2, sets 28.
  const int32_t Codes[] = {0, 1, 28};
  for (int i = 0; i < 3; ++i) {
    // Cleared on each turn, so that the restart must come from this click.
    Q.Execution_Code = 0;
    Show.Set_Item_Index(i);
    Show.OnClick(&Show);
    EXPECT_EQ(Q.Measured_Data, Codes[i]);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
  auto& Gain = Find<gui::Radio_Group>("Rg_Exec_Gain_Ispac");
  Q.New_IspPAC_Gain = false;
  Gain.Set_Item_Index(2);
  Gain.OnClick(&Gain);
  EXPECT_EQ(Q.Gain_ispPAC, 2);
  EXPECT_TRUE(Q.New_IspPAC_Gain);

  auto& Scale = Find<TNv_Button_V1>("Btn_Exec_Frequency_Scale");
  // The button switches to 5 only from 0; from 5, and from another display such as 28, it goes
  // back to 0.
  for (const auto [Before, After] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{28, 0}}) {
    Q.Measured_Data = Before;
    Scale.SetStatus(Btn_On);
    Scale.OnChange_State(&Scale);
    EXPECT_EQ(Q.Measured_Data, After);
    // The button releases itself, so that the next press counts as a new one.
    EXPECT_EQ(Scale.Status(), Btn_Off);
  }

  Q.Ryn_Model = Model_RynC;
  Q.Execution_Code = 0;
  auto& Freq = Find<TNv_Value_Button_V1>("Btn_Exec_Freq_KHz");
  // The value is set first and the event called after it, because the handler reads the value from
  // the button.
  Freq.SetBtn_Value(2500);
  Freq.OnNewValue(&Freq);
  EXPECT_EQ(Q.Freq_Emi, 2500);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);

  // Cleared once for both buttons below; the check at the end shows that neither posted anything.
  Q.Execution_Code = 0;
  auto& Next = Find<TNv_Button_V1>("Btn_Auto_Tgc_Next");
  Next.SetStatus(Btn_On);
  Next.OnChange_State(&Next);
  EXPECT_TRUE(Q.Continue_Pgm);
  auto& Echo = Find<TNv_Button_V1>("Btn_Show_Echo_Auto");
  // This button keeps its state, so the flag is tested both on and off.
  Echo.SetStatus(Btn_On);
  Echo.OnChange_State(&Echo);
  EXPECT_TRUE(Q.Show_Auto_TGC_Setup);
  Echo.SetStatus(Btn_Off);
  Echo.OnChange_State(&Echo);
  EXPECT_FALSE(Q.Show_Auto_TGC_Setup);
  EXPECT_EQ(Q.Execution_Code, 0);  // neither posts a command
}

TEST_F(Main_Debug_Test, No_Profile_Lists_A_Recorded_Profile_And_Nothing_Beyond_The_Memory) {
  // Three records of 24 bytes with 4 gates.
  std::vector<uint8_t> Memory(72);
  // Each byte holds its own offset, so a listed number tells which byte was read.
  for (std::size_t i = 0; i < Memory.size(); ++i) Memory[i] = static_cast<uint8_t>(i);
  Q.Ptr_Mem_Pro_Base = Memory.data();
  // The last byte of the memory, not one past it: offset 71 of 72.
  Q.Ptr_Mem_Pro_Max = Memory.data() + Memory.size() - 1;
  Q.Nbytes_By_Profile = 24;
  Q.Nb_Profiles_Max = 3;
  Q.Nb_Gates = 4;
  // Profile 2 starts at offset 24. Two-byte values have the low byte first, so the start is 24 +
  // 25 * 256 = 6424; the four gates follow at 26 to 29. The time stamp takes the four bytes 30 to
  // 33, with 33 unsigned so that its shift by 24 bits stays an unsigned sum. Byte 40 is not
  // listed, and the end value comes from 41 and 42.
  const std::vector<std::string> Expected = {
      "Start\t" + std::to_string(24 + 25 * 256), "1\t26", "2\t27", "3\t28", "4\t29",
      "TS\t" + std::to_string(30 + (31 << 8) + (32 << 16) + (33u << 24)), "Block\t34", "?\t35", "?\t36", "?\t37",
      "Trig\t38", "Canal\t39", "end\t" + std::to_string(41 + 42 * 256)};
  Q.No_Profile = 3;
  Q.Block_Buffer_Profile_Full = false;

  auto& No = Find<TNv_Value_Button_V1>("Btn_Exec_No_Profile");
  No.SetBtn_Value(2);
  No.OnNewValue(&No);
  EXPECT_EQ(Find<gui::Memo>("Memo_Exec_Data_Profile").Lines(), Expected);
  // The memory holds three profiles; the ninth would start at offset 8 * 24 = 192, far beyond its
  // 72 bytes, so only the message may appear.
  No.SetBtn_Value(9);
  No.OnNewValue(&No);
  EXPECT_EQ(Find<gui::Memo>("Memo_Exec_Data_Profile").Lines(), std::vector<std::string>{"No profile 9 in memory"});
  // Memory is local to this test, so the global pointers must not outlive it.
  Q.Ptr_Mem_Pro_Base = Q.Ptr_Mem_Pro_Max = nullptr;
}

// ---- Screenshots -----------------------------------------------------------------------------

TEST_F(Main_Debug_Test, Shots_Of_The_PLD_And_Exec_Pages) {
  Q.Ryn_Model = Model_RynC;
  // A fixed size keeps the pictures comparable from run to run.
  Debug->Set_Client_Size(800, 600);
  Debug->Show();
  auto& p = Find<gui::Page_Control>("PageControl_Debug");
  for (const auto& [Tab, File] : {std::pair{"Tab_PLD", "debug_pld.png"}, std::pair{"Tab_Exec", "debug_exec_rync.png"}}) {
    // The page is set without calling OnChange, so its saving and its commands do not run for a
    // picture.
    p.Set_Active_Page(&Find<gui::Tab_Sheet>(Tab));
    // Gives the window time to draw the new page before it is captured.
    gui::test::Pump_For(50);
    const std::string Path = gui::test::Shot_Path(File);
    EXPECT_TRUE(Debug->Save_Screenshot(Path)) << Path;
  }
  Debug->Set_Visible(false);
}

}  // namespace
