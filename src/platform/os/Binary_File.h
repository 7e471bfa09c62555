#pragma once
// The untyped binary file of the system: byte-exact reads and writes at a
// position, where every failure (open, short read, write, seek, close) raises
// EIn_Out_Error with a message that names the operation and the file.
// Existing names are found without regard to case (Resolve_Case_Insensitive).
// Each call is one system call: many small fields go through Buffered_Reader
// and Buffered_Writer (Buffered_File.h) instead.
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/Exceptions.h"

namespace os {

class Binary_File {
 public:
  Binary_File() = default;
  // Closes quietly: a failure at this point is not reported. A file of
  // Rewrite_Atomic not put in place yet is dropped (its target stays as it was).
  ~Binary_File();
  Binary_File(const Binary_File&) = delete;
  Binary_File& operator=(const Binary_File&) = delete;

  // An existing file, for reading only.
  void Open_Read(const std::string& path);

  // ---- Writing -------------------------------------------------------------------------------
  // Every file the user keeps (measurements, exports, field and comparison
  // files, the configuration, firmware and PLD images) is written through
  // Rewrite_Atomic or Write_File_Atomic; tests/os/Atomic_Writer_Test.cpp
  // checks that nothing in src/ writes a file any other way.

  // A new file that replaces `path` only when it is complete: the bytes go to
  // a temporary file in the same directory (Temporary_Marker), which Close
  // flushes to the disk and renames over the target (an existing target found
  // without regard to case keeps its name, its permissions and, where the
  // process may give them, its owner and group); then the directory is
  // synced. Until then, and for good if any step fails or the object goes
  // away first, the target is untouched and the temporary is removed.
  // A symbolic link stays: the file it leads to is the one replaced, in its
  // own directory. A file with other hard links is replaced under the name
  // written only (the other names keep the old contents): the shared file
  // could be rewritten only in place, which a run killed mid-store would
  // leave half-written. An existing target the user may not write is refused
  // (EIn_Out_Error with the system's reason), as a write in place would be.
  // The stale temporaries of that directory go first
  // (Remove_Stale_Temporaries). Path() is the target as named. The file can
  // be read back while open.
  void Rewrite_Atomic(const std::string& path);
  // Close in two steps, for files that are put in place together (a
  // recording and its text exports): Finish brings the bytes to the disk
  // under the temporary name and closes it; Put_In_Place renames it over the
  // target. Each raises EIn_Out_Error after removing the temporary; so does
  // Put_In_Place on a file still open (not finished). Put_In_Place with
  // nothing waiting (never opened, or in place already) does nothing.
  void Finish();
  void Put_In_Place();
  // Finished and waiting for Put_In_Place.
  bool Finished() const { return !temp_.empty() && fd_ < 0; }

  // Scratch files of the tests and benchmarks only, written in place: never
  // for a file the user keeps (a crash leaves it cut or empty).
  // An existing file, for reading and writing in place.
  void Open_Read_Write(const std::string& path);
  // Creates the file, or empties an existing one; read-write.
  void Rewrite(const std::string& path);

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
  // Closes (and, after Rewrite_Atomic, finishes the file and puts it in
  // place); a failure (data not written) raises EIn_Out_Error. Closing a
  // closed file does nothing.
  void Close();

  bool Is_Open() const { return fd_ >= 0; }
  // The name actually opened (after case resolution).
  const std::string& Path() const { return path_; }

 private:
  friend class Buffered_Reader;

  void Open(const std::string& path, int flags, const char* operation);
  [[noreturn]] void Fail(const std::string& operation, int error) const;
  [[noreturn]] void Fail_Because(const std::string& operation, const std::string& why) const;
  [[noreturn]] void Fail_Not_Open(const std::string& operation) const;
  // A read of n bytes at `at` that met the end of the file after `got`.
  [[noreturn]] void Fail_Short_Read(std::int64_t n, std::int64_t at, std::int64_t got) const;
  // Removes the temporary, then raises.
  [[noreturn]] void Fail_Atomic(const std::string& operation, int error);
  void Drop_Temporary();
  void Release_Lock();

  int fd_ = -1;
  std::string path_;
  std::string temp_;            // the temporary of Rewrite_Atomic until it is put in place
  std::string dest_;            // the file it replaces (where path_'s links lead)
  int lock_fd_ = -1;            // holds the temporary's lock once it is finished
  std::int64_t temp_bytes_ = 0;  // the bytes written to it (for the injected failures)
};

// Writes a whole file so that a crash never leaves half of it (through
// Binary_File::Rewrite_Atomic). Raises EIn_Out_Error; the target is then
// untouched.
void Write_File_Atomic(const std::string& path, const void* data, std::int64_t n);

// The atomic writer's temporaries: the target's name, then this marker and
// six letters or digits, in the target's directory.
inline constexpr const char* Temporary_Marker = ".quortmp-";
bool Is_Temporary_Of(const std::string& file_name, const std::string& target_name);
// Removes from `dir` the temporaries that the atomic writer left when a run
// ended while it wrote (a program killed mid-store): only names of that form
// and only those no running writer can own (last written before this run
// started, and not locked by a writer of this or another copy of the
// program). Nothing else is touched. The first form: the temporaries of
// these targets only; the second: of any target. The count removed. The
// writer calls it for each directory it writes to, the file lists for each
// directory they show.
int Remove_Stale_Temporaries(const std::string& dir, const std::vector<std::string>& target_names);
int Remove_Stale_Temporaries(const std::string& dir);

// Creates an empty file under a name that no file has yet (a name reserved
// for a file written later with Rewrite_Atomic); raises EIn_Out_Error, also
// when the name is taken.
void Create_Empty_File(const std::string& path);
// Appends the bytes to the end of a file (created when missing): the error
// log's lines. False when they could not be written.
bool Append_To_File(const std::string& path, const std::string& bytes);

// ---- Injected failures (tests) -------------------------------------------------------------
// A full disk or a failing disk cannot be had in a test: the atomic writer
// fails on request instead, at one stage, with one error, for the targets
// whose name ends with Target_Suffix (without regard to case; every target
// when empty), until the fault is cleared.
enum class Write_Stage { None, Create, Write, Sync, Rename };
struct Write_Fault {
  Write_Stage Stage = Write_Stage::None;
  // Write: the bytes of the file that reach it before the write fails.
  std::int64_t After_Bytes = 0;
  int Error = ENOSPC;
  std::string Target_Suffix;
};
// A default Write_Fault clears it.
void Set_Write_Fault(const Write_Fault& fault);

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
