/*
 * Refills, drains and repositions the memory block behind the header's inline fast paths, which
 * hand over only what the block cannot serve whole. In both classes the caller's position is
 * start_ plus the offset of next_ in the block, so the pointers and start_ have to change
 * together. A reader's file stands just after the bytes held in the block, a writer's at the
 * position of the block's first byte. While closed, the range between the pointers is empty, so a
 * non-empty transfer reaches the slow path and Binary_File raises the error.
 */
#include "platform/os/Buffered_File.h"

#include <algorithm>
#include <cerrno>

namespace os {

namespace {

// The bytes are left uninitialised; the pointers of the reader and the writer mark which of them
// hold data.
std::unique_ptr<std::uint8_t[]> New_Block(std::int64_t bytes) {
  return std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(bytes));
}

}  // namespace

// ---- Reader ----------------------------------------------------------------------------------

Buffered_Reader::Buffered_Reader(std::int64_t block_bytes)
    : block_bytes_(std::max<std::int64_t>(block_bytes, 1)),
      block_(New_Block(block_bytes_)),
      next_(block_.get()),
      end_(block_.get()) {}

void Buffered_Reader::Open(const std::string& path) {
  Close();
  file_.Open_Read(path);
  size_ = file_.Size();
}

void Buffered_Reader::Close() {
  // The block is emptied before the file closes, so old bytes cannot be served even if file_.Close
  // raises.
  start_ = 0;
  size_ = 0;
  next_ = end_ = block_.get();
  file_.Close();
}

// Hands out what the block still holds, then gets the rest from the file. With a block of 8, 3
// bytes held and n = 5, it copies 3, refills up to 8, copies 2 and leaves next_ at offset 2.
void Buffered_Reader::Read_Slow(void* buffer, std::int64_t n) {
  // Closed, or a negative count: Binary_File raises as it would itself.
  if (!file_.Is_Open() || n < 0) return file_.Read(buffer, n);
  // Kept because start_ and next_ move below, while the failure message names where the whole read
  // began.
  const std::int64_t at = Position();
  auto* out = static_cast<std::uint8_t*>(buffer);
  const std::int64_t held = end_ - next_;
  std::memcpy(out, next_, static_cast<std::size_t>(held));
  out += held;
  const std::int64_t left = n - held;
  // From here the block is empty and stands at the file's own position, so Position() stays right
  // if Read_Some raises.
  start_ = at + held;
  next_ = end_ = block_.get();

  if (left >= block_bytes_) {
    const std::int64_t got = file_.Read_Some(out, left);
    start_ += got;
    if (got < left) file_.Fail_Short_Read(n, at, held + got);
    return;
  }
  const std::int64_t got = file_.Read_Some(block_.get(), block_bytes_);
  end_ = block_.get() + got;
  if (got < left) {
    next_ = end_;  // at the end of the file, as Binary_File is after a short read
    file_.Fail_Short_Read(n, at, held + got);
  }
  std::memcpy(out, block_.get(), static_cast<std::size_t>(left));
  next_ = block_.get() + left;
}

// Makes the n bytes contiguous in the block, since the span handed back points into it.
std::span<const std::uint8_t> Buffered_Reader::Take_Slow(std::int64_t n) {
  if (!file_.Is_Open() || n < 0) {
    file_.Read(block_.get(), n);  // raises as Binary_File would
    return {};
  }
  if (n > block_bytes_) file_.Fail("Read of " + std::to_string(n) + " bytes in place", EINVAL);
  // The bytes left go to the start of the block, and the file fills the rest.
  const std::int64_t at = Position();
  const std::int64_t held = end_ - next_;
  // memmove, as the held bytes may overlap their new place at the start of the block.
  std::memmove(block_.get(), next_, static_cast<std::size_t>(held));
  start_ = at;
  next_ = block_.get();
  end_ = block_.get() + held;
  end_ += file_.Read_Some(block_.get() + held, block_bytes_ - held);
  if (end_ - next_ < n) {
    const std::int64_t got = end_ - next_;
    // A failed take uses up the remaining bytes, as a failed read does.
    next_ = end_;
    file_.Fail_Short_Read(n, at, got);
  }
  next_ += n;
  return {block_.get(), static_cast<std::size_t>(n)};
}

