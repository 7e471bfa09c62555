/*
 * Shows message boxes, the colour picker and help pages through Qt, unless a replacement has been
 * installed. Each public call looks for its replacement first, so installing or removing one takes
 * effect at the next call. Integer flags are translated into Qt icons and buttons, and the pressed
 * button back into an id_ value. Help requests all end in one routine that finds the page on disk
 * or in the embedded resources and shows it in a single reused browser window.
 */
#include "platform/gui/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include "platform/gui/App_Internal.h"
#include "platform/gui/Qt_Bridge.h"

namespace gui {

namespace {

// A local static is built at first use, so a handler can be set even while other globals are still
// being initialised.
Message_Box_Handler& Box_Handler() {
  static Message_Box_Handler h;
  return h;
}

Color_Dialog_Handler& Color_Handler() {
  static Color_Dialog_Handler h;
  return h;
}

int Real_Message_Box(const std::string& text, const std::string& caption, int flags) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(qt::Str(caption));
  box.setText(qt::Str(text));
  // The flags hold two independent choices: 0x34 gives 0x30 here, the warning icon, and 0x04
  // below, the Yes and No buttons.
  switch (flags & 0xF0) {
    case mb_IconError: box.setIcon(QMessageBox::Critical); break;
    case mb_IconQuestion: box.setIcon(QMessageBox::Question); break;
    case mb_IconWarning: box.setIcon(QMessageBox::Warning); break;
    case mb_IconInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  switch (flags & 0x0F) {
    case mb_OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case mb_YesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case mb_YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  switch (box.exec()) {
    case QMessageBox::Cancel: return id_Cancel;
    case QMessageBox::Yes: return id_Yes;
    case QMessageBox::No: return id_No;
    // A box that ends without one of the listed buttons gives an answer its caller expects: No for
    // Yes/No, Ok for a lone Ok, otherwise Cancel.
    default: return (flags & 0x0F) == mb_YesNo ? id_No : (flags & 0x0F) == mb_Ok ? id_Ok : id_Cancel;
    case QMessageBox::Ok: return id_Ok;
  }
}

// Shows the help pages in a window of the program: "dir/quor_5400.chm" opens
// "dir/quor_5400/index.html" (or the pages embedded under :/help/quor_5400/).
class Html_Help_Viewer : public Help_Viewer {
 public:
  void Show_Context(const std::string& help_file, int context) override {
    Open(help_file, context == 0 ? QStringLiteral("index.html") : QStringLiteral("context_%1.html").arg(context));
  }
  void Show_Contents(const std::string& help_file) override { Open(help_file, QStringLiteral("index.html")); }
  void Show_Page(const std::string& help_file, const std::string& page) override { Open(help_file, qt::Str(page)); }

 private:
  // The exact page wins over an index, wherever it is. For context 12 with only index.html on
  // disk, that index is remembered, but the search goes on and an embedded context_12.html
  // replaces it. If neither place has the page, the disk's index is kept before the embedded one.
  void Open(const std::string& help_file, const QString& page) {
    const QFileInfo info(QDir::fromNativeSeparators(qt::Str(help_file)));
    const QString base = info.completeBaseName();
    QString path;
    for (const QString& dir : {info.absolutePath() + '/' + base, QStringLiteral(":/help/") + base}) {
      if (QFile::exists(dir + '/' + page)) {
        path = dir + '/' + page;
        break;
      }
      if (path.isEmpty() && QFile::exists(dir + QStringLiteral("/index.html"))) path = dir + QStringLiteral("/index.html");
    }
    // Closing only hides the browser, so this is null just at first use or after the owner window
    // was destroyed and took its child along.
    if (!browser_) {
      browser_ = new QTextBrowser;
      browser_->setAttribute(Qt::WA_DeleteOnClose, false);
      browser_->setOpenExternalLinks(true);
      browser_->resize(800, 600);
    }
    // A window shown modally blocks every window but its own: the help it
    // opens belongs to it, so that its links and its close answer as they
    // do over the main window.
    QWidget* owner = internal::Modal_Widget();
    // Changing the parent hides the window, so visibility and position are read beforehand, and
    // the show() below is needed even for a browser that was open.
    if (browser_->parentWidget() != owner) {
      const bool shown = browser_->isVisible();
      const QRect place = browser_->geometry();
      browser_->setParent(owner, Qt::Window);
      if (shown) browser_->setGeometry(place);  // it stays where the user left it
    }
    browser_->setWindowTitle(base);
    // Resource paths need a URL scheme: ":/help/x" becomes "qrc:/help/x".
    if (path.isEmpty())
      browser_->setHtml(QStringLiteral("<p>The help pages \"%1\" are not installed.</p>").arg(base.toHtmlEscaped()));
    else
      browser_->setSource(path.startsWith(':') ? QUrl(QStringLiteral("qrc") + path) : QUrl::fromLocalFile(path));
    browser_->show();
    browser_->raise();
  }
  // Gone with the window it belonged to, then made anew.
  QPointer<QTextBrowser> browser_;
};

Help_Viewer* g_help = nullptr;

}  // namespace

int Message_Box(const std::string& text, const std::string& caption, int flags) {
  if (Box_Handler()) return Box_Handler()(text, caption, flags);
  return Real_Message_Box(text, caption, flags);
}

void Set_Message_Box_Handler(Message_Box_Handler h) { Box_Handler() = std::move(h); }

bool Choose_Color(TColor& color) {
  if (Color_Handler()) return Color_Handler()(color);
  const QColor c = QColorDialog::getColor(qt::Color(color), QApplication::activeWindow());
  // Cancelling the dialog yields an invalid colour, and the caller's value stays as it was.
  if (!c.isValid()) return false;
  color = qt::From_Rgb(c.rgb());
  return true;
}

void Set_Color_Dialog_Handler(Color_Dialog_Handler h) { Color_Handler() = std::move(h); }

Help_Viewer& Help() {
  if (g_help) return *g_help;
  static Html_Help_Viewer* real = new Html_Help_Viewer;  // its window lives as long as the program
  return *real;
}

// The pointer is kept without ownership: the viewer must outlive its use here.
void Set_Help_Viewer(Help_Viewer* viewer) { g_help = viewer; }

}  // namespace gui
