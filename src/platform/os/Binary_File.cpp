#include "platform/os/Binary_File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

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

Write_Fault g_fault;

// The injected failure of this stage for this target, if any (0: none).
int Fault_At(Write_Stage stage, const std::string& target) {
  if (g_fault.Stage != stage) return 0;
  const std::string& suffix = g_fault.Target_Suffix;
  if (!suffix.empty()) {
    if (target.size() < suffix.size()) return 0;
    if (!Same_Ignoring_Case(target.substr(target.size() - suffix.size()), suffix)) return 0;
  }
  return g_fault.Error != 0 ? g_fault.Error : EIO;
}

bool Alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Six letters or digits: the part mkstemp makes up.
bool Made_Up_Part(const std::string& s) { return s.size() == 6 && std::all_of(s.begin(), s.end(), Alnum); }

// A name of the writer's own temporaries: a name, the marker, the made-up part.
bool Is_Writer_Temporary(const std::string& file_name) {
  const std::size_t at = file_name.rfind(Temporary_Marker);
  return at != std::string::npos && at > 0 &&
         Made_Up_Part(file_name.substr(at + std::char_traits<char>::length(Temporary_Marker)));
}

// When the program started, on the clock of the files' times: a temporary
// last written before it cannot belong to a writer of this run.
const timespec g_program_start = [] {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  return t;
}();

bool Before_Program_Start(const timespec& t) {
  return t.tv_sec < g_program_start.tv_sec ||
         (t.tv_sec == g_program_start.tv_sec && t.tv_nsec < g_program_start.tv_nsec);
}

// Removes a temporary that no running writer can own: last written before
// this run started (one that another copy of the program creates now is
// newer) and locked by nobody (a writer holds its temporary's lock until the
// temporary is put in place or dropped). Anything that cannot be checked stays.
bool Remove_If_Stale(const std::string& path) {
  struct stat named;
  if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || !Before_Program_Start(named.st_mtim))
    return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool removed = false;
  struct stat held, now;
  if (::fstat(fd, &held) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino &&
      Before_Program_Start(held.st_mtim) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::lstat(path.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino)
    removed = ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

int Remove_Stale(const std::string& dir, const std::function<bool(const std::string&)>& ours) {
  int removed = 0;
  std::error_code ec;
  const std::string where = dir.empty() ? std::string(".") : dir;
  for (std::filesystem::directory_iterator it(where, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (ours(name) && Remove_If_Stale(it->path().string())) ++removed;
  }
  return removed;
}

// How many symbolic links a write follows before it gives up (as the system does).
constexpr int Max_Link_Hops = 40;

// The file a write to `path` replaces: `path` itself, or the file its
// symbolic links lead to, so that the link stays and its target gets the new
// contents. A relative link is read from the link's directory. 0, or the error.
int Follow_Links(const std::string& path, std::string& file) {
  file = path;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    if (hops == Max_Link_Hops) return ELOOP;
    std::string link(4096, '\0');
    const ssize_t n = ::readlink(file.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) >= link.size()) return ENAMETOOLONG;
    link.resize(static_cast<std::size_t>(n));
    if (link.empty()) return ENOENT;
    if (link[0] != '/') link = file.substr(0, file.rfind('/') + 1) + link;
    file = std::move(link);
  }
}

}  // namespace

void Set_Write_Fault(const Write_Fault& fault) { g_fault = fault; }

Binary_File::~Binary_File() {
  if (fd_ >= 0) ::close(fd_);
  Drop_Temporary();
}

void Binary_File::Drop_Temporary() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  Release_Lock();
}

void Binary_File::Release_Lock() {
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
}

void Binary_File::Fail(const std::string& operation, int error) const { Fail_Because(operation, std::strerror(error)); }

void Binary_File::Fail_Because(const std::string& operation, const std::string& why) const {
  throw EIn_Out_Error(Describe(operation, path_, why), why);
}

void Binary_File::Fail_Not_Open(const std::string& operation) const {
  throw EIn_Out_Error(Describe(operation, path_, "file not open"), "file not open");
}

void Binary_File::Fail_Short_Read(std::int64_t n, std::int64_t at, std::int64_t got) const {
  const std::string why = "end of file after " + std::to_string(got) + " bytes";
  throw EIn_Out_Error(Describe(Read_Of(n) + " at " + std::to_string(at), path_, why), why);
}

