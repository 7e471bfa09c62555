/*
 * Moves the curve slots between memory and one fixed-size file image, with a tab-separated text
 * export on the way out. Storing builds the image in CompPro_File from cleaned copies of the
 * slots, then lets the atomic writers replace the old files. Loading goes the other way through a
 * private image, and the shared state changes only after the full read has succeeded. Each loaded
 * slot is then checked by itself, so a damaged curve does not cost the others. Both directions
 * take the file name from Q, which must be set first.
 */
#include "datafiles/Compare_Files.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "datafiles/Disk.h"
#include "datafiles/Disk_Read.h"
#include "datafiles/Disk_UFD.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Buffered_File.h"
#include "platform/os/Exceptions.h"
#include "widgets/Nv_Format.h"

namespace Compare {

namespace {

// A zeroed slot would have No_Curve 0, which counts as used, so the slots need this explicit fill.
os::Arr<TCompPro, 1, Nb_CompPro_Curves> All_Free() {
  os::Arr<TCompPro, 1, Nb_CompPro_Curves> a;
  a.Fill(Free_Slot());
  return a;
}

// The fields in the file need not end with a zero, so n bounds the scan.
std::string Text_Of(const uint8_t* p, int n) {
  std::string s;
  for (int i = 0; i < n && p[i] != 0; ++i) s.push_back(static_cast<char>(p[i]));
  return s;
}

std::string Base_Name() { return Uti::Make_Path_And_File_Name(Q.Last_Used_Directory, Q.Last_Used_FileName); }

template <int N>
void Recode(TShort_String<N>& s) {
  const std::string Text = Short_String_To_String(s);
  String_To_Short_String(Text, s);
}

// The slot as it is written: its texts UTF-8 cut at a character boundary,
// the bytes after them and the padding zero.
TCompPro Written(const TCompPro& s) {
  // Works on a copy, so storing leaves the curves on screen as they are.
  TCompPro w = s;
  Recode(w.Directory);
  Recode(w.File_Name);
  Recode(w.Legende);
  w.Pad_291 = 0;
  std::memset(w.Pad_340, 0, sizeof w.Pad_340);
  return w;
}

// What is wrong with a slot of a file, "" when nothing.
std::string Damage(const TCompPro& s) {
  if (s.No_Curve < CompPro_Free) return "curve number " + std::to_string(s.No_Curve);
  // Nb_Points later bounds loops over X and Y, which hold 1000 values each.
  if (s.Nb_Points < 0 || s.Nb_Points > CompPro_Max_Points) return std::to_string(s.Nb_Points) + " points";
  if (s.Data_Type < 0 || s.Data_Type > CompPro_Max_Data_Type) return "data type " + std::to_string(s.Data_Type);
  // A length beyond its field would let a reader of the text run into the neighbouring fields.
  if (s.Directory.Length > 128 || s.File_Name.Length > 128 || s.Legende.Length > 32) return "a text length";
  return {};
}

void Cannot_Read(const std::string& Why) {
  Info::Err_Log(0, "Read_CDP_File: " + Q.Last_Used_FileName + ": " + Why);
  Info::Show_Info("ERROR", "The comparison file can not be read", Uti::RemoveFileExtension(Q.Last_Used_FileName) + ".cdp",
                  "", "Continue");
}

// n must not exceed 1000. With n = 3 the line is three values, two TABs and CR LF; with n = 0 not
// even a line end comes out.
std::string Line(const os::Arr<double, 1, CompPro_Max_Points>& v, int32_t n) {
  std::string s;
  for (int32_t i = 1; i <= n; ++i) {
    s += Nv_Format::Float_To_Str(v[i], Nv_Format::TFloat_Format::ffFixed, 10, 3);
    s += i < n ? "\t" : "\r\n";
  }
  return s;
}

}  // namespace

os::Arr<TCompPro, 1, Nb_CompPro_Curves> CompPro = All_Free();
TCompPro_File CompPro_File{};

TCompPro Free_Slot() {
  TCompPro s{};
  s.No_Curve = CompPro_Free;
  return s;
}

void Clear_CompPro() { CompPro.Fill(Free_Slot()); }

std::string CDP_Text() {
  std::string t;
  for (const TCompPro& s : CompPro) {
    if (s.No_Curve == CompPro_Free) continue;
    const int32_t n = std::clamp(s.Nb_Points, 0, CompPro_Max_Points);
    if (n == 0) continue;
    t += Line(s.X, n);
    t += Line(s.Y, n);
  }
  return t;
}

int32_t Record_CDP_File() {
  const std::string Base = Base_Name();
  int32_t Result = 0;
  // Clears what an earlier store or read left, such as the tail of a longer comment.
  std::memset(static_cast<void*>(&CompPro_File), 0, sizeof CompPro_File);
  const std::string Id = std::string(Type_CDP) + "V" + CDP_Version + "\r\n";
  // Exactly 16 bytes: 7 of type, "V", 6 of version, CR LF. A shorter type or version text would
  // make this copy read past the string.
  std::memcpy(CompPro_File.Identificateur, Id.data(), sizeof CompPro_File.Identificateur);
  // The last byte stays zero, so that the comment always ends.
  Uti::String_To_ByteArray(Main_Window_Services().Get_Caption("Memo_Comments"), CompPro_File.Comments,
                           sizeof CompPro_File.Comments - 1);
  // CompPro counts from 1, the image's array from 0.
  for (int32_t k = 1; k <= Nb_CompPro_Curves; ++k) CompPro_File.Slots[k - 1] = Written(CompPro[k]);
  // Lives outside the try block so that the handler can still name the files already put in place.
  std::vector<std::string> Placed;
  try {
    os::Buffered_Writer Image, Text;
    Image.Rewrite_Atomic(Base + ".cdp");
    Image.Write(&CompPro_File, sizeof CompPro_File);
    if ((static_cast<uint32_t>(Q.Record_Format) & 2u) != 0) {
      Text.Rewrite_Atomic(Base + "_ASCI.ASC");
      const std::string T = CDP_Text();
      Text.Write(T.data(), static_cast<int64_t>(T.size()));
    }
    // The image goes last, so a failure on the text leaves the older .cdp standing. Without the
    // export, Text was never opened and is not listed as written.
    Disk::Put_In_Place_Together({&Text, &Image}, Placed);
  } catch (const EIn_Out_Error& e) {
    Info::Err_Log(0, std::string("Record_CDP_File: ") + e.what());
    Disk::Show_Write_Failure({e.Reason(), Placed});
    Result = -1;
  }
  // Reached after success and failure alike, since the handler falls through.
  Main_Window_Services().Set_Visible("Pnl_Wait_Info", false);
  return Result;
}

int32_t Read_CDP_File() {
  const auto Image = std::make_unique<TCompPro_File>();
  int64_t Size = 0;
  std::string Path;
  try {
    os::Binary_File F;
    F.Open_Read(Base_Name() + ".cdp");
    Size = F.Size();
    Path = F.Path();
    // A longer file is accepted; only its first 164,128 bytes are used.
    if (Size < static_cast<int64_t>(sizeof(TCompPro_File))) {
      Cannot_Read(std::to_string(Size) + " bytes, fewer than a comparison file holds");
      return -1;
    }
    F.Read(Image.get(), sizeof(TCompPro_File));
    F.Close();
  } catch (const EIn_Out_Error& e) {
    Cannot_Read(e.what());
    return -1;
  }
  Disk::File_Time_And_Date = Disk::File_Date_Text(Path);
  Disk::File_Size_In_Bytes = Size;
  // Bytes 0 to 6 are the type, byte 7 is the "V", bytes 8 to 13 the version.
  Disk::File_Type_Text = Text_Of(Image->Identificateur, 7);
  Disk::File_Version_Text = Text_Of(Image->Identificateur + 8, 6);
  Main_Window_Services().Set_Caption(
      "Memo_Comments", Uti::ByteArray_To_String(Image->Comments, 0, static_cast<int>(sizeof Image->Comments)));
  // Keeps the image as read, including slots rejected below.
  CompPro_File = *Image;
  for (int32_t k = 1; k <= Nb_CompPro_Curves; ++k) {
    const TCompPro& s = Image->Slots[k - 1];
    if (const std::string Why = Damage(s); !Why.empty()) {
      Info::Err_Log(0, "Read_CDP_File: " + Q.Last_Used_FileName + ": curve " + std::to_string(k) + " left out (" + Why +
                           ")");
      // Overwrites the slot, so no curve from before the load stays among the new ones.
      CompPro[k] = Free_Slot();
    } else {
      CompPro[k] = s;
    }
  }
  return 0;
}

}  // namespace Compare
