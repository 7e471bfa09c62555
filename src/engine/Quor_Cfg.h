#pragma once
// Raw records of the configuration file: one TQuor_Cfg, written and read as its
// bytes. Text fields are short strings (a length byte, then the characters; the
// bytes after the text are undefined). Booleans are one byte, 0 or 1, kept as a
// byte so that a damaged file never puts an invalid bool into memory.
//
// The records are aligned to 4 so that their 32-bit fields, all at multiples of
// 4, are never misaligned in memory.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/Uti.h"

static_assert(std::endian::native == std::endian::little, "the files are little-endian");

#pragma pack(push, 1)

// A short string of up to N characters.
template <int N>
struct TShort_String {
  uint8_t Length;
  uint8_t Chars[N];
  bool operator==(const TShort_String&) const = default;
};
static_assert(sizeof(TShort_String<128>) == 129);
static_assert(sizeof(TShort_String<255>) == 256);

// One saved set-up.
struct alignas(4) TPara_Setting {
  TShort_String<128> Last_Used_Directory;
  TShort_String<128> Last_Used_FileName;
  TShort_String<128> Trigger_Root_FileName;
  TShort_String<255> Para_Comments;
  uint8_t Pad_643;
  int32_t Channels_Para_Fct[2560];  // 10 channel vectors of 256 slots
  uint8_t Channels_Tgc[20480];      // 10 x 2048 TGC bytes
  int32_t Current_Channel;
  int32_t RynE_IO_definition;
  int32_t RynE_DA_values;
  int32_t Mpx_Mode;
  int32_t Mpx_Display_Mode;
  int32_t Mpx_Nb_sequences;
  int32_t Trigger_Mode;
  int32_t Pre_Trigger_Nb_Profiles;
  int32_t Trigger_Wait_ms;
  int32_t Nb_Profiles_Max_In_Block;
  int32_t Record_Format;
  uint8_t GetFile_Preview;  // Boolean
  uint8_t Pad_31409[3];
  int32_t Cine_Waiting_Time;
  int32_t Pnl_Recorder_Top;
  int32_t Pnl_Recorder_Left;
  int32_t Pnl_Cinema_Setup_Top;
  int32_t Pnl_Cinema_Setup_Left;
  int32_t Pnl_Cursors_Values_Top;
  int32_t Pnl_Cursors_Values_Left;
  int32_t Pnl_Flow_Parameters_Top;
  int32_t Pnl_Flow_Parameters_Left;
  int32_t Pnl_Histo_Parameters_Top;
  int32_t Pnl_Histo_Parameters_Left;
};

// The configuration record, the whole content of the configuration file.
struct alignas(4) TQuor_Cfg {
  int32_t Quor_Version;
  int32_t Start_Up_Setting;
  int32_t Scr_Top;
  int32_t Scr_Left;
  int32_t Scr_Width;
  int32_t Scr_Height;
  int32_t Scr_Mode;  // 0 normal window, other values maximised
  int32_t ProFile_Previsu_Unit;
  int32_t Display_Info_Byte;
  uint8_t Same_Default_Dir;  // Boolean
  uint8_t Reserved_37;
  uint8_t Pad_38[2];
  TPara_Setting All_Para_Fct[10];  // setting 1 first
  int32_t Profil_Plot_Color_Ground;
  int32_t Profil_Plot_Color_Axe;
  int32_t Profil_Plot_Color_Text;
  int32_t Color_Channel[10];  // channel 1 first
  TShort_String<128> Usf_Directory;
  TShort_String<128> Update_Src_Directory;
  TShort_String<128> Update_Dest_Directory;
  uint8_t Pad_315039;
  int32_t Freq_Emi_Incr;
  int32_t Usf_Xorg;
  int32_t Usf_Yorg;
  int32_t Usf_Width;
  int32_t Usf_Step;
  uint8_t Simul_Packages[18];  // byte 0: simulated model (0 RynC, 1 RynD, 2 RynE)
  uint8_t Pad_315078[2];
  int32_t Pnl_Flt_PRF_Top;
  int32_t Pnl_Flt_PRF_Left;
};

#pragma pack(pop)

