#pragma once
// The folder of the running program, which holds the KORVELL tree beside it:
// the game and the tools read every asset path relative to it, never relative
// to the current folder.

#include <optional>
#include <string>

namespace korvell {

// The program's folder, from the system's link to the running executable.
// Nothing, with the reason in `why`, when the system cannot name it: no /proc,
// or a folder whose path is longer than the longest path the system names
// (PATH_MAX), by which no file could be opened anyway.
std::optional<std::string> programFolder(std::string& why);

}  // namespace korvell
