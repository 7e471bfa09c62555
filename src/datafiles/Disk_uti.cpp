/*
 * Tells data files apart by their first bytes, saves the profile memory to a reserved file after a
 * failure, and turns the records of that memory into a table of text. The save has two stages that
 * share Chosen_File: Choose_Emergency_File picks a free name and creates it empty, so that a
 * message can name it beforehand, and Store_Data_After_Error has the measurement writer fill it
 * and then forgets it. To steer that writer, the save borrows the format, directory and name in Q
 * and puts them back. The table is built by stepping through records and sub-blocks by length.
 */
#include "datafiles/Disk_uti.h"

#include <cctype>
#include <cstring>

#include "datafiles/Disk.h"
#include "engine/Data_File_Services.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Paths.h"

namespace Disk_uti {

namespace {

// The first seven bytes of the file as text (up to a zero byte); empty when
// the file is missing or cannot be read.
std::string File_Type_Of(const std::string& File_Name) {
  if (!os::File_Exists(File_Name)) return {};
  try {
    os::Binary_File F;
    F.Open_Read(File_Name);
    char b[7] = {};
    const int64_t n = F.Read_Some(b, sizeof b);
    F.Close();
    // b has no room for a closing zero, so the length is bounded by the n bytes read; a file of
    // three bytes gives at most three characters.
    return std::string(b, strnlen(b, static_cast<size_t>(n)));
  } catch (const EIn_Out_Error&) {
    return {};
  }
}

std::string Upper_Extension(const std::string& Name) {
  const size_t sep = Name.find_last_of("/\\");
  const size_t dot = Name.find_last_of('.');
  // A dot before the last separator belongs to a directory: "/data.v2/run" has no extension.
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return {};
  std::string e = Name.substr(dot);
  // toupper is undefined for negative values, which a plain char above 127 may have; hence the
  // unsigned cast.
  for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return e;
}

}  // namespace

int32_t Is_A_Ryn_Binary_File(const std::string& File_Name) {
  // Tested first, so that a file with another extension is not even opened.
  if (Upper_Extension(File_Name) != ".BDD") return -1;
  const std::string t = File_Type_Of(File_Name);
  if (t == Disk::Type_Previous_Generation) return 10;
  if (t == Disk::Type_Measure) return 20;
  if (t == Disk::Type_Measure_IQ) return 21;
  return -1;
}

int32_t Is_A_CDP_File(const std::string& File_Name) { return File_Type_Of(File_Name) == "CDPFILE" ? 0 : -1; }

int32_t Is_A_Ryn_UFD_File(const std::string& File_Name) {
  const std::string t = File_Type_Of(File_Name);
  if (t == "UFD_RYN") return 1;
  if (t == "UFDQUOR") return 2;
  return -1;
}

// ---- Emergency save ------------------------------------------------------------------------------

namespace {

constexpr const char* Emergency_Stem = "Quor_data_After_error";
constexpr const char* Emergency_Ext = ".BDD";
// Files of earlier failures are never written over; past this many the
// directory is taken as full.
constexpr int32_t Emergency_Files_Max = 9999;

std::string Chosen_File;  // reserved, not written yet

std::string Data_Directory() { return os::Include_Trailing_Separator(os::Directory_Or_Home(Q.Last_Used_Directory)); }

// The first free name of the directory, created empty; "" when the directory
// takes no file.
std::string Reserve_In(const std::string& Dir) {
  for (int32_t k = 1; k <= Emergency_Files_Max; ++k) {
    const std::string Name =
        Dir + Emergency_Stem + (k == 1 ? std::string() : "_" + std::to_string(k)) + Emergency_Ext;
    // A name that exists is passed over whatever the file holds, so an earlier save stays
    // untouched.
    if (os::File_Exists(Name)) continue;
    try {
      // Creating the file also proves that the directory can be written. The first failure gives
      // up the directory instead of trying the remaining names.
      os::Create_Empty_File(Name);
      return Name;
    } catch (const EIn_Out_Error& e) {
      Info::Err_Log(0, std::string("Emergency save: ") + e.what());
      return {};
    }
  }
  return {};
}

// A missing or unreadable file counts as not empty, so the save neither reuses nor deletes a file
// it could not check.
bool Is_Empty_File(const std::string& Path) {
  if (Path.empty() || !os::File_Exists(Path)) return false;
  try {
    os::Binary_File F;
    F.Open_Read(Path);
    return F.Size() == 0;
  } catch (const EIn_Out_Error&) {
    return false;
  }
}

}  // namespace

// May be called repeatedly before a save and gives the same path while the reserved file is still
// empty. If that file was removed or filled meanwhile, another name is reserved. When both
// directories fail, Chosen_File stays empty and the next call tries again.
std::string Choose_Emergency_File() {
  // A reservation that is still empty is still ours.
  if (Is_Empty_File(Chosen_File)) return Chosen_File;
  Chosen_File = Reserve_In(Data_Directory());
  if (Chosen_File.empty()) {
    Chosen_File = Reserve_In(os::Home_Dir());
    if (!Chosen_File.empty()) Info::Err_Log(0, "Emergency save: the data directory " + Data_Directory() +
                                                   " takes no file, the home directory is used");
  }
  return Chosen_File;
}

// Reserves the file as a side effect. Without a reservation it still returns the default name, so
// a message has something to show.
std::string Emergency_File_Name() {
  const std::string Path = Choose_Emergency_File();
  if (Path.empty()) return std::string(Emergency_Stem) + Emergency_Ext;
  return os::Extract_File_Dir(Path) == Data_Directory() ? os::Extract_File_Name(Path) : Path;
}

void Store_Data_After_Error() {
  TMain_Window_Services& W = Main_Window_Services();
  W.Bring_To_Front("Pnl_Wait_Info");
  W.Set_Visible("Pnl_Wait_Info", true);
  // Set with OR, so the other bits of the flag keep their state.
  Q.USB_Recovery_Flag |= 1;
  Data_File_Services().Enter_In_Pause(TRecorder_Captions{});

  const std::string Path = Choose_Emergency_File();
  if (Path.empty()) {
    W.Set_Visible("Pnl_Wait_Info", false);
    Info::Err_Log(Err_Failed, "Emergency save: neither " + Data_Directory() + " nor " + os::Home_Dir() +
                                  " takes a file, " + std::to_string(Uti::Nb_Blocks()) + " blocks not written");
    Info::Show_Info("Error", "The data could not be saved", "No directory takes the file", "", "Continue");
    return;
  }
  // Record_Measure is given no path or format, so these three fields of Q are changed around the
  // call and restored whether it succeeds or fails.
  const int32_t Saved_Format = Q.Record_Format;
  const std::string Saved_Directory = Q.Last_Used_Directory;
  const std::string Saved_Name = Q.Last_Used_FileName;
  Q.Record_Format = 1;
  Q.Last_Used_Directory = os::Extract_File_Dir(Path);
  // "Quor_data_After_error_2.BDD" becomes "Quor_data_After_error_2", since Last_Used_FileName is
  // kept without an extension.
  Q.Last_Used_FileName = Uti::RemoveFileExtension(os::Extract_File_Name(Path));
  Disk::TWrite_Failure Failure;
  const int32_t r = Disk::Record_Measure(true, &Failure);
  Q.Record_Format = Saved_Format;
  Q.Last_Used_Directory = Saved_Directory;
  Q.Last_Used_FileName = Saved_Name;
  W.Set_Visible("Pnl_Wait_Info", false);

  if (Is_Empty_File(Path)) {
    // Nothing in memory (the writer said so), or nothing written: the
    // reserved name is not left behind as an empty recording.
    os::Delete_File(Path);
  }
  // Success with the file gone means there was nothing to write; no line is logged then.
  if (r == 0) {
    if (os::File_Exists(Path)) Info::Err_Log(0, "Emergency save: every profile written to " + Path);
  } else {
    Info::Err_Log(Err_Failed, "Emergency save: writing " + Path + " failed: " + Failure.Reason);
    Info::Show_Info("Error", "The data could not be saved", "in " + os::Extract_File_Name(Path), "", "Continue");
  }
  // Forgetting the path makes the next failure reserve a new name.
  Chosen_File.clear();
}

// ---- Memory inspection ---------------------------------------------------------------------------

namespace {

using namespace Result_Block;
using Record_Bytes::Rd16;
using Record_Bytes::Rd32;

// Consulted for one-byte values: the byte 0xFF prints as -1 for these types and as 255 for the
// others.
bool Signed_Byte(uint8_t Type) {
  switch (Type) {
    case Data_Type_Velocity:
    case Data_Type_Frequency:
    case Data_Type_Frequency_TR1:
    case Data_Type_Frequency_TR2:
    case Data_Type_Frequency_TR3:
    case Data_Type_Aliasing_Refer:
    case Data_Type_Aliasing_Refer_TR1:
    case Data_Type_Aliasing_Refer_TR2:
    case Data_Type_Aliasing_Refer_TR3:
      return true;
    default:
      return false;
  }
}

// Bytes of one value of a sub-block type (IQ: one I or Q value).
int32_t Value_Bytes(uint8_t Type) {
  switch (Type) {
    case Data_Type_Velocity_mm_s_10:
    case Data_Type_Velocity_mm_s:
    case Data_Type_Diameter_10:
    case Data_Type_Frequency_Hz_10:
    case Data_Type_Depth_mm_10:
    case Data_Type_Angle_Deg_10:
    case Data_Type_Vitson:
    case Data_Type_IQ:
      return 2;
    case Data_Type_Flow_ml_min:
      return 4;
    // Unlisted types count as one byte, so the width is never zero and callers may divide by it.
    default:
      return 1;
  }
}

// Reads as many bytes at p as Value_Bytes gives, so the caller must have checked that they are
// there. Two-byte values are signed except Vitson: FF FF prints as 65535 there and as -1
// elsewhere.
std::string Value_Text(uint8_t Type, const uint8_t* p) {
  switch (Value_Bytes(Type)) {
    case 4: return std::to_string(static_cast<int32_t>(Rd32(p)));
    case 2: return Type == Data_Type_Vitson ? std::to_string(Rd16(p)) : std::to_string(static_cast<int16_t>(Rd16(p)));
    default: return Signed_Byte(Type) ? std::to_string(static_cast<int8_t>(*p)) : std::to_string(*p);
  }
}

// The whole record at p inside the memory: its length, else 0.
int32_t Whole_Record(const uint8_t* p) {
  if (Q.Ptr_Mem_Pro_Base == nullptr || p < Q.Ptr_Mem_Pro_Base) return 0;
  return Result_Block::Whole_Record_Length(p, Q.Ptr_Mem_Pro_Max);
}

// Calls f(count, type, values) for each sub-block of the record.
template <class F>
void For_Sub_Blocks(const uint8_t* p, int32_t L, F&& f) {
  // End is the offset of the two-byte end mark in front of the trailer; sub-blocks lie between
  // offset 2 and End.
  const int32_t End = L - Trailer_Bytes - 2;
  int32_t r = 2;
  while (r + Sub_Block_Header <= End) {
    const int32_t n = Rd16(p + r);
    // A zero count, or one that runs past End, stops the walk, so f is not given bytes outside the
    // sub-block area.
    if (n == 0 || r + Sub_Block_Header + n > End) break;
    f(n, p[r + 2], p + r + Sub_Block_Header);
    r += Sub_Block_Header + n;
  }
}

}  // namespace

// The column names come from the first record, while a row follows its own record's sub-blocks; a
// record of another layout gives a row that does not line up with the header.
TCell_Table Show_MemPro(int32_t Rows, int32_t First_Profile) {
  TCell_Table T;
  std::vector<std::string> Head{"Profil", "Size"};
  const uint8_t* p = Q.Ptr_Mem_Pro_Base;
  if (const int32_t L = Whole_Record(p); L > 0) {
    For_Sub_Blocks(p, L, [&](int32_t n, uint8_t Type, const uint8_t*) {
      Head.push_back("Ngate");
      Head.push_back("Type");
      const int32_t w = Value_Bytes(Type);
      // For an IQ sub-block of 8 bytes, w is 2 and i runs from 1 to 4, giving "1 I", "1 Q", "2 I",
      // "2 Q".
      for (int32_t i = 1; i <= n / w; ++i) {
        if (Type == Data_Type_IQ) {
          if (i % 2 == 1) Head.push_back(std::to_string(i / 2 + 1) + " I");
          else Head.push_back(std::to_string(i / 2) + " Q");
        } else {
          Head.push_back(std::to_string(i));
        }
      }
    });
  }
  for (const char* c : {"End", "Time", "Block", "Mark", "Trig", "Free", "Channel", "size"}) Head.emplace_back(c);
  T.push_back(std::move(Head));

  int32_t No = 1;
  // T.size() counts the header too: with Rows = 20 the loop ends at 21 entries, and with Rows = 0
  // the header stands alone.
  for (int32_t L = Whole_Record(p); L > 0 && static_cast<int32_t>(T.size()) <= Rows; L = Whole_Record(p)) {
    // Earlier records must still be walked, because the position of a record follows from the
    // lengths before it.
    if (No >= First_Profile) {
      std::vector<std::string> Row{std::to_string(No), std::to_string(L)};
      For_Sub_Blocks(p, L, [&](int32_t n, uint8_t Type, const uint8_t* v) {
        Row.push_back(std::to_string(n));
        Row.push_back(std::to_string(Type));
        const int32_t w = Value_Bytes(Type);
        // An incomplete value at the end is dropped, which matches the n / w columns of the
        // header.
        for (int32_t i = 0; i + w <= n; i += w) Row.push_back(Value_Text(Type, v + i));
      });
      // These eight cells must keep the order of the fixed names at the end of the header.
      Row.push_back(std::to_string(Rd16(p + L - Trailer_Bytes - 2)));
      Row.push_back(std::to_string(Uti::Read_Time_Stamp_Count(p)));
      Row.push_back(std::to_string(Rd16(p + L - Trailer_Block)));
      Row.push_back(std::to_string(p[L - Trailer_Mark]));
      Row.push_back(std::to_string(p[L - Trailer_Sync_Status]));
      Row.push_back(std::to_string(p[L - 4]));
      Row.push_back(std::to_string(p[L - Trailer_Channel]));
      Row.push_back(std::to_string(Rd16(p + L - Trailer_Length_Copy)));
      T.push_back(std::move(Row));
    }
    ++No;
    p += L;
  }
  return T;
}

}  // namespace Disk_uti
