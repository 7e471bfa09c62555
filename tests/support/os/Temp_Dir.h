#pragma once
// A fresh directory for one test, removed with everything in it when the
// object goes away. Temp_Program_Dir also makes it the program's directory
// (os::Program_Dir) for its lifetime, so the files the program keeps beside
// itself (configuration, error log, firmware images) are written there.
#include <cstdint>
#include <string>
#include <vector>

namespace quor_test {

class Temp_Dir {
 public:
  Temp_Dir();
  ~Temp_Dir();
  Temp_Dir(const Temp_Dir&) = delete;
  Temp_Dir& operator=(const Temp_Dir&) = delete;

  // The directory, with a trailing '/'.
  const std::string& Path() const { return path_; }
  // Path() + name (name may hold sub-directories).
  std::string File(const std::string& name) const { return path_ + name; }

  // Writes bytes to a file of the directory (creating sub-directories).
  void Write(const std::string& name, const std::string& bytes) const;
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  // The whole content of a file of the directory ("" when it is missing).
  std::string Read(const std::string& name) const;
  std::vector<std::uint8_t> Read_Bytes(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The names of the directory's entries (not recursive), sorted.
  std::vector<std::string> Entries() const;
  // Dates an entry long before the test program started, as one left by an
  // earlier run looks (a symbolic link itself, not its target).
  void Age(const std::string& name) const;

 private:
  std::string path_;
};

class Temp_Program_Dir : public Temp_Dir {
 public:
  Temp_Program_Dir();
  ~Temp_Program_Dir();
};

}  // namespace quor_test
