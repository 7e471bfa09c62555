/*
 * Implements the standard controls over Qt widgets, except for labels and images, which paint
 * themselves on a canvas. A constructor creates the widget, connects its signals to the control's
 * events and publishes properties and events by name, so that a window description can set them;
 * Register_Standard_Classes adds the factories by class name. User actions travel from a Qt event
 * or signal through Fire to the handler, while setters called from code mostly block the widget's
 * signals. The file-system lists form a chain: a drive choice sets the directory list, the
 * directory list sets the file list, and a filter choice sets the file list's mask.
 */
#include "platform/gui/Std_Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "platform/gui/Application.h"
#include "platform/gui/Qt_Bridge.h"
#include "platform/gui/Window_Loader.h"
#include "platform/os/Binary_File.h"

namespace gui {

namespace {

// The cast is unchecked: W has to be the class the control's constructor created, or one of its
// bases.
template <class W>
W* As(const Control* c) {
  return static_cast<W*>(c->native());
}

// Fires a handler from a toolkit callback.
template <class E, class... A>
void Fire(const E& event, A&&... args) {
  // An event without a handler is skipped. Arguments are forwarded as references where the caller
  // passes variables, so a handler that zeroes a key changes the caller's own variable.
  if (event) Application::Guard([&] { event(std::forward<A>(args)...); });
}

// The role decides what is coloured: the text and list controls pass Base, the boxes and the check
// box pass Window. The palette is copied, changed and set back, which leaves its other colours
// alone.
void Set_Base_Color(QWidget* w, QPalette::ColorRole role, TColor c) {
  QPalette p = w->palette();
  p.setColor(role, qt::Color(c));
  w->setPalette(p);
}

std::vector<std::string> String_List(const Value& v) {
  std::vector<std::string> out;
  for (const Value& x : v.As_Array()) out.push_back(x.As_String());
  return out;
}

// Key handling shared by the text controls: the key-down hook first (a
// zeroed key is swallowed), then the character hook for each typed
// character (a zeroed character is dropped, a changed one is typed instead).
// Returns the text to type, or nothing when all was swallowed.
template <class Down, class Press>
std::optional<QString> Filter_Key(QKeyEvent* e, Down&& down, Press&& press) {
  // The code is kept apart from the copy the hook may change. A key without a virtual-key code
  // starts at 0, and only the comparison with the original tells it from a key the hook has
  // zeroed.
  const std::uint16_t code = qt::Virtual_Key(e->key(), e->modifiers());
  std::uint16_t vk = code;
  Application::Guard([&] { down(vk, qt::Shift(e->modifiers(), Qt::NoButton)); });
  if (code != 0 && vk == 0) return std::nullopt;
  QString typed;
  // Going by code points hands a character outside the basic plane to the hook once, not as two
  // surrogate halves.
  for (char32_t ch : e->text().toUcs4()) {
    Application::Guard([&] { press(ch); });
    if (ch != 0) typed += QString::fromUcs4(&ch, 1);
  }
  // An empty result is not the same as none: an arrow key has no text, returns an empty string and
  // still goes on to the widget's own key handling.
  return typed;
}

}  // namespace

// ---------------------------------------------------------------- Label

Label::Label(Control* parent) : Custom_Control(parent) {
  Publish("Caption", [this](const Value& v) { Set_Caption(v.As_String()); });
  Publish("AutoSize", [this](const Value& v) { Set_Auto_Size(v.As_Bool()); });
  Publish("Transparent", [this](const Value& v) { Set_Transparent(v.As_Bool()); });
  Publish("Alignment", [this](const Value& v) {
    // The number is cast straight to the enum, so these names must stand in the order of
    // gui::Alignment's values.
    Set_Alignment(static_cast<gui::Alignment>(Enum_Value(v, {"taLeftJustify", "taRightJustify", "taCenter"})));
  });
  Publish_Event("OnClick", &OnClick);
  Publish_Event("OnDblClick", &OnDblClick);
  Publish_Event("OnMouseDown", &OnMouseDown);
  Publish_Event("OnMouseUp", &OnMouseUp);
  Publish_Event("OnMouseMove", &OnMouseMove);
  Publish_Event("OnMouseEnter", &OnMouseEnter);
  Publish_Event("OnMouseLeave", &OnMouseLeave);
  if (parent) Set_Color(parent->Color());
  Fit();
}

namespace {

// There is at least one row, even for an empty text. A line feed at the end adds an empty row:
// "a\nb" gives two rows and "a\n" gives two as well. Splitting by bytes is sound in UTF-8, where a
// line feed byte is never part of a longer character.
std::vector<std::string> Rows_Of(const std::string& text) {
  std::vector<std::string> rows(1);
  for (const char ch : text)
    if (ch == '\n')
      rows.emplace_back();
    else
      rows.back() += ch;
  return rows;
}

}  // namespace

// The width of the widest row. The canvas measures with its own font, so the label's font has to
// be put there first.
int Label::Text_Width(const std::string& text) {
  Canvas().Font = Font();
  int w = 0;
  for (const std::string& row : Rows_Of(text)) w = std::max(w, Canvas().Text_Width(row));
  return w;
}

int Label::Row_Height() {
  Canvas().Font = Font();
  return Canvas().Text_Height(caption_);
}

// Sizes the label to its caption with the top left corner fixed, and does nothing when auto size
// is off. An empty caption gets width 0 but keeps the height of one row; "ab\ncde" gets the width
// of its wider row and twice the row height.
void Label::Fit() {
  if (!auto_size_) return;
  const int w = caption_.empty() ? 0 : Text_Width(caption_);
  Set_Bounds(Left(), Top(), w, Row_Height() * static_cast<int>(Rows_Of(caption_).size()));
  Invalidate();
}

void Label::Set_Caption(const std::string& c) {
  if (c == caption_) return;
  caption_ = c;
  Fit();
  // Fit returns early for a label of fixed size, so the repaint has to be asked for here too.
  Invalidate();
}

// Switching it off leaves the present bounds as they are; switching it on fits the label at once.
void Label::Set_Auto_Size(bool v) {
  auto_size_ = v;
  Fit();
}

// The flag stops Paint from filling the ground, and the base class is told as well; the two have
// to change together.
void Label::Set_Transparent(bool v) {
  transparent_ = v;
  Set_Transparent_Ground(v);
}

void Label::Set_Alignment(gui::Alignment a) {
  alignment_ = a;
  Invalidate();
}

void Label::Paint() {
  gui::Canvas& c = Canvas();
  c.Font = Font();
  c.Brush.Color = Color();
  c.Brush.Style = Brush_Style::Solid;
  if (!transparent_) c.Fill_Rect(Client_Rect());
  // The brush is clear only while the rows are written, and solid again at the end, ready for the
  // next fill.
  c.Brush.Style = Brush_Style::Clear;
  // Only the canvas's font turns grey. The next paint copies the label's own font again, so the
  // colour comes back once the label is enabled.
  if (!Enabled()) c.Font.Color = clGray;
  int y = 0;
  for (const std::string& row : Rows_Of(caption_)) {
    const int w = c.Text_Width(row);
    // In a label 100 wide a row of 40 starts at 0, 60 or 30 for left, right and centre. A row
    // wider than the label gets a negative start unless it is left aligned, and loses its
    // beginning.
    const int x = alignment_ == gui::Alignment::Left    ? 0
                  : alignment_ == gui::Alignment::Right ? Width() - w
                                                        : (Width() - w) / 2;
    c.Text_Out(x, y, row);
    y += c.Text_Height(row);
  }
  c.Brush.Style = Brush_Style::Solid;
}

// One press or click handler is enough to keep the presses here. Handlers for moving, entering and
// leaving do not count, and the parent has to agree.
bool Label::Passes_Presses_To_Parent() const {
  return !OnClick && !OnDblClick && !OnMouseDown && !OnMouseUp && Parent() != nullptr &&
         Parent()->Takes_Presses_Of_Plain_Labels();
}
void Label::Click() { Fire(OnClick, this); }
void Label::Dbl_Click() { Fire(OnDblClick, this); }
void Label::Mouse_Down(Mouse_Button b, Shift_State s, int x, int y) { Fire(OnMouseDown, this, b, s, x, y); }
void Label::Mouse_Up(Mouse_Button b, Shift_State s, int x, int y) { Fire(OnMouseUp, this, b, s, x, y); }
void Label::Mouse_Move(Shift_State s, int x, int y) { Fire(OnMouseMove, this, s, x, y); }
void Label::Mouse_Enter() { Fire(OnMouseEnter, this); }
void Label::Mouse_Leave() { Fire(OnMouseLeave, this); }

// ---------------------------------------------------------------- Edit

class Edit_Widget : public QLineEdit {
 public:
  // Set by Edit's constructor only after the widget exists, which is why the event methods test it
  // before use.
  Edit* owner = nullptr;
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (!owner) return;
    const auto typed = Filter_Key(
        e, [this](std::uint16_t& k, Shift_State s) { owner->Key_Down(k, s); },
        [this](char32_t& ch) { owner->Key_Press(ch); });
    e->accept();  // keys never travel on to the parent, as on the system
    if (!typed) return;  // swallowed by the key-down hook
    // Selecting and copying type nothing: the character hook does not see
    // them as characters to drop.
    if (e->matches(QKeySequence::SelectAll) || e->matches(QKeySequence::Copy)) {
      QLineEdit::keyPressEvent(e);
      return;
    }
    // Unchanged text goes to QLineEdit with the whole event, so cursor keys and editing shortcuts
    // keep working. If the hook turns a comma into a full stop, the two differ and the full stop
    // is inserted instead; control characters are stripped first, since they would otherwise land
    // in the text.
    if (*typed == e->text()) {
      QLineEdit::keyPressEvent(e);
      // QLineEdit ignores keys it has no use for, which would send them on to the parent, so the
      // event is accepted once more.
      e->accept();
    } else if (!isReadOnly()) {
      // The character hook dropped or changed what is typed.
      insert(QString(*typed).remove(QRegularExpression(QStringLiteral("[\\r\\n\\x08\\x1b]"))));
    }
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    QLineEdit::keyReleaseEvent(e);
    if (!owner || !owner->OnKeyUp) return;
    std::uint16_t vk = qt::Virtual_Key(e->key(), e->modifiers());
    // Keys without a virtual-key code are not reported. The widget has already handled the
    // release, so a handler that changes the code has no effect on it.
    if (vk) Fire(owner->OnKeyUp, owner, vk, qt::Shift(e->modifiers(), Qt::NoButton));
  }
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    if (!owner) return;
    // As the system's edits: the whole text is selected when the focus comes
    // by the keyboard or from code, not when a click places the caret.
    if (owner->auto_select_ && e->reason() != Qt::MouseFocusReason) selectAll();
    // Fired after the selection is made, so the handler finds it in place and may change it.
    Fire(owner->OnEnter, owner);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QLineEdit::focusOutEvent(e);
    if (owner) Fire(owner->OnExit, owner);
  }
  void mousePressEvent(QMouseEvent* e) override {
    QLineEdit::mousePressEvent(e);
    if (!owner) return;
    const QPoint p = e->position().toPoint();
    // On a press the shift state already includes the button that went down, because buttons()
    // counts it.
    Fire(owner->OnMouseDown, owner, qt::Button(e->button()), qt::Shift(e->modifiers(), e->buttons()), p.x(), p.y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLineEdit::mouseReleaseEvent(e);
    if (!owner) return;
    const QPoint p = e->position().toPoint();
    Application::Guard([&] {
      // On a release buttons() no longer holds the button let go: the state lists those still
      // down, and the first argument tells which one went up.
      owner->Mouse_Up(qt::Button(e->button()), qt::Shift(e->modifiers(), e->buttons()), p.x(), p.y());
    });
    // A click needs the left button to be released inside the box, and comes after the mouse-up
    // event. A press dragged out of the box ends without one.
    if (e->button() == Qt::LeftButton && rect().contains(p)) Fire(owner->OnClick, owner);
  }
  // A double click selects the whole value.
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    // QLineEdit selects the word under the pointer, so the whole text can only be selected
    // afterwards. The release that follows the double click fires OnClick again.
    QLineEdit::mouseDoubleClickEvent(e);
    selectAll();
    if (owner) Fire(owner->OnDblClick, owner);
  }
};