static_assert(sizeof(TPara_Setting) == 31456);
static_assert(offsetof(TPara_Setting, Last_Used_Directory) == 0);
static_assert(offsetof(TPara_Setting, Last_Used_FileName) == 129);
static_assert(offsetof(TPara_Setting, Trigger_Root_FileName) == 258);
static_assert(offsetof(TPara_Setting, Para_Comments) == 387);
static_assert(offsetof(TPara_Setting, Channels_Para_Fct) == 644);
static_assert(offsetof(TPara_Setting, Channels_Tgc) == 10884);
static_assert(offsetof(TPara_Setting, Current_Channel) == 31364);
static_assert(offsetof(TPara_Setting, RynE_IO_definition) == 31368);
static_assert(offsetof(TPara_Setting, RynE_DA_values) == 31372);
static_assert(offsetof(TPara_Setting, Mpx_Mode) == 31376);
static_assert(offsetof(TPara_Setting, Mpx_Display_Mode) == 31380);
static_assert(offsetof(TPara_Setting, Mpx_Nb_sequences) == 31384);
static_assert(offsetof(TPara_Setting, Trigger_Mode) == 31388);
static_assert(offsetof(TPara_Setting, Pre_Trigger_Nb_Profiles) == 31392);
static_assert(offsetof(TPara_Setting, Trigger_Wait_ms) == 31396);
static_assert(offsetof(TPara_Setting, Nb_Profiles_Max_In_Block) == 31400);
static_assert(offsetof(TPara_Setting, Record_Format) == 31404);
static_assert(offsetof(TPara_Setting, GetFile_Preview) == 31408);
static_assert(offsetof(TPara_Setting, Cine_Waiting_Time) == 31412);
static_assert(offsetof(TPara_Setting, Pnl_Recorder_Top) == 31416);
static_assert(offsetof(TPara_Setting, Pnl_Recorder_Left) == 31420);
static_assert(offsetof(TPara_Setting, Pnl_Cinema_Setup_Top) == 31424);
static_assert(offsetof(TPara_Setting, Pnl_Cinema_Setup_Left) == 31428);
static_assert(offsetof(TPara_Setting, Pnl_Cursors_Values_Top) == 31432);
static_assert(offsetof(TPara_Setting, Pnl_Cursors_Values_Left) == 31436);
static_assert(offsetof(TPara_Setting, Pnl_Flow_Parameters_Top) == 31440);
static_assert(offsetof(TPara_Setting, Pnl_Flow_Parameters_Left) == 31444);
static_assert(offsetof(TPara_Setting, Pnl_Histo_Parameters_Top) == 31448);
static_assert(offsetof(TPara_Setting, Pnl_Histo_Parameters_Left) == 31452);

static_assert(sizeof(TQuor_Cfg) == 315088);
static_assert(offsetof(TQuor_Cfg, Quor_Version) == 0);
static_assert(offsetof(TQuor_Cfg, Start_Up_Setting) == 4);
static_assert(offsetof(TQuor_Cfg, Scr_Top) == 8);
static_assert(offsetof(TQuor_Cfg, Scr_Left) == 12);
static_assert(offsetof(TQuor_Cfg, Scr_Width) == 16);
static_assert(offsetof(TQuor_Cfg, Scr_Height) == 20);
static_assert(offsetof(TQuor_Cfg, Scr_Mode) == 24);
static_assert(offsetof(TQuor_Cfg, ProFile_Previsu_Unit) == 28);
static_assert(offsetof(TQuor_Cfg, Display_Info_Byte) == 32);
static_assert(offsetof(TQuor_Cfg, Same_Default_Dir) == 36);
static_assert(offsetof(TQuor_Cfg, Reserved_37) == 37);
static_assert(offsetof(TQuor_Cfg, All_Para_Fct) == 40);
static_assert(offsetof(TQuor_Cfg, Profil_Plot_Color_Ground) == 314600);
static_assert(offsetof(TQuor_Cfg, Profil_Plot_Color_Axe) == 314604);
static_assert(offsetof(TQuor_Cfg, Profil_Plot_Color_Text) == 314608);
static_assert(offsetof(TQuor_Cfg, Color_Channel) == 314612);
static_assert(offsetof(TQuor_Cfg, Usf_Directory) == 314652);
static_assert(offsetof(TQuor_Cfg, Update_Src_Directory) == 314781);
static_assert(offsetof(TQuor_Cfg, Update_Dest_Directory) == 314910);
static_assert(offsetof(TQuor_Cfg, Freq_Emi_Incr) == 315040);
static_assert(offsetof(TQuor_Cfg, Usf_Xorg) == 315044);
static_assert(offsetof(TQuor_Cfg, Usf_Yorg) == 315048);
static_assert(offsetof(TQuor_Cfg, Usf_Width) == 315052);
static_assert(offsetof(TQuor_Cfg, Usf_Step) == 315056);
static_assert(offsetof(TQuor_Cfg, Simul_Packages) == 315060);
static_assert(offsetof(TQuor_Cfg, Pnl_Flt_PRF_Top) == 315080);
static_assert(offsetof(TQuor_Cfg, Pnl_Flt_PRF_Left) == 315084);

// The configuration image is a raw record: two are equal when their bytes are.
inline bool operator==(const TQuor_Cfg& a, const TQuor_Cfg& b) {
  return std::memcmp(&a, &b, sizeof(TQuor_Cfg)) == 0;
}

// Short strings hold UTF-8 cut at a character boundary; a text stored by the
// older programs (8-bit characters) reads back through the Windows-1252
// fallback of Uti.
template <int N>
void String_To_Short_String(const std::string& text, TShort_String<N>& field) {
  Uti::String_To_ByteArray(text, field.Chars, N);
  field.Length = static_cast<uint8_t>(std::find(field.Chars, field.Chars + N, uint8_t{0}) - field.Chars);
}

template <int N>
std::string Short_String_To_String(const TShort_String<N>& field) {
  // A damaged length byte never reads past the field.
  const int count = std::min<int>(field.Length, N);
  if (count == 0) return {};
  return Uti::ByteArray_To_String(field.Chars, N, 0, count);
}
