/*
 * Locates the program's and the user's directories, and splits, joins and case-matches path texts.
 * Program_Dir prefers the directory given to Set_Program_Dir, kept under a mutex, and otherwise
 * uses the one read from the running process. Resolve_Case_Insensitive walks a path from the left
 * and searches a directory only where the exact name is absent.
 */
#include "platform/os/Paths.h"

#include <QString>

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace os {

namespace {

std::mutex program_dir_mutex;
std::string program_dir_override;

std::string Executable_Dir() {
  std::vector<char> buf(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return "./";
    // readlink cuts a long target silently and adds no terminator, so a result that fills the
    // buffer may be incomplete. 4096 bytes returned into 4096 lead to another try with 8192.
    if (static_cast<std::size_t>(n) < buf.size()) return Extract_File_Dir(std::string(buf.data(), n));
    buf.resize(buf.size() * 2);
  }
}

bool Entry_Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow a link, so a dangling symbolic link still counts as an existing entry.
  return lstat(path.c_str(), &st) == 0;
}

// The entry of dir whose name equals name without regard to case; the first
// in byte order when several do, "" when none does.
std::string Find_In_Dir(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return {};
  std::string best;
  while (const dirent* e = readdir(d)) {
    const std::string entry = e->d_name;
    // readdir gives no fixed order; keeping the smallest name makes the choice repeatable: of
    // "data" and "Data", "Data" wins.
    if (Same_Ignoring_Case(entry, name) && (best.empty() || entry < best)) best = entry;
  }
  closedir(d);
  return best;
}

}  // namespace

bool Same_Ignoring_Case(const std::string& a, const std::string& b) {
  return QString::compare(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())),
                          QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())),
                          Qt::CaseInsensitive) == 0;
}

std::string Program_Dir() {
  {
    std::lock_guard<std::mutex> lock(program_dir_mutex);
    if (!program_dir_override.empty()) return program_dir_override;
  }
  // Initialised once, on the first call without an override, even when several threads arrive
  // together.
  static const std::string exe_dir = Executable_Dir();
  return exe_dir;
}

void Set_Program_Dir(const std::string& dir) {
  std::lock_guard<std::mutex> lock(program_dir_mutex);
  program_dir_override = Include_Trailing_Separator(dir);
}

std::string Home_Dir() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return Include_Trailing_Separator(home);
  std::vector<char> buf(16384);
  struct passwd pw;
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
    // pw_dir points into buf, so the text must be copied into a string before buf goes.
    return Include_Trailing_Separator(found->pw_dir);
  }
  return "/";
}

std::string Directory_Or_Home(const std::string& dir) {
  const auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  const bool drive_root = (dir.size() == 2 || (dir.size() == 3 && Is_Separator(dir[2]))) &&
                          is_letter(dir[0]) && dir[1] == ':';
  if (dir.empty() || dir == "\\" || drive_root) return Home_Dir();
  return dir;
}

std::string Resolve_Case_Insensitive(const std::string& path) {
  std::string result;
  std::size_t pos = 0;
  while (pos < path.size()) {
    if (path[pos] == '/') {
      result += '/';
      ++pos;
      continue;
    }
    const std::size_t end = std::min(path.find('/', pos), path.size());
    const std::string name = path.substr(pos, end - pos);
    // result holds the part already resolved, so later lookups use the names on disk. With only
    // "/data/a.txt" present, "/Data/A.txt" first becomes "/data", then "A.txt" is sought in
    // "/data/".
    if (!Entry_Exists(result + name)) {
      const std::string found = Find_In_Dir(result, name);
      // The parts already corrected stay corrected; only the rest keeps its given spelling.
      if (found.empty()) return result + path.substr(pos);
      result += found;
    } else {
      result += name;
    }
    pos = end;
  }
  return result;
}

bool Is_Separator(char c) { return c == '/' || c == '\\'; }

std::size_t Last_Separator(const std::string& path) { return path.find_last_of("/\\"); }

std::string Extract_File_Name(const std::string& path) {
  const std::size_t sep = Last_Separator(path);
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string Extract_File_Dir(const std::string& path) {
  const std::size_t sep = Last_Separator(path);
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string To_Slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string Include_Trailing_Separator(const std::string& dir) {
  if (dir.empty()) return dir;
  // Only the last character is replaced: "a\b\" becomes "a\b/".
  if (Is_Separator(dir.back())) return dir.substr(0, dir.size() - 1) + '/';
  return dir + '/';
}

}  // namespace os