Edit::Edit(Control* parent) : Control(parent, new Edit_Widget(qt::Widget(parent)), Native_Tag{}) {
  auto* w = As<Edit_Widget>(this);
  w->owner = this;
  Set_Color(clWindow);
  // setText does not emit textEdited, so OnChange reports edits in the box and not a call of
  // Set_Text.
  QObject::connect(w, &QLineEdit::textEdited, [this] { Fire(OnChange, this); });
  Publish("Text", [this](const Value& v) { Set_Text(v.As_String()); });
  Publish("ReadOnly", [this](const Value& v) { Set_Read_Only(v.As_Bool()); });
  Publish("MaxLength", [this](const Value& v) { Set_Max_Length(v.As_Int()); });
  Publish("AutoSelect", [this](const Value& v) { Set_Auto_Select(v.As_Bool()); });
  Publish("BorderStyle", [this](const Value& v) { Set_Border(Enum_Value(v, {"bsNone", "bsSingle"}) == 1); });
  Publish("Alignment", [this](const Value& v) {
    Set_Alignment(static_cast<gui::Alignment>(Enum_Value(v, {"taLeftJustify", "taRightJustify", "taCenter"})));
  });
  Publish_Event("OnChange", &OnChange);
  Publish_Event("OnKeyDown", &OnKeyDown);
  Publish_Event("OnKeyUp", &OnKeyUp);
  Publish_Event("OnKeyPress", &OnKeyPress);
  Publish_Event("OnEnter", &OnEnter);
  Publish_Event("OnExit", &OnExit);
  Publish_Event("OnClick", &OnClick);
  Publish_Event("OnDblClick", &OnDblClick);
  Publish_Event("OnMouseDown", &OnMouseDown);
  Publish_Event("OnMouseUp", &OnMouseUp);
}

std::string Edit::Text() const { return qt::Str(As<QLineEdit>(this)->text()); }

void Edit::Set_Text(const std::string& t) {
  const QSignalBlocker block(As<QLineEdit>(this));
  As<QLineEdit>(this)->setText(qt::Str(t));
}

void Edit::Select_All() { As<QLineEdit>(this)->selectAll(); }
int Edit::Sel_Start() const {
  auto* w = As<QLineEdit>(this);
  // With nothing selected selectionStart() is -1, so the caret's position is returned instead.
  return w->hasSelectedText() ? w->selectionStart() : w->cursorPosition();
}
// Counted in UTF-16 units, as Sel_Start is, and not in the bytes of Text(): a selected "é" has
// length 1 but takes two bytes there.
int Edit::Sel_Length() const { return static_cast<int>(As<QLineEdit>(this)->selectedText().size()); }
void Edit::Set_Read_Only(bool v) { As<QLineEdit>(this)->setReadOnly(v); }
// Zero or less lifts the limit by going back to QLineEdit's default of 32767.
void Edit::Set_Max_Length(int n) { As<QLineEdit>(this)->setMaxLength(n > 0 ? n : 32767); }
void Edit::Set_Border(bool v) { As<QLineEdit>(this)->setFrame(v); }
void Edit::Set_Context_Menu(bool v) {
  As<QLineEdit>(this)->setContextMenuPolicy(v ? Qt::DefaultContextMenu : Qt::NoContextMenu);
}

void Edit::Set_Alignment(gui::Alignment a) {
  As<QLineEdit>(this)->setAlignment(a == gui::Alignment::Left    ? Qt::AlignLeft | Qt::AlignVCenter
                                    : a == gui::Alignment::Right ? Qt::AlignRight | Qt::AlignVCenter
                                                                 : Qt::AlignCenter);
}

// This hook, Key_Press and Mouse_Up call their handlers directly, because the widget's event
// methods already run them inside Guard. Another caller would have to do the same.
void Edit::Key_Down(std::uint16_t& key, Shift_State s) {
  if (OnKeyDown) OnKeyDown(this, key, s);
}
void Edit::Key_Press(char32_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}
void Edit::Mouse_Up(Mouse_Button b, Shift_State s, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, b, s, x, y);
}

void Edit::Color_Changed() { Set_Base_Color(As<QWidget>(this), QPalette::Base, Color()); }

// ---------------------------------------------------------------- Memo

