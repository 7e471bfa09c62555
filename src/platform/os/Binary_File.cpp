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
}

void Binary_File::Fail(const std::string& operation, int error) const {
  throw EIn_Out_Error(Describe(operation, path_, std::strerror(error)));
}

void Binary_File::Check_Open(const char* operation) const {
  if (fd_ < 0) throw EIn_Out_Error(Describe(operation, path_, "file not open"));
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

void Binary_File::Read(void* buffer, std::int64_t n) {
  const std::string operation = "Read of " + std::to_string(n) + " bytes";
  Check_Open(operation.c_str());
  if (n < 0) Fail(operation, EINVAL);
  const std::int64_t start = Position();
  char* p = static_cast<char*>(buffer);
  std::int64_t left = n;
  while (left > 0) {
    const ssize_t done = ::read(fd_, p, static_cast<std::size_t>(left));
    if (done < 0) {
      if (errno == EINTR) continue;
      Fail(operation + " at " + std::to_string(start), errno);
    }
    if (done == 0) {
      throw EIn_Out_Error(Describe(operation + " at " + std::to_string(start), path_,
                                   "end of file after " + std::to_string(n - left) + " bytes"));
    }
    p += done;
    left -= done;
  }
}

void Binary_File::Write(const void* buffer, std::int64_t n) {
  const std::string operation = "Write of " + std::to_string(n) + " bytes";
  Check_Open(operation.c_str());
  if (n < 0) Fail(operation, EINVAL);
  if (!Write_All(fd_, buffer, n)) Fail(operation, errno);
}

void Binary_File::Seek(std::int64_t position) {
  const std::string operation = "Seek to " + std::to_string(position);
  Check_Open(operation.c_str());
  if (position < 0) Fail(operation, EINVAL);
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) Fail(operation, errno);
}

std::int64_t Binary_File::Position() const {
  Check_Open("Position");
  const off_t p = ::lseek(fd_, 0, SEEK_CUR);
  if (p < 0) Fail("Position", errno);
  return p;
}

std::int64_t Binary_File::Size() const {
  Check_Open("Size");
  struct stat st;
  if (::fstat(fd_, &st) != 0) Fail("Size", errno);
  return st.st_size;
}

void Binary_File::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) Fail("Close", errno);
}

void Write_File_Atomic(const std::string& path, const void* data, std::int64_t n) {
  const std::string target = Resolve_Case_Insensitive(path);
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) throw EIn_Out_Error(Describe("Create temporary file for", target, std::strerror(errno)));

  struct stat st;
  const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : New_File_Mode();
  const char* failed = nullptr;
  int error = 0;
  const auto fail = [&](const char* operation) {
    failed = operation;
    error = errno;
  };
  if (n < 0) {
    failed = "Write";
    error = EINVAL;
  } else if (::fchmod(fd, mode) != 0) {
    fail("Set permissions of");
  } else if (!Write_All(fd, data, n)) {
    fail("Write");
  } else if (::fsync(fd) != 0) {
    fail("Flush");
  }
  if (::close(fd) != 0 && failed == nullptr) fail("Close");
  if (failed == nullptr && ::rename(temp.c_str(), target.c_str()) != 0) fail("Rename temporary file to");
  if (failed != nullptr) {
    ::unlink(temp.c_str());
    throw EIn_Out_Error(Describe(failed, target, std::strerror(error)));
  }
  // Make the rename itself durable; the data is safe either way.
  const std::string dir = Extract_File_Dir(target);
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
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
