#pragma once
// The toolkit's standard controls, as the windows use them. Setting any
// property from code never fires an event; only the user's actions do.
//   auto* e = new gui::Edit(panel); e->Set_Text("1500");   // no OnChange
//   e->OnKeyDown = [](gui::Control*, std::uint16_t& k, gui::Shift_State) { if (k == 13) ...; };
//   auto* c = form.Find_As<gui::Combo_Box>("Combo_Channel"); c->Set_Item_Index(2);
//   auto* l = new gui::Label(panel); l->Set_Caption("Flow"); int w = l->Width();  // text width
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Custom_Control.h"

namespace gui {

enum class Alignment { Left, Right, Center };

// Owner-drawn label: with Auto_Size (the default) its size is the measured
// size of its caption. A line break in the caption starts a new row, each
// row placed by the alignment.
class Label : public Custom_Control {
 public:
  explicit Label(Control* parent);
  const std::string& Caption() const { return caption_; }
  void Set_Caption(const std::string& c);
  bool Auto_Size() const { return auto_size_; }
  void Set_Auto_Size(bool v);
  // Transparent: only the text is drawn, the parent shows around it.
  void Set_Transparent(bool v);
  void Set_Alignment(gui::Alignment a);
  // The widest row of the text, and the height of one row, in the label's font.
  int Text_Width(const std::string& text);
  int Row_Height();

  TNotify_Event OnClick;
  TNotify_Event OnDblClick;
  TMouse_Event OnMouseDown;
  TMouse_Event OnMouseUp;
  TMouse_Move_Event OnMouseMove;
  TNotify_Event OnMouseEnter;
  TNotify_Event OnMouseLeave;

 protected:
  void Paint() override;
  void Font_Changed() override { Fit(); }
  void Click() override;
  void Dbl_Click() override;
  // Without a click or press handler, on a container dragged by its surface.
  bool Passes_Presses_To_Parent() const override;
  void Mouse_Down(Mouse_Button b, Shift_State s, int x, int y) override;
  void Mouse_Up(Mouse_Button b, Shift_State s, int x, int y) override;
  void Mouse_Move(Shift_State s, int x, int y) override;
  void Mouse_Enter() override;
  void Mouse_Leave() override;

 private:
  void Fit();
  std::string caption_;
  bool auto_size_ = true;
  bool transparent_ = false;
  gui::Alignment alignment_ = gui::Alignment::Left;
};

// Single-line edit: key events before the text changes (a handler that
// zeroes the key swallows it), select-all on focus (unless a click gave it)
// and on double click.
class Edit : public Control {
 public:
  explicit Edit(Control* parent);
  std::string Text() const;
  void Set_Text(const std::string& t);
  void Select_All();
  int Sel_Start() const;
  int Sel_Length() const;
  void Set_Read_Only(bool v);
  void Set_Max_Length(int n);
  void Set_Border(bool v);
  void Set_Auto_Select(bool v) { auto_select_ = v; }
  void Set_Alignment(gui::Alignment a);
  void Set_Context_Menu(bool v);

  TNotify_Event OnChange;  // the user changed the text
  TKey_Event OnKeyDown;
  TKey_Event OnKeyUp;
  TKey_Press_Event OnKeyPress;
  TNotify_Event OnEnter;
  TNotify_Event OnExit;
  TNotify_Event OnClick;
  TNotify_Event OnDblClick;
  TMouse_Event OnMouseDown;
  TMouse_Event OnMouseUp;

 protected:
  // Hooks of derived edits; the defaults fire the events.
  virtual void Key_Down(std::uint16_t& key, Shift_State s);
  virtual void Key_Press(char32_t& key);
  virtual void Mouse_Up(Mouse_Button b, Shift_State s, int x, int y);
  void Color_Changed() override;

 private:
  friend class Edit_Widget;
  bool auto_select_ = true;
};

// Multi-line text.
class Memo : public Control {
 public:
  explicit Memo(Control* parent);
  // The text as it was given, byte for byte, until the user edits it; then
  // its lines joined by CR LF, as the files that carry a comment end lines.
  std::string Text() const;
  void Set_Text(const std::string& t);
  std::vector<std::string> Lines() const;
  void Set_Lines(const std::vector<std::string>& lines);
  void Add_Line(const std::string& line);
  void Clear();
  int Line_Count() const;
  // Lines as displayed (wrapped lines count as several), and how many fit.
  int Display_Line_Count() const;
  int Visible_Line_Count() const;
  // The height at which Lines display lines show whole, frame and margins
  // included.
  int Height_For_Lines(int Lines) const;
  // The height at which the memo shows its whole text at its width, without
  // a scroll bar: its text laid out as the memo lays it out.
  int Height_For_Whole_Text() const;
  void Set_Read_Only(bool v);
  void Set_Word_Wrap(bool v);
  void Scroll_To_End();
  // The whole text selected: what is typed next replaces it.
  void Select_All();