namespace {
class Memo_Widget : public QPlainTextEdit {
 public:
  Memo* owner = nullptr;
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (!owner) return;
    // The protocol is the one Edit uses: a zeroed key ends here, unchanged text goes to the editor
    // with its event, and changed text is inserted, unless the memo is read-only.
    const auto typed = Filter_Key(
        e, [this](std::uint16_t& k, Shift_State s) { Fire(owner->OnKeyDown, owner, k, s); },
        [this](char32_t& ch) { Fire(owner->OnKeyPress, owner, ch); });
    e->accept();
    if (!typed) return;
    if (*typed == e->text())
      QPlainTextEdit::keyPressEvent(e);
    else if (!isReadOnly())
      insertPlainText(*typed);
  }
  void focusInEvent(QFocusEvent* e) override {
    QPlainTextEdit::focusInEvent(e);
    if (owner) Fire(owner->OnEnter, owner);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QPlainTextEdit::focusOutEvent(e);
    if (owner) Fire(owner->OnExit, owner);
  }
};
}  // namespace

Memo::Memo(Control* parent) : Control(parent, new Memo_Widget(qt::Widget(parent)), Native_Tag{}) {
  auto* w = As<Memo_Widget>(this);
  w->owner = this;
  Set_Color(clWindow);
  // Only the user's typing counts as a change.
  QObject::connect(w->document(), &QTextDocument::contentsChange, [this, w](int, int removed, int added) {
    // The signal comes from the document, and a QSignalBlocker on the editor does not stop it. The
    // lambda therefore asks whether the editor is blocked, which is how Set_Text and Add_Line keep
    // it quiet.
    if (!(removed || added) || w->signalsBlocked()) return;
    // The text kept by Set_Text no longer matches the editor, so Text() has to read the editor
    // from now on.
    given_kept_ = false;
    // A change that arrives while the memo has no focus is not typing, and is not reported.
    if (w->hasFocus()) Fire(OnChange, this);
  });
  Publish("Text", [this](const Value& v) { Set_Text(v.As_String()); });
  Publish("Lines", [this](const Value& v) { Set_Lines(String_List(v)); });
  Publish("ReadOnly", [this](const Value& v) { Set_Read_Only(v.As_Bool()); });
  Publish("WordWrap", [this](const Value& v) { Set_Word_Wrap(v.As_Bool()); });
  Publish("ScrollBars", [this](const Value& v) {
    // The position in the list is the value: 2 and 3 include the vertical bar, 1 and 3 the
    // horizontal one.
    const int s = Enum_Value(v, {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
    As<QPlainTextEdit>(this)->setVerticalScrollBarPolicy(s >= 2 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    As<QPlainTextEdit>(this)->setHorizontalScrollBarPolicy(s == 1 || s == 3 ? Qt::ScrollBarAsNeeded
                                                                             : Qt::ScrollBarAlwaysOff);
  });
  Publish_Event("OnChange", &OnChange);
  Publish_Event("OnKeyDown", &OnKeyDown);
  Publish_Event("OnKeyPress", &OnKeyPress);
  Publish_Event("OnEnter", &OnEnter);
  Publish_Event("OnExit", &OnExit);
}

std::string Memo::Text() const {
  // A text that was set comes back exactly as given until the content changes, whatever its line
  // ends. After that the lines are joined with CR LF: "a\nb" returns as "a\nb" at first and as
  // "a\r\nb" with its line end rewritten after an edit.
  if (given_kept_) return given_;
  std::string out;
  const std::vector<std::string> lines = Lines();
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
  return out;
}

void Memo::Set_Text(const std::string& t) {
  // CR LF, a lone CR and a lone LF each end a line on screen.
  QString shown = qt::Str(t);
  // The pair has to go first; replacing the lone CR before it would turn each CR LF into two line
  // ends.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QChar('\r'), QChar('\n'));
  {
    const QSignalBlocker block(As<QPlainTextEdit>(this));
    As<QPlainTextEdit>(this)->setPlainText(shown);
  }
  // From here Text() returns this string and not the editor's normalised copy.
  given_ = t;
  given_kept_ = true;
}

std::vector<std::string> Memo::Lines() const {
  std::vector<std::string> out;
  const QString text = As<QPlainTextEdit>(this)->toPlainText();
  // An empty memo has no lines, while splitting the empty text would give one empty line.
  if (text.isEmpty()) return out;
  for (const QString& l : text.split('\n')) out.push_back(qt::Str(l));
  return out;
}

void Memo::Set_Lines(const std::vector<std::string>& lines) {
  std::string t;
  for (std::size_t i = 0; i < lines.size(); ++i) t += (i ? "\n" : "") + lines[i];
  // Text() then returns the lines joined by a bare LF until the next change. A list holding one
  // empty line becomes an empty text, and Lines() returns it as no lines.
  Set_Text(t);
}

void Memo::Add_Line(const std::string& line) {
  const QSignalBlocker block(As<QPlainTextEdit>(this));
  As<QPlainTextEdit>(this)->appendPlainText(qt::Str(line));
  // The blocked signals make the change lambda return early, so the kept text has to be dropped by
  // hand.
  given_kept_ = false;
}

void Memo::Clear() { Set_Text(""); }
// Counts paragraphs; Display_Line_Count counts the rows they wrap into.
int Memo::Line_Count() const { return static_cast<int>(Lines().size()); }

int Memo::Display_Line_Count() const {
  auto* w = As<QPlainTextEdit>(this);
  // The document holds one empty block even without text, so this case is answered apart and
  // agrees with Line_Count.
  if (w->toPlainText().isEmpty()) return 0;
  const bool wrap = w->lineWrapMode() != QPlainTextEdit::NoWrap;
  // Laid out here, at the widget's own width: the editor lays its text out
  // only when it is painted, so a text just set in a hidden memo would count
  // as one line a paragraph.
  const qreal margin = w->document()->documentMargin();
  // Only a bar that is always shown is sure to take room from the text; one shown as needed is
  // left out.
  const int bar = w->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? w->verticalScrollBar()->sizeHint().width() : 0;
  // A memo 200 wide with a frame of 1, a margin of 4 and no bar leaves 200 - 2 - 8 = 190. The
  // lower bound of 1 covers a memo narrower than its own borders.
  const qreal width = std::max<qreal>(1, w->width() - 2 * w->frameWidth() - bar - 2 * margin);
  int n = 0;
  for (QTextBlock b = w->document()->begin(); b.isValid(); b = b.next()) {
    // Without wrapping each paragraph is one row, and an empty paragraph is one row in either
    // case.
    if (!wrap || b.text().isEmpty()) {
      ++n;
      continue;
    }
    QTextLayout layout(b.text(), w->font());
    QTextOption option = w->document()->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // The width decides where this line ends and the next begins, so it must be set before the
      // next createLine().
      line.setLineWidth(width);
      ++lines;
    }
    layout.endLayout();
    n += std::max(lines, 1);
  }
  return n;
}

int Memo::Visible_Line_Count() const {
  auto* w = As<QPlainTextEdit>(this);
  const int line = QFontMetrics(w->font()).lineSpacing();
  // Whole rows only: a viewport 100 high with a spacing of 16 shows 6. A font without spacing
  // gives 0 instead of a division by zero.
  return line > 0 ? w->viewport()->height() / line : 0;
}

// The outer height that shows this many rows, frame and margins included: 3 rows of 16 with a
// frame of 1 and a margin of 4 need 48 + 10 = 58. A negative count is taken as 0.
int Memo::Height_For_Lines(int Lines) const {
  auto* w = As<QPlainTextEdit>(this);
  const int line = QFontMetrics(w->font()).lineSpacing();
  const int margin = static_cast<int>(std::ceil(w->document()->documentMargin()));
  return std::max(Lines, 0) * line + 2 * (w->frameWidth() + margin);
}

// The height at which the whole text shows without scrolling. It depends on the memo's present
// width, so the width has to be set first.
int Memo::Height_For_Whole_Text() const {
  auto* w = As<QPlainTextEdit>(this);
  const int frame = 2 * w->frameWidth();
  const qreal margin = w->document()->documentMargin();
  const int bar = w->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? w->verticalScrollBar()->sizeHint().width() : 0;
  const qreal width = std::max<qreal>(1, w->width() - frame - bar - 2 * margin);
  // Laid out as the editor lays out each paragraph (its option, its lines
  // with their leading), at the width of its viewport without a scroll bar:
  // the lines' heights are not the font's line spacing, and a count of lines
  // times the spacing comes out short.
  const QTextOption option = w->document()->defaultTextOption();
  // A sum of fractions, rounded up once at the end: a text of 60.4 with margins of 4 and a frame
  // of 2 in all gives 2 + 69 + 1 = 72.
  qreal text = 0;
  for (QTextBlock b = w->document()->begin(); b.isValid(); b = b.next()) {
    QTextLayout layout(b.text(), w->font());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLeadingIncluded(true);
      line.setLineWidth(width);
      text += line.height();
    }
    layout.endLayout();
  }
  // The editor scrolls once its text and a margin below it pass the viewport
  // less a margin and a pixel.
  return frame + static_cast<int>(std::ceil(text + 2 * margin)) + 1;
}

void Memo::Select_All() { As<QPlainTextEdit>(this)->selectAll(); }

void Memo::Set_Read_Only(bool v) { As<QPlainTextEdit>(this)->setReadOnly(v); }
void Memo::Set_Word_Wrap(bool v) {
  As<QPlainTextEdit>(this)->setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}
void Memo::Scroll_To_End() {
  auto* bar = As<QPlainTextEdit>(this)->verticalScrollBar();
  bar->setValue(bar->maximum());
}
void Memo::Color_Changed() { Set_Base_Color(As<QWidget>(this), QPalette::Base, Color()); }

// ---------------------------------------------------------------- Combo_Box

namespace {
// Rows as high as the text and a little more, as the system's lists have.
class Short_Rows : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QSize s = QStyledItemDelegate::sizeHint(o, i);
    // The combo box computes its list from this same height, in list_height and List_Row_Height;
    // the three have to change together.
    s.setHeight(o.fontMetrics.height() + 2);
    return s;
  }
};
}  // namespace

