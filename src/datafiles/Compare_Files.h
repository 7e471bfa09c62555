#pragma once
// The curve slots of the comparison screen and the comparison file (".cdp")
// that keeps them: the raw image of TCompPro_File, 164,128 bytes,
// little-endian, with an optional text export of the curves ("_ASCI.ASC").
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Quor_Cfg.h"
#include "engine/Quor_Const.h"
#include "platform/os/Arr.h"

static_assert(std::endian::native == std::endian::little, "the files are little-endian");

namespace Compare {

inline constexpr int32_t CompPro_Max_Points = 1000;
// Data-type codes a slot may hold.
inline constexpr int32_t CompPro_Max_Data_Type = 100;
// No_Curve of a free slot.
inline constexpr int32_t CompPro_Free = -1;
inline constexpr const char* Type_CDP = "CDPFILE";
inline constexpr const char* CDP_Version = "1.00.1";

#pragma pack(push, 1)

// One curve slot, in memory and in the file. Its doubles lie at multiples
// of 8 inside the slot, and the slots at multiples of 8 in the file image.
struct alignas(8) TCompPro {
  TShort_String<128> Directory;  // of the source measurement file
  TShort_String<128> File_Name;  // without extension
  TShort_String<32> Legende;
  uint8_t Pad_291;
  int32_t From_Block;
  int32_t To_Block;
  int32_t From_Gate;
  int32_t To_Gate;
  int32_t No_Channel;
  int32_t No_Curve;  // CompPro_Free, else the 1-based sub-block of the record
  int32_t Nb_Curves;
  int32_t Data_Type;
  int32_t Nb_Points;
  int32_t From_Profile;
  int32_t To_Profile;
  int32_t Nb_Profiles_In_Block;
  uint8_t Pad_340[4];
  double Multiply;
  int32_t Zero_Rejected;
  int32_t Color_Curve;  // $BBGGRR
  os::Arr<double, 1, CompPro_Max_Points> X;  // abscissae
  os::Arr<double, 1, CompPro_Max_Points> Y;  // values
};

struct alignas(8) TCompPro_File {
  uint8_t Identificateur[16];  // "CDPFILEV1.00.1" CR LF
  uint8_t Comments[512];       // UTF-8, zero-filled, at least one zero
  TCompPro Slots[Nb_CompPro_Curves];
};

#pragma pack(pop)

static_assert(sizeof(TCompPro) == 16360);
static_assert(alignof(TCompPro) == 8);
static_assert(offsetof(TCompPro, Directory) == 0);
static_assert(offsetof(TCompPro, File_Name) == 129);
static_assert(offsetof(TCompPro, Legende) == 258);
static_assert(offsetof(TCompPro, Pad_291) == 291);
static_assert(offsetof(TCompPro, From_Block) == 292);
static_assert(offsetof(TCompPro, To_Block) == 296);
static_assert(offsetof(TCompPro, From_Gate) == 300);
static_assert(offsetof(TCompPro, To_Gate) == 304);
static_assert(offsetof(TCompPro, No_Channel) == 308);
static_assert(offsetof(TCompPro, No_Curve) == 312);
static_assert(offsetof(TCompPro, Nb_Curves) == 316);
static_assert(offsetof(TCompPro, Data_Type) == 320);
static_assert(offsetof(TCompPro, Nb_Points) == 324);
static_assert(offsetof(TCompPro, From_Profile) == 328);
static_assert(offsetof(TCompPro, To_Profile) == 332);
static_assert(offsetof(TCompPro, Nb_Profiles_In_Block) == 336);
static_assert(offsetof(TCompPro, Pad_340) == 340);
static_assert(offsetof(TCompPro, Multiply) == 344);
static_assert(offsetof(TCompPro, Zero_Rejected) == 352);
static_assert(offsetof(TCompPro, Color_Curve) == 356);
static_assert(offsetof(TCompPro, X) == 360);
static_assert(offsetof(TCompPro, Y) == 8360);
static_assert(sizeof(TCompPro_File) == 164128);
static_assert(offsetof(TCompPro_File, Identificateur) == 0);
static_assert(offsetof(TCompPro_File, Comments) == 16);
static_assert(offsetof(TCompPro_File, Slots) == 528);

// The 10 curve slots; all free at program load.
extern os::Arr<TCompPro, 1, Nb_CompPro_Curves> CompPro;
// The image of the last comparison file written or read.
extern TCompPro_File CompPro_File;

// A free slot: zeros, No_Curve = CompPro_Free.
TCompPro Free_Slot();
// Every slot free.
void Clear_CompPro();

// Writes Uti::Make_Path_And_File_Name(Q.Last_Used_Directory,
// Q.Last_Used_FileName) + ".cdp", the comment being the text of
// Memo_Comments; with bit value 2 of Q.Record_Format also the same name +
// "_ASCI.ASC". The texts of the slots are written as UTF-8 cut at a
// character boundary. Both go through the atomic writer and replace older
// files of their names only once both are complete. 0 written; -1 a file
// could not be written ("The data was not saved" with its reason, and which
// file was written all the same; logged). Hides the wait panel.
int32_t Record_CDP_File();

// Reads the same name + ".cdp" into CompPro_File, the slots and
// Memo_Comments, and sets Disk::File_Time_And_Date, File_Size_In_Bytes,
// File_Type_Text and File_Version_Text. 0 read; -1 the file cannot be read
// or is shorter than the image (a message; nothing changes). A slot whose
// point count, data type or text lengths are out of range is loaded free,
// with an error-log line.
int32_t Read_CDP_File();

// The text export of the used slots: per slot with points, a line of its X
// values and a line of its Y values (3 decimals, TAB between values, CR LF).
std::string CDP_Text();

}  // namespace Compare