void Binary_File::Fail_Atomic(const std::string& operation, int error) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  Drop_Temporary();
  Fail(operation, error);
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
  if (const int error = Fault_At(Write_Stage::Create, path_)) Fail("Create temporary file for", error);
  std::string dest;
  if (const int error = Follow_Links(path_, dest)) Fail("Follow the link", error);
  // The file replaced must be one the user may write, as when it was
  // written in place: a read-only file is refused, not replaced.
  struct stat st;
  const bool existing = ::stat(dest.c_str(), &st) == 0;
  if (existing && ::faccessat(AT_FDCWD, dest.c_str(), W_OK, AT_EACCESS) != 0) Fail("Replace", errno);
  // What a run that ended while it wrote here left behind.
  Remove_Stale_Temporaries(dest.substr(0, dest.rfind('/') + 1));
  std::string temp = dest + Temporary_Marker + "XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) Fail("Create temporary file for", errno);
  // Held until the temporary is put in place or dropped: another copy of the
  // program never takes it for a stale one.
  (void)::flock(fd, LOCK_EX | LOCK_NB);
  // The temporary is private to us; the file put in place looks like the one
  // it replaces (its owner and group where the process may give them), or
  // like any new file of the program.
  if (existing && ::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  const mode_t mode = existing ? (st.st_mode & 07777) : New_File_Mode();
  if (::fchmod(fd, mode) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    Fail("Set permissions of", error);
  }
  fd_ = fd;
  temp_ = std::move(temp);
  dest_ = std::move(dest);
  temp_bytes_ = 0;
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
  if (temp_.empty()) {
    if (!Write_All(fd_, buffer, n)) Fail(Write_Of(n), errno);
    return;
  }
  // A file that cannot be written whole is given up: nothing of it may be
  // put in place by a later Close.
  if (const int error = Fault_At(Write_Stage::Write, path_); error != 0 && temp_bytes_ + n > g_fault.After_Bytes) {
    const std::int64_t room = std::max<std::int64_t>(g_fault.After_Bytes - temp_bytes_, 0);
    Write_All(fd_, buffer, room);
    Fail_Atomic(Write_Of(n), error);
  }
  if (!Write_All(fd_, buffer, n)) Fail_Atomic(Write_Of(n), errno);
  temp_bytes_ += n;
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

void Binary_File::Finish() {
  if (temp_.empty()) return Close();
  if (fd_ < 0) return;  // finished already
  if (const int error = Fault_At(Write_Stage::Sync, path_)) Fail_Atomic("Flush", error);
  if (::fsync(fd_) != 0) Fail_Atomic("Flush", errno);
  // The lock lives on in a second descriptor until the rename.
  lock_fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) Fail_Atomic("Close", errno);
}

void Binary_File::Put_In_Place() {
  if (fd_ >= 0) {
    // A file not finished has not reached the disk whole: nothing of it is
    // put in place, and the caller learns it.
    ::close(fd_);
    fd_ = -1;
    Drop_Temporary();
    Fail_Because("Put in place", "the file was not finished");
  }
  if (temp_.empty()) return;  // nothing waits
  if (const int error = Fault_At(Write_Stage::Rename, path_)) Fail_Atomic("Rename temporary file to", error);
  if (::rename(temp_.c_str(), dest_.c_str()) != 0) Fail_Atomic("Rename temporary file to", errno);
  temp_.clear();
  Release_Lock();
  // Make the rename itself durable; the data is safe either way.
  const std::string dir = dest_.substr(0, dest_.rfind('/') + 1);
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

void Binary_File::Close() {
  if (!temp_.empty()) {
    Finish();
    Put_In_Place();
    return;
  }
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) Fail("Close", errno);
}

void Write_File_Atomic(const std::string& path, const void* data, std::int64_t n) {
  Binary_File f;
  f.Rewrite_Atomic(path);
  f.Write(data, n);
  f.Close();
}

bool Is_Temporary_Of(const std::string& file_name, const std::string& target_name) {
  const std::string marker = Temporary_Marker;
  if (target_name.empty() || file_name.size() != target_name.size() + marker.size() + 6) return false;
  return Same_Ignoring_Case(file_name.substr(0, target_name.size()), target_name) &&
         file_name.compare(target_name.size(), marker.size(), marker) == 0 &&
         Made_Up_Part(file_name.substr(target_name.size() + marker.size()));
}

int Remove_Stale_Temporaries(const std::string& dir, const std::vector<std::string>& target_names) {
  return Remove_Stale(dir, [&](const std::string& name) {
    return std::any_of(target_names.begin(), target_names.end(),
                       [&](const std::string& t) { return Is_Temporary_Of(name, t); });
  });
}

int Remove_Stale_Temporaries(const std::string& dir) { return Remove_Stale(dir, Is_Writer_Temporary); }

void Create_Empty_File(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  const int error = errno;
  if (fd >= 0 && ::close(fd) == 0) return;
  const std::string why = std::strerror(fd >= 0 ? errno : error);
  throw EIn_Out_Error(Describe("Create", path, why), why);
}

bool Append_To_File(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = Write_All(fd, bytes.data(), static_cast<std::int64_t>(bytes.size()));
  return ::close(fd) == 0 && written;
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
