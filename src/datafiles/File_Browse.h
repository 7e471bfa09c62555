#pragma once
// The file chooser of the get-file panel: drive, directory and file lists
// built once inside Pnl_GetFile_Browse, a button that makes a folder and
// lets the user name it in place, and the preview of the selected file
// (version, size, date, comment, first profile).
//   File_Browse::Create_GetFile_Browse();       // start-up, once
//   bool found = File_Browse::Open_GetFile_Browse();  // each time the panel opens
//   File_Browse::Close_GetFile_Browse();        // shutdown
namespace File_Browse {

void Create_GetFile_Browse();
void Close_GetFile_Browse();
// Lays the chooser out and pre-selects Last_Used_Directory and
// Last_Used_FileName: true when the file was found and selected.
bool Open_GetFile_Browse();
// Lays the lists and the new-folder button out again for the panel's size.
void Resize_Pnl_GetFile_Browse();
// The selected file identified and described, previewed when asked.
void Init_Preview_Display();
void Update_Preview_Display();

}  // namespace File_Browse