  TNotify_Event OnChange;  // the user changed the text
  TKey_Event OnKeyDown;
  TKey_Press_Event OnKeyPress;
  TNotify_Event OnEnter;
  TNotify_Event OnExit;

 protected:
  void Color_Changed() override;

 private:
  std::string given_;
  bool given_kept_ = false;
};

// Combo box; its list opens directly below it, with short rows.
class Combo_Box : public Control {
 public:
  explicit Combo_Box(Control* parent);
  void Set_Items(const std::vector<std::string>& items);
  void Add_Item(const std::string& item);
  void Clear();
  int Count() const;
  std::string Item(int i) const;
  int Item_Index() const;
  void Set_Item_Index(int i);  // -1 clears the selection
  std::string Text() const;
  void Set_Text(const std::string& t);
  // Only items can be chosen (no typing) — the default.
  void Set_Drop_Down_List(bool v);
  void Set_Drop_Down_Count(int n);
  bool Dropped_Down() const;
  // The dropped list opens directly below the box (above it when the screen
  // has no room below), one row per item: the height of a row, and the top
  // of item i's row from the box's bottom, in pixels (negative above it).
  int List_Row_Height() const;
  int List_Row_Top(int i) const;

  TNotify_Event OnChange;     // the user chose an item or typed
  TNotify_Event OnDropDown;   // the list opens
  TNotify_Event OnCloseUp;    // the list closed
  TNotify_Event OnEnter;
  TNotify_Event OnExit;
  TKey_Press_Event OnKeyPress;

 protected:
  void Color_Changed() override;

 private:
  friend class Combo_Widget;
};

class List_Box : public Control {
 public:
  explicit List_Box(Control* parent);
  void Set_Items(const std::vector<std::string>& items);
  void Add_Item(const std::string& item);
  void Clear();
  int Count() const;
  std::string Item(int i) const;
  int Item_Index() const;
  void Set_Item_Index(int i);
  void Set_Sorted(bool v);

  TNotify_Event OnClick;     // the user selected an item
  TNotify_Event OnDblClick;
  TKey_Event OnKeyDown;

 protected:
  void Color_Changed() override;
  class List_Widget* list() const;
};

// Grid of texts; the fixed rows and columns are the grey headings.
class String_Grid : public Control {
 public:
  explicit String_Grid(Control* parent);
  int Col_Count() const;
  int Row_Count() const;
  void Set_Col_Count(int n);
  void Set_Row_Count(int n);
  void Set_Fixed_Cols(int n);
  void Set_Fixed_Rows(int n);
  std::string Cell(int col, int row) const;
  void Set_Cell(int col, int row, const std::string& text);  // outside the grid: ignored
  void Set_Col_Width(int col, int w);
  void Set_Default_Col_Width(int w);
  void Set_Default_Row_Height(int h);
  int Row() const;
  int Col() const;

  TNotify_Event OnClick;
  TNotify_Event OnDblClick;

 private:
  void Refresh_Fixed();
  int fixed_cols_ = 1;
  int fixed_rows_ = 1;
};

// A picture: a JPEG picture or a PNG bitmap of the resources.
class Image : public Custom_Control {
 public:
  explicit Image(Control* parent);
  void Set_Picture(const Bitmap& b);
  // By name; an unknown name shows nothing.
  void Set_Picture(const std::string& name);
  const Bitmap& Picture() const { return picture_; }
  void Set_Stretch(bool v);
  void Set_Center(bool v);
  void Set_Transparent(bool v);

  TNotify_Event OnClick;
  TNotify_Event OnDblClick;
  TMouse_Event OnMouseDown;

 protected:
  void Paint() override;
  void Click() override;
  void Dbl_Click() override;
  void Mouse_Down(Mouse_Button b, Shift_State s, int x, int y) override;

 private:
  Bitmap picture_;
  bool stretch_ = false;
  bool center_ = false;
  bool transparent_ = false;
};

class Group_Box : public Control {
 public:
  explicit Group_Box(Control* parent);
  void Set_Caption(const std::string& c);
  std::string Caption() const;