void Buffered_Reader::Seek(std::int64_t position) {
  // The upper bound is inclusive: with start_ 100 and 50 bytes held, 150 only empties the block,
  // and the file already stands there for the next refill.
  if (file_.Is_Open() && position >= start_ && position <= start_ + (end_ - block_.get())) {
    next_ = block_.get() + (position - start_);
    return;
  }
  file_.Seek(position);
  start_ = position;
  next_ = end_ = block_.get();
}

// ---- Writer ----------------------------------------------------------------------------------

Buffered_Writer::Buffered_Writer(std::int64_t block_bytes)
    : block_bytes_(std::max<std::int64_t>(block_bytes, 1)),
      block_(New_Block(block_bytes_)),
      next_(block_.get()),
      limit_(block_.get()) {}

Buffered_Writer::~Buffered_Writer() {
  // An atomic file's temporary is dropped by file_ itself.
  if (!file_.Is_Open() || atomic_) return;
  // An exception leaving a destructor would end the program, so a failed flush is swallowed.
  try {
    Flush();
  } catch (const EIn_Out_Error&) {
  }
}

void Buffered_Writer::Start(bool atomic) {
  atomic_ = atomic;
  start_ = 0;
  next_ = block_.get();
  limit_ = block_.get() + block_bytes_;
}

// Start comes last: if opening raises, limit_ still equals next_, and no write can settle in a
// block that has no file.
void Buffered_Writer::Rewrite(const std::string& path) {
  Close();
  file_.Rewrite(path);
  Start(false);
}

void Buffered_Writer::Open_Read_Write(const std::string& path) {
  Close();
  file_.Open_Read_Write(path);
  Start(false);
}

void Buffered_Writer::Rewrite_Atomic(const std::string& path) {
  Close();
  file_.Rewrite_Atomic(path);
  Start(true);
}

void Buffered_Writer::Close() {
  if (!file_.Is_Open()) return file_.Close();  // a finished file is put in place
  Flush();
  next_ = limit_ = block_.get();
  start_ = 0;
  file_.Close();
}

void Buffered_Writer::Finish() {
  if (!file_.Is_Open()) return;
  Flush();
  next_ = limit_ = block_.get();
  start_ = 0;
  file_.Finish();
}

void Buffered_Writer::Put_In_Place() { file_.Put_In_Place(); }

void Buffered_Writer::Flush() {
  const std::int64_t count = next_ - block_.get();
  if (count == 0) return;
  // Emptied first: after a failed write the bytes are not tried again.
  next_ = block_.get();
  start_ += count;
  file_.Write(block_.get(), count);
}

// With a block of 8, 5 bytes in it and n = 20, 3 bytes fill the block and it is flushed, 16 go
// straight to the file and 1 stays in the block.
void Buffered_Writer::Write_Slow(const void* data, std::int64_t n) {
  if (!file_.Is_Open() || n < 0) return file_.Write(data, n);
  // The block is filled to its end first, so that the file is written in
  // whole blocks.
  const auto* in = static_cast<const std::uint8_t*>(data);
  const std::int64_t room = limit_ - next_;
  std::memcpy(next_, in, static_cast<std::size_t>(room));
  next_ += room;
  in += room;
  std::int64_t left = n - room;
  Flush();
  if (left >= block_bytes_) {
    const std::int64_t whole = left / block_bytes_ * block_bytes_;
    start_ += whole;
    file_.Write(in, whole);
    in += whole;
    left -= whole;
  }
  std::memcpy(next_, in, static_cast<std::size_t>(left));
  next_ += left;
}

void Buffered_Writer::Seek(std::int64_t position) {
  // The held bytes belong at the old position, so they must be written before the file moves.
  Flush();
  file_.Seek(position);
  start_ = position;
}

}  // namespace os
