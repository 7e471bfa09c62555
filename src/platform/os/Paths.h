#pragma once
// Paths as the program handles them: '/' is the separator it writes, while the
// routines that split a path also accept '\' (directories typed or stored in
// the Windows form). Case is kept as given; an existing file whose name
// differs only by case is found (Resolve_Case_Insensitive).
#include <cstddef>
#include <string>

namespace os {

// The directory of the executable, with a trailing '/'. Tests may set another
// one; an empty text goes back to the executable's directory.
std::string Program_Dir();
void Set_Program_Dir(const std::string& dir);

// The user's home directory ($HOME, else the password database, else "/"),
// with a trailing '/'. It stands where the system would use a drive's root.
std::string Home_Dir();

// The directory to use for a stored or typed directory: Home_Dir() for an
// empty text or the root of a drive ("C:\", "c:", "C:/", "\"); the directory
// itself otherwise.
std::string Directory_Or_Home(const std::string& dir);

// Finds, component by component, existing entries whose names differ from the
// given ones only by case (an exact match is preferred; among several
// case-insensitive matches the first in byte order is taken). Components from
// the first one that matches nothing are kept as given, so a path that matches
// nothing comes back unchanged. The path is not otherwise normalised.
std::string Resolve_Case_Insensitive(const std::string& path);
// Two names equal without regard to case.
bool Same_Ignoring_Case(const std::string& a, const std::string& b);

// Splitting: both '/' and '\' separate.
bool Is_Separator(char c);
// Index of the last separator, or std::string::npos.
std::size_t Last_Separator(const std::string& path);
// The part after the last separator.
std::string Extract_File_Name(const std::string& path);
// The part up to and including the last separator ("" when there is none).
std::string Extract_File_Dir(const std::string& path);
// Every '\' turned into '/'.
std::string To_Slashes(std::string path);
// The directory with a trailing '/' (a trailing '\' is turned into '/'); an
// empty text stays empty.
std::string Include_Trailing_Separator(const std::string& dir);

}  // namespace os