 protected:
  void Color_Changed() override;
};

class Radio_Group : public Control {
 public:
  explicit Radio_Group(Control* parent);
  void Set_Caption(const std::string& c);
  void Set_Items(const std::vector<std::string>& items);
  int Count() const;
  int Item_Index() const { return index_; }
  void Set_Item_Index(int i);
  void Set_Columns(int n);

  TNotify_Event OnClick;  // the user chose an item

 protected:
  void Color_Changed() override;

 private:
  void Arrange();
  int index_ = -1;
  int columns_ = 1;
};

class Check_Box : public Control {
 public:
  explicit Check_Box(Control* parent);
  void Set_Caption(const std::string& c);
  bool Checked() const;
  void Set_Checked(bool v);

  TNotify_Event OnClick;  // the user toggled it

 protected:
  void Color_Changed() override;
};

// Push button of the toolkit (the program's own buttons are owner-drawn).
class Push_Button : public Control {
 public:
  explicit Push_Button(Control* parent);
  void Set_Caption(const std::string& c);
  TNotify_Event OnClick;
};

class Tab_Sheet;

// Pages, one shown at a time; tabs can be hidden per page or altogether.
class Page_Control : public Control {
 public:
  explicit Page_Control(Control* parent);
  int Page_Count() const;
  Tab_Sheet* Page(int i) const;
  Tab_Sheet* Active_Page() const;
  int Active_Page_Index() const;
  void Set_Active_Page(Tab_Sheet* p);
  void Set_Active_Page_Index(int i);
  void Set_Tabs_Visible(bool v);

  TNotify_Event OnChange;  // the user chose another page

 private:
  friend class Tab_Sheet;
};

class Tab_Sheet : public Control {
 public:
  // The parent must be a Page_Control.
  explicit Tab_Sheet(Control* parent);
  ~Tab_Sheet() override;
  void Set_Caption(const std::string& c);
  std::string Caption() const { return caption_; }
  void Set_Tab_Visible(bool v);
  int Page_Index() const;

 private:
  Page_Control* pages_ = nullptr;
  std::string caption_;
};

// File-system lists for the file chooser. Paths use '/'.
class Directory_List_Box;

class Drive_Combo_Box : public Combo_Box {
 public:
  explicit Drive_Combo_Box(Control* parent);
  std::string Drive() const;  // the root of the chosen drive ("/" here)
  void Set_Drive(const std::string& root);
  void Refresh();
  // The user's choice of a drive takes the directory list to its root.
  void Set_Directory_List(Directory_List_Box* list) { dir_list_ = list; }

 private:
  Directory_List_Box* dir_list_ = nullptr;
};

class File_List_Box;

// The path from the root down to the directory, then its subdirectories;
// a double click opens the item.
class Directory_List_Box : public List_Box {
 public:
  explicit Directory_List_Box(Control* parent);
  std::string Directory() const { return directory_; }
  void Set_Directory(const std::string& dir);  // no event
  std::string Item_Path(int i) const;
  // Goes into the selected item (as the user's double click does).
  void Open_Current();
  void Refresh();
  void Set_File_List(File_List_Box* list) { file_list_ = list; }

  TNotify_Event OnChange;  // the user opened another directory

 private:
  std::string directory_;
  std::vector<std::string> paths_;
  File_List_Box* file_list_ = nullptr;
};

class File_List_Box : public List_Box {
 public:
  explicit File_List_Box(Control* parent);
  std::string Directory() const { return directory_; }
  void Set_Directory(const std::string& dir);
  // Masks separated by ';', compared without regard to case ("*.bdd;*.add").
  void Set_Mask(const std::string& mask);
  std::string Mask() const { return mask_; }
  // The selected file's full path, empty when none; setting selects by name.
  std::string File_Name() const;
  void Set_File_Name(const std::string& name);
  void Refresh();

 private:
  std::string directory_;
  std::string mask_ = "*";
};

// "Description|mask|Description|mask" pairs; choosing one sets the file list's mask.
class Filter_Combo_Box : public Combo_Box {
 public:
  explicit Filter_Combo_Box(Control* parent);
  void Set_Filter(const std::string& filter);
  std::string Mask() const;
  void Set_File_List(File_List_Box* list);

 private:
  std::vector<std::string> masks_;
  File_List_Box* file_list_ = nullptr;
};

// Registers the classes above with the window loader ("TLabel", "TEdit", ...).
void Register_Standard_Classes();

}  // namespace gui
