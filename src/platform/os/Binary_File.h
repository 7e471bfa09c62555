#pragma once
// The untyped binary file of the system: byte-exact reads and writes at a
// position, where every failure (open, short read, write, seek, close) raises
// EIn_Out_Error with a message that names the operation and the file.
// Existing names are found without regard to case (Resolve_Case_Insensitive).
// Each call is one system call: many small fields go through Buffered_Reader
// and Buffered_Writer (Buffered_File.h) instead.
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
  // A new file that replaces `path` only when it is complete: the bytes go to
  // a temporary file in the same directory, which Close flushes to the disk
  // and renames over the target (an existing target found without regard to
  // case keeps its name and its permissions). Until then, and for good if
  // Close fails or the object goes away first, the target is untouched and
  // the temporary is removed. Path() is the target.
  void Rewrite_Atomic(const std::string& path);

  // Exactly n bytes from the current position, else EIn_Out_Error.
  void Read(void* buffer, std::int64_t n);
  // Up to n bytes from the current position, fewer only at the end of the
  // file; the count read. Any other failure raises EIn_Out_Error.
  std::int64_t Read_Some(void* buffer, std::int64_t n);
  // All n bytes at the current position, else EIn_Out_Error.
  void Write(const void* buffer, std::int64_t n);
  // Moves to a byte position (0 or more; beyond the end is allowed for
  // writing, a read there fails).
  void Seek(std::int64_t position);
  std::int64_t Position() const;
  std::int64_t Size() const;
  bool Eof() const { return Position() >= Size(); }
  // Closes (and, after Rewrite_Atomic, puts the file in place); a failure
  // (data not written) raises EIn_Out_Error. Closing a closed file does nothing.
  void Close();

  bool Is_Open() const { return fd_ >= 0; }
  // The name actually opened (after case resolution).
  const std::string& Path() const { return path_; }

 private:
  friend class Buffered_Reader;

  void Open(const std::string& path, int flags, const char* operation);
  [[noreturn]] void Fail(const std::string& operation, int error) const;
  [[noreturn]] void Fail_Not_Open(const std::string& operation) const;
  // A read of n bytes at `at` that met the end of the file after `got`.
  [[noreturn]] void Fail_Short_Read(std::int64_t n, std::int64_t at, std::int64_t got) const;
  void Drop_Temporary();

  int fd_ = -1;
  std::string path_;
  std::string temp_;  // the temporary of Rewrite_Atomic until Close renames it
};

// Writes a whole file so that a crash never leaves half of it (through
// Binary_File::Rewrite_Atomic). Raises EIn_Out_Error; the target is then
// untouched.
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
