/*
 * Saves and loads a list of slices together with a comment and channel 1's parameters. In memory
 * the list is one reserved area at Q.Ptr_Usf_Base: each slice is a header followed by its couples
 * of int32 values, and an end mark follows the last slice. Read_UFD_File reserves that area, reads
 * the identifier and hands over to Read_Current, which copies slices as they are, or to
 * Read_Older, which converts and sorts them. Both depend on Val_Version being set beforehand.
 * Record_UFD_File writes the layout that Read_Current reads, using Usf_List_Bytes to find where
 * the list ends.
 */
#include "datafiles/Disk_UFD.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <span>
#include <vector>

#include "datafiles/Disk.h"
#include "datafiles/Disk_Read.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Buffered_File.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Memory.h"

namespace Disk {

namespace {

// Positions in the slice area count int32 values, not bytes; byte sizes are four times as large.
constexpr int64_t Memory_Values = Usf_Memory_Bytes / 4;
constexpr int32_t Para_Slots = Ufd_Para_Bytes / 4;
// The older layout's parameter block before 4.00.1, and from it on.
constexpr int64_t Older_Para_Bytes_Before_4001 = 512;

std::string Text_Of(const uint8_t* p, int n) {
  std::string s;
  for (int i = 0; i < n && p[i] != 0; ++i) s.push_back(static_cast<char>(p[i]));
  return s;
}

// Limits to the int32 range, where a plain cast would wrap to an unrelated number.
int32_t To_Int32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

void Log(const std::string& Text) { Info::Err_Log(0, "Read_UFD_File: " + Q.Last_Used_FileName + ": " + Text); }

void Memory_Error() { Info::Show_Info("ERROR", "Memory allocation error", "", "", "Continue"); }

// A comment of the file: its first bytes (at most Ufd_Comment_Max) as text.
std::string Comment_Text(const std::vector<uint8_t>& Bytes) {
  if (Bytes.empty()) return {};
  return Uti::ByteArray_To_String(Bytes.data(), static_cast<int>(Bytes.size()), 0, static_cast<int>(Bytes.size()));
}

// N and the comment: false when the file is too short for them and the
// After bytes that follow them.
bool Read_Comment(os::Buffered_Reader& F, int64_t After, std::vector<uint8_t>& Comment) {
  const int64_t Size = F.Size();
  if (Size - F.Position() < 4) return false;
  // Read unsigned into 64 bits, so a damaged count cannot turn negative or overflow the comparison
  // below.
  const int64_t N = F.Read<uint32_t>();
  if (N > Size - F.Position() - After) return false;
  // At most Ufd_Comment_Max bytes are kept, so the stored count does not decide how much memory is
  // taken.
  Comment.resize(static_cast<size_t>(std::min<int64_t>(N, Ufd_Comment_Max)));
  F.Read(Comment.data(), static_cast<int64_t>(Comment.size()));
  // Skips the part of a long comment that was not kept; without this the parameters would be read
  // from the middle of the text.
  F.Seek(F.Position() + N - static_cast<int64_t>(Comment.size()));
  return true;
}

// Defaults of the newest model's settings for files older than 5.00.0, in
// channel 1's vector and in the globals (slot 60 is not read back).
void Newest_Model_Defaults(int32_t* V) {
  V[119] = 100;
  V[120] = 34;
  V[121] = 0x10A8B508;
  V[122] = 0x0101FFFF;
  V[60] = 1;
  V[88] = 20;
}
// Holds the same six values as Newest_Model_Defaults; a change to one needs the same change in the
// other.
void Newest_Model_Globals() {
  Q.Div_Freq_Demod = 100;
  Q.Div_Freq_AD = 34;
  Q.RynE_Mod_Fct1 = 0x10A8B508;
  Q.RynE_Tgc_values = 0x0101FFFF;
  Q.Nb_Pro_DMA = 1;
  Q.Interog_Periode_ms = 20;
}

int32_t Read_Current(os::Buffered_Reader& F) {
  std::vector<uint8_t> Comment;
  if (!Read_Comment(F, Ufd_Para_Bytes, Comment)) {
    Log("the file ends inside its comment or parameters");
    return -2;
  }
  int32_t V[Para_Slots];
  F.Read(V, Ufd_Para_Bytes);

  Main_Window_Services().Set_Caption("Pnl_GetFile_Comments", Comment_Text(Comment));
  std::vector<std::string> Repaired;
  Parameter::Guard_Para_Vector(std::span<int32_t>(V, Para_Slots), "Read_UFD_File", 1, Repaired);
  if (Val_Version < 5000) Newest_Model_Defaults(V);
  std::memcpy(Q.Channels_Para_Fct.data(), V, Ufd_Para_Bytes);
  Parameter::Read_Para_Fct(Q.Channels_Para_Fct, 1);
  // Has to follow Read_Para_Fct, which works from the vector and would leave the setting of slot
  // 60 unset.
  if (Val_Version < 5000) Newest_Model_Globals();

  int32_t* M = Q.Ptr_Usf_Base;
  int64_t At = 0;  // in values
  const int64_t Size = F.Size();
  // Fewer bytes than a header at the end of the file finish the list without a log entry.
  while (Size - F.Position() >= Usf_Header_Bytes) {
    int32_t H[Usf_Header_Values];
    F.Read(H, Usf_Header_Bytes);
    const int64_t n = H[1];
    // A couple is two int32 values, hence 8 bytes. The header is checked on its own before
    // anything of the slice reaches the list.
    if (H[0] == Usf_End_Mark || n < 0 || 8 * n > Size - F.Position()) {
      Log("a damaged slice ends the list after " + std::to_string(At * 4) + " bytes");
      break;
    }
    const int64_t Values = Usf_Header_Values + 2 * n;
    // The extra value keeps room for the end mark: a slice with 3 couples takes 16 + 6 = 22 values
    // and needs 23 free.
    if (At + Values + 1 > Memory_Values) {
      Log("the slices beyond " + std::to_string(At * 4) + " bytes do not fit in the memory");
      break;
    }
    std::memcpy(M + At, H, Usf_Header_Bytes);
    F.Read(M + At + Usf_Header_Values, 8 * n);
    At += Values;
  }
  // Also reached after a break, so the slices read before a damaged one are kept.
  M[At] = Usf_End_Mark;
  return 0;
}

// Releases the work area of the conversion on every way out.
struct Work_Area {
  // Must not be copied, since each copy's destructor would release the same area.
  int32_t* p = static_cast<int32_t*>(os::Reserve_Memory(Usf_Memory_Bytes));
  ~Work_Area() { os::Release_Memory(p, Usf_Memory_Bytes); }
};

int32_t Read_Older(os::Buffered_Reader& F) {
  Work_Area W;
  if (W.p == nullptr) {
    Memory_Error();
    return -1;
  }
  const int64_t Para_Bytes = Val_Version < 4001 ? Older_Para_Bytes_Before_4001 : Ufd_Para_Bytes;
  std::vector<uint8_t> Comment;
  if (!Read_Comment(F, Para_Bytes, Comment)) {
    Log("the file ends inside its comment or parameters");
    return -2;
  }
  const std::string Text = Comment_Text(Comment);
  Main_Window_Services().Set_Caption("Pnl_GetFile_Comments", Text);
  Main_Window_Services().Set_Caption("Memo_Comments", Text);
  // The older parameters are stepped over, not converted, so the parameters in Q stay as they
  // were.
  F.Seek(F.Position() + Para_Bytes);

  int32_t* w = W.p;
  int64_t At = 0;
  std::vector<int64_t> Starts;
  const int64_t Size = F.Size();
  std::vector<int32_t> o;
  while (Size - F.Position() >= 4) {
    const int64_t L = F.Read<int32_t>();
    // The stored length includes its own 4 bytes.
    const int64_t Body = L - 4;
    if (Body < Usf_Header_Bytes || Body > Size - F.Position()) {
      Log("a damaged slice record ends the list after " + std::to_string(Starts.size()) + " slices");
      break;
    }
    // Only whole int32 values are taken; the seek below skips the remainder, so the next record
    // starts at the right byte. A body of 102 bytes gives 25 values and 2 skipped bytes.
    o.assign(static_cast<size_t>(Body / 4), 0);
    F.Read(o.data(), 4 * static_cast<int64_t>(o.size()));
    F.Seek(F.Position() + Body % 4);
    if (o[0] == Usf_End_Mark) {
      Log("a slice numbered -1 ends the list");
      break;
    }
    // A couple count beyond the record takes the couples it holds.
    const int64_t Held = (static_cast<int64_t>(o.size()) - Usf_Header_Values) / 2;
    // With 25 values in the record, Held is (25 - 16) / 2 = 4, so a stored count of 6 is cut to 4
    // and o is not read past its end.
    const int64_t n = std::clamp<int64_t>(o[1], 0, Held);
    if (n != o[1]) Log("slice " + std::to_string(o[0]) + ": " + std::to_string(o[1]) + " couples, " + std::to_string(n) + " read");
    const int64_t Values = Usf_Header_Values + 2 * n;
    if (At + Values + 1 > Memory_Values) {
      Log("the slices after " + std::to_string(Starts.size()) + " do not fit in the memory");
      break;
    }
    int32_t* s = w + At;
    for (int64_t k = 1; k <= n; ++k) {
      s[Usf_Header_Values + 2 * (k - 1)] = o[static_cast<size_t>(14 + 2 * k)];
      // The second value of a couple is rescaled by 1000 / 2048: a stored 4096 becomes 2000.
      s[Usf_Header_Values + 2 * (k - 1) + 1] =
          Uti::Round<int32_t>(o[static_cast<size_t>(15 + 2 * k)] * 1000000.0 / (1000.0 * 2048.0));
    }
    // Width from the first to the last couple, in tenths; the step between
    // couples (none with fewer than two).
    const int64_t Width = n >= 1 ? int64_t{s[Usf_Header_Values + 2 * (n - 1)]} - s[Usf_Header_Values] : 0;
    // First values running from 100 to 400 over 4 couples give a width of 300, a step of 100 and
    // Usf_Width = 30. Each slice overwrites both fields of Q, so after the read they belong to the
    // last slice converted, in file order.
    Q.Usf_Step = To_Int32(n >= 2 ? Width / (n - 1) : 0);
    Q.Usf_Width = To_Int32(Width / 10);
    // Takes n rather than the stored count, because the copy below works out the slice's size from
    // this header.
    const int32_t Header[Usf_Header_Values] = {o[0], To_Int32(n), Q.Usf_Width, Q.Usf_Step, o[2],  o[3], o[6], o[7],
                                               o[8], o[5],        2000,        40,        2048,  0,    0,    0};
    std::memcpy(s, Header, sizeof Header);
    Starts.push_back(At);
    At += Values;
  }
  w[At] = Usf_End_Mark;

  // By first header value; among equal ones the later in the file first.
  std::reverse(Starts.begin(), Starts.end());
  // Only the start positions are sorted; the slices stay in place until copied. The stable sort
  // keeps the reversed order among equals: slices 3, 1a, 1b in the file come out as 1b, 1a, 3.
  std::stable_sort(Starts.begin(), Starts.end(), [&](int64_t a, int64_t b) { return w[a] < w[b]; });
  // The sorted copy has the same total size as the work list, which was already checked against
  // the same memory size, end mark included.
  int32_t* M = Q.Ptr_Usf_Base;
  int64_t To = 0;
  for (const int64_t s : Starts) {
    const int64_t Values = Usf_Header_Values + 2 * int64_t{w[s + 1]};
    std::memcpy(M + To, w + s, static_cast<size_t>(4 * Values));
    To += Values;
  }
  M[To] = Usf_End_Mark;
  return 0;
}

}  // namespace

std::string File_Date_Text(const std::string& Path) {
  const int64_t t = os::File_Date(Path);
  // A negative date gives an empty text.
  if (t < 0) return {};
  const auto tt = static_cast<std::time_t>(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  char b[64];
  // Local time, month first: 5 March 2024 at 14:07:09 gives "3, 5, 2024   14:07:09".
  std::snprintf(b, sizeof b, "%d, %d, %04d   %d:%02d:%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, tm.tm_hour,
                tm.tm_min, tm.tm_sec);
  return b;
}

int32_t Reserve_Usf_Memory() {
  // An earlier list is given back first, so this can be called again for each file.
  Release_Usf_Memory();
  Q.Ptr_Usf_Base = static_cast<int32_t*>(os::Reserve_Memory(Usf_Memory_Bytes));
  if (Q.Ptr_Usf_Base == nullptr) return -1;
  // Makes the area a valid empty list before any slice is read.
  Q.Ptr_Usf_Base[0] = Usf_End_Mark;
  return 0;
}

void Release_Usf_Memory() {
  if (Q.Ptr_Usf_Base != nullptr && !os::Release_Memory(Q.Ptr_Usf_Base, Usf_Memory_Bytes))
    Info::Err_Log(0, "Release_Usf_Memory: the slice memory was not given back");
  // Cleared even when the release failed, so the same area is not released twice.
  Q.Ptr_Usf_Base = nullptr;
}

int64_t Usf_List_Bytes() {
  const int32_t* M = Q.Ptr_Usf_Base;
  if (M == nullptr) return 0;
  int64_t At = 0;
  // Adds up slice sizes without the end mark: slices of 3 and 0 couples give 22 + 16 = 38 values,
  // or 152 bytes. A count that is negative or runs past the area ends the list before that slice.
  while (At + Usf_Header_Values + 1 <= Memory_Values && M[At] != Usf_End_Mark) {
    const int64_t n = M[At + 1];
    if (n < 0 || At + Usf_Header_Values + 2 * n + 1 > Memory_Values) break;
    At += Usf_Header_Values + 2 * n;
  }
  return 4 * At;
}

int32_t Record_UFD_File() {
  const std::string Name = Uti::Make_Path_And_File_Name(Q.Last_Used_Directory, Q.Last_Used_FileName) + ".UFD";
  int32_t Result = 0;
  try {
    os::Buffered_Writer F;
    F.Rewrite_Atomic(Name);
    const std::string Id = Identifier(Type_Ufd);
    F.Write(Id.data(), Identifier_Bytes);
    uint8_t Comment[Ufd_Comment_Max];
    Uti::String_To_ByteArray(Main_Window_Services().Get_Caption("Memo_Comments"), Comment);
    // The stored length stops at the first NUL, or is the whole field when there is none, so
    // padding is not written.
    const auto N = static_cast<uint32_t>(std::find(Comment, Comment + Ufd_Comment_Max, uint8_t{0}) - Comment);
    F.Write(&N, 4);
    F.Write(Comment, N);
    // Must come before the write below, which takes its bytes from Channels_Para_Fct.
    Parameter::Write_Para_Fct(Q.Channels_Para_Fct, 1);
    F.Write(Q.Channels_Para_Fct.data(), Ufd_Para_Bytes);
    F.Write(Q.Ptr_Usf_Base, Usf_List_Bytes());
    F.Close();
  } catch (const EIn_Out_Error& e) {
    Info::Err_Log(0, std::string("Record_UFD_File: ") + e.what());
    Show_Write_Failure({e.Reason(), {}});
    Result = -1;
  }
  // Stands after the try block so that the panel is hidden on failure as well.
  Main_Window_Services().Set_Visible("Pnl_Wait_Info", false);
  return Result;
}

int32_t Read_UFD_File() {
  if (Reserve_Usf_Memory() != 0) {
    Memory_Error();
    return -1;
  }
  const std::string Name = Uti::Make_Path_And_File_Name(Q.Last_Used_Directory, Q.Last_Used_FileName) + ".ufd";
  try {
    os::Buffered_Reader F;
    F.Open(Name);
    uint8_t Id[Identifier_Bytes];
    if (F.Size() < Identifier_Bytes) {
      Log("the file is shorter than its identifier");
      return -2;
    }
    F.Read(Id, Identifier_Bytes);
    const std::string Type = Text_Of(Id, 7);
    File_Type_Text = Type;
    File_Version_Text = Text_Of(Id + 8, 6);
    // Needed before either reader runs: it selects the newest-model defaults in one and the size
    // of the parameter block in the other.
    Val_Version = Uti::ValVersion(File_Version_Text);
    File_Size_In_Bytes = F.Size();
    File_Time_And_Date = File_Date_Text(F.Path());
    if (Type == Type_Ufd) return Read_Current(F);
    if (Type == Type_Ufd_Older) return Read_Older(F);
    return 0;
  } catch (const EIn_Out_Error& e) {
    Log(e.what());
    // A read that breaks off may leave slices with no end mark after them, so the list is made
    // empty again.
    if (Q.Ptr_Usf_Base != nullptr) Q.Ptr_Usf_Base[0] = Usf_End_Mark;
    return -2;
  }
}

}  // namespace Disk
