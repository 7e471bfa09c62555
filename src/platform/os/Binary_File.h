#pragma once
// The untyped binary file of the system: byte-exact reads and writes at a
// position, where every failure (open, short read, write, seek, close) raises
// EIn_Out_Error with a message that names the operation and the file.
// Existing names are found without regard to case (Resolve_Case_Insensitive).
#include <cstdint>
#include <string>

#include "platform/os/Exceptions.h"

namespace os {

class Binary_File {
 public:
  Binary_File() = default;
  // Closes quietly: a failure at this point is not reported.
  ~Binary_File();
  Binary_File(const Binary_File&) = delete;
  Binary_File& operator=(const Binary_File&) = delete;

  // An existing file, for reading only.
  void Open_Read(const std::string& path);
  // An existing file, for reading and writing in place.
  void Open_Read_Write(const std::string& path);
  // Creates the file, or empties an existing one; read-write.
  void Rewrite(const std::string& path);

  // Exactly n bytes from the current position, else EIn_Out_Error.
  void Read(void* buffer, std::int64_t n);
  // All n bytes at the current position, else EIn_Out_Error.
  void Write(const void* buffer, std::int64_t n);
  // Moves to a byte position (0 or more; beyond the end is allowed for
  // writing, a read there fails).
  void Seek(std::int64_t position);
  std::int64_t Position() const;
  std::int64_t Size() const;
  bool Eof() const { return Position() >= Size(); }
  // Closes; a failure (data not written) raises EIn_Out_Error. Closing a
  // closed file does nothing.
  void Close();

  bool Is_Open() const { return fd_ >= 0; }
  // The name actually opened (after case resolution).
  const std::string& Path() const { return path_; }

 private:
  void Open(const std::string& path, int flags, const char* operation);
  [[noreturn]] void Fail(const std::string& operation, int error) const;
  void Check_Open(const char* operation) const;

  int fd_ = -1;
  std::string path_;
};

// Writes a whole file so that a crash never leaves half of it: the bytes go
// to a temporary file in the same directory, which is flushed to the disk and
// then renamed over the target (an existing target found without regard to
// case keeps its name). Raises EIn_Out_Error; the target is then untouched.
void Write_File_Atomic(const std::string& path, const void* data, std::int64_t n);

// Existence of a regular file (name found without regard to case).
bool File_Exists(const std::string& path);
// Removes a file; false when it does not exist or cannot be removed.
bool Delete_File(const std::string& path);
bool Directory_Exists(const std::string& path);
// Creates the directory and any missing parents; true when it exists after.
bool Create_Directory(const std::string& path);
// Modification time in seconds since 1970-01-01 UTC, -1 when the file is missing.
std::int64_t File_Date(const std::string& path);

}  // namespace os
