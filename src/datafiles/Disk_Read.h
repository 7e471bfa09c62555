#pragma once
// Reading measurement files back: the whole recording for replay, the
// settings only, or the settings and the first profile (preview).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/Disk.h"

namespace Disk {

// What the reader learnt of the last file it opened.
extern std::string File_Type_Text;     // bytes 0-6 of the identifier
extern std::string File_Version_Text;  // bytes 8-13
extern int32_t Val_Version;            // Uti::ValVersion of the version text
extern int64_t File_Size_In_Bytes;
extern std::string File_Time_And_Date;  // "m, d, yyyy   h:nn:ss"
extern int64_t Nb_Bytes_of_Data_In_File;  // profile records after the header and the depth blocks
extern int32_t Cine_Measured_Data;
extern int32_t Nb_Channels_On_File;
// The channels of a replayed file, in order of appearance (the replay
// panel's channel list).
extern std::vector<int32_t> Cine_Channels;
// "Converted data from RynB, version: " + the version + CR LF, put in front
// of a converted previous-generation file's comment.
extern std::string Info_RynB_Version;
// Records read whole before a damaged one; -1 when the last file read was
// whole.
extern int64_t Damaged_After_Record;
// Whether the last file read holds a whole first profile record (a preview
// of a file without one draws no profile, and the file cannot be replayed).
extern bool Has_Profile;
// The de-aliasing word (slot 113) of each channel as the replayed recording
// holds it: the replay may pick another method for its own display, but a
// store from replay keeps the recording's own.
extern std::array<int32_t, Nb_Channels> Recording_Aliasing_Ctrl_1;

// Reads Q.Last_Used_Directory / Q.Last_Used_FileName + ".bdd". Mode 0 (and
// any value other than -1 and -2): the whole recording into the profile
// memory; -1 the header and settings only; -2 the header and the first
// profile record. 0 read; Err_File_Open (-2) cannot be opened;
// Err_File_Memory (-3) no memory; Err_File_No_Profile (-4, mode 0) no whole
// profile record; Err_File_Channel_Zero (-5); Err_File_Cut (-7) the file
// ends inside its header or a depth block; Err_File_Type (-8);
// Err_File_Too_New (-11) a version later than the release in force reads
// (Release.h), with a message unless previewed (-2) or in a batch.
// Identifier, header, depth blocks and the first record are checked before
// anything in the program changes; a previous-generation file is described
// as itself (type, version, size and date), not as its converted copy.
// Records are checked as they are walked: a damaged one ends the recording there, with a message, and the
// records before it are kept.
int32_t Read_Measure(int32_t Mode);
// The settings of the last file read that were out of range and repaired
// (names, once each; the error log has the values).
extern std::vector<std::string> Repaired_Settings;
// Tells the user once of the repaired settings of the file just taken (a
// replay, its settings, a comparison's source); previews and batches stay
// silent.
void Tell_Repaired_Settings();

}  // namespace Disk

namespace Disk_uti {

// The version ladder on Disk::Ryn_File_Header for Disk::Val_Version.
void RynC_Update_To_Current_Version();
// The ladder on a header of the given version (6073 for "6.07.3"): the steps
// from the one the version enters, in order, up to the last one of the
// release in force. A file up to 1.02.1 gives, in
// V1_Measured_Data when not null, the measuring mode its records are in.
void Ladder(Disk::TRyn_File_Header& H, int32_t Version, int32_t* V1_Measured_Data);
// Records of a version up to 1.02.1 file in the current form: a sub-block per
// curve (from mode 32 on only the first curve), the time stamp in 0.1 ms, the
// block and the channel in the trailer. Stops at the first damaged record;
// Records counts those converted.
std::vector<uint8_t> Reformat_Data_V1(const uint8_t* Old, int64_t Size, int32_t Measured_Data, int64_t& Records);
// Rebuilds Block_Info and the memory counters from the records of the first
// Used bytes of the profile memory; blocks are numbered in order of
// appearance and the records get that number.
void Cine_Block_Init(int64_t Used);

// The bytes of whole, consistent records from the start of Data (at most
// Size bytes): a length below Min_Length, one that runs past Size or a
// length copy that disagrees ends them. Records counts those taken.
int64_t Valid_Records_Bytes(const uint8_t* Data, int64_t Size, int32_t Min_Length, int64_t& Records);

// Re-reads the velocity recording of the file in replay so that each record
// also carries its flow rate (a sub-block of type 18): 0; Err_File_Open (-2)
// the file cannot be read or is older than 6.00.0; Err_File_Memory (-3) no
// memory. Records are taken while they have the first one's length; a
// record of another length ends the recording there.
int32_t Reformat_For_Flow_Rate();

}  // namespace Disk_uti
