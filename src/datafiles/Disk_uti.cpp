#include "datafiles/Disk_uti.h"

#include <cctype>
#include <cstring>

#include "datafiles/Disk.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Exceptions.h"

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
    return std::string(b, strnlen(b, static_cast<size_t>(n)));
  } catch (const EIn_Out_Error&) {
    return {};
  }
}

std::string Upper_Extension(const std::string& Name) {
  const size_t sep = Name.find_last_of("/\\");
  const size_t dot = Name.find_last_of('.');
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return {};
  std::string e = Name.substr(dot);
  for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return e;
}

}  // namespace

int32_t Is_A_Ryn_Binary_File(const std::string& File_Name) {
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

}  // namespace Disk_uti