class Combo_Widget : public QComboBox {
 public:
  Combo_Box* owner = nullptr;
  using QComboBox::QComboBox;
  // True from showPopup to hidePopup. It limits OnCloseUp to one call for each opening, even when
  // hidePopup is called with no list open.
  bool dropped = false;

  void showPopup() override {
    // Fired before the list is built, so a handler can still fill in the items, and the size and
    // place worked out below count them.
    if (owner) Fire(owner->OnDropDown, owner);
    dropped = true;
    QComboBox::showPopup();
    // The list opens directly below the box, whatever the style prefers,
    // or directly above it when the screen ends before the list would; it
    // scrolls when even the larger room is too short.
    if (QWidget* popup = view()->window(); popup && popup != window()) {
      // The list may be wider than the box but not narrower.
      if (popup->width() < width()) popup->resize(width(), popup->height());
      const Place p = place(popup->height());
      popup->resize(popup->width(), p.height);
      popup->move(mapToGlobal(QPoint(0, p.above ? -p.height : height())));
    }
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    if (dropped) {
      // Cleared before the event, so a handler that asks Dropped_Down() is told the list is
      // closed.
      dropped = false;
      if (owner) Fire(owner->OnCloseUp, owner);
    }
  }

  // The frame above the first row of the dropped list: the list's own and
  // its window's.
  int list_frame_top() const {
    const QAbstractItemView* v = view();
    const QWidget* popup = v->window();
    // When the list is a window of its own there is no outer frame to add, and its frame counts
    // once.
    return v->frameWidth() + (popup != nullptr && popup != v ? popup->contentsMargins().top() : 0);
  }
  // The height of the dropped list: its rows (all of them where the style
  // drops whole lists, else up to the visible count) and its frames.
  int list_height() const {
    // Worked out from the items, without an open list, so that List_Row_Top can answer before the
    // list has dropped.
    const QAbstractItemView* v = view();
    const QWidget* popup = v->window();
    QStyleOptionComboBox o;
    initStyleOption(&o);
    const bool whole = style()->styleHint(QStyle::SH_ComboBox_Popup, &o, this) != 0;
    // With 20 items and a visible count of 8 this is 20 rows in a style that drops whole lists and
    // 8 in the others. An empty list still takes one row.
    const int rows = std::max(whole ? count() : std::min(count(), maxVisibleItems()), 1);
    const int bottom = v->frameWidth() + (popup != nullptr && popup != v ? popup->contentsMargins().bottom() : 0);
    return list_frame_top() + rows * (v->fontMetrics().height() + 2) + bottom;
  }
  // The screen's room below and above the box.
  struct Room {
    int below = 0, above = 0;
  };
  Room room() const {
    const QScreen* s = screen();
    if (s == nullptr) return {};
    const QRect area = s->availableGeometry();
    const int top = mapToGlobal(QPoint(0, 0)).y();
    // QRect's bottom() is the last row inside, hence the 1. On an area from 0 to 1079, a box 20
    // high at 1000 has 60 below it and 1000 above.
    return {area.bottom() + 1 - (top + height()), top - area.top()};
  }
  // A list below the screen's bottom edge would not be seen, and the click
  // that opened it would seem to do nothing: it goes above the box when the
  // room below is too short and the room above is larger, and is cut to the
  // room of its side.
  struct Place {
    bool above = false;
    int height = 0;
  };
  Place place(int list) const {
    const Room r = room();
    // A list of 160 with 100 below and 400 above goes above at full height; with 100 below and 60
    // above it stays below, cut to 100.
    const bool above = list > r.below && r.above > r.below;
    const int fit = above ? r.above : r.below;
    // Without a screen both rooms are 0, and the list then keeps its height instead of shrinking
    // to nothing.
    return {above, list > fit && fit > 0 ? fit : list};
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // Keys without text, such as the arrows, skip the hook. Only a zeroed character has an effect:
    // otherwise the event goes on with its own text, whatever the handler made of the character.
    if (owner && owner->OnKeyPress && !e->text().isEmpty()) {
      char32_t ch = e->text().toUcs4().value(0);
      Fire(owner->OnKeyPress, owner, ch);
      if (ch == 0) return;
    }
    QComboBox::keyPressEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    QComboBox::focusInEvent(e);
    if (owner) Fire(owner->OnEnter, owner);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QComboBox::focusOutEvent(e);
    if (owner) Fire(owner->OnExit, owner);
  }
};

Combo_Box::Combo_Box(Control* parent) : Control(parent, new Combo_Widget(qt::Widget(parent)), Native_Tag{}) {
  auto* w = As<Combo_Widget>(this);
  w->owner = this;
  // setItemDelegate does not take ownership; the delegate is freed because the widget is its
  // parent.
  w->setItemDelegate(new Short_Rows(w));
  w->setMaxVisibleItems(8);
  Set_Color(clWindow);
  // activated and textEdited come from the user only.
  QObject::connect(w, &QComboBox::activated, [this] { Fire(OnChange, this); });
  Publish("Items", [this](const Value& v) { Set_Items(String_List(v)); });
  Publish("ItemIndex", [this](const Value& v) { Set_Item_Index(v.As_Int()); });
  Publish("Text", [this](const Value& v) { Set_Text(v.As_String()); });
  Publish("DropDownCount", [this](const Value& v) { Set_Drop_Down_Count(v.As_Int()); });
  Publish("Style", [this](const Value& v) { Set_Drop_Down_List(Enum_Value(v, {"csDropDown", "csDropDownList"}) == 1); });
  Publish_Event("OnChange", &OnChange);
  Publish_Event("OnDropDown", &OnDropDown);
  Publish_Event("OnCloseUp", &OnCloseUp);
  Publish_Event("OnEnter", &OnEnter);
  Publish_Event("OnExit", &OnExit);
  Publish_Event("OnKeyPress", &OnKeyPress);
}

void Combo_Box::Set_Items(const std::vector<std::string>& items) {
  auto* w = As<QComboBox>(this);
  const QSignalBlocker block(w);
  w->clear();
  for (const auto& i : items) w->addItem(qt::Str(i));
  // QComboBox selects the first item added to an empty box by itself, so the choice is cleared
  // explicitly.
  w->setCurrentIndex(-1);
}

void Combo_Box::Add_Item(const std::string& item) {
  const QSignalBlocker block(As<QComboBox>(this));
  // Adding to an empty box would select the new item; putting the index back keeps -1 as -1.
  const int keep = As<QComboBox>(this)->currentIndex();
  As<QComboBox>(this)->addItem(qt::Str(item));
  As<QComboBox>(this)->setCurrentIndex(keep);
}

void Combo_Box::Clear() {
  const QSignalBlocker block(As<QComboBox>(this));
  As<QComboBox>(this)->clear();
}

