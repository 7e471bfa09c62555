#pragma once
// Measurement files of the previous generation ("BINPLEN"): the old header
// mapped onto the current parameters, and every old profile pushed through
// the profile builder into a current measurement file.
#include <cstdint>
#include <string>
#include <vector>

namespace os {
class Buffered_Reader;
}

namespace Disk_uti {

// Bytes of the old header: 13,600 above version 4.00.0, 13,088 up to it.
int64_t RynB_Header_Bytes(int32_t Version);

// Fills the old slots that later versions of the previous generation added
// (Old holds 256 slots): 0, or -1 below version 3.02.1.
int32_t RynB_Update_To_Version_406_1(std::vector<int32_t>& Old, int32_t Version);

// Converts the previous-generation file open in F (of version Version) for
// a read of depth Mode (that of Disk::Read_Measure). The converted file is
// written beside the source as base + "_quorformat.bdd" in mode 0, into a
// scratch file of the system's temporary directory otherwise (the caller
// removes it after the read); its name goes to Converted. 0 converted;
// -22 converted, but in mode -1 a gate spacing is not reproduced at the new
// sampling frequency; -6 older than 3.02.1; -20 a curve kind that has no
// counterpart; -10 no working memory; -21 the converted file cannot be
// made; -7 a file shorter than its header; -4 (mode 0) no whole record.
int32_t Create_RynB_Tmp_Translate_File(int32_t Mode, int32_t Version, os::Buffered_Reader& F,
                                       const std::string& Base, std::string& Converted);

}  // namespace Disk_uti
