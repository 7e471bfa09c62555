#include "platform/os/Binary_File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/os/Paths.h"

namespace os {

namespace {

std::string Describe(const std::string& operation, const std::string& path, const std::string& why) {
  return operation + " \"" + path + "\": " + why;
}

std::string Read_Of(std::int64_t n) { return "Read of " + std::to_string(n) + " bytes"; }
std::string Write_Of(std::int64_t n) { return "Write of " + std::to_string(n) + " bytes"; }
std::string Seek_To(std::int64_t position) { return "Seek to " + std::to_string(position); }

// Writes all n bytes to fd; false with errno set on failure.
bool Write_All(int fd, const void* buffer, std::int64_t n) {
  const char* p = static_cast<const char*>(buffer);
  while (n > 0) {
    const ssize_t done = ::write(fd, p, static_cast<std::size_t>(n));
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += done;
    n -= done;
  }
  return true;
}

// The permission bits a new file of the program gets (those of the process's
// umask), so that an atomically written file looks like any other.
mode_t New_File_Mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool Stat(const std::string& path, struct stat& st) {
  return ::stat(Resolve_Case_Insensitive(path).c_str(), &st) == 0;
}

}  // namespace

Binary_File::~Binary_File() {
  if (fd_ >= 0) ::close(fd_);
  Drop_Temporary();
}

void Binary_File::Drop_Temporary() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

void Binary_File::Fail(const std::string& operation, int error) const {
  throw EIn_Out_Error(Describe(operation, path_, std::strerror(error)));
}

void Binary_File::Fail_Not_Open(const std::string& operation) const {
  throw EIn_Out_Error(Describe(operation, path_, "file not open"));
}

void Binary_File::Fail_Short_Read(std::int64_t n, std::int64_t at, std::int64_t got) const {
  throw EIn_Out_Error(Describe(Read_Of(n) + " at " + std::to_string(at), path_,
                               "end of file after " + std::to_string(got) + " bytes"));
}

void Binary_File::Open(const std::string& path, int flags, const char* operation) {
  Close();
  path_ = Resolve_Case_Insensitive(path);
  int fd;
  do {
    fd = ::open(path_.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) Fail(operation, errno);
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    Fail(operation, error);
  }
  fd_ = fd;
}

void Binary_File::Open_Read(const std::string& path) { Open(path, O_RDONLY, "Open for reading"); }

void Binary_File::Open_Read_Write(const std::string& path) { Open(path, O_RDWR, "Open for reading and writing"); }

void Binary_File::Rewrite(const std::string& path) { Open(path, O_RDWR | O_CREAT | O_TRUNC, "Create"); }

void Binary_File::Rewrite_Atomic(const std::string& path) {
  Close();
  path_ = Resolve_Case_Insensitive(path);
  std::string temp = path_ + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) Fail("Create temporary file for", errno);
  // The temporary is private to us; the file put in place looks like the one
  // it replaces, or like any new file of the program.
  struct stat st;
  const mode_t mode = ::stat(path_.c_str(), &st) == 0 ? (st.st_mode & 07777) : New_File_Mode();
  if (::fchmod(fd, mode) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    Fail("Set permissions of", error);
  }
  fd_ = fd;
  temp_ = std::move(temp);
}

void Binary_File::Read(void* buffer, std::int64_t n) {
  // The message is built only on failure: reads of a few bytes are the rule.
  if (fd_ < 0) Fail_Not_Open(Read_Of(n));
  if (n < 0) Fail(Read_Of(n), EINVAL);
  const std::int64_t got = Read_Some(buffer, n);
  if (got < n) {
    const off_t now = ::lseek(fd_, 0, SEEK_CUR);
    Fail_Short_Read(n, now - got, got);
  }
}

std::int64_t Binary_File::Read_Some(void* buffer, std::int64_t n) {
  if (fd_ < 0) Fail_Not_Open(Read_Of(n));
  if (n < 0) Fail(Read_Of(n), EINVAL);
  char* p = static_cast<char*>(buffer);
  std::int64_t left = n;
  while (left > 0) {
    const ssize_t done = ::read(fd_, p, static_cast<std::size_t>(left));
    if (done > 0) {
      p += done;
      left -= done;
    } else if (done == 0) {
      break;
    } else if (errno != EINTR) {
      const int error = errno;
      const off_t now = ::lseek(fd_, 0, SEEK_CUR);
      Fail(Read_Of(n) + " at " + std::to_string(now - (n - left)), error);
    }
  }
  return n - left;
}

void Binary_File::Write(const void* buffer, std::int64_t n) {
  if (fd_ < 0) Fail_Not_Open(Write_Of(n));
  if (n < 0) Fail(Write_Of(n), EINVAL);
  if (!Write_All(fd_, buffer, n)) Fail(Write_Of(n), errno);
}

void Binary_File::Seek(std::int64_t position) {
  if (fd_ < 0) Fail_Not_Open(Seek_To(position));
  if (position < 0) Fail(Seek_To(position), EINVAL);
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) Fail(Seek_To(position), errno);
}

std::int64_t Binary_File::Position() const {
  if (fd_ < 0) Fail_Not_Open("Position");
  const off_t p = ::lseek(fd_, 0, SEEK_CUR);
  if (p < 0) Fail("Position", errno);
  return p;
}

std::int64_t Binary_File::Size() const {
  if (fd_ < 0) Fail_Not_Open("Size");
  struct stat st;
  if (::fstat(fd_, &st) != 0) Fail("Size", errno);
  return st.st_size;
}

void Binary_File::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (temp_.empty()) {
    if (::close(fd) != 0 && errno != EINTR) Fail("Close", errno);
    return;
  }
  const char* failed = nullptr;
  int error = 0;
  if (::fsync(fd) != 0) {
    failed = "Flush";
    error = errno;
  }
  if (::close(fd) != 0 && failed == nullptr) {
    failed = "Close";
    error = errno;
  }
  if (failed == nullptr && ::rename(temp_.c_str(), path_.c_str()) != 0) {
    failed = "Rename temporary file to";
    error = errno;
  }
  if (failed != nullptr) {
    Drop_Temporary();
    Fail(failed, error);
  }
  temp_.clear();
  // Make the rename itself durable; the data is safe either way.
  const std::string dir = Extract_File_Dir(path_);
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

void Write_File_Atomic(const std::string& path, const void* data, std::int64_t n) {
  Binary_File f;
  f.Rewrite_Atomic(path);
  f.Write(data, n);
  f.Close();
}

bool File_Exists(const std::string& path) {
  struct stat st;
  return Stat(path, st) && S_ISREG(st.st_mode);
}

bool Delete_File(const std::string& path) { return ::unlink(Resolve_Case_Insensitive(path).c_str()) == 0; }

bool Directory_Exists(const std::string& path) {
  struct stat st;
  return Stat(path, st) && S_ISDIR(st.st_mode);
}

bool Create_Directory(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(Resolve_Case_Insensitive(path), ec);
  return Directory_Exists(path);
}

std::int64_t File_Date(const std::string& path) {
  struct stat st;
  return Stat(path, st) ? static_cast<std::int64_t>(st.st_mtime) : -1;
}

}  // namespace os
