/*
 * Makes a uniquely named directory, offers file helpers that take names relative to it, and
 * deletes the tree on destruction. The constructor stores the path with its closing slash, so the
 * helpers reach a file by plain concatenation through File. The byte-vector forms of writing and
 * reading go through the string ones. Creating and writing throw on failure, while the destructor
 * works with error codes.
 */
#include "support/os/Temp_Dir.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/os/Paths.h"

namespace fs = std::filesystem;

namespace quor_test {

Temp_Dir::Temp_Dir() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp overwrites the six X in place, so pattern holds the
  // real name afterwards.
  std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/quor_test_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary directory");
  path_ = pattern + '/';
}

Temp_Dir::~Temp_Dir() {
  std::error_code ec;
  // Let the test remove write permission on entries: give it back first.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // The increment that follows descends into this entry if it is a directory, so its rights must
    // be back by then.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void Temp_Dir::Write(const std::string& name, const std::string& bytes) const {
  const fs::path p = File(name);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

void Temp_Dir::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  Write(name, std::string(bytes.begin(), bytes.end()));
}

std::string Temp_Dir::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> Temp_Dir::Read_Bytes(const std::string& name) const {
  const std::string s = Read(name);
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

bool Temp_Dir::Exists(const std::string& name) const {
  std::error_code ec;
  // The error code form answers false on an error instead of throwing; a link whose target is gone
  // also counts as absent.
  return fs::exists(File(name), ec);
}

std::vector<std::string> Temp_Dir::Entries() const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void Temp_Dir::Age(const std::string& name) const {
  const timespec long_ago[2] = {{1577836800, 0}, {1577836800, 0}};  // 2020-01-01
  if (utimensat(AT_FDCWD, File(name).c_str(), long_ago, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("cannot date " + File(name));
}

Temp_Program_Dir::Temp_Program_Dir() { os::Set_Program_Dir(Path()); }

// Runs before the base destructor, so the program's directory is changed while the old one still
// exists.
Temp_Program_Dir::~Temp_Program_Dir() { os::Set_Program_Dir(""); }

}  // namespace quor_test
