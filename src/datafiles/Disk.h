#pragma once
// The measurement file (".BDD") and its writer.
//
// A measurement file is the fixed header TRyn_File_Header (identifier,
// comment, signature, the parameter vectors and TGC tables of the ten
// channels), then one gate-depth block per recorded channel (a record framed
// like a profile record whose sub-blocks carry the depth axis of each curve),
// then the profile records of every block, byte for byte as they stand in
// the profile memory. All integers are little-endian.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Quor_Data_State.h"

namespace os {
class Buffered_Writer;
}

namespace Disk {

// The current release's version. The identifiers of the files written carry
// the version of the release in force (Release.h), this one by default.
inline constexpr const char* File_Version = "6.07.3";
// File types (the identifier's first seven characters).
inline constexpr const char* Type_Measure = "BINQUOR";
inline constexpr const char* Type_Measure_IQ = "BIQQUOR";
inline constexpr const char* Type_Previous_Generation = "BINPLEN";

inline constexpr int32_t Identifier_Bytes = 16;
inline constexpr int32_t Comment_Bytes = 512;
// The comment's text; bytes 510 and 511 are CR LF.
inline constexpr int32_t Comment_Text_Bytes = 510;
inline constexpr int32_t Para_Slots = 2560;
inline constexpr int32_t Tgc_Bytes = 20480;

#pragma pack(push, 1)
struct TRyn_File_Header {
  uint8_t Identificateur[Identifier_Bytes];
  uint8_t Comments[Comment_Bytes];
  TPld_Signature_2032E Pld_Signature;
  int32_t Channels_Para_Fct[Para_Slots];  // channel 1's 256 slots first
  uint8_t Channels_Tgc[Tgc_Bytes];        // channel 1's 2048 bytes first
};
#pragma pack(pop)

static_assert(sizeof(TRyn_File_Header) == 31268);
static_assert(offsetof(TRyn_File_Header, Identificateur) == 0);
static_assert(offsetof(TRyn_File_Header, Comments) == 16);
static_assert(offsetof(TRyn_File_Header, Pld_Signature) == 528);
static_assert(offsetof(TRyn_File_Header, Channels_Para_Fct) == 548);
static_assert(offsetof(TRyn_File_Header, Channels_Tgc) == 10788);

inline constexpr int64_t Header_Bytes = sizeof(TRyn_File_Header);

// The header shared by the writer and the reader.
extern TRyn_File_Header Ryn_File_Header;

// The 16-byte identifier of a file type: type, "V", the version of the
// release in force, CR LF.
std::string Identifier(const std::string& File_Type);

// A store that failed: the reason in the system's words ("No space left on
// device") and the files that were put in place all the same. The files of
// one store are put in place only once all of them are complete, so the list
// is empty unless putting one in place failed after another.
struct TWrite_Failure {
  std::string Reason;
  std::vector<std::string> Written;  // file names, without their directory
};

// Tells the user that a store failed, with the store path's message: "ERROR" /
// "The data was not saved" / the reason; then, when some files were written
// all the same, which ones.
void Show_Write_Failure(const TWrite_Failure& Failure);

// Finishes the open files of one store (their bytes on the disk under their
// temporary names), then puts them in place in the order given; each one put
// in place is added to Written. Raises EIn_Out_Error at the first failure;
// the files not yet in place are then dropped by their writers.
void Put_In_Place_Together(std::initializer_list<os::Buffered_Writer*> Files, std::vector<std::string>& Written);

// Writes the files that Q.Record_Format selects (bit value 1 the ".BDD"
// file, 2 the ".ADD" value file, 4 the statistics file) for
// Q.Last_Used_Directory and Q.Last_Used_FileName, through the atomic writer:
// they replace the files of those names only when all of them are complete.
// 0 done (also after the "No profiles found in memory" message, when nothing
// is written); -1 when a file could not be written: the error is logged, the
// reason and the files written all the same go to Failure, no file of that
// name is left cut or empty, and the recording in memory, the record pointer,
// the current channel and its parameters are as they were. Hides the wait
// panel when it returns. When it succeeds, it leaves Current_Channel,
// Ptr_Mem_Pro and the channel's parameters on the last channel and record it
// visited. Marked records are left out unless Include_Marked (the emergency
// save keeps everything).
int32_t Record_Measure(bool Include_Marked = false, TWrite_Failure* Failure = nullptr);

// Record_Measure as the store panel and the trigger auto-store call it: a
// failure is shown to the user (Show_Write_Failure), so that an automatic
// store never ends the program and no failure passes for a store.
int32_t Record_Measure_Service();

// The gate-depth blocks of the recording in memory (block 1's first record
// and, with the multiplexer, the next used channels cyclically). The depths
// are each channel's as its settings in Q.Channels_Para_Fct give them with
// the multiplexer or when From_Settings (a recording converted from another
// set-up); else those of the live set-up.
void Record_Gate_Depths_On_Binary_File(os::Buffered_Writer& F, bool From_Settings = false);

// The blocks of the profile memory (up to the first nil start).
int32_t Blocks_In_Memory();
// The records of a block in ring order from its start address, marked ones
// included; a record that does not lie whole in the block ends the walk,
// which never loops.
void For_Block_Records(int32_t Block, const std::function<void(uint8_t*)>& f);

// Keeps, in place, the part of the recording in memory that the extraction
// ranges choose (Q.Flt_First_/Flt_Last_ Gate, Profile, Block, Channel; the
// gate range only with bit 0 of Q.Extract_Flt_Flag): each kept record cut to
// its channel's gate range (sub-blocks of one value per record and the
// spectrum whole, IQ data per emission), packed from the memory's start,
// blocks renumbered from 1, the block table, the counters, the channels'
// gate slots, the multiplexer word and the replay's channel list rebuilt.
// 0 done; 1 nothing would be kept; Err_Extract_ codes (-1 to -7) for a
// refused range. Anything but 0 leaves the memory, the block table and the
// channel vectors as they were.
int32_t Filter_Data_Profiles();

// The gate-depth block built from the source record (empty when the source
// is no well-formed record): exposed for the tests and the import.
std::vector<uint8_t> Gate_Depth_Block(const uint8_t* Source);

}  // namespace Disk
