/*
 * The cases drive the library's controls on a live Qt application and compare what a control
 * reports with what its Qt widget really shows. Each case builds its controls on the fixture's
 * form, which is already shown, and casts native() to the Qt class where it needs the widget
 * itself. Geometry, popups and injected input count only once messages have been processed, so a
 * case pumps between an action and its check; where a check follows without a pump, the result
 * must be there at once. The handlers replaced in the dialog case are global to the program and
 * are taken back before the case ends.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include <filesystem>
#include <fstream>

#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Form.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"

namespace {

// The form is a member and With_Application a base, so the application part is constructed before
// the form and destroyed after it.
class Std_Controls_Test : public gui::test::With_Application, public ::testing::Test {
 protected:
  void SetUp() override {
    form.Set_Bounds(50, 50, 400, 300);
    form.Show();
  }
  gui::Form form;
  int events = 0;
  // Copies of this handler go into many controls and all raise the same counter through the
  // fixture; the sender is ignored.
  gui::TNotify_Event count = [this](gui::Control*) { ++events; };
};

TEST_F(Std_Controls_Test, Setting_Properties_From_Code_Fires_No_Event) {
  auto* edit = new gui::Edit(&form);
  auto* memo = new gui::Memo(&form);
  auto* combo = new gui::Combo_Box(&form);
  auto* list = new gui::List_Box(&form);
  auto* radio = new gui::Radio_Group(&form);
  auto* check = new gui::Check_Box(&form);
  auto* pages = new gui::Page_Control(&form);
  new gui::Tab_Sheet(pages);
  new gui::Tab_Sheet(pages);
  // The handlers are in place before the first setter runs, so an event fired by any of the
  // setters below would be counted.
  edit->OnChange = memo->OnChange = combo->OnChange = count;
  list->OnClick = radio->OnClick = check->OnClick = pages->OnChange = count;
  // With the focus in the memo, its text is changed from code in the state in which a user could
  // also be typing.
  memo->Set_Focus();
  gui::test::Pump_For(10);

  edit->Set_Text("1500");
  memo->Set_Text("first\nsecond");
  memo->Add_Line("third");
  combo->Set_Items({"a", "b", "c"});
  combo->Set_Item_Index(2);
  // The text of an existing item selects that item: the index goes from 2 to 0, which is what is
  // expected below.
  combo->Set_Text("a");
  list->Set_Items({"x", "y"});
  list->Set_Item_Index(1);
  radio->Set_Items({"Off", "On"});
  radio->Set_Item_Index(1);
  check->Set_Checked(true);
  pages->Set_Active_Page_Index(1);
  // An event that was only queued by a setter would arrive here, before the count is read.
  gui::Application::Instance().Process_Messages();

  EXPECT_EQ(events, 0);
  EXPECT_EQ(edit->Text(), "1500");
  // Two lines from the text with one break, and the third from Add_Line.
  EXPECT_EQ(memo->Line_Count(), 3);
  EXPECT_EQ(combo->Item_Index(), 0);
  EXPECT_EQ(list->Item(list->Item_Index()), "y");
  EXPECT_EQ(radio->Item_Index(), 1);
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(pages->Active_Page_Index(), 1);
}

TEST_F(Std_Controls_Test, Combo_List_Opens_Directly_Below_With_Short_Rows) {
  auto* combo = new gui::Combo_Box(&form);
  combo->Set_Bounds(20, 30, 150, 22);
  combo->Set_Items({"1", "2", "3", "4"});
  combo->Set_Item_Index(2);
  std::vector<std::string> log;
  combo->OnDropDown = [&](gui::Control*) { log.push_back("drop down"); };
  combo->OnCloseUp = [&](gui::Control*) { log.push_back("close up"); };
  gui::test::Pump_For(10);
  auto* w = static_cast<QComboBox*>(combo->native());
  w->showPopup();
  gui::test::Pump_For(10);
  EXPECT_TRUE(combo->Dropped_Down());
  const QWidget* popup = w->view()->window();
  // The box's client rows run from 0 to Height() - 1, so the point at Height() is the first row
  // below it: with a height of 22, client row 22. The popup must start exactly there, without gap
  // or overlap.
  EXPECT_EQ(popup->geometry().top(), combo->Client_To_Screen({0, combo->Height()}).Y);
  EXPECT_EQ(popup->geometry().left(), combo->Client_To_Screen({0, 0}).X);
  const int row = w->view()->sizeHintForRow(0);
  // A row may be at most two pixels higher than the font, which rules out the roomier rows a style
  // may choose.
  EXPECT_LE(row, QFontMetrics(w->font()).height() + 2);
  w->hidePopup();
  // No messages are processed after hidePopup, so the close-up event must come from within that
  // call, and each event exactly once.
  EXPECT_EQ(log, (std::vector<std::string>{"drop down", "close up"}));
  // Closing the list without a pick leaves the selection as it was.
  EXPECT_EQ(combo->Item_Index(), 2);

  // The user picks the last item of the opened list with injected clicks.
  int changes = 0;
  // Set only now, so that the count covers the pick alone and not the opening and closing above.
  combo->OnChange = [&](gui::Control*) { ++changes; };
  w->showPopup();
  gui::test::Pump_For(10);
  // visualRect answers in the coordinates of the view's viewport, so the point is mapped to the
  // screen through the viewport and not through the view, whose frame would shift it.
  const QRect last = w->view()->visualRect(w->model()->index(3, 0));
  const QPoint at = w->view()->viewport()->mapToGlobal(last.center());
  gui::Pointer::Set_Position(at.x(), at.y());
  // The list handles the pointer's move before the button goes down on the row.
  gui::test::Pump_For(10);
  gui::Injector().Left_Down();
  gui::Injector().Left_Up();
  gui::test::Pump_For(20);
  EXPECT_EQ(combo->Item_Index(), 3);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(combo->Dropped_Down());
}

// Where the dropped list shows each row, known before it drops: the rows
// the box reports are those the opened list draws.
TEST_F(Std_Controls_Test, Combo_Reports_Where_Its_Dropped_List_Shows_Each_Row) {
  auto* combo = new gui::Combo_Box(&form);
  combo->Set_Bounds(20, 30, 150, 22);
  combo->Set_Items({"Uniform", "Slope", "Auto", "Custom", "5", "6", "7", "8", "9", "10"});
  // Height and tops are asked for before the list has ever been opened, so they are forecasts; the
  // opened list is then measured against them.
  const int h = combo->List_Row_Height();
  std::vector<int> tops;
  for (int i = 0; i < combo->Count(); ++i) tops.push_back(combo->List_Row_Top(i));
  gui::test::Pump_For(10);
  auto* w = static_cast<QComboBox*>(combo->native());
  w->showPopup();
  gui::test::Pump_For(10);
  // Row tops are counted from the lower edge of the box, so a row's place on the screen is
  // compared after this edge is subtracted.
  const int list_top = combo->Client_To_Screen({0, combo->Height()}).Y;
  for (int i = 0; i < 8; ++i) {  // the rows the list shows without scrolling
    SCOPED_TRACE(i);
    const QRect r = w->view()->visualRect(w->model()->index(i, 0));
    const QPoint top = w->view()->viewport()->mapToGlobal(r.topLeft());
    EXPECT_EQ(r.height(), h);
    EXPECT_EQ(top.y() - list_top, tops[i]);
    // Asked again while the list is open, the box must give the same answer as before.
    EXPECT_EQ(combo->List_Row_Top(i), tops[i]);
  }
  w->hidePopup();
}

// A box near the screen's bottom edge: a list dropped below it would lie
// off the screen, and the click would seem to open nothing. It opens above
// the box, whole on the screen, where the box said its rows would be.
TEST_F(Std_Controls_Test, Combo_Near_The_Screens_Bottom_Opens_Its_List_Above) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // QRect::bottom() is the last row inside the rectangle, hence the + 1. On a screen whose
  // available rows are 0 to 1039 the form starts at 1040 - 90 = 950 and, being 80 high, ends 10
  // pixels above the edge, which leaves no room for the list below the box.
  form.Set_Bounds(50, screen.bottom() + 1 - 90, 400, 80);
  auto* combo = new gui::Combo_Box(&form);
  combo->Set_Bounds(20, 30, 150, 22);
  combo->Set_Items({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  gui::test::Pump_For(10);
  std::vector<int> tops;
  for (int i = 0; i < 8; ++i) tops.push_back(combo->List_Row_Top(i));
  auto* w = static_cast<QComboBox*>(combo->native());
  w->showPopup();
  gui::test::Pump_For(10);
  const QRect popup = w->view()->window()->geometry();
  EXPECT_TRUE(screen.contains(popup)) << popup.top() << ".." << popup.bottom();
  // The popup's last row lies directly above the box's first one; the + 1 again turns QRect's
  // inclusive bottom into an edge.
  EXPECT_EQ(popup.bottom() + 1, combo->Client_To_Screen({0, 0}).Y);
  // The reported tops still count from the lower edge of the box when the list opens upwards, so
  // they are negative here.
  const int box_bottom = combo->Client_To_Screen({0, combo->Height()}).Y;
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const QRect r = w->view()->visualRect(w->model()->index(i, 0));
    EXPECT_EQ(w->view()->viewport()->mapToGlobal(r.topLeft()).y() - box_bottom, tops[i]);
  }
  w->hidePopup();
}

// A disabled box is drawn greyed, not in its font's colour: it must not look
// as if a click would open it.
TEST_F(Std_Controls_Test, A_Disabled_Box_Shows_Greyed_Text) {
  auto* combo = new gui::Combo_Box(&form);
  gui::Font f = combo->Font();
  // A colour holds red in its lowest byte, so 255 is the QColor(255, 0, 0) compared below.
  f.Color = 255;  // red
  combo->Set_Font(f);
  auto* w = static_cast<QComboBox*>(combo->native());
  const QColor red(255, 0, 0);
  // The font's colour must reach the active group, but neither of the two text roles of the
  // disabled group, so the greyed look holds whichever of them is used for drawing.
  EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::ButtonText), red);
  EXPECT_NE(w->palette().color(QPalette::Disabled, QPalette::ButtonText), red);
  EXPECT_NE(w->palette().color(QPalette::Disabled, QPalette::Text), red);
}

TEST_F(Std_Controls_Test, Memo_Counts_Displayed_Lines) {
  auto* memo = new gui::Memo(&form);
  memo->Set_Bounds(10, 10, 120, 100);
  memo->Set_Word_Wrap(true);
  // An empty memo reports no displayed line, although a Qt text document holds one empty block
  // even then.
  EXPECT_EQ(memo->Display_Line_Count(), 0);
  memo->Set_Lines({"short", "a rather long line that has to wrap in a narrow memo", "end"});
  gui::test::Pump_For(10);
  EXPECT_EQ(memo->Line_Count(), 3);
  // The middle line needs more than one row at a width of 120, so the rows outnumber the three
  // stored lines; without wrapping, below, the two counts agree again.
  EXPECT_GT(memo->Display_Line_Count(), 3);
  EXPECT_GT(memo->Visible_Line_Count(), 2);
  memo->Set_Word_Wrap(false);
  gui::test::Pump_For(10);
  EXPECT_EQ(memo->Display_Line_Count(), 3);
  // A text set in a hidden memo counts its wrapped lines at once, before any
  // message is processed: a panel sizes itself by them before it shows.
  auto* hidden = new gui::Memo(&form);
  hidden->Set_Bounds(10, 120, 120, 40);
  hidden->Set_Word_Wrap(true);
  hidden->Set_Visible(false);
  hidden->Set_Lines({"a rather long line that has to wrap in a narrow memo"});
  EXPECT_GT(hidden->Display_Line_Count(), 1);
}

// A memo without scroll bars made as tall as its text needs shows its whole
// text, for texts that wrap and hold empty lines (fonts and widths as the
// tour's panels use them): nothing is left to scroll to.
TEST_F(Std_Controls_Test, A_Memo_As_Tall_As_Its_Text_Needs_Shows_Its_Whole_Text) {
  const std::string Long =
      "The cursors will be used to define the velocity scale.\n\nBy clicking and moving the big red cursor you "
      "change the value over the whole range. The small red cursor changes the value around its initial value.\n\n"
      "Please note that by default, the range allocated to the positive and negative velocities are the same. We will "
      "see further how to modifiy this";
  const std::string Frequency =
      "The first thing to do is to set the emitting frequency that match the probe.\nA double click in the edit "
      "zone selects the current value. Any keyboard entry after this double click erases the current value and "
      "allows its replacement.";
  // Three widths, three font sizes and two texts give 18 memos, since the place where lines break
  // depends on all three.
  for (const int Width : {300, 412, 520})
    for (const int Pixels : {11, 12, 13})
      for (const std::string& Text : {Long, Frequency}) {
        SCOPED_TRACE(std::to_string(Width) + " wide, " + std::to_string(Pixels) + " px: " + Text.substr(0, 12));
        auto* memo = new gui::Memo(&form);
        gui::Font f = memo->Font();
        // A negative Height is a character size in pixels: -12 for 12 px.
        f.Height = -Pixels;
        memo->Set_Font(f);
        memo->Set_Word_Wrap(true);
        auto* w = static_cast<QPlainTextEdit*>(memo->native());
        w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // "ScrollBars": "ssNone"
        // The final width is set before the height is asked for, because the width decides where
        // the text wraps and so how many rows it needs. The second Set_Bounds then changes the
        // height only.
        memo->Set_Bounds(10, 10, Width, 40);
        memo->Set_Text(Text);
        memo->Set_Bounds(10, 10, Width, memo->Height_For_Whole_Text());
        gui::test::Pump_For(10);
        // The maximum is the furthest the text can be scrolled; a single row left out of view
        // would make it greater than 0.
        EXPECT_EQ(w->verticalScrollBar()->maximum(), 0);
        // Deleted here, so that the memos of earlier rounds do not pile up on the form.
        delete memo;
      }
}

// A comment read from a file and stored again keeps its bytes, whatever
// ends its lines; what the user types ends lines with CR LF, as the files do.
TEST_F(Std_Controls_Test, Memo_Gives_Back_Its_Text_As_Given_Until_The_User_Edits_It) {
  auto* memo = new gui::Memo(&form);
  memo->Set_Bounds(10, 10, 200, 100);
  // Lines is the count expected for each text: CR LF, a lone LF and a lone CR each make one break.
  // A break at the very end opens one more, empty line, so "a\r\n\r\nb\r\n" has 4 lines (a, empty,
  // b, empty), while the empty text has none.
  const struct {
    const char* Given;
    int Lines;
  } Cases[] = {
      {"first\r\nsecond", 2}, {"first\nsecond", 2}, {"first\rsecond", 2},
      {"a\r\n\r\nb\r\n", 4}, {"", 0},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Given);
    memo->Set_Text(c.Given);
    gui::test::Pump_For(5);
    EXPECT_EQ(memo->Text(), c.Given);
    EXPECT_EQ(memo->Line_Count(), c.Lines);
  }
  memo->Set_Text("first\nsecond");
  // Injected keys go to the control with the focus.
  memo->Set_Focus();
  gui::test::Pump_For(10);
  gui::Injector().Key_Down('X');
  gui::test::Pump_For(10);
  // The typed character changes the text but adds no line.
  EXPECT_EQ(memo->Lines().size(), 2u);
  EXPECT_NE(memo->Text().find("\r\n"), std::string::npos) << memo->Text();
  // Two lines have one break between them, so nothing may follow the first CR LF that contains
  // another LF: the given LF was replaced, not added to.
  EXPECT_EQ(memo->Text().find("\n", memo->Text().find("\r\n") + 2), std::string::npos);
}

TEST_F(Std_Controls_Test, Page_Control_Hides_Tabs_Per_Page_And_Altogether) {
  auto* pages = new gui::Page_Control(&form);
  auto* a = new gui::Tab_Sheet(pages);
  auto* b = new gui::Tab_Sheet(pages);
  a->Set_Caption("PLD");
  b->Set_Caption("Exec");
  b->Set_Tab_Visible(false);
  auto* tabs = static_cast<QTabWidget*>(pages->native());
  // Tabs stand in the order in which the sheets were created, so index 1 is b.
  EXPECT_FALSE(tabs->isTabVisible(1));
  // Hiding a tab does not lock its page: code can still make it the active one.
  pages->Set_Active_Page(b);
  EXPECT_EQ(pages->Active_Page(), b);
  pages->Set_Tabs_Visible(false);
  // isHidden tells whether the tab bar itself was hidden, whatever the visibility of the widgets
  // around it.
  EXPECT_TRUE(tabs->tabBar()->isHidden());
  // Deleting a sheet, here even the active one, takes it out of its page control.
  delete b;
  EXPECT_EQ(pages->Page_Count(), 1);
}

TEST_F(Std_Controls_Test, File_Lists_Follow_Directory_And_Mask) {
  namespace fs = std::filesystem;
  quor_test::Temp_Dir tmp;
  // Path() ends with a separator; parent_path() strips it, so that the paths built from dir can be
  // compared as strings with those the lists give.
  const fs::path dir = fs::path(tmp.Path()).parent_path();
  fs::create_directories(dir / "Sub");
  // The stream is a temporary and closes at the end of the statement, so each file is complete on
  // disk before it is listed.
  for (const char* f : {"a.BDD", "b.bdd", "c.add", "d.txt"}) std::ofstream(dir / f) << "x";
  // What a store killed in an earlier run left, and a user's copy.
  for (const char* f : {"a.BDD.quortmp-Ab12Cd", "b.bdd.201901"}) {
    tmp.Write(f, "x");
    // Both files are aged, so that age alone cannot explain why one is removed and the other kept:
    // the name must decide too.
    tmp.Age(f);
  }

  auto* dirs = new gui::Directory_List_Box(&form);
  auto* files = new gui::File_List_Box(&form);
  auto* filter = new gui::Filter_Combo_Box(&form);
  // The file list is linked to both boxes first; the folder and the mask set below then reach it
  // through them.
  dirs->Set_File_List(files);
  filter->Set_File_List(files);
  // Captions and masks alternate between the bars, and one mask may hold several patterns parted
  // by semicolons: item 0 gives *.bdd, item 1 gives *.add;*.txt.
  filter->Set_Filter("Measurement files|*.bdd|Exports|*.add;*.txt");
  dirs->Set_Directory(dir.string());
  EXPECT_EQ(files->Count(), 2);  // a.BDD, b.bdd: masks without regard to case
  // Listing a folder removes the stale temporary, and nothing else.
  EXPECT_FALSE(fs::exists(dir / "a.BDD.quortmp-Ab12Cd"));
  EXPECT_TRUE(fs::exists(dir / "b.bdd.201901"));
  EXPECT_EQ(filter->Mask(), "*.bdd");
  filter->Set_Item_Index(1);
  files->Set_Mask(filter->Mask());
  // c.add and d.txt fit the second filter, one for each of its patterns.
  EXPECT_EQ(files->Count(), 2);
  // A name given in another case finds the file and comes back with the spelling it has on disk.
  files->Set_File_Name("C.ADD");
  EXPECT_EQ(files->File_Name(), (dir / "c.add").string());

  // The directory list: the path from the root, then the subdirectories.
  const int sub = dirs->Count() - 1;
  EXPECT_EQ(dirs->Item_Path(sub), (dir / "Sub").string());
  EXPECT_EQ(dirs->Item_Path(0), "/");
  dirs->Set_Item_Index(sub);
  // Opening the selected directory also moves the linked file list there; Sub is empty, so its
  // count drops to 0.
  dirs->Open_Current();
  EXPECT_EQ(dirs->Directory(), (dir / "Sub").string());
  EXPECT_EQ(files->Count(), 0);
}

TEST_F(Std_Controls_Test, Label_Sizes_To_Its_Text_And_Paints_It) {
  auto* lbl = new gui::Label(&form);
  lbl->Set_Color(0x704840);
  gui::Font f;
  f.Color = gui::clWhite;
  lbl->Set_Font(f);
  lbl->Set_Caption("Time between profiles");
  // No width was set: the label takes it from caption and font.
  EXPECT_EQ(lbl->Width(), lbl->Text_Width("Time between profiles"));
  const int w = lbl->Width();
  lbl->Set_Caption("Time");
  EXPECT_LT(lbl->Width(), w);
  lbl->Repaint();
  bool white = false;
  for (int x = 0; x < lbl->Width(); ++x)
    for (int y = 0; y < lbl->Height(); ++y) white |= lbl->Canvas().Pixel(x, y) == gui::clWhite;
  EXPECT_TRUE(white);
  // The corner is free of text and shows the label's own colour, so the background was painted as
  // well.
  EXPECT_EQ(lbl->Canvas().Pixel(0, 0), 0x704840);

  // A line break starts a second row: as wide as the wider row, two rows
  // high, text on both.
  const int Row = lbl->Height();
  lbl->Set_Caption("Time\nbetween profiles");
  EXPECT_EQ(lbl->Width(), lbl->Text_Width("between profiles"));
  EXPECT_EQ(lbl->Height(), 2 * Row);
  lbl->Repaint();
  bool second_row = false;
  // The search starts at y = Row, below the first line, so only text on the second row can be
  // found.
  for (int x = 0; x < lbl->Width(); ++x)
    for (int y = Row; y < lbl->Height(); ++y) second_row |= lbl->Canvas().Pixel(x, y) == gui::clWhite;
  EXPECT_TRUE(second_row);
}

TEST_F(Std_Controls_Test, Dialogs_And_Help_Can_Be_Replaced) {
  gui::Set_Message_Box_Handler([](const std::string& text, const std::string& caption, int flags) {
    // Yes is the answer only if text, caption and flags all arrive unchanged; any difference turns
    // it into No and fails the comparison below.
    return text == "Sure?" && caption == "Warning" && flags == (gui::mb_YesNo | gui::mb_IconWarning) ? gui::id_Yes
                                                                                                     : gui::id_No;
  });
  EXPECT_EQ(gui::Message_Box("Sure?", "Warning", gui::mb_YesNo | gui::mb_IconWarning), gui::id_Yes);
  // An empty handler takes the replacement away, so later tests do not meet it.
  gui::Set_Message_Box_Handler({});

  gui::Set_Color_Dialog_Handler([](gui::TColor& c) {
    // The chosen colour goes back through the reference, and true stands for a confirmed choice.
    c = 0x00FF00;
    return true;
  });
  gui::TColor c = 0x704840;
  EXPECT_TRUE(gui::Choose_Color(c));
  EXPECT_EQ(c, 0x00FF00);
  gui::Set_Color_Dialog_Handler({});

  gui::test::Recording_Help_Viewer help;
  gui::Set_Help_Viewer(&help);
  gui::Help().Show_Context("/opt/quor/quor_5400.chm", 0);
  gui::Help().Show_Contents("/opt/quor/quor_5300.chm");
  // The viewer is held by address and lives on this function's stack, so it is withdrawn before it
  // goes out of scope.
  gui::Set_Help_Viewer(nullptr);
  using Call = gui::test::Recording_Help_Viewer::Call;
  // Show_Contents is recorded with context -1, which keeps it apart from Show_Context with context
  // 0.
  EXPECT_EQ(help.calls, (std::vector<Call>{{"/opt/quor/quor_5400.chm", 0}, {"/opt/quor/quor_5300.chm", -1}}));
}

}  // namespace
