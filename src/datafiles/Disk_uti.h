#pragma once
// File-type tests of the data files, by the first seven bytes of a file.
#include <cstdint>
#include <string>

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

}  // namespace Disk_uti