int Combo_Box::Count() const { return As<QComboBox>(this)->count(); }
std::string Combo_Box::Item(int i) const { return qt::Str(As<QComboBox>(this)->itemText(i)); }
int Combo_Box::Item_Index() const { return As<QComboBox>(this)->currentIndex(); }

void Combo_Box::Set_Item_Index(int i) {
  auto* w = As<QComboBox>(this);
  const QSignalBlocker block(w);
  // An index out of range clears the choice.
  w->setCurrentIndex(i >= 0 && i < w->count() ? i : -1);
}

std::string Combo_Box::Text() const { return qt::Str(As<QComboBox>(this)->currentText()); }

void Combo_Box::Set_Text(const std::string& t) {
  auto* w = As<QComboBox>(this);
  const QSignalBlocker block(w);
  // A text found among the items selects that item. One that is not found goes into the edit line,
  // and in a box without an edit line it changes nothing.
  const int i = w->findText(qt::Str(t));
  if (i >= 0)
    w->setCurrentIndex(i);
  else if (w->isEditable())
    w->setEditText(qt::Str(t));
}

void Combo_Box::Set_Drop_Down_List(bool v) {
  auto* w = As<QComboBox>(this);
  const QSignalBlocker block(w);
  // setEditable creates the edit line and removes it again. Connecting only when a line has just
  // appeared keeps one connection for each line; a second would fire OnChange twice for one edit.
  const bool had_line = w->lineEdit() != nullptr;
  w->setEditable(!v);
  if (!had_line && w->lineEdit())
    QObject::connect(w->lineEdit(), &QLineEdit::textEdited, [this] { Fire(OnChange, this); });
}

void Combo_Box::Set_Drop_Down_Count(int n) { As<QComboBox>(this)->setMaxVisibleItems(std::max(n, 1)); }
bool Combo_Box::Dropped_Down() const { return As<Combo_Widget>(this)->dropped; }

// The rows of Short_Rows, under the frame of the list's window and of the list.
int Combo_Box::List_Row_Height() const { return As<QComboBox>(this)->view()->fontMetrics().height() + 2; }

// The top of a row measured from the bottom edge of the box. With a frame of 1 and rows of 18, row
// 2 lies at 37 in a list below; for a list 146 high above a box of 22 it lies at 37 - 22 - 146 =
// -131. A negative index counts as row 0.
int Combo_Box::List_Row_Top(int i) const {
  const auto* w = As<Combo_Widget>(this);
  const int top = w->list_frame_top() + std::max(i, 0) * List_Row_Height();
  const auto p = w->place(w->list_height());
  return p.above ? top - w->height() - p.height : top;
}
void Combo_Box::Color_Changed() { Set_Base_Color(As<QWidget>(this), QPalette::Base, Color()); }

// ---------------------------------------------------------------- List_Box

class List_Widget : public QListWidget {
 public:
  List_Box* owner = nullptr;
  using QListWidget::QListWidget;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (owner && owner->OnKeyDown) {
      const std::uint16_t code = qt::Virtual_Key(e->key(), e->modifiers());
      std::uint16_t vk = code;
      // Only a key with a virtual-key code reaches the hook, so a zero afterwards means that the
      // handler swallowed it.
      if (code) Fire(owner->OnKeyDown, owner, vk, qt::Shift(e->modifiers(), Qt::NoButton));
      if (code && vk == 0) return;
    }
    // Kept to tell a key that moved the row from one that did not; at the end of the list the Down
    // key fires nothing.
    const int before = currentRow();
    QListWidget::keyPressEvent(e);
    // A selection moved with the keys is a click, as the system's lists report it.
    if (owner && currentRow() != before) Fire(owner->OnClick, owner);
  }
};

List_Box::List_Box(Control* parent) : Control(parent, new List_Widget(qt::Widget(parent)), Native_Tag{}) {
  auto* w = As<List_Widget>(this);
  w->owner = this;
  w->setItemDelegate(new Short_Rows(w));
  // Allowed because Short_Rows makes the rows equally high; the view then need not measure each
  // one.
  w->setUniformItemSizes(true);
  Set_Color(clWindow);
  QObject::connect(w, &QListWidget::itemClicked, [this] { Fire(OnClick, this); });
  QObject::connect(w, &QListWidget::itemDoubleClicked, [this] { Fire(OnDblClick, this); });
  Publish("Items", [this](const Value& v) { Set_Items(String_List(v)); });
  Publish("ItemIndex", [this](const Value& v) { Set_Item_Index(v.As_Int()); });
  Publish("Sorted", [this](const Value& v) { Set_Sorted(v.As_Bool()); });
  Publish_Event("OnClick", &OnClick);
  Publish_Event("OnDblClick", &OnDblClick);
  Publish_Event("OnKeyDown", &OnKeyDown);
}

List_Widget* List_Box::list() const { return As<List_Widget>(this); }

void List_Box::Set_Items(const std::vector<std::string>& items) {
  const QSignalBlocker block(list());
  list()->clear();
  for (const auto& i : items) list()->addItem(qt::Str(i));
}

void List_Box::Add_Item(const std::string& item) {
  const QSignalBlocker block(list());
  list()->addItem(qt::Str(item));
}

void List_Box::Clear() {
  const QSignalBlocker block(list());
  list()->clear();
}

int List_Box::Count() const { return list()->count(); }
std::string List_Box::Item(int i) const {
  // An index out of range finds no item and gives an empty string.
  const QListWidgetItem* it = list()->item(i);
  return it ? qt::Str(it->text()) : std::string();
}
int List_Box::Item_Index() const { return list()->currentRow(); }

void List_Box::Set_Item_Index(int i) {
  const QSignalBlocker block(list());
  list()->setCurrentRow(i >= 0 && i < list()->count() ? i : -1);
}

// With sorting on, an added item goes to its sorted place, so its index need not be Count() - 1.
void List_Box::Set_Sorted(bool v) { list()->setSortingEnabled(v); }
void List_Box::Color_Changed() { Set_Base_Color(As<QWidget>(this), QPalette::Base, Color()); }

// ---------------------------------------------------------------- String_Grid

String_Grid::String_Grid(Control* parent) : Control(parent, new QTableWidget(qt::Widget(parent)), Native_Tag{}) {
  auto* w = As<QTableWidget>(this);
  w->horizontalHeader()->hide();
  w->verticalHeader()->hide();
  w->setEditTriggers(QAbstractItemView::NoEditTriggers);
  w->setSelectionMode(QAbstractItemView::SingleSelection);
  w->setColumnCount(5);
  w->setRowCount(5);
  Set_Default_Col_Width(64);
  Set_Default_Row_Height(20);
  QObject::connect(w, &QTableWidget::cellClicked, [this] { Fire(OnClick, this); });
  QObject::connect(w, &QTableWidget::cellDoubleClicked, [this] { Fire(OnDblClick, this); });
  Publish("ColCount", [this](const Value& v) { Set_Col_Count(v.As_Int()); });
  Publish("RowCount", [this](const Value& v) { Set_Row_Count(v.As_Int()); });
  Publish("FixedCols", [this](const Value& v) { Set_Fixed_Cols(v.As_Int()); });
  Publish("FixedRows", [this](const Value& v) { Set_Fixed_Rows(v.As_Int()); });
  Publish("DefaultColWidth", [this](const Value& v) { Set_Default_Col_Width(v.As_Int()); });
  Publish("DefaultRowHeight", [this](const Value& v) { Set_Default_Row_Height(v.As_Int()); });
  Publish_Event("OnClick", &OnClick);
  Publish_Event("OnDblClick", &OnDblClick);
  // Gives the starting cells their items, which Set_Cell needs.
  Refresh_Fixed();
}

int String_Grid::Col_Count() const { return As<QTableWidget>(this)->columnCount(); }
int String_Grid::Row_Count() const { return As<QTableWidget>(this)->rowCount(); }

void String_Grid::Set_Col_Count(int n) {
  As<QTableWidget>(this)->setColumnCount(std::max(n, 0));
  Refresh_Fixed();
}

void String_Grid::Set_Row_Count(int n) {
  As<QTableWidget>(this)->setRowCount(std::max(n, 0));
  Refresh_Fixed();
}

void String_Grid::Set_Fixed_Cols(int n) {
  // Kept even when it exceeds the columns there are: columns added later are then fixed as well.
  fixed_cols_ = std::max(n, 0);
  Refresh_Fixed();
}

