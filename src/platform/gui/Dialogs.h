#pragma once
// Message box, colour dialog and help viewer; each can be replaced in tests.
//   int r = gui::Message_Box("Delete the file?", "Warning", gui::mb_YesNo | gui::mb_IconWarning);
//   gui::TColor c = 0x704840; if (gui::Choose_Color(c)) ...;
//   gui::Help().Show_Context(Quor_Dir + "quor_5400.chm", 0);
//   gui::Set_Help_Viewer(&recorder);   // tests; nullptr restores the real one
#include <functional>
#include <string>

#include "platform/gui/Types.h"

namespace gui {

// Buttons and icon, as the system's message box takes them.
constexpr int mb_Ok = 0x0;
constexpr int mb_OkCancel = 0x1;
constexpr int mb_YesNoCancel = 0x3;
constexpr int mb_YesNo = 0x4;
constexpr int mb_IconError = 0x10;
constexpr int mb_IconQuestion = 0x20;
constexpr int mb_IconWarning = 0x30;
constexpr int mb_IconInformation = 0x40;
// Results: id_Ok 1, id_Cancel 2, id_Yes 6, id_No 7.
constexpr int id_Ok = 1;
constexpr int id_Cancel = 2;
constexpr int id_Yes = 6;
constexpr int id_No = 7;

int Message_Box(const std::string& text, const std::string& caption, int flags = mb_Ok);
using Message_Box_Handler = std::function<int(const std::string& text, const std::string& caption, int flags)>;
void Set_Message_Box_Handler(Message_Box_Handler h);  // empty restores the real one

// The colour dialog: true and the chosen colour, or false (colour unchanged).
bool Choose_Color(TColor& color);
using Color_Dialog_Handler = std::function<bool(TColor& color)>;
void Set_Color_Dialog_Handler(Color_Dialog_Handler h);

// Opens the program's HTML help pages of a help file ("quor_5400.chm" names
// the folder "quor_5400" of help pages).
class Help_Viewer {
 public:
  virtual ~Help_Viewer() = default;
  virtual void Show_Context(const std::string& help_file, int context) = 0;
  virtual void Show_Contents(const std::string& help_file) = 0;
  // One page of the help file ("simulation.html"); its contents when the
  // page is missing. A viewer without pages shows the contents.
  virtual void Show_Page(const std::string& help_file, const std::string& /*page*/) { Show_Contents(help_file); }
};

Help_Viewer& Help();
void Set_Help_Viewer(Help_Viewer* viewer);

}  // namespace gui
