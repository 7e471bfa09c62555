// The real help viewer on the program's own help pages: a help file opens the
// pages of its folder beside it, else the embedded ones; every link of the
// embedded manuals leads to an embedded page. A screenshot of a page is
// written for a look (shots/help_page_5300.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Form.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"

namespace {

QTextBrowser* Browser() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QTextBrowser*>(w); b != nullptr && b->isVisible()) return b;
  return nullptr;
}

// The links of the page shown, as the viewer resolves them.
std::vector<QUrl> Links(const QTextBrowser& b) {
  std::vector<QUrl> links;
  for (QTextBlock block = b.document()->begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (f.isAnchor() && !f.anchorHref().isEmpty()) links.push_back(b.source().resolved(QUrl(f.anchorHref())));
    }
  return links;
}

TEST(Help_Viewer, The_Embedded_Manuals_Open_At_Their_Index_And_Every_Link_Finds_Its_Page) {
  gui::test::Ensure_Application();
  gui::Set_Help_Viewer(nullptr);
  for (const char* Model : {"quor_5300", "quor_5400"}) {
    SCOPED_TRACE(Model);
    // No pages beside the help file: the embedded ones.
    gui::Help().Show_Context(std::string("/nonexistent/dir/") + Model + ".chm", 0);
    gui::test::Pump_For(20);
    QTextBrowser* b = Browser();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->source().toString(), QStringLiteral("qrc:/help/%1/index.html").arg(Model));
    EXPECT_TRUE(b->toPlainText().contains(QStringLiteral("Quorview"))) << b->toPlainText().toStdString();
    const std::vector<QUrl> Index_Links = Links(*b);
    EXPECT_GE(Index_Links.size(), 8u);
    for (const QUrl& u : Index_Links) {
      EXPECT_TRUE(QFile::exists(QLatin1Char(':') + u.path())) << u.toString().toStdString();
      // Each page's own links too.
      b->setSource(u);
      for (const QUrl& v : Links(*b)) EXPECT_TRUE(QFile::exists(QLatin1Char(':') + v.path())) << v.toString().toStdString();
    }
  }
}

TEST(Help_Viewer, A_Context_Without_Its_Page_Shows_The_Index_And_A_Folder_Beside_The_File_Comes_First) {
  gui::test::Ensure_Application();
  gui::Set_Help_Viewer(nullptr);
  gui::Help().Show_Context("/nonexistent/dir/quor_5400.chm", 12);
  gui::test::Pump_For(20);
  ASSERT_NE(Browser(), nullptr);
  EXPECT_EQ(Browser()->source().toString(), QStringLiteral("qrc:/help/quor_5400/index.html"));

  quor_test::Temp_Dir Dir;
  std::filesystem::create_directories(Dir.Path() + "quor_5400");
  std::ofstream(Dir.Path() + "quor_5400/index.html") << "<html><body>Pages installed beside</body></html>";
  gui::Help().Show_Context(Dir.Path() + "quor_5400.chm", 0);
  gui::test::Pump_For(20);
  ASSERT_NE(Browser(), nullptr);
  EXPECT_TRUE(Browser()->source().isLocalFile());
  EXPECT_TRUE(Browser()->toPlainText().contains(QStringLiteral("Pages installed beside")));
}

// Counts the presses a widget receives.
class Press_Counter : public QObject {
 public:
  int presses = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress) ++presses;
    return false;
  }
};

// Opened from a window shown modally, the help still takes the user's
// presses (its links, its close), as it does over the main window.
TEST(Help_Viewer, A_Help_Opened_Over_A_Modal_Window_Takes_The_Users_Input) {
  gui::test::Ensure_Application();
  gui::Set_Help_Viewer(nullptr);
  gui::Pointer::Clear_Clip();
  gui::Form modal;
  modal.Set_Bounds(10, 10, 300, 200);
  Press_Counter counter;
  QTimer::singleShot(0, [&] {
    gui::Help().Show_Contents("/nonexistent/dir/quor_5400.chm");
    gui::test::Pump_For(20);
    QTextBrowser* b = Browser();
    if (b != nullptr) {
      b->move(400, 300);
      gui::test::Pump_For(20);
      b->viewport()->installEventFilter(&counter);
      gui::Pointer::Set_Position(gui::Point{b->x() + 60, b->y() + 60});
      gui::test::Pump_For(10);
      gui::Injector().Left_Down();
      gui::Injector().Left_Up();
      gui::test::Pump_For(20);
      b->viewport()->removeEventFilter(&counter);
    }
    modal.Set_Modal_Result(gui::mrOk);
  });
  modal.Show_Modal();
  ASSERT_NE(Browser(), nullptr);
  EXPECT_EQ(counter.presses, 1);
  Browser()->close();
}

TEST(Help_Viewer, Shot_Of_A_Help_Page) {
  gui::test::Ensure_Application();
  gui::Set_Help_Viewer(nullptr);
  gui::Help().Show_Context("/nonexistent/dir/quor_5300.chm", 0);
  QTextBrowser* b = Browser();
  ASSERT_NE(b, nullptr);
  b->setSource(QUrl(QStringLiteral("qrc:/help/quor_5300/filters.html")));
  gui::test::Pump_For(50);
  const std::string Path = gui::test::Shot_Path("help_page_5300.png");
  ASSERT_TRUE(b->grab().save(QString::fromStdString(Path)));
  const gui::test::Picture Shot = gui::test::Picture::Load(Path);
  ASSERT_FALSE(Shot.Empty());
  // Text on the page's white ground.
  EXPECT_GT(Shot.Count_Other({0, 0, b->width(), b->height()}, 0xFFFFFF), 2000);
  b->close();
}

}  // namespace
