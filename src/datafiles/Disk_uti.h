#pragma once
// File-type tests of the data files, by the first seven bytes of a file.
#include <cstdint>
#include <string>
#include <vector>

namespace Disk_uti {

// 10 previous-generation file ("BINPLEN"), 20 measurement file ("BINQUOR"),
// 21 IQ measurement file ("BIQQUOR"); -1 for any other, a missing or
// unreadable file, or an extension other than ".bdd" (any case).
int32_t Is_A_Ryn_Binary_File(const std::string& File_Name);
// 0 comparison file ("CDPFILE"), else -1. The extension is not looked at.
int32_t Is_A_CDP_File(const std::string& File_Name);
// 1 older ultrasonic-field file ("UFD_RYN"), 2 current one ("UFDQUOR"),
// else -1. The extension is not looked at.
int32_t Is_A_Ryn_UFD_File(const std::string& File_Name);

// ---- Emergency save
// The file the next emergency save writes, chosen now and reserved (created
// empty) so that the messages that announce the save name it: the first of
// "Quor_data_After_error.BDD", "Quor_data_After_error_2.BDD", "_3", ... that
// does not exist yet, in the data directory (Q.Last_Used_Directory), or in
// the home directory when the data directory takes no file. The full path;
// empty when neither directory takes one. The same file until it is written.
std::string Choose_Emergency_File();
// The chosen file as a message names it: the file name alone in the data
// directory, the full path elsewhere.
std::string Emergency_File_Name();
// After a failure that ends the acquisition: the wait panel shown, the
// recorder paused as after a USB recovery (bit 0 of Q.USB_Recovery_Flag),
// every profile in memory, marked ones included, written to the chosen file
// (binary file only); Record_Format, Last_Used_Directory and
// Last_Used_FileName put back afterwards. The outcome is logged with the
// path; a failure is also shown.
void Store_Data_After_Error();

// ---- Memory inspection (maintenance)
// A grid of cells: rows of text, the first row the header.
using TCell_Table = std::vector<std::vector<std::string>>;
// The header row ("Profil", "Size", then for each sub-block of the first
// record of the memory "Ngate", "Type" and a column per value, "n I" and
// "n Q" for IQ values, then "End", "Time", "Block", "Mark", "Trig", "Free",
// "Channel", "size"), then up to Rows rows of the records from profile
// First_Profile (from 1, in memory order): number, length, each sub-block's
// count, type and raw values, the end mark and the trailer fields. The walk
// stops at the first record that is not whole inside the memory.
TCell_Table Show_MemPro(int32_t Rows, int32_t First_Profile);

}  // namespace Disk_uti
