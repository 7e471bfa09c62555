#pragma once
// Ultrasonic-field files (".UFD"): a measured field kept with its comment and
// channel 1's parameters.
//
// Current layout, little-endian:
//   0            16 bytes  identifier "UFDQUORV6.07.3" CR LF
//   16           4         N, the comment's byte count (at most 512)
//   20           N         the comment, UTF-8
//   20 + N       1024      channel 1's parameter vector (256 x int32)
//   1044 + N     ...       the slices as they lie in memory, without the end mark
//
// The slice memory (Q.Ptr_Usf_Base, Usf_Memory_Bytes) holds slices of 16
// int32 header values, the second being the couple count n, then n couples of
// int32; the list ends with -1 in place of the next slice's first value.
//
// Older layout ("UFD_RYN"): identifier, N, the comment, a parameter block of
// 512 bytes (before 4.00.1) or 1024 bytes, not read; then records of an
// int32 total length L (itself included) and L - 4 bytes of int32 values
// o[0..]: o[1] is n, the couples start at o[16]. The reader converts them to
// the current slices and sorts them by their first header value.
#include <cstdint>
#include <string>

namespace Disk {

inline constexpr const char* Type_Ufd = "UFDQUOR";
inline constexpr const char* Type_Ufd_Older = "UFD_RYN";

inline constexpr int64_t Usf_Memory_Bytes = 1000000;
inline constexpr int32_t Usf_Header_Values = 16;
inline constexpr int32_t Usf_Header_Bytes = 4 * Usf_Header_Values;
inline constexpr int32_t Usf_End_Mark = -1;
inline constexpr int32_t Ufd_Comment_Max = 512;
inline constexpr int32_t Ufd_Para_Bytes = 1024;

// Reserves the slice memory anew (an earlier one is released first), with
// an empty list in it: 0, or -1 when it cannot be had (Q.Ptr_Usf_Base nil).
int32_t Reserve_Usf_Memory();
// Releases the slice memory; Q.Ptr_Usf_Base becomes nil.
void Release_Usf_Memory();
// The bytes of the slice list from Q.Ptr_Usf_Base up to its end mark. A
// slice with a negative couple count, or one that does not leave room for
// the end mark inside the memory, ends the list. 0 without a memory.
int64_t Usf_List_Bytes();

// Writes Q.Last_Used_Directory / Q.Last_Used_FileName + ".UFD" through the
// atomic writer: 0 written; -1 a failure, shown as "The data was not saved"
// with its reason (an older file of that name stays whole). The wait panel
// is hidden at the end.
int32_t Record_UFD_File();

// Reads the same name + ".ufd" into the slice memory, channel 1's vector and
// the parameters: 0 read (a file of neither type leaves an empty list); -1
// the memory or the conversion's work area cannot be reserved
// ("Memory allocation error"); -2 the file cannot be opened, or is too short
// for its identifier, comment and parameters (nothing of the program changes
// but the slice list, then empty). A slice that does not lie whole in the
// file or in the memory ends the list there, with an error-log line.
// Sets Disk::File_Type_Text, File_Version_Text, Val_Version,
// File_Time_And_Date and File_Size_In_Bytes.
int32_t Read_UFD_File();

// "m, d, yyyy   h:nn:ss" of a file's modification time, "" when missing.
std::string File_Date_Text(const std::string& Path);

}  // namespace Disk