void String_Grid::Set_Fixed_Rows(int n) {
  fixed_rows_ = std::max(n, 0);
  Refresh_Fixed();
}

// The fixed cells look like headings and cannot be selected.
void String_Grid::Refresh_Fixed() {
  auto* w = As<QTableWidget>(this);
  const QSignalBlocker block(w);
  const QColor heading = w->palette().color(QPalette::Button);
  for (int r = 0; r < w->rowCount(); ++r)
    for (int c = 0; c < w->columnCount(); ++c) {
      QTableWidgetItem* it = w->item(r, c);
      // A new cell of the table has no item, and Set_Cell uses the item without a test. A change
      // of the row or column count therefore has to end in this method.
      if (!it) w->setItem(r, c, it = new QTableWidgetItem);
      // With one fixed row and one fixed column, all of row 0 and all of column 0 are headings,
      // the shared corner included.
      const bool fixed = r < fixed_rows_ || c < fixed_cols_;
      it->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      // The empty brush gives the ordinary ground back to a cell that is no longer fixed.
      it->setBackground(fixed ? QBrush(heading) : QBrush());
    }
}

std::string String_Grid::Cell(int col, int row) const {
  // Qt takes the row first, while this class takes the column first.
  const QTableWidgetItem* it = As<QTableWidget>(this)->item(row, col);
  return it ? qt::Str(it->text()) : std::string();
}

void String_Grid::Set_Cell(int col, int row, const std::string& text) {
  auto* w = As<QTableWidget>(this);
  // A cell outside the grid is ignored; the grid does not grow to hold it.
  if (col < 0 || row < 0 || col >= w->columnCount() || row >= w->rowCount()) return;
  const QSignalBlocker block(w);
  w->item(row, col)->setText(qt::Str(text));
}

void String_Grid::Set_Col_Width(int col, int width) { As<QTableWidget>(this)->setColumnWidth(col, std::max(width, 0)); }
void String_Grid::Set_Default_Col_Width(int width) {
  As<QTableWidget>(this)->horizontalHeader()->setDefaultSectionSize(std::max(width, 1));
}
void String_Grid::Set_Default_Row_Height(int h) {
  auto* header = As<QTableWidget>(this)->verticalHeader();
  // The header's usual minimum follows the font and can exceed a small row height, so it is
  // lowered first.
  header->setMinimumSectionSize(1);
  header->setDefaultSectionSize(std::max(h, 1));
}
int String_Grid::Row() const { return As<QTableWidget>(this)->currentRow(); }
int String_Grid::Col() const { return As<QTableWidget>(this)->currentColumn(); }

// ---------------------------------------------------------------- Image

Image::Image(Control* parent) : Custom_Control(parent) {
  Publish("Picture", [this](const Value& v) {
    const std::string& name = v.As_String();
    // An unknown name is refused before the picture is touched, so the old one stays. An empty
    // name passes and clears the picture.
    if (!name.empty() && !Bitmap::Picture_Exists(name)) throw Value_Error("unknown picture " + name);
    Set_Picture(name);
  });
  Publish("Stretch", [this](const Value& v) { Set_Stretch(v.As_Bool()); });
  Publish("Center", [this](const Value& v) { Set_Center(v.As_Bool()); });
  Publish("Transparent", [this](const Value& v) { Set_Transparent(v.As_Bool()); });
  Publish_Event("OnClick", &OnClick);
  Publish_Event("OnDblClick", &OnDblClick);
  Publish_Event("OnMouseDown", &OnMouseDown);
  if (parent) Set_Color(parent->Color());
}

void Image::Set_Picture(const Bitmap& b) {
  picture_ = b;
  Invalidate();
}

void Image::Set_Picture(const std::string& name) { Set_Picture(name.empty() ? Bitmap() : Bitmap::Picture(name)); }

void Image::Set_Stretch(bool v) {
  stretch_ = v;
  Invalidate();
}

void Image::Set_Center(bool v) {
  center_ = v;
  Invalidate();
}

void Image::Set_Transparent(bool v) {
  transparent_ = v;
  Set_Transparent_Ground(v);
}

void Image::Paint() {
  gui::Canvas& c = Canvas();
  if (!transparent_) {
    c.Brush.Color = Color();
    c.Fill_Rect(Client_Rect());
  }
  // Only the ground is painted for an empty picture. The return also keeps the pixel lookup below
  // from asking for row -1.
  if (picture_.Empty()) return;
  if (stretch_) {
    // Fills the whole control whatever the picture's proportions; centring and the transparent
    // colour play no part here.
    c.Stretch_Draw(Client_Rect(), picture_);
    return;
  }
  // A picture 60 wide in a control of 100 starts at 20. One 140 wide starts at -20, cut equally on
  // both sides.
  const int x = center_ ? (Width() - picture_.Width()) / 2 : 0;
  const int y = center_ ? (Height() - picture_.Height()) / 2 : 0;
  // A transparent image shows the ground through the colour of its
  // bottom-left pixel, as the system's bitmaps do.
  c.Draw_Bitmap(x, y, picture_, transparent_ ? picture_.Pixel(0, picture_.Height() - 1) : clNone);
}

void Image::Click() { Fire(OnClick, this); }
void Image::Dbl_Click() { Fire(OnDblClick, this); }
void Image::Mouse_Down(Mouse_Button b, Shift_State s, int x, int y) { Fire(OnMouseDown, this, b, s, x, y); }

// ---------------------------------------------------------------- Group_Box

Group_Box::Group_Box(Control* parent) : Control(parent, new QGroupBox(qt::Widget(parent)), Native_Tag{}) {
  // The widget paints its Window colour only with this on; without it the colour set by
  // Color_Changed would not show.
  As<QGroupBox>(this)->setAutoFillBackground(true);
  if (parent) Set_Color(parent->Color());
  Publish("Caption", [this](const Value& v) { Set_Caption(v.As_String()); });
}

void Group_Box::Set_Caption(const std::string& c) { As<QGroupBox>(this)->setTitle(qt::Str(c)); }
std::string Group_Box::Caption() const { return qt::Str(As<QGroupBox>(this)->title()); }
void Group_Box::Color_Changed() { Set_Base_Color(As<QWidget>(this), QPalette::Window, Color()); }

// ---------------------------------------------------------------- Radio_Group

Radio_Group::Radio_Group(Control* parent) : Control(parent, new QGroupBox(qt::Widget(parent)), Native_Tag{}) {
  auto* w = As<QGroupBox>(this);
  w->setAutoFillBackground(true);
  // The layout belongs to the group box from here on. Arrange fetches it with an unchecked cast,
  // so it has to remain a grid.
  new QGridLayout(w);
  if (parent) Set_Color(parent->Color());
  Publish("Caption", [this](const Value& v) { Set_Caption(v.As_String()); });
  Publish("Items", [this](const Value& v) { Set_Items(String_List(v)); });
  Publish("ItemIndex", [this](const Value& v) { Set_Item_Index(v.As_Int()); });
  Publish("Columns", [this](const Value& v) { Set_Columns(v.As_Int()); });
  Publish_Event("OnClick", &OnClick);
}

void Radio_Group::Set_Caption(const std::string& c) { As<QGroupBox>(this)->setTitle(qt::Str(c)); }

void Radio_Group::Set_Items(const std::vector<std::string>& items) {
  auto* w = As<QGroupBox>(this);
  // Deleted at once, not later, because Count and Arrange find the buttons by looking through the
  // children and would still meet the old ones.
  for (QRadioButton* b : w->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) delete b;
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(qt::Str(items[i]), w);
    b->setAutoExclusive(false);  // the group keeps the one choice itself
    const int index = static_cast<int>(i);
    QObject::connect(b, &QRadioButton::clicked, [this, index] {
      // With auto-exclusion off, a click on the chosen button switches it off; setting the index
      // switches it on again and clears the others. It comes before the event, so the handler sees
      // the new choice.
      Set_Item_Index(index);
      Fire(OnClick, this);
    });
  }
  // New items start without a choice, even if the old list had one.
  index_ = -1;
  Arrange();
}

int Radio_Group::Count() const {
  return static_cast<int>(As<QGroupBox>(this)->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly).size());
}

void Radio_Group::Set_Item_Index(int i) {
  // An index out of range becomes -1, which no button matches, so all of them are cleared.
  index_ = i >= 0 && i < Count() ? i : -1;
  // Children are found in the order they were created, which makes the position in this list the
  // item's index.
  const auto buttons = As<QGroupBox>(this)->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
  for (int k = 0; k < buttons.size(); ++k) {
    const QSignalBlocker block(buttons[k]);
    buttons[k]->setChecked(k == index_);
  }
}

