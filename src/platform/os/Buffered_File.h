#pragma once
// Buffered reading and writing of the data files: fields of 1, 2, 4 or 8
// bytes and whole records go through a large block in memory, so that a
// million fields cost a few system calls instead of a million. The bytes, the
// positions and the failures are those of Binary_File: a read past the end
// raises EIn_Out_Error with the very message Binary_File gives, and every
// other failure raises it too, naming the file and the operation.
//   os::Buffered_Reader r;                os::Buffered_Writer w;
//   r.Open(path);                         w.Rewrite_Atomic(path);
//   auto n = r.Read<std::uint32_t>();     w.Write(std::uint32_t{n});
//   r.Read(record);                       w.Write(record);
//   auto bytes = r.Take(n);  // in place
//                                         w.Close();  // flushes, puts the file in place
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <type_traits>

#include "platform/os/Binary_File.h"

namespace os {

// Fields are stored as the platform holds them: little-endian (x86-64, arm64).
static_assert(std::endian::native == std::endian::little, "the data files are little-endian");

// A value of a record field: an integer or a floating-point number of 1, 2,
// 4 or 8 bytes.
template <typename T>
concept File_Field = std::is_arithmetic_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);

// The block the buffered files read and write at a time.
inline constexpr std::int64_t Buffered_Block_Bytes = 256 * 1024;

class Buffered_Reader {
 public:
  explicit Buffered_Reader(std::int64_t block_bytes = Buffered_Block_Bytes);
  Buffered_Reader(const Buffered_Reader&) = delete;
  Buffered_Reader& operator=(const Buffered_Reader&) = delete;

  // An existing file, for reading only (its name found without regard to case).
  void Open(const std::string& path);
  // Closing a closed reader does nothing.
  void Close();
  bool Is_Open() const { return file_.Is_Open(); }
  const std::string& Path() const { return file_.Path(); }

  // Exactly n bytes from the current position, else EIn_Out_Error. A record
  // of a block or more goes straight from the file into place.
  void Read(void* buffer, std::int64_t n) {
    if (n <= 0) return;  // an empty record may come without a buffer
    if (static_cast<std::uint64_t>(n) <= static_cast<std::uint64_t>(end_ - next_)) {
      std::memcpy(buffer, next_, static_cast<std::size_t>(n));
      next_ += n;
      return;
    }
    Read_Slow(buffer, n);
  }
  void Read(std::span<std::uint8_t> record) { Read(record.data(), static_cast<std::int64_t>(record.size())); }
  template <File_Field T>
  T Read() {
    T value;
    if (end_ - next_ >= static_cast<std::ptrdiff_t>(sizeof(T))) {
      std::memcpy(&value, next_, sizeof(T));
      next_ += sizeof(T);
    } else {
      Read_Slow(&value, sizeof(T));
    }
    return value;
  }

  // The next n bytes where they lie in the block, without a copy: a record
  // decoded in place. n is at most the block size; the bytes stay valid
  // until the next call on the reader. Fails as Read does.
  std::span<const std::uint8_t> Take(std::int64_t n) {
    if (static_cast<std::uint64_t>(n) <= static_cast<std::uint64_t>(end_ - next_)) {
      const std::uint8_t* p = next_;
      next_ += n;
      return {p, static_cast<std::size_t>(n)};
    }
    return Take_Slow(n);
  }

  // Moves to a byte position (0 or more); inside the block in memory it costs
  // no system call. A read beyond the end fails.
  void Seek(std::int64_t position);
  std::int64_t Position() const { return start_ + (next_ - block_.get()); }
  // The size of the file when it was opened.
  std::int64_t Size() const { return size_; }
  bool Eof() const { return Position() >= size_; }

 private:
  void Read_Slow(void* buffer, std::int64_t n);
  std::span<const std::uint8_t> Take_Slow(std::int64_t n);

  Binary_File file_;
  std::int64_t block_bytes_;
  std::unique_ptr<std::uint8_t[]> block_;
  const std::uint8_t* next_;  // the next byte to hand out
  const std::uint8_t* end_;   // after the last byte read from the file
  std::int64_t start_ = 0;    // the file position of block_[0]
  std::int64_t size_ = 0;
};

class Buffered_Writer {
 public:
  explicit Buffered_Writer(std::int64_t block_bytes = Buffered_Block_Bytes);
  // A file of Rewrite_Atomic not closed yet is dropped (its target stays as it
  // was); any other is flushed and closed quietly, as Binary_File closes: call
  // Close to learn of a failure.
  ~Buffered_Writer();
  Buffered_Writer(const Buffered_Writer&) = delete;
  Buffered_Writer& operator=(const Buffered_Writer&) = delete;

  // A file that replaces `path` only when Close succeeds (Binary_File::Rewrite_Atomic):
  // the way every file the user keeps is written.
  void Rewrite_Atomic(const std::string& path);
  // Flushes and closes, and after Rewrite_Atomic puts the file in place.
  // Closing a closed writer does nothing.
  void Close();
  // Close in two steps after Rewrite_Atomic (Binary_File::Finish and
  // Put_In_Place): the files of one store all finished before any is put in place.
  void Finish();
  void Put_In_Place();
  bool Finished() const { return file_.Finished(); }

  // Scratch files of the tests and benchmarks only (never a file the user
  // keeps): creates the file, or empties an existing one.
  void Rewrite(const std::string& path);
  // The same: an existing file, written in place from its start (what is not
  // written over stays).
  void Open_Read_Write(const std::string& path);
  bool Is_Open() const { return file_.Is_Open(); }
  const std::string& Path() const { return file_.Path(); }

  // All n bytes at the current position. A record of a block or more goes
  // straight to the file.
  void Write(const void* data, std::int64_t n) {
    if (n <= 0) return;  // an empty record may come without a buffer
    if (static_cast<std::uint64_t>(n) <= static_cast<std::uint64_t>(limit_ - next_)) {
      std::memcpy(next_, data, static_cast<std::size_t>(n));
      next_ += n;
      return;
    }
    Write_Slow(data, n);
  }
  void Write(std::span<const std::uint8_t> record) { Write(record.data(), static_cast<std::int64_t>(record.size())); }
  template <File_Field T>
  void Write(T value) {
    Write(&value, static_cast<std::int64_t>(sizeof(T)));
  }

  // Flushes, then moves to a byte position (0 or more; beyond the end is
  // allowed, the gap reads as zeros), e.g. to fill in a header at the end.
  void Seek(std::int64_t position);
  std::int64_t Position() const { return start_ + (next_ - block_.get()); }
  // The bytes held in memory go to the file (not yet to the disk).
  void Flush();

 private:
  void Write_Slow(const void* data, std::int64_t n);
  void Start(bool atomic);

  Binary_File file_;
  bool atomic_ = false;
  std::int64_t block_bytes_;
  std::unique_ptr<std::uint8_t[]> block_;
  std::uint8_t* next_;         // where the next byte goes
  std::uint8_t* limit_;        // the end of the block; equal to next_ while closed
  std::int64_t start_ = 0;     // the file position of block_[0]
};

}  // namespace os
