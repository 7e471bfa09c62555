#pragma once
// The layout of the get-file panel's message, which the file chooser calls
// whenever the message's text changes (the whole layout is
// Panels::Size_Panel_GetFile).
namespace Panels {

// Places Lbl_Pnl_Get_File_No_Selection for its present text: where the
// file's description would stand, else in the buttons' row; never across the
// chooser's lists or a button.
void Place_GetFile_Message();

}  // namespace Panels