void Radio_Group::Set_Columns(int n) {
  // Arrange divides by this number, so it stays at 1 or more.
  columns_ = std::max(n, 1);
  Arrange();
}

void Radio_Group::Arrange() {
  auto* w = As<QGroupBox>(this);
  auto* grid = static_cast<QGridLayout*>(w->layout());
  const auto buttons = w->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
  // Rounded up: 5 buttons in 2 columns need 3 rows.
  const int rows = (static_cast<int>(buttons.size()) + columns_ - 1) / columns_;
  for (int k = 0; k < buttons.size(); ++k) {
    grid->removeWidget(buttons[k]);
    // Columns fill from top to bottom: with 3 rows, button 3 goes to row 0 of column 1.
    grid->addWidget(buttons[k], rows ? k % rows : 0, rows ? k / rows : 0);
  }
}

void Radio_Group::Color_Changed() { Set_Base_Color(As<QWidget>(this), QPalette::Window, Color()); }

// ---------------------------------------------------------------- Check_Box

Check_Box::Check_Box(Control* parent) : Control(parent, new QCheckBox(qt::Widget(parent)), Native_Tag{}) {
  As<QCheckBox>(this)->setAutoFillBackground(true);
  As<QCheckBox>(this)->setBackgroundRole(QPalette::Window);
  if (parent) Set_Color(parent->Color());
  // clicked comes from the user's action and not from setChecked, so Set_Checked does not fire
  // OnClick.
  QObject::connect(As<QCheckBox>(this), &QCheckBox::clicked, [this] { Fire(OnClick, this); });
  Publish("Caption", [this](const Value& v) { Set_Caption(v.As_String()); });
  Publish("Checked", [this](const Value& v) { Set_Checked(v.As_Bool()); });
  Publish_Event("OnClick", &OnClick);
}

void Check_Box::Set_Caption(const std::string& c) { As<QCheckBox>(this)->setText(qt::Str(c)); }
bool Check_Box::Checked() const { return As<QCheckBox>(this)->isChecked(); }
void Check_Box::Set_Checked(bool v) {
  const QSignalBlocker block(As<QCheckBox>(this));
  As<QCheckBox>(this)->setChecked(v);
}
void Check_Box::Color_Changed() { Set_Base_Color(As<QWidget>(this), QPalette::Window, Color()); }

// ---------------------------------------------------------------- Push_Button

Push_Button::Push_Button(Control* parent) : Control(parent, new QPushButton(qt::Widget(parent)), Native_Tag{}) {
  QObject::connect(As<QPushButton>(this), &QPushButton::clicked, [this] { Fire(OnClick, this); });
  Publish("Caption", [this](const Value& v) { Set_Caption(v.As_String()); });
  Publish_Event("OnClick", &OnClick);
}

void Push_Button::Set_Caption(const std::string& c) { As<QPushButton>(this)->setText(qt::Str(c)); }

// ---------------------------------------------------------------- Page_Control

Page_Control::Page_Control(Control* parent) : Control(parent, new QTabWidget(qt::Widget(parent)), Native_Tag{}) {
  // The tab bar reports the user's choice; code sets the page with the
  // signals blocked.
  QObject::connect(As<QTabWidget>(this)->tabBar(), &QTabBar::tabBarClicked, [this](int i) {
    // The signal arrives before the page changes, so the active index is still the old one and
    // shows whether the click picks another tab. A click beside the tabs gives -1.
    if (i >= 0 && i != Active_Page_Index()) {
      // Put off until the event loop runs again, when the tab widget has switched and the handler
      // finds the new page active. With the widget as context, the call is dropped if the widget
      // is gone by then.
      QTimer::singleShot(0, As<QTabWidget>(this), [this] { Fire(OnChange, this); });
    }
  });
  Publish("ActivePageIndex", [this](const Value& v) { Set_Active_Page_Index(v.As_Int()); });
  Publish("TabsVisible", [this](const Value& v) { Set_Tabs_Visible(v.As_Bool()); });
  Publish_Event("OnChange", &OnChange);
}

int Page_Control::Page_Count() const { return As<QTabWidget>(this)->count(); }

Tab_Sheet* Page_Control::Page(int i) const {
  // An index out of range gives no widget, and both steps turn that into nullptr.
  return dynamic_cast<Tab_Sheet*>(qt::Control_Of(As<QTabWidget>(this)->widget(i)));
}

Tab_Sheet* Page_Control::Active_Page() const { return Page(Active_Page_Index()); }
int Page_Control::Active_Page_Index() const { return As<QTabWidget>(this)->currentIndex(); }

void Page_Control::Set_Active_Page(Tab_Sheet* p) {
  if (p) Set_Active_Page_Index(p->Page_Index());
}

void Page_Control::Set_Active_Page_Index(int i) {
  auto* w = As<QTabWidget>(this);
  // An index out of range leaves the current page in place.
  if (i < 0 || i >= w->count()) return;
  const QSignalBlocker block(w);
  w->setCurrentIndex(i);
}

void Page_Control::Set_Tabs_Visible(bool v) { As<QTabWidget>(this)->tabBar()->setVisible(v); }

// The widget starts without a parent, because addTab takes it over.
Tab_Sheet::Tab_Sheet(Control* parent) : Control(parent, new QWidget, Native_Tag{}) {
  // Null under a parent that is not a page control: the sheet then has no tab, and its page index
  // is -1.
  pages_ = dynamic_cast<Page_Control*>(parent);
  auto* w = As<QWidget>(this);
  w->setAutoFillBackground(true);
  if (pages_) {
    // The first tab added becomes the current one, and the tab widget would announce that as a
    // change.
    const QSignalBlocker block(As<QTabWidget>(pages_));
    As<QTabWidget>(pages_)->addTab(w, QString());
  }
  Publish("Caption", [this](const Value& v) { Set_Caption(v.As_String()); });
  Publish("TabVisible", [this](const Value& v) { Set_Tab_Visible(v.As_Bool()); });
}

Tab_Sheet::~Tab_Sheet() {
  if (pages_) {
    auto* tabs = As<QTabWidget>(pages_);
    const QSignalBlocker block(tabs);
    // The page control's widget is used here, so it must still exist when its sheets are
    // destroyed. removeTab only takes the page out and does not delete it.
    const int i = tabs->indexOf(As<QWidget>(this));
    if (i >= 0) tabs->removeTab(i);
  }
}

void Tab_Sheet::Set_Caption(const std::string& c) {
  // Stored in any case; only a sheet in a page control has a tab to show it on.
  caption_ = c;
  if (pages_) As<QTabWidget>(pages_)->setTabText(Page_Index(), qt::Str(c));
}

void Tab_Sheet::Set_Tab_Visible(bool v) {
  if (pages_) As<QTabWidget>(pages_)->setTabVisible(Page_Index(), v);
}

int Tab_Sheet::Page_Index() const { return pages_ ? As<QTabWidget>(pages_)->indexOf(As<QWidget>(this)) : -1; }

// ---------------------------------------------------------------- file-system lists

namespace {

QString Clean_Dir(const std::string& dir) {
  // Resolves dots, doubled and trailing separators: "/usr/lib/../bin/" becomes "/usr/bin". An
  // empty name becomes the root.
  QString d = QDir::cleanPath(QDir::fromNativeSeparators(qt::Str(dir)));
  return d.isEmpty() ? QStringLiteral("/") : d;
}

// One matching mask is enough. Masks are separated by semicolons, with spaces around them ignored,
// and each has to fit the whole name in any case: "*.txt; *.csv" accepts "A.TXT". An empty list of
// masks accepts nothing.
bool Matches(const QString& name, const std::string& masks) {
  for (const QString& m : qt::Str(masks).split(';', Qt::SkipEmptyParts)) {
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(m.trimmed()),
                                QRegularExpression::CaseInsensitiveOption);
    if (re.match(name).hasMatch()) return true;
  }
  return false;
}

}  // namespace

Drive_Combo_Box::Drive_Combo_Box(Control* parent) : Combo_Box(parent) {
  Refresh();
  // Combo_Box connected OnChange to this signal earlier, and slots run in the order they were
  // connected: a handler runs before the directory list has followed.
  QObject::connect(As<QComboBox>(this), &QComboBox::activated, [this] {
    if (dir_list_) dir_list_->Set_Directory(Drive());
  });
}

void Drive_Combo_Box::Refresh() {
  std::vector<std::string> roots;
  for (const QFileInfo& d : QDir::drives()) roots.push_back(qt::Str(d.absoluteFilePath()));
  // Keeps the list from being empty, so that index 0 exists.
  if (roots.empty()) roots.push_back("/");
  Set_Items(roots);
  Set_Item_Index(0);
}

std::string Drive_Combo_Box::Drive() const { return Item_Index() >= 0 ? Item(Item_Index()) : "/"; }

void Drive_Combo_Box::Set_Drive(const std::string& root) {
  // The root has to match an item exactly, otherwise the choice stays. The directory list does not
  // follow, since setting the index from code emits nothing.
  for (int i = 0; i < Count(); ++i)
    if (Item(i) == root) Set_Item_Index(i);
}

Directory_List_Box::Directory_List_Box(Control* parent) : List_Box(parent) {
  // OnDblClick, connected by List_Box, fires before the directory opens, and OnChange after it.
  QObject::connect(list(), &QListWidget::itemDoubleClicked, [this] {
    Open_Current();
    Fire(OnChange, this);
  });
  Set_Directory(qt::Str(QDir::currentPath()));
}

void Directory_List_Box::Set_Directory(const std::string& dir) {
  directory_ = qt::Str(Clean_Dir(dir));
  Refresh();
}

// The path from the root down (indented), then the subdirectories.
void Directory_List_Box::Refresh() {
  // paths_ runs parallel to the rows: row i shows a bare name, and its full path is paths_[i].
  // Each step below adds to both.
  paths_.clear();
  std::vector<std::string> items;
  const QString dir = Clean_Dir(directory_);
  QString path = QStringLiteral("/");
  paths_.push_back("/");
  items.push_back("/");
  int depth = 0;
  for (const QString& part : dir.split('/', Qt::SkipEmptyParts)) {
    path = QDir(path).filePath(part);
    paths_.push_back(qt::Str(path));
    // Two spaces for each level: "/usr/lib" gives "/", "usr" after 2 spaces and "lib" after 4, and
    // its subdirectories follow after 6.
    items.push_back(std::string(static_cast<std::size_t>(++depth) * 2, ' ') + qt::Str(part));
  }
  // The last path so far is the open directory, so its row is noted before the subdirectories are
  // added.
  const int current = static_cast<int>(paths_.size()) - 1;
  const QStringList subdirs = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& s : subdirs) {
    paths_.push_back(qt::Str(QDir(dir).filePath(s)));
    items.push_back(std::string(static_cast<std::size_t>(depth + 1) * 2, ' ') + qt::Str(s));
  }
  Set_Items(items);
  Set_Item_Index(current);
  // Done here, so that whatever changes the directory also reaches the file list.
  if (file_list_) file_list_->Set_Directory(directory_);
}

std::string Directory_List_Box::Item_Path(int i) const {
  return i >= 0 && i < static_cast<int>(paths_.size()) ? paths_[static_cast<std::size_t>(i)] : std::string();
}

void Directory_List_Box::Open_Current() {
  // A copy is needed, because Set_Directory rebuilds paths_. An empty path means that no row is
  // chosen.
  const std::string p = Item_Path(Item_Index());
  if (!p.empty()) Set_Directory(p);
}

File_List_Box::File_List_Box(Control* parent) : List_Box(parent) {}

void File_List_Box::Set_Directory(const std::string& dir) {
  directory_ = qt::Str(Clean_Dir(dir));
  Refresh();
}

void File_List_Box::Set_Mask(const std::string& mask) {
  // An empty mask would match no file at all, so it stands for all of them.
  mask_ = mask.empty() ? "*" : mask;
  Refresh();
}

void File_List_Box::Refresh() {
  std::vector<std::string> items;
  // A store cut short by the end of a run leaves its temporary here: it goes
  // before the user sees the folder.
  if (!directory_.empty()) {
    os::Remove_Stale_Temporaries(directory_);
    for (const QString& f : QDir(qt::Str(directory_)).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
      if (Matches(f, mask_)) items.push_back(qt::Str(f));
  }
  Set_Items(items);
}

std::string File_List_Box::File_Name() const {
  const int i = Item_Index();
  // The full path of the chosen file, or an empty string when none is chosen.
  return i < 0 ? std::string() : qt::Str(QDir(qt::Str(directory_)).filePath(qt::Str(Item(i))));
}

void File_List_Box::Set_File_Name(const std::string& name) {
  // Only the last part of the name is compared; a folder in it is ignored and does not change the
  // directory.
  const QString want = QFileInfo(qt::Str(name)).fileName();
  // Cleared first, so that a name not in the list leaves no file chosen.
  Set_Item_Index(-1);
  for (int i = 0; i < Count(); ++i)
    if (qt::Str(Item(i)).compare(want, Qt::CaseInsensitive) == 0) Set_Item_Index(i);
}

Filter_Combo_Box::Filter_Combo_Box(Control* parent) : Combo_Box(parent) {
  QObject::connect(As<QComboBox>(this), &QComboBox::activated, [this] {
    if (file_list_) file_list_->Set_Mask(Mask());
  });
}

void Filter_Combo_Box::Set_Filter(const std::string& filter) {
  const QStringList parts = qt::Str(filter).split('|');
  std::vector<std::string> names;
  masks_.clear();
  // Names and masks alternate: "Text|*.txt|All|*" gives the rows "Text" and "All" with the masks
  // "*.txt" and "*". A last name without a mask is left out.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    names.push_back(qt::Str(parts[i]));
    masks_.push_back(qt::Str(parts[i + 1]));
  }
  Set_Items(names);
  Set_Item_Index(names.empty() ? -1 : 0);
  // Choosing the first row from code emits no signal, so the mask is handed on here.
  if (file_list_) file_list_->Set_Mask(Mask());
}

std::string Filter_Combo_Box::Mask() const {
  const int i = Item_Index();
  // With no row chosen all files are shown.
  return i >= 0 && i < static_cast<int>(masks_.size()) ? masks_[static_cast<std::size_t>(i)] : "*";
}

void Filter_Combo_Box::Set_File_List(File_List_Box* list) {
  file_list_ = list;
  // The list takes the present mask at once and does not wait for the next choice.
  if (list) list->Set_Mask(Mask());
}

// ---------------------------------------------------------------- registration

void Register_Standard_Classes() {
  // A repeated call does nothing, so callers need not know whether the classes are registered
  // already.
  static bool done = false;
  if (done) return;
  done = true;
  Register_Class("TLabel", [](Control* p) { return new Label(p); });
  Register_Class("TEdit", [](Control* p) { return new Edit(p); });
  Register_Class("TMemo", [](Control* p) { return new Memo(p); });
  // The rich edit class is served by the plain Memo, so it holds text without formatting.
  Register_Class("TRichEdit", [](Control* p) { return new Memo(p); });
  Register_Class("TComboBox", [](Control* p) { return new Combo_Box(p); });
  Register_Class("TListBox", [](Control* p) { return new List_Box(p); });
  Register_Class("TStringGrid", [](Control* p) { return new String_Grid(p); });
  Register_Class("TImage", [](Control* p) { return new Image(p); });
  Register_Class("TGroupBox", [](Control* p) { return new Group_Box(p); });
  Register_Class("TRadioGroup", [](Control* p) { return new Radio_Group(p); });
  Register_Class("TCheckBox", [](Control* p) { return new Check_Box(p); });
  Register_Class("TButton", [](Control* p) { return new Push_Button(p); });
  // A panel needs nothing beyond the base control.
  Register_Class("TPanel", [](Control* p) { return new Control(p); });
  Register_Class("TPageControl", [](Control* p) { return new Page_Control(p); });
  Register_Class("TTabSheet", [](Control* p) { return new Tab_Sheet(p); });
  Register_Class("TDriveComboBox", [](Control* p) { return new Drive_Combo_Box(p); });
  Register_Class("TDirectoryListBox", [](Control* p) { return new Directory_List_Box(p); });
  Register_Class("TFileListBox", [](Control* p) { return new File_List_Box(p); });
  Register_Class("TFilterComboBox", [](Control* p) { return new Filter_Combo_Box(p); });
}

}  // namespace gui
